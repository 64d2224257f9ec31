#pragma once
// The program's save dialog: Qt's own file dialog (it speaks the program's language on every desktop), whose
// question before a file is replaced comes from the program's message box, so the file name shows as
// plain text (Qt's own question would read a name such as "<b>x.rfl" as markup).
#include <QFileDialog>

namespace kelto {

class SaveFileDialog : public QFileDialog {
 public:
  // A dialog that saves one file (any name may be typed) of the types `filter` names.
  SaveFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

 protected:
  // The name chosen names an existing file (a folder is entered instead): asks first, and stays open when
  // the answer is No.
  void accept() override;
};

}  // namespace kelto
