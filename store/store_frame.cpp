#include "store/store_frame.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include "platform/fs/files.h"
#include "platform/fs/write_batch.h"
#include "platform/text/cp932.h"
#include "store/kept_lookups.h"
#include "store/text_helpers.h"

namespace kelto {

// ---- kinds and record buffers ---------------------------------------------------------------------------

std::string RecordTK(21657, '\0'), RecordRA(1272, '\0'), RecordSE(555, '\0'), RecordHR(719, '\0'),
    RecordO1(962, '\0'), RecordO2(2042, '\0'), RecordO3(2654, '\0'), RecordO4(4031, '\0'),
    RecordO5(12293, '\0'), RecordO6(83285, '\0'), RecordWF(7215, '\0'), RecordUM(1609, '\0'),
    RecordKS(4173, '\0'), RecordCH(3862, '\0'), RecordBR(545, '\0'), RecordBN(477, '\0'), RecordHN(251, '\0'),
    RecordSK(208, '\0'), RecordHY(123, '\0'), RecordCK(6870, '\0'), RecordRC(501, '\0'), RecordHC(60, '\0'),
    RecordWH(847, '\0'), RecordWE(42, '\0'), RecordAV(78, '\0'), RecordJC(161, '\0'), RecordTC(45, '\0'),
    RecordCC(50, '\0');
// The previous CK layout keeps every place the condensed line reads at the current positions, so its
// buffer has the current length.
std::string RecordUMOld(1577, '\0'), RecordBROld(537, '\0'), RecordHNOld(245, '\0'), RecordSKOld(178, '\0'),
    RecordCKOld(6870, '\0');

std::int64_t SkippedKeyRecords = 0;

namespace {

struct KindEntry {
  KindInfo info;
  std::string* buffer;  // nullptr for the lines of the program's own
};

const std::vector<KindEntry>& KindEntries() {
  static const std::vector<KindEntry> entries = {
      {{"TK", 21657, 21655}, &RecordTK},  {{"RA", 1272, 1270}, &RecordRA},   {{"SE", 555, 566}, &RecordSE},
      {{"HR", 719, 717}, &RecordHR},      {{"O1", 962, 960}, &RecordO1},     {{"O2", 2042, 2040}, &RecordO2},
      {{"O3", 2654, 2652}, &RecordO3},    {{"O4", 4031, 4029}, &RecordO4},   {{"O5", 12293, 12291}, &RecordO5},
      {{"O6", 83285, 83283}, &RecordO6},  {{"WF", 7215, 7213}, &RecordWF},   {{"UM", 1609, 1607}, &RecordUM},
      {{"KS", 4173, 4171}, &RecordKS},    {{"CH", 3862, 3860}, &RecordCH},   {{"BR", 545, 543}, &RecordBR},
      {{"BN", 477, 475}, &RecordBN},      {{"HN", 251, 249}, &RecordHN},     {{"SK", 208, 206}, &RecordSK},
      {{"HY", 123, 121}, &RecordHY},      {{"CK", 6870, 234}, &RecordCK},    {{"RC", 501, 499}, &RecordRC},
      {{"HC", 60, 58}, &RecordHC},        {{"WH", 847, 0}, &RecordWH},       {{"WE", 42, 0}, &RecordWE},
      {{"AV", 78, 0}, &RecordAV},         {{"JC", 161, 0}, &RecordJC},       {{"TC", 45, 0}, &RecordTC},
      {{"CC", 50, 0}, &RecordCC},         {{"UMOld", 1577, 1575}, &RecordUMOld},
      {{"BROld", 537, 535}, &RecordBROld}, {{"HNOld", 245, 243}, &RecordHNOld},
      {{"SKOld", 178, 176}, &RecordSKOld}, {{"CKOld", 6870, 234}, &RecordCKOld},
      {{"SD", 0, 201}, nullptr},          {{"SDOld", 0, 197}, nullptr},      {{"BB", 0, 108}, nullptr},
      {{"RaceIndex", 0, 1549}, nullptr},
  };
  return entries;
}

const KindEntry* FindEntry(std::string_view kind) {
  if (kind.empty()) return nullptr;
  // Every record is copied in by its kind: the first byte and the length rule out most kinds without a call.
  for (const KindEntry& e : KindEntries())
    if (e.info.kind.size() == kind.size() && e.info.kind[0] == kind[0] && e.info.kind == kind) return &e;
  return nullptr;
}

}  // namespace

const KindInfo* FindKind(std::string_view kind) {
  const KindEntry* e = FindEntry(kind);
  return e ? &e->info : nullptr;
}

const std::vector<KindInfo>& AllKinds() {
  static const std::vector<KindInfo> kinds = [] {
    std::vector<KindInfo> v;
    for (const KindEntry& e : KindEntries()) v.push_back(e.info);
    return v;
  }();
  return kinds;
}

void ResetRecordBuffers() {
  for (const KindEntry& e : KindEntries())
    if (e.buffer) e.buffer->assign(static_cast<std::size_t>(e.info.record_length), '\0');
}

std::string* RecordBuffer(std::string_view kind) {
  const KindEntry* e = FindEntry(kind);
  return e ? e->buffer : nullptr;
}

// ---- copy-in --------------------------------------------------------------------------------------------

bool CopyRecordTo(std::string& record, int record_length, std::string_view data, int size) {
  if (size < 0 || record_length < 0) return false;
  // A short record must not inherit the tail of the previous one: what the data does not fill is cleared.
  record.resize(static_cast<std::size_t>(record_length));
  const std::size_t n = std::min({static_cast<std::size_t>(size), data.size(), record.size()});
  if (n > 0) std::memcpy(record.data(), data.data(), n);
  std::memset(record.data() + n, 0, record.size() - n);
  return true;
}

bool CopyRecord(std::string_view kind, std::string_view data, int size) {
  const KindEntry* e = FindEntry(kind);
  if (!e || !e->buffer) return false;
  return CopyRecordTo(*e->buffer, e->info.record_length, data, size);
}

bool CopyRecordWide(std::string_view kind, std::u16string_view data, int size) {
  if (!RecordBuffer(kind) || size < 0) return false;
  bool ok = true;
  const std::string cp932 = Utf16ToCp932(data, &ok);
  if (!ok) return false;
  return CopyRecord(kind, cp932, size);
}

bool CopyRecordTK(std::string_view data, int size) { return CopyRecord("TK", data, size); }
bool CopyRecordRA(std::string_view data, int size) { return CopyRecord("RA", data, size); }
bool CopyRecordSE(std::string_view data, int size) { return CopyRecord("SE", data, size); }
bool CopyRecordHR(std::string_view data, int size) { return CopyRecord("HR", data, size); }
bool CopyRecordO1(std::string_view data, int size) { return CopyRecord("O1", data, size); }
bool CopyRecordO2(std::string_view data, int size) { return CopyRecord("O2", data, size); }
bool CopyRecordO3(std::string_view data, int size) { return CopyRecord("O3", data, size); }
bool CopyRecordO4(std::string_view data, int size) { return CopyRecord("O4", data, size); }
bool CopyRecordO5(std::string_view data, int size) { return CopyRecord("O5", data, size); }
bool CopyRecordO6(std::string_view data, int size) { return CopyRecord("O6", data, size); }
bool CopyRecordWF(std::string_view data, int size) { return CopyRecord("WF", data, size); }
bool CopyRecordUM(std::string_view data, int size) { return CopyRecord("UM", data, size); }
bool CopyRecordKS(std::string_view data, int size) { return CopyRecord("KS", data, size); }
bool CopyRecordCH(std::string_view data, int size) { return CopyRecord("CH", data, size); }
bool CopyRecordBR(std::string_view data, int size) { return CopyRecord("BR", data, size); }
bool CopyRecordBN(std::string_view data, int size) { return CopyRecord("BN", data, size); }
bool CopyRecordHN(std::string_view data, int size) { return CopyRecord("HN", data, size); }
bool CopyRecordSK(std::string_view data, int size) { return CopyRecord("SK", data, size); }
bool CopyRecordHY(std::string_view data, int size) { return CopyRecord("HY", data, size); }
bool CopyRecordCK(std::string_view data, int size) { return CopyRecord("CK", data, size); }
bool CopyRecordRC(std::string_view data, int size) { return CopyRecord("RC", data, size); }
bool CopyRecordHC(std::string_view data, int size) { return CopyRecord("HC", data, size); }
bool CopyRecordWH(std::string_view data, int size) { return CopyRecord("WH", data, size); }
bool CopyRecordWE(std::string_view data, int size) { return CopyRecord("WE", data, size); }
bool CopyRecordAV(std::string_view data, int size) { return CopyRecord("AV", data, size); }
bool CopyRecordJC(std::string_view data, int size) { return CopyRecord("JC", data, size); }
bool CopyRecordTC(std::string_view data, int size) { return CopyRecord("TC", data, size); }
bool CopyRecordCC(std::string_view data, int size) { return CopyRecord("CC", data, size); }
bool CopyRecordUMOld(std::string_view data, int size) { return CopyRecord("UMOld", data, size); }
bool CopyRecordBROld(std::string_view data, int size) { return CopyRecord("BROld", data, size); }
bool CopyRecordHNOld(std::string_view data, int size) { return CopyRecord("HNOld", data, size); }
bool CopyRecordSKOld(std::string_view data, int size) { return CopyRecord("SKOld", data, size); }
bool CopyRecordCKOld(std::string_view data, int size) { return CopyRecord("CKOld", data, size); }

// ---- layouts --------------------------------------------------------------------------------------------

std::string_view InternName(std::string_view name) {
  // Node-based: an element never moves, so the views handed out stay valid.
  static std::set<std::string, std::less<>> pool;
  auto it = pool.find(name);
  if (it == pool.end()) it = pool.emplace(name).first;
  return *it;
}

namespace {

// Names ordered by length first: most comparisons of a lookup end there, without comparing bytes.
bool NameBefore(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Mixes the length with the first and the last eight bytes (four, or single bytes, for a short name): the
// names of a layout that share both ends and the length are rare, and a probe sorts them out.
std::uint64_t NameHash(std::string_view name) {
  const std::size_t n = name.size();
  std::uint64_t head = 0, tail = 0;
  if (n >= 8) {
    std::memcpy(&head, name.data(), 8);
    std::memcpy(&tail, name.data() + n - 8, 8);
  } else if (n >= 4) {  // two overlapping pieces of four cover every byte
    std::uint32_t a = 0, b = 0;
    std::memcpy(&a, name.data(), 4);
    std::memcpy(&b, name.data() + n - 4, 4);
    head = a;
    tail = b;
  } else if (n > 0) {
    head = static_cast<unsigned char>(name[0]) | static_cast<unsigned char>(name[n / 2]) << 8 |
           static_cast<unsigned char>(name[n - 1]) << 16;
  }
  std::uint64_t h = head * 0x9E3779B97F4A7C15ull ^ (tail + n) * 0xC2B2AE3D27D4EB4Full;
  return h ^ (h >> 31);
}

}  // namespace

void KindLayout::BuildIndex() const {
  sorted_.clear();
  sorted_.reserve(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) sorted_.emplace_back(fields[i].name, static_cast<int>(i));
  // Stable, so with a repeated name the first entry wins, as a linear scan of the table would.
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [](const auto& a, const auto& b) { return NameBefore(a.first, b.first); });
  std::size_t size = 8;
  while (size < fields.size() * 2) size *= 2;
  slots_.assign(size, 0);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    for (std::size_t slot = NameHash(fields[i].name) & (size - 1);; slot = (slot + 1) & (size - 1)) {
      const int taken = slots_[slot];
      if (taken == 0) {
        slots_[slot] = static_cast<int>(i) + 1;
        break;
      }
      if (fields[static_cast<std::size_t>(taken - 1)].name == fields[i].name) break;  // the first keeps it
    }
  }
}

