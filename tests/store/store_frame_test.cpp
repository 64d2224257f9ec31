#include "store/store_frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/fs/fault_injection.h"
#include "platform/fs/files.h"
#include "store/folders.h"
#include "tests/store/store_test_support.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;

using test::ReadAll;
using test::WriteAll;

class StoreFrameTest : public test::StoreFolderTest {
 protected:
  StoreFrameTest() : StoreFolderTest("kelto_frame_", /*data_tree=*/false) {}
  void TearDown() override {
    SetPwriteHookForTests(nullptr);
    StoreFolderTest::TearDown();
  }
};

// A test line of `length` bytes (CR LF included): key text at characters 1-4, filler after.
std::string TestLine(const std::string& key, char filler, std::size_t length = 20) {
  std::string line = key + std::string(length - 2 - key.size(), filler);
  return line + "\r\n";
}

// ---- kinds and buffers ----------------------------------------------------------------------------------

TEST(StoreKinds, RecordAndLineLengths) {
  struct Row {
    const char* kind;
    int record;
    int line;
  };
  const Row rows[] = {
      {"TK", 21657, 21655}, {"RA", 1272, 1270}, {"SE", 555, 566},      {"HR", 719, 717},   {"O1", 962, 960},
      {"O2", 2042, 2040},   {"O3", 2654, 2652}, {"O4", 4031, 4029},    {"O5", 12293, 12291},
      {"O6", 83285, 83283}, {"WF", 7215, 7213}, {"UM", 1609, 1607},    {"KS", 4173, 4171}, {"CH", 3862, 3860},
      {"BR", 545, 543},     {"BN", 477, 475},   {"HN", 251, 249},      {"SK", 208, 206},   {"HY", 123, 121},
      {"CK", 6870, 234},    {"RC", 501, 499},   {"HC", 60, 58},        {"WH", 847, 0},     {"WE", 42, 0},
      {"AV", 78, 0},        {"JC", 161, 0},     {"TC", 45, 0},         {"CC", 50, 0},      {"UMOld", 1577, 1575},
      {"BROld", 537, 535},  {"HNOld", 245, 243}, {"SKOld", 178, 176},
  };
  ResetRecordBuffers();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kind);
    const KindInfo* k = FindKind(r.kind);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->record_length, r.record);
    EXPECT_EQ(k->line_length, r.line);
    std::string* buffer = RecordBuffer(r.kind);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->size(), static_cast<std::size_t>(r.record));
  }
  EXPECT_EQ(FindKind("XX"), nullptr);
  EXPECT_EQ(RecordBuffer("XX"), nullptr);
  EXPECT_EQ(RecordBuffer("SD"), nullptr);  // a line of the program's own has no record
  EXPECT_EQ(FindKind("SD")->line_length, 201);
  EXPECT_EQ(RecordBuffer("RA"), &RecordRA);
  EXPECT_EQ(RecordBuffer("CKOld"), &RecordCKOld);
}

TEST(StoreCopyIn, ClearsTheRestAndNeverOverruns) {
  ResetRecordBuffers();
  const std::string full = "HC" + std::string(56, '7') + "\r\n";
  ASSERT_TRUE(CopyRecordHC(full, 60));
  EXPECT_EQ(RecordHC, full);

  // A shorter record must not keep the tail of the previous one.
  ASSERT_TRUE(CopyRecordHC("HC12345", 7));
  EXPECT_EQ(RecordHC, "HC12345" + std::string(53, '\0'));

  // Size past the buffer: only what the buffer holds; Size past the data: only the data.
  ASSERT_TRUE(CopyRecordHC(std::string(100, 'x'), 100));
  EXPECT_EQ(RecordHC, std::string(60, 'x'));
  ASSERT_TRUE(CopyRecordHC("HCab", 40));
  EXPECT_EQ(RecordHC, "HCab" + std::string(56, '\0'));
  // Size shorter than the data.
  ASSERT_TRUE(CopyRecordHC("HCabcdef", 3));
  EXPECT_EQ(RecordHC, "HCa" + std::string(57, '\0'));

  EXPECT_FALSE(CopyRecord("HC", "HC", -1));
  EXPECT_FALSE(CopyRecord("XX", "XX", 2));
  EXPECT_FALSE(CopyRecord("SD", "SD", 2));
}

