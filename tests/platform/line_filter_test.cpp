// The pieces a filtered scan tests and hashes lines with (platform/fs/line_filter.h).
#include "platform/fs/line_filter.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace kelto;
using namespace kelto::fs_detail;

namespace {

TEST(LineFilterTest, AFilterFitsWhenBothPiecesLieBeforeTheLinesCrLf) {
  struct Case {
    const char* what;
    LineFilter filter;
    std::size_t line_length;
    bool fits;
  };
  // A piece fits when its offset plus its size is at most the line length less 2 for the CR LF:
  // for length 10, 6 + 2 = 8 fits and 7 + 2 = 9 does not. Length 0 needs its own care, since 0 - 2
  // wraps to a huge number in std::size_t.
  const Case cases[] = {
      {"ends at the CR", {6, "ab"}, 10, true},
      {"covers the CR", {7, "ab"}, 10, false},
      {"no line bytes at all", {0, "a"}, 2, false},
      {"line length 0 (text lines)", {0, "a"}, 0, false},
      {"second piece ends at the CR", {0, "a", 7, "b"}, 10, true},
      {"second piece covers the CR", {0, "a", 8, "b"}, 10, false},
      {"an empty second piece is not checked", {0, "a", 50, ""}, 10, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FilterFits(c.filter, c.line_length), c.fits);
  }
}

TEST(LineFilterTest, ALineHoldsAFilterWhenEveryPieceMatches) {
  const std::string line = "20240101AB0105";
  EXPECT_TRUE(HoldsFilter(line.data(), LineFilter(0, "2024")));
  EXPECT_TRUE(HoldsFilter(line.data(), LineFilter(0, "20240101", 12, "05")));
  EXPECT_FALSE(HoldsFilter(line.data(), LineFilter(0, "20240101", 12, "06")));
  // Here the second piece matches and the first does not, the reverse of the case above, so
  // neither piece may be skipped.
  EXPECT_FALSE(HoldsFilter(line.data(), LineFilter(8, "AC", 12, "05")));
}

TEST(LineFilterTest, TheShapeOfAFilterWithoutASecondPieceNamesNoSecondPlace) {
  // The offset 9 of the empty piece is dropped to 0; otherwise two filters that test the same
  // bytes would have different shapes.
  EXPECT_EQ(ShapeOf(40, LineFilter(3, "abc", 9, "")), (LineShape{40, 3, 3, 0, 0}));
  EXPECT_EQ(ShapeOf(40, LineFilter(3, "abc", 9, "de")), (LineShape{40, 3, 3, 9, 2}));
  EXPECT_FALSE(ShapeOf(40, LineFilter(3, "abc")) == ShapeOf(41, LineFilter(3, "abc")));
}

TEST(LineFilterTest, TheHashOfALineIsTheHashOfItsFilterBytes) {
  const std::string line = "xx20240101yy05zz";
  // 18 is the 16 bytes shown plus CR LF; the pieces lie at 2 to 9 and 12 to 13, and the "yy"
  // between them must not enter the hash.
  const LineShape shape = ShapeOf(18, LineFilter(2, "20240101", 12, "05"));
  EXPECT_EQ(HashOfLine(line.data(), shape), HashLineBytes("20240101", "05"));
  EXPECT_EQ(HashOfLine(line.data(), ShapeOf(18, LineFilter(2, "20240101"))), HashLineBytes("20240101"));
}

// A hash that missed a byte would put lines of different keys on one chain (slower), and one that ignored
// where the first piece ends would make "ab"+"c" and "a"+"bc" one key.
TEST(LineFilterTest, EveryByteAndWherePiecesEndChangeTheHash) {
  for (std::size_t n = 1; n <= 24; ++n) {
    SCOPED_TRACE("length " + std::to_string(n));
    std::string bytes(n, '0');
    const std::uint64_t base = HashLineBytes(bytes);
    for (std::size_t i = 0; i < n; ++i) {
      std::string changed = bytes;
      changed[i] = '1';
      EXPECT_NE(HashLineBytes(changed), base) << "byte " << i;
      // The high half is checked by itself, because a change that reached only the low 32 bits
      // would pass the check above.
      EXPECT_NE(HashLineBytes(changed) >> 32, base >> 32) << "byte " << i << " (high half)";
    }
  }
  std::set<std::uint64_t> splits;
  const std::string key = "2024010105";
  // The ten bytes are split at each of 11 places, with an empty first or second piece at the ends;
  // a set of 11 hashes means no two splits collide.
  for (std::size_t at = 0; at <= key.size(); ++at) splits.insert(HashLineBytes(key.substr(0, at), key.substr(at)));
  EXPECT_EQ(splits.size(), key.size() + 1);
}

}  // namespace
