/*
 * Turns the made-up world (races, runners, horses, people, odds) into fixed-width CP932 records,
 * one function per record kind. A record starts as blanks with its two-byte kind and a closing CR
 * LF, and is then filled field by field, either by name through a KindLayout or by 1-based byte
 * place. MakeOddsBook must run first for betting data: MakeHR and MakeOdds read its tables, which
 * have to come from the same race. Pieces shared by several kinds (race header, names and
 * conditions, year and career blocks) are written by helpers. Values that belong to a result are
 * held back until the race's data_kubun says that there is one.
 */
#include "tools/source_records.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <stdexcept>

#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "store/breeding_kinds.h"
#include "store/course_record.h"
#include "store/horse_master.h"
#include "store/odds_kinds.h"
#include "store/owner_breeder_masters.h"
#include "store/person_masters.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/text_helpers.h"
#include "store/win5_kind.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Gives exactly `width` digits, so a number can never push its neighbours along. Negative values
// become 0 and values that are too long become all nines: with width 3, 7 gives "007", -5 gives
// "000" and 1234 gives "999". A caller that needs a sign has to write it apart.
std::string Digits(std::int64_t v, int width) {
  std::string s = IntToStr(v < 0 ? 0 : v);
  if (static_cast<int>(s.size()) > width) s = std::string(static_cast<std::size_t>(width), '9');
  return std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}

std::string TwoDigits(int v) { return Digits(v, 2); }

// A race time in tenths as MSSF ("1343" is 1:34.3); "0000" for none.
std::string TimeText(int tenths) {
  if (tenths <= 0) return "0000";
  // Minutes stop at 9 to stay one digit, and what is left over stays in the seconds. 943 tenths
  // split into 1 minute and 343 tenths, giving "1343"; 6000 tenths give "9600".
  const int minutes = std::min(9, tenths / 600);
  const int rest = tenths - minutes * 600;
  return IntToStr(minutes) + Digits(rest / 10, 2) + IntToStr(rest % 10);
}

// The first byte of a two-byte CP932 character. The gap from 0xA0 to 0xDF is left out because
// half-width katakana there take a single byte.
bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The text cut to `width` bytes on a character boundary.
std::string Cut(std::string_view text, int width) {
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = IsLead(static_cast<unsigned char>(text[i])) ? 2 : 1;
    // A two-byte character that would straddle the limit is dropped whole, as half of it would
    // corrupt the text that follows. With width 5, three full-width characters are cut to two,
    // which is 4 bytes.
    if (i + n > static_cast<std::size_t>(width)) break;
    i += n;
  }
  // A lead byte at the very end counts as two and can carry `i` one past the text; substr limits
  // the count to what is there.
  return std::string(text.substr(0, i));
}

// The 10-digit breeding number in the previous layout's 8 digits (ABC00DEFGH -> ABCDEFGH).
std::string OldNumber(const std::string& number) {
  // A number of another length, an empty one included, becomes the zero number. Otherwise the
  // fourth and fifth digits are dropped without looking at them: "1120012345" gives "11212345".
  // Two numbers that differ only in those digits would become the same.
  if (number.size() != 10) return "00000000";
  return number.substr(0, 3) + number.substr(5);
}

// Writes six counts side by side from `pos`. A group therefore takes 6 * digits bytes: 18 with
// three digits, 24 with four, 36 with six. The fixed steps in MakeCK rest on these sizes.
void PutCounts(JvRecord& r, int pos, const PlaceCounts& c, int digits) {
  for (int k = 0; k < 6; ++k) r.Num(pos + k * digits, digits, c[static_cast<std::size_t>(k)]);
}

PlaceCounts Sum(const PlaceCounts& a, const PlaceCounts& b) {
  PlaceCounts s{};
  for (std::size_t k = 0; k < 6; ++k) s[k] = a[k] + b[k];
  return s;
}

// Adds block `b` into `to`, field by field. A field added to ResultBlock has to be added here too,
// or career totals will leave it out.
void Add(ResultBlock& to, const ResultBlock& b) {
  to.prize_flat += b.prize_flat;
  to.prize_jump += b.prize_jump;
  to.added_flat += b.added_flat;
  to.added_jump += b.added_jump;
  to.flat = Sum(to.flat, b.flat);
  to.jump = Sum(to.jump, b.jump);
  for (std::size_t i = 0; i < to.course.size(); ++i) to.course[i] = Sum(to.course[i], b.course[i]);
  for (std::size_t i = 0; i < to.distance.size(); ++i) to.distance[i] = Sum(to.distance[i], b.distance[i]);
}

// The block of a year (first_year based), empty when there is none.
ResultBlock YearBlock(const std::vector<ResultBlock>& years, int first_year, int year) {
  // `years` holds consecutive years from first_year on, so the index is a plain difference: with
  // first_year 2020, the year 2022 is entry 2. A year on either side of the range gives an empty
  // block instead of an error.
  const int i = year - first_year;
  if (i < 0 || i >= static_cast<int>(years.size())) return {};
  return years[static_cast<std::size_t>(i)];
}

// Starts from the totals earned before the data begins and adds every stored year. The sum isn't
// cut at a given year, so `years` should hold no more than the record is meant to show.
ResultBlock CareerBlock(const ResultBlock& before, const std::vector<ResultBlock>& years) {
  ResultBlock all = before;
  for (const ResultBlock& b : years) Add(all, b);
  return all;
}

// The division is passed in and not read from the race, because some kinds use their own: MakeHR
// passes "7" and MakeTK chooses between "1" and "2". The date must be YYYYMMDD, since it is split
// after the fourth digit into year and month with day.
void RaceHeader(LaidOutRecord& r, const Race& race, std::string_view data_kubun, const std::string& make_date) {
  r.Set("DataKubun", data_kubun);
  r.Set("MakeDate", make_date);
  r.Set("Year", race.date.substr(0, 4));
  r.Set("MonthDay", race.date.substr(4, 4));
  r.Set("JyoCD", race.jyo);
  r.SetNum("Kaiji", race.kaiji);
  r.SetNum("Nichiji", race.nichiji);
  r.SetNum("RaceNum", race.race_num);
}

// The weekday, names and conditions that the race details (RA) and special registrations (TK) share.
void RaceNameAndConditions(LaidOutRecord& r, const Race& race) {
  r.Set("YoubiCD", YoubiCode(race.day));
  r.SetNum("TokuNum", race.toku_num);
  r.SetText("Hondai", race.names.hondai);
  r.SetText("Fukudai", "");
  r.SetText("Kakko", "");
  r.Set("HondaiEng", race.names.hondai_eng);
  r.SetText("Ryakusyo10", race.names.ryakusyo10);
  r.SetText("Ryakusyo6", race.names.ryakusyo6);
  r.SetText("Ryakusyo3", race.names.ryakusyo3);
  // The flag follows the count, so the two fields can't disagree: "1" goes with a positive nkai,
  // "0" with none.
  r.Set("Kubun", race.nkai > 0 ? "1" : "0");
  r.SetNum("Nkai", race.nkai);
  r.Set("GradeCD", std::string(1, race.grade));
  r.Set("SyubetuCD", race.syubetu);
  r.Set("KigoCD", race.kigo);
  r.Set("JyuryoCD", std::string(1, race.jyuryo));
  for (int i = 0; i < 5; ++i) r.Set("JyokenCD" + IntToStr(i + 1), race.jyoken[static_cast<std::size_t>(i)]);
  r.SetNum("Kyori", race.kyori);
}

// The real-time kinds' header: DataKubun 3, MakeDate 4, Year 12, MonthDay 16, JyoCD 20, Kaiji 22,
// Nichiji 24 (and RaceNum 26 for race-keyed records).
void RealtimeHeader(JvRecord& r, const Race& race, char data_kubun, bool with_race) {
  // Writes by fixed byte places, as these records have no layout to look names up in. The making
  // date is the race date itself, so the callers need no make_date.
  r.Put(3, std::string(1, data_kubun));
  r.Put(4, race.date);
  r.Put(12, race.date.substr(0, 4));
  r.Put(16, race.date.substr(4, 4));
  r.Put(20, race.jyo);
  r.Num(22, 2, race.kaiji);
  r.Num(24, 2, race.nichiji);
  // Without a race number, place 26 is left for the caller; MakeWE starts its announcement time
  // there.
  if (with_race) r.Num(26, 2, race.race_num);
}

// Divisions that carry finishing positions: the real-time results in the making (3-6), the final result,
// local and overseas races.
bool HasResult(char data_kubun) {
  return (data_kubun >= '3' && data_kubun <= '7') || data_kubun == 'A' || data_kubun == 'B';
}

// Codes '1' and '2' mean that the horse did not start. Other codes still count as having run, so
// such a runner keeps its weight and odds even when it has no finishing place.
bool Ran(const Runner& r) { return r.ijyo != '1' && r.ijyo != '2'; }

// Every order of the first `depth` places that the finishing positions allow (dead heats both ways).
void Orders(const std::vector<std::pair<int, int>>& placed, std::vector<int>& prefix, std::size_t depth,
            std::vector<std::vector<int>>& out) {
  // Builds the orders by backtracking: take the best place not yet used, try each horse that
  // shares it, and recurse. With horses 3 and 7 level in first and horse 5 third, depth 2 gives
  // 3-7 and 7-3, and depth 3 gives 3-7-5 and 7-3-5. At depth 0 the one result is an empty order.
  if (prefix.size() == depth) {
    out.push_back(prefix);
    return;
  }
  // A value above any real place; if it is still there after the search, no horse is left.
  int best = 1 << 30;
  for (const auto& [umaban, place] : placed)
    if (std::find(prefix.begin(), prefix.end(), umaban) == prefix.end()) best = std::min(best, place);
  // Running out of horses before `depth` yields nothing at all, not a shorter order. Callers that
  // want the shorter orders limit the depth to the number of placed horses.
  if (best == (1 << 30)) return;
  for (const auto& [umaban, place] : placed) {
    if (place != best || std::find(prefix.begin(), prefix.end(), umaban) != prefix.end()) continue;
    // The horse is taken off again after the recursion, so `prefix` comes back as it was given.
    // MakeHR relies on this when it passes the same empty vector to several calls.
    prefix.push_back(umaban);
    Orders(placed, prefix, depth, out);
    prefix.pop_back();
  }
}

template <class Key>
void Rank(std::map<Key, OddsItem>& items) {
  // Numbers the items from 1 by rising odds, so the odds must be filled in first. The map hands
  // out its keys in order and the sort is stable, so equal odds still get different ranks, lower
  // key first: odds 35, 20, 35 for horses 1, 2, 3 rank as 2, 1, 3.
  std::vector<std::pair<int, Key>> order;
  for (const auto& [k, v] : items) order.push_back({v.odds, k});
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < order.size(); ++i) items[order[i].second].popularity = static_cast<int>(i) + 1;
}

// Fair odds are 1/p; `takeout` is the part of the pool that is paid back, and the result is in
// tenths. With 0.8 and p = 0.25 this gives 32, or 3.2 times the stake. Odds never fall below 10
// (1.0), and a chance of 0 gives the ceiling.
int OddsOf(double takeout, double p, int max_tenths) {
  if (p <= 0) return max_tenths;
  return std::clamp(static_cast<int>(std::lround(takeout * 10.0 / p)), 10, max_tenths);
}

}  // namespace

// ---- record frames ----------------------------------------------------------------------------------------

