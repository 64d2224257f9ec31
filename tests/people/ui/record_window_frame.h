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
#include "tests/common/test_frame.h"

namespace kelto::test {

class RecordWindowFrame : public TestFrame {
 public:
  RecordWindowFrame() : TestFrame(nullptr, QSize(1000, 700)) {}
};

// Saves the window's frame in the screenshot folder (tests/common/screenshots.h).
inline void SaveWindowShot(QWidget* window, const char* name) {
  QApplication::processEvents();
  SaveShotFile(*SubWindowOf(window), name);
}

}  // namespace kelto::test
