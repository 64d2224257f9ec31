#include "platform/ini/ini_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/fs/fault_injection.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "tests/common/test_files.h"

using namespace kelto;
using namespace kelto::literals;

namespace {

class IniTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = kelto::test::MakeTestFolder("kelto_ini_").string() + "/";
    path_ = dir_ + "kelto2.ini";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void Put(const std::string& data) const { std::ofstream(path_, std::ios::binary) << data; }
  std::string Get() const { return ReadFileIfExists(path_).value_or("<missing>"); }

  std::string dir_;
  std::string path_;
};

// The shape of the default file: comments, CP932 text, empty values and blank lines between sections.
std::string SampleFile() {
  return "[WINDOW]\r\n"
         "top=\r\n"
         "left=12\r\n"
         "\r\n"
         "[COMP_IDX]\r\n" +
         "#斤量１キロあたりの指数変化(初期値：1.0)\r\n"_sj +
         "weight=1.0\r\n"
         "oddadd=1\r\n"
         "\r\n"
         "\r\n"
         "[CH_DATA]\r\n" +
         "file=/home/ユーザー/babadif.csv\r\n"_sj + "\r\n";
}

TEST_F(IniTest, ReadsValuesAndDefaults) {
  Put(SampleFile());
  const IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("WINDOW", "left"), "12");
  EXPECT_EQ(ini.ReadString("COMP_IDX", "weight"), "1.0");
  EXPECT_EQ(ini.ReadString("CH_DATA", "file"), "/home/ユーザー/babadif.csv"_sj);
  // An empty value reads as "", not as the default; a missing key or section gives the default.
  EXPECT_EQ(ini.ReadString("WINDOW", "top", "zz"), "");
  EXPECT_EQ(ini.ReadString("WINDOW", "height"), "");
  EXPECT_EQ(ini.ReadString("WINDOW", "height", "560"), "560");
  EXPECT_EQ(ini.ReadString("NOPE", "top", "d"), "d");
  EXPECT_EQ(ini.ReadString("COMP_IDX", "left"), "");  // keys belong to their own section
  EXPECT_EQ(IniFile(dir_ + "missing.ini").ReadString("WINDOW", "left", "d"), "d");
}

TEST_F(IniTest, NamesMatchWithoutCaseAndSpacesAreTrimmed) {
  Put("  [ Comp_Idx ]  \r\n"
      "  OddAdd  =  1 0  \r\n"
      "\tnin hyo\t=\tx\r\n"
      "oddadd=second\r\n"
      "[comp_idx]\r\n"
      "late=found\r\n");
  const IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("COMP_IDX", "oddadd"), "1 0");  // inner spaces stay
  EXPECT_EQ(ini.ReadString("comp_idx", "ODDADD"), "1 0");   // the first match wins
  EXPECT_EQ(ini.ReadString("COMP_IDX", "nin hyo"), "x");
  EXPECT_EQ(ini.ReadString("COMP_IDX", "late"), "found");  // a second section of the same name counts too
  EXPECT_TRUE(ini.SectionExists("Comp_idx"));
  EXPECT_FALSE(ini.SectionExists("WINDOW"));
  EXPECT_EQ(ini.SectionKeys("COMP_IDX"), (std::vector<std::string>{"OddAdd", "nin hyo", "late"}));
}

TEST_F(IniTest, CaseFoldingNeverTouchesTheSecondByteOfAKanji) {
  // "ア" is 83 41 and "ヂ" is 83 61: the second bytes differ only in the ASCII case bit.
  Put("[S]\r\n" + "ア=first\r\n"_sj);
  const IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("S", "ア"_sj), "first");
  EXPECT_EQ(ini.ReadString("S", "ヂ"_sj, "none"), "none");
}

TEST_F(IniTest, LfOnlyFilesReadAndKeepTheirLines) {
  Put("[A]\nk=1\nother line\n[B]\nx=2");
  const IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("A", "k"), "1");
  EXPECT_EQ(ini.ReadString("B", "x"), "2");
  ini.WriteString("A", "k", "9");
  EXPECT_EQ(Get(), "[A]\nk=9\nother line\n[B]\nx=2");
  ini.WriteString("B", "y", "3");  // the unended last line gets a line end before the new key
  EXPECT_EQ(Get(), "[A]\nk=9\nother line\n[B]\nx=2\r\ny=3\r\n");
}

TEST_F(IniTest, CrLfLfAndALoneCrEachEndALine) {
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    const std::string before = "[A]" + end + "k=1" + end + "other line" + end + "[B]" + end + "x=2" + end;
    Put(before);
    const IniFile ini(path_);
    EXPECT_EQ(ini.ReadString("A", "k"), "1");
    EXPECT_EQ(ini.ReadString("B", "x"), "2");
    // A write replaces the value in place: no second copy of the section, every other byte kept.
    ini.WriteString("B", "x", "3");
    EXPECT_EQ(Get(), "[A]" + end + "k=1" + end + "other line" + end + "[B]" + end + "x=3" + end);
    ini.WriteString("A", "new", "4");
    EXPECT_EQ(Get(), "[A]" + end + "k=1" + end + "new=4\r\nother line" + end + "[B]" + end + "x=3" + end);
  }
  // Mixed in one file.
  Put("[A]\rk=1\r\nj=2\n[B]\rx=5");
  const IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("A", "k"), "1");
  EXPECT_EQ(ini.ReadString("A", "j"), "2");
  EXPECT_EQ(ini.ReadString("B", "x"), "5");
}

