#include "store/day_file_races.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "store/store_paths.h"
#include "tests/store/store_test_support.h"

namespace kelto {
namespace {

// Lines of 20 bytes with CR LF: the day at 0 (4 bytes), the race at 6 (2 bytes), a text after.
constexpr std::size_t kLength = 22;
const DayFileRaces::KeyPieces kPieces = {{{0, 4}, {4, 0}, {4, 0}, {6, 2}}};

// The lines of `content` as a walk splits them whose day and race are `key`, with their places.
std::vector<std::pair<std::string, std::size_t>> Walk(const std::string& content, const std::string& key) {
  std::vector<std::pair<std::string, std::size_t>> lines;
  std::size_t pos = 0;
  for (std::size_t ordinal = 0; pos < content.size(); ++ordinal) {
    const std::string_view line = NextFixedLine(content, pos, kLength);
    if (line.size() >= 8 && std::string(line.substr(0, 4)) + std::string(line.substr(6, 2)) == key)
      lines.emplace_back(line, ordinal);
  }
  return lines;
}

TEST(DayFileRaces, RacesGiveTheLinesAWalkFindsInFileOrder) {
  // Random files of lines of a few days and races, kept in runs or mixed, some cut short (out of step),
  // some too short to hold the race, a tail without its line end.
  const std::string days[] = {"0601", "0602"};
  const std::string races[] = {"01", "02", "11", "  "};
  unsigned seed = 5;
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  for (int round = 0; round < 200; ++round) {
    std::string content;
    std::string day = days[0], race = races[0];
    for (int n = static_cast<int>(next() % 40); n > 0; --n) {
      if (next() % 4 == 0) day = days[next() % 2];
      if (next() % 3 == 0) race = races[next() % 4];
      // The bytes between the day and the race are no part of the key: mostly alike, sometimes not.
      std::string line = day + (next() % 5 == 0 ? "yy" : "xx") + race + "text" + std::to_string(next() % 1000);
      line.resize(kLength - 2, '.');
      const unsigned cut = next() % 12;
      if (cut == 0) line.resize(10);
      if (cut == 1) line.resize(7);
      content += line + "\r\n";
    }
    if (next() % 3 == 0) content += days[0] + "xx01tail";
    const auto shared = std::make_shared<const FileContent>(content);
    const DayFileRaces grouped(shared, kLength, kPieces);
    for (const std::string& d : days)
      for (const std::string& r : races) {
        const auto expected = Walk(content, d + r);
        const auto got = grouped.Race(d + r);
        ASSERT_EQ(got.size(), expected.size()) << round << " " << d << r;
        for (std::size_t i = 0; i < got.size(); ++i) {
          EXPECT_EQ(got[i].text, expected[i].first);
          EXPECT_EQ(got[i].ordinal, expected[i].second);
        }
      }
    EXPECT_TRUE(grouped.Race("060101x").empty());
  }
  EXPECT_TRUE(DayFileRaces(nullptr, kLength, kPieces).Race("060101").empty());
}

class DayFileRacesOfScopeTest : public test::StoreFolderTest {
 protected:
  DayFileRacesOfScopeTest() : StoreFolderTest("kelto_day_races_", /*data_tree=*/true) {}
};

TEST_F(DayFileRacesOfScopeTest, KeptWithinAScopeUntilTheStoreChanges) {
  static const char kind = 0;
  const std::string path = SeFilePath("2024", "0602", "05");
  CreateDirectories(ParentFolder(path));
  const std::string first = std::string("0602xx01") + std::string(12, 'a') + "\r\n";
  WriteFileAtomic(path, first);
  const auto of_day = [](std::string_view jyo) {
    return DayFileRacesOfScope(&kind, SeFilePath, "2024", "0602", jyo, kLength, kPieces);
  };
  EXPECT_EQ(of_day("05"), nullptr);  // outside a scope
  const ScopedReadCache cache;
  const DayFileRaces* day = of_day("05");
  ASSERT_NE(day, nullptr);
  EXPECT_EQ(day->Race("060201").size(), 1u);
  EXPECT_EQ(of_day("05"), day);  // the same grouping for the day's next race
  ASSERT_NE(of_day("06"), nullptr);
  EXPECT_TRUE(of_day("06")->Race("060201").empty());  // no file
  // A line added through the door: the day is grouped again.
  WriteAt(path, static_cast<std::int64_t>(first.size()), std::string("0602xx01") + std::string(12, 'b') + "\r\n");
  day = of_day("05");
  ASSERT_EQ(day->Race("060201").size(), 2u);
  EXPECT_EQ(day->Race("060201")[1].text.substr(8, 1), "b");
  // Another store folder with the same day.
  const std::string other = (root_ / "other").string() + "/";
  CreateDirectories(other + "data");
  SetFolders(other);
  EXPECT_TRUE(of_day("05")->Race("060201").empty());
}

}  // namespace
}  // namespace kelto
