// The trainer window on the generated store: opened through the registry in a frame, its header, the
// managed horses of the busiest trainer in name order, the race history sharing the window's cancel flag,
// and screenshots of the managed-horse and condition tabs.
#include "people/ui/trainer_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <map>

#include "people/ui/horse_list_tab.h"
#include "people/ui/race_history_tab.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/person_masters.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"
#include "tests/common/widget_lookup.h"
#include "tests/people/ui/record_window_frame.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::Named;

// A fixed day and time, so that whatever asks this clock gets the same answer whenever the tests
// run.
DateTime FixedToday() { return DateTime{2024, 12, 1, 12, 0, 0}; }

// Besides the frame and the registry, this fixture replaces the clock. It is set before a window
// opens and given back in TearDown after the windows have closed, so no later test inherits the
// fixed date.
class TrainerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GeneratedStore::Get().Use();
    SetClockForTests(&FixedToday);
    ResetWindowHandover();
    ClearWindowRegistry();
    RegisterTrainerWindow();
    frame_ = new test::RecordWindowFrame();
    frmTop = frame_;
    frame_->show();
  }
  void TearDown() override {
    for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList()) sub->close();
    QApplication::processEvents();
    frmTop = nullptr;
    delete frame_;
    ClearWindowRegistry();
    ResetWindowHandover();
    SetClockForTests(nullptr);
    ResetFolders();
  }

  // The trainer code named by the most stored UM lines.
  static std::string BusiestTrainer() {
    // Counts the UM lines per trimmed trainer code over the *.datn files below UM/. The result is
    // empty when no line names a trainer.
    std::map<std::string, int> horses;
    std::vector<std::string> files;
    ListFiles(DataDir + "UM/", files, "*.*", true);
    for (const std::string& path : files) {
      if (!MatchesMask(path, "*.datn")) continue;
      const auto content = ReadFileIfExists(path);
      if (!content) continue;
      for (std::string_view line : SplitStoredLines(*content, UmLayout().line_length))
        ++horses[Trim(GetUMField(line, "ChokyosiCode"))];
    }
    // The map runs in ascending code order and a later code must have strictly more horses to win,
    // so a tie goes to the smaller code: with "00002" and "00007" at 5 each, "00002" stays.
    // horses[best] adds no entry during the loop, because best is already a key.
    std::string best;
    for (const auto& [code, count] : horses)
      if (!code.empty() && (best.empty() || count > horses[best])) best = code;
    return best;
  }

  // Fills the hand-over globals before opening, as the window reads its trainer from them. The
  // name is looked up in the CH record of the code, and the caption check compares with that same
  // global.
  TfrChokyo* Open(const std::string& code) {
    TrainerOpenKind = "一覧"_sj;
    TrainerOpenCode = code;
    TrainerOpenName = TrimSpaces(GetCHField(FindCHRecord(code), "ChokyosiRyakusyo"));
    OpenerTop = 10;
    OpenerLeft = 20;
    auto* w = qobject_cast<TfrChokyo*>(OpenRegisteredWindow("TfrChokyo"));
    QApplication::processEvents();
    return w;
  }

  static void Shot(QWidget* w, const char* name) { test::SaveWindowShot(w, name); }

  test::RecordWindowFrame* frame_ = nullptr;
};

