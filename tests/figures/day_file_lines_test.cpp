/*
 * Builds runner lines in memory and checks two ways of matching them by key. DayFileLines::Of
 * takes a whole file content, and Find then turns a numeric day-and-horse key into the byte offset
 * of a line, or nullopt. RunnerKeyIs instead compares a single line with a key given as text.
 * Expected offsets come from the size of the content before a line is appended, so they rest on
 * the 566 bytes RunnerLine returns.
 */
#include "figures/day_file_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "figures/past_run_keys.h"

namespace kelto::pastrun {
namespace {

// A stored runner line (564 bytes and CR LF) with its key fields at their places: Year 10-13, MonthDay
// 14-17, KettoNum 29-38 (1-based); the other bytes tell the line apart.
std::string RunnerLine(std::string_view year, std::string_view month_day, std::string_view ketto_num, char fill) {
  std::string line(564, fill);
  // Padding and then cutting gives exactly the width being replaced, so a short value cannot shift
  // the fields behind it: "12345" as horse number becomes five digits and five blanks.
  line.replace(9, 4, std::string(year).append(4, ' ').substr(0, 4));
  line.replace(13, 4, std::string(month_day).append(4, ' ').substr(0, 4));
  line.replace(28, 10, std::string(ketto_num).append(10, ' ').substr(0, 10));
  return line + "\r\n";
}

std::uint64_t Key(std::uint64_t day, std::uint64_t horse) { return LineKey(day, horse); }

TEST(DayFileLinesTest, FindsTheFirstLineOfEachHorse) {
  std::string content;
  std::vector<std::size_t> at;
  for (int i = 0; i < 300; ++i) {  // more horses than the first table holds
    // The offset is taken before the append, so horse i starts at i * 566; horse 7, for example,
    // at 3962.
    at.push_back(content.size());
    content += RunnerLine("2024", "0428", std::to_string(2020100000 + i), 'a');
  }
  const std::size_t again = content.size();
  content += RunnerLine("2024", "0428", "2020100007", 'b');  // a second line of a horse
  const DayFileLines lines = DayFileLines::Of(content);
  EXPECT_EQ(lines.content_size, content.size());
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    // Find returns an optional, and nullopt equals no offset, so a lost key fails here just as a
    // wrong offset does.
    ASSERT_EQ(lines.Find(Key(20240428, 2020100000 + i)), at[static_cast<std::size_t>(i)]);
  }
  EXPECT_NE(lines.Find(Key(20240428, 2020100007)), again);
}

TEST(DayFileLinesTest, ListsOnlyKeysOfEighteenDigits) {
  struct Case {
    const char* what;
    std::string year, month_day, ketto_num;
  };
  const Case cases[] = {
      {"a horse number of nine digits", "2024", "0428", "202010000"},
      {"a blank in the date", "2024", "04 8", "2020100001"},
      {"a letter in the horse number", "2024", "0428", "20201000A1"},
      {"a sign", "2024", "+428", "2020100001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string content = RunnerLine(c.year, c.month_day, c.ketto_num, 'a');
    const DayFileLines lines = DayFileLines::Of(content);
    // The probes include near misses: 202010000 is the nine-digit number as written, 2020100000
    // the same with its blank read as a zero, and 2020100001 the intact horse number of the two
    // bad dates.
    for (std::uint64_t horse : {2020100001ull, 202010000ull, 2020100000ull})
      EXPECT_EQ(lines.Find(Key(20240428, horse)), std::nullopt);
  }
}

TEST(DayFileLinesTest, AnEmptyOrTornFileHasNoLineOrItsWholeLines) {
  EXPECT_EQ(DayFileLines::Of("").Find(Key(20240428, 2020100001)), std::nullopt);
  // A torn last line (no CR LF at its end) still has its key where a scan reads it.
  const std::string whole = RunnerLine("2024", "0428", "2020100001", 'a');
  // The key fields end at byte 38, so a cut at 100 bytes loses the line end but no part of the
  // key.
  const std::string torn = RunnerLine("2024", "0428", "2020100002", 'a').substr(0, 100);
  const DayFileLines lines = DayFileLines::Of(whole + torn);
  EXPECT_EQ(lines.Find(Key(20240428, 2020100001)), 0u);
  EXPECT_EQ(lines.Find(Key(20240428, 2020100002)), whole.size());
  EXPECT_GT(lines.Bytes(), 0u);
}

TEST(RunnerKeyIsTest, ComparesTheTrimmedKeyFields) {
  struct Case {
    const char* what;
    std::string line;
    std::string wanted;
    bool is;
  };
  const std::string usual = RunnerLine("2024", "0428", "2020100001", 'a');
  const std::string short_horse = RunnerLine("2024", "0428", "12345", 'a');
  std::string full_width_blank = usual;
  // The replacement is again ten bytes (five digits, one two-byte character, three blanks), so the
  // length of the line stays the same.
  full_width_blank.replace(28, 10, "12345\x81\x40   ");  // the horse number, a full-width blank, blanks
  const Case cases[] = {
      {"the usual line", usual, "202404282020100001", true},
      {"another horse", usual, "202404282020100002", false},
      {"another day", usual, "202404272020100001", false},
      {"a shorter wanted key", usual, "2020100001", false},
      {"a horse number padded with blanks", short_horse, "2024042812345", true},
      {"blanks are not part of the key", short_horse, "2024042812345     ", false},
      {"a full-width blank is trimmed", full_width_blank, "2024042812345", true},
      {"a line too short for the horse number", usual.substr(0, 20), "20240428", true},
  };
  // The key is the fields joined after trimming and must match as a whole: a horse number alone is
  // no match. A line cut at 20 bytes ends before the horse number, which then counts as empty and
  // leaves just the date.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunnerKeyIs(c.line, c.wanted), c.is);
  }
}

}  // namespace
}  // namespace kelto::pastrun
