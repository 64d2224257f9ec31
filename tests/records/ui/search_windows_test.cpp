// The race search, horse search and hill-training list windows on a generated store: opened through the
// registry in a frame, a search as the widgets show it, the windows the race search owns, a close during a
// search, the hill-training notice, and screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "racecard/race_list.h"
#include "records/ui/hill_training_list_window.h"
#include "records/ui/horse_search_window.h"
#include "records/ui/offspring_search_window.h"
#include "records/ui/race_search_window.h"
#include "store/course_record.h"
#include "store/folders.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"
#include "tests/common/check_box_layout.h"
#include "tests/common/screenshots.h"
#include "tests/common/test_frame.h"
#include "tests/common/widget_lookup.h"

namespace kelto {
namespace {

using test::Named;
using namespace kelto::literals;

// A null link is enough here: the searches read a store already on disk and fetch nothing.
class TestFrame : public test::TestFrame {
 public:
  TestFrame() : test::TestFrame(nullptr, QSize(1000, 760)) {}
};

std::string Text(const QLabel* l) { return FromQString(l->text()); }

// Each test gets a fresh registry, handover state and frame over the shared generated store. What
// the windows open or say ends up in opened_ and messages_, so a test reads those two instead of
// looking at the screen.
class SearchWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Chosen anew for each test, because the test without hill training points the folders at a
    // directory of its own.
    test::GeneratedRecordStore::Get().Use();
    ResetWindowHandover();
    // Openers hold the fixture that registered them, so an entry left from an earlier test would
    // call into a destroyed object.
    ClearWindowRegistry();
    RegisterRecordSearchWindows();
    // Stand-ins of the windows the searches open: each remembers what was handed over and its owner.
    for (const char* name : {"TfrResult", "TfrUmaRes", "frmMain"}) {
      // name is captured as a pointer, which is fine for these string literals; a name built at
      // run time would have to be captured as a std::string.
      RegisterWindowClass(name, [this, name](QWidget* owner) -> QWidget* {
        auto* w = new QWidget;
        CreateMdiChild(w, name)->show();
        // The owner link is what makes such a window close together with the race search. An
        // opening without an owner leaves it independent.
        if (owner) SetWindowOwner(w, owner);
        opened_.push_back({name, w});
        return w;
      });
    }
    messages_.clear();
    // Answers OK at once in place of a modal box, which would hold up the test waiting for a
    // click. It captures this, so TearDown has to remove it.
    SetMessageHookForTests([this](const std::string& text, MessageIcon, MessageButtons) {
      messages_.push_back(text);
      return MessageResult::kOk;
    });
    frame_ = new TestFrame();
    // Set before a test opens its first window, since the opening calls are given no frame as an
    // argument.
    frmTop = frame_;
    frame_->show();
  }
  void TearDown() override {
    // The list is a copy, so closing windows while walking it is fine. The windows go first, while
    // frmTop still points at a living frame; the pointer is cleared before the frame is deleted so
    // that it does not dangle.
    for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList()) sub->close();
    QApplication::processEvents();
    frmTop = nullptr;
    delete frame_;
    SetMessageHookForTests(nullptr);
    ClearWindowRegistry();
    ResetWindowHandover();
    ResetFolders();
  }

  template <typename W>
  W* Open(const char* name) {
    // Null when the opener gave nothing and also when the window is of another class, so callers
    // assert the result before using it.
    auto* w = qobject_cast<W*>(OpenRegisteredWindow(name));
    QApplication::processEvents();
    return w;
  }

  static void Shot(QWidget* w, const char* name) {
    QApplication::processEvents();
    // Takes the MDI subwindow around the widget, so the picture includes the title bar.
    test::SaveShotFile(*SubWindowOf(w), name);
  }

  struct Opened {
    std::string name;
    // Turns null by itself when the widget is destroyed, which lets a test ask whether a window is
    // gone without touching freed memory.
    QPointer<QWidget> window;
  };
  std::vector<Opened> opened_;
  std::vector<std::string> messages_;
  TestFrame* frame_ = nullptr;
};