const FieldSpec* KindLayout::Find(std::string_view name) const {
  if (slots_.empty() || sorted_.size() != fields.size()) BuildIndex();
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = NameHash(name) & mask;; slot = (slot + 1) & mask) {
    const int taken = slots_[slot];
    if (taken == 0) return nullptr;
    const FieldSpec& f = fields[static_cast<std::size_t>(taken - 1)];
    if (f.name == name) return &f;
  }
}

std::string_view FieldView(std::string_view line, const FieldSpec& f, int index) {
  if (index < 0 || index >= f.count) return {};
  return CopyView(line, f.start + index * f.stride, f.length);
}

std::string_view KindLayout::View(std::string_view line, std::string_view name, int index) const {
  const FieldSpec* f = Find(name);
  return f ? FieldView(line, *f, index) : std::string_view();
}

std::string KindLayout::Get(std::string_view line, std::string_view name, int index) const {
  return std::string(View(line, name, index));
}

LayoutBuilder::LayoutBuilder(std::string_view kind, int record_length, int line_length) {
  layout_.kind = InternName(kind);
  layout_.record_length = record_length;
  layout_.line_length = line_length;
}

LayoutBuilder& LayoutBuilder::Field(std::string_view name, int width) {
  layout_.fields.push_back({InternName(name), next_, width});
  layout_.units.push_back(width);
  next_ += width;
  return *this;
}

