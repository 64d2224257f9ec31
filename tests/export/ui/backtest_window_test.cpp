// The back-test window on the golden run's store: its defaults, a run whose grids and totals equal the
// engine's golden files (with screenshots), the lock a run holds and releases after 中止 and after a close,
// the windows it opens as their owner, and the CSV save of a re-sorted tab.
#include "export/ui/backtest_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <memory>
#include <string>
#include <vector>

#include "export/backtest_csv.h"
#include "export/ui/race_card_export_dialogs.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/message_box.h"
#include "platform/base/progress.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/race_video_popup.h"
#include "platform/ui/window_registry.h"
#include "store/file_utils.h"
#include "store/window_handover.h"
#include "tests/common/check_box_layout.h"
#include "tests/export/backtest_fixture.h"
#include "tests/racecard/ui/card_window_support.h"
#include "tests/common/widget_lookup.h"

namespace kelto {
namespace {

using test::Named;
using namespace kelto::literals;
using card_window_test::Pump;
using card_window_test::SaveShot;

// Stands in for the clock while a test runs, so "today" is 3 February 2023 at 10:00. Both date
// boxes open on that day, and the defaults test compares against it. It is a plain function
// because SetClockForTests takes its address, and nullptr puts the clock back.
DateTime FixedToday() { return DateTime{2023, 2, 3, 10, 0, 0}; }

class BacktestWindowUiTest : public backtest_test::BacktestStoreTest {
 protected:
  // The base store comes first. The clock is set before any window opens, since the date defaults
  // are taken from it, and the registry is emptied before the window class is registered, so
  // Open() finds just this registration. The message hook records each text and answers kOk at
  // once, so no message box waits for a user.
  void SetUp() override {
    BacktestStoreTest::SetUp();
    SetClockForTests(&FixedToday);
    ClearWindowRegistry();
    RegisterBacktestWindow();
    SetMessageHookForTests([this](const std::string& text, MessageIcon, MessageButtons) {
      messages_.push_back(text);
      return MessageResult::kOk;
    });
    frame_ = std::make_unique<card_window_test::Frame>(nullptr);
    frame_->show();
  }
  // Undoes SetUp from the window side down. The frame goes first, and Pump lets the events it
  // leaves behind run while the hooks, registry and clock are still in place. The hooks capture
  // the fixture or locals of a test, so they must be gone before the next test. The base store is
  // torn down last.
  void TearDown() override {
    frame_.reset();
    Pump();
    SetMessageHookForTests(nullptr);
    SetExportSaveFileHookForTests(nullptr);
    RaceVideoPopupHook = nullptr;
    ClearWindowRegistry();
    SetClockForTests(nullptr);
    BacktestStoreTest::TearDown();
  }

  // Gives nullptr when nothing was opened or the window has another type, so callers check the
  // result before using it.
  TfrShkMain* Open() { return qobject_cast<TfrShkMain*>(OpenRegisteredWindow("TfrShkMain", frame_.get())); }
  // The window set to the golden run's criteria.
  TfrShkMain* OpenOnGoldenRun() {
    StoreSeason();
    TfrShkMain* w = Open();
    if (!w) return nullptr;
    // With the fixed clock both dates would be 3 February 2023. This range takes in the races the
    // tests look up later, 25 December 2022 and 5 January 2023. Apart from the dates and the mark
    // source, the criteria keep their defaults, and the golden files belong to exactly this set.
    Named<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2022, 12, 1));
    Named<QDateEdit>(w, "dtpToDate")->setDate(QDate(2023, 1, 15));
    Named<QRadioButton>(w, "rbtnUSR")->setChecked(true);
    return w;
  }
  // Joins the nine totals into "label=value" lines ended by CR LF, in the order of
  // backtest_totals.txt, so one string comparison covers them all. A new total needs a line here
  // and in the golden file at the same place.
  static std::string TotalsShown(const TfrShkMain& w) {
    std::string t;
    const auto line = [&t, &w](const std::string& label, const char* field) {
      t += label + "=" + FromQString(Named<QLabel>(&w, field)->text()) + "\r\n";
    };
    line("races", "stxtRaces");
    line("predicted", "stxtPredicted");
    line("hits", "stxtHits");
    line("hit_rate", "stxtHitRate");
    // The key of this line is the caption on screen, not a fixed word, so the golden comparison
    // also fails when the caption does not fit the bet kind.
    line(FromQString(Named<QLabel>(&w, "lbl_rate")->text()), "stxtAxisRate");
    line("stake", "stxtStake");
    line("payout", "stxtPayout");
    line("return_rate", "stxtReturnRate");
    line("top_payout", "stxtTopPayout");
    return t;
  }
  static std::string Golden(const std::string& name) {
    return test::ReadAll(std::string(KELTO_SOURCE_DIR) + "/tests/export/golden/" + name);
  }

