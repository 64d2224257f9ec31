/*
 * Checks a hash table from 64-bit numbers to values against known contents. Get finds or makes a
 * value and reports through its flag which it did, Find looks without adding, KeepOnly filters by
 * value, and ForEach visits the values. The tests also fix the rules callers depend on: a value
 * keeps its address until a new key is added, and an empty table answers lookups and takes no
 * memory. SampleKeys supplies the awkward keys to the tests that need collisions and extremes.
 */
#include "platform/base/number_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace kelto;

namespace {

// Keys as the tables meet them: day keys, race numbers and horse numbers that share most of their digits,
// key 0, the largest key, and keys whose homes collide (multiples of 2^44 differ only above the bits that
// pick a home among the first table's slots).
std::vector<std::uint64_t> SampleKeys() {
  // The 214 keys (6 + 200 + 8) must stay distinct, because the first test expects each of them to
  // be new.
  std::vector<std::uint64_t> keys = {0, 1, UINT64_MAX, 202404280511ull, 202404280512ull, 2024042820201000001ull};
  for (std::uint64_t k = 0; k < 200; ++k) keys.push_back(2024042800000000000ull + k);
  for (std::uint64_t k = 1; k <= 8; ++k) keys.push_back(k << 44);
  return keys;
}

TEST(NumberTableTest, GetMakesAValueOnceAndFindsItAgain) {
  NumberTable<std::string> table;
  std::map<std::uint64_t, std::string> expected;
  for (std::uint64_t key : SampleKeys()) {
    // The flag starts with the opposite of the expected answer, here false and in the second loop
    // true, so Get has to write it in both cases.
    bool added = false;
    std::string& value = table.Get(key, added);
    SCOPED_TRACE(key);
    EXPECT_TRUE(added);
    EXPECT_EQ(value, "");  // made by default
    value = "v" + std::to_string(key);
    expected[key] = value;
  }
  EXPECT_EQ(table.Size(), expected.size());
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE(key);
    bool added = true;
    EXPECT_EQ(table.Get(key, added), value);
    EXPECT_FALSE(added);
    ASSERT_NE(table.Find(key), nullptr);
    EXPECT_EQ(*table.Find(key), value);
  }
  EXPECT_EQ(table.Size(), expected.size());
}

TEST(NumberTableTest, FindAddsNothing) {
  NumberTable<int> table;
  EXPECT_EQ(table.Find(7), nullptr);  // an empty table
  bool added = false;
  table.Get(7, added) = 70;
  EXPECT_EQ(table.Find(8), nullptr);
  // This key differs from 7 only in bit 44, so both can have the same home. Find has to compare
  // the whole key, not just the slot.
  EXPECT_EQ(table.Find(7 + (1ull << 44)), nullptr);
  EXPECT_EQ(table.Size(), 1u);
}

TEST(NumberTableTest, ValuesStayInPlaceUntilANewKeyIsAdded) {
  NumberTable<int> table;
  bool added = false;
  // The pointer is good only until a new key is added, so it is not used after the growth below.
  int* first = &table.Get(1, added);
  *first = 10;
  // Looks for keys that are there move nothing.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(&table.Get(1, added), first);
  EXPECT_EQ(table.Find(1), first);
  // Growing past the first slots keeps every value (at a new place).
  for (std::uint64_t key = 2; key < 1000; ++key) table.Get(key, added) = static_cast<int>(key * 10);
  for (std::uint64_t key = 1; key < 1000; ++key) ASSERT_EQ(*table.Find(key), static_cast<int>(key * 10)) << key;
}

TEST(NumberTableTest, KeepOnlyDropsTheOthersAndKeepsTheKeysOfTheKept) {
  NumberTable<int> table;
  bool added = false;
  for (std::uint64_t key = 0; key < 300; ++key) table.Get(key, added) = static_cast<int>(key);
  // The predicate sees the value, not the key; here both are the same number. Kept are 0, 3, 6 and
  // so on up to 297, which makes 100.
  table.KeepOnly([](int value) { return value % 3 == 0; });
  EXPECT_EQ(table.Size(), 100u);
  for (std::uint64_t key = 0; key < 300; ++key) {
    SCOPED_TRACE(key);
    if (key % 3 == 0) {
      ASSERT_NE(table.Find(key), nullptr);
      EXPECT_EQ(*table.Find(key), static_cast<int>(key));
    } else {
      EXPECT_EQ(table.Find(key), nullptr);
    }
  }
}

// unique_ptr cannot be copied, so this compiles only if the table moves its values. The kept
// pointer must still own its 60 after the move.
TEST(NumberTableTest, KeepOnlyMovesValuesThatCannotBeCopied) {
  NumberTable<std::unique_ptr<int>> table;
  bool added = false;
  table.Get(5, added) = std::make_unique<int>(50);
  table.Get(6, added) = std::make_unique<int>(60);
  table.KeepOnly([](const std::unique_ptr<int>& value) { return *value == 60; });
  ASSERT_NE(table.Find(6), nullptr);
  EXPECT_EQ(**table.Find(6), 60);
  EXPECT_EQ(table.Find(5), nullptr);
}

TEST(NumberTableTest, ForEachVisitsEveryValueOnce) {
  NumberTable<int> table;
  bool added = false;
  long long expected = 0;
  for (std::uint64_t key : SampleKeys()) {
    // The added 1 makes each value at least 1, so a skipped value always lowers the sum. Key 0,
    // for example, would otherwise add nothing.
    table.Get(key, added) = static_cast<int>(key % 1000) + 1;
    expected += static_cast<int>(key % 1000) + 1;
  }
  long long sum = 0;
  int visits = 0;
  // The const reference makes the call use the const ForEach; the later call on the table itself
  // can write through its reference.
  const NumberTable<int>& seen = table;
  seen.ForEach([&](int value) {
    sum += value;
    ++visits;
  });
  EXPECT_EQ(sum, expected);
  EXPECT_EQ(visits, static_cast<int>(table.Size()));
  table.ForEach([](int& value) { value = 0; });
  for (std::uint64_t key : SampleKeys()) EXPECT_EQ(*table.Find(key), 0);
}

TEST(NumberTableTest, ClearDropsTheValuesAndTheirRoom) {
  NumberTable<int> table;
  EXPECT_EQ(table.Bytes(), 0u);
  bool added = false;
  // Get makes the value even though the result is not used, so the table now holds 100 values and
  // has to take memory.
  for (std::uint64_t key = 0; key < 100; ++key) table.Get(key, added);
  EXPECT_GT(table.Bytes(), 0u);
  table.Clear();
  EXPECT_EQ(table.Bytes(), 0u);
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Find(3), nullptr);
  table.Get(3, added);
  EXPECT_TRUE(added);
}

TEST(NumberTableTest, PrefetchChangesNothing) {
  NumberTable<int> table;
  table.Prefetch(1);  // an empty table
  bool added = false;
  table.Get(1, added) = 1;
  table.Prefetch(1);
  // Key 2 is not in the table. A prefetch for it must neither fail nor add it, as the two checks
  // below confirm.
  table.Prefetch(2);
  EXPECT_EQ(table.Size(), 1u);
  EXPECT_EQ(table.Find(2), nullptr);
}

}  // namespace
