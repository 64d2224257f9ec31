// The race-video popup, the course picture's key, caption and messages, and the training-video page's list
// request, over a small hand-built store and the data-control stand-in with its video lists.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/jvlink/local_jvlink.h"
#include "racecard/course_picture.h"
#include "racecard/race_video_popup.h"
#include "racecard/training_videos.h"
#include "store/code_tables.h"
#include "store/runner_counts.h"
#include "store/window_handover.h"
#include "tests/common/test_files.h"
#include "tests/racecard/race_card_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::card_test;

class VideosAndCourseTest : public RaceCardStoreTest {
 protected:
  void SetUp() override {
    RaceCardStoreTest::SetUp();
    src_ = root_.string() + "/jvsrc/";
    std::filesystem::create_directories(src_ + "video");
    link_ = std::make_unique<LocalJVLink>(root_.string() + "/");
    link_->SetSourceFolder(src_);
    ASSERT_EQ(link_->Initialize("KELTO2TEST"), 0);
  }
  void VideoFile(const std::string& name, const std::string& lines) { test::WriteAll(src_ + "video/" + name, lines); }

  std::string src_;
  std::unique_ptr<LocalJVLink> link_;
};

// ---- the race-video popup --------------------------------------------------------------------------------

TEST_F(VideosAndCourseTest, PopupSetsTheHandOverAndEnablesPlayOnlyForARaceWithAVideo) {
  VideoFile("race.txt", "202305280511\r\n");
  RaceVideoPopup p = MakeRaceVideoPopup("202305280511", "20230528.東京11R.ダービー"_sj, true, link_.get());
  EXPECT_EQ(p.play_caption, "レース動画を再生 [20230528.東京11R.ダービー] (&R)"_sj);
  EXPECT_EQ(p.open_caption, "出馬表を開く       [20230528.東京11R.ダービー] (&S)"_sj);
  EXPECT_TRUE(p.play_enabled);
  EXPECT_TRUE(p.open_enabled);
  EXPECT_EQ(PopupRaceKey, "202305280511");
  EXPECT_EQ(OpenCardYear + "|" + OpenCardMonthDay + "|" + OpenCardJyoCD + "|" + OpenCardRaceNum, "2023|0528|05|11");

  const struct {
    const char* key;
    bool video_enabled, with_link;
    RaceVideoPopupStyle style;
    bool play;
    std::string caption_start;
  } cases[] = {
      {"202305280510", true, true, RaceVideoPopupStyle::kList, false, "レース動画を再生 ["_sj},  // no video
      {"202305280511", false, true, RaceVideoPopupStyle::kList, false, "レース動画を再生 ["_sj},  // setting off
      {"202305280511", true, false, RaceVideoPopupStyle::kList, false, "レース動画を再生 ["_sj},  // no control
      {"202305280511", true, true, RaceVideoPopupStyle::kHorseWindow, true, "レース映像を再生 ["_sj},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    p = MakeRaceVideoPopup(c.key, "x", c.video_enabled, c.with_link ? link_.get() : nullptr, c.style);
    EXPECT_EQ(p.play_enabled, c.play);
    EXPECT_EQ(p.play_caption.substr(0, c.caption_start.size()), c.caption_start);
  }
  PopupRaceKey = "kept";
  EXPECT_TRUE(MakeRaceVideoPopup("", "x", true, link_.get()).race_key.empty());
  EXPECT_EQ(PopupRaceKey, "kept");

  // The play item asks again: a race without a video says so and plays nothing.
  link_->ClearCallLog();
  EXPECT_EQ(PlayRaceVideoMessage(*link_, "202305280510"), "当該レースの映像はありません"_sj);
  EXPECT_TRUE(link_->CallsNamed("PlayRaceVideo").empty());
  EXPECT_EQ(PlayRaceVideoMessage(*link_, "202305280511"), "");
  ASSERT_EQ(link_->CallsNamed("PlayRaceVideo").size(), 1u);
  EXPECT_EQ(link_->CallsNamed("PlayRaceVideo")[0].args, "202305280511");
}

