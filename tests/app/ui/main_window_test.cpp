/*
 * Drives the real main window through start-up, menus, child windows, locks, saved geometry,
 * closing and the video poll, and checks what it shows and writes. The fixture gives each test its
 * own settings folder, a local link object and a hook that records message boxes instead of
 * showing them. Settings files and window factories have to be in place before Start(), because
 * start-up acts on them. Plain test widgets stand in for the child windows and register themselves
 * as those would. Closing and deletion finish only when events run, so tests pump events before
 * checking the outcome. Window registry, window counter and flags such as RaceListOpen are shared
 * with the program.
 */
#include "app/ui/main_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "acquire/settings_file.h"
#include "acquire/ui/version_dialogs.h"
#include "figures/compute_options.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/race_video_target.h"
#include "platform/ui/window_registry.h"
#include "store/folders.h"
#include "store/window_handover.h"
#include "tests/acquire/settings_test_support.h"
#include "tests/common/loopback_http_server.h"
#include "tests/common/screenshots.h"
#include "tests/common/widget_lookup.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

// Runs pending events as the event loop would, deferred deletions included (the tests run outside exec()).
void Pump() {
  // Several rounds, because an event handled in one round can post further ones: a close may queue
  // a deletion, and that deletion may queue more work.
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // A null receiver means every object's pending deletion. processEvents() alone would leave
    // these events queued here, and checks that a window is gone would fail.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A child view as the program's windows build it: numbered, captioned, registered in the window list.
// It can run a long loop that pumps and polls its cancel flag, and it shows a race for the video poll.
class TestChild : public QWidget, public RaceVideoPollTarget {
 public:
  // Both video buttons start disabled, so a button found enabled later can only have been switched
  // on from outside, which is what the poll test looks for.
  TestChild() {
    vtr_ = new QPushButton(QStringLiteral("VTR"), this);
    pdk_ = new QPushButton(QStringLiteral("PDK"), this);
    pdk_->move(0, 30);
    vtr_->setEnabled(false);
    pdk_->setEnabled(false);
    // Cancelling merely raises a flag. RunLoop() sees it at its next round and returns by itself,
    // so the window is not pulled away under its own running code.
    SetCancelHandler(this, [this] { cancel_ = true; });
  }

  // The long work of an event handler: returns when cancelled (or after a safety limit).
  void RunLoop() {
    // The guard marks this window busy until the function returns. A nested call, made by an event
    // that the loop itself pumps, is not entered and is just counted.
    BusyGuard guard(this);
    if (!guard.entered()) {
      ++refused_;
      return;
    }
    // Cleared only after the guard has let us in: a refused nested call must not wipe out a cancel
    // request meant for the outer loop.
    cancel_ = false;
    // 2000 rounds of up to 5 ms end the loop after about ten seconds if no cancel comes.
    // loop_returned_ is set either way, so tests look at cancel_ to tell the two endings apart.
    for (int i = 0; i < 2000 && !cancel_; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    loop_returned_ = true;
  }

  std::string PollDateLabel() const override { return date; }
  std::string PollRaceLabel() const override { return race; }
  std::string PollStartTimeLabel() const override { return start; }
  QAbstractButton* RaceVideoButton() override { return vtr_; }
  QAbstractButton* PaddockVideoButton() override { return pdk_; }

  // These defaults describe one race, matching the entry the video poll test writes: 202407280111
  // begins with this date and ends with the race number 11.
  std::string date = "20240728";
  std::string race = "札幌11R"_sj;
  std::string start = "15：25"_sj;
  bool cancel_ = false;
  bool loop_returned_ = false;
  int refused_ = 0;
  // Optional work for the moment of a real close; a close that is put off does not run it.
  std::function<void()> on_close;

 protected:
  void closeEvent(QCloseEvent* event) override {
    // A busy window leaves here, before on_close, so the callback does not report a window as
    // closed while its loop is still running.
    if (DeferCloseIfBusy(this, event)) return;
    if (on_close) on_close();
    event->accept();
  }

 private:
  QPushButton* vtr_;
  QPushButton* pdk_;
};

// Returns null if no MDI sub-window can be made. Otherwise the window is already shown and listed
// in the menu, and callers keep a plain pointer that dangles once the window is closed and
// deleted.
TestChild* OpenTestChild(const std::string& base_name, const std::string& caption) {
  auto* w = new TestChild;
  QMdiSubWindow* sub = CreateMdiChild(w, base_name);
  // Without a sub-window the widget has no parent to delete it, so it is deleted here.
  if (!sub) {
    delete w;
    return nullptr;
  }
  // Counting up first gives every window its own number, which tells windows apart even when their
  // captions are equal.
  ++WindowCounter;
  SetWindowTag(w, WindowCounter);
  SetWindowCaption(w, caption);
  w->resize(300, 200);
  // Has to follow the tag and the caption, since the menu item carries both: the number as its
  // data, the caption as its text.
  AddWindowMenuItem(w);
  sub->show();
  return w;
}

struct Shown {
  std::string text;
  MessageIcon icon;
};

class MainWindowTest : public test::SettingsFolderTest {
 protected:
  MainWindowTest() : SettingsFolderTest("kelto_top_") {}
  void SetUp() override {
    SettingsFolderTest::SetUp();
    // The registry is global and decides which menu items are enabled, so entries left by another
    // test would change the results of this one.
    ClearWindowRegistry();
    // Answering kOk at once lets the calling code go on without a user. The hook captures this
    // fixture, so it has to be removed before the fixture is destroyed.
    SetMessageHookForTests([this](const std::string& text, MessageIcon icon, MessageButtons) {
      shown_.push_back({text, icon});
      return MessageResult::kOk;
    });
    jvlink_ = std::make_unique<LocalJVLink>(root_.string() + "/");
  }
  void TearDown() override {
    // The window goes first, and pending deletions run while the hook and the registry are still
    // there for any code they reach. The program folder is released before the base class finishes
    // its own clean-up.
    top_.reset();
    Pump();
    SetMessageHookForTests(nullptr);
    ClearWindowRegistry();
    ReleaseProgramFolder();
    SettingsFolderTest::TearDown();
  }

  // Creates the main window (after the test registered its windows) and runs start-up.
  bool Start() {
    top_ = std::make_unique<TfrmTop>(*jvlink_);
    StartupEnvironment env;
    env.program_folder = root_.string();
    // A fixed size given to start-up makes the first-start position predictable on any machine. It
    // is separate from the real test screen, against which saved rectangles are fitted.
    env.screen_width = 1600;
    env.screen_height = 1000;
    return top_->FormCreate(env);
  }

  QAction* Item(const char* name) const { return top_->FindMenuItem(name); }
  QMenu* Menu(const char* name) const { return test::Named<QMenu>(top_.get(), name); }

  // Declared before top_, so it is destroyed after the window that is constructed from it.
  std::unique_ptr<LocalJVLink> jvlink_;
  std::unique_ptr<TfrmTop> top_;
  std::vector<Shown> shown_;
};

// The items of a menu as texts, "-" for a separator.
std::vector<std::string> ItemTexts(QMenu* menu) {
  std::vector<std::string> out;
  for (QAction* a : menu->actions()) out.push_back(a->isSeparator() ? std::string("-") : FromQString(a->text()));
  return out;
}

TEST_F(MainWindowTest, SixMenusWithTheirItems) {
  ASSERT_TRUE(Start());
  top_->show();
  Pump();
  EXPECT_EQ(FromQString(top_->windowTitle()), "KELTO2 Ver.2.01");

  const QList<QAction*> tops = top_->menuBar()->actions();
  // An assertion rather than an expectation, because the loop below indexes six entries.
  ASSERT_EQ(tops.size(), 6);
  const std::string titles[] = {"ファイル(&F)"_sj, "表示(&V)"_sj, "検索(&S)"_sj,
                                "設定(&T)"_sj,     "更新(&U)"_sj, "ヘルプ(&H)"_sj};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(FromQString(tops[i]->text()), titles[i]);

  EXPECT_EQ(ItemTexts(Menu("mntop_File")),
            (std::vector<std::string>{"出馬表をCSV出力(&C)"_sj, "出馬表をPDF出力(&P)"_sj, "出馬表をHTML出力(&H)"_sj, "-",
                                      "地方重賞予想(&T)"_sj, "予想結果の集計(&S)"_sj, "重賞一覧を開く(&G)"_sj,
                                      "WIN5一覧を開く(&W)"_sj, "-", "終了(&X)"_sj}));
  // The separator stands last while no window is open; items of open windows are added after it.
  EXPECT_EQ(ItemTexts(Menu("mntop_Dsp")), (std::vector<std::string>{"レース一覧(&R)"_sj, "-"}));
  EXPECT_EQ(ItemTexts(Menu("mntop_Sch")),
            (std::vector<std::string>{"競走馬の検索(&H)"_sj, "レースの検索(&R)"_sj, "産駒の検索(&K)"_sj, "-",
                                      "レコードタイム一覧(&C)"_sj, "-", "騎手一覧を開く(&J)"_sj,
                                      "調教師一覧を開く(&T)"_sj, "馬主一覧を開く(&O)"_sj, "生産者一覧を開く(&B)"_sj, "-",
                                      "坂路調教一覧を開く(&N)"_sj, "調教映像一覧を開く(&M)"_sj, "-",
                                      "種牡馬成績を開く(&S)"_sj}));
  EXPECT_EQ(ItemTexts(Menu("mntop_Set")),
            (std::vector<std::string>{"JV-Linkの設定(&J)"_sj, "-", "本体設定(&S)"_sj}));
  EXPECT_EQ(ItemTexts(Menu("mntop_Upd")),
            (std::vector<std::string>{"JRA-VANからデータ追加(&J)"_sj, "地方馬場データをダウンロード(&B)"_sj, "-",
                                      "馬場データの再作成(&U)"_sj, "期間内の馬場データ更新(&K)"_sj, "-",
                                      "新馬予想用補助データの作成(&M)"_sj, "種牡馬成績補助データの作成(&D)"_sj,
                                      "坂路調教データの追加(&H)"_sj, "レコードタイムデータの補完(&R)"_sj, "-",
                                      "KELTO2の最新版をダウンロード(&N)"_sj}));
  EXPECT_EQ(ItemTexts(Menu("mntop_Help")),
            (std::vector<std::string>{"KELTO2ヘルプ(&H)"_sj, "サポートサイトを開く(&S)"_sj, "バージョン情報(&A)"_sj}));
  EXPECT_EQ(FromQString(Item("mnuDwBaba")->statusTip()), "サポートサイトから地方馬場データをダウンロードします"_sj);

  // A look at the window and its menus.
  test::SaveShotFile(*top_, "main_window.png");
  const char* names[] = {"file", "view", "search", "settings", "update", "help"};
  QMenu* menus[] = {Menu("mntop_File"), Menu("mntop_Dsp"), Menu("mntop_Sch"),
                    Menu("mntop_Set"), Menu("mntop_Upd"), Menu("mntop_Help")};
  for (int i = 0; i < 6; ++i) {
    // The menus are never popped up, so they need their size set before they can be drawn to a
    // picture.
    menus[i]->adjustSize();
    test::SaveShotFile(*menus[i], std::string("main_menu_") + names[i] + ".png");
  }
}

TEST_F(MainWindowTest, FirstStartCentresTheWindowAndWritesTheFiles) {
  ASSERT_TRUE(Start());
  EXPECT_TRUE(shown_.empty());
  // Centred on the 1600 x 1000 given in Start(): (1600 - 920) / 2 = 340 and (1000 - 680) / 2 =
  // 160.
  EXPECT_EQ(top_->pos(), QPoint(340, 160));
  EXPECT_EQ(top_->size(), QSize(920, 680));
  EXPECT_TRUE(fs::is_directory(root_ / "data" / "SD"));
  EXPECT_TRUE(fs::is_directory(root_ / "ptxt"));
  // The searched text runs on into the next section header, so it also proves that these keys end
  // their section and that lines end in CR LF.
  EXPECT_NE(Ini().find("shu_sfile=\r\nmkfld=" + root_.string() + "/ptxt/\r\n\r\n[RACE_VIEW]"), std::string::npos);
  EXPECT_NE(Ini().find("BLD_ltime=\r\nnfmdt_cv=1\r\n\r\n[RACE_FILE]"), std::string::npos);
  EXPECT_FALSE(top_->IsVideoPollRunning());
  // Both intervals are in milliseconds, two minutes and 1.2 seconds, and are set although the poll
  // is not running.
  EXPECT_EQ(top_->tmRVchk->interval(), 120000);
  EXPECT_EQ(top_->tmNVchk->interval(), 1200);
}

TEST_F(MainWindowTest, OldDataControlShowsTheFatalMessageAndEnds) {
  // Set before Start(), since FormCreate() checks the version and returns false when it is too
  // old.
  jvlink_->SetLinkVersion("0489");
  EXPECT_FALSE(Start());
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].icon, MessageIcon::kError);
  // The text is compared in bytes: each of these five characters takes two, hence 10. Another
  // length could cut a character in half.
  EXPECT_EQ(shown_[0].text.substr(0, 10), "新形式デー"_sj);
  EXPECT_FALSE(top_->isVisible());
}

