#pragma once
// The store frame: record kinds, record buffers and their copy-in, the stored-line rule, field layouts as
// data, and the upsert that puts a line into its file.
//
// A stored line is a JV-Data record without its two-character id, every field cut at its first NUL,
// trimmed of half- and full-width spaces and left-justified to its width, ended by CR LF.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

// ---- kinds ----------------------------------------------------------------------------------------------

struct KindInfo {
  std::string_view kind;  // "RA"; previous layouts are "UMOld", "BROld", "HNOld", "SKOld", "CKOld"
  int record_length;      // JV-Data bytes, id and CR LF included (0: a line of the program's own, no record)
  int line_length;        // stored bytes, CR LF included (0: not stored as a line)
};
// Besides the JV-Data kinds the table holds the lines of the program's own, without a record buffer:
// "SD" (201), "SDOld" (197), "BB" (108) and "RaceIndex" (the horse race index, 1549).
// nullptr for an unknown kind.
const KindInfo* FindKind(std::string_view kind);
const std::vector<KindInfo>& AllKinds();

// ---- record buffers -------------------------------------------------------------------------------------

// One buffer per JV-Data kind holding the last record copied in, byte for byte (size = record length).
extern std::string RecordTK, RecordRA, RecordSE, RecordHR, RecordO1, RecordO2, RecordO3, RecordO4, RecordO5,
    RecordO6, RecordWF, RecordUM, RecordKS, RecordCH, RecordBR, RecordBN, RecordHN, RecordSK, RecordHY,
    RecordCK, RecordRC, RecordHC, RecordWH, RecordWE, RecordAV, RecordJC, RecordTC, RecordCC;
extern std::string RecordUMOld, RecordBROld, RecordHNOld, RecordSKOld, RecordCKOld;
// Refills every buffer with NUL bytes at its kind's record length (start-up and tests).
void ResetRecordBuffers();
// The buffer of a kind ("RA", "UMOld", ...); nullptr for an unknown kind.
std::string* RecordBuffer(std::string_view kind);

// ---- copy-in --------------------------------------------------------------------------------------------

// Copies the first `size` bytes of a record (CP932 bytes as the data control delivered them) into the
// kind's buffer: never more than the data holds or the buffer holds. The rest of the buffer is cleared
// (NUL) first, so a short record never carries fields of the previous one. False for an unknown kind or
// a negative size.
bool CopyRecord(std::string_view kind, std::string_view data, int size);
// A wide-string source (UTF-16): converted to CP932 here, the one place that does so; false when the
// conversion fails.
bool CopyRecordWide(std::string_view kind, std::u16string_view data, int size);
// The same copy into a buffer of the caller's own (the record-time dialog keeps its own RC buffer): the
// buffer is resized to `record_length`, cleared, then filled. False for a negative size or length.
bool CopyRecordTo(std::string& record, int record_length, std::string_view data, int size);

// Named members, one per buffer (CopyRecordTK fills RecordTK ...), all CopyRecord underneath.
bool CopyRecordTK(std::string_view data, int size);
bool CopyRecordRA(std::string_view data, int size);
bool CopyRecordSE(std::string_view data, int size);
bool CopyRecordHR(std::string_view data, int size);
bool CopyRecordO1(std::string_view data, int size);
bool CopyRecordO2(std::string_view data, int size);
bool CopyRecordO3(std::string_view data, int size);
bool CopyRecordO4(std::string_view data, int size);
bool CopyRecordO5(std::string_view data, int size);
bool CopyRecordO6(std::string_view data, int size);
bool CopyRecordWF(std::string_view data, int size);
bool CopyRecordUM(std::string_view data, int size);
bool CopyRecordKS(std::string_view data, int size);
bool CopyRecordCH(std::string_view data, int size);
bool CopyRecordBR(std::string_view data, int size);
bool CopyRecordBN(std::string_view data, int size);
bool CopyRecordHN(std::string_view data, int size);
bool CopyRecordSK(std::string_view data, int size);
bool CopyRecordHY(std::string_view data, int size);
bool CopyRecordCK(std::string_view data, int size);
bool CopyRecordRC(std::string_view data, int size);
bool CopyRecordHC(std::string_view data, int size);
bool CopyRecordWH(std::string_view data, int size);
bool CopyRecordWE(std::string_view data, int size);
bool CopyRecordAV(std::string_view data, int size);
bool CopyRecordJC(std::string_view data, int size);
bool CopyRecordTC(std::string_view data, int size);
bool CopyRecordCC(std::string_view data, int size);
bool CopyRecordUMOld(std::string_view data, int size);
bool CopyRecordBROld(std::string_view data, int size);
bool CopyRecordHNOld(std::string_view data, int size);
bool CopyRecordSKOld(std::string_view data, int size);
bool CopyRecordCKOld(std::string_view data, int size);

