#include "store/runner_kind.h"

#include <cstring>
#include <iterator>
#include <stdexcept>

#include "store/course_record.h"
#include "store/horse_race_index.h"
#include "store/kept_lookups.h"
#include "store/race_kinds.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

// Characters 1-534 of the line are the record's fields DataKubun .. RecordUpKubun; the record then holds
// the 16-byte data-mining prediction and KyakusituKubun at byte 553.
constexpr int kRecordFieldsLength = 534;
constexpr int kKyakusituRecordByte = 553;

// The race summary fields, in line order, with their widths (the RA field of the same name fills each).
constexpr std::pair<std::string_view, int> kSummaryFields[] = {
    {"TrackCD", 2}, {"Kyori", 4}, {"SyubetuCD", 2}, {"JyokenCD5", 3}, {"GradeCD", 1}, {"KigoCD", 3},
    {"Ryakusyo6", 12},
};

KindLayout MakeSeLayout() {
  LayoutBuilder b("SE", 555, kSeLineLength);
  b.RaceHeader()
      .Field("Wakuban", 1)
      .Field("Umaban", 2)
      .Field("KettoNum", 10)
      .Field("Bamei", 36)
      .Field("UmaKigoCD", 2)
      .Field("SexCD", 1)
      .Field("HinsyuCD", 1)
      .Field("KeiroCD", 2)
      .Field("Barei", 2)
      .Field("TozaiCD", 1)
      .Field("ChokyosiCode", 5)
      .Field("ChokyosiRyakusyo", 8)
      .Field("BanusiCode", 6)
      .Field("BanusiName", 64)
      .Field("Fukusyoku", 60)
      .Field("reserved1", 60)
      .Field("Futan", 3)
      .Field("FutanBefore", 3)
      .Field("Blinker", 1)
      .Field("reserved2", 1)
      .Field("KisyuCode", 5)
      .Field("KisyuCodeBefore", 5)
      .Field("KisyuRyakusyo", 8)
      .Field("KisyuRyakusyoBefore", 8)
      .Field("MinaraiCD", 1)
      .Field("MinaraiCDBefore", 1)
      .Field("BaTaijyu", 3)
      .Field("ZogenFugo", 1)
      .Field("ZogenSa", 3)
      .Field("IJyoCD", 1)
      .Field("NyusenJyuni", 2)
      .Field("KakuteiJyuni", 2)
      .Field("DochakuKubun", 1)
      .Field("DochakuTosu", 1)
      .Field("Time", 4)
      .Field("ChakusaCD", 3)
      .Field("ChakusaCDP", 3)
      .Field("ChakusaCDPP", 3);
  for (int i = 1; i <= 4; ++i) b.Field("Jyuni" + IntToStr(i) + "c", 2);
  b.Field("Odds", 4)
      .Field("Ninki", 2)
      .Field("Honsyokin", 8)
      .Field("Fukasyokin", 8)
      .Field("reserved3", 3)
      .Field("reserved4", 3)
      .Field("HaronTimeL4", 3)
      .Field("HaronTimeL3", 3);
  for (int i = 1; i <= 3; ++i) {
    const std::string n = IntToStr(i);
    b.Field("ChakuUma_KettoNum" + n, 10).Field("ChakuUma_Bamei" + n, 36);
  }
  b.Field("TimeDiff", 4).Field("RecordUpKubun", 1);
  if (b.next_start() != kRecordFieldsLength + 1) throw std::logic_error("SE layout: record fields misplaced");
  b.Field("KyakusituKubun", 1);
  for (const auto& [name, width] : kSummaryFields) b.Field(name, width);
  b.Field("UserYoso", 2);
  return b.Build();
}

// The units of characters 1-534, which the line takes from the record in order.
const std::vector<int>& RecordFieldUnits() {
  static const std::vector<int> units = [] {
    std::vector<int> v;
    int sum = 0;
    for (int w : SeLayout().units) {
      if (sum >= kRecordFieldsLength) break;
      v.push_back(w);
      sum += w;
    }
    return v;
  }();
  return units;
}

const std::vector<KeyRange>& SeKey() {
  static const std::vector<KeyRange> key = {{10, 16}, {29, 10}};  // TRaceId, KettoNum
  return key;
}

