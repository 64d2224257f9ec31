#pragma once
// TfrKishu: the jockey record window "騎手データ - " + name. Binds JockeyRecord (people/jockey_record.h) to
// its widgets: the header labels, the page control pgcChList (tabs at the bottom) with "条件別成績" (the
// period box cboCond and the condition grid stgChaList) and "騎乗成績" (RaceHistoryTab).
//
// Opened through the registry name "TfrKishu" after JockeyOpenKind and its variables (and OpenerTop /
// OpenerLeft) are set; any number may be open, each in the 表示 menu. While its race history scans the
// window is busy: a close request cancels the scan and the window closes once the scan has returned.
// Esc closes the window from the period box, the condition grid or when no control has the focus.
#include <QWidget>
#include <string>

#include "people/jockey_record.h"
#include "people/ui/person_header.h"

class QLabel;

namespace kelto {

class RaceHistoryTab;

class TfrKishu : public QWidget {
  Q_OBJECT

 public:
  explicit TfrKishu(QWidget* parent = nullptr);

  // Creation once the window sits in its frame: numbers the window, takes `handover`, fills the header, the
  // period box and the condition table, sets the caption, adds the window to the 表示 menu and prepares the
  // race-history tab. A master file that cannot be read is shown in a message box.
  void FormCreate(const JockeyHandover& handover);

  JockeyRecord& record() { return record_; }
  RaceHistoryTab* history() const { return history_; }

  // Fills the header labels from record().profile.
  void ShowJockeyProfile();
  // The period box's handler: the condition table of the selected period.
  void cboCondChange();

  QLabel* lbl_ksnum = nullptr;
  QLabel* lbl_knam = nullptr;
  QLabel* lbl_frmID = nullptr;
  PersonHeader header;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  JockeyRecord record_;
  RaceHistoryTab* history_ = nullptr;
  ConditionPage conditions_;
};

// Registers "TfrKishu" in the window registry.
void RegisterJockeyWindow();

}  // namespace kelto
