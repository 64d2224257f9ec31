// The record-time list and the graded-race list as windows: opened through the registry, what a listing
// locks and releases, a close while a listing reads, a change while the graded list fills, what the
// double-clicks and the right click hand over, and screenshots for a look at the result.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/race_video_popup.h"
#include "platform/ui/window_registry.h"
#include "records/ui/graded_race_list_window.h"
#include "records/ui/record_time_list_window.h"
#include "store/window_handover.h"
#include "tests/common/screenshots.h"
#include "tests/records/record_list_fixture.h"
#include "tests/common/test_frame.h"
#include "tests/common/widget_lookup.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::test;

// A main window stand-in with the 表示 menu.
class TestFrame : public test::TestFrame {
 public:
  // The base is written with its namespace because this class has the same name and hides it. The
  // list windows are registered without a JVLink, so none is passed.
  TestFrame() : test::TestFrame(nullptr, QSize(1000, 720)) {}
};

class RecordListWindowsTest : public RecordStoreTest {
 protected:
  // The base class comes first. The registry then holds only the two list windows, so a
  // double-click that opens another form finds something only when the test registers an opener
  // for it.
  void SetUp() override {
    RecordStoreTest::SetUp();
    ClearWindowRegistry();
    RegisterRecordTimeListWindow();
    RegisterGradedRaceListWindow();
    SetMessageHookForTests([this](const std::string& text, MessageIcon, MessageButtons) {
      messages_.push_back(text);
      return MessageResult::kOk;
    });
    frame_ = std::make_unique<TestFrame>();
    frame_->show();
  }
  // Deferred deletes are flushed while the registry, the message hook and the store still exist.
  // The popup hook is cleared here as well because a test fills it with a lambda over its own
  // locals, which are gone by now.
  void TearDown() override {
    frame_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetMessageHookForTests(nullptr);
    RaceVideoPopupHook = nullptr;
    ClearWindowRegistry();
    RecordStoreTest::TearDown();
  }

  // Records at 札幌 and 東京, a G1 record, and the race and jockey of the 札幌 record.
  static void StoreRecords() {
    Ra race;
    race.jyo = "01";
    race.ryakusyo6 = "札幌記念"_sj;
    race.Store();
    StoreJockey("01001", "騎手太"_sj, "ｷｼｭ ﾀﾛｳ"_sj);
    Rc sapporo;
    sapporo.jyo = "01";
    sapporo.kyori = "2000";
    sapporo.time = "1582";
    sapporo.Store();
    // Copied from the first record, so it stays at course 01 and the 札幌 listing gets two rows.
    Rc young = sapporo;
    young.race = "05";
    young.ketto = "2021100003";
    young.kyori = "1800";
    young.track = "17";
    young.time = "1485";
    young.bamei = "ワカバ"_sj;
    young.Store();
    Rc tokyo;
    tokyo.Store();
    Rc g1 = tokyo;
    // This value keeps the record out of the 全場 and JRA listings, which count three stored
    // records; it appears under Ｇ１ alone.
    g1.kubun = "2";
    g1.toku = "0010";
    g1.Store();
  }
  // For 2020 this gives two central races (06, 09), two local ones (44, 45, data_kubun A) and one
  // overseas (A0, data_kubun B), besides a single race of 2019. The counts of 2, 5 and 1 in the
  // tests rest on this. 有馬記念 keeps the default date, 1227, which makes it the newest central race.
  static void StoreGradedYear() {
    Graded arima("06", "11", "A", "有馬記念"_sj);
    arima.track = "17";
    arima.kyori = "2500";
    arima.Store();
    Graded fillies("09", "11", "C", "阪神牝馬Ｓ"_sj);
    fillies.month_day = "1226";
    fillies.kigo = "N20";
    fillies.Store();
    Graded local("44", "11", "A", "東京大賞典"_sj);
    local.month_day = "1229";
    local.track = "24";
    local.kyori = "2000";
    local.data_kubun = "A";
    local.Store();
    Graded local_g2("45", "11", "B", "川崎記念"_sj);
    local_g2.month_day = "1230";
    local_g2.track = "24";
    local_g2.data_kubun = "A";
    local_g2.Store();
    Graded overseas("A0", "08", "A", "凱旋門賞"_sj);
    overseas.month_day = "1004";
    overseas.data_kubun = "B";
    overseas.Store();
    Graded older("05", "11", "A", "前の年"_sj);
    older.year = "2019";
    older.Store();
  }

