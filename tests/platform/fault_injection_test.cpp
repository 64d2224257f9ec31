// The file door's fault-injecting twin: each primitive fails at the chosen call with the chosen errno, and
// the door keeps its contract when it does (nothing half-written, the old file where it was).
#include "platform/fs/fault_injection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <algorithm>

#include "platform/fs/files.h"
#include "platform/fs/write_batch.h"
#include "tests/common/store_check.h"
#include "tests/common/test_files.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;
using test::ReadAll;
using test::WriteAll;

class FaultInjectionTest : public test::TempFolderTest {
 protected:
  FaultInjectionTest() : TempFolderTest("kelto_fault_") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    dir_ = root_.string() + "/";
  }
  void TearDown() override {
    ClearFileFaultForTests();
    ClearKillForTests();
    TempFolderTest::TearDown();
  }
  // The errno of the FileError `work` raises; 0 when it raises none.
  static int ErrnoOf(const std::function<void()>& work) {
    try {
      work();
    } catch (const FileError& e) {
      return e.error_number();
    }
    return 0;
  }
  // Names in the test folder, so a left-over temporary file shows.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const DirEntry& e : ListDirectory(dir_)) names.push_back(e.name);
    return names;
  }

  std::string dir_;
};

TEST_F(FaultInjectionTest, EachPrimitiveFailsAtTheChosenCallAndLeavesTheFileAsItWas) {
  struct Case {
    const char* name;
    FileOp op;
    std::function<void(const std::string& file)> work;  // two calls of the primitive on `file`
    const char* kept;  // the file afterwards: what the first call made, untouched by the failed second
  };
  const Case cases[] = {
      {"read", FileOp::kRead, [](const std::string& f) { ReadFileIfExists(f); ReadFileIfExists(f); }, "AAAA\r\nZZ"},
      {"line scan", FileOp::kRead,
       [](const std::string& f) {
         for (int i = 0; i < 2; ++i) ScanFixedLines(f, 6, [](std::string_view) { return false; });
       },
       "AAAA\r\nZZ"},
      {"pwrite", FileOp::kWrite, [](const std::string& f) { WriteAt(f, 6, "BBBB\r\n"); WriteAt(f, 0, "CCCC\r\n"); },
       "AAAA\r\nBBBB\r\n"},
      {"atomic write", FileOp::kWrite,
       [](const std::string& f) { WriteFileAtomic(f, "BBBB\r\n"); WriteFileAtomic(f, "CCCC\r\n"); }, "BBBB\r\n"},
      {"rename", FileOp::kRename,
       [](const std::string& f) { WriteFileAtomic(f, "BBBB\r\n"); WriteFileAtomic(f, "CCCC\r\n"); }, "BBBB\r\n"},
      {"truncate", FileOp::kTruncate, [](const std::string& f) { TruncateFile(f, 6); TruncateFile(f, 0); }, "AAAA\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = dir_ + "f.dat";
    WriteAll(file, "AAAA\r\nZZ");
    SetFileFaultForTests(FileFault{FileOps(c.op), 2, 1, ENOSPC, ""});
    EXPECT_EQ(ErrnoOf([&] { c.work(file); }), ENOSPC);
    EXPECT_EQ(FileFaultCallsForTests(), 2);
    EXPECT_EQ(FileFaultsFiredForTests(), 1);
    EXPECT_EQ(ReadAll(file), c.kept);
    EXPECT_EQ(Names(), std::vector<std::string>{"f.dat"});  // no temporary file left
    ClearFileFaultForTests();
    EXPECT_EQ(ErrnoOf([&] { c.work(file); }), 0);  // disarmed, the same calls work
  }
}

TEST_F(FaultInjectionTest, AFailedFirstWriteLeavesNoFileBehind) {
  const ScopedFileFault fault(FileFault{kAnyFileChange, 1, 1, EIO, ""});
  EXPECT_EQ(ErrnoOf([&] { WriteAt(dir_ + "new.dat", 0, "line\r\n"); }), EIO);
  EXPECT_EQ(ErrnoOf([&] { WriteFileAtomic(dir_ + "new.ini", "a=1\r\n"); }), 0);  // the fault fired once only
  EXPECT_EQ(Names(), std::vector<std::string>{"new.ini"});
}

TEST_F(FaultInjectionTest, AFolderWhoseRenameFailsStaysWhereItWas) {
  WriteAll(dir_ + "a/f", "x");
  const ScopedFileFault fault(FileFault{FileOps(FileOp::kRename), 1, 1, EXDEV, ""});
  EXPECT_EQ(ErrnoOf([&] { RenameFolder(dir_ + "a", dir_ + "b"); }), EXDEV);
  EXPECT_EQ(ReadAll(dir_ + "a/f"), "x");
  EXPECT_FALSE(fs::exists(dir_ + "b"));
}

TEST_F(FaultInjectionTest, MkdirCountsOnlyTheFoldersItMakes) {
  fs::create_directories(dir_ + "a");
  const ScopedFileFault fault(FileFault{FileOps(FileOp::kMkdir), 2, 1, EACCES, ""});
  try {
    CreateDirectories(dir_ + "a/b/c/d");
    ADD_FAILURE() << "no FileError";
  } catch (const FileError& e) {
    EXPECT_EQ(e.error_number(), EACCES);
    EXPECT_EQ(e.path(), dir_ + "a/b/c");  // "a" was there; "b" was the first made, "c" the second
  }
  EXPECT_TRUE(DirectoryExists(dir_ + "a/b"));
  EXPECT_FALSE(DirectoryExists(dir_ + "a/b/c"));
}

TEST_F(FaultInjectionTest, APathPartNarrowsTheFaultAndAMissingErrnoReadsAsMissing) {
  WriteAll(dir_ + "keep.ini", "x");
  WriteAll(dir_ + "gone.dat", "y");
  const ScopedFileFault fault(FileFault{FileOps(FileOp::kRead), 1, FileFault::kAlways, ENOENT, "gone"});
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(ReadFileIfExists(dir_ + "keep.ini"), std::optional<std::string>("x"));
    EXPECT_EQ(ReadFileIfExists(dir_ + "gone.dat"), std::nullopt);
    EXPECT_EQ(ReadFileShared(dir_ + "gone.dat"), nullptr);
  }
  EXPECT_EQ(FileFaultCallsForTests(), 6);
  EXPECT_EQ(FileFaultsFiredForTests(), 6);
}

