#pragma once
// The dumps of the identity test and their comparison with the golden file (see identity_store.h for what
// the test is and how to use it).
//
// A section is one named piece of what the program shows (a list's rows under one condition set, the marks
// of every stored race, ...), written as lines of text: the program's own CP932 texts with backslash, tab,
// CR and LF escaped, fields separated by tabs. The golden file holds, per section, its line count and the
// SHA-256 of its text; a section whose dump differs fails and leaves its whole dump in the build folder.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/grid.h"

namespace kelto::identity {

// A text with the bytes that would break a dump line escaped: "\" "\\", tab "\t", CR "\r", LF "\n" (the
// second byte of a two-byte CP932 character stays as it is).
std::string Escape(std::string_view text);

class Dump {
 public:
  // Appends one line (the text as given, no escaping).
  void Line(std::string_view text);
  // Appends "name<TAB>value" with the value escaped.
  void Field(std::string_view name, std::string_view value);
  // Appends "name<TAB>v1<TAB>v2..." with every value escaped.
  void Fields(std::string_view name, const std::vector<std::string>& values);

  // Every visible part of a grid: its size, fixed rows and columns, column widths, row heights and font, each
  // row's cells (hidden columns too) and, where a cell differs from the plain style, the style its draw rule
  // gives (or its stored style) and its tag.
  void WriteGrid(std::string_view name, const Grid& grid);

  // The orders a list shows after heading clicks: headings 0 to headings - 1 each clicked twice in turn (so
  // both directions of each sort and the change from one heading to the next are seen). Each click gives one
  // line with the sort state the window shows (`state`) and the order of the rows, as indices into the grid
  // as it was before the first click (equal rows are told apart by their order). `click` is the list's
  // heading click; it sorts `grid`.
  void WriteSortOrders(std::string_view name, Grid& grid, int headings, const std::function<void(int heading)>& click,
                       const std::function<std::string()>& state);

  // The same with every shown column of the grid as a heading (a hidden column has no heading to click).
  void WriteSortOrders(std::string_view name, Grid& grid, const std::function<void(int col)>& click,
                       const std::function<std::string()>& state);

  const std::string& text() const { return text_; }
  std::size_t lines() const { return lines_; }

 private:
  void WriteSortOrdersOf(std::string_view name, Grid& grid, const std::vector<int>& headings,
                         const std::function<void(int heading)>& click, const std::function<std::string()>& state);
  void EndLine();

  std::string text_;
  std::size_t lines_ = 0;
};

// Compares a section's dump with its golden line (a failure of the running test when they differ or the
// golden file has no line for it), writes the dump where KELTO_IDENTITY_DUMP_DIR says when it is set, and
// notes the section as seen. `section` names a file: letters, digits, '.', '_' and '-' only.
void ExpectSameAsGolden(const std::string& section, const Dump& dump);

// At the start of a run: the dumps an earlier run left for its differing sections removed.
void StartRun();

// At the end of a run: with KELTO_IDENTITY_DUMP_DIR set, writes the golden file of every section seen into
// that folder; when every test ran, reports the golden lines of sections no test made any more.
void FinishRun(bool every_test_ran);

}  // namespace kelto::identity
