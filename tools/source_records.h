#pragma once
// JV-Data records of the synthetic world: each function returns one record as the data control delivers it
// (CP932, the two-character id first, CR LF last, exactly the kind's record length).
//
// Positions: the kinds whose stored line keeps every field of the record are laid out from the store's
// layout tables (a field at line character n sits at record byte n + 2); SE, CK and the real-time kinds have
// their record positions written out here. Numbers are zero-padded, texts left-justified and padded with
// full-width spaces, as the service sends them.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "store/store_frame.h"
#include "tools/source_world.h"

namespace kelto {

// A record under construction: spaces, the id at byte 1, CR LF at the end.
class JvRecord {
 public:
  JvRecord(std::string_view kind, int length);
  // Raw bytes at a 1-based record position; cut at the CR LF.
  void Put(int pos, std::string_view bytes);
  // Text left-justified to `width`, padded with full-width spaces (a last odd byte with a half-width one).
  void Text(int pos, int width, std::string_view text);
  // ASCII left-justified to `width`, padded with half-width spaces.
  void Ascii(int pos, int width, std::string_view text);
  // A number zero-padded to `width`, clamped to what the width holds (negative values as 0).
  void Num(int pos, int width, std::int64_t value);
  const std::string& str() const { return bytes_; }
  int length() const { return static_cast<int>(bytes_.size()); }

 private:
  std::string bytes_;
};

// A record whose fields are taken from a stored layout by name (line position + 2).
class LaidOutRecord : public JvRecord {
 public:
  LaidOutRecord(std::string_view kind, const KindLayout& layout);
  // The record position of a field (item `index` of a repeated one); std::logic_error for an unknown name.
  int At(std::string_view name, int index = 0) const;
  int Width(std::string_view name) const;
  void Set(std::string_view name, std::string_view ascii) { Ascii(At(name), Width(name), ascii); }
  void SetText(std::string_view name, std::string_view text) { Text(At(name), Width(name), text); }
  void SetNum(std::string_view name, std::int64_t v) { Num(At(name), Width(name), v); }