// The fields the writer reads and writes, looked up once.
struct SeFields {
  const FieldSpec *data_kubun, *year, *month_day, *jyo_cd, *race_num, *ketto_num, *bamei, *sex_cd, *ijyo_cd,
      *nyusen_jyuni, *kakutei_jyuni, *user_yoso;
  std::vector<const FieldSpec*> kept_at_local_tracks;
};
const SeFields& Fields() {
  static const SeFields fields = [] {
    const KindLayout& l = SeLayout();
    SeFields f{l.Find("DataKubun"), l.Find("Year"),     l.Find("MonthDay"), l.Find("JyoCD"),
               l.Find("RaceNum"),   l.Find("KettoNum"), l.Find("Bamei"),    l.Find("SexCD"),
               l.Find("IJyoCD"),    l.Find("NyusenJyuni"), l.Find("KakuteiJyuni"), l.Find("UserYoso"), {}};
    // Fields the stored line keeps when a later record of the runner replaces it at a local track: the local
    // data gives corner places and the last 600 m once, and later records come without them.
    for (std::string_view name : {"Jyuni1c", "Jyuni2c", "Jyuni3c", "Jyuni4c", "HaronTimeL3"})
      f.kept_at_local_tracks.push_back(l.Find(name));
    return f;
  }();
  return fields;
}

// Writes `text` over the field `f` of a line, left-justified at the field's width.
void PutField(std::string& line, const FieldSpec& f, std::string_view text) {
  line.replace(static_cast<std::size_t>(f.start - 1), static_cast<std::size_t>(f.length),
               PadRight(text, f.length).substr(0, static_cast<std::size_t>(f.length)));
}

// Copies the field `f` byte for byte from a stored block into a line of the same layout.
void KeepField(std::string& line, std::string_view block, const FieldSpec& f) {
  const std::size_t at = static_cast<std::size_t>(f.start - 1), n = static_cast<std::size_t>(f.length);
  line.replace(at, n, block.substr(at, n));
}

// The abnormal outcomes take the places 96 to 99; "" keeps the record's places.
std::string_view AbnormalPlace(std::string_view ijyo_cd) {
  switch (StrToIntDef(TrimSpacesView(ijyo_cd), -1)) {
    case 1: return "96";
    case 2: return "97";
    case 3: return "98";
    case 4: return "99";
    default: return "";
  }
}

// Appends the 27-character summary of the race from its stored RA line, or 27 spaces without one.
void AppendRaceSummary(std::string& line) {
  const SeFields& f = Fields();
  const std::string& ra = FindRARecordForWriter(FieldView(line, *f.year), FieldView(line, *f.month_day),
                                                FieldView(line, *f.jyo_cd), FieldView(line, *f.race_num));
  static const std::vector<const FieldSpec*> ra_fields = [] {
    std::vector<const FieldSpec*> v;
    for (const auto& [name, width] : kSummaryFields) v.push_back(RaLayout().Find(name));
    return v;
  }();
  if (ra.empty()) {
    line.append(static_cast<std::size_t>(kRaceSummaryLength), ' ');
    return;
  }
  // The runners of a race come one after another: the summary is made again only when the race line's
  // fields differ from the last ones (each after its size, so no two sets of fields give the same key).
  thread_local std::string fields, last_fields, summary;
  fields.clear();
  for (const FieldSpec* spec : ra_fields) {
    const std::string_view field = spec ? FieldView(ra, *spec) : std::string_view();
    fields.push_back(static_cast<char>(field.size()));
    fields.append(field);
  }
  if (summary.empty() || fields != last_fields) {
    summary.clear();
    for (std::size_t i = 0; i < std::size(kSummaryFields); ++i)
      AppendPadRight(summary, ra_fields[i] ? FieldView(ra, *ra_fields[i]) : std::string_view(), kSummaryFields[i].second);
    last_fields.swap(fields);
  }
  line += summary;
}