  TfrRecList* OpenRecList() { return qobject_cast<TfrRecList*>(OpenRegisteredWindow("TfrRecList", frame_.get())); }
  TfrGrcList* OpenGrcList() { return qobject_cast<TfrGrcList*>(OpenRegisteredWindow("TfrGrcList", frame_.get())); }

  std::unique_ptr<TestFrame> frame_;
  std::vector<std::string> messages_;
};

TEST_F(RecordListWindowsTest, RecordTimeListOpensOnSapporoAndFollowsTheComboBox) {
  StoreRecords();
  TfrRecList* list = OpenRecList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(WindowName(list), "frRecList");
  EXPECT_EQ(WindowCaption(list), "レコードタイム一覧"_sj);
  EXPECT_EQ(SubWindowOf(list)->geometry(), QRect(10, 10, 674, 569));
  ASSERT_EQ(frame_->WindowListItems().size(), 1u);
  EXPECT_EQ(Named<QLabel>(list, "lbl_frmID")->text().toInt(), WindowTag(list));
  auto* courses = Named<QComboBox>(list, "cboCrs");
  EXPECT_EQ(FromQString(courses->currentText()), "札幌"_sj);
  EXPECT_TRUE(Named<QCheckBox>(list, "chkHDReg")->isChecked());

  const Grid& g = list->logic().stgRecList;
  // Opening the window already ran the first listing. The record stored second stands in row 1, so
  // the rows follow the sort and not the order of storing.
  ASSERT_EQ(list->logic().RecordCount(), 2);
  EXPECT_EQ(g.Cell(kRlGeneration, 1), "２歳"_sj);
  EXPECT_EQ(g.Cell(kRlRaceName, 2), "札幌記念"_sj);
  EXPECT_EQ(g.Cell(kRlJockeyName, 2), "騎手太"_sj);
  EXPECT_EQ(Named<QLabel>(list, "lbl_ClNum")->text(), QStringLiteral("5"));
  EXPECT_EQ(Named<QLabel>(list, "lbl_SrtAsc")->text(), QStringLiteral("TRUE"));
  // Everything taken for the listing is given back.
  EXPECT_FALSE(frame_->IsCloseLocked());
  EXPECT_TRUE(courses->isEnabled() && Named<QCheckBox>(list, "chkHDReg")->isEnabled() &&
              Named<QPushButton>(list, "btnClose")->isEnabled());
  EXPECT_FALSE(Named<GridView>(list, "stgRecList")->isHidden());
  const QProgressBar* progress = Named<QProgressBar>(list, "ProgressBar1");
  EXPECT_EQ(progress->value(), progress->maximum());

  // The change signal runs the listing to its end before this call returns, so the counts can be
  // checked on the next line. findText gives -1 for a text that is not in the list.
  courses->setCurrentIndex(courses->findText(ToQString("JRA"_sj)));
  EXPECT_EQ(list->logic().RecordCount(), 6);  // three historical records and three of the store
  // The JRA listing swaps the course column for its own: the usual one drops to width -1 and the
  // other takes 30.
  EXPECT_EQ(g.col_widths[kRlCourseName], -1);
  EXPECT_EQ(g.col_widths[kRlJraCourseName], 30);
  // Lets pending layout and paint events run, so the picture shows the finished listing.
  QApplication::processEvents();
  test::SaveShotFile(*SubWindowOf(list), "record_time_list_jra.png");

  courses->setCurrentIndex(courses->findText(ToQString("Ｇ１"_sj)));
  ASSERT_EQ(list->logic().RecordCount(), 1);
  EXPECT_EQ(g.Cell(kRlG1Name, 1), "安田記念"_sj);
  EXPECT_EQ(g.Cell(kRlJockeyName, 1), "騎手太"_sj);

  courses->setCurrentIndex(courses->findText(ToQString("全場"_sj)));
  EXPECT_EQ(list->logic().RecordCount(), 3);
  // Header double-click: by horse name, then reversed.
  list->SortByColumn(kRlBamei);
  EXPECT_EQ(Named<QLabel>(list, "lbl_ClNum")->text(), QStringLiteral("26"));
  EXPECT_EQ(Named<QLabel>(list, "lbl_SrtAsc")->text(), QStringLiteral("TRUE"));
  list->SortByColumn(kRlBamei);
  EXPECT_EQ(Named<QLabel>(list, "lbl_SrtAsc")->text(), QStringLiteral("FALSE"));
  QApplication::processEvents();
  test::SaveShotFile(*SubWindowOf(list), "record_time_list.png");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(RecordListWindowsTest, AListingLocksTheProgramAndAClosesWaitsForIt) {
  StoreRecords();
  TfrRecList* list = OpenRecList();
  ASSERT_NE(list, nullptr);
  // Each starts as the opposite of what is expected, so a callback that did not run during the
  // listing fails the checks instead of passing unnoticed.
  bool locked = false, combo_enabled = true, grid_shown = true;
  const QComboBox* courses = Named<QComboBox>(list, "cboCrs");
  const GridView* grid = Named<GridView>(list, "stgRecList");
  // Queued before the click, the callback runs when the listing processes events, which lets it
  // look at the window in mid-listing.
  QTimer::singleShot(0, list, [&] {
    locked = frame_->IsCloseLocked();
    combo_enabled = courses->isEnabled();
    grid_shown = !grid->isHidden();
  });
  Named<QCheckBox>(list, "chkHDReg")->click();  // a listing pumps while it reads
  EXPECT_TRUE(locked);
  EXPECT_FALSE(combo_enabled);
  EXPECT_FALSE(grid_shown);
  EXPECT_FALSE(frame_->IsCloseLocked());

  // A close request while a listing reads stops it; the window closes afterwards and nothing stays locked.
  QPointer<TfrRecList> alive(list);
  QTimer::singleShot(0, list, [&] { list->btnCloseClick(); });
  // Called directly, so a listing runs though the selection has not changed. The window may be
  // deleted after this, so only the QPointer is looked at from here on.
  list->cboCrsChange();
  // The close and the deletion may each take a round of events; the limit keeps a window that does
  // not close from hanging the test.
  for (int i = 0; i < 5 && alive; ++i) {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(alive.isNull());
  EXPECT_FALSE(frame_->IsCloseLocked());
  EXPECT_TRUE(frame_->WindowListItems().empty());
}

TEST_F(RecordListWindowsTest, DoubleClicksOpenTheRegisteredWindows) {
  StoreRecords();
  std::vector<std::string> opened;
  // The openers note the form and return no window, so the hand-over fields stay as the
  // double-click left them and can be read below. The form is captured by value because it changes
  // with the loop.
  for (const char* form : {"TfrResult", "TfrKishu"})
    RegisterWindowClass(form, [&opened, form](QWidget*) -> QWidget* {
      opened.push_back(form);
      return nullptr;
    });
  TfrRecList* list = OpenRecList();
  ASSERT_NE(list, nullptr);
  list->stgRecListDblClick(kRlRaceName, 2);
  list->stgRecListDblClick(kRlJockeyName, 2);
  list->stgRecListDblClick(kRlBamei, 2);  // no horse window registered, and no UM line
  EXPECT_EQ(opened, (std::vector<std::string>{"TfrResult", "TfrKishu"}));
  EXPECT_EQ(ResultOpenKind, "競争馬"_sj);
  EXPECT_EQ(ResultOpenCourseName, "札幌"_sj);
}

TEST_F(RecordListWindowsTest, GradedListOpensOnTheNewestYearOfCentralRaces) {
  StoreGradedYear();
  TfrGrcList* list = OpenGrcList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(WindowName(list), "frGrcList");
  EXPECT_EQ(SubWindowOf(list)->geometry(), QRect(10, 10, 548, 532));
  auto* years = Named<QComboBox>(list, "cboYear");
  EXPECT_EQ(years->count(), 2);
  EXPECT_EQ(years->currentText(), QStringLiteral("2020"));
  EXPECT_TRUE(Named<QCheckBox>(list, "chkT01")->isChecked());
  EXPECT_FALSE(Named<QCheckBox>(list, "chkT02")->isChecked() || Named<QCheckBox>(list, "chkT03")->isChecked());
  // 有馬記念 and 阪神牝馬Ｓ; the local and overseas races of 2020 wait for their check boxes.
  EXPECT_EQ(list->logic().RaceCount(), 2);
  EXPECT_EQ(WindowCaption(list), "重賞一覧 － 2020年<中央>"_sj);
  ASSERT_EQ(frame_->WindowListItems().size(), 1u);
  EXPECT_EQ(FromQString(frame_->WindowListItems()[0]->text()), "重賞一覧 － 2020年<中央>"_sj);
  // The opening order is column 0 descending, with the race of 1227 above that of 1226; the
  // hand-over test relies on it for row 1.
  EXPECT_EQ(Named<QLabel>(list, "lbl_ClNum")->text(), QStringLiteral("0"));
  EXPECT_EQ(Named<QLabel>(list, "lbl_SrtAsc")->text(), QStringLiteral("FALSE"));

  Named<QCheckBox>(list, "chkT02")->click();
  Named<QCheckBox>(list, "chkT03")->click();
  EXPECT_EQ(list->logic().RaceCount(), 5);
  EXPECT_EQ(WindowCaption(list), "重賞一覧 － 2020年<中央 地方 海外>"_sj);
  list->SortByColumn(kGlGrade);
  EXPECT_EQ(Named<QLabel>(list, "lbl_ClNum")->text(), QStringLiteral("7"));
  // Of the five races three have grade A, so they fill rows 1 to 3 and the local race with grade B
  // comes next.
  EXPECT_EQ(list->logic().stgRcList.Cell(kGlGrade, 4), "Jpn2");  // after Ｇ１ 1, 2 and 4
  QApplication::processEvents();
  test::SaveShotFile(*SubWindowOf(list), "graded_race_list.png");

  // Index 1 is 2019. The check boxes keep their state over the change of year, so the caption
  // still names three groups.
  years->setCurrentIndex(1);
  EXPECT_EQ(list->logic().RaceCount(), 1);
  EXPECT_EQ(WindowCaption(list), "重賞一覧 － 2019年<中央 地方 海外>"_sj);
}

TEST_F(RecordListWindowsTest, AChangeWhileTheGradedListFillsRunsOneMoreFill) {
  StoreGradedYear();
  TfrGrcList* list = OpenGrcList();
  ASSERT_NE(list, nullptr);
  const int runs = list->FillRuns();
  // The fill pumps before each file: the check box changes then, under the running fill.
  QCheckBox* local_races = Named<QCheckBox>(list, "chkT02");
  QTimer::singleShot(0, list, [local_races] { local_races->click(); });
  Named<QCheckBox>(list, "chkT03")->click();
  // One run for chkT03 and one for the click on chkT02 that came during it. The second click does
  // not start a fill inside the first, which could mix rows of two choices in one grid; its fill
  // runs afterwards with both boxes set.
  EXPECT_EQ(list->FillRuns(), runs + 2);
  // One complete fill of the choice at the end: all three groups.
  EXPECT_EQ(list->logic().RaceCount(), 5);
  EXPECT_EQ(WindowCaption(list), "重賞一覧 － 2020年<中央 地方 海外>"_sj);
}

TEST_F(RecordListWindowsTest, GradedListHandsItsRowsToTheResultWindowAndThePopup) {
  StoreGradedYear();
  std::vector<std::string> keys;
  RegisterWindowClass("TfrResult", [&keys](QWidget*) -> QWidget* {
    keys.push_back(ResultOpenKind + ResultOpenRaceKey);
    return nullptr;
  });
  TfrGrcList* list = OpenGrcList();
  ASSERT_NE(list, nullptr);
  // Away from the opening position of 10, 10, so the values checked below can only come from the
  // window's present place.
  SubWindowOf(list)->move(30, 40);
  list->stgRcListDblClick(1);
  list->stgRcListDblClick(5);  // no such row
  // The key is 2020, 1227, course 06 and race 11, which is 有馬記念 in row 1. The single entry shows
  // that row 5 opened nothing.
  EXPECT_EQ(keys, (std::vector<std::string>{"過去"_sj + "202012270611"}));
  EXPECT_EQ(OpenerTop, 40);
  EXPECT_EQ(OpenerLeft, 30);

  list->stgRcListMouseDown(kGlDate, 1, QPoint(5, 5));  // no popup yet: nothing happens
  std::vector<std::string> shown;
  RaceVideoPopupHook = [&shown, list](QWidget* window, const std::string& key, const std::string& label, QPoint) {
    EXPECT_EQ(window, list);
    shown.push_back(key + " " + label);
  };
  list->stgRcListMouseDown(kGlDate, 1, QPoint(5, 5));
  list->stgRcListMouseDown(kGlGrade, 1, QPoint(5, 5));  // right of the race name: nothing
  // A single entry: the click before the hook was set is not delivered late, and the one on the
  // grade column is ignored. The label is made of the date, course, race number and race name.
  EXPECT_EQ(shown, (std::vector<std::string>{"202012270611 2020.12.27.中山11R.有馬記念"_sj}));
}

}  // namespace
}  // namespace kelto