TEST_F(SearchWindowsTest, TheRaceSearchListsHitsAndItsResultAndCardWindowsCloseWithIt) {
  auto* w = Open<TfrRceSch>("TfrRceSch");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowCaption(w), "レースの検索"_sj);
  EXPECT_TRUE(Named<GridView>(w, "stgRaceList")->isHidden());
  Named<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 1, 1));
  Named<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 12, 31));
  // Returns when the search loop has ended, so the hit count and the labels can be read straight
  // away.
  w->RunRaceSearch();
  const int hits = w->logic().hit_count;
  ASSERT_GT(hits, 0);
  EXPECT_FALSE(Named<GridView>(w, "stgRaceList")->isHidden());
  EXPECT_EQ(Text(Named<QLabel>(w, "stxtPickNum")), IntToStr(hits));
  EXPECT_EQ(Text(Named<QLabel>(w, "lbl_ClNum")), "0");
  EXPECT_TRUE(Named<QPushButton>(w, "btnStart")->isEnabled());
  EXPECT_FALSE(Named<QPushButton>(w, "btnCancel")->isEnabled());
  Shot(w, "race-search.png");

  // The column decides what opens: the race name leads to the result, the horse name to the horse
  // window. Row 0 is the header, so row 1 is the first hit.
  w->stgRaceListDblClick(kSrRaceName, 1);
  w->stgRaceListDblClick(kSrBamei, 1);
  // The menu handler takes no row, so the popup has to be prepared for a cell first; an empty race
  // key would leave it nothing to open.
  ASSERT_FALSE(w->logic().PreparePopup(kSrDate, 1).race_key.empty());
  w->pmnOpnShuClick();
  ASSERT_EQ(opened_.size(), 3u);
  EXPECT_EQ(opened_[0].name, "TfrResult");
  EXPECT_EQ(opened_[1].name, "TfrUmaRes");
  EXPECT_EQ(opened_[2].name, "frmMain");
  EXPECT_TRUE(OpenCardByKey);
  QPointer<TfrRceSch> alive(w);
  CloseWindow(w);
  // Deferred deletes posted at this level can stay queued through processEvents, so they are sent
  // explicitly. Several rounds are run because closing the owner leads to further closes and
  // deletes.
  for (int i = 0; i < 5; ++i) {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(alive.isNull());
  for (const Opened& o : opened_) EXPECT_TRUE(o.window.isNull()) << o.name;
}

TEST_F(SearchWindowsTest, TheRaceSearchsCheckBoxesShowTheirWholeLabels) {
  auto* w = Open<TfrRceSch>("TfrRceSch");
  ASSERT_NE(w, nullptr);
  Shot(w, "race-search-conditions.png");
  // The helper's count is pinned as well, so a check box that disappears fails the test instead of
  // merely not being looked at. Adding or removing one in the window means changing this number.
  EXPECT_EQ(test::ExpectCheckBoxesShowTheirLabels(w), 29);
}

TEST_F(SearchWindowsTest, ReversedDatesWarnAndKeepTheOldResults) {
  auto* w = Open<TfrRceSch>("TfrRceSch");
  ASSERT_NE(w, nullptr);
  Named<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2024, 1, 1));
  Named<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 12, 31));
  w->RunRaceSearch();
  const int hits = w->logic().hit_count;
  // The end date is still 2024-12-31 from the first search, so this start date lies one day after
  // it.
  Named<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2025, 1, 1));
  w->RunRaceSearch();
  // Exactly one message also shows that the first, valid search gave none.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], "開始日と終了日を正しく指定してください"_sj);
  // The grid holds a header row plus one row for each hit: 12 hits make 13 rows. The unchanged
  // count shows that the dates are checked before the old rows are cleared.
  EXPECT_EQ(w->logic().stgRaceList.row_count(), hits + 1);
}

