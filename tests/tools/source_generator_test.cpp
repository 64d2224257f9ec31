/*
 * Checks the generated source as files on disk: record kinds and lengths, manifests, real-time and
 * video files, and the dates that tie them together. Most tests only read the shared small source,
 * cutting files into records with Records and manifests into name and stamp pairs with Manifest.
 * The others generate further sources in sibling folders under the same root, so "src" stays as it
 * was for the comparisons. Record positions in the comments count from 1, while substr counts from
 * 0, so byte 12 is read at offset 11.
 */
#include "tools/source_generator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/jvlink/local_jvlink.h"
#include "platform/text/cp932.h"
#include "store/text_helpers.h"
#include "tests/tools/small_source.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::Small;

// JV-Data record lengths (id and CR LF included), current and previous layouts.
const std::map<std::string, int> kRecordLength = {
    {"TK", 21657}, {"RA", 1272}, {"SE", 555},  {"HR", 719},  {"O1", 962},  {"O2", 2042}, {"O3", 2654},
    {"O4", 4031},  {"O5", 12293}, {"O6", 83285}, {"WF", 7215}, {"UM", 1609}, {"KS", 4173}, {"CH", 3862},
    {"BR", 545},   {"BN", 477},  {"HN", 251},  {"SK", 208},  {"HY", 123},  {"CK", 6870}, {"RC", 501},
    {"HC", 60},    {"WH", 847},  {"WE", 42},   {"AV", 78},   {"JC", 161},  {"TC", 45},   {"CC", 50},
    {"JG", 80},
};
// Expected lengths for the folders DIFF, BLOD and SNAP. CK has the same length in both tables; the
// other kinds here are shorter than in the current layout.
const std::map<std::string, int> kPreviousLength = {{"UM", 1577}, {"BR", 537}, {"HN", 245}, {"SK", 178}, {"CK", 6870}};

// The records of a file: its CR LF-ended lines.
std::vector<std::string> Records(const std::string& bytes) {
  // Each record keeps its CR LF, so its size can be compared directly with the length tables.
  // Splitting raw bytes works because neither CR nor LF can be the second byte of a CP932
  // character.
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", pos);
    if (end == std::string::npos) {
      // A tail without CR LF is kept as a record, not dropped, so that the callers' length checks
      // can see it. An empty file gives no records.
      out.push_back(bytes.substr(pos));
      break;
    }
    out.push_back(bytes.substr(pos, end + 2 - pos));
    pos = end + 2;
  }
  return out;
}

// Kinds of the records of every file of a data id folder, checking each record's length on the way.
std::set<std::string> KindsOf(const std::string& id, bool previous_layout) {
  std::set<std::string> kinds;
  for (const auto& e : fs::directory_iterator(Small().folder + id)) {
    if (e.path().filename() == "manifest.txt") continue;
    const std::string bytes = ReadBytes(e.path());
    // The three bytes are U+FFFD in UTF-8, the replacement character that marks bytes which could
    // not be decoded.
    EXPECT_EQ(Cp932ToUtf8(bytes).find("\xEF\xBF\xBD"), std::string::npos) << e.path() << " is not CP932";
    std::set<std::string> in_file;
    for (const std::string& r : Records(bytes)) {
      const std::string kind = r.substr(0, 2);
      in_file.insert(kind);
      const auto& table = previous_layout ? kPreviousLength : kRecordLength;
      const auto it = table.find(kind);
      if (it == table.end()) {
        ADD_FAILURE() << e.path() << ": a record of kind " << kind;
        // There is no expected length to read through the end iterator, so the record is reported
        // and passed over.
        continue;
      }
      EXPECT_EQ(static_cast<int>(r.size()), it->second) << e.path() << " " << kind;
      EXPECT_EQ(r.substr(r.size() - 2), "\r\n");
    }
    // The set is kept per file because a manifest entry is a file, and the other tests tell a
    // file's kind from its name or its first record.
    EXPECT_EQ(in_file.size(), 1u) << e.path() << ": one kind a file";
    kinds.insert(in_file.begin(), in_file.end());
  }
  return kinds;
}

