#pragma once
// TfrChjEdt: the modal runner editor "斤量・騎手・調教師の編集" of the local graded race window. Changes
// the weight carried, the jockey and the trainer of one row of the window's runner grid, and steps to the
// previous or next row. Its lists come from records/runner_editor.h; it writes straight into the grid.
#include <QDialog>
#include <string>
#include <vector>

#include "platform/base/grid.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kelto {

class TfrChjEdt : public QDialog {
  Q_OBJECT

 public:
  // `grid` is the runner grid (kept alive by the opener while the dialog is open), `row` the row edited.
  // FileError when a stored KS / CH file or a user list cannot be read; the opener shows it.
  TfrChjEdt(Grid* grid, int row, QWidget* parent = nullptr);

  int CurrentRow() const { return row_; }

  void lstKishuClick(int index);
  void lstChokyoClick(int index);
  void edtKshSchChange();
  void edtChoSchChange();
  void btnKshUpdClick();
  void btnChoUpdClick();
  void btnWgtUpdClick();
  void btnUpwClick();
  void btnDnwClick();

  QLabel *lblUban = nullptr, *lblUname = nullptr, *lblWgt = nullptr;
  QComboBox* cboWgt = nullptr;
  QPushButton *btnWgtUpd = nullptr, *btnUpw = nullptr, *btnDnw = nullptr, *btnClose = nullptr;
  QLineEdit *edtKshSch = nullptr, *edtChoSch = nullptr, *edtUpKishu = nullptr, *edtUpChokyo = nullptr;
  QLabel *stxtKishu = nullptr, *stxtChokyo = nullptr, *stxtUpKishu = nullptr, *stxtUpChokyo = nullptr;
  QLabel *lblKshCd = nullptr, *lblChoCd = nullptr, *lblUpKshCd = nullptr, *lblUpChoCd = nullptr;
  QPushButton *btnKshUpd = nullptr, *btnChoUpd = nullptr;
  QListWidget *lstKishu = nullptr, *lstChokyo = nullptr;

 private:
  struct Half {
    QLineEdit* search;
    QLabel* current;
    QLabel* current_code;
    QLabel* new_name;
    QLineEdit* direct;
    QLabel* new_code;
    QListWidget* list;
    std::vector<std::string>* lines;
    int name_col, code_col;
  };
  // Shows the edited row; `opening` when the dialog is being created (the weight choice then follows it
  // even to no choice).
  void ShowRow(bool opening);
  void ListClick(const Half& h, int index);
  void SearchChange(const Half& h);
  void Update(const Half& h);
  void MoveRow(int by);

  Grid* grid_;
  int row_;
  bool ready_ = false;
  std::vector<std::string> jockeys_, trainers_;
  Half jockey_half_{}, trainer_half_{};
};

}  // namespace kelto