// ---- layouts as data ------------------------------------------------------------------------------------

// A field an extractor hands out by name: `length` bytes from `start` (1-based, in the stored line).
// Repeated items: item i (0-based, i < count) starts at start + i * stride.
struct FieldSpec {
  std::string_view name;
  int start;
  int length;
  int count = 1;
  int stride = 0;
};

struct KindLayout {
  std::string_view kind;
  int record_length;
  int line_length;
  // The stored units in record order, after the two-character id: the width of each unit as the record
  // holds it. Each unit is cut at NUL, TrimSpaces'd and PadRight'ed to its width.
  std::vector<int> units;
  std::vector<FieldSpec> fields;

  // The field of `name` (item `index`) from a stored line, exactly as stored (trailing spaces kept);
  // "" for a name the layout does not have or an index out of range; shorter or "" where the line ends
  // inside or before the field. Lookup is by a hash table built once.
  std::string Get(std::string_view line, std::string_view name, int index = 0) const;
  // The same bytes as a view into `line`, for callers that only compare or convert: valid while the line's
  // bytes are (never pass a temporary line).
  std::string_view View(std::string_view line, std::string_view name, int index = 0) const;
  // The field of `name` (the first of a repeated name); nullptr for a name the layout does not have. Hot
  // loops look a field up once and read it with FieldView.
  const FieldSpec* Find(std::string_view name) const;

 private:
  friend class LayoutBuilder;
  void BuildIndex() const;
  mutable std::vector<std::pair<std::string_view, int>> sorted_;  // name -> index into fields, built once
  // Open addressing over a power-of-two table: index into fields + 1, 0 for an empty slot.
  mutable std::vector<int> slots_;
};

// Item `index` of field `f` of a stored line as a view into it, clamped as Copy clamps: shorter or "" where
// the line ends inside or before the field; "" for an index outside 0 .. count - 1.
std::string_view FieldView(std::string_view line, const FieldSpec& f, int index = 0);
// The same for a field looked up once with Find: "" when the layout has no such field (nullptr).
inline std::string_view FieldOf(std::string_view line, const FieldSpec* f) {
  return f ? FieldView(line, *f) : std::string_view();
}

// Stable storage for field names made at run time ("PayTansyoUmaban1"): the view lives for the whole run.
std::string_view InternName(std::string_view name);

// Builds a KindLayout in record order. Each call adds stored units (and the names an extractor hands out)
// at the running position, which starts at character 1 of the line (record byte 3). Names are interned.
class LayoutBuilder {
 public:
  LayoutBuilder(std::string_view kind, int record_length, int line_length);
  // One field, one unit.
  LayoutBuilder& Field(std::string_view name, int width);
  // name1 .. name<count>, one unit each.
  LayoutBuilder& Numbered(std::string_view name, int count, int width);
  // One name over `count` units of `unit_width` (lap times, flag arrays).
  LayoutBuilder& Split(std::string_view name, int count, int unit_width);
  // A repeated item: one name with count and stride (the item's width), each item stored as `item_units`.
  LayoutBuilder& Group(std::string_view name, int count, const std::vector<int>& item_units);
  // Stored units without a name of their own.
  LayoutBuilder& Units(int count, int width);
  // A name over `length` characters from `start` that adds no units (a field inside units already laid).
  LayoutBuilder& Alias(std::string_view name, int start, int length, int count = 1, int stride = 0);
  // DataKubun (1), MakeDate (8, one unit), Year (4), MonthDay (4), JyoCD (2), Kaiji (2), Nichiji (2),
  // RaceNum (2): the header of every race kind, characters 1-25.
  LayoutBuilder& RaceHeader();
  // 1-based start of the next unit.
  int next_start() const { return next_; }
  // Checks that the units fill the line before its CR LF and that every name is unique; throws
  // std::logic_error otherwise (a wrong table must not reach the store).
  KindLayout Build();