using Kinds = std::set<std::string>;

// The sets are compared whole, so a missing kind fails as well as an unexpected one. The lengths
// are checked inside KindsOf while the kinds are gathered.
TEST(SourceGenerator, EveryDataIdHoldsItsKindsAtTheirRecordLengths) {
  EXPECT_EQ(KindsOf("DIFN", false), (Kinds{"UM", "KS", "CH", "BR", "BN", "RC"}));
  EXPECT_EQ(KindsOf("BLDN", false), (Kinds{"HN", "SK"}));
  EXPECT_EQ(KindsOf("HOYU", false), (Kinds{"HY"}));
  Kinds race = KindsOf("RACE", false);
  // Erasing does nothing when the kind is absent, so the comparison holds for either case. KindsOf
  // has already checked the length of any such record.
  race.erase("JG");  // a kind the download skips, present on days with an exclusion
  EXPECT_EQ(race, (Kinds{"RA", "SE", "HR", "O1", "O2", "O3", "O4", "O5", "O6", "WF"}));
  EXPECT_EQ(KindsOf("TOKU", false), (Kinds{"TK"}));
  EXPECT_EQ(KindsOf("SNPN", false), (Kinds{"CK"}));
  EXPECT_EQ(KindsOf("SLOP", false), (Kinds{"HC"}));
  EXPECT_EQ(KindsOf("DIFF", true), (Kinds{"UM", "BR"}));
  EXPECT_EQ(KindsOf("BLOD", true), (Kinds{"HN", "SK"}));
  EXPECT_EQ(KindsOf("SNAP", true), (Kinds{"CK"}));
}

// Manifest lines: name, blank, 14-digit stamp.
std::vector<std::pair<std::string, std::string>> Manifest(const std::string& id) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& line : Records(ReadBytes(Small().folder + id + "/manifest.txt"))) {
    const std::size_t gap = line.find(' ');
    // Taking 14 characters after the blank leaves the CR LF out of the stamp. The pairs keep the
    // order of the manifest, which the stamp check relies on.
    out.push_back({line.substr(0, gap), line.substr(gap + 1, 14)});
  }
  return out;
}

TEST(SourceGenerator, ManifestsListEveryFileStampedAfterItsResultsAndBeforeItsEntries) {
  for (const char* id : {"DIFN", "BLDN", "HOYU", "RACE", "TOKU", "SNPN", "SLOP", "DIFF", "BLOD", "SNAP"}) {
    SCOPED_TRACE(id);
    std::set<std::string> listed;
    std::string previous;
    for (const auto& [name, stamp] : Manifest(id)) {
      EXPECT_EQ(stamp.size(), 14u);
      // Stamps are digits of one width, so comparing them as text compares them as times. Equal
      // stamps are allowed, and the empty first value lets any first stamp pass.
      EXPECT_GE(stamp, previous) << name << ": stamps in order";
      previous = stamp;
      listed.insert(name);
      ASSERT_TRUE(fs::exists(Small().folder + id + "/" + name)) << name;
    }
    // The loop above proves that listed files exist; this one proves the reverse, that no file
    // lies in the folder unlisted.
    for (const auto& e : fs::directory_iterator(Small().folder + id)) {
      if (e.path().filename() == "manifest.txt") continue;
      EXPECT_TRUE(listed.count(e.path().filename().string())) << e.path();
    }
  }
  // A race file is published after its results (DataKubun "7") and before its race (entries, "2"): the
  // race date at record bytes 12-19, DataKubun at byte 3.
  int results = 0, entries = 0;
  for (const auto& [name, stamp] : Manifest("RACE")) {
    const std::string bytes = ReadBytes(Small().folder + "RACE/" + name);
    // The first record stands for the whole file here, since KindsOf requires one kind a file.
    if (bytes.substr(0, 2) != "RA") continue;
    const std::string kubun = bytes.substr(2, 1), date = bytes.substr(11, 8);
    if (kubun == "7") {
      EXPECT_GT(stamp.substr(0, 8), date) << name;
      ++results;
    } else if (kubun == "2") {
      EXPECT_LT(stamp.substr(0, 8), date) << name;
      ++entries;
    }
  }
  // One results file for each of the three race days in the summary, and one entries file for the
  // coming day. The exact counts also keep the date checks from passing on an empty folder.
  EXPECT_EQ(results, 3);
  EXPECT_EQ(entries, 1);
}

