#include "tests/identity/identity_dump.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <unordered_map>

#include "platform/net/sha256.h"
#include "platform/text/cp932.h"
#include "store/text_helpers.h"
#include "tests/common/test_files.h"

namespace kelto::identity {
namespace {

namespace fs = std::filesystem;

// The pieces one after another. Appended rather than added up: GCC 12 warns falsely (-Wrestrict) on a
// literal added to a text.
template <typename... Pieces>
std::string Cat(const Pieces&... pieces) {
  std::string text;
  (text.append(std::string_view(pieces)), ...);
  return text;
}

const fs::path& GoldenPath() {
  static const fs::path path = fs::path(KELTO_SOURCE_DIR) / "tests/identity/golden/sections.txt";
  return path;
}

// The folder a dump is written to when its section differs.
const fs::path& MismatchFolder() {
  static const fs::path folder = KELTO_IDENTITY_MISMATCH_DIR;
  return folder;
}

// The folder every dump goes to, or "" when KELTO_IDENTITY_DUMP_DIR is not set.
std::string DumpFolder() {
  const char* folder = std::getenv("KELTO_IDENTITY_DUMP_DIR");
  return folder ? folder : "";
}

struct GoldenLine {
  std::size_t lines = 0;
  std::string digest;
};

std::string GoldenLineText(const std::string& section, std::size_t lines, const std::string& digest) {
  return Cat(section, " ", IntToStr(static_cast<std::int64_t>(lines)), " ", digest);
}

// The golden file: "section lines sha256" per line; blank lines and lines starting with "#" are comments.
const std::map<std::string, GoldenLine>& Golden() {
  static const std::map<std::string, GoldenLine> golden = [] {
    std::map<std::string, GoldenLine> lines;
    std::istringstream in(test::ReadAll(GoldenPath()));
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      std::string section;
      GoldenLine g;
      fields >> section >> g.lines >> g.digest;
      lines[section] = g;
    }
    return lines;
  }();
  return golden;
}

// Every section checked in this run with the golden line it would have.
std::map<std::string, std::string>& Seen() {
  static std::map<std::string, std::string> seen;
  return seen;
}

bool IsFileName(const std::string& section) {
  if (section.empty()) return false;
  for (char c : section)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

// The dump as a readable file: the program's CP932 texts in UTF-8.
void WriteDumpFile(const fs::path& path, const Dump& dump) { test::WriteAll(path, Cp932ToUtf8(dump.text())); }

std::string StyleText(const CellStyle& s, std::int64_t tag) {
  static const CellStyle plain;
  std::string text;
  const auto add = [&text](const std::string& piece) {
    if (!text.empty()) text += ' ';
    text += piece;
  };
  const auto hex = [](std::uint32_t colour) {
    static const char digits[] = "0123456789ABCDEF";
    std::string h(6, '0');
    for (int i = 5; i >= 0; --i, colour >>= 4) h[static_cast<std::size_t>(i)] = digits[colour & 15];
    return h;
  };
  if (s.background != plain.background) add(Cat("bg=", hex(s.background)));
  if (s.font_color != plain.font_color) add(Cat("fg=", hex(s.font_color)));
  if (s.bold) add("bold");
  if (s.align != plain.align) add(s.align == CellStyle::kCenter ? "center" : "right");
  if (s.fixed_pitch) add("fixed");
  if (!s.image_path.empty()) add(Cat("image=", Escape(s.image_path)));
  if (tag != 0) add(Cat("tag=", IntToStr(tag)));
  return text;
}

// A row told by its cells: FNV-1a over each cell's length and bytes. Two different rows of one grid sharing
// a key would only misnumber the sort orders, the same way in every build.
std::uint64_t RowKey(const Grid::Row& row) {
  std::uint64_t h = 14695981039346656037ull;
  const auto mix = [&h](unsigned char byte) { h = (h ^ byte) * 1099511628211ull; };
  for (const std::string& cell : row.cells) {
    for (std::size_t n = cell.size(), i = 0; i < sizeof n; ++i, n >>= 8) mix(static_cast<unsigned char>(n & 0xFF));
    for (char c : cell) mix(static_cast<unsigned char>(c));
  }
  return h;
}

// Appends `text` with the bytes that would break a dump line escaped. The second byte of a two-byte CP932
// character is left alone (a 0x5C there belongs to the character: ソ, 表, 能 ...); tab, CR and LF never are one.
void AppendEscaped(std::string& out, std::string_view text) {
  std::size_t from = 0;  // the bytes from here on are not appended yet
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsCp932LeadByte(c) && i + 1 < text.size()) {
      const unsigned char trail = static_cast<unsigned char>(text[i + 1]);
      if (trail >= 0x40 && trail <= 0xFC && trail != 0x7F) ++i;
      continue;
    }
    const char* escaped = c == '\\' ? "\\\\" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : c == '\n' ? "\\n" : nullptr;
    if (!escaped) continue;
    out.append(text.substr(from, i - from));
    out.append(escaped);
    from = i + 1;
  }
  out.append(text.substr(from));
}

}  // namespace