TEST_F(MainWindowTest, ItemsOfWindowsNotBuiltStayDisabled) {
  RegisterWindowClass("TfrGrcList", [](QWidget*) { return OpenTestChild("frGrcList", "重賞一覧"_sj); });
  // Registering a class is enough to make its item available. These factories are not called here,
  // so they may return null.
  RegisterWindowClass("TfrPdfWrite", [](QWidget*) -> QWidget* { return nullptr; });
  RegisterWindowClass("TfrmDataGet", [](QWidget*) -> QWidget* { return nullptr; });
  RegisterWindowClass("TfrmRDinst", [](QWidget*) -> QWidget* { return nullptr; });
  WriteIni("[UMA_DB]\r\nnfmdt_cv=1\r\nmode=readonly\r\nRCD_cmp=1\r\n");
  ASSERT_TRUE(Start());

  EXPECT_TRUE(Item("mnuGrdList")->isEnabled());
  EXPECT_FALSE(Item("mnuWFList")->isEnabled());
  EXPECT_FALSE(Item("mnuUmaSch")->isEnabled());
  EXPECT_FALSE(Item("mnuRce")->isEnabled());
  EXPECT_TRUE(Item("mnuExit")->isEnabled());
  EXPECT_TRUE(Item("mnuSetJVL")->isEnabled());
  EXPECT_TRUE(Item("mnuHelp")->isEnabled());
  // Start-up's own switches.
  EXPECT_FALSE(Item("mnuCsvOut")->isEnabled());
  // This window is registered, yet its item is off as well: start-up keeps the exports disabled
  // until a race card asks for them.
  EXPECT_FALSE(Item("mnuPdfOut")->isEnabled());
  EXPECT_FALSE(Item("mnuHtmOut")->isEnabled());
  EXPECT_FALSE(Item("mnuSetUp")->isEnabled());
  EXPECT_FALSE(Item("mnuRdinst")->isEnabled());

  // A race card enables the exports: only those whose window exists follow.
  for (const char* name : {"mnuCsvOut", "mnuPdfOut", "mnuHtmOut"}) top_->SetMenuItemEnabled(name, true);
  EXPECT_FALSE(Item("mnuCsvOut")->isEnabled());
  EXPECT_TRUE(Item("mnuPdfOut")->isEnabled());
  EXPECT_FALSE(Item("mnuHtmOut")->isEnabled());
  // Under "禁止" the data addition stays off for good; the record-time item can come back.
  top_->SetMenuItemEnabled("mnuSetUp", true);
  top_->SetMenuItemEnabled("mnuRdinst", true);
  EXPECT_FALSE(Item("mnuSetUp")->isEnabled());
  EXPECT_TRUE(Item("mnuRdinst")->isEnabled());

  // The item opens its window through the registry.
  top_->show();
  Item("mnuGrdList")->trigger();
  EXPECT_EQ(top_->ChildWindows().size(), 1u);
}