TEST(SourceGenerator, TheComingDayHasItsRealTimeFiles) {
  const SourceSummary& s = Small().summary;
  EXPECT_EQ(s.coming_race_day, "20241222");
  EXPECT_EQ(s.last_result_day, "20241221");
  EXPECT_EQ(s.race_days, 3);
  const std::string entries = ReadBytes(Small().folder + "RACE/RA20241222.txt");
  const std::vector<std::string> races = Records(entries);
  ASSERT_FALSE(races.empty());
  // The remainder proves only whole cards; the number of courses is left open.
  EXPECT_EQ(races.size() % 12, 0u) << "12 races a course";
  for (const std::string& ra : races) {
    EXPECT_EQ(ra.substr(2, 1), "2");
    // Race key: Year + MonthDay (bytes 12-19), JyoCD (20-21), RaceNum (26-27).
    const std::string key = ra.substr(11, 8) + ra.substr(19, 2) + ra.substr(25, 2);
    const std::vector<std::string> odds = Records(ReadBytes(Small().folder + "realtime/0B30/" + key + ".txt"));
    ASSERT_EQ(odds.size(), 4u) << key;
    // The order matters as well as the number: k = 0 must be O1 and k = 3 must be O4.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(odds[static_cast<std::size_t>(k)].substr(0, 2), "O" + std::to_string(k + 1));
    EXPECT_EQ(ReadBytes(Small().folder + "realtime/0B35/" + key + ".txt").substr(0, 2), "O5");
    // One O6 record is 83285 bytes, so the size shows that the file holds exactly one record's
    // worth.
    EXPECT_EQ(ReadBytes(Small().folder + "realtime/0B36/" + key + ".txt").size(), 83285u);
  }
  // A multiset keeps repeats, so the comparison below demands exactly one change of each kind; a
  // set would hide a second one.
  std::multiset<std::string> changes;
  for (const std::string& r : Records(ReadBytes(Small().folder + "realtime/0B14/20241222.txt"))) {
    changes.insert(r.substr(0, 2));
    // at() throws on a kind missing from the table, which fails the test without a separate check.
    EXPECT_EQ(static_cast<int>(r.size()), kRecordLength.at(r.substr(0, 2)));
  }
  EXPECT_EQ(changes, (std::multiset<std::string>{"WE", "AV", "JC", "TC", "CC"}));
  EXPECT_EQ(Records(ReadBytes(Small().folder + "realtime/0B11/20241222.txt")).size(), races.size());
  const std::vector<std::string> win5 = Records(ReadBytes(Small().folder + "realtime/0B51/20241222.txt"));
  ASSERT_EQ(win5.size(), 1u);
  EXPECT_EQ(win5[0].substr(0, 3), "WF1");
  // Results of the first races: the main course's races 1 to 5 in divisions 3 to 7, the second course's
  // first race called off, and results of races of the other courses.
  std::map<std::string, std::set<std::string>> kinds_by_race_and_division;
  for (const std::string& r : Records(ReadBytes(Small().folder + "realtime/0B12/20241222.txt"))) {
    EXPECT_EQ(static_cast<int>(r.size()), kRecordLength.at(r.substr(0, 2)));
    EXPECT_EQ(r.substr(11, 8), "20241222");
    // The key is course, race number, colon and division: race 1 of course 06 in division 3
    // becomes "0601:3". Its set gathers the kinds sent for that race in that division.
    kinds_by_race_and_division[r.substr(19, 2) + r.substr(25, 2) + ":" + r.substr(2, 1)].insert(r.substr(0, 2));
  }
  const std::string main_jyo = races.front().substr(19, 2);
  for (int race = 1; race <= 5; ++race) {
    // The string is indexed by race, so race 1 expects division 3 and race 5 expects division 7.
    const std::string key = main_jyo + "0" + std::to_string(race) + ":" + std::string(1, "34567"[race - 1]);
    // Indexing adds an empty set for a missing key, which then fails the comparison. Such a key
    // belongs to the main course and never ends in 9, so it cannot disturb the two counts below.
    EXPECT_EQ(kinds_by_race_and_division[key], (std::set<std::string>{"RA", "SE", "HR"})) << key;
  }
  int called_off = 0, other_courses = 0;
  for (const auto& [key, kinds] : kinds_by_race_and_division) {
    // The division is the last character of the key; 9 is a race called off.
    if (key.back() == '9') ++called_off;
    if (key.substr(0, 2) != main_jyo && key.back() == '5') ++other_courses;
  }
  EXPECT_EQ(called_off, 1);
  EXPECT_GE(other_courses, 2);
}

