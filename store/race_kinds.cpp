/*
 * Builds, stores and finds the lines of three race kinds: race details (RA), special registrations
 * (TK) and payouts (HR). A writer cuts its shared record buffer by the kind's layout, picks a file
 * by date (RA also by course) and upserts by the 16-character race id; the finders make the same
 * path but match only four pieces of that id. FindRARecordForWriter adds a per-thread memory of
 * answers for callers that ask for the same race again and again. A reader must use the layout of
 * the line's own kind, since the fields after the shared header and names differ.
 */
#include "store/race_kinds.h"

#include <memory>
#include <optional>

#include "platform/fs/write_batch.h"
#include "store/kept_lookups.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

// The race name block that RA and TK share after the header (characters 26-612).
void RaceNames(LayoutBuilder& b) {
  // The block takes 588 characters after the 25 of the header, so the first field either kind adds
  // of its own starts at character 614. A width changed here moves the later fields of both kinds.
  b.Field("YoubiCD", 1)
      .Field("TokuNum", 4)
      .Field("Hondai", 60)
      .Field("Fukudai", 60)
      .Field("Kakko", 60)
      .Field("HondaiEng", 120)
      .Field("FukudaiEng", 120)
      .Field("KakkoEng", 120)
      .Field("Ryakusyo10", 20)
      .Field("Ryakusyo6", 12)
      .Field("Ryakusyo3", 6)
      .Field("Kubun", 1)
      .Field("Nkai", 3)
      .Field("GradeCD", 1);
}

KindLayout MakeRaLayout() {
  LayoutBuilder b("RA", 1272, 1270);
  b.RaceHeader();
  RaceNames(b);
  // Numbered gives each entry its own name, while Split keeps one name for the run: the 25 lap
  // units are the single 75-character field at 889-963.
  b.Field("GradeCDBefore", 1)
      .Field("SyubetuCD", 2)
      .Field("KigoCD", 3)
      .Field("JyuryoCD", 1)
      .Numbered("JyokenCD", 5, 3)
      .Field("JyokenName", 60)
      .Field("Kyori", 4)
      .Field("KyoriBefore", 4)
      .Field("TrackCD", 2)
      .Field("TrackCDBefore", 2)
      .Field("CourseKubunCD", 2)
      .Field("CourseKubunCDBefore", 2)
      .Numbered("Honsyokin", 7, 8)
      .Numbered("HonsyokinBefore", 5, 8)
      .Numbered("Fukasyokin", 5, 8)
      .Numbered("FukasyokinBefore", 3, 8)
      .Field("HassoTime", 4)
      .Field("HassoTimeBefore", 4)
      .Field("TorokuTosu", 2)
      .Field("SyussoTosu", 2)
      .Field("NyusenTosu", 2)
      .Field("TenkoCD", 1)
      .Field("SibaBabaCD", 1)
      .Field("DirtBabaCD", 1)
      .Split("LapTimeALL", 25, 3)
      .Field("SyogaiMileTime", 4)
      .Field("HaronTimeS3", 3)
      .Field("HaronTimeS4", 3)
      .Field("HaronTimeL3", 3)
      .Field("HaronTimeL4", 3);
  // The three fields of a corner lie together, 72 characters per corner: Corner1 is at 980,
  // Syukaisu1 at 981, Jyuni1 at 982-1051 and Corner2 at 1052.
  for (int i = 1; i <= 4; ++i) {
    const std::string n = IntToStr(i);
    b.Field("Corner" + n, 1).Field("Syukaisu" + n, 1).Field("Jyuni" + n, 70);
  }
  b.Field("RecordUpKubun", 1);
  return b.Build();
}

KindLayout MakeTkLayout() {
  LayoutBuilder b("TK", 21657, 21655);
  b.RaceHeader();
  RaceNames(b);
  // These fields take 40 characters, which puts the first nominee at 654. GetTKField has that
  // position and the 21000 characters of the group written out, so a change here must be made
  // there too.
  b.Field("SyubetuCD", 2)
      .Field("KigoCD", 3)
      .Field("JyuryoCD", 1)
      .Numbered("JyokenCD", 5, 3)
      .Field("Kyori", 4)
      .Field("TrackCD", 2)
      .Field("CourseKubunCD", 2)
      .Field("HandiDate", 8)
      .Field("TorokuTosu", 3)
      // Sequence number, KettoNum, Bamei, UmaKigoCD, SexCD, TozaiCD, ChokyosiCode, ChokyosiRyakusyo,
      // Futan and a one-character code, each stored as its own field.
      .Group("TokuUmaInfo", 300, {3, 10, 36, 2, 1, 1, 5, 8, 3, 1});
  return b.Build();
}

