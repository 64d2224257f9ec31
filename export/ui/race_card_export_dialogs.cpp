/*
 * Lets the user save a race card as a PDF or HTML file from a modal dialog and reports failures in
 * message boxes. The base dialog takes its own copy of the card, and each derived constructor lays
 * out the shared controls before adding its own parts. A click then runs through two shared steps:
 * ChooseFile settles the path and shows it, and RunWrite calls the writer on the copied card with
 * the buttons off. Paths travel as UTF-8 disk strings, while captions and message texts are CP932,
 * so the small converters at the top must not be mixed up.
 */
#include "export/ui/race_card_export_dialogs.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include "export/pdf/pdf_object.h"
#include "export/race_card_html.h"
#include "export/race_card_pdf.h"
#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/fonts.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/progress.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/save_file_dialog.h"
#include "platform/ui/window_registry.h"
#include "store/file_utils.h"
#include "store/text_helpers.h"

namespace kelto {
namespace {

// The hook lives in a function-local static, built on first use; while it is empty,
// ChooseExportFile goes on to the real dialog.
SaveFileHook& SaveHook() {
  static SaveFileHook hook;
  return hook;
}

std::function<void(const std::string&)>& OpenHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

QString Q(std::string_view cp932) { return ToQString(cp932); }
// Disk paths are UTF-8, unlike the CP932 texts that Q takes; passing a path through Q would garble
// any non-ASCII folder or file name.
QString DiskToQ(const std::string& path) { return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())); }
std::string QToDisk(const QString& path) {
  const QByteArray utf8 = path.toUtf8();
  return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace

void SetExportSaveFileHookForTests(SaveFileHook hook) { SaveHook() = std::move(hook); }

WidgetsDisabled::WidgetsDisabled(std::initializer_list<QWidget*> widgets) : widgets_(widgets.begin(), widgets.end()) {
  Set(false);
}
// Enables every listed widget whatever its state was before, so list only widgets that should end
// up enabled. RunWrite meets this by leaving early when there is no card, the case in which
// btnFnSet has to stay disabled.
WidgetsDisabled::~WidgetsDisabled() { Set(true); }
void WidgetsDisabled::Set(bool enabled) {
  for (const QPointer<QWidget>& w : widgets_) {
    // A QPointer turns null when its widget is destroyed, so a widget deleted during the scope is
    // passed over.
    if (w) w->setEnabled(enabled);
  }
}

// Two try blocks split the failures: an error while recalling or checking the file gives up the
// choice, while an error in remembering it is reported and the path is still returned.
std::string ChooseExportFile(QWidget* parent, const std::string& key_prefix, std::string_view data_kind,
                             const QString& caption, const QString& filter, const QString& suffix) {
  std::string chosen;
  try {
    // With the prefix "pdf" the keys are pdf_dir and pdf_sfile, so each kind of export keeps its
    // own last folder and name.
    const ChosenFileStart start = RecallChosenFile("FILE_OUT", key_prefix + "_dir", key_prefix + "_sfile");
    if (SaveHook()) {
      chosen = SaveHook()(start.folder, start.file);
    } else {
      SaveFileDialog dialog(parent, caption, DiskToQ(start.folder), filter);
      dialog.setDefaultSuffix(suffix);
      if (!start.file.empty()) dialog.selectFile(DiskToQ(start.file));
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        chosen = QToDisk(dialog.selectedFiles().first());
      }
    }
    // Applies to the dialog's and the hook's answer alike; a name that trims to nothing counts as
    // a cancel.
    chosen = Trim(chosen);
    if (chosen.empty()) return "";
    // Checked before the choice is remembered, so a refused file does not replace the last good
    // one in the settings.
    const std::string refusal = FileInUseMessage(chosen, data_kind);
    if (!refusal.empty()) {
      ShowMessage(refusal, MessageIcon::kError, MessageButtons::kOk, parent);
      return "";
    }
    try {
      RememberChosenFile("FILE_OUT", key_prefix + "_dir", key_prefix + "_sfile", chosen);
    } catch (const FileError& error) {
      ShowMessage(NotRememberedMessage(error), MessageIcon::kWarning, MessageButtons::kOk, parent);
    }
  } catch (const FileError& error) {
    ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, parent);
    return "";
  }
  return chosen;
}
void SetExportOpenHookForTests(std::function<void(const std::string&)> hook) { OpenHook() = std::move(hook); }

