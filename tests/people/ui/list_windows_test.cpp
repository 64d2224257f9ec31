// The ranking and list windows over the generated store: a build as the widgets show it, a header sort,
// the double-click hand-over, and screenshots.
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
#include <QRadioButton>
#include <filesystem>
#include <unistd.h>

#include "acquire/ui/aux_data_dialogs.h"
#include "people/ui/owner_breeder_list_windows.h"
#include "people/ui/person_list_windows.h"
#include "people/ui/sire_ranking_window.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"
#include "tests/common/widget_lookup.h"
#include "tests/people/ui/record_window_frame.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::Named;

std::string Text(const QLabel* l) { return FromQString(l->text()); }

// Each test gets its own registry, hand-over globals and frame. SetUp empties the registry and
// then registers the ranking, person and owner/breeder windows, so OpenRegisteredWindow can find
// each form by its name. The generated store is shared by the tests, so a test that changes files
// has to work on a copy.
class ListWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GeneratedStore::Get().Use();
    ResetWindowHandover();
    ClearWindowRegistry();
    RegisterSireRankingWindow();
    RegisterPersonListWindows();
    RegisterOwnerBreederListWindows();
    frame_ = new test::RecordWindowFrame();
    // The frame is created, stored in frmTop and shown before a test opens a window. Showing it
    // matters for the checks below: QWidget::isVisible() is true only when the ancestors are shown
    // too.
    frmTop = frame_;
    frame_->show();
  }
  void TearDown() override {
    // The order counts here: the windows close and their pending events run while the frame still
    // exists, then frmTop is cleared so that it never points at a deleted frame. ResetFolders also
    // undoes a SetFolders made by a test.
    for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList()) sub->close();
    QApplication::processEvents();
    frmTop = nullptr;
    delete frame_;
    ClearWindowRegistry();
    ResetWindowHandover();
    ResetFolders();
  }

  static void Shot(QWidget* w, const char* name) { test::SaveWindowShot(w, name); }

  test::RecordWindowFrame* frame_ = nullptr;
};

TEST_F(ListWindowsTest, SireRankingBuildsSortsAndHandsOverAStallion) {
  auto* w = qobject_cast<TfrSbList*>(OpenRegisteredWindow("TfrSbList"));
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  auto* year = Named<QComboBox>(w, "cboFrYear");
  auto* course = Named<QComboBox>(w, "cboCrs");
  auto* conditions = Named<QCheckBox>(w, "chkJoken");
  ASSERT_GT(year->count(), 0);
  // The ranking opens on the last year of the combo box, and the caption check below relies on
  // that choice.
  EXPECT_EQ(year->currentIndex(), year->count() - 1);
  EXPECT_FALSE(course->isVisible());
  conditions->setChecked(true);
  EXPECT_TRUE(course->isVisible());
  conditions->setChecked(false);
  w->btnUpdClick();
  // A reference, not a copy, so the checks after the header sort see the re-sorted grid.
  const Grid& g = w->logic().stgShRcList;
  ASSERT_GT(g.row_count(), 3);
  // Row 0 holds the headings, so a grid of 11 rows must show "10" as its record count.
  EXPECT_EQ(Text(Named<QLabel>(w, "stxtRecNum")), IntToStr(g.row_count() - 1));
  EXPECT_EQ(WindowCaption(w), "種牡馬成績 - "_sj + FromQString(year->currentText()) + "年[全馬]"_sj);
  EXPECT_EQ(Text(Named<QLabel>(w, "lbl_srtcol")), "2");
  EXPECT_TRUE(Named<QPushButton>(w, "btnUpd")->isVisible());
  EXPECT_TRUE(Named<QPushButton>(w, "btnClose")->isEnabled());
  Shot(w, "sire-ranking.png");

  // A double-click on the prize heading has to sort downwards, which the window records as "false"
  // in lbl_srtasc.
  w->stgShRcListHeaderDblClick(kRkPrize);
  EXPECT_EQ(Text(Named<QLabel>(w, "lbl_srtasc")), "false");
  // Row 1 is the first data row, so the first pair compared is rows 1 and 2. Cells are compared as
  // numbers, since as text "900" would come before "1000"; a cell that is no number counts as 0.
  for (int r = 2; r < g.row_count(); ++r)
    EXPECT_GE(StrToInt64Def(g.Cell(kRkPrize, r - 1), 0), StrToInt64Def(g.Cell(kRkPrize, r), 0));
  // The double-click passes the stallion on through the BreedingOpen globals, which must match the
  // clicked row after the sort.
  w->stgShRcListDblClick(kRkName, 1);
  EXPECT_EQ(BreedingOpenNum, g.Cell(kRkHansyokuNum, 1));
  EXPECT_EQ(BreedingOpenName, g.Cell(kRkName, 1));
}