std::string Escape(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

void Dump::Line(std::string_view text) {
  text_.append(text);
  EndLine();
}

void Dump::EndLine() {
  text_ += '\n';
  ++lines_;
}

void Dump::Field(std::string_view name, std::string_view value) {
  text_.append(name);
  text_ += '\t';
  AppendEscaped(text_, value);
  EndLine();
}

void Dump::Fields(std::string_view name, const std::vector<std::string>& values) {
  text_.append(name);
  for (const std::string& value : values) {
    text_ += '\t';
    AppendEscaped(text_, value);
  }
  EndLine();
}

void Dump::WriteGrid(std::string_view name, const Grid& grid) {
  Line(Cat(name, " grid ", IntToStr(grid.col_count()), "x", IntToStr(grid.row_count()), " fixed ",
           IntToStr(grid.fixed_rows), ",", IntToStr(grid.fixed_cols), " font ", Escape(grid.font_name), " ",
           IntToStr(grid.font_pixels), " row height ", IntToStr(grid.default_row_height)));
  std::string widths = Cat(name, " widths");
  for (int w : grid.col_widths) widths += Cat(" ", IntToStr(w));
  Line(widths);
  std::string heights;
  for (std::size_t r = 0; r < grid.row_heights.size(); ++r)
    if (grid.row_heights[r] != 0)
      heights += Cat(" ", IntToStr(static_cast<std::int64_t>(r)), ":", IntToStr(grid.row_heights[r]));
  if (!heights.empty()) Line(Cat(name, " heights", heights));
  std::string styles;
  for (int r = 0; r < grid.row_count(); ++r) {
    text_.append(Cat(name, " ", IntToStr(r)));
    styles.clear();
    for (int c = 0; c < grid.col_count(); ++c) {
      text_ += '\t';
      AppendEscaped(text_, grid.Cell(c, r));
      const CellStyle style = grid.draw_rule ? grid.draw_rule(grid, c, r) : grid.Style(c, r);
      const std::string style_text = StyleText(style, grid.Tag(c, r));
      if (!style_text.empty()) styles += Cat("\t", IntToStr(c), ":", style_text);
    }
    EndLine();
    if (!styles.empty()) Line(Cat(name, " ", IntToStr(r), " style", styles));
  }
}

void Dump::WriteSortOrders(std::string_view name, Grid& grid, int headings,
                           const std::function<void(int heading)>& click, const std::function<std::string()>& state) {
  std::vector<int> all(static_cast<std::size_t>(headings));
  for (int h = 0; h < headings; ++h) all[static_cast<std::size_t>(h)] = h;
  WriteSortOrdersOf(name, grid, all, click, state);
}

void Dump::WriteSortOrders(std::string_view name, Grid& grid, const std::function<void(int col)>& click,
                           const std::function<std::string()>& state) {
  std::vector<int> shown;
  for (int c = 0; c < grid.col_count(); ++c) {
    if (grid.col_widths[static_cast<std::size_t>(c)] >= 0) shown.push_back(c);
  }
  WriteSortOrdersOf(name, grid, shown, click, state);
}

void Dump::WriteSortOrdersOf(std::string_view name, Grid& grid, const std::vector<int>& headings,
                             const std::function<void(int heading)>& click,
                             const std::function<std::string()>& state) {
  // Rows are told by their cells; equal rows by the order they stood in. Each distinct row gets a slot that
  // lists the places it stood at.
  std::unordered_map<std::uint64_t, std::size_t> slot_of;
  std::vector<std::vector<int>> places;
  for (int r = grid.fixed_rows; r < grid.row_count(); ++r) {
    const auto [it, added] = slot_of.try_emplace(RowKey(grid.rows()[static_cast<std::size_t>(r)]), places.size());
    if (added) places.emplace_back();
    places[it->second].push_back(r);
  }
  std::vector<std::size_t> taken;
  for (const int heading : headings) {
    for (int round = 0; round < 2; ++round) {
      click(heading);
      taken.assign(places.size(), 0);
      text_.append(Cat(name, " click ", IntToStr(heading), "\t"));
      AppendEscaped(text_, state());
      text_ += '\t';
      for (int r = grid.fixed_rows; r < grid.row_count(); ++r) {
        const auto it = slot_of.find(RowKey(grid.rows()[static_cast<std::size_t>(r)]));
        if (it == slot_of.end() || taken[it->second] == places[it->second].size()) {
          text_ += " ?";  // a row the sort made up or changed
          continue;
        }
        text_ += ' ';
        text_.append(IntToStr(places[it->second][taken[it->second]++]));
      }
      EndLine();
    }
  }
}

void ExpectSameAsGolden(const std::string& section, const Dump& dump) {
  ASSERT_TRUE(IsFileName(section)) << section;
  const std::string digest = Sha256Hex(dump.text());
  const std::string line = GoldenLineText(section, dump.lines(), digest);
  EXPECT_TRUE(Seen().emplace(section, line).second) << "two sections are named " << section;
  const std::string all = DumpFolder();
  if (!all.empty()) WriteDumpFile(fs::path(all) / Cat(section, ".txt"), dump);

  const auto it = Golden().find(section);
  const bool same = it != Golden().end() && it->second.lines == dump.lines() && it->second.digest == digest;
  if (same) return;
  const fs::path path = MismatchFolder() / Cat(section, ".txt");
  WriteDumpFile(path, dump);
  const std::string expected =
      it == Golden().end() ? std::string("no golden line")
                            : Cat("a golden line of ", IntToStr(static_cast<std::int64_t>(it->second.lines)), " lines");
  ADD_FAILURE() << "section " << section << " differs from the golden file " << GoldenPath().string() << " ("
                << dump.lines() << " lines, " << expected << ").\n"
                << "Its dump: " << path.string() << "\n"
                << "Compare it with the dump of a build of main (KELTO_IDENTITY_DUMP_DIR, see identity_store.h). When "
                   "the change is intended, its golden line becomes:\n"
                << line;
}

void StartRun() {
  std::error_code ec;
  fs::remove_all(MismatchFolder(), ec);
}

void FinishRun(bool every_test_ran) {
  const std::string all = DumpFolder();
  if (!all.empty()) {
    std::string golden;
    for (const auto& [section, line] : Seen()) golden += Cat(line, "\n");
    test::WriteAll(fs::path(all) / "sections.txt", golden);
  }
  if (!every_test_ran) return;
  for (const auto& [section, line] : Golden())
    EXPECT_TRUE(Seen().count(section)) << "the golden file holds a section no test makes: " << section;
}

}  // namespace kelto::identity
