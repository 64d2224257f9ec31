#include "platform/ui/save_file_dialog.h"

#include <QFileInfo>

#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

namespace kelto {

SaveFileDialog::SaveFileDialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter)
    : FileDialog(parent, caption, folder, filter) {  // Qt's own dialog: a native one would never call accept()
  setOption(QFileDialog::DontConfirmOverwrite);
  setAcceptMode(QFileDialog::AcceptSave);
  setFileMode(QFileDialog::AnyFile);
}

void SaveFileDialog::accept() {
  const QStringList files = selectedFiles();
  if (!files.isEmpty()) {
    const QFileInfo info(files.first());
    if (info.exists() && !info.isDir()) {
      // Qt's own words for the question, from its translation.
      const QString question = QFileDialog::tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName());
      if (ShowMessage(FromQString(question), MessageIcon::kWarning, MessageButtons::kYesNo, this) != MessageResult::kYes)
        return;
    }
  }
  QFileDialog::accept();
}

}  // namespace kelto