namespace kelto {
namespace {

// Screenshots over a loaded store of the user's choice (KELTO_SHOT_STORE: a program folder, such as one
// made by tools/make_demo_source and tools/load_source); skipped without one.
TEST_F(RecordListWindowsTest, ScreenshotsOverAGeneratedStore) {
  const char* program = std::getenv("KELTO_SHOT_STORE");
  if (!program || !*program) GTEST_SKIP() << "KELTO_SHOT_STORE is not set";
  // Replaces the folders the fixture has set, and has to come before the windows open, since
  // opening already reads the store.
  SetFolders(WithTrailingSlash(program));
  TfrRecList* records = OpenRecList();
  ASSERT_NE(records, nullptr);
  for (const auto& [item, shot] : {std::pair{"全場"_sj, "store_record_time_list_all_courses.png"},
                                   std::pair{"JRA"_sj, "store_record_time_list_jra.png"},
                                   std::pair{"Ｇ１"_sj, "store_record_time_list_g1.png"}}) {
    auto* courses = Named<QComboBox>(records, "cboCrs");
    courses->setCurrentIndex(courses->findText(ToQString(item)));
    QApplication::processEvents();
    test::SaveShotFile(*SubWindowOf(records), shot);
  }
  TfrGrcList* graded = OpenGrcList();
  ASSERT_NE(graded, nullptr);
  Named<QCheckBox>(graded, "chkT02")->click();
  Named<QCheckBox>(graded, "chkT03")->click();
  QApplication::processEvents();
  test::SaveShotFile(*SubWindowOf(graded), "store_graded_race_list.png");
  graded->SortByColumn(kGlGrade);
  QApplication::processEvents();
  test::SaveShotFile(*SubWindowOf(graded), "store_graded_race_list_by_grade.png");
  test::SaveShotFile(*frame_, "store_both_windows.png");
}

}  // namespace
}  // namespace kelto
