/*
 * Lets the user choose the folder a LocalJVLink reads from and stores it through the link. The
 * constructor fills the edit field from the link, Browse only changes the field, and accept()
 * checks the text and writes it back. The field is therefore the sole working copy: cancelling
 * leaves the link untouched. Paths go through the file system encoding, while window texts are
 * CP932 literals converted for Qt.
 */
#include "platform/ui/jvlink_settings_dialog.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/file_dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/qt_text.h"

namespace kelto {

using namespace kelto::literals;

// The folder is a path, kept as the file system spells it, not CP932 text.
static QString PathToQString(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
static std::string QStringToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

JVLinkSettingsDialog::JVLinkSettingsDialog(LocalJVLink& link, QWidget* parent) : QDialog(parent), link_(link) {
  setWindowTitle(ToQString("JV-Link設定"_sjv));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NewLabel(ToQString("データ取得元フォルダ"_sjv), this));
  auto* row = new QHBoxLayout();
  folder_ = new QLineEdit(this);
  folder_->setMinimumWidth(360);
  std::string current;
  try {
    current = link_.SourceFolder();
  } catch (const std::exception&) {
    current.clear();  // an unreadable settings file: start empty, saving will report the problem
  }
  folder_->setText(PathToQString(current));
  row->addWidget(folder_);
  auto* browse = new QPushButton(ToQString("参照..."_sjv), this);
  connect(browse, &QPushButton::clicked, this, &JVLinkSettingsDialog::Browse);
  row->addWidget(browse);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(ToQString("キャンセル"_sjv));
  // OK goes to the overridden accept(), so the folder is checked and saved before the dialog can
  // close.
  connect(buttons, &QDialogButtonBox::accepted, this, &JVLinkSettingsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &JVLinkSettingsDialog::reject);
  layout->addWidget(buttons);
}

void JVLinkSettingsDialog::Browse() {
  FolderDialog dialog(this, ToQString("データ取得元フォルダ"_sjv), folder_->text());
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    folder_->setText(dialog.selectedFiles().front());
}

void JVLinkSettingsDialog::accept() {
  // Blanks around the typed text are dropped first, so input of blanks only becomes empty and is
  // refused below.
  const std::string folder = QStringToPath(folder_->text().trimmed());
  if (folder.empty() || !DirectoryExists(folder)) {
    ShowMessage("指定されたフォルダがありません"_sjv, MessageIcon::kWarning, MessageButtons::kOk, this);
    return;
  }
  try {
    link_.SetSourceFolder(folder);
  } catch (const FileError& e) {
    // The message is built in CP932, so the UTF-8 path from the error is converted before it is
    // appended.
    ShowMessage("設定を保存できません："_sj + Utf8ToCp932(e.path()), MessageIcon::kError, MessageButtons::kOk, this);
    return;
  }
  // The base call closes the dialog with the Accepted result; unqualified it would call this
  // override again.
  QDialog::accept();
}

int ShowJVLinkSettingsDialog(LocalJVLink& link, QWidget* parent) {
  JVLinkSettingsDialog dialog(link, parent);
  return dialog.exec() == QDialog::Accepted ? 0 : 1;
}

// The callback holds the parent through a QPointer: once the parent is destroyed it yields null
// and the dialog opens without one.
void InstallJVLinkSettingsDialog(LocalJVLink& link, QWidget* parent) {
  QPointer<QWidget> owner(parent);
  link.SetSettingsDialog([owner](LocalJVLink& l) { return ShowJVLinkSettingsDialog(l, owner.data()); });
}

}  // namespace kelto
