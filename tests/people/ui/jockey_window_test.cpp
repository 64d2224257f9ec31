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
#include "tests/people/ui/record_window_frame.h"
#include "tests/common/test_frame.h"

namespace kelto {
namespace {

using namespace kelto::literals;

class TestFrame : public test::TestFrame {
 public:
  TestFrame() : test::TestFrame(nullptr, QSize(900, 700)) {}
};

std::string Text(const QLabel* l) { return FromQString(l->text()); }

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
    std::int64_t most = -1;
    for (const DirEntry& f : ListDirectory(DataDir + "KS/")) {
      const auto content = ReadFileIfExists(DataDir + "KS/" + f.name);
      if (!content) continue;
      for (std::string_view line : SplitStoredLines(*content, KsLayout().line_length)) {
        std::int64_t starts = 0;
        const std::string counts = GetKSField(line, "HonZenRuikei1_ChakuKaisuHeichi");
        for (int i = 0; i < 6; ++i) starts += StrToInt64Def(counts.substr(6 * i, 6), 0);
        if (starts > most) {
          most = starts;
          best = Trim(GetKSField(line, "KisyuCode"));
        }
      }
    }
    return best;
  }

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
  EXPECT_EQ(SubWindowOf(w)->geometry(), QRect(80, 30, 520, 588));
  ASSERT_EQ(frame_->WindowListItems().size(), 1u);
  EXPECT_EQ(Text(w->header.title), r.profile.lbl_Kname);
  EXPECT_EQ(Text(w->header.lbl_Hon_Year), "（2024年）"_sj);
  EXPECT_EQ(Text(w->findChild<QLabel*>("lbl_Hon_Hira_sum")), r.profile.this_flat.total);
  EXPECT_EQ(Text(w->findChild<QLabel*>("lbl_HiraSho")).substr(0, 5), "勝率 "_sj);
  EXPECT_FALSE(Text(w->header.stxtGrdWin1).empty());
  EXPECT_EQ(w->cboCond->count(), 3);
  EXPECT_EQ(w->pgcChList->currentWidget(), w->TabSheet1);
  EXPECT_EQ(w->pgcChList->tabPosition(), QTabWidget::South);
  EXPECT_EQ(r.stgChaList.Cell(kCondLabel, 16), "ダ2201m以上"_sj);
  Shot(w, "jockey-conditions.png");

  w->cboCond->setCurrentIndex(2);
  EXPECT_EQ(r.stgChaList.Cell(kCondTotal, 1), IntToStr(ConditionRows(PersonKind::kJockey, FindKSRecord(code), 3)[0].counts.total()));

  RaceHistoryTab* h = w->history();
  EXPECT_TRUE(h->btnRcPick->isEnabled());
  EXPECT_TRUE(h->btnRPccl->isHidden());
  h->dtpFromDt->setDate(QDate(2024, 1, 1));
  h->dtpToDt->setDate(QDate(2024, 12, 31));
  w->pgcChList->setCurrentWidget(h);
  h->btnRcPick->click();
  EXPECT_FALSE(IsWindowBusy(w));
  EXPECT_GT(r.history.row_counter, 0);
  EXPECT_EQ(FromQString(h->stxtRcCnt->text()), IntToStr(r.history.row_counter));
  EXPECT_EQ(Text(h->lbl_Shu_sum), r.history.tally.starts);
  EXPECT_FALSE(h->stgRcList->isHidden());
  EXPECT_TRUE(h->btnRPccl->isHidden());
  EXPECT_TRUE(w->cboCond->isEnabled());
  EXPECT_EQ(h->ProgressBar2->value(), h->ProgressBar2->maximum());
  Shot(w, "jockey-history.png");

  // Esc from the condition grid closes the window.
  w->pgcChList->setCurrentWidget(w->TabSheet1);
  w->stgChaList->setFocus();
  QPointer<TfrKishu> alive(w);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w->stgChaList, &esc);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_TRUE(alive.isNull());
}

// Every label of the header shows its whole text: the four-digit years of birth and licence too.
TEST_F(JockeyWindowTest, TheHeaderShowsFourDigitYearsWhole) {
  TfrKishu* w = Open(BusiestCode());
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Text(w->findChild<QLabel*>("lbl_bd_yr")).size(), 4u);
  ASSERT_EQ(Text(w->findChild<QLabel*>("lbl_ish_yr")).size(), 4u);
  int checked = 0;
  for (QLabel* label : w->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(w) || w->pgcChList->isAncestorOf(label)) continue;
    SCOPED_TRACE((label->objectName() + QStringLiteral(" ") + label->text()).toStdString());
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    EXPECT_TRUE(w->rect().contains(QRect(label->mapTo(w, QPoint(0, 0)), label->size())));
    ++checked;
  }
  EXPECT_GT(checked, 60);
  Shot(w, "jockey-header.png");
}

TEST_F(JockeyWindowTest, AClosingWindowCancelsItsScanAndClosesAfterIt) {
  TfrKishu* w = Open(BusiestCode());
  ASSERT_NE(w, nullptr);
  RaceHistoryTab* h = w->history();
  h->dtpFromDt->setDate(QDate(2024, 1, 1));
  h->dtpToDt->setDate(QDate(2024, 12, 31));
  QPointer<TfrKishu> alive(w);
  bool busy_seen = false;
  QTimer::singleShot(0, w, [&] {
    busy_seen = IsWindowBusy(w);
    CloseWindow(w);
  });
  h->btnRcPickClick();
  EXPECT_TRUE(busy_seen);
  // The scan was cancelled: an empty grid and its markers; the window goes once the handler has returned.
  EXPECT_EQ(w->record().history.count_text, "--");
  EXPECT_EQ(Text(h->lbl_ShuSho), "*.***");
  for (int i = 0; i < 5 && !alive.isNull(); ++i) QApplication::processEvents();
  EXPECT_TRUE(alive.isNull());
}

TEST_F(JockeyWindowTest, WithoutACodeTheHistoryCannotBeListed) {
  JockeyOpenKind = "結果"_sj;
  JockeyOpenCode = "";
  JockeyOpenName = "誰も居ない"_sj;
  auto* w = qobject_cast<TfrKishu*>(OpenRegisteredWindow("TfrKishu"));
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->history()->btnRcPick->isEnabled());
  EXPECT_EQ(Text(w->header.title), "誰も居ない"_sj);
  EXPECT_EQ(Text(w->header.stxtGrdWin1), "<重賞未勝利>"_sj);
  EXPECT_TRUE(w->findChild<QLabel*>("lbl_ish_yr")->isHidden());
  EXPECT_EQ(w->cboCond->count(), 0);
}

}  // namespace
}  // namespace kelto
