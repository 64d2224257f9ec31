#include "store/realtime_patches.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

// New bytes for one field of a line, already at the field's width.
struct FieldBytes {
  std::string_view name;
  std::string bytes;
};
using LinePatch = std::vector<FieldBytes>;

enum class Scan { kGoOn, kStop };
// Looks at one block of the file and fills `patch` with what to write into it (nothing: leave it).
using BlockVisitor = std::function<Scan(std::string_view block, LinePatch& patch)>;

// A new value left-justified to its field; a value that cannot fit would move every byte behind it.
std::string Fit(const KindLayout& layout, std::string_view name, std::string_view value) {
  const FieldSpec* f = layout.Find(name);
  if (!f) throw std::logic_error("no field " + std::string(name) + " in " + std::string(layout.kind));
  std::string padded = PadRight(value, f->length);
  if (static_cast<int>(padded.size()) != f->length)
    throw std::invalid_argument(std::string(name) + " value \"" + std::string(value) + "\" is wider than its " +
                                IntToStr(f->length) + " characters");
  return padded;
}

// Writes the patch's fields into the block at `offset` with one write that covers the first to the last of
// them; the bytes between them are the block's own. A damaged tail piece too short for the fields is left.
void WritePatch(const std::string& path, std::size_t offset, std::string_view block, const KindLayout& layout,
                const LinePatch& patch) {
  int first = 0, last = 0;  // 1-based, inclusive
  for (const FieldBytes& p : patch) {
    const FieldSpec* f = layout.Find(p.name);
    if (!f) throw std::logic_error("no field " + std::string(p.name) + " in " + std::string(layout.kind));
    first = first == 0 ? f->start : std::min(first, f->start);
    last = std::max(last, f->start + f->length - 1);
  }
  if (first == 0 || static_cast<std::size_t>(last) > block.size()) return;
  for (const FieldBytes& p : patch)
    if (static_cast<int>(p.bytes.size()) != layout.Find(p.name)->length)
      throw std::logic_error("patch of " + std::string(p.name) + " does not fit its field");
  std::string span(block.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last - first + 1)));
  for (const FieldBytes& p : patch)
    span.replace(static_cast<std::size_t>(layout.Find(p.name)->start - first), p.bytes.size(), p.bytes);
  WriteAt(path, static_cast<std::int64_t>(offset) + first - 1, span);
}

// Reads the file once and hands it to `visit` block by block (the line length of `layout`; a damaged tail
// piece last). A missing file, or no path because a key piece failed its check, does nothing.
// True when the file exists.
bool PatchFile(const std::string& path, const KindLayout& layout, const BlockVisitor& visit) {
  if (path.empty()) return false;
  const std::optional<std::string> content = ReadFileIfExists(path);
  if (!content) return false;
  const std::string_view all(*content);
  const std::size_t length = static_cast<std::size_t>(layout.line_length);
  for (std::size_t pos = 0; pos < all.size(); pos += length) {
    const std::string_view block = all.substr(pos, length);
    LinePatch patch;
    const Scan next = visit(block, patch);
    if (!patch.empty()) WritePatch(path, pos, block, layout, patch);
    if (next == Scan::kStop) break;
  }
  return true;
}

bool IsEntryOrCardDivision(std::string_view data_kubun) { return data_kubun == "1" || data_kubun == "2"; }

struct RaceKey {
  std::string_view year, month_day, jyo_cd, race_num;
};

bool SameSeRace(std::string_view block, const RaceKey& k) {
  return GetSEField(block, "Year") == k.year && GetSEField(block, "MonthDay") == k.month_day &&
         GetSEField(block, "JyoCD") == k.jyo_cd && GetSEField(block, "RaceNum") == k.race_num;
}

bool SameRaRace(std::string_view block, const RaceKey& k) {
  return GetRAField(block, "Year") == k.year && GetRAField(block, "MonthDay") == k.month_day &&
         GetRAField(block, "JyoCD") == k.jyo_cd && GetRAField(block, "RaceNum") == k.race_num;
}

// The runner by horse number; a runner without a positive number ("00") also by its name, when one is given.
bool SameRunner(std::string_view block, const RaceKey& k, std::string_view umaban, const std::string_view* bamei) {
  if (!SameSeRace(block, k) || GetSEField(block, "Umaban") != umaban) return false;
  if (bamei && StrToIntDef(umaban, 0) <= 0) return TrimSpaces(GetSEField(block, "Bamei")) == *bamei;
  return true;
}

