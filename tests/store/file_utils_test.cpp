#include "store/file_utils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "tests/common/test_files.h"

using namespace kelto;
using namespace kelto::literals;

namespace {

// A name written here in CP932 (the literal helper) as it is on disk.
std::string Utf8(std::string_view cp932) { return Cp932ToUtf8(cp932); }

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::MakeTestFolder("kelto_fu_").string() + "/";
    SetFolders(dir_);
  }
  void TearDown() override {
    ResetFolders();
    std::filesystem::remove_all(dir_);
  }
  void Put(const std::string& rel, const std::string& data = "") const {
    std::filesystem::create_directories(std::filesystem::path(dir_ + rel).parent_path());
    std::ofstream(dir_ + rel, std::ios::binary) << data;
  }

  std::string dir_;
};

TEST_F(FileUtilsTest, ListFilesMaskSelectsFilesAndTheSubfoldersEntered) {
  Put("d/b.txt");
  Put("d/a.dat");
  Put("d/2020/c.dat");
  Put("d/zz.dat");
  Put("e/2020/y.dat");
  Put("e/old.dat/x.dat");
  const std::string d = dir_ + "d";
  struct Case {
    std::string folder, mask;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {d, "*.dat", {d + "/a.dat", d + "/zz.dat"}},  // "2020" does not match: not entered
      {d + "/", "*.dat", {d + "/a.dat", d + "/zz.dat"}},
      {d, "*.*", {d + "/2020/c.dat", d + "/a.dat", d + "/b.txt", d + "/zz.dat"}},
      {d + "/", "", {d + "/2020/c.dat", d + "/a.dat", d + "/b.txt", d + "/zz.dat"}},
      {d, "*.TXT", {d + "/b.txt"}},
      {d, "?.dat", {d + "/a.dat"}},
      {dir_ + "e", "*.dat", {dir_ + "e/old.dat/x.dat"}},  // a folder the mask matches is entered
      {d + "/missing", "*.*", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " " + c.mask);
    std::vector<std::string> list = {"stale"};
    ListFiles(c.folder, list, c.mask);
    EXPECT_EQ(list, c.expected);
  }
  // CollectFiles appends without clearing.
  std::vector<std::string> list = {"kept"};
  CollectFiles(d + "/2020", list, "*.*");
  EXPECT_EQ(list, (std::vector<std::string>{"kept", d + "/2020/c.dat"}));
  ListFiles(d, list, "*.*", false);
  EXPECT_EQ(list, (std::vector<std::string>{d + "/a.dat", d + "/b.txt", d + "/zz.dat"}));
}

TEST_F(FileUtilsTest, ListFilesSurvivesALinkBackToAnAncestor) {
  Put("d/sub/x.dat");
  std::filesystem::create_directory_symlink(dir_ + "d", dir_ + "d/sub/up");
  std::vector<std::string> list;
  ListFiles(dir_ + "d", list, "*.*");
  EXPECT_EQ(list, (std::vector<std::string>{dir_ + "d/sub/x.dat"}));
}