TEST(StoreCopyIn, WideSourceIsConvertedOnce) {
  ResetRecordBuffers();
  // "HC" + full-width space (81 40) + "A": the size counts CP932 bytes.
  ASSERT_TRUE(CopyRecordWide("HC", u"HC\u3000A", 5));
  EXPECT_EQ(RecordHC.substr(0, 6), std::string("HC\x81\x40" "A\0", 6));
  // Size cuts inside the converted bytes, not inside the UTF-16 units.
  ASSERT_TRUE(CopyRecordWide("HC", u"HC\u3000A", 3));
  EXPECT_EQ(RecordHC.substr(0, 4), std::string("HC\x81\0", 4));
  // A character that CP932 cannot hold fails the copy.
  EXPECT_FALSE(CopyRecordWide("HC", u"HC\u00E9", 4));
  EXPECT_FALSE(CopyRecordWide("XX", u"XX", 2));
}

TEST(StoreCopyIn, OwnBuffer) {
  std::string own = "old content";
  ASSERT_TRUE(CopyRecordTo(own, 8, "RCabc", 5));
  EXPECT_EQ(own, std::string("RCabc\0\0\0", 8));
  EXPECT_FALSE(CopyRecordTo(own, 8, "RC", -3));
}

// ---- the stored-line rule -------------------------------------------------------------------------------