// Patches the first runner line that matches and meets the condition.
void PatchRunner(const RaceKey& k, std::string_view umaban, const std::string_view* bamei, bool entries_only,
                 const LinePatch& values) {
  PatchFile(SeFilePath(k.year, k.month_day, k.jyo_cd), SeLayout(), [&](std::string_view block, LinePatch& patch) {
    if (!SameRunner(block, k, umaban, bamei)) return Scan::kGoOn;
    if (entries_only && !IsEntryOrCardDivision(GetSEField(block, "DataKubun"))) return Scan::kGoOn;
    patch = values;
    return Scan::kStop;
  });
}

// Patches the race's RA line when its DataKubun is "1" or "2"; true when the RA file exists.
bool PatchRaceLine(const RaceKey& k, const LinePatch& values) {
  return PatchFile(RaFilePath(k.year, k.month_day, k.jyo_cd), RaLayout(),
                   [&](std::string_view block, LinePatch& patch) {
                     if (!SameRaRace(block, k) || !IsEntryOrCardDivision(GetRAField(block, "DataKubun")))
                       return Scan::kGoOn;
                     patch = values;
                     return Scan::kStop;
                   });
}

}  // namespace

void UpdateStoredOdds(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                      std::string_view race_num, std::string_view umaban, std::string_view odds,
                      std::string_view ninki) {
  const KindLayout& se = SeLayout();
  const LinePatch values = {{"Odds", Fit(se, "Odds", odds)}, {"Ninki", Fit(se, "Ninki", ninki)}};
  PatchRunner({year, month_day, jyo_cd, race_num}, umaban, nullptr, false, values);
}

void UpdateStoredHorseWeight(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                             std::string_view race_num, std::string_view umaban, std::string_view bamei,
                             std::string_view ba_taijyu, std::string_view zogen_fugo, std::string_view zogen_sa) {
  const KindLayout& se = SeLayout();
  const LinePatch values = {{"BaTaijyu", Fit(se, "BaTaijyu", ba_taijyu)},
                            {"ZogenFugo", Fit(se, "ZogenFugo", zogen_fugo)},
                            {"ZogenSa", Fit(se, "ZogenSa", zogen_sa)}};
  PatchRunner({year, month_day, jyo_cd, race_num}, umaban, &bamei, false, values);
}

void UpdateStoredScratch(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                         std::string_view race_num, std::string_view umaban, std::string_view bamei,
                         std::string_view i_jyo_cd) {
  const LinePatch values = {{"IJyoCD", Fit(SeLayout(), "IJyoCD", i_jyo_cd)}};
  PatchRunner({year, month_day, jyo_cd, race_num}, umaban, &bamei, true, values);
}

void UpdateStoredJockeyChange(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                              std::string_view race_num, std::string_view umaban, std::string_view bamei,
                              std::string_view futan_before, std::string_view kisyu_code_before,
                              std::string_view kisyu_ryakusyo_before, std::string_view minarai_cd_before,
                              std::string_view futan, std::string_view kisyu_code,
                              std::string_view kisyu_ryakusyo, std::string_view minarai_cd) {
  const KindLayout& se = SeLayout();
  const LinePatch values = {
      {"Futan", Fit(se, "Futan", futan)},
      {"FutanBefore", Fit(se, "FutanBefore", futan_before)},
      {"KisyuCode", Fit(se, "KisyuCode", kisyu_code)},
      {"KisyuCodeBefore", Fit(se, "KisyuCodeBefore", kisyu_code_before)},
      {"KisyuRyakusyo", Fit(se, "KisyuRyakusyo", kisyu_ryakusyo)},
      {"KisyuRyakusyoBefore", Fit(se, "KisyuRyakusyoBefore", kisyu_ryakusyo_before)},
      {"MinaraiCD", Fit(se, "MinaraiCD", minarai_cd)},
      {"MinaraiCDBefore", Fit(se, "MinaraiCDBefore", minarai_cd_before)},
  };
  PatchRunner({year, month_day, jyo_cd, race_num}, umaban, &bamei, true, values);
}

