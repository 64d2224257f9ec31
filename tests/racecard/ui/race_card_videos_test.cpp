// The race card's videos and course picture as windows: "VTR" and "ﾊﾟﾄﾞｯｸ" against the stand-in's video
// lists, the course window with its picture and text, the training-video page, the shared race-video
// popup, and the race list's day-wide fetches reloading the open cards; screenshots of each.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>

#include "acquire/settings_file.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/race_video_popup.h"
#include "platform/ui/window_registry.h"
#include "racecard/race_list.h"
#include "racecard/training_videos.h"
#include "racecard/ui/course_window.h"
#include "racecard/ui/race_card_window.h"
#include "racecard/ui/race_list_window.h"
#include "racecard/ui/race_video_popup_menu.h"
#include "store/window_handover.h"
#include "tests/common/screenshots.h"
#include "tests/common/test_files.h"
#include "tests/common/widget_lookup.h"
#include "tests/racecard/race_card_fixture.h"
#include "tests/racecard/ui/card_window_support.h"
#include "tools/course_picture.h"
#include "tests/common/test_frame.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using card_test::CardRace;
using card_window_test::ShowCardPage;
using test::Named;

// Opens race cards on two stored races and follows their video, course picture and training
// buttons down to the calls the data control logs. Race 11 has entries in the video lists and a
// course picture, while race 12 has neither, so it serves for the refusals. SetUp writes the
// source files, registers the windows and stores the races, and Open then brings up a card. Tests
// compare the logged call arguments, the recorded messages and the grids, and clear the log where
// an exact count matters. The last test goes the other way, from the race list to the cards
// already open.
void Pump() {
  // Handling one event can post others, so a single pass might leave work behind.
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents does not carry out deleteLater requests, so they are sent explicitly; guarded
    // pointers to closed windows turn null here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

class VideoFrame : public test::TestFrame {
 public:
  explicit VideoFrame(JVLink* jvlink) : test::TestFrame(jvlink, QSize(1100, 760)) {}
};

// Pending layout and paint work is done first, so the picture shows the widget's final state.
void Shot(QWidget& widget, const char* name) {
  Pump();
  test::SaveShotFile(widget, name);
}

class RaceCardVideosTest : public card_test::RaceCardStoreTest {
 protected:
  void SetUp() override {
    // The base class comes first because root_ is used from the next line on.
    RaceCardStoreTest::SetUp();
    src_ = root_.string() + "/jvsrc/";
    std::filesystem::create_directories(src_ + "video");
    std::filesystem::create_directories(src_ + "course");
    // The entry is the day 20230528, the course 05 and the race 11 run together. Race 12 is left
    // out on purpose.
    test::WriteAll(src_ + "video/race.txt", "202305280511\r\n");
    test::WriteAll(src_ + "video/paddock.txt", "202305280511\r\n");
    // These entries are a day followed by a horse's number. Only the horses ending in 1 and 3 are
    // listed, so row 2 of the grid shows the case without a video.
    test::WriteAll(src_ + "video/training.txt", "202305282020100001\r\n202305282020100003\r\n");
    // The name up to the underscore is the course key the card asks for, with 2400 as the
    // distance. No file is made for 2500, the distance of race 12.
    test::WriteAll(src_ + "course/05240011_20200101.gif", CoursePictureGif(true, 2400, true));
    test::WriteAll(src_ + "course/05240011_20200101.txt",
                   "東京芝2400m。スタートは正面スタンド前、ゴールまで長い直線が続く。"_sj);
    jvlink_ = std::make_unique<LocalJVLink>(root_.string() + "/");
    jvlink_->SetSourceFolder(src_);
    ASSERT_EQ(jvlink_->Initialize("KELTO2TEST"), 0);
    VideoEnabled = true;
    ClearWindowRegistry();
    RegisterRaceListWindows();
    RegisterRaceCardWindow(jvlink_.get());
    RegisterCourseWindow(jvlink_.get());
    SetMessageHookForTests([this](const std::string& text, MessageIcon, MessageButtons) {
      messages_.push_back(text);
      return MessageResult::kOk;
    });
    frame_ = std::make_unique<VideoFrame>(jvlink_.get());
    frame_->show();
    Pump();

    CardRace derby;
    derby.hondai = "東京優駿"_sj;
    derby.ryakusyo6 = "日本ダービー"_sj;
    derby.grade = "A";
    // Eight runners here give the training grid its nine rows, header included.
    StoreFullRace(derby, 8);
    CardRace r12;
    r12.race = "12";
    r12.hondai = "目黒記念"_sj;
    r12.ryakusyo6 = "目黒記念"_sj;
    r12.kyori = "2500";
    r12.hasso = "1625";
    StoreFullRace(r12, 6, false);
  }
  // The popup hook is a global that one test installs, so it is cleared before its windows go. The
  // data control outlives the frame and its cards, which hold a raw pointer to it, and the base
  // class cleans up last.
  void TearDown() override {
    RaceVideoPopupHook = nullptr;
    frame_.reset();
    Pump();
    SetMessageHookForTests(nullptr);
    ClearWindowRegistry();
    jvlink_.reset();
    RaceCardStoreTest::TearDown();
  }

  // Calling this twice with the same race gives two separate cards, which the batch test relies
  // on. The globals must be set before the window is made, as it takes the race from them.
  QPointer<TfrMain> Open(const std::string& race) {
    OpenCardByKey = true;
    OpenCardYear = "2023";
    OpenCardMonthDay = "0528";
    OpenCardJyoCD = "05";
    OpenCardRaceNum = race;
    QPointer<TfrMain> card = qobject_cast<TfrMain*>(OpenRegisteredWindow(kRaceCardFormName));
    Pump();
    return card;
  }
  // The windows come in the order the frame lists them; the course test expects the newer one at
  // index 1.
  std::vector<TfrCrsDsp*> CourseWindows() const {
    std::vector<TfrCrsDsp*> out;
    for (QWidget* w : frame_->ChildWindows())
      if (auto* c = qobject_cast<TfrCrsDsp*>(w)) out.push_back(c);
    return out;
  }

  std::string src_;
  std::unique_ptr<LocalJVLink> jvlink_;
  std::unique_ptr<VideoFrame> frame_;
  std::vector<std::string> messages_;
};

TEST_F(RaceCardVideosTest, VideoButtonsFollowTheListsAndPlayThroughTheDataControl) {
  QPointer<TfrMain> derby = Open("11");
  ASSERT_TRUE(derby);
  auto* race_video = Named<QPushButton>(derby, "btnVtr");
  auto* paddock_video = Named<QPushButton>(derby, "btnPdk");
  EXPECT_TRUE(race_video->isEnabled());
  EXPECT_TRUE(paddock_video->isEnabled());
  EXPECT_TRUE(Named<QPushButton>(derby, "btnCrsDsp")->isEnabled());
  EXPECT_TRUE(Named<QPushButton>(derby, "btnCKGet")->isEnabled());
  EXPECT_EQ(derby->RaceVideoButton(), race_video);  // the main window's poll drives them now
  // Opening the card may already have logged calls, so the log is emptied to make the count of one
  // belong to the click.
  jvlink_->ClearCallLog();
  race_video->click();
  ASSERT_EQ(jvlink_->CallsNamed("PlayRaceVideo").size(), 1u);
  EXPECT_EQ(jvlink_->CallsNamed("PlayRaceVideo")[0].args, "202305280511");
  paddock_video->click();
  ASSERT_EQ(jvlink_->CallsNamed("PlayVideoOfKind").size(), 1u);
  // The arguments are the kind of video, then the race. The training videos use the same call with
  // kind 11.
  EXPECT_EQ(jvlink_->CallsNamed("PlayVideoOfKind")[0].args, "01 202305280511");
  EXPECT_TRUE(messages_.empty());

  // A called-off race's paddock video: the button goes off before the message.
  jvlink_->InjectFault(LocalJVLink::Call::kPlayVideoOfKind, "", -1, 1);
  paddock_video->click();
  EXPECT_FALSE(paddock_video->isEnabled());
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "対象レースが中止のため、パドック映像の公開が取消となりました"_sj);

  QPointer<TfrMain> r12 = Open("12");
  ASSERT_TRUE(r12);
  // Race 12 is in neither list, so both buttons must be off as soon as the card is open.
  EXPECT_FALSE(Named<QPushButton>(r12, "btnVtr")->isEnabled());
  EXPECT_FALSE(Named<QPushButton>(r12, "btnPdk")->isEnabled());
}

