// The race card window's runner grid under the mouse and its mark tools: the past-run hint in the status bar,
// the popup on a past run, the user-mark dialog opened by a double-click, the CSV export of the menu, the
// "TG馬印" button, and screenshots of them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <filesystem>

#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "racecard/race_list.h"
#include "racecard/ui/race_card_csv_export.h"
#include "racecard/ui/race_card_window.h"
#include "racecard/ui/user_mark_dialog.h"
#include "store/folders.h"
#include "store/store_paths.h"
#include "store/window_handover.h"
#include "tests/common/test_files.h"
#include "tests/common/widget_lookup.h"
#include "tests/racecard/race_card_fixture.h"
#include "tests/racecard/ui/card_window_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using card_test::CardRace;
namespace fs = std::filesystem;

using card_window_test::Frame;
using card_window_test::Pump;
using card_window_test::SaveShot;
using test::Named;

// Each test starts with one card already open on a stored race of 12 runners, inside a frame that
// is shown. Tests drive the card by emitting its grid's signals and clicking its named widgets,
// then check the card's grid, the message texts or the files on disk.
class CardInteractionWindowTest : public card_test::RaceCardStoreTest {
 protected:
  void SetUp() override {
    RaceCardStoreTest::SetUp();
    ResetWindowHandover();
    // The frame and the card registration both take this raw pointer, so the object is made before
    // them and released after them.
    jvlink_ = std::make_unique<LocalJVLink>(root_.string());
    ClearWindowRegistry();
    RegisterRaceCardWindow(jvlink_.get());
    // Message boxes are answered with OK at once, so none can hold up a test. The texts pile up
    // over a whole test, and counts of them are cumulative.
    SetMessageHookForTests([this](const std::string& text, MessageIcon, MessageButtons) {
      messages_.push_back(text);
      return MessageResult::kOk;
    });
    frame_ = std::make_unique<Frame>(jvlink_.get());
    frame_->show();
    CardRace derby;
    derby.hondai = "東京優駿"_sj;
    derby.ryakusyo6 = "日本ダービー"_sj;
    derby.grade = "A";
    StoreFullRace(derby, 12);
    // The race key travels in these global variables, so they are set after the hand-over reset
    // and before the window is opened.
    OpenCardByKey = true;
    OpenCardYear = "2023";
    OpenCardMonthDay = "0528";
    OpenCardJyoCD = "05";
    OpenCardRaceNum = "11";
    card_ = qobject_cast<TfrMain*>(OpenRegisteredWindow(kRaceCardFormName));
    Pump();
    ASSERT_NE(card_, nullptr);
  }
  void TearDown() override {
    // The windows go first, and Pump then delivers their deferred deletes while the link and the
    // hooks still exist. The message hook captures this fixture, so it has to be removed before
    // the fixture ends.
    frame_.reset();
    Pump();
    SetMessageHookForTests(nullptr);
    SetCsvSaveDialogHookForTests(nullptr);
    ClearWindowRegistry();
    ResetWindowHandover();
    jvlink_.reset();
    RaceCardStoreTest::TearDown();
  }

  std::unique_ptr<LocalJVLink> jvlink_;
  std::unique_ptr<Frame> frame_;
  // A QPointer turns null when the frame deletes the card, so no dangling pointer is left during
  // teardown.
  QPointer<TfrMain> card_;
  std::vector<std::string> messages_;
};

TEST_F(CardInteractionWindowTest, HintInTheStatusBarAndPopupOnAPastRun) {
  auto* runners = Named<GridView>(card_, "stgUmaList");
  // Grid arguments are column, then row. Column 29 of row 2 holds a past run; column 4 does not,
  // and hovering it must empty the hint again.
  emit runners->cellHovered(29, 2);
  EXPECT_EQ(card_->UmaListHint().substr(0, 11), "2023.04.30 ");
  EXPECT_EQ(FromQString(frame_->statusBar()->currentMessage()), card_->UmaListHint());
  emit runners->cellHovered(4, 2);
  EXPECT_EQ(card_->UmaListHint(), "");
  emit runners->cellHovered(29, 2);

  // The popup; no card opens from it while its menu is up.
  auto* popup = Named<QMenu>(card_, "PopupMenu1");
  auto* open_card = Named<QAction>(card_, "pmnOpnShu");
  // visualRect answers in viewport coordinates, while the popup needs a screen position, hence the
  // mapping on the next line.
  const QRect cell = runners->visualRect(runners->grid_model()->IndexOf(29, 2));
  const QPoint at = runners->viewport()->mapToGlobal(cell.center());
  emit runners->cellRightClicked(29, 2, at);
  EXPECT_EQ(PopupRaceKey, "202304300510");
  EXPECT_FALSE(Named<QAction>(card_, "pmnPlayVTR")->isEnabled());
  EXPECT_TRUE(open_card->isEnabled());
  // Only the fixed start of the caption is compared, cut to its length in Shift-JIS bytes; what
  // follows the bracket is left open.
  const std::string open_start = "出馬表を開く       ["_sj;
  EXPECT_EQ(FromQString(open_card->text()).substr(0, open_start.size()), open_start);

  // One picture: the card in its frame with the hint in the status bar and the popup over the cell.
  Pump();
  // Grabbing the frame leaves out the popup, which is a window of its own, so its picture is
  // painted in at the mapped position.
  QPixmap shot = frame_->grab();
  {
    QPainter painter(&shot);
    const QPixmap menu = popup->grab();
    QPoint inside = frame_->mapFromGlobal(at);
    // Keeps the whole menu in the picture with 4 pixels to spare: in a shot 1010 wide, a menu of
    // 200 starts at 806 at the latest.
    inside.setX(std::min(inside.x(), shot.width() - menu.width() - 4));
    painter.drawPixmap(inside, menu);
  }
  SaveShot(shot, "card_hint_popup.png");
  popup->hide();

  // Opening the popup's race: a second card on that race.
  open_card->trigger();
  Pump();
  TfrMain* second = LastCreatedRaceCard();
  ASSERT_NE(second, card_.data());
  EXPECT_EQ(second->card().lbl_Date, "20230430");
}

