// The race list and the race-date list on a small store with several courses: what the windows show,
// how they open and close, the hand-over to the race card and the race-date list, the video popup, and
// screenshots for a look at the result.
#include "racecard/ui/race_list_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <tuple>

#include "acquire/settings_file.h"
#include "platform/text/sj.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "racecard/ui/race_date_list_window.h"
#include "store/folders.h"
#include "store/window_handover.h"
#include "tests/common/screenshots.h"
#include "tests/common/widget_lookup.h"
#include "tests/racecard/race_list_fixture.h"
#include "tests/common/test_frame.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::test;  // the race records and the store fixture

// A main window stand-in with the 表示 menu and its race-list item.
class TestFrame : public test::TestFrame {
 public:
  explicit TestFrame(JVLink* jvlink) : test::TestFrame(jvlink, QSize(1000, 720)) {}
};

// One row of the day tables below. StoreRaceDay copies it into an Ra record, with dk going to
// data_kubun and name to ryakusyo10; an empty name stands for a race without one.
struct RaceSpec {
  const char* race;
  const char* dk;
  std::string name;
  const char* jyoken;
  const char* grade;
  const char* track;
  const char* kyori;
  const char* hasso;
};

// 2023-05-28: 東京 and 京都 with twelve races each, two races at a local track.
void StoreRaceDay() {
  // Race numbers run from 01 without gaps, so index i is race i + 1. The special cases in the loop
  // below count on this order.
  const RaceSpec tokyo[] = {
      {"01", "7", "", "703", " ", "24", "1400", "1005"},
      {"02", "7", "", "703", " ", "11", "1600", "1035"},
      {"03", "7", "", "701", " ", "11", "1800", "1105"},
      {"04", "2", "", "005", " ", "24", "1600", "1135"},
      {"05", "2", "", "005", " ", "11", "2000", "1225"},
      {"06", "2", "", "010", " ", "24", "2100", "1255"},
      {"07", "2", "", "010", " ", "11", "1400", "1325"},
      {"08", "2", "薫風Ｓ"_sj, "010", " ", "24", "1600", "1405"},
      {"09", "2", "むらさき賞"_sj, "016", " ", "11", "1800", "1445"},
      {"10", "2", "欅Ｓ"_sj, "999", "L", "24", "1400", "1525"},
      {"11", "2", "日本ダービー"_sj, "999", "A", "11", "2400", "1540"},
      {"12", "1", "目黒記念"_sj, "999", "B", "11", "2500", "1625"},
  };
  // Race 04 carries dk "9", which the list shows as 中止 in the start time column.
  const RaceSpec kyoto[] = {
      {"01", "7", "", "703", " ", "24", "1200", "0950"},
      {"02", "7", "", "703", " ", "24", "1800", "1020"},
      {"03", "7", "", "703", " ", "11", "1600", "1050"},
      {"04", "9", "", "703", " ", "51", "3000", "1120"},
      {"05", "2", "", "701", " ", "11", "1400", "1210"},
      {"06", "2", "", "005", " ", "24", "1200", "1240"},
      {"07", "2", "", "005", " ", "11", "2000", "1310"},
      {"08", "2", "", "010", " ", "24", "1400", "1340"},
      {"09", "2", "御室特別"_sj, "010", " ", "11", "1800", "1415"},
      {"10", "2", "鳳雛Ｓ"_sj, "999", "L", "24", "1800", "1450"},
      {"11", "2", "葵Ｓ"_sj, "999", "C", "11", "1200", "1535"},
      {"12", "2", "", "016", " ", "24", "1900", "1610"},
  };
  // The tuple holds the tables as plain pointers, so their length is lost and the loop has to name
  // the 12 itself; a table with fewer rows would be read past its end. The last three values
  // become the caption: "1", "1", "2" reads 東京[晴]芝良 ダ稍 and "2", "2", "3" reads 京都[曇]芝稍 ダ重.
  for (const auto& [jyo, races, tenko, siba, dirt] :
       {std::tuple{"05", tokyo, "1", "1", "2"}, std::tuple{"08", kyoto, "2", "2", "3"}}) {
    for (int i = 0; i < 12; ++i) {
      const RaceSpec& s = races[i];
      Ra ra;
      ra.month_day = "0528";
      ra.jyo = jyo;
      ra.race = s.race;
      ra.data_kubun = s.dk;
      ra.ryakusyo10 = s.name;
      ra.jyoken = s.jyoken;
      ra.grade = s.grade;
      ra.syubetu = i < 3 ? "12" : "13";
      ra.track = s.track;
      ra.kyori = s.kyori;
      ra.hasso = s.hasso;
      ra.tenko = tenko;
      ra.siba = siba;
      ra.dirt = dirt;
      // Index 4 is race 05, moved from 12:15 to the 12:25 of the table. jyo is a const char*, so
      // it is wrapped in a std::string; a bare == would compare addresses instead of text.
      if (std::string(jyo) == "05" && i == 4) ra.hasso_before = "1215";  // start time moved
      if (std::string(jyo) == "08" && i == 2) {                          // moved to the inner turf
        ra.kyori_before = "1800";
        ra.track_before = "11";
      }
      ra.Store();
    }
  }
  // The two local races add rows 25 and 26 to the list, after the twelve of each of the other
  // courses.
  for (const char* race : {"01", "02"}) {
    Ra local;
    local.month_day = "0528";
    local.jyo = "44";
    local.race = race;
    local.data_kubun = "A";
    local.track = "23";
    local.kyori = "1200";
    local.hasso = "1520";
    local.Store();
  }
  // Scratches and a jockey change.
  Se scratched;
  // No course is set, so the record falls to the default one, 東京; the list then has ＊ in the
  // scratch column of 東京 7R. This is also the runner line that the day marks test works on.
  scratched.month_day = "0528";
  scratched.race = "07";
  scratched.ijyo = "1";
  scratched.Store();
  // A former jockey code on a runner of 京都 9R is what puts ＊ in the jockey change column of that
  // race.
  Se jockey;
  jockey.month_day = "0528";
  jockey.jyo = "08";
  jockey.race = "09";
  jockey.ketto = "2020100002";
  jockey.jockey_code_before = "01126";
  jockey.Store();
  // WIN5.
  Wf wf;
  // Each leg is course and race number joined: "0810" is 京都 10R and "0511" 東京 11R. The list marks
  // these races in its WIN5 column.
  wf.month_day = "0528";
  wf.legs[0] = "0810";
  wf.legs[1] = "0510";
  wf.legs[2] = "0811";
  wf.legs[3] = "0511";
  wf.legs[4] = "0812";
  wf.Store();
  // Special registrations of the day.
  Tk derby;
  derby.month_day = "0528";
  derby.race = "11";
  derby.ryakusyo10 = "東京優駿"_sj;
  derby.grade = "A";
  derby.syubetu = "12";
  derby.jyuryo = "3";
  derby.toroku = "021";
  derby.Store();
  // Starts as a copy, so date, race number 11 and syubetu stay the same and only what differs is
  // set again. The two records make two rows on the registration page, 東京 first.
  Tk aoi = derby;
  aoi.jyo = "08";
  aoi.ryakusyo10 = "葵Ｓ"_sj;
  aoi.grade = "C";
  aoi.jyuryo = "2";
  aoi.kyori = "1200";
  aoi.toroku = "019";
  aoi.Store();
}

