#include "store/course_record.h"

#include <stdexcept>
#include <unordered_set>

#include "platform/fs/files.h"
#include "store/course_codes.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/kept_lookups.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

KindLayout MakeRcLayout() {
  LayoutBuilder b("RC", 501, 499);
  b.Field("DataKubun", 1)
      .Field("MakeDate", 8)
      .Field("RecInfoKubun", 1)
      .Field("Year", 4)
      .Field("MonthDay", 4)
      .Field("JyoCD", 2)
      .Field("Kaiji", 2)
      .Field("Nichiji", 2)
      .Field("RaceNum", 2)
      .Field("TokuNum", 4)
      .Field("Hondai", 60)
      .Field("GradeCD", 1)
      .Field("SyubetuCD", 2)
      .Field("Kyori", 4)
      .Field("TrackCD", 2)
      .Field("RecKubun", 1)
      .Field("RecTime", 4)
      .Field("TenkoCD", 1)
      .Field("SibaBabaCD", 1)
      .Field("DirtBabaCD", 1);
  // A record holder: KettoNum, Bamei, UmaKigoCD, SexCD, ChokyosiCode, ChokyosiName, Futan, KisyuCode,
  // KisyuName, each stored as its own field; readers take the item whole.
  for (int i = 1; i <= 3; ++i) {
    b.Alias("RecUmaInfo" + IntToStr(i), b.next_start(), 130);
    for (int width : {10, 36, 2, 1, 5, 34, 3, 5, 34}) b.Units(1, width);
  }
  return b.Build();
}

// A date the record gives as year, month and day, each part stored on its own.
void SplitDate(LayoutBuilder& b, std::string_view name) {
  b.Alias(name, b.next_start(), 8);
  b.Units(1, 4).Units(2, 2);
}

KindLayout MakeHcLayout() {
  LayoutBuilder b("HC", 60, 58);
  b.Field("DataKubun", 1);
  SplitDate(b, "MakeDate");
  b.Field("TresenKubun", 1);
  SplitDate(b, "ChokyoDate");
  b.Field("ChokyoTime", 4)
      .Field("KettoNum", 10)
      .Field("HaronTime4", 4)
      .Field("LapTime4", 3)
      .Field("HaronTime3", 4)
      .Field("LapTime3", 3)
      .Field("HaronTime2", 4)
      .Field("LapTime2", 3)
      .Field("LapTime1", 3);
  return b.Build();
}

// The runner fields an SD line takes from the SE record: record byte where the field starts, width.
struct SeSource {
  std::string_view name;
  int record_start;
  int width;
};
constexpr SeSource kSdFromSe[] = {
    {"DataKubun", 3, 1},     {"Year", 12, 4},          {"MonthDay", 16, 4},    {"JyoCD", 20, 2},
    {"RaceNum", 26, 2},      {"Umaban", 29, 2},        {"KettoNum", 31, 10},   {"Bamei", 41, 36},
    {"IJyoCD", 332, 1},      {"KakuteiJyuni", 335, 2}, {"Honsyokin", 366, 8},  {"Fukasyokin", 374, 8},
};

// The race summary, piece by piece.
constexpr std::pair<std::string_view, int> kSummary[] = {
    {"TrackCD", 2}, {"Kyori", 4}, {"SyubetuCD", 2}, {"JyokenCD5", 3}, {"GradeCD", 1}, {"KigoCD", 3},
    {"Ryakusyo6", 12},
};

KindLayout MakeSdLayout(std::string_view kind, int line_length, int hansyoku_num) {
  LayoutBuilder b(kind, 0, line_length);
  for (const SeSource& f : kSdFromSe) b.Field(f.name, f.width);
  for (const auto& [name, width] : kSummary) b.Field(name, width);
  b.Field("Ketto3InfoHansyokuNum1", hansyoku_num)
      .Field("Ketto3InfoBamei1", 36)
      .Field("Ketto3InfoHansyokuNum5", hansyoku_num)
      .Field("Ketto3InfoBamei5", 36);
  return b.Build();
}