 private:
  KindLayout layout_;
  int next_ = 1;
};

// Builds the stored line (CR LF included) from a record laid out by `units`, starting at record byte 3.
std::string BuildStoredLine(std::string_view record, const std::vector<int>& units);
// The same into `line` (its buffer reused by a writer that builds a line per record).
void BuildStoredLineInto(std::string& line, std::string_view record, const std::vector<int>& units);
// The stored line (CR LF included) of `record` under `layout`. std::logic_error when the line does not
// come out at the layout's line length (a wrong table must never reach a file).
std::string BuildKindLine(std::string_view record, const KindLayout& layout);
// One unit: bytes up to the first NUL, TrimSpaces, PadRight(width).
std::string StoredField(std::string_view raw, int width);
// The same unit appended to `line`.
void AppendStoredField(std::string& line, std::string_view raw, int width);

// ---- writing --------------------------------------------------------------------------------------------

struct KeyRange {
  int start;   // 1-based, in the stored line
  int length;
};

// Completes a merging kind's new line from the matched block (nullptr: nothing matched). The block is a view
// into the file's content as read for the upsert, valid during the call.
using MergeHook = std::function<void(std::string& new_line, const std::string_view* matched_block)>;

// Replaces the first line of the file whose key bytes equal those of `line`, in place; else appends.
// `key` empty: append mode (HC). Creates the file's folder levels when missing. The line length is the
// length of `line` (checked by the caller against its kind). Only lines a reader takes whole (see
// SplitStoredLines) are matched, wherever they stand. A new line goes right after the file's last CR LF:
// a torn tail (bytes after the last line end) is overwritten and so repaired, a whole line never is, and a
// file that is out of step but ends with CR LF stays out of step. A short write puts back what was there
// and raises FileError. An empty path or line, a key range outside the line or a merge that changes the
// line's length is a program fault (std::invalid_argument / std::logic_error) and writes nothing.
void UpsertStoredLine(const std::string& path, const std::string& line, const std::vector<KeyRange>& key,
                      const MergeHook& merge = nullptr);
// The same, with the merge made in `line` itself (no copy of the line): afterwards `line` holds what was
// written. For writers that build their line in a buffer of their own for each record.
void UpsertStoredLineInPlace(const std::string& path, std::string& line, const std::vector<KeyRange>& key,
                             const MergeHook& merge);

// ---- reading --------------------------------------------------------------------------------------------

// The stored lines of a file's content, without their CR LF. Lines in step are taken as whole blocks of
// `line_length` ending in CR LF (a stray LF inside a field cannot split a line); from a place that is out
// of step (a file damaged by an older writer) the rest is read as text lines ended by LF (CR dropped).
std::vector<std::string_view> SplitStoredLines(std::string_view content, int line_length);

// The first stored line (without CR LF) whose characters at each key range equal the matching value,
// exactly; "" when the path is "", the file is missing or no line matches. The file is read in one read;
// FileError when it exists but cannot be read. `key` and `values` have the same size.
std::string FindStoredLine(const std::string& path, int line_length, const std::vector<KeyRange>& key,
                           const std::vector<std::string_view>& values);

// The same finder over a file's content (as NextFixedLine splits it): the line as a view into `content`;
// nullopt when none matches.
std::optional<std::string_view> FindStoredLineIn(std::string_view content, int line_length,
                                                 const std::vector<KeyRange>& key,
                                                 const std::vector<std::string_view>& values);

// Records skipped because a key piece failed its check (never written elsewhere). Reset by tests.
extern std::int64_t SkippedKeyRecords;

}  // namespace kelto
