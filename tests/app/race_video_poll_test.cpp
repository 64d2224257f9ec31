/*
 * Checks the poll that switches on the video buttons of open windows once the data control has a
 * video. A window's caption picks its kind, its date, race and start labels give the race key, and
 * the answer is written back into the window's button flags. The tests build such windows by hand,
 * poll them against a local control that serves two small video lists, and then read the flags and
 * the control's call log. That log shows which questions were asked, and so that a button already
 * on costs no further call.
 */
#include "app/race_video_poll.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "tests/common/test_files.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

class RaceVideoPollTest : public test::TempFolderTest {
 protected:
  RaceVideoPollTest() : TempFolderTest("kelto_poll_") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    fs::create_directories(root_ / "jvsource" / "video");
    // Race videos of Sapporo R11 and of the local meeting held at Sapporo (札チ, 58) R3; paddock of R11.
    std::ofstream(root_ / "jvsource" / "video" / "race.txt") << "202407280111\r\n202407285803\r\n";
    std::ofstream(root_ / "jvsource" / "video" / "paddock.txt") << "202407280111\r\n";
    jvlink_ = std::make_unique<LocalJVLink>(root_.string() + "/");
    ASSERT_EQ(jvlink_->Initialize("test"), 0);
  }

  // The log is not emptied in these tests, so the count covers the whole test so far, and a second
  // poll adds to the first.
  int Asked(const char* call) { return static_cast<int>(jvlink_->CallsNamed(call).size()); }

  std::unique_ptr<LocalJVLink> jvlink_;
};

// The date is fixed to the day of the fixture's video lists, so the race label and the start label
// alone decide whether a key is found there. The button flags keep their defaults.
VideoPollWindow Card(const std::string& caption, const std::string& race_label, const std::string& start) {
  VideoPollWindow w;
  w.caption = caption;
  w.lbl_Date = "20240728";
  w.lbl_RaceNum = race_label;
  w.lbl_h_time = start;
  return w;
}

TEST(VideoPollKinds, ByCaption) {
  EXPECT_EQ(VideoPollKindOf("出馬表 - 札幌11R"_sj), VideoPollKind::kRaceCard);
  EXPECT_EQ(VideoPollKindOf("レース結果 - 札幌11R"_sj), VideoPollKind::kRaceResult);
  EXPECT_EQ(VideoPollKindOf("特別登録馬 - 札幌11R"_sj), VideoPollKind::kSkip);
  EXPECT_EQ(VideoPollKindOf("競走馬データ"_sj), VideoPollKind::kSkip);
}

// The trail byte of ｏ (82 8F), then "o", 馬 and 表 hold the bytes of 出馬表: no race card for the poll.
TEST(VideoPollKinds, CaptionWordsStartOnCharacters) {
  const std::string crossing = "競走馬データ - ｏo馬表"_sj;
  // The word must be there as bytes, or the check below would show nothing about character
  // borders.
  ASSERT_NE(crossing.find("出馬表"_sj), std::string::npos);
  EXPECT_EQ(VideoPollKindOf(crossing), VideoPollKind::kSkip);
  EXPECT_EQ(VideoPollKindOf("ｏ出馬表"_sj), VideoPollKind::kRaceCard);
}

TEST(VideoPollKeys, LocalMeetingsAtJraCourses) {
  // A clock time keeps 札幌 at 01, and "--：--" moves it to 58, 函館 to 59, 新潟 to 60 and 中京 to 61. 東京
  // keeps 05 even without a time.
  struct Row {
    std::string label;
    std::string start;
    const char* key;
  } rows[] = {
      {"札幌11R"_sj, "15：25"_sj, "202407280111"},
      {"札幌03R"_sj, "--：--"_sj, "202407285803"},
      {"函館03R"_sj, "--：--"_sj, "202407285903"},
      {"新潟03R"_sj, "--：--"_sj, "202407286003"},
      {"中京03R"_sj, "--：--"_sj, "202407286103"},
      {"東京03R"_sj, "--：--"_sj, "202407280503"},
  };
  for (const Row& r : rows) {
    std::string race_num;
    EXPECT_EQ(VideoPollRaceKey(Card("出馬表"_sj, r.label, r.start), &race_num), r.key) << r.key;
  }
}

