/*
 * Shows the computed and stored track variant of one race and stores the values the user types
 * instead. FormCreate must run first: it cuts the hand-over date and label into the race key,
 * fills the rows and decides whether the update button may be used. btnUpdClick checks both edits,
 * writes them under that key and then refreshes only the current values, so the earlier ones stay
 * for comparison.
 */
#include "acquire/track_adjust.h"

#include "figures/compute_options.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/race_kinds.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

std::string SurfaceLetter(std::string_view course_key) {
  // Two bytes are one CP932 character. A key that starts with neither surface, an empty one
  // included, gives the asterisk.
  const std::string surface = Copy(course_key, 1, 2);
  if (surface == "芝"_sj) return "T";
  if (surface == "ダ"_sj) return "D";
  return "*";
}

}  // namespace

bool TrackAdjustForm::KeyPasses(char c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '\b' || c == '\t';
}

DialogOutcome TrackAdjustForm::FormCreate() {
  DialogOutcome out;
  LoadComputeSettings();
  const std::string& date = TrackAdjustDate;
  const std::string& label = TrackAdjustRaceLabel;
  year_ = Copy(date, 1, 4);
  month_day_ = Copy(date, 5, 4);
  // The label starts with four bytes of course name, then two of race number: 東京11 gives 東京 and
  // 11.
  jyo_cd_ = CourseNameToCode(Copy(label, 1, 4));
  race_num_ = Copy(label, 5, 2);

  const std::string ra = FindRARecord(year_, month_day_, jyo_cd_, race_num_);
  const std::string kubun = TrimSpaces(GetRAField(ra, "DataKubun"));
  course_key_ = CourseKeyText(TrimSpaces(GetRAField(ra, "TrackCD")), TrimSpaces(GetRAField(ra, "Kyori")));
  caption = "馬場調整- "_sj + DottedDate(date) + " " + label;

  const int standard_time = StrToIntDef(LookupVariantStandardTime(course_key_, jyo_cd_), 0);
  const int standard_weighted = StrToIntDef(LookupVariantStandardWeighted(course_key_, jyo_cd_), 0);

  const std::string computed = CalcTrackVariant(year_, month_day_, jyo_cd_, race_num_, course_key_);
  // Each value fills four characters, so "-05 +07 " splits into -05 and +07.
  stxtFsRw = TrimSpaces(Copy(computed, 1, 4));
  stxtFsLs = TrimSpaces(Copy(computed, 5, 4));
  const std::string stored = ReadTrackVariant(date, jyo_cd_, race_num_, course_key_);
  stxtBfRw = stxtNwRw = TrimSpaces(Copy(stored, 1, 4));
  stxtBfLs = stxtNwLs = TrimSpaces(Copy(stored, 5, 4));

  // The order matters: a race that is not final only disables the button, and the message is kept
  // for a final race without standard times.
  if (kubun != "7") {
    btnUpd_enabled = false;
  } else if (standard_time <= 0 || standard_weighted <= 0) {
    btnUpd_enabled = false;
    out.message = Copy(label, 1, 4) + course_key_ + "の基準タイムがないため、"_sj + "\r\n" + "当レースの馬場調整はできません"_sj;
    out.icon = MessageIcon::kError;
  } else {
    btnUpd_enabled = true;
  }
  return out;
}

DialogOutcome TrackAdjustForm::btnUpdClick(Focus* focus) {
  DialogOutcome out;
  if (focus) *focus = Focus::kNone;
  // The default -150 lies outside the accepted range, so blank or non-numeric text fails the same
  // test as 200 does.
  const int rw = StrToIntDef(TrimSpaces(edtAdRw), -150);
  const int ls = StrToIntDef(TrimSpaces(edtAdLs), -150);
  const auto in_range = [](int v) { return v >= -99 && v <= 199; };
  if (!in_range(rw) || !in_range(ls)) {
    out.message = "有効な値を入力してください"_sj;
    out.icon = MessageIcon::kError;
    if (focus) *focus = in_range(rw) ? Focus::kLs : Focus::kRw;
    return out;
  }
  btnUpd_enabled = false;
  const std::string rw_text = TrackVariantValueText(rw);
  const std::string ls_text = TrackVariantValueText(ls);
  const std::string ra = FindRARecord(year_, month_day_, jyo_cd_, race_num_);
  const std::string key = CourseKeyText(TrimSpaces(GetRAField(ra, "TrackCD")), TrimSpaces(GetRAField(ra, "Kyori")));
  try {
    // Padding keeps the columns fixed: -05 and +07 on turf are written as "-05 +07 T", with the
    // surface letter in ninth place.
    WriteTrackVariant(year_, month_day_, jyo_cd_, race_num_, PadRight(rw_text, 4) + PadRight(ls_text, 4) + SurfaceLetter(key));
  } catch (...) {
    btnUpd_enabled = true;
    throw;
  }
  btnUpd_enabled = true;
  stxtNwRw = rw_text;
  stxtNwLs = ls_text;
  return out;
}

}  // namespace kelto