TEST_F(MainWindowTest, TwoWindowsOfTheSameCaptionGiveTwoItemsThatEachBringTheirOwnWindowForward) {
  ASSERT_TRUE(Start());
  top_->show();
  // QMdiArea reports an active sub-window only while its own top-level window is active, so the
  // activeSubWindow() checks below depend on this.
  QApplication::setActiveWindow(top_.get());
  Pump();
  const std::string caption = "出馬表 - 東京11R 日本ダービー"_sj;
  TestChild* first = OpenTestChild("frMain", caption);
  TestChild* second = OpenTestChild("frMain", caption);
  Pump();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(WindowName(first), "frMain");
  // The base name is already taken by the first window, so the second gets a suffix; names stay
  // unique while captions may repeat.
  EXPECT_EQ(WindowName(second), "frMain_1");

  const std::vector<QAction*> items = top_->WindowListItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(Menu("mntop_Dsp")->actions().size(), 4);
  for (QAction* item : items) EXPECT_EQ(FromQString(item->text()), caption);
  // The number stored in the item, not its text, leads back to the window; with equal captions
  // nothing else could tell the two apart.
  EXPECT_EQ(items[0]->data().toInt(), WindowTag(first));
  EXPECT_EQ(items[1]->data().toInt(), WindowTag(second));

  items[0]->trigger();
  Pump();
  EXPECT_EQ(top_->mdiArea()->activeSubWindow(), SubWindowOf(first));
  items[1]->trigger();
  Pump();
  EXPECT_EQ(top_->mdiArea()->activeSubWindow(), SubWindowOf(second));
  items[0]->trigger();
  Pump();
  EXPECT_EQ(top_->mdiArea()->activeSubWindow(), SubWindowOf(first));

  // The fixed item and the separator are not window items.
  top_->WindowMenuItemClick(Menu("mntop_Dsp")->actions()[1]);

  // Renaming by number, and the item goes with its window.
  top_->RenameWindowMenuItem(WindowTag(second), "ＷＩＮ５一覧 2024年"_sj);
  // Read through the pointer fetched earlier: renaming changes the existing action instead of
  // replacing it. After the close below the list is fetched again, since this copy still holds the
  // closed window's item.
  EXPECT_EQ(FromQString(items[1]->text()), "ＷＩＮ５一覧 2024年"_sj);
  CloseWindow(first);
  Pump();
  ASSERT_EQ(top_->WindowListItems().size(), 1u);
  EXPECT_EQ(FromQString(top_->WindowListItems()[0]->text()), "ＷＩＮ５一覧 2024年"_sj);

  // "&" in a caption is shown, not taken as an access key.
  TestChild* third = OpenTestChild("frMain", "A&B");
  // Qt draws a doubled ampersand as a single one, while text() returns the raw form.
  EXPECT_EQ(top_->WindowListItems().back()->text(), QStringLiteral("A&&B"));
  EXPECT_NE(third, nullptr);
}

