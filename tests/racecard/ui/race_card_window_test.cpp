// The race card as a window on a small store: opened from the race list and by key, its caption and window
// list item, the program's marks, ↑ and ↓, the export items while cards are active and open, closing and
// cancelling while it loads, a missing runner file, and a screenshot of a full card.
#include "racecard/ui/race_card_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>

#include "acquire/settings_file.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "racecard/race_list.h"
#include "racecard/ui/race_list_window.h"
#include "store/window_handover.h"
#include "tests/common/screenshots.h"
#include "tests/common/test_frame.h"
#include "tests/common/widget_lookup.h"
#include "tests/racecard/race_card_fixture.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using card_test::CardRace;
using card_test::CardRunner;
using test::Named;

// Runs pending events as the event loop would, deferred deletions included.
void Pump() {
  // One round can post new events, such as a close that posts a deletion, so several rounds follow
  // each other. The 20 is an upper limit in milliseconds for a round; a round with nothing pending
  // ends at once.
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents leaves deferred deletions waiting when it is called outside the loop that
    // posted them, so they are sent here by hand. Without this a closed window would still exist
    // and the QPointer checks for null would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A main window stand-in: the three export items and the 表示 menu with its fixed item, closing as the main
// window does (busy windows first, then every child).
class TestFrame : public test::TestFrame {
 public:
  // The frame is wider than a card's 985 pixels, so a card needs no sideways scrolling until a
  // test shrinks the frame.
  explicit TestFrame(JVLink* jvlink) : test::TestFrame(jvlink, QSize(1100, 760), Menus::kFileAndDisplay) {}
  bool ItemEnabled(const char* name) const { return Named<QAction>(this, name)->isEnabled(); }
  // Keeps the order of the menu items, so that a test comparing the whole vector also notices an
  // item that moved instead of being renamed in place.
  std::vector<std::string> WindowListCaptions() const {
    std::vector<std::string> out;
    for (QAction* a : WindowListItems()) out.push_back(FromQString(a->text()));
    return out;
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    // On false the handler returns without touching the event, so whether the close is refused for
    // now is up to PrepareShutdown.
    if (!PrepareShutdown(event)) return;
    event->accept();
  }
};

// Gives each test its own store, JVLink, window registry, message hook and visible main window.
// Cards and lists are opened through the registry, as the program does, and belong to the frame's
// MDI area.
class RaceCardWindowTest : public card_test::RaceCardStoreTest {
 protected:
  void SetUp() override {
    // The base class comes first, because root_, which LocalJVLink gets below, is its member.
    RaceCardStoreTest::SetUp();
    jvlink_ = std::make_unique<LocalJVLink>(root_.string());
    ClearWindowRegistry();
    RegisterRaceListWindows();
    // The registration keeps working with a raw pointer, so jvlink_ has to exist as long as a card
    // can be opened or is open.
    RegisterRaceCardWindow(jvlink_.get());
    // Message boxes are answered with OK at once; a real box would wait for a user and hang the
    // test. The texts are kept for the assertions. The lambda holds this, so TearDown has to
    // remove it.
    SetMessageHookForTests([this](const std::string& text, MessageIcon, MessageButtons) {
      messages_.push_back(text);
      return MessageResult::kOk;
    });
    frame_ = std::make_unique<TestFrame>(jvlink_.get());
    frame_->show();
    Pump();
  }
  void TearDown() override {
    // The frame goes first and takes its child windows with it; Pump then runs the deletions still
    // waiting. Only after that may the hook, the registry and jvlink_ go, since a window closing
    // late could still use them.
    frame_.reset();
    Pump();
    SetMessageHookForTests(nullptr);
    ClearWindowRegistry();
    jvlink_.reset();
    RaceCardStoreTest::TearDown();
  }

  // 2023-05-28: 東京 10R to 12R (11R the Derby with eighteen runners), 京都 1R.
  void StoreDay() {
    CardRace r10;
    r10.race = "10";
    r10.hondai = "ＸＸステークス"_sj;
    r10.ryakusyo6 = "ＸＸＳ"_sj;
    r10.jyoken = "016";
    r10.syubetu = "13";
    r10.hasso = "1450";
    StoreFullRace(r10, 8, false);
    // Race number, course and start time stay at the CardRace defaults; the tests find this race
    // as 東京11R at 15：40.
    CardRace derby;
    derby.hondai = "東京優駿"_sj;
    derby.ryakusyo6 = "日本ダービー"_sj;
    derby.nkai = "090";
    derby.grade = "A";
    derby.kyori_before = "0000";
    StoreFullRace(derby, 18);
    CardRace r12;
    r12.race = "12";
    r12.hondai = "目黒記念"_sj;
    r12.ryakusyo6 = "目黒記念"_sj;
    r12.nkai = "037";
    r12.grade = "B";
    r12.kyori = "2500";
    r12.hasso = "1625";
    StoreFullRace(r12, 6, false);
    // Gives ↓ a second course to move on to. It starts at 09：50, before the stored 東京 races, so a
    // step from 東京12R to this race shows that the order goes by course and race number, not by
    // time.
    CardRace kyoto;
    kyoto.jyo = "08";
    kyoto.race = "01";
    kyoto.jyoken = "703";
    kyoto.syubetu = "12";
    kyoto.track = "24";
    kyoto.kyori = "1200";
    kyoto.hasso = "0950";
    StoreFullRace(kyoto, 5, false);
  }

  // Opens a card by key and runs the events that follow; the card may be gone by then.
  QPointer<TfrMain> OpenByKey(const std::string& jyo, const std::string& race) {
    // The key travels in globals that the card reads while it opens, so they must be set before
    // OpenRegisteredWindow. Opening uses them up: afterwards the flag is false and the course code
    // empty, hence they are set anew for each card.
    OpenCardByKey = true;
    OpenCardYear = "2023";
    OpenCardMonthDay = "0528";
    OpenCardJyoCD = jyo;
    OpenCardRaceNum = race;
    // A QPointer turns null when the card is deleted, be it during the load or in Pump; a raw
    // pointer would dangle in the tests that close the card while it loads.
    QPointer<TfrMain> card = qobject_cast<TfrMain*>(OpenRegisteredWindow(kRaceCardFormName));
    Pump();
    return card;
  }

  // Tests that check the list being locked and given back open it before the card, so that there
  // is a list to lock.
  TfrRcSel* OpenRaceListOn(int year, int month, int day) {
    TfrRcSel* list = OpenRaceListWindow();
    list->PickDate(DateTime{year, month, day});
    Pump();
    return list;
  }

  // The race grid row of a race of the list.
  static int RowOf(const TfrRcSel* list, const std::string& jyo, const std::string& race) {
    // Row 0 is the header, so the search starts at 1 and a found row is above 0. With no match the
    // result is -1, which ASSERT_GT(row, 0) in the caller catches.
    const Grid& g = list->logic().stgRcList;
    for (int r = 1; r < g.row_count(); ++r)
      if (g.Cell(kRcJyoCD, r) == jyo && g.Cell(kRcRaceNum, r) == race) return r;
    return -1;
  }

  // Counts the runner rows with something in the mark column, whichever mark it is. Runners take
  // rows 1 to runner_count, below the header.
  static int MarkedRows(const TfrMain* card) {
    int marked = 0;
    for (int r = 1; r <= card->card().runner_count; ++r) marked += card->card().stgUmaList.Cell(kRcPcMark, r).empty() ? 0 : 1;
    return marked;
  }

  // Declared before frame_, so that it is also destroyed after it should TearDown not have reset
  // them.
  std::unique_ptr<LocalJVLink> jvlink_;
  std::unique_ptr<TestFrame> frame_;
  // Texts of the message boxes shown during the test, in order; an empty vector means none came
  // up.
  std::vector<std::string> messages_;
};

void SaveShot(QWidget& widget, const char* name) { test::SaveShotFile(widget, name); }

TEST_F(RaceCardWindowTest, DoubleClickInTheRaceListOpensTheCard) {
  StoreDay();
  TfrRcSel* list = OpenRaceListOn(2023, 5, 28);
  const int row = RowOf(list, "05", "11");
  ASSERT_GT(row, 0);
  auto* races = Named<GridView>(list, "stgRcList");
  // A real double-click makes the cell current before the signal arrives, so the emitted signal
  // gets the same starting point.
  races->SetCurrentCell(kRcRaceName, row);
  emit races->cellDoubleClicked(kRcRaceName, row);
  Pump();

  TfrMain* card = LastCreatedRaceCard();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->objectName(), QStringLiteral("frMain"));
  // The caption takes the short name, the label in the card the full one with its number: nkai
  // "090" becomes 第90回, grade "A" becomes Ｇ１ and start time 1540 becomes 15：40.
  EXPECT_EQ(card->windowTitle(), QString::fromUtf16(u"出馬表 - 2023.05.28 東京11R 日本ダービー(Ｇ１)"));
  EXPECT_EQ(frame_->WindowListCaptions(), std::vector<std::string>{"出馬表 - 2023.05.28 東京11R 日本ダービー(Ｇ１)"_sj});
  EXPECT_EQ(Named<QLabel>(card, "lbl_RaceName")->text(), QString::fromUtf16(u"第90回 東京優駿(Ｇ１)"));
  EXPECT_EQ(Named<QLabel>(card, "lbl_h_time")->text(), QString::fromUtf16(u"15：40"));
  EXPECT_EQ(card->card().runner_count, 18);
  EXPECT_GE(MarkedRows(card), 7);  // ◎ ○ ▲ △ × ☆ 注 in a field of eighteen
  EXPECT_TRUE(CardFromRaceList);
  // The race list is given back and the card's grid shows.
  EXPECT_TRUE(races->isEnabled());
  EXPECT_TRUE(Named<QDateEdit>(list, "dtpRcDate")->isEnabled());
  EXPECT_TRUE(Named<GridView>(card, "stgUmaList")->isVisible());
  EXPECT_TRUE(Named<GridView>(card, "stgUmaList")->isEnabled());
  EXPECT_EQ(Named<QTabWidget>(card, "pgcKaiFuku")->currentWidget(), Named<QWidget>(card, "tbsKaime"));
  // The active card is published for the exports.
  EXPECT_EQ(ActiveCard.lbl_RaceNum, &card->card().lbl_RaceNum);
  EXPECT_TRUE(frame_->ItemEnabled("mnuCsvOut"));
  EXPECT_TRUE(frame_->ItemEnabled("mnuPdfOut"));
  EXPECT_TRUE(frame_->ItemEnabled("mnuHtmOut"));
  EXPECT_EQ(OpenCardCount, 1);
}

