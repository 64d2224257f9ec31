#pragma once
// TfrmDtList: the modal dialog "開催日付（中央競馬）" the race list's "ﾘｽﾄ" opens. Binds RaceDateList
// (racecard/race_date_list.h): a year combo box, the grid of the year's JRA race days, newest first, and
// "閉じる" (also Esc). A double-click or Enter on a day sets the race list's date through RaceDatePicker,
// which refreshes the race list, and closes the dialog. Closing clears RaceDatePicker.
#include <QDialog>

#include "racecard/race_date_list.h"

class QComboBox;
class QPushButton;

namespace kelto {

class GridView;

class TfrmDtList : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmDtList(QWidget* parent = nullptr);
  ~TfrmDtList() override;

  // Creation: placed beside the race list, the years, the year of the race list's date, its days and the
  // start row. A store file that cannot be read is shown in a message box.
  void FormCreate();

  RaceDateList& logic() { return logic_; }

  // Handlers.
  void cboYearChange();
  void PickRaceDate();
  void btnCloseClick();

  QComboBox* cboYear = nullptr;
  GridView* stgRcDateList = nullptr;
  QPushButton* btnClose = nullptr;

 protected:
  void done(int result) override;

 private:
  RaceDateList logic_;
  bool created_ = false;  // the year box refills the grid only after creation
};

// Creates the dialog with `owner`, runs it modally and releases it.
void ShowRaceDateList(QWidget* owner);

}  // namespace kelto