  std::unique_ptr<card_window_test::Frame> frame_;
  std::vector<std::string> messages_;
};

TEST_F(BacktestWindowUiTest, OpensWithItsDefaultsAndTheResetKeepsTheDatesAndTheMarkBox) {
  TfrShkMain* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowName(w), "frShkMain");
  EXPECT_EQ(WindowCaption(w), "予想結果の集計"_sj);
  EXPECT_EQ(SubWindowOf(w)->geometry(), QRect(5, 5, 634, 640));
  EXPECT_EQ(Named<QLabel>(w, "lbl_frmID")->text().toInt(), WindowTag(w));
  EXPECT_EQ(Named<QDateEdit>(w, "dtpFromDate")->date(), QDate(2023, 2, 3));
  EXPECT_EQ(Named<QDateEdit>(w, "dtpToDate")->date(), QDate(2023, 2, 3));
  const BacktestCriteria c = w->Criteria();
  EXPECT_EQ(c.course, "全場"_sj);
  EXPECT_EQ(c.bet, BetKind::kQuinella);
  EXPECT_EQ(c.marks, MarkSource::kProgram);
  // The eight limits are compared as one list, so a failure prints them side by side: races 1 to
  // 12, runners 1 to 18, months 1 to 12, distance 1000 to 4500.
  EXPECT_EQ(std::vector<int>({c.race_num_from, c.race_num_to, c.runners_from, c.runners_to, c.month_from,
                              c.month_to, c.conditions.distance_from, c.conditions.distance_to}),
            std::vector<int>({1, 12, 1, 18, 1, 12, 1000, 4500}));
  EXPECT_TRUE(c.conditions.g1 && c.conditions.age2 && c.conditions.furyo && c.conditions.weight_handicap);
  EXPECT_FALSE(c.write_marks);
  const QLabel* rate = Named<QLabel>(w, "lbl_rate");
  EXPECT_EQ(FromQString(rate->text()), "◎印連率"_sj);
  EXPECT_FALSE(Named<QPushButton>(w, "btnCancel")->isEnabled());
  EXPECT_FALSE(Named<QPushButton>(w, "btnCSVOut")->isEnabled());
  const QTabWidget* tabs = Named<QTabWidget>(w, "pgcList");
  EXPECT_EQ(tabs->count(), 8);
  EXPECT_EQ(FromQString(tabs->tabText(7)), "性別重量"_sj);
  EXPECT_EQ(tabs->currentIndex(), 0);

  // The bet buttons name the ◎ rate.
  Named<QRadioButton>(w, "rbtnUmaTan")->click();
  EXPECT_EQ(FromQString(rate->text()), "◎印勝率"_sj);
  Named<QRadioButton>(w, "rbtnRenfuku")->click();
  EXPECT_EQ(FromQString(rate->text()), "◎印複率"_sj);
  Named<QRadioButton>(w, "rbtnTansho")->click();
  EXPECT_EQ(FromQString(rate->text()), "◎印連率"_sj);

  // The distance boxes take digits only.
  auto* distance_from = Named<QComboBox>(w, "cboFrom");
  // The box opens on 1000, so it is emptied first to let the typed keys build the number from
  // nothing.
  distance_from->lineEdit()->clear();
  // The keys go in one at a time, as typing would, so each is judged against the text so far: "1",
  // "a" refused, "12", "-" refused, "120", "1200". The last "5" is a digit but is refused too,
  // which shows that the box holds four digits at most.
  for (const char* key : {"1", "a", "2", "-", "0", "0", "5"})
    distance_from->lineEdit()->insert(QString::fromLatin1(key));
  EXPECT_EQ(distance_from->currentText(), QStringLiteral("1200"));

  // 条件初期化 restores everything but the dates and 馬印データ作成.
  Named<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2022, 1, 1));
  Named<QComboBox>(w, "cboCrs")->setCurrentText(ToQString("東京"_sj));
  Named<QCheckBox>(w, "chkG1")->setChecked(false);
  Named<QCheckBox>(w, "chkTgtMrk")->setChecked(true);
  Named<QLineEdit>(w, "edtRcName")->setText(QStringLiteral("X"));
  // By now the distance is 1200 from the typing above, and the course, G1, race name, start date
  // and mark box have all been changed. The reset must bring back the first four and leave the
  // last two as they are.
  w->btnCdRstClick();
  const BacktestCriteria reset = w->Criteria();
  EXPECT_EQ(reset.course, "全場"_sj);
  EXPECT_TRUE(reset.conditions.g1);
  EXPECT_EQ(reset.conditions.distance_from, 1000);
  EXPECT_EQ(reset.race_name, "");
  EXPECT_EQ(reset.bet, BetKind::kQuinella);
  EXPECT_TRUE(reset.write_marks);
  EXPECT_EQ(reset.from_date, "20220101");
  EXPECT_EQ(FromQString(rate->text()), "◎印連率"_sj);
}