const std::vector<KeyRange>& RcKey() {
  static const std::vector<KeyRange> key = {{10, 11}, {25, 2}};  // RecInfoKubun .. JyoCD, RaceNum
  return key;
}

const std::vector<KeyRange>& SdKey() {
  static const std::vector<KeyRange> key = {{2, 12}, {16, 10}};  // Year .. RaceNum, KettoNum
  return key;
}

struct SdVariant {
  const KindLayout& layout;
  std::string (*path)(std::string_view, std::string_view, std::string_view);
  std::string (*find_um)(std::string_view);
  std::string (*um_path)(std::string_view);  // the file find_um reads
  std::string (*um_field)(std::string_view, std::string_view);
  const KindLayout& um_layout;  // the lines of the file find_um reads
  int hansyoku_num;
  bool previous;  // the previous layouts
};

// The pedigree an SD line ends with: the sire's and the dam's sire's breeding numbers and names from the
// horse's UM line `um`, each at its stored width (blank when the horse has no UM line yet: the sire-data
// rebuild fills it later).
std::string SdPedigree(const SdVariant& v, std::string_view um) {
  std::string pedigree;
  pedigree.reserve(static_cast<std::size_t>(2 * v.hansyoku_num + 72));
  AppendStoredField(pedigree, v.um_field(um, "Ketto3InfoHansyokuNum1"), v.hansyoku_num);
  AppendStoredField(pedigree, v.um_field(um, "Ketto3InfoBamei1"), 36);
  AppendStoredField(pedigree, v.um_field(um, "Ketto3InfoHansyokuNum5"), v.hansyoku_num);
  AppendStoredField(pedigree, v.um_field(um, "Ketto3InfoBamei5"), 36);
  return pedigree;
}

// The SD line of one runner into `line`: its runner fields (each at its stored width, from `runner_field`),
// the race summary and the horse's pedigree (SdPedigree).
template <typename RunnerField>
void BuildSdLine(std::string& line, const SdVariant& v, RunnerField runner_field, std::string_view race_summary,
                 std::string_view pedigree) {
  line.clear();
  line.reserve(static_cast<std::size_t>(v.layout.line_length));
  for (const SeSource& f : kSdFromSe) runner_field(line, f);
  // The runners of a race come one after another with the same summary: its pieces are made again only
  // for another one.
  thread_local std::string summary_given, summary_stored;
  if (summary_stored.empty() || race_summary != summary_given) {
    summary_stored.clear();
    int at = 1;
    for (const auto& [name, width] : kSummary) {
      AppendPadRight(summary_stored, CopyView(race_summary, at, width), width);
      at += width;
    }
    summary_given.assign(race_summary);
  }
  line += summary_stored;
  line += pedigree;
  line += "\r\n";
  if (static_cast<int>(line.size()) != v.layout.line_length)
    throw std::logic_error(std::string(v.layout.kind) + " line of " +
                           IntToStr(static_cast<std::int64_t>(line.size())) + " bytes");
}

template <typename RunnerField>
std::string BuildSdLine(const SdVariant& v, RunnerField runner_field, std::string_view race_summary,
                        std::string_view pedigree) {
  std::string line;
  BuildSdLine(line, v, runner_field, race_summary, pedigree);
  return line;
}