TEST(StoredLineRule, FieldTrimmingAndPadding) {
  struct Case {
    std::string raw;
    int width;
    std::string stored;
  };
  const Case cases[] = {
      // Full-width spaces around ABC in a field of 10.
      {std::string("\x81\x40" "ABC" "\x81\x40") + "   ", 10, "ABC       "},
      // A number held right-justified behind a space.
      {" 12", 3, "12 "},
      // Bytes after a NUL are not part of the field.
      {std::string("AB\0CD", 5), 5, "AB   "},
      {std::string("\0\0\0", 3), 3, "   "},
      {"", 4, "    "},
      // A full-width character inside the field stays.
      {std::string("A\x81\x40" "B", 4), 4, std::string("A\x81\x40" "B", 4)},
      // Longer than the width: only the field's own bytes count.
      {"ABCDEF", 4, "ABCD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(StoredField(c.raw, c.width), c.stored);
  }
}

TEST(StoredLineRule, LineFromRecord) {
  // Id, a field of 10 with full-width spaces, a field of 3 " 12", a field of 5 with a NUL, CR LF.
  const std::string record = std::string("XX") + "\x81\x40" "ABC" "\x81\x40" "   " + " 12" +
                             std::string("AB\0CD", 5) + "\r\n";
  EXPECT_EQ(BuildStoredLine(record, {10, 3, 5}), "ABC       12 AB   \r\n");
  // A record shorter than its layout still gives a whole line.
  EXPECT_EQ(BuildStoredLine("XXAB", {3, 2}), "AB   \r\n");
}

// The line is mended unit by unit in place; it must equal the units stored one by one, whatever stands at
// a unit's edges: full-width spaces, a two-byte character whose trail byte is "@" (＝ is 81 81, so "＝@"
// ends in 81 40 without a full-width space), a lead byte before a space, long blank runs, NULs.
TEST(StoredLineRule, LineEqualsItsUnitsStoredOneByOne) {
  const std::vector<std::string> units = {
      "12",         " 12",          "12 ",          "\x81\x40" "AB",     "AB\x81\x40",     "\x81\x81@",
      "\x81\x81@ ",  "\x81 ",         "  \x81\x40  ",  "            ",  "ABCDEFGHIJKLMNOPQ", " A B ",
      "\x94\x6E  ",  "9999999",      "\x81",         "@",              "",                "x\x81\x40\x81\x40 ",
      " \x81\x40 12345678901234567890   ",
      // Blank units in a row, then units that start inside the blank run and end past it.
      "    ", "   ", " ", "  X  ", "  ", "   ", "\x81\x40  ", "    ", " \x94\x6E"};
  for (const bool with_nul : {false, true}) {
    std::string record = "XX";
    std::vector<int> widths;
    std::string want;
    for (std::size_t i = 0; i < units.size(); ++i) {
      std::string raw = units[i];
      if (with_nul && i % 3 == 0) raw += std::string("\0" "zz", 3);
      record += raw;
      widths.push_back(static_cast<int>(raw.size()));
      want += StoredField(raw, static_cast<int>(raw.size()));
    }
    SCOPED_TRACE(with_nul ? "with NULs" : "without NULs");
    EXPECT_EQ(BuildStoredLine(record, widths), want + "\r\n");
    // Cut inside a unit: the rest of the line is blank.
    const std::size_t cut = record.size() / 2;
    std::string short_want;
    std::size_t at = 2;
    for (const int w : widths) {
      const std::string raw = at < cut ? record.substr(at, std::min<std::size_t>(w, cut - at)) : "";
      short_want += StoredField(raw, w);
      at += static_cast<std::size_t>(w);
    }
    EXPECT_EQ(BuildStoredLine(record.substr(0, cut), widths), short_want + "\r\n");
  }
}

// Units of random widths made of the bytes that decide what a unit keeps (spaces, both bytes of a full-width
// space, NUL, a lead byte, digits, letters), on both sides of every eight-byte boundary: the line equals
// the units stored one by one.
TEST(StoredLineRule, RandomUnitsEqualTheirUnitsStoredOneByOne) {
  const char alphabet[] = {' ', ' ', ' ', '\x81', '\x40', '@', '\0', '\x94', '1', '2', 'A', 'x'};
  std::uint32_t x = 12345;
  const auto next = [&x](std::uint32_t n) {
    x = x * 1103515245u + 12345u;
    return (x >> 16) % n;
  };
  // One vector for every round: the widths change in the same place, as a temporary layout's would.
  std::vector<int> widths;
  for (int round = 0; round < 400; ++round) {
    std::string record = "XX";
    widths.clear();
    std::string want;
    // Some rounds have hundreds of units, as odds tables do.
    const int count = 1 + static_cast<int>(next(round % 4 == 0 ? 400 : 40));
    // Some rounds are mostly digits or mostly blank, as odds tables are.
    const std::uint32_t plain = next(3);
    for (int i = 0; i < count; ++i) {
      const int width = static_cast<int>(next(12));
      std::string raw;
      for (int k = 0; k < width; ++k) {
        const std::uint32_t pick = next(20);
        raw += pick < 12 ? alphabet[pick] : (plain == 1 ? '7' : plain == 2 ? ' ' : alphabet[next(12)]);
      }
      record += raw;
      widths.push_back(width);
      want += StoredField(raw, width);
    }
    SCOPED_TRACE(round);
    ASSERT_EQ(BuildStoredLine(record, widths), want + "\r\n");
  }
}

// ---- layouts --------------------------------------------------------------------------------------------

TEST(LayoutBuilderTest, NamesUnitsAndChecks) {
  LayoutBuilder b("ZZ", 28, 26);
  b.Field("Head", 2).Numbered("Num", 2, 3).Split("Flags", 4, 1).Group("Item", 2, {2, 1});
  EXPECT_EQ(b.next_start(), 19);
  b.Units(1, 6).Alias("Inner", 3, 2);
  const KindLayout layout = b.Build();
  EXPECT_EQ(layout.units, (std::vector<int>{2, 3, 3, 1, 1, 1, 1, 2, 1, 2, 1, 6}));
  const std::string line = "abcdefghijklmnopqrstuvwx\r\n";
  EXPECT_EQ(layout.Get(line, "Head"), "ab");
  EXPECT_EQ(layout.Get(line, "Num2"), "fgh");
  EXPECT_EQ(layout.Get(line, "Flags"), "ijkl");
  EXPECT_EQ(layout.Get(line, "Item"), "mno");
  EXPECT_EQ(layout.Get(line, "Item", 1), "pqr");
  EXPECT_EQ(layout.Get(line, "Item", 2), "");
  EXPECT_EQ(layout.Get(line, "Item", -1), "");
  EXPECT_EQ(layout.Get(line, "Inner"), "cd");
  EXPECT_EQ(layout.Get(line, "head"), "");
  EXPECT_EQ(layout.Get("abc", "Num1"), "c");  // a short line gives a short field
  // The views read the same bytes, inside the line, without a lookup per read where a caller keeps the field's entry.
  const std::string jp = "ab\x94\x6E\x8F\xEAghijklmnopqrstuvwx\r\n";  // 馬場 at 3-6
  struct ViewCase {
    std::string_view line, name;
    int index;
    std::string_view want;
  };
  const ViewCase views[] = {
      {line, "Num2", 0, "fgh"},  {line, "Item", 1, "pqr"}, {line, "Item", 2, ""}, {line, "Item", -1, ""},
      {line, "Nope", 0, ""},     {"abc", "Num1", 0, "c"},  {"ab", "Num1", 0, ""}, {"", "Head", 0, ""},
      {"abcdefghijklmn", "Item", 0, "mn"},  {"abcdefghijklmn", "Item", 1, ""},
      // A two-byte character is read as bytes, even where the field cuts it in half.
      {jp, "Num1", 0, "\x94\x6E\x8F"}, {jp, "Inner", 0, "\x94\x6E"},
  };
  for (const ViewCase& c : views) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.index) + " of " + std::string(c.line));
    const std::string_view v = layout.View(c.line, c.name, c.index);
    EXPECT_EQ(v, c.want);
    EXPECT_EQ(layout.Get(c.line, c.name, c.index), c.want);
    EXPECT_TRUE(v.empty() || (v.data() >= c.line.data() && v.data() + v.size() <= c.line.data() + c.line.size()));
    if (const FieldSpec* f = layout.Find(c.name)) {
      EXPECT_EQ(FieldView(c.line, *f, c.index), c.want);
    }
  }
  ASSERT_NE(layout.Find("Num1"), nullptr);
  EXPECT_EQ(layout.Find("Num1")->start, 3);

  LayoutBuilder too_short("ZZ", 10, 8);
  too_short.Field("A", 5);
  EXPECT_THROW(too_short.Build(), std::logic_error);
  LayoutBuilder twice("ZZ", 10, 8);
  twice.Field("A", 3).Field("A", 3);
  EXPECT_THROW(twice.Build(), std::logic_error);
}