TEST_F(CardInteractionWindowTest, DoubleClickInTheUsColumnSetsAndStoresTheMark) {
  auto* runners = Named<GridView>(card_, "stgUmaList");
  const std::string se = SeFilePath("2023", "0528", "05");
  const std::string before = test::ReadAll(se);
  bool shown = false;
  // The double-click below does not return until the modal dialog closes, so the dialog is worked
  // from a timer that fires inside its event loop. If no dialog opens, the timer has not run by
  // the check of `shown`, which then fails.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TfrUserYoso*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shown = true;
    EXPECT_EQ(Named<QLabel>(dialog, "lbl_Unum")->text(), QStringLiteral("02") + QString::fromUtf16(u"番"));
    EXPECT_TRUE(Named<QRadioButton>(dialog, "rbtn08")->isChecked());
    Named<QRadioButton>(dialog, "rbtn01")->setChecked(true);
    SaveShot(dialog->grab(), "user_mark_dialog.png");
    Named<QPushButton>(dialog, "btnEntry")->click();
  });
  emit runners->cellDoubleClicked(kRcUsMark, 2);
  EXPECT_TRUE(shown);
  EXPECT_EQ(card_->card().stgUmaList.Cell(kRcUsMark, 2), "◎"_sj);
  const std::string after = test::ReadAll(se);
  ASSERT_EQ(after.size(), before.size());
  // Stored lines are 566 bytes apart and the mark sits at offset 562, so horse 2's two bytes start
  // at 566 + 562 = 1128. The equal size checked above shows that the mark replaced bytes and moved
  // none.
  EXPECT_EQ(after.substr(566 + 562, 2), "◎"_sj);  // horse 2 is the second line of the day

  // ◎ is greyed for another runner; cancelling changes nothing.
  shown = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TfrUserYoso*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    shown = true;
    EXPECT_FALSE(Named<QRadioButton>(dialog, "rbtn01")->isEnabled());
    EXPECT_TRUE(Named<QRadioButton>(dialog, "rbtn02")->isEnabled());
    SaveShot(dialog->grab(), "user_mark_dialog_taken.png");
    Named<QPushButton>(dialog, "btnCancel")->click();
  });
  // Row 5 is a different runner from row 2, which now holds the mark. The whole file is compared
  // afterwards, so a stray write to any runner would show.
  emit runners->cellDoubleClicked(kRcUsMark, 5);
  EXPECT_TRUE(shown);
  EXPECT_EQ(test::ReadAll(se), after);
}

TEST_F(CardInteractionWindowTest, CsvExportOfTheActiveCardAndTheTargetButton) {
  ASSERT_FALSE(ActiveCard.empty());
  const std::string path = (root_ / "card.csv").string();
  SetCsvSaveDialogHookForTests([&] { return QString::fromStdString(path); });
  OpenRegisteredWindow("RaceCardCsvExport", frame_.get());
  EXPECT_TRUE(messages_.empty());
  const std::string text = test::ReadAll(path);
  // One line end more than the 12 runners stored.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
  // Cancelled: nothing written, nothing said.
  fs::remove(path);
  SetCsvSaveDialogHookForTests([] { return QString(); });
  OpenRegisteredWindow("RaceCardCsvExport", frame_.get());
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(messages_.empty());
  // A folder that is not there: the error is shown.
  SetCsvSaveDialogHookForTests([&] { return QString::fromStdString((root_ / "none" / "x.csv").string()); });
  OpenRegisteredWindow("RaceCardCsvExport", frame_.get());
  // The two exports before added no message, so the single one here comes from the failed write.
  EXPECT_EQ(messages_.size(), 1u);

  // "TG馬印" writes the card's PC marks into meeting 2's file, racing day 12, race 11.
  fs::create_directories(MarkDir);
  auto* target_marks = Named<QPushButton>(card_, "btnTgtMark");
  ASSERT_TRUE(target_marks->isVisible());
  ASSERT_TRUE(target_marks->isEnabled());
  target_marks->click();
  const std::string marks = test::ReadAll(fs::path(MarkDir) / u8"UM232東.DAT");
  // Twelve days of 12 races make 144 lines of 44 bytes, CR LF included.
  ASSERT_EQ(marks.size(), 144u * 44);
  const std::string line = marks.substr((11 * 12 + 10) * 44, 44);
  // A runner without a PC mark has an empty grid cell but two spaces in the file.
  EXPECT_EQ(line.substr(6, 2), card_->card().stgUmaList.Cell(kRcPcMark, 1).empty()
                                   ? std::string("  ")
                                   : card_->card().stgUmaList.Cell(kRcPcMark, 1));
  // Twelve runners at two bytes each fill these 24 bytes. At least one must be marked, otherwise a
  // blank line could pass the check above.
  EXPECT_NE(line.substr(6, 24), std::string(24, ' '));
  EXPECT_TRUE(target_marks->isEnabled());
}

}  // namespace
}  // namespace kelto
