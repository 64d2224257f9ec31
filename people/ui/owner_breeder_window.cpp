/*
 * Shows the stored record of one owner or breeder and lists that person's horses below it. The
 * registry factory takes the code and name from the handover variables, builds and shows the
 * window, then calls FormCreate, which loads the record and fills the labels through ShowPerson.
 * For an owner, ShowPerson goes on to the silks picture, and the rewrite button reaches the same
 * ShowSilks. The horse list and the rewrite both take the person from the text of the code label,
 * so that label has to be set before either can work.
 */
#include "people/ui/owner_breeder_window.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPointer>

#include "people/ui/horse_list_tab.h"
#include "platform/fs/files.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/record_widgets.h"
#include "platform/ui/window_registry.h"
#include "records/horse_record.h"
#include "platform/ui/list_window_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;
using record_ui::MakeButton;
using record_ui::MakeLabel;
using record_ui::SetText;

namespace {

constexpr int kWindowWidth = 700;
constexpr int kWindowHeight = 548;
// The results block: each row's caption ("2024年：", "通算："), then the ten columns of
// OwnerBreederResultCaptions, with a "－" between the four counts. The columns are right-aligned, each with
// room for a gap before its text: counts of six digits, totals of seven, a prize of nine digits and a prize
// per start of eight digits and a decimal.
constexpr int kResultCaptionX = 8;
constexpr int kResultCaptionWidth = 64;
// The widths add up to 576. With three separators of 12 and a start at 8 + 64 = 72, a row ends at
// 684 in a window 700 wide, so widening a column by more than a few pixels means narrowing
// another.
constexpr std::array<int, 10> kResultWidths = {48, 48, 48, 60, 58, 52, 52, 52, 78, 80};
constexpr int kCountSeparatorWidth = 12;
// A separator follows column c while c + 1 < 4, that is after columns 0, 1 and 2, which matches
// the three places per row in row_separators.
constexpr int kCountColumns = 4;

}  // namespace