struct PayoutGroup {
  std::string_view prefix;
  int items;
  std::vector<std::pair<std::string_view, int>> fields;  // word and width, in item order
};

KindLayout MakeHrLayout() {
  LayoutBuilder b("HR", 719, 717);
  // Header, counts and flags fill characters 1-100, so the payouts start at 101. Each flag array
  // is read as one string, such as HenkanUma at 57-84.
  b.RaceHeader()
      .Field("TorokuTosu", 2)
      .Field("SyussoTosu", 2)
      .Split("FuseirituFlag", 9, 1)
      .Split("TokubaraiFlag", 9, 1)
      .Split("HenkanFlag", 9, 1)
      .Split("HenkanUma", 28, 1)
      .Split("HenkanWaku", 8, 1)
      .Split("HenkanDoWaku", 8, 1);
  // The order of the groups is their order in the record. The reserved items hold 404-451; without
  // them PayUmatan and the groups after it would be read 48 characters too early.
  const PayoutGroup groups[] = {
      {"PayTansyo", 3, {{"Umaban", 2}, {"Pay", 9}, {"Ninki", 2}}},
      {"PayFukusyo", 5, {{"Umaban", 2}, {"Pay", 9}, {"Ninki", 2}}},
      {"PayWakuren", 3, {{"Kumi", 2}, {"Pay", 9}, {"Ninki", 2}}},
      {"PayUmaren", 3, {{"Kumi", 4}, {"Pay", 9}, {"Ninki", 3}}},
      {"PayWide", 7, {{"Kumi", 4}, {"Pay", 9}, {"Ninki", 3}}},
      // The reserved items are named by item and place: PayReserved1_1 ... PayReserved3_3.
      {"PayReserved", 3, {{"_1", 4}, {"_2", 9}, {"_3", 3}}},
      {"PayUmatan", 6, {{"Kumi", 4}, {"Pay", 9}, {"Ninki", 3}}},
      {"PaySanrenpuku", 3, {{"Kumi", 6}, {"Pay", 9}, {"Ninki", 3}}},
      {"PaySanrentan", 6, {{"Kumi", 6}, {"Pay", 9}, {"Ninki", 4}}},
  };
  for (const PayoutGroup& g : groups) {
    const bool by_place = g.prefix == "PayReserved";
    // All fields of an item come before the next item: PayTansyoUmaban1 is at 101-102,
    // PayTansyoPay1 at 103-111, PayTansyoNinki1 at 112-113 and PayTansyoUmaban2 at 114-115.
    for (int i = 1; i <= g.items; ++i)
      for (const auto& [word, width] : g.fields) {
        const std::string item = IntToStr(i);
        // The item number goes last ("PayTansyo" + "Umaban" + "1") except for the reserved items,
        // where it precedes the place ("PayReserved" + "1" + "_1").
        b.Field(by_place ? std::string(g.prefix) + item + std::string(word)
                         : std::string(g.prefix) + std::string(word) + item,
                width);
      }
  }
  return b.Build();
}

void Store(const std::string& path, const std::string& line) {
  // An empty path is how the path functions report a date or course piece that failed its check.
  if (path.empty()) {
    ++SkippedKeyRecords;
    return;
  }
  UpsertStoredLine(path, line, RaceIdKey());
}

std::string FindRace(const std::string& path, const KindLayout& layout, std::string_view year,
                     std::string_view month_day, std::string_view jyo_cd, std::string_view race_num) {
  // The pieces must come in the order of RaceKeyRanges, as each is compared with the range at the
  // same place.
  return FindStoredLine(path, layout.line_length, RaceKeyRanges(), {year, month_day, jyo_cd, race_num});
}

}  // namespace

const KindLayout& RaLayout() {
  static const KindLayout layout = MakeRaLayout();
  return layout;
}

const KindLayout& TkLayout() {
  static const KindLayout layout = MakeTkLayout();
  return layout;
}

const KindLayout& HrLayout() {
  static const KindLayout layout = MakeHrLayout();
  return layout;
}

const std::vector<KeyRange>& RaceIdKey() {
  // The whole id is the upsert key, so lines that differ only in Kaiji or Nichiji stay side by
  // side, and the finders return the first of them.
  static const std::vector<KeyRange> key = {{10, 16}};
  return key;
}

const std::vector<KeyRange>& RaceKeyRanges() {
  // The gap between 18-19 and 24-25 is Kaiji and Nichiji, which callers of the finders need not
  // know.
  static const std::vector<KeyRange> key = {{10, 4}, {14, 4}, {18, 2}, {24, 2}};
  return key;
}

