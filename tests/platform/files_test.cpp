#include "platform/fs/files.h"
#include "platform/fs/fault_injection.h"
#include "tests/common/special_files.h"
#include "tests/common/store_check.h"
#include "tests/common/test_files.h"
#include "tests/platform/fixed_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <tuple>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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
  // "pipe", "device" (when this process may make device nodes: the result), "link to pipe", "link to
  // device" and "folder" in the test's folder.
  bool MakeWhatIsNoFile() const {
    test::MakeNamedPipe(dir_ + "pipe");
    const bool device = test::MakeNullDeviceNode(dir_ + "device");
    std::filesystem::create_symlink(dir_ + "pipe", dir_ + "link to pipe");
    if (device) std::filesystem::create_symlink(dir_ + "device", dir_ + "link to device");
    else std::cerr << "no device node cases: this process may not make device nodes\n";
    std::filesystem::create_directories(dir_ + "folder");
    return device;
  }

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

TEST_F(FilesTest, ReadFileOnceIntoReusesItsBufferAndGivesEachFileWhole) {
  const std::string big = FixedLines(400, 566), small("a\0b\r\n", 5);
  Put(dir_ + "big", big);
  Put(dir_ + "small", small);
  Put(dir_ + "empty", "");
  ReadOnceBuffer buffer;
  // Larger, smaller, empty and larger again: each read gives that file's bytes and nothing of the last.
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"big", big}, {"small", small}, {"empty", ""}, {"big", big}, {"small", small}}) {
    ASSERT_TRUE(ReadFileOnceInto(dir_ + name, buffer)) << name;
    EXPECT_EQ(buffer.view(), bytes) << name;
    EXPECT_EQ(ReadFileOnce(dir_ + name), bytes) << name;
  }
  EXPECT_FALSE(ReadFileOnceInto(dir_ + "missing", buffer));
  EXPECT_TRUE(buffer.view().empty());
  EXPECT_FALSE(ReadFileOnceInto(dir_ + "small/below", buffer));
  EXPECT_THROW(ReadFileOnceInto(dir_, buffer), FileError);
  buffer.release();
  EXPECT_TRUE(buffer.view().empty());
  ASSERT_TRUE(ReadFileOnceInto(dir_ + "small", buffer));
  EXPECT_EQ(buffer.view(), small);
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

// Whatever is derived from store files is kept only while this count stands still: every kind of change
// through the door moves it, a read does not.
TEST_F(FilesTest, TheStoreChangeCountMovesOnEveryChangeThroughTheDoorAndOnNoRead) {
  const std::string f = dir_ + "sub/f";
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"CreateDirectories", [&] { CreateDirectories(dir_ + "sub"); }},
      {"WriteAt", [&] { WriteAt(f, 0, "abc\n"); }},
      {"TruncateFile", [&] { TruncateFile(f, 2); }},
      {"WriteFileAtomic", [&] { WriteFileAtomic(f, "xyz\n"); }},
      {"RemoveFile", [&] { RemoveFile(f); }},
      {"RenameFolder", [&] { RenameFolder(dir_ + "sub", dir_ + "sub2"); }},
      {"RemoveTree", [&] { RemoveTree(dir_ + "sub2"); }},
  };
  for (const auto& [name, change] : changes) {
    const std::uint64_t before = StoreChangeCount();
    change();
    EXPECT_GT(StoreChangeCount(), before) << name;
  }
  CreateDirectories(dir_ + "sub");
  WriteAt(f, 0, "abc\n");
  const std::uint64_t before = StoreChangeCount();
  {
    ScopedReadCache cache;
    EXPECT_EQ(Get(f), "abc\n");
    EXPECT_TRUE(ScanFixedLines(f, 3, [](std::string_view) { return true; }));
  }
  EXPECT_EQ(Get(dir_ + "missing"), "<missing>");
  EXPECT_EQ(StoreChangeCount(), before);
}

