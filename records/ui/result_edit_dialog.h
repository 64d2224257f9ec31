#pragma once
// TfrUdtEdit "レースデータ編集": the modal editor of one runner's corner positions and last 3F at a local
// race. Binds records/result_edit.h: "編集" patches the stored line and writes the opener's row back, then
// closes; when nothing could be stored it says so and stays open. "Cancel" (also Esc) closes.
#include <QDialog>

#include "records/result_edit.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelto {

class TfrUdtEdit : public QDialog {
  Q_OBJECT

 public:
  // FormCreate: reads the hand-over (RaceEditOpenKind and its block) and places itself.
  explicit TfrUdtEdit(QWidget* parent = nullptr);

  void btnEditClick();
  void btnCancelClick();
  // The edits into the form, then SaveUdtEdit; true when the line was stored.
  bool SaveEdit();

  const UdtEditForm& form() const { return form_; }

  QLabel* stxtRDate = nullptr;
  QLabel* stxtCrs = nullptr;
  QLabel* stxtRnum = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* stxtRName = nullptr;
  QLabel* stxtKishu = nullptr;
  QLineEdit* edtPos2 = nullptr;
  QLineEdit* edtPos3 = nullptr;
  QLineEdit* edtPos4 = nullptr;
  QLineEdit* edtLH = nullptr;
  QLabel* Label8 = nullptr;
  QLineEdit* edtLH2 = nullptr;
  QLabel* lbl_ktn = nullptr;
  QPushButton* btnEdit = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  UdtEditForm form_;
};

// Runs the editor modally on the current hand-over; true when a line was stored (the opener's row changed).
bool RunResultEditDialog(QWidget* parent);
// Registers "TfrUdtEdit" (runs modally; the opener's grid is refreshed by the opener).
void RegisterResultEditDialog();

}  // namespace kelto
