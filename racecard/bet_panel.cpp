/*
 * Turns the marks of the runner grid into ticket strings and writes each ticket with its odds and
 * hit mark into one of four grids. FillBetPanel drives this: it empties the grids, builds the
 * tickets, sizes the grids by ticket count, reads the payouts and hands each list to FillList,
 * whose result is appended to the caption. Tickets travel as one string of fixed-width items, so a
 * count is a length divided by 4 or 6, which holds only while each horse number has two
 * characters.
 */
#include "racecard/bet_panel.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/text/sj.h"
#include "store/odds_kinds.h"
#include "store/race_kinds.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// One marked runner: its horse number (2 characters) and its mark, both trimmed.
struct Marked {
  std::string umaban, mark;
};

// Collects the marked rows in grid order, leaving out blank marks. Row 0 is skipped, and a
// runner_count larger than the grid stops at its last row.
std::vector<Marked> MarkedRows(const Grid& runners, int mark_col, int runner_count) {
  std::vector<Marked> rows;
  for (int r = 1; r <= runner_count && r < runners.row_count(); ++r) {
    std::string mark = TrimSpaces(runners.Cell(mark_col, r));
    if (!mark.empty()) rows.push_back({TrimSpaces(runners.Cell(kRcUmaban, r)), std::move(mark)});
  }
  return rows;
}

// The first row marked ◎; nullptr when none.
const Marked* FirstHonmei(const std::vector<Marked>& rows) {
  for (const Marked& m : rows)
    if (m.mark == "◎"_sjv) return &m;
  return nullptr;
}

// When a mark is repeated the lowest row wins, the opposite of FirstHonmei. The result points into
// `rows`, which must outlive it.
const Marked* LastMarked(const std::vector<Marked>& rows, std::string_view mark) {
  const Marked* last = nullptr;
  for (const Marked& m : rows)
    if (m.mark == mark) last = &m;
  return last;
}

bool IsOneOf(const std::string& mark, std::initializer_list<std::string_view> marks) {
  return std::find(marks.begin(), marks.end(), mark) != marks.end();
}

// The trimmed fields `prefix` + 1 .. `prefix` + count of the race's HR line; has_line false without one.
struct Payouts {
  bool has_line = false;
  std::vector<std::string> combinations;
};

// has_line keeps "no payouts stored yet" apart from "stored, but this ticket is not among them":
// the first shows no mark, the second a "×".
Payouts ReadPayouts(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                    std::string_view race_num, std::string_view prefix, int count) {
  Payouts p;
  const std::string line = FindHRRecord(year, month_day, jyo_cd, race_num);
  if (TrimSpaces(line).empty()) return p;
  p.has_line = true;
  for (int i = 1; i <= count; ++i) p.combinations.push_back(TrimSpaces(GetHRField(line, std::string(prefix) + IntToStr(i))));
  return p;
}

std::string HitText(const Payouts& p, std::string_view ticket) {
  if (!p.has_line) return "";
  // Whole texts are compared, so the order of the numbers counts: the exacta ticket "0307" does
  // not match a payout of "0703".
  return std::find(p.combinations.begin(), p.combinations.end(), ticket) != p.combinations.end() ? "TRUE" : "FALSE";
}

std::string HitMark(const std::string& hit) {
  if (hit == "TRUE") return "○"_sj;
  if (hit == "FALSE") return "×"_sj;
  return "";
}

// One list: the tickets of `width` characters into rows 1.., with their odds (the six characters at
// `odds_from` of the ticket's item) and hit marks; returns the caption's ending.
struct TicketKind {
  std::string (*item)(std::string_view line, std::string_view field, std::string_view key);
  std::string_view item_name;
  int odds_from;
  std::string_view separator;  // between the numbers in column 0
};

