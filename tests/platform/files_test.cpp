#include "platform/fs/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

using namespace kelto;

namespace {

// A fresh folder per test, removed afterwards.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> n{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = (std::filesystem::temp_directory_path() /
            ("kelto_files_" + std::to_string(::getpid()) + "_" + info->name() + "_" + std::to_string(n++)))
               .string() +
           "/";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    SetPwriteHookForTests(nullptr);
    std::filesystem::remove_all(dir_);
  }
  static void Put(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
  }
  static std::string Get(const std::string& path) { return ReadFileIfExists(path).value_or("<missing>"); }

  std::string dir_;
};

TEST_F(FilesTest, FileErrorNamesPathErrnoAndAction) {
  const FileError e("/x/y.dat", ENOSPC, "Writing a file");
  const std::string what = e.what();
  EXPECT_NE(what.find("/x/y.dat"), std::string::npos);
  EXPECT_NE(what.find("Writing a file"), std::string::npos);
  EXPECT_NE(what.find(std::strerror(ENOSPC)), std::string::npos);
  EXPECT_EQ(e.path(), "/x/y.dat");
  EXPECT_EQ(e.error_number(), ENOSPC);
}

TEST_F(FilesTest, ExistsAndSize) {
  Put(dir_ + "f", "12345");
  std::filesystem::create_directories(dir_ + "sub");
  EXPECT_TRUE(FileExists(dir_ + "f"));
  EXPECT_FALSE(FileExists(dir_ + "sub"));
  EXPECT_FALSE(FileExists(dir_ + "missing"));
  EXPECT_TRUE(DirectoryExists(dir_ + "sub"));
  EXPECT_FALSE(DirectoryExists(dir_ + "f"));
  EXPECT_EQ(FileSize(dir_ + "f"), 5);
  EXPECT_EQ(FileSize(dir_ + "missing"), -1);
  EXPECT_EQ(FileSize(dir_ + "f/inside"), -1);  // below a file: missing, not an error
}

TEST_F(FilesTest, CreateDirectoriesMakesEveryParentAndFailsBelowAFile) {
  CreateDirectories(dir_ + "a/b/c");
  EXPECT_TRUE(DirectoryExists(dir_ + "a/b/c"));
  CreateDirectories(dir_ + "a/b/c/");  // already there: nothing to do
  Put(dir_ + "plain", "x");
  try {
    CreateDirectories(dir_ + "plain/sub");
    FAIL() << "no FileError";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("plain"), std::string::npos);
  }
}

TEST_F(FilesTest, ReadFileIfExists) {
  const std::string bytes("a\0b\r\n\x82\xA0", 7);
  Put(dir_ + "f", bytes);
  EXPECT_EQ(ReadFileIfExists(dir_ + "f"), bytes);
  Put(dir_ + "empty", "");
  EXPECT_EQ(ReadFileIfExists(dir_ + "empty"), "");
  EXPECT_FALSE(ReadFileIfExists(dir_ + "missing").has_value());
  EXPECT_FALSE(ReadFileIfExists(dir_ + "f/below").has_value());
  EXPECT_THROW(ReadFileIfExists(dir_), FileError);  // a folder exists but is no file
}

TEST_F(FilesTest, ListDirectorySortsByBytesAndMarksFolders) {
  Put(dir_ + "b", "");
  Put(dir_ + "B", "");
  Put(dir_ + "a.dat", "");
  Put(dir_ + "\xE6\x9D\xB1", "");  // a UTF-8 name sorts after every ASCII name
  std::filesystem::create_directories(dir_ + "2020");
  std::filesystem::create_symlink(dir_ + "2020", dir_ + "link");
  const auto entries = ListDirectory(dir_);
  ASSERT_EQ(entries.size(), 6u);
  const char* expected[] = {"2020", "B", "a.dat", "b", "link", "\xE6\x9D\xB1"};
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].name, expected[i]) << i;
  EXPECT_TRUE(entries[0].is_directory);
  EXPECT_FALSE(entries[1].is_directory);
  EXPECT_TRUE(entries[4].is_directory);  // a link counts as what it points at
  EXPECT_TRUE(ListDirectory(dir_ + "missing").empty());
}

TEST_F(FilesTest, WriteAtCreatesReplacesAndAppends) {
  const std::string f = dir_ + "lines.dat";
  WriteAt(f, 0, "AAAA\r\n");
  WriteAt(f, 6, "BBBB\r\n");
  WriteAt(f, 0, "CCCC\r\n");
  EXPECT_EQ(Get(f), "CCCC\r\nBBBB\r\n");
  EXPECT_THROW(WriteAt(f, 20, "x"), FileError);  // would leave a hole
  EXPECT_THROW(WriteAt(f, -1, "x"), FileError);
  EXPECT_EQ(Get(f), "CCCC\r\nBBBB\r\n");
  EXPECT_THROW(WriteAt(dir_ + "no/such/folder.dat", 0, "x"), FileError);
}

