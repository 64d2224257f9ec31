/*
 * Generates an artificial race data source in a folder: record files with a manifest for each data
 * id, real-time files, video lists and course pictures. GenerateSource checks the target and has
 * Generator work in a partial folder, renamed at the end. Generator runs a World day by day from
 * the seed, turns its races and people into records, gathers them by kind in Batch objects and
 * writes them through SourceFolder. The race days come first, since the carry-over, best times,
 * key lists and used marks they leave feed the coming day, the masters, the previous layouts and
 * the pictures; the manifests come last.
 */
#include "tools/source_generator.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "platform/fs/files.h"
#include "store/course_codes.h"
#include "store/text_helpers.h"
#include "tools/course_picture.h"
#include "tools/source_records.h"
#include "tools/source_world.h"

namespace kelto {

namespace {

namespace fs = std::filesystem;

// The 14 digits (date, then hhmmss) sort as text in time order, which the minimum in
// SourceFolder::File and the sort in Finish rely on.
std::string Stamp(int day, const char* hhmmss) { return DateOf(day) + hhmmss; }

// The Friday before a race day (its entries and hill training are published then).
int FridayBefore(int day) { return day - (Weekday(day) == 6 ? 1 : Weekday(day) == 0 ? 2 : 3); }

// Pads with zeros on the left: Digits(850, 4) is "0850". A value already wider than the field is
// returned whole, not cut, so callers must keep their numbers within the width.
std::string Digits(int v, int width) {
  std::string s = IntToStr(v);
  return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(s.size()))), '0') + s;
}

// True for the course codes 01 to 10. A code that is no number counts as 0 and so is not one of
// them; such races get RA and SE records but no odds, payouts, hill training or track records.
bool Jra(const Race& r) {
  const int n = StrToIntDef(r.jyo, 0);
  return n >= 1 && n <= 10;
}

// The day counts are measured back from the coming race day, not from the anchor: a race day takes
// part when day >= coming day - n.
struct SizePlan {
  int first_day = 0;
  int ck_days = 0;  // CK records for the races of the last n days
  int o5_days = 0;  // trio odds
  int o6_days = 0;  // trifecta odds
  int video_days = 0;
  int crop = 2400;
};

// The spans hang on the coming race day's year, so an anchor at the very end of a year may already
// count from the next one.
SizePlan PlanFor(SourceSize size, int coming_day) {
  const int coming_year = CivilFromDays(coming_day).year;
  SizePlan p;
  switch (size) {
    case SourceSize::kSmall:
      // Only eight days of races are made, so the limits of 100 days below reach past the first
      // day and leave nothing out.
      p.first_day = coming_day - 8;
      p.ck_days = p.o5_days = p.o6_days = p.video_days = 100;
      p.crop = 1500;  // enough horses for a few days' fields
      break;
    case SourceSize::kDemo:
      // Starts on 1 January of the year before the coming day's, which gives between one and two
      // years of races.
      p.first_day = static_cast<int>(DaysFromCivil(coming_year - 1, 1, 1));
      p.ck_days = 56;
      p.o5_days = 84;
      p.o6_days = 28;
      p.video_days = 182;
      break;
    case SourceSize::kLarge:
      // Starts on 1 January nine years before the coming day's year; the bulky odds and CK records
      // are limited to the last months to keep the size down.
      p.first_day = static_cast<int>(DaysFromCivil(coming_year - 9, 1, 1));
      p.ck_days = 182;
      p.o5_days = 182;
      p.o6_days = 56;
      p.video_days = 365;
      break;
  }
  return p;
}

// The files of the source folder, written at once, with the manifests kept until the end.
class SourceFolder {
 public:
  // `latest`: the latest time stamp a file gets (14 digits).
  SourceFolder(std::string root, SourceSummary& summary, std::string latest)
      : root_(std::move(root)), summary_(summary), latest_(std::move(latest)) {}

  // The data control serves no file stamped after its clock; a file due later than the start of the anchor
  // day (the morning's results and masters, entries due on Friday) is out at that start, so a source made
  // on its anchor day serves all of it at once.
  void File(const std::string& id, const std::string& name, const std::string& stamp, const std::string& content) {
    // Nothing is written or listed for empty content, so callers can pass each batch they have
    // without asking whether the day had such records.
    if (content.empty()) return;
    // The data control knows a file by its name alone.
    if (!names_.insert(name).second) throw std::logic_error("a source file name made twice: " + name);
    Plain(id + "/" + name, content);
    // A file due at 09:00 on the anchor day is listed with that day's 000000, while the true due
    // time is kept beside it for ordering. Both stamps have 14 digits, so the text minimum is the
    // earlier one.
    manifests_[id].push_back({std::min(stamp, latest_), stamp, name});
  }
  // Writes a file that no manifest lists, such as the real-time, video and course files; File also
  // goes through here. Unlike File it writes empty content too and does not look for a name used
  // twice. The path is relative to the root, which must end in a slash.
  void Plain(const std::string& relative, const std::string& content) {
    const std::string path = root_ + relative;
    const std::string folder = ParentFolder(path);
    // Remembers the folders already made, so that thousands of files in one folder ask for it
    // once.
    if (!folders_.count(folder)) {
      CreateDirectories(folder);
      folders_.insert(folder);
    }
    WriteAt(path, 0, content);
    ++summary_.files;
    summary_.bytes += static_cast<long long>(content.size());
  }
  // Call once, after the last File. Each id's folder exists by then, because an id enters the map
  // only after a file was written into it. The manifests are not counted in the summary's files
  // and bytes.
  void Finish() {
    for (auto& [id, files] : manifests_) {
      // Files out at the same moment keep the order they were due in.
      std::stable_sort(files.begin(), files.end());
      std::string text;
      // Only the capped stamp is written; the due time served the sort alone. Files equal in both
      // come in name order.
      for (const auto& [stamp, due, name] : files) text += name + " " + stamp + "\r\n";
      WriteAt(root_ + id + "/manifest.txt", 0, text);
    }
  }

 private:
  std::string root_;
  SourceSummary& summary_;
  std::string latest_;
  // Per data id: the stamp written, the stamp the file was due at, its name.
  std::map<std::string, std::vector<std::tuple<std::string, std::string, std::string>>> manifests_;
  std::set<std::string> folders_;
  std::set<std::string> names_;
};