JvRecord::JvRecord(std::string_view kind, int length) : bytes_(static_cast<std::size_t>(length), ' ') {
  // The constructor has already filled the record with blanks, so a field that nobody writes reads
  // as spaces. The kind and the closing CR LF are set here once.
  bytes_.replace(0, 2, kind.substr(0, 2));
  bytes_[bytes_.size() - 2] = '\r';
  bytes_[bytes_.size() - 1] = '\n';
}

// `pos` counts from 1. A place before the record or inside its CR LF is ignored without an error,
// and text that is too long is cut at the CR LF. Put knows nothing of field widths, so a long
// value overwrites the next field; use Text, Ascii or Num where the length can vary.
void JvRecord::Put(int pos, std::string_view bytes) {
  if (pos < 1) return;
  const std::size_t at = static_cast<std::size_t>(pos - 1);
  // The last two bytes are kept out of reach so that no field can damage the line end.
  const std::size_t room = bytes_.size() - 2;
  if (at >= room) return;
  const std::size_t n = std::min(bytes.size(), room - at);
  bytes_.replace(at, n, bytes.substr(0, n));
}

// Fills the whole width: the text is cut on a character boundary, then padded with full-width
// spaces (0x81 0x40), and one plain blank takes a leftover odd byte. Three full-width characters
// in a width of 8 get one full-width space.
void JvRecord::Text(int pos, int width, std::string_view text) {
  std::string t = Cut(text, width);
  while (static_cast<int>(t.size()) + 2 <= width) t += "\x81\x40";
  while (static_cast<int>(t.size()) < width) t += ' ';
  Put(pos, t);
}

// Pads with single-byte blanks, which suits the half-width kana fields. Cut never returns more
// than `width` bytes, so resize can only lengthen the text.
void JvRecord::Ascii(int pos, int width, std::string_view text) {
  std::string t = Cut(text, width);
  t.resize(static_cast<std::size_t>(width), ' ');
  Put(pos, t);
}

void JvRecord::Num(int pos, int width, std::int64_t value) { Put(pos, Digits(value, width)); }

LaidOutRecord::LaidOutRecord(std::string_view kind, const KindLayout& layout)
    : JvRecord(kind, layout.record_length), layout_(layout) {}

// Gives the 1-based place that Put expects. The layout counts from behind the two-byte kind, so a
// start of 1 becomes place 3. `index` selects an item of a repeated field by its stride and is not
// checked against the number of items.
int LaidOutRecord::At(std::string_view name, int index) const {
  const FieldSpec* f = layout_.Find(name);
  // A field name missing from the layout is a programming error and stops the run, so a misspelt
  // name can't leave a field blank unnoticed.
  if (f == nullptr) throw std::logic_error("no field " + std::string(name) + " in " + std::string(layout_.kind));
  return f->start + 2 + index * f->stride;
}

// The length of a single item, also for a repeated field. It goes with At when a named field is
// written through Ascii.
int LaidOutRecord::Width(std::string_view name) const {
  const FieldSpec* f = layout_.Find(name);
  if (f == nullptr) throw std::logic_error("no field " + std::string(name) + " in " + std::string(layout_.kind));
  return f->length;
}

std::string YoubiCode(int day) {
  // Weekday counts from Sunday as 0. The weekend has codes of its own, Saturday "1" and Sunday
  // "2", and code 3 is never returned.
  switch (Weekday(day)) {
    case 6: return "1";
    case 0: return "2";
    default: return IntToStr(Weekday(day) + 3);  // Monday 4 .. Friday 8
  }
}

// Month, day, hour and minute in eight digits, without the year. The time is padded, so 930 on 5
// May gives "05050930".
std::string HappyoTime(int day, int hhmm) { return DateOf(day).substr(4, 4) + Digits(hhmm, 4); }

// ---- odds -------------------------------------------------------------------------------------------------

OddsBook MakeOddsBook(const Race& race, bool with_trifecta) {
  OddsBook book;
  // Runner i is taken to carry horse number i + 1: table keys are built as index + 1, and readers
  // go back with number - 1. The runners must therefore be in number order without gaps, scratched
  // ones included.
  const int n = static_cast<int>(race.runners.size());
  book.runners = n;
  book.ran.assign(static_cast<std::size_t>(n), false);
  book.scratch.assign(static_cast<std::size_t>(n), '0');
  book.win.assign(static_cast<std::size_t>(n), {});
  book.place.assign(static_cast<std::size_t>(n), {});
  std::vector<double> m(static_cast<std::size_t>(n), 0.0);
  int starters = 0;
  for (int i = 0; i < n; ++i) {
    const Runner& r = race.runners[static_cast<std::size_t>(i)];
    book.scratch[static_cast<std::size_t>(i)] = r.ijyo;
    if (!Ran(r)) continue;
    book.ran[static_cast<std::size_t>(i)] = true;
    // A runner beyond the end of the market list gets a chance of 0 and so ends up at the maximum
    // odds. Scratched runners never reach this line and keep 0 as well.
    m[static_cast<std::size_t>(i)] = i < static_cast<int>(race.market.size()) ? race.market[static_cast<std::size_t>(i)] : 0.0;
    ++starters;
  }
  // Counted from the horses that start, not from those entered: eight or more pay three places,
  // five to seven pay two, fewer pay none. MakeHR and the O1 record take the number from here.
  book.place_paid = starters >= 8 ? 3 : starters >= 5 ? 2 : 0;
  // The chance that `a` wins and `b` is second (the Harville model): a's chance times b's share of
  // what is left without a. With 0.4 and 0.3 this is 0.4 * 0.3 / 0.6 = 0.2. A chance of 1 or more
  // for `a` would make the divisor zero or negative, so it gives 0.
  auto ex = [&](int a, int b) {
    const double ma = m[static_cast<std::size_t>(a)];
    return ma >= 1.0 ? 0.0 : ma * m[static_cast<std::size_t>(b)] / (1.0 - ma);
  };
  // Takes the same step once more for the third horse. With chances 0.4, 0.3 and 0.2 it gives 0.2
  // * 0.2 / 0.3 = 0.133, which at a payback of 0.725 becomes odds of 54 tenths.
  auto tri = [&](int a, int b, int c) {
    const double ma = m[static_cast<std::size_t>(a)], mb = m[static_cast<std::size_t>(b)];
    const double rest = 1.0 - ma - mb;
    return rest <= 0 ? 0.0 : ex(a, b) * m[static_cast<std::size_t>(c)] / rest;
  };
  // The indices of the starters in rising order. The loops below take x < y < z from it, so their
  // keys have the lower number first, as the readers of the tables expect.
  std::vector<int> live;
  for (int i = 0; i < n; ++i)
    if (book.ran[static_cast<std::size_t>(i)]) live.push_back(i);
  // Win and place.
  std::map<int, OddsItem> win_items, place_items;
  for (int a : live) {
    // Adds up the chance that `a` finishes among the places paid: winning, second behind each
    // other starter and, when three places are paid, third behind each ordered pair. The second
    // place is counted even when no place is paid; MakeHR then writes no place payout.
    double top = m[static_cast<std::size_t>(a)];
    for (int b : live) {
      if (b == a) continue;
      top += ex(b, a);
      if (book.place_paid == 3)
        for (int c : live)
          if (c != a && c != b) top += tri(b, c, a);
    }
    win_items[a + 1].odds = OddsOf(0.8, m[static_cast<std::size_t>(a)], 9999);
    const int base = OddsOf(0.8, top, 9999);
    // Place odds are a range around the fair value: a base of 40 gives 30 to 64. The lower end is
    // kept at 10 or more, and the upper end is never below the lower one.
    place_items[a + 1].odds = std::max(10, base * 3 / 4);
    place_items[a + 1].odds_high = std::max(place_items[a + 1].odds, std::min(9999, base * 8 / 5));
  }
  // Ranking has to come before the copy into the vectors, because the copied items carry the
  // popularity with them. Scratched horses have no entry here and so take no rank.
  Rank(win_items);
  Rank(place_items);
  for (const auto& [k, v] : win_items) book.win[static_cast<std::size_t>(k - 1)] = v;
  for (const auto& [k, v] : place_items) book.place[static_cast<std::size_t>(k - 1)] = v;
  // Pairs.
  for (std::size_t x = 0; x < live.size(); ++x)
    for (std::size_t y = x + 1; y < live.size(); ++y) {
      const int a = live[x], b = live[y];
      // A quinella wins in either order, so both chances are added under one key. The exacta keeps
      // the two orders as separate keys.
      book.quinella[{a + 1, b + 1}].odds = OddsOf(0.775, ex(a, b) + ex(b, a), 999999);
      book.exacta[{a + 1, b + 1}].odds = OddsOf(0.75, ex(a, b), 999999);
      book.exacta[{b + 1, a + 1}].odds = OddsOf(0.75, ex(b, a), 999999);
      // The chance that both horses are in the first three: for every possible third horse, all
      // six orders of the trio. With only two starters the sum stays 0 and the odds go to the
      // ceiling.
      double both = 0;
      for (int c : live)
        if (c != a && c != b)
          both += tri(a, b, c) + tri(b, a, c) + tri(a, c, b) + tri(c, a, b) + tri(b, c, a) + tri(c, b, a);
      const int base = OddsOf(0.775, both, 99999);
      // The same kind of range as for place odds, with 3/4 and 3/2: a base of 80 gives 60 to 120.
      // The popularity is 0 until Rank fills it in.
      book.wide[{a + 1, b + 1}] = OddsItem{std::max(10, base * 3 / 4), std::min(99999, base * 3 / 2), 0};
    }
  Rank(book.quinella);
  Rank(book.exacta);
  Rank(book.wide);
  // Brackets (sold with nine runners or more).
  if (n >= 9) {
    // The condition uses the number entered, so scratchings do not remove the bracket table once
    // it applies. Many horse pairs fall on the same bracket pair, so their chances are added up
    // first and turned into odds once.
    std::map<std::pair<int, int>, double> p;
    for (std::size_t x = 0; x < live.size(); ++x)
      for (std::size_t y = x + 1; y < live.size(); ++y) {
        const int a = live[x], b = live[y];
        int wa = race.runners[static_cast<std::size_t>(a)].wakuban, wb = race.runners[static_cast<std::size_t>(b)].wakuban;
        // The lower bracket comes first in the key, so 3-5 and 5-3 meet in one entry. Two horses
        // of the same bracket give a key such as 4-4.
        if (wa > wb) std::swap(wa, wb);
        p[{wa, wb}] += ex(a, b) + ex(b, a);
      }
    for (const auto& [k, v] : p) book.bracket[k].odds = OddsOf(0.775, v, 99999);
    Rank(book.bracket);
  }
  // Trios, and trifectas when asked for.
  for (std::size_t x = 0; x < live.size(); ++x)
    for (std::size_t y = x + 1; y < live.size(); ++y)
      for (std::size_t z = y + 1; z < live.size(); ++z) {
        const int a = live[x], b = live[y], c = live[z];
        // The order of these six chances must match the six trifecta assignments below, where t[0]
        // is a-b-c and t[5] is c-b-a. The trio itself uses their sum, as any order wins.
        const double t[6] = {tri(a, b, c), tri(a, c, b), tri(b, a, c), tri(b, c, a), tri(c, a, b), tri(c, b, a)};
        book.trio[{a + 1, b + 1, c + 1}].odds = OddsOf(0.75, t[0] + t[1] + t[2] + t[3] + t[4] + t[5], 999999);
        // The full table is large: 18 starters have 18 * 17 * 16 = 4896 orders. It is therefore
        // built on request; MakeHR can do without it, but an O6 record needs it.
        if (with_trifecta) {
          book.trifecta[{a + 1, b + 1, c + 1}].odds = OddsOf(0.725, t[0], 9999999);
          book.trifecta[{a + 1, c + 1, b + 1}].odds = OddsOf(0.725, t[1], 9999999);
          book.trifecta[{b + 1, a + 1, c + 1}].odds = OddsOf(0.725, t[2], 9999999);
          book.trifecta[{b + 1, c + 1, a + 1}].odds = OddsOf(0.725, t[3], 9999999);
          book.trifecta[{c + 1, a + 1, b + 1}].odds = OddsOf(0.725, t[4], 9999999);
          book.trifecta[{c + 1, b + 1, a + 1}].odds = OddsOf(0.725, t[5], 9999999);
        }
      }
  Rank(book.trio);
  if (with_trifecta) Rank(book.trifecta);
  return book;
}