TEST(IsKindFileName, Table) {
  const struct {
    const char* name;
    const char* kind;
    bool expected;
  } cases[] = {
      {"SE2023100805.dat", "SE", true},
      {"SD2023100807.datn", "SD", true},
      {"UM2019001A.idx", "UM", true},
      {"RA202310A.dat", "RA", true},
      {".SD2023100807.datn.tmp19873_248", "SD", false},  // a temporary file a killed write left
      {"SD2023100807.datn.tmp19873_248", "SD", false},
      {".SE2023100805.dat", "SE", false},
      {"SE2023100805.dat.bak", "SE", false},
      {"SE2023100805 copy.dat", "SE", false},
      {"SE.dat", "SE", false},
      {"SE2023100805.dat", "SD", false},
      {"se2023100805.dat", "SE", false},
      {"SE2023100805.txt", "SE", false},
      {"SE2023100805.dat", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsKindFileName(c.name, c.kind), c.expected) << c.name << " " << c.kind;
}

// A kind's listing takes the kind's own file names only, in the order ListFiles gives them.
TEST_F(FileUtilsTest, KindListingsTakeOnlyTheKindsOwnFileNames) {
  Put("SD/2023/10/SD2023100805.datn");
  Put("SD/2023/10/.SD2023100805.datn.tmp19873_248");
  Put("SD/2023/10/SD2023100806.dat");
  Put("SD/2023/11/SD2023110105.datn");
  Put("SD/2023/11/notes.txt");
  std::vector<std::string> list;
  ListKindFiles(dir_ + "SD/", "SD", list, "*.*");
  EXPECT_EQ(list, (std::vector<std::string>{dir_ + "SD/2023/10/SD2023100805.datn", dir_ + "SD/2023/10/SD2023100806.dat",
                                            dir_ + "SD/2023/11/SD2023110105.datn"}));
  CollectKindFiles(dir_ + "SD/2023/10", "SD", list, "*.datn", false);
  EXPECT_EQ(list.size(), 4u);
  EXPECT_EQ(list.back(), dir_ + "SD/2023/10/SD2023100805.datn");
}

TEST(MatchesMask, Table) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  const Case cases[] = {
      {"a.dat", "*.dat", true},   {"A.DAT", "*.dat", true},    {"a.datn", "*.dat", false},
      {"x0.dat", "*0.dat", true}, {"x1.dat", "*0.dat", false}, {"2020", "*.*", true},
      {"2020", "", true},         {"abc", "abc.*", true},      {"abc.idx", "abc.*", true},
      {"ab", "a?", true},         {"abc", "a?", false},        {"a.b.dat", "*.dat", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " " << c.mask;
}

TEST(FileNameOf, WhatFollowsTheLastSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/SE/2024/01/SE20240105050.dat", "SE20240105050.dat"}, {"SE.dat", "SE.dat"}, {"/d/x.dat/", ""},
      {"", ""}, {"/", ""}, {"a/b", "b"}, {"/d/A.dat/B.dat", "B.dat"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(FileNameOf(path), name) << path;
}

TEST(YearOfFolder, LastFourCharactersOfTheFolder) {
  const std::pair<const char*, int> cases[] = {
      {"/d/UM/2019/UM2019104.datn", 2019}, {"/d/HN/12/HN12345.dat", 0}, {"UM2019.datn", 0},
      {"/d/UM/x2019/a", 2019},             {"/d/UM/201a/a", 0},         {"2019/a", 2019}};
  for (const auto& [path, year] : cases) EXPECT_EQ(YearOfFolder(path), year) << path;
}

TEST_F(FileUtilsTest, SettingStringsGoToTheSettingsFile) {
  EXPECT_EQ(ReadSettingString("FILE_OUT", "mkfld"), "");
  WriteSettingString("FILE_OUT", "mkfld", dir_ + "ptxt/");
  WriteSettingString("UMA_DB", "nfmdt_cv", "1");
  WriteSettingString("file_out", "MKFLD", "/other/");
  EXPECT_EQ(ReadFileIfExists(dir_ + "kelto2.ini"), "[FILE_OUT]\r\nmkfld=/other/\r\n[UMA_DB]\r\nnfmdt_cv=1\r\n");
  EXPECT_EQ(ReadSettingString("UMA_DB", "NFMDT_CV"), "1");

  SetFolders(dir_ + "plain/");  // a folder that is a file: the write must fail loudly
  Put("plain", "x");
  EXPECT_THROW(WriteSettingString("A", "k", "v"), FileError);
}

// The file a dialog chose: its folder and name go to the settings file as CP932, as every value there, and
// come back as the disk paths (UTF-8) a dialog opens at.
TEST_F(FileUtilsTest, AChosenFileIsRememberedInCp932AndRecalledAsItsDiskPath) {
  for (const std::string& name : {std::string("cards"), Utf8("出馬表"_sj), Utf8("東京 11R"_sj)}) {
    SCOPED_TRACE(name);
    const std::string folder = dir_ + name + "/";
    std::filesystem::create_directories(folder);
    const std::string file = folder + Utf8("有馬記念.pdf"_sj);
    RememberChosenFile("FILE_OUT", "pdf_dir", "pdf_sfile", file);
    EXPECT_EQ(ReadSettingString("FILE_OUT", "pdf_dir"), Utf8ToCp932(folder));
    EXPECT_EQ(ReadSettingString("FILE_OUT", "pdf_sfile"), Utf8ToCp932(file));
    const ChosenFileStart start = RecallChosenFile("FILE_OUT", "pdf_dir", "pdf_sfile");
    EXPECT_EQ(start.folder, folder);
    EXPECT_EQ(start.file, file);
  }
  // Another pair of keys in another section keeps its own file.
  RememberChosenFile("RACE_FILE", "dir", "file", dir_ + "cards/a.rfl");
  EXPECT_EQ(RecallChosenFile("RACE_FILE", "dir", "file").file, dir_ + "cards/a.rfl");
  EXPECT_EQ(RecallChosenFile("FILE_OUT", "pdf_dir", "pdf_sfile").file, dir_ + Utf8("東京 11R/有馬記念.pdf"_sj));
}

// What the program wrote before holds a path's own bytes (UTF-8); what it writes now holds CP932. Both lead
// to the folder on disk, also where the UTF-8 bytes read as CP932 text too (the folder decides).
TEST_F(FileUtilsTest, AFolderWrittenAsItsOwnBytesOrAsCp932ComesBackToTheSamePath) {
  // Each of these UTF-8 names is also a string of CP932 characters ("日本" E6 97 A5 E6 9C AC: two kanji and
  // two half-width kana), so its CP932 reading names another folder, one that does not exist.
  for (const std::string& name : {Utf8("日本"_sj), Utf8("出馬表"_sj), std::string("cards")}) {
    bool reads_as_cp932 = false;
    Utf8ToCp932(Cp932ToUtf8(name), &reads_as_cp932);
    EXPECT_TRUE(reads_as_cp932) << name;
    const std::string folder = dir_ + name + "/";
    Put(name + Utf8("/大井.rfl"_sj), "x");
    for (const bool own_bytes : {true, false}) {
      SCOPED_TRACE(name + (own_bytes ? " as its bytes" : " as CP932"));
      const auto value = [own_bytes](const std::string& path) { return own_bytes ? path : Utf8ToCp932(path); };
      WriteSettingString("RACE_FILE", "dir", value(folder));
      WriteSettingString("RACE_FILE", "file", value(folder + Utf8("大井.rfl"_sj)));
      const ChosenFileStart start = RecallChosenFile("RACE_FILE", "dir", "file");
      EXPECT_EQ(start.folder, folder);
      EXPECT_EQ(start.file, folder + Utf8("大井.rfl"_sj));
    }
  }
  // A file that is gone is read the way its folder was, where the folder's readings differ.
  for (const bool own_bytes : {true, false}) {
    SCOPED_TRACE(own_bytes ? "as its bytes" : "as CP932");
    const std::string folder = dir_ + Utf8("日本/"_sj);
    const std::string file = folder + Utf8("消えた.rfl"_sj);
    WriteSettingString("RACE_FILE", "dir", own_bytes ? folder : Utf8ToCp932(folder));
    WriteSettingString("RACE_FILE", "file", own_bytes ? file : Utf8ToCp932(file));
    EXPECT_EQ(RecallChosenFile("RACE_FILE", "dir", "file").file, file);
  }
  // A folder without its trailing "/" gets one.
  WriteSettingString("RACE_FILE", "dir", Utf8ToCp932(dir_ + Utf8("日本"_sj)));
  EXPECT_EQ(RecallChosenFile("RACE_FILE", "dir", "file").folder, dir_ + Utf8("日本/"_sj));
}

TEST_F(FileUtilsTest, AFolderThatIsGoneOrNeverChosenOpensTheDialogInTheProgramFolder) {
  const ChosenFileStart none = RecallChosenFile("FILE_OUT", "htm_dir", "htm_sfile");
  EXPECT_EQ(none.folder, AppDir);
  EXPECT_EQ(none.file, "");
  Put("plain.htm", "x");
  for (const std::string& folder : {dir_ + Utf8("消えた/"_sj), dir_ + "plain.htm", std::string()}) {
    SCOPED_TRACE(folder);
    WriteSettingString("FILE_OUT", "htm_dir", Utf8ToCp932(folder));
    WriteSettingString("FILE_OUT", "htm_sfile", Utf8ToCp932(folder + "card.htm"));
    const ChosenFileStart start = RecallChosenFile("FILE_OUT", "htm_dir", "htm_sfile");
    EXPECT_EQ(start.folder, AppDir);
    EXPECT_EQ(start.file, "");
  }
}

// A name with a character CP932 cannot hold would come back as "?": it is written as its own bytes, the
// folder too, and still leads back to the file.
TEST_F(FileUtilsTest, ANameOutsideCp932IsRememberedAsItsOwnBytes) {
  const std::string race = "\xEB\xA0\x88\xEC\x9D\xB4\xEC\x8A\xA4";  // "race" in Hangul (UTF-8), outside CP932
  const std::string card = "\xEA\xB2\xBD\xEB\xA7\x88.rfl";
  const std::string folder = dir_ + race + "/";
  std::filesystem::create_directories(folder);
  RememberChosenFile("RACE_FILE", "dir", "sfile", folder + card);
  EXPECT_EQ(ReadSettingString("RACE_FILE", "dir"), folder);
  EXPECT_EQ(ReadSettingString("RACE_FILE", "sfile"), folder + card);
  const ChosenFileStart start = RecallChosenFile("RACE_FILE", "dir", "sfile");
  EXPECT_EQ(start.folder, folder);
  EXPECT_EQ(start.file, folder + card);
  // A folder CP932 holds with a file name it cannot: both keys go as bytes, so they read back alike.
  const std::string japanese = dir_ + Utf8("出馬表/"_sj);
  std::filesystem::create_directories(japanese);
  RememberChosenFile("RACE_FILE", "dir", "sfile", japanese + card);
  EXPECT_EQ(RecallChosenFile("RACE_FILE", "dir", "sfile").folder, japanese);
  EXPECT_EQ(RecallChosenFile("RACE_FILE", "dir", "sfile").file, japanese + card);
}

TEST_F(FileUtilsTest, RememberingAChosenFileRaisesWhenTheSettingsFileCannotBeWritten) {
  Put("plain", "x");
  SetFolders(dir_ + "plain/");  // the settings file would lie below a file
  EXPECT_THROW(RememberChosenFile("FILE_OUT", "pdf_dir", "pdf_sfile", dir_ + "a.pdf"), FileError);
}

TEST_F(FileUtilsTest, FoldersAndDataTree) {
  SetFolders(dir_ + "app");
  EXPECT_EQ(AppDir, dir_ + "app/");
  EXPECT_EQ(FileDir, dir_ + "app/file/");
  EXPECT_EQ(DataDir, dir_ + "app/data/");
  EXPECT_EQ(MarkDir, dir_ + "app/ptxt/");
  EXPECT_EQ(SettingsPath(), dir_ + "app/kelto2.ini");
  CreateDataTree();
  std::vector<std::string> names;
  for (const DirEntry& e : ListDirectory(DataDir)) names.push_back(e.name);
  EXPECT_EQ(names.size(), 25u);
  EXPECT_TRUE(DirectoryExists(DataDir + "HC"));
  EXPECT_TRUE(DirectoryExists(FileDir + "shbdat"));
  ResetFolders();
  EXPECT_EQ(AppDir, "");
  EXPECT_EQ(MarkDir, "");
}

}  // namespace