// Records of one file, counted by kind.
class Batch {
 public:
  explicit Batch(SourceSummary& summary) : summary_(summary) {}
  // The count goes under the record's first two letters unless a label is given. The previous
  // layouts begin with the same letters as the current ones, so they pass a label such as "UMOld"
  // to be counted apart.
  void Add(const std::string& record, const char* label = nullptr) {
    data_ += record;
    ++summary_.records[label ? std::string(label) : record.substr(0, 2)];
  }
  const std::string& data() const { return data_; }
  bool empty() const { return data_.empty(); }
  void clear() { data_.clear(); }

 private:
  SourceSummary& summary_;
  std::string data_;
};

// A time of 0 means that no winner has been kept yet.
struct BestTime {
  int time = 0;
  Race race;  // the race, without its runners but the winner
  Runner winner;
};

class Generator {
 public:
  // The anchor must have passed ComingRaceDate before this, as GenerateSource sees to: the members
  // are worked out from it without another check. Its midnight is the latest stamp the folder
  // gives out.
  Generator(const std::string& root, const SourceOptions& options, SourceSummary& summary)
      : options_(options),
        summary_(summary),
        folder_(root, summary, options.anchor + "000000"),
        anchor_(DayOf(options.anchor)),
        coming_(DayOf(ComingRaceDate(options.anchor))),
        plan_(PlanFor(options.size, coming_)),
        world_(options.seed, WorldSize{plan_.first_day, coming_, plan_.crop}),
        rng_(SourceRng(options.seed).Fork("source")) {}

  // The order of the steps matters. The past days fill the carry-over, best times, CK samples and
  // last result day; Coming adds its course keys; Masters sets the day PreviousLayouts may use;
  // CoursePictures needs the best times and the coming keys; Finish must follow every File call.
  void Run() {
    // Set before the first RunDay, so the world can make CK records while it runs a day. They are
    // dated the day after the race, like the other result records of that race.
    world_.ck_writer = [this](const Race& race, const Runner& run) {
      return MakeCK(race, run, world_, DateOf(race.day + 1));
    };
    for (const RaceDay& day : world_.PastDays()) {
      // The flag limits CK records to the last ck_days before the coming day. The returned races
      // may also belong to earlier days, hence the grouping by day below.
      std::vector<Race> races = world_.RunDay(day, day.day >= coming_ - plan_.ck_days);
      std::map<int, std::vector<const Race*>> by_day;
      for (const Race& r : races) by_day[r.day].push_back(&r);
      // Local and overseas races of the days before come in files of their own (an overseas race may fall
      // on a race day already written).
      for (const auto& [d, list] : by_day) Results(d, list, d == day.day ? "" : "_X");
      HillTraining(day.day, races);
      // Weekday 0 is Sunday. The past results must be run in day order, since each hands its
      // carry-over to the next.
      if (Weekday(day.day) == 0) Win5(day.day, races, '7');
      if (summary_.first_race_day.empty()) summary_.first_race_day = day.date;
      summary_.last_result_day = day.date;
      ++summary_.race_days;
    }
    // Comes after the past days so that a coming WIN5 starts from the last carry-over.
    Coming();
    for (const RaceDay& day : world_.NextDays()) Program(day);
    Masters();
    PreviousLayouts();
    Videos();
    CoursePictures();
    folder_.Finish();
    summary_.coming_race_day = DateOf(coming_);
    for (const Horse& h : world_.Horses())
      if (h.used) ++summary_.horses;
  }

 private:
  // ---- race days ---------------------------------------------------------------------------------------

  void Results(int day, const std::vector<const Race*>& races, const std::string& tag) {
    // Results are dated and stamped the day after the races. When the last race day is close to
    // the anchor the stamp may be too late, and File then caps it.
    const std::string make = DateOf(day + 1);
    const bool with_o5 = day >= coming_ - plan_.o5_days;
    const bool with_o6 = day >= coming_ - plan_.o6_days;
    Batch ra(summary_), se(summary_), hr(summary_), jg(summary_), ck(summary_), tk(summary_);
    // Seven batches, with index 0 left empty, so that the odds kinds 1 to 6 can be used as the
    // index directly.
    std::vector<Batch> odds(7, Batch(summary_));
    for (const Race* r : races) {
      ++summary_.races;
      ra.Add(MakeRA(*r, make));
      for (const Runner& run : r->runners) {
        se.Add(MakeSE(*r, run, world_, make));
        ++summary_.runners;
        if (!run.ck_record.empty()) {
          ck.Add(run.ck_record);
          // The first six CK records are kept for PreviousLayouts, which writes the same records
          // once more under "SNAP".
          if (ck_for_old_.size() < 6) ck_for_old_.push_back(run.ck_record);
        }
        if (run.ijyo == '2') jg.Add(MakeJG(*r, run, make));
      }
      // From here on only courses 01 to 10 take part; local and overseas races have their RA, SE,
      // CK and JG records by now.
      if (!Jra(*r)) continue;
      const OddsBook book = MakeOddsBook(*r, with_o6);
      hr.Add(MakeHR(*r, book, make));
      const std::string happyo = HappyoTime(r->day, r->start_time);
      for (int k = 1; k <= 6; ++k) {
        // A kind left out for its age leaves its batch empty, and File then makes no file for it.
        if ((k == 5 && !with_o5) || (k == 6 && !with_o6)) continue;
        odds[static_cast<std::size_t>(k)].Add(MakeOdds(k, *r, book, '4', happyo, make));
      }
      // Special registrations of the graded races, two weeks ahead.
      if (r->grade == 'A' || r->grade == 'B' || r->grade == 'C' || r->grade == 'L')
        tk.Add(MakeTK(*r, world_.Nominees(*r, 6), world_, DateOf(r->day - 12)));
      TrackRecords(*r);
      if (day >= coming_ - plan_.video_days) race_videos_.push_back(r->key());
      // Paddock videos cover the last 28 days at every source size, while the race videos follow
      // the plan.
      if (day >= coming_ - 28) paddock_videos_.push_back(r->key());
    }
    const std::string date = DateOf(day) + tag;
    folder_.File("RACE", "RA" + date + ".txt", Stamp(day + 1, "090000"), ra.data());
    folder_.File("RACE", "SE" + date + ".txt", Stamp(day + 1, "090001"), se.data());
    folder_.File("RACE", "HR" + date + ".txt", Stamp(day + 1, "090002"), hr.data());
    // The second of the stamp is 2 + k: O1 gets 090003 and O6 gets 090008, between HR at 090002
    // and JG at 090009, so the manifest lists the day's files in this order.
    for (int k = 1; k <= 6; ++k)
      folder_.File("RACE", "O" + IntToStr(k) + date + ".txt", Stamp(day + 1, ("09000" + IntToStr(2 + k)).c_str()),
                   odds[static_cast<std::size_t>(k)].data());
    folder_.File("RACE", "JG" + date + ".txt", Stamp(day + 1, "090009"), jg.data());
    // Registrations are stamped 12 days before the race, so they stand in the manifest well ahead
    // of the day's results.
    folder_.File("TOKU", "TK" + date + ".txt", Stamp(day - 12, "170000"), tk.data());
    folder_.File("SNPN", "CK" + date + ".txt", Stamp(day + 1, "093000"), ck.data());
  }