// Pins the limit for the program's marks from both sides: a field of four gets none, a field of
// five gets three.
TEST_F(RaceCardWindowTest, FourRunnersNoMarksFiveRunnersMarks) {
  CardRace four;
  four.race = "01";
  StoreFullRace(four, 4);
  CardRace five;
  five.race = "02";
  five.hasso = "1030";
  StoreFullRace(five, 5);
  TfrMain* a = OpenByKey("05", "01");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(MarkedRows(a), 0);
  TfrMain* b = OpenByKey("05", "02");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(MarkedRows(b), 3);  // ◎ ○ ▲
  // The request by key is used up by the opening, so a later opening from the race list is not
  // taken for one by key.
  EXPECT_FALSE(OpenCardByKey);
  EXPECT_EQ(OpenCardJyoCD, "");
}

// The card that moves is not the one opened last. Its item has to change while the other card's
// item keeps both caption and place.
TEST_F(RaceCardWindowTest, DownAndUpMoveThroughTheDayAndRenameTheirOwnItem) {
  StoreDay();
  TfrMain* first = OpenByKey("05", "11");
  TfrMain* other = OpenByKey("05", "10");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(other, nullptr);
  first->btnFrwClick();
  Pump();
  const std::string r12 = "出馬表 - 2023.05.28 東京12R 目黒記念(Ｇ２)"_sj;
  EXPECT_EQ(WindowCaption(first), r12);
  EXPECT_EQ(first->card().runner_count, 6);
  EXPECT_EQ(frame_->WindowListCaptions(),
            (std::vector<std::string>{r12, "出馬表 - 2023.05.28 東京10R ＸＸＳ"_sj}));
  EXPECT_TRUE(Named<QPushButton>(first, "btnFrw")->isEnabled());
  // The key of the next race is handed over through a global; left filled, it would still name a
  // race after the move is done.
  EXPECT_TRUE(GotoCardDate.empty());

  // After the course's last race comes the next course's first race; after the day's last, nothing.
  first->btnFrwClick();
  Pump();
  EXPECT_EQ(first->card().lbl_RaceNum, "京都01R"_sj);
  EXPECT_EQ(first->card().lbl_h_time, "09：50"_sj);
  // At the day's last race ↓ keeps the card as it is and does not wrap round to 東京10R.
  first->btnFrwClick();
  Pump();
  EXPECT_EQ(first->card().lbl_RaceNum, "京都01R"_sj);
  // ↑ crosses the course boundary backwards and lands on the last race of the course before,
  // 東京12R, not on its first.
  first->btnBkwClick();
  Pump();
  EXPECT_EQ(first->card().lbl_RaceNum, "東京12R"_sj);
  EXPECT_EQ(WindowCaption(other), "出馬表 - 2023.05.28 東京10R ＸＸＳ"_sj);
}