TEST(RaceVideoMessages, PlayResults) {
  EXPECT_EQ(RaceVideoPlayMessage(0), "");
  EXPECT_EQ(RaceVideoPlayMessage(-504), "サーバーメンテナンス中です"_sj);
  EXPECT_EQ(RaceVideoPlayMessage(-1), "再生エラー コード："_sj + "-1");
  EXPECT_EQ(PaddockVideoPlayMessage(-1), "対象レースが中止のため、パドック映像の公開が取消となりました"_sj);
  EXPECT_EQ(PaddockVideoPlayMessage(-504), "サーバーメンテナンス中です"_sj);
  EXPECT_EQ(PaddockVideoPlayMessage(-100), "再生エラー コード："_sj + "-100");
  EXPECT_EQ(TrainingVideoPlayMessage(-1), "該当する映像データがありません。"_sj);
  EXPECT_EQ(TrainingVideoPlayMessage(-504), "サーバーメンテナンス中です。"_sj);
  EXPECT_EQ(TrainingVideoPlayMessage(-7), "エラー番号[-7]"_sj);
}

// ---- the course picture ------------------------------------------------------------------------------------

TEST_F(VideosAndCourseTest, CourseKeyFromTheRaceOrTheRegistrationAndNoneAwayFromTheJraCourses) {
  CardRace race;
  race.kyori = "1600";
  race.track = "18";
  race.Store();
  CardRegistration reg;
  reg.kyori = "2000";
  reg.track = "11";
  reg.Store();
  RaceCard card;
  card.lbl_Date = "20230528";
  card.lbl_RaceNum = "東京11R"_sj;
  card.lbl_h_time = "15：40"_sj;
  EXPECT_EQ(CourseImageKeyOfCard(card, "出馬表 - 2023.05.28 東京11R"_sj), "2023052805160018");
  EXPECT_EQ(CourseImageKeyOfCard(card, "特別登録馬 - 2023.05.28 東京11R"_sj), "2023052805200011");
  card.lbl_RaceNum = "大井11R"_sj;
  EXPECT_EQ(CourseImageKeyOfCard(card, "出馬表"_sj), "");
  card.lbl_RaceNum = "新潟11R"_sj;  // a local meeting at a JRA course
  card.lbl_h_time = "--：--"_sj;
  EXPECT_EQ(CourseImageKeyOfCard(card, "出馬表"_sj), "");
}

TEST(CoursePicture, CaptionAndMessages) {
  const struct {
    const char* key;
    std::string caption;
  } captions[] = {
      {"2023052805160018", "コース図 - 東京芝1600m外"_sj},
      {"2023052806120024", "コース図 - 中山ダート1200m"_sj},
      {"2023052804100010", "コース図 - 新潟芝1000m直"_sj},
      {"2023052808120029", "コース図 - 京都ダート1200m直"_sj},
      {"2023052805300051", "コース図 - 東京障害3000m"_sj},
      {"2023052805300099", "コース図 - 東京----3000m"_sj},
  };
  for (const auto& c : captions) EXPECT_EQ(CourseWindowCaption(c.key), c.caption) << c.key;
  const struct {
    int result;
    std::string message;
  } messages[] = {
      {-504, "サーバーメンテナンス中です"_sj},
      {-502, "ダウンロードに失敗しました"_sj},
      {-411, "サーバーエラー："_sj + "-411"},
      {-431, "サーバーエラー："_sj + "-431"},
      {-432, "エラーコード："_sj + "-432"},
      {-1, "該当レースがないため、画像を取得できません"_sj},
      {-201, "エラーコード："_sj + "-201"},
  };
  for (const auto& m : messages) EXPECT_EQ(CourseImageMessage(m.result), m.message) << m.result;
}

