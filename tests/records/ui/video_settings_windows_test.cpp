// Turning the videos on or off in the settings reaches the open windows at once: the race card's VTR,
// ﾊﾟﾄﾞｯｸ and 映像情報取得, the race result's VTR, the horse window's 映像情報取得 and the training-video list's
// 一覧取得 follow the notice the settings dialog sends, on a generated store whose data control knows the
// videos of the last result day.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <filesystem>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_registry.h"
#include "racecard/race_card.h"
#include "racecard/race_list.h"
#include "racecard/ui/race_card_window.h"
#include "records/ui/horse_window.h"
#include "records/ui/race_result_window.h"
#include "records/ui/training_video_list_window.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"
#include "tests/common/screenshots.h"
#include "tests/common/test_files.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

// Handling one event can post another, so several short rounds are run, each limited to about 20
// ms. Deferred deletes are sent separately because processEvents can leave them queued.
void Pump() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// Both video poll overrides keep polling off, so turning the videos on in the test changes the
// buttons without starting background requests.
class Frame : public MdiFrame {
 public:
  explicit Frame(JVLink* jvlink) : MdiFrame(jvlink) { resize(1100, 760); }
  void SetVideoPollRunning(bool) override {}

 protected:
  bool VideoPollWanted() const override { return false; }
};

// The generated store is built once for the suite, as that is the costly part. The link, registry,
// frame and program-wide settings are set up again for each test.
class VideoSettingsWindowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = (fs::temp_directory_path() / ("kelto_video_notice_" + std::to_string(::getpid()))).string() + "/";
    SourceOptions options;
    // A fixed seed gives the same races, runners and videos on every run.
    options.seed = 11;
    // The loader reports failure as text; an empty string means the store was built.
    ASSERT_EQ(test::LoadGeneratedStore(base_, options, &summary_), "");
  }
  static void TearDownTestSuite() {
    // The folders are reset before the files go, so the global paths do not point into a deleted
    // tree.
    ResetFolders();
    fs::remove_all(base_);
  }
  void SetUp() override {
    // Comes before the link, which is built on AppDir.
    SetFolders(base_ + "program/");
    InitStandardTimeTables();
    ResetRunnerTables();
    ResetWindowHandover();
    ResetRaceCardShared();
    UpdateMode = "禁止"_sj;
    // The windows open with videos off, which gives the test a known state to switch from.
    VideoEnabled = false;
    jvlink_ = std::make_unique<LocalJVLink>(AppDir);
    jvlink_->SetSourceFolder(base_ + "src");
    ASSERT_EQ(jvlink_->Initialize("KELTO2TEST"), 0);
    JVLinkVersion = jvlink_->LinkVersion();
    ClearWindowRegistry();
    RegisterRaceCardWindow(jvlink_.get());
    RegisterRaceResultWindows(jvlink_.get());
    RegisterHorseWindow(jvlink_.get());
    RegisterTrainingVideoListWindow(jvlink_.get());
    SetMessageHookForTests([this](const std::string& text, MessageIcon, MessageButtons) {
      messages_.push_back(text);
      return MessageResult::kOk;
    });
    frame_ = std::make_unique<Frame>(jvlink_.get());
    frame_->show();
  }
  void TearDown() override {
    // The frame takes its windows with it, and Pump finishes their deferred deletes. The link is
    // released last, because the windows and the registered openers were given it as a raw
    // pointer.
    frame_.reset();
    Pump();
    SetMessageHookForTests(nullptr);
    ClearWindowRegistry();
    ResetWindowHandover();
    ResetSettingsMirrors();
    ResetRunnerTables();
    ResetComputeSettings();
    ResetStandardTimeTables();
    jvlink_.reset();
  }

  // A JRA race of the last result day that has a race video and a paddock video.
  static CardRaceKey RaceWithVideos() {
    // Each line starts with a 12-digit key: eight for the day, two for the course, two for the
    // race. So 202403160611 is course 06, race 11 on 2024-03-16.
    const std::string races = test::ReadAll(base_ + "src/video/race.txt");
    const std::string paddocks = test::ReadAll(base_ + "src/video/paddock.txt");
    for (std::size_t at = 0; at + 12 <= races.size(); at = races.find('\n', at) + 1) {
      const std::string key = races.substr(at, 12);
      const int jyo = StrToIntDef(key.substr(8, 2), 0);
      // Courses 1 to 10 are the JRA ones; a key of another course is passed over even if it has
      // both videos.
      if (key.substr(0, 8) == summary_.last_result_day && jyo >= 1 && jyo <= 10 &&
          paddocks.find(key) != std::string::npos)
        return SplitRaceKey(key);
      // Has to leave before the loop step: npos + 1 wraps round to 0, and the scan would start
      // again from the top without end.
      if (races.find('\n', at) == std::string::npos) break;
    }
    // An empty key means no race has both videos; the test asserts against it before opening
    // anything.
    return {};
  }

  static inline std::string base_;
  static inline SourceSummary summary_;
  // Declared before the frame, so the frame is also destroyed first when the members go in reverse
  // order.
  std::unique_ptr<LocalJVLink> jvlink_;
  std::unique_ptr<Frame> frame_;
  std::vector<std::string> messages_;
};

