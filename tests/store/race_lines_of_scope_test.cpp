#include "store/race_lines_of_scope.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/store_paths.h"
#include "tests/store/store_line_fixture.h"

namespace kelto {
namespace {

class RaceLinesOfScopeTest : public testing_support::TempStoreTest {};

struct Race {
  std::string year, month_day, jyo, race;
};

// A stored RA line of `race` (1,268 bytes and CR LF), its other bytes from `random`.
std::string RaLine(const Race& race, std::mt19937& random) {
  std::string line(1268, ' ');
  for (char& c : line) c = static_cast<char>('A' + random() % 26);
  line[0] = 'R';
  line[1] = 'A';
  line[2] = "0127"[random() % 4];  // deleted lines among them
  line.replace(9, 4, race.year).replace(13, 4, race.month_day).replace(17, 2, race.jyo).replace(23, 2, race.race);
  return line + "\r\n";
}

// The line FindRARecord gives with no read cache open: what a scope's answer must be.
std::string Found(const Race& r) { return FindRARecord(r.year, r.month_day, r.jyo, r.race); }

// Files of the month of random lines: races asked for once, twice or not at all, lines cut short (out of
// step), too short to hold the key, a tail without its line end; every race then read within a scope that
// keeps the file, against FindRARecord.
TEST_F(RaceLinesOfScopeTest, TheLineOfARaceIsTheOneFindRARecordFinds) {
  std::mt19937 random(29);
  const std::vector<std::string> days = {"0601", "0602", "0608"}, jyos = {"05", "06", "A4"},
                                 races = {"01", "02", "11", "12"};
  std::vector<Race> asked;
  for (const std::string& d : days)
    for (const std::string& j : jyos)
      for (const std::string& r : races) asked.push_back({"2024", d, j, r});
  asked.push_back({"2023", "0601", "05", "01"});  // another year's line in the file
  for (int round = 0; round < 60; ++round) {
    std::vector<std::string> contents(2);  // the JRA courses' file, the local tracks'
    for (int n = 1 + static_cast<int>(random() % 60); n > 0; --n) {
      const Race& race = asked[random() % asked.size()];
      std::string& content = contents[race.jyo == "A4" ? 1 : 0];
      std::string line = RaLine(race, random);
      switch (random() % 16) {
        case 0:
          line = line.substr(0, 300) + "\r\n";  // cut short: the rest of the file is out of step
          break;
        case 1:
          line = line.substr(0, 20) + "\r\n";  // too short for the race number
          break;
        default:
          break;
      }
      content += line;
    }
    if (random() % 4 == 0) contents[0] += RaLine(asked[0], random).substr(0, 700);  // a torn tail
    const std::string jra = RaFilePath("2024", "0601", "05"), local = RaFilePath("2024", "0601", "A4");
    CreateDirectories(ParentFolder(jra));
    WriteFileAtomic(jra, contents[0]);
    if (contents[1].empty()) RemoveFile(local);
    else WriteFileAtomic(local, contents[1]);

    std::vector<std::string> expected;
    for (const Race& r : asked) expected.push_back(Found(r));
    const ScopedReadCache scope;
    for (const std::string& path : {jra, local}) ReadFileShared(path);  // kept by the cache
    for (int pass = 0; pass < 2; ++pass)
      for (std::size_t i = 0; i < asked.size(); ++i) {
        const Race& r = asked[i];
        const std::optional<std::string_view> line = FindRARecordOfScope(r.year, r.month_day, r.jyo, r.race);
        // Another year's race is another year's file, which no scope keeps here.
        if (r.year != "2024" || (r.jyo == "A4" && contents[1].empty())) {
          EXPECT_FALSE(line.has_value());  // no content kept: the caller scans
        } else {
          ASSERT_TRUE(line.has_value()) << round;
          ASSERT_EQ(*line, expected[i]) << round << " " << r.year << r.month_day << r.jyo << r.race;
        }
        std::string own;
        ASSERT_EQ(FindRARecordView(own, r.year, r.month_day, r.jyo, r.race), expected[i]) << round;
      }
  }
}

TEST_F(RaceLinesOfScopeTest, AScopeFollowsWritesThroughTheDoor) {
  std::mt19937 random(31);
  const Race r01{"2024", "0602", "05", "01"}, r02{"2024", "0602", "05", "02"};
  const std::string path = RaFilePath(r01.year, r01.month_day, r01.jyo);
  CreateDirectories(ParentFolder(path));
  const std::string first = RaLine(r01, random), second = RaLine(r02, random);
  WriteFileAtomic(path, first + second);
  const ScopedReadCache scope;
  ReadFileShared(path);
  const auto of_scope = [](const Race& r) { return FindRARecordOfScope(r.year, r.month_day, r.jyo, r.race); };
  ASSERT_EQ(of_scope(r01), first.substr(0, 1268));
  // Race 01 replaced in place, and a second line of race 02 after the first: the first still counts.
  const std::string changed = RaLine(r01, random), again = RaLine(r02, random);
  WriteAt(path, 0, changed);
  WriteAt(path, static_cast<std::int64_t>(2 * first.size()), again);
  ReadFileShared(path);
  EXPECT_EQ(of_scope(r01), changed.substr(0, 1268));
  EXPECT_EQ(of_scope(r02), second.substr(0, 1268));
  EXPECT_EQ(of_scope(r01), Found(r01));
  // Cut through race 02's second line: what is left of it is no line of the race.
  TruncateFile(path, static_cast<std::int64_t>(2 * first.size() + 10));
  ReadFileShared(path);
  EXPECT_EQ(of_scope(r02), second.substr(0, 1268));
  // Removed: nothing kept, nothing read; the finder the caller falls back on finds no line.
  ASSERT_TRUE(RemoveFile(path));
  const std::int64_t loads = CurrentReadCacheStats().loads;
  EXPECT_FALSE(of_scope(r01).has_value());
  EXPECT_EQ(CurrentReadCacheStats().loads, loads);
  std::string own;
  EXPECT_EQ(FindRARecordView(own, r01.year, r01.month_day, r01.jyo, r01.race), "");
  // Another store folder: the same race is another file.
  WriteFileAtomic(path, first);
  ReadFileShared(path);
  ASSERT_EQ(of_scope(r01), first.substr(0, 1268));
  const std::string other = (root_ / "other").string() + "/";
  CreateDirectories(other + "data");
  SetFolders(other);
  CreateDirectories(ParentFolder(RaFilePath(r01.year, r01.month_day, r01.jyo)));
  WriteFileAtomic(RaFilePath(r01.year, r01.month_day, r01.jyo), second);
  ReadFileShared(RaFilePath(r01.year, r01.month_day, r01.jyo));
  EXPECT_EQ(of_scope(r01), "");
  EXPECT_EQ(of_scope(r02), second.substr(0, 1268));
}

TEST_F(RaceLinesOfScopeTest, OutsideAScopeOrForShortPiecesTheCallerFinds) {
  std::mt19937 random(37);
  const Race r{"2024", "0602", "05", "01"};
  const std::string path = RaFilePath(r.year, r.month_day, r.jyo);
  CreateDirectories(ParentFolder(path));
  const std::string line = RaLine(r, random);
  WriteFileAtomic(path, line);
  EXPECT_FALSE(FindRARecordOfScope(r.year, r.month_day, r.jyo, r.race).has_value());
  std::string own;
  EXPECT_EQ(FindRARecordView(own, r.year, r.month_day, r.jyo, r.race), line.substr(0, 1268));
  {
    const ScopedReadCache scope;
    EXPECT_FALSE(FindRARecordOfScope(r.year, r.month_day, r.jyo, r.race).has_value());  // not kept yet
    ReadFileShared(path);
    EXPECT_EQ(FindRARecordOfScope(r.year, r.month_day, r.jyo, r.race), line.substr(0, 1268));
    EXPECT_FALSE(FindRARecordOfScope(r.year, r.month_day, r.jyo, "1").has_value());
    EXPECT_FALSE(FindRARecordOfScope("24", r.month_day, r.jyo, r.race).has_value());
    EXPECT_EQ(FindRARecordView(own, r.year, r.month_day, r.jyo, "1"), "");
    EXPECT_EQ(FindRARecordOfScope(r.year, "06x1", r.jyo, r.race), "");  // no file can have such a day
  }
  SetReadCacheEnabledForTests(false);
  {
    const ScopedReadCache scope;
    ReadFileShared(path);
    EXPECT_FALSE(FindRARecordOfScope(r.year, r.month_day, r.jyo, r.race).has_value());
  }
  SetReadCacheEnabledForTests(true);
}

}  // namespace
}  // namespace kelto
