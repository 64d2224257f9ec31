// The jockey window on a generated jockey: opened through the registry in a frame, its header, condition
// table and race history as the widgets show them, a close during a scan, and screenshots of both tabs.
#include "people/ui/jockey_window.h"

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
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>

#include "people/ui/race_history_tab.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "store/folders.h"
#include "store/person_masters.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"
#include "tests/common/widget_lookup.h"
#include "tests/people/ui/record_window_frame.h"
#include "tests/common/test_frame.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::Named;

// The fixed 900 by 700 size gives the window the same room on each run, which the geometry and
// label checks rely on.
class TestFrame : public test::TestFrame {
 public:
  TestFrame() : test::TestFrame(nullptr, QSize(900, 700)) {}
};

std::string Text(const QLabel* l) { return FromQString(l->text()); }

// Like the program, the tests reach the window through the registry and frmTop, so both are set
// before a test opens anything. No clock is fixed here; the history tests set their own dates
// instead.
class JockeyWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GeneratedStore::Get().Use();
    ResetWindowHandover();
    ClearWindowRegistry();
    RegisterJockeyWindow();
    frame_ = new TestFrame();
    frmTop = frame_;
    frame_->show();
  }
  // Windows are closed and their events run before the frame is deleted, and frmTop is cleared
  // first so that nothing reaches a destroyed frame through it.
  void TearDown() override {
    for (QMdiSubWindow* sub : frame_->mdiArea()->subWindowList()) sub->close();
    QApplication::processEvents();
    frmTop = nullptr;
    delete frame_;
    ClearWindowRegistry();
    ResetWindowHandover();
    ResetFolders();
  }

  // The stored jockey whose master line has the most career flat starts.
  static std::string BusiestCode() {
    std::string best;
    // Starting below zero lets a jockey without a single start be chosen too, so the code stays
    // empty only when no line is read. On a tie the first one found stays.
    std::int64_t most = -1;
    for (const DirEntry& f : ListDirectory(DataDir + "KS/")) {
      const auto content = ReadFileIfExists(DataDir + "KS/" + f.name);
      if (!content) continue;
      for (std::string_view line : SplitStoredLines(*content, KsLayout().line_length)) {
        std::int64_t starts = 0;
        const std::string counts = GetKSField(line, "HonZenRuikei1_ChakuKaisuHeichi");
        // The field is six counters of six digits side by side, and their sum is the number of
        // starts: 000010 and 000020 followed by four zero counters give 30. The field must reach
        // the sixth counter's offset, 30, because substr throws when its start lies past the end.
        for (int i = 0; i < 6; ++i) starts += StrToInt64Def(counts.substr(6 * i, 6), 0);
        if (starts > most) {
          most = starts;
          best = Trim(GetKSField(line, "KisyuCode"));
        }
      }
    }
    return best;
  }

  // The code, name and place are handed over through globals, so they are set before the window is
  // created. The name is the short one from the master line.
  TfrKishu* Open(const std::string& code) {
    JockeyOpenKind = "一覧"_sj;
    JockeyOpenCode = code;
    JockeyOpenName = TrimSpaces(GetKSField(FindKSRecord(code), "KisyuRyakusyo"));
    OpenerTop = 10;
    OpenerLeft = 20;
    auto* w = qobject_cast<TfrKishu*>(OpenRegisteredWindow("TfrKishu"));
    QApplication::processEvents();
    return w;
  }

  static void Shot(QWidget* w, const char* name) { test::SaveWindowShot(w, name); }

  TestFrame* frame_ = nullptr;
};

