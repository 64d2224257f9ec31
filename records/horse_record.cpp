/*
 * Turns stored data lines into the labels, grids and hand-overs of the horse window: profile,
 * silks, past runs, hill training and training videos. TakeHorseHandover reads the opener's
 * globals first; its result decides in ShowHorseProfile between card-day and master values, and in
 * FillPastRuns which runs are listed. ShowHorseProfile leaves owner code, silks path and
 * description in HorseProfile, from which ShowSilks and RewriteSilks work. A past run gets its
 * race, runner and figure cells and then the abnormal-result override; the double-click and popup
 * functions read the finished cells back. Text is Shift-JIS, so positions count bytes, two to a
 * kanji.
 */
#include "records/horse_record.h"

#include <algorithm>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/speed_figures.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/jvlink/jvlink.h"
#include "platform/text/sj.h"
#include "records/horse_record_summary.h"
#include "store/breeding_kinds.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/course_record.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/horse_race_index.h"
#include "store/owner_breeder_masters.h"
#include "store/person_masters.h"
#include "store/race_kinds.h"
#include "store/runner_counts.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The two kinds that come from a race card. They alone set card_kind, which switches the profile
// to race-day values and cuts the past runs off at the card's date.
bool IsCardKind(std::string_view kind) { return kind == "通常"_sjv || kind == "服色"_sjv; }

// Takes tenths of a second: 345 gives "34.5". Zero and negative values give "--.-", so callers can
// pass 0 for an unreadable field.
std::string TenthsOneDecimalText(int tenths) {
  return tenths < 1 ? std::string("--.-") : FormatFixed(static_cast<long double>(tenths) / 10.0L, 1);
}

// The course key of a card's course label ("芝1800m外", "ダート1200m", "障害3000m").
std::string CardCourseKeyOf(std::string_view label) {
  // The surface kanji takes bytes 1-2 and the distance bytes 3-6, so "芝1800m外" gives "芝1800" and
  // the inner or outer mark is dropped.
  if (label.substr(0, 2) == "芝"_sjv) return Copy(label, 1, 6);
  // A steeplechase label has its distance right after 障害: taking bytes 7-10 as for ダート would cut it.
  if (label.substr(0, 2) == "障"_sjv) return Copy(label, 1, 2) + Copy(label, 5, 4);
  // The three characters of ダート fill bytes 1-6, so "ダート1200m" gives "ダ1200". The key has to keep
  // this form because FillPastRuns hands it to CountRecord next to the key of each run.
  return Copy(label, 1, 2) + Copy(label, 7, 4);
}

// Drops leading zeros: "05" gives "5". Text that is no number gives "0".
std::string NoZero(std::string_view two_digits) { return IntToStr(StrToIntDef(two_digits, 0)); }

// Integer division by 100 drops the last two digits without rounding: a stored "0000123450" gives
// "1234". A blank field gives "0".
std::string ManYen(std::string_view stored) {
  return IntToStr(static_cast<std::int64_t>(StrToInt64Def(TrimSpaces(stored), 0) / 100));
}

}  // namespace

// ---- the hand-over ----------------------------------------------------------------------------------------

std::string NameBeforeParenthesis(std::string_view name) {
  // If neither form of parenthesis is found the cut stays at the end and the whole name is
  // returned, trimmed.
  std::size_t cut = name.size();
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (name[i] == '(') { cut = i; break; }
    // These are the lead bytes of two-byte Shift-JIS characters. Stepping over the trail byte
    // keeps the scan on character boundaries; otherwise a trail byte 0x81 followed by the letter
    // "i" (0x69) would be taken for the full-width parenthesis.
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
      if (name.substr(i, 2) == "（"_sjv) { cut = i; break; }
      ++i;
    }
  }
  return TrimSpaces(name.substr(0, cut));
}

// Collects key, name and window place from the globals that belong to the opening kind. The place
// is the opener's corner, or that of a named window if the lookup knows it, shifted by 20 or 30 in
// both directions so that the new window does not cover it exactly.
HorseHandover TakeHorseHandover(const WindowPositionLookup& lookup) {
  HorseHandover h;
  h.kind = HorseOpenKind;
  const std::string_view k = h.kind;
  int top = OpenerTop, left = OpenerLeft, offset = 20;
  auto by_window = [&](std::string_view object_name) {
    int t = 0, l = 0;
    // Both coordinates are replaced together, and only on a successful lookup. With no lookup, or
    // an unknown window, the opener's place stands.
    if (lookup && lookup(object_name, t, l)) top = t, left = l;
  };
  if (IsCardKind(k)) {
    h.card_kind = true;
    h.ketto_num = CardSelKettoNum;
    h.name = CardSelHorseName;
    h.card_date = Trim(CardSelDate);
    // The card's race text starts with a two-kanji course name (bytes 1-4) followed by the race
    // number (bytes 5-6), which ReadCardDayHolder cuts out of the same global.
    h.card_jyo_cd = CourseNameToCode(TrimSpaces(Copy(CardSelRaceText, 1, 4)));
    h.card_course_key = CardCourseKeyOf(CardSelCourseText);
  } else if (k == "結果"_sjv || k == "競走馬"_sjv || k == "調教映像"_sjv || k == "検索"_sjv || k == "Ｒ検"_sjv ||
             k == "坂路"_sjv) {
    h.ketto_num = HorseOpenKettoNum;
    h.name = HorseOpenName;
    if (k == "結果"_sjv || k == "競走馬"_sjv) offset = 30;
    if (k == "検索"_sjv) by_window("frUmaSch");
    if (k == "Ｒ検"_sjv) by_window("frRceSch");
    if (k == "坂路"_sjv) by_window("frHcList");
  } else if (k == "地方"_sjv) {
    // The row is checked against the list before use. If there is no list or the row lies outside
    // it, key and name stay empty but the place is still set below.
    if (LocalCandidateList && LocalCardRow >= 0 && LocalCardRow < static_cast<int>(LocalCandidateList->size())) {
      const std::string& item = (*LocalCandidateList)[static_cast<std::size_t>(LocalCardRow)];
      // The candidate is a fixed-width text: the name in bytes 1-28 and the ten-character horse
      // key in bytes 36-45.
      h.ketto_num = Copy(item, 36, 10);
      h.name = Copy(item, 1, 28);
    }
  } else if (k == "地方２"_sjv) {
    // The key is read from column 4, hence the test for more than four columns.
    if (LocalCardGrid && LocalCardRow >= 0 && LocalCardRow < LocalCardGrid->row_count() &&
        LocalCardGrid->col_count() > 4) {
      h.ketto_num = LocalCardGrid->Cell(4, LocalCardRow);
      h.name = LocalCardGrid->Cell(1, LocalCardRow);
    }
  } else {
    return h;  // an unknown kind: nothing to show, the place untouched
  }
  // Trimmed here because ShowHorseProfile and FillPastRuns test the key with empty(); a key of
  // blanks must count as no horse.
  h.ketto_num = Trim(h.ketto_num);
  h.name = Trim(h.name);
  h.top = top + offset;
  h.left = left + offset;
  return h;
}

// ---- the profile --------------------------------------------------------------------------------------