TEST_F(SearchWindowsTest, AClosingSearchIsCancelledAndTheWindowClosesAfterTheLoop) {
  auto* w = Open<TfrRceSch>("TfrRceSch");
  ASSERT_NE(w, nullptr);
  // Ten years of races keep the loop busy long enough to handle events while it runs.
  Named<QDateEdit>(w, "dtpFromDate")->setDate(QDate(2015, 1, 1));
  Named<QDateEdit>(w, "dtpToDate")->setDate(QDate(2024, 12, 31));
  QPointer<TfrRceSch> alive(w);
  bool busy_seen = false;
  // A zero timer fires at the next event pass, which here happens inside the search. If the search
  // handled no events, busy_seen would still be false when it returns.
  QTimer::singleShot(0, w, [&] {
    busy_seen = IsWindowBusy(w);
    CloseWindow(w);
    // Still there: the close waits for the loop.
    EXPECT_FALSE(alive.isNull());
  });
  // The close request arrives during this call, yet the call must return normally. Afterwards w
  // may be deleted at any event pass, so from here on only alive and the frame are used.
  w->RunRaceSearch();
  EXPECT_TRUE(busy_seen);
  EXPECT_FALSE(frame_->IsCloseLocked());  // the lock was released on the way out
  for (int i = 0; i < 5 && !alive.isNull(); ++i) QApplication::processEvents();
  EXPECT_TRUE(alive.isNull());
}

TEST_F(SearchWindowsTest, TheHorseSearchListsHorsesOfAName) {
  auto* w = Open<TfrUmaSch>("TfrUmaSch");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowCaption(w), "競争馬の検索"_sj);
  w->RunHorseSearch();
  const int all = w->logic().hit_count;
  ASSERT_GT(all, 0);
  // Takes a name from the middle of the full list, so the filter is tried with text that is known
  // to occur: 10 hits give row 5.
  const std::string name = w->logic().stgUmaList.Cell(kHsBamei, all / 2);
  Named<QLineEdit>(w, "edt_UmaName")->setText(ToQString(Copy(name, 1, 4)));
  w->RunHorseSearch();
  // The horse the name came from must be found again, and a filter can only narrow the list, hence
  // the range from 1 to all.
  EXPECT_GE(w->logic().hit_count, 1);
  EXPECT_LE(w->logic().hit_count, all);
  EXPECT_EQ(Text(Named<QLabel>(w, "stxtPickCnt")), IntToStr(w->logic().hit_count));
  Named<QLineEdit>(w, "edt_UmaName")->clear();
  // Goes back to the full list, so that the sort and the double click work on more than the
  // filtered rows.
  w->RunHorseSearch();
  w->stgUmaListHeaderDblClick(kHsPrize);
  EXPECT_EQ(Text(Named<QLabel>(w, "lbl_SrtAsc")), "FALSE");
  Shot(w, "horse-search.png");
  w->stgUmaListDblClick(kHsBamei, 1);
  ASSERT_EQ(opened_.size(), 1u);
  // The kind is handed over in a global. The substitute window does not consume it, so it can
  // still be read after the opening.
  EXPECT_EQ(HorseOpenKind, "検索"_sj);
}

TEST_F(SearchWindowsTest, TheHillTrainingListShowsADateAndOpensItsHorses) {
  auto* w = Open<TfrHcList>("TfrHcList");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(messages_.empty());  // the store has its hill training
  // The date of the first stored HC line.
  std::string date;
  // The files lie in one folder below HC/ for each year. The empty check lets just the first file
  // be read; its first line carries the date as eight digits from offset 10.
  for (const DirEntry& y : ListDirectory(DataDir + "HC/"))
    for (const DirEntry& f : ListDirectory(DataDir + "HC/" + y.name + "/"))
      if (date.empty()) date = std::string(SplitStoredLines(*ReadFileIfExists(DataDir + "HC/" + y.name + "/" + f.name), 58).front().substr(10, 8));
  ASSERT_EQ(date.size(), 8u);
  // Copy counts from 1, so 20240315 splits into 2024 at 1, 03 at 5 and 15 at 7.
  Named<QDateEdit>(w, "dtpHcDate")
      ->setDate(
          QDate(StrToIntDef(Copy(date, 1, 4), 0), StrToIntDef(Copy(date, 5, 2), 0), StrToIntDef(Copy(date, 7, 2), 0)));
  w->btnUpdListClick();
  EXPECT_GT(StrToIntDef(Text(Named<QLabel>(w, "stxtDataNum")), 0), 0);
  EXPECT_EQ(WindowCaption(w), w->logic().caption);
  EXPECT_TRUE(Named<QPushButton>(w, "btnCancel")->isHidden());
  Shot(w, "hill-training-list.png");
  w->stgHcListDblClick(kHlBamei, 1);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(HorseOpenKind, "坂路"_sj);
}