 private:
  const KindLayout& layout_;
};

// ---- odds -------------------------------------------------------------------------------------------------

// The odds of every bet of a race from the market's win probabilities (Harville's model for the orders),
// each with its popularity. Odds are in tenths; 0 means the bet was not sold.
struct OddsItem {
  int odds = 0;
  int odds_high = 0;  // place and wide: the upper end
  int popularity = 0;
};

struct OddsBook {
  int runners = 0;                  // horse numbers 1..runners
  std::vector<bool> ran;            // by horse number - 1
  std::vector<char> scratch;        // IJyoCD of the horse before the off ('0' ran)
  std::vector<OddsItem> win, place;                                  // by horse number - 1
  std::map<std::pair<int, int>, OddsItem> bracket;                   // (w1 <= w2)
  std::map<std::pair<int, int>, OddsItem> quinella, wide;            // (a < b)
  std::map<std::pair<int, int>, OddsItem> exacta;                    // (first, second)
  std::map<std::array<int, 3>, OddsItem> trio;                       // sorted
  std::map<std::array<int, 3>, OddsItem> trifecta;                   // ordered; filled when asked for
  int place_paid = 3;  // places paid by the place bet
};

OddsBook MakeOddsBook(const Race& race, bool with_trifecta);

// ---- race kinds -----------------------------------------------------------------------------------------

std::string MakeRA(const Race& race, const std::string& make_date);
std::string MakeSE(const Race& race, const Runner& runner, const World& world, const std::string& make_date);
// Payouts agree with the odds book and the finishing order (dead heats share).
std::string MakeHR(const Race& race, const OddsBook& book, const std::string& make_date);
// O1..O6 (kind 1-6); `data_kubun` "4" confirmed, "1" during the sales; `happyo` MMDDhhmm.
std::string MakeOdds(int kind, const Race& race, const OddsBook& book, char data_kubun, const std::string& happyo,
                     const std::string& make_date);
// Special registration of a race with its nominees.
std::string MakeTK(const Race& race, const std::vector<int>& nominees, const World& world, const std::string& make_date);

// The WIN5 of a day: five legs (in order), the carry-over brought in, and the state ('1' before the legs,
// '7' final). Returns the record and the carry-over passed on.
struct Win5Result {
  std::string record;
  std::int64_t carry_over = 0;
};
Win5Result MakeWF(const std::string& date, const std::vector<const Race*>& legs, std::int64_t carry_in,
                  char data_kubun, SourceRng& rng, const std::string& make_date);

// ---- masters ----------------------------------------------------------------------------------------------

std::string MakeUM(const Horse& h, const World& world, const std::string& make_date, bool previous_layout);
std::string MakeKS(const Person& p, const World& world, int this_year, const std::string& make_date);
std::string MakeCH(const Person& p, const World& world, int this_year, const std::string& make_date);
std::string MakeBR(const Breeder& b, int first_year, int this_year, const std::string& make_date, bool previous_layout);
std::string MakeBN(const Owner& o, int first_year, int this_year, const std::string& make_date);
std::string MakeHN(const BreedingHorse& b, const World& world, const std::string& make_date, bool previous_layout);
std::string MakeSK(const Horse& h, const World& world, const std::string& make_date, bool previous_layout);
std::string MakeHY(const Horse& h, const std::string& make_date);

// A course record (RecInfoKubun "1") or a G1 race record ("2") held by up to three horses.
struct RecordHolder {
  std::string ketto, bamei, sex, trainer_code, trainer_name, futan, jockey_code, jockey_name;
};
struct CourseRecord {
  char info_kubun = '1';
  std::string date, jyo, kaiji, nichiji, race_num, toku_num, hondai, grade, syubetu, track;
  int kyori = 0;
  int time = 0;  // tenths
  char weather = '1', turf_going = '1', dirt_going = '1';
  std::vector<RecordHolder> holders;
};
std::string MakeRC(const CourseRecord& rc, const std::string& make_date);

// One hill-training run: centre ("0" 美浦, "1" 栗東), date, time, horse and its four 200 m laps (tenths, the
// first one first).
std::string MakeHC(char centre, const std::string& date, const std::string& time, const std::string& ketto,
                   const std::array<int, 4>& laps, const std::string& make_date);

// The runner-count record of a runner at race time (current and previous layout share the places).
std::string MakeCK(const Race& race, const Runner& runner, const World& world, const std::string& make_date);

// ---- real-time kinds --------------------------------------------------------------------------------------

// Body weights of up to 18 runners of a race.
std::string MakeWH(const Race& race, const World& world, const std::string& happyo);
// Weather and going change of a course: after, then before.
std::string MakeWE(const Race& race, const std::string& happyo, char weather, char turf, char dirt, char weather_before,
                   char turf_before, char dirt_before);
// Scratch of a runner; `kubun` the record's DataKubun (the new IJyoCD).
std::string MakeAV(const Race& race, const Runner& runner, const World& world, char kubun, const std::string& happyo);
// Jockey change of a runner.
std::string MakeJC(const Race& race, const Runner& runner, const World& world, int new_jockey, int new_futan,
                   const std::string& happyo);
// Start-time change: the new time, then the old one.
std::string MakeTC(const Race& race, int new_time, const std::string& happyo);
// Course change: the new distance and track, then the old ones.
std::string MakeCC(const Race& race, int new_kyori, const std::string& new_track, const std::string& happyo);

// JV-Data day-of-week code: 1 Saturday, 2 Sunday, 4 Monday .. 8 Friday.
std::string YoubiCode(int day);
// "MMDDhhmm" of a day and a time hhmm.
std::string HappyoTime(int day, int hhmm);

}  // namespace kelto