// Other days of the year, for the race-date list, and a year before.
void StoreOtherDays() {
  // Together with 05-28 these give five race days in 2023 and one in 2022. The date list test
  // relies on those counts, on the courses of 06-04 and on 05-20 having only an unnamed race at
  // 京都.
  const struct {
    const char* year;
    const char* md;
    const char* jyo;
    std::string name;
    const char* jyoken;
    const char* grade;
  } races[] = {
      {"2023", "0521", "05", "オークス"_sj, "999", "A"},  {"2023", "0521", "08", "平安Ｓ"_sj, "999", "C"},
      {"2023", "0521", "08", "", "703", " "},             {"2023", "0520", "05", "メイＳ"_sj, "999", "E"},
      {"2023", "0520", "08", "", "005", " "},             {"2023", "0604", "05", "安田記念"_sj, "999", "A"},
      {"2023", "0604", "09", "", "010", " "},             {"2023", "0603", "05", "", "703", " "},
      {"2023", "0603", "09", "鳴尾記念"_sj, "999", "C"},   {"2023", "0604", "01", "函館スプリント"_sj, "999", "C"},
      {"2022", "1225", "06", "有馬記念"_sj, "999", "A"},
  };
  int n = 1;
  for (const auto& r : races) {
    Ra ra;
    ra.year = r.year;
    ra.month_day = r.md;
    ra.jyo = r.jyo;
    // Numbers run on from 11 to 21 over the whole table, so no two records share a key. On 05-21
    // the two 京都 races become 12 and 13; with equal numbers they would be the same race.
    ra.race = std::to_string(10 + n++);
    ra.ryakusyo10 = r.name;
    ra.jyoken = r.jyoken;
    ra.grade = r.grade;
    ra.Store();
  }
}