TEST_F(SearchWindowsTest, TheHillTrainingListRemindsWhenNoHillTrainingWasAdded) {
  // The process id keeps test runs that go on at the same time out of each other's folder.
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / ("kelto_hill_empty_" + std::to_string(::getpid()));
  std::filesystem::remove_all(empty);
  std::filesystem::create_directories(empty);
  // The trailing slash is needed because paths are built by plain appending, as in DataDir +
  // "HC/". This replaces the store chosen in SetUp for the rest of the test.
  SetFolders(empty.string() + "/");
  CreateDataTree();
  auto* w = Open<TfrHcList>("TfrHcList");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], HillTrainingList::NoHillDataNotice());
  Named<QDateEdit>(w, "dtpHcDate")->setDate(QDate(2024, 3, 15));
  w->btnUpdListClick();
  // One notice came from opening the window. The update adds two more in a fixed order: first the
  // missing file of the day, then the general notice.
  ASSERT_EQ(messages_.size(), 3u);
  EXPECT_EQ(messages_[1], HillTrainingList::NoFileMessage("2024", "0315"));
  EXPECT_EQ(messages_[2], HillTrainingList::NoHillDataNotice());
  std::filesystem::remove_all(empty);
}

TEST_F(SearchWindowsTest, TheOffspringSearchListsFoalsAndItsStopShowsTheMarkers) {
  auto* w = Open<TfrSkdSch>("TfrSkdSch");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowCaption(w), "産駒の検索"_sj);
  const QPushButton* start = Named<QPushButton>(w, "btnStart");
  QPushButton* stop = Named<QPushButton>(w, "btnStop");
  const QLabel* count = Named<QLabel>(w, "stxtPickCnt");
  EXPECT_FALSE(stop->isVisible());
  EXPECT_EQ(FromQString(Named<QComboBox>(w, "cboFrom")->currentText()), "0");
  Named<QComboBox>(w, "cboTo")->setCurrentIndex(50);

  // "検索中止" is shown in place of "検索実行" while the search runs; it marks the search and the window
  // ends with an empty grid and "--".
  bool stop_seen = false, grid_hidden = false;
  const GridView* grid = Named<GridView>(w, "stgUmaList");
  // Runs inside the search loop, the one moment at which the swapped buttons and the hidden grid
  // can be seen. The click then ends the search that is running.
  QTimer::singleShot(0, w, [&] {
    stop_seen = stop->isVisible() && !start->isVisible();
    grid_hidden = !grid->isVisible();
    stop->click();
  });
  w->RunOffspringSearch();
  EXPECT_TRUE(stop_seen);
  EXPECT_TRUE(grid_hidden);
  EXPECT_EQ(Text(count), "--");
  // An emptied grid keeps its header and one blank row, so rows minus one is no hit count here;
  // the label is read instead.
  EXPECT_EQ(w->logic().stgUmaList.row_count(), 2);
  EXPECT_TRUE(start->isVisible());
  EXPECT_FALSE(frame_->IsCloseLocked());

  // Searching again shows that the stop does not carry over. If it did, the label would stay "--",
  // which StrToIntDef turns into 0, and the assert below would fail.
  w->RunOffspringSearch();
  const int all = StrToIntDef(Text(count), 0);
  ASSERT_GT(all, 0);
  // The sire of the first listed foal, so the narrowed search must find at least that foal.
  const std::string sire = w->logic().stgUmaList.Cell(kOsSire, 1);
  Named<QLineEdit>(w, "edt_TitiName")->setText(ToQString(sire));
  Named<QCheckBox>(w, "chkTiKan")->setChecked(true);
  w->RunOffspringSearch();
  const int shown = StrToIntDef(Text(count), 0);
  EXPECT_GE(shown, 1);
  EXPECT_LE(shown, all);
  w->stgUmaListHeaderDblClick(kOsAge);
  EXPECT_EQ(Text(Named<QLabel>(w, "lbl_SrtAsc")), "FALSE");
  Shot(w, "offspring-search.png");
  w->stgUmaListDblClick(kOsBamei, 1);
  ASSERT_EQ(opened_.size(), 1u);
  EXPECT_EQ(HorseOpenKind, "競走馬"_sj);
}

}  // namespace
}  // namespace kelto
