#pragma once
// Fixtures shared by the tests of the master and breeding kinds: a fresh store folder per test, record
// buffers built from blanks with fields written at record positions the test names, and the table checks
// of a kind's layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "store/store_frame.h"
#include "tests/store/store_test_support.h"

namespace kelto::master_test {

namespace fs = std::filesystem;
using test::At;
using test::BlankRecord;
using test::Put;
using test::ReadAll;

// A record whose bytes between the id and the CR LF are letters that change at every position, so a
// stored line equal to the record's middle proves that every field landed two bytes earlier.
inline std::string PatternRecord(std::string_view id, int length) {
  std::string r = BlankRecord(id, static_cast<std::size_t>(length));
  for (int i = 2; i < length - 2; ++i) r[static_cast<std::size_t>(i)] = static_cast<char>('A' + (i * 7) % 26);
  return r;
}

using test::LayoutCase;

// The layout checks with records of PatternRecord.
inline void ExpectLayouts(std::initializer_list<LayoutCase> cases) { test::ExpectLayouts(cases, PatternRecord); }

// A field name as an extractor of a stored line of `line_length` reads it: `start` and `length` on the line,
// start 0 for a name the extractor does not know.
struct FieldPositionCase {
  std::string (*get)(std::string_view, std::string_view);
  int line_length;
  const char* name;
  int start;
  int length;
};

inline void ExpectFieldPositions(std::initializer_list<FieldPositionCase> cases) {
  for (const FieldPositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = PatternRecord("XX", c.line_length + 2).substr(2, c.line_length - 2);
    EXPECT_EQ(c.get(line, c.name), c.start ? At(line, c.start, c.length) : "");
  }
}

// A fresh store under the temp folder per test (no kind folders made), folders set, skip counter cleared,
// buffers reset.
class TempStore : public test::StoreFolderTest {
 protected:
  TempStore() : StoreFolderTest("kelto_masters_", /*data_tree=*/false) {}
};

}  // namespace kelto::master_test