// ---- upsert ---------------------------------------------------------------------------------------------

TEST_F(StoreFrameTest, ReplaceInPlaceAppendNewKeyAndCreateFolders) {
  const std::string path = DataDir + "ZZ/2023/05/ZZ.dat";
  const std::vector<KeyRange> key = {{1, 4}};
  UpsertStoredLine(path, TestLine("K001", 'a'), key);  // folders missing
  ASSERT_TRUE(fs::is_regular_file(path));
  UpsertStoredLine(path, TestLine("K002", 'b'), key);
  EXPECT_EQ(ReadAll(path), TestLine("K001", 'a') + TestLine("K002", 'b'));

  // The same key again: replaced where it stands, the size stays.
  UpsertStoredLine(path, TestLine("K001", 'c'), key);
  EXPECT_EQ(ReadAll(path), TestLine("K001", 'c') + TestLine("K002", 'b'));
  UpsertStoredLine(path, TestLine("K002", 'c'), key);
  UpsertStoredLine(path, TestLine("K002", 'c'), key);
  EXPECT_EQ(FileSize(path), 40);

  // A new key goes to the end; the lines before keep their places.
  UpsertStoredLine(path, TestLine("K003", 'd'), key);
  EXPECT_EQ(ReadAll(path), TestLine("K001", 'c') + TestLine("K002", 'c') + TestLine("K003", 'd'));
}

