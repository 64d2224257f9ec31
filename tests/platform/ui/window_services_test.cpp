// The window services views rely on: text conversion for Qt, the window registry and its notices, the
// message-box door, busy windows, and the frame helpers when no main window exists.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"

namespace kelto {
namespace {

using namespace kelto::literals;

// Each round first handles the ordinary events, then sends the pending deleteLater() deletions by
// hand, since processEvents() alone doesn't deliver them when no event loop is running. Several
// rounds are made so that work posted by one round is done by a later one.
void Pump() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST(QtText, RoundTripsCp932) {
  const std::string cp = "出馬表 ～ ＷＩＮ５ ｶﾞ \\"_sj;
  const QString q = ToQString(cp);
  // The expected text is spelled in UTF-8 bytes to pin exact code points: ～ becomes U+FF5E, the
  // half-width ｶﾞ stays two characters (U+FF76, U+FF9E), and the backslash stays a backslash.
  EXPECT_EQ(q, QString::fromUtf8("\xE5\x87\xBA\xE9\xA6\xAC\xE8\xA1\xA8 \xEF\xBD\x9E \xEF\xBC\xB7\xEF\xBC\xA9\xEF\xBC\xAE"
                                 "\xEF\xBC\x95 \xEF\xBD\xB6\xEF\xBE\x9E \\"));
  EXPECT_EQ(FromQString(q), cp);
  bool ok = true;
  // The emoji is a surrogate pair in the QString, yet gives a single "?". `ok` starts as true, so
  // the call itself must clear it.
  EXPECT_EQ(FromQString(QString::fromUtf8("a\xF0\x9F\x98\x80"), &ok), "a?");
  EXPECT_FALSE(ok);
  // In the other direction, a byte without a character turns into U+FFFD and the text before it is
  // kept.
  EXPECT_EQ(ToQString("a\xA0"), QString::fromUtf8("a\xEF\xBF\xBD"));
}

TEST(MessageBoxDoor, HookSeesTextIconAndButtons) {
  std::string seen;
  MessageIcon icon = MessageIcon::kNone;
  // The hook answers in place of a box, so nobody has to click. It captures locals by reference
  // and must be taken out before the test returns.
  SetMessageHookForTests([&](const std::string& text, MessageIcon i, MessageButtons b) {
    seen = text;
    icon = i;
    return b == MessageButtons::kYesNo ? MessageResult::kNo : MessageResult::kOk;
  });
  EXPECT_EQ(ShowMessage("中断しますか？"_sj, MessageIcon::kQuestion, MessageButtons::kYesNo), MessageResult::kNo);
  EXPECT_EQ(seen, "中断しますか？"_sj);
  EXPECT_EQ(icon, MessageIcon::kQuestion);
  // With the buttons left out the hook gets something other than kYesNo, hence kOk.
  EXPECT_EQ(ShowMessage("x", MessageIcon::kError), MessageResult::kOk);
  SetMessageHookForTests(nullptr);
  EXPECT_EQ(kMessageCaption, "KELTO2 Ver.2.01");
}

// The registry outlives a single test. Clearing it on both sides keeps names and answers from
// leaking between tests, and drops lambdas that refer to locals of a finished test.
class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearWindowRegistry(); }
  void TearDown() override { ClearWindowRegistry(); }
};

TEST_F(RegistryTest, OpensRegisteredWindowsByFormName) {
  QWidget* seen_owner = nullptr;
  auto made = std::make_unique<QWidget>();
  QWidget* window = made.get();
  RegisterWindowClass("TfrUmaRes", [&](QWidget* owner) {
    seen_owner = owner;
    return window;
  });
  EXPECT_TRUE(IsWindowClassRegistered("TfrUmaRes"));
  EXPECT_FALSE(IsWindowClassRegistered("TfrKishu"));
  QWidget owner;
  EXPECT_EQ(OpenRegisteredWindow("TfrUmaRes", &owner), window);
  EXPECT_EQ(seen_owner, &owner);
  EXPECT_EQ(OpenRegisteredWindow("TfrKishu"), nullptr);
  // An empty opener leaves the name unregistered, so opening it gives null instead of calling an
  // empty function.
  RegisterWindowClass("TfrKishu", nullptr);
  EXPECT_FALSE(IsWindowClassRegistered("TfrKishu"));
  EXPECT_EQ(OpenRegisteredWindow("TfrKishu"), nullptr);
}

TEST_F(RegistryTest, NoticesReachLiveWindowsInOrder) {
  std::vector<int> calls;
  auto a = std::make_unique<QWidget>();
  auto b = std::make_unique<QWidget>();
  AnswerNotice(a.get(), ProgramNotice::kRaceListRefresh, [&] { calls.push_back(1); });
  AnswerNotice(b.get(), ProgramNotice::kRaceListRefresh, [&] {
    calls.push_back(2);
    // Answers registered while a notice runs wait for the next one.
    AnswerNotice(b.get(), ProgramNotice::kRaceListRefresh, [&] { calls.push_back(3); });
  });
  AnswerNotice(b.get(), ProgramNotice::kVideoSettingsChanged, [&] { calls.push_back(9); });
  // The answer added by b's handler is counted at once but not called in this round: calls are 1
  // and 2, while the count is already 3.
  SendNotice(ProgramNotice::kRaceListRefresh);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  EXPECT_EQ(NoticeAnswerCount(ProgramNotice::kRaceListRefresh), 3);

  a.reset();  // a window that is gone answers no more
  calls.clear();
  SendNotice(ProgramNotice::kVideoSettingsChanged);
  // The answer 1 went with its window. Handler 2 runs and registers yet another 3, so the count is
  // 3 again: 2, the earlier 3 and the new one.
  SendNotice(ProgramNotice::kRaceListRefresh);
  EXPECT_EQ(calls, (std::vector<int>{9, 2, 3}));
  EXPECT_EQ(NoticeAnswerCount(ProgramNotice::kRaceListRefresh), 3);
}