TEST_F(BacktestWindowUiTest, TheCheckBoxesShowTheirWholeLabels) {
  TfrShkMain* w = Open();
  ASSERT_NE(w, nullptr);
  Pump();
  SaveShot(*SubWindowOf(w), "backtest-conditions.png");
  // The helper returns how many boxes it looked at. Comparing that with 30 keeps the test from
  // passing on a window where it found few or none, and the number must change when a check box is
  // added or removed.
  EXPECT_EQ(test::ExpectCheckBoxesShowTheirLabels(w), 30);
}

TEST_F(BacktestWindowUiTest, ARunOnTheGoldenStoreShowsTheEnginesGridsAndTotals) {
  TfrShkMain* w = OpenOnGoldenRun();
  ASSERT_NE(w, nullptr);
  // The click returns only when the run has ended, because the engine works inside the button's
  // slot. The results can therefore be checked on the next lines without waiting.
  Named<QPushButton>(w, "btnStart")->click();
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(TotalsShown(*w), Golden("backtest_totals.txt"));
  // Both arrays are indexed by the BacktestTab value, so their order must follow the enum. The
  // first also forms the golden file's name: index 4 reads backtest_course.csv and looks at
  // stgShuCRes.
  static const char* const kNames[] = {"races", "date", "year", "month", "course", "class", "distance", "type"};
  static const char* const kGridNames[] = {"stgShuRRes", "stgShuDRes", "stgShuYRes", "stgShuMRes",
                                           "stgShuCRes", "stgShuLRes", "stgShuKRes", "stgShuSRes"};
  for (int t = 0; t < kBacktestTabCount; ++t) {
    SCOPED_TRACE(kNames[t]);
    const auto tab = static_cast<BacktestTab>(t);
    EXPECT_EQ(BacktestCsvText(w->logic().grid(tab), tab), Golden(std::string("backtest_") + kNames[t] + ".csv"));
    const GridView* view = Named<GridView>(w, kGridNames[t]);
    // The addresses are compared: the view must show the logic's own grid, not a copy, so the CSV
    // text checked above also speaks for what is on screen.
    EXPECT_EQ(view->grid(), &w->logic().grid(tab));
    // A run hides the grids, so each must be shown again. isHidden() is asked because isVisible()
    // would be false for the grids on the tabs that are not in front.
    EXPECT_FALSE(view->isHidden());
  }
  EXPECT_EQ(Named<GridView>(w, "stgShuRRes")->grid_model()->TextAt(kBtRaceName, 2), ToQString("有馬記念"_sj));
  EXPECT_TRUE(Named<QPushButton>(w, "btnCSVOut")->isEnabled());
  EXPECT_TRUE(Named<QPushButton>(w, "btnStart")->isEnabled());
  EXPECT_FALSE(Named<QPushButton>(w, "btnCancel")->isEnabled());
  EXPECT_FALSE(frame_->IsCloseLocked());
  Pump();
  SaveShot(*SubWindowOf(w), "backtest-races.png");
  Named<QTabWidget>(w, "pgcList")->setCurrentIndex(static_cast<int>(BacktestTab::kClass));
  w->SortByColumn(BacktestTab::kClass, 9);
  Pump();
  SaveShot(*SubWindowOf(w), "backtest-class-sorted.png");
}

