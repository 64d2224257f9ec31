// The WIN5 window, the WIN5 history and the weekly training-video list as windows over a generated store:
// opened through the registry, what they show, the WIN5 fetch that reloads an open race card of a leg, the
// training list's weekend by the injected clock, the video buttons of the open windows when the settings
// turn the videos on or off, and screenshots for a look at the result.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <filesystem>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "racecard/race_list.h"
#include "racecard/ui/race_card_window.h"
#include "records/ui/horse_window.h"
#include "records/ui/race_result_window.h"
#include "records/ui/training_video_list_window.h"
#include "records/ui/win5_history_window.h"
#include "records/ui/win5_window.h"
#include "store/folders.h"
#include "store/race_queries.h"
#include "store/text_helpers.h"
#include "store/win5_kind.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"
#include "tests/common/screenshots.h"
#include "tests/common/test_files.h"
#include "tests/racecard/ui/card_window_support.h"
#include "tests/common/test_frame.h"
#include "tests/common/widget_lookup.h"

namespace kelto {
namespace {

using test::Named;
using namespace kelto::literals;
namespace fs = std::filesystem;

// Passes the local link on to the frame, as the windows under test fetch through it.
class TestFrame : public test::TestFrame {
 public:
  explicit TestFrame(JVLink* link) : test::TestFrame(link, QSize(1100, 760)) {}
};

// Pictures the widget itself; a caller that wants the title bar too passes the subwindow.
void Shot(QWidget* w, const char* name) { test::SaveShotFile(*w, name); }

// The clock is installed as a plain function pointer, which can capture nothing, so the time it
// returns lives here. Changing this value changes what the program takes as now.
DateTime clock_now;
DateTime InjectedClock() { return clock_now; }

// One generated store serves the whole suite, while the link, registry and frame are new for each
// test. Tests share the files on disk, so what a fetch stores is still there for the tests after
// it.
class Win5WindowsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = (fs::temp_directory_path() / ("kelto_win5ui_" + std::to_string(::getpid()))).string() + "/";
    SourceOptions options;
    options.seed = 11;
    // An empty string is success; otherwise the text of the error appears in the failure.
    ASSERT_EQ(test::LoadGeneratedStore(base_, options, &summary_), "");
  }
  static void TearDownTestSuite() {
    ResetFolders();
    fs::remove_all(base_);
  }
  void SetUp() override {
    // Set before the link is built, as that takes AppDir.
    SetFolders(base_ + "program/");
    InitStandardTimeTables();
    ResetRunnerTables();
    UpdateMode = "通常"_sj;
    link_ = std::make_unique<LocalJVLink>(AppDir);
    link_->SetSourceFolder(base_ + "src");
    ASSERT_EQ(link_->Initialize("KELTO2TEST"), 0);
    // Drops the openers of the previous test, which still hold that test's link.
    ClearWindowRegistry();
    RegisterWin5Window();
    RegisterWin5HistoryWindow();
    RegisterTrainingVideoListWindow(link_.get());
    RegisterRaceCardWindow(link_.get());
    SetMessageHookForTests([this](const std::string& text, MessageIcon, MessageButtons) {
      messages_.push_back(text);
      return MessageResult::kOk;
    });
    frame_ = std::make_unique<TestFrame>(link_.get());
    frame_->show();
  }
  void TearDown() override {
    // The windows use the link, so they are destroyed with the frame and their deferred deletes
    // sent while link_ still exists. It is released later, with the fixture's members.
    frame_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetMessageHookForTests(nullptr);
    // Done here and not in the test that sets the clock, so the real time returns even when an
    // assertion ends that test early.
    SetClockForTests(nullptr);
    ClearWindowRegistry();
    ResetRunnerTables();
    ResetComputeSettings();
    ResetStandardTimeTables();
  }

  static std::string base_;
  static SourceSummary summary_;
  // Must stay above frame_: members are destroyed in reverse order, and the frame was given this
  // pointer.
  std::unique_ptr<LocalJVLink> link_;
  std::unique_ptr<TestFrame> frame_;
  std::vector<std::string> messages_;
};

std::string Win5WindowsTest::base_;
SourceSummary Win5WindowsTest::summary_;

