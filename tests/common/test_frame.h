#pragma once
// The main-window stand-in window tests open their windows in: the program's MDI frame without the video
// poll. With its display menu it carries "レース一覧(&R)" (mnuRce) and the separator the window list follows,
// as the main window's 表示 menu does; the bare frame has no menus at all. With the file menu before it, the
// frame also carries the three export items a race card enables while it is active ("mnuCsvOut",
// "mnuPdfOut", "mnuHtmOut"), disabled at first as in the main window.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSize>
#include <vector>

#include "platform/text/sj.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/qt_text.h"

namespace kelto::test {

class TestFrame : public MdiFrame {
 public:
  enum class Menus { kDisplay, kNone, kFileAndDisplay };

  explicit TestFrame(JVLink* jvlink = nullptr, QSize size = QSize(1000, 720), Menus menus = Menus::kDisplay)
      : MdiFrame(jvlink) {
    using namespace kelto::literals;
    std::vector<QMenu*> top_menus;
    if (menus == Menus::kFileAndDisplay) {
      QMenu* file = menuBar()->addMenu(QStringLiteral("file"));
      for (const char* name : {"mnuCsvOut", "mnuPdfOut", "mnuHtmOut"}) {
        QAction* item = file->addAction(QString::fromLatin1(name));
        item->setObjectName(QString::fromLatin1(name));
        item->setEnabled(false);
      }
      top_menus.push_back(file);
    }
    if (menus != Menus::kNone) {
      QMenu* dsp = menuBar()->addMenu(QStringLiteral("dsp"));
      dsp->addAction(ToQString("レース一覧(&R)"_sj))->setObjectName(QStringLiteral("mnuRce"));
      dsp->addSeparator();
      top_menus.push_back(dsp);
      SetFrameMenus(top_menus, dsp, nullptr);
    }
    resize(size);
  }
  void SetVideoPollRunning(bool) override {}

 protected:
  bool VideoPollWanted() const override { return false; }
};

}  // namespace kelto::test
