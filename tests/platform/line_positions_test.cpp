#include "platform/fs/line_positions.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/files.h"
#include "tests/common/test_files.h"
#include "tests/platform/fixed_lines.h"

using namespace kelto;

namespace {

constexpr std::size_t kLength = 40;

// Lines of kLength bytes whose first two bytes are a key "K0".."K4" (line i holds key i % 5) and that
// tell their number after it: the key repeats, as a day and course does in a race file.
std::string KeyedLines(int count, int first = 0) {
  std::string out;
  for (int i = first; i < first + count; ++i) {
    std::string line = "K" + std::to_string(i % 5) + " line " + std::to_string(i) + " ";
    line.resize(kLength - 2, '.');
    out += line + "\r\n";
  }
  return out;
}

const char* const kKeys[] = {"K0", "K1", "K2", "K3", "K4", "K9"};

class LinePositionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> n{0};
    dir_ = (std::filesystem::temp_directory_path() /
            ("kelto_lines_" + std::to_string(::getpid()) + "_" + std::to_string(n++)))
               .string() +
           "/";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ForgetLinePositionsForTests();
  }
  void TearDown() override {
    SetLinePositionBudgetForTests(0);
    SetOpenFilesHeldForTests(0);
    ForgetLinePositionsForTests();
    std::filesystem::remove_all(dir_);
  }

  // Written by plain file calls, as another program would.
  static void PutOutside(const std::string& path, const std::string& data) { test::WriteAll(path, data); }
  static std::string OnDisk(const std::string& path) { return test::ReadAll(path); }
  // What a scan for `key` must give: the lines of the file as it is on disk that hold it.
  static std::vector<std::string> Expected(const std::string& path, const std::string& key) {
    std::vector<std::string> out;
    for (const std::string& line : SplitWhole(OnDisk(path), kLength))
      if (line.compare(0, key.size(), key) == 0) out.push_back(line);
    return out;
  }
  // The lines a finder for `key` takes: those the scan hands it (a line out of step always reaches it)
  // that hold the key.
  static std::vector<std::string> Holding(const std::string& path, const std::string& key) {
    std::vector<std::string> out;
    for (std::string& line : Scanned(path, kLength, LineFilter{0, key}))
      if (line.compare(0, key.size(), key) == 0) out.push_back(std::move(line));
    return out;
  }
  // Every key scanned twice (notes taken, then used), each giving what the disk holds.
  static void ExpectEveryKeyRight(const std::string& path) {
    for (int pass = 0; pass < 2; ++pass)
      for (const char* key : kKeys) EXPECT_EQ(Holding(path, key), Expected(path, key)) << key << " pass " << pass;
  }
  // Notes the file and checks that a scan is answered from them.
  void NoteAndUse(const std::string& path) {
    test::WaitUntilSettled(path);
    ExpectEveryKeyRight(path);
    const std::int64_t recalls = CurrentLinePositionStats().recalls;
    EXPECT_EQ(Holding(path, "K3"), Expected(path, "K3"));
    EXPECT_EQ(CurrentLinePositionStats().recalls, recalls + 1) << "the notes were not used";
  }

  std::string dir_;
};

TEST_F(LinePositionsTest, AFilteredScanOfASettledFileReadsOnlyTheNotedLinesAndGivesWhatAScanGives) {
  const std::string path = dir_ + "f";
  PutOutside(path, KeyedLines(300));
  test::WaitUntilSettled(path);
  // A finder that stops at its match notes the lines up to it; one looking further scans on from there.
  int calls = 0;
  ScanFixedLines(path, kLength, [&](std::string_view) { return ++calls, true; }, LineFilter{0, "K1"});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(CurrentLinePositionStats().files, 1);
  ExpectEveryKeyRight(path);
  const LinePositionStats stats = CurrentLinePositionStats();
  EXPECT_GE(stats.recalls, 6);
  EXPECT_EQ(stats.stale, 0);
  // Another filter place is noted apart; an unfiltered scan takes no notes.
  EXPECT_EQ(Scanned(path, kLength, LineFilter{3, "line 7 "}), (std::vector<std::string>{SplitWhole(OnDisk(path), kLength)[7]}));
  EXPECT_EQ(CurrentLinePositionStats().files, 2);
  EXPECT_EQ(Scanned(path, kLength).size(), 300u);
  EXPECT_EQ(CurrentLinePositionStats().files, 2);
}