TEST_F(RaceVideoPollTest, ButtonsFollowTheVideos) {
  VideoPollWindow card = Card("出馬表 - 札幌11R"_sj, "札幌11R"_sj, "15：25"_sj);
  VideoPollWindow local = Card("出馬表 - 札幌3R"_sj, "札幌03R"_sj, "--：--"_sj);
  VideoPollWindow result = Card("レース結果 - 札幌11R"_sj, "札幌11R"_sj, "15：25"_sj);
  VideoPollWindow entries = Card("特別登録馬 - 出馬表"_sj, "札幌11R"_sj, "15：25"_sj);
  entries.caption = "特別登録馬 - 札幌11R"_sj;
  VideoPollWindow no_race = Card("出馬表"_sj, "札幌  R"_sj, "15：25"_sj);
  // Both buttons start on, so that finding them off shows the poll cleared them and did not merely
  // skip the window.
  no_race.btnVtr_enabled = true;
  no_race.btnPdk_enabled = true;
  // The poll changes the windows through these pointers, so the checks below read the same
  // objects.
  std::vector<VideoPollWindow*> windows = {&card, &local, &result, &entries, &no_race};

  PollRaceVideoAvailability(windows, *jvlink_, 490);
  EXPECT_TRUE(card.btnVtr_enabled);
  EXPECT_TRUE(card.btnPdk_enabled);
  EXPECT_TRUE(local.btnVtr_enabled);  // asked with 札チ (58)
  EXPECT_FALSE(local.btnPdk_enabled);
  EXPECT_TRUE(result.btnVtr_enabled);
  EXPECT_FALSE(result.btnPdk_enabled);
  EXPECT_FALSE(entries.btnVtr_enabled);  // not polled
  EXPECT_FALSE(no_race.btnVtr_enabled);  // no race number: disabled, not asked
  EXPECT_FALSE(no_race.btnPdk_enabled);
  // Race video is asked for card, local and result, paddock for card and local only: a result
  // window gets no paddock question.
  EXPECT_EQ(Asked("HasRaceVideo"), 3);
  EXPECT_EQ(Asked("HasVideoOfKind"), 2);

  // Enabled buttons are not asked about again; the local card's paddock is asked once more.
  PollRaceVideoAvailability(windows, *jvlink_, 490);
  EXPECT_EQ(Asked("HasRaceVideo"), 3);
  EXPECT_EQ(Asked("HasVideoOfKind"), 3);
}

TEST_F(RaceVideoPollTest, PaddockNeedsVersion430) {
  VideoPollWindow card = Card("出馬表"_sj, "札幌11R"_sj, "15：25"_sj);
  // The button starts on, so version 429 is seen to switch it off without a question. Version 430
  // is the first that asks, and the paddock list holds this race.
  card.btnPdk_enabled = true;
  std::vector<VideoPollWindow*> windows = {&card};
  PollRaceVideoAvailability(windows, *jvlink_, 429);
  EXPECT_TRUE(card.btnVtr_enabled);
  EXPECT_FALSE(card.btnPdk_enabled);
  EXPECT_EQ(Asked("HasVideoOfKind"), 0);
  PollRaceVideoAvailability(windows, *jvlink_, 430);
  EXPECT_TRUE(card.btnPdk_enabled);
}

// The race is in the race list, so the button would come on if the call did not fail.
TEST_F(RaceVideoPollTest, ErrorsLeaveTheButtonDisabled) {
  jvlink_->InjectFault(LocalJVLink::Call::kHasRaceVideo, "", JVLink::kMaintenance);
  VideoPollWindow card = Card("出馬表"_sj, "札幌11R"_sj, "15：25"_sj);
  std::vector<VideoPollWindow*> windows = {&card};
  PollRaceVideoAvailability(windows, *jvlink_, 490);
  EXPECT_FALSE(card.btnVtr_enabled);
}

}  // namespace
}  // namespace kelto