namespace {

// What both readings of a horse give the lineage, owner, breeder, birth and silks labels.
struct ProfileSources {
  // A value no line supplies stays empty. FillWithoutMaster then turns the lineage, breeder and
  // birthplace into dashes, while the master path leaves them blank.
  std::string birth, sanchi, owner_code, owner_name, breeder, sire, dam, dam_sire;
};

// The race-day holder of the horse as a card shows it: the card's own race lines before the master line.
struct CardDayHolder {
  // Codes and amounts are kept as stored; FillFromMaster turns them into text after the source of
  // each one is settled.
  std::string sex_cd, tozai, trainer_code, owner_code, owner_name, heichi, honsyo;
};

// `held` comes in with the prize money of the master line already set, so a missing CK line leaves
// those totals standing. The other members are filled here on both paths, with or without an SE
// line for the day.
CardDayHolder ReadCardDayHolder(const HorseHandover& h, const std::string& um, CardDayHolder held) {
  auto U = [&](std::string_view f) { return GetUMField(um, f); };
  const std::string year = Copy(h.card_date, 1, 4), month_day = Copy(h.card_date, 5, 4);
  const std::string race_num = Copy(CardSelRaceText, 5, 2);
  const std::string ck = FindCKRecord(year, month_day, h.card_jyo_cd, race_num, h.ketto_num);
  if (!ck.empty()) {
    held.heichi = GetCKField(ck, "RuikeiSyutokuHeichi");
    held.honsyo = GetCKField(ck, "RuikeiHonsyoHeiti");
  }
  const std::string se = FindSERecordByDayCourseHorse(year, month_day, h.card_jyo_cd, h.ketto_num);
  if (!se.empty()) {
    held.sex_cd = GetSEField(se, "SexCD");
    held.tozai = GetSEField(se, "TozaiCD");
    held.owner_name = TrimSpaces(GetSEField(se, "BanusiName"));
    held.trainer_code = GetSEField(se, "ChokyosiCode");
    held.owner_code = GetSEField(se, "BanusiCode");
    // A zero or blank trainer code on the race line takes code and region from the master line
    // together, so that the region is not left over from another source.
    if (StrToIntDef(held.trainer_code, 0) == 0) {
      held.trainer_code = U("ChokyosiCode");
      held.tozai = U("TozaiCD");
    }
    // Only the code falls back to the master line; the owner name remains the one on the race
    // line.
    if (StrToIntDef(held.owner_code, 0) == 0) held.owner_code = U("BanusiCode");
  } else {
    // Without a race line for the day the owner comes from the master line, while sex and trainer
    // come from the card. The region is read from the chosen trainer's own CH line, so it belongs
    // to the trainer that is shown.
    held.owner_name = TrimSpaces(U("BanusiName"));
    held.owner_code = U("BanusiCode");
    held.sex_cd = CardSelSexCD;
    held.trainer_code = CardSelTrainerCode.empty() ? U("ChokyosiCode") : CardSelTrainerCode;
    held.tozai = GetCHField(FindCHRecord(held.trainer_code), "TozaiCD");
  }
  return held;
}

// The profile from the horse's master line.
ProfileSources FillFromMaster(HorseProfile& p, const HorseHandover& h, const std::string& um, int ref_year) {
  auto U = [&](std::string_view f) { return GetUMField(um, f); };
  ProfileSources src;
  p.lbl_Uname_EN = NameBeforeParenthesis(U("BameiEng"));
  src.birth = U("BirthDate");
  const std::string keiro_cd = U("KeiroCD");
  // Numbers 1, 2 and 5 of the pedigree are the sire, the dam and the dam's sire.
  src.sire = TrimSpaces(U("Ketto3InfoBamei1"));
  src.dam = TrimSpaces(U("Ketto3InfoBamei2"));
  src.dam_sire = TrimSpaces(U("Ketto3InfoBamei5"));
  const std::string del_kubun = U("DelKubun");
  src.sanchi = TrimSpaces(U("SanchiName"));
  src.breeder = TrimSpaces(U("BreederName"));
  CardDayHolder held;
  // Set before the branch because ReadCardDayHolder receives them as its fallback.
  held.heichi = U("RuikeiSyutokuHeichi");
  held.honsyo = U("RuikeiHonsyoHeiti");
  if (!h.card_kind) {
    held.sex_cd = U("SexCD");
    held.tozai = U("TozaiCD");
    held.trainer_code = U("ChokyosiCode");
    held.owner_code = U("BanusiCode");
    held.owner_name = TrimSpaces(U("BanusiName"));
  } else {
    held = ReadCardDayHolder(h, um, held);
  }
  src.owner_code = held.owner_code;
  src.owner_name = held.owner_name;
  const std::string trainer = TrimSpaces(GetCHField(FindCHRecord(held.trainer_code), "ChokyosiName"));
  // Age is a plain difference of calendar years, whatever the birthday: born in 2019 and shown for
  // 2023 gives 4. For a card ref_year is the year of the card, so an old card shows the age of
  // that time.
  p.lbl_seirei = SexText(held.sex_cd) + IntToStr(ref_year - StrToIntDef(Copy(src.birth, 1, 4), 0));
  p.lbl_HiraShu = ManYen(held.heichi);
  p.lbl_HiraHon = ManYen(held.honsyo);
  p.lbl_color = CoatColorText(keiro_cd);
  const std::string region = StableRegionText(held.tozai);
  // DelKubun "0" is shown as active. Any other value is shown as struck off only for a horse with
  // a 美浦 or 栗東 stable; for other regions the label stays blank.
  p.lbl_toroku = del_kubun == "0" ? "現役"_sj
                 : (region == "美浦"_sjv || region == "栗東"_sjv) ? "抹消"_sj
                                                                  : std::string();
  p.lbl_stable = trainer.empty() ? "厩舎："_sj : "厩舎："_sj + trainer + "(" + region + ")";
  const std::string origin = TrimSpaces(GetHYField(FindHYRecord(h.ketto_num), "Origin"));
  p.yurai_shown = !origin.empty();
  if (p.yurai_shown) p.lbl_Yurai = "→ "_sj + origin;
  return src;
}

// No master line: what its newest run and its produce line tell.
ProfileSources FillWithoutMaster(HorseProfile& p, const HorseHandover& h, int today_year) {
  // Two sources are merged: the horse's newest SE line for owner, trainer, sex and coat, then the
  // SK line for birth, breeder and parents. The SK line fills sex and coat only where the run left
  // them blank.
  ProfileSources src;
  const std::string index = GetHorseRaceIndex(h.ketto_num);
  std::string sex_cd, keiro_cd, trainer, region;
  // An index entry is ten characters, the date (8) and the course code (2). A shorter index means
  // no run, and the owner and trainer stay empty.
  if (index.size() >= 10) {
    const std::string se = FindSERecordByDayHorse(Copy(index, 1, 4), Copy(index, 5, 4), Copy(index, 9, 2), h.ketto_num);
    sex_cd = GetSEField(se, "SexCD");
    keiro_cd = GetSEField(se, "KeiroCD");
    src.owner_name = TrimSpaces(GetSEField(se, "BanusiName"));
    src.owner_code = GetSEField(se, "BanusiCode");
    const std::string short_name = TrimSpaces(GetSEField(se, "ChokyosiRyakusyo"));
    if (!se.empty()) {
      // The trainer is looked up by the short name on the race line. If no CH line answers to it,
      // the short name itself is shown.
      const std::string ch = FindTrainerByShortName(short_name);
      trainer = TrimSpaces(GetCHField(ch, "ChokyosiName"));
      if (trainer.empty()) trainer = short_name;
      region = StableRegionText(GetCHField(ch, "TozaiCD"));
    }
  }
  if (region.empty()) region = "----";
  const std::string sk = FindSKRecord(h.ketto_num);
  if (!sk.empty()) {
    if (Trim(sex_cd).empty()) sex_cd = GetSKField(sk, "SexCD");
    if (Trim(keiro_cd).empty()) keiro_cd = GetSKField(sk, "KeiroCD");
    src.birth = GetSKField(sk, "BirthDate");
    src.sanchi = TrimSpaces(GetSKField(sk, "SanchiName"));
    src.breeder = LookupBreederName(GetSKField(sk, "BreederCode"));
    // The SK line holds breeding numbers and no names, so each of the three parents takes a second
    // lookup in the HN lines.
    src.sire = TrimSpaces(GetHNField(FindHNRecord(GetSKField(sk, "HansyokuNum1")), "Bamei"));
    src.dam = TrimSpaces(GetHNField(FindHNRecord(GetSKField(sk, "HansyokuNum2")), "Bamei"));
    src.dam_sire = TrimSpaces(GetHNField(FindHNRecord(GetSKField(sk, "HansyokuNum5")), "Bamei"));
  }
  if (h.card_kind) {
    p.lbl_seirei = CardSelSexAge;
  } else {
    // The horse key begins with the birth year: "2019104567" seen in 2023 gives age 4. A key whose
    // first four characters are no positive number gives "--".
    const int born = StrToIntDef(Copy(h.ketto_num, 1, 4), 0);
    p.lbl_seirei = SexText(sex_cd) + (born > 0 ? IntToStr(today_year - born) : std::string("--"));
  }
  p.lbl_color = CoatColorText(keiro_cd);
  // Registration state and prize money are taken from the master line, so they can only be dashes
  // here.
  p.lbl_toroku = "----";
  p.lbl_HiraShu = p.lbl_HiraHon = "----";
  p.lbl_stable = trainer.empty() ? "厩舎："_sj : "厩舎："_sj + trainer + "(" + region + ")";
  const std::string none = "--------";
  // The owner is not in this list: the label FillLineageAndOwner builds from an empty owner name
  // has nothing after its heading.
  for (std::string* s : {&src.sire, &src.dam, &src.dam_sire, &src.breeder, &src.sanchi})
    if (s->empty()) *s = none;
  return src;
}

// The lineage, owner, breeder, birth and silks labels.
void FillLineageAndOwner(HorseProfile& p, const ProfileSources& src) {
  p.lbl_Titi = "父："_sj + src.sire;
  p.lbl_Haha = "母："_sj + src.dam;
  p.lbl_Hati = "母父："_sj + src.dam_sire;
  p.lbl_Banushi = "馬主："_sj + src.owner_name;
  p.owner_hint = src.owner_name;
  p.lbl_Farm = "生産者："_sj + src.breeder + "(" + src.sanchi + ")";
  // The heading "生産者：" is four two-byte characters, so the hint starts at byte 9 with the
  // breeder's name. The length given is that of the whole label, which is more than enough to
  // reach its end. Changing the heading means changing the 9.
  p.breeder_hint = Copy(p.lbl_Farm, 9, static_cast<int>(p.lbl_Farm.size()));
  const std::string b = Trim(src.birth);
  // A birth date must be exactly eight characters; anything else leaves the three labels as they
  // were. "20190405" gives "2019", "4" and "5".
  if (b.size() == 8) {
    p.lbl_BYear = Copy(b, 1, 4);
    p.lbl_BMonth = NoZero(Copy(b, 5, 2));
    p.lbl_BDay = NoZero(Copy(b, 7, 2));
  }
  p.owner_code = Trim(src.owner_code);
  // Without a usable owner code the path stays empty, and an empty path is what ShowOwnerSilks and
  // RewriteOwnerSilks take as a sign that no picture can be made.
  if (SilksOwnerCodeUsable(p.owner_code)) {
    p.silks_path = SilksBitmapPath(p.owner_code);
    p.silks_description = Trim(GetBNField(FindBNRecord(p.owner_code), "Fukusyoku"));
  }
}

}  // namespace