// The race label follows the run only when the event loop runs, yet a finished run leaves it on the last
// race the engine named, as a run that showed every race would.
TEST_F(BacktestWindowUiTest, TheRaceLabelEndsOnTheLastRaceOfTheRun) {
  TfrShkMain* w = OpenOnGoldenRun();
  ASSERT_NE(w, nullptr);
  // The same criteria are run once straight through the engine, without a window, to learn which
  // text it reports last.
  SilentProgress engine;
  const BacktestResult expected = RunBacktest(w->Criteria(), engine);
  // With a single race, a label stuck on the first one would pass as well. An empty text would
  // likewise match a label that was never set.
  ASSERT_GE(expected.race_count, 2);
  ASSERT_FALSE(engine.Text().empty());
  Named<QPushButton>(w, "btnStart")->click();
  EXPECT_EQ(FromQString(Named<QLabel>(w, "stxtExec")->text()), engine.Text());
}

TEST_F(BacktestWindowUiTest, ARunLocksTheProgramUntilCancelAndFreesItAfterwards) {
  TfrShkMain* w = OpenOnGoldenRun();
  // This second window stands for the rest of the program, which the run has to disable.
  TfrShkMain* other = Open();
  ASSERT_TRUE(other && w);
  const QPushButton* start = Named<QPushButton>(w, "btnStart");
  const QPushButton* exit = Named<QPushButton>(w, "btnExit");
  QPushButton* cancel = Named<QPushButton>(w, "btnCancel");
  const QTabWidget* tabs = Named<QTabWidget>(w, "pgcList");
  const QComboBox* course = Named<QComboBox>(w, "cboCrs");
  const QCheckBox* g1 = Named<QCheckBox>(w, "chkG1");
  const QRadioButton* user_marks = Named<QRadioButton>(w, "rbtnUSR");
  const GridView* races = Named<GridView>(w, "stgShuRRes");
  int pumps = 0;
  // These states hold only during the run, so the hook notes them and they are checked after it
  // has returned. The count of pumps shows that the hook was reached at all.
  bool locked = true, other_enabled = true, inputs_enabled = true, cancel_enabled = false, grids_shown = true;
  w->SetRunPumpHookForTests([&] {
    // Only the first pump looks and cancels; later ones are just counted. The states are noted
    // before the cancel click, since that click may already change them.
    if (++pumps > 1) return;
    locked = frame_->IsCloseLocked();
    other_enabled = SubWindowOf(other)->isEnabled() && other->isEnabled();
    // Joined with "or", so a single input left enabled is enough to fail the check.
    inputs_enabled = start->isEnabled() || exit->isEnabled() || course->isEnabled() || g1->isEnabled() ||
                     user_marks->isEnabled() || tabs->isEnabled();
    cancel_enabled = cancel->isEnabled();
    grids_shown = !races->isHidden();
    cancel->click();
  });
  w->btnStartClick();
  EXPECT_GE(pumps, 1);
  EXPECT_TRUE(locked);
  EXPECT_FALSE(other_enabled);
  EXPECT_FALSE(inputs_enabled);
  EXPECT_TRUE(cancel_enabled);
  EXPECT_FALSE(grids_shown);
  EXPECT_EQ(messages_, std::vector<std::string>{"集計が中止されました"_sj});
  // Everything is free again.
  EXPECT_FALSE(frame_->IsCloseLocked());
  EXPECT_TRUE(SubWindowOf(other)->isEnabled() && other->isEnabled());
  EXPECT_TRUE(start->isEnabled() && exit->isEnabled() && tabs->isEnabled());
  EXPECT_FALSE(cancel->isEnabled());
  // A criteria warning comes before any lock.
  messages_.clear();
  w->SetRunPumpHookForTests(nullptr);
  // Index 11 as the start lies behind index 0 as the end, which makes the range run backwards. The
  // start must then stop at the warning, with no lock left behind.
  Named<QComboBox>(w, "cboFrRcN")->setCurrentIndex(11);
  Named<QComboBox>(w, "cboToRcN")->setCurrentIndex(0);
  w->btnStartClick();
  EXPECT_EQ(messages_, std::vector<std::string>{"レース番号の範囲を正しく指定してください"_sj});
  EXPECT_FALSE(frame_->IsCloseLocked());
}