// The first handler destroys b in the middle of the round, so whether a window still lives has to
// be checked just before its answer is called, not once at the start.
TEST_F(RegistryTest, AHandlerMayCloseAnotherAnsweringWindow) {
  std::vector<int> calls;
  auto a = std::make_unique<QWidget>();
  auto b = std::make_unique<QWidget>();
  AnswerNotice(a.get(), ProgramNotice::kRaceListRefresh, [&] {
    calls.push_back(1);
    b.reset();
  });
  AnswerNotice(b.get(), ProgramNotice::kRaceListRefresh, [&] { calls.push_back(2); });
  SendNotice(ProgramNotice::kRaceListRefresh);
  EXPECT_EQ(calls, (std::vector<int>{1}));
}

// A top-level window with a long loop, as a dialog would run one.
class LoopWindow : public QWidget {
 public:
  // Cancelling only sets a flag; the loop in Run looks at it between rounds of events and ends by
  // itself.
  LoopWindow() { SetCancelHandler(this, [this] { cancel = true; }); }
  void Run(const std::function<void()>& during) {
    BusyGuard guard(this);
    // A refused call returns before `cancel` is reset, so re-entry can't wipe out a cancel meant
    // for the loop already running.
    if (!guard.entered()) {
      ++refused;
      return;
    }
    cancel = false;
    // The zero timer fires from within the loop below, so `during` runs while the window is busy.
    QTimer::singleShot(0, this, during);
    // The round limit ends the loop even if no cancel comes. `ran` is then set as well, so a test
    // must look at `cancel` to know why it ended.
    for (int i = 0; i < 2000 && !cancel; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    ran = true;
  }
  bool cancel = false;
  bool ran = false;
  int refused = 0;
  int closes = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    // A busy window's close stops here; `closes` counts only those that go through.
    if (DeferCloseIfBusy(this, event)) return;
    ++closes;
    event->accept();
  }
};

TEST(BusyWindows, CloseDuringTheLoopWaitsForTheLoop) {
  auto w = std::make_unique<LoopWindow>();
  w->show();
  bool idle_ran = false;
  w->Run([&] {
    EXPECT_TRUE(IsWindowBusy(w.get()));
    EXPECT_EQ(BusyWindows().size(), 1u);
    w->Run([] {});  // re-entry is refused
    RunWhenNoWindowIsBusy([&] { idle_ran = true; });
    // The refused close still cancels the loop, which is what lets Run return, and the window
    // stays visible meanwhile.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
  });
  EXPECT_TRUE(w->ran);
  EXPECT_TRUE(w->cancel);
  EXPECT_EQ(w->refused, 1);
  // The guard is released by now, but the deferred close and the idle callback wait for the next
  // events, which Pump delivers.
  EXPECT_EQ(w->closes, 0);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(IsWindowBusy(w.get()));
  EXPECT_FALSE(idle_ran);  // posted, not run inside the guard's release
  Pump();
  EXPECT_EQ(w->closes, 1);
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(idle_ran);
  EXPECT_TRUE(BusyWindows().empty());
}

TEST(BusyWindows, IdleWindowsCloseAtOnceAndCancelAllReachesEveryLoop) {
  LoopWindow idle;
  idle.show();
  EXPECT_TRUE(idle.close());
  EXPECT_EQ(idle.closes, 1);

  LoopWindow outer;
  LoopWindow inner;
  // The loops are nested, with inner's running inside outer's event handling. One call sets both
  // flags, so inner returns first and outer after it, and neither window is closed by it.
  outer.Run([&] {
    inner.Run([&] {
      EXPECT_EQ(BusyWindows().size(), 2u);
      CancelAllBusyWindows();
    });
  });
  EXPECT_TRUE(outer.cancel);
  EXPECT_TRUE(inner.cancel);
  EXPECT_EQ(outer.closes + inner.closes, 0);
}

TEST(FrameHelpers, DoNothingWithoutAMainWindow) {
  // The rest holds only without a main window, so the test stops here if one exists.
  ASSERT_EQ(frmTop, nullptr);
  QWidget view;
  EXPECT_EQ(CreateMdiChild(&view, "frTest"), nullptr);
  AddWindowMenuItem(&view);
  EnableUIByTag(1, false);
  EnableUIByCaption("", true);
  EnableMainMenu(false);
  { UiLockGuard lock(3, true); }
  // Tag and caption belong to the view itself and can be read back without a frame.
  SetWindowTag(&view, 12);
  SetWindowCaption(&view, "競走馬データ"_sj);
  EXPECT_EQ(WindowTag(&view), 12);
  EXPECT_EQ(WindowCaption(&view), "競走馬データ"_sj);
  EXPECT_EQ(SubWindowOf(&view), nullptr);
}

}  // namespace
}  // namespace kelto