void StoreSe(std::string_view jyo_cd, bool previous_layout) {
  const SeFields& f = Fields();
  // The line is built in a buffer kept for the next record, and merged with the stored one in place.
  // Its room is the whole line's from the start, so the views taken into it below stay valid as it grows.
  thread_local std::string line;
  line.reserve(static_cast<std::size_t>(kSeLineLength));
  BuildStoredLineInto(line, RecordSE, RecordFieldUnits());
  line.resize(kRecordFieldsLength);  // without the CR LF the builder adds
  // The SD line takes the record's places: when the abnormal places replace them here, it reads a copy made
  // before.
  thread_local std::string record_places;
  std::string_view runner_fields = line;
  if (const std::string_view place = AbnormalPlace(FieldView(line, *f.ijyo_cd)); !place.empty()) {
    record_places.assign(line);
    runner_fields = record_places;
    PutField(line, *f.nyusen_jyuni, place);
    PutField(line, *f.kakutei_jyuni, place);
  }
  const std::string_view year = FieldView(line, *f.year);
  const std::string_view month_day = FieldView(line, *f.month_day);
  thread_local KeptPath se_path;
  const std::string& path = se_path.Get({year, month_day, jyo_cd}, [&] { return SeFilePath(year, month_day, jyo_cd); });
  if (path.empty()) {
    ++SkippedKeyRecords;
    return;
  }
  AppendStoredField(line, CopyView(RecordSE, kKyakusituRecordByte, 1), 1);
  const std::size_t summary_at = line.size();
  AppendRaceSummary(line);
  line += "  ";  // UserYoso: only the user writes it
  line += "\r\n";
  if (static_cast<int>(line.size()) != kSeLineLength)
    throw std::logic_error("SE line of " + IntToStr(static_cast<std::int64_t>(line.size())) + " bytes");

  const bool local_track = StrToIntDef(TrimSpacesView(FieldView(line, *f.jyo_cd)), 0) > 10;
  static const MergeHook keep_at_local_tracks = [](std::string& new_line, const std::string_view* matched) {
    if (!matched) return;
    const SeFields& fields = Fields();
    for (const FieldSpec* kept : fields.kept_at_local_tracks) KeepField(new_line, *matched, *kept);
    KeepField(new_line, *matched, *fields.user_yoso);
  };
  static const MergeHook keep = [](std::string& new_line, const std::string_view* matched) {
    if (matched) KeepField(new_line, *matched, *Fields().user_yoso);
  };
  UpsertStoredLineInPlace(path, line, SeKey(), local_track ? keep_at_local_tracks : keep);

  // The merge changed no field the SD line and the race index read.
  const std::string_view summary = std::string_view(line).substr(summary_at, kRaceSummaryLength);
  const std::string_view ketto_num = FieldView(line, *f.ketto_num);
  if (FieldView(line, *f.data_kubun) == "7")
    StoreSDLineOfRunner(previous_layout, runner_fields, jyo_cd, path, summary);
  if (StrToInt64Def(TrimSpacesView(ketto_num), 0) > 0) {
    char race_date[8];
    std::memcpy(race_date, year.data(), 4);
    std::memcpy(race_date + 4, month_day.data(), 4);
    AddHorseRaceIndexEntry(ketto_num, FieldView(line, *f.bamei), FieldView(line, *f.sex_cd),
                           std::string_view(race_date, 8), TrimSpacesView(FieldView(line, *f.jyo_cd)));
  }
}

std::string FindSe(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                   const std::vector<KeyRange>& key, const std::vector<std::string_view>& values) {
  return FindStoredLine(SeFilePath(year, month_day, jyo_cd), kSeLineLength, key, values);
}

}  // namespace

const KindLayout& SeLayout() {
  static const KindLayout layout = MakeSeLayout();
  return layout;
}

void StoreSERecord(std::string_view jyo_cd) { StoreSe(jyo_cd, false); }

void StoreSERecordOld(std::string_view jyo_cd) { StoreSe(jyo_cd, true); }

std::string GetSEField(std::string_view line, std::string_view field_name) { return SeLayout().Get(line, field_name); }

std::string_view SEFieldView(std::string_view line, std::string_view field_name) {
  return SeLayout().View(line, field_name);
}

std::string WinOddsText(std::string_view odds) {
  if (StrToIntDef(odds, 0) == 0) return "";
  return IntToStr(StrToIntDef(Copy(odds, 1, 3), 0)) + "." + IntToStr(StrToIntDef(Copy(odds, 4, 1), 0));
}

std::string FindSERecordByUmaban(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                 std::string_view race_num, std::string_view umaban) {
  static const std::vector<KeyRange> key = {{10, 4}, {14, 4}, {18, 2}, {24, 2}, {27, 2}};
  return FindSe(year, month_day, jyo_cd, key, {year, month_day, jyo_cd, race_num, umaban});
}

std::string FindSERecordByHorse(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                std::string_view race_num, std::string_view ketto_num) {
  static const std::vector<KeyRange> key = {{10, 4}, {14, 4}, {18, 2}, {24, 2}, {29, 10}};
  return FindSe(year, month_day, jyo_cd, key, {year, month_day, jyo_cd, race_num, ketto_num});
}

std::string FindSERecordByDayCourseHorse(std::string_view year, std::string_view month_day,
                                         std::string_view jyo_cd, std::string_view ketto_num) {
  static const std::vector<KeyRange> key = {{10, 4}, {14, 4}, {18, 2}, {29, 10}};
  return FindSe(year, month_day, jyo_cd, key, {year, month_day, jyo_cd, ketto_num});
}

std::string FindSERecordByDayHorse(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                                   std::string_view ketto_num) {
  static const std::vector<KeyRange> key = {{10, 4}, {14, 4}, {29, 10}};
  return FindSe(year, month_day, jyo_cd, key, {year, month_day, ketto_num});
}

std::string FindLatestRunOfHorse(std::string_view ketto_num) {
  const std::string list = GetHorseRaceIndex(ketto_num);
  if (list.size() < static_cast<std::size_t>(kRaceIndexEntryLength)) return "";
  return FindSERecordByDayHorse(Copy(list, 1, 4), Copy(list, 5, 4), Copy(list, 9, 2), ketto_num);
}

}  // namespace kelto