TEST_F(MainWindowTest, LockByTagReleasedByCaptionLeavesEverythingEnabled) {
  // With these two video settings on, start-up runs the poll, so the lock has a running timer to
  // stop and the release one to restart.
  WriteIni("[UMA_DB]\r\nnfmdt_cv=1\r\n[RACE_VIEW]\r\nrace_vtr=1\r\nvtr_chk=1\r\n");
  ASSERT_TRUE(Start());
  top_->show();
  TestChild* a = OpenTestChild("frA", "A");
  TestChild* b = OpenTestChild("frB", "B");
  TestChild* c = OpenTestChild("frC", "");
  EXPECT_TRUE(top_->IsVideoPollRunning());
  QMenu* menus[] = {Menu("mntop_File"), Menu("mntop_Dsp"), Menu("mntop_Sch"),
                    Menu("mntop_Set"), Menu("mntop_Upd"), Menu("mntop_Help")};

  top_->EnableUIByTag(WindowTag(b), false);
  top_->EnableUIByTag(WindowTag(b), false);  // locks do not nest
  b->setEnabled(false);                      // the locking window may disable itself too
  EXPECT_FALSE(SubWindowOf(a)->isEnabled());
  EXPECT_TRUE(SubWindowOf(b)->isEnabled());
  EXPECT_FALSE(SubWindowOf(c)->isEnabled());
  for (QMenu* m : menus) EXPECT_FALSE(m->menuAction()->isEnabled());
  EXPECT_FALSE(top_->IsVideoPollRunning());

  // One release undoes both locks, although it comes through the other function and names no
  // window. It also re-enables b, which had disabled itself.
  top_->EnableUIByCaption("", true);
  for (TestChild* w : {a, b, c}) {
    EXPECT_TRUE(SubWindowOf(w)->isEnabled());
    EXPECT_TRUE(w->isEnabled());
  }
  for (QMenu* m : menus) EXPECT_TRUE(m->menuAction()->isEnabled());
  EXPECT_TRUE(top_->IsVideoPollRunning());

  // By caption: an empty caption spares only the windows without one.
  top_->EnableUIByCaption("", false);
  EXPECT_FALSE(SubWindowOf(a)->isEnabled());
  EXPECT_TRUE(SubWindowOf(c)->isEnabled());
  top_->EnableUIByTag(0, true);
  EXPECT_TRUE(SubWindowOf(a)->isEnabled());

  // The release restarts the poll only while polling is wanted.
  VideoPollEnabled = false;
  top_->EnableUIByTag(WindowTag(a), false);
  top_->EnableUIByTag(WindowTag(a), true);
  EXPECT_FALSE(top_->IsVideoPollRunning());

  // The guard of a long scan: main menu and other windows locked, everything back at the end.
  {
    // The lock lasts until the closing brace destroys the guard, so the checks inside the block
    // see it held and those after it see it released.
    UiLockGuard lock(WindowTag(c), true);
    EXPECT_FALSE(SubWindowOf(a)->isEnabled());
    EXPECT_TRUE(top_->IsCloseLocked());
    for (QMenu* m : menus) EXPECT_FALSE(m->menuAction()->isEnabled());
  }
  EXPECT_TRUE(SubWindowOf(a)->isEnabled());
  EXPECT_FALSE(top_->IsCloseLocked());
  for (QMenu* m : menus) EXPECT_TRUE(m->menuAction()->isEnabled());
}

