// The dump helpers of the identity test: escaping keeps every dump line one line and leaves CP932 characters
// whole, and the sort orders tell equal rows apart by where they stood.
#include "tests/identity/identity_dump.h"

#include <gtest/gtest.h>

#include "platform/base/grid.h"
#include "platform/text/sj.h"
#include "store/grid_sort.h"

namespace kelto::identity {
namespace {

using namespace kelto::literals;

TEST(IdentityDump, EscapesLineBreakingBytesButNotTheSecondByteOfACharacter) {
  const struct {
    std::string text, escaped;
  } cases[] = {
      {"a\tb\r\nc", "a\\tb\\r\\nc"},
      {"C:\\data", "C:\\\\data"},
      {"ソ"_sj, "ソ"_sj},                                  // 83 5C
      {"表\\"_sj, "表"_sj + "\\\\"},                       // 95 5C, then a backslash of its own
      {std::string("\x83\t", 2), std::string("\x83\\t")},  // a lead byte without its second byte
      {std::string("\x83"), std::string("\x83")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(Escape(c.text), c.escaped);
  }
}

TEST(IdentityDump, SortOrdersNumberRowsByWhereTheyStoodBeforeTheFirstClick) {
  Grid grid(2, 5);
  const char* rows[][2] = {{"head", "er"}, {"b", "2"}, {"a", "1"}, {"b", "2"}, {"c", "0"}};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 2; ++c) grid.SetCell(c, r, rows[r][c]);
  bool ascending = false;
  Dump dump;
  dump.WriteSortOrders("g", grid, 1, [&](int col) {
    ascending = !ascending;
    if (ascending) SortGridAscending(grid, col, false);
    else SortGridDescending(grid, col, false);
  }, [&] { return std::string(ascending ? "up" : "down"); });
  // The two equal rows "b 2" keep their numbers 1 and 3 in both directions.
  EXPECT_EQ(dump.text(), "g click 0\tup\t 2 1 3 4\ng click 0\tdown\t 4 1 3 2\n");
  EXPECT_EQ(dump.lines(), 2u);
}

}  // namespace
}  // namespace kelto::identity
