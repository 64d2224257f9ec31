#pragma once
// The simulated racing world behind the synthetic data source: breeding horses, racehorses with careers,
// jockeys, trainers, owners and breeders, a JRA calendar (Saturdays and Sundays, two or three of the ten
// courses a weekend, 12 races a day each), a few local and overseas races, and race results whose times sit
// near the standard times of the course and going, with odds and payouts that agree with the results.
//
// The world runs day by day; each finished day is handed to a visitor (the generator writes its files), so
// nothing of a day has to be kept once it is written. Counts and prize money accumulate on the horses and
// people for the masters written at the end.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/source_names.h"
#include "tools/source_random.h"

namespace kelto {

// Six placing counts: 1st, 2nd, 3rd, 4th, 5th, below fifth.
using PlaceCounts = std::array<int, 6>;

// Counts and money of one year (or of a career) of a person, owner or breeder.
struct ResultBlock {
  std::int64_t prize_flat = 0;  // hundreds of yen
  std::int64_t prize_jump = 0;
  std::int64_t added_flat = 0;
  std::int64_t added_jump = 0;
  PlaceCounts flat{};
  PlaceCounts jump{};
  std::array<PlaceCounts, 20> course{};   // JRA course j: 2j-2 turf, 2j-1 dirt
  std::array<PlaceCounts, 6> distance{};  // turf <=1600, 1601-2200, 2201+; dirt the same
};

// A runner's counts as the CK record carries them (horse 3 digits, jockey 4).
struct ConditionCounts {
  std::array<PlaceCounts, 9> turf_band{};
  std::array<PlaceCounts, 9> dirt_band{};
  std::array<PlaceCounts, 10> turf_course{};
  std::array<PlaceCounts, 10> dirt_course{};
};

struct Person {
  std::string code;        // 5 characters
  MadePersonName name;
  std::string short_name;  // at most 8 bytes
  int region = 1;          // TozaiCD: 1 美浦, 2 栗東, 3 local, 4 overseas
  char sex = '1';
  std::string birth_date;  // yyyymmdd
  std::string issue_date;
  double skill = 0;        // riders: added to the horse's performance
  int apprentice = 0;      // MinaraiCD (0 none, 1-3)
  int trainer = -1;        // a rider's stable (index into trainers)
  std::vector<ResultBlock> years;  // index: year - first_year of the world (the data's years)
  ResultBlock before;               // everything before the data's first year
  ConditionCounts conditions;       // career counts by condition (riders)
  struct RecentWin {
    std::string date, jyo, kaiji, nichiji, race_num, hondai, ryakusyo10, ryakusyo6, ryakusyo3, grade;
    int starters = 0;
    int horse = -1;
  };
  std::vector<RecentWin> graded_wins;  // newest last
  struct FirstRide {
    std::string date, jyo, race_num, ketto, bamei;
    int starters = 0, place = 0;
  } first_ride, first_win;
};

struct Owner {
  std::string code;  // 6 characters
  MadeName name;
  std::string name_co;  // with the legal form
  std::string silks;    // colour description
  std::vector<ResultBlock> years;
  ResultBlock before;
};

struct Breeder {
  std::string code;      // 8 characters, the last two "00" (the previous layout had the first six)
  MadeName name;
  std::string name_co;
  std::string address;
  std::vector<ResultBlock> years;
  ResultBlock before;
};

// A breeding horse (sire or broodmare): roots, ancestors, sires and dams of the racehorses.
struct BreedingHorse {
  std::string number;  // HansyokuNum, 10 digits of the form ABC00DEFGH (the previous layout's ABCDEFGH)
  std::string ketto;   // its own horse key
  MadeName name;
  int birth_year = 0;
  char sex = '1';
  std::string keiro;
  bool imported = false;
  int import_year = 0;
  std::string birthplace;
  int sire = -1, dam = -1;  // parents (indexes), -1 unknown
  bool used = false;        // appears in a written pedigree
};

// Counts of a horse's own career (UM) or of its condition at a race (CK).
struct HorseCounts {
  std::int64_t prize_flat = 0, prize_jump = 0, added_flat = 0, added_jump = 0;
  std::int64_t earned_flat = 0, earned_jump = 0;  // prize counted for the class
  PlaceCounts total{};
  PlaceCounts jra{};
  std::array<PlaceCounts, 7> track{};     // 芝直 芝右 芝左 ダ直 ダ右 ダ左 障害
  std::array<PlaceCounts, 12> going{};    // 芝 良稍重不, ダ 良稍重不, 障 良稍重不
  std::array<PlaceCounts, 6> distance{};  // 芝 <=1200, 1201-1800, 1801+; ダ the same
  std::array<int, 4> style{};             // 逃げ 先行 差し 追込
  int starts = 0;
  ConditionCounts conditions;
};

struct Horse {
  std::string ketto;  // 10 digits
  MadeName name;
  int birth_year = 0;
  int birth_day = 0;  // days from 1970-01-01
  std::string birth_date;
  char sex = '1';
  std::string keiro;
  int sire = -1, dam = -1;
  int trainer = -1, owner = -1, breeder = -1, jockey = -1;
  int region = 1;  // 1 美浦, 2 栗東, 3 local
  double ability = 0, turf = 0, jump_ability = 0;
  int best_distance = 1600;
  int style = 2;  // 1 逃げ .. 4 追込
  bool jumper = false;
  int body_weight = 470;
  // career state
  int ready_day = 0;  // first day it may start
  int next_day = 0;   // earliest day of its next start
  int last_day = -1;  // day of its last start
  int jra_starts = 0, jra_wins = 0, jump_starts = 0, jump_wins = 0;
  int graded_wins = 0;
  bool retired = false;
  int retired_day = 0;
  std::string reg_date;
  bool used = false;  // appears in a record: gets its masters
  HorseCounts counts;
  std::string name_origin;
};

struct Runner {
  int horse = -1;
  int umaban = 0, wakuban = 0;
  int jockey = -1;
  int apprentice = 0;  // the rider's MinaraiCD in this race
  int futan = 550;     // tenths of a kilogram
  int age = 0;
  int body_weight = 0, weight_change = 0;
  bool first_start = false;
  char ijyo = '0';  // IJyoCD: 0 ran, 1 scratched, 2 excluded at the start, 4 did not finish
  int arrival = 0, place = 0;  // NyusenJyuni, KakuteiJyuni (0 when none)
  int time = 0;                // tenths of a second, 0 none
  int time_diff = 0;           // tenths behind the winner; the winner: minus its lead
  std::string margin;          // ChakusaCD
  int last3f = 0, last4f = 0;  // tenths
  std::array<int, 4> corner{};
  int odds = 0;  // tenths; 0 when it did not run
  int popularity = 0;
  std::int64_t prize = 0;  // hundreds of yen
  int style = 0;           // KyakusituKubun of this run
  bool dead_heat = false;
  double performance = 0;  // the race's hidden score (higher is better)
  std::string ck_record;   // the CK record at race time, when the race is in the CK window
};

struct Race {
  int day = 0;  // days from 1970-01-01
  std::string date;  // yyyymmdd
  std::string jyo;
  int kaiji = 1, nichiji = 1, race_num = 1;
  char data_kubun = '7';  // 7 result, 2 entries, A local, B overseas
  std::string syubetu;    // 11 12 13 14 18 19
  std::array<std::string, 5> jyoken{"000", "000", "000", "000", "000"};
  char grade = ' ';        // ' ' A B C D E L F G H
  std::string kigo = "000";
  char jyuryo = '4';
  std::string track;       // TrackCD
  int kyori = 1600;
  std::string course_kubun;
  int toku_num = 0;
  int nkai = 0;
  MadeRaceName names;
  int start_time = 1000;  // hhmm
  std::array<std::int64_t, 5> prize{};  // hundreds of yen, places 1-5
  char weather = '1', turf_going = '1', dirt_going = '1';
  int field_target = 14;
  std::vector<Runner> runners;  // in horse-number order
  int registered = 0;           // TorokuTosu
  int starters = 0;             // SyussoTosu
  int finishers = 0;            // NyusenTosu
  std::vector<int> laps;        // tenths, 200 m each (the first one shorter when the distance asks)
  int first3f = 0, first4f = 0, last3f = 0, last4f = 0;
  std::array<std::string, 4> corner_order;  // "3,5,(1,2),4"
  std::array<int, 4> corner_number{};       // which corner each group shows (0 none)
  bool course_record = false;
  bool jump() const { return syubetu == "18" || syubetu == "19"; }
  bool turf() const;  // TrackCD 10-22
  std::string key() const;  // Year + MonthDay + JyoCD + RaceNum
  // The market's probabilities of each runner (index into runners) winning; 0 for those that did not run.
  std::vector<double> market;
  std::int64_t votes_total = 0;  // win pool votes
};

// One course of a race day.
struct Meeting {
  std::string jyo;
  int kaiji = 1, nichiji = 1;
  int slot = 0;  // 0 the main course of the weekend, 1, 2 ...
};

struct RaceDay {
  int day = 0;
  std::string date;
  int block = 0;  // 0-12: the four-week block of the year
  std::vector<Meeting> meetings;
};

// How much of the world there is.
struct WorldSize {
  int first_day = 0;   // first race day considered (days from 1970-01-01)
  int coming_day = 0;  // the race day whose entries and real-time files are made (a Saturday or Sunday)
  int crop = 2400;     // racehorses born a year
};

class World {
 public:
  World(std::uint64_t seed, const WorldSize& size);

