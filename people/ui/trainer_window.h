#pragma once
// TfrChokyo: the trainer record window "調教師データ - " + name. Binds TrainerRecord
// (people/trainer_record.h) to its widgets: the header (PersonHeader, title lbl_Cname), the page control
// pgcChList (tabs at the bottom) with "条件別成績" (period box cboCond and condition grid stgChaList),
// "管理馬一覧" (HorseListTab over the managed horses) and "管理馬成績" (RaceHistoryTab).
//
// Opened through the registry name "TfrChokyo" after TrainerOpenKind and its variables (and OpenerTop /
// OpenerLeft) are set; any number may be open, each in the 表示 menu. The two jobs (managed horses, race
// history) share one cancel flag: starting either clears it, either "取得中止" sets it, and a close request
// during a job cancels it and the window closes once it has returned. Esc closes the window from the
// period box, the condition grid or when no control has the focus, as in the jockey window.
#include <QWidget>

#include "people/trainer_record.h"
#include "people/ui/person_header.h"

class QLabel;

namespace kelto {

class HorseListTab;
class RaceHistoryTab;

class TfrChokyo : public QWidget {
  Q_OBJECT

 public:
  explicit TfrChokyo(QWidget* parent = nullptr);

  // Creation once the window sits in its frame: numbers the window, takes `handover`, fills the header,
  // the period box and the condition table, sets the caption, adds the window to the 表示 menu and
  // prepares the two list tabs. A master file that cannot be read is shown in a message box.
  void FormCreate(const TrainerHandover& handover);

  TrainerRecord& record() { return record_; }
  HorseListTab* managed() const { return managed_; }
  RaceHistoryTab* history() const { return history_; }
  void cboCondChange();

  QLabel* lbl_Chnum = nullptr;
  QLabel* lbl_CNam = nullptr;
  QLabel* lbl_frmID = nullptr;
  PersonHeader header;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();

  TrainerRecord record_;
  ConditionPage conditions_;
  HorseListTab* managed_ = nullptr;
  RaceHistoryTab* history_ = nullptr;
  bool cancel_ = false;
};

// Registers "TfrChokyo" in the window registry.
void RegisterTrainerWindow();

}  // namespace kelto