// ---- race kinds -------------------------------------------------------------------------------------------

std::string MakeRA(const Race& race, const std::string& make_date) {
  LaidOutRecord r("RA", RaLayout());
  RaceHeader(r, race, std::string(1, race.data_kubun), make_date);
  // Before there is a result, the finishers, laps, sectional times, corners and record flag are
  // written as zeros, even when the race already holds values for them.
  const bool result = HasResult(race.data_kubun);
  RaceNameAndConditions(r, race);
  r.SetNum("KyoriBefore", 0);
  r.Set("TrackCD", race.track);
  r.Set("TrackCDBefore", "00");
  r.Set("CourseKubunCD", race.course_kubun);
  // The record has seven prize fields but the race holds five prizes, so the last two are always
  // 0.
  for (int i = 1; i <= 7; ++i) r.SetNum("Honsyokin" + IntToStr(i), i <= 5 ? race.prize[static_cast<std::size_t>(i - 1)] : 0);
  for (int i = 1; i <= 5; ++i) r.SetNum("HonsyokinBefore" + IntToStr(i), 0);
  for (int i = 1; i <= 5; ++i) r.SetNum("Fukasyokin" + IntToStr(i), 0);
  for (int i = 1; i <= 3; ++i) r.SetNum("FukasyokinBefore" + IntToStr(i), 0);
  r.SetNum("HassoTime", race.start_time);
  r.SetNum("HassoTimeBefore", 0);
  r.SetNum("TorokuTosu", race.registered);
  r.SetNum("SyussoTosu", race.starters);
  r.SetNum("NyusenTosu", result ? race.finishers : 0);
  r.Set("TenkoCD", std::string(1, race.weather));
  r.Set("SibaBabaCD", std::string(1, race.turf_going));
  r.Set("DirtBabaCD", std::string(1, race.dirt_going));
  // The start is looked up once and the 25 laps follow at three bytes each. Laps that the race
  // does not have become 000.
  const int laps = r.At("LapTimeALL");
  for (int i = 0; i < 25; ++i)
    r.Num(laps + 3 * i, 3, result && i < static_cast<int>(race.laps.size()) ? race.laps[static_cast<std::size_t>(i)] : 0);
  int mile = 0;
  if (race.jump() && result && !race.runners.empty()) {
    // For jump races only, the winner's time is scaled to 1600 metres. 2000 tenths over 3000
    // metres give 1067 tenths, which TimeText writes as "1467". For other races `mile` stays 0 and
    // the field reads "0000".
    for (const Runner& run : race.runners)
      if (run.place == 1) mile = static_cast<int>(std::lround(run.time * 1600.0 / race.kyori));
  }
  r.Set("SyogaiMileTime", TimeText(mile));
  r.SetNum("HaronTimeS3", result ? race.first3f : 0);
  r.SetNum("HaronTimeS4", result ? race.first4f : 0);
  r.SetNum("HaronTimeL3", result ? race.last3f : 0);
  r.SetNum("HaronTimeL4", result ? race.last4f : 0);
  for (int c = 0; c < 4; ++c) {
    const std::string n = IntToStr(c + 1);
    // A corner number of 0 means that the race did not pass that corner. Its number and lap count
    // become "0", and the order of passing is not written.
    if (!result || race.corner_number[static_cast<std::size_t>(c)] == 0) {
      r.Set("Corner" + n, "0");
      r.Set("Syukaisu" + n, "0");
      continue;
    }
    r.SetNum("Corner" + n, race.corner_number[static_cast<std::size_t>(c)]);
    r.Set("Syukaisu" + n, "1");
    r.Set("Jyuni" + n, race.corner_order[static_cast<std::size_t>(c)]);
  }
  r.Set("RecordUpKubun", race.course_record && result ? "2" : "0");
  return r.str();
}

std::string MakeSE(const Race& race, const Runner& run, const World& world, const std::string& make_date) {
  LaidOutRecord r("SE", SeLayout());
  // The world's lists are read with the indices stored in the runner and the horse, without a
  // range check. The runner must therefore come from this same world, and its horse must have a
  // trainer and an owner.
  const Horse& h = world.Horses()[static_cast<std::size_t>(run.horse)];
  const Person& trainer = world.Trainers()[static_cast<std::size_t>(h.trainer)];
  const Person& rider = world.Jockeys()[static_cast<std::size_t>(run.jockey)];
  const Owner& owner = world.Owners()[static_cast<std::size_t>(h.owner)];
  const bool result = HasResult(race.data_kubun);
  RaceHeader(r, race, std::string(1, race.data_kubun), make_date);
  r.SetNum("Wakuban", run.wakuban);
  r.SetNum("Umaban", run.umaban);
  r.Set("KettoNum", h.ketto);
  r.SetText("Bamei", h.name.text);
  r.Set("UmaKigoCD", "00");
  r.Set("SexCD", std::string(1, h.sex));
  r.Set("HinsyuCD", "1");
  r.Set("KeiroCD", h.keiro);
  r.SetNum("Barei", run.age);
  r.SetNum("TozaiCD", h.region);
  r.Set("ChokyosiCode", trainer.code);
  r.SetText("ChokyosiRyakusyo", trainer.short_name);
  r.Set("BanusiCode", owner.code);
  r.SetText("BanusiName", owner.name.text);
  r.SetText("Fukusyoku", owner.silks);
  r.SetNum("Futan", run.futan);
  r.SetNum("FutanBefore", 0);
  // Derived from the horse's registration number, so a horse has the same flag in each of its
  // races without the world storing it. About one horse in seven gets "1".
  r.Set("Blinker", (HashText(h.ketto) % 7) == 0 ? "1" : "0");
  r.Set("KisyuCode", rider.code);
  r.SetNum("KisyuCodeBefore", 0);
  r.SetText("KisyuRyakusyo", rider.short_name);
  r.SetNum("MinaraiCD", run.apprentice);
  r.SetNum("MinaraiCDBefore", 0);
  // Without a result, for a horse that did not start, or without a known weight, these fields are
  // left untouched.
  if (result && Ran(run) && run.body_weight > 0) {
    r.SetNum("BaTaijyu", run.body_weight);
    // A first start has no earlier weight to compare with, so sign and difference are blank. That
    // differs from an unchanged weight, which is a blank sign followed by 000.
    if (run.first_start) {
      r.Set("ZogenFugo", " ");
      r.Set("ZogenSa", "   ");
    } else {
      r.Set("ZogenFugo", run.weight_change > 0 ? "+" : run.weight_change < 0 ? "-" : " ");
      // The sign has its own field, and SetNum gets the absolute value: a change of -4 is written
      // as "-" and 004.
      r.SetNum("ZogenSa", std::abs(run.weight_change));
    }
  }
  // Before the result, the code is written as '0' even if the runner already has another one, so
  // the record does not give away a later event.
  r.Set("IJyoCD", std::string(1, result ? run.ijyo : '0'));
  r.SetNum("NyusenJyuni", result ? run.arrival : 0);
  r.SetNum("KakuteiJyuni", result ? run.place : 0);
  r.Set("DochakuKubun", run.dead_heat && result ? "1" : "0");
  r.Set("DochakuTosu", run.dead_heat && result ? "1" : "0");
  r.Set("Time", TimeText(result ? run.time : 0));
  r.Set("ChakusaCD", result ? run.margin : "");
  for (int c = 0; c < 4; ++c) r.SetNum("Jyuni" + IntToStr(c + 1) + "c", result ? run.corner[static_cast<std::size_t>(c)] : 0);
  if (result && !Ran(run)) {
    // Scratched horses show a mark instead of odds: dashes for code '1' and asterisks for '2', the
    // only other code that Ran turns down. MakeOdds uses the same two marks.
    r.Set("Odds", run.ijyo == '1' ? "----" : "****");
  } else if (result && run.odds > 0) {
    r.SetNum("Odds", run.odds);
    r.SetNum("Ninki", run.popularity);
  } else if (result) {
    r.SetNum("Odds", 0);
    r.SetNum("Ninki", 0);
  }
  r.SetNum("Honsyokin", result ? run.prize : 0);
  r.SetNum("Fukasyokin", 0);
  r.SetNum("HaronTimeL4", result ? run.last4f : 0);
  r.SetNum("HaronTimeL3", result ? run.last3f : 0);
  // The horses it met: the winner's, the second's; everyone else's, the winner's.
  if (result && run.place >= 1) {
    std::vector<const Runner*> others;
    // The winner is paired with the horses in second place, everyone else with the winners.
    // Comparing addresses keeps a runner from being listed as its own opponent.
    const int wanted = run.place == 1 ? 2 : 1;
    for (const Runner& o : race.runners)
      if (&o != &run && o.place == wanted) others.push_back(&o);
    // In a dead heat for first, the other winners are what the horse met, so they are put in front
    // of any horse placed second. With two winners and the next horse third, the co-winner is the
    // only entry.
    if (run.place == 1 && run.dead_heat)
      for (const Runner& o : race.runners)
        if (&o != &run && o.place == 1) others.insert(others.begin(), &o);
    // The record has three places for opponents, so further ones are left out.
    for (std::size_t i = 0; i < others.size() && i < 3; ++i) {
      const Horse& oh = world.Horses()[static_cast<std::size_t>(others[i]->horse)];
      r.Set("ChakuUma_KettoNum" + IntToStr(static_cast<int>(i) + 1), oh.ketto);
      r.SetText("ChakuUma_Bamei" + IntToStr(static_cast<int>(i) + 1), oh.name.text);
    }
  }
  if (result && run.place >= 1) {
    const int d = run.time_diff;
    // The sign is written by hand, since Digits would turn a negative value into 0. A winner with
    // no difference gets "-000", other placed horses with none get "+000", and a gap of 12 gives
    // "+012".
    r.Set("TimeDiff", (d < 0 || (run.place == 1 && d == 0) ? "-" : "+") + Digits(std::abs(d), 3));
  } else {
    r.Set("TimeDiff", "0000");
  }
  r.Set("RecordUpKubun", race.course_record && run.place == 1 && result ? "2" : "0");
  // The service's own forecast (16 bytes), then the running style at 553.
  r.Put(537, "1" + Digits(result ? run.time * 10 : 0, 5) + "0012" + "0012" + Digits(run.popularity, 2));
  r.Put(553, result && Ran(run) ? IntToStr(run.style) : "0");
  return r.str();
}