LayoutBuilder& LayoutBuilder::Numbered(std::string_view name, int count, int width) {
  for (int i = 1; i <= count; ++i) Field(std::string(name) + IntToStr(i), width);
  return *this;
}

LayoutBuilder& LayoutBuilder::Split(std::string_view name, int count, int unit_width) {
  layout_.fields.push_back({InternName(name), next_, count * unit_width});
  return Units(count, unit_width);
}

LayoutBuilder& LayoutBuilder::Group(std::string_view name, int count, const std::vector<int>& item_units) {
  int item_width = 0;
  for (int w : item_units) item_width += w;
  layout_.fields.push_back({InternName(name), next_, item_width, count, item_width});
  for (int i = 0; i < count; ++i)
    for (int w : item_units) {
      layout_.units.push_back(w);
      next_ += w;
    }
  return *this;
}

LayoutBuilder& LayoutBuilder::Units(int count, int width) {
  for (int i = 0; i < count; ++i) {
    layout_.units.push_back(width);
    next_ += width;
  }
  return *this;
}

LayoutBuilder& LayoutBuilder::Alias(std::string_view name, int start, int length, int count, int stride) {
  layout_.fields.push_back({InternName(name), start, length, count, stride});
  return *this;
}

LayoutBuilder& LayoutBuilder::RaceHeader() {
  return Field("DataKubun", 1)
      .Field("MakeDate", 8)
      .Field("Year", 4)
      .Field("MonthDay", 4)
      .Field("JyoCD", 2)
      .Field("Kaiji", 2)
      .Field("Nichiji", 2)
      .Field("RaceNum", 2);
}