TEST_F(StoreFrameTest, OnlyKeyBytesCompared) {
  const std::string path = DataDir + "ZZ/two_keys.dat";
  const std::vector<KeyRange> key = {{1, 2}, {5, 2}};
  UpsertStoredLine(path, TestLine("AAxxBB", '1'), key);
  UpsertStoredLine(path, TestLine("AAyyBB", '2'), key);  // characters 3-4 are no key: replaced
  EXPECT_EQ(ReadAll(path), TestLine("AAyyBB", '2'));
  UpsertStoredLine(path, TestLine("AAyyBC", '3'), key);  // second range differs: appended
  EXPECT_EQ(FileSize(path), 40);
}

TEST_F(StoreFrameTest, FirstOfTwoEqualKeysIsReplaced) {
  const std::string path = DataDir + "ZZ/dup.dat";
  WriteAll(path, TestLine("K001", 'a') + TestLine("K001", 'b'));
  UpsertStoredLine(path, TestLine("K001", 'z'), {{1, 4}});
  EXPECT_EQ(ReadAll(path), TestLine("K001", 'z') + TestLine("K001", 'b'));
}

TEST_F(StoreFrameTest, DamagedTailNeverLeavesTheFileOutOfStep) {
  const std::string path = DataDir + "ZZ/tail.dat";
  const std::string piece = "K009pie";  // an interrupted line
  WriteAll(path, TestLine("K001", 'a') + piece);
  UpsertStoredLine(path, TestLine("K002", 'b'), {{1, 4}});
  EXPECT_EQ(ReadAll(path), TestLine("K001", 'a') + TestLine("K002", 'b'));

  // A replace leaves the tail alone; the next new key again lands on the boundary.
  WriteAll(path, TestLine("K001", 'a') + piece);
  UpsertStoredLine(path, TestLine("K001", 'c'), {{1, 4}});
  EXPECT_EQ(ReadAll(path), TestLine("K001", 'c') + piece);
  // A piece holding the new key is completed at its start.
  UpsertStoredLine(path, TestLine("K009", 'd'), {{1, 4}});
  EXPECT_EQ(ReadAll(path), TestLine("K001", 'c') + TestLine("K009", 'd'));

  // Append mode too.
  WriteAll(path, TestLine("K001", 'a') + piece);
  UpsertStoredLine(path, TestLine("K001", 'e'), {});
  EXPECT_EQ(ReadAll(path), TestLine("K001", 'a') + TestLine("K001", 'e'));
}

TEST_F(StoreFrameTest, AppendModeNeverScans) {
  const std::string path = DataDir + "HC/2023/HC202305A.dat";
  UpsertStoredLine(path, TestLine("K001", 'a'), {});
  UpsertStoredLine(path, TestLine("K001", 'a'), {});
  EXPECT_EQ(ReadAll(path), TestLine("K001", 'a') + TestLine("K001", 'a'));
}

TEST_F(StoreFrameTest, EmptyFileGetsTheLineAtItsStart) {
  const std::string path = DataDir + "ZZ/empty.dat";
  WriteAll(path, "");
  UpsertStoredLine(path, TestLine("K001", 'a'), {{1, 4}});
  EXPECT_EQ(ReadAll(path), TestLine("K001", 'a'));
}