// The caller must have given the grid a row for each ticket below the header. A pair ticket "0307"
// is shown as its numbers joined by the separator, a trio "030711" without one.
std::string FillList(Grid& grid, std::string_view tickets, int width, const std::string& odds_line,
                     const TicketKind& kind, const Payouts& payouts) {
  bool won = false, lost = false;
  const int count = static_cast<int>(tickets.size()) / width;
  for (int i = 0; i < count; ++i) {
    // Copy counts characters from 1: with width 4, ticket i = 1 starts at character 5.
    const std::string ticket = Copy(tickets, i * width + 1, width);
    const int row = i + 1;
    std::string shown;
    for (int k = 0; k < width / 2; ++k) {
      if (k > 0) shown += kind.separator;
      shown += Copy(ticket, k * 2 + 1, 2);
    }
    // Without an odds line the item stays empty, and TicketOddsText turns that into "--.-"; the
    // ticket itself is still listed.
    const std::string item = odds_line.empty() ? std::string() : kind.item(odds_line, kind.item_name, ticket);
    const std::string mark = HitMark(HitText(payouts, ticket));
    grid.SetCell(0, row, shown);
    grid.SetCell(1, row, TicketOddsText(Copy(item, kind.odds_from, 6)));
    grid.SetCell(2, row, mark);
    won = won || mark == "○"_sjv;
    lost = lost || mark == "×"_sjv;
  }
  // One winning ticket outweighs any number of losing ones. Without an HR line neither flag is set
  // and the caption gets no ending.
  if (won) return "<的中>"_sj;
  if (lost) return "<ﾊｽﾞﾚ>"_sj;
  return "";
}

// Starts below the fixed rows so that the column headings survive.
void EmptyDataRows(Grid& grid) {
  for (int r = grid.fixed_rows; r < grid.row_count(); ++r)
    for (int c = 0; c < grid.col_count(); ++c) grid.SetCell(c, r, "");
}

}  // namespace

// Sorting as text equals sorting by number only for zero-padded items of equal width: "11", "03",
// "07" give "030711", but a bare "9" would land after "10".
std::string SortedTrioText(std::string_view a, std::string_view b, std::string_view c) {
  std::array<std::string, 3> items{std::string(a), std::string(b), std::string(c)};
  std::sort(items.begin(), items.end());
  return items[0] + items[1] + items[2];
}

// With ◎ on 05, ○ on 03 and ▲ on 09, in rows ordered by number, the result is "03050509": 03-05,
// then 05-09.
std::string QuinellaTickets(const Grid& runners, int mark_col, int runner_count) {
  const std::vector<Marked> rows = MarkedRows(runners, mark_col, runner_count);
  const Marked* axis = FirstHonmei(rows);
  std::string tickets;
  if (!axis) return tickets;
  for (const Marked& m : rows) {
    // A second ◎ is neither axis nor partner, so it yields no ticket.
    if (m.mark == "◎"_sjv) continue;
    const bool axis_first = StrToIntDef(axis->umaban, 0) < StrToIntDef(m.umaban, 0);
    tickets += axis_first ? axis->umaban + m.umaban : m.umaban + axis->umaban;
  }
  return tickets;
}

// Both halves are built in the same pass and have equal length, which lets FillBetPanel cut the
// result in the middle. With ◎ on 05, ○ on 03 and ▲ on 09 it is "05030509" followed by "03050905".
std::string ExactaTickets(const Grid& runners, int mark_col, int runner_count) {
  const std::vector<Marked> rows = MarkedRows(runners, mark_col, runner_count);
  const Marked* axis = FirstHonmei(rows);
  std::string first, second;
  if (!axis) return first;
  for (const Marked& m : rows) {
    if (m.mark == "◎"_sjv) continue;
    first += axis->umaban + m.umaban;
    second += m.umaban + axis->umaban;
  }
  return first + second;
}

// With ◎ on 05, ○ on 03, ▲ on 09 and another mark on 01, the first pass gives 01-03-05 and
// 03-05-09, the second 01-05-09.
std::string TrioTickets(const Grid& runners, int mark_col, int runner_count) {
  const std::vector<Marked> rows = MarkedRows(runners, mark_col, runner_count);
  const Marked* honmei = LastMarked(rows, "◎"_sjv);
  const Marked* taikou = LastMarked(rows, "○"_sjv);
  const Marked* tanana = LastMarked(rows, "▲"_sjv);
  std::string tickets;
  if (!honmei || (!taikou && !tanana)) return tickets;
  if (taikou)
    for (const Marked& m : rows)
      if (!IsOneOf(m.mark, {"◎"_sjv, "○"_sjv})) tickets += SortedTrioText(honmei->umaban, taikou->umaban, m.umaban);
  // "○" is left out of this pass because the first one has already made ◎-○-▲; taking it again
  // would list that ticket twice.
  if (tanana)
    for (const Marked& m : rows)
      if (!IsOneOf(m.mark, {"◎"_sjv, "○"_sjv, "▲"_sjv}))
        tickets += SortedTrioText(honmei->umaban, tanana->umaban, m.umaban);
  return tickets;
}

std::string IsQuinellaHit(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                          std::string_view race_num, std::string_view ticket) {
  return HitText(ReadPayouts(year, month_day, jyo_cd, race_num, "PayUmarenKumi", 3), ticket);
}