TEST(SourceGenerator, VideoListsAndCoursePictures) {
  // The widths leave out CR LF, which Records keeps, hence the 2 added below.
  for (const auto& [list, width] : std::map<std::string, std::size_t>{{"race", 12}, {"paddock", 12}, {"training", 26}}) {
    const std::vector<std::string> lines = Records(ReadBytes(Small().folder + "video/" + list + ".txt"));
    EXPECT_FALSE(lines.empty()) << list;
    for (const std::string& l : lines) EXPECT_EQ(l.size(), width + 2) << list;
  }
  // A training video names the race day it was made for, trained three days before; the stand-in lists the
  // coming race day's videos when the race card asks for that day.
  for (const std::string& l : Records(ReadBytes(Small().folder + "video/training.txt")))
    EXPECT_EQ(l.substr(8, 8), AddDaysYmd(l.substr(0, 8), -3)) << l;
  const std::string day = Small().summary.coming_race_day;
  const fs::path app = Small().root / "videos_app";
  fs::create_directories(app);
  LocalJVLink link(app.string() + "/");
  link.SetSourceFolder(Small().folder);
  ASSERT_EQ(link.Initialize("KELTO2TEST"), 0);
  ASSERT_EQ(link.OpenVideoList(LocalJVLink::kVideoTraining, day), 0);
  // The list arrives in pieces of at most 18 bytes until a call returns zero or less. An entry has
  // no race day in front: 26 bytes in the file less 8 for that day leaves 18.
  std::string piece, entries;
  while (link.ReadVideoList(piece, 18) > 0) entries += piece;
  link.JVClose();
  ASSERT_GT(entries.size(), 18u * 10);
  ASSERT_EQ(entries.size() % 18, 0u);
  // An entry opens with the training date, so for the coming day 20241222 each must start with
  // 20241219.
  for (std::size_t at = 0; at < entries.size(); at += 18) EXPECT_EQ(entries.substr(at, 8), AddDaysYmd(day, -3));
  int pictures = 0;
  for (const auto& e : fs::directory_iterator(Small().folder + "course")) {
    if (e.path().extension() != ".gif") continue;
    ++pictures;
    const std::string gif = ReadBytes(e.path());
    EXPECT_EQ(gif.substr(0, 6), "GIF89a");
    // A GIF stream ends with the trailer byte 0x3B, which is the semicolon, so this catches a
    // picture cut short.
    EXPECT_EQ(gif.back(), ';');
    fs::path text = e.path();
    text.replace_extension(".txt");
    EXPECT_TRUE(fs::exists(text)) << text;
  }
  EXPECT_GT(pictures, 10);
}

