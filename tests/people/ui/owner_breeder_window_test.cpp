// The owner and breeder windows on a generated owner and breeder: opened through the registry in a frame,
// placed by the opener's position, the header as the widgets show it, the silks drawn once and then loaded,
// an owner code of zeros that never reaches the data control, and screenshots.
#include "people/ui/owner_breeder_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <filesystem>
#include <unistd.h>

#include "people/ui/horse_list_tab.h"
#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/owner_breeder_masters.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"
#include "tests/common/widget_lookup.h"
#include "tests/people/person_line.h"
#include "tests/people/ui/record_window_frame.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::Named;

std::string Text(const QLabel* l) { return FromQString(l->text()); }

// A label of the results block: "row_cells1_4" is the fifth cell of the career row.
const QLabel* ResultLabel(const QWidget* w, const char* kind, int row, int column) {
  // The joined name is a temporary string that lives until the end of the full expression, so the
  // pointer from c_str() stays valid during the lookup.
  return Named<QLabel>(w, (kind + std::to_string(row) + "_" + std::to_string(column)).c_str());
}

// The fixture owns the data control and hands the windows a plain pointer to it. TearDown closes
// the windows first, and jvlink_ is destroyed after that with the fixture, so the control outlives
// its users.
class OwnerBreederWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GeneratedStore::Get().Use();
    ResetWindowHandover();
    ClearWindowRegistry();
    // Built after Use(), because it takes AppDir as it stands at this moment.
    jvlink_ = std::make_unique<LocalJVLink>(AppDir);
    RegisterOwnerBreederWindows(jvlink_.get());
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
    ResetFolders();
  }

  // The first stored line of a master folder.
  static std::string FirstLine(const std::string& folder, int line_length) {
    // Returns the first line of the first file that can be read and has one; unreadable and empty
    // files are passed over. An empty result means that the folder gave no line, which callers
    // assert against.
    std::vector<std::string> files;
    ListFiles(DataDir + folder, files, "*.*");
    for (const std::string& f : files) {
      const auto content = ReadFileIfExists(f);
      if (!content) continue;
      // The loop returns on its first pass. The line is a view into content, so it is copied into
      // a string before content goes out of scope.
      for (std::string_view line : SplitStoredLines(*content, line_length)) return std::string(line);
    }
    return "";
  }

  // The window takes its code, name and position from the hand-over globals, so they are set
  // before it is opened. Owner and breeder have separate sets, and the form name picks the set.
  // Both forms are expected to be a TfrBnData; for another class the cast gives null.
  TfrBnData* Open(const char* form, const std::string& code, const std::string& name) {
    if (std::string(form) == "TfrBnData") {
      OwnerOpenCode = code, OwnerOpenName = name, OwnerOpenTop = 10, OwnerOpenLeft = 20;
    } else {
      BreederOpenCode = code, BreederOpenName = name, BreederOpenTop = 10, BreederOpenLeft = 20;
    }
    auto* w = qobject_cast<TfrBnData*>(OpenRegisteredWindow(form));
    QApplication::processEvents();
    return w;
  }

  std::unique_ptr<LocalJVLink> jvlink_;
  test::RecordWindowFrame* frame_ = nullptr;
};