KindLayout LayoutBuilder::Build() {
  const std::string kind(layout_.kind);
  if (next_ - 1 != layout_.line_length - 2)
    throw std::logic_error("layout " + kind + ": units fill " + IntToStr(next_ - 1) + " characters, the line holds " +
                           IntToStr(layout_.line_length - 2));
  layout_.BuildIndex();
  for (std::size_t i = 1; i < layout_.sorted_.size(); ++i)
    if (layout_.sorted_[i - 1].first == layout_.sorted_[i].first)
      throw std::logic_error("layout " + kind + ": field name twice: " + std::string(layout_.sorted_[i].first));
  return layout_;
}

// ---- the stored-line rule -------------------------------------------------------------------------------

namespace {

constexpr char kFullWidthLead = '\x81';  // a full-width space is 81 40

// The text a unit keeps: its bytes up to the first NUL, TrimSpaces'd (padding aside).
std::string_view StoredFieldText(std::string_view raw) {
  std::size_t n = 0;
  while (n < raw.size() && raw[n] != '\0') ++n;  // units are short: a loop beats a call to memchr
  return TrimSpacesView(raw.substr(0, n));
}

}  // namespace

void AppendStoredField(std::string& line, std::string_view raw, int width) {
  if (width < 0) width = 0;
  if (raw.size() > static_cast<std::size_t>(width)) raw = raw.substr(0, static_cast<std::size_t>(width));
  AppendPadRight(line, StoredFieldText(raw), width);
}