HorseProfile ShowHorseProfile(const HorseHandover& h, int today_year) {
  HorseProfile p;
  p.lbl_Uname = h.name;
  // A name that opens with a parenthesis marks a foal. Name and mark are set before the key is
  // tested, so they are filled even for a horse without a key.
  p.foal = !h.name.empty() && h.name[0] == '(';
  if (h.ketto_num.empty()) return p;
  // The card's year counts for a card, with today's year if the date cannot be read; other openers
  // use today's year.
  const int ref_year = h.card_kind ? StrToIntDef(Copy(h.card_date, 1, 4), today_year) : today_year;
  const std::string um = FindUMRecord(h.ketto_num);
  p.has_um_line = !um.empty();
  const ProfileSources src =
      p.has_um_line ? FillFromMaster(p, h, um, ref_year) : FillWithoutMaster(p, h, today_year);
  FillLineageAndOwner(p, src);
  return p;
}

// Must be given a profile ShowHorseProfile has filled, since owner code, path, description and
// has_um_line are taken from it. Below version 230 the result has neither picture nor hint, and
// the re-fetch is not offered.
SilksResult ShowSilks(JVLink& jvlink, int version, const HorseProfile& p) {
  if (version < 230) {
    SilksResult r;
    r.rewrite_shown = false;
    return r;
  }
  // A horse without a master line still wears its owner's silks; only the re-fetch, which looks the owner
  // up in the master line, is not offered.
  SilksResult r = ShowOwnerSilks(jvlink, p.owner_code, p.silks_path, p.silks_description);
  if (!p.has_um_line) r.rewrite_shown = false;
  return r;
}

// A picture already in the store is used as it is, without calling the data control; otherwise one
// is drawn to `path`. An unusable owner code and a return of -1 both mark the drawing as failed.
// Any other non-zero return leaves the result without a picture but with the plain description as
// hint.
SilksResult ShowOwnerSilks(JVLink& jvlink, std::string_view owner_code, const std::string& path,
                           const std::string& description) {
  SilksResult r;
  r.hint = description;
  if (!SilksOwnerCodeUsable(owner_code) || path.empty()) {
    r.hint = description + "<画像を作成できません>"_sj;
    r.rewrite_shown = false;
    r.drawing_failed = true;
    return r;
  }
  if (FileExists(path)) {
    r.picture = path;
    return r;
  }
  const int made = jvlink.MakeSilksImageFile(description, path);
  if (made == 0) {
    r.picture = path;
  } else if (made == -1) {
    r.hint = description + "<画像を作成できません>"_sj;
    r.rewrite_shown = false;
    r.drawing_failed = true;
    // The data control leaves a placeholder picture at the path; kept, the next window of this owner would
    // find the file and show the placeholder as the owner's silks.
    RemoveFile(path);
  }
  return r;
}

SilksResult RewriteSilks(JVLink& jvlink, const HorseProfile& p) {
  return RewriteOwnerSilks(jvlink, p.owner_code, p.silks_path, p.silks_description);
}

// Unlike ShowOwnerSilks this draws even when the file exists, which is how a stored picture gets
// replaced. An unusable code or an empty path gives an untouched result and no call.
SilksResult RewriteOwnerSilks(JVLink& jvlink, std::string_view owner_code, const std::string& path,
                              const std::string& description) {
  SilksResult r;
  if (!SilksOwnerCodeUsable(owner_code) || path.empty()) return r;
  const int made = jvlink.MakeSilksImageFile(description, path);
  if (made == 0) {
    r.picture = path;
    r.hint = description;
  } else if (made == -1) {
    // The placeholder is shown once; it is no owner's silks, so it does not stay in the store.
    r.hint = description + "<画像を作成できません>"_sj;
    r.drawing_failed = true;
    if (FileExists(path)) {
      r.picture = path;
      // The file is still on disk at this point so that the caller can load it; the caller must
      // delete it afterwards.
      r.delete_after_load = true;
    }
  }
  return r;
}

// ---- the past runs ----------------------------------------------------------------------------------------