TEST_F(LinePositionsTest, AFilterOfTwoPiecesGivesTheLinesHoldingBothFromTheDiskTheNotesAndAReadCache) {
  // Key at 0 (five values) and the line's number mod 3 at the end: a line is named by both, as a race
  // is by its day and course and its number.
  const std::string path = dir_ + "f";
  std::string content;
  for (int i = 0; i < 120; ++i) {
    std::string line = "K" + std::to_string(i % 5) + " line " + std::to_string(i) + " ";
    line.resize(kLength - 3, '.');
    content += line + std::to_string(i % 3) + "\r\n";
  }
  PutOutside(path, content);
  test::WaitUntilSettled(path);
  const auto expected = [&](const std::string& key, const std::string& tail) {
    std::vector<std::string> out;
    for (const std::string& line : SplitWhole(content, kLength))
      if (line.compare(0, 2, key) == 0 && line.compare(kLength - 3, 1, tail) == 0) out.push_back(line);
    return out;
  };
  const auto scanned = [&](const std::string& key, const std::string& tail) {
    LineFilter filter{0, key};
    filter.offset2 = kLength - 3;
    filter.bytes2 = tail;
    return Scanned(path, kLength, filter);
  };
  for (int pass = 0; pass < 2; ++pass)  // from the disk (taking notes), then from the notes
    for (const char* key : {"K0", "K3", "K9"})
      for (const char* tail : {"0", "2", "7"}) EXPECT_EQ(scanned(key, tail), expected(key, tail)) << key << tail;
  EXPECT_GE(CurrentLinePositionStats().recalls, 9);
  {
    ScopedReadCache scope;  // the file kept, and an index of it built and used
    for (int pass = 0; pass < 20; ++pass) EXPECT_EQ(scanned("K1", "1"), expected("K1", "1")) << pass;
    EXPECT_EQ(scanned("K1", "2"), expected("K1", "2"));
    EXPECT_EQ(Scanned(path, kLength, LineFilter{0, "K1"}).size(), 24u);  // one piece is another filter
  }
  // A second piece past the line's end: no line in step holds it.
  LineFilter beyond{0, "K1"};
  beyond.offset2 = kLength - 2;
  beyond.bytes2 = "\r";
  EXPECT_TRUE(Scanned(path, kLength, beyond).empty());
}

TEST_F(LinePositionsTest, AReadCacheIndexGivesEveryKeysLinesInFileOrder) {
  // Keys that repeat all through the file, one of each place only, and one that no line holds: once the
  // kept content is indexed, each filtered scan gives what the disk holds, in file order.
  const std::string path = dir_ + "f";
  std::string content = KeyedLines(300);
  content.replace(kLength * 150, 2, "K7");
  PutOutside(path, content);
  ScopedReadCache scope;
  for (int pass = 0; pass < 5; ++pass)
    for (const char* key : {"K0", "K1", "K2", "K3", "K4", "K7", "K9"})
      EXPECT_EQ(Holding(path, key), Expected(path, key)) << key << " pass " << pass;
}