void StoreTKRecord(std::string_view year, std::string_view month_day, std::string_view /*jyo_cd*/,
                   std::string_view /*race_num*/) {
  const std::string line = BuildKindLine(RecordTK, TkLayout());
  // The file comes from the caller's date but the key from the line, so both must name the same
  // day or FindTKRecord looks in another file.
  Store(TkFilePath(year, month_day), line);
}

void StoreRARecord(std::string_view jyo_cd) {
  const std::string line = BuildKindLine(RecordRA, RaLayout());
  // Only the course comes from the caller. It must lead to the same path as the course the finders
  // are asked for.
  Store(RaFilePath(GetRAField(line, "Year"), GetRAField(line, "MonthDay"), jyo_cd), line);
}

void StoreHRRecord() {
  const std::string line = BuildKindLine(RecordHR, HrLayout());
  Store(HrFilePath(GetHRField(line, "Year"), GetHRField(line, "MonthDay")), line);
}

std::string GetRAField(std::string_view line, std::string_view field_name) {
  return RaLayout().Get(line, field_name);
}

std::string_view RAFieldView(std::string_view line, std::string_view field_name) {
  return RaLayout().View(line, field_name);
}

std::string GetTKField(std::string_view line, std::string_view field_name, int index) {
  // Positions count from 1: 654 is the first nominee's first character, and 300 items of 70 make
  // 21000. Trimming can shorten the result, so item offsets must not be counted from its start.
  if (field_name == "TokuUmaInfo_all") return Trim(Copy(line, 654, 21000));
  // The index is dropped for other names, so a stray one cannot affect a plain field. Index 2
  // reads from 654 + 140 = 794.
  return TkLayout().Get(line, field_name, field_name == "TokuUmaInfo" ? index : 0);
}

std::string GetHRField(std::string_view line, std::string_view field_name) {
  return HrLayout().Get(line, field_name);
}

std::string FindRARecord(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num) {
  return FindRace(RaFilePath(year, month_day, jyo_cd), RaLayout(), year, month_day, jyo_cd, race_num);
}

const std::string& FindRARecordForWriter(std::string_view year, std::string_view month_day,
                                         std::string_view jyo_cd, std::string_view race_num) {
  thread_local std::string found;  // a line that was not kept
  thread_local KeptPath kept_path;  // the runners of a race ask one after another
  // The path is made anew only when a piece differs from the ones it was kept for.
  const std::string& path =
      kept_path.Get({year, month_day, jyo_cd}, [&] { return RaFilePath(year, month_day, jyo_cd); });
  // Clearing matters because found still holds the line of an earlier call on this thread.
  if (path.empty()) {
    found.clear();
    return found;
  }
  // The pieces may come in any width (a caller may trim them): each is ended, so no two asks share a key.
  thread_local std::string key;
  // For example, "1" + "23" and "12" + "3" would both read "123" without the separator.
  key.assign(path);
  for (std::string_view piece : {year, month_day, jyo_cd, race_num}) key.append(1, '\0').append(piece);
  thread_local KeptLookups kept(64);
  if (const std::string* line = kept.Find(key)) return *line;
  // Taken before the file is read, so that a change made during the read falls after the start
  // handed to Keep.
  const KeptLookups::Start start = KeptLookups::Begin();
  if (InWriteBatch()) {
    // The race's lines were most likely stored by this batch a moment ago: looked up in the batch's own copy
    // of the file, which a read through the door would first write to the disk.
    const std::shared_ptr<const FileContent> content = BatchedContent(path);
    const std::optional<std::string_view> line =
        content ? FindStoredLineIn(*content, RaLayout().line_length, RaceKeyRanges(), {year, month_day, jyo_cd, race_num})
                : std::nullopt;
    // The line is a view into content, which this block may be the last to hold, so it is copied
    // here. No content and no match both give "".
    found.assign(line ? *line : std::string_view());
  } else {
    // A FileError leaves from here, before Keep, so a failed read is not remembered as an answer.
    found = FindRace(path, RaLayout(), year, month_day, jyo_cd, race_num);
  }
  kept.Keep(start, path, key, found);
  // The reference is to thread-local storage, here or in the kept answers, so a caller that needs
  // two races at once must copy the first.
  return found;
}

std::string FindTKRecord(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num) {
  // TK and HR files are chosen by date alone, so the course only helps to match the line.
  return FindRace(TkFilePath(year, month_day), TkLayout(), year, month_day, jyo_cd, race_num);
}

std::string FindHRRecord(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num) {
  return FindRace(HrFilePath(year, month_day), HrLayout(), year, month_day, jyo_cd, race_num);
}

}  // namespace kelto