TEST_F(IniTest, WriteReplacesOneValueAndKeepsEveryOtherByte) {
  const std::string before = SampleFile();
  Put(before);
  const IniFile ini(path_);
  ini.WriteString("comp_idx", "ODDADD", "0");
  std::string expected = before;
  const std::string old_line = "oddadd=1\r\n";
  expected.replace(expected.find(old_line), old_line.size(), "oddadd=0\r\n");
  EXPECT_EQ(Get(), expected);

  ini.WriteString("CH_DATA", "file", "/データ/b.csv"_sj);
  EXPECT_EQ(ini.ReadString("CH_DATA", "file"), "/データ/b.csv"_sj);
  EXPECT_EQ(ini.ReadString("COMP_IDX", "oddadd"), "0");
}

TEST_F(IniTest, MissingKeyGoesAfterTheLastKeyBeforeBlankLines) {
  Put(SampleFile());
  const IniFile ini(path_);
  ini.WriteString("COMP_IDX", "ninhyo", "1");
  ini.WriteString("WINDOW", "width", "800");
  const std::string got = Get();
  EXPECT_NE(got.find("left=12\r\nwidth=800\r\n\r\n[COMP_IDX]"), std::string::npos) << got;
  EXPECT_NE(got.find("oddadd=1\r\nninhyo=1\r\n\r\n\r\n[CH_DATA]"), std::string::npos) << got;
  EXPECT_EQ(got.size(), SampleFile().size() + std::string("ninhyo=1\r\nwidth=800\r\n").size());
}

TEST_F(IniTest, KeyOfASectionWithoutKeysGoesRightAfterItsHeader) {
  Put("[EMPTY]\r\n\r\n[NEXT]\r\na=1\r\n");
  IniFile(path_).WriteString("EMPTY", "k", "v");
  EXPECT_EQ(Get(), "[EMPTY]\r\nk=v\r\n\r\n[NEXT]\r\na=1\r\n");
}

TEST_F(IniTest, MissingSectionIsAppendedAndMissingFileCreated) {
  const IniFile ini(path_);
  ini.WriteString("FILE_OUT", "mkfld", "/app/ptxt/");
  EXPECT_EQ(Get(), "[FILE_OUT]\r\nmkfld=/app/ptxt/\r\n");
  ini.WriteString("BABA_DAT", "cp_chu", "1");
  EXPECT_EQ(Get(), "[FILE_OUT]\r\nmkfld=/app/ptxt/\r\n[BABA_DAT]\r\ncp_chu=1\r\n");

  Put("[A]\r\nk=1");  // no line end on the last line
  ini.WriteString("B", "x", "");
  EXPECT_EQ(Get(), "[A]\r\nk=1\r\n[B]\r\nx=\r\n");
  EXPECT_EQ(ini.ReadString("B", "x", "def"), "");
}

TEST_F(IniTest, FailedWriteRaisesAndKeepsTheFile) {
  std::ofstream(dir_ + "plain") << "not a folder";
  const IniFile below_file(dir_ + "plain/kelto2.ini");
  EXPECT_THROW(below_file.WriteString("A", "k", "v"), FileError);
  EXPECT_EQ(below_file.ReadString("A", "k", "d"), "d");

  // A folder standing where the file should be: the write fails and the folder stays.
  std::filesystem::create_directories(path_);
  EXPECT_THROW(IniFile(path_).WriteString("A", "k", "v"), FileError);
  EXPECT_THROW(IniFile(path_).ReadString("A", "k"), FileError);
}

TEST_F(IniTest, AFileThatCannotBeReadOrReplacedRaisesAndKeepsTheFile) {
  Put(SampleFile());
  {
    const ScopedFileFault unreadable(FileFault{FileOps(FileOp::kRead), 1, FileFault::kAlways, EACCES, "kelto2.ini"});
    EXPECT_THROW(IniFile(path_).ReadString("WINDOW", "left"), FileError);
    EXPECT_THROW(IniFile(path_).WriteString("WINDOW", "left", "5"), FileError);
  }
  for (const FileOp op : {FileOp::kWrite, FileOp::kRename}) {
    const ScopedFileFault full(FileFault{FileOps(op), 1, 1, ENOSPC, ""});
    EXPECT_THROW(IniFile(path_).WriteString("WINDOW", "left", "5"), FileError);
  }
  EXPECT_EQ(Get(), SampleFile());
  EXPECT_EQ(ListDirectory(dir_).size(), 1u);  // no temporary file left
}