TEST_F(RaceCardVideosTest, CourseWindowShowsThePictureAndTextOrTheMessage) {
  QPointer<TfrMain> derby = Open("11");
  ASSERT_TRUE(derby);
  Named<QPushButton>(derby, "btnCrsDsp")->click();
  Pump();
  ASSERT_EQ(CourseWindows().size(), 1u);
  TfrCrsDsp* course = CourseWindows()[0];
  EXPECT_EQ(WindowCaption(course), "コース図 - 東京芝2400m"_sj);
  // The key is the race day 20230528 followed by 05240011, the first part of the picture's file
  // name.
  EXPECT_EQ(jvlink_->CallsNamed("GetCourseImageFile").back().args, "2023052805240011");
  EXPECT_FALSE(Named<QLabel>(course, "imgCrs")->pixmap().isNull());
  EXPECT_EQ(FromQString(Named<QPlainTextEdit>(course, "memExp")->toPlainText()),
            "東京芝2400m。スタートは正面スタンド前、ゴールまで長い直線が続く。"_sj);
  EXPECT_TRUE(messages_.empty());
  const QRect placed = SubWindowOf(derby)->geometry();
  // The window is placed from the card's position, 50 to the right and 50 down, so a card at (10,
  // 20) puts it at (60, 70).
  EXPECT_EQ(SubWindowOf(course)->geometry(), QRect(placed.left() + 50, placed.top() + 50, 603, 290));
  Shot(*SubWindowOf(course), "course_window.png");

  // 2500 m has no picture: the message, and the window stays open, empty and listed.
  QPointer<TfrMain> r12 = Open("12");
  ASSERT_TRUE(r12);
  Named<QPushButton>(r12, "btnCrsDsp")->click();
  Pump();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "該当レースがないため、画像を取得できません"_sj);
  // The first course window was not closed, so the second one is added and does not replace it.
  ASSERT_EQ(CourseWindows().size(), 2u);
  EXPECT_TRUE(Named<QLabel>(CourseWindows()[1], "imgCrs")->pixmap().isNull());
  EXPECT_TRUE(Named<QPlainTextEdit>(CourseWindows()[1], "memExp")->toPlainText().isEmpty());
  bool listed = false;
  for (QAction* item : frame_->WindowListItems()) listed |= FromQString(item->text()) == "コース図 - 東京芝2500m"_sj;
  EXPECT_TRUE(listed);
}