void UpdateStoredStartTime(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                           std::string_view race_num, std::string_view hasso_time_before,
                           std::string_view hasso_time) {
  const KindLayout& ra = RaLayout();
  const LinePatch values = {{"HassoTime", Fit(ra, "HassoTime", hasso_time)},
                            {"HassoTimeBefore", Fit(ra, "HassoTimeBefore", hasso_time_before)}};
  PatchRaceLine({year, month_day, jyo_cd, race_num}, values);
}

void UpdateStoredCourseChange(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                              std::string_view race_num, std::string_view kyori_before,
                              std::string_view track_cd_before, std::string_view kyori, std::string_view track_cd) {
  const KindLayout& ra = RaLayout();
  const KindLayout& se = SeLayout();
  const LinePatch race_values = {{"Kyori", Fit(ra, "Kyori", kyori)},
                                 {"KyoriBefore", Fit(ra, "KyoriBefore", kyori_before)},
                                 {"TrackCD", Fit(ra, "TrackCD", track_cd)},
                                 {"TrackCDBefore", Fit(ra, "TrackCDBefore", track_cd_before)}};
  const LinePatch runner_values = {{"TrackCD", Fit(se, "TrackCD", track_cd)}, {"Kyori", Fit(se, "Kyori", kyori)}};
  const RaceKey k{year, month_day, jyo_cd, race_num};
  if (!PatchRaceLine(k, race_values)) return;
  // Every runner line of the race, wherever it lies in the day's file: a runner stored after other races
  // of the day must not keep the old course.
  PatchFile(SeFilePath(year, month_day, jyo_cd), se, [&](std::string_view block, LinePatch& patch) {
    if (SameSeRace(block, k) && IsEntryOrCardDivision(GetSEField(block, "DataKubun"))) patch = runner_values;
    return Scan::kGoOn;
  });
}

void UpdateStoredWeatherGoing(std::string_view year, std::string_view month_day, std::string_view from_time,
                              std::string_view jyo_cd, std::string_view tenko_cd, std::string_view siba_baba_cd,
                              std::string_view dirt_baba_cd) {
  const KindLayout& ra = RaLayout();
  const std::string tenko = Fit(ra, "TenkoCD", tenko_cd);
  const std::string turf = Fit(ra, "SibaBabaCD", siba_baba_cd);
  const std::string dirt = Fit(ra, "DirtBabaCD", dirt_baba_cd);
  // "0" keeps the weather; a blank code carries no weather either.
  const bool weather_announced = Trim(tenko_cd) != "0" && !Trim(tenko_cd).empty();
  const bool turf_announced = StrToIntDef(TrimView(siba_baba_cd), 0) != 0;
  const bool dirt_announced = StrToIntDef(TrimView(dirt_baba_cd), 0) != 0;
  const int from = StrToIntDef(TrimView(from_time), 0);

  PatchFile(RaFilePath(year, month_day, jyo_cd), ra, [&](std::string_view block, LinePatch& patch) {
    if (GetRAField(block, "Year") != year || GetRAField(block, "MonthDay") != month_day ||
        GetRAField(block, "JyoCD") != jyo_cd || GetRAField(block, "DataKubun") != "2")
      return Scan::kGoOn;
    // A race that started before the announcement keeps its values.
    if (StrToIntDef(TrimView(RAFieldView(block, "HassoTime")), 0) < from) return Scan::kGoOn;

    std::string new_tenko = GetRAField(block, "TenkoCD");
    std::string new_turf = GetRAField(block, "SibaBabaCD");
    std::string new_dirt = GetRAField(block, "DirtBabaCD");
    if (weather_announced) new_tenko = tenko;
    const int t = StrToIntDef(TrimView(RAFieldView(block, "TrackCD")), 0);
    if (t >= 10 && t <= 22) {
      if (turf_announced) new_turf = turf;
    } else if (t >= 23 && t <= 29) {
      if (dirt_announced) new_dirt = dirt;
    } else if (t == 52) {
      // Over turf and dirt: a change is taken only when both goings are announced.
      if (turf_announced && dirt_announced) {
        new_turf = turf;
        new_dirt = dirt;
      }
    } else if (t == 51 || (t >= 53 && t <= 59)) {
      if (turf_announced) new_turf = turf;
    }
    patch = {{"TenkoCD", new_tenko}, {"SibaBabaCD", new_turf}, {"DirtBabaCD", new_dirt}};
    return Scan::kGoOn;
  });
}

}  // namespace kelto