TEST_F(FilesTest, EachThreadCountsTheStoreChangesItMade) {
  const std::uint64_t count = StoreChangeCount(), own = StoreChangesOfThisThread();
  WriteAt(dir_ + "mine", 0, "abc\n");
  EXPECT_EQ(StoreChangesOfThisThread(), own + 1);
  std::uint64_t other_own = 0;
  std::thread([&] {
    const std::uint64_t before = StoreChangesOfThisThread();
    WriteAt(dir_ + "other", 0, "abc\n");
    other_own = StoreChangesOfThisThread() - before;
  }).join();
  EXPECT_EQ(other_own, 1u);
  EXPECT_EQ(StoreChangesOfThisThread(), own + 1);
  EXPECT_EQ(StoreChangeCount(), count + 2);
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

TEST_F(FilesTest, OnlyAnExistingRegularFileThatCannotBeOpenedIsUnreadable) {
  Put(dir_ + "ok.pdf", "x");
  Put(dir_ + "plain", "x");
  std::filesystem::create_directories(dir_ + "folder.pdf");
  test::MakeNamedPipe(dir_ + "pipe.pdf");
  std::filesystem::create_symlink(dir_ + "ok.pdf", dir_ + "link.pdf");
  std::filesystem::create_symlink(dir_ + "missing.pdf", dir_ + "dangling.pdf");
  const std::pair<std::string, bool> cases[] = {
      {dir_ + "ok.pdf", false},
      {dir_ + "link.pdf", false},
      {dir_ + "missing.pdf", false},
      {dir_ + "dangling.pdf", false},
      {dir_ + "plain/below.pdf", false},  // cannot exist: nothing to overwrite
      {"", false},
      // No regular file: nobody holds it, and the write that follows says why it cannot be written.
      {dir_ + "folder.pdf", false},
      {dir_ + "pipe.pdf", false},
      {"/dev/null", false},
  };
  for (const auto& [path, unreadable] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(IsUnreadableRegularFile(path), unreadable);
  }
  // A regular file whose open is refused (as another program's lock or the mode bits would refuse it; the
  // superuser passes the mode bits, so the refusal is injected) is unreadable, also through a link; the
  // refusal of a name that reaches no regular file changes nothing.
  for (const int error : {EACCES, EBUSY, EIO}) {
    SCOPED_TRACE(error);
    const ScopedFileFault refused(FileFault{FileOps(FileOp::kRead), 1, FileFault::kAlways, error, ".pdf"});
    EXPECT_TRUE(IsUnreadableRegularFile(dir_ + "ok.pdf"));
    EXPECT_TRUE(IsUnreadableRegularFile(dir_ + "link.pdf"));
    EXPECT_FALSE(IsUnreadableRegularFile(dir_ + "missing.pdf"));
    EXPECT_FALSE(IsUnreadableRegularFile(dir_ + "folder.pdf"));
    EXPECT_FALSE(IsUnreadableRegularFile(dir_ + "pipe.pdf"));
  }
  if (::geteuid() != 0) {  // the mode bits bind everyone else
    std::filesystem::permissions(dir_ + "ok.pdf", std::filesystem::perms::none);
    EXPECT_TRUE(IsUnreadableRegularFile(dir_ + "ok.pdf"));
    std::filesystem::permissions(dir_ + "ok.pdf", std::filesystem::perms::owner_all);
  }
}

// A folder outside the one being cleared (the user's photos and notes): a removal that meets a link to it, at
// the path it was given or anywhere below, removes the link and never touches the folder.
TEST_F(FilesTest, RemoveTreeRemovesALinkAsALinkAndNeverWhatItLeadsTo) {
  const std::string outside = dir_ + "outside/";
  std::filesystem::create_directories(outside + "sub");
  Put(outside + "photo.jpg", "jpeg");
  Put(outside + "sub/note.txt", "note");
  const test::FileMap outside_before = test::EntriesUnder(outside);
  struct Case {
    const char* name;
    std::function<void()> arrange;  // makes dir_ + "data/HC_new" (and what it holds)
    const char* removed;            // the path given to RemoveTree
  } cases[] = {
      {"a link to a folder, with a trailing slash",
       [&] { std::filesystem::create_symlink(outside, dir_ + "data/HC_new"); }, "data/HC_new/"},
      {"a link to a folder, with two trailing slashes",
       [&] { std::filesystem::create_symlink(outside, dir_ + "data/HC_new"); }, "data/HC_new//"},
      {"a link to a folder, without one", [&] { std::filesystem::create_symlink(outside, dir_ + "data/HC_new"); },
       "data/HC_new"},
      {"a link to a file", [&] { std::filesystem::create_symlink(outside + "photo.jpg", dir_ + "data/HC_new"); },
       "data/HC_new/"},
      {"a link that leads nowhere", [&] { std::filesystem::create_symlink(dir_ + "gone", dir_ + "data/HC_new"); },
       "data/HC_new/"},
      {"links inside the tree",
       [&] {
         std::filesystem::create_directories(dir_ + "data/HC_new/2024");
         Put(dir_ + "data/HC_new/2024/HC20240110.dat", "line\r\n");
         std::filesystem::create_symlink(outside, dir_ + "data/HC_new/2024/folder link");
         std::filesystem::create_symlink(outside + "photo.jpg", dir_ + "data/HC_new/file link");
       },
       "data/HC_new/"},
      {"a file where the folder was", [&] { Put(dir_ + "data/HC_new", "x"); }, "data/HC_new/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ + "data");
    std::filesystem::create_directories(dir_ + "data");
    c.arrange();
    EXPECT_TRUE(RemoveTree(dir_ + c.removed));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir_ + "data/HC_new")));
    EXPECT_TRUE(std::filesystem::is_directory(dir_ + "data"));
    EXPECT_EQ(test::EntriesUnder(outside), outside_before);
    EXPECT_FALSE(RemoveTree(dir_ + c.removed));
  }
  // A path that names no entry of its own is refused, and nothing goes.
  EXPECT_THROW(RemoveTree(""), FileError);
  for (const std::string path : {"data/.", "data/..", "data/./"}) {
    SCOPED_TRACE(path);
    EXPECT_THROW(RemoveTree(dir_ + path), FileError);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir_ + "data"));
  EXPECT_EQ(test::EntriesUnder(outside), outside_before);
}

