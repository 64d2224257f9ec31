// The two rebuild dialogs' runs: the bar's range and moves, a cancel told in the caption and cleared, the
// messages at the end, the period's bounds.
#include "acquire/track_rebuild_forms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acquire/settings_file.h"
#include "figures/track_variant.h"
#include "platform/text/sj.h"
#include "tests/figures/figure_store_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::figure_test;

class TrackRebuildFormsTest : public FigureStore {
 protected:
  void SetUp() override {
    FigureStore::SetUp();
    // Two days with three races each: a full rebuild therefore counts to 6, and a rebuild of one
    // day to 3.
    for (const char* day : {"0520", "0521"})
      for (const char* race_num : {"01", "02", "03"}) {
        Race race;
        race.month_day = day;
        race.race_num = race_num;
        StoreRaceWithRunners(race, ThreeAlike("1345", "349"));
      }
  }
  void TearDown() override {
    ResetSettingsMirrors();
    FigureStore::TearDown();
  }
  template <typename Form>
  void Watch(Form& form) {
    // Messages and poll switches are recorded in order instead of reaching the screen or a real
    // poll. The callbacks hold a pointer to the fixture, which outlives the forms because those
    // are locals of the test body.
    form.outside.message = [this](const std::string& text, MessageIcon) { messages_.push_back(text); };
    form.outside.video_poll = [this](bool running) { poll_.push_back(running); };
  }
  std::vector<std::string> messages_;
  std::vector<bool> poll_;
};

TEST_F(TrackRebuildFormsTest, AFullRebuildMovesTheBarAndEndsWithItsMessage) {
  // Decides whether the poll is switched back on after the run. With it the record is off, then
  // on; the cancel test leaves it alone and sees just the off.
  VideoPollEnabled = true;
  TrackRebuildAllForm form;
  Watch(form);
  std::vector<int> positions;
  form.outside.pump = [&] {
    // No timer fires by itself here, so the tick is called by hand to bring the bar up to date
    // before its position is noted.
    form.Timer1Timer();
    positions.push_back(form.bar_position);
    EXPECT_FALSE(form.btnStart_enabled);
    EXPECT_FALSE(form.btnClose_enabled);
    EXPECT_TRUE(form.btnCancel_enabled);
    EXPECT_EQ(form.caption, "馬場データの再作成(馬場データ作成中)"_sj);
  };
  form.btnStartClick();
  EXPECT_EQ(form.bar_max, 6);
  ASSERT_FALSE(positions.empty());
  EXPECT_EQ(positions.front(), 0);
  EXPECT_EQ(positions.back(), 5);  // the pump follows a race's write, before it is counted
  // The last pump saw 5, so the final step to 6 is made by the run itself and does not wait for
  // another tick.
  EXPECT_EQ(form.bar_position, 6);
  EXPECT_EQ(messages_, std::vector<std::string>{"馬場データ再作成が終了しました"_sj});
  EXPECT_EQ(form.caption, "馬場データの再作成"_sj);
  EXPECT_EQ(poll_, (std::vector<bool>{false, true}));
  EXPECT_TRUE(form.btnStart_enabled);
  EXPECT_FALSE(form.btnCancel_enabled);
  // Read back from the store, to show that the rebuilt set is the one in use once the run has
  // ended.
  EXPECT_EQ(ReadTrackVariant("20230520", "05", "02", ""), "+06 +06 ");
}

TEST_F(TrackRebuildFormsTest, ACancelIsToldInTheCaptionAndClearedAndKeepsTheEarlierVariants) {
  // The value differs from the +06 that a rebuild computes for these races, so reading +09
  // afterwards proves that the earlier set survived.
  WriteTrackVariant("2023", "0520", "05", "01", "+09 +09 T");  // an earlier set's
  TrackRebuildAllForm form;
  Watch(form);
  form.outside.pump = [&] {
    // The pump runs after a race is written and before it is counted, so a count of 2 means the
    // third race is in work. The cancel lets that race finish, which gives 3 below.
    if (TrackBuildProgress == 2) form.btnCancelClick();
  };
  form.btnStartClick();
  EXPECT_EQ(form.caption, "馬場データの再作成(馬場データの作成を中止しました)"_sj);
  // The abort flag is a global and not part of the form, so the run has to lower it itself or it
  // would still be up when another run starts.
  EXPECT_FALSE(TrackBuildAbort);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(TrackBuildProgress, 3);  // the race in work is finished and counted
  EXPECT_EQ(poll_, std::vector<bool>{false});  // the poll stays off when it is not wanted
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "03", ""), "********");
  EXPECT_EQ(ReadTrackVariant("20230520", "05", "01", ""), "+09 +09 ");  // the new set never took its place
  EXPECT_EQ(ReadTrackVariant("20230520", "05", "02", ""), "*** *** ");  // an empty cell of that line
}

TEST_F(TrackRebuildFormsTest, APeriodRebuildsItsDaysOnly) {
  TrackRebuildPeriodForm form;
  Watch(form);
  EXPECT_EQ(form.from_date.size(), 8u);
  // Both bounds are inclusive: the same date twice still rebuilds that day's three races.
  form.from_date = form.to_date = "20230521";
  form.btnUpdClick();
  EXPECT_EQ(messages_, std::vector<std::string>{"馬場データ更新が終了しました"_sj});
  EXPECT_EQ(TrackBuildProgress, 3);
  EXPECT_EQ(form.bar_position, form.bar_max);
  EXPECT_EQ(ReadTrackVariant("20230521", "05", "01", ""), "+06 +06 ");
  // The day before lies outside the period and has no line at all, hence the eight asterisks.
  EXPECT_EQ(ReadTrackVariant("20230520", "05", "01", ""), "********");

  messages_.clear();
  // A valid period without races ends with its own message and not with the one for a finished
  // update.
  form.from_date = "20230601";
  form.to_date = "20230630";
  form.btnUpdClick();
  EXPECT_EQ(messages_, std::vector<std::string>{"該当する期間のデータはありません"_sj});

  messages_.clear();
  // The start is one day after the end. The run is refused with a message, and the button stays
  // enabled so that the dates can be corrected in the same dialog.
  form.from_date = "20230522";
  form.to_date = "20230521";
  form.btnUpdClick();
  EXPECT_EQ(messages_, std::vector<std::string>{"開始と終了の順序を正しく設定してください"_sj});
  EXPECT_TRUE(form.btnUpd_enabled);
}

TEST_F(TrackRebuildFormsTest, ACancelledPeriodSaysSo) {
  TrackRebuildPeriodForm form;
  Watch(form);
  form.from_date = "20230101";
  form.to_date = "20231231";
  form.outside.pump = [&] {
    form.Timer1Timer();
    // Cancels while the second race is in work, long before the six races of the year are done.
    if (TrackBuildProgress == 1) form.btnCancelClick();
  };
  form.btnUpdClick();
  EXPECT_EQ(form.caption, "期間内の馬場データ更新(馬場データの更新を中止しました)"_sj);
  EXPECT_FALSE(TrackBuildAbort);
  EXPECT_TRUE(messages_.empty());
  // The date pickers must be usable again after a cancel, not just after a run that reaches its
  // end.
  EXPECT_TRUE(form.pickers_enabled);
}

}  // namespace
}  // namespace kelto