TEST_F(LinePositionsTest, AFileKeptOpenBetweenScansGivesWhatTheNameHoldsNowAndAWriteClosesIt) {
  const std::string path = dir_ + "f";
  PutOutside(path, KeyedLines(60));
  NoteAndUse(path);
  EXPECT_EQ(CurrentLinePositionStats().kept_open, 1);
  const std::int64_t reused = CurrentLinePositionStats().reused;
  ExpectEveryKeyRight(path);
  EXPECT_GT(CurrentLinePositionStats().reused, reused) << "the scans opened the file again";

  // Another program replaces, removes, cuts or rewrites the file: the next scan reads it as it is now.
  const std::string other = dir_ + "other";
  ASSERT_EQ(::rename(path.c_str(), other.c_str()), 0);
  EXPECT_FALSE(ScanFixedLines(path, kLength, [](std::string_view) { return false; }, LineFilter{0, "K1"}))
      << "a file renamed away still read under its old name";
  PutOutside(path, KeyedLines(30, 2));
  ExpectEveryKeyRight(path);
  ASSERT_EQ(::truncate(path.c_str(), 7 * kLength), 0);
  ExpectEveryKeyRight(path);
  {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const std::string line = KeyedLines(1, 9);
    ASSERT_EQ(::pwrite(fd, line.data(), line.size(), 2 * kLength), static_cast<ssize_t>(line.size()));
    ::close(fd);
  }
  ExpectEveryKeyRight(path);

  // A change through the door closes what it touched; a removal gives the space back at once.
  NoteAndUse(path);
  EXPECT_EQ(CurrentLinePositionStats().kept_open, 1);
  WriteAt(path, 0, KeyedLines(1, 4));
  EXPECT_EQ(CurrentLinePositionStats().kept_open, 0);
  ExpectEveryKeyRight(path);
  EXPECT_EQ(CurrentLinePositionStats().kept_open, 1);
  EXPECT_TRUE(RemoveFile(path));
  EXPECT_EQ(CurrentLinePositionStats().kept_open, 0);
  // A benchmark that watches the opens of a piece of work closes them first.
  ExpectEveryKeyRight(other);
  EXPECT_EQ(CurrentLinePositionStats().kept_open, 1);
  CloseOpenFilesHeld();
  EXPECT_EQ(CurrentLinePositionStats().kept_open, 0);
}

TEST_F(LinePositionsTest, PiecesOfWorkSeeWhatAnotherProgramDidToAFileKeptOpenOrToItsFolders) {
  // Each piece of work (a scope, as a card's load) finds the file as it is when it begins.
  const std::string folder = dir_ + "sub";
  const std::string path = folder + "/f";
  std::filesystem::create_directories(folder);
  PutOutside(path, KeyedLines(60));
  const auto piece_of_work = [&] {
    ScopedReadCache scope;
    ExpectEveryKeyRight(path);
  };
  const auto settle = [&] {
    test::WaitUntilSettled(folder);
    test::WaitUntilSettled(path);
  };
  struct Case {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"replaced by another file",
       [&] {
         PutOutside(dir_ + "new", KeyedLines(50, 2));
         ASSERT_EQ(::rename((dir_ + "new").c_str(), path.c_str()), 0);
       }},
      {"removed", [&] { ASSERT_EQ(::unlink(path.c_str()), 0); }},
      {"its folder replaced by another with a file of the same name",
       [&] {
         ASSERT_EQ(::rename(folder.c_str(), (dir_ + "old").c_str()), 0);
         std::filesystem::create_directories(folder);
         PutOutside(path, KeyedLines(40, 3));
       }},
      {"cut in place", [&] { ASSERT_EQ(::truncate(path.c_str(), 11 * kLength), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!std::filesystem::exists(path)) PutOutside(path, KeyedLines(60));
    settle();
    piece_of_work();  // notes the file and holds it open with its folder's state
    piece_of_work();  // checks it by its folder
    EXPECT_EQ(CurrentLinePositionStats().kept_open, 1);
    c.change();
    test::WaitUntilSettled(folder);  // a folder that changes still is checked by the file's name anyway
    piece_of_work();
    if (!std::filesystem::exists(path)) {
      ScopedReadCache scope;
      EXPECT_FALSE(ScanFixedLines(path, kLength, [](std::string_view) { return false; }, LineFilter{0, "K1"}));
    }
    std::filesystem::remove_all(dir_ + "old");
  }
}

TEST_F(LinePositionsTest, LinesReadFromAFileInASettledStateAreKeptForThatStateOnlyWithinAPartOfTheBudget) {
  const std::string path = dir_ + "f";
  PutOutside(path, KeyedLines(60));
  NoteAndUse(path);
  EXPECT_GT(CurrentLinePositionStats().kept_lines, 0);
  ExpectEveryKeyRight(path);
  // Changed in place, same size, its lines where they were but holding other text: the new text.
  std::string changed = KeyedLines(60);
  for (std::size_t at = 3; at < changed.size(); at += kLength) changed[at] = '#';
  {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, changed.data(), changed.size(), 0), static_cast<ssize_t>(changed.size()));
    ::close(fd);
  }
  ExpectEveryKeyRight(path);
  test::WaitUntilSettled(path);
  ExpectEveryKeyRight(path);
  WriteAt(path, 0, KeyedLines(1, 2));
  EXPECT_EQ(CurrentLinePositionStats().kept_lines, 0);
  ExpectEveryKeyRight(path);

  constexpr std::size_t kBudget = 64 * 1024;
  SetLinePositionBudgetForTests(kBudget);
  for (int f = 0; f < 20; ++f) {
    const std::string other = dir_ + "g" + std::to_string(f);
    PutOutside(other, KeyedLines(100, f));
    NoteAndUse(other);
    EXPECT_LE(CurrentLinePositionStats().kept_lines, static_cast<std::int64_t>(kBudget / 4));
    EXPECT_LE(CurrentLinePositionStats().bytes, static_cast<std::int64_t>(kBudget));
  }
}