RaceCardExportDialog::RaceCardExportDialog(QWidget* parent, std::string kind, std::string key_prefix)
    : QDialog(parent), card_(SnapshotActiveCard()), kind_(std::move(kind)), key_prefix_(std::move(key_prefix)) {
  // Without an active card the texts keep their defaults, and BuildLayout disables the output
  // button.
  if (card_) texts = ExportDialogTextsOf(*card_);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(true);
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  if (frmTop) move(frmTop->pos() + QPoint(200, 200));
}

// Derived constructors must call this before they connect btnFnSet or move ProgressBar1, because
// the control pointers are null until then. Button and bar positions are counted from the bottom
// edge: a height of 130 puts the bar at y 98 and the buttons at y 94.
void RaceCardExportDialog::BuildLayout(int client_height, const QString& button_hint) {
  setFixedSize(403, client_height);
  const auto label = [&](std::string_view text, int x, int y) {
    auto* l = NewLabel(Q(text), this);
    l->move(x, y + 3);
    l->adjustSize();
  };
  const auto field = [&](const std::string& text, int x, int y, int w) {
    auto* e = new QLineEdit(Q(text), this);
    e->setReadOnly(true);
    e->setGeometry(x, y, w, 21);
    return e;
  };
  label("日付"_sjv, 8, 8);
  stxtRDate = field(texts.stxtRDate, 40, 8, 72);
  label("場名"_sjv, 120, 8);
  stxtCrs = field(texts.stxtCrs, 152, 8, 44);
  label("レース"_sjv, 204, 8);
  stxtRnum = field(texts.stxtRnum, 244, 8, 32);
  label("レース名"_sjv, 8, 36);
  stxtRName = field(texts.stxtRName, 64, 36, 331);
  label("出力ファイル名"_sjv, 8, 64);
  stxtFileName = field("", 96, 64, 299);
  stxtRDate->setObjectName("stxtRDate");
  stxtCrs->setObjectName("stxtCrs");
  stxtRnum->setObjectName("stxtRnum");
  stxtRName->setObjectName("stxtRName");
  stxtFileName->setObjectName("stxtFileName");

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(8, client_height - 32, 211, 20);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setValue(0);
  btnFnSet = new QPushButton(Q("ファイル出力"_sjv), this);
  btnFnSet->setObjectName("btnFnSet");
  btnFnSet->setGeometry(227, client_height - 36, 85, 27);
  btnFnSet->setToolTip(button_hint);
  btnFnSet->setDefault(true);
  btnClose = new QPushButton(Q("閉じる"_sjv), this);
  btnClose->setObjectName("btnClose");
  btnClose->setGeometry(318, client_height - 36, 77, 27);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  btnFnSet->setEnabled(card_.has_value());
}

std::string RaceCardExportDialog::ChooseFile(const QString& caption, const QString& filter, const QString& suffix) {
  const std::string chosen = ChooseExportFile(this, key_prefix_, kind_, caption, filter, suffix);
  // After a cancel or refusal the field keeps the name it showed before.
  if (!chosen.empty()) stxtFileName->setText(DiskToQ(chosen));
  return chosen;
}

bool RaceCardExportDialog::RunWrite(const std::function<void()>& write) {
  // Refuses a second run while one is in progress, and guarantees a card, so the callbacks may
  // dereference card_ without a test of their own.
  if (writing_ || !card_) return false;
  writing_ = true;
  bool done = false;
  {
    // The inner scope covers the catch blocks too, so the buttons stay disabled while an error
    // message is open and come back before writing_ is cleared.
    WidgetsDisabled off({btnFnSet, btnClose});
    try {
      write();
      // Reached only when the writer returns without throwing; a caught error leaves the result
      // false.
      done = true;
    } catch (const FileError& error) {
      ShowMessage(Utf8ToCp932(error.what()), MessageIcon::kError, MessageButtons::kOk, this);
    } catch (const PdfError& error) {
      ShowMessage(error.what(), MessageIcon::kError, MessageButtons::kOk, this);
    }
  }
  writing_ = false;
  return done;
}