Grid MakePastRunGrid() {
  // Starts with a heading and one blank row, the state FillPastRuns returns to before each fill.
  // The widths and headings run in parallel by column index, so a new column needs an entry in
  // both.
  Grid g(kPastRunColumns, 2);
  // The three columns of width -1 have no heading. They hold what the window needs but does not
  // show: race key, jockey code and record mark.
  static constexpr int kWidths[kPastRunColumns] = {52, 30, 18, 18, 74, -1, 18, 18, 18, 18, 52, 42, 18,
                                                   30, 28, 22, 28, 50, 42, 27, 22, 25, 25, -1, -1};
  const std::string headers[kPastRunColumns] = {
      " 日付"_sj, "場名"_sj, "Ｒ"_sj, "天"_sj, "レース名"_sj, "", "頭"_sj, "馬"_sj, "人"_sj, "着"_sj, " 騎手"_sj,
      " 距離"_sj, "状"_sj, "Time", "着差"_sj, "斤"_sj, "前"_sj, " 上3F"_sj, " 位置"_sj, "体重"_sj, "幅"_sj, "RW", "LS",
      "", ""};
  for (int c = 0; c < kPastRunColumns; ++c) {
    g.col_widths[static_cast<std::size_t>(c)] = kWidths[c];
    g.SetCell(c, 0, headers[c]);
  }
  g.fixed_rows = 1;
  g.default_row_height = 17;
  if (!g.row_heights.empty()) g.row_heights[0] = 18;
  // The rule captures nothing and works from the grid it is passed, so it stays valid when the
  // grid is returned or copied.
  g.draw_rule = [](const Grid& grid, int col, int row) {
    CellStyle s;
    if (row == 0) {
      // The two steps belong together: the first centres change, RW and LS and puts the rest left,
      // the second then centres the headings that are not in its list of exceptions. Date, corners
      // and columns 4, 10, 11, 15 and 17 end up left.
      s.align = (col == kPrChange || col == kPrRW || col == kPrLS) ? CellStyle::kCenter : CellStyle::kLeft;
      if (col != 0 && col != kPrCorners && !(col >= kPrChange && col <= kPrLS) &&
          !(col == 4 || col == 10 || col == 11 || col == 15 || col == 17))
        s.align = CellStyle::kCenter;
      return s;
    }
    if (col == 4 || col == 10 || col == 11 || col == 15 || col == 17) s.align = CellStyle::kLeft;
    else if (col >= kPrChange && col <= kPrLS) s.align = CellStyle::kRight;
    else s.align = CellStyle::kCenter;
    if (col == kPrFinish) s.background = PlaceColor(grid.Cell(col, row));
    // Trimmed because FillFigureCells pads RW to three characters.
    if (col == kPrRW || col == kPrLS) s.background = FigureColor(Trim(grid.Cell(col, row)));
    if (col == kPrTime && grid.Cell(kPrRecordMark, row) == "*") s.font_color = 0xFF0000;
    return s;
  };
  return g;
}

