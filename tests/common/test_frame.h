#pragma once
// The main-window stand-in window tests open their windows in: the program's MDI frame without the video
// poll. With its display menu it carries "レース一覧(&R)" (mnuRce) and the separator the window list follows,
// as the main window's 表示 menu does; the bare frame has no menus at all.
#include <QMenu>
#include <QMenuBar>
#include <QSize>

#include "platform/text/sj.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/qt_text.h"

namespace kelto::test {

class TestFrame : public MdiFrame {
 public:
  enum class Menus { kDisplay, kNone };

  explicit TestFrame(JVLink* jvlink = nullptr, QSize size = QSize(1000, 720), Menus menus = Menus::kDisplay)
      : MdiFrame(jvlink) {
    using namespace kelto::literals;
    if (menus == Menus::kDisplay) {
      QMenu* dsp = menuBar()->addMenu(QStringLiteral("dsp"));
      dsp->addAction(ToQString("レース一覧(&R)"_sj))->setObjectName(QStringLiteral("mnuRce"));
      dsp->addSeparator();
      SetFrameMenus({dsp}, dsp, nullptr);
    }
    resize(size);
  }
  void SetVideoPollRunning(bool) override {}

 protected:
  bool VideoPollWanted() const override { return false; }
};

}  // namespace kelto::test
