/*
 * Turns one jockey or trainer line into the texts of the profile window. BuildPersonProfile reads
 * the fields through PersonField, puts a marker in place of unusable date parts, and takes the
 * result blocks, years and graded wins from the shared helpers by period number: 1 this year, 2
 * last year, 3 the career. ConditionPeriodItems lists its items in the same order.
 */
#include "people/person_profile.h"

#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Characters from..from+len-1 of a date, or `marker` when they read as a number below 1.
std::string DatePart(std::string_view date, int from, int len, std::string_view marker) {
  const std::string part = Copy(date, from, len);
  // Blank, unreadable and "00" parts all give the marker. A usable part is returned as text, so
  // "05" keeps its zero.
  return StrToIntDef(part, 0) < 1 ? std::string(marker) : part;
}

// A reading with its first gap narrowed to one blank; later gaps stay as stored.
std::string Reading(std::string_view kana) {
  const std::string reading = TrimSpaces(kana);
  // The ends are trimmed first, so the blank found lies inside the reading: "A   B   C" becomes "A
  // B   C".
  const std::size_t blank = reading.find(' ');
  if (blank == std::string::npos) return reading;
  return TrimSpaces(reading.substr(0, blank)) + " " + TrimSpaces(reading.substr(blank + 1));
}

}  // namespace

PersonProfile BuildPersonProfile(PersonKind kind, std::string_view line, std::string_view handed_name) {
  const bool jockey = kind == PersonKind::kJockey;
  const auto f = [&](std::string_view field) { return PersonField(kind, line, field); };
  PersonProfile p;

  std::string person_name = TrimSpaces(f(jockey ? "KisyuName" : "ChokyosiName"));
  // The name passed in by the opener is only a fallback for a line that holds no name.
  if (person_name.empty()) person_name = Trim(handed_name);

  const std::string make_date = Trim(f("MakeDate"));
  p.lbl_MakeDate = DatePart(make_date, 1, 4, "----") + "年"_sj + DatePart(make_date, 5, 2, "--") + "月"_sj +
                   DatePart(make_date, 7, 2, "--") + "日現在"_sj;
  const std::string birth = Trim(f("BirthDate"));
  p.lbl_bd_yr = DatePart(birth, 1, 4, "****");
  p.lbl_bd_mt = DatePart(birth, 5, 2, "**");
  p.lbl_bd_dy = DatePart(birth, 7, 2, "**");

  const std::string tozai = Trim(f("TozaiCD"));
  const bool local_or_overseas = tozai == "3" || tozai == "4";
  if (jockey) {
    std::string affiliation;
    // The order of the tests matters: a trainer code other than five zeros wins even for a local
    // or overseas jockey. Only with five zeros does the region choose between the stored Syotai
    // and the fixed word.
    if (Trim(f("ChokyosiCode")) != "00000") affiliation = TrimSpaces(f("ChokyosiRyakusyo"));
    else if (local_or_overseas) affiliation = Trim(f("Syotai"));
    else affiliation = "フリー"_sj;
    p.lbl_Shozoku = StableRegionText(tozai) + "・"_sj + affiliation;
  } else {
    p.lbl_Shozoku = StableRegionText(tozai);
    if (local_or_overseas) p.lbl_Shozoku += "・"_sj + Trim(f("Syotai"));
  }

  const std::string reading = tozai == "4" ? Trim(f(jockey ? "KisyuNameEng" : "ChokyosiNameEng"))
                                           : Reading(f(jockey ? "KisyuNameKana" : "ChokyosiNameKana"));
  // Without a reading the brackets are left out too.
  p.lbl_Kname = TrimSpaces(reading).empty() ? person_name : person_name + "（"_sj + reading + "）"_sj;

  p.licence_visible = tozai == "1" || tozai == "2";
  if (p.licence_visible) {
    // Any value other than "1", a blank one included, shows as 現役. For regions other than 1 and 2
    // both licence texts are left unset.
    p.lbl_del_kbn = Trim(f("DelKubun")) == "1" ? "抹消"_sj : "現役"_sj;
    p.lbl_ish_yr = DatePart(f("IssueDate"), 1, 4, "****");
  }

  p.career_flat = CaptionedPeriodBlock(FlatCounts(kind, line, 3));
  p.career_jump = CaptionedPeriodBlock(JumpCounts(kind, line, 3));
  // The years come from the line's own blocks, not from the clock, so they match the counts beside
  // them.
  const std::string this_year = PeriodYear(kind, line, 1);
  const std::string last_year = PeriodYear(kind, line, 2);
  p.lbl_Hon_Year = "（"_sj + this_year + "年）"_sj;
  p.this_flat = CaptionedPeriodBlock(FlatCounts(kind, line, 1));
  p.this_jump = CaptionedPeriodBlock(JumpCounts(kind, line, 1));
  p.lbl_Zen_Year = "（"_sj + last_year + "年）"_sj;
  p.last_flat = CaptionedPeriodBlock(FlatCounts(kind, line, 2));
  p.last_jump = CaptionedPeriodBlock(JumpCounts(kind, line, 2));

  p.stxtGrdWin1 = GradedWinLine(kind, line, 1);
  // Only the first line gets the filler text; the other two may stay empty.
  if (p.stxtGrdWin1.empty()) p.stxtGrdWin1 = NoGradedWinText();
  p.stxtGrdWin2 = GradedWinLine(kind, line, 2);
  p.stxtGrdWin3 = GradedWinLine(kind, line, 3);
  return p;
}

std::vector<std::string> ConditionPeriodItems(PersonKind kind, std::string_view line) {
  if (TrimSpaces(line).empty()) return {};
  return {PeriodYear(kind, line, 1) + "年平地成績"_sj, PeriodYear(kind, line, 2) + "年平地成績"_sj, "通算平地成績"_sj};
}


}  // namespace kelto