TEST_F(MainWindowTest, MainMenuLockSparesTheUpdateMenuAndRefusesClosing) {
  ASSERT_TRUE(Start());
  top_->show();
  Pump();
  top_->EnableMainMenu(false);
  EXPECT_FALSE(Menu("mntop_File")->menuAction()->isEnabled());
  EXPECT_FALSE(Menu("mntop_Dsp")->menuAction()->isEnabled());
  EXPECT_FALSE(Menu("mntop_Sch")->menuAction()->isEnabled());
  EXPECT_FALSE(Menu("mntop_Set")->menuAction()->isEnabled());
  EXPECT_FALSE(Menu("mntop_Help")->menuAction()->isEnabled());
  EXPECT_TRUE(Menu("mntop_Upd")->menuAction()->isEnabled());
  // close() returns false when the close event is refused, and the window then stays visible.
  EXPECT_FALSE(top_->close());
  EXPECT_TRUE(top_->isVisible());
  top_->EnableMainMenu(true);
  EXPECT_TRUE(Menu("mntop_File")->menuAction()->isEnabled());
  EXPECT_TRUE(top_->close());
  EXPECT_FALSE(top_->isVisible());
}

TEST_F(MainWindowTest, MaximisingAndClosingKeepsTheNormalRectangle) {
  ASSERT_TRUE(Start());
  top_->show();
  Pump();
  top_->move(100, 120);
  top_->resize(700, 500);
  Pump();
  top_->showMaximized();
  Pump();
  ASSERT_TRUE(top_->windowState() & Qt::WindowMaximized);
  // Maximising already writes the last normal rectangle, with the state still empty; closing then
  // changes only the state to max. move(100, 120) gives left=100 and top=120.
  EXPECT_NE(Ini().find("[WINDOW]\r\ntop=120\r\nleft=100\r\nheight=500\r\nwidth=700\r\nstate=\r\n"), std::string::npos);

  EXPECT_TRUE(top_->close());
  EXPECT_NE(Ini().find("[WINDOW]\r\ntop=120\r\nleft=100\r\nheight=500\r\nwidth=700\r\nstate=max\r\n"),
            std::string::npos);

  // The next start maximises, and its normal rectangle is the kept one.
  top_.reset();
  ASSERT_TRUE(Start());
  EXPECT_TRUE(top_->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(top_->normal_rect().last_normal().top, 120);
  EXPECT_EQ(top_->normal_rect().last_normal().width, 700);
}

TEST_F(MainWindowTest, ClosingInTheNormalStateWritesTheRectangle) {
  ASSERT_TRUE(Start());
  top_->show();
  Pump();
  top_->move(30, 40);
  top_->resize(640, 480);
  Pump();
  EXPECT_TRUE(top_->close());
  EXPECT_NE(Ini().find("[WINDOW]\r\ntop=40\r\nleft=30\r\nheight=480\r\nwidth=640\r\nstate=\r\n"), std::string::npos);
}

TEST_F(MainWindowTest, ASavedRectangleOffEveryScreenOpensWhereAFirstStartWouldAndALargeOneIsFitted) {
  // In the last case 900 exceeds the screen's 800, so the width becomes 800 and left 0. The height
  // of 700 fits, but 300 + 700 passes 800, so top moves up to 800 - 700 = 100. A height of 0
  // counts as unusable even at a visible position.
  struct Case {
    const char* window;
    QPoint pos;
    QSize size;
  } cases[] = {
      {"[WINDOW]\r\ntop=-32767\r\nleft=0\r\nheight=560\r\nwidth=800\r\nstate=\r\n", {340, 160}, {920, 680}},
      {"[WINDOW]\r\ntop=20\r\nleft=30\r\nheight=0\r\nwidth=800\r\nstate=\r\n", {340, 160}, {920, 680}},
      {"[WINDOW]\r\ntop=20\r\nleft=30\r\nheight=500\r\nwidth=700\r\nstate=\r\n", {30, 20}, {700, 500}},
      // Larger than the test screen's 800 x 800 (a hand-edited size): fitted into it, menus in reach.
      {"[WINDOW]\r\ntop=0\r\nleft=0\r\nheight=99999999\r\nwidth=99999999\r\nstate=\r\n", {0, 0}, {800, 800}},
      {"[WINDOW]\r\ntop=300\r\nleft=50\r\nheight=700\r\nwidth=900\r\nstate=\r\n", {0, 100}, {800, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    // Start() builds the new window before it lets go of the old one, so without this reset two
    // main windows would exist at once.
    top_.reset();
    WriteIni(c.window);
    ASSERT_TRUE(Start());
    EXPECT_EQ(top_->pos(), c.pos);
    EXPECT_EQ(top_->size(), c.size);
    // The remembered rectangle has to be the corrected one as well, because closing writes it back
    // to the settings.
    EXPECT_EQ(top_->normal_rect().last_normal().top, c.pos.y());
  }
}

TEST_F(MainWindowTest, RaceListOpensAtShowAndOnlyOnce) {
  int created = 0;
  // Plays the part of the race list: it sets RaceListOpen when it opens, and clears the flag and
  // the menu mark when it closes. The counter shows how often a window was really created.
  RegisterWindowClass("TfrRcSel", [&created](QWidget*) -> QWidget* {
    ++created;
    TestChild* w = OpenTestChild("frRcSel", "レース一覧"_sj);
    RaceListOpen = true;
    w->on_close = [] {
      RaceListOpen = false;
      if (frmTop) frmTop->SetMenuItemChecked("mnuRce", false);
    };
    return w;
  });
  ASSERT_TRUE(Start());
  EXPECT_EQ(created, 0);
  top_->show();
  Pump();
  EXPECT_EQ(created, 1);
  EXPECT_TRUE(Item("mnuRce")->isChecked());

  // Clicks while the list is open bring it forward and keep the mark.
  Item("mnuRce")->trigger();
  EXPECT_TRUE(Item("mnuRce")->isChecked());
  Item("mnuRce")->trigger();
  EXPECT_TRUE(Item("mnuRce")->isChecked());
  EXPECT_EQ(created, 1);
  EXPECT_EQ(top_->ChildWindows().size(), 1u);

  CloseWindow(top_->FindChildWindow("frRcSel"));
  Pump();
  EXPECT_FALSE(Item("mnuRce")->isChecked());
  Item("mnuRce")->trigger();
  EXPECT_EQ(created, 2);
  EXPECT_TRUE(Item("mnuRce")->isChecked());
}

TEST_F(MainWindowTest, ClosingTheMainWindowWaitsForBusyWindows) {
  ASSERT_TRUE(Start());
  top_->show();
  Pump();
  TestChild* busy = OpenTestChild("frBusy", "busy");
  // A QPointer turns null when its object is deleted, so the test can ask about the window after
  // its end without touching freed memory.
  QPointer<TestChild> watched(busy);

  // A zero timer fires as soon as events are pumped, which happens inside the RunLoop() call
  // below. The lambda therefore runs within the loop: its own RunLoop() is refused, and its
  // close() is put off but raises the cancel flag.
  QTimer::singleShot(0, top_.get(), [this, busy] {
    busy->RunLoop();  // re-entry while the loop runs is refused
    EXPECT_FALSE(top_->close());
  });
  busy->RunLoop();
  EXPECT_TRUE(busy->loop_returned_);
  EXPECT_EQ(busy->refused_, 1);
  EXPECT_TRUE(busy->cancel_);
  EXPECT_TRUE(top_->isVisible());  // nothing was closed under the loop

  // The loop has ended, so the postponed close of the main window now goes through, taking the
  // child with it and saving the window state.
  Pump();
  EXPECT_FALSE(top_->isVisible());
  EXPECT_TRUE(watched.isNull());
  EXPECT_NE(Ini().find("state="), std::string::npos);
}

TEST_F(MainWindowTest, TheCheckAfterStartNeitherFreezesTheWindowNorKeepsItFromClosing) {
  test::LoopbackHttpServer site;
  site.SetStall("/kelto/updnote.csv");
  // The site has to exist before the settings are written, because its address is known only then.
  WriteIni("[WINDOW]\r\nupdchk=1\r\n[SUPPORT]\r\nurl=" + site.BaseUrl() + "\r\n");
  // Here the registry serves as a plain call: the check opens no child window, so the factory
  // returns null.
  RegisterWindowClass("CheckNewVersion", [](QWidget* owner) -> QWidget* {
    CheckNewVersion(owner);
    return nullptr;
  });
  ASSERT_TRUE(Start());
  top_->show();
  // About 1.2 s after start the check begins to wait on the silent site; the window keeps taking events,
  // and half a second later the user closes it.
  int ticks_while_waiting = 0;
  QTimer probe;
  probe.setInterval(50);
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (BusyWindows().empty()) return;
    // Only ticks during the busy wait count, and ten ticks of 50 ms make the half second.
    // Comparing with == closes once, and a final count of 10 shows that the wait ended before
    // another tick.
    if (++ticks_while_waiting == 10) {
      EXPECT_FALSE(top_->close());  // deferred until the check has returned
    }
  });
  probe.start();
  QElapsedTimer since;
  since.start();
  while (top_->isVisible() && since.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_FALSE(top_->isVisible());
  EXPECT_EQ(ticks_while_waiting, 10);
  // About 1.7 s are expected: 1.2 s before the check and 0.5 s of waiting. The 20 s in the loop
  // only keep a hang from blocking the test run.
  EXPECT_LT(since.elapsed(), 5000);
  // A check cut short by closing ends without any message.
  EXPECT_TRUE(shown_.empty());
}

TEST_F(MainWindowTest, BusyChildClosesAfterItsLoopAndOwnedWindowsCloseWithTheirOwner) {
  ASSERT_TRUE(Start());
  top_->show();
  TestChild* owner = OpenTestChild("frOwner", "owner");
  TestChild* owned = OpenTestChild("frOwned", "owned");
  QPointer<TestChild> owned_watch(owned);
  QPointer<TestChild> owner_watch(owner);
  SetWindowOwner(owned, owner);

  // Fires inside the loop started below. The owner is not busy and can close at once, while the
  // owned window is in the middle of RunLoop().
  QTimer::singleShot(0, owned, [owner] { CloseWindow(owner); });
  owned->RunLoop();  // the owner goes during the loop: the owned window is cancelled, not deleted
  EXPECT_TRUE(owned->cancel_);
  // The window has to outlive the loop, since RunLoop() still uses its members on the way out; it
  // is deleted only in the pump that follows.
  EXPECT_FALSE(owned_watch.isNull());
  Pump();
  EXPECT_TRUE(owner_watch.isNull());
  EXPECT_TRUE(owned_watch.isNull());
}

TEST_F(MainWindowTest, VideoPollEnablesTheButtonsOfOpenCards) {
  fs::create_directories(root_ / "jvsource" / "video");
  // The unnamed stream is destroyed at the end of its statement, which flushes and closes the file
  // before anything reads it.
  std::ofstream(root_ / "jvsource" / "video" / "race.txt") << "202407280111\r\n";
  std::ofstream(root_ / "jvsource" / "video" / "paddock.txt") << "202407280111\r\n";
  WriteIni("[UMA_DB]\r\nnfmdt_cv=1\r\n[RACE_VIEW]\r\nrace_vtr=1\r\nvtr_chk=1\r\n");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(top_->IsVideoPollRunning());
  TestChild* card = OpenTestChild("frMain", "出馬表 - 札幌11R"_sj);
  // Same race and same labels as the card; only the caption differs. Its button stays disabled, so
  // the poll serves race cards and not every window that shows the race.
  TestChild* entries = OpenTestChild("frMain", "特別登録馬 - 札幌11R"_sj);
  // Called directly, so the test need not wait two minutes for the timer.
  top_->PollRaceVideoAvailability();
  EXPECT_TRUE(card->RaceVideoButton()->isEnabled());
  EXPECT_TRUE(card->PaddockVideoButton()->isEnabled());
  EXPECT_FALSE(entries->RaceVideoButton()->isEnabled());
}

}  // namespace
}  // namespace kelto