TEST_F(StoreFrameTest, MergeSeesTheMatchedBlock) {
  const std::string path = DataDir + "ZZ/merge.dat";
  std::vector<std::string> seen;
  const MergeHook hook = [&](std::string& line, const std::string_view* matched) {
    seen.push_back(matched ? std::string(*matched) : "none");
    if (matched) line[10] = (*matched)[10];  // keep a character of the replaced line
  };
  UpsertStoredLine(path, TestLine("K001", 'a'), {{1, 4}}, hook);
  UpsertStoredLine(path, TestLine("K001", 'b'), {{1, 4}}, hook);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "none");
  EXPECT_EQ(seen[1], TestLine("K001", 'a'));
  std::string expected = TestLine("K001", 'b');
  expected[10] = 'a';
  EXPECT_EQ(ReadAll(path), expected);

  const MergeHook grows = [](std::string& line, const std::string_view*) { line += "x"; };
  EXPECT_THROW(UpsertStoredLine(path, TestLine("K002", 'b'), {{1, 4}}, grows), std::logic_error);
  EXPECT_EQ(ReadAll(path), expected);
}

TEST_F(StoreFrameTest, BadArgumentsWriteNothing) {
  const std::string path = DataDir + "ZZ/bad.dat";
  EXPECT_THROW(UpsertStoredLine("", TestLine("K001", 'a'), {{1, 4}}), std::invalid_argument);
  EXPECT_THROW(UpsertStoredLine(path, TestLine("K001", 'a'), {{19, 4}}), std::invalid_argument);
  EXPECT_THROW(UpsertStoredLine(path, "", {{1, 4}}), std::invalid_argument);
  EXPECT_FALSE(fs::exists(path));
}

// A pwrite that puts only half of the bytes on disk (a full disk).
void InjectShortWrites() {
  SetPwriteHookForTests([](int fd, const void* buf, std::size_t count, std::int64_t offset) -> long {
    return static_cast<long>(::pwrite(fd, buf, count / 2, static_cast<off_t>(offset)));
  });
}

TEST_F(StoreFrameTest, ShortWriteOnReplaceOrAppendLeavesTheFileAsItWas) {
  const std::string path = DataDir + "ZZ/short.dat";
  const std::string before = TestLine("K001", 'a') + TestLine("K002", 'b');
  WriteAll(path, before);
  InjectShortWrites();
  EXPECT_THROW(UpsertStoredLine(path, TestLine("K002", 'z'), {{1, 4}}), FileError);  // replace
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_THROW(UpsertStoredLine(path, TestLine("K003", 'z'), {{1, 4}}), FileError);  // append
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_THROW(UpsertStoredLine(path, TestLine("K003", 'z'), {}), FileError);  // append mode
  EXPECT_EQ(ReadAll(path), before);

  // Over a damaged tail: the piece comes back too.
  const std::string damaged = before + "K0";
  WriteAll(path, damaged);
  EXPECT_THROW(UpsertStoredLine(path, TestLine("K003", 'z'), {{1, 4}}), FileError);
  EXPECT_EQ(ReadAll(path), damaged);

  // A new file that could not be written whole is not left behind half written.
  const std::string fresh = DataDir + "ZZ/fresh.dat";
  EXPECT_THROW(UpsertStoredLine(fresh, TestLine("K001", 'a'), {{1, 4}}), FileError);
  EXPECT_FALSE(fs::exists(fresh) && fs::file_size(fresh) != 0);

  SetPwriteHookForTests(nullptr);
  UpsertStoredLine(path, TestLine("K002", 'z'), {{1, 4}});
  EXPECT_EQ(ReadAll(path), TestLine("K001", 'a') + TestLine("K002", 'z') + "K0");
}