TEST_F(FilesTest, ScanningHandsOutTheLinesOfTheWholeContentAcrossPiecesAndDamage) {
  constexpr std::size_t kLength = 566;
  const std::string many = FixedLines(300, kLength);  // more than one piece of reading
  struct Case {
    const char* name;
    std::string content;
  } cases[] = {
      {"in step", many},
      {"empty", ""},
      {"torn last line", many + "L300 torn"},
      {"a broken piece in the middle",
       many.substr(0, 115 * kLength + 40) + "\r\n" + many.substr(115 * kLength)},
      {"a stray LF and no CR LF at the end", "abc\ndef" + many.substr(0, 3 * kLength) + "tail"},
      {"a text line longer than a piece", std::string(70000, 'x') + "\n" + many.substr(0, 2 * kLength)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(dir_ + "f", c.content);
    const std::vector<std::string> expected = SplitWhole(c.content, kLength);
    EXPECT_EQ(Scanned(dir_ + "f", kLength), expected);  // from the disk, piece by piece
    {
      ScopedReadCache scope;
      EXPECT_EQ(Scanned(dir_ + "f", kLength), expected);  // first scan: from the disk
      EXPECT_EQ(Scanned(dir_ + "f", kLength), expected);  // then kept whole and scanned in memory
      EXPECT_EQ(Scanned(dir_ + "f", kLength), expected);
    }
  }
  EXPECT_FALSE(ScanFixedLines(dir_ + "missing", kLength, [](std::string_view) { return false; }));
  EXPECT_THROW(ScanFixedLines(dir_, kLength, [](std::string_view) { return false; }), FileError);
}

TEST_F(FilesTest, AFilteredScanSkipsOnlyLinesInStepThatCannotMatchAndStopsAtTheMatch) {
  constexpr std::size_t kLength = 20;
  const std::string content = FixedLines(3, kLength) + "L9 broken\n" + FixedLines(400, kLength).substr(3 * kLength);
  Put(dir_ + "f", content);
  const LineFilter filter{0, "L7 "};
  for (int cached = 0; cached < 3; ++cached) {
    ScopedReadCache scope;
    for (int pass = 0; pass < cached; ++pass) Scanned(dir_ + "f", kLength, filter);
    // The damaged line always reaches the visitor; of the lines in step only the one holding the bytes.
    EXPECT_EQ(Scanned(dir_ + "f", kLength, filter),
              (std::vector<std::string>{"L9 broken", content.substr(7 * kLength + 10, kLength - 2)}));
    int calls = 0;
    ScanFixedLines(dir_ + "f", kLength, [&](std::string_view line) { return ++calls, line.substr(0, 3) == "L1 "; });
    EXPECT_EQ(calls, 2);
  }
}

TEST_F(FilesTest, AFilteredScanOfAKeptFileFollowsWritesThroughTheDoor) {
  constexpr std::size_t kLength = 20;
  const std::string path = dir_ + "f";
  Put(path, FixedLines(50, kLength));
  const auto holding = [&](const std::string& bytes) { return Scanned(path, kLength, LineFilter{0, bytes}); };
  ScopedReadCache scope;
  for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(holding("L4 "), (std::vector<std::string>{FixedLines(5, kLength).substr(80, 18)}));
  // Line 4 takes line 7's key: both lines hold it now, in file order; nothing holds line 4's.
  WriteAt(path, 4 * kLength, FixedLines(8, kLength).substr(7 * kLength, kLength));
  EXPECT_EQ(holding("L7 ").size(), 2u);
  EXPECT_TRUE(holding("L4 ").empty());
  // An appended line is found too.
  WriteAt(path, 50 * kLength, "L4 appended.......\r\n");
  EXPECT_EQ(holding("L4 "), (std::vector<std::string>{"L4 appended......."}));
}

TEST_F(FilesTest, AFileShortenedByAnotherHandleWhileItIsReadGivesWhatItHoldsNeverACrash) {
  constexpr std::size_t kLength = 566;
  const std::string before = FixedLines(300, kLength, 'o');
  const std::string after = FixedLines(130, kLength, 'n');
  const std::string path = dir_ + "f";
  Put(path, before);
  // Mid-scan (the first piece is read), another handle cuts the file to 130 lines and rewrites them.
  std::vector<std::string> lines;
  ScanFixedLines(path, kLength, [&](std::string_view line) {
    if (lines.empty()) {
      const int fd = ::open(path.c_str(), O_WRONLY);
      EXPECT_EQ(::ftruncate(fd, 0), 0);
      EXPECT_EQ(::pwrite(fd, after.data(), after.size(), 0), static_cast<ssize_t>(after.size()));
      ::close(fd);
    }
    lines.emplace_back(line);
    return false;
  });
  // What was read before the cut is the old content, what was read after it the new; nothing past the new end.
  const std::vector<std::string> old_lines = SplitWhole(before, kLength), new_lines = SplitWhole(after, kLength);
  ASSERT_EQ(lines.size(), new_lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_TRUE(lines[i] == old_lines[i] || lines[i] == new_lines[i]) << i;
  EXPECT_EQ(lines.back(), new_lines.back());

  // A whole-file read raced by a handle that keeps cutting and restoring the file: every read gives a
  // prefix of the file, never a crash, never bytes it did not hold. A page the other handle has cut and
  // not yet written again may come back blank (the kernel hands it out so while it is rewritten), so a
  // NUL byte counts as held.
  const std::string big = FixedLines(600, kLength);
  const auto held = [&big](std::string_view read, std::size_t from) {
    if (from + read.size() > big.size()) return false;
    for (std::size_t k = 0; k < read.size(); ++k)
      if (read[k] != big[from + k] && read[k] != '\0') return false;
    return true;
  };
  Put(path, big);
  const FileCutter cutter(path, big);
  ReadOnceBuffer once;
  for (int i = 0; i < 300; ++i) {
    const std::optional<std::string> read = ReadFileIfExists(path);
    ASSERT_TRUE(read.has_value());
    ASSERT_TRUE(held(*read, 0)) << "read " << i << " is no prefix of the file";
    ASSERT_TRUE(ReadFileOnceInto(path, once));
    ASSERT_TRUE(held(once.view(), 0)) << "read " << i << " is no prefix of the file";
    const std::vector<std::string> scanned = Scanned(path, kLength);
    ASSERT_LE(scanned.size(), big.size() / kLength);
    for (std::size_t k = 0; k + 1 < scanned.size(); ++k) ASSERT_TRUE(held(scanned[k], k * kLength)) << k;
  }
}

// The FileError `act` raises; nullopt (and a failure of the test) when it raises none.
std::optional<FileError> FileErrorOf(const std::function<void()>& act) {
  try {
    act();
  } catch (const FileError& e) {
    return e;
  }
  ADD_FAILURE() << "no FileError";
  return std::nullopt;
}

// Every whole-file read of the door, by name, given the path and the largest size its reader passes.
using WholeRead = std::function<void(const std::string& path, std::size_t max_bytes)>;
const std::vector<std::pair<std::string, WholeRead>>& WholeFileReads() {
  static const std::vector<std::pair<std::string, WholeRead>> reads = {
      {"ReadFileIfExists", [](const std::string& p, std::size_t max) { ReadFileIfExists(p, max); }},
      {"ReadFileShared", [](const std::string& p, std::size_t max) { ReadFileShared(p, max); }},
      {"ReadFileShared in a read cache",
       [](const std::string& p, std::size_t max) {
         const ScopedReadCache cache;
         ReadFileShared(p, max);
       }},
      {"ReadFileOnce", [](const std::string& p, std::size_t max) { ReadFileOnce(p, max); }},
      {"ReadFileOnceInto",
       [](const std::string& p, std::size_t max) {
         ReadOnceBuffer buffer;
         ReadFileOnceInto(p, buffer, max);
       }},
  };
  return reads;
}

// What is no regular file (a named pipe, a device node, a link to either, a folder) is refused by every read
// of the door at once, with a FileError that names it, inside a read cache and outside. A named pipe used to
// block the read for good, so each read runs in a child process with a deadline.
TEST_F(FilesTest, EveryReadRefusesWhatIsNoRegularFileAtOnce) {
  const bool device = MakeWhatIsNoFile();
  std::vector<std::string> targets = {"pipe", "link to pipe", "folder"};
  if (device) targets.insert(targets.end(), {"device", "link to device"});

  std::vector<std::pair<std::string, std::function<void(const std::string&)>>> reads;
  for (const auto& [name, read] : WholeFileReads()) {
    reads.emplace_back(name, [read = read](const std::string& p) { read(p, kAnyFileSize); });
    reads.emplace_back(name + " with a limit", [read = read](const std::string& p) { read(p, 100); });
  }
  reads.emplace_back("ScanFixedLines",
                     [](const std::string& p) { ScanFixedLines(p, 8, [](std::string_view) { return false; }); });
  reads.emplace_back("ScanFixedLines, filtered, in a read cache", [](const std::string& p) {
    const ScopedReadCache cache;
    ScanFixedLines(p, 8, [](std::string_view) { return false; }, LineFilter{0, "AB"});
  });
  for (const std::string& target : targets) {
    for (const auto& [name, read] : reads) {
      SCOPED_TRACE(target + ", " + name);
      const std::string path = dir_ + target;
      const std::optional<int> status = test::RunInChild([&, read = read] {
        try {
          read(path);
        } catch (const FileError& e) {
          return e.path() == path ? 0 : 3;
        }
        return 1;  // read as if it were a file
      });
      ASSERT_TRUE(status.has_value()) << "the read blocked or crashed";
      EXPECT_EQ(*status, 0) << (*status == 1 ? "read without a FileError" : "a FileError naming another path");
    }
  }
}

// A reader's limit: a file up to it is read, a larger one fails with EFBIG, also when a read cache already
// keeps the file from a read without a limit.
TEST_F(FilesTest, AReadOfAFileLargerThanItsLimitFails) {
  const std::string f = dir_ + "f";
  Put(f, std::string(100, 'x'));
  EXPECT_EQ(ReadFileIfExists(f, 100)->size(), 100u);
  EXPECT_EQ(ReadFileShared(f, 100)->size(), 100u);
  std::vector<std::pair<std::string, std::function<void()>>> reads;
  for (const auto& [name, read] : WholeFileReads()) reads.emplace_back(name, [&, read = read] { read(f, 99); });
  reads.emplace_back("kept by a read cache", [&] {
    const ScopedReadCache cache;
    ASSERT_TRUE(ReadFileShared(f));
    ReadFileIfExists(f, 99);
  });
  for (const auto& [name, read] : reads) {
    SCOPED_TRACE(name);
    if (const std::optional<FileError> e = FileErrorOf(read)) {
      EXPECT_EQ(e->error_number(), EFBIG);
      EXPECT_EQ(e->path(), f);
    }
  }
}

// A file no memory can hold (a sparse file of 1 TiB) fails its read with a FileError; std::bad_alloc never
// leaves the door to end the program.
TEST_F(FilesTest, AReadThatCannotGetTheMemoryFailsAsARead) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer's allocator stops the program on an allocation this large";
#endif
  // Only where the system refuses an allocation beyond its memory: with every allocation granted the read
  // would fill the machine's memory.
  if (test::ReadAll("/proc/sys/vm/overcommit_memory").substr(0, 1) == "1") GTEST_SKIP() << "overcommit always";
  const std::string f = dir_ + "huge";
  Put(f, "");
  std::error_code ec;
  std::filesystem::resize_file(f, std::uintmax_t{1} << 40, ec);  // sparse: no disk space taken
  if (ec) GTEST_SKIP() << "no sparse file of 1 TiB here: " << ec.message();
  for (const auto& [name, read] : WholeFileReads()) {
    SCOPED_TRACE(name);
    try {
      if (const std::optional<FileError> e = FileErrorOf([&, read = read] { read(f, kAnyFileSize); }))
        EXPECT_EQ(e->error_number(), ENOMEM);
    } catch (const std::bad_alloc&) {
      ADD_FAILURE() << "std::bad_alloc left the door";
    }
  }
}

// The atomic writer never renames over what is no regular file, nor over a file read-only by its mode bits
// (the tests run as the superuser, whom the access check lets through): each is refused with a FileError and
// left as it was. A link to a regular file is written at its target.
TEST_F(FilesTest, TheAtomicWriterRefusesTargetsItMustNotReplace) {
  const bool device = MakeWhatIsNoFile();
  Put(dir_ + "read-only.csv", "kept\r\n");
  ::chmod((dir_ + "read-only.csv").c_str(), 0444);
  std::filesystem::create_symlink(dir_ + "read-only.csv", dir_ + "link to read-only");
  struct Case {
    std::string name;  // what is written to
    std::string kept;  // what must stay as it was
  };
  std::vector<Case> cases = {{"pipe", "pipe"},   {"link to pipe", "pipe"},         {"folder", "folder"},
                             {"read-only.csv", "read-only.csv"}, {"link to read-only", "read-only.csv"}};
  if (device) cases.insert(cases.end(), {{"device", "device"}, {"link to device", "device"}});
  const auto state = [](const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return std::make_tuple(st.st_ino, st.st_mode, st.st_rdev, st.st_size);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = state(dir_ + c.kept);
    EXPECT_THROW(WriteFileAtomic(dir_ + c.name, "new\r\n"), FileError);
    EXPECT_EQ(state(dir_ + c.kept), before);
  }
  EXPECT_EQ(Get(dir_ + "read-only.csv"), "kept\r\n");
  EXPECT_EQ(ListDirectory(dir_).size(), device ? 7u : 5u);  // no temporary file left behind

  Put(dir_ + "plain.csv", "old");
  std::filesystem::create_symlink(dir_ + "plain.csv", dir_ + "link to plain");
  WriteFileAtomic(dir_ + "link to plain", "new");
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "link to plain"));
  EXPECT_EQ(Get(dir_ + "plain.csv"), "new");
}