std::string MakeHR(const Race& race, const OddsBook& book, const std::string& make_date) {
  LaidOutRecord r("HR", HrLayout());
  RaceHeader(r, race, "7", make_date);
  r.SetNum("TorokuTosu", race.registered);
  r.SetNum("SyussoTosu", race.starters);
  bool refund = false;
  // The three groups of refund flags have one byte per horse number or bracket. Their starts are
  // looked up once and then stepped through by number.
  const int flags_uma = r.At("HenkanUma"), flags_waku = r.At("HenkanWaku"), flags_dowaku = r.At("HenkanDoWaku");
  std::map<int, std::pair<int, int>> bracket_count;  // wakuban -> (horses, scratched)
  for (const Runner& run : race.runners) {
    // Counts the horses of each bracket and how many of them did not start; the bracket flags
    // below are derived from these two numbers.
    auto& c = bracket_count[run.wakuban];
    ++c.first;
    if (!Ran(run)) {
      refund = true;
      ++c.second;
      if (run.umaban <= 28) r.Put(flags_uma + run.umaban - 1, "1");
    }
  }
  // Only the bytes of scratched horses hold "1" so far, and the others are still blank. The record
  // is read back to fill these with "0"; str() counts from 0 while places count from 1, hence the
  // -1.
  for (int i = 0; i < 28; ++i)
    if (r.str()[static_cast<std::size_t>(flags_uma - 1 + i)] != '1') r.Put(flags_uma + i, "0");
  for (int w = 1; w <= 8; ++w) {
    const auto it = bracket_count.find(w);
    // The first flag needs the whole bracket to be out, the second a bracket of two or more with
    // at least one horse out. Two horses with one scratched give 0 and 1; both scratched give 1
    // and 1.
    const bool all = it != bracket_count.end() && it->second.second == it->second.first;
    const bool same = it != bracket_count.end() && it->second.first >= 2 && it->second.second >= 1;
    r.Put(flags_waku + w - 1, all ? "1" : "0");
    r.Put(flags_dowaku + w - 1, same ? "1" : "0");
  }
  for (int i = 0; i < 9; ++i) {
    r.Put(r.At("FuseirituFlag") + i, "0");
    r.Put(r.At("TokubaraiFlag") + i, "0");
    // One scratched horse sets the refund flag for the bet types together, except for the sixth
    // flag, which stays "0".
    r.Put(r.At("HenkanFlag") + i, refund && i != 5 ? "1" : "0");
  }
  // The orders the finishing positions allow.
  std::vector<std::pair<int, int>> placed;
  // Only runners with code '0' and a place can be paid on. They have all started, so the odds
  // tables hold every combination built from them.
  for (const Runner& run : race.runners)
    if (run.ijyo == '0' && run.place >= 1) placed.push_back({run.umaban, run.place});
  std::vector<std::vector<int>> firsts, pairs, triples;
  std::vector<int> prefix;
  Orders(placed, prefix, 1, firsts);
  // The depth is limited to the number of placed horses, as Orders returns nothing when it runs
  // out. The shorter orders this can give are skipped further down, where two or three horses are
  // needed.
  Orders(placed, prefix, std::min<std::size_t>(2, placed.size()), pairs);
  Orders(placed, prefix, std::min<std::size_t>(3, placed.size()), triples);
  // Pays per 100 yen: odds in tenths times 10, rounded down to 10 yen, and at least 100. When
  // several combinations win, each pays 0.6 of its odds: 54 tenths pay 540 yen alone, but 320 yen
  // (324 rounded down) when shared.
  auto pay = [](int odds_tenths, std::size_t ways) {
    const double share = ways > 1 ? 0.6 : 1.0;
    return std::max<std::int64_t>(100, static_cast<std::int64_t>(odds_tenths * 10 * share) / 10 * 10);
  };
  // Builds the field names from their parts: "PayTansyo", "Umaban" and item 1 write
  // PayTansyoUmaban1, PayTansyoPay1 and PayTansyoNinki1. Callers pass item++, so the next free
  // slot follows by itself.
  auto put_item = [&](const std::string& prefix_name, const std::string& key_word, int item, const std::string& key,
                      std::int64_t amount, int popularity) {
    const std::string n = IntToStr(item);
    r.Set(prefix_name + key_word + n, key);
    r.SetNum(prefix_name + "Pay" + n, amount);
    r.SetNum(prefix_name + "Ninki" + n, popularity);
  };
  // Win.
  int item = 1;
  for (const auto& f : firsts) {
    if (item > 3) break;
    const OddsItem& o = book.win[static_cast<std::size_t>(f[0] - 1)];
    put_item("PayTansyo", "Umaban", item++, TwoDigits(f[0]), pay(o.odds, firsts.size()), o.popularity);
  }
  // Place: every horse that can be among the places paid.
  if (book.place_paid > 0) {
    std::vector<std::vector<int>> deep;
    // Collects every horse found in any order of the paid places. With three places paid and two
    // horses level in third, the orders a-b-c and a-b-d give four horses.
    Orders(placed, prefix, std::min<std::size_t>(static_cast<std::size_t>(book.place_paid), placed.size()), deep);
    std::set<int> in;
    for (const auto& o : deep)
      for (int u : o) in.insert(u);
    std::vector<int> places(in.begin(), in.end());
    // Sorts by finishing place. The set delivers the horses by number and the sort is stable, so
    // horses that share a place stay in number order.
    std::stable_sort(places.begin(), places.end(), [&](int a, int b) {
      int pa = 0, pb = 0;
      for (const auto& [u, p] : placed) {
        if (u == a) pa = p;
        if (u == b) pb = p;
      }
      return pa < pb;
    });
    item = 1;
    // More horses than paid places can only come from a dead heat at the last one.
    const bool shared = places.size() > static_cast<std::size_t>(book.place_paid);
    for (int u : places) {
      if (item > 5) break;
      const OddsItem& o = book.place[static_cast<std::size_t>(u - 1)];
      // A third of the way up the odds range; a dead heat for the last place paid shares the pool.
      std::int64_t yen = (o.odds + (o.odds_high - o.odds) / 3) * 10;
      // Each payout is then cut to 80 percent before rounding. Odds of 30 to 64 give 41 tenths, or
      // 410 yen; shared, that is 328, which is paid as 320.
      if (shared) yen = yen * 8 / 10;
      put_item("PayFukusyo", "Umaban", item++, TwoDigits(u), std::max<std::int64_t>(100, yen / 10 * 10),
               o.popularity);
    }
  }
  // Pairs and triples.
  std::set<std::pair<int, int>> unordered_pairs, ordered_pairs, wide_pairs;
  // Sets merge the repeats that dead heats produce: the orders 3-7 and 7-3 are two exactas but one
  // quinella. Their sizes are also the number of winning ways passed to pay.
  std::set<std::array<int, 3>> trios, trifectas;
  for (const auto& p : pairs) {
    if (p.size() < 2) continue;
    ordered_pairs.insert({p[0], p[1]});
    unordered_pairs.insert({std::min(p[0], p[1]), std::max(p[0], p[1])});
  }
  for (const auto& t : triples) {
    if (t.size() < 3) continue;
    trifectas.insert({t[0], t[1], t[2]});
    // The sorted copy gives the trio's key and makes the wide pairs start with the lower number.
    // With two horses level in third, the trios a-b-c and a-b-d give five wide pairs; c-d is not
    // among them, as no order holds both.
    std::array<int, 3> s = {t[0], t[1], t[2]};
    std::sort(s.begin(), s.end());
    trios.insert(s);
    for (int i = 0; i < 3; ++i)
      for (int j = i + 1; j < 3; ++j) wide_pairs.insert({s[static_cast<std::size_t>(i)], s[static_cast<std::size_t>(j)]});
  }
  // With no bracket table in the book, the bracket payouts are left blank. The horse numbers are
  // turned back into runners by number - 1.
  if (!book.bracket.empty()) {
    std::set<std::pair<int, int>> brackets;
    for (const auto& [a, b] : unordered_pairs) {
      int wa = race.runners[static_cast<std::size_t>(a - 1)].wakuban, wb = race.runners[static_cast<std::size_t>(b - 1)].wakuban;
      brackets.insert({std::min(wa, wb), std::max(wa, wb)});
    }
    item = 1;
    for (const auto& k : brackets) {
      if (item > 3) break;
      auto it = book.bracket.find(k);
      if (it == book.bracket.end()) continue;
      put_item("PayWakuren", "Kumi", item++, IntToStr(k.first) + IntToStr(k.second), pay(it->second.odds, brackets.size()),
               it->second.popularity);
    }
  }
  item = 1;
  for (const auto& k : unordered_pairs) {
    if (item > 3) break;
    // at() throws when the pair is missing, which happens if the book was made from another race.
    // The same holds for the wide, exacta and trio tables below.
    const OddsItem& o = book.quinella.at(k);
    put_item("PayUmaren", "Kumi", item++, TwoDigits(k.first) + TwoDigits(k.second), pay(o.odds, unordered_pairs.size()),
             o.popularity);
  }
  item = 1;
  for (const auto& k : wide_pairs) {
    if (item > 7) break;
    const OddsItem& o = book.wide.at(k);
    // A wide ticket pays a third of the way up its odds range. Unlike the bets that go through
    // pay, it is not lowered when a dead heat adds more winning pairs.
    const std::int64_t yen = (o.odds + (o.odds_high - o.odds) / 3) * 10;
    put_item("PayWide", "Kumi", item++, TwoDigits(k.first) + TwoDigits(k.second),
             std::max<std::int64_t>(100, yen / 10 * 10), o.popularity);
  }
  item = 1;
  for (const auto& k : ordered_pairs) {
    if (item > 6) break;
    const OddsItem& o = book.exacta.at(k);
    put_item("PayUmatan", "Kumi", item++, TwoDigits(k.first) + TwoDigits(k.second), pay(o.odds, ordered_pairs.size()),
             o.popularity);
  }
  item = 1;
  for (const auto& k : trios) {
    if (item > 3) break;
    const OddsItem& o = book.trio.at(k);
    put_item("PaySanrenpuku", "Kumi", item++, TwoDigits(k[0]) + TwoDigits(k[1]) + TwoDigits(k[2]),
             pay(o.odds, trios.size()), o.popularity);
  }
  item = 1;
  for (const auto& k : trifectas) {
    if (item > 6) break;
    int odds = 0, popularity = 0;
    auto it = book.trifecta.find(k);
    if (it != book.trifecta.end()) {
      odds = it->second.odds;
      popularity = it->second.popularity;
    } else {
      // Without the whole table: the trio's odds spread over its six orders, ranked among the trios.
      std::array<int, 3> s = k;
      std::sort(s.begin(), s.end());
      const OddsItem& t = book.trio.at(s);
      // The estimate is 5.5 times the trio's odds: 100 tenths become 550. The popularity is spread
      // in the same way, so the third trio becomes 3 * 5 + 1 = 16. Both are held within the width
      // of their fields.
      odds = std::min(9999999, t.odds * 5 + t.odds / 2);
      popularity = std::min(9999, t.popularity * 5 + 1);
    }
    put_item("PaySanrentan", "Kumi", item++, TwoDigits(k[0]) + TwoDigits(k[1]) + TwoDigits(k[2]),
             pay(odds, trifectas.size()), popularity);
  }
  return r.str();
}