// A kill after k changes: the disk holds what the first k changes made, and nothing of any later one, while
// the work goes on to its end.
TEST_F(FaultInjectionTest, AKillLetsTheChangesBeforeItThroughAndDropsEveryOneFromItOn) {
  const std::string a = dir_ + "a/", b = dir_ + "b/";
  // Each step is one change.
  const std::vector<std::pair<const char*, std::function<void()>>> steps = {
      {"a folder made", [&] { CreateDirectories(a); }},
      {"a line written", [&] { WriteAt(a + "x.dat", 0, "line\r\n"); }},
      {"a line added by a batch",
       [&] {
         ScopedWriteBatch batch;
         BatchedWrite(a + "x.dat", 6, "more\r\n");
         batch.Flush();
       }},
      {"the file cut", [&] { TruncateFile(a + "x.dat", 6); }},
      {"a file written whole", [&] { WriteFileAtomic(a + "y.txt", "y"); }},
      {"the folder renamed", [&] { RenameFolder(dir_ + "a", dir_ + "b"); }},
      {"a file removed", [&] { RemoveFile(b + "y.txt"); }},
      {"the tree's file removed", [&] { RemoveTree(b); }},  // and then its folder: the last two changes
  };
  // What the disk holds after each number of changes, from a run without a kill.
  std::vector<test::FileMap> after = {test::EntriesUnder(dir_)};
  for (const auto& step : steps) {
    step.second();
    after.push_back(test::EntriesUnder(dir_));
  }
  after.back() = {{"b", "<folder>"}};  // the file went first
  after.push_back({});
  const int changes = static_cast<int>(after.size()) - 1;
  for (int kill = 0; kill <= changes; ++kill) {
    SCOPED_TRACE("killed after " + std::to_string(kill) + " changes");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    {
      const ScopedKill killed(kill);
      // The work goes on as it would; what it meets on the disk may make a later step fail.
      for (const auto& step : steps) {
        try {
          step.second();
        } catch (const FileError&) {
        }
      }
      EXPECT_EQ(KillFiredForTests(), kill < changes);
      EXPECT_GE(KillChangesSeenForTests(), std::min(kill + 1, changes));
    }
    EXPECT_EQ(test::EntriesUnder(dir_), after[static_cast<std::size_t>(kill)]);
  }
}

}  // namespace
}  // namespace kelto
