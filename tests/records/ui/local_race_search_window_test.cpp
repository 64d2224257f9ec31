// The local graded race window as a window: the candidate search and the runner list through its controls,
// the runner editor writing into the list, SAVE / OPEN of the ".rfl" file through the settings, the local
// race card it opens (marks, brackets, caption, a user mark shown and not stored), what happens while
// another card fills the shared runner table, and screenshots for a look.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <memory>
#include <random>

#include "platform/fs/fault_injection.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "racecard/card_interaction.h"
#include "racecard/ui/race_card_window.h"
#include "racecard/user_marks.h"
#include "records/ui/horse_window.h"
#include "records/ui/local_race_search_window.h"
#include "records/ui/runner_editor_dialog.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/store_paths.h"
#include "store/window_handover.h"
#include "tests/common/file_dialog_probe.h"
#include "tests/common/test_files.h"
#include "tests/racecard/race_card_fixture.h"
#include "tests/racecard/ui/card_window_support.h"
#include "tests/records/record_list_fixture.h"
#include "tests/common/widget_lookup.h"

namespace kelto {
namespace {

using test::Named;
using namespace kelto::literals;
using card_window_test::Pump;
using card_window_test::SaveShot;

// Each test starts with an empty window registry, a fixed clock, one stored race of six horses and
// a message hook in place of real message boxes. The tests press the window's own buttons and then
// compare the window's logic, its controls, the files written and the texts in messages_.
class LocalRaceWindowTest : public card_test::RaceCardStoreTest {
 protected:
  void SetUp() override {
    RaceCardStoreTest::SetUp();
    SetClockForTests([] { return DateTime{2023, 6, 10}; });
    ClearWindowRegistry();
    RegisterRaceCardWindow(static_cast<JVLink*>(nullptr));
    RegisterLocalRaceSearchWindow();
    RegisterHorseWindow(nullptr);
    // Each message is answered with OK at once, so no box can block a test, and its text is kept
    // in order. The hook captures this fixture, which is why TearDown must take it out again. The
    // list is not emptied between steps: a test either counts all messages so far or clears the
    // list itself.
    SetMessageHookForTests([this](const std::string& text, MessageIcon, MessageButtons) {
      messages_.push_back(text);
      return MessageResult::kOk;
    });
    frame_ = std::make_unique<card_window_test::Frame>(nullptr);
    frame_->show();
    card_test::CardRace race;
    StoreFullRace(race, 6);
    // The jockey that the runner editor finds by the first character of the name; its code 00666
    // is what must arrive in the list.
    test::StoreJockey("00666", "杉丸"_sj, "ｽｷﾞ ﾏﾙｵ"_sj);
  }
  // The frame goes first and the events it leaves are run while the message hook and the registry
  // are still in place. CardFromLocalSearch is a global, so it is put back to false here or it
  // would carry over into the next test.
  void TearDown() override {
    frame_.reset();
    Pump();
    SetMessageHookForTests(nullptr);
    ClearWindowRegistry();
    SetClockForTests(nullptr);
    CardFromLocalSearch = false;
    RaceCardStoreTest::TearDown();
  }

  // Gives null when the registry opens nothing or a window of another type, since qobject_cast
  // passes null through. Callers assert on the result before using it.
  TfrSrch* OpenWindow() {
    auto* w = qobject_cast<TfrSrch*>(OpenRegisteredWindow("TfrSrch", nullptr));
    Pump();
    return w;
  }

  // Searches each horse by the beginning of its name and adds it with the number its place gives.
  static void AddHorses(TfrSrch& w, int n) {
    Named<QCheckBox>(&w, "chkMishu")->setChecked(false);  // the horse race indexes
    auto* candidates = Named<QListWidget>(&w, "lstSchResult");
    for (int i = 1; i <= n; ++i) {
      // Four bytes of the name have to be enough to single out one stored horse; the count below
      // checks that they are.
      Named<QLineEdit>(&w, "edtHsName")->setText(ToQString(Copy(card_test::HorseName(i), 1, 4)));
      Named<QPushButton>(&w, "btnSrch")->click();
      // A count of 1 on the second and later rounds also shows that a search replaces the earlier
      // results instead of adding to them. A failed ASSERT leaves only this helper: the calling
      // test goes on with fewer runners.
      ASSERT_EQ(candidates->count(), 1) << i;
      candidates->setCurrentRow(0);
      Named<QPushButton>(&w, "btnAdd")->click();
    }
  }