TEST_F(TrainerWindowTest, ListsTheManagedHorsesOfTheRangeInNameOrder) {
  const std::string code = BusiestTrainer();
  ASSERT_FALSE(code.empty());
  TfrChokyo* w = Open(code);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowCaption(w), "調教師データ - "_sj + TrainerOpenName);
  // The opener's left 20 plus 50 and its top 10 plus 20.
  EXPECT_EQ(SubWindowOf(w)->pos(), QPoint(70, 30));
  auto* pages = Named<QTabWidget>(w, "pgcChList");
  EXPECT_FALSE(FromQString(Named<QLabel>(w, "lbl_Cname")->text()).empty());
  EXPECT_EQ(pages->count(), 3);
  Shot(w, "trainer-conditions.png");

  auto* list = Named<HorseListTab>(w, "TabSheet2");
  pages->setCurrentWidget(list);
  // The boxes and both ends of the range are set before the button is clicked, because the list is
  // built from the settings as they are at the start.
  Named<QCheckBox>(list, "chkGen")->setChecked(true);
  Named<QCheckBox>(list, "chkDel")->setChecked(true);
  Named<QComboBox>(list, "cboFrYear")->setCurrentIndex(0);
  Named<QComboBox>(list, "cboToYear")->setCurrentIndex(20);
  list->btnDpkClick();
  QApplication::processEvents();
  // A reference to the window's own record, so it also shows the state after the second run below.
  const HorseList& logic = w->record().managed;
  // At least one row is required, or the two loops would pass without comparing anything. Data
  // rows run from 1 to rows_written.
  ASSERT_GT(logic.rows_written, 0);
  for (int r = 1; r <= logic.rows_written; ++r) EXPECT_EQ(logic.stgUmaList.Cell(kUlTrainerCode, r), code);
  // Names are compared as stored strings, and equal neighbours are allowed, since two horses may
  // share a name.
  for (int r = 2; r <= logic.rows_written; ++r)
    EXPECT_LE(logic.stgUmaList.Cell(kUlName, r - 1), logic.stgUmaList.Cell(kUlName, r));
  auto* history = Named<RaceHistoryTab>(w, "tbsRcList");
  EXPECT_EQ(FromQString(Named<QLabel>(list, "stxtPickCnt")->text()), IntToStr(logic.rows_written));
  // The controls must be usable again once the job has ended, including the pick button on the
  // other tab.
  EXPECT_TRUE(Named<QComboBox>(w, "cboCond")->isEnabled());
  EXPECT_TRUE(Named<QPushButton>(history, "btnRcPick")->isEnabled());
  Shot(w, "trainer-managed.png");

  // The race history's cancel button stops the managed-horse job too: one flag for the window.
  history->btnRPcclClick();
  list->btnDpkClick();  // a start clears the flag
  // "---" is the count text of a cancelled run, as the next test shows. If the flag set by the
  // history's button survived the new start, it would stand here.
  EXPECT_NE(logic.count_text, "---");
}

TEST_F(TrainerWindowTest, ACloseDuringTheListCancelsItAndClosesAfterIt) {
  TfrChokyo* w = Open(BusiestTrainer());
  ASSERT_NE(w, nullptr);
  // QPointer turns null when the window is destroyed, so the test can ask about the window without
  // touching a deleted object.
  QPointer<TfrChokyo> alive(w);
  auto* list = Named<HorseListTab>(w, "TabSheet2");
  Named<QComboBox>(list, "cboToYear")->setCurrentIndex(50);
  // The timer cannot fire before events are processed, and the first chance is inside btnDpkClick.
  // The close therefore arrives while the list job is running.
  QTimer::singleShot(0, [w] { CloseWindow(w); });
  list->btnDpkClick();
  // The record is still readable here: a close during the job may cancel it, but must not destroy
  // the window before the job has returned.
  EXPECT_EQ(w->record().managed.count_text, "---");
  // The window goes away once events run again. Five rounds are the limit, so a window that stays
  // fails the test instead of hanging it.
  for (int i = 0; i < 5 && alive; ++i) QApplication::processEvents();
  EXPECT_TRUE(alive.isNull());
}

// The globals are set by hand because Open() would look up a CH record for the code. Both buttons
// are found from the window by name, although they sit on different tabs.
TEST_F(TrainerWindowTest, WithoutACodeNeitherListCanRun) {
  TrainerOpenKind = "結果"_sj;
  TrainerOpenCode = "";
  TrainerOpenName = "Nobody";
  auto* w = qobject_cast<TfrChokyo*>(OpenRegisteredWindow("TfrChokyo"));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Named<QPushButton>(w, "btnDpk")->isEnabled());
  EXPECT_FALSE(Named<QPushButton>(w, "btnRcPick")->isEnabled());
}

}  // namespace
}  // namespace kelto