// The horse's pedigree for its SD lines. Every final result of the horse asks for it, and the masters are
// stored before the races, so it is kept while the horse's UM file stays as it was (store/kept_lookups.h).
// The answer stays valid until the next call on the same thread.
std::string_view KeptPedigree(const SdVariant& v, std::string_view ketto_num) {
  thread_local std::string found;  // a pedigree that was not kept
  // Kept by the horse's number alone (a short key that needs no allocation of its own), one holder per
  // layout, with the store's folder ahead of the pedigree: the horse's file is named by the folder, the
  // layout and the number, so a pedigree kept for another store is no answer.
  thread_local KeptLookups kept_current(1 << 16), kept_previous(1 << 16);
  KeptLookups& kept = v.previous ? kept_previous : kept_current;
  thread_local std::string key;
  key.assign(ketto_num);
  if (const std::string* value = kept.Find(key)) {
    if (value->size() > DataDir.size() && value->compare(0, DataDir.size(), DataDir) == 0 &&
        (*value)[DataDir.size()] == '\0')
      return std::string_view(*value).substr(DataDir.size() + 1);
  }
  const std::string path = v.um_path(ketto_num);
  if (path.empty()) {
    found = SdPedigree(v, v.find_um(ketto_num));
    return found;
  }
  // The horse's file holds the masters of its neighbours in number, who run in the same load: one reading of
  // it keeps the pedigree of every horse it holds. Each is that of the first line with the horse's number
  // (the line find_um gives: the same lines, in the same order).
  const KeptLookups::Start start = KeptLookups::Begin();
  const FieldSpec* number = v.um_layout.Find("KettoNum");
  if (number == nullptr) throw std::logic_error("UM layout without KettoNum");
  const std::size_t at = static_cast<std::size_t>(number->start - 1), width = static_cast<std::size_t>(number->length);
  bool asked_found = false;
  thread_local std::unordered_set<std::string> kept_now;  // the numbers kept by this reading
  kept_now.clear();
  thread_local std::string value;
  ScanFixedLines(path, static_cast<std::size_t>(v.um_layout.line_length), [&](std::string_view l) {
    if (l.size() < at + width) return false;
    const std::string_view horse = l.substr(at, width);
    if (!asked_found && horse == ketto_num) {
      found = SdPedigree(v, l);
      asked_found = true;
    }
    const auto [number_kept, first] = kept_now.emplace(horse);
    if (!first) return false;
    value.assign(DataDir).push_back('\0');
    value += SdPedigree(v, l);
    kept.Keep(start, path, *number_kept, value);
    return false;
  });
  if (!asked_found) {
    found = SdPedigree(v, std::string_view());
    kept.Keep(start, path, key, DataDir + '\0' + found);
  }
  return found;
}

SdVariant CurrentSd() {
  return {SdLayout(), SdFilePath, FindUMRecord, UMRecordPath, GetUMField, UmLayout(), 10, false};
}
SdVariant PreviousSd() {
  return {SdLayoutOld(), SdFilePathOld, FindUMRecordOld, UMRecordPathOld, GetUMFieldOld, UmLayoutOld(), 8, true};
}

// Stores the SD line of a runner whose fields `runner_field` appends, unless its race has none.
template <typename RunnerField>
void StoreSd(const SdVariant& v, std::string_view year, std::string_view month_day, std::string_view jyo_cd,
             std::string_view ketto_num, std::string_view se_file, std::string_view race_summary,
             RunnerField runner_field) {
  if (!IsJraCourse(jyo_cd) || IsSharedDayFile(se_file)) return;
  // The runners of a race go to the same file, one after another.
  thread_local KeptPath kept_paths[2];
  const std::string& path =
      kept_paths[v.previous ? 1 : 0].Get({year, month_day, jyo_cd}, [&] { return v.path(year, month_day, jyo_cd); });
  if (path.empty()) {
    ++SkippedKeyRecords;
    return;
  }
  thread_local std::string line;
  BuildSdLine(line, v, runner_field, race_summary, KeptPedigree(v, ketto_num));
  UpsertStoredLine(path, line, SdKey());
}

void StoreSd(const SdVariant& v, std::string_view year, std::string_view month_day, std::string_view jyo_cd,
             std::string_view ketto_num, std::string_view se_file, std::string_view race_summary) {
  const auto from_record = [](std::string& line, const SeSource& f) {
    AppendStoredField(line, CopyView(RecordSE, f.record_start, f.width), f.width);
  };
  StoreSd(v, year, month_day, jyo_cd, ketto_num, se_file, race_summary, from_record);
}

}  // namespace

const KindLayout& RcLayout() {
  static const KindLayout layout = MakeRcLayout();
  return layout;
}

const KindLayout& HcLayout() {
  static const KindLayout layout = MakeHcLayout();
  return layout;
}

const KindLayout& SdLayout() {
  static const KindLayout layout = MakeSdLayout("SD", 201, 10);
  return layout;
}

const KindLayout& SdLayoutOld() {
  static const KindLayout layout = MakeSdLayout("SDOld", 197, 8);
  return layout;
}