// Writes one of the kinds O1 to O6. `kind` selects the layout directly from the table and must be
// 1 to 6. The division is passed in, so the same race can give odds records for different stages
// of the sale.
std::string MakeOdds(int kind, const Race& race, const OddsBook& book, char data_kubun, const std::string& happyo,
                     const std::string& make_date) {
  static const KindLayout* const kLayouts[] = {nullptr,      &O1Layout(), &O2Layout(), &O3Layout(),
                                               &O4Layout(), &O5Layout(), &O6Layout()};
  const std::string id = "O" + IntToStr(kind);
  LaidOutRecord r(id, *kLayouts[kind]);
  RaceHeader(r, race, std::string(1, data_kubun), make_date);
  r.Set("HappyoTime", happyo);
  r.SetNum("TorokuTosu", race.registered);
  r.SetNum("SyussoTosu", race.starters);
  const int n = book.runners;
  const std::int64_t votes = race.votes_total;
  auto dashes = [](char ijyo, int width) { return std::string(static_cast<std::size_t>(width), ijyo == '1' ? '-' : '*'); };
  // Both helpers take horse numbers, not indices. A number outside the field counts as not live
  // and gets the mark of code '1'.
  auto live = [&](int u) { return u >= 1 && u <= n && book.ran[static_cast<std::size_t>(u - 1)]; };
  auto off = [&](int u) { return u >= 1 && u <= n ? book.scratch[static_cast<std::size_t>(u - 1)] : '1'; };
  if (kind == 1) {
    r.Set("TansyoFlag", "7");
    r.Set("FukusyoFlag", book.place_paid > 0 ? "7" : "0");
    r.Set("WakurenFlag", book.bracket.empty() ? "0" : "7");
    r.SetNum("FukuChakuBaraiKey", book.place_paid);
    for (int u = 1; u <= n && u <= 28; ++u) {
      const int win = r.At("OddsTansyo", u - 1), plc = r.At("OddsFukusyo", u - 1);
      // The horse number is written even for a scratched horse, so slot u always belongs to horse
      // u. A win item is number 2, odds 4, popularity 2; a place item is number 2, low odds 4,
      // high odds 4, popularity 2.
      r.Num(win, 2, u);
      r.Num(plc, 2, u);
      if (!live(u)) {
        r.Put(win + 2, dashes(off(u), 4));
        // Eight characters cover both ends of the range. The popularity behind them stays blank.
        r.Put(plc + 2, dashes(off(u), 8));
        continue;
      }
      const OddsItem& w = book.win[static_cast<std::size_t>(u - 1)];
      const OddsItem& p = book.place[static_cast<std::size_t>(u - 1)];
      r.Num(win + 2, 4, w.odds);
      r.Num(win + 6, 2, w.popularity);
      r.Num(plc + 2, 4, p.odds);
      r.Num(plc + 6, 4, p.odds_high);
      r.Num(plc + 10, 2, p.popularity);
    }
    int i = 0;
    for (const auto& [k, v] : book.bracket) {
      // Bracket pairs are packed from the first slot in key order, so a slot alone does not tell
      // which pair it holds; the two digits at its start do.
      const int at = r.At("OddsWakuren", i++);
      r.Put(at, IntToStr(k.first) + IntToStr(k.second));
      r.Num(at + 2, 5, v.odds);
      r.Num(at + 7, 2, v.popularity);
    }
    r.SetNum("HyosuTansyo", votes);
    // The sales of the other pools are derived from the race's one vote total: 1000 votes give 700
    // for place and 400 for brackets.
    r.SetNum("HyosuFukusyo", votes * 7 / 10);
    r.SetNum("HyosuWakuren", book.bracket.empty() ? 0 : votes * 4 / 10);
    return r.str();
  }
  // The combinations of the registered horses, in order; the scratched ones marked, the rest blank.
  auto pair_items = [&](std::string_view flag, std::string_view items, std::string_view hyosu, bool ordered,
                        const std::map<std::pair<int, int>, OddsItem>& book_items, int odds_width, int pop_width,
                        bool range, double share) {
    r.Set(flag, "7");
    int i = 0;
    // The distance between items is measured from the first two, so the lambda serves layouts with
    // different item sizes.
    const int first = r.At(items), stride = r.At(items, 1) - first;
    for (int a = 1; a <= n; ++a)
      for (int b = ordered ? 1 : a + 1; b <= n; ++b) {
        if (a == b) continue;
        // The slot advances for scratched pairs too, so the position of a pair depends only on the
        // number of entries. With three horses the ordered list is 1-2, 1-3, 2-1, 2-3, 3-1, 3-2.
        const int at = first + stride * i++;
        r.Put(at, TwoDigits(a) + TwoDigits(b));
        auto it = book_items.find({a, b});
        if (it == book_items.end()) {
          // The mark comes from the first horse of the pair that is out. It is as wide as the
          // odds, or as both ends of the range, and the popularity stays blank.
          r.Put(at + 4, dashes(live(a) ? off(b) : off(a), range ? 2 * odds_width : odds_width));
          continue;
        }
        r.Num(at + 4, odds_width, it->second.odds);
        if (range) r.Num(at + 4 + odds_width, odds_width, it->second.odds_high);
        // The popularity follows the odds, so its place depends on whether one or two of them were
        // written.
        r.Num(at + 4 + (range ? 2 : 1) * odds_width, pop_width, it->second.popularity);
      }
    r.SetNum(hyosu, static_cast<std::int64_t>(votes * share));
  };
  switch (kind) {
    case 2: pair_items("UmarenFlag", "OddsUmaren", "HyosuUmaren", false, book.quinella, 6, 3, false, 1.4); break;
    case 3: pair_items("WideFlag", "OddsWide", "HyosuWide", false, book.wide, 5, 3, true, 0.6); break;
    case 4: pair_items("UmatanFlag", "OddsUmatan", "HyosuUmatan", true, book.exacta, 6, 3, false, 1.1); break;
    case 5:
    case 6: {
      const bool ordered = kind == 6;
      // Trifecta items are wider than trio items in both fields. These widths must agree with the
      // item length in the layout, because the items are written by place.
      const int odds_width = ordered ? 7 : 6, pop_width = ordered ? 4 : 3;
      r.Set(ordered ? "SantanFlag" : "SanrenFlag", "7");
      const std::string items = ordered ? "OddsSantan" : "OddsSanren";
      const int first = r.At(items), stride = r.At(items, 1) - first;
      int i = 0;
      for (int a = 1; a <= n; ++a)
        for (int b = ordered ? 1 : a + 1; b <= n; ++b)
          for (int c = ordered ? 1 : b + 1; c <= n; ++c) {
            // Only the ordered loops can meet a horse twice; the trio loops always run upwards.
            // With 18 entries there are 816 trios and 4896 trifectas.
            if (a == b || b == c || a == c) continue;
            const int at = first + stride * i++;
            r.Put(at, TwoDigits(a) + TwoDigits(b) + TwoDigits(c));
            const auto& table = ordered ? book.trifecta : book.trio;
            auto it = table.find({a, b, c});
            if (it == table.end()) {
              // A combination missing from the table is written as scratched. For kind 6 the book
              // must therefore have been made with trifectas, or the whole list would be marked
              // this way.
              r.Put(at + 6, dashes(!live(a) ? off(a) : !live(b) ? off(b) : off(c), odds_width));
              continue;
            }
            r.Num(at + 6, odds_width, it->second.odds);
            r.Num(at + 6 + odds_width, pop_width, it->second.popularity);
          }
      r.SetNum(ordered ? "HyosuSantan" : "HyosuSanren", votes * (ordered ? 3 : 2));
      break;
    }
    default: throw std::logic_error("odds kind " + IntToStr(kind));
  }
  return r.str();
}

std::string MakeTK(const Race& race, const std::vector<int>& nominees, const World& world, const std::string& make_date) {
  LaidOutRecord r("TK", TkLayout());
  // Handicap weights exist only for races with weight type '1' that are past division '1'. This
  // one condition decides the division, the announcement date and the weights together, so the
  // three always agree.
  const bool handicap_out = race.jyuryo == '1' && race.data_kubun != '1';
  RaceHeader(r, race, handicap_out ? "2" : "1", make_date);
  RaceNameAndConditions(r, race);
  r.Set("TrackCD", race.track);
  r.Set("CourseKubunCD", race.course_kubun);
  r.Set("HandiDate", handicap_out ? DateOf(race.day - 5) : "00000000");
  // The list has 300 slots. The number written is the capped one, so it matches the entries that
  // follow.
  const int count = std::min<int>(300, static_cast<int>(nominees.size()));
  r.SetNum("TorokuTosu", count);
  for (int i = 0; i < count; ++i) {
    const Horse& h = world.Horses()[static_cast<std::size_t>(nominees[static_cast<std::size_t>(i)])];
    const Person& t = world.Trainers()[static_cast<std::size_t>(h.trainer)];
    // One entry is written by offsets: running number 3, registration number 10, name 36, symbol
    // 2, sex 1, region 1, trainer code 5, trainer's short name 8, weight 3 and a last flag at 69.
    const int at = r.At("TokuUmaInfo", i);
    r.Num(at, 3, i + 1);
    r.Put(at + 3, h.ketto);
    r.Text(at + 13, 36, h.name.text);
    r.Put(at + 49, "00");
    r.Put(at + 51, std::string(1, h.sex));
    r.Num(at + 52, 1, h.region);
    r.Put(at + 53, t.code);
    r.Text(at + 58, 8, t.short_name);
    int futan = 0;
    // 530 stands for a horse with two wins; each win more or less moves it by 10 and each graded
    // win adds 5. Five wins with two graded ones give 530 + 30 + 10 = 570. The result stays within
    // 490 to 590.
    if (handicap_out) futan = std::clamp(530 + 10 * (h.jra_wins - 2) + 5 * (h.graded_wins), 490, 590);
    r.Num(at + 66, 3, futan);
    r.Put(at + 69, "0");
  }
  return r.str();
}