std::string StoredField(std::string_view raw, int width) {
  std::string field;
  AppendStoredField(field, raw, width);
  return field;
}

namespace {

// The first place at or after `from` whose byte can make a unit's stored text differ from its bytes: a NUL,
// a 40 (the second byte of a full-width space, 81 40), or a byte other than a space right after a space
// (text after leading spaces); the size of `s` when there is none. A unit without such a byte, other than
// at its first place, keeps its bytes: it starts with no space (or is blank), and trimming takes only
// half-width spaces from its end, which padding puts back.
std::size_t NextChangingByte(std::string_view s, std::size_t from) {
  const char* const p = s.data();
  const std::size_t n = s.size();
  std::size_t at = from;
#if defined(__SSE2__)
  const __m128i nul = _mm_setzero_si128(), second_of_wide_space = _mm_set1_epi8(0x40), space = _mm_set1_epi8(' ');
  unsigned after_space = at > 0 && p[at - 1] == ' ' ? 1u : 0u;
  for (; at + 16 <= n; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const unsigned spaces = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, space)));
    const unsigned marked = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(v, nul), _mm_cmpeq_epi8(v, second_of_wide_space))));
    const unsigned changing = marked | (((spaces << 1) | after_space) & ~spaces & 0xFFFFu);
    if (changing != 0) return at + static_cast<std::size_t>(__builtin_ctz(changing));
    after_space = spaces >> 15;
  }
#endif
  for (; at < n; ++at) {
    const char c = p[at];
    if (c == '\0' || c == '\x40' || (c != ' ' && at > 0 && p[at - 1] == ' ')) return at;
  }
  return n;
}

}  // namespace

std::string BuildStoredLine(std::string_view record, const std::vector<int>& units) {
  std::string line;
  BuildStoredLineInto(line, record, units);
  return line;
}

std::string BuildKindLine(std::string_view record, const KindLayout& layout) {
  std::string line = BuildStoredLine(record, layout.units);
  if (static_cast<int>(line.size()) != layout.line_length)
    throw std::logic_error(std::string(layout.kind) + " line of " + IntToStr(static_cast<std::int64_t>(line.size())) +
                           " bytes, expected " + IntToStr(layout.line_length));
  return line;
}

namespace {

// Where each unit of a layout ends (its widths summed, a negative width counting as 0), made once for the
// layout: a record with hundreds of units walks them by their ends, or skips a run of them at once.
struct UnitEnds {
  const int* data = nullptr;  // the units vector it was made for, and a copy of the widths to check it by
  std::vector<int> widths;
  std::vector<std::size_t> ends;
};

const UnitEnds& UnitEndsOf(const std::vector<int>& units) {
  // A few layouts are in use at a time. A table is taken only for the very widths it was made from: a
  // vector at the address of an earlier one may hold others.
  constexpr std::size_t kTables = 8;
  thread_local UnitEnds tables[kTables];
  thread_local std::size_t next = 0;
  const std::size_t bytes = units.size() * sizeof(int);
  for (const UnitEnds& t : tables)
    if (t.data == units.data() && t.widths.size() == units.size() &&
        (bytes == 0 || std::memcmp(t.widths.data(), units.data(), bytes) == 0))
      return t;
  UnitEnds& t = tables[next];
  next = (next + 1) % kTables;
  t.data = units.data();
  t.widths = units;
  t.ends.resize(units.size());
  std::size_t end = 0;
  for (std::size_t i = 0; i < units.size(); ++i) t.ends[i] = end += static_cast<std::size_t>(std::max(units[i], 0));
  return t;
}

}  // namespace