TEST_F(BacktestWindowUiTest, ClosingDuringARunCancelsItAndClosesOnceTheLoopHasReturned) {
  TfrShkMain* w = OpenOnGoldenRun();
  ASSERT_NE(w, nullptr);
  // The window is destroyed during this test, so a QPointer is used, which turns null at that
  // moment where the plain pointer would dangle.
  QPointer<TfrShkMain> alive(w);
  int pumps = 0;
  bool still_open_in_loop = false;
  w->SetRunPumpHookForTests([&] {
    if (++pumps == 1) {
      // The close is asked for from inside the run, and the events are processed at once to give
      // it every chance to act. The window must survive that, because its own btnStartClick is
      // still on the call stack.
      CloseWindow(w);
      QCoreApplication::processEvents();
      still_open_in_loop = !alive.isNull() && w->IsRunning();
    }
  });
  w->btnStartClick();
  EXPECT_TRUE(still_open_in_loop);
  EXPECT_LT(pumps, 20);  // the run stopped at the close
  // The window goes away through the event loop after the run has returned, so up to five rounds
  // are allowed, ending as soon as it is gone.
  for (int i = 0; i < 5 && alive; ++i) Pump();
  EXPECT_TRUE(alive.isNull());
  // Unlike the cancel button, a close ends the run without the 中止 message.
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(frame_->IsCloseLocked());
}

TEST_F(BacktestWindowUiTest, RaceRowsOpenTheResultAsOwnerAndHandThePopupItsRace) {
  TfrShkMain* w = OpenOnGoldenRun();
  ASSERT_NE(w, nullptr);
  std::vector<QWidget*> owners;
  RegisterWindowClass("TfrResult", [&owners](QWidget* owner) -> QWidget* {
    owners.push_back(owner);
    return nullptr;
  });
  struct Popup {
    QWidget* window;
    std::string key, label;
  };
  std::vector<Popup> popups;
  RaceVideoPopupHook = [&popups](QWidget* window, const std::string& key, const std::string& label, QPoint) {
    popups.push_back({window, key, label});
  };
  w->stgShuRResDblClick(kBtRaceName, 1);  // the empty placeholder row before a run
  w->stgShuRResMouseDown(kBtDate, 1, QPoint());
  EXPECT_TRUE(owners.empty());
  EXPECT_TRUE(popups.empty());
  Named<QPushButton>(w, "btnStart")->click();
  w->stgShuRResDblClick(kBtRaceName, 2);
  ASSERT_EQ(owners, std::vector<QWidget*>{w});
  // The race is handed over in a global, not as an argument. The key is the date, the course and
  // the race number: 20221225, 06, 11.
  EXPECT_EQ(ResultOpenRaceKey, "202212250611");
  EXPECT_EQ(OpenerTop, SubWindowOf(w)->y());
  w->stgShuRResMouseDown(kBtRunners, 2, QPoint());  // column 5: nothing
  w->stgShuRResMouseDown(kBtRaceNum, 4, QPoint());
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].window, w);
  EXPECT_EQ(popups[0].key, "202301050605");
  // The same parts in readable form: key 202301050605 is 20230105, course 06 (中山) and race 05. The
  // name comes from the clicked row.
  EXPECT_EQ(popups[0].label, "20230105.中山05R.初春特別"_sj);
  EXPECT_EQ(OpenCardRaceNum, "05");
}