TEST_F(OwnerBreederWindowTest, AnOwnerWithHisSilksDrawnOnceThenLoaded) {
  const std::string bn = FirstLine("BN/", BnLayout().line_length);
  ASSERT_FALSE(bn.empty());
  const std::string code = Trim(GetBNField(bn, "BanusiCode"));
  const std::string name = Trim(GetBNField(bn, "BanusiName"));
  // Without a stored picture the window has to get the silks drawn, whatever earlier tests left in
  // the store.
  RemoveFile(SilksBitmapPath(code));
  TfrBnData* w = Open("TfrBnData", code, name);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowCaption(w), "馬主データ - "_sj + name);
  // The opener's place plus 25 both ways: left 20 gives x 45, and top 10 gives y 35.
  EXPECT_EQ(SubWindowOf(w)->geometry().topLeft(), QPoint(45, 35));
  EXPECT_EQ(Text(Named<QLabel>(w, "lbl_BnCode")), code);
  EXPECT_EQ(Text(Named<QLabel>(w, "lbl_Name1")), "馬主名："_sj + Trim(GetBNField(bn, "BanusiName_Co")));
  EXPECT_EQ(w->record().rows[1].caption, "通算："_sj);
  // Row 1 is the career row, and its cell 4 shows the total of the same row in the record.
  EXPECT_EQ(Text(Named<QLabel>(w, "row_cells1_4")), w->record().rows[1].total);
  EXPECT_EQ(FromQString(Named<QGroupBox>(w, "grpHorseList")->title()), "持ち馬一覧"_sj);
  EXPECT_FALSE(Named<QLabel>(w, "imgFuku")->pixmap().isNull());
  EXPECT_TRUE(Named<QPushButton>(w, "btnRewrite")->isEnabled());
  // The drawn picture must also be on disk, since the second window below relies on finding it
  // there.
  EXPECT_TRUE(FileExists(SilksBitmapPath(code)));
  // "一覧取得" lists the owner's horses of ages 2 to 11.
  auto* list = Named<HorseListTab>(w, "pnlHorseList");
  EXPECT_EQ(FromQString(Named<QComboBox>(list, "cboFrYear")->currentText()), "2");
  list->btnDpkClick();
  const Grid& g = w->horses().stgUmaList;
  // One heading row and at least one more. The loop skips rows with an empty kUlKettoNum, as they
  // name no horse whose owner could be compared.
  ASSERT_GE(g.row_count(), 2);
  for (int r = 1; r < g.row_count(); ++r)
    if (!g.Cell(kUlKettoNum, r).empty()) {
      EXPECT_EQ(g.Cell(kUlOwnerCode, r), code);
    }
  test::SaveWindowShot(w, "owner.png");

  // A second window loads the stored picture without asking the data control.
  jvlink_->ClearCallLog();
  TfrBnData* again = Open("TfrBnData", code, name);
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(Named<QLabel>(again, "imgFuku")->pixmap().isNull());
  EXPECT_TRUE(jvlink_->CallLog().empty());
  // "再取得" draws it again whether or not it exists.
  again->btnRewriteClick();
  // Exactly one call: the one made by the button, as the log was still empty after the window
  // opened.
  EXPECT_EQ(jvlink_->CallLog().size(), 1u);
}

TEST_F(OwnerBreederWindowTest, AnOwnerCodeOfZerosNeverReachesTheDataControl) {
  jvlink_->ClearCallLog();
  TfrBnData* w = Open("TfrBnData", "000000", "");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Named<QLabel>(w, "imgFuku")->pixmap().isNull());
  EXPECT_FALSE(Named<QPushButton>(w, "btnRewrite")->isEnabled());
  // The handler is called directly, past the disabled button, so it has to refuse the code of
  // zeros by itself.
  w->btnRewriteClick();
  EXPECT_TRUE(jvlink_->CallLog().empty());
  // With no values to show, the date label keeps its two separators and the rate cell shows dashes
  // in place of digits.
  EXPECT_EQ(Text(Named<QLabel>(w, "lbl_MakeDate")), "//");
  EXPECT_EQ(Text(Named<QLabel>(w, "row_cells0_5")), "-.---");
}