TEST_F(RaceCardVideosTest, TrainingVideoPageAndTheSharedPopup) {
  QPointer<TfrMain> derby = Open("11");
  ASSERT_TRUE(derby);
  // Held by reference, so the same name shows the grid before and after the fetch.
  const Grid& tab = derby->card().stgSubList3;
  ASSERT_EQ(tab.row_count(), 9);
  EXPECT_EQ(tab.Cell(kRcName, 1), derby->card().stgUmaList.Cell(kRcName, 1));
  // An empty cell means not asked yet. After the fetch a horse without a video shows "--" instead,
  // so the two states can be told apart.
  EXPECT_EQ(tab.Cell(kTvHasVideo, 1), "");
  Named<QPushButton>(derby, "btnCKGet")->click();
  EXPECT_EQ(tab.Cell(kTvHasVideo, 1), "有"_sj);
  // The date comes from the first eight digits of the list entry, with points put in.
  EXPECT_EQ(tab.Cell(kTvDate, 1), "2023.05.28");
  EXPECT_EQ(tab.Cell(kTvHasVideo, 2), "--");
  EXPECT_EQ(tab.Cell(kTvHasVideo, 3), "有"_sj);
  jvlink_->ClearCallLog();
  // Row 3 is the horse ending in 3, and its list entry is passed on unchanged behind the kind.
  derby->stgSubList3DblClick(kTvHasVideo, 3);
  ASSERT_EQ(jvlink_->CallsNamed("PlayVideoOfKind").size(), 1u);
  EXPECT_EQ(jvlink_->CallsNamed("PlayVideoOfKind")[0].args, "11 202305282020100003");
  ShowCardPage(derby, "tbsChokyo");
  Shot(*SubWindowOf(derby), "training_video_tab.png");

  // The shared popup, reached as the list windows of the higher folders reach it (platform/ui's hook), on a
  // race without a video: play is off; chosen anyway, it says there is none.
  QWidget* card = derby.data();
  InstallRaceVideoPopup();
  ASSERT_TRUE(RaceVideoPopupHook);
  RaceVideoPopupHook(card, "202305280512", "20230528.東京12R.目黒記念"_sj, SubWindowOf(derby)->mapToGlobal(QPoint(200, 200)));
  // The menu is looked up by the card it was opened for, the same widget the hook was given.
  RaceVideoPopupMenu* menu = RaceVideoPopupOf(card);
  auto* play = Named<QAction>(menu, "pmnPlayVTR");
  EXPECT_FALSE(play->isEnabled());
  EXPECT_TRUE(Named<QAction>(menu, "pmnOpnShu")->isEnabled());
  EXPECT_EQ(FromQString(play->text()), "レース動画を再生 [20230528.東京12R.目黒記念] (&R)"_sj);
  Shot(*menu, "race_video_popup.png");
  menu->hide();
  // A disabled action does not fire when triggered, so the handler is called directly to show that
  // it checks for a video by itself.
  menu->pmnPlayVTRClick();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "当該レースの映像はありません"_sj);
  // The card item opens the popup's race.
  menu->pmnOpnShuClick();
  Pump();
  // The item opens another card and derby still shows race 11, so the newest card has to be asked
  // for.
  EXPECT_EQ(LastCreatedRaceCard()->card().lbl_RaceNum, "東京12R"_sj);
}