// A write that stops short (or fails) must leave the file exactly as it was: no half line, no longer file.
TEST_F(FilesTest, WriteAtPutsBackWhatAShortWriteTouched) {
  struct Case {
    const char* name;
    std::int64_t offset;
    long result;  // what the failing pwrite reports
  };
  const Case cases[] = {
      {"replace, short", 6, 3},
      {"replace at end, short", 12, 2},
      {"append, short", 18, 4},
      {"append, failed", 18, -1},
      {"replace, nothing written", 0, 0},
  };
  const std::string before = "AAAAA\nBBBBB\nCCCCC\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string f = dir_ + "t.dat";
    Put(f, before);
    int calls = 0;
    SetPwriteHookForTests([&](int fd, const void* buf, std::size_t count, std::int64_t offset) -> long {
      ++calls;
      if (c.result < 0) {
        errno = EIO;
        return -1;
      }
      // Really write the partial bytes, as a full disk would.
      return static_cast<long>(::pwrite(fd, buf, static_cast<std::size_t>(c.result), offset));
    });
    try {
      WriteAt(f, c.offset, "XXXXXXXXX\n");
      ADD_FAILURE() << "no FileError";
    } catch (const FileError& e) {
      EXPECT_EQ(e.path(), f);
    }
    SetPwriteHookForTests(nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Get(f), before);
  }
}

TEST_F(FilesTest, WriteAtRemovesAFileItCreatedWhenTheWriteFails) {
  SetPwriteHookForTests([](int, const void*, std::size_t, std::int64_t) -> long {
    errno = ENOSPC;
    return -1;
  });
  EXPECT_THROW(WriteAt(dir_ + "new.dat", 0, "line\r\n"), FileError);
  EXPECT_FALSE(FileExists(dir_ + "new.dat"));
}

TEST_F(FilesTest, TruncateFile) {
  Put(dir_ + "f", "AAAA\r\nBB");
  TruncateFile(dir_ + "f", 6);
  EXPECT_EQ(Get(dir_ + "f"), "AAAA\r\n");
  EXPECT_THROW(TruncateFile(dir_ + "missing", 0), FileError);
}

TEST_F(FilesTest, WriteFileAtomicReplacesWholeAndLeavesNoTemporaryFile) {
  const std::string f = dir_ + "out.csv";
  WriteFileAtomic(f, "first");
  WriteFileAtomic(f, "second\r\n");
  EXPECT_EQ(Get(f), "second\r\n");
  EXPECT_EQ(ListDirectory(dir_).size(), 1u);
}

TEST_F(FilesTest, WriteFileAtomicFailureLeavesTargetAlone) {
  Put(dir_ + "plain", "x");
  EXPECT_THROW(WriteFileAtomic(dir_ + "plain/out.csv", "data"), FileError);
  std::filesystem::create_directories(dir_ + "folder");
  EXPECT_THROW(WriteFileAtomic(dir_ + "folder", "data"), FileError);
  EXPECT_TRUE(DirectoryExists(dir_ + "folder"));
  EXPECT_EQ(ListDirectory(dir_).size(), 2u);  // no temporary file left behind
}

TEST_F(FilesTest, RemoveFile) {
  Put(dir_ + "f", "x");
  EXPECT_TRUE(RemoveFile(dir_ + "f"));
  EXPECT_FALSE(RemoveFile(dir_ + "f"));
  std::filesystem::create_directories(dir_ + "sub");
  EXPECT_THROW(RemoveFile(dir_ + "sub"), FileError);
}

TEST_F(FilesTest, RenameFolderSwapsWholeTreesAndTheReadCacheFollows) {
  std::filesystem::create_directories(dir_ + "HC/2024");
  std::filesystem::create_directories(dir_ + "HC_new/2024");
  Put(dir_ + "HC/2024/a.dat", "old");
  Put(dir_ + "HC_new/2024/a.dat", "new");
  const ScopedReadCache cache;
  EXPECT_EQ(Get(dir_ + "HC/2024/a.dat"), "old");
  EXPECT_EQ(Get(dir_ + "HC_new/2024/a.dat"), "new");
  RenameFolder(dir_ + "HC", dir_ + "HC_old");
  RenameFolder(dir_ + "HC_new", dir_ + "HC");
  EXPECT_EQ(Get(dir_ + "HC/2024/a.dat"), "new");
  EXPECT_EQ(Get(dir_ + "HC_new/2024/a.dat"), "<missing>");
  EXPECT_TRUE(RemoveTree(dir_ + "HC_old"));
  EXPECT_FALSE(RemoveTree(dir_ + "HC_old"));
  EXPECT_FALSE(DirectoryExists(dir_ + "HC_old"));
  // A target that holds files is refused, and both folders stay as they were.
  std::filesystem::create_directories(dir_ + "other");
  Put(dir_ + "other/x", "x");
  EXPECT_THROW(RenameFolder(dir_ + "HC", dir_ + "other"), FileError);
  EXPECT_EQ(Get(dir_ + "HC/2024/a.dat"), "new");
  EXPECT_EQ(Get(dir_ + "other/x"), "x");
}

TEST(PathText, ParentFolderAndTrailingSlash) {
  EXPECT_EQ(ParentFolder("/a/b/c.dat"), "/a/b");
  EXPECT_EQ(ParentFolder("/a/b/"), "/a/b");
  EXPECT_EQ(ParentFolder("c.dat"), "");
  EXPECT_EQ(WithTrailingSlash("/a/b"), "/a/b/");
  EXPECT_EQ(WithTrailingSlash("/a/b/"), "/a/b/");
  EXPECT_EQ(WithTrailingSlash(""), "");
}

}  // namespace
