/*
 * Sends one record to the copy function and the store writer of its kind and reports what became
 * of it, with a short text made from pieces of the record. DispatchRecord wraps DispatchToWriter,
 * which tries the kinds with a date rule first, then the master tables, and has the control skip
 * the file when nothing fits. The copy comes before the writer, since writers get at most key
 * pieces and take the rest from what the copy left. The previous_layouts option must steer copy,
 * writer and text together, as field widths differ between the layouts.
 */
#include "acquire/record_dispatch.h"

#include <initializer_list>

#include "store/breeding_kinds.h"
#include "store/course_record.h"
#include "store/horse_master.h"
#include "store/odds_kinds.h"
#include "store/owner_breeder_masters.h"
#include "store/person_masters.h"
#include "store/race_kinds.h"
#include "store/runner_counts.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/win5_kind.h"

namespace kelto {

namespace {

// Record positions count from 1 at the first byte of the two-character id.
constexpr int kYearAt = 12, kMonthDayAt = 16, kJyoAt = 20, kRaceNumAt = 26;
constexpr int kCourseRecordDateAt = 13;  // RC: RecInfoKubun comes first
constexpr int kLastDateBeforeCourseRecords = 19660100;

// The parts joined by one blank, each without surrounding blanks.
std::string Shown(std::initializer_list<std::string_view> parts) {
  std::string out;
  std::size_t room = 0;
  // Each part's full size plus one blank is an upper bound, so the text is built without growing.
  // A blank part still gets its joining blank once something stands before it.
  for (const std::string_view p : parts) room += p.size() + 1;
  out.reserve(room);
  for (const std::string_view p : parts) {
    if (!out.empty()) out += ' ';
    out += TrimSpacesView(p);
  }
  return out;
}

// The race key pieces of a record, as views into it (the record outlives its dispatch).
struct RaceKey {
  std::string_view year, month_day, jyo, race_num;
  std::string_view date;  // year and month-day, which stand side by side
};

RaceKey RaceKeyOf(std::string_view record) {
  static_assert(kMonthDayAt == kYearAt + 4, "Year and MonthDay stand side by side");
  return {CopyView(record, kYearAt, 4), CopyView(record, kMonthDayAt, 4), CopyView(record, kJyoAt, 2),
          CopyView(record, kRaceNumAt, 2), CopyView(record, kYearAt, 8)};
}

// The final registration reads the collected keys 12 characters at a time: a record too short to hold its
// whole key is left out, so it cannot shift every key after it.
void AddFinalizedRaceKey(const RecordDispatchOptions& options, const RaceKey& k) {
  if (options.finalized_race_keys == nullptr) return;
  const std::string key = std::string(k.date).append(k.jyo).append(k.race_num);
  // 8 + 2 + 2 = 12 characters. Keys are appended without a separator and without a check for
  // duplicates.
  if (key.size() == 12) *options.finalized_race_keys += key;
}

std::string RaceShown(const RaceKey& k) { return Shown({k.date, k.jyo, k.race_num}); }

using OddsWriter = void (*)(std::string_view, std::string_view, std::string_view, std::string_view);

struct OddsKind {
  std::string_view kind;
  bool (*copy)(std::string_view, int);
  OddsWriter store;
};

// Copy and store in one row must be of the same kind, since the writer stores what the copy before
// it left.
constexpr OddsKind kOddsKinds[] = {
    {"O1", CopyRecordO1, StoreO1Record}, {"O2", CopyRecordO2, StoreO2Record}, {"O3", CopyRecordO3, StoreO3Record},
    {"O4", CopyRecordO4, StoreO4Record}, {"O5", CopyRecordO5, StoreO5Record}, {"O6", CopyRecordO6, StoreO6Record},
};

// A master: copied, then stored whatever its date.
struct MasterKind {
  std::string_view kind;
  bool (*copy)(std::string_view, int);
  std::string (*shown)(std::string_view record);
};

std::string HorseShown(std::string_view r) { return Shown({CopyView(r, 12, 10), CopyView(r, 47, 36)}); }       // UM
std::string HorseNameShown(std::string_view r) { return Shown({CopyView(r, 12, 10), CopyView(r, 22, 36)}); }   // HY
std::string JockeyShown(std::string_view r) { return Shown({CopyView(r, 12, 5), CopyView(r, 42, 34)}); }       // KS
std::string TrainerShown(std::string_view r) { return Shown({CopyView(r, 12, 5), CopyView(r, 42, 34)}); }      // CH
std::string BreederShown(std::string_view r) { return Shown({CopyView(r, 12, 8), CopyView(r, 20, 72)}); }      // BR
std::string OwnerShown(std::string_view r) { return Shown({CopyView(r, 12, 6), CopyView(r, 18, 64)}); }        // BN
std::string BreedingShown(std::string_view r) {                                                       // HN
  return Shown({CopyView(r, 30, 10), CopyView(r, 12, 10), CopyView(r, 41, 36)});
}
std::string ProduceShown(std::string_view r) {  // SK: the sire's and the dam's numbers joined by "x"
  // Each number is trimmed on its own, because Shown trims only the outer ends of the joined
  // piece. The temporary strings live until the return expression ends, which is long enough for
  // the views Shown takes.
  return Shown({Copy(r, 12, 10), TrimSpaces(Copy(r, 67, 10)) + "x" + TrimSpaces(Copy(r, 77, 10))});
}

// These wrappers give the writers one signature for the tables. Only the KS and CH writers need
// something from the record, the trimmed five characters at 12.
void StoreKS(std::string_view r) { StoreKSRecord(TrimSpaces(Copy(r, 12, 5))); }
void StoreCH(std::string_view r) { StoreCHRecord(TrimSpaces(Copy(r, 12, 5))); }
void StoreUM(std::string_view) { StoreUMRecord(); }
void StoreHY(std::string_view) { StoreHYRecord(); }
void StoreBR(std::string_view) { StoreBRRecord(); }
void StoreBN(std::string_view) { StoreBNRecord(); }
void StoreHN(std::string_view) { StoreHNRecord(); }
void StoreSK(std::string_view) { StoreSKRecord(); }
void StoreUMOld(std::string_view) { StoreUMRecordOld(); }
void StoreBROld(std::string_view) { StoreBRRecordOld(); }
void StoreHNOld(std::string_view) { StoreHNRecordOld(); }
void StoreSKOld(std::string_view) { StoreSKRecordOld(); }

// The previous layouts: 6-character breeder codes with 70-byte names, 8-digit breeding numbers.
std::string BreederShownOld(std::string_view r) { return Shown({CopyView(r, 12, 6), CopyView(r, 18, 70)}); }
std::string BreedingShownOld(std::string_view r) { return Shown({CopyView(r, 12, 8)}); }
std::string ProduceShownOld(std::string_view r) { return Shown({CopyView(r, 12, 10)}); }

struct MasterEntry {
  MasterKind kind;
  void (*store)(std::string_view record);
};

const MasterEntry kMasters[] = {
    {{"UM", CopyRecordUM, HorseShown}, StoreUM},      {{"HY", CopyRecordHY, HorseNameShown}, StoreHY},
    {{"KS", CopyRecordKS, JockeyShown}, StoreKS},     {{"CH", CopyRecordCH, TrainerShown}, StoreCH},
    {{"BR", CopyRecordBR, BreederShown}, StoreBR},    {{"BN", CopyRecordBN, OwnerShown}, StoreBN},
    {{"HN", CopyRecordHN, BreedingShown}, StoreHN},   {{"SK", CopyRecordSK, ProduceShown}, StoreSK},
};

// The masters whose layouts changed, for a previous-layout dispatch.
const MasterEntry kMastersOld[] = {
    {{"UM", CopyRecordUMOld, HorseShown}, StoreUMOld},
    {{"BR", CopyRecordBROld, BreederShownOld}, StoreBROld},
    {{"HN", CopyRecordHNOld, BreedingShownOld}, StoreHNOld},
    {{"SK", CopyRecordSKOld, ProduceShownOld}, StoreSKOld},
};

// With previous layouts the old table is searched first and the current one after it, so HY, KS,
// CH and BN, which have no old entry, still find theirs.
const MasterEntry* FindMaster(std::string_view kind, bool previous_layouts) {
  if (previous_layouts)
    for (const MasterEntry& m : kMastersOld)
      if (kind == m.kind.kind) return &m;
  for (const MasterEntry& m : kMasters)
    if (kind == m.kind.kind) return &m;
  return nullptr;
}

DispatchOutcome Outcome(DispatchResult result, std::string_view kind, std::string shown = {}) {
  return DispatchOutcome{result, std::string(kind), std::move(shown)};
}

}  // namespace

int RecordRaceDate(std::string_view record) {
  static_assert(kMonthDayAt == kYearAt + 4, "Year and MonthDay stand side by side");
  // 2024 and 0512 read as 20240512, so dates compare as plain numbers. Text that is no number
  // gives 0, which passes only a filter of 0 or less.
  return StrToIntDef(CopyView(record, kYearAt, 8), 0);
}

namespace {

DispatchOutcome DispatchToWriter(JVLink& jvlink, std::string_view record, const RecordDispatchOptions& options) {
  const std::string kind = Copy(record, 1, 2);
  const int size = static_cast<int>(record.size());
  const int filter = options.start_date_filter;
  // Worked out before the kind is known, though the eight characters at 12 are a date only in some
  // kinds; the RC, HC and master branches do not use it.
  const bool dated_in = RecordRaceDate(record) >= filter;
  const auto stored_or_not = [&](bool stored) { return stored ? DispatchResult::kStored : DispatchResult::kNotStored; };

  if (kind == "TK" || kind == "RA" || kind == "HR") {
    const bool copied = kind == "TK" ? CopyRecordTK(record, size)
                        : kind == "RA" ? CopyRecordRA(record, size)
                                       : CopyRecordHR(record, size);
    if (!copied) return Outcome(DispatchResult::kCopyFailed, kind);
    const RaceKey k = RaceKeyOf(record);
    // The key is collected before the date test, so a race earlier than the filter date is still
    // passed on although its record is not stored.
    if (kind == "RA" && options.mode == DownloadMode::kUsual && !options.previous_layouts &&
        Copy(record, 3, 1) == "7")
      AddFinalizedRaceKey(options, k);
    if (dated_in) {
      if (kind == "TK") StoreTKRecord(k.year, k.month_day, k.jyo, k.race_num);
      else if (kind == "RA") StoreRARecord(k.jyo);
      else StoreHRRecord();
    }
    return Outcome(stored_or_not(dated_in), kind, RaceShown(k));
  }
  if (kind == "SE") {
    if (!CopyRecordSE(record, size)) return Outcome(DispatchResult::kCopyFailed, kind);
    const RaceKey k = RaceKeyOf(record);
    if (options.previous_layouts) {
      // In the previous layouts the key comes from SE records instead of RA, in every download
      // mode, so a race is appended once for each of its SE records with a 7 at position 3.
      if (Copy(record, 3, 1) == "7") AddFinalizedRaceKey(options, k);
      if (dated_in) StoreSERecordOld(k.jyo);
    } else if (dated_in) {
      StoreSERecord(k.jyo);
    }
    return Outcome(stored_or_not(dated_in), kind,
                   Shown({k.date, k.jyo, k.race_num, CopyView(record, 29, 2), CopyView(record, 41, 36)}));
  }
  for (const OddsKind& o : kOddsKinds) {
    if (kind != o.kind) continue;
    if (!o.copy(record, size)) return Outcome(DispatchResult::kCopyFailed, kind);
    const RaceKey k = RaceKeyOf(record);
    if (dated_in) o.store(k.year, k.month_day, k.jyo, k.race_num);
    return Outcome(stored_or_not(dated_in), kind, RaceShown(k));
  }
  if (kind == "WF") {
    if (!CopyRecordWF(record, size)) return Outcome(DispatchResult::kCopyFailed, kind);
    const RaceKey k = RaceKeyOf(record);
    if (dated_in) StoreWFRecord(k.year, k.month_day);
    return Outcome(stored_or_not(dated_in), kind, Shown({k.date}));
  }
  if (kind == "CK") {
    // The copy here and the writer below must follow the same option, since each layout has its
    // own pair.
    const bool copied = options.previous_layouts ? CopyRecordCKOld(record, size) : CopyRecordCK(record, size);
    if (!copied) return Outcome(DispatchResult::kCopyFailed, kind);
    const RaceKey k = RaceKeyOf(record);
    if (dated_in) {
      if (options.previous_layouts) StoreCKRecordOld(k.jyo);
      else StoreCKRecord(k.jyo);
    }
    return Outcome(stored_or_not(dated_in), kind,
                   Shown({k.date, k.jyo, k.race_num, CopyView(record, 28, 10)}));
  }
  if (kind == "RC") {
    if (!CopyRecordRC(record, size)) return Outcome(DispatchResult::kCopyFailed, kind);
    const std::string date = Copy(record, kCourseRecordDateAt, 8);
    // The start date filter does not apply here. The comparison is strict, so 19660101 is the
    // first date that passes, and an unreadable date counts as 0 and is not stored.
    const bool stored = StrToIntDef(date, 0) > kLastDateBeforeCourseRecords;
    if (stored) StoreRCRecord();
    return Outcome(stored_or_not(stored), kind, Shown({date, CopyView(record, 21, 2), CopyView(record, 27, 2)}));
  }
  // In other download modes HC falls through to the end, as no master table holds it, and its file
  // is skipped.
  if (kind == "HC" && options.mode == DownloadMode::kUsual) {
    if (!CopyRecordHC(record, size)) return Outcome(DispatchResult::kCopyFailed, kind);
    const std::string date = Copy(record, 13, 8);
    const std::string time = Copy(record, 21, 4);
    // HC has its date one position later than the race kinds, at 13, so dated_in cannot be used
    // and the filter is applied again here.
    const bool stored = StrToIntDef(date, 0) >= filter;
    if (stored) StoreHCRecord(false);
    return Outcome(stored_or_not(stored), kind,
                   Shown({DottedDate(date),
                          Copy(time, 1, 2) + ":" + Copy(time, 3, 2), Copy(record, 25, 10)}));
  }
  if (const MasterEntry* m = FindMaster(kind, options.previous_layouts)) {
    if (!m->kind.copy(record, size)) return Outcome(DispatchResult::kCopyFailed, kind);
    m->store(record);
    // Reported as kStored without a result from the writer; DispatchRecord corrects it when the
    // writer counted a skipped record.
    return Outcome(DispatchResult::kStored, kind, m->kind.shown(record));
  }
  // The rest of the file is passed over, not just this record.
  jvlink.SkipFile();
  return Outcome(DispatchResult::kFileSkipped, kind);
}

}  // namespace

DispatchOutcome DispatchRecord(JVLink& jvlink, std::string_view record, const RecordDispatchOptions& options) {
  // A writer skips a record whose key piece would make no safe path and counts it; such a record is no
  // stored one.
  const std::int64_t skipped_before = SkippedKeyRecords;
  DispatchOutcome outcome = DispatchToWriter(jvlink, record, options);
  // If the counter stood at 3 and is 4 now, the writer turned the record down and the result
  // becomes kKeySkipped. Nothing else may change the counter between the two reads. Outcomes other
  // than kStored stay as they are.
  if (outcome.result == DispatchResult::kStored && SkippedKeyRecords != skipped_before)
    outcome.result = DispatchResult::kKeySkipped;
  return outcome;
}

}  // namespace kelto