// ---- training videos ----------------------------------------------------------------------------------------

TEST_F(VideosAndCourseTest, FillCopiesTheRunnerColumnsAndTakesTheEarningsFromTheRunnersCountLine) {
  CardRace race;
  race.Store();
  std::string ck = test::BlankRecord("CK", 6870);
  test::PutRaceKey(ck, "1", "20230527", "2023", "0528", "05", "02", "12", "11");
  test::Put(ck, 28, "2020100001");  // KettoNum
  test::Put(ck, 110, "000123456");  // RuikeiSyutokuHeichi
  RecordCK = ck;
  StoreCKRecord("05");

  RaceCard card;
  SetupRunnerGrid(card);
  SetupSubGrids(card);
  card.lbl_Date = "20230528";
  card.lbl_RaceNum = "東京11R"_sj;
  card.lbl_h_time = "15：40"_sj;
  Grid& g = card.stgUmaList;
  g.SetRowCount(3);
  const char* kettos[] = {"2020100001", "2020100002"};
  for (int r = 1; r <= 2; ++r) {
    g.SetCell(kRcFrame, r, std::to_string(r));
    g.SetCell(kRcName, r, HorseName(r));
    g.SetCell(kRcKettoNum, r, kettos[r - 1]);
    g.SetCell(kRcOdds, r, "12.3");
    g.SetCell(kRcTotal, r, "101");
    card.stgSubList1.SetRowCount(3);
    card.stgSubList1.SetCell(13, r, "鹿毛"_sj);
  }
  FillTrainingVideoTab(card);
  const Grid& tab = card.stgSubList3;
  ASSERT_EQ(tab.row_count(), 3);
  EXPECT_EQ(tab.Cell(kRcName, 2), HorseName(2));
  EXPECT_EQ(tab.Cell(kRcOdds, 1), "12.3");
  EXPECT_EQ(tab.Cell(kTvTotal, 1), "101");
  EXPECT_EQ(tab.Cell(kTvCoatColour, 1), "鹿毛"_sj);
  EXPECT_EQ(tab.Cell(kTvEarnings, 1), "1235");  // 123456 / 100, half away from zero
  EXPECT_EQ(tab.Cell(kTvEarnings, 2), "0");     // neither a count line nor a master line
  EXPECT_EQ(TrainingVideoCellStyle(tab, 0, 2).background, FrameColor("2"));
  EXPECT_EQ(TrainingVideoCellStyle(tab, 0, 2).font_color, 0xFFFFFFu);
  EXPECT_EQ(TrainingVideoCellStyle(tab, kTvEarnings, 1).align, CellStyle::kRight);
}

TEST(TrainingVideoList, OnlyWellFormedEntriesUpToTheFirstEmptyOne) {
  const std::string text = std::string("202305242020100001") + "2023052A2020100002" + "20230524202010000X" +
                           "202305252020100003" + std::string(18, ' ') + "202305262020100004";
  const std::vector<TrainingVideoEntry> entries = ParseTrainingVideoList(text);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].key, "202305242020100001");
  EXPECT_EQ(entries[0].date, "20230524");
  EXPECT_EQ(entries[1].ketto_num, "2020100003");
  EXPECT_TRUE(ParseTrainingVideoList("2023052420201").empty());  // a torn tail
}

class TrainingVideoRequest : public VideosAndCourseTest {
 protected:
  void SetUp() override {
    VideosAndCourseTest::SetUp();
    tab_.SetSize(23, 4);
    tab_.SetCell(kRcKettoNum, 1, "2020100001");
    tab_.SetCell(kRcKettoNum, 2, "2020100002");
    tab_.SetCell(kRcKettoNum, 3, "2020100003");
    tab_.SetCell(kRcName, 1, "アカツキ"_sj);
    tab_.SetCell(kTvHasVideo, 3, "stale");
  }
  std::string Column(int col) const {
    std::string out;
    for (int r = 1; r < tab_.row_count(); ++r) out += tab_.Cell(col, r) + "|";
    return out;
  }
  Grid tab_;
};