TEST_F(IniTest, LineBreaksInNamesOrValuesAreRefused) {
  Put(SampleFile());
  const IniFile ini(path_);
  // A value may come from the user: refused as a failed write, which callers show; names are the program's.
  EXPECT_THROW(ini.WriteString("WINDOW", "top", "1\r\n[EVIL]"), FileError);
  EXPECT_THROW(ini.WriteString("WINDOW", "top", "/home/a\nb/"), FileError);
  EXPECT_THROW(ini.WriteString("WIN\nDOW", "top", "1"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("WINDOW", "a=b", "1"), std::invalid_argument);
  EXPECT_THROW(ini.WriteString("WINDOW", " ", "1"), std::invalid_argument);
  EXPECT_EQ(Get(), SampleFile());
}

// A value holding a NUL byte would cut a folder name short where the file system reads it: such a value is
// no value, and the reader's default stands for it.
TEST_F(IniTest, AValueHoldingANulReadsAsTheDefault) {
  const std::string nul(1, '\0');
  Put("[UMA_DB]\r\ndir=/data" + nul + "/elsewhere/\r\nmode=readonly\r\n[X]\r\nk=" + nul + "\r\n");
  const IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("UMA_DB", "dir", "default"), "default");
  EXPECT_EQ(ini.ReadString("UMA_DB", "dir"), "");
  EXPECT_EQ(ini.ReadString("UMA_DB", "mode"), "readonly");
  EXPECT_EQ(ini.ReadString("X", "k", "d"), "d");
}

// A file larger than a settings file can be is read as no file (the defaults) and never written over.
TEST_F(IniTest, AFileTooLargeGivesTheDefaultsAndIsLeftAsItIs) {
  std::string big = "[WINDOW]\r\ntop=100\r\n";
  big.append(IniFile::kMaxBytes - big.size(), '#');
  Put(big);
  EXPECT_FALSE(IniFile(path_).TooLarge());
  EXPECT_EQ(IniFile(path_).ReadString("WINDOW", "top"), "100");  // exactly the limit is still a settings file
  big += "#";
  Put(big);
  const IniFile ini(path_);
  EXPECT_TRUE(ini.TooLarge());
  EXPECT_EQ(ini.ReadString("WINDOW", "top", "0"), "0");
  EXPECT_FALSE(ini.SectionExists("WINDOW"));
  EXPECT_TRUE(ini.SectionKeys("WINDOW").empty());
  EXPECT_EQ(ini.Content(), nullptr);
  try {
    ini.WriteString("WINDOW", "top", "5");
    ADD_FAILURE() << "written over";
  } catch (const FileError& e) {
    EXPECT_EQ(e.error_number(), EFBIG);
  }
  EXPECT_EQ(Get(), big);
  EXPECT_EQ(ListDirectory(dir_).size(), 1u);
  {
    const ScopedReadCache cache;
    EXPECT_EQ(IniFile(path_).ReadString("WINDOW", "top", "0"), "0");
  }
}

// A write that would grow the file past the limit fails and leaves it as it was, so the next start still
// reads it; one that keeps it within the limit (a value replaced by a shorter one) is made.
TEST_F(IniTest, AWriteThatWouldPassTheLimitFailsAndLeavesTheFile) {
  std::string full = "[WINDOW]\r\ntop=100\r\n";
  full.append(IniFile::kMaxBytes - full.size(), '#');
  Put(full);
  const IniFile ini(path_);
  for (const auto& [key, value] : {std::pair{"top", "1000"}, std::pair{"height", "5"}}) {
    SCOPED_TRACE(key);
    try {
      ini.WriteString("WINDOW", key, value);
      ADD_FAILURE() << "written past the limit";
    } catch (const FileError& e) {
      EXPECT_EQ(e.error_number(), EFBIG);
    }
    EXPECT_EQ(Get(), full);
  }
  EXPECT_EQ(ListDirectory(dir_).size(), 1u);  // no temporary file left
  ini.WriteString("WINDOW", "top", "99");
  EXPECT_EQ(Get().size(), IniFile::kMaxBytes - 1);
  EXPECT_EQ(ini.ReadString("WINDOW", "top"), "99");
}

// The lines are parsed once for each content: every read still sees the file as it is now, whatever
// changed it and however little (the same size, the same second).
TEST_F(IniTest, EveryReadSeesTheFileAsItIsNow) {
  const IniFile ini(path_);
  for (const char* value : {"1", "2", "3"}) {
    Put(std::string("[A]\r\nk=") + value + "\r\n");
    EXPECT_EQ(ini.ReadString("A", "k"), value);
    EXPECT_EQ(ini.ReadString("A", "k"), value);
  }
  ini.WriteString("A", "k", "4");
  EXPECT_EQ(ini.ReadString("A", "k"), "4");
  const IniFile other(dir_ + "other.ini");
  std::ofstream(dir_ + "other.ini", std::ios::binary) << "[A]\r\nk=9\r\n";
  EXPECT_EQ(other.ReadString("A", "k"), "9");
  EXPECT_EQ(ini.ReadString("A", "k"), "4");
  std::filesystem::remove(path_);
  EXPECT_EQ(ini.ReadString("A", "k", "gone"), "gone");
}

}  // namespace
