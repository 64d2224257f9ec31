/*
 * Runs two long auxiliary-data builds inside the click handler of a modal dialog's start button.
 * The constructors lay out the widgets, and FormCreate must follow, because it fills the year
 * lists or decides whether a build is still needed. A click enters a BusyGuard, clears cancelled_,
 * raises busy_ and passes the build a progress object bound to cancelled_. That object lets events
 * through while the build is still on the stack, which is how the cancel button can set the flag.
 * Once the build returns, the buttons are restored, and the flag or the result decides what the
 * user is told.
 */
#include "acquire/ui/aux_data_dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "acquire/newcomer_stats_build.h"
#include "acquire/settings_file.h"
#include "acquire/sire_aux_build.h"
#include "acquire/ui/dialog_support.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/fonts.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/window_registry.h"
#include "store/folders.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// Shared by the progress objects of both dialogs. A larger value makes the cancel button and the
// bars react later; a smaller one spends more of the build's time on events.
constexpr int kPumpIntervalMs = 20;

// Does nothing when there is no main window, so the SD build does not depend on one.
void VideoPoll(bool running) {
  if (frmTop) frmTop->SetVideoPollRunning(running);
}

// The files bar of TfrmSDmk also shows its position and its range in the "done" and "in all" labels.
class FileCountProgress : public QtProgress {
 public:
  // The labels belong to the dialog and are held through QPointer, which turns null if a label is
  // destroyed first; hence the checks before each setText.
  FileCountProgress(QProgressBar* bar, QLabel* done, QLabel* sum) : QtProgress(bar), done_(done), sum_(sum) {}
  void SetMax(int max) override {
    QtProgress::SetMax(max);
    // A negative maximum is shown as 0 in the label, while the base class still receives the value
    // as given.
    if (sum_) sum_->setText(QString::number(max < 0 ? 0 : max));
  }
  void SetPosition(int position) override {
    QtProgress::SetPosition(position);
    // Reads Position() back after the base call instead of using the argument, so the label shows
    // the position the base class really holds.
    if (done_) done_->setText(QString::number(Position()));
  }

 private:
  QPointer<QLabel> done_;
  QPointer<QLabel> sum_;
};

}  // namespace

// ---- TfrmSmbDtMk ----------------------------------------------------------------------------------------