TEST_F(StoreFrameTest, FailedWriteRaises) {
  const std::string path = DataDir + "ZZ/fail.dat";
  const std::string before = TestLine("K001", 'a');
  WriteAll(path, before);
  SetPwriteHookForTests([](int, const void*, std::size_t, std::int64_t) -> long {
    errno = ENOSPC;
    return -1;
  });
  try {
    UpsertStoredLine(path, TestLine("K001", 'b'), {{1, 4}});
    FAIL() << "no FileError";
  } catch (const FileError& e) {
    EXPECT_EQ(e.path(), path);
    EXPECT_EQ(e.error_number(), ENOSPC);
  }
  EXPECT_EQ(ReadAll(path), before);
}

// ---- reading --------------------------------------------------------------------------------------------

TEST(StoredLines, SplitInStepAndOutOfStep) {
  // Lines in step keep a stray LF inside a field.
  const std::string a = "K001a\nb\r\n";
  const std::string b = "K002cde\r\n";
  const std::string in_step = a + b;
  auto lines = SplitStoredLines(in_step, 9);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "K001a\nb");
  EXPECT_EQ(lines[1], "K002cde");

  // From a damaged place on, text lines.
  const std::string damaged = b + "K0\r\n" + b + "tail";
  lines = SplitStoredLines(damaged, 9);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "K002cde");
  EXPECT_EQ(lines[1], "K0");
  EXPECT_EQ(lines[2], "K002cde");
  EXPECT_EQ(lines[3], "tail");

  EXPECT_TRUE(SplitStoredLines("", 9).empty());
}

TEST_F(StoreFrameTest, FindStoredLineByKeyRanges) {
  const std::string path = DataDir + "ZZ/find.dat";
  WriteAll(path, TestLine("K001", 'a') + TestLine("K002", 'b') + TestLine("K002", 'c'));
  EXPECT_EQ(FindStoredLine(path, 20, {{1, 4}}, {"K002"}), TestLine("K002", 'b').substr(0, 18));
  EXPECT_EQ(FindStoredLine(path, 20, {{1, 2}, {4, 1}}, {"K0", "1"}), TestLine("K001", 'a').substr(0, 18));
  EXPECT_EQ(FindStoredLine(path, 20, {{1, 4}}, {"K003"}), "");
  EXPECT_EQ(FindStoredLine(path, 20, {{1, 4}}, {"K00"}), "");  // not at full width
  EXPECT_EQ(FindStoredLine(DataDir + "ZZ/none.dat", 20, {{1, 4}}, {"K001"}), "");
  EXPECT_EQ(FindStoredLine("", 20, {{1, 4}}, {"K001"}), "");
}

// The finder over held content answers as the finder over the file: in step, out of step (a line without its
// CR puts the rest out of step), twice the same key, a torn tail, keys of every width.
TEST_F(StoreFrameTest, FindingInHeldContentAnswersAsTheFileFinder) {
  const std::string path = DataDir + "ZZ/held.dat";
  const std::string content = TestLine("K001", 'a') + TestLine("K102", 'b') + "K203xx\n" + TestLine("K002", 'c') +
                              TestLine("K002", 'd') + TestLine("K301", 'e') + "K4";
  WriteAll(path, content);
  const std::vector<std::vector<KeyRange>> keys = {{{1, 4}}, {{1, 2}, {4, 1}}, {{2, 1}, {3, 2}}, {{1, 4}, {5, 2}}};
  const std::vector<std::vector<std::string_view>> values = {
      {"K001"}, {"K002"}, {"K301"}, {"K203"}, {"K4"}, {"K00"}, {"K1", "2"}, {"K0", "2"}, {"0", "01"}, {"3", "01"},
      {"K002", "cc"}, {"K002", "dd"}, {"K203", "xx"}};
  for (const auto& key : keys)
    for (const auto& v : values) {
      if (v.size() != key.size()) continue;
      const std::optional<std::string_view> held = FindStoredLineIn(content, 20, key, v);
      EXPECT_EQ(held ? std::string(*held) : "", FindStoredLine(path, 20, key, v)) << v[0];
    }
}

}  // namespace
}  // namespace kelto
