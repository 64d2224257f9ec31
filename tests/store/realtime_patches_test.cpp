/*
 * Checks how realtime announcements are written over single fields of stored SE and RA lines, in
 * place and without changing the length of the file. A test writes its lines through WriteSe or
 * WriteRa, which hand back the content as written; With lays the expected bytes over that copy,
 * and the whole file is compared after the update, so a byte touched anywhere else fails too.
 * Where a test makes several updates, the expected content is carried on from one to the next,
 * because the file keeps the earlier patches. The last tests cover updates that find nothing,
 * values that do not fit and a line cut short.
 */
#include "store/realtime_patches.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/fs/files.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "tests/store/store_line_fixture.h"

namespace kelto {
namespace {

using namespace testing_support;

// `content` with `value` at 1-based position `pos` of line `line_index` (lines of `length` bytes).
std::string With(std::string content, int length, int line_index, int pos, const std::string& value) {
  content.replace(static_cast<std::size_t>(line_index * length + pos - 1), value.size(), value);
  return content;
}

class RealtimePatchTest : public TempStoreTest {
 protected:
  std::string SePath() const { return SeFilePath("2023", "0521", "05"); }
  std::string RaPath() const { return RaFilePath("2023", "0521", "05"); }
  std::string WriteSe(const std::vector<std::string>& lines) {
    const std::string all = Concat(lines);
    WriteAll(SePath(), all);
    return all;
  }
  std::string WriteRa(const std::vector<std::string>& lines) {
    const std::string all = Concat(lines);
    WriteAll(RaPath(), all);
    return all;
  }
};

// ---- runner lines ---------------------------------------------------------------------------------------

TEST_F(RealtimePatchTest, OddsGoIntoTheRunnersLineWhateverItsDivision) {
  const std::string before = WriteSe({SeLine({"7", "11", "01"}, 1), SeLine({"1", "11", "05"}, 2),
                                      SeLine({"1", "12", "05"}, 3)});
  UpdateStoredOdds("2023", "0521", "05", "11", "05", "12", "3");
  std::string expected = With(before, 566, 1, 358, "12  ");
  expected = With(expected, 566, 1, 362, "3 ");
  EXPECT_EQ(ReadWhole(SePath()), expected);

  // A result line takes the odds too.
  UpdateStoredOdds("2023", "0521", "05", "11", "01", "1234", "12");
  expected = With(expected, 566, 0, 358, "123412");
  EXPECT_EQ(ReadWhole(SePath()), expected);
}

TEST_F(RealtimePatchTest, WeightOfAnUnnumberedRunnerGoesByName) {
  const std::string before = WriteSe({SeLine({"1", "11", "00", "ABD"}, 1), SeLine({"1", "11", "00", "ABC"}, 2),
                                      SeLine({"7", "11", "05", "XYZ"}, 3)});
  UpdateStoredHorseWeight("2023", "0521", "05", "11", "00", "ABC", "480", "+", "6");
  // Three bytes, one for the sign and three more: 480, +, then 6 with two blanks. That fills 323
  // to 329, right up to the scratch code at 330.
  std::string expected = With(before, 566, 1, 323, "480+6  ");
  EXPECT_EQ(ReadWhole(SePath()), expected);

  // With a horse number the name plays no part; a result line is reached too.
  UpdateStoredHorseWeight("2023", "0521", "05", "11", "05", "OTHER", "502", "-", "10");
  expected = With(expected, 566, 2, 323, "502-10 ");
  EXPECT_EQ(ReadWhole(SePath()), expected);

  // An unnumbered runner whose name is not there changes nothing.
  UpdateStoredHorseWeight("2023", "0521", "05", "11", "00", "NONE", "400", "+", "2");
  EXPECT_EQ(ReadWhole(SePath()), expected);
}

TEST_F(RealtimePatchTest, ScratchReachesOnlyEntryAndCardLines) {
  const std::string before = WriteSe({SeLine({"7", "11", "03"}, 1), SeLine({"2", "11", "04"}, 2),
                                      SeLine({"0", "11", "06"}, 3), SeLine({"7", "11", "08"}, 4),
                                      SeLine({"1", "11", "08"}, 5)});
  UpdateStoredScratch("2023", "0521", "05", "11", "03", "HORSE", "1");
  UpdateStoredScratch("2023", "0521", "05", "11", "06", "HORSE", "1");
  EXPECT_EQ(ReadWhole(SePath()), before);

  UpdateStoredScratch("2023", "0521", "05", "11", "04", "HORSE", "2");
  std::string expected = With(before, 566, 1, 330, "2");
  // The first line of horse 08 is a result: the scan goes on to the next line of the horse.
  UpdateStoredScratch("2023", "0521", "05", "11", "08", "HORSE", "1");
  expected = With(expected, 566, 4, 330, "1");
  EXPECT_EQ(ReadWhole(SePath()), expected);
}

TEST_F(RealtimePatchTest, JockeyChangeWritesBothBlocksAroundTheBlinker) {
  const std::string before = WriteSe({SeLine({"1", "11", "01"}, 1), SeLine({"2", "11", "02"}, 2)});
  UpdateStoredJockeyChange("2023", "0521", "05", "11", "02", "HORSE", "570", "01126", "OLDJOCK", "1", "560",
                           "01127", "NEWJ", "");
  // The call gives the old values first and then the new ones, but the line stores new before old,
  // pair by pair: 560, then 570.
  std::string expected = With(before, 566, 1, 287, "560570");
  // Two codes of five bytes, two names filled to eight and two marks of one byte make 28, from 295
  // to 322. The new mark is an empty string and is stored as a blank, so the earlier byte does not
  // survive.
  expected = With(expected, 566, 1, 295, "0112701126NEWJ    OLDJOCK  1");
  ASSERT_EQ(expected.size(), before.size());
  const std::string after = ReadWhole(SePath());
  EXPECT_EQ(after, expected);
  EXPECT_EQ(At(after, 566 + 293, 2), At(before, 566 + 293, 2));  // Blinker and the reserved byte stay
}

// ---- race lines -----------------------------------------------------------------------------------------

TEST_F(RealtimePatchTest, StartTimeKeepsTheOldTimeBeside) {
  Race card, result;
  card.hasso_time = "1010";
  result.race = "12";
  result.data_kubun = "7";
  const std::string before = WriteRa({RaLine(card, 1), RaLine(result, 2)});
  UpdateStoredStartTime("2023", "0521", "05", "11", "1010", "1025");
  UpdateStoredStartTime("2023", "0521", "05", "12", "1500", "1530");
  // Eight bytes from 872: the new time 1025, then the old 1010. Race 12 has DataKubun 7, so its
  // line stays as it is.
  EXPECT_EQ(ReadWhole(RaPath()), With(before, 1270, 0, 872, "10251010"));
}

TEST_F(RealtimePatchTest, CourseChangeOfAResultRaceStillReachesItsCardLines) {
  Race result, card;
  result.data_kubun = "7";
  card.race = "12";
  card.data_kubun = "1";
  const std::string ra_before = WriteRa({RaLine(result, 1), RaLine(card, 2)});
  const std::string se_before = WriteSe({
      SeLine({"7", "11", "01"}, 10), SeLine({"2", "11", "02"}, 11),  // race 11: a result and a card line
      SeLine({"1", "12", "01"}, 12), SeLine({"1", "10", "01"}, 13),  // race 12, then race 10
      SeLine({"1", "12", "02"}, 14),                                  // race 12 again, stored later
  });
  UpdateStoredCourseChange("2023", "0521", "05", "11", "1600", "11", "1800", "24");
  EXPECT_EQ(ReadWhole(RaPath()), ra_before);
  // The race line of 11 is a result and stays, yet the card line of the same race in the SE file
  // is patched: a line goes by its own DataKubun. The field takes the new track 24 and then the
  // new distance 1800; the old ones are not kept here.
  std::string se_expected = With(se_before, 566, 1, 536, "241800");
  EXPECT_EQ(ReadWhole(SePath()), se_expected);

  UpdateStoredCourseChange("2023", "0521", "05", "12", "2000", "17", "2400", "18");
  // The race line keeps both states in twelve bytes: new distance 2400, old 2000, new track 18,
  // old 17. Distance comes before track, the reverse of the SE line.
  EXPECT_EQ(ReadWhole(RaPath()), With(ra_before, 1270, 1, 696, "240020001817"));
  se_expected = With(se_expected, 566, 2, 536, "182400");
  // A line of race 10 lies between the two lines of race 12, so the update has to read on past
  // another race to reach this one.
  se_expected = With(se_expected, 566, 4, 536, "182400");
  EXPECT_EQ(ReadWhole(SePath()), se_expected);
}

TEST_F(RealtimePatchTest, CourseChangeWithoutTheRaceFileLeavesRunnerLines) {
  const std::string se_before = WriteSe({SeLine({"1", "11", "01"}, 1)});
  // In the test above a result line in the RA file did not hold back the runner lines. Here there
  // is no RA file at all, and the runner line is left alone although it is an entry line; the file
  // is not created either.
  UpdateStoredCourseChange("2023", "0521", "05", "11", "1600", "11", "1800", "24");
  EXPECT_EQ(ReadWhole(SePath()), se_before);
  EXPECT_FALSE(FileExists(RaPath()));
}

TEST_F(RealtimePatchTest, GoingReachesOnlyTheSurfacesARaceRunsOn) {
  // Stored weather and goings "1"; the announcement brings weather "3", turf "2" and dirt "4".
  struct Track {
    const char* track_cd;
    const char* both;  // turf and dirt going after each announcement
    const char* turf_only;
    const char* dirt_only;
  };
  // Track 52 changes only when both goings are announced: 24 for both, but 11 when either is 0.
  // Tracks 51 and 59 go like turf and leave the dirt byte alone, and 00 and 60 take neither going.
  const Track tracks[] = {
      {"11", "21", "21", "11"}, {"22", "21", "21", "11"},  // turf
      {"23", "14", "11", "14"}, {"29", "14", "11", "14"},  // dirt
      {"52", "24", "11", "11"},                            // jump over turf and dirt
      {"51", "21", "21", "11"}, {"59", "21", "21", "11"},  // other jumps
      {"00", "11", "11", "11"}, {"60", "11", "11", "11"},  // anything else
  };
  struct Announcement {
    const char* name;
    const char* turf;
    const char* dirt;
  };
  const Announcement announcements[] = {
      {"both", "2", "4"}, {"turf only", "2", "0"}, {"dirt only", "0", "4"}, {"neither", "0", ""}};
  for (const Announcement& a : announcements) {
    SCOPED_TRACE(a.name);
    std::vector<std::string> lines;
    int n = 0;
    for (const Track& t : tracks) {
      Race r;
      r.race = IntToStr(100 + ++n).substr(1);  // "01", "02", ...
      r.track_cd = t.track_cd;
      lines.push_back(RaLine(r, static_cast<unsigned>(n)));
    }
    // The file is written afresh for each announcement, so the goings start from 11 again and no
    // patch of the round before shows through.
    const std::string before = WriteRa(lines);
    UpdateStoredWeatherGoing("2023", "0521", "1000", "05", "3", a.turf, a.dirt);
    std::string expected = before;
    for (std::size_t i = 0; i < std::size(tracks); ++i) {
      const Track& t = tracks[i];
      // One side is made a std::string so that the text is compared; two const char pointers would
      // compare addresses.
      const std::string goings = a.name == std::string("both")        ? t.both
                                 : a.name == std::string("turf only") ? t.turf_only
                                 : a.name == std::string("dirt only") ? t.dirt_only
                                                                      : "11";
      // Weather is the first of the three bytes from 886, before turf and dirt. It becomes 3 on
      // all the tracks, even for 00 and for the announcement without a going, where the result is
      // 311.
      expected = With(expected, 1270, static_cast<int>(i), 886, "3" + goings);
    }
    EXPECT_EQ(ReadWhole(RaPath()), expected);
  }
}

TEST_F(RealtimePatchTest, WeatherReachesCardLinesOfTheDayAndCourseFromTheAnnouncement) {
  Race early, late, entries, other_course, other_day, late_dirt;
  early.hasso_time = "1005";
  late.race = "02";
  late.hasso_time = "1010";
  entries.race = "03";
  entries.data_kubun = "1";
  other_course.jyo = "06";
  other_day.month_day = "0520";
  late_dirt.race = "04";
  late_dirt.track_cd = "24";
  late_dirt.hasso_time = "1040";
  const std::string before = WriteRa({RaLine(early, 1), RaLine(late, 2), RaLine(entries, 3),
                                      RaLine(other_course, 4), RaLine(other_day, 5), RaLine(late_dirt, 6)});
  // Weather "0" keeps the stored weather; a blank weather code does the same.
  UpdateStoredWeatherGoing("2023", "0521", "1010", "05", "0", "2", "0");
  std::string expected = With(before, 1270, 1, 886, "12");
  EXPECT_EQ(ReadWhole(RaPath()), expected);
  UpdateStoredWeatherGoing("2023", "0521", "1010", "05", "", "3", "5");
  expected = With(expected, 1270, 1, 886, "13");
  expected = With(expected, 1270, 5, 886, "115");
  EXPECT_EQ(ReadWhole(RaPath()), expected);
  UpdateStoredWeatherGoing("2023", "0521", "1030", "05", "4", "0", "0");
  expected = With(expected, 1270, 5, 886, "4");
  EXPECT_EQ(ReadWhole(RaPath()), expected);
}

TEST_F(RealtimePatchTest, TurfAnnouncementAfterATurfStartLeavesTheDay) {
  Race turf, dirt;
  turf.hasso_time = "1005";
  dirt.race = "02";
  dirt.track_cd = "24";
  dirt.hasso_time = "1040";
  const std::string before = WriteRa({RaLine(turf, 1), RaLine(dirt, 2)});
  // The turf race started at 1005, before the announcement, and the race still to come is on dirt,
  // for which the 0 brings nothing. With weather 0 as well, not a byte changes.
  UpdateStoredWeatherGoing("2023", "0521", "1010", "05", "0", "2", "0");
  EXPECT_EQ(ReadWhole(RaPath()), before);
}

// ---- nothing to patch -----------------------------------------------------------------------------------

TEST_F(RealtimePatchTest, MissingFilesAndLinesChangeNothing) {
  UpdateStoredOdds("2023", "0521", "05", "11", "05", "12", "3");
  UpdateStoredHorseWeight("2023", "0521", "05", "11", "05", "A", "480", "+", "6");
  UpdateStoredScratch("2023", "0521", "05", "11", "05", "A", "1");
  UpdateStoredJockeyChange("2023", "0521", "05", "11", "05", "A", "570", "01126", "A", "1", "560", "01127", "B", "");
  UpdateStoredStartTime("2023", "0521", "05", "11", "1010", "1025");
  UpdateStoredCourseChange("2023", "0521", "05", "11", "1600", "11", "1800", "24");
  UpdateStoredWeatherGoing("2023", "0521", "1000", "05", "3", "2", "4");
  // None of the seven updates may create the file it would have patched.
  EXPECT_TRUE(AllFiles().empty());

  const std::string se = WriteSe({SeLine({"1", "11", "01"}, 1)});
  const std::string ra = WriteRa({RaLine(Race{}, 2)});
  // The first five calls each miss by one part of the key: horse 09, race 12, the one-digit horse
  // 1, race 10, the day 0522. The year in the last one has four characters but no digits; it must
  // change neither file nor add a third.
  UpdateStoredOdds("2023", "0521", "05", "11", "09", "12", "3");
  UpdateStoredOdds("2023", "0521", "05", "12", "01", "12", "3");
  UpdateStoredOdds("2023", "0521", "05", "11", "1", "12", "3");
  UpdateStoredStartTime("2023", "0521", "05", "10", "1010", "1025");
  UpdateStoredWeatherGoing("2023", "0522", "1000", "05", "3", "2", "4");
  UpdateStoredOdds("../.", "0521", "05", "11", "01", "12", "3");
  EXPECT_EQ(ReadWhole(SePath()), se);
  EXPECT_EQ(ReadWhole(RaPath()), ra);
  EXPECT_EQ(AllFiles().size(), 2u);
}

TEST_F(RealtimePatchTest, ValueWiderThanItsFieldIsRefused) {
  const std::string se = WriteSe({SeLine({"1", "11", "01"}, 1)});
  // 12345 is five bytes for the four at 358, and 12 is two for the one at 330. Written whole, they
  // would run into the next field, so the update throws and the file must be as it was.
  EXPECT_THROW(UpdateStoredOdds("2023", "0521", "05", "11", "01", "12345", "3"), std::invalid_argument);
  EXPECT_THROW(UpdateStoredScratch("2023", "0521", "05", "11", "01", "HORSE", "12"), std::invalid_argument);
  EXPECT_EQ(ReadWhole(SePath()), se);
}

TEST_F(RealtimePatchTest, DamagedTailIsPatchedOnlyWithinWhatItHolds) {
  const std::string whole = SeLine({"1", "11", "01"}, 1);
  const std::string piece = SeLine({"1", "11", "02"}, 2).substr(0, 400);
  WriteAll(SePath(), whole + piece);
  // The piece holds 400 bytes, so the odds at 358 to 363 lie inside it and are patched, although
  // the line is short of its 566.
  UpdateStoredOdds("2023", "0521", "05", "11", "02", "45", "7");
  EXPECT_EQ(ReadWhole(SePath()), whole + With(piece, 400, 0, 358, "45  7 "));

  // At 300 bytes the piece ends before 358. Writing there would lengthen the file, so it has to
  // stay as it is.
  WriteAll(SePath(), whole + piece.substr(0, 300));
  UpdateStoredOdds("2023", "0521", "05", "11", "02", "45", "7");
  EXPECT_EQ(ReadWhole(SePath()), whole + piece.substr(0, 300));
}

}  // namespace
}  // namespace kelto