// Stores the race days first and then shows a main window on them, so a list opened by a test
// finds its data ready. Message boxes are caught by the hook, and the fake JVLink lets a test
// choose what the video calls answer.
class RaceListWindowTest : public test::RaceStoreTest {
 protected:
  void SetUp() override {
    test::RaceStoreTest::SetUp();
    ClearWindowRegistry();
    RegisterRaceListWindows();
    // Text and icon go into two vectors in the same call, so equal indexes belong to the same
    // message box. The answer is OK at once, as no user is there to close a box.
    SetMessageHookForTests([this](const std::string& text, MessageIcon icon, MessageButtons) {
      messages_.push_back(text);
      icons_.push_back(icon);
      return MessageResult::kOk;
    });
    StoreRaceDay();
    StoreOtherDays();
    frame_ = std::make_unique<TestFrame>(&jvlink_);
    frame_->show();
  }
  void TearDown() override {
    // The windows must be gone before the hook, the registry and the globals are reset, since
    // closing a list still reaches for them. The next line runs the deletions that closing has
    // only queued.
    frame_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetMessageHookForTests(nullptr);
    ClearWindowRegistry();
    // These globals point at a list window and at its logic. Both died with the frame, so they are
    // cleared lest the next test start with dangling pointers.
    RaceDatePicker = nullptr;
    OpenRaceList = nullptr;
    test::RaceStoreTest::TearDown();
  }

  // At most one race list exists, so a second call while it is open brings back the same window.
  // The date is set each time and does not depend on the day the test runs.
  TfrRcSel* OpenList() {
    auto* list = qobject_cast<TfrRcSel*>(OpenRegisteredWindow("TfrRcSel", frame_.get()));
    EXPECT_NE(list, nullptr);
    list->PickDate(DateTime{2023, 5, 28});
    return list;
  }
  // Brings the list's page named `page` ("tbsShutu", "tbsToroku") to the front.
  static void ShowPage(const TfrRcSel* list, const char* page) {
    // Changing the tab this way raises the same signal as a click on it, so the list's logic
    // follows to the new page.
    Named<QTabWidget>(list, "pgcRcSel")->setCurrentWidget(Named<QWidget>(list, page));
  }
  // visualRect answers in viewport coordinates, so the mouse events built from this point have to
  // go to the viewport and not to the view.
  static QPoint CellCentre(GridView* view, int col, int row) {
    return view->visualRect(view->grid_model()->IndexOf(col, row)).center();
  }
  static void DoubleClick(GridView* view, int col, int row) {
    // The press has to come first: Qt's item views treat a double-click on a cell that was not
    // pressed before as a plain press, and cellDoubleClicked would not follow.
    const QPointF pos(CellCentre(view, col, row));
    QMouseEvent press(QEvent::MouseButtonPress, pos, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &press);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, pos, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &dbl);
  }
  // Row 0 is the header and is skipped; -1 means that the race is not in the grid.
  static int RowOf(const Grid& g, const char* jyo, const char* race) {
    for (int r = 1; r < g.row_count(); ++r)
      if (g.Cell(kRcJyoCD, r) == jyo && g.Cell(kRcRaceNum, r) == race) return r;
    return -1;
  }

  // The frame gets the address of this member, so it is declared before frame_ and outlives it.
  test::VideoJVLink jvlink_;
  std::unique_ptr<TestFrame> frame_;
  std::vector<std::string> messages_;
  std::vector<MessageIcon> icons_;
};