TEST(SourceGenerator, HorseNamesAreUniqueAndEveryRunnerHasAMaster) {
  // UM: KettoNum at record bytes 12-21, Bamei 47-82; SE: KettoNum 31-40.
  std::set<std::string> horses, names;
  for (const auto& e : fs::directory_iterator(Small().folder + "DIFN")) {
    if (e.path().filename().string().substr(0, 2) != "UM") continue;
    for (const std::string& r : Records(ReadBytes(e.path()))) {
      // insert reports false in second when the value was there already, so a repeated horse
      // number or name fails at the record that repeats it.
      EXPECT_TRUE(horses.insert(r.substr(11, 10)).second);
      EXPECT_TRUE(names.insert(r.substr(46, 36)).second) << Cp932ToUtf8(r.substr(46, 36));
    }
  }
  EXPECT_EQ(static_cast<int>(horses.size()), Small().summary.horses);
  // This pass needs the set of horses complete, so it runs after all the UM files have been read.
  for (const auto& e : fs::directory_iterator(Small().folder + "RACE")) {
    if (e.path().filename().string().substr(0, 2) != "SE") continue;
    for (const std::string& r : Records(ReadBytes(e.path()))) EXPECT_TRUE(horses.count(r.substr(30, 10))) << r.substr(30, 10);
  }
}

TEST(SourceGenerator, TheSameSeedGivesTheSameBytes) {
  const fs::path root = Small().root;
  // These options must match those in SmallSource, or the first comparison would fail without any
  // fault in the generator.
  SourceOptions options;
  options.size = SourceSize::kSmall;
  options.seed = 7;
  options.anchor = kFixedSourceAnchor;
  GenerateSource((root / "again").string(), options);
  // The maps are compared inside EXPECT_TRUE so that a failure does not print the bytes of both
  // sources.
  EXPECT_TRUE(test::Snapshot(root / "again") == test::Snapshot(root / "src"));
  options.seed = 8;
  GenerateSource((root / "other").string(), options);
  EXPECT_FALSE(test::Snapshot(root / "other") == test::Snapshot(root / "src"));
}

TEST(SourceGenerator, RefusesAFolderInUseAndAnAnchorThatIsNoDate) {
  const fs::path root = Small().root / "refusals";
  fs::create_directories(root / "used");
  {
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // generator looks at the folder.
    std::ofstream(root / "used" / "keep.txt") << "mine";
  }
  SourceOptions options;
  options.size = SourceSize::kSmall;
  EXPECT_THROW(GenerateSource((root / "used").string(), options), std::runtime_error);
  EXPECT_EQ(ReadBytes(root / "used" / "keep.txt"), "mine");
  // In turn: a day 32, seven digits, nothing at all, and a letter l in place of the last digit.
  for (const char* anchor : {"20241232", "2024122", "", "1949123l"}) {
    options.anchor = anchor;
    EXPECT_THROW(GenerateSource((root / "undated").string(), options), std::runtime_error) << anchor;
    EXPECT_FALSE(fs::exists(root / "undated")) << anchor;
    // A refusal must come before any output, so neither the target nor its ".partial" neighbour
    // may exist.
    EXPECT_FALSE(fs::exists(root / "undated.partial")) << anchor;
  }
}

TEST(SourceGenerator, TheComingRaceDayIsTheFirstRaceDayOnOrAfterTheAnchor) {
  // An empty result means that the anchor is refused. For 20991231, a Thursday, the weekend of 2
  // and 3 January still falls in the break, so the answer is Saturday 9 January.
  const std::map<std::string, std::string> cases = {
      {"20241222", "20241222"},  // a Sunday: itself
      {"20241221", "20241221"},  // a Saturday: itself
      {"20241216", "20241221"},  // a Monday: that week's Saturday
      {"20241218", "20241221"},
      {"20241227", "20241228"},  // the last Saturday before the New Year break
      {"20241229", "20250105"},  // inside the break: the first race day after it
      {"20250104", "20250105"},
      {"20240229", "20240302"},
      {"20991231", "21000109"},
      // No date, or a year whose oldest pedigrees would not keep four digits.
      {"20241232", ""}, {"2024122", ""}, {"2024-1-2", ""}, {"", ""}, {"19491231", ""}, {"99900101", ""},
  };
  for (const auto& [anchor, coming] : cases) EXPECT_EQ(ComingRaceDate(anchor), coming) << anchor;
}