bool IsSharedDayFile(std::string_view se_file) {
  const std::string_view name = FileNameOf(se_file);
  return name.ends_with("A.dat") || name.ends_with("B.dat");
}

void StoreRCRecord() { StoreRCRecordOf(RecordRC); }

void StoreRCRecordOf(const std::string& record) {
  const std::string line = BuildKindLine(record, RcLayout());
  const std::string path = RcFilePath(GetRCField(line, "JyoCD"));
  if (path.empty()) {
    ++SkippedKeyRecords;
    return;
  }
  UpsertStoredLine(path, line, RcKey());
}

void StoreHCRecord(bool upsert) {
  if (upsert) throw std::invalid_argument("StoreHCRecord: hill training lines are only appended");
  AppendHCRecordUnder(RecordHC, DataDir + "HC/");
}

void AppendHCRecordUnder(const std::string& record, const std::string& hc_folder) {
  const std::string line = BuildKindLine(record, HcLayout());
  const std::string date = GetHCField(line, "ChokyoDate");
  std::string path = HcFilePath(Copy(date, 1, 4), Copy(date, 5, 4));
  if (path.empty()) {
    ++SkippedKeyRecords;
    return;
  }
  // The path below the store's own hill-training folder, moved under hc_folder.
  path = hc_folder + path.substr(DataDir.size() + 3);
  UpsertStoredLine(path, line, {});
}

void StoreSDLine(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                 std::string_view ketto_num, std::string_view se_file, std::string_view race_summary) {
  StoreSd(CurrentSd(), year, month_day, jyo_cd, ketto_num, se_file, race_summary);
}

void StoreSDLineOld(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                    std::string_view ketto_num, std::string_view se_file, std::string_view race_summary) {
  StoreSd(PreviousSd(), year, month_day, jyo_cd, ketto_num, se_file, race_summary);
}

void StoreSDLineOfRunner(bool previous_layout, std::string_view runner_fields, std::string_view jyo_cd,
                         std::string_view se_file, std::string_view race_summary) {
  // A unit of the SE line starts two characters before its record byte (the record's kind id is not stored).
  const auto view = [runner_fields](int record_start, int width) {
    return CopyView(runner_fields, record_start - 2, width);
  };
  const auto from_line = [&view](std::string& line, const SeSource& f) { line += view(f.record_start, f.width); };
  const SeSource& year = kSdFromSe[1];
  const SeSource& month_day = kSdFromSe[2];
  const SeSource& ketto_num = kSdFromSe[6];
  StoreSd(previous_layout ? PreviousSd() : CurrentSd(), view(year.record_start, year.width),
          view(month_day.record_start, month_day.width), jyo_cd, view(ketto_num.record_start, ketto_num.width),
          se_file, race_summary, from_line);
}

std::string SireDataLineFromStoredSE(std::string_view se_line, std::string_view um_line) {
  // Where each runner field and the race summary stand in a stored SE line, looked up once.
  struct Slice {
    int start, length;
  };
  static const std::vector<Slice> runner = [] {
    std::vector<Slice> slices;
    for (const SeSource& f : kSdFromSe) slices.push_back({SeLayout().Find(f.name)->start, f.width});
    return slices;
  }();
  static const Slice summary_at{SeLayout().Find(kSummary[0].first)->start, kRaceSummaryLength};
  const auto from_line = [se_line](std::string& line, const SeSource& f) {
    const Slice& at = runner[static_cast<std::size_t>(&f - kSdFromSe)];
    line += PadRight(Copy(se_line, at.start, at.length), at.length);
  };
  const SdVariant v = CurrentSd();
  return BuildSdLine(v, from_line, Copy(se_line, summary_at.start, summary_at.length), SdPedigree(v, um_line));
}

std::string GetRCField(std::string_view line, std::string_view field_name) { return RcLayout().Get(line, field_name); }

std::string GetHCField(std::string_view line, std::string_view field_name) { return HcLayout().Get(line, field_name); }

std::string GetSDField(std::string_view line, std::string_view field_name) { return SdLayout().Get(line, field_name); }

}  // namespace kelto
