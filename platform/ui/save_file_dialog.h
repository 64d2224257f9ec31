#pragma once
// The program's save dialog: the program's file dialog (platform/ui/file_dialog.h), whose question before a
// file is replaced comes from the program's message box, so the file name shows as plain text (Qt's own
// question would read a name such as "<b>x.rfl" as markup).
#include "platform/ui/file_dialog.h"

namespace kelto {

class SaveFileDialog : public FileDialog {
 public:
  // A dialog that saves one file (any name may be typed) of the types `filter` names.
  SaveFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

 protected:
  // The name chosen names an existing file (a folder is entered instead): asks first, and stays open when
  // the answer is No.
  void accept() override;
};

}  // namespace kelto