TfrBnData::TfrBnData(OwnerBreederKind kind, JVLink* jvlink, QWidget* parent)
    : QWidget(parent), kind_(kind), jvlink_(jvlink) {
  setObjectName(kind == OwnerBreederKind::kOwner ? QStringLiteral("frBnData") : QStringLiteral("frBrData"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  BuildControls();
  // Set after BuildControls because the handler uses horse_list, which is created there.
  SetCancelHandler(this, [this] { horse_list->CancelScan(); });
}

void TfrBnData::BuildControls() {
  const bool owner = kind_ == OwnerBreederKind::kOwner;
  lbl_frmID = MakeLabel(this, "lbl_frmID", QRect(0, 0, 10, 10));
  lbl_frmID->hide();
  lbl_Code = MakeLabel(this, owner ? "lbl_BnCode" : "lbl_BrCode", QRect(600, 6, 90, 16));
  lbl_Code->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  btnClose = MakeButton(this, "btnClose", "閉じる"_sjv, QRect(616, 26, 74, 22));

  // The lines are 18 pixels apart. The breeder's fourth starts at 6 + 3 * 18 = 60 and ends at 76,
  // just above the date label at 80, so a fifth would overlap it.
  const int lines = owner ? 3 : 4;
  for (int i = 0; i < lines; ++i) {
    QLabel* l = MakeLabel(this, ("lbl_Name" + IntToStr(i + 1)).c_str(), QRect(8, 6 + i * 18, 460, 16), "", 12, i == 0);
    name_lines.push_back(l);
  }
  MakeLabel(this, "lbl_MkCap", QRect(380, 80, 80, 16), "データ作成日"_sjv);
  lbl_MakeDate = MakeLabel(this, "lbl_MakeDate", QRect(460, 80, 80, 16));

  if (owner) {
    imgFuku = MakeLabel(this, "imgFuku", QRect(552, 26, 49, 49));
    imgFuku->setScaledContents(true);
    imgFuku->setFrameShape(QFrame::Box);
    btnRewrite = MakeButton(this, "btnRewrite", "再取得"_sjv, QRect(552, 78, 49, 20));
    btnRewrite->setToolTip(ToQString("勝負服画像を再取得します"_sj));
    connect(btnRewrite, &QPushButton::clicked, this, [this] { btnRewriteClick(); });
  }

  // The results block: a caption row, then this year and the career.
  const auto& captions = OwnerBreederResultCaptions();
  // Row r stands at 122 + 18 * r: this year at 122, the career at 140. The column captions take
  // the line above, at 104.
  for (int r = 0; r < 2; ++r)
    row_captions[r] = MakeLabel(this, r == 0 ? "lbl_Year" : "lbl_Total",
                                QRect(kResultCaptionX, 122 + r * 18, kResultCaptionWidth, 16), "", 12, true);
  int x = kResultCaptionX + kResultCaptionWidth;
  for (int c = 0; c < 10; ++c) {
    const int width = kResultWidths[static_cast<std::size_t>(c)];
    MakeLabel(this, nullptr, QRect(x, 104, width, 16), captions[c])->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int r = 0; r < 2; ++r) {
      row_cells[r][c] = MakeLabel(this, nullptr, QRect(x, 122 + r * 18, width, 16));
      row_cells[r][c]->setObjectName(QStringLiteral("row_cells%1_%2").arg(r).arg(c));
      row_cells[r][c]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    x += width;
    if (c + 1 < kCountColumns) {
      for (int r = 0; r < 2; ++r) {
        row_separators[r][c] = MakeLabel(this, nullptr, QRect(x, 122 + r * 18, kCountSeparatorWidth, 16), "－"_sjv);
        row_separators[r][c]->setObjectName(QStringLiteral("row_separators%1_%2").arg(r).arg(c));
        row_separators[r][c]->setAlignment(Qt::AlignCenter);
      }
      x += kCountSeparatorWidth;
    }
  }

  grpHorseList = new QGroupBox(ToQString(owner ? "持ち馬一覧"_sj : "生産馬一覧"_sj), this);
  grpHorseList->setObjectName(QStringLiteral("grpHorseList"));
  grpHorseList->setGeometry(8, 164, 684, 350);
  // The order of the boxes is the order of the flags that the run function below reads as c[0],
  // c[1] and c[2]; moving a box here changes what its flag means there.
  std::vector<HorseListTab::Check> checks = {{"chkGen", "現役"_sj, true}, {"chkDel", "抹消"_sj, true}};
  checks.push_back(owner ? HorseListTab::Check{"chkNon", "未出走馬を含める"_sj, true}
                         : HorseListTab::Check{"chkNon", "未登録"_sj, true});
  horse_list = new HorseListTab(horses_, this, checks, grpHorseList);
  horse_list->setObjectName(QStringLiteral("pnlHorseList"));
  horse_list->setGeometry(6, 18, 672, 326);
  horse_list->AddScanDisabled(btnClose);
  if (btnRewrite) horse_list->AddScanDisabled(btnRewrite);
  // The code is read from the label when a run starts, not captured here, because the label is
  // still empty during construction. The third flag goes to different places: for an owner it is
  // an argument of its own and the filter's last field stays false, for a breeder it is that last
  // field. The second function reports whether there is a code to list horses for.
  horse_list->SetRun(
      [this, owner](int from_age, int to_age, const std::vector<bool>& c, Progress& progress) {
        const std::string code = Trim(FromQString(lbl_Code->text()));
        if (owner) return horses_.ListOwnedHorses(code, from_age, to_age, HorseStateFilter{c[0], c[1], false}, c[2], progress);
        return horses_.ListBredHorses(code, from_age, to_age, HorseStateFilter{c[0], c[1], c[2]}, progress);
      },
      [this] { return !Trim(FromQString(lbl_Code->text())).empty(); });

  connect(btnClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });
}

// A store file that cannot be read is reported and the window stays open: ShowPerson then runs on
// the record as it was before the load, which on the first call is the default one.
void TfrBnData::FormCreate(const std::string& code, const std::string& name) {
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  SetWindowCaption(this, OwnerBreederCaption(kind_, name));
  SetText(lbl_Code, code);
  AddWindowMenuItem(this);
  try {
    record_ = ShowOwnerBreeder(kind_, code);
  } catch (const FileError& error) {
    record_ui::ShowFileError(error, this);
  }
  ShowPerson();
}

void TfrBnData::ShowPerson() {
  // Stops at the shorter of the two lists, so a record with fewer lines leaves the remaining
  // labels as they are and one with more has its extra lines dropped.
  for (std::size_t i = 0; i < name_lines.size() && i < record_.name_lines.size(); ++i)
    SetText(name_lines[i], record_.name_lines[i].first + record_.name_lines[i].second);
  SetText(lbl_MakeDate, record_.make_date);
  for (int r = 0; r < 2; ++r) {
    const OwnerBreederResultRow& row = record_.rows[r];
    SetText(row_captions[r], row.caption);
    // The order here must follow OwnerBreederResultCaptions, since column c gets its caption and
    // its value by position alone.
    const std::array<const std::string*, 10> cells = {&row.first, &row.second, &row.third, &row.out, &row.total,
                                                      &row.win_rate, &row.top2_rate, &row.top3_rate, &row.prize,
                                                      &row.per_start};
    for (int c = 0; c < 10; ++c) SetText(row_cells[r][c], *cells[c]);
  }
  // The breeder window ends here: its imgFuku and btnRewrite were never created and are null.
  if (kind_ != OwnerBreederKind::kOwner) return;
  // The old picture and hint go first, so that neither stays beside another person's data when
  // there is no JVLink or the drawing fails.
  imgFuku->clear();
  imgFuku->setToolTip(QString());
  if (!jvlink_) return;
  try {
    ShowSilks(ShowOwnerSilks(*jvlink_, record_.code, SilksBitmapPath(record_.code), record_.silks_description));
  } catch (const FileError& error) {
    record_ui::ShowFileError(error, this);
  }
}

// Reached only for an owner, as btnRewrite is used without a null check. An empty picture path
// leaves the present image in place and changes just the hint. After a failed drawing the rewrite
// button is disabled, and nothing in this method enables it again.
void TfrBnData::ShowSilks(const SilksResult& silks) {
  SetPlainToolTip(imgFuku, silks.hint);
  if (silks.drawing_failed) btnRewrite->setEnabled(false);
  if (silks.picture.empty()) return;
  QPixmap picture;
  if (picture.load(QString::fromStdString(silks.picture))) imgFuku->setPixmap(picture);
  // The pixmap holds its own copy of the pixels once loaded, so the file can go. It is removed
  // even when loading failed.
  if (silks.delete_after_load) RemoveFile(silks.picture);
}

void TfrBnData::btnRewriteClick() {
  if (!jvlink_ || kind_ != OwnerBreederKind::kOwner) return;
  const std::string code = Trim(FromQString(lbl_Code->text()));
  // A blank, non-numeric or all-zero code gives 0 and is ignored, as there is no owner to fetch
  // silks for.
  if (StrToInt64Def(code, 0) == 0) return;
  try {
    // The record is read again to get the silks description as it is stored now. Only the picture
    // and its hint change: record_ and the other labels keep their earlier contents.
    const OwnerBreederRecord again = ShowOwnerBreeder(kind_, code);
    ShowSilks(RewriteOwnerSilks(*jvlink_, code, SilksBitmapPath(code), again.silks_description));
  } catch (const FileError& error) {
    record_ui::ShowFileError(error, this);
  }
}

void TfrBnData::keyPressEvent(QKeyEvent* event) {
  // Esc during a horse scan does not close the window; the key goes on to QWidget like any other.
  if (event->key() == Qt::Key_Escape && !IsWindowBusy(this)) {
    CloseWindow(this);
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfrBnData::closeEvent(QCloseEvent* event) {
  // While the window is busy the close is put off and nothing below runs, so the rows are not
  // cleared under a running scan.
  if (DeferCloseIfBusy(this, event)) return;
  horse_list->ClearRows();
  EnableUIByCaption("", true);
  event->accept();
}

namespace {

// The factory runs at each opening, not at registration. It copies the handover variables into
// locals first, because creating and showing the window can run other code that sets them for the
// next one.
void RegisterTwin(const char* form_name, OwnerBreederKind kind, JVLink* jvlink) {
  RegisterWindowClass(form_name, [kind, jvlink](QWidget* owner) -> QWidget* {
    const bool is_owner = kind == OwnerBreederKind::kOwner;
    const std::string code = Trim(is_owner ? OwnerOpenCode : BreederOpenCode);
    const std::string name = Trim(is_owner ? OwnerOpenName : BreederOpenName);
    // Opens 25 pixels below and to the right of the handed-over position: a top of 100 and a left
    // of 40 give 125 and 65.
    const int top = (is_owner ? OwnerOpenTop : BreederOpenTop) + 25;
    const int left = (is_owner ? OwnerOpenLeft : BreederOpenLeft) + 25;
    auto* window = new TfrBnData(kind, jvlink);
    if (QMdiSubWindow* sub = CreateMdiChild(window, is_owner ? "frBnData" : "frBrData")) {
      sub->setGeometry(left, top, kWindowWidth, kWindowHeight);
      sub->show();
    } else {
      // Without an MDI frame the window stands alone and has to delete itself on close.
      window->setAttribute(Qt::WA_DeleteOnClose);
      window->setGeometry(left, top, kWindowWidth, kWindowHeight);
      window->show();
    }
    if (owner) SetWindowOwner(window, owner);
    // FormCreate may show a message box, whose event loop lets the window be closed and deleted.
    // The QPointer then turns null, and the caller gets null instead of a dangling pointer.
    QPointer<TfrBnData> alive(window);
    window->FormCreate(code, name);
    return alive.data();
  });
}

}  // namespace

// The pointer is kept in the factories and handed to the windows they create, so the object must
// outlive both.
void RegisterOwnerBreederWindows(JVLink* jvlink) {
  RegisterTwin("TfrBnData", OwnerBreederKind::kOwner, jvlink);
  RegisterTwin("TfrBrData", OwnerBreederKind::kBreeder, jvlink);
}

}  // namespace kelto