TEST_F(RaceCardWindowTest, ClosingTheLastCardDisablesTheExportItems) {
  StoreDay();
  TfrMain* a = OpenByKey("05", "10");
  TfrMain* b = OpenByKey("05", "12");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(OpenCardCount, 2);
  EXPECT_TRUE(frame_->ItemEnabled("mnuCsvOut"));
  b->btnCloseClick();
  Pump();
  EXPECT_EQ(OpenCardCount, 1);
  // The other card is active again and published.
  frame_->mdiArea()->setActiveSubWindow(SubWindowOf(a));
  Pump();
  // The closed card's fields are gone, so ActiveCard must now point into the remaining card; the
  // exports would otherwise read freed memory.
  EXPECT_EQ(ActiveCard.stgUmaList, &a->card().stgUmaList);
  EXPECT_TRUE(frame_->ItemEnabled("mnuCsvOut"));
  EXPECT_TRUE(frame_->ItemEnabled("mnuHtmOut"));
  a->btnCloseClick();
  Pump();
  EXPECT_EQ(OpenCardCount, 0);
  EXPECT_TRUE(ActiveCard.empty());
  EXPECT_FALSE(frame_->ItemEnabled("mnuCsvOut"));
  EXPECT_FALSE(frame_->ItemEnabled("mnuPdfOut"));
  EXPECT_FALSE(frame_->ItemEnabled("mnuHtmOut"));
  EXPECT_EQ(LastCreatedRaceCard(), nullptr);
  EXPECT_TRUE(frame_->WindowListCaptions().empty());
}