  // Held by pointer so that TearDown can destroy it at a chosen moment, ahead of the hooks and
  // globals.
  std::unique_ptr<card_window_test::Frame> frame_;
  // Message texts in the order they came, in CP932, so they are compared with _sj literals and
  // converted before printing.
  std::vector<std::string> messages_;
};

// One long walk in which later steps rest on earlier ones: row 3 is excluded and row 2 edited
// here, and the saved file and the race card are then checked for exactly these changes.
TEST_F(LocalRaceWindowTest, BuildEditSaveOpenAndShowTheLocalCard) {
  ASSERT_TRUE(IsWindowClassRegistered("TfrSrch"));
  TfrSrch* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowCaption(w), "地方重賞予想"_sj);
  AddHorses(*w, 5);
  ASSERT_EQ(w->logic().RunnerCount(), 5);
  // Adding moves the proposed number on by one: after 01 to 05 the box stands at 06.
  EXPECT_EQ(FromQString(Named<QComboBox>(w, "cboNum")->currentText()), "06番"_sj);
  // The same horse again: the message, no change.
  Named<QPushButton>(w, "btnAdd")->click();
  // Exactly one message also proves that the five additions before it raised none.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(w->logic().RunnerCount(), 5);

  Named<QLineEdit>(w, "edtTName")->setText(ToQString("大井"_sj));
  Named<QComboBox>(w, "cboDist")->setCurrentText(ToQString("ダ2000"_sj));
  Named<QLineEdit>(w, "edtRName")->setText(ToQString("東京大賞典"_sj));
  // Column first, then row, as with Cell: this is row 3, and lblUidx follows the row.
  Named<GridView>(w, "stgUmaList")->SetCurrentCell(1, 3);
  EXPECT_EQ(w->logic().lblUidx, 3);
  Named<QPushButton>(w, "btnJogai")->click();
  // The exclusion replaces the last part of the number text: two digits, a two-byte character and
  // ">" make five bytes, the width the number has in the race file. On the card the same runner
  // shows 除外 instead of odds.
  EXPECT_EQ(w->logic().stgUmaList.Cell(kLrUmaban, 3), "03除>"_sj);

  // The runner editor: a jockey from the list on row 2, a weight, a typed-in trainer; ↑ on row 1 does nothing.
  {
    // The editor works on the window's own grid through the pointer, so its updates show in the
    // list without a closing step. Row 0 holds headings, which makes row 1 the top runner.
    TfrChjEdt editor(&w->logic().stgUmaList, 1, w);
    editor.btnUpwClick();
    EXPECT_EQ(editor.CurrentRow(), 1);
    editor.btnDnwClick();
    EXPECT_EQ(editor.CurrentRow(), 2);
    // No list row is chosen by hand here, so the update button has to take the jockey that the
    // search text leads to.
    Named<QLineEdit>(&editor, "edtKshSch")->setText(ToQString("杉"_sj));
    editor.btnKshUpdClick();
    Named<QComboBox>(&editor, "cboWgt")->setCurrentText(QStringLiteral("57.5"));
    editor.btnWgtUpdClick();
    Named<QListWidget>(&editor, "lstChokyo")->setCurrentRow(0);
    // The first trainer entry brings up the box for a typed name. The editor is not shown yet, so
    // isVisible() would be false whatever the box does; isVisibleTo() asks whether it would appear
    // with its parent.
    ASSERT_TRUE(Named<QLineEdit>(&editor, "edtUpChokyo")->isVisibleTo(&editor));
    Named<QLineEdit>(&editor, "edtUpChokyo")->setText(ToQString("新人"_sj));
    editor.btnChoUpdClick();
    editor.show();
    Pump();
    SaveShot(editor, "runner-editor.png");
  }
  // A reference to the live grid, so the checks after CLR and OPEN below read the current list and
  // not a copy.
  const Grid& g = w->logic().stgUmaList;
  EXPECT_EQ(g.Cell(kLrJockey, 2), "杉丸"_sj);
  EXPECT_EQ(g.Cell(kLrJockeyCode, 2), "00666");
  EXPECT_EQ(g.Cell(kLrWeight, 2), "57.5");
  EXPECT_EQ(g.Cell(kLrTrainer, 2), "新人"_sj);
  // A typed name has no stored person behind it, so the code becomes 00000.
  EXPECT_EQ(g.Cell(kLrTrainerCode, 2), "00000");
  // The editor wrote into the grid data behind the view, so the view is refreshed before the
  // screenshot.
  Named<GridView>(w, "stgUmaList")->Refresh();
  QMdiSubWindow* sub = SubWindowOf(w);
  ASSERT_NE(sub, nullptr);
  SaveShot(*sub, "local-race-window.png");