TEST_F(TrainingVideoRequest, EntriesOfTheDateMarkTheirHorsesAndTheLastEntryOfAHorseStays) {
  VideoFile("training.txt", "202305282020100001\r\n202305282020100002\r\n202305282020100001\r\n"
                            "202305272020100003\r\n");
  EXPECT_EQ(RequestTrainingVideos(tab_, *link_, " 20230528 "), "");
  EXPECT_EQ(Column(kTvHasVideo), "有|有|--|"_sj);
  EXPECT_EQ(Column(kTvDate), "2023.05.28|2023.05.28||");
  EXPECT_EQ(Column(kTvVideoKey), "202305282020100001|202305282020100002||");
  EXPECT_EQ(link_->CallsNamed("JVClose").size(), 1u);

  TrainingVideoPopup popup = MakeTrainingVideoPopup(tab_, 1, true);
  EXPECT_TRUE(popup.show);
  EXPECT_TRUE(popup.enabled);
  EXPECT_EQ(popup.caption, "調教映像を再生 [アカツキ 2023.05.28] (&R)"_sj);
  EXPECT_EQ(PopupRaceKey, "202305282020100001");
  EXPECT_FALSE(MakeTrainingVideoPopup(tab_, 3, true).show);
  EXPECT_FALSE(MakeTrainingVideoPopup(tab_, 1, false).enabled);

  link_->ClearCallLog();
  EXPECT_EQ(PlayTrainingVideo(*link_, tab_.Cell(kTvVideoKey, 1), false), "");
  EXPECT_EQ(PlayTrainingVideo(*link_, "", true), "");
  EXPECT_TRUE(link_->CallsNamed("PlayVideoOfKind").empty());
  EXPECT_EQ(PlayTrainingVideo(*link_, tab_.Cell(kTvVideoKey, 1), true), "");
  ASSERT_EQ(link_->CallsNamed("PlayVideoOfKind").size(), 1u);
  EXPECT_EQ(link_->CallsNamed("PlayVideoOfKind")[0].args, "11 202305282020100001");

  ClearTrainingVideos(tab_);
  EXPECT_EQ(Column(kTvHasVideo) + Column(kTvDate) + Column(kTvVideoKey), "|||||||||");
}

TEST_F(TrainingVideoRequest, FailuresLeaveEveryRowAtDashesAndCloseTheList) {
  VideoFile("training.txt", "202305282020100001\r\n202305282020100002\r\n");
  const struct {
    LocalJVLink::Call call;
    int code;
    std::string message;
  } cases[] = {
      {LocalJVLink::Call::kOpenVideoList, -1, ""},
      {LocalJVLink::Call::kOpenVideoList, -504, "サーバーメンテナンス中です。"_sj},
      {LocalJVLink::Call::kOpenVideoList, -211, "エラー番号 [-211]"_sj},
      {LocalJVLink::Call::kReadVideoList, -502, "ダウンロードに失敗しました。\r\n映像一覧取得を再度行ってください。"_sj},
      {LocalJVLink::Call::kReadVideoList, -403, "ダウンロードしたデータが異常です。\r\n映像一覧取得を再度行ってください。"_sj},
      {LocalJVLink::Call::kReadVideoList, -9, "エラー番号 [-9]"_sj},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    link_->ClearFaults();
    link_->ClearCallLog();
    link_->InjectFault(c.call, "", c.code);
    EXPECT_EQ(RequestTrainingVideos(tab_, *link_, "20230528"), c.message);
    EXPECT_EQ(Column(kTvHasVideo), "--|--|--|");
    EXPECT_EQ(Column(kTvVideoKey), "|||");
    EXPECT_EQ(link_->CallsNamed("JVClose").size(), 1u);
  }
}

}  // namespace
}  // namespace kelto