TEST_F(LinePositionsTest, OnlyAFewFilesAreKeptOpenTheLeastRecentlyUsedClosedFirst) {
  SetOpenFilesHeldForTests(4);
  std::vector<std::string> paths;
  for (int f = 0; f < 10; ++f) {
    paths.push_back(dir_ + "f" + std::to_string(f));
    PutOutside(paths.back(), KeyedLines(20, f));
  }
  test::WaitUntilSettled(paths.back());
  for (const std::string& path : paths) {
    ExpectEveryKeyRight(path);
    EXPECT_LE(CurrentLinePositionStats().kept_open, 4);
  }
  // The newest are held: scanning them opens nothing; the first was closed and is opened again.
  std::int64_t reused = CurrentLinePositionStats().reused;
  EXPECT_EQ(Holding(paths.back(), "K1"), Expected(paths.back(), "K1"));
  EXPECT_EQ(CurrentLinePositionStats().reused, reused + 1);
  reused = CurrentLinePositionStats().reused;
  EXPECT_EQ(Holding(paths.front(), "K1"), Expected(paths.front(), "K1"));
  EXPECT_EQ(CurrentLinePositionStats().reused, reused);
  SetOpenFilesHeldForTests(0);
}

TEST_F(LinePositionsTest, AFileWithALineOutOfStepIsNotNoted) {
  const std::string path = dir_ + "f";
  const std::string lines = KeyedLines(50);
  PutOutside(path, lines.substr(0, 10 * kLength) + "K3 broken\r\n" + lines.substr(10 * kLength));
  test::WaitUntilSettled(path);
  ExpectEveryKeyRight(path);
  EXPECT_EQ(CurrentLinePositionStats().files, 0);
  const std::vector<std::string> k3 = Holding(path, "K3");
  EXPECT_NE(std::find(k3.begin(), k3.end(), "K3 broken"), k3.end());
}

