#include "people/jockey_record.h"

#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/person_masters.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

JockeyHandover TakeJockeyHandover() {
  JockeyHandover h;
  h.top = OpenerTop + 20;
  h.left = OpenerLeft + 60;
  if (JockeyOpenKind == "通常"_sj) {
    h.code = CardSelJockeyCode;
    h.name = CardSelJockeyName;
    h.left = OpenerLeft + 50;
  } else if (JockeyOpenKind == "競争馬"_sj) {
    h.code = JockeyOpenCodeFromHorse;
    h.name = JockeyOpenNameFromHorse;
  } else if (JockeyOpenKind == "結果"_sj || JockeyOpenKind == "一覧"_sj) {
    h.code = JockeyOpenCode;
    h.name = JockeyOpenName;
  } else if (JockeyOpenKind == "地方"_sj) {
    if (LocalCardGrid) {
      h.code = Trim(LocalCardGrid->Cell(6, LocalCardRow));
      h.name = Trim(LocalCardGrid->Cell(5, LocalCardRow));
    }
  }
  return h;
}

JockeyRecord::JockeyRecord() {}

void JockeyRecord::Open(const JockeyHandover& handover) {
  lbl_ksnum = handover.code;
  lbl_knam = handover.name;
  ShowJockeyProfile(Trim(lbl_knam));
  if (!cboCond.empty()) ShowConditionTable(0);
  caption = "騎手データ - "_sj + Trim(lbl_knam);
}

std::string JockeyRecord::FindMasterLine(std::string_view name) const {
  const std::string code = Trim(lbl_ksnum);
  if (StrToIntDef(code, 0) >= 1) return FindKSRecord(code);
  return FindJockeyByShortName(name);
}

bool JockeyRecord::CanListHistory() const { return StrToIntDef(Trim(lbl_ksnum), 0) > 0; }

namespace {

// Characters from..from+len-1 of a date, or `marker` when they read as a number below 1.
std::string DatePart(std::string_view date, int from, int len, std::string_view marker) {
  const std::string part = Copy(date, from, len);
  return StrToIntDef(part, 0) < 1 ? std::string(marker) : part;
}

// A reading with its first gap narrowed to one blank; later gaps stay as stored.
std::string Reading(std::string_view kana) {
  const std::string reading = TrimSpaces(kana);
  const std::size_t blank = reading.find(' ');
  if (blank == std::string::npos) return reading;
  return TrimSpaces(reading.substr(0, blank)) + " " + TrimSpaces(reading.substr(blank + 1));
}

}  // namespace

void JockeyRecord::ShowJockeyProfile(std::string_view name) {
  const std::string line = FindMasterLine(name);
  const auto f = [&](std::string_view field) { return GetKSField(line, field); };
  JockeyProfile p;

  std::string jockey_name = TrimSpaces(f("KisyuName"));
  if (jockey_name.empty()) jockey_name = Trim(lbl_knam);

  const std::string make_date = Trim(f("MakeDate"));
  p.lbl_MakeDate = DatePart(make_date, 1, 4, "----") + "年"_sj + DatePart(make_date, 5, 2, "--") + "月"_sj +
                   DatePart(make_date, 7, 2, "--") + "日現在"_sj;
  const std::string birth = Trim(f("BirthDate"));
  p.lbl_bd_yr = DatePart(birth, 1, 4, "****");
  p.lbl_bd_mt = DatePart(birth, 5, 2, "**");
  p.lbl_bd_dy = DatePart(birth, 7, 2, "**");

  const std::string tozai = Trim(f("TozaiCD"));
  std::string affiliation;
  if (Trim(f("ChokyosiCode")) != "00000") affiliation = TrimSpaces(f("ChokyosiRyakusyo"));
  else if (tozai == "3" || tozai == "4") affiliation = Trim(f("Syotai"));
  else affiliation = "フリー"_sj;
  p.lbl_Shozoku = StableRegionText(tozai) + "・"_sj + affiliation;

  const std::string reading = tozai == "4" ? Trim(f("KisyuNameEng")) : Reading(f("KisyuNameKana"));
  p.lbl_Kname = TrimSpaces(reading).empty() ? jockey_name : jockey_name + "（"_sj + reading + "）"_sj;

  p.licence_visible = tozai == "1" || tozai == "2";
  if (p.licence_visible) {
    p.lbl_del_kbn = Trim(f("DelKubun")) == "1" ? "抹消"_sj : "現役"_sj;
    p.lbl_ish_yr = DatePart(f("IssueDate"), 1, 4, "****");
  }

  p.career_flat = CaptionedPeriodBlock(FlatCounts(PersonKind::kJockey, line, 3));
  p.career_jump = CaptionedPeriodBlock(JumpCounts(PersonKind::kJockey, line, 3));
  const std::string this_year = PeriodYear(PersonKind::kJockey, line, 1);
  const std::string last_year = PeriodYear(PersonKind::kJockey, line, 2);
  p.lbl_Hon_Year = "（"_sj + this_year + "年）"_sj;
  p.this_flat = CaptionedPeriodBlock(FlatCounts(PersonKind::kJockey, line, 1));
  p.this_jump = CaptionedPeriodBlock(JumpCounts(PersonKind::kJockey, line, 1));
  p.lbl_Zen_Year = "（"_sj + last_year + "年）"_sj;
  p.last_flat = CaptionedPeriodBlock(FlatCounts(PersonKind::kJockey, line, 2));
  p.last_jump = CaptionedPeriodBlock(JumpCounts(PersonKind::kJockey, line, 2));

  p.stxtGrdWin1 = GradedWinLine(PersonKind::kJockey, line, 1);
  if (p.stxtGrdWin1.empty()) p.stxtGrdWin1 = NoGradedWinText();
  p.stxtGrdWin2 = GradedWinLine(PersonKind::kJockey, line, 2);
  p.stxtGrdWin3 = GradedWinLine(PersonKind::kJockey, line, 3);
  profile = std::move(p);

  cboCond.clear();
  if (!TrimSpaces(line).empty())
    cboCond = {this_year + "年平地成績"_sj, last_year + "年平地成績"_sj, "通算平地成績"_sj};
}

void JockeyRecord::ShowConditionTable(int period) {
  if (period < 0 || period > 2) period = 0;
  const std::string line = FindMasterLine(Trim(lbl_knam));
  FillConditionGrid(stgChaList, PersonKind::kJockey, line, period + 1);
}

}  // namespace kelto