void BuildStoredLineInto(std::string& line, std::string_view record, const std::vector<int>& units) {
  const UnitEnds& table = UnitEndsOf(units);
  const std::vector<std::size_t>& ends = table.ends;
  const std::size_t body = ends.empty() ? 0 : ends.back();
  // The record's bytes go over in one copy; a record shorter than its layout leaves blank fields, never a
  // short line. Then each unit is mended in place: its text (bytes up to a NUL, trimmed) moves to the
  // unit's start and the rest of the unit becomes spaces. Most units are whole numbers or blank and need
  // nothing done: only a unit that holds a byte NextChangingByte finds is looked at.
  const std::string_view source = record.size() > 2 ? record.substr(2, body) : std::string_view();
  line.clear();
  line.reserve(body + 2);
  line.append(source).append(body - source.size(), ' ').append("\r\n");
  const bool may_hold_nul = source.find('\0') != std::string_view::npos;
  char* const out = line.data();
  const std::size_t size = source.size();
  std::size_t changing = NextChangingByte(source, 0);
  std::size_t w = 0;  // the next unit
  // Past the record's end the units are blank already.
  while (changing < size) {
    // The units that end at or before the changing byte keep their bytes; the next one holds it. A few are
    // stepped over, a longer run is skipped by a search of the ends.
    std::size_t steps = 0;
    while (w < ends.size() && ends[w] <= changing && ++steps <= 8) ++w;
    if (w < ends.size() && ends[w] <= changing)
      w = static_cast<std::size_t>(std::upper_bound(ends.begin() + static_cast<std::ptrdiff_t>(w), ends.end(), changing) -
                                   ends.begin());
    if (w == ends.size()) break;
    const std::size_t at = ends[w];
    const std::size_t unit = at - static_cast<std::size_t>(std::max(units[w], 0));
    ++w;
    const std::size_t raw_end = std::min(at, size);
    changing = NextChangingByte(source, raw_end);
    const std::string_view raw = source.substr(unit, raw_end - unit);
    // Trimming can only take a half-width space, or a full-width one (81 40), from either end.
    const char first = raw.front(), last = raw.back();
    if (!may_hold_nul && first != ' ' && first != kFullWidthLead && last != ' ' && last != '@') continue;
    const std::string_view text = may_hold_nul ? StoredFieldText(raw) : TrimSpacesView(raw);
    if (text.data() != raw.data() && !text.empty()) std::memcpy(out + unit, text.data(), text.size());
    std::size_t k = unit + text.size();
    while (k + 8 <= raw_end && std::memcmp(out + k, "        ", 8) == 0) k += 8;
    while (k < raw_end && out[k] == ' ') ++k;
    if (k < raw_end) std::memset(out + k, ' ', raw_end - k);
  }
}

// ---- the lines of a stored file --------------------------------------------------------------------------

namespace {

// Walks the lines of a stored file as readers take them: fn(offset, size with its line end, whole) for each,
// in order, until fn returns false. A line in step is a whole block of `length` ending in CR LF (a stray LF
// inside a field cannot split it); from a place that is out of step the rest is taken as text lines ended
// by LF. `length` 0 takes everything as text lines.
template <class Fn>
void WalkStoredLines(std::string_view content, std::size_t length, Fn&& fn) {
  std::size_t pos = 0;
  while (pos < content.size()) {
    if (length > 2 && pos + length <= content.size() && content[pos + length - 2] == '\r' &&
        content[pos + length - 1] == '\n') {
      if (!fn(pos, length, true)) return;
      pos += length;
      continue;
    }
    const std::size_t end = content.find('\n', pos);
    const std::size_t next = end == std::string_view::npos ? content.size() : end + 1;
    if (!fn(pos, next - pos, false)) return;
    pos = next;
  }
}

// The offset just after the last CR LF of a file's content (0 when it has none).
std::size_t EndOfLastLine(std::string_view content) {
  const std::size_t crlf = content.rfind("\r\n");
  return crlf == std::string_view::npos ? 0 : crlf + 2;
}

}  // namespace

// ---- writing --------------------------------------------------------------------------------------------