TEST_F(FilesTest, WriteAtRefusesAFileReadOnlyByItsModeBits) {
  Put(dir_ + "marks.dat", "AAAA\r\n");
  ::chmod((dir_ + "marks.dat").c_str(), 0444);
  EXPECT_THROW(WriteAt(dir_ + "marks.dat", 0, "BBBB\r\n"), FileError);
  EXPECT_EQ(Get(dir_ + "marks.dat"), "AAAA\r\n");
}

// A kill between the temporary file and the rename leaves ".<name>.tmp<pid>_<count>" beside the target.
// Start-up removes those whose process is gone, in every folder below the data folder; a live process's
// own (another instance, the load tool) and every other name stay.
TEST_F(FilesTest, StaleTemporaryFilesOfDeadProcessesAreRemoved) {
  const pid_t gone = [] {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
  }();
  ASSERT_GT(gone, 0);
  const std::string dead = std::to_string(gone), live = std::to_string(::getpid());
  std::filesystem::create_directories(dir_ + "SD/2023/10");
  const std::vector<std::string> removed = {
      "SD/2023/10/.SD2023100807.datn.tmp" + dead + "_248",
      ".kelto2.ini.tmp" + dead + "_0",
  };
  const std::vector<std::string> kept = {
      "SD/2023/10/SD2023100807.datn",
      "SD/2023/10/.SD2023100805.datn.tmp" + live + "_3",  // this process: alive
      "SD/2023/10/.SD2023100806.datn.tmp1_3",             // the first process: alive
      "SD/2023/10/SD2023100808.datn.tmp" + dead + "_1",   // no leading dot
      "SD/2023/10/.hidden",
      "SD/2023/10/.SD2023100809.datn.tmp" + dead,         // no count
      "SD/2023/10/.SD2023100809.datn.tmp" + dead + "_x",  // no number
      "SD/2023/10/..tmp" + dead + "_1",                   // no name before the mark
  };
  for (const std::string& name : removed) Put(dir_ + name, "x");
  for (const std::string& name : kept) Put(dir_ + name, "x");
  std::filesystem::create_directories(dir_ + ".SD.tmp" + dead + "_1");  // a folder of that name is no file
  EXPECT_EQ(RemoveStaleWriteTemps(dir_), static_cast<int>(removed.size()));
  for (const std::string& name : removed) EXPECT_FALSE(std::filesystem::exists(dir_ + name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir_ + name)) << name;
  EXPECT_TRUE(DirectoryExists(dir_ + ".SD.tmp" + dead + "_1"));
  EXPECT_EQ(RemoveStaleWriteTemps(dir_ + "missing/"), 0);
}

