// screen_size: prints the size of the primary screen as the program's window sees it, "<width>x<height>"
// (QGuiApplication::primaryScreen()->geometry(), as the main window centres its first start on it), for
// load_source --screen. Fails (status 1, or Qt's own end when no window system can be reached) when there
// is no screen to ask.
#include <QGuiApplication>
#include <QScreen>
#include <iostream>

#include "platform/base/startup.h"
#include "store/text_helpers.h"

int main(int argc, char** argv) {
  kelto::StartProgram();
  QGuiApplication app(argc, argv);
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr || screen->geometry().isEmpty()) {
    std::cerr << "screen_size: no screen\n";
    return 1;
  }
  std::cout << kelto::IntToStr(screen->geometry().width()) << "x" << kelto::IntToStr(screen->geometry().height())
            << "\n";
  return 0;
}