  // An exclusion notice (a kind the download does not store): id, race, horse, entry order, reasons.
  static std::string MakeJG(const Race& r, const Runner& run, const std::string& make) {
    // Positions count from 1, with the two-letter kind first: the make date fills 4 to 11, the
    // race date 12 to 19, and the course, meeting, day and race number two places each up to 27.
    JvRecord j("JG", 80);
    j.Put(3, "1");
    j.Put(4, make);
    j.Put(12, r.date);
    j.Put(20, r.jyo);
    j.Num(22, 2, r.kaiji);
    j.Num(24, 2, r.nichiji);
    j.Num(26, 2, r.race_num);
    j.Put(28, "0000000000");
    j.Num(74, 3, run.umaban);
    j.Put(77, "11");
    return j.str();
  }

  // The day a race day's entries, hill training and WIN5 come out: the Friday before it, or the anchor day
  // when that Friday is still to come, so a source made early in the week holds the coming day's entries.
  int EntriesDay(int day) const { return std::min(FridayBefore(day), anchor_); }

  // Makes two training runs for each runner of the day's own races at courses 01 to 10, leaving
  // out horses of a region above 2. The draws come from the shared rng_, so adding or reordering
  // one changes the later values made from the same seed.
  void HillTraining(int day, const std::vector<Race>& races) {
    Batch hc(summary_);
    const std::string make = DateOf(EntriesDay(day));
    for (const Race& r : races) {
      // The list may hold races of other days too, which would otherwise get training dates
      // counted from the wrong day.
      if (r.day != day || !Jra(r)) continue;
      for (const Runner& run : r.runners) {
        const Horse& h = world_.Horses()[static_cast<std::size_t>(run.horse)];
        if (h.region > 2) continue;
        for (int back : {3, 10}) {
          std::array<int, 4> laps{};
          // Ability lowers all four lap figures, so a better horse trains faster on average; the
          // noise is drawn for each lap separately.
          const double form = -2.0 * h.ability;
          laps[0] = 140 + static_cast<int>(form + rng_.Normal(0, 4));
          laps[1] = 133 + static_cast<int>(form + rng_.Normal(0, 3));
          laps[2] = 128 + static_cast<int>(form + rng_.Normal(0, 3));
          laps[3] = 124 + static_cast<int>(form + rng_.Normal(0, 3));
          // Minutes since midnight from 6:00 to 8:50, turned into hhmm below: 530 minutes give 8 *
          // 100 + 50 = 850, written as "0850".
          const int minutes = 6 * 60 + rng_.Int(0, 170);
          hc.Add(MakeHC(h.region == 1 ? '0' : '1', DateOf(day - back), Digits(minutes / 60 * 100 + minutes % 60, 4),
                        h.ketto, laps, make));
        }
        // Only the run three days before the race gets a video key. The set drops keys that Coming
        // adds again for the coming day.
        if (day >= coming_ - 28) training_videos_.insert(DateOf(day) + DateOf(day - 3) + h.ketto);
      }
    }
    folder_.File("SLOP", "HC" + DateOf(day) + ".txt", Stamp(EntriesDay(day), "180000"), hc.data());
  }

