// KELTO2: the program block. Creates the application and the main window and runs the message loop.
#include <QApplication>
#include <memory>
#include <string>

#include "app/ui/main_window.h"
#include "app/ui/window_catalog.h"
#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/ui/jvlink_settings_dialog.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/startup.h"

int main(int argc, char** argv) {
  // Declared first and so destroyed last, after the main window and the data control object. It
  // must also exist before applicationDirPath is asked for below.
  const std::unique_ptr<QApplication> app = kelto::StartWindowProgram(argc, argv);
  QApplication::setApplicationName(kelto::ToQString("KELTO2 for JRA-VAN Data Lab."));

  const QByteArray folder = QCoreApplication::applicationDirPath().toUtf8();
  const std::string program_folder = kelto::WithTrailingSlash(std::string(folder.constData(), folder.size()));

  kelto::LocalJVLink jvlink(program_folder);
  // Must precede the main window: its constructor builds the menus and disables each item whose
  // form is not registered yet.
  kelto::RegisterProgramWindows(jvlink);
  kelto::TfrmTop top(jvlink);
  kelto::InstallJVLinkSettingsDialog(jvlink, &top);
  // A refused start-up ends the process here, before the window is shown or the message loop
  // entered.
  if (!top.FormCreate(program_folder)) return 0;
  top.show();
  return QApplication::exec();
}
