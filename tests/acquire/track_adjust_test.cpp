// The one-race track-variant adjustment: what the rows show, which values are stored and how, and when the
// race cannot be adjusted.
#include "acquire/track_adjust.h"

#include <gtest/gtest.h>

#include "figures/track_variant.h"
#include "platform/text/sj.h"
#include "store/window_handover.h"
#include "tests/figures/figure_store_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::figure_test;

class TrackAdjustTest : public FigureStore {
 protected:
  void SetUp() override {
    FigureStore::SetUp();
    ResetWindowHandover();
    Race race;  // 2023-05-21 東京 11R 芝1600, class points +6
    StoreRaceWithRunners(race, ThreeAlike("1345", "349"));
    // The form learns which race to open from these two globals alone, so they are set after the
    // hand-over reset.
    TrackAdjustDate = "20230521";
    TrackAdjustRaceLabel = "東京11R"_sj;
  }
  void TearDown() override {
    ResetWindowHandover();
    FigureStore::TearDown();
  }
};

TEST_F(TrackAdjustTest, OpeningShowsTheComputedAndTheStoredVariants) {
  TrackAdjustForm form;
  const DialogOutcome out = form.FormCreate();
  EXPECT_TRUE(out.message.empty());
  EXPECT_EQ(form.caption, "馬場調整- 2023.05.21 東京11R"_sj);
  // The label "東京11R" has been split into course code "05" and race number "11", the two keys
  // under which variants are stored.
  EXPECT_EQ(form.JyoCD(), "05");
  EXPECT_EQ(form.RaceNum(), "11");
  EXPECT_EQ(form.stxtFsRw, "+06");
  EXPECT_EQ(form.stxtFsLs, "+06");
  // Nothing stored yet: the missing-value marker.
  EXPECT_EQ(form.stxtBfRw, "****");
  EXPECT_EQ(form.stxtNwLs, "****");
  EXPECT_TRUE(form.btnUpd_enabled);
}

TEST_F(TrackAdjustTest, AnAdjustmentChangesTheStoredCellsOnly) {
  // Another race of the same day is stored first, so the day's line exists before the form opens.
  // That lets the test see that race 03 keeps its cell, and makes race 11 an empty cell in place
  // of a missing line.
  WriteTrackVariant("2023", "0521", "05", "03", "+01 +02 D");
  // Each value is stored as three characters and a blank: "5" becomes "+05 " and "-5" becomes "-05
  // ". From 100 up the sign gives way to the third digit, so "150" becomes "150 ". An unsigned and
  // a signed zero both become "+00 ".
  const struct {
    const char* rw;
    const char* ls;
    const char* stored;
  } rows[] = {{"5", "-5", "+05 -05 "}, {"+05", "150", "+05 150 "}, {"199", "-99", "199 -99 "}, {"0", "+0", "+00 +00 "}};
  TrackAdjustForm form;
  form.FormCreate();
  for (const auto& row : rows) {
    form.edtAdRw = row.rw;
    form.edtAdLs = row.ls;
    EXPECT_TRUE(form.btnUpdClick().message.empty());
    EXPECT_EQ(ReadTrackVariant("20230521", "05", "11", ""), row.stored);
    // The labels carry no trailing blank, so adding one after each must rebuild the stored cell,
    // as in "+05" and "-05" giving "+05 -05 ".
    EXPECT_EQ(form.stxtNwRw + " " + form.stxtNwLs + " ", row.stored);
    EXPECT_TRUE(form.btnUpd_enabled);
  }
  EXPECT_EQ(form.stxtBfRw, "***");  // the opening's value (an empty cell of the day's line) stays
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "03", ""), "+01 +02 ");
  // Two values of four characters each; the letter that WriteTrackVariant takes after them is not
  // part of what the reader returns.
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "11", "").size(), 8u);
}

TEST_F(TrackAdjustTest, ValuesOutOfRangeAreRefusedWithTheFocusOnTheWrongOne) {
  TrackAdjustForm form;
  form.FormCreate();
  // Exactly one field is wrong in each row, so the focus has a single right answer. -100 and 200
  // lie one step outside the accepted -99 to 199; "" and "+-1" are not numbers.
  const struct {
    const char* rw;
    const char* ls;
    TrackAdjustForm::Focus focus;
  } rows[] = {{"-100", "0", TrackAdjustForm::Focus::kRw},
              {"0", "200", TrackAdjustForm::Focus::kLs},
              {"", "0", TrackAdjustForm::Focus::kRw},
              {"5", "+-1", TrackAdjustForm::Focus::kLs}};
  for (const auto& row : rows) {
    form.edtAdRw = row.rw;
    form.edtAdLs = row.ls;
    // Set back for each row, so that a focus left by the row before cannot satisfy the check.
    TrackAdjustForm::Focus focus = TrackAdjustForm::Focus::kNone;
    const DialogOutcome out = form.btnUpdClick(&focus);
    EXPECT_EQ(out.message, "有効な値を入力してください"_sj);
    EXPECT_EQ(out.icon, MessageIcon::kError);
    EXPECT_EQ(focus, row.focus) << row.rw << " " << row.ls;
  }
  // None of the refused rows wrote anything. With no line for the day the reader gives eight
  // asterisks, unlike the "*** *** " of an empty cell in an existing line.
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "11", ""), "********");
  // Backspace and tab have to pass so that the field can still be edited and left by keyboard.
  for (char c : std::string("+-0123456789\b\t")) EXPECT_TRUE(TrackAdjustForm::KeyPasses(c)) << int(c);
  for (char c : std::string("a .*\r")) EXPECT_FALSE(TrackAdjustForm::KeyPasses(c)) << int(c);
}

TEST_F(TrackAdjustTest, AnUnfinalRaceOrACourseWithoutStandardsCannotBeAdjusted) {
  Race unfinal;
  unfinal.race_num = "10";
  // This race merely turns the update button off, without a message; the missing standard time
  // further down is reported as an error as well.
  unfinal.data_kubun = "5";
  StoreRace(unfinal);
  TrackAdjustRaceLabel = "東京10R"_sj;
  TrackAdjustForm a;
  EXPECT_TRUE(a.FormCreate().message.empty());
  EXPECT_FALSE(a.btnUpd_enabled);

  Race odd;
  odd.race_num = "09";
  // No standard time exists for this distance, and the message names the course, surface and
  // distance so that the user can tell why.
  odd.kyori = "1111";
  StoreRaceWithRunners(odd, ThreeAlike("1100", "349"));
  TrackAdjustRaceLabel = "東京09R"_sj;
  TrackAdjustForm b;
  const DialogOutcome out = b.FormCreate();
  EXPECT_EQ(out.message, "東京芝1111の基準タイムがないため、\r\n当レースの馬場調整はできません"_sj);
  EXPECT_EQ(out.icon, MessageIcon::kError);
  EXPECT_FALSE(b.btnUpd_enabled);
}

}  // namespace
}  // namespace kelto