namespace {

// The upsert. `merged`: the line's own buffer, which a merge completes in place (nullptr: the line is written
// as given, and a merge works on a copy).
void Upsert(const std::string& path, const std::string& line, std::string* merged, const std::vector<KeyRange>& key,
            const MergeHook& merge) {
  if (path.empty()) throw std::invalid_argument("UpsertStoredLine: no path");
  if (line.empty()) throw std::invalid_argument("UpsertStoredLine: empty line for " + path);
  const std::size_t length = line.size();
  for (const KeyRange& k : key)
    if (k.start < 1 || k.length < 1 || static_cast<std::size_t>(k.start - 1 + k.length) > length)
      throw std::invalid_argument("UpsertStoredLine: key outside the line for " + path);

  // Lookups kept by the writers hold across this upsert unless it changes a file they came from.
  const KeptLookups::ChangeMark change_mark = KeptLookups::MarkBeforeOwnUpsert();

  // A file that is there has its folder; only a new file may need one made.
  const auto make_folder = [&path] {
    const std::string folder = ParentFolder(path);
    if (!folder.empty() && !DirectoryExists(folder)) CreateDirectories(folder);
  };

  // The line a merge hook completes: the caller's own buffer, or a copy of the line.
  thread_local std::string merge_copy;
  std::string* new_line = merged;
  if (merge && new_line == nullptr) {
    merge_copy.assign(line);
    new_line = &merge_copy;
  }
  std::int64_t offset = 0;
  // Inside a write batch (platform/fs/write_batch.h) the file is the batch's copy, its lines found through
  // the batch's index of keys, and the write reaches the disk with the batch's flush.
  const bool batched = InWriteBatch();
  std::shared_ptr<const FileContent> content = BatchedContent(path);
  if (!content) make_folder();
  bool matched = false;
  if (content) {
    if (!key.empty() && batched) {
      thread_local std::vector<KeyPlace> places;
      places.clear();
      for (const KeyRange& k : key)
        places.push_back({static_cast<std::size_t>(k.start - 1), static_cast<std::size_t>(k.length)});
      const std::int64_t at = FindBatchedLine(path, line, places);
      if (at >= 0) {
        offset = at;
        matched = true;
        if (merge) {
          const std::string_view block(content->data() + at, length);
          merge(*new_line, &block);
        }
      }
    } else if (!key.empty()) {
      // Only lines a reader takes whole are candidates: in an out-of-step file they stand at their own
      // places, not at multiples of the line length.
      WalkStoredLines(*content, length, [&](std::size_t at, std::size_t size, bool whole) {
        if (!whole || size != length) return true;
        for (const KeyRange& k : key) {
          const std::size_t from = static_cast<std::size_t>(k.start - 1);
          if (std::memcmp(content->data() + at + from, line.data() + from, static_cast<std::size_t>(k.length)) != 0)
            return true;
        }
        offset = static_cast<std::int64_t>(at);
        matched = true;
        if (merge) {
          const std::string_view block(content->data() + at, length);
          merge(*new_line, &block);
        }
        return false;
      });
    }
    // No match (or append mode): the new line goes right after the file's last CR LF. Only a torn tail
    // (bytes after the last line end, an interrupted write) is overwritten, never a line a reader sees;
    // a piece holding the same key is completed the same way. A file that ends out of step but with a
    // CR LF gets the line at its end and stays out of step.
    if (!matched) offset = static_cast<std::int64_t>(EndOfLastLine(*content));
  }
  // Let go before the write, so a read cache (or the batch) can bring its copy up to date in place.
  content.reset();
  if (!matched && merge) merge(*new_line, nullptr);
  const std::string& written = merge ? *new_line : line;
  if (written.size() != length)
    throw std::logic_error("UpsertStoredLine: the merged line changed its length for " + path);
  BatchedWrite(path, offset, written);
  KeptLookups::NoteOwnUpsert(change_mark, path);
}

}  // namespace

void UpsertStoredLine(const std::string& path, const std::string& line, const std::vector<KeyRange>& key,
                      const MergeHook& merge) {
  Upsert(path, line, nullptr, key, merge);
}

void UpsertStoredLineInPlace(const std::string& path, std::string& line, const std::vector<KeyRange>& key,
                             const MergeHook& merge) {
  Upsert(path, line, &line, key, merge);
}

// ---- reading --------------------------------------------------------------------------------------------