TEST_F(RaceListWindowTest, OneWindowOutOfTheWindowListWithCaptionAndButtons) {
  TfrRcSel* list = OpenList();
  ASSERT_NE(list, nullptr);
  auto* date = Named<QDateEdit>(list, "dtpRcDate");
  auto* win5 = Named<QPushButton>(list, "btnWin5");
  EXPECT_TRUE(RaceListOpen);
  EXPECT_EQ(WindowName(list), "frRcSel");
  // Asking the registry again while the list is open returns the window already there instead of
  // making another.
  EXPECT_EQ(OpenRegisteredWindow("TfrRcSel", frame_.get()), list);  // at most one
  EXPECT_EQ(frame_->ChildWindows().size(), 1u);
  EXPECT_TRUE(frame_->WindowListItems().empty());
  EXPECT_EQ(list->size(), QSize(466, 621));
  EXPECT_EQ(Named<QLabel>(list, "lbl_frmID")->text().toInt(), WindowTag(list));

  EXPECT_EQ(WindowCaption(list), "レース一覧 - 東京[晴]芝良 ダ稍 / 京都[曇]芝稍 ダ重"_sj);
  EXPECT_EQ(FromQString(SubWindowOf(list)->windowTitle()), WindowCaption(list));
  EXPECT_EQ(date->displayFormat(), QStringLiteral("yyyy/MM/dd"));
  EXPECT_EQ(date->date(), QDate(2023, 5, 28));

  // Rows in course, then race order; the local track last.
  const Grid& g = list->logic().stgRcList;
  // One header row, twelve races each for 東京 and 京都, and the two local ones: 1 + 12 + 12 + 2 = 27.
  // With this order race n of 京都 is in row 12 + n.
  ASSERT_EQ(g.row_count(), 27);
  EXPECT_EQ(g.Cell(kRcJyoCD, 1) + g.Cell(kRcRaceNum, 1), "0501");
  EXPECT_EQ(g.Cell(kRcJyoCD, 12) + g.Cell(kRcRaceNum, 12), "0512");
  EXPECT_EQ(g.Cell(kRcJyoCD, 13) + g.Cell(kRcRaceNum, 13), "0801");
  EXPECT_EQ(g.Cell(kRcJyoCD, 26) + g.Cell(kRcRaceNum, 26), "4402");
  EXPECT_EQ(g.Cell(kRcStartTime, RowOf(g, "08", "04")), "中止"_sj);
  EXPECT_EQ(g.Cell(kRcScratch, RowOf(g, "05", "07")), "＊"_sj);
  EXPECT_EQ(g.Cell(kRcJockeyChange, RowOf(g, "08", "09")), "＊"_sj);
  EXPECT_EQ(g.Cell(kRcWin5, RowOf(g, "08", "12")), "＊"_sj);

  // The day-wide fetches follow the list; "WIN5" waits for the WIN5 window's registration.
  EXPECT_TRUE(list->logic().buttons.btnWin5);
  EXPECT_TRUE(list->logic().buttons.btnDataGet);
  for (const char* name : {"btnDataGet", "btnOddsBch", "btnRstBch"})
    EXPECT_EQ(Named<QPushButton>(list, name)->isEnabled(), true) << name;
  // Two conditions meet here: the logic allows the button, since the day has a WIN5 record, but
  // the button itself stays off while no WIN5 window class is registered.
  EXPECT_FALSE(win5->isEnabled());
  // A factory that returns null is enough, because only the registration counts and the window is
  // not opened here.
  RegisterWindowClass("TfrWinF", [](QWidget*) -> QWidget* { return nullptr; });
  // Registering a class tells the list nothing; the button's state is worked out again when the
  // lists are refreshed.
  list->RefreshLists();
  EXPECT_TRUE(win5->isEnabled());
  QApplication::processEvents();
  test::SaveShotFile(*SubWindowOf(list), "race_list_batch_buttons.png");
  EXPECT_TRUE(Named<QPushButton>(list, "btnTGMark")->isEnabled());
  EXPECT_TRUE(Named<QPushButton>(list, "btnDList")->isEnabled());
  EXPECT_TRUE(Named<QPushButton>(list, "btnCancel")->isHidden());
  EXPECT_EQ(Named<QTabWidget>(list, "pgcRcSel")->tabPosition(), QTabWidget::South);

  // The registration page.
  ShowPage(list, "tbsToroku");
  EXPECT_EQ(list->logic().page, RaceListPage::kRegistrations);
  // The day-wide buttons belong to the race page, so on this page the logic's button flags are
  // back at their defaults; returning to the race page sets them again.
  EXPECT_EQ(list->logic().buttons, RaceListButtons{});
  EXPECT_EQ(list->logic().stgTkList.row_count(), 3);
  ShowPage(list, "tbsShutu");
  EXPECT_TRUE(list->logic().buttons.btnWin5);

  // Lets layout and painting catch up before the picture is taken.
  QApplication::processEvents();
  test::SaveShotFile(*SubWindowOf(list), "race_list.png");
  ShowPage(list, "tbsToroku");
  QApplication::processEvents();
  test::SaveShotFile(*SubWindowOf(list), "race_list_toroku.png");
}