// What a user reads of a failed file operation is Japanese; the path and the system's reason follow.
TEST_F(FilesTest, FileErrorsSpeakTheUsersLanguage) {
  std::filesystem::create_directories(dir_ + "folder");
  const std::vector<std::pair<const char*, std::function<void()>>> failures = {
      {"a write over a folder", [&] { WriteFileAtomic(dir_ + "folder", "x"); }},
      {"a write into a missing folder", [&] { WriteFileAtomic(dir_ + "missing/x.csv", "x"); }},
      {"a read of a folder", [&] { ReadFileIfExists(dir_ + "folder"); }},
      {"a folder below a file", [&] {
         Put(dir_ + "plain", "x");
         CreateDirectories(dir_ + "plain/sub");
       }},
  };
  for (const auto& [name, fail] : failures) {
    SCOPED_TRACE(name);
    const std::optional<FileError> e = FileErrorOf(fail);
    if (!e) continue;
    const std::string what = e->what();
    EXPECT_EQ(what.find(" failed"), std::string::npos) << what;
    const std::string words = what.substr(0, what.find(": \""));
    EXPECT_TRUE(std::any_of(words.begin(), words.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        << what;
    EXPECT_NE(what.find(e->path()), std::string::npos) << what;
    if (e->error_number() != 0) {
      EXPECT_NE(what.find(std::strerror(e->error_number())), std::string::npos) << what;
    }
  }
}

// FileContent against std::string over random edits: the same bytes after every step, whatever the room.
TEST(FileContentTest, EditsGiveTheBytesAStdStringGives) {
  std::mt19937 random(23);
  FileContent content;
  std::string expected;
  EXPECT_EQ(content, "");
  EXPECT_NE(content.data(), nullptr);
  for (int step = 0; step < 3000; ++step) {
    const std::size_t n = random() % 300;
    switch (random() % 7) {
      case 0:
      case 1: {
        std::string bytes(n, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        content.append(bytes);
        expected.append(bytes);
        break;
      }
      case 2:
        content.resize(expected.size() / 2 + n);
        expected.resize(expected.size() / 2 + n);
        break;
      case 3: {
        // What a read does: room of the size it wants, every byte written over.
        const std::size_t size = expected.size() + n;
        content.resize_for_overwrite(size);
        expected.resize(size);
        for (std::size_t i = 0; i < size; ++i) content.data()[i] = expected[i] = static_cast<char>('a' + i % 26);
        break;
      }
      case 4:
        content.reserve(content.capacity() + n);
        break;
      case 5: {
        FileContent copy(content);
        content = FileContent();
        ASSERT_TRUE(content.empty());
        content = step % 2 ? std::move(copy) : FileContent(copy);
        break;
      }
      default:
        if (step % 50 == 0) {
          content.clear();
          expected.clear();
        }
    }
    ASSERT_EQ(content.size(), expected.size()) << step;
    ASSERT_LE(content.size(), content.capacity()) << step;
    ASSERT_EQ(content, expected) << step;
    ASSERT_EQ(std::string_view(content), expected) << step;
    if (!expected.empty()) {
      ASSERT_EQ(content.back(), expected.back()) << step;
    }
  }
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
