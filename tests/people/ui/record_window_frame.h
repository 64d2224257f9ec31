#pragma once
// The main-window stand-in the record-window tests open their windows in (an MDI frame with the 表示 menu's
// two fixed items and no video poll), and the screenshot helper that saves a window's frame for a look.
#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <string>

#include "platform/text/sj.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/qt_text.h"
#include "tests/common/screenshots.h"

namespace kelto::test {

class RecordWindowFrame : public MdiFrame {
 public:
  RecordWindowFrame() : MdiFrame(nullptr) {
    using namespace kelto::literals;
    QMenu* dsp = menuBar()->addMenu(QStringLiteral("dsp"));
    dsp->addAction(ToQString("レース一覧(&R)"_sj));
    dsp->addSeparator();
    SetFrameMenus({dsp}, dsp, nullptr);
    resize(1000, 700);
  }
  void SetVideoPollRunning(bool) override {}

 protected:
  bool VideoPollWanted() const override { return false; }
};

// Saves the window's frame in the screenshot folder (tests/common/screenshots.h).
inline void SaveWindowShot(QWidget* window, const char* name) {
  QApplication::processEvents();
  SaveShotFile(*SubWindowOf(window), name);
}

}  // namespace kelto::test