namespace {

struct PastRun {
  // Sized to the full column count from the start, so the fill functions may assign by index and
  // the cells they skip remain empty text.
  std::vector<std::string> cells = std::vector<std::string>(kPastRunColumns);
  std::string jyo_cd, track_cd;
};

// A run's own line and its race's line, read field by field.
struct RunLines {
  // A view into the file text that FillPastRuns holds while it builds the run; it must not be kept
  // beyond that. The race line is an owned copy.
  std::string_view se;
  std::string ra;
  std::string S(std::string_view f) const { return GetSEField(se, f); }
  std::string R(std::string_view f) const { return GetRAField(ra, f); }
};

// The race's columns: date, course, race, weather, name, starters and course.
void FillRaceCells(std::vector<std::string>& c, const RunLines& run, const std::string& course_key) {
  // Date, course and race number come from the run's own line and are filled even when the race
  // line is missing; weather, name, starters and course key then stay blank.
  const std::string year = run.S("Year"), month_day = run.S("MonthDay");
  const std::string jyo_cd = run.S("JyoCD"), race_num = run.S("RaceNum");
  c[kPrDate] = year + month_day;
  c[kPrCourse] = CourseCodeToName(jyo_cd);
  c[kPrRaceNum] = race_num;
  if (!run.ra.empty()) {
    std::string weather = WeatherText(run.R("TenkoCD"));
    // Half-width forms replace the two-kanji texts, so they take two bytes where 小雨 takes four in
    // a column only 18 wide.
    if (weather == "小雨"_sjv) weather = "ｺｻ"_sj;
    if (weather == "小雪"_sjv) weather = "ｺﾕ"_sj;
    c[kPrWeather] = weather;
    c[kPrRaceName] = TrimSpaces(run.R("Ryakusyo6"));
    if (c[kPrRaceName].empty())
      c[kPrRaceName] = RaceClassTextShort(run.R("SyubetuCD"), run.R("JyokenCD5"), c[kPrDate]);
    c[kPrStarters] = run.R("SyussoTosu");
    c[kPrCourseKey] = course_key;
  }
  // Always built as date, course code and race number: "20230528", "05" and "11" give
  // "202305280511". PastRunPopupTarget relies on the length of 12 and on the course code at offset
  // 8.
  c[kPrRaceKey] = year + month_day + jyo_cd + race_num;
}

// The horse's columns: number, popularity, place, jockey, going, time, weight carried, corners, body weight.
void FillRunnerCells(std::vector<std::string>& c, const RunLines& run, const std::string& course_key) {
  const std::string jyo_cd = run.S("JyoCD"), track_cd = run.R("TrackCD");
  c[kPrUmaban] = run.S("Umaban");
  c[kPrNinki] = run.S("Ninki");
  c[kPrFinish] = run.S("KakuteiJyuni");
  std::string jockey = TrimSpaces(run.S("KisyuRyakusyo"));
  // Codes above 10 are outside the central courses, which FillFigureCells takes as 1 to 10.
  if (StrToIntDef(jyo_cd, 0) > 10) jockey = NormalizeJockeyName(jockey);
  c[kPrJockey] = jockey;
  const std::string surface = Copy(course_key, 1, 2);
  // The first character of the course key picks the turf or dirt going. A jump race reads the dirt
  // going on track code 52 and the turf going otherwise. Without a race line the key is empty and
  // the going is "--".
  if (surface == "芝"_sjv) c[kPrGoing] = GoingText(run.R("SibaBabaCD"));
  else if (surface == "ダ"_sjv) c[kPrGoing] = GoingText(run.R("DirtBabaCD"));
  else if (surface == "障"_sjv) c[kPrGoing] = GoingText(track_cd == "52" ? run.R("DirtBabaCD") : run.R("SibaBabaCD"));
  else c[kPrGoing] = "--";
  c[kPrTime] = run.S("Time");
  c[kPrTimeDiff] = run.S("TimeDiff");
  // Weight carried is stored in tenths: 570 gives "57" and 575 gives "57.5".
  const int futan_tenths = StrToIntDef(run.S("Futan"), 0);
  c[kPrFutan] = futan_tenths % 10 == 0 ? IntToStr(futan_tenths / 10) : FormatFixed(futan_tenths / 10.0L, 1);
  // The second, third and fourth corner are joined without a separator, two characters each.
  // Positions "00", "03" and "05" give "**0305".
  for (const char* corner : {"Jyuni2c", "Jyuni3c", "Jyuni4c"}) {
    const std::string v = run.S(corner);
    c[kPrCorners] += v == "00" ? std::string("**") : v;
  }
  const std::string weight = run.S("BaTaijyu"), sa = run.S("ZogenSa");
  // Three cases in this order: blank is unknown, "999" is not weighed, the rest is a weight. The
  // change is read only in the last case, where "999" gives "**", blank stays blank, and sign "+"
  // with "004" gives "+4".
  if (Trim(weight).empty()) {
    c[kPrWeight] = "---";
    c[kPrChange] = "--";
  } else if (weight == "999") {
    c[kPrWeight] = "計不"_sj;
    c[kPrChange] = "**";
  } else {
    c[kPrWeight] = weight;
    if (sa == "999") c[kPrChange] = "**";
    else if (Trim(sa).empty()) c[kPrChange] = "";
    else c[kPrChange] = Trim(run.S("ZogenFugo")) + IntToStr(StrToIntDef(sa, 0));
  }
  c[kPrJockeyCode] = run.S("KisyuCode");
  const std::string rec = run.S("RecordUpKubun");
  c[kPrRecordMark] = (rec == "1" || rec == "2") ? "*" : "";
}

// The figures: early pace, last 3F, RW and LS, by the kind of race (jump, overseas, central, local).
void FillFigureCells(std::vector<std::string>& c, const RunLines& run, const std::string& course_key,
                     const std::string& race3f) {
  const std::string year = run.S("Year"), month_day = run.S("MonthDay"), dk = run.S("DataKubun");
  const std::string jyo_cd = run.S("JyoCD"), race_num = run.S("RaceNum"), time = run.S("Time");
  const std::string futan = run.S("Futan"), time_diff = run.S("TimeDiff"), own3f = run.S("HaronTimeL3");
  const std::string kigo = run.S("KigoCD"), track_cd = run.R("TrackCD"), syubetu = run.R("SyubetuCD");
  const std::string jyoken = run.R("JyokenCD5"), grade = run.R("GradeCD"), ryakusyo6 = run.R("Ryakusyo6");
  const std::string surface = Copy(course_key, 1, 2);
  // An unreadable or zero last 3F makes own_valid false, which leaves the own time and the early
  // pace as dashes, since the early pace is worked out from that time.
  const int own = StrToIntDef(own3f, -1);
  const bool own_valid = own >= 1;
  std::string rw, ls = "--", early = "--.-", own_text = own_valid ? TenthsOneDecimalText(own) : "--.-";
  const int jyo = StrToIntDef(jyo_cd, 0);
  auto early_of = [&](int v) { return own_valid ? FormatFixed(v / 10.0L, 1) : std::string("--.-"); };
  auto local_figure = [&] {
    return CalcLocalFigure(year, month_day, jyo_cd, race_num, time, course_key, futan, syubetu, jyoken, grade,
                           kigo, ryakusyo6);
  };
  // The order of the branches matters. A run without a time gets no figures at all, and a jump
  // race is taken before the overseas and course tests, so it gets the jump figure wherever it was
  // run. LS stays "--" outside the central branch.
  if (time == "0000") {
    rw = "**";
    own_text = "--.-";
  } else if (surface == "障"_sjv) {
    rw = CalcJumpFigure(year, month_day, jyo_cd, race_num, time, course_key, futan, syubetu, jyoken, grade, kigo,
                        ryakusyo6);
    early = early_of(EarlyPaceTimeJump(time, course_key, own3f, 6));
  } else if (dk == "B") {
    // Overseas runs are rated from place and margin, not from time. A result of "0" is shown as
    // "**", and the last 3F and early pace remain dashes.
    rw = CalcOverseasFigure(jyo_cd, course_key, futan, run.S("KakuteiJyuni"), time_diff, grade, jyoken);
    if (rw == "0") rw = "**";
    own_text = "--.-";
  } else if (jyo >= 1 && jyo <= 10) {
    // The variant text holds two values of four characters: bytes 1-4 go into RW and bytes 5-8
    // into LS. It is computed afresh or read from the store according to the setting
    // LoadComputeSettings loads.
    const std::string variant = ComputeTrackVariant ? CalcTrackVariant(year, month_day, jyo_cd, race_num, course_key)
                                                    : ReadTrackVariant(year + month_day, jyo_cd, race_num, course_key);
    if (ClassFigureCentral) {
      rw = CalcClassFigure(year, month_day, jyo_cd, race_num, course_key, run.S("NyusenJyuni"), time_diff, futan,
                           track_cd, syubetu, jyoken, grade, kigo, ryakusyo6);
      // Takes the RW just computed as input, so the two calls cannot change places.
      ls = CalcClassFinishFigure(jyo_cd, course_key, time, own3f, futan, time_diff, rw);
    } else {
      rw = CalcTimeFigure(jyo_cd, course_key, time, futan, jyoken, kigo, TrimSpaces(Copy(variant, 1, 4)));
      if (own_valid)
        ls = CalcWeightedTimeFigure(jyo_cd, course_key, time, own3f, futan, time_diff, jyoken, kigo,
                                    TrimSpaces(Copy(variant, 5, 4)));
    }
    early = early_of(EarlyPaceTime(time, course_key, own3f, 6));
  } else {
    if (ClassFigureLocal) {
      rw = local_figure();
    } else {
      const std::string variant = ReadTrackVariant(year + month_day, jyo_cd, race_num, course_key);
      rw = CalcTimeFigure(jyo_cd, course_key, time, futan, jyoken, kigo, TrimSpaces(Copy(variant, 1, 4)));
      // The time figure is kept only if it is a number other than -150; otherwise the local figure
      // takes its place.
      int v = 0;
      if (!TryStrToInt(Trim(rw), v) || v == -150) rw = local_figure();
    }
    early = early_of(EarlyPaceTime(time, course_key, own3f, 6));
  }
  c[kPrEarlyPace] = early;
  // The horse's own time first, the race's in brackets: "34.5(35.1)".
  c[kPrLast3f] = own_text + "(" + race3f + ")";
  c[kPrRW] = PadLeft(rw, 3);
  c[kPrLS] = ls;
}

// Abnormal results override the figures.
void ApplyAbnormalResult(std::vector<std::string>& c, std::string_view ijyo, const std::string& race3f) {
  // Runs after the other fill functions because it overwrites their cells. The race's own last 3F
  // is kept in the brackets even when the horse's time is blanked.
  auto abnormal = [&](const std::string& mark) {
    c[kPrFinish] = mark;
    c[kPrTime] = c[kPrTimeDiff] = "----";
    c[kPrEarlyPace] = "--.-";
    c[kPrLast3f] = "--.-(" + race3f + ")";
    c[kPrRW] = c[kPrLS] = "--";
  };
  if (ijyo == "1") {
    abnormal("消"_sj);
    c[kPrNinki] = "--";
    c[kPrCorners] = "------";
    c[kPrWeight] = "---";
    c[kPrChange] = "--";
  } else if (ijyo == "2" || ijyo == "3") {
    abnormal("除"_sj);
    c[kPrNinki] = "--";
    c[kPrCorners] = "------";
  } else if (ijyo == "4") {
    // Codes 4 and 5 keep more than the others: 止 still shows popularity, corners and body weight,
    // and 失 replaces nothing but the place, so time and figures stand.
    abnormal("止"_sj);
  } else if (ijyo == "5") {
    c[kPrFinish] = "失"_sj;
  }
  // Applies to normal runs too: stored zeros in popularity and margin become dashes.
  if (c[kPrNinki] == "00") c[kPrNinki] = "--";
  if (c[kPrTimeDiff] == "0000") c[kPrTimeDiff] = "----";
}

PastRun BuildPastRun(std::string_view se) {
  RunLines lines{se, std::string()};
  lines.ra = FindRARecord(lines.S("Year"), lines.S("MonthDay"), lines.S("JyoCD"), lines.S("RaceNum"));
  // An empty key when the race line is missing; the going and the figures test its first
  // character, so it must exist in this form before they run.
  const std::string course_key = lines.ra.empty() ? std::string() : CourseKeyText(lines.R("TrackCD"), lines.R("Kyori"));
  const std::string race3f = TenthsOneDecimalText(StrToIntDef(lines.R("HaronTimeL3"), 0));
  PastRun run;
  run.jyo_cd = lines.S("JyoCD");
  run.track_cd = lines.R("TrackCD");
  FillRaceCells(run.cells, lines, course_key);
  FillRunnerCells(run.cells, lines, course_key);
  FillFigureCells(run.cells, lines, course_key, race3f);
  ApplyAbnormalResult(run.cells, lines.S("IJyoCD"), race3f);
  return run;
}

// The result kinds that count as a run, "B" being the overseas one. A line of another kind is
// passed over and the search goes on in the same file.
bool IsRunKubun(std::string_view dk) { return dk == "5" || dk == "6" || dk == "7" || dk == "A" || dk == "B"; }

}  // namespace

