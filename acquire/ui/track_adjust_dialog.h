#pragma once
// TfrBbAdj: the modal track-variant adjustment of one race, binding TrackAdjustForm
// (acquire/track_adjust.h). The race result window sets TrackAdjustDate and TrackAdjustRaceLabel and opens
// it through the registry as "TfrBbAdj", with itself as the owner.
#include <QDialog>

#include "acquire/track_adjust.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelto {

class TfrBbAdj : public QDialog {
  Q_OBJECT

 public:
  explicit TfrBbAdj(QWidget* parent = nullptr);
  // Reads the race; the message of a course without standard times is shown here.
  void FormCreate();
  void btnUpdClick();
  void ShowState();
  TrackAdjustForm& logic() { return logic_; }

  QLabel* stxtFsRw = nullptr;
  QLabel* stxtFsLs = nullptr;
  QLabel* stxtBfRw = nullptr;
  QLabel* stxtBfLs = nullptr;
  QLabel* stxtNwRw = nullptr;
  QLabel* stxtNwLs = nullptr;
  QLineEdit* edtAdRw = nullptr;
  QLineEdit* edtAdLs = nullptr;
  QPushButton* btnUpd = nullptr;
  QPushButton* btnClose = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TrackAdjustForm logic_;
};

}  // namespace kelto