  // SAVE, CLR, OPEN: the list comes back; the settings name the file.
  const std::string path = AppDir + "race/oi.rfl";
  CreateDirectories(AppDir + "race");
  ASSERT_TRUE(w->SaveFile(path));
  // The folder is stored with its closing slash. SAVE notes the whole path under "sfile", while
  // OPEN uses the key "file", so the two can propose different files.
  EXPECT_EQ(ReadSettingString("RACE_FILE", "dir"), AppDir + "race/");
  EXPECT_EQ(ReadSettingString("RACE_FILE", "sfile"), path);
  // A real copy, unlike g: it must survive the clearing to be compared with what is read back.
  const Grid saved = g;
  Named<QPushButton>(w, "btnClear")->click();
  EXPECT_TRUE(w->logic().ListEmpty());
  ASSERT_TRUE(w->LoadFile(path));
  for (int r = 1; r < saved.row_count(); ++r)
    for (int c = 0; c < kLocalRunnerColumns; ++c) EXPECT_EQ(g.Cell(c, r), saved.Cell(c, r)) << c << "," << r;
  EXPECT_EQ(FromQString(Named<QLineEdit>(w, "edtRName")->text()), "東京大賞典"_sj);

  // 出馬表を開く.
  TfrMain* card = w->btnEntryClick();
  ASSERT_NE(card, nullptr);
  Pump();
  // The flag and the turn on the shared runner table belong to the filling alone. If the turn were
  // still held, the next btnEntryClick would return null, as the following test shows.
  EXPECT_FALSE(CardFromLocalSearch);
  EXPECT_FALSE(RaceCardFillBusy());
  // The course and race name come from the window's boxes; "**" fills the place of the race
  // number, which this test never gives.
  EXPECT_EQ(WindowCaption(card), "出馬表<地方重賞予想>- 大井**R 東京大賞典"_sj);
  const Grid& cg = card->card().stgUmaList;
  EXPECT_EQ(cg.Cell(kRcOdds, 3), "除外"_sj);
  // With eight runners or fewer each horse has a bracket of its own, so runner 5 of five is in
  // bracket 5.
  EXPECT_EQ(cg.Cell(kRcFrame, 5), "5");
  EXPECT_EQ(cg.Cell(kRcJockey, 2), "杉丸"_sj);
  // Counts the runners that got a computed mark. The check asks for at least one and leaves open
  // which horse gets it.
  int marks = 0;
  for (int r = 1; r <= 5; ++r) marks += cg.Cell(kRcPcMark, r).empty() ? 0 : 1;
  EXPECT_GT(marks, 0);
  EXPECT_FALSE(Named<QPushButton>(card, "btnOddsGet")->isEnabled());
  EXPECT_FALSE(Named<QPushButton>(card, "btnResult")->isEnabled());
  EXPECT_FALSE(Named<QRadioButton>(card, "rbtnPC")->isVisibleTo(card));