// Follows the horse's run index, reads one SE file per entry and builds a row from the matching
// line. Returns 0 without an index, 1 without a key or when an index gives no row, and otherwise
// the grid's row count with the heading.
int FillPastRuns(Grid& grid, const HorseHandover& h) {
  // Done before the test for a key, so that a window without a horse does not keep the counts of
  // the one before.
  ResetRecordCounters();
  LoadComputeSettings();
  grid.SetRowCount(2);
  for (int c = 0; c < kPastRunColumns; ++c) grid.SetCell(c, 1, "");
  if (h.ketto_num.empty()) return 1;
  const std::string index = GetHorseRaceIndex(h.ketto_num);
  // On a card, runs on or after the card's date are skipped: for a card of 20230528 a run of
  // 20230528 is left out and one of 20230527 is listed.
  const int limit = h.card_kind ? StrToIntDef(h.card_date, 0) : 0;
  std::vector<PastRun> runs;
  // Each entry is ten characters, date and course code; an incomplete rest at the end is ignored.
  for (std::size_t at = 0; at + 10 <= index.size(); at += 10) {
    const std::string entry = index.substr(at, 10);
    const std::string date = entry.substr(0, 8);
    if (h.card_kind && StrToIntDef(date, 0) >= limit) continue;
    const auto content = ReadFileShared(SeFilePath(date.substr(0, 4), date.substr(4, 4), entry.substr(8, 2)));
    if (!content) continue;
    std::string_view text(*content);
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      // The line keeps its newline, and a last line without one is still taken. As at least one
      // character is removed each time, the loop ends.
      const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
      text.remove_prefix(line.size());
      if (Trim(GetSEField(line, "Year") + GetSEField(line, "MonthDay") + GetSEField(line, "KettoNum")) !=
              date + h.ketto_num ||
          !IsRunKubun(GetSEField(line, "DataKubun")))
        continue;
      PastRun run = BuildPastRun(line);
      // Counted before the row limit is applied, so the totals cover runs the grid has no room
      // for. The place passed is the finished cell, which may be a mark such as 止.
      CountRecord(run.jyo_cd, run.track_cd, run.cells[kPrCourseKey], run.cells[kPrGoing], run.cells[kPrFinish],
                  h.card_jyo_cd, h.card_course_key);
      if (static_cast<int>(runs.size()) < kPastRunRowsMax) runs.push_back(std::move(run));
      // One index entry gives at most one row: the first matching result line in the file wins.
      break;
    }
  }
  if (runs.empty()) {
    std::string empty_text = "(未出走)"_sj;
    if (index.empty()) {
      const std::string um = FindUMRecord(h.ketto_num);
      const std::string counts = GetUMField(um, "ChakuSogo");
      int starts = 0;
      // ChakuSogo holds six counts of three digits: "001002000001000003" adds up to 7 starts.
      // Starts or prize money without any index mean the runs are not in the store, so "(no data)"
      // replaces the text for an unraced horse.
      for (int i = 0; i < 6; ++i) starts += StrToIntDef(Copy(counts, i * 3 + 1, 3), 0);
      if (starts >= 1 || StrToInt64Def(GetUMField(um, "RuikeiSyutokuHeichi"), 0) > 0 ||
          StrToInt64Def(GetUMField(um, "RuikeiSyutokuSyogai"), 0) > 0)
        empty_text = "(no data)";
    }
    grid.SetCell(0, 1, empty_text);
    return index.empty() ? 0 : 1;
  }
  grid.SetRowCount(static_cast<int>(runs.size()) + 1);
  // Grid row 0 is the heading, so run r goes into row r + 1.
  for (std::size_t r = 0; r < runs.size(); ++r)
    for (int c = 0; c < kPastRunColumns; ++c) grid.SetCell(c, static_cast<int>(r) + 1, runs[r].cells[c]);
  return grid.row_count();
}

// Fills the hand-over globals of the window to open and returns its name, or "" for no window. A
// jockey's hand-over is set before the lookup, so it changes even when "" comes back.
std::string PreparePastRunDoubleClick(Grid& grid, int col, int row, std::string_view ketto_num) {
  // The first data row must begin with a date. The placeholder texts of FillPastRuns are no
  // number, become 0 and make the whole grid inert.
  if (row < 1 || row >= grid.row_count() || StrToIntDef(grid.Cell(0, 1), 0) <= 0) return "";
  if (col == kPrRaceName && !grid.Cell(col, row).empty()) {
    ResultOpenKind = "競争馬"_sj;
    ResultOpenDate = grid.Cell(kPrDate, row);
    ResultOpenCourseName = grid.Cell(kPrCourse, row);
    ResultOpenRaceNum = grid.Cell(kPrRaceNum, row);
    return "TfrResult";
  }
  if (col == kPrJockey) {
    const std::string name = grid.Cell(col, row);
    if (name.empty() || name == "**") return "";
    const std::string code = grid.Cell(kPrJockeyCode, row);
    JockeyOpenKind = "競争馬"_sj;
    JockeyOpenNameFromHorse = name;
    JockeyOpenCodeFromHorse = code;
    // A positive code is looked up by number; otherwise the short name in the cell has to do.
    const std::string line = StrToIntDef(Trim(code), 0) > 0 ? FindKSRecord(Trim(code)) : FindJockeyByShortName(name);
    return line.empty() ? "" : "TfrKishu";
  }
  // Last 3F and corners can be edited only in the normal update mode and only for courses with a
  // code above 10.
  if ((col == kPrLast3f || col == kPrCorners) && UpdateMode == "通常"_sjv &&
      StrToIntDef(CourseNameToCode(grid.Cell(kPrCourse, row)), 0) > 10) {
    RaceEditOpenKind = "一覧"_sj;
    RaceEditSource& s = RaceEditFromHorse;
    // Reset first so that nothing from an earlier hand-over remains. The source keeps a pointer to
    // the grid, so the grid must outlive the editing.
    s = RaceEditSource{};
    s.grid = &grid;
    s.row = row;
    s.date = grid.Cell(kPrDate, row);
    s.course_name = grid.Cell(kPrCourse, row);
    s.race_num = grid.Cell(kPrRaceNum, row);
    s.race_name = grid.Cell(kPrRaceName, row);
    s.ketto_num = std::string(ketto_num);
    s.jockey = grid.Cell(kPrJockey, row);
    s.last3f_text = grid.Cell(kPrLast3f, row);
    s.positions_text = grid.Cell(kPrCorners, row);
    return "TfrUdtEdit";
  }
  return "";
}

HorseRunPopup PastRunPopupTarget(const Grid& grid, int col, int row) {
  HorseRunPopup p;
  if (row < 1 || row >= grid.row_count() || col < 0 || col > 4) return p;
  const std::string key = grid.Cell(kPrRaceKey, row);
  // A complete key has 12 characters. The blank or placeholder row has none, so it gets an empty
  // target and no popup.
  if (key.size() != 12) return p;
  p.race_key = key;
  p.label = grid.Cell(kPrDate, row) + "." + grid.Cell(kPrCourse, row) + grid.Cell(kPrRaceNum, row) + "R" + "." +
            grid.Cell(kPrRaceName, row);
  // The two characters after the date are the course code; the card entry is offered only if they
  // form a positive number.
  p.card_enabled = StrToIntDef(key.substr(8, 2), 0) > 0;
  return p;
}

// ---- hill training ------------------------------------------------------------------------------------