TEST_F(JockeyWindowTest, ShowsAGeneratedJockeyAndListsItsRuns) {
  const std::string code = BusiestCode();
  ASSERT_FALSE(code.empty());
  TfrKishu* w = Open(code);
  ASSERT_NE(w, nullptr);
  const JockeyRecord& r = w->record();
  EXPECT_EQ(WindowCaption(w), "騎手データ - "_sj + Trim(r.lbl_knam));
  // Left 20 becomes x 80 and top 10 becomes y 30, offsets of 60 and 20.
  EXPECT_EQ(SubWindowOf(w)->geometry(), QRect(80, 30, 520, 588));
  ASSERT_EQ(frame_->WindowListItems().size(), 1u);
  auto* pages = Named<QTabWidget>(w, "pgcChList");
  auto* conditions_page = Named<QWidget>(w, "TabSheet1");
  auto* condition = Named<QComboBox>(w, "cboCond");
  EXPECT_EQ(Text(Named<QLabel>(w, "lbl_Kname")), r.profile.lbl_Kname);
  EXPECT_EQ(Text(Named<QLabel>(w, "lbl_Hon_Year")), "（2024年）"_sj);
  EXPECT_EQ(Text(Named<QLabel>(w, "lbl_Hon_Hira_sum")), r.profile.this_flat.total);
  // Five bytes, not five characters: two double-byte characters and a blank.
  EXPECT_EQ(Text(Named<QLabel>(w, "lbl_HiraSho")).substr(0, 5), "勝率 "_sj);
  EXPECT_FALSE(Text(Named<QLabel>(w, "stxtGrdWin1")).empty());
  EXPECT_EQ(condition->count(), 3);
  EXPECT_EQ(pages->currentWidget(), conditions_page);
  EXPECT_EQ(pages->tabPosition(), QTabWidget::South);
  EXPECT_EQ(r.stgChaList.Cell(kCondLabel, 16), "ダ2201m以上"_sj);
  Shot(w, "jockey-conditions.png");

  // The box counts from 0 while ConditionRows is asked for set 3, so index 2 is the third set. Its
  // first row lands in grid row 1, under the headings.
  condition->setCurrentIndex(2);
  EXPECT_EQ(r.stgChaList.Cell(kCondTotal, 1), IntToStr(ConditionRows(PersonKind::kJockey, FindKSRecord(code), 3)[0].counts.total()));

  auto* h = Named<RaceHistoryTab>(w, "TabSheet2");
  auto* pick = Named<QPushButton>(h, "btnRcPick");
  auto* cancel = Named<QPushButton>(h, "btnRPccl");
  EXPECT_TRUE(pick->isEnabled());
  EXPECT_TRUE(cancel->isHidden());
  Named<QDateEdit>(h, "dtpFromDt")->setDate(QDate(2024, 1, 1));
  Named<QDateEdit>(h, "dtpToDt")->setDate(QDate(2024, 12, 31));
  pages->setCurrentWidget(h);
  // click() runs the connected handler before it returns, so the scan is over by the next line and
  // the window must no longer be busy.
  pick->click();
  EXPECT_FALSE(IsWindowBusy(w));
  EXPECT_GT(r.history.row_counter, 0);
  EXPECT_EQ(FromQString(Named<QLabel>(h, "stxtRcCnt")->text()), IntToStr(r.history.row_counter));
  EXPECT_EQ(Text(Named<QLabel>(h, "lbl_Shu_sum")), r.history.tally.starts);
  EXPECT_FALSE(Named<GridView>(h, "stgRcList")->isHidden());
  EXPECT_TRUE(cancel->isHidden());
  EXPECT_TRUE(condition->isEnabled());
  const auto* bar = Named<QProgressBar>(h, "ProgressBar2");
  EXPECT_EQ(bar->value(), bar->maximum());
  Shot(w, "jockey-history.png");

  // Esc from the condition grid closes the window.
  pages->setCurrentWidget(conditions_page);
  auto* condition_grid = Named<GridView>(w, "stgChaList");
  condition_grid->setFocus();
  // QPointer turns null when the window is destroyed, so it can be asked after the close, when w
  // itself must not be used.
  QPointer<TfrKishu> alive(w);
  // The key goes to the grid that has the focus, not to the window, so the test also covers its
  // way from the grid up to the window.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(condition_grid, &esc);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_TRUE(alive.isNull());
}