Win5Result MakeWF(const std::string& date, const std::vector<const Race*>& legs, std::int64_t carry_in,
                  char data_kubun, SourceRng& rng, const std::string& make_date) {
  LaidOutRecord r("WF", WfLayout());
  r.Set("DataKubun", std::string(1, data_kubun));
  r.Set("MakeDate", make_date);
  r.Set("Year", date.substr(0, 4));
  r.Set("MonthDay", date.substr(4, 4));
  r.Set("reserved1", "00");
  for (std::size_t i = 0; i < legs.size() && i < 5; ++i) {
    const int at = r.At("RaceInfo", static_cast<int>(i));
    r.Put(at, legs[i]->jyo);
    r.Num(at + 2, 2, legs[i]->kaiji);
    r.Num(at + 4, 2, legs[i]->nichiji);
    r.Num(at + 6, 2, legs[i]->race_num);
  }
  // Sales are four to nine million tickets, and a carry-over attracts more: 300,000,000 adds a
  // million. The draw comes before the split by data_kubun, so an early and a final record agree
  // on it when their streams start alike and the carry-over is the same.
  const std::int64_t sold = 4000000 + static_cast<std::int64_t>(rng.Uniform() * 5000000) + carry_in / 300;
  // Until the final record, only a third of the sales is shown.
  r.SetNum("Hatsubai_Hyo", data_kubun == '7' ? sold : sold / 3);
  r.Set("HenkanFlag", "0");
  r.Set("FuseiritsuFlag", "0");
  r.SetNum("COShoki", carry_in);
  Win5Result out;
  if (data_kubun != '7') {
    for (int i = 0; i < 5; ++i) r.Num(r.At("YukoHyoInfo", i), 11, 0);
    r.Set("TekichunashiFlag", "0");
    r.SetNum("COZanDaka", 0);
    out.record = r.str();
    // Nothing has been decided yet, so the carry-over is handed back unchanged and can be passed
    // in again for the final record.
    out.carry_over = carry_in;
    return out;
  }
  // Tickets still alive after each leg; the combinations of the legs' winners.
  double alive = static_cast<double>(sold);
  std::vector<std::vector<int>> winners;
  for (std::size_t i = 0; i < legs.size(); ++i) {
    std::vector<int> w;
    double share = 0;
    for (std::size_t k = 0; k < legs[i]->runners.size(); ++k) {
      const Runner& run = legs[i]->runners[k];
      if (run.place != 1) continue;
      w.push_back(run.umaban);
      if (k < legs[i]->market.size()) share += legs[i]->market[k];
    }
    // A leg without a winner gets horse 0. The combinations below need an entry from each leg, and
    // "00" keeps their text at two digits per leg.
    if (w.empty()) w.push_back(0);
    winners.push_back(w);
    // The tickets left shrink by the winners' market share, raised to 0.9 and varied by up to 15
    // percent: a share of 0.25 keeps about 0.29 of them. The floor of 0.005 stops an unknown share
    // from wiping out all tickets at once.
    alive *= std::pow(std::max(share, 0.005), 0.9) * (0.85 + 0.3 * rng.Uniform());
    r.Num(r.At("YukoHyoInfo", static_cast<int>(i)), 11, static_cast<std::int64_t>(alive));
  }
  const std::int64_t hits = static_cast<std::int64_t>(alive);
  // Tickets cost 100 yen and 70 percent is paid back, with the carry-over added in full: five
  // million tickets make a pool of 350,000,000.
  const std::int64_t pool = sold * 100 * 7 / 10 + carry_in;
  std::vector<std::string> combos = {""};
  for (const auto& w : winners) {
    std::vector<std::string> next;
    // Extends each combination so far by every winner of the next leg. One leg with a dead heat of
    // two gives two combinations, and two such legs give four.
    for (const std::string& c : combos)
      for (int u : w) next.push_back(c + TwoDigits(u));
    combos = next;
  }
  std::int64_t per_ticket = 0;
  std::int64_t carry_out = 0;
  if (hits <= 0) {
    r.Set("TekichunashiFlag", "1");
    // Without a winning ticket, the whole pool moves on to the next time.
    carry_out = pool;
  } else {
    r.Set("TekichunashiFlag", "0");
    // Rounded down to 10 yen: 350,000,000 over 123 tickets pays 2,845,520. What the rounding
    // leaves over is not carried on.
    per_ticket = pool / hits / 10 * 10;
    const std::int64_t cap = 600000000;
    if (per_ticket > cap) {
      // The payout per ticket is capped, and the excess over all winning tickets is carried over.
      // A pool of 700,000,000 with one winner pays 600,000,000 and carries 100,000,000.
      carry_out = pool - cap * hits;
      per_ticket = cap;
    }
  }
  r.SetNum("COZanDaka", carry_out);
  // There is room for 243 combinations, which is three winners in each of five legs.
  for (std::size_t i = 0; i < combos.size() && i < 243; ++i) {
    const int at = r.At("PayInfo", static_cast<int>(i));
    r.Put(at, combos[i]);
    r.Num(at + 10, 9, per_ticket);
    // The winning tickets are split evenly between the combinations, whichever horse was the
    // favourite; the remainder of the division is dropped.
    r.Num(at + 19, 10, hits / static_cast<std::int64_t>(combos.size()));
  }
  out.record = r.str();
  out.carry_over = carry_out;
  return out;
}

// ---- masters ----------------------------------------------------------------------------------------------

std::string MakeUM(const Horse& h, const World& world, const std::string& make_date, bool previous_layout) {
  // The previous layout has shorter breeding numbers and breeder codes, so the choice made here
  // has to be followed wherever such a value is written below.
  const KindLayout& layout = previous_layout ? UmLayoutOld() : UmLayout();
  LaidOutRecord r("UM", layout);
  const World& w = world;
  const Person& trainer = world.Trainers()[static_cast<std::size_t>(h.trainer)];
  const Breeder& breeder = w.Breeders()[static_cast<std::size_t>(h.breeder)];
  const Owner& owner = w.Owners()[static_cast<std::size_t>(h.owner)];
  r.Set("DataKubun", "1");
  r.Set("MakeDate", make_date);
  r.Set("KettoNum", h.ketto);
  r.Set("DelKubun", h.retired ? "1" : "0");
  r.Set("RegDate", h.reg_date);
  // The deletion is dated three days after the horse retired. Active horses carry zeros, matching
  // the two flags that are set from the same `retired` value.
  r.Set("DelDate", h.retired ? DateOf(h.retired_day + 3) : "00000000");
  r.Set("BirthDate", h.birth_date);
  r.SetText("Bamei", h.name.text);
  r.Ascii(r.At("BameiKana"), r.Width("BameiKana"), ToHalfWidth(h.name.kana));
  r.Set("BameiEng", h.name.roman);
  r.Set("ZaikyuFlag", h.retired ? "0" : "1");
  r.Set("UmaKigoCD", "00");
  r.Set("SexCD", std::string(1, h.sex));
  r.Set("HinsyuCD", "1");
  r.Set("KeiroCD", h.keiro);
  // Fourteen ancestors as indices into the breeding horses, in the order of the numbered fields. A
  // negative index means that the ancestor is unknown.
  const std::array<int, 14> ped = world.Pedigree(h);
  for (int i = 0; i < 14; ++i) {
    const std::string n = IntToStr(i + 1);
    const int b = ped[static_cast<std::size_t>(i)];
    if (b < 0) {
      // An unknown ancestor gets a zero number as long as the layout's field, and its name is not
      // written.
      r.Set("Ketto3InfoHansyokuNum" + n, previous_layout ? "00000000" : "0000000000");
      continue;
    }
    const BreedingHorse& bh = w.Breeding()[static_cast<std::size_t>(b)];
    r.Set("Ketto3InfoHansyokuNum" + n, previous_layout ? OldNumber(bh.number) : bh.number);
    r.SetText("Ketto3InfoBamei" + n, bh.name.text);
  }
  r.SetNum("TozaiCD", h.region);
  r.Set("ChokyosiCode", trainer.code);
  r.SetText("ChokyosiRyakusyo", trainer.short_name);
  r.Set("BreederCode", previous_layout ? breeder.code.substr(0, 6) : breeder.code);
  r.SetText("BreederName", breeder.name.text);
  r.SetText("SanchiName", breeder.address);
  r.Set("BanusiCode", owner.code);
  r.SetText("BanusiName", owner.name.text);
  const HorseCounts& c = h.counts;
  r.SetNum("RuikeiHonsyoHeiti", c.prize_flat);
  r.SetNum("RuikeiHonsyoSyogai", c.prize_jump);
  r.SetNum("RuikeiFukaHeichi", c.added_flat);
  r.SetNum("RuikeiFukaSyogai", c.added_jump);
  r.SetNum("RuikeiSyutokuHeichi", c.earned_flat);
  r.SetNum("RuikeiSyutokuSyogai", c.earned_jump);
  PutCounts(r, r.At("ChakuSogo"), c.total, 3);
  PutCounts(r, r.At("ChakuChuo"), c.jra, 3);
  for (int i = 0; i < 7; ++i) PutCounts(r, r.At("ChakuKaisuBa" + IntToStr(i + 1)), c.track[static_cast<std::size_t>(i)], 3);
  for (int i = 0; i < 12; ++i)
    PutCounts(r, r.At("ChakuKaisuJyotai" + IntToStr(i + 1)), c.going[static_cast<std::size_t>(i)], 3);
  for (int i = 0; i < 6; ++i)
    PutCounts(r, r.At("ChakuKaisuKyori" + IntToStr(i + 1)), c.distance[static_cast<std::size_t>(i)], 3);
  for (int i = 0; i < 4; ++i) r.SetNum("Kyakusitu" + IntToStr(i + 1), c.style[static_cast<std::size_t>(i)]);
  r.SetNum("RaceCount", c.starts);
  return r.str();
}

namespace {

// Writes one year or career block. `group` is the common start of the field names, so the same
// code fills the three blocks of jockeys and trainers. The layout must have 20 course and 6
// distance groups under that name.
void PutResultBlock(LaidOutRecord& r, const std::string& group, int year, const ResultBlock& b) {
  r.SetNum(group + "_SetYear", year);
  r.SetNum(group + "_HonSyokinHeichi", b.prize_flat);
  r.SetNum(group + "_HonSyokinSyogai", b.prize_jump);
  r.SetNum(group + "_FukaSyokinHeichi", b.added_flat);
  r.SetNum(group + "_FukaSyokinSyogai", b.added_jump);
  PutCounts(r, r.At(group + "_ChakuKaisuHeichi"), b.flat, 6);
  PutCounts(r, r.At(group + "_ChakuKaisuSyogai"), b.jump, 6);
  for (int k = 0; k < 20; ++k)
    PutCounts(r, r.At(group + "_ChakuKaisuJyo" + IntToStr(k + 1)), b.course[static_cast<std::size_t>(k)], 6);
  for (int k = 0; k < 6; ++k)
    PutCounts(r, r.At(group + "_ChakuKaisuKyori" + IntToStr(k + 1)), b.distance[static_cast<std::size_t>(k)], 6);
}

void PutPersonResults(LaidOutRecord& r, const Person& p, const World& world, int this_year) {
  const int first_year = world.FirstYear();
  // The three blocks are this year, the year before and the whole career; the career block is
  // marked by year 0.
  PutResultBlock(r, "HonZenRuikei1", this_year, YearBlock(p.years, first_year, this_year));
  ResultBlock last = YearBlock(p.years, first_year, this_year - 1);
  // In the first year of the data there is no stored year before it, and YearBlock would give an
  // empty block. An eighth of the earlier career stands in for it, so 800 placings become 100.
  if (this_year - 1 < first_year) {
    // The year before the data: a share of the career before it.
    last = p.before;
    for (auto& v : last.flat) v /= 8;
    for (auto& v : last.jump) v /= 8;
    for (auto& c : last.course)
      for (auto& v : c) v /= 8;
    for (auto& c : last.distance)
      for (auto& v : c) v /= 8;
    last.prize_flat /= 8;
    last.prize_jump /= 8;
  }
  PutResultBlock(r, "HonZenRuikei2", this_year - 1, last);
  PutResultBlock(r, "HonZenRuikei3", 0, CareerBlock(p.before, p.years));
  // The latest graded wins, newest first.
  for (int i = 0; i < 3; ++i) {
    const std::string g = "SaikinJyusyo" + IntToStr(i + 1) + "_";
    // The wins are stored oldest first, so the list is read from its end: with five wins, the
    // entries 4, 3 and 2 are written. A slot without a win gets a zero date and nothing else.
    const int k = static_cast<int>(p.graded_wins.size()) - 1 - i;
    if (k < 0) {
      r.Set(g + "Date", "00000000");
      continue;
    }
    const Person::RecentWin& w = p.graded_wins[static_cast<std::size_t>(k)];
    const Horse& h = world.Horses()[static_cast<std::size_t>(w.horse)];
    r.Set(g + "Date", w.date);
    r.Set(g + "JyoCD", w.jyo);
    r.Set(g + "Kaiji", w.kaiji);
    r.Set(g + "Nichiji", w.nichiji);
    r.Set(g + "RaceNum", w.race_num);
    r.SetText(g + "Hondai", w.hondai);
    r.SetText(g + "Ryakusyo10", w.ryakusyo10);
    r.SetText(g + "Ryakusyo6", w.ryakusyo6);
    r.SetText(g + "Ryakusyo3", w.ryakusyo3);
    r.Set(g + "GradeCD", w.grade);
    r.SetNum(g + "SyussoTosu", w.starters);
    r.Set(g + "KettoNum", h.ketto);
    r.SetText(g + "Bamei", h.name.text);
  }
}

// `prefix` selects the person's fields, so "Kisyu" writes KisyuName, KisyuNameKana, KisyuRyakusyo
// and KisyuNameEng. A layout used here must have these four names.
void PutPersonNames(LaidOutRecord& r, const Person& p, const std::string& prefix) {
  r.SetText(prefix + "Name", p.name.Full());
  r.Ascii(r.At(prefix + "NameKana"), r.Width(prefix + "NameKana"), p.name.KanaHalf());
  r.SetText(prefix + "Ryakusyo", p.short_name);
  r.Set(prefix + "NameEng", p.name.Roman());
}

}  // namespace