TEST_F(VideoSettingsWindowsTest, OpenWindowsFollowTheSettingAtOnce) {
  const CardRaceKey key = RaceWithVideos();
  ASSERT_FALSE(key.empty());

  // A window is opened by name alone, so the race must be complete in these globals before the
  // call.
  OpenCardByKey = true;
  OpenCardYear = key.year;
  OpenCardMonthDay = key.month_day;
  OpenCardJyoCD = key.jyo_cd;
  OpenCardRaceNum = key.race_num;
  auto* card = qobject_cast<TfrMain*>(OpenRegisteredWindow(kRaceCardFormName));
  ASSERT_NE(card, nullptr);
  Pump();
  ResultOpenKind = "過去"_sj;
  ResultOpenRaceKey = key.Text();
  auto* result = qobject_cast<TfrResult*>(OpenRegisteredWindow("TfrResult"));
  ASSERT_NE(result, nullptr);
  HorseOpenKind = "結果"_sj;
  // The horse comes from the first runner row of the card, so the card has to be open and filled
  // before this. Trimming removes the padding a cell may carry.
  HorseOpenKettoNum = TrimSpaces(card->card().stgUmaList.Cell(kRcKettoNum, 1));
  HorseOpenName = TrimSpaces(card->card().stgUmaList.Cell(kRcName, 1));
  auto* horse = qobject_cast<TfrUmaRes*>(OpenRegisteredWindow("TfrUmaRes"));
  ASSERT_NE(horse, nullptr);
  auto* list = qobject_cast<TfrMvList*>(OpenRegisteredWindow("TfrMvList"));
  ASSERT_NE(list, nullptr);
  Pump();
  // front() is evaluated just when the assertion fails, so it is not called on an empty list.
  ASSERT_TRUE(messages_.empty()) << messages_.front();

  // Uses EXPECT so that one run names every button in the wrong state; the trace tells whether the
  // on or the off pass failed.
  const auto expect_buttons = [&](bool on) {
    SCOPED_TRACE(on ? "on" : "off");
    EXPECT_EQ(card->btnVtr->isEnabled(), on);
    EXPECT_EQ(card->btnPdk->isEnabled(), on);
    EXPECT_EQ(card->btnCKGet->isEnabled(), on);
    EXPECT_EQ(result->btnVtr->isEnabled(), on);
    EXPECT_EQ(horse->btnMvlstGet->isEnabled(), on);
    EXPECT_EQ(list->btnUpdList->isEnabled(), on);
  };
  expect_buttons(false);

  // As the settings dialog does after "JRAレーシングビュアーを利用する" is checked.
  VideoEnabled = true;
  // The flag by itself does not touch windows that are already open; the notice makes them read it
  // again.
  SendNotice(ProgramNotice::kVideoSettingsChanged);
  Pump();
  expect_buttons(true);
  EXPECT_TRUE(card->card().vtr_button_enabled);
  test::SaveShotFile(*SubWindowOf(card), "54-card-videos-turned-on.png");

  // The way back is tested too, as a window could enable its buttons on the notice and miss
  // disabling them.
  VideoEnabled = false;
  SendNotice(ProgramNotice::kVideoSettingsChanged);
  Pump();
  expect_buttons(false);
}

}  // namespace
}  // namespace kelto