TEST_F(BacktestWindowUiTest, CsvSaveWritesTheActiveTabInGridOrderAndRemembersTheFile) {
  TfrShkMain* w = OpenOnGoldenRun();
  ASSERT_NE(w, nullptr);
  Named<QPushButton>(w, "btnStart")->click();
  const std::string folder = DataDir + "csv";
  CreateDirectories(folder);
  const std::string path = folder + "/shu.csv";
  std::string offered_folder, offered_file, answer = path;
  bool enabled_while_choosing = false;
  const QPushButton* start = Named<QPushButton>(w, "btnStart");
  // The answer is captured by reference, so the later steps change what the dialog "chooses" by
  // assigning to it, without setting a new hook.
  SetExportSaveFileHookForTests([&](const std::string& f, const std::string& file) {
    offered_folder = f;
    offered_file = file;
    enabled_while_choosing = start->isEnabled();
    return answer;
  });
  auto* tabs = Named<QTabWidget>(w, "pgcList");
  tabs->setCurrentIndex(static_cast<int>(BacktestTab::kCourse));
  // The tab is sorted before the save, so the file can only match if it follows the order on
  // screen.
  w->SortByColumn(BacktestTab::kCourse, 9);  // 回収率, descending
  w->btnCSVOutClick();
  const std::string written = test::ReadAll(path);
  EXPECT_EQ(written, BacktestCsvText(w->logic().grid(BacktestTab::kCourse), BacktestTab::kCourse));
  // Skips the heading line and its CR LF, then takes the first field of the first row. In CP932 it
  // is 8 bytes long: two brackets of one byte and three characters of two.
  EXPECT_EQ(written.substr(written.find("\r\n") + 2, 8), "[中山芝]"_sj);
  EXPECT_EQ(offered_folder, AppDir);
  // Paths are UTF-8 in the program but CP932 in the settings file, so the expected values are
  // converted. The folder is kept with its closing slash.
  EXPECT_EQ(ReadSettingString("FILE_OUT", "shu_dir"), Utf8ToCp932(folder + "/"));
  EXPECT_EQ(ReadSettingString("FILE_OUT", "shu_sfile"), Utf8ToCp932(path));
  EXPECT_TRUE(enabled_while_choosing);
  EXPECT_TRUE(start->isEnabled() && Named<QPushButton>(w, "btnExit")->isEnabled() && tabs->isEnabled());

  // The second save proposes the last file; a cancelled dialog writes nothing.
  answer = "";
  // Another tab is in front now, so a write in spite of the cancelled choice would change the
  // file's content and be noticed.
  tabs->setCurrentIndex(0);
  w->btnCSVOutClick();
  EXPECT_EQ(offered_folder, folder + "/");
  EXPECT_EQ(offered_file, path);
  EXPECT_EQ(test::ReadAll(path), written);
  // A file that cannot be written: the error is shown and the controls come back.
  answer = folder + "/missing/x.csv";
  w->btnCSVOutClick();
  // This is the only message of the whole test, so the two saves before it were silent.
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(start->isEnabled() && Named<QComboBox>(w, "cboCrs")->isEnabled());
}

}  // namespace
}  // namespace kelto