std::vector<std::string_view> SplitStoredLines(std::string_view content, int line_length) {
  std::vector<std::string_view> lines;
  const std::size_t length = line_length > 2 ? static_cast<std::size_t>(line_length) : 0;
  if (length) lines.reserve(content.size() / length + 1);
  WalkStoredLines(content, length, [&](std::size_t at, std::size_t size, bool whole) {
    std::string_view text = content.substr(at, size);
    if (whole) {
      text.remove_suffix(2);
    } else {
      if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    }
    lines.push_back(text);
    return true;
  });
  return lines;
}

namespace {

// True when the line's characters at each key range equal the matching value, exactly.
bool KeyMatches(std::string_view l, const std::vector<KeyRange>& key, const std::vector<std::string_view>& values) {
  // The last piece first: a key ends with its narrowest piece (a race's number, a horse), which most other
  // lines of the file fail.
  for (std::size_t i = key.size(); i-- > 0;) {
    const KeyRange& k = key[i];
    if (k.start < 1 || k.length < 0 || values[i].size() != static_cast<std::size_t>(k.length) ||
        static_cast<std::size_t>(k.start - 1 + k.length) > l.size() ||
        l.substr(static_cast<std::size_t>(k.start - 1), static_cast<std::size_t>(k.length)) != values[i])
      return false;
  }
  return true;
}

}  // namespace

std::string FindStoredLine(const std::string& path, int line_length, const std::vector<KeyRange>& key,
                           const std::vector<std::string_view>& values) {
  if (path.empty() || key.size() != values.size()) return "";
  // The two longest runs of key pieces that lie side by side (each value of its piece's width) pass over
  // the other lines without a call: the day and course of a race and its number, a horse's number.
  struct Run {
    std::size_t start = 0;
    std::string bytes;
  };
  std::vector<Run> runs;
  bool joined = false;  // the last piece went to the last run
  for (std::size_t i = 0; i < key.size(); ++i) {
    const KeyRange& k = key[i];
    if (k.start < 1 || k.length < 1 || values[i].size() != static_cast<std::size_t>(k.length)) {
      joined = false;
      continue;
    }
    const std::size_t start = static_cast<std::size_t>(k.start - 1);
    if (!joined || runs.back().start + runs.back().bytes.size() != start) runs.push_back(Run{start, {}});
    runs.back().bytes.append(values[i]);
    joined = true;
  }
  // Longest first (of equal ones the first).
  std::stable_sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.bytes.size() > b.bytes.size(); });
  LineFilter filter;
  if (!runs.empty()) filter = {runs[0].start, runs[0].bytes};
  if (runs.size() > 1) {
    filter.offset2 = runs[1].start;
    filter.bytes2 = runs[1].bytes;
  }
  std::string found;
  ScanFixedLines(
      path, line_length > 2 ? static_cast<std::size_t>(line_length) : 0,
      [&](std::string_view l) {
        if (!KeyMatches(l, key, values)) return false;
        found = std::string(l);
        return true;
      },
      filter);
  return found;
}

std::optional<std::string_view> FindStoredLineIn(std::string_view content, int line_length,
                                                 const std::vector<KeyRange>& key,
                                                 const std::vector<std::string_view>& values) {
  if (key.size() != values.size()) return std::nullopt;
  const std::size_t length = line_length > 2 ? static_cast<std::size_t>(line_length) : 0;
  // The last key piece of a line in step is looked at before anything else: most lines fail it.
  const KeyRange* last = key.empty() ? nullptr : &key.back();
  const bool last_fits = last != nullptr && last->start >= 1 && length > 2 &&
                         static_cast<std::size_t>(last->start - 1 + last->length) <= length - 2 &&
                         values.back().size() == static_cast<std::size_t>(last->length);
  const std::size_t last_at = last_fits ? static_cast<std::size_t>(last->start - 1) : 0;
  for (std::size_t pos = 0; pos < content.size();) {
    if (last_fits && pos + length <= content.size() && content[pos + length - 2] == '\r' &&
        content[pos + length - 1] == '\n' &&
        std::memcmp(content.data() + pos + last_at, values.back().data(), values.back().size()) != 0) {
      pos += length;
      continue;
    }
    const std::string_view l = NextFixedLine(content, pos, length);
    if (KeyMatches(l, key, values)) return l;
  }
  return std::nullopt;
}

}  // namespace kelto