TEST_F(Win5WindowsTest, HistoryOpensTheWin5WindowOfTheRowsDay) {
  auto* history = qobject_cast<TfrWFList*>(OpenRegisteredWindow("TfrWFList"));
  ASSERT_NE(history, nullptr);
  const QComboBox* years = Named<QComboBox>(history, "cboYear");
  ASSERT_GT(years->count(), 0);
  EXPECT_EQ(WindowCaption(history), "ＷＩＮ５一覧 - "_sj + FromQString(years->currentText()) + "年"_sj);
  // A reference into the open history window, still read after the double click, so the history
  // must stay open until the end of the test.
  const Grid& g = history->logic().stgWFList;
  // Row 0 is the header, so more than one row means at least one WIN5 day.
  ASSERT_GT(g.row_count(), 1);
  ASSERT_FALSE(g.Cell(kWhDate, 1).empty());
  Shot(history, "win5-history.png");

  // The payout column is clicked, not the date: the row alone decides which day opens.
  history->stgWFListDblClick(kWhPayout, 1);
  TfrWinF* win5 = nullptr;
  // The double click returns nothing, so the new window is looked up among the children of the
  // frame.
  for (QWidget* w : frame_->ChildWindows())
    if (auto* f = qobject_cast<TfrWinF*>(w)) win5 = f;
  ASSERT_NE(win5, nullptr);
  EXPECT_EQ(win5->logic().lblRDate, g.Cell(kWhDateKey, 1));
  // A header and the five legs make at least 6 rows.
  EXPECT_GE(win5->logic().stgRcList.row_count(), 6);
  EXPECT_GT(Named<QListWidget>(win5, "lstResult")->count(), 0);
  Shot(win5, "win5.png");
}

TEST_F(Win5WindowsTest, FetchStoresTheWin5AndReloadsAnOpenCardOfALeg) {
  const std::string day = summary_.coming_race_day;
  // 20240316 becomes year 2024 and month_day 0316, the two parts the record lookups take.
  const std::string year = day.substr(0, 4), month_day = day.substr(4, 4);
  // Whether the coming day has a WIN5 depends on the generated calendar, so its absence skips the
  // test and does not fail it.
  if (!fs::exists(base_ + "src/realtime/0B51/" + day + ".txt")) GTEST_SKIP() << "the coming day holds no WIN5";
  const std::string wf = FindWFRecord(year, month_day);
  ASSERT_FALSE(wf.empty());
  // Entry 0 is the first leg. Its course is at offset 0 and its race number at offset 6, two
  // digits each: 06020311 gives course 06 and race 11.
  const std::string jyo = GetWFField(wf, "RaceInfo", 0).substr(0, 2), race = GetWFField(wf, "RaceInfo", 0).substr(6, 2);

  // Makes the result window's name known to the registry but opens nothing, so only the card
  // appears.
  RegisterWindowClass(std::string(kResultFormName), [](QWidget*) -> QWidget* { return nullptr; });
  // With both other origins switched off, the three Goto values below name the race the card
  // opens.
  CardFromRaceList = false;
  CardFromSpecialEntries = false;
  GotoCardDate = day;
  GotoCardJyoCD = jyo;
  GotoCardRaceNum = race;
  auto* card = qobject_cast<TfrMain*>(OpenRegisteredWindow(kRaceCardFormName));
  ASSERT_NE(card, nullptr);
  // Read before the fetch, from the first runner's row, to have something to compare the reloaded
  // card with.
  const std::string odds_before = card->card().stgUmaList.Cell(14, 1);

  Win5OpenDate = day;
  auto* win5 = qobject_cast<TfrWinF*>(OpenRegisteredWindow("TfrWinF"));
  ASSERT_NE(win5, nullptr);
  // Opening the two windows may have used the link already; from here the log holds just the calls
  // of the fetch.
  link_->ClearCallLog();
  win5->btnGetWFClick();
  std::vector<std::string> opens;
  for (const auto& call : link_->CallsNamed("OpenRealtime")) opens.push_back(call.args);
  // The size is asserted first because the WIN5 request is expected at index 1, after another
  // realtime request.
  ASSERT_GE(opens.size(), 2u);
  EXPECT_EQ(opens[1], "0B51 " + day);
  EXPECT_FALSE(FindWFRecord(year, month_day).empty());
  // The card of leg 1 was reloaded with the odds the fetch stored.
  const std::string odds_after = card->card().stgUmaList.Cell(14, 1);
  EXPECT_FALSE(odds_after.empty());
  // An unchanged value would mean that the card still shows what it read when it was opened.
  EXPECT_NE(odds_after, odds_before);
  // The fetch locks the frame while it runs and has to unlock it on its way out.
  EXPECT_TRUE(frame_->isEnabled());
  // The reload ran while the fetch greyed every other window: the card's buttons are its own again.
  EXPECT_TRUE(card->isEnabled());
  // A cancelled race has its own button states, so these checks are made only for a race that is
  // run.
  if (!IsRaceCancelled(year, month_day, jyo, race)) {
    EXPECT_TRUE(Named<QPushButton>(card, "btnResult")->isEnabled());
    // Odds can be fetched just as long as no final mark is stored for the race, so the expected
    // state is worked out from the store and not fixed.
    EXPECT_EQ(Named<QPushButton>(card, "btnOddsGet")->isEnabled(),
              GetOddsFinalMark(year, month_day, jyo, race).empty());
  }
}

