#pragma once
// TfrBnData "馬主データ - " + name and TfrBrData "生産者データ - " + name: the owner and breeder record
// windows, twins built by one class. Bind people/owner_breeder_record.h to the header labels; the owner
// window also shows the owner's silks (imgFuku, "再取得"). The lower part hosts the person's horse list
// ("持ち馬一覧" / "生産馬一覧", people/ui/horse_list_tab.h): empty until "一覧取得"; while it runs the window is
// busy and a close request cancels it first.
//
// Opened through the registry names "TfrBnData" / "TfrBrData" after OwnerOpen* / BreederOpen* are set; any
// number may be open, each in the 表示 menu. Esc and "閉じる" close the window.
#include <QWidget>
#include <array>

#include "people/horse_list.h"
#include "people/owner_breeder_record.h"

class QGroupBox;
class QLabel;
class QPushButton;

namespace kelto {

class HorseListTab;
class JVLink;
struct SilksResult;

class TfrBnData : public QWidget {
  Q_OBJECT

 public:
  TfrBnData(OwnerBreederKind kind, JVLink* jvlink, QWidget* parent = nullptr);

  // Creation once the window sits in its frame: numbers the window, sets caption and code, registers in
  // the 表示 menu and shows the person of `code`.
  void FormCreate(const std::string& code, const std::string& name);

  OwnerBreederKind kind() const { return kind_; }
  const OwnerBreederRecord& record() const { return record_; }
  void btnRewriteClick();

  QLabel* lbl_frmID = nullptr;
  QLabel* lbl_Code = nullptr;  // lbl_BnCode / lbl_BrCode
  std::vector<QLabel*> name_lines;
  QLabel* lbl_MakeDate = nullptr;
  // Results: row 0 this year, row 1 career; caption, then the ten columns of OwnerBreederResultCaptions.
  std::array<QLabel*, 2> row_captions{};
  std::array<std::array<QLabel*, 10>, 2> row_cells{};
  std::array<std::array<QLabel*, 3>, 2> row_separators{};  // the "－" between the four counts of a row
  QLabel* imgFuku = nullptr;         // owner only
  QPushButton* btnRewrite = nullptr;  // owner only
  QPushButton* btnClose = nullptr;
  QGroupBox* grpHorseList = nullptr;
  HorseListTab* horse_list = nullptr;  // the owner's or the breeder's horses
  HorseList& horses() { return horses_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void BuildControls();
  void ShowPerson();
  void ShowSilks(const SilksResult& silks);

  OwnerBreederKind kind_;
  JVLink* jvlink_;
  OwnerBreederRecord record_;
  HorseList horses_;
};

// The breeder window is the same class; the name keeps the form's name findable.
using TfrBrData = TfrBnData;

// Registers "TfrBnData" and "TfrBrData"; the owner window draws silks through `jvlink` (none: no drawing).
void RegisterOwnerBreederWindows(JVLink* jvlink);

}  // namespace kelto