  // The five legs of a Sunday's WIN5: the last five flat races 9 to 11 of the day by start time.
  static std::vector<const Race*> Win5Legs(const std::vector<Race>& races, int day) {
    std::vector<const Race*> candidates;
    for (const Race& r : races)
      if (r.day == day && Jra(r) && !r.jump() && r.race_num >= 9 && r.race_num <= 11 && !r.runners.empty())
        candidates.push_back(&r);
    // The course code settles equal start times, so the legs come out in the same order whatever
    // order the races were in.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Race* a, const Race* b) {
      return std::make_pair(a->start_time, a->jyo) < std::make_pair(b->start_time, b->jyo);
    });
    // Drops the earliest ones: three courses give nine candidates, of which the first four go.
    // Fewer than five are returned as they are, and Win5 then writes nothing.
    if (candidates.size() > 5) candidates.erase(candidates.begin(), candidates.end() - 5);
    return candidates;
  }

  // Kubun '7' makes the result, dated the day after; the other value in use, '1', makes the
  // announcement with the entries.
  void Win5(int day, const std::vector<Race>& races, char kubun) {
    const std::vector<const Race*> legs = Win5Legs(races, day);
    if (legs.size() < 5) return;
    const std::string make = kubun == '7' ? DateOf(day + 1) : DateOf(EntriesDay(day));
    Win5Result w = MakeWF(DateOf(day), legs, carry_over_, kubun, rng_, make);
    // Only a result moves the carry-over on. The announcement shows the amount reached so far and
    // leaves it unchanged.
    if (kubun == '7') carry_over_ = w.carry_over;
    Batch wf(summary_);
    wf.Add(w.record);
    folder_.File("RACE", "WF" + DateOf(day) + ".txt",
                 kubun == '7' ? Stamp(day + 1, "090010") : Stamp(EntriesDay(day), "100002"), wf.data());
    // The announced record is also served as a real-time file. It is counted once, by the batch
    // above.
    if (kubun != '7') folder_.Plain("realtime/0B51/" + DateOf(day) + ".txt", w.record);
  }

  // ---- the coming day ------------------------------------------------------------------------------------

  void Coming() {
    // Kept as a changeable list, because Realtime marks a scratched runner in it and
    // RealtimeResults must see that mark. The entry records are made before, so they still show
    // the full field.
    std::vector<Race> races = world_.EnterDay(world_.ComingDay());
    const int friday = EntriesDay(coming_);
    const std::string make = DateOf(friday);
    Batch ra(summary_), se(summary_), ck(summary_), tk(summary_);
    for (const Race& r : races) {
      ra.Add(MakeRA(r, make));
      for (const Runner& run : r.runners) {
        se.Add(MakeSE(r, run, world_, make));
        // Each entered runner gets a CK record here; the plan's ck_days limits only the past days.
        ck.Add(MakeCK(r, run, world_, make));
      }
      if (r.toku_num > 0) tk.Add(MakeTK(r, world_.Nominees(r, 4), world_, DateOf(r.day - 12)));
    }
    const std::string date = DateOf(coming_);
    folder_.File("RACE", "RA" + date + ".txt", Stamp(friday, "100000"), ra.data());
    folder_.File("RACE", "SE" + date + ".txt", Stamp(friday, "100001"), se.data());
    folder_.File("SNPN", "CK" + date + ".txt", Stamp(friday, "103000"), ck.data());
    folder_.File("TOKU", "TK" + date + ".txt", Stamp(coming_ - 12, "170000"), tk.data());
    HillTraining(coming_, races);
    for (const Race& r : races)
      for (const Runner& run : r.runners)
        training_videos_.insert(DateOf(coming_) + DateOf(coming_ - 3) +
                                world_.Horses()[static_cast<std::size_t>(run.horse)].ketto);
    if (Weekday(coming_) == 0) Win5(coming_, races, '1');
    // Must come before RealtimeResults, which leaves the runner scratched here out of the
    // finishing order.
    Realtime(races);
    RealtimeResults(races);
    // Remembers the coming courses for CoursePictures, as one of them may have had no race in the
    // past days.
    for (const Race& r : races) coming_keys_.insert({r.jyo, r.kyori, r.track});
  }

  // The morning of the coming day: odds on sale, body weights, and the day's changes.
  void Realtime(std::vector<Race>& races) {
    // Needs at least one race: the course of the first race counts as the main course, and its
    // weather and going are the ones that change.
    const std::string date = DateOf(coming_);
    std::string changes;
    // A scratch in a race of the main course, a jockey change, a start-time change, a course change.
    Race* scratch_race = nullptr;
    Race* jockey_race = nullptr;
    Race* time_race = nullptr;
    Race* course_race = nullptr;
    // The scratch is taken at the main course and the jockey change at another, so the two never
    // meet in one race. The start-time and course changes keep the first race that fits, the other
    // two the last.
    for (Race& r : races) {
      if (r.jyo == races.front().jyo && r.race_num == 6 && r.runners.size() >= 8) scratch_race = &r;
      if (r.jyo != races.front().jyo && r.race_num == 3 && r.runners.size() >= 6) jockey_race = &r;
      if (r.race_num == 12 && !time_race) time_race = &r;
      if (!course_race && r.turf() && !r.jump() && r.grade == ' ' && r.race_num >= 2 && r.jyo != races.front().jyo)
        course_race = &r;
    }
    const Race& first = races.front();
    // Weather and going of the main course: rain from late morning.
    const char turf_after = first.turf_going < '4' ? static_cast<char>(first.turf_going + 1) : first.turf_going;
    // The going gets one step heavier and stays at '4', the highest value used here.
    const char dirt_after = first.dirt_going < '4' ? static_cast<char>(first.dirt_going + 1) : first.dirt_going;
    changes += MakeWE(first, HappyoTime(coming_, 1035), '3', turf_after, dirt_after, first.weather, first.turf_going,
                      first.dirt_going);
    ++summary_.records["WE"];
    if (scratch_race) {
      Runner& run = scratch_race->runners[scratch_race->runners.size() / 2];
      changes += MakeAV(*scratch_race, run, world_, '1', HappyoTime(coming_, 905));
      ++summary_.records["AV"];
      // Set after the notice is made. From here on the odds below and the finishing order pass
      // this runner over.
      run.ijyo = '1';
    }
    if (jockey_race) {
      Runner& run = jockey_race->runners.front();
      // Jockeys already riding in this race cannot step in. The search takes the first other one
      // at the same course who has no apprentice mark.
      std::set<int> riding;
      for (const Runner& o : jockey_race->runners) riding.insert(o.jockey);
      int replacement = -1;
      for (const Race& r : races)
        if (r.jyo == jockey_race->jyo)
          for (const Runner& o : r.runners)
            if (!riding.count(o.jockey) && world_.Jockeys()[static_cast<std::size_t>(o.jockey)].apprentice == 0 &&
                replacement < 0)
              replacement = o.jockey;
      if (replacement >= 0) {
        // The replacement has no apprentice mark, so the weight taken off for the first jockey is
        // put back, 10 for each step: 540 with apprentice 2 becomes 560.
        const int futan = run.futan + 10 * run.apprentice;
        changes += MakeJC(*jockey_race, run, world_, replacement, futan, HappyoTime(coming_, 925));
        ++summary_.records["JC"];
      }
    }
    if (time_race) {
      // The time is hhmm, so the ten minutes are added in minutes to carry over the hour: 1555 is
      // 955 minutes, plus 10 is 965, which gives 1605.
      const int minutes = time_race->start_time / 100 * 60 + time_race->start_time % 100 + 10;
      changes += MakeTC(*time_race, minutes / 60 * 100 + minutes % 60, HappyoTime(coming_, 1140));
      ++summary_.records["TC"];
    }
    if (course_race) {
      // The turf race moves to dirt, at the dirt distance of that course nearest to its own; of
      // two equally near ones the first listed is kept.
      const std::vector<int> dirt = World::Distances(course_race->jyo, false);
      if (!dirt.empty()) {
        int best = dirt.front();
        for (int k : dirt)
          if (std::abs(k - course_race->kyori) < std::abs(best - course_race->kyori)) best = k;
        // Courses 04, 05 and 07 get track 23, which CoursePictures draws left-handed; the others
        // get 24.
        const std::string track = course_race->jyo == "04" || course_race->jyo == "05" || course_race->jyo == "07" ? "23" : "24";
        changes += MakeCC(*course_race, best, track, HappyoTime(coming_, 1010));
        ++summary_.records["CC"];
      }
    }
    folder_.Plain("realtime/0B14/" + date + ".txt", changes);
    // Body weights, an hour before each race.
    std::string weights;
    for (const Race& r : races) {
      // Taken in minutes for the hour's borrow: a start at 1005 is 605 minutes, less 60 is 545,
      // which gives 905. The floor of 0 keeps the time within the day.
      const int minutes = std::max(0, r.start_time / 100 * 60 + r.start_time % 100 - 60);
      weights += MakeWH(r, world_, HappyoTime(coming_, minutes / 60 * 100 + minutes % 60));
      ++summary_.records["WH"];
    }
    folder_.Plain("realtime/0B11/" + date + ".txt", weights);
    // Odds during the sales (the scratched runner taken out).
    for (const Race& r : races) {
      // Works on a copy, so the race keeps its full market. The shares of the runners still in are
      // scaled to sum to 1 again: 0.5 and 0.3 beside a scratched 0.2 become 0.625 and 0.375, and
      // the scratched one stays at 0.
      Race priced = r;
      priced.market.assign(r.runners.size(), 0.0);
      double sum = 0;
      for (std::size_t i = 0; i < r.runners.size(); ++i)
        if (r.runners[i].ijyo == '0' && i < r.market.size()) sum += r.market[i];
      for (std::size_t i = 0; i < r.runners.size(); ++i)
        if (r.runners[i].ijyo == '0' && i < r.market.size() && sum > 0) priced.market[i] = r.market[i] / sum;
      const OddsBook book = MakeOddsBook(priced, true);
      // Later than the scratch at 9:05, so the odds can already be without that runner.
      const std::string happyo = HappyoTime(coming_, 930);
      // O1 to O4 of a race share one file, while O5 and O6 have files of their own.
      std::string o14;
      for (int k = 1; k <= 4; ++k) {
        o14 += MakeOdds(k, priced, book, '1', happyo, date);
        ++summary_.records["O" + IntToStr(k)];
      }
      folder_.Plain("realtime/0B30/" + r.key() + ".txt", o14);
      folder_.Plain("realtime/0B35/" + r.key() + ".txt", MakeOdds(5, priced, book, '1', happyo, date));
      folder_.Plain("realtime/0B36/" + r.key() + ".txt", MakeOdds(6, priced, book, '1', happyo, date));
      summary_.records["O5"] += 1;
      summary_.records["O6"] += 1;
    }
  }

  // The coming day's results as the real-time service has them by early afternoon ("0B12"): the first races
  // of the main course in the making (DataKubun 3 to 6, one each) and one already final (7), the second
  // course's first race called off (9), and results (5) of the next races at the other courses, so a
  // fetch for one race meets the records of others. Positions follow the morning market.
  void RealtimeResults(const std::vector<Race>& races) {
    // These records go straight into the text and are not added to the summary's counts by kind.
    if (races.empty()) return;
    const std::string main_jyo = races.front().jyo;
    std::string second_jyo;
    for (const Race& r : races)
      if (r.jyo != main_jyo && second_jyo.empty()) second_jyo = r.jyo;
    const std::string make = DateOf(coming_);
    std::string records;
    for (const Race& entered : races) {
      char kubun = 0;
      // The race number picks the state: race 1 gets '3', race 2 gets '4' and so on to '7' for
      // race 5. A race that fits none of the cases keeps 0 and is passed over.
      if (entered.jyo == main_jyo && entered.race_num <= 5) kubun = "34567"[entered.race_num - 1];
      else if (entered.jyo == second_jyo && entered.race_num == 1) kubun = '9';
      else if (entered.race_num >= 2 && entered.race_num <= 3) kubun = '5';
      if (kubun == 0 || entered.runners.empty()) continue;
      // A race called off keeps its entered state without places or times; the others are run to
      // the market's order first.
      Race r = kubun == '9' ? entered : Finished(entered);
      r.data_kubun = kubun;
      records += MakeRA(r, make);
      for (const Runner& run : r.runners) records += MakeSE(r, run, world_, make);
      std::string hr = MakeHR(r, MakeOddsBook(r, false), make);
      // The third character, right after the kind, holds the record's state; it is set here so
      // that the payouts carry the same one as their race.
      hr[2] = kubun;
      records += hr;
    }
    folder_.Plain("realtime/0B12/" + DateOf(coming_) + ".txt", records);
  }

  // An entered race run to the morning market's order: favourites first, a tenth of a second apart per place.
  Race Finished(const Race& entered) const {
    // Changes a copy only. Runners whose ijyo is not '0' are left out of the order and keep what
    // they had.
    Race r = entered;
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < r.runners.size(); ++i)
      if (r.runners[i].ijyo == '0') order.push_back(i);
    // A runner without a market share counts as 0 and comes last; equal shares keep the order of
    // the runners.
    std::stable_sort(order.begin(), order.end(), [&r](std::size_t a, std::size_t b) {
      const double pa = a < r.market.size() ? r.market[a] : 0, pb = b < r.market.size() ? r.market[b] : 0;
      return pa > pb;
    });
    const int standard = World::StandardTenths(r.jyo, r.turf(), r.kyori);
    const int win_time = standard > 0 ? standard + 5 : r.kyori * 6 / 100;
    for (std::size_t k = 0; k < order.size(); ++k) {
      Runner& run = r.runners[order[k]];
      const int place = static_cast<int>(k) + 1;
      run.place = run.arrival = place;
      // Each place adds 2 to the winning time, so the third is win_time + 4.
      run.time = win_time + 2 * static_cast<int>(k);
      // The winner carries the runner-up's gap as a negative number, -2; the others carry their
      // own distance behind the winner, 2 for the second and 4 for the third.
      run.time_diff = k == 0 ? -2 : 2 * static_cast<int>(k);
      run.margin = k == 0 ? "" : "A  ";
      run.last3f = 345 + static_cast<int>(k);
      run.prize = place <= 5 ? r.prize[static_cast<std::size_t>(place - 1)] : 0;
    }
    r.starters = r.finishers = static_cast<int>(order.size());
    return r;
  }

  // For days after the coming one only the registrations are made. Their due time may lie after
  // the anchor, and File then caps it.
  void Program(const RaceDay& day) {
    Batch tk(summary_);
    for (const Race& r : world_.ProgramDay(day)) tk.Add(MakeTK(r, world_.Nominees(r, 6), world_, DateOf(day.day - 12)));
    folder_.File("TOKU", "TK" + day.date + ".txt", Stamp(day.day - 12, "170000"), tk.data());
  }

  // ---- records of courses ----------------------------------------------------------------------------

  void TrackRecords(const Race& r) {
    // Jump races keep no best time, so they also get no RC record, and CoursePictures knows them
    // only from the coming day.
    if (r.jump()) return;
    for (const Runner& run : r.runners) {
      if (run.place != 1 || run.time <= 0) continue;
      auto keep = [&](BestTime& b) {
        // Only a strictly faster time replaces the kept one, so the first of equal times stands.
        if (b.time != 0 && b.time <= run.time) return;
        b.time = run.time;
        b.race = r;
        // The lists are emptied after copying, since one race is held for each course and distance
        // until the end; the winner is kept apart.
        b.race.runners.clear();
        b.race.market.clear();
        b.winner = run;
        b.winner.ck_record.clear();
      };
      keep(best_course_[{r.jyo, r.track, r.kyori}]);
      // Grade A races are also kept by their toku_num, across all courses and distances that
      // number was run at.
      if (r.grade == 'A') keep(best_g1_[r.toku_num]);
      // One winner is enough: in a dead heat the first one listed is kept.
      break;
    }
  }

  // The jockey is the one of the winning run, but the trainer is read from the horse as it stands
  // when the records are made.
  RecordHolder HolderOf(const Runner& run) const {
    const Horse& h = world_.Horses()[static_cast<std::size_t>(run.horse)];
    const Person& t = world_.Trainers()[static_cast<std::size_t>(h.trainer)];
    const Person& j = world_.Jockeys()[static_cast<std::size_t>(run.jockey)];
    return RecordHolder{h.ketto, h.name.text, std::string(1, h.sex), t.code, t.name.Full(), Digits(run.futan, 3),
                        j.code, j.name.Full()};
  }

  // Kubun '1' marks the record of a course and distance, '2' that of a grade A race.
  CourseRecord RecordOf(char kubun, const BestTime& b) const {
    CourseRecord rc;
    rc.info_kubun = kubun;
    rc.date = b.race.date;
    rc.jyo = b.race.jyo;
    rc.kaiji = Digits(b.race.kaiji, 2);
    rc.nichiji = Digits(b.race.nichiji, 2);
    rc.race_num = Digits(b.race.race_num, 2);
    rc.toku_num = Digits(b.race.toku_num, 4);
    rc.hondai = b.race.names.hondai;
    rc.grade = std::string(1, b.race.grade);
    rc.syubetu = b.race.syubetu;
    rc.track = b.race.track;
    rc.kyori = b.race.kyori;
    rc.time = b.time;
    rc.weather = b.race.weather;
    rc.turf_going = b.race.turf_going;
    rc.dirt_going = b.race.dirt_going;
    rc.holders.push_back(HolderOf(b.winner));
    return rc;
  }

  // Must run before the HN records are made: it marks the sires it names as used, and only used
  // breeding horses get one.
  std::vector<std::string> CourseRecords(const std::string& make) {
    std::vector<std::string> out;
    SourceRng rng = rng_.Fork("records");
    auto& breeding = world_.Breeding();
    const int now = CivilFromDays(coming_).year;
    for (const auto& [key, best] : best_course_) {
      const auto& [jyo, track, kyori] = key;
      const bool turf = StrToIntDef(track, 0) <= 22;
      const int standard = World::StandardTenths(jyo, turf, kyori);
      // The older record lies 12 to 26 below the standard: a standard of 940 gives 928 down to
      // 914. Without a standard it is counted from the best time itself and so always beats it.
      const int old_record = (standard > 0 ? standard : best.time) - 12 - rng.Int(0, 14);
      if (best.time <= old_record) {
        out.push_back(MakeRC(RecordOf('1', best), make));
        continue;
      }
      // An older record, set by a horse that is a sire now (three to eight years old then).
      CourseRecord rc;
      // From 16 to 4 years before the coming day's year. The day of the month stops at 28, so the
      // date exists in every month.
      const int year = now - 16 + rng.Int(0, 12);
      rc.date = IntToStr(year) + Digits(rng.Int(1, 12), 2) + Digits(rng.Int(1, 28), 2);
      rc.jyo = jyo;
      rc.kaiji = Digits(rng.Int(1, 5), 2);
      rc.nichiji = Digits(rng.Int(1, 8), 2);
      rc.race_num = Digits(rng.Int(1, 12), 2);
      rc.toku_num = "0000";
      rc.grade = " ";
      rc.syubetu = "13";
      rc.track = track;
      rc.kyori = kyori;
      rc.time = old_record;
      BreedingHorse* holder = nullptr;
      // Draws at random, at most 50 times, for a male born three to eight years before the record;
      // the limit ends the search when the breeding horses hold none.
      for (int tries = 0; tries < 50 && !holder; ++tries) {
        BreedingHorse& b = breeding[static_cast<std::size_t>(rng.Int(0, static_cast<int>(breeding.size()) - 1))];
        if (b.sex == '1' && b.birth_year >= year - 8 && b.birth_year <= year - 3) holder = &b;
      }
      if (!holder) {  // no sire of that age: the record stays with the fastest winner of the source
        out.push_back(MakeRC(RecordOf('1', best), make));
        continue;
      }
      // Without this mark the record could name a horse that has no HN record in the source.
      holder->used = true;
      const Person& t = world_.Trainers()[static_cast<std::size_t>(rng.Int(0, static_cast<int>(world_.Trainers().size()) - 1))];
      // Draws from the first 21 jockeys, so the world must have at least that many.
      const Person& j = world_.Jockeys()[static_cast<std::size_t>(rng.Int(0, 20))];
      rc.holders.push_back(RecordHolder{holder->ketto, holder->name.text, "1", t.code, t.name.Full(), "570", j.code,
                                        j.name.Full()});
      out.push_back(MakeRC(rc, make));
    }
    for (const auto& [number, best] : best_g1_) out.push_back(MakeRC(RecordOf('2', best), make));
    return out;
  }

  // ---- masters -------------------------------------------------------------------------------------------

  void Masters() {
    // The day after the last results, or the coming day itself when there were none.
    const int day = DayOf(summary_.last_result_day.empty() ? DateOf(coming_ - 1) : summary_.last_result_day) + 1;
    masters_day_ = day;
    const std::string make = DateOf(day);
    // An hour before the last day's result files, so the masters are listed ahead of them unless
    // both are capped.
    const std::string stamp = Stamp(day, "080000");
    const int this_year = CivilFromDays(coming_).year;
    const int first_year = world_.FirstYear();
    // Horses with a record, in key order; their pedigrees.
    std::vector<const Horse*> horses;
    for (const Horse& h : world_.Horses())
      if (h.used) horses.push_back(&h);
    std::sort(horses.begin(), horses.end(), [](const Horse* a, const Horse* b) { return a->ketto < b->ketto; });
    // Marks the ancestors before the HN loop below picks the used ones. A negative index stands
    // for an ancestor that is not there.
    for (const Horse* h : horses)
      for (int b : world_.Pedigree(*h))
        if (b >= 0) world_.Breeding()[static_cast<std::size_t>(b)].used = true;
    // Splits the horses into numbered files: 9000 horses give files 01 and 02 with 4000 each and
    // 03 with 1000. The UM, SK and HY files of one number hold the same horses.
    const std::size_t chunk = 4000;
    for (std::size_t i = 0, n = 1; i < horses.size(); i += chunk, ++n) {
      Batch um(summary_), sk(summary_), hy(summary_);
      for (std::size_t k = i; k < std::min(horses.size(), i + chunk); ++k) {
        um.Add(MakeUM(*horses[k], world_, make, false));
        sk.Add(MakeSK(*horses[k], world_, make, false));
        hy.Add(MakeHY(*horses[k], make));
      }
      const std::string suffix = make + "_" + Digits(static_cast<int>(n), 2) + ".txt";
      folder_.File("DIFN", "UM" + suffix, stamp, um.data());
      folder_.File("BLDN", "SK" + suffix, stamp, sk.data());
      folder_.File("HOYU", "HY" + suffix, stamp, hy.data());
    }
    Batch ks(summary_), ch(summary_), br(summary_), bn(summary_), hn(summary_), rc(summary_);
    for (const Person& p : world_.Jockeys()) ks.Add(MakeKS(p, world_, this_year, make));
    for (const Person& p : world_.Trainers()) ch.Add(MakeCH(p, world_, this_year, make));
    for (const Breeder& b : world_.Breeders()) br.Add(MakeBR(b, first_year, this_year, make, false));
    for (const Owner& o : world_.Owners()) bn.Add(MakeBN(o, first_year, this_year, make));
    for (const std::string& r : CourseRecords(make)) rc.Add(r);
    for (const BreedingHorse& b : world_.Breeding())
      if (b.used) hn.Add(MakeHN(b, world_, make, false));
    folder_.File("DIFN", "KS" + make + ".txt", stamp, ks.data());
    folder_.File("DIFN", "CH" + make + ".txt", stamp, ch.data());
    folder_.File("DIFN", "BR" + make + ".txt", stamp, br.data());
    folder_.File("DIFN", "BN" + make + ".txt", stamp, bn.data());
    folder_.File("DIFN", "RC" + make + ".txt", stamp, rc.data());
    folder_.File("BLDN", "HN" + make + ".txt", stamp, hn.data());
  }

  // A few horses, their breeders and breeding horses, and runner counts in the previous layouts. With
  // every_horse_in_previous_layouts: every racehorse, breeder and breeding horse the current masters hold,
  // made on the masters' day from the same state, so that a converted store equals the current one.
  void PreviousLayouts() {
    // With this option set, Masters must have run, since masters_day_ comes from it. Otherwise the
    // files are dated the day before the first day of the source, ahead of its races.
    const bool every = options_.every_horse_in_previous_layouts;
    const int day = every ? masters_day_ : plan_.first_day - 1;
    const std::string make = DateOf(day);
    const std::string stamp = Stamp(day, every ? "080000" : "120000");
    std::vector<const Horse*> horses;
    // Without the option, the first five used horses of region 1 or 2 are enough.
    for (const Horse& h : world_.Horses())
      if (every ? h.used : h.used && h.region <= 2 && horses.size() < 5) horses.push_back(&h);
    if (every)
      std::sort(horses.begin(), horses.end(), [](const Horse* a, const Horse* b) { return a->ketto < b->ketto; });
    Batch um(summary_), br(summary_), hn(summary_), sk(summary_), ck(summary_);
    std::set<int> breeders, breeding;
    for (const Horse* h : horses) {
      um.Add(MakeUM(*h, world_, make, true), "UMOld");
      sk.Add(MakeSK(*h, world_, make, true), "SKOld");
      breeders.insert(h->breeder);
      breeding.insert(h->sire);
      breeding.insert(h->dam);
    }
    if (every) {
      const int this_year = CivilFromDays(coming_).year;
      for (const Breeder& b : world_.Breeders()) br.Add(MakeBR(b, world_.FirstYear(), this_year, make, true), "BROld");
      for (const BreedingHorse& b : world_.Breeding())
        if (b.used) hn.Add(MakeHN(b, world_, make, true), "HNOld");
    } else {
      // Only the breeders of the chosen horses, with years up to the one before the world's first
      // year.
      for (int b : breeders)
        br.Add(MakeBR(world_.Breeders()[static_cast<std::size_t>(b)], world_.FirstYear(), world_.FirstYear() - 1, make,
                      true),
               "BROld");
      for (int b : breeding) hn.Add(MakeHN(world_.Breeding()[static_cast<std::size_t>(b)], world_, make, true), "HNOld");
    }
    // At most six records, with or without the option: they are those collected by Results.
    for (const std::string& r : ck_for_old_) ck.Add(r, "CKOld");
    // The "_OLD" ending keeps the names apart from the current masters' files, which can carry the
    // same date; File throws on a name used twice.
    folder_.File("DIFF", "UM" + make + "_OLD.txt", stamp, um.data());
    folder_.File("DIFF", "BR" + make + "_OLD.txt", stamp, br.data());
    folder_.File("BLOD", "HN" + make + "_OLD.txt", stamp, hn.data());
    folder_.File("BLOD", "SK" + make + "_OLD.txt", stamp, sk.data());
    folder_.File("SNAP", "CK" + make + "_OLD.txt", stamp, ck.data());
  }

  // ---- videos and course pictures ----------------------------------------------------------------------

  void Videos() {
    // One key to a line, each ended by CR LF. An empty list still gives an empty file, as Plain
    // writes it.
    auto join = [](const auto& items) {
      std::string text;
      for (const auto& i : items) text += i + "\r\n";
      return text;
    };
    folder_.Plain("video/race.txt", join(race_videos_));
    folder_.Plain("video/paddock.txt", join(paddock_videos_));
    folder_.Plain("video/training.txt", join(training_videos_));
  }

  void CoursePictures() {
    std::set<std::tuple<std::string, int, std::string>> keys = coming_keys_;
    // The best times are keyed by course, track and distance, the pictures by course, distance and
    // track, so the last two change places; the set merges the courses of the coming day with
    // these.
    for (const auto& [key, best] : best_course_) keys.insert({std::get<0>(key), std::get<2>(key), std::get<1>(key)});
    const std::string renewed = DateOf(coming_ - 200);
    const std::string first = IntToStr(CivilFromDays(coming_).year - 14) + "0101";
    for (const auto& [jyo, kyori, track] : keys) {
      const int t = StrToIntDef(track, 0);
      // Tracks up to 22 and from 51 on are drawn as turf, those between as dirt.
      const bool turf = t <= 22 || t >= 51;
      const bool left = t == 11 || t == 12 || t == 23;
      // For course 05, distance 1600 and track 11 this is "course/05160011_", followed by the date
      // the picture holds from.
      const std::string base = "course/" + jyo + Digits(kyori, 4) + track + "_";
      const std::string gif = CoursePictureGif(turf, kyori, left);
      const std::string text = CourseExplanation(CourseCodeToName(jyo), turf, kyori, left);
      folder_.Plain(base + first + ".gif", gif);
      folder_.Plain(base + first + ".txt", text);
      if (jyo == "05" || jyo == "08") {
        // Two courses get a second picture with a later date. The distance is one more so that its
        // drawing differs from the first, while the explanation stays the same.
        folder_.Plain(base + renewed + ".gif", CoursePictureGif(turf, kyori + 1, left));
        folder_.Plain(base + renewed + ".txt", text);
      }
    }
  }

  // The members are initialised in this order, and some need earlier ones: plan_ is made from
  // coming_, and world_ from both. Keep it when adding or moving one.
  SourceOptions options_;
  SourceSummary& summary_;
  SourceFolder folder_;
  int anchor_;
  int coming_;
  SizePlan plan_;
  World world_;
  SourceRng rng_;
  // The WIN5 amount handed from one Sunday's result to the next.
  std::int64_t carry_over_ = 0;
  std::map<std::tuple<std::string, std::string, int>, BestTime> best_course_;
  std::map<int, BestTime> best_g1_;
  std::vector<std::string> ck_for_old_;
  int masters_day_ = 0;  // the day the masters are made (set by Masters)
  std::vector<std::string> race_videos_, paddock_videos_;
  std::set<std::string> training_videos_;  // race date + training date + KettoNum
  std::set<std::tuple<std::string, int, std::string>> coming_keys_;
};

}  // namespace