TEST_F(Win5WindowsTest, TrainingListTakesTheWeekendOfTheInjectedToday) {
  // Set before the list opens, since its update button depends on it.
  VideoEnabled = true;
  const std::string day = summary_.coming_race_day;
  clock_now = {StrToIntDef(day.substr(0, 4), 0), StrToIntDef(day.substr(4, 2), 0), StrToIntDef(day.substr(6, 2), 0)};
  // A Wednesday: the weekend after it.
  const std::string weekday = WeekdayNumber(WeekdayOfDate(day));
  // The text returned for the weekend begins with its Saturday, in eight digits.
  const std::string saturday = RaceWeekendOfDate(day, weekday).substr(0, 8);
  // Three days back from the Saturday: 20240316 gives Wednesday 20240313.
  const std::string wednesday = AddDaysYmd(saturday, -3);
  clock_now = {StrToIntDef(wednesday.substr(0, 4), 0), StrToIntDef(wednesday.substr(4, 2), 0),
               StrToIntDef(wednesday.substr(6, 2), 0)};
  // Installed before the list is opened, because the window takes its starting date from the
  // clock.
  SetClockForTests(&InjectedClock);
  // The generated source lists its videos under the race day they were made for: the Saturday has some.
  auto* list = qobject_cast<TfrMvList*>(OpenRegisteredWindow("TfrMvList"));
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(Named<QPushButton>(list, "btnUpdList")->isEnabled());
  list->btnUpdListClick();
  const auto opens = link_->CallsNamed("OpenVideoList");
  ASSERT_FALSE(opens.empty());
  // The window was opened on a Wednesday, yet the request must name the Saturday after it.
  EXPECT_EQ(opens.front().args, "11 " + saturday);
  EXPECT_GT(list->logic().stgMvList.row_count(), 2);
  // The label counts videos and the grid has a header on top, so 8 rows show as 7.
  EXPECT_EQ(FromQString(Named<QLabel>(list, "stxtMvNum")->text()), IntToStr(list->logic().stgMvList.row_count() - 1));
  EXPECT_TRUE(messages_.empty());
  Shot(list, "training-video-list.png");

  // A Monday two days after the weekend asks for the same weekend.
  link_->ClearCallLog();
  // With Saturday 20240316 this is 20240318. The list must go back to the weekend just past and
  // not on to 20240323.
  const std::string monday = AddDaysYmd(saturday, 2);
  Named<QDateEdit>(list, "dtpChDate")
      ->setDate(QDate(StrToIntDef(monday.substr(0, 4), 0), StrToIntDef(monday.substr(4, 2), 0),
                      StrToIntDef(monday.substr(6, 2), 0)));
  list->btnUpdListClick();
  ASSERT_FALSE(link_->CallsNamed("OpenVideoList").empty());
  // The log was cleared before the second update, so the first entry belongs to the Monday
  // request.
  EXPECT_EQ(link_->CallsNamed("OpenVideoList").front().args, "11 " + saturday);
  VideoEnabled = false;
}

