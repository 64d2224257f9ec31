// The wait of a support-site request: no window for a quick answer, then a modal one whose "中止" cancels;
// the bar busy until the length is known; the silent wait shows nothing; either counts as a busy window.
#include "platform/ui/request_wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/qt_text.h"

namespace kelto {
namespace {

using namespace kelto::literals;

TEST(RequestWaitTest, TheWindowShowsOnlyOnceTheRequestIsSlowAndItsCancelStopsIt) {
  QWidget owner;
  owner.show();
  RequestWait wait(&owner, "サポートサイトに接続しています…"_sj);
  QDialog* window = wait.window();
  wait.Pump();
  EXPECT_FALSE(window->isVisible());  // a quick answer shows nothing
  EXPECT_EQ(BusyWindows().size(), 1u);

  QThread::msleep(kShowRequestWaitAfter.count() + 20);
  wait.Pump();
  ASSERT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(window->findChild<QLabel*>()->text(), ToQString("サポートサイトに接続しています…"_sjv));
  auto* bar = window->findChild<QProgressBar*>();
  EXPECT_EQ(bar->maximum(), 0);  // busy: the length is not known yet
  wait.SetMax(4);
  wait.SetPosition(1);
  EXPECT_EQ(bar->maximum(), 4);
  EXPECT_EQ(bar->value(), 1);

  EXPECT_FALSE(wait.Cancelled());
  window->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
  EXPECT_TRUE(wait.Cancelled());
}

TEST(RequestWaitTest, ClosingTheMainWindowCancelsASilentWaitThatNeverShows) {
  QWidget owner;
  owner.show();
  {
    RequestWait wait(&owner, "");
    QThread::msleep(kShowRequestWaitAfter.count() + 20);
    wait.Pump();
    EXPECT_FALSE(wait.window()->isVisible());
    CancelAllBusyWindows();  // what the main window does when asked to close
    EXPECT_TRUE(wait.Cancelled());
  }
  EXPECT_TRUE(BusyWindows().empty());
}

}  // namespace
}  // namespace kelto