// A card pumps events while it loads, so user input can arrive in the middle of the load. The
// timer uses this: its lambda runs on top of the load's own stack frames.
TEST_F(RaceCardWindowTest, CloseRequestWhileLoadingCancelsAndClosesAfterTheLoad) {
  StoreDay();
  // Opened before the timer is set, because the Pump in here would fire the timer with no card
  // loading.
  TfrRcSel* list = OpenRaceListOn(2023, 5, 28);
  auto* races = Named<GridView>(list, "stgRcList");
  int pumps_seen = 0;
  bool refused_reentry = false;
  // Fires from inside the card's first pump: the user presses ↓ and then closes the card.
  QTimer::singleShot(0, [&] {
    TfrMain* card = LastCreatedRaceCard();
    // Without a card pumps_seen stays 0, and the count checked after the load fails the test.
    if (!card) return;
    ++pumps_seen;
    EXPECT_TRUE(IsWindowBusy(card));
    EXPECT_FALSE(races->isEnabled());
    card->btnFrwClick();
    // An accepted ↓ would have left the next race's key in GotoCardDate; still empty means the
    // busy card turned the request down.
    refused_reentry = GotoCardDate.empty();
    // The load is still running below this call, so the card may only note the request here; it is
    // deleted once the load has returned.
    card->btnCloseClick();
  });
  QPointer<TfrMain> card = OpenByKey("05", "11");
  Pump();
  EXPECT_EQ(pumps_seen, 1);
  EXPECT_TRUE(refused_reentry);
  EXPECT_TRUE(card.isNull());
  EXPECT_EQ(OpenCardCount, 0);
  // The lock on the race list must also be lifted on the cancelled path, or the list would stay
  // unusable after the card is gone.
  EXPECT_TRUE(races->isEnabled());
  EXPECT_TRUE(Named<QDateEdit>(list, "dtpRcDate")->isEnabled());
  EXPECT_FALSE(RaceCardFillBusy());
  EXPECT_TRUE(messages_.empty());
}

