#pragma once
// What the race card's window tests share: pumping the event loop as the program's loops do, saving a
// screenshot under /work/notes/shots, and a main window frame without a video poll.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QStatusBar>
#include <QWidget>
#include <filesystem>

#include "platform/ui/mdi_frame.h"

namespace kelto::card_window_test {

inline void Pump() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

inline void SaveShot(const QPixmap& shot, const char* name) {
  std::filesystem::create_directories("/work/notes/shots");
  EXPECT_TRUE(shot.save(QString::fromUtf8("/work/notes/shots/") + QString::fromUtf8(name)));
}

inline void SaveShot(QWidget& widget, const char* name) { SaveShot(widget.grab(), name); }

class Frame : public MdiFrame {
 public:
  explicit Frame(JVLink* jvlink) : MdiFrame(jvlink) {
    statusBar();
    resize(1010, 720);
  }
  void SetVideoPollRunning(bool) override {}

 protected:
  bool VideoPollWanted() const override { return false; }
};

}  // namespace kelto::card_window_test