// A JRA race of the last result day that has a race video and a paddock video.
CardRaceKey RaceWithVideos(const std::string& source, const std::string& day) {
  // source must end in a slash, as the file names are simply appended.
  const std::string races = test::ReadAll(source + "video/race.txt");
  const std::string paddocks = test::ReadAll(source + "video/paddock.txt");
  // Needs 12 characters from at, so a short or empty last line ends the scan instead of giving a
  // cut-off key. The position is moved on at the bottom of the loop.
  for (std::size_t at = 0; at + 12 <= races.size();) {
    const std::string key = races.substr(at, 12);
    const int jyo = StrToIntDef(key.substr(8, 2), 0);
    if (key.substr(0, 8) == day && jyo >= 1 && jyo <= 10 && paddocks.find(key) != std::string::npos)
      return SplitRaceKey(key);
    const std::size_t end = races.find('\n', at);
    // Tested before stepping on, because npos + 1 would wrap to 0 and start the scan over.
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return {};
}

TEST_F(Win5WindowsTest, OpenWindowsFollowTheVideoSettingAtOnce) {
  // Only this test needs the real result and horse windows, so they are registered here and not in
  // SetUp.
  RegisterRaceResultWindows(link_.get());
  RegisterHorseWindow(link_.get());
  // Set before any window opens, so that all of them start with their video buttons off.
  VideoEnabled = false;
  JVLinkVersion = link_->LinkVersion();
  const CardRaceKey key = RaceWithVideos(base_ + "src/", summary_.last_result_day);
  ASSERT_FALSE(key.empty());

  TfrMain* card = card_window_test::OpenCardOfRace(key);
  ASSERT_NE(card, nullptr);
  ResultOpenKind = "過去"_sj;
  ResultOpenRaceKey = key.Text();
  auto* result = qobject_cast<TfrResult*>(OpenRegisteredWindow("TfrResult"));
  ASSERT_NE(result, nullptr);
  HorseOpenKind = "結果"_sj;
  // Number and name are taken from the card's first runner, which ties the horse window to a horse
  // of the race on show.
  HorseOpenKettoNum = TrimSpaces(card->card().stgUmaList.Cell(kRcKettoNum, 1));
  HorseOpenName = TrimSpaces(card->card().stgUmaList.Cell(kRcName, 1));
  auto* horse = qobject_cast<TfrUmaRes*>(OpenRegisteredWindow("TfrUmaRes"));
  ASSERT_NE(horse, nullptr);
  auto* list = qobject_cast<TfrMvList*>(OpenRegisteredWindow("TfrMvList"));
  ASSERT_NE(list, nullptr);
  QCoreApplication::processEvents();
  ASSERT_TRUE(messages_.empty()) << messages_.front();

  // The widgets are found by object name, so renaming a button in a window breaks this check at
  // run time, not at compile time.
  const auto expect_buttons = [&](bool on) {
    SCOPED_TRACE(on ? "on" : "off");
    EXPECT_EQ(Named<QPushButton>(card, "btnVtr")->isEnabled(), on);
    EXPECT_EQ(Named<QPushButton>(card, "btnPdk")->isEnabled(), on);
    EXPECT_EQ(Named<QPushButton>(card, "btnCKGet")->isEnabled(), on);
    EXPECT_EQ(Named<QPushButton>(result, "btnVtr")->isEnabled(), on);
    EXPECT_EQ(Named<QPushButton>(horse, "btnMvlstGet")->isEnabled(), on);
    EXPECT_EQ(Named<QPushButton>(list, "btnUpdList")->isEnabled(), on);
  };
  expect_buttons(false);
  // As the settings dialog does after "JRAレーシングビュアーを利用する" is checked, and unchecked.
  VideoEnabled = true;
  SendNotice(ProgramNotice::kVideoSettingsChanged);
  // No events are handled between the notice and this check: the windows must have updated their
  // buttons by the time SendNotice returns.
  expect_buttons(true);
  // The card's own state has to follow as well, not just the widget.
  EXPECT_TRUE(card->card().vtr_button_enabled);
  test::SaveShotFile(*SubWindowOf(card), "card-videos-turned-on.png");
  // Checks the way back, and also leaves the program-wide flag off for whichever test runs next.
  VideoEnabled = false;
  SendNotice(ProgramNotice::kVideoSettingsChanged);
  expect_buttons(false);
}

}  // namespace
}  // namespace kelto
