// LineIndex (platform/fs/line_index.h): for content of whole lines, the lines holding a filter's bytes in
// file order; no index for content it cannot serve.
#include "platform/fs/line_index.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace kelto;
using namespace kelto::fs_detail;

namespace {

constexpr std::size_t kLength = 24;

// Line i: a key of five digits (i % keys) at offset 2, a second key "A"/"B" (i % 2) at offset 10, its number
// after them, CR LF.
FileContent KeyedLines(int count, int keys) {
  FileContent content;
  for (int i = 0; i < count; ++i) {
    char key[8];
    std::snprintf(key, sizeof key, "%05d", i % keys);
    std::string line = "..";
    line += key;
    line += "...";
    line += (i % 2 == 0 ? 'A' : 'B');
    line += " " + std::to_string(i);
    line.resize(kLength - 2, '.');
    content.append(line + "\r\n");
  }
  return content;
}

// The lines the index gives for `filter`, as a scan checks them (lines of other bytes on a shared chain
// are passed over by the caller).
std::vector<std::uint32_t> LinesOf(const LineIndex& index, const FileContent& content, const LineFilter& filter) {
  std::vector<std::uint32_t> lines;
  for (std::uint32_t line = index.FirstOf(HashLineBytes(filter.bytes, filter.bytes2)); line != LineIndex::kNone;
       line = index.NextOf(line))
    if (HoldsFilter(content.data() + std::size_t{line} * kLength, filter)) lines.push_back(line);
  return lines;
}

std::vector<std::uint32_t> ExpectedLines(const FileContent& content, const LineFilter& filter) {
  std::vector<std::uint32_t> lines;
  for (std::uint32_t line = 0; line * kLength < content.size(); ++line)
    if (HoldsFilter(content.data() + std::size_t{line} * kLength, filter)) lines.push_back(line);
  return lines;
}

TEST(LineIndexTest, GivesEveryLineOfAKeyInFileOrderThroughGrowthOfItsTable) {
  // 20 000 lines of 3 000 keys: far more slots than the first 16, and many hashes sharing a slot's place.
  const FileContent content = KeyedLines(20000, 3000);
  const auto index = LineIndex::Build(content, kLength, LineFilter(2, "00000"));
  ASSERT_NE(index, nullptr);
  for (const char* key : {"00000", "00001", "01234", "02999", "03000", "99999"}) {
    SCOPED_TRACE(key);
    const LineFilter filter(2, key);
    EXPECT_EQ(LinesOf(*index, content, filter), ExpectedLines(content, filter));
  }
  EXPECT_EQ(LinesOf(*index, content, LineFilter(2, "00007")).size(), 7u);  // 7, 3007, ... 18007
  EXPECT_GE(index->memory(), 20000 * sizeof(std::uint32_t));
}

TEST(LineIndexTest, AFilterOfTwoPiecesNeedsBothBytes) {
  const FileContent content = KeyedLines(400, 10);
  const LineFilter filter(2, "00003", 10, "B");
  const auto index = LineIndex::Build(content, kLength, filter);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(LinesOf(*index, content, filter), ExpectedLines(content, filter));
  EXPECT_EQ(LinesOf(*index, content, filter).size(), 40u);
  EXPECT_TRUE(LinesOf(*index, content, LineFilter(2, "00004", 10, "B")).empty());  // 4 is always "A"
}

TEST(LineIndexTest, ServesTheLineLengthAndPlacesItWasBuiltFor) {
  const FileContent content = KeyedLines(10, 10);
  const auto index = LineIndex::Build(content, kLength, LineFilter(2, "00001"));
  ASSERT_NE(index, nullptr);
  EXPECT_TRUE(index->Serves(kLength, LineFilter(2, "00009")));  // other bytes, same places
  EXPECT_FALSE(index->Serves(kLength + 2, LineFilter(2, "00009")));
  EXPECT_FALSE(index->Serves(kLength, LineFilter(3, "00009")));
  EXPECT_FALSE(index->Serves(kLength, LineFilter(2, "0000")));
  EXPECT_FALSE(index->Serves(kLength, LineFilter(2, "00009", 10, "A")));
}

TEST(LineIndexTest, ContentThatIsNotWholeLinesOrAFilterThatDoesNotFitGetsNoIndex) {
  const FileContent whole = KeyedLines(5, 5);
  FileContent torn = whole;
  torn.append("..00001...A torn");  // a last line without its CR LF
  FileContent no_crlf = whole;
  no_crlf.data()[3 * kLength - 1] = '.';  // the fourth line's LF
  struct Case {
    const char* what;
    const FileContent& content;
    LineFilter filter;
  };
  const Case cases[] = {
      {"a last line without CR LF", torn, LineFilter(2, "00001")},
      {"a line whose block does not end in CR LF", no_crlf, LineFilter(2, "00001")},
      {"a filter reaching into the CR LF", whole, LineFilter(kLength - 3, "..")},
      {"a second piece reaching past the line", whole, LineFilter(2, "00001", kLength, "A")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LineIndex::Build(c.content, kLength, c.filter), nullptr);
  }
  EXPECT_NE(LineIndex::Build(whole, kLength, LineFilter(2, "00001")), nullptr);
}

TEST(LineIndexTest, EmptyContentGivesAnIndexOfNoLines) {
  const FileContent empty;
  const auto index = LineIndex::Build(empty, kLength, LineFilter(2, "00001"));
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->FirstOf(HashLineBytes("00001")), LineIndex::kNone);
}

}  // namespace