namespace {

// One entry per column, in the order FormatHillTrainingRow writes its cells. Headings with a width
// and a sort rule order by the raw value in a column of width -1 instead of the formatted text;
// time of day and name have no rule of their own.
constexpr GridColumn kHillTable[kHillColumns] = {
    {"日付"_sjv, 85, SortBy({kHcTime, false}, {kHcDateYmd, true}).StartingDescending()},
    {"", -1},
    {"曜日"_sjv, 40, SortBy({kHcWeekdayNumber, true})},
    {"", -1},
    {"時刻"_sjv, 45},
    {"ﾄﾚｾﾝ"_sjv, 40, SortBy({kHcCentreCode, true})},
    {"", -1},
    {"馬名"_sjv, 170},
    {"", -1},
    {"", -1},
    {"調教時計"_sjv, 150, SortBy({kHcClockKey, true})},
    {"", -1},
    {"４Ｆ"_sjv, 40, SortBy({kHcLap4Key, true})},
    {"", -1},
    {"３Ｆ"_sjv, 40, SortBy({kHcLap3Key, true})},
    {"", -1},
    {"２Ｆ"_sjv, 40, SortBy({kHcLap2Key, true})},
    {"", -1},
    {"１Ｆ"_sjv, 40, SortBy({kHcLap1Key, true})},
    {"", -1},
    {"", -1},
    {"", -1},
};

}  // namespace

HillTraining::HillTraining() : stgHClist(kHillColumns, 2) {
  SetHeadings(stgHClist, kHillTable);
  stgHClist.fixed_rows = 1;
  stgHClist.default_row_height = 18;
  // Captures `this` to follow the current sort column, so the object has to stay at its address as
  // long as the grid is drawn.
  stgHClist.draw_rule = [this](const Grid& g, int col, int row) {
    CellStyle s;
    s.align = CellStyle::kLeft;
    if (row == 0) return s;
    if (col == sort.col) s.background = 0xE0FFEE;
    if (col == kHcWeekday) {
      s.align = CellStyle::kCenter;
      const std::string& w = g.Cell(col, row);
      if (w == "[土]"_sjv) s.font_color = 0x0000FF;
      if (w == "[日]"_sjv) s.font_color = 0xFF0000;
    }
    if (col == kHcTime) s.align = CellStyle::kCenter;
    return s;
  };
}

// Reads the HC month files between the two dates, then sorts and removes repeated workouts.
// Cancelling stops the reading, but the rows found so far are still sorted and shown.
void HillTraining::LoadHillTraining(std::string_view ketto_num, std::string_view from_ymd, std::string_view to_ymd,
                                    Progress& progress) {
  rows_written = 0;
  const std::string name = Trim(GetUMField(FindUMRecord(ketto_num), "Bamei"));
  const int from = StrToIntDef(from_ymd, 0), to = StrToIntDef(to_ymd, 0);
  DateTime f{}, t{};
  const int days = (ParseYmd(from_ymd, f) && ParseYmd(to_ymd, t))
                       ? static_cast<int>(DaysFromCivil(t.year, t.month, t.day) - DaysFromCivil(f.year, f.month, f.day))
                       : 0;
  // Room for two workouts a day, so 20230401 to 20230501 (30 days) gives 60 rows.
  // FormatHillTrainingRow adds rows when that is not enough, and the surplus is cut after reading.
  stgHClist.SetRowCount(days < 1 ? 10 : 2 * days);
  for (int r = 1; r < stgHClist.row_count(); ++r)
    for (int c = 0; c < kHillColumns; ++c) stgHClist.SetCell(c, r, "");
  // Year and month, 20230415 becoming 202304. They are compared with characters 3 to 8 of the file
  // name; the exact day is tested line by line later.
  const int from_ym = from / 100, to_ym = to / 100;
  std::vector<std::string> files;
  auto month_files = [&](std::vector<std::string>& out) {
    out.clear();
    for (int year = from / 10000; year <= to / 10000; ++year) {
      std::vector<std::string> listed;
      ListKindFiles(DataDir + "HC/" + PadLeft(IntToStr(year), 4) + "/", "HC", listed, "*.dat", false);
      for (const std::string& path : listed) {
        const std::string_view file = FileNameOf(path);
        const int ym = StrToIntDef(Copy(file, 3, 6), -1);
        if (ym >= from_ym && ym <= to_ym) out.push_back(path);
      }
    }
  };
  month_files(files);
  progress.SetPosition(0);
  progress.SetMax(static_cast<int>(files.size()));
  std::vector<std::vector<std::string>> rows;
  for (const std::string& path : files) {
    // Tested on both sides of Pump, because the cancel flag can change while events are handled
    // there.
    if (cancel) break;
    progress.Pump();
    if (cancel) break;
    progress.Step();
    progress.Pump();
    FormatHillTrainingRow(path, ketto_num, name, from, to, progress);
  }
  if (rows_written == 0) {
    stgHClist.SetRowCount(2);
    for (int c = 0; c < kHillColumns; ++c) stgHClist.SetCell(c, 1, "");
    stxtHCnum = "0";
    return;
  }
  stgHClist.SetRowCount(rows_written + 1);
  sort = {kHcDate, false};
  // The sort has to come before the removal, which compares a row only with the one above it.
  SortByColumnRule(stgHClist, kHillTable, kHcDate, false);
  RemoveDuplicateHillTraining();
}

// Appends a row for each line of this horse within the range, both end dates included. A file that
// yields no content adds nothing.
void HillTraining::FormatHillTrainingRow(const std::string& path, std::string_view ketto_num, std::string_view name,
                                         int from, int to, Progress& progress) {
  const auto content = ReadFileShared(path);
  if (!content) return;
  std::string_view text(*content);
  while (!text.empty()) {
    progress.Pump();
    if (cancel) return;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(line.size());
    auto H = [&](std::string_view f) { return GetHCField(line, f); };
    if (Trim(H("KettoNum")) != ketto_num) continue;
    const std::string date = Trim(H("ChokyoDate"));
    // An unreadable date becomes -1 and falls below the range.
    const int d = StrToIntDef(date, -1);
    if (d < from || d > to) continue;
    // Makes room before writing. Data starts at row 1, so rows_written is also the number of the
    // last row filled.
    if (rows_written + 1 >= stgHClist.row_count()) stgHClist.SetRowCount(stgHClist.row_count() + 10);
    const int r = ++rows_written;
    const std::string time = H("ChokyoTime"), tresen = H("TresenKubun");
    const std::string h4 = H("HaronTime4"), h3 = H("HaronTime3"), h2 = H("HaronTime2");
    const std::string l4 = H("LapTime4"), l3 = H("LapTime3"), l2 = H("LapTime2"), l1 = H("LapTime1");
    const std::string weekday = WeekdayOfDate(date);
    // The clock text joins the times over 4, 3 and 2 furlongs with the last lap, which is itself
    // the time over one furlong. A time of "0615" is shown as "06:15". The order must match
    // kHillTable and the kHc column numbers.
    const std::string cells[kHillColumns] = {
        DottedDate(date), date, "["_sj + weekday + "]",
        WeekdayNumber(weekday), Copy(time, 1, 2) + ":" + Copy(time, 3, 2),
        TrainingCentreText(tresen), tresen, std::string(name),
        std::string(ketto_num), date + std::string(ketto_num),
        TenthsText(h4) + "_" + TenthsText(h3) + "_" + TenthsText(h2) + "_" + TenthsText(l1), h4, TenthsText(l4), l4,
        TenthsText(l3), l3, TenthsText(l2), l2, TenthsText(l1), l1, Trim(H("MakeDate")), H("DataKubun")};
    for (int c = 0; c < kHillColumns; ++c) stgHClist.SetCell(c, r, cells[c]);
  }
}

