#pragma once
// TfrUserYoso "ユーザー予想の入力": sets one runner's own mark. Binds racecard/user_marks.h to a modal
// dialog: the horse number and name, the eight mark radios (◎ ○ ▲ greyed when another runner of the race
// has them), "印を入力" and "キャンセル" (also Esc). The opener sets the hand-over variables first, creates
// the dialog, runs it and deletes it.
#include <QDialog>

#include "racecard/user_marks.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kelto {

class TfrUserYoso : public QDialog {
  Q_OBJECT

 public:
  // FormCreate: reads the hand-over and prepares the radios.
  explicit TfrUserYoso(QWidget* parent = nullptr);

  // Sets the chosen mark in the grids, stores it unless the card is a no-save one, and closes. A day file
  // that cannot be written is shown in a message box and the dialog stays open.
  void btnEntryClick();
  void btnCancelClick();

  const UserMarkDialogState& state() const { return state_; }

  QLabel* lbl_Unum = nullptr;
  QLabel* lbl_Uname = nullptr;
  QLabel* lbltoku = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton* rbtn[8] = {};  // rbtn01 .. rbtn08
  QPushButton* btnEntry = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  UserMarkDialogState state_;
};

// Runs the dialog modally on the current hand-over; true when a mark was entered (the grids changed).
bool RunUserMarkDialog(QWidget* parent);

}  // namespace kelto