// An owner with an eight-digit prize: every label of the header shows its whole text inside the window,
// the numbers of the results block with a gap between them, and the four counts of a row read with "－"
// between them.
TEST_F(OwnerBreederWindowTest, AnEightDigitPrizeAndTheCountsSeparatedByDashes) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("kelto_owner_window_" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The test needs one exact owner, so it builds an empty data tree in a folder of its own.
  // SetFolders comes first because CreateDataTree and BnFilePath work on the current folders.
  SetFolders(folder.string() + "/");
  CreateDataTree();
  test::PersonLine bn(BnLayout());
  bn.Set("DataKubun", "1").Set("MakeDate", "20241220").Set("BanusiCode", "012345");
  bn.Set("BanusiName_Co", "株式会社サンプルホールディングス"_sj).Set("BanusiName", "サンプル"_sj);
  bn.Set("Fukusyoku", "青，白袖"_sj);
  // The two amounts are added, divided by 100 and rounded. Row 0: 9876543210 + 50 = 9876543260,
  // which gives 98765432.6 and shows as 98765433. Row 1 rounds down: 9999999999 + 12345 =
  // 10000012344 gives 100000123.44 and shows as 100000123.
  bn.Set("Ruikei_SetYear1", "2024").Set("Ruikei_HonSyokinTotal1", "9876543210").Set("Ruikei_FukaSyokin1", "0000000050");
  bn.Counts("Ruikei_ChakuKaisu1", 1, 1, 0, 0, 0, 1);
  bn.Set("Ruikei_HonSyokinTotal2", "9999999999").Set("Ruikei_FukaSyokin2", "0000012345");
  // Counts of up to five digits make the cells of the career row wide, which the width checks
  // below need.
  bn.Counts("Ruikei_ChakuKaisu2", 12345, 11111, 10000, 9999, 8888, 54321);
  WriteFileAtomic(BnFilePath("012345"), bn.str() + "\r\n");

  TfrBnData* w = Open("TfrBnData", "012345", "サンプル"_sj);
  ASSERT_NE(w, nullptr);
  const OwnerBreederRecord& r = w->record();
  EXPECT_EQ(r.rows[0].prize, "98765433");
  // The decimal point is the tenth character.
  EXPECT_EQ(r.rows[0].per_start.size(), 10u);  // eight digits and one decimal
  EXPECT_EQ(r.rows[1].prize, "100000123");
  // Rebuilds each row's text from its labels, as cell 0, separator 0, cell 1 and so on up to cell
  // 3, and compares it with the record's counts. The cells are trimmed because their padding is
  // not part of the number.
  for (int row = 0; row < 2; ++row) {
    std::string counts = Trim(Text(ResultLabel(w, "row_cells", row, 0)));
    for (int c = 0; c < 3; ++c) {
      const QLabel* separator = ResultLabel(w, "row_separators", row, c);
      // isVisibleTo(w) asks whether the label would show if the window did, so the answer does not
      // depend on the window itself being on screen.
      EXPECT_TRUE(separator->isVisibleTo(w));
      counts += Text(separator) + Trim(Text(ResultLabel(w, "row_cells", row, c + 1)));
    }
    EXPECT_EQ(counts, r.rows[row].counts);
  }
  const auto* horses = Named<QGroupBox>(w, "grpHorseList");
  const auto* silks = Named<QLabel>(w, "imgFuku");
  const auto* close = Named<QPushButton>(w, "btnClose");
  const auto* rewrite = Named<QPushButton>(w, "btnRewrite");
  int checked = 0;
  // findChildren also returns nested labels. Hidden ones, those of the horse list and the silks
  // picture are left out, since the check is about the text of the header and the results block.
  for (QLabel* label : w->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(w) || horses->isAncestorOf(label) || label == silks) continue;
    // Puts the label's name and text into a failure message, as the loop checks many labels with
    // the same lines.
    SCOPED_TRACE((label->objectName() + QStringLiteral(" ") + label->text()).toStdString());
    // The label's position is relative to its parent, so it is mapped to the window before it is
    // compared with the window's rectangle.
    const QRect at(label->mapTo(w, QPoint(0, 0)), label->size());
    EXPECT_TRUE(w->rect().contains(at));
    // A right-aligned column keeps a gap before its text, so neighbouring numbers never run together.
    const int gap = (label->alignment() & Qt::AlignRight) ? 4 : 0;
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()) + gap, label->width());
    // geometry() is relative to a button's parent, so this comparison holds for buttons placed
    // directly on the window. Moved into a panel, they would need the same mapping as the label.
    for (const QPushButton* button : {close, rewrite}) EXPECT_FALSE(at.intersects(button->geometry()));
    ++checked;
  }
  // Guards against a loop that skips nearly everything and passes without having checked much.
  EXPECT_GT(checked, 40);
  test::SaveWindowShot(w, "owner-eight-digit-prize.png");
  // The window has to be gone and the folders reset before the temporary tree is deleted.
  SubWindowOf(w)->close();
  QApplication::processEvents();
  ResetFolders();
  fs::remove_all(folder);
}

// The breeder form uses the same class as the owner form, so this test checks what differs: the
// caption, the kind, the fourth name line with the address, the missing silks label and the title
// of the horse list.
TEST_F(OwnerBreederWindowTest, ABreederWithHisAddress) {
  const std::string br = FirstLine("BR/", BrLayout().line_length);
  ASSERT_FALSE(br.empty());
  const std::string code = Trim(GetBRField(br, "BreederCode"));
  const std::string name = Trim(GetBRField(br, "BreederName"));
  TfrBnData* w = Open("TfrBrData", code, name);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowCaption(w), "生産者データ - "_sj + name);
  EXPECT_EQ(w->kind(), OwnerBreederKind::kBreeder);
  // A breeder has four name lines (an owner three).
  ASSERT_TRUE(test::HasNamed<QLabel>(w, "lbl_Name4"));
  EXPECT_FALSE(test::HasNamed<QLabel>(w, "lbl_Name5"));
  EXPECT_EQ(Text(Named<QLabel>(w, "lbl_Name4")), "所在地："_sj + Trim(GetBRField(br, "Address")));
  EXPECT_FALSE(test::HasNamed<QLabel>(w, "imgFuku"));
  EXPECT_EQ(FromQString(Named<QGroupBox>(w, "grpHorseList")->title()), "生産馬一覧"_sj);
  // The same list tab as in the owner window, but here the rows must carry the breeder's code in
  // kUlBreederCode.
  Named<HorseListTab>(w, "pnlHorseList")->btnDpkClick();
  const Grid& g = w->horses().stgUmaList;
  for (int r = 1; r < g.row_count(); ++r)
    if (!g.Cell(kUlKettoNum, r).empty()) {
      EXPECT_EQ(g.Cell(kUlBreederCode, r), code);
    }
  test::SaveWindowShot(w, "breeder.png");
}

}  // namespace
}  // namespace kelto