TEST(SourceGenerator, TheAnchorDatesTheWholeSource) {
  const fs::path root = Small().root / "dated";
  SourceOptions options;
  options.size = SourceSize::kSmall;
  options.seed = 7;
  options.anchor = "20250604";  // a Wednesday
  const SourceSummary s = GenerateSource(root.string(), options);
  // From Wednesday 4 June the next race day is Saturday the 7th, and the results come from the
  // weekend before, 31 May and 1 June.
  EXPECT_EQ(s.coming_race_day, "20250607");
  EXPECT_EQ(s.first_race_day, "20250531");
  EXPECT_EQ(s.last_result_day, "20250601");
  EXPECT_EQ(s.race_days, 2);
  // Races: results of the last weekend, the Saturday's entries, the special races of the week after.
  std::set<std::string> result_days, entry_days;
  for (const auto& e : fs::directory_iterator(root / "RACE")) {
    if (e.path().filename().string().substr(0, 2) != "RA") continue;
    for (const std::string& ra : Records(ReadBytes(e.path()))) {
      const std::string date = ra.substr(11, 8);
      (ra.substr(2, 1) == "7" ? result_days : entry_days).insert(date);
    }
  }
  EXPECT_EQ(result_days, (std::set<std::string>{"20250531", "20250601"}));
  EXPECT_EQ(entry_days, (std::set<std::string>{"20250607"}));
  EXPECT_FALSE(Records(ReadBytes(root / "realtime/0B11/20250607.txt")).empty());
  // Every file is out by the start of the anchor day, the Saturday's entries (due on Friday) too, and their
  // records are made that day (RA MakeDate: bytes 4-11).
  std::map<std::string, std::string> stamps;
  for (const char* id : {"RACE", "TOKU", "DIFN", "BLDN", "HOYU", "SNPN", "SLOP"}) {
    for (const std::string& line : Records(ReadBytes(root / id / "manifest.txt"))) {
      const std::string stamp = line.substr(line.find(' ') + 1, 14);
      // Stamps from all these folders share one map, keyed by file name alone; the names looked up
      // below carry their kind and date.
      stamps[line.substr(0, line.find(' '))] = stamp;
      EXPECT_GE(stamp, "20250515000000") << id << " " << line;
      EXPECT_LE(stamp, "20250604000000") << id << " " << line;
    }
  }
  // Entries due on Friday 6 June would lie after the anchor, so their stamp is held at the start
  // of 4 June.
  EXPECT_EQ(stamps["RA20250607.txt"], "20250604000000");
  EXPECT_EQ(stamps["HC20250607.txt"], "20250604000000");
  EXPECT_EQ(stamps["RA20250601.txt"], "20250602090000") << "results the morning after";
  EXPECT_EQ(ReadBytes(root / "RACE/RA20250607.txt").substr(3, 8), "20250604");
  // The horses are two to nine years old in the data's year.
  for (const auto& e : fs::directory_iterator(root / "RACE")) {
    if (e.path().filename().string().substr(0, 2) != "SE") continue;
    for (const std::string& se : Records(ReadBytes(e.path()))) {
      // The horse number opens with the year of birth: nine years old in 2025 gives 2016, and two
      // years old gives 2023.
      EXPECT_GE(se.substr(30, 4), "2016");
      EXPECT_LE(se.substr(30, 4), "2023");
    }
  }
}

TEST(SourceGenerator, SizesByName) {
  // Each accepted name differs from the size already held, so a call that returned true without
  // setting it would be noticed.
  SourceSize size = SourceSize::kDemo;
  EXPECT_TRUE(ParseSourceSize("small", size));
  EXPECT_EQ(size, SourceSize::kSmall);
  EXPECT_TRUE(ParseSourceSize("large", size));
  EXPECT_EQ(size, SourceSize::kLarge);
  EXPECT_TRUE(ParseSourceSize("demo", size));
  EXPECT_EQ(size, SourceSize::kDemo);
  EXPECT_FALSE(ParseSourceSize("huge", size));
}

}  // namespace
}  // namespace kelto