// Every label of the header shows its whole text: the four-digit years of birth and licence too.
TEST_F(JockeyWindowTest, TheHeaderShowsFourDigitYearsWhole) {
  TfrKishu* w = Open(BusiestCode());
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Text(Named<QLabel>(w, "lbl_bd_yr")).size(), 4u);
  ASSERT_EQ(Text(Named<QLabel>(w, "lbl_ish_yr")).size(), 4u);
  const auto* pages = Named<QTabWidget>(w, "pgcChList");
  int checked = 0;
  // Labels inside the tab pages are left out, as are those hidden within the window; isVisibleTo
  // asks about the window alone, whatever the state of the frame around it.
  for (QLabel* label : w->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(w) || pages->isAncestorOf(label)) continue;
    SCOPED_TRACE((label->objectName() + QStringLiteral(" ") + label->text()).toStdString());
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    // A label's position is relative to its parent, so it is mapped to window coordinates before
    // it is compared with the window's rectangle.
    EXPECT_TRUE(w->rect().contains(QRect(label->mapTo(w, QPoint(0, 0)), label->size())));
    ++checked;
  }
  // Guards the loop itself: if the filter skipped nearly everything, the checks above would pass
  // without having looked at the header.
  EXPECT_GT(checked, 60);
  Shot(w, "jockey-header.png");
}

TEST_F(JockeyWindowTest, AClosingWindowCancelsItsScanAndClosesAfterIt) {
  TfrKishu* w = Open(BusiestCode());
  ASSERT_NE(w, nullptr);
  auto* h = Named<RaceHistoryTab>(w, "TabSheet2");
  Named<QDateEdit>(h, "dtpFromDt")->setDate(QDate(2024, 1, 1));
  Named<QDateEdit>(h, "dtpToDt")->setDate(QDate(2024, 12, 31));
  QPointer<TfrKishu> alive(w);
  bool busy_seen = false;
  // The shot can fire only when events are processed, and nothing here does so before the handler
  // below runs; it therefore lands inside the scan, which busy_seen confirms. With w as its
  // context it is dropped if the window is destroyed first.
  QTimer::singleShot(0, w, [&] {
    busy_seen = IsWindowBusy(w);
    CloseWindow(w);
  });
  // The handler is called directly and returns with the window still alive although a close was
  // requested during the scan; the record and label can therefore still be read below.
  h->btnRcPickClick();
  EXPECT_TRUE(busy_seen);
  // The scan was cancelled: an empty grid and its markers; the window goes once the handler has returned.
  EXPECT_EQ(w->record().history.count_text, "--");
  EXPECT_EQ(Text(Named<QLabel>(h, "lbl_ShuSho")), "*.***");
  // The window is destroyed from the event queue, which may take more than one pass; the loop
  // stops as soon as it is gone and gives up after five.
  for (int i = 0; i < 5 && !alive.isNull(); ++i) QApplication::processEvents();
  EXPECT_TRUE(alive.isNull());
}

// Open is not used, because it would replace the name with the one from the master line. Here the
// handed name is the only source, so the header must show it as it stands, with no licence year
// and no conditions to choose.
TEST_F(JockeyWindowTest, WithoutACodeTheHistoryCannotBeListed) {
  JockeyOpenKind = "結果"_sj;
  JockeyOpenCode = "";
  JockeyOpenName = "誰も居ない"_sj;
  auto* w = qobject_cast<TfrKishu*>(OpenRegisteredWindow("TfrKishu"));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(Named<QPushButton>(w, "btnRcPick")->isEnabled());
  EXPECT_EQ(Text(Named<QLabel>(w, "lbl_Kname")), "誰も居ない"_sj);
  EXPECT_EQ(Text(Named<QLabel>(w, "stxtGrdWin1")), "<重賞未勝利>"_sj);
  EXPECT_TRUE(Named<QLabel>(w, "lbl_ish_yr")->isHidden());
  EXPECT_EQ(Named<QComboBox>(w, "cboCond")->count(), 0);
}

}  // namespace
}  // namespace kelto