std::string IsExactaHit(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                        std::string_view race_num, std::string_view ticket) {
  return HitText(ReadPayouts(year, month_day, jyo_cd, race_num, "PayUmatanKumi", 6), ticket);
}

std::string IsTrioHit(std::string_view year, std::string_view month_day, std::string_view jyo_cd,
                      std::string_view race_num, std::string_view ticket) {
  return HitText(ReadPayouts(year, month_day, jyo_cd, race_num, "PaySanrenpukuKumi", 3), ticket);
}

std::string TicketOddsText(std::string_view six_digits) {
  const int whole = StrToIntDef(Copy(six_digits, 1, 5), -1);
  const int tenth = StrToIntDef(Copy(six_digits, 6, 1), -1);
  // -1 marks text that is no number, so odds of zero still show as "0.0".
  if (whole < 0) return "--.-";
  return IntToStr(whole) + "." + IntToStr(tenth);
}

void ResetBetCaptions(RaceCard& card) {
  card.lbl_Umaren = "馬連"_sj;
  card.lbl_Umatan1 = "馬単１着付け"_sj;
  card.lbl_Umatan2 = "馬単２着付け"_sj;
  card.lbl_Renfuku = "３連複"_sj;
}

void FillBetPanel(RaceCard& card, const CardRaceKey& key) {
  const int mark_col = card.bets_from_user_marks ? kRcUsMark : kRcPcMark;
  // Must come before the lists are filled: the endings are appended, and would pile up from one
  // fill to the next.
  ResetBetCaptions(card);
  // Emptied before the early return below, so a race without tickets does not keep the previous
  // race's rows.
  for (Grid* g : {&card.stgUmaren, &card.stgUmatan1, &card.stgUmatan2, &card.stgRenfuku}) EmptyDataRows(*g);

  const std::string q = QuinellaTickets(card.stgUmaList, mark_col, card.runner_count);
  const std::string e = ExactaTickets(card.stgUmaList, mark_col, card.runner_count);
  const std::string t = TrioTickets(card.stgUmaList, mark_col, card.runner_count);
  // The quinella has as many tickets as each half of the exacta, so one count sizes all three pair
  // grids. Three tickets make four rows, the header included.
  const int n = static_cast<int>(q.size()) / 4;
  const int trios = static_cast<int>(t.size()) / 6;
  for (Grid* g : {&card.stgUmaren, &card.stgUmatan1, &card.stgUmatan2}) g->SetRowCount(n == 0 ? 6 : n + 1);
  card.stgRenfuku.SetRowCount(trios == 0 ? 5 : trios + 1);
  // No quinella ticket means no ◎ or no other mark beside it; exacta and trio are then empty too,
  // and no stored line needs reading.
  if (q.empty()) return;

  const std::string& y = key.year;
  const std::string& md = key.month_day;
  const std::string& jyo = key.jyo_cd;
  const std::string& rn = key.race_num;
  // Each stored line is read once per fill; the payouts once per kind.
  const TicketKind quinella{GetO2Field, "OddsUmaren", 5, "－"_sjv};
  const TicketKind exacta{GetO4Field, "OddsUmatan", 5, "→"_sjv};
  const TicketKind trio{GetO5Field, "OddsSanren", 7, ""};
  const Payouts quinella_pay = ReadPayouts(y, md, jyo, rn, "PayUmarenKumi", 3);
  const Payouts exacta_pay = ReadPayouts(y, md, jyo, rn, "PayUmatanKumi", 6);
  const Payouts trio_pay = ReadPayouts(y, md, jyo, rn, "PaySanrenpukuKumi", 3);

  card.lbl_Umaren += FillList(card.stgUmaren, q, 4, FindO2Record(y, md, jyo, rn), quinella, quinella_pay);
  // Both exacta lists take their odds from this one line.
  const std::string o4 = FindO4Record(y, md, jyo, rn);
  const std::size_t half = e.size() / 2;
  card.lbl_Umatan1 += FillList(card.stgUmatan1, Trim(e.substr(0, half)), 4, o4, exacta, exacta_pay);
  card.lbl_Umatan2 += FillList(card.stgUmatan2, Trim(e.substr(half)), 4, o4, exacta, exacta_pay);
  card.lbl_Renfuku += FillList(card.stgRenfuku, t, 6, FindO5Record(y, md, jyo, rn), trio, trio_pay);
}

CellStyle BetCellStyle(const Grid& grid, int, int row) {
  CellStyle s;
  s.align = row < grid.fixed_rows ? CellStyle::kCenter : CellStyle::kRight;
  return s;
}

}  // namespace kelto