TEST_F(LinePositionsTest, AfterAWriteThroughTheDoorTheLinesAreFoundWhereTheyAreNow) {
  const std::string path = dir_ + "f";
  struct Case {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"a line takes another key", [&] { WriteAt(path, 4 * kLength, KeyedLines(1, 7)); }},
      {"a line is appended", [&] { WriteAt(path, 60 * kLength, KeyedLines(1, 3)); }},
      {"the file is cut", [&] { TruncateFile(path, 17 * kLength); }},
      {"the file is replaced with its lines in another order",
       [&] { WriteFileAtomic(path, KeyedLines(30, 30) + KeyedLines(30)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutOutside(path, KeyedLines(60));
    NoteAndUse(path);
    c.change();
    EXPECT_EQ(CurrentLinePositionStats().files, 0) << "the notes of the file outlived the write";
    ExpectEveryKeyRight(path);
    NoteAndUse(path);  // noted again once settled, and right
  }
  PutOutside(path, KeyedLines(60));
  NoteAndUse(path);
  EXPECT_TRUE(RemoveFile(path));
  EXPECT_EQ(CurrentLinePositionStats().files, 0);
  EXPECT_FALSE(ScanFixedLines(path, kLength, [](std::string_view) { return false; }, LineFilter{0, "K1"}));
}

TEST_F(LinePositionsTest, AFileChangedByAnotherProgramGivesItsNewContentNeverAStaleLine) {
  const std::string path = dir_ + "f";
  const auto rewrite_at = [&](std::int64_t offset, const std::string& data) {
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, data.data(), data.size(), offset), static_cast<ssize_t>(data.size()));
    ::close(fd);
  };
  struct Case {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"a line rewritten in place with another key", [&] { rewrite_at(4 * kLength, KeyedLines(1, 8)); }},
      {"lines rewritten in place and the modification time put back",
       [&] {
         struct stat st;
         ASSERT_EQ(::stat(path.c_str(), &st), 0);
         rewrite_at(0, KeyedLines(10, 1));
         const struct timespec times[2] = {st.st_atim, st.st_mtim};
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
       }},
      {"replaced by another file of the same size",
       [&] {
         PutOutside(path + ".new", KeyedLines(60, 2));
         ASSERT_EQ(::rename((path + ".new").c_str(), path.c_str()), 0);
       }},
      {"shortened", [&] { ASSERT_EQ(::truncate(path.c_str(), 23 * kLength), 0); }},
      {"shortened to half a line", [&] { ASSERT_EQ(::truncate(path.c_str(), 23 * kLength + 9), 0); }},
      {"grown", [&] { PutOutside(path, KeyedLines(60) + KeyedLines(40, 1)); }},
      {"emptied", [&] { PutOutside(path, ""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutOutside(path, KeyedLines(60));
    NoteAndUse(path);
    c.change();
    ExpectEveryKeyRight(path);
    {
      ScopedReadCache scope;  // within a piece of work, as a card's load reads
      ExpectEveryKeyRight(path);
    }
  }
}

TEST_F(LinePositionsTest, ScansRacedByAProgramThatKeepsCuttingTheFileGiveOnlyLinesItHeld) {
  const std::string path = dir_ + "f";
  const std::string big = KeyedLines(400);
  PutOutside(path, big);
  NoteAndUse(path);
  const std::vector<std::string> all = SplitWhole(big, kLength);
  {
    const FileCutter cutter(path, big);
    for (int i = 0; i < 200; ++i) {
      for (const std::string& line : Scanned(path, kLength, LineFilter{0, "K2"})) {
        // A torn tail reaches the visitor as it is; every whole line is one of the file's, holding the key.
        if (line.size() != kLength - 2) continue;
        ASSERT_EQ(line.compare(0, 2, "K2"), 0) << line;
        ASSERT_NE(std::find(all.begin(), all.end(), line), all.end()) << line;
      }
    }
  }
  ExpectEveryKeyRight(path);
}

TEST_F(LinePositionsTest, InAReadCacheAFileKeptOpenFollowsChangesThroughTheDoor) {
  const std::string path = dir_ + "f";
  PutOutside(path, KeyedLines(60));
  NoteAndUse(path);
  ScopedReadCache scope;
  ExpectEveryKeyRight(path);
  WriteFileAtomic(path, KeyedLines(45, 3));
  ExpectEveryKeyRight(path);
  WriteAt(path, 0, KeyedLines(1, 4));
  ExpectEveryKeyRight(path);
  EXPECT_TRUE(RemoveFile(path));
  EXPECT_FALSE(ScanFixedLines(path, kLength, [](std::string_view) { return false; }, LineFilter{0, "K1"}));
  const std::string folder = dir_ + "sub/";
  std::filesystem::create_directories(folder);
  PutOutside(folder + "f", KeyedLines(20));
  ExpectEveryKeyRight(folder + "f");
  EXPECT_TRUE(RemoveTree(dir_ + "sub"));
  EXPECT_FALSE(ScanFixedLines(folder + "f", kLength, [](std::string_view) { return false; }, LineFilter{0, "K1"}));
}

TEST_F(LinePositionsTest, AWholeReadInAScopeGoesThroughTheFileAScanLeftOpenAsItIsNow) {
  const std::string path = dir_ + "f";
  const std::string away = dir_ + "away";
  const auto scan = [&] {
    return ScanFixedLines(path, kLength, [](std::string_view) { return false; }, LineFilter{0, "K1"});
  };
  {
    // Cut in place by another program after the scan: the whole read gives what the file holds now.
    PutOutside(path, KeyedLines(60));
    ScopedReadCache scope;
    ASSERT_TRUE(scan());
    ASSERT_EQ(::truncate(path.c_str(), 7 * kLength + 5), 0);
    const std::shared_ptr<const FileContent> read = ReadFileShared(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(*read, OnDisk(path));
    EXPECT_EQ(Holding(path, "K1"), Expected(path, "K1"));
  }
  {
    // Renamed away around the door after the scan: within the scope the file the scan held is read (the
    // name is not opened again); the next piece of work sees the name missing.
    PutOutside(path, KeyedLines(30, 2));
    const std::string before = OnDisk(path);
    ScopedReadCache scope;
    ASSERT_TRUE(scan());
    ASSERT_EQ(::rename(path.c_str(), away.c_str()), 0);
    const std::shared_ptr<const FileContent> read = ReadFileShared(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(*read, before);
    // A change through the door lets go of the descriptor, and the name is read as it is.
    WriteFileAtomic(dir_ + "g", "x");
    WriteAt(path, 0, KeyedLines(2, 4));
    EXPECT_EQ(*ReadFileShared(path), KeyedLines(2, 4));
  }
  {
    ASSERT_TRUE(RemoveFile(path));
    ScopedReadCache scope;
    EXPECT_EQ(ReadFileShared(path), nullptr);
    EXPECT_FALSE(scan());
  }
}

TEST_F(LinePositionsTest, TheNotesStayWithinTheirBudgetForgettingTheLeastRecentlyUsed) {
  constexpr std::size_t kBudget = 32 * 1024;
  SetLinePositionBudgetForTests(kBudget);
  std::vector<std::string> paths;
  for (int f = 0; f < 30; ++f) {
    paths.push_back(dir_ + "f" + std::to_string(f));
    PutOutside(paths.back(), KeyedLines(200, f));
  }
  test::WaitUntilSettled(paths.back());
  for (const std::string& path : paths) {
    ExpectEveryKeyRight(path);
    EXPECT_LE(CurrentLinePositionStats().bytes, static_cast<std::int64_t>(kBudget));
  }
  const LinePositionStats stats = CurrentLinePositionStats();
  EXPECT_GT(stats.evictions, 0);
  EXPECT_LT(stats.files, 30);
  EXPECT_GT(stats.files, 0);
  // The most recent is kept, the first was forgotten; both still scan right.
  const std::int64_t recalls = stats.recalls;
  EXPECT_EQ(Holding(paths.back(), "K1"), Expected(paths.back(), "K1"));
  EXPECT_EQ(CurrentLinePositionStats().recalls, recalls + 1);
  EXPECT_EQ(Holding(paths.front(), "K1"), Expected(paths.front(), "K1"));
  EXPECT_EQ(CurrentLinePositionStats().recalls, recalls + 1);
}

}  // namespace