void HillTraining::RemoveDuplicateHillTraining() {
  // HC lines are only ever appended, so one workout may be stored several times: the copy with the newest
  // MakeDate wins, and a newest copy of DataKubun "0" (a cancelled workout) takes the workout away.
  auto& rows = stgHClist.rows();
  auto clear = [&](std::size_t r) {
    for (int c = 0; c < kHillColumns; ++c) stgHClist.SetCell(c, static_cast<int>(r), "");
  };
  // Each pass removes one row and starts again, because the erase shifts the rows below. It ends
  // when no two neighbours share date and time.
  bool changed = true;
  while (changed) {
    changed = false;
    // Starts at 2: row 0 is the heading, and row 1 has no data row above it.
    for (std::size_t r = 2; r < rows.size(); ++r) {
      const int ri = static_cast<int>(r);
      if (stgHClist.Cell(kHcDate, ri - 1) != stgHClist.Cell(kHcDate, ri) ||
          stgHClist.Cell(kHcTime, ri - 1) != stgHClist.Cell(kHcTime, ri))
        continue;
      const std::int64_t mine = StrToInt64Def(stgHClist.Cell(kHcMakeDate, ri), 0);
      const std::int64_t prev = StrToInt64Def(stgHClist.Cell(kHcMakeDate, ri - 1), 0);
      const bool mine_cancelled = stgHClist.Cell(kHcDataKubun, ri) == "0";
      const bool prev_cancelled = stgHClist.Cell(kHcDataKubun, ri - 1) == "0";
      // The row with the larger MakeDate survives: 20230410 above 20230412 loses the upper one.
      // With equal dates the upper row stays. A cancelled survivor is blanked here and dropped by
      // the loop at the end.
      if (mine > prev) {
        if (mine_cancelled) clear(r);
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(r - 1));
      } else if (mine == prev) {
        if (mine_cancelled || prev_cancelled) clear(r - 1);
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(r));
      } else {
        if (prev_cancelled) clear(r - 1);
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(r));
      }
      changed = true;
      break;
    }
  }
  // Runs from the bottom so that an erase does not move rows still to be tested, and stops before
  // row 0 to keep the heading. Blanked rows have an empty DataKubun and go together with the
  // cancelled ones.
  for (std::size_t r = rows.size(); r-- > 1;) {
    const std::string& dk = stgHClist.Cell(kHcDataKubun, static_cast<int>(r));
    if (dk == "0" || dk.empty()) rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(r));
  }
  stxtHCnum = IntToStr(static_cast<int>(rows.size()) - 1);
  // The grid keeps one blank data row even when nothing is left.
  if (rows.size() < 2) {
    stgHClist.SetRowCount(2);
    for (int c = 0; c < kHillColumns; ++c) stgHClist.SetCell(c, 1, "");
    stxtHCnum = "0";
  }
}

// Passes the same sort state that the draw rule reads for its highlighted column.
void HillTraining::SortHillTraining(int column) { SortListByColumn(stgHClist, kHillTable, sort, column); }

std::pair<std::string, std::string> HillTrainingDefaultRange(const HorseHandover& h, std::string_view today_ymd) {
  DateTime ref{};
  // The card's date is the reference if there is one and it can be read, otherwise today. If
  // neither can be read both ends are empty.
  if (!(h.card_kind && ParseYmd(h.card_date, ref)) && !ParseYmd(today_ymd, ref)) return {"", ""};
  // One month back, January going to December of the year before. A day the month lacks is lowered
  // step by step: 31 March 2023 tries 31, 30 and 29 February and ends at the 28th, a day found in
  // every month.
  DateTime from = ref;
  if (--from.month < 1) {
    from.month = 12;
    --from.year;
  }
  while (from.day > 28 && !IsValidDate(from.year, from.month, from.day)) --from.day;
  return {DateToYmd(from), DateToYmd(ref)};
}

// ---- training videos ----------------------------------------------------------------------------------

TrainingVideos::TrainingVideos() : stgChMovList(5, 2) {
  // The shown date and name are followed by unheaded columns: the raw date, the horse key, and in
  // column 4 the key that a video is played by.
  static constexpr int kWidths[5] = {85, -1, 170, -1, -1};
  const std::string headers[5] = {"調教日付"_sj, "", "馬名"_sj, "", ""};
  for (int c = 0; c < 5; ++c) {
    stgChMovList.col_widths[static_cast<std::size_t>(c)] = kWidths[c];
    stgChMovList.SetCell(c, 0, headers[c]);
  }
  stgChMovList.fixed_rows = 1;
  stgChMovList.draw_rule = [](const Grid&, int, int) {
    CellStyle s;
    s.align = CellStyle::kLeft;
    return s;
  };
}

std::vector<std::string> TrainingVideoEntries(std::string_view list) {
  std::vector<std::string> keys;
  // An entry is 18 characters, the date (8) and the horse key (10). A blank entry ends the list,
  // and a cut-off last one fails the digit test.
  for (std::size_t at = 0; at < list.size(); at += 18) {
    const std::string entry = Copy(list, static_cast<int>(at) + 1, 18);
    if (Trim(entry).empty()) break;
    const std::string date = Trim(Copy(entry, 1, 8));
    const std::string horse = Copy(entry, 9, 10);
    // Only an entry of a real date and horse makes a row: its key goes to the player as it stands.
    if (IsDigitsPiece(date, 8) && IsDigitsPiece(horse, 10)) keys.push_back(date + horse);
  }
  return keys;
}

// Fills the list for one horse and returns a message for the user, empty when there is nothing to
// report. Rows are written only after the reading has ended with 0, so a list broken off by an
// error shows none of its entries.
std::string TrainingVideos::LoadTrainingVideoList(JVLink& jvlink, std::string_view ketto_num, std::string_view name) {
  stgChMovList.SetRowCount(2);
  for (int c = 0; c < 5; ++c) stgChMovList.SetCell(c, 1, "");
  std::string message;
  std::string list;
  const int opened = jvlink.OpenVideoList(JVLink::kVideoTrainingOfHorse, std::string(ketto_num));
  if (opened == 0) {
    int read = 0;
    // The pieces are joined first and split into entries afterwards, so an entry may run across
    // two reads.
    std::string buff;
    while ((read = jvlink.ReadVideoList(buff, 19)) > 0) list += buff.substr(0, static_cast<std::size_t>(read));
    if (read == 0) {
      int row = 0;
      for (const std::string& key : TrainingVideoEntries(list)) {
        ++row;
        if (row >= stgChMovList.row_count()) stgChMovList.SetRowCount(row + 1);
        const std::string date = key.substr(0, 8);
        const std::string cells[5] = {DottedDate(date), date,
                                      std::string(name), std::string(ketto_num), key};
        for (int c = 0; c < 5; ++c) stgChMovList.SetCell(c, row, cells[c]);
      }
    } else if (read == JVLink::kDownloadFailed) {
      message = "ダウンロードに失敗しました。\r\n映像一覧取得を再度行ってください。"_sj;
    } else if (read == JVLink::kFileSizeError || read == JVLink::kFileDataError) {
      message = "ダウンロードしたデータが異常です。\r\n映像一覧取得を再度行ってください。"_sj;
    } else {
      message = "エラー番号 ["_sj + IntToStr(read) + "]";
    }
  } else if (opened == JVLink::kMaintenance) {
    // An open result of -1 gives no message: the list just stays empty.
    message = "サーバーメンテナンス中です。"_sj;
  } else if (opened < 0 && opened != -1) {
    message = "エラー番号 ["_sj + IntToStr(opened) + "]";
  }
  // Reached on every path, after a failed open as well.
  jvlink.JVClose();
  int rows = 0;
  // Counted by the key column, because the blank row of an empty list must not count.
  for (int r = 1; r < stgChMovList.row_count(); ++r)
    if (!stgChMovList.Cell(4, r).empty()) ++rows;
  stxtMvNum = IntToStr(rows);
  return message;
}

// Returns the text to show, or "" when the video plays or there is no key, as on the blank row.
// Maintenance and -1 have their own texts; other negative results show their number.
std::string PlayTrainingVideo(JVLink& jvlink, std::string_view key) {
  if (key.empty()) return "";
  const int played = jvlink.PlayVideoOfKind(JVLink::kVideoTraining, std::string(key));
  if (played >= 0) return "";
  if (played == JVLink::kMaintenance) return "サーバーメンテナンス中です。"_sj;
  if (played == -1) return "該当する映像データがありません。"_sj;
  return "エラー番号["_sj + IntToStr(played) + "]";
}

}  // namespace kelto