TEST_F(RaceCardVideosTest, BatchReloadsEveryOpenCardOfTheRaceAndDayInformationOnlyTheFirst) {
  TfrRcSel* list = OpenRaceListWindow();
  list->PickDate(DateTime{2023, 5, 28});
  Pump();
  QPointer<TfrMain> a = Open("11");
  QPointer<TfrMain> b = Open("11");
  ASSERT_TRUE(a && b);
  // A false name marks the card. A reload writes the stored name over it, so the label tells
  // whether this card was read again.
  a->card().lbl_RaceName = "stale";
  b->card().lbl_RaceName = "stale";
  // The list enables the day-wide buttons only around the race day; the handlers run on any day.
  list->btnOddsBchClick();
  Pump();
  EXPECT_EQ(a->card().lbl_RaceName, "東京優駿"_sj);
  EXPECT_EQ(b->card().lbl_RaceName, "東京優駿"_sj);
  // The cancel button belongs to the running batch and has to give its place back once the work is
  // over.
  EXPECT_TRUE(Named<QPushButton>(list, "btnCancel")->isHidden());
  EXPECT_FALSE(Named<QPushButton>(list, "btnOddsBch")->isHidden());
  EXPECT_GE(jvlink_->CallsNamed("OpenRealtime").size(), 3u);

  a->card().lbl_RaceName = "stale";
  b->card().lbl_RaceName = "stale";
  list->btnDataGetClick();
  Pump();
  EXPECT_EQ(a->card().lbl_RaceName, "東京優駿"_sj);
  // Both cards show the same race, yet only the one opened first is reloaded here, so the second
  // keeps its mark.
  EXPECT_EQ(b->card().lbl_RaceName, "stale");
  EXPECT_TRUE(Named<QPushButton>(list, "btnDataGet")->isEnabled());

  // "WIN5" opens the WIN5 window with the list as its owner; the list stays off until that window closes.
  QWidget* owner = nullptr;
  // This factory takes the place of the WIN5 window and only notes its owner. It holds a reference
  // to a local variable, so it must not be called after this test; TearDown clears the registry.
  RegisterWindowClass("TfrWinF", [&owner](QWidget* o) -> QWidget* {
    owner = o;
    return nullptr;
  });
  list->btnWin5Click();
  EXPECT_EQ(owner, list);
  EXPECT_FALSE(list->isEnabled());
  // With the list disabled, isEnabled would be false for all its buttons. isEnabledTo leaves the
  // list's own state out and shows that btnWin5 was switched off itself while btnDList was not.
  EXPECT_FALSE(Named<QPushButton>(list, "btnWin5")->isEnabledTo(list));
  EXPECT_TRUE(Named<QPushButton>(list, "btnDList")->isEnabledTo(list));
  EnableUIByTag(WindowTag(list), true);  // as the WIN5 window's close does
  EXPECT_TRUE(list->isEnabled());
}

}  // namespace
}  // namespace kelto