TEST_F(RaceListWindowTest, DayMarksRunOverTheDayAndCancelStopsAfterTheRaceInHand) {
  TfrRcSel* list = OpenList();
  ASSERT_NE(list, nullptr);
  auto* day_marks = Named<QPushButton>(list, "btnTGMark");
  auto* cancel = Named<QPushButton>(list, "btnCancel");
  auto* progress = Named<QProgressBar>(list, "prgRcSel");
  // The marks are written to files in this folder, so it is made before the run.
  std::filesystem::create_directories(MarkDir);
  QApplication::processEvents();
  test::SaveShotFile(*SubWindowOf(list), "race_list_before_day_marks.png");

  // The one race with a runner line (東京 7R, entries) gets its line in meeting 2's file.
  day_marks->click();
  // The u8 literal makes the path come from UTF-8 text, whatever code page the system uses for
  // narrow strings.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(MarkDir) / u8"UM232東.DAT"));
  // The bar holds the zero-based position of the race last handled: 26 races end at 25, and a run
  // stopped after its first race leaves 0.
  EXPECT_EQ(progress->value(), 25);  // every row of the day
  EXPECT_TRUE(cancel->isHidden());
  for (const char* name : {"btnTGMark", "btnDataGet", "btnOddsBch", "btnRstBch"})
    EXPECT_FALSE(Named<QPushButton>(list, name)->isHidden()) << name;
  EXPECT_TRUE(day_marks->isEnabled());
  EXPECT_TRUE(Named<QDateEdit>(list, "dtpRcDate")->isEnabled());
  EXPECT_TRUE(Named<GridView>(list, "stgRcList")->isEnabled());
  EXPECT_TRUE(messages_.empty());

  // "中止" pressed while the first race is in hand: the run stops after it, the buttons come back.
  bool cancel_visible = false;
  // click() on the marks button returns only when the run is over, so the press on 中止 must be set
  // up beforehand. The timer fires when the run processes events. Visibility is noted at that
  // moment, because the button is hidden again by the time the run has ended.
  QTimer::singleShot(0, list, [cancel, &cancel_visible] {
    cancel_visible = cancel->isVisible();
    cancel->click();
  });
  day_marks->click();
  EXPECT_TRUE(cancel_visible);
  EXPECT_EQ(progress->value(), 0);
  // The request to stop is cleared with the end of the run; left set, it would stop the next run
  // as well.
  EXPECT_FALSE(list->batch_cancelled());
  EXPECT_TRUE(cancel->isHidden());
  EXPECT_FALSE(day_marks->isHidden());
}

