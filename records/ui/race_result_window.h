#pragma once
// TfrResult "レース結果": the stored result of one race, one MDI child per window (any number may be open).
// Binds RaceResult (records/race_result.h) to its widgets: the header labels, 前 / 次, VTR, 調整 and 閉じる,
// the result grid, the payout list and the corner and half-mile texts.
//
// Opened through the registry as "TfrResult" after the opener has set ResultOpenKind and the variables of
// its kind (store/window_handover.h). 前 / 次 fetch a race that has no final result yet through the data
// control (when there is one). A double-click opens the horse, jockey or trainer window through the
// registry (when registered), or at a local race the stored-result editor "TfrUdtEdit", modally.
// 調整 opens "TfrBbAdj" and stays disabled until that dialog is registered.
#include <QWidget>
#include <functional>
#include <string>

#include "platform/ui/race_video_target.h"
#include "records/race_result.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kelto {

class GridView;
class JVLink;

class TfrResult : public QWidget, public RaceVideoPollTarget {
  Q_OBJECT

 public:
  // `jvlink` may be null: no fetches, no video.
  explicit TfrResult(JVLink* jvlink, QWidget* parent = nullptr);
  ~TfrResult() override;

  // Numbers the window, reads the hand-over, places the window, fills it and adds it to the 表示 menu.
  void FormCreate();

  RaceResult& result() { return result_; }
  const RaceResult& result() const { return result_; }
  // The caller name the marks were taken with last ("frmMain" or "frmResult").
  const std::string& caller_name() const { return caller_; }

  void btnPrevClick();
  void btnNextClick();
  void btnVtrClick();
  void btnBbAdjClick();
  void btnCloseClick();
  void stgRListDblClick(int col, int row);

  // RaceVideoPollTarget.
  std::string PollDateLabel() const override { return result_.lbl_Date; }
  std::string PollRaceLabel() const override { return result_.lbl_RaceNum; }
  std::string PollStartTimeLabel() const override { return result_.lbl_h_time; }
  QAbstractButton* RaceVideoButton() override;
  QAbstractButton* PaddockVideoButton() override { return nullptr; }

  QLabel* lbl_Date = nullptr;
  QLabel* lbl_RaceNum = nullptr;
  QLabel* lbl_h_time = nullptr;
  QLabel* lbl_Crs = nullptr;
  QLabel* lbl_RaCond = nullptr;
  QLabel* lbl_RaceName = nullptr;
  QLabel* lbl_biko = nullptr;
  QLabel* lbl_ShName = nullptr;
  QLabel* lbl_Fid = nullptr;
  QLabel* lbl_frmID = nullptr;
  GridView* stgRList = nullptr;
  QListWidget* lstHarai = nullptr;
  QLabel* stxt3cnr = nullptr;
  QLabel* stxt4cnr = nullptr;
  QLabel* stxtMae = nullptr;
  QLabel* stxtAgari = nullptr;
  QPushButton* btnPrev = nullptr;
  QPushButton* btnNext = nullptr;
  QPushButton* btnVtr = nullptr;
  QPushButton* btnBbAdj = nullptr;
  QPushButton* btnClose = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void ShowResult();
  void Step(bool next);
  void UpdateVideoButton();
  void FetchResults(const CardRaceKey& key);

  RaceResult result_;
  JVLink* jvlink_;
  std::string caller_;
};

// How the VTR button plays the race video of a race key (Year + MonthDay + JyoCD + RaceNum). The default
// asks the data control (JVLink HasRaceVideo / PlayRaceVideo) and reports its errors in message boxes; the
// race-video popup may take this place.
using ResultVideoPlayer = std::function<void(TfrResult& window, JVLink& jvlink, const std::string& race_key)>;
void SetResultVideoPlayer(ResultVideoPlayer player);  // empty: the default

// Registers "TfrResult" and the stored-result editor "TfrUdtEdit".
void RegisterRaceResultWindows(JVLink* jvlink);

}  // namespace kelto
