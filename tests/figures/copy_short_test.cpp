#include <gtest/gtest.h>

#include <random>
#include <string>

#include "figures/copy_short.h"

namespace kelto {
namespace {

// Every length up to well past the pieces (and every start within a word): the n bytes are those memcpy
// gives, and no byte around them is written.
TEST(CopyShortTest, CopiesTheBytesAndTouchesNothingAround) {
  std::mt19937 random(7);
  for (std::size_t n = 0; n <= 40; ++n) {
    for (std::size_t offset = 0; offset < 8; ++offset) {
      std::string from(n + 16, '\0');
      for (char& c : from) c = static_cast<char>(random());
      std::string to(n + 32, '#');
      CopyShort(to.data() + 8 + offset, from.data() + offset, n);
      EXPECT_EQ(to.substr(8 + offset, n), from.substr(offset, n)) << n << " " << offset;
      EXPECT_EQ(to.substr(0, 8 + offset), std::string(8 + offset, '#')) << n << " " << offset;
      EXPECT_EQ(to.substr(8 + offset + n), std::string(to.size() - 8 - offset - n, '#')) << n << " " << offset;
    }
  }
}

}  // namespace
}  // namespace kelto