// The open ranking learns of a completed sire build: its recommendation and "補助D作成" go at once.
TEST_F(ListWindowsTest, ASireBuildTakesTheBuildOfferFromTheOpenRanking) {
  // A writable copy of the store without the auxiliary data.
  namespace fs = std::filesystem;
  // The process id in the name keeps test runs at the same time apart, and remove_all clears what
  // an earlier run with the same id may have left.
  const fs::path copy = fs::temp_directory_path() / ("kelto_ranking_build_" + std::to_string(::getpid()));
  fs::remove_all(copy);
  fs::copy(test::GeneratedStore::Get().program(), copy, fs::copy_options::recursive);
  // The folders must point at the copy before the two removals below, because DataDir decides
  // which store loses its files.
  SetFolders(copy.string() + "/");
  RemoveFile(DataDir + "sdmkfin.dat");
  RemoveTree(DataDir + "SD/");

  auto* w = qobject_cast<TfrSbList*>(OpenRegisteredWindow("TfrSbList"));
  ASSERT_NE(w, nullptr);
  QApplication::processEvents();
  auto* message = Named<QLabel>(w, "lblmsg");
  auto* build = Named<QPushButton>(w, "btnHdWnd");
  EXPECT_EQ(Text(message), "※表示速度向上のために、補助データの作成をおすすめします。"_sj);
  EXPECT_FALSE(build->isHidden());

  // The dialog is driven by hand while the ranking stays open. Nothing here tells the ranking
  // about the build, so the changed label and button below prove that the dialog's run reached it.
  TfrmSDmk dialog;
  dialog.FormCreate();
  dialog.show();
  Named<QPushButton>(&dialog, "btnStart")->click();
  dialog.close();
  // The build has to be finished by now, as the test does not wait for it. The file removed above
  // is back, and its return is what the later checks rest on.
  ASSERT_TRUE(fs::exists(DataDir + "sdmkfin.dat"));
  EXPECT_EQ(Text(message), "");
  EXPECT_TRUE(build->isHidden());
  w->btnUpdClick();
  EXPECT_GT(w->logic().stgShRcList.row_count(), 3);
  Shot(w, "sire-ranking-after-build.png");
  // The window closes and the folders are reset before the copy is deleted, so nothing still works
  // on a folder that is gone.
  w->close();
  QApplication::processEvents();
  ResetFolders();
  fs::remove_all(copy);
}

// Both forms are the same class, PersonListWindow, and go through the same steps. They differ in
// the hand-over global that receives the code.
TEST_F(ListWindowsTest, JockeyAndTrainerListsBuildAtCreationAndSortByTheirLabels) {
  for (const char* form : {"TfrKshList", "TfrChoList"}) {
    auto* w = qobject_cast<PersonListWindow*>(OpenRegisteredWindow(form));
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(Text(Named<QLabel>(w, "lbl_sort_fld")), "lbl_chaku");
    Named<QRadioButton>(w, "rbtnRuikei")->setChecked(true);
    w->btnUpdateClick();
    const Grid& g = w->logic().grid;
    ASSERT_GT(g.row_count(), 3) << form;
    // This grid has no heading row: the count equals row_count(), and the data starts at row 0.
    EXPECT_EQ(Text(Named<QLabel>(w, "stxtPickCnt")), IntToStr(g.row_count()));
    EXPECT_EQ(Text(Named<QLabel>(w, "lbl_chaku")), "通算平地 (全場)"_sj);
    EXPECT_TRUE(Named<QPushButton>(w, "btnUpdate")->isEnabled());
    for (int r = 1; r < g.row_count(); ++r)
      EXPECT_GE(StrToInt64Def(g.Cell(kPlFirst, r - 1), 0), StrToInt64Def(g.Cell(kPlFirst, r), 0));
    Shot(w, std::string(form) == "TfrKshList" ? "jockey-list.png" : "trainer-list.png");
    // Clicking a caption label sorts by its column. The first click on lbl_Tonum must give "dsc",
    // the largest career total first.
    w->lbl_NameClick("lbl_Tonum");
    EXPECT_EQ(Text(Named<QLabel>(w, "lbl_sort_jun")), "dsc");
    for (int r = 1; r < g.row_count(); ++r)
      EXPECT_GE(StrToInt64Def(g.Cell(kPlCareerTotal, r - 1), 0), StrToInt64Def(g.Cell(kPlCareerTotal, r), 0));
    w->GridDblClick(kPlName, 0);
    // The global is chosen by form, so a jockey's code landing in TrainerOpenCode would fail here.
    EXPECT_EQ(std::string(form) == "TfrKshList" ? JockeyOpenCode : TrainerOpenCode, g.Cell(kPlCode, 0));
  }
}

TEST_F(ListWindowsTest, OwnerAndBreederListsBuildAtCreationAndSortByTheirHeaders) {
  for (const char* form : {"TfrBnList", "TfrBrList"}) {
    auto* w = qobject_cast<OwnerBreederListWindow*>(OpenRegisteredWindow(form));
    ASSERT_NE(w, nullptr);
    QApplication::processEvents();
    Named<QRadioButton>(w, "rdbAll")->setChecked(true);
    w->btnUpdClick();
    const Grid& g = w->logic().grid;
    ASSERT_GT(g.row_count(), 3) << form;
    // Unlike the jockey and trainer grids, this one has its headings in row 0, so the count is one
    // less than row_count() and the loops and clicks start at row 1.
    EXPECT_EQ(Text(Named<QLabel>(w, "stxtBnCnt")), IntToStr(g.row_count() - 1));
    EXPECT_EQ(Text(Named<QLabel>(w, "lbl_srtcol")), "5");
    EXPECT_TRUE(Named<QPushButton>(w, "btnUpd")->isEnabled());
    Shot(w, std::string(form) == "TfrBnList" ? "owner-list.png" : "breeder-list.png");
    // The click goes to the kObPrize heading, but the order is checked in kObPrizeNum, the column
    // whose cells are read as plain numbers.
    w->GridHeaderDblClick(kObPrize);
    for (int r = 2; r < g.row_count(); ++r)
      EXPECT_GE(StrToInt64Def(g.Cell(kObPrizeNum, r - 1), 0), StrToInt64Def(g.Cell(kObPrizeNum, r), 0));
    w->GridDblClick(kObName, 1);
    EXPECT_EQ(std::string(form) == "TfrBnList" ? OwnerOpenCode : BreederOpenCode, g.Cell(kObCode, 1));
  }
}

}  // namespace
}  // namespace kelto