std::string MakeKS(const Person& p, const World& world, int this_year, const std::string& make_date) {
  LaidOutRecord r("KS", KsLayout());
  r.Set("DataKubun", "1");
  r.Set("MakeDate", make_date);
  r.Set("KisyuCode", p.code);
  r.Set("DelKubun", "0");
  r.Set("IssueDate", p.issue_date);
  r.Set("DelDate", "00000000");
  r.Set("BirthDate", p.birth_date);
  PutPersonNames(r, p, "Kisyu");
  r.Set("SexCD", std::string(1, p.sex));
  r.Set("SikakuCD", "1");
  r.SetNum("MinaraiCD", p.apprentice);
  r.SetNum("TozaiCD", p.region);
  // Only regions 3 and 4 have a place of affiliation to name; for the others the field is not
  // written.
  if (p.region == 3) r.SetText("Syotai", "地方"_sj);
  if (p.region == 4) r.SetText("Syotai", "海外"_sj);
  // A negative index means that the jockey belongs to no trainer, and the trainer's code and name
  // are then left alone.
  if (p.trainer >= 0) {
    const Person& t = world.Trainers()[static_cast<std::size_t>(p.trainer)];
    r.Set("ChokyosiCode", t.code);
    r.SetText("ChokyosiRyakusyo", t.short_name);
  }
  // First ride and first win on the flat (item 1); none over jumps (item 2).
  const auto first_run = [&](const std::string& g, const Person::FirstRide& f, bool with_result) {
    r.Set(g + "Date", f.date);
    r.Set(g + "JyoCD", f.jyo);
    r.Set(g + "Kaiji", "01");
    r.Set(g + "Nichiji", "01");
    r.Set(g + "RaceNum", f.race_num);
    r.SetNum(g + "SyussoTosu", f.starters);
    r.Set(g + "KettoNum", f.ketto);
    r.SetText(g + "Bamei", f.bamei);
    // The finishing place is written for the first ride only. For the first win it would always be
    // 1, so that call passes false.
    if (with_result) {
      r.SetNum(g + "KakuteiJyuni", f.place);
      r.Set(g + "IJyoCD", "0");
    }
  };
  first_run("HatuKiJyo1_", p.first_ride, true);
  first_run("HatuSyori1_", p.first_win, false);
  r.Set("HatuKiJyo2_Date", "00000000");
  r.Set("HatuSyori2_Date", "00000000");
  PutPersonResults(r, p, world, this_year);
  return r.str();
}

std::string MakeCH(const Person& p, const World& world, int this_year, const std::string& make_date) {
  LaidOutRecord r("CH", ChLayout());
  r.Set("DataKubun", "1");
  r.Set("MakeDate", make_date);
  r.Set("ChokyosiCode", p.code);
  r.Set("DelKubun", "0");
  r.Set("IssueDate", p.issue_date);
  r.Set("DelDate", "00000000");
  r.Set("BirthDate", p.birth_date);
  PutPersonNames(r, p, "Chokyosi");
  r.Set("SexCD", std::string(1, p.sex));
  r.SetNum("TozaiCD", p.region);
  if (p.region == 3) r.SetText("Syotai", "地方"_sj);
  PutPersonResults(r, p, world, this_year);
  return r.str();
}

namespace {

// Year block 1 (this year) and 2 (career) of an owner or breeder: flat and jumps together.
void PutOwnerBlocks(LaidOutRecord& r, const std::string& prefix, const ResultBlock& before,
                    const std::vector<ResultBlock>& years, int first_year, int this_year) {
  // Both blocks are local copies, and the array below points at them so that one loop can write
  // them in turn.
  const ResultBlock now = YearBlock(years, first_year, this_year);
  const ResultBlock all = CareerBlock(before, years);
  const ResultBlock* blocks[] = {&now, &all};
  for (int i = 0; i < 2; ++i) {
    const std::string n = IntToStr(i + 1);
    const ResultBlock& b = *blocks[i];
    // Year 0 marks the career block. Flat and jump figures are added together, because these
    // records have one field for both.
    r.SetNum(prefix + "SetYear" + n, i == 0 ? this_year : 0);
    r.SetNum(prefix + "HonSyokinTotal" + n, b.prize_flat + b.prize_jump);
    r.SetNum(prefix + "FukaSyokin" + n, b.added_flat + b.added_jump);
    PutCounts(r, r.At(prefix + "ChakuKaisu" + n), Sum(b.flat, b.jump), 6);
  }
}

}  // namespace

std::string MakeBR(const Breeder& b, int first_year, int this_year, const std::string& make_date, bool previous_layout) {
  LaidOutRecord r("BR", previous_layout ? BrLayoutOld() : BrLayout());
  r.Set("DataKubun", "1");
  r.Set("MakeDate", make_date);
  // The previous layout holds the first six characters of the breeder's code. MakeUM and MakeSK
  // shorten it in the same way, so records of one layout still refer to each other.
  r.Set("BreederCode", previous_layout ? b.code.substr(0, 6) : b.code);
  r.SetText("BreederName_Co", b.name_co);
  r.SetText("BreederName", b.name.text);
  r.Ascii(r.At("BreederNameKana"), r.Width("BreederNameKana"), ToHalfWidth(b.name.kana));
  r.Set("BreederNameEng", b.name.roman);
  r.SetText("Address", b.address);
  PutOwnerBlocks(r, "HonRuikei_", b.before, b.years, first_year, this_year);
  return r.str();
}

std::string MakeBN(const Owner& o, int first_year, int this_year, const std::string& make_date) {
  LaidOutRecord r("BN", BnLayout());
  r.Set("DataKubun", "1");
  r.Set("MakeDate", make_date);
  r.Set("BanusiCode", o.code);
  r.SetText("BanusiName_Co", o.name_co);
  r.SetText("BanusiName", o.name.text);
  r.Ascii(r.At("BanusiNameKana"), r.Width("BanusiNameKana"), ToHalfWidth(o.name.kana));
  r.Set("BanusiNameEng", o.name.roman);
  r.SetText("Fukusyoku", o.silks);
  PutOwnerBlocks(r, "Ruikei_", o.before, o.years, first_year, this_year);
  return r.str();
}

std::string MakeHN(const BreedingHorse& b, const World& world, const std::string& make_date, bool previous_layout) {
  LaidOutRecord r("HN", previous_layout ? HnLayoutOld() : HnLayout());
  const World& w = world;
  // Turns an index of a parent into its number in the form of the chosen layout; a parent that is
  // not known (negative index) becomes zeros of the same length.
  auto number = [&](int index) {
    if (index < 0) return std::string(previous_layout ? "00000000" : "0000000000");
    const std::string& n = w.Breeding()[static_cast<std::size_t>(index)].number;
    return previous_layout ? OldNumber(n) : n;
  };
  r.Set("DataKubun", "1");
  r.Set("MakeDate", make_date);
  r.Set("HansyokuNum", previous_layout ? OldNumber(b.number) : b.number);
  r.Set("KettoNum", b.ketto);
  r.Set("DelKubun", "0");
  r.SetText("Bamei", b.name.text);
  r.Ascii(r.At("BameiKana"), r.Width("BameiKana"), ToHalfWidth(b.name.kana));
  r.Set("BameiEng", b.name.roman);
  r.SetNum("BirthYear", b.birth_year);
  r.Set("SexCD", std::string(1, b.sex));
  r.Set("HinsyuCD", "1");
  r.Set("KeiroCD", b.keiro);
  r.Set("HansyokuMochiKubun", b.imported ? "1" : "0");
  // The year is written only together with the import mark; for other horses it is 0, whatever
  // import_year holds.
  r.SetNum("ImportYear", b.imported ? b.import_year : 0);
  r.SetText("SanchiName", b.birthplace);
  r.Set("HansyokuFNum", number(b.sire));
  r.Set("HansyokuMNum", number(b.dam));
  return r.str();
}

std::string MakeSK(const Horse& h, const World& world, const std::string& make_date, bool previous_layout) {
  LaidOutRecord r("SK", previous_layout ? SkLayoutOld() : SkLayout());
  const World& w = world;
  const Breeder& breeder = w.Breeders()[static_cast<std::size_t>(h.breeder)];
  r.Set("DataKubun", "1");
  r.Set("MakeDate", make_date);
  r.Set("KettoNum", h.ketto);
  r.Set("BirthDate", h.birth_date);
  r.Set("SexCD", std::string(1, h.sex));
  r.Set("HinsyuCD", "1");
  r.Set("KeiroCD", h.keiro);
  r.Set("SankuMochiKubun", "0");
  r.SetNum("ImportYear", 0);
  r.Set("BreederCode", previous_layout ? breeder.code.substr(0, 6) : breeder.code);
  r.SetText("SanchiName", breeder.address);
  const std::array<int, 14> ped = world.Pedigree(h);
  for (int i = 0; i < 14; ++i) {
    const int b = ped[static_cast<std::size_t>(i)];
    // Starts from the zero number, so each of the 14 fields is filled even when an ancestor is
    // unknown. The order is that of Pedigree, as in MakeUM, which keeps the two records of a horse
    // in agreement.
    std::string n = previous_layout ? "00000000" : "0000000000";
    if (b >= 0) {
      n = w.Breeding()[static_cast<std::size_t>(b)].number;
      if (previous_layout) n = OldNumber(n);
    }
    r.Set("HansyokuNum" + IntToStr(i + 1), n);
  }
  return r.str();
}

std::string MakeHY(const Horse& h, const std::string& make_date) {
  LaidOutRecord r("HY", HyLayout());
  r.Set("DataKubun", "1");
  r.Set("MakeDate", make_date);
  r.Set("KettoNum", h.ketto);
  r.SetText("Bamei", h.name.text);
  r.SetText("Origin", h.name_origin);
  return r.str();
}