  // A user mark on the local card is shown and not stored.
  const std::string se_before = test::ReadAll(SeFilePath("2023", "0528", "05"));
  // The calls depend on their order: the double click leaves its target and the "nosave" setting
  // in shared state, OpenUserMarkDialog picks that up without arguments, and EnterUserMark then
  // acts on the state it returned.
  const std::string form = PrepareRunnerDoubleClick(card->card(), kRcUsMark, 1, WindowCaption(card), CardPlacement{});
  EXPECT_EQ(UserMarkNoSave, "nosave");
  const UserMarkDialogState state = OpenUserMarkDialog();
  // False means nothing was stored. The mark must still appear in the card's cell, while the SE
  // file stays the same byte for byte.
  EXPECT_FALSE(EnterUserMark(state, 1));
  EXPECT_FALSE(cg.Cell(kRcUsMark, 1).empty());
  EXPECT_EQ(test::ReadAll(SeFilePath("2023", "0528", "05")), se_before);
  (void)form;
  Pump();
  SaveShot(*SubWindowOf(card), "local-card.png");
}

// The object in the inner block holds the fill turn for as long as it lives. The distance is set
// beforehand, so the held turn is what makes the button return null and not the missing distance
// tested further down.
TEST_F(LocalRaceWindowTest, TheLocalCardWaitsWhileAnotherCardFillsTheSharedTable) {
  TfrSrch* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  AddHorses(*w, 2);
  Named<QComboBox>(w, "cboDist")->setCurrentText(ToQString("芝1600"_sj));
  {
    RaceCardFillTurn other;
    EXPECT_EQ(w->btnEntryClick(), nullptr);
  }
  // The refused attempt must not leave the flag set, or the next card opened would be taken for a
  // local one.
  EXPECT_FALSE(CardFromLocalSearch);
  // Without a distance nothing opens either.
  Named<QComboBox>(w, "cboDist")->setCurrentText(QString());
  EXPECT_EQ(w->btnEntryClick(), nullptr);
}

TEST_F(LocalRaceWindowTest, OpenReportsSkippedLinesAndKeepsTheListOnABadFile) {
  TfrSrch* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  AddHorses(*w, 1);
  const std::string bad = AppDir + "bad.rfl";
  // The heading line breaks off after the course and its date has four digits instead of eight, so
  // the file is refused as a whole and the runner already listed stays.
  WriteFileAtomic(bad, "＃2023,\"大井\""_sj);
  EXPECT_FALSE(w->LoadFile(bad));
  EXPECT_EQ(w->logic().RunnerCount(), 1);
  ASSERT_EQ(messages_.size(), 1u);
  const std::string skipped = AppDir + "skipped.rfl";
  // The heading is complete, but the horse number that starts after 43 bytes contains an X. That
  // line is skipped and reported, the load still counts as done, and the earlier runner gives way
  // to an empty list.
  WriteFileAtomic(skipped, "＃20230610,\"大井\",\"ダ2000\",\"\"\r\n"_sj + PadRight("01番"_sj, 43) + "20201000X1");
  EXPECT_TRUE(w->LoadFile(skipped));
  EXPECT_TRUE(w->logic().ListEmpty());
  // Two in all: one from the refused file above and one for the skipped line.
  EXPECT_EQ(messages_.size(), 2u);
}

TEST_F(LocalRaceWindowTest, OpenRefusesAFileThatIsNotARaceCardAndTheWindowStaysAsItWas) {
  TfrSrch* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  AddHorses(*w, 2);
  Named<QLineEdit>(w, "edtTName")->setText(ToQString("大井"_sj));
  Named<QComboBox>(w, "cboDist")->setCurrentText(ToQString("ダ2000"_sj));
  Named<QLineEdit>(w, "edtRName")->setText(ToQString("東京大賞典"_sj));
  // A copy taken before the loop, so each refused file is compared with the same untouched list.
  const Grid before = w->logic().stgUmaList;
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(4096);
  std::string noise(4096, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  // Each line is formed alike, for example "01番" padded to 43 bytes and then 2020100001, with no
  // number or horse repeated. That leaves the count as the point of the case: nineteen, one more
  // than the eighteen runners of a full list.
  std::string many = "＃20230610,\"大井\",\"ダ2000\",\"\"\r\n"_sj;
  for (int i = 1; i <= 19; ++i)
    many += PadRight(test::Digits(i, 2) + "番"_sj, 43) + "20201" + test::Digits(i, 5) + "\r\n";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {{"empty", ""}, {"4 KB of random bytes", noise}, {"19 runners", many}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so the count below means one message for this file alone.
    messages_.clear();
    const std::string path = AppDir + "not_a_card.rfl";
    WriteFileAtomic(path, c.text);
    EXPECT_FALSE(w->LoadFile(path));
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(FromQString(Named<QLineEdit>(w, "edtTName")->text()), "大井"_sj);
    EXPECT_EQ(FromQString(Named<QComboBox>(w, "cboDist")->currentText()), "ダ2000"_sj);
    EXPECT_EQ(FromQString(Named<QLineEdit>(w, "edtRName")->text()), "東京大賞典"_sj);
    const Grid& g = w->logic().stgUmaList;
    ASSERT_EQ(g.row_count(), before.row_count());
    for (int r = 1; r < g.row_count(); ++r)
      for (int col = 0; col < kLocalRunnerColumns; ++col) EXPECT_EQ(g.Cell(col, r), before.Cell(col, r));
    // A refused file must not become the one that OPEN proposes next time.
    EXPECT_EQ(ReadSettingString("RACE_FILE", "file"), "");
  }
}

TEST_F(LocalRaceWindowTest, OpenSkipsAndReportsRepeatedRunners) {
  TfrSrch* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  // Builds a runner line from fields of fixed byte width. Number 5, name 28, sex and age 5 and
  // weight 5 put the horse number at offset 43; the fields after it bring the line to 83 bytes
  // before the CR. Horse 4 gets the number 2020100004.
  auto line = [](const std::string& number, int horse) {
    return PadRight(number, 5) + PadRight(card_test::HorseName(horse), 28) + PadRight("牡3"_sj, 5) +
           PadRight("55.0", 5) + PadRight("20201" + test::Digits(horse, 5), 11) + PadRight("**", 9) +
           PadRight("00000", 6) + PadRight("国枝栄"_sj, 9) + "01001\r";
  };
  // CR-only line ends, two 01番 of one horse and a second 04番.
  const std::string path = AppDir + "repeated.rfl";
  // The second 01番 repeats both horse and number and is counted once, as a repeated horse. The
  // second 04番 is a different horse and counts as a repeated number. Five lines therefore leave
  // three runners.
  WriteFileAtomic(path, "＃20230610,\"大井\",\"ダ2000\",\"\"\r"_sj + line("01番"_sj, 1) + line("01番"_sj, 1) +
                            line("04番"_sj, 4) + line("04番"_sj, 5) + line("05番"_sj, 6));
  ASSERT_TRUE(w->LoadFile(path));
  const Grid& g = w->logic().stgUmaList;
  ASSERT_EQ(w->logic().RunnerCount(), 3);
  EXPECT_EQ(g.Cell(kLrUmaban, 1), "01番"_sj);
  EXPECT_EQ(g.Cell(kLrUmaban, 2), "04番"_sj);
  // The first of the two 04番 lines wins: horse 4 is kept and horse 5 dropped.
  EXPECT_EQ(g.Cell(kLrKettoNum, 2), "2020100004");
  EXPECT_EQ(g.Cell(kLrUmaban, 3), "05番"_sj);
  ASSERT_EQ(messages_.size(), 1u);
  // Both reasons come in one message, a line for each with its own count.
  EXPECT_EQ(messages_[0], "1 行は同じ馬が既にあるため読み込みませんでした\n"_sj +
                              "1 行は同じ馬番が既にあるため読み込みませんでした"_sj);
}

// A settings file that cannot be written (read-only by its mode bits, which bind the superuser too): SAVE
// and OPEN still do their work and say the file could not be remembered.
TEST_F(LocalRaceWindowTest, SaveAndOpenGoOnWhenTheFileCannotBeRemembered) {
  TfrSrch* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  AddHorses(*w, 2);
  const std::string settings = AppDir + "kelto2.ini";
  // Writing any key makes sure the settings file exists; changing the permissions of a missing
  // file would throw.
  WriteSettingString("RACE_FILE", "dir", "");
  const std::string settings_before = test::ReadAll(settings);
  std::filesystem::permissions(settings, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  const std::string path = AppDir + "oi.rfl";
  EXPECT_TRUE(w->SaveFile(path));
  // The race file itself must be complete even though the settings could not be written.
  EXPECT_EQ(test::ReadAll(path), w->logic().LocalRaceFileText());
  ASSERT_EQ(messages_.size(), 1u);
  // rfind with position 0 tests for a beginning, so whatever follows this sentence may vary.
  EXPECT_EQ(messages_[0].rfind("選んだフォルダとファイル名を設定ファイルに記録できませんでした。"_sj, 0), 0u) << messages_[0];
  Named<QPushButton>(w, "btnClear")->click();
  EXPECT_TRUE(w->LoadFile(path));
  EXPECT_EQ(w->logic().RunnerCount(), 2);
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_EQ(test::ReadAll(settings), settings_before);
  // Adds the write bit back to the bits already there, so the file can be changed and removed
  // normally afterwards.
  std::filesystem::permissions(settings, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

// What a race-file dialog showed when it was answered.
struct RaceFileDialogSeen {
  // The object name tells the OPEN dialog from the SAVE dialog. The folder is noted with a closing
  // slash, to match the way the paths in the settings end.
  QString name, type, file_name, folder;
  QStringList listed;
};

// Answers the next race-file dialog once its folder is listed (in the detail view): notes what it shows,
// saves a screenshot, then chooses the file proposed (`accept`) or cancels.
void AnswerRaceFileDialog(RaceFileDialogSeen& seen, const char* shot, bool accept) {
  // Must be called before the button is pressed: the click does not return until the dialog
  // closes, and this timer fires inside the dialog's own event loop. seen is held by reference, so
  // it has to outlive that click.
  QTimer::singleShot(0, [&seen, shot, accept] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->setViewMode(QFileDialog::Detail);
    // Three entries are expected: two race files and one subfolder. The listing is filled in the
    // background, so reading it at once could miss some.
    QTreeView* view = test::WaitUntilListed(*dialog, 3);
    ASSERT_NE(view, nullptr);
    seen.name = dialog->objectName();
    seen.type = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
    seen.file_name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    seen.folder = dialog->directory().absolutePath() + QStringLiteral("/");
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
      seen.listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
    // Sorted as the expected names are, so the view's own order does not matter.
    seen.listed.sort();
    SaveShot(*dialog, shot);
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    // A dialog for saving carries a Save button in place of Open, so accept = true suits OPEN; the
    // SAVE dialog is answered with a cancel.
    buttons->button(accept ? QDialogButtonBox::Open : QDialogButtonBox::Cancel)->click();
  });
}

// OPEN and SAVE ask through the program's file dialog, in the remembered folder with the remembered file
// proposed (also as an older version wrote them: the path's own bytes), showing their type by its own text
// once and listing only the race files.
TEST_F(LocalRaceWindowTest, TheRaceFileDialogsStartAtTheRememberedFileAndShowTheirTypeOnce) {
  TfrSrch* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  AddHorses(*w, 2);
  // File names on disk are UTF-8 while the program's texts and settings are CP932, so names are
  // converted on the way to the disk and back for the settings.
  const auto disk = [](std::string_view cp932) { return Cp932ToUtf8(cp932); };
  const std::string folder = AppDir + disk("地方重賞レース/"_sj);
  CreateDirectories(folder + disk("過去の予想"_sj));
  const std::string card = folder + disk("東京大賞典_大井_2023年12月29日.rfl"_sj);
  ASSERT_TRUE(w->SaveFile(card));
  EXPECT_EQ(ReadSettingString("RACE_FILE", "dir"), Utf8ToCp932(folder));
  // The .csv must be filtered out of the dialog, while the second .rfl file and the subfolder must
  // be listed.
  WriteFileAtomic(folder + disk("出馬表_大井11R.csv"_sj), "x");
  WriteFileAtomic(folder + "zennihon_nisai_yushun_2023.rfl", test::ReadAll(card));
  QStringList race_files = {ToQString("東京大賞典_大井_2023年12月29日.rfl"_sj),
                            QStringLiteral("zennihon_nisai_yushun_2023.rfl"), ToQString("過去の予想"_sj)};
  race_files.sort();
  // Joined into one string so that a failed comparison prints readable names.
  const auto text = [](const QStringList& names) { return names.join(QStringLiteral(" | ")).toStdString(); };
  const QString type = ToQString("rflファイル（*.rfl）"_sj);

  RaceFileDialogSeen saved;
  AnswerRaceFileDialog(saved, "rfl-save-dialog.png", false);
  Named<QPushButton>(w, "btnSave")->click();
  EXPECT_EQ(saved.name, QStringLiteral("opdSchSave"));
  EXPECT_EQ(saved.type, type);
  EXPECT_EQ(saved.folder, QString::fromStdString(folder));
  EXPECT_EQ(saved.file_name, ToQString("東京大賞典_大井_2023年12月29日.rfl"_sj));
  EXPECT_EQ(text(saved.listed), text(race_files));

  // The keys as an older version wrote them; OPEN chooses the file proposed and reads it.
  WriteSettingString("RACE_FILE", "dir", folder);
  // The UTF-8 path goes in unconverted here, unlike the CP932 form the program writes.
  WriteSettingString("RACE_FILE", "file", card);
  // Emptied first, so the two runners counted after OPEN can only come from the file.
  Named<QPushButton>(w, "btnClear")->click();
  RaceFileDialogSeen opened;
  AnswerRaceFileDialog(opened, "rfl-open-dialog.png", true);
  Named<QPushButton>(w, "btnLoad")->click();
  EXPECT_EQ(opened.name, QStringLiteral("opdSchOpen"));
  EXPECT_EQ(opened.type, type);
  EXPECT_EQ(opened.folder, QString::fromStdString(folder));
  EXPECT_EQ(opened.file_name, ToQString("東京大賞典_大井_2023年12月29日.rfl"_sj));
  EXPECT_EQ(text(opened.listed), text(race_files));
  EXPECT_EQ(w->logic().RunnerCount(), 2);
  EXPECT_TRUE(messages_.empty()) << Cp932ToUtf8(messages_.front());
  EXPECT_EQ(ReadSettingString("RACE_FILE", "file"), Utf8ToCp932(card));  // written again, as CP932

  // A settings file that cannot be read: both buttons say so and ask nothing (a dialog shown is cancelled,
  // so the test fails instead of waiting).
  for (const char* button : {"btnLoad", "btnSave"}) {
    SCOPED_TRACE(button);
    messages_.clear();
    bool asked = false;
    QTimer::singleShot(0, [&asked] {
      if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
        asked = true;
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
      }
    });
    {
      // The fault covers the click and ends with the block, so reading the settings works again
      // afterwards.
      const ScopedFileFault unreadable(FileFault{FileOps(FileOp::kRead), 1, FileFault::kAlways, EACCES, "kelto2.ini"});
      Named<QPushButton>(w, button)->click();
    }
    // When no dialog appeared, the timer may still be waiting. It is run here because its lambda
    // refers to asked, which ends with this round of the loop.
    Pump();
    EXPECT_FALSE(asked);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(Utf8ToCp932(AppDir + "kelto2.ini")), std::string::npos) << Cp932ToUtf8(messages_[0]);
  }
}

TEST_F(LocalRaceWindowTest, AnUnreadablePersonFileOrUserListIsShownAndNoEditorOpens) {
  TfrSrch* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  AddHorses(*w, 1);
  CreateDirectories(DataDir + "CH");
  // The trainer file and the two user lists are created because a read fault can strike only a
  // file that is there to be read.
  WriteFileAtomic(DataDir + "CH/CH0.dat", "\r\n");
  WriteFileAtomic(FileDir + "chjkmei.csv", "\"ヤマダタロウ\",山田太,01234,地方,\"\"\r\n"_sj);
  WriteFileAtomic(FileDir + "chtrmei.csv", "\"ヤマダタロウ\",山田太,01234,地方,\"\"\r\n"_sj);
  // Whether an editor opened: one that did is closed again, so a test fails instead of waiting on it.
  bool opened = false;
  // Armed before each press, because an editor that opens holds the click until it is closed.
  // opened is reset first, so it speaks for the coming press alone.
  auto close_any_editor = [&] {
    opened = false;
    QTimer::singleShot(0, w, [&] {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* editor = qobject_cast<TfrChjEdt*>(top)) {
          opened = true;
          editor->reject();
        }
    });
  };
  // Each round makes one source unreadable and leaves the other three intact, so each of the four
  // must stop the editor by itself.
  for (const char* part : {"/KS/", "/CH/", "chjkmei.csv", "chtrmei.csv"}) {
    SCOPED_TRACE(part);
    messages_.clear();
    close_any_editor();
    {
      ScopedFileFault fault(FileFault{FileOps(FileOp::kRead), 1, FileFault::kAlways, EIO, part});
      // The read error has to end in a message; it must not leave the button handler as an
      // exception.
      EXPECT_NO_THROW(w->btnKsChClick());
    }
    // Uses up the timer that no editor consumed, so that it cannot fire in the next round and
    // close or report the wrong thing.
    Pump();
    EXPECT_FALSE(opened);
    EXPECT_EQ(messages_.size(), 1u);
  }
  // Readable again: the editor opens.
  close_any_editor();
  w->btnKsChClick();
  EXPECT_TRUE(opened);
}

TEST_F(LocalRaceWindowTest, ARunnerWhoseWeightIsNotInTheListOpensWithNoWeightChosen) {
  TfrSrch* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  AddHorses(*w, 2);
  Grid& g = w->logic().stgUmaList;
  // Put straight into the grid, past the editor, since 53.3 is not among the weights the box
  // offers.
  g.SetCell(kLrWeight, 1, "53.3");
  {
    TfrChjEdt editor(&g, 1, w);
    // Index -1 means no entry is chosen; the label still shows the runner's real weight.
    EXPECT_EQ(Named<QComboBox>(&editor, "cboWgt")->currentIndex(), -1);
    EXPECT_EQ(FromQString(Named<QLabel>(&editor, "lblWgt")->text()), "53.3");
    editor.show();
    Pump();
    SaveShot(editor, "runner-editor-weight-not-listed.png");
    // Stepping on to a listed weight chooses it; stepping back keeps that choice.
    editor.btnDnwClick();
    EXPECT_EQ(FromQString(Named<QComboBox>(&editor, "cboWgt")->currentText()), "55.0");
    editor.btnUpwClick();
    // Row 1 still holds 53.3, which the box cannot find, and a failed lookup leaves the earlier
    // choice standing. The box may thus show a weight that is not the current runner's.
    EXPECT_EQ(FromQString(Named<QComboBox>(&editor, "cboWgt")->currentText()), "55.0");
  }
  {
    // A fresh editor is needed, as the first one ended with 55.0 chosen. With nothing chosen the
    // update writes an empty weight over 53.3.
    TfrChjEdt editor(&g, 1, w);
    editor.btnWgtUpdClick();
  }
  EXPECT_EQ(g.Cell(kLrWeight, 1), "");
}

TEST_F(LocalRaceWindowTest, TheRaceBoxesHaveCaptionsAndNoListNeedsAHorizontalScrollBar) {
  TfrSrch* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  AddHorses(*w, 5);
  Pump();
  QMdiSubWindow* sub = SubWindowOf(w);
  ASSERT_NE(sub, nullptr);
  SaveShot(*sub, "local-race-window-5.png");

  // Each race box has its caption just left of it, on its line.
  const QList<QLabel*> labels = w->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
  const std::pair<QWidget*, std::string> boxes[] = {{Named<QLineEdit>(w, "edtTName"), "場名"_sj},
                                                    {Named<QComboBox>(w, "cboDist"), "距離"_sj},
                                                    {Named<QLineEdit>(w, "edtRName"), "レース名"_sj}};
  for (const auto& [box, caption] : boxes) {
    SCOPED_TRACE(caption);
    // Captions are found by their text among the window's direct child labels, so a changed
    // wording fails at the ASSERT below.
    const auto label = std::find_if(labels.begin(), labels.end(),
                                    [&, caption = caption](QLabel* l) { return FromQString(l->text()) == caption; });
    ASSERT_NE(label, labels.end());
    const QRect l = (*label)->geometry(), b = box->geometry();
    EXPECT_LE(l.right(), b.left());
    // The end of the caption text, not of the label, may lie at most 12 pixels before the box:
    // with a box at 100 it must reach 88. The next check makes sure that the label is wide enough
    // to show the whole text.
    EXPECT_GE(l.left() + (*label)->sizeHint().width(), b.left() - 12);
    EXPECT_GE(l.width(), (*label)->sizeHint().width());
    // The two vertical spans must overlap, which is what being on one line means here.
    EXPECT_TRUE(l.top() < b.bottom() && b.top() < l.bottom());
  }
  // Every control lies inside the window and clear of the others.
  const QRect inside = w->rect();
  // Direct children alone are compared, because the inner parts of a control naturally overlap it.
  // Hidden ones are left out, as they take no room on the screen.
  std::vector<QWidget*> controls;
  for (QWidget* c : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (c->isVisibleTo(w)) controls.push_back(c);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    EXPECT_TRUE(inside.contains(controls[i]->geometry())) << controls[i]->metaObject()->className();
    // Starting at i + 1 compares each pair once and no control with itself.
    for (std::size_t j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
          << FromQString(controls[i]->objectName()) << " / " << FromQString(controls[j]->objectName());
  }

  // The whole candidate item (KettoNum included) beside the vertical scroll bar of a long list.
  auto* candidates = Named<QListWidget>(w, "lstSchResult");
  auto* runners = Named<GridView>(w, "stgUmaList");
  // Repeating one real candidate 40 times forces the vertical bar, which takes width from the
  // items and is what could bring up a horizontal one.
  for (int i = 0; i < 40; ++i) candidates->addItem(ToQString(w->logic().candidates.at(0)));
  // The runner grid: five runners, then all eighteen.
  EXPECT_FALSE(runners->horizontalScrollBar()->isVisible());
  Grid& g = w->logic().stgUmaList;
  // One heading row and eighteen runners. Rows 1 to 5 are real, and rows 6 to 18 are copies of row
  // 1.
  g.SetRowCount(19);
  for (int r = 6; r <= 18; ++r)
    for (int c = 0; c < kLocalRunnerColumns; ++c) g.SetCell(c, r, g.Cell(c, 1));
  runners->Refresh();
  Pump();
  // The vertical bars are checked too: without them the lists would not be in the narrow state
  // this test is about.
  EXPECT_TRUE(candidates->verticalScrollBar()->isVisible());
  EXPECT_FALSE(candidates->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(runners->verticalScrollBar()->isVisible());
  EXPECT_FALSE(runners->horizontalScrollBar()->isVisible());
  SaveShot(*sub, "local-race-window-18.png");
}

TEST_F(LocalRaceWindowTest, ACloseDuringTheSearchWaitsForTheLoopAndASecondSearchIsIgnored) {
  // QPointer turns null when the window is destroyed, so the test can ask about the window after
  // closing it.
  QPointer<TfrSrch> w = OpenWindow();
  ASSERT_NE(w, nullptr);
  Named<QCheckBox>(w, "chkMishu")->setChecked(false);
  Named<QLineEdit>(w, "edtHsName")->setText(ToQString("ア"_sj));
  int inner_searches = 0;
  // Fires from the event handling inside the search loop started below, so these checks run while
  // btnSrchClick is still on the stack.
  QTimer::singleShot(0, w, [&] {
    EXPECT_TRUE(IsWindowBusy(w));
    EXPECT_FALSE(Named<QPushButton>(w, "btnSrch")->isEnabled());
    w->btnSrchClick();  // re-entry: ignored
    ++inner_searches;
    CloseWindow(w);
    EXPECT_FALSE(w.isNull());  // not under the running loop
  });
  w->btnSrchClick();
  // Checked before Pump, so a count of 1 proves that the timer ran during the search and not after
  // it.
  EXPECT_EQ(inner_searches, 1);
  Pump();
  // The close asked for during the search takes effect once the loop has ended and the events have
  // run.
  EXPECT_TRUE(w.isNull());
}

TEST_F(LocalRaceWindowTest, HorseWindowsOpenFromBothListsAndCloseWithTheWindow) {
  TfrSrch* w = OpenWindow();
  ASSERT_NE(w, nullptr);
  AddHorses(*w, 2);
  // Goes through all widgets, since a window placed inside the frame would be missing from the
  // top-level list.
  auto horse_windows = [] {
    int n = 0;
    for (QWidget* top : QApplication::allWidgets())
      if (qobject_cast<TfrUmaRes*>(top)) ++n;
    return n;
  };
  // The candidate list still holds the last search, horse 2. Row 1 of the runner list is horse 1,
  // so the second double click is for another horse and the count rises to 2.
  Named<QListWidget>(w, "lstSchResult")->setCurrentRow(0);
  w->lstSchResultDblClick();
  Pump();
  EXPECT_EQ(horse_windows(), 1);
  EXPECT_EQ(LocalCandidateList, nullptr);  // nothing points into the window afterwards
  Named<GridView>(w, "stgUmaList")->SetCurrentCell(1, 1);
  w->stgUmaListDblClick(kLrName, 1);
  Pump();
  EXPECT_EQ(horse_windows(), 2);
  // A jockey that is not stored opens nothing.
  w->stgUmaListDblClick(kLrJockey, 1);
  Pump();
  CloseWindow(w);
  Pump();
  // Both horse windows were left open on purpose; closing the search window has to take them
  // along.
  EXPECT_EQ(horse_windows(), 0);
}

}  // namespace
}  // namespace kelto