// Accepts the three names exactly as written here; on any other text it returns false and leaves
// size as it was.
bool ParseSourceSize(std::string_view text, SourceSize& size) {
  if (text == "small") size = SourceSize::kSmall;
  else if (text == "demo") size = SourceSize::kDemo;
  else if (text == "large") size = SourceSize::kLarge;
  else return false;
  return true;
}

// Returns an empty text for an anchor that is no date or outside the range, which GenerateSource
// uses as its check.
std::string ComingRaceDate(std::string_view anchor) {
  DateTime d;
  // Every year the source writes, back to the oldest pedigree, keeps its four digits.
  if (!ParseYmd(anchor, d) || d.year < 1950 || d.year > 9989) return "";
  return DateOf(ComingRaceDay(DayOf(std::string(anchor))));
}

// Throws before touching the disk when the anchor or the folder will not do. The target appears
// only once the source is complete; until then the work stands beside it under the ".partial"
// name.
SourceSummary GenerateSource(const std::string& folder, const SourceOptions& options) {
  if (ComingRaceDate(options.anchor).empty())
    throw std::runtime_error("the anchor is no date of the years 1950 to 9989 (yyyymmdd): " + options.anchor);
  // Without this "out/" would put the partial folder inside the target, as "out/.partial", instead
  // of beside it. A lone "/" is left.
  std::string target = folder;
  while (target.size() > 1 && target.back() == '/') target.pop_back();
  if (target.empty()) throw std::runtime_error("no source folder given");
  if (DirectoryExists(target) && !ListDirectory(target).empty())
    throw std::runtime_error("the source folder is not empty: " + target);
  if (FileExists(target)) throw std::runtime_error("a file is in the way of the source folder: " + target);
  const std::string partial = target + ".partial";
  // Clears what an interrupted run may have left, so that no old file mixes with the new source.
  RemoveTree(partial);
  CreateDirectories(partial);
  SourceSummary summary;
  try {
    Generator(partial + "/", options, summary).Run();
    // An empty target is allowed and makes way for the rename. This removes only an empty folder
    // and throws if something was put there in the meantime.
    if (DirectoryExists(target)) fs::remove(target);
    fs::rename(partial, target);
  } catch (...) {
    // A failure to clean up is swallowed so that the caller gets the error that stopped the work,
    // not this one.
    try {
      RemoveTree(partial);
    } catch (const FileError&) {
    }  // the next run removes it
    throw;
  }
  return summary;
}

}  // namespace kelto