  // Race days from the first day up to (not including) the coming day; then the coming day; then the race
  // days of the week after it (whose special races are only registered).
  const std::vector<RaceDay>& PastDays() const { return past_days_; }
  const RaceDay& ComingDay() const { return coming_day_; }
  const std::vector<RaceDay>& NextDays() const { return next_days_; }
  int FirstYear() const { return first_year_; }

  // Runs one past day: programs, fields, results, and the counts of everyone involved. `with_ck` makes each
  // runner's CK record as it stood before the race. Local and overseas races of the days since the
  // previous race day come first.
  std::vector<Race> RunDay(const RaceDay& day, bool with_ck);
  // The coming day: programs and fields with jockeys, weights and the morning odds; no results.
  std::vector<Race> EnterDay(const RaceDay& day);
  // Programs of a later day (special races only, no fields) and their nominees.
  std::vector<Race> ProgramDay(const RaceDay& day);
  // Credits a finished race to everyone in it (called by RunDay; overseas races after their places are set).
  void Credit(Race& race);
  // Horses nominated for a race (its eventual runners and more that are eligible).
  std::vector<int> Nominees(const Race& race, int extra);

  std::vector<Horse>& Horses() { return horses_; }
  std::vector<Person>& Jockeys() { return jockeys_; }
  std::vector<Person>& Trainers() { return trainers_; }
  std::vector<Owner>& Owners() { return owners_; }
  std::vector<Breeder>& Breeders() { return breeders_; }
  std::vector<BreedingHorse>& Breeding() { return breeding_; }
  const std::vector<Horse>& Horses() const { return horses_; }
  const std::vector<Person>& Jockeys() const { return jockeys_; }
  const std::vector<Person>& Trainers() const { return trainers_; }
  const std::vector<Owner>& Owners() const { return owners_; }
  const std::vector<Breeder>& Breeders() const { return breeders_; }
  const std::vector<BreedingHorse>& Breeding() const { return breeding_; }

