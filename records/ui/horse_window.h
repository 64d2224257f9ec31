#pragma once
// TfrUmaRes: the horse record window "競走馬データ - " + name ("産駒データ - " for an unregistered foal).
// Binds records/horse_record.h to its widgets: the profile header with the racing silks and the record
// summary panel, and the page control with 成績 (past runs), 血統表 and 兄弟 (pedigree and siblings,
// records/ui/horse_pedigree_pages.h), 坂路調教 (hill training) and 調教映像 (training videos).
//
// Opened through the registry name "TfrUmaRes" after HorseOpenKind and its variables (and OpenerTop /
// OpenerLeft) are set; any number may be open, each in the 表示 menu. While "一覧取得" scans the hill
// training the window is busy: a close request cancels the scan and the window closes once it returned.
#include <QWidget>
#include <string>

#include "platform/ui/progress.h"
#include "records/horse_record.h"

class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;

namespace kelto {

class GridView;
class HorseRecordSummaryPanel;
class PedigreePage;
class SiblingsPage;
class JVLink;

class TfrUmaRes : public QWidget {
  Q_OBJECT

 public:
  explicit TfrUmaRes(JVLink* jvlink, QWidget* parent = nullptr);

  // Creation once the window sits in its frame: numbers the window, fills the profile, the past runs and
  // the record summary, the pedigree and the siblings, the hill training of the default range and the video
  // tab; sets the caption and adds the window to the 表示 menu. A store file that cannot be read is shown in
  // a message box and the window keeps what it filled.
  void FormCreate(const HorseHandover& handover);

  const HorseHandover& handover() const { return handover_; }
  const HorseProfile& profile() const { return profile_; }
  Grid& past_runs() { return past_runs_; }
  HillTraining& hill() { return hill_; }
  TrainingVideos& videos() { return videos_; }

  // The grid events, callable from tests.
  void stgRc_rirekiDblClick(int col, int row);
  void stgRc_rirekiMouseDown(int col, int row, QPoint global_pos);
  void btnHCgetClick();
  void btnHCescClick();
  void stgHClistHeaderDblClick(int col);
  void btnMvlstGetClick();
  void stgChMovListDblClick(int row);
  void stgChMovListMouseDown(int col, int row, QPoint global_pos);
  void pmnPlayCHVTRClick();
  void btnRewriteClick();

  QLabel* lbl_ktnum = nullptr;
  QLabel* lbl_Uname = nullptr;
  QLabel* lbl_frmID = nullptr;
  QLabel* lbl_Uname_EN = nullptr;
  QLabel* lbl_seirei = nullptr;
  QLabel* lbl_color = nullptr;
  QLabel* lbl_toroku = nullptr;
  QLabel* lbl_stable = nullptr;
  QLabel* lbl_Banushi = nullptr;
  QLabel* lbl_Farm = nullptr;
  QLabel* lbl_Titi = nullptr;
  QLabel* lbl_Haha = nullptr;
  QLabel* lbl_Hati = nullptr;
  QLabel* lbl_BYear = nullptr;
  QLabel* lbl_BMonth = nullptr;
  QLabel* lbl_BDay = nullptr;
  QLabel* lbl_HiraShu = nullptr;
  QLabel* lbl_HiraHon = nullptr;
  QLabel* lbl_yutitle = nullptr;
  QLabel* lbl_Yurai = nullptr;
  QLabel* imgFuku = nullptr;
  QPushButton* btnRewrite = nullptr;
  QPushButton* btnClose = nullptr;
  HorseRecordSummaryPanel* summary = nullptr;
  QTabWidget* pgcUma = nullptr;
  QWidget* tabRireki = nullptr;
  QWidget* tabPedigree = nullptr;  // 血統表
  QWidget* tabSiblings = nullptr;  // 兄弟
  PedigreePage* pedigree = nullptr;
  SiblingsPage* siblings = nullptr;
  QWidget* tabHill = nullptr;
  QWidget* tabVideo = nullptr;
  GridView* stgRc_rireki = nullptr;
  QDateEdit* dtpHCfrom = nullptr;
  QDateEdit* dtpHCto = nullptr;
  QPushButton* btnHCget = nullptr;
  QPushButton* btnHCesc = nullptr;
  QProgressBar* pgcHC = nullptr;
  QLabel* stxtHCnum = nullptr;
  GridView* stgHClist = nullptr;
  QPushButton* btnMvlstGet = nullptr;
  QLabel* stxtMvNum = nullptr;
  GridView* stgChMovList = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void BuildHillTab();
  void BuildVideoTab();
  void ShowHorseProfile();
  void ShowSilks(const SilksResult& silks);
  // The pedigree, then the siblings out of its dam (`current_year` ages them).
  void FillPedigreeTabs(int current_year);
  void RunHillScan(const std::string& from, const std::string& to);
  void ShowHillCount();

  JVLink* jvlink_;
  HorseHandover handover_;
  HorseProfile profile_;
  Grid past_runs_ = MakePastRunGrid();
  HillTraining hill_;
  TrainingVideos videos_;
  QtProgress progress_;
};

// Registers "TfrUmaRes" in the window registry; the window draws silks and lists videos through `jvlink`.
void RegisterHorseWindow(JVLink* jvlink);

}  // namespace kelto