std::string MakeRC(const CourseRecord& rc, const std::string& make_date) {
  LaidOutRecord r("RC", RcLayout());
  r.Set("DataKubun", "1");
  r.Set("MakeDate", make_date);
  r.Set("RecInfoKubun", std::string(1, rc.info_kubun));
  r.Set("Year", rc.date.substr(0, 4));
  r.Set("MonthDay", rc.date.substr(4, 4));
  r.Set("JyoCD", rc.jyo);
  r.Set("Kaiji", rc.kaiji);
  r.Set("Nichiji", rc.nichiji);
  r.Set("RaceNum", rc.race_num);
  // A record set in a race without a special number has an empty string here; the field then gets
  // its zero form.
  r.Set("TokuNum", rc.toku_num.empty() ? "0000" : rc.toku_num);
  r.SetText("Hondai", rc.hondai);
  r.Set("GradeCD", rc.grade);
  r.Set("SyubetuCD", rc.syubetu);
  r.SetNum("Kyori", rc.kyori);
  r.Set("TrackCD", rc.track);
  r.Set("RecKubun", "1");
  r.Set("RecTime", TimeText(rc.time));
  r.Set("TenkoCD", std::string(1, rc.weather));
  r.Set("SibaBabaCD", std::string(1, rc.turf_going));
  r.Set("DirtBabaCD", std::string(1, rc.dirt_going));
  for (std::size_t i = 0; i < rc.holders.size() && i < 3; ++i) {
    const RecordHolder& h = rc.holders[i];
    // One holder is written by offsets: registration number 10, name 36, symbol 2, sex 1, trainer
    // code 5 and name 34, weight 3, jockey code 5 and name 34, together 130 bytes. Up to three
    // holders fit, for a record that is shared.
    const int at = r.At("RecUmaInfo" + IntToStr(static_cast<int>(i) + 1));
    r.Put(at, h.ketto);
    r.Text(at + 10, 36, h.bamei);
    r.Put(at + 46, "00");
    r.Put(at + 48, h.sex);
    r.Put(at + 49, h.trainer_code);
    r.Text(at + 54, 34, h.trainer_name);
    r.Put(at + 88, h.futan);
    r.Put(at + 91, h.jockey_code);
    r.Text(at + 96, 34, h.jockey_name);
  }
  return r.str();
}

std::string MakeHC(char centre, const std::string& date, const std::string& time, const std::string& ketto,
                   const std::array<int, 4>& laps, const std::string& make_date) {
  LaidOutRecord r("HC", HcLayout());
  // Many of these are made: the places are looked up once.
  struct Places {
    int kubun, make, centre, date, time, ketto, h4, l4, h3, l3, h2, l2, l1;
  };
  // Looked up from the first record made and kept for the later ones, which works because every HC
  // record uses the same layout. The lambda reads `r` during this first call only.
  static const Places p = [&r] {
    return Places{r.At("DataKubun"),  r.At("MakeDate"),   r.At("TresenKubun"), r.At("ChokyoDate"), r.At("ChokyoTime"),
                  r.At("KettoNum"),   r.At("HaronTime4"), r.At("LapTime4"),    r.At("HaronTime3"), r.At("LapTime3"),
                  r.At("HaronTime2"), r.At("LapTime2"),   r.At("LapTime1")};
  }();
  r.Put(p.kubun, "1");
  r.Put(p.make, make_date);
  r.Put(p.centre, std::string(1, centre));
  r.Put(p.date, date);
  r.Put(p.time, time);
  r.Put(p.ketto, ketto);
  // laps[0] is the furlong furthest from the finish, and each total runs from its furlong to the
  // end. Laps of 150, 140, 130 and 125 give totals of 545, 395 and 255; the last furlong has only
  // its own time.
  r.Num(p.h4, 4, laps[0] + laps[1] + laps[2] + laps[3]);
  r.Num(p.l4, 3, laps[0]);
  r.Num(p.h3, 4, laps[1] + laps[2] + laps[3]);
  r.Num(p.l3, 3, laps[1]);
  r.Num(p.h2, 4, laps[2] + laps[3]);
  r.Num(p.l2, 3, laps[2]);
  r.Num(p.l1, 3, laps[3]);
  return r.str();
}

std::string MakeCK(const Race& race, const Runner& run, const World& world, const std::string& make_date) {
  // Places of the CK record (the id's first byte counted as 1); the previous layout keeps them all.
  JvRecord r("CK", 6870);
  const Horse& h = world.Horses()[static_cast<std::size_t>(run.horse)];
  const Person& rider = world.Jockeys()[static_cast<std::size_t>(run.jockey)];
  const HorseCounts& c = h.counts;
  // Anything but a final race is written as division "2", so this record knows just two stages.
  r.Put(3, race.data_kubun == '7' ? "7" : "2");
  r.Put(4, make_date);
  r.Put(12, race.date.substr(0, 4));
  r.Put(16, race.date.substr(4, 4));
  r.Put(20, race.jyo);
  r.Num(22, 2, race.kaiji);
  r.Num(24, 2, race.nichiji);
  r.Num(26, 2, race.race_num);
  r.Put(28, h.ketto);
  r.Text(38, 36, h.name.text);
  r.Num(74, 9, c.prize_flat);
  r.Num(83, 9, c.prize_jump);
  r.Num(92, 9, c.added_flat);
  r.Num(101, 9, c.added_jump);
  r.Num(110, 9, c.earned_flat);
  r.Num(119, 9, c.earned_jump);
  PutCounts(r, 128, c.total, 3);
  PutCounts(r, 146, c.jra, 3);
  // The groups follow each other without gaps, 18 bytes each: 7 tracks from 164 end where the
  // goings start at 290, and 12 of those end at 506. Changing a count or the digits would shift
  // each place after it.
  for (int i = 0; i < 7; ++i) PutCounts(r, 164 + 18 * i, c.track[static_cast<std::size_t>(i)], 3);
  for (int i = 0; i < 12; ++i) PutCounts(r, 290 + 18 * i, c.going[static_cast<std::size_t>(i)], 3);
  for (int b = 0; b < 9; ++b) {
    PutCounts(r, 506 + 18 * b, c.conditions.turf_band[static_cast<std::size_t>(b)], 3);
    PutCounts(r, 668 + 18 * b, c.conditions.dirt_band[static_cast<std::size_t>(b)], 3);
  }
  for (int k = 0; k < 10; ++k) {
    PutCounts(r, 830 + 18 * k, c.conditions.turf_course[static_cast<std::size_t>(k)], 3);
    PutCounts(r, 1010 + 18 * k, c.conditions.dirt_course[static_cast<std::size_t>(k)], 3);
    // There are no jump figures by course in the counts, so this group is filled with zeros rather
    // than left blank.
    PutCounts(r, 1190 + 18 * k, PlaceCounts{}, 3);
  }
  for (int i = 0; i < 4; ++i) r.Num(1370 + 3 * i, 3, c.style[static_cast<std::size_t>(i)]);
  r.Num(1382, 3, c.starts);
  r.Put(1385, rider.code);
  r.Text(1390, 34, rider.name.Full());
  const ConditionCounts& j = rider.conditions;
  for (int b = 0; b < 9; ++b) {
    // The jockey's counts have four digits, so the step is 24: nine bands from 2772 reach 2988,
    // nine more reach 3204, and ten courses reach 3444. The places between the jockey's name and
    // 2772 keep their blanks.
    PutCounts(r, 2772 + 24 * b, j.turf_band[static_cast<std::size_t>(b)], 4);
    PutCounts(r, 2988 + 24 * b, j.dirt_band[static_cast<std::size_t>(b)], 4);
  }
  for (int k = 0; k < 10; ++k) {
    PutCounts(r, 3204 + 24 * k, j.turf_course[static_cast<std::size_t>(k)], 4);
    PutCounts(r, 3444 + 24 * k, j.dirt_course[static_cast<std::size_t>(k)], 4);
  }
  return r.str();
}

// ---- real-time kinds --------------------------------------------------------------------------------------

std::string MakeWH(const Race& race, const World& world, const std::string& happyo) {
  JvRecord r("WH", 847);
  RealtimeHeader(r, race, '1', true);
  r.Put(28, happyo);
  int k = 0;
  for (const Runner& run : race.runners) {
    // The record has room for 18 horses of 45 bytes: 36 + 18 * 45 = 846 is where the CR LF begins.
    // A nineteenth horse would run into it.
    if (k >= 18) break;
    const Horse& h = world.Horses()[static_cast<std::size_t>(run.horse)];
    const int at = 36 + 45 * k++;
    r.Num(at, 2, run.umaban);
    r.Text(at + 2, 36, h.name.text);
    if (!Ran(run)) {
      // A horse that does not start keeps its slot with number and name, but has no weight, sign
      // or difference.
      r.Put(at + 38, "   ");
      continue;
    }
    r.Num(at + 38, 3, run.body_weight);
    if (run.first_start) {
      r.Put(at + 41, "    ");
    } else {
      r.Put(at + 41, run.weight_change > 0 ? "+" : run.weight_change < 0 ? "-" : " ");
      r.Num(at + 42, 3, std::abs(run.weight_change));
    }
  }
  return r.str();
}

std::string MakeWE(const Race& race, const std::string& happyo, char weather, char turf, char dirt, char weather_before,
                   char turf_before, char dirt_before) {
  JvRecord r("WE", 42);
  // This announcement is for a whole meeting day, so there is no race number, and the time takes
  // its place at 26.
  RealtimeHeader(r, race, '1', false);
  r.Put(26, happyo);
  r.Put(34, "1");
  // Six one-byte codes, the new state first and then the earlier one, each as weather, turf and
  // dirt. They fill 35 to 40, right up to the CR LF.
  r.Put(35, std::string{weather, turf, dirt, weather_before, turf_before, dirt_before});
  return r.str();
}

std::string MakeAV(const Race& race, const Runner& run, const World& world, char kubun, const std::string& happyo) {
  JvRecord r("AV", 78);
  // The division comes from the caller, while most of the other real-time records are fixed to
  // '1'.
  RealtimeHeader(r, race, kubun, true);
  r.Put(28, happyo);
  r.Num(36, 2, run.umaban);
  r.Text(38, 36, world.Horses()[static_cast<std::size_t>(run.horse)].name.text);
  r.Put(74, "001");
  return r.str();
}

std::string MakeJC(const Race& race, const Runner& run, const World& world, int new_jockey, int new_futan,
                   const std::string& happyo) {
  JvRecord r("JC", 161);
  RealtimeHeader(r, race, '1', true);
  r.Put(28, happyo);
  r.Num(36, 2, run.umaban);
  r.Text(38, 36, world.Horses()[static_cast<std::size_t>(run.horse)].name.text);
  // Both riders are looked up by index. If only the weight changes, the caller passes the runner's
  // own jockey again, and the two blocks then differ in the weight.
  const Person& after = world.Jockeys()[static_cast<std::size_t>(new_jockey)];
  const Person& before = world.Jockeys()[static_cast<std::size_t>(run.jockey)];
  // Each block: weight carried 3, jockey code 5, jockey name 34 (the short name first), apprentice code 1.
  r.Num(74, 3, new_futan);
  r.Put(77, after.code);
  r.Text(82, 34, after.short_name);
  r.Num(116, 1, after.apprentice);
  // The block before the change is read from the runner, so `run` must still hold the old jockey
  // and weight when this is called.
  r.Num(117, 3, run.futan);
  r.Put(120, before.code);
  r.Text(125, 34, before.short_name);
  r.Num(159, 1, run.apprentice);
  return r.str();
}

std::string MakeTC(const Race& race, int new_time, const std::string& happyo) {
  JvRecord r("TC", 45);
  RealtimeHeader(r, race, '1', true);
  r.Put(28, happyo);
  r.Num(36, 4, new_time);
  // The old time is taken from the race, so the record must be made before the race itself is
  // given its new time.
  r.Num(40, 4, race.start_time);
  return r.str();
}

std::string MakeCC(const Race& race, int new_kyori, const std::string& new_track, const std::string& happyo) {
  JvRecord r("CC", 50);
  RealtimeHeader(r, race, '1', true);
  r.Put(28, happyo);
  r.Num(36, 4, new_kyori);
  r.Put(40, new_track);
  // As in MakeTC, the old distance and track come from the race, which must not have been changed
  // yet.
  r.Num(42, 4, race.kyori);
  r.Put(46, race.track);
  r.Put(48, "1");
  return r.str();
}

}  // namespace kelto