TEST_F(RaceListWindowTest, ClosingClearsTheFlagAndTheCheckMark) {
  TfrRcSel* list = OpenList();
  QAction* item = Named<QAction>(frame_.get(), "mnuRce");
  // The check mark is set by hand so that there is one for the closing list to remove.
  frame_->SetMenuItemChecked("mnuRce", true);
  EXPECT_EQ(OpenRaceList, &list->logic());
  SubWindowOf(list)->close();
  // Closing only queues the deletion of the window. The globals and RaceListWindow are checked
  // after it has run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(RaceListOpen);
  EXPECT_FALSE(item->isChecked());
  EXPECT_EQ(OpenRaceList, nullptr);
  EXPECT_EQ(RaceListWindow(), nullptr);
  // Asking for the selected race without a list gives an empty key, so callers need not check for
  // the window first.
  EXPECT_EQ(RaceListSelectedRace(RaceListPage::kRaces), "");
  // A new one can be opened again.
  TfrRcSel* again = OpenList();
  EXPECT_NE(again, nullptr);
  EXPECT_TRUE(RaceListOpen);
}

// A maximised window closes while another window is open: that one takes the maximised state, as MDI
// windows do, but the race list opened next shows as it is made, with its title bar and its layout.
TEST_F(RaceListWindowTest, OpensWithItsTitleBarAfterAMaximisedWindowClosed) {
  // Makes a plain child window the way the program makes its own, through CreateMdiChild, so the
  // MDI area treats it alike.
  const auto open_child = [](const char* name) {
    QMdiSubWindow* sub = CreateMdiChild(new QWidget, name);
    sub->resize(300, 200);
    sub->show();
    return sub;
  };
  QPointer<QMdiSubWindow> other = open_child("frOther");
  QPointer<QMdiSubWindow> maximised = open_child("frWide");
  maximised->showMaximized();
  QApplication::processEvents();
  maximised->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The other window takes over the maximised state only when this one is really gone, so the rest
  // of the test depends on it.
  ASSERT_TRUE(maximised.isNull());
  EXPECT_TRUE(other->isMaximized());

  TfrRcSel* list = OpenList();
  ASSERT_NE(list, nullptr);
  QApplication::processEvents();
  QMdiSubWindow* sub = SubWindowOf(list);
  EXPECT_EQ(frame_->mdiArea()->activeSubWindow(), sub);
  EXPECT_FALSE(sub->isMaximized());
  EXPECT_EQ(sub->pos(), QPoint(1, 1));
  EXPECT_EQ(list->size(), QSize(466, 621));
  // The title bar above the list, with its caption.
  EXPECT_GE(list->mapTo(sub, QPoint(0, 0)).y(), 16);
  EXPECT_EQ(FromQString(sub->windowTitle()), WindowCaption(list));
  test::SaveShotFile(*frame_, "race_list_after_a_maximised_window.png");
}

TEST_F(RaceListWindowTest, DoubleClickOpensTheRaceCardWithTheRowsRace) {
  TfrRcSel* list = OpenList();
  auto* races = Named<GridView>(list, "stgRcList");
  // Without a race card nothing happens.
  DoubleClick(races, kRcRaceName, 11);
  EXPECT_FALSE(CardFromRaceList);

  struct Opened {
    bool from_list, from_entries;
    std::string race;
    bool list_enabled;
  };
  std::vector<Opened> opened;
  // The factory stands in for the race card and notes what a card would find while it is being
  // opened: the flags and the selected race. It notes them on the spot because the list takes back
  // its lock once the opening is over. With null returned, no window comes up.
  RegisterWindowClass(std::string(kRaceCardFormName), [&](QWidget*) -> QWidget* {
    const bool special = CardFromSpecialEntries;
    opened.push_back({CardFromRaceList, CardFromSpecialEntries,
                      RaceListSelectedRace(special ? RaceListPage::kRegistrations : RaceListPage::kRaces),
                      SubWindowOf(list)->isEnabled()});
    return nullptr;
  });
  DoubleClick(races, kRcRaceName, 11);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].from_list);
  EXPECT_FALSE(opened[0].from_entries);
  // The key is date, course and race number in one string: 20230528, 05 and 11. Row 11 is 東京 11R
  // because the first twelve rows are 東京.
  EXPECT_EQ(opened[0].race, "202305280511");
  EXPECT_TRUE(SubWindowOf(list)->isEnabled());  // the lock is released

  // Row 20 is 京都 8R, as 20 - 12 = 8. The Return key has to open the card for the current row just
  // as a double-click does.
  races->SetCurrentCell(kRcRaceName, 20);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(races, &enter);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1].race, "202305280808");

  ShowPage(list, "tbsToroku");
  QApplication::processEvents();
  // Row 2 of the registrations is 葵Ｓ, 京都 11R. The key has the same form as on the race page, and
  // the flags tell the card which page it came from.
  DoubleClick(Named<GridView>(list, "stgTkList"), kTkRaceName, 2);
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_FALSE(opened[2].from_list);
  EXPECT_TRUE(opened[2].from_entries);
  EXPECT_EQ(opened[2].race, "202305280811");

  // A date without races: a double-click does nothing.
  list->PickDate(DateTime{2023, 5, 29});
  ShowPage(list, "tbsShutu");
  DoubleClick(races, kRcRaceName, 1);
  EXPECT_EQ(opened.size(), 3u);
}

