// KELTO2: the program block. Creates the application and the main window and runs the message loop.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "platform/text/sj.h"
#include "platform/text/cp932.h"

using namespace kelto::literals;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("KELTO2 for JRA-VAN Data Lab.");
  QMainWindow top;
  top.setWindowTitle(QString::fromUtf8(kelto::Cp932ToUtf8("KELTO2 Ver.2.01")));
  top.setCentralWidget(new QMdiArea(&top));
  top.resize(1024, 700);
  top.show();
  return QApplication::exec();
}