TEST_F(RaceCardWindowTest, ClosingTheMainWindowWhileACardLoadsClosesEverything) {
  StoreDay();
  QPointer<QMdiSubWindow> sub;
  QTimer::singleShot(0, [&] {
    if (TfrMain* card = LastCreatedRaceCard()) {
      sub = SubWindowOf(card);
      frame_->close();
    }
  });
  QPointer<TfrMain> card = OpenByKey("05", "11");
  // Extra rounds let the load unwind and the closes and deletions that follow it run, one after
  // another.
  for (int i = 0; i < 4; ++i) Pump();
  EXPECT_TRUE(card.isNull());
  EXPECT_TRUE(sub.isNull());
  // The frame is only hidden by the close; the fixture still owns it and deletes it in TearDown.
  EXPECT_FALSE(frame_->isVisible());
  EXPECT_EQ(OpenCardCount, 0);
}

TEST_F(RaceCardWindowTest, MissingRunnerFileShowsAMessageAndGivesEverythingBack) {
  StoreDay();
  TfrRcSel* list = OpenRaceListOn(2023, 5, 28);
  // StoreDay writes runners for 05-28 only, so a race on another day is needed for the runner file
  // to be missing.
  CardRace lonely;
  lonely.month_day = "0604";
  lonely.hondai = "安田記念"_sj;
  lonely.ryakusyo6 = "安田記念"_sj;
  lonely.nkai = "073";
  lonely.grade = "A";
  lonely.Store();  // no runners stored: the day has no SE file
  // The globals are set by hand because OpenByKey is fixed to 05-28.
  OpenCardByKey = true;
  OpenCardYear = "2023";
  OpenCardMonthDay = "0604";
  OpenCardJyoCD = "05";
  OpenCardRaceNum = "11";
  TfrMain* card = qobject_cast<TfrMain*>(OpenRegisteredWindow(kRaceCardFormName));
  Pump();
  ASSERT_NE(card, nullptr);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_[0].find("(SE)"), std::string::npos) << messages_[0];
  // The race record itself was found, so the caption is complete although the runners are missing.
  EXPECT_EQ(WindowCaption(card), "出馬表 - 2023.06.04 東京11R 安田記念(Ｇ１)"_sj);
  EXPECT_TRUE(Named<GridView>(card, "stgUmaList")->isVisible());
  EXPECT_TRUE(Named<GridView>(card, "stgUmaList")->isEnabled());
  EXPECT_TRUE(Named<GridView>(list, "stgRcList")->isEnabled());
  EXPECT_TRUE(Named<QDateEdit>(list, "dtpRcDate")->isEnabled());
  EXPECT_FALSE(IsWindowBusy(card));
  card->btnCloseClick();
  Pump();
  EXPECT_EQ(OpenCardCount, 0);
}