TfrmSmbDtMk::TfrmSmbDtMk(QWidget* parent) : RunDialog(parent) {
  setObjectName(QStringLiteral("frmSmbDtMk"));
  setFont(ProgramFont("", 12));
  setWindowTitle(Q("新馬予想用補助データ作成"_sjv));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(14, 12, 14, 12);
  auto* years = new QHBoxLayout;
  cboFromYear = new QComboBox(this);
  cboToYear = new QComboBox(this);
  cboFromYear->setObjectName(QStringLiteral("cboFromYear"));
  cboToYear->setObjectName(QStringLiteral("cboToYear"));
  years->addWidget(NewLabel(Q("集計年："_sjv), this));
  years->addWidget(cboFromYear);
  years->addWidget(NewLabel(Q("～"_sjv), this));
  years->addWidget(cboToYear);
  years->addStretch(1);
  root->addLayout(years);
  lblProgress = NewLabel(this);
  lblProgress->setObjectName(QStringLiteral("lblProgress"));
  lblProgress->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  lblProgress->setMinimumHeight(20);
  root->addWidget(lblProgress);
  pgbYear = NewBar();
  pgbFile = NewBar();
  pgbYear->setObjectName(QStringLiteral("pgbYear"));
  pgbFile->setObjectName(QStringLiteral("pgbFile"));
  root->addWidget(pgbYear);
  root->addWidget(pgbFile);
  // Assigns the three button pointers by reference, so the object names and the hide() below have
  // to come after it.
  AddRunButtons(root, "作成開始"_sjv, "集計中止"_sjv, Button1, btnCancel, btnClose, [this] { Button1Click(); });
  Button1->setObjectName(QStringLiteral("Button1"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnCancel->hide();
  // The height comes from the layout's hint, so this has to stay after the last widget has been
  // added.
  setFixedSize(QSize(480, sizeHint().height()));
  if (frmTop) move(frmTop->geometry().left() + 100, frmTop->geometry().top() + 100);
}

void TfrmSmbDtMk::FormCreate() {
  // Without the data folder both lists stay empty and the start button stays disabled; the dialog
  // can still be opened and closed.
  if (!DirectoryExists(DataDir)) {
    // DataDir is converted to CP932 because it is joined with CP932 literals into one message.
    ShowMessage("データフォルダ["_sj + Utf8ToCp932(DataDir) + "]が"_sj + "\r\n" +
                    "存在しないため、補助データ作成を行えません。"_sj,
                MessageIcon::kError, MessageButtons::kOk, this);
    Button1->setEnabled(false);
    return;
  }
  for (const std::string& year : NewcomerStatsYears()) {
    cboFromYear->addItem(Q(year));
    cboToYear->addItem(Q(year));
  }
  cboFromYear->setCurrentIndex(cboFromYear->count() > 0 ? 0 : -1);
  // The default range is the whole list: with three years the indexes are 0 and 2. With no years
  // count() - 1 is -1, which Qt takes as no selection, and the start button is then disabled.
  cboToYear->setCurrentIndex(cboToYear->count() - 1);
  Button1->setEnabled(cboFromYear->count() > 0);
}

// Switches between the idle and running states. busy_ is what Running() reports, so it has to
// change together with the buttons.
void TfrmSmbDtMk::SetRunning(bool running) {
  busy_ = running;
  Button1->setVisible(!running);
  btnCancel->setVisible(running);
  Button1->setEnabled(!running);
  btnClose->setEnabled(!running);
  cboFromYear->setEnabled(!running);
  cboToYear->setEnabled(!running);
}

void TfrmSmbDtMk::Button1Click() {
  // Index -1 means an empty list, as after a FormCreate that found no folder or no years.
  if (cboFromYear->currentIndex() < 0 || cboToYear->currentIndex() < 0) return;
  BusyGuard guard(this);
  // A click that arrives while a run is in progress leaves here, before it could clear the cancel
  // flag of that run.
  if (!guard.entered()) return;
  // The flag keeps its value after a cancelled run, so without this reset the next run would start
  // as already cancelled.
  cancelled_ = false;
  SetRunning(true);
  QtProgress years(pgbYear);
  QtProgress files(pgbFile, lblProgress);
  // Both bars watch the same flag, so one click on the cancel button reaches the build through
  // either of them.
  years.BindCancelFlag(&cancelled_);
  files.BindCancelFlag(&cancelled_);
  years.SetPumpInterval(kPumpIntervalMs);
  files.SetPumpInterval(kPumpIntervalMs);
  const int from = StrToIntDef(FromQString(cboFromYear->currentText()), 0);
  const int to = StrToIntDef(FromQString(cboToYear->currentText()), 0);
  // Stays false when the build raises a FileError. In that case the error box is the only message,
  // unless the run was also cancelled.
  bool complete = false;
  RunShowingFileErrors(this, [&] {
    complete = RunNewcomerStatsBuild(from, to, years, files,
                                     [this](const std::string& path) { lblProgress->setText(Q(Utf8ToCp932(path))); });
  });
  // Reached after a FileError too, because RunShowingFileErrors catches it; otherwise the dialog
  // would stay locked in its running state.
  SetRunning(false);
  // Tested before complete, so a cancel that arrives at the very end is still reported as a
  // cancel.
  if (cancelled_) {
    ShowMessage("集計処理を中止しました"_sj, MessageIcon::kWarning, MessageButtons::kOk, this);
  } else if (complete) {
    // Moves both bars to their ends, whatever position the build reported last.
    years.SetPosition(years.Max());
    files.SetPosition(files.Max());
    ShowMessage("集計処理が終了しました"_sj, MessageIcon::kInformation, MessageButtons::kOk, this);
  }
}


// ---- TfrmSDmk -------------------------------------------------------------------------------------------

TfrmSDmk::TfrmSDmk(QWidget* parent) : RunDialog(parent) {
  setObjectName(QStringLiteral("frmSDmk"));
  setFont(ProgramFont("", 12));
  setWindowTitle(Q("種牡馬成績の補助データを作成"_sjv));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(14, 12, 14, 12);
  auto* count = new QHBoxLayout;
  count->addWidget(NewLabel(Q("ファイル処理数："_sjv), this));
  lbl_fin = NewLabel(QStringLiteral("0"), this);
  lbl_sum = NewLabel(QStringLiteral("0"), this);
  lbl_fin->setObjectName(QStringLiteral("lbl_fin"));
  lbl_sum->setObjectName(QStringLiteral("lbl_sum"));
  count->addWidget(lbl_fin);
  count->addWidget(NewLabel(Q("／"_sjv), this));
  count->addWidget(lbl_sum);
  count->addStretch(1);
  root->addLayout(count);
  ProgressBar1 = NewBar();
  root->addWidget(ProgressBar1);
  lblmsg = NewLabel(this);
  lblmsg2 = NewLabel(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  lblmsg->setObjectName(QStringLiteral("lblmsg"));
  lblmsg2->setObjectName(QStringLiteral("lblmsg2"));
  root->addWidget(lblmsg);
  root->addWidget(lblmsg2);
  AddRunButtons(root, "データ作成"_sjv, "作成中止"_sjv, btnStart, btnCancel, btnClose, [this] { btnStartClick(); });
  btnStart->setObjectName(QStringLiteral("btnStart"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnCancel->hide();
  setFixedSize(QSize(440, sizeHint().height()));
  if (frmTop) move(frmTop->geometry().left() + 100, frmTop->geometry().top() + 80);
}

void TfrmSDmk::FormCreate() {
  // A failure to create the folder is shown, and the dialog then carries on with its normal
  // set-up.
  RunShowingFileErrors(this, [] { CreateDirectories(DataDir + "SD/"); });
  // With the data already built the start button is disabled and serves as a status text; nothing
  // in this dialog enables it again.
  if (SireAuxDataBuilt()) {
    btnStart->setEnabled(false);
    btnStart->setText(Q("補助データ作成済"_sjv));
    lblmsg2->setText(Q("※補助データの更新はレースデータ登録時に自動で行われます。"_sjv));
  } else {
    lblmsg->setText(Q("データ作成は、レースデータ１年につき３分ほど要します"_sjv));
    lblmsg2->setText(Q("※一度作成した後、再作成の必要はありません。"_sjv));
  }
}

void TfrmSDmk::btnStartClick() {
  BusyGuard guard(this);
  if (!guard.entered()) return;
  // Polling stops before the first event is pumped, so it does not compete with the build.
  VideoPoll(false);
  cancelled_ = false;
  busy_ = true;
  btnStart->hide();
  btnCancel->show();
  btnClose->setEnabled(false);
  FileCountProgress files(ProgressBar1, lbl_fin, lbl_sum);
  files.BindCancelFlag(&cancelled_);
  files.SetPumpInterval(kPumpIntervalMs);
  // Lets the swapped buttons appear before the build begins its work.
  files.Pump();
  SireAuxBuildResult result;
  // If the build raises a FileError the assignment does not take place, and the lines below work
  // with result as it was constructed.
  RunShowingFileErrors(this, [&] { result = BuildSireAuxData(files); });
  lbl_fin->setText(QString::number(result.files));
  btnCancel->hide();
  btnClose->setEnabled(true);
  btnStart->show();
  // After a cancel or an error this block is skipped: the start button comes back with its old
  // caption, still enabled, so the build can be started again.
  if (result.completed) {
    btnStart->setText(Q("補助データ作成完了"_sjv));
    btnStart->setEnabled(false);
    lblmsg->clear();
    lblmsg2->setText(Q("※補助データの更新はレースデータ登録時に自動で行われます。"_sjv));
    SendNotice(ProgramNotice::kSireAuxDataBuilt);
  }
  cancelled_ = false;
  busy_ = false;
  // The stop above is unconditional, but polling resumes only when the setting allows it.
  if (VideoPollEnabled) VideoPoll(true);
}


}  // namespace kelto
