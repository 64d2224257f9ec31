// The sire and dam window on the generated store: opened through the registry in a frame, the pedigree
// panels, the sire list of the most prolific sire, the dam list at creation, a panel opening a further
// window, and screenshots of both tabs.
#include "people/ui/breeding_window.h"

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
#include <filesystem>
#include <map>
#include <set>

#include "people/ui/horse_list_tab.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "store/breeding_kinds.h"
#include "store/file_utils.h"
#include "store/folders.h"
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

// A plain function, because SetClockForTests takes its address; what the window derives from today
// then stays the same on every run.
DateTime FixedToday() { return DateTime{2024, 12, 1, 12, 0, 0}; }

// Opens the window the way the program does: the registry is emptied and given this one window,
// and frmTop points at a frame that is already shown. The frame, registry, clock and handover are
// process-wide state, so TearDown undoes them for the next test.
class BreedingWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GeneratedStore::Get().Use();
    SetClockForTests(&FixedToday);
    ResetWindowHandover();
    ClearWindowRegistry();
    RegisterBreedingWindow();
    frame_ = new test::RecordWindowFrame();
    frmTop = frame_;
    frame_->show();
  }
  // The windows close and their pending events run while the frame still exists; frmTop is cleared
  // before the delete so that it never points at a destroyed frame. subWindowList returns a copy,
  // so closing inside the loop does not disturb the iteration.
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

  // The breeding number with the most foals in the store's SK lines at `field`.
  static std::string MostFoals(const char* field) {
    std::map<std::string, int> foals;
    std::vector<std::string> files;
    ListFiles(DataDir + "SK/", files, "*.*", true);
    for (const std::string& path : files) {
      if (!MatchesMask(path, "*.datn")) continue;
      const auto content = ReadFileIfExists(path);
      if (!content) continue;
      // A line whose field is blank is counted under the empty key, which the choice below passes
      // over.
      for (std::string_view line : SplitStoredLines(*content, SkLayout().line_length))
        ++foals[Trim(GetSKField(line, field))];
    }
    std::string best;
    // Keys come in ascending order and only a larger count replaces the best, so a tie goes to the
    // lower number: counts 3, 5, 5 give the second key. The result is empty when no line names a
    // parent.
    for (const auto& [number, count] : foals)
      if (!number.empty() && (best.empty() || count > foals[best])) best = number;
    return best;
  }

  // The handover globals must be filled before OpenRegisteredWindow, as the window takes its kind,
  // number, name and place from them. The result is null if the opened window is not a TfrSbData.
  TfrSbData* Open(std::string_view kind, const std::string& number) {
    BreedingOpenKind = std::string(kind);
    BreedingOpenNum = number;
    BreedingOpenName = Trim(GetHNField(FindHNRecord(number), "Bamei"));
    BreedingOpenTop = 10;
    BreedingOpenLeft = 20;
    auto* w = qobject_cast<TfrSbData*>(OpenRegisteredWindow("TfrSbData"));
    QApplication::processEvents();
    return w;
  }

  static void Shot(QWidget* w, const char* name) { test::SaveWindowShot(w, name); }

  test::RecordWindowFrame* frame_ = nullptr;
};

TEST_F(BreedingWindowTest, SireWindowShowsThePedigreeAndListsTheOffspring) {
  const std::string sire = MostFoals("HansyokuNum1");
  ASSERT_FALSE(sire.empty());
  TfrSbData* w = Open("種牡馬"_sjv, sire);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowCaption(w), "種牡馬データ - "_sj + BreedingOpenName);
  // The handed place moves by 25 each way: left 20 becomes x 45 and top 10 becomes y 35.
  EXPECT_EQ(SubWindowOf(w)->pos(), QPoint(45, 35));
  auto* list = Named<HorseListTab>(w, "TabSheet2");
  auto* list_start = Named<QPushButton>(list, "btnDpk");
  EXPECT_EQ(FromQString(Named<QLabel>(w, "lbl_ha_num")->text()), sire);
  // The list tab is not the current page yet, so isVisible would be false whatever the button's
  // own state; isHidden tells only whether it was hidden itself.
  EXPECT_FALSE(list_start->isHidden());
  Shot(w, "sire-pedigree.png");

  Named<QTabWidget>(w, "PageControl1")->setCurrentWidget(list);
  Named<QComboBox>(list, "cboFrYear")->setCurrentIndex(0);
  Named<QComboBox>(list, "cboToYear")->setCurrentIndex(50);
  list->btnDpkClick();
  QApplication::processEvents();
  // A reference into the window's own record, so the sort checks further down see the new state
  // without fetching it again.
  const HorseList& logic = w->record().offspring;
  ASSERT_GT(logic.rows_written, 0);
  EXPECT_EQ(FromQString(Named<QLabel>(list, "stxtPickCnt")->text()), IntToStr(logic.rows_written));
  EXPECT_TRUE(list_start->isVisible());
  EXPECT_TRUE(Named<QPushButton>(w, "btnClose")->isEnabled());
  // Row 0 holds the headings, so the written rows run from 1 to rows_written inclusive.
  for (int r = 1; r <= logic.rows_written; ++r) EXPECT_EQ(logic.stgUmaList.Cell(kUlSireNum, r), sire) << r;
  // Oldest first.
  for (int r = 2; r <= logic.rows_written; ++r)
    EXPECT_GE(StrToIntDef(logic.stgUmaList.Cell(kUlAgeKey, r - 1), 0), StrToIntDef(logic.stgUmaList.Cell(kUlAgeKey, r), 0));
  Shot(w, "sire-offspring.png");

  // A title double-click sorts by the prize, descending first.
  list->stgUmaListHeaderDblClick(kUlPrize);
  EXPECT_EQ(logic.sort.col, kUlPrize);
  EXPECT_FALSE(logic.sort.ascending);

  // Double-clicking the sire's panel opens a further sire window placed from this one.
  const int before = static_cast<int>(frame_->mdiArea()->subWindowList().size());
  w->PanelDblClick(0);
  QApplication::processEvents();
  // The new window is expected only when the first panel has a name; for a nameless panel the
  // count is left unchecked.
  if (!w->record().panels[0].name.empty()) {
    EXPECT_EQ(static_cast<int>(frame_->mdiArea()->subWindowList().size()), before + 1);
  }
}

TEST_F(BreedingWindowTest, DamWindowListsHerFoalsAtOnceWithoutListControls) {
  const std::string dam = MostFoals("HansyokuNum2");
  ASSERT_FALSE(dam.empty());
  TfrSbData* w = Open("繁殖牝馬"_sjv, dam);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowCaption(w), "繁殖牝馬データ - "_sj + BreedingOpenName);
  auto* list = Named<HorseListTab>(w, "TabSheet2");
  EXPECT_TRUE(Named<QPushButton>(list, "btnDpk")->isHidden());
  const HorseList& logic = w->record().offspring;
  // No button was pressed: the rows must already be there once Open returns.
  EXPECT_GT(logic.rows_written, 0);
  // One foal a birth year.
  std::set<std::string> years;
  // insert reports false for a value already in the set, so a second foal with the same age key
  // fails at its row.
  for (int r = 1; r <= logic.rows_written; ++r) EXPECT_TRUE(years.insert(logic.stgUmaList.Cell(kUlAgeKey, r)).second);
  Named<QTabWidget>(w, "PageControl1")->setCurrentWidget(list);
  Shot(w, "dam-offspring.png");
}

}  // namespace
}  // namespace kelto
