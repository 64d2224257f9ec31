// The frame's area and maximised windows: a window the area activates after a maximised one takes the
// maximised state when it can be resized, as MDI windows do, and keeps the state it was made in when it has
// no maximise button (a fixed window such as the race list), whichever way it comes to the front.
#include "platform/ui/mdi_frame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <functional>

#include "tests/common/test_frame.h"

namespace kelto {
namespace {

void Pump() {
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A child as the program's windows make them: resizable, or fixed without a maximise button.
QMdiSubWindow* OpenChild(const char* name, bool fixed) {
  QMdiSubWindow* sub = CreateMdiChild(new QWidget, name);
  if (fixed) {
    sub->setWindowFlags(sub->windowFlags() & ~Qt::WindowMaximizeButtonHint);
    sub->setFixedSize(320, 240);
  } else {
    sub->resize(320, 240);
  }
  sub->move(10, 10);
  sub->show();
  return sub;
}

QMdiSubWindow* OpenMaximised(const char* name) {
  QMdiSubWindow* sub = OpenChild(name, false);
  sub->showMaximized();
  return sub;
}

TEST(MdiFrameTest, OnlyAResizableWindowTakesTheMaximisedStateOfTheWindowBefore) {
  struct Case {
    const char* name;
    // Brings the window under test (made with `open`) to the front after a maximised window.
    std::function<QMdiSubWindow*(const std::function<QMdiSubWindow*()>& open)> come_to_front;
  };
  const Case cases[] = {
      {"opened while a maximised window is open",
       [](const auto& open) {
         OpenMaximised("frWide");
         return open();
       }},
      {"next in line when the maximised window closes",
       [](const auto& open) {
         QMdiSubWindow* sub = open();
         OpenMaximised("frWide")->close();
         Pump();
         return sub;
       }},
      {"opened after a maximised window closed and handed its state on",
       [](const auto& open) {
         OpenChild("frOther", false);
         OpenMaximised("frWide")->close();
         Pump();
         return open();
       }},
  };
  for (const Case& c : cases) {
    for (const bool fixed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fixed ? ", fixed" : ", resizable"));
      test::TestFrame frame;
      frame.show();
      QMdiSubWindow* sub = c.come_to_front([fixed] { return OpenChild("frTested", fixed); });
      Pump();
      ASSERT_EQ(frame.mdiArea()->activeSubWindow(), sub);
      EXPECT_EQ(sub->isMaximized(), !fixed);
      if (fixed) EXPECT_EQ(sub->geometry(), QRect(10, 10, 320, 240));
    }
    Pump();
  }
}

}  // namespace
}  // namespace kelto