TEST_F(RaceListWindowTest, RefreshNoticeAndDateChange) {
  TfrRcSel* list = OpenList();
  Ra late;
  late.month_day = "0528";
  late.jyo = "06";
  late.race = "01";
  late.Store();
  // Storing a record does not change an open list; the new race shows only once the refresh notice
  // has made the list read the store again, 27 rows becoming 28.
  EXPECT_EQ(list->logic().stgRcList.row_count(), 27);
  SendNotice(ProgramNotice::kRaceListRefresh);
  EXPECT_EQ(list->logic().stgRcList.row_count(), 28);

  // Setting the date on the field itself raises its change signal, the same way as a pick by the
  // user. The four rows are the header and the three races stored for 05-21.
  Named<QDateEdit>(list, "dtpRcDate")->setDate(QDate(2023, 5, 21));  // the user picks another date
  EXPECT_EQ(list->logic().month_day(), "0521");
  EXPECT_EQ(list->logic().stgRcList.row_count(), 4);
}

TEST_F(RaceListWindowTest, VideoPopup) {
  TfrRcSel* list = OpenList();
  auto* play_race = Named<QAction>(list, "pmnPlayVTR");
  auto* play_paddock = Named<QAction>(list, "pmnPlayPDK");
  auto* popup = Named<QMenu>(list, "PopupMenu1");
  // The items depend on two things: this switch for video as a whole, and the JVLink's answer for
  // the race, here yes for the race and no for the paddock.
  VideoEnabled = true;
  jvlink_.has_race_video = 1;
  jvlink_.has_paddock_video = 0;
  const int row = RowOf(list->logic().stgRcList, "05", "11");
  // The popup is shown without waiting for a choice, so the test can look at the items and then
  // hide it.
  list->ShowVideoPopup(row, list->mapToGlobal(QPoint(100, 100)));
  EXPECT_EQ(PopupRaceKey, "202305280511");
  EXPECT_TRUE(play_race->isEnabled());
  EXPECT_FALSE(play_paddock->isEnabled());
  // The item names date, course, race and grade, with "A" shown as G1 in half-width letters here.
  // The & before R marks the shortcut key.
  EXPECT_EQ(FromQString(play_race->text()), "レース動画を再生 [20230528.東京11R.日本ダービー(G1)] (&R)"_sj);
  popup->hide();

  play_race->trigger();
  EXPECT_EQ(jvlink_.race_plays, 1);
  EXPECT_TRUE(messages_.empty());
  jvlink_.play_race_result = JVLink::kMaintenance;
  play_race->trigger();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "サーバーメンテナンス中です"_sj);
  EXPECT_EQ(icons_[0], MessageIcon::kError);
  // Triggering a disabled QAction does nothing, so the handler is called directly to reach its own
  // check.
  list->pmnPlayPDKClick();  // the item is disabled; its handler still checks for the video
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1], "当該パドックの映像はありません"_sj);

  // Video off: both items disabled; the header row shows no popup.
  VideoEnabled = false;
  list->ShowVideoPopup(row, list->mapToGlobal(QPoint(100, 100)));
  EXPECT_FALSE(play_race->isEnabled());
  EXPECT_FALSE(play_paddock->isEnabled());
  popup->hide();
  // Emptied first, so that a header row wrongly taken for a race would show as a key filled in
  // again.
  PopupRaceKey.clear();
  list->ShowVideoPopup(0, list->mapToGlobal(QPoint(100, 100)));
  EXPECT_EQ(PopupRaceKey, "");
}

