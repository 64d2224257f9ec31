#pragma once
// Fixtures shared by the tests of the master and breeding kinds: a fresh store folder per test, record
// buffers built from blanks with fields written at record positions the test names, and the table checks
// of a kind's layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <numeric>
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

inline int UnitSum(const KindLayout& layout) {
  return std::accumulate(layout.units.begin(), layout.units.end(), 0);
}

// A layout and the record and line lengths it must have.
struct LayoutCase {
  const KindLayout* layout;
  const char* id;
  int record;
  int line;
  std::size_t names = 0;  // how many field names it knows; 0: not checked
};

// Each layout's units fill its stored line, and a line built from a record keeps every byte at its record
// place less two.
inline void ExpectUnitsFillTheLine(std::initializer_list<LayoutCase> cases) {
  for (const LayoutCase& r : cases) {
    SCOPED_TRACE(r.layout->kind);
    EXPECT_EQ(r.layout->record_length, r.record);
    EXPECT_EQ(r.layout->line_length, r.line);
    EXPECT_EQ(UnitSum(*r.layout) + 2, r.line);
    if (r.names) {
      EXPECT_EQ(r.layout->fields.size(), r.names);
    }
    const std::string record = PatternRecord(r.id, r.record);
    EXPECT_EQ(BuildStoredLine(record, r.layout->units), record.substr(2, r.record - 4) + "\r\n");
  }
}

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
