// FileContent: a std::string-like block of bytes without the zero-fill of memory a read fills anyway.
#include "platform/fs/file_content.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace kelto;

namespace {

TEST(FileContentTest, AnEmptyContentPointsAtAnEmptyText) {
  FileContent empty;
  const FileContent& read_only = empty;
  ASSERT_NE(empty.data(), nullptr);
  ASSERT_NE(read_only.data(), nullptr);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(empty.view(), "");
  EXPECT_TRUE(empty == "");
  empty.append("", 0);  // nothing to add: still no memory taken
  EXPECT_EQ(empty.capacity(), 0u);
}

TEST(FileContentTest, AppendingKeepsWhatWasThereAndTheRoomAtLeastDoubles) {
  FileContent content;
  std::string expected;
  std::size_t last_capacity = 0;
  int growths = 0;
  for (int i = 0; i < 1000; ++i) {
    const std::string line = "line " + std::to_string(i) + "\r\n";
    content.append(line);
    expected += line;
    if (content.capacity() != last_capacity) {
      EXPECT_GE(content.capacity(), last_capacity * 2) << "after " << i << " lines";
      last_capacity = content.capacity();
      ++growths;
    }
  }
  EXPECT_EQ(content.view(), expected);
  EXPECT_EQ(content.back(), '\n');
  EXPECT_LE(growths, 20);  // a copy per doubling, not per line
}

TEST(FileContentTest, ResizeZeroFillsWhatItAddsAndResizeForOverwriteKeepsTheContent) {
  FileContent content("ABCDEFGH");
  content.resize(3);
  EXPECT_EQ(content.view(), "ABC");
  // The memory still holds "DEFGH": resize gives zeros there, as std::string::resize would.
  content.resize(6);
  EXPECT_EQ(content.view(), std::string_view("ABC\0\0\0", 6));

  content.resize_for_overwrite(100);
  EXPECT_EQ(content.size(), 100u);
  EXPECT_EQ(content.view().substr(0, 3), "ABC");
  content.reserve(10);  // less than it has: nothing changes
  EXPECT_GE(content.capacity(), 100u);
  EXPECT_EQ(content.view().substr(0, 3), "ABC");
}

TEST(FileContentTest, ACopyIsDeepAndAMovedFromContentIsEmptyAndUsable) {
  FileContent original("first");
  FileContent copy = original;
  copy.data()[0] = 'F';
  EXPECT_EQ(original.view(), "first");
  EXPECT_EQ(copy.view(), "First");

  copy = copy;  // assignment to itself keeps the bytes
  EXPECT_EQ(copy.view(), "First");
  copy = original;
  EXPECT_EQ(copy.view(), "first");

  FileContent moved = std::move(original);
  EXPECT_EQ(moved.view(), "first");
  EXPECT_TRUE(original.empty());  // NOLINT(bugprone-use-after-move): the state a move leaves is the contract
  EXPECT_EQ(original.capacity(), 0u);
  original.append("again");
  EXPECT_EQ(original.view(), "again");

  FileContent target("old");
  target = std::move(moved);
  EXPECT_EQ(target.view(), "first");
  EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move)
}

}  // namespace
