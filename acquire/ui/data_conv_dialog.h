#pragma once
// TfrmDataConv: the modal dialog "新形式データの変換処理 (KELTO2)" that start-up opens while the store still
// holds previous-layout files. Binds DataConvForm (acquire/data_conv.h) to its widgets: the two labels,
// the read-only log, the run's and the step's bars, "データ変換" and "処理中止" in one place and "閉じる".
//
// The dialog has no title-bar buttons: it closes only with "閉じる", which is greyed while a run works.

#include "acquire/data_conv.h"
#include "acquire/ui/form_dialog.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace kelto {

class TfrmDataConv : public FormDialog<DataConvForm> {
  Q_OBJECT

 public:
  explicit TfrmDataConv(JVLink& jvlink, QWidget* parent = nullptr);

  void btnExecClick();
  void ShowState() override;

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QPlainTextEdit* mem_Msg = nullptr;
  QProgressBar* pgb_DataDone = nullptr;
  QProgressBar* pgb_FileExc = nullptr;
  QPushButton* btnExec = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnClose = nullptr;

 private:
  void BuildControls();

  std::size_t shown_lines_ = 0;  // log lines already in mem_Msg
};

// Creates the dialog centred on the screen, shows it modally and releases it.
void ShowDataConvDialog(JVLink& jvlink, QWidget* parent = nullptr);
// Registers "TfrmDataConv", which start-up opens.
void RegisterDataConvDialog(JVLink& jvlink);

}  // namespace kelto