  // The three-generation pedigree of a horse: 14 breeding horses in the JV-Data order (1 sire, 2 dam,
  // 3 sire's sire, 4 sire's dam, 5 dam's sire, 6 dam's dam, 7-14 the third generation); -1 for unknown.
  std::array<int, 14> Pedigree(const Horse& h) const;

  // The standard time (tenths) of a course key at a course, 0 when the course runs no such race.
  static int StandardTenths(const std::string& jyo, bool turf, int kyori);
  // Distances a JRA course runs on a surface.
  static std::vector<int> Distances(const std::string& jyo, bool turf);

 private:
  void BuildPeople();
  void BuildBreeding();
  void BuildHorses();
  Horse MakeHorse(int birth_year, bool local);
  void BuildCalendar(const WorldSize& size);
  std::vector<Race> Program(const RaceDay& day, const Meeting& m, bool coming);
  std::vector<Race> SideRaces(int from_day, int to_day);
  // `slack`: days a horse may still have to rest (0: rested ones only).
  bool FillField(Race& race, int day_index, int slack);
  bool Fallback(Race& race, const Meeting& m, int day);
  // Gives every JRA rider one course of the day.
  void PlanRiders(const RaceDay& day);
  void AssignRiders(Race& race, bool jra_day, int meeting_slot);
  void SetMarket(Race& race);
  // Decides the race: scratches, odds, finishing order, times, corners and prize money.
  void RunRace(Race& race, bool with_ck);
  void NewCrop(int year);
  void RetireIdle(int day);
  double Performance(const Horse& h, const Race& race, int jockey) const;
  // A race's conditions, decoded once for the scan over the horses.
  struct Condition {
    bool local = false, fillies = false, jump = false, young = false;
    int min_age = 0, max_age = 0;
    int kind = 2;   // 0 newcomers, 1 maidens, 2 a class
    int klass = 0;  // 1-3 the win classes, 4 open
  };
  static Condition ConditionOf(const Race& race);
  // `any_state`: whatever the horse's rest and readiness (nominations ahead of the race).
  bool Eligible(const Horse& h, const Condition& c, int day, int year, bool any_state) const;

  std::uint64_t seed_;
  SourceRng rng_;
  SourceRng race_rng_;
  NameMaker names_;
  std::vector<RaceDay> past_days_;
  RaceDay coming_day_;
  std::vector<RaceDay> next_days_;
  int first_year_ = 0;
  int crop_ = 0;
  int last_side_day_ = 0;
  std::vector<Horse> horses_;
  std::vector<Person> jockeys_;
  std::vector<Person> trainers_;
  std::vector<Owner> owners_;
  std::vector<Breeder> breeders_;
  std::vector<BreedingHorse> breeding_;
  std::vector<int> sires_, dams_, old_sires_, ancestor_mares_, root_sires_, root_mares_;
  std::vector<int> active_;  // racehorses not retired
  int next_serial_ = 0;
  std::vector<int> crops_made_;
  std::vector<int> rider_course_;  // per rider: the course slot it rides at today (-1 none)

 public:
  // Hook: called by RunRace before the counts change (the generator writes CK records from it).
  std::function<std::string(const Race&, const Runner&)> ck_writer;
};

// Days from 1970-01-01 of a yyyymmdd text, and back.
int DayOf(const std::string& ymd);
std::string DateOf(int day);
// 0 Sunday .. 6 Saturday.
int Weekday(int day);
// The world's calendar: every Saturday and Sunday races except in the New Year break (29 December to
// 4 January).
bool IsRaceDate(int day);
// The coming race day of an anchor day: the first race day on or after it (days from 1970-01-01).
int ComingRaceDay(int anchor_day);

}  // namespace kelto