TEST_F(RaceListWindowTest, DateListNewestFirstAndADoubleClickSetsTheDate) {
  TfrRcSel* list = OpenList();
  // No races on this day, so the dialog has to choose a neighbouring race day to select.
  list->PickDate(DateTime{2023, 5, 24});  // between two race days
  // The dialog hands the chosen date back through this global. The list's button would set it;
  // here the dialog is built directly, so the test does.
  RaceDatePicker = list;
  TfrmDtList dialog(list);
  // Called separately after construction, and before show, so that the dialog comes up with its
  // year box and grid filled.
  dialog.FormCreate();
  dialog.show();
  QApplication::processEvents();
  auto* years = Named<QComboBox>(&dialog, "cboYear");
  auto* dates = Named<GridView>(&dialog, "stgRcDateList");

  EXPECT_EQ(FromQString(dialog.windowTitle()), "開催日付（中央競馬）"_sj);
  EXPECT_EQ(years->count(), 2);
  EXPECT_EQ(years->currentText(), QStringLiteral("2023"));
  const Grid& g = dialog.logic().stgRcDateList;
  // The header and the five race days of 2023; the one of 2022 appears only when that year is
  // chosen.
  ASSERT_EQ(g.row_count(), 6);
  const char* newest_first[] = {"20230604", "20230603", "20230528", "20230521", "20230520"};
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(g.Cell(kDtDate, r), newest_first[r - 1]) << r;
  // Row 3 is 05-28, with the chief race of 東京 in column 5 and that of 京都 in column 7.
  EXPECT_EQ(g.Cell(5, 3), "日本ダービー"_sj);
  EXPECT_EQ(g.Cell(7, 3), "葵Ｓ"_sj);
  // The codes of the day's courses are joined in ascending order, though the records were stored
  // as 05, 09 and 01.
  EXPECT_EQ(g.Cell(kDtCourses, 1), "010509");
  // Row 5 is 05-20, where 京都 has only a race without a name, so a general label takes its place.
  EXPECT_EQ(g.Cell(7, 5), "<一般戦>"_sj);
  // The next race day after the picked date is selected.
  EXPECT_EQ(dates->CurrentRow(), 3);

  test::SaveShotFile(dialog, "race_date_list.png");

  // Another year refills the grid.
  years->setCurrentIndex(0);
  EXPECT_EQ(dialog.logic().stgRcDateList.Cell(kDtDate, 1), "20221225");
  years->setCurrentIndex(1);

  // With 2023 chosen again row 3 is 05-28. The double-click accepts the dialog, sends the date to
  // the list, which reloads, and clears the global picker.
  DoubleClick(dates, 5, 3);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(RaceDatePicker, nullptr);
  EXPECT_EQ(Named<QDateEdit>(list, "dtpRcDate")->date(), QDate(2023, 5, 28));
  EXPECT_EQ(list->logic().month_day(), "0528");
  EXPECT_EQ(list->logic().stgRcList.row_count(), 27);
}

TEST_F(RaceListWindowTest, ListButtonRunsTheModalDateList) {
  TfrRcSel* list = OpenList();
  auto* date = Named<QDateEdit>(list, "dtpRcDate");
  // Close the modal dialog as soon as it runs; the race list's date stays.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<TfrmDtList*>(w)) {
        // While the dialog runs, the picker is the race list itself, seen through its
        // RaceDatePickerTarget base.
        EXPECT_EQ(RaceDatePicker, static_cast<RaceDatePickerTarget*>(RaceListWindow()));
        d->btnCloseClick();
      }
  });
  Named<QPushButton>(list, "btnDList")->click();
  // Closing without a choice must clear the picker too, as it would otherwise go on pointing at
  // the list, and the date stays as it was.
  EXPECT_EQ(RaceDatePicker, nullptr);
  EXPECT_EQ(date->date(), QDate(2023, 5, 28));
}

}  // namespace
}  // namespace kelto