TEST_F(RaceCardWindowTest, ScreenshotOfAFullCard) {
  StoreDay();
  PastRunColourMode = "1";
  TfrMain* card = OpenByKey("05", "11");
  ASSERT_NE(card, nullptr);
  QMdiSubWindow* sub = SubWindowOf(card);
  ASSERT_NE(sub, nullptr);
  // This is the outer size, with the sub-window's frame and title bar, so a change of the card's
  // layout size or of the frame style shows up here.
  EXPECT_EQ(sub->size(), QSize(985, 641));
  Pump();
  SaveShot(*sub, "race_card.png");
  Named<QTabWidget>(card, "pgcMain")->setCurrentWidget(Named<QWidget>(card, "tbsSub1"));
  Pump();
  SaveShot(*sub, "race_card_pedigree_page.png");
}

TEST_F(RaceCardWindowTest, CardLargerThanTheMainWindowIsReachedByScrolling) {
  // The first-start size of the main window holds less than a card: the area scrolls.
  frame_->resize(920, 680);
  StoreDay();
  TfrMain* card = OpenByKey("05", "11");
  ASSERT_NE(card, nullptr);
  QMdiSubWindow* sub = SubWindowOf(card);
  ASSERT_NE(sub, nullptr);
  sub->move(0, 0);
  Pump();
  QMdiArea* area = sub->mdiArea();
  ASSERT_NE(area, nullptr);
  // Condition for the rest of the test: if the card fitted, the scroll bar would have no range and
  // the checks below would say nothing.
  ASSERT_LT(area->viewport()->width(), sub->width());
  QScrollBar* bar = area->horizontalScrollBar();
  EXPECT_TRUE(bar->isVisible());
  ASSERT_GT(bar->maximum(), 0);
  // Scrolled to the right, the card's close button is inside the area.
  bar->setValue(bar->maximum());
  Pump();
  auto* close = Named<QPushButton>(card, "btnClose");
  // Takes the button's top right corner in viewport coordinates, which already include the
  // scrolling. An x between 0 and the viewport's width means the right edge is in view.
  const QPoint close_at = close->mapTo(area->viewport(), QPoint(close->width(), 0));
  EXPECT_LE(close_at.x(), area->viewport()->width());
  EXPECT_GE(close_at.x(), 0);
  SaveShot(*frame_, "race_card_920x680_scrolled.png");
  bar->setValue(0);
  Pump();
  SaveShot(*frame_, "race_card_920x680.png");
}

TEST_F(RaceCardWindowTest, ARaceNameThatLooksLikeMarkupShowsAsItStands) {
  CardRace race;
  race.hondai = "<b>x</b>ステークス"_sj;
  race.ryakusyo6 = "<b>x</b>"_sj;
  StoreFullRace(race, 6, false);
  QPointer<TfrMain> card = OpenByKey("05", "11");
  ASSERT_TRUE(card);
  // The eight bytes are the markup alone, so the name reached the card's data unchanged before the
  // label comes into question.
  ASSERT_EQ(card->card().lbl_RaceName.substr(0, 8), "<b>x</b>");
  auto* name = Named<QLabel>(card, "lbl_RaceName");
  // With QLabel's default automatic format this text would be recognised as rich text and its tags
  // swallowed.
  EXPECT_EQ(name->textFormat(), Qt::PlainText);
  EXPECT_EQ(FromQString(name->text()), card->card().lbl_RaceName);
  // Shown as plain text the name is wider than its markup reading ("x" in bold and the rest).
  QLabel markup(name->text());
  // The same font on both labels leaves the reading of the tags as the cause of the difference in
  // width.
  markup.setFont(name->font());
  markup.setTextFormat(Qt::RichText);
  EXPECT_GT(name->sizeHint().width(), markup.sizeHint().width());
  SaveShot(*SubWindowOf(card), "card-header-markup.png");
  EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace kelto