// ---- TfrPdfWrite -----------------------------------------------------------------------------------------

TfrPdfWrite::TfrPdfWrite(QWidget* parent) : RaceCardExportDialog(parent, "PDF", "pdf") {
  setObjectName("frPdfWrite");
  setWindowTitle(Q("出馬表をPDF出力"_sjv));
  BuildLayout(130, Q("PDFのファイル名設定、およびファイル出力を実行します"_sjv));
  connect(btnFnSet, &QPushButton::clicked, this, &TfrPdfWrite::btnFnSetClick);
}

void TfrPdfWrite::btnFnSetClick() {
  if (writing_) return;
  const std::string file =
      ChooseFile(Q("出力ファイル名の設定"_sjv), Q("PDFファイル (*.pdf)"_sjv), QStringLiteral("pdf"));
  if (!file.empty()) WritePdfRaceCard(file);
}

bool TfrPdfWrite::WritePdfRaceCard(const std::string& disk_path) {
  return RunWrite([&] {
    QtProgress progress(ProgressBar1);
    // The kelto:: prefix is needed because the member of the same name hides the free function
    // here.
    kelto::WritePdfRaceCard(*card_, disk_path, progress);
  });
}

// ---- TfrHtmWrite -----------------------------------------------------------------------------------------

TfrHtmWrite::TfrHtmWrite(QWidget* parent) : RaceCardExportDialog(parent, "HTML", "htm") {
  setObjectName("frHtmWrite");
  setWindowTitle(Q("出馬表をHTML出力"_sjv));
  BuildLayout(124, Q("HTMLのファイル名を設定し、ファイル出力を実行します"_sjv));
  htmOpen = new QCheckBox(Q("出力後にファイルを開く"_sjv), this);
  htmOpen->setObjectName("htmOpen");
  htmOpen->setGeometry(8, 92 - 2, 200, 20);
  htmOpen->setChecked(false);
  // BuildLayout put the bar at y 92 with a height of 20, where the check box now covers y 90 to
  // 110; the bar becomes a thin strip from y 110 to 118.
  ProgressBar1->setGeometry(8, 124 - 14, 211, 8);
  connect(btnFnSet, &QPushButton::clicked, this, &TfrHtmWrite::btnFnSetClick);
  btnFnSet->setFocus();
}

void TfrHtmWrite::btnFnSetClick() {
  if (writing_) return;
  const std::string file = ChooseFile(Q("出力ファイル名の設定"_sjv), Q("HTMLファイル (*.html *.htm)"_sjv),
                                      QStringLiteral("html"));
  if (file.empty()) return;
  // Locked during the write, so the user cannot change the setting that is read once the file is
  // done.
  htmOpen->setEnabled(false);
  // The order matters: the write runs first, and the file is opened only if it succeeded, the box
  // is checked and the file is really there.
  if (WriteHtmlRaceCard(file) && htmOpen->isChecked() && FileExists(file)) {
    // The desktop's opener for the file itself: no command line is ever built from the name.
    if (OpenHook()) OpenHook()(file);
    else QDesktopServices::openUrl(QUrl::fromLocalFile(DiskToQ(file)));
  }
  htmOpen->setEnabled(true);
}

bool TfrHtmWrite::WriteHtmlRaceCard(const std::string& disk_path) {
  bool written = false;
  const bool done = RunWrite([&] {
    QtProgress progress(ProgressBar1);
    written = kelto::WriteHtmlRaceCard(*card_, disk_path, progress);
  });
  // Two results are combined: done says that no error was caught, and written is the writer's own
  // answer, which stays false if RunWrite never called it.
  return done && written;
}

void RegisterExportWindows() {
  // The dialog lives on the stack and exec() blocks until it is closed, so no window is left to
  // hand back and the result is null.
  RegisterWindowClass("TfrPdfWrite", [](QWidget* owner) -> QWidget* {
    TfrPdfWrite dialog(owner ? owner : frmTop);
    dialog.exec();
    return nullptr;
  });
  RegisterWindowClass("TfrHtmWrite", [](QWidget* owner) -> QWidget* {
    TfrHtmWrite dialog(owner ? owner : frmTop);
    dialog.exec();
    return nullptr;
  });
}

}  // namespace kelto
