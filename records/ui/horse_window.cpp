/*
 * Shows one horse, handed over as a HorseHandover, in a header block and five tabs: past runs,
 * pedigree, siblings, hill training and training videos. RegisterHorseWindow takes the hand-over,
 * creates and shows the window and then calls FormCreate, which fills the header and the first
 * four tabs, while the video list waits for its button. The grids are views onto past_runs_, hill_
 * and videos_, so code that changes those objects refreshes the view afterwards. Hill scans share
 * hill_.cancel with the cancel button, the cancel handler and progress_. File errors are caught
 * here and shown as messages, so one failing part does not keep the later ones from being filled.
 */
#include "records/ui/horse_window.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QTabWidget>

#include "acquire/settings_file.h"
#include "acquire/ui/video_settings_notice.h"
#include "platform/fs/files.h"
#include "platform/jvlink/jvlink.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/record_widgets.h"
#include "platform/ui/window_registry.h"
#include "racecard/ui/race_video_popup_menu.h"
#include "records/ui/horse_pedigree_pages.h"
#include "records/ui/horse_record_summary_panel.h"
#include "platform/ui/list_window_frame.h"
#include "store/course_codes.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;
using record_ui::MakeButton;
using record_ui::MakeLabel;
using record_ui::SetText;

namespace {

constexpr int kWindowWidth = 790;
constexpr int kWindowHeight = 590;
// For a foal the tabs move up from y 176 to 90, and the window becomes 85 pixels lower than the
// normal 590 to match.
constexpr int kFoalWindowHeight = 505;

// A text that does not parse as a date gives today, so the date fields always receive a usable
// date.
QDate ToQDateYmd(std::string_view ymd) {
  DateTime d{};
  if (!ParseYmd(ymd, d)) return QDate::currentDate();
  return QDate(d.year, d.month, d.day);
}

// The reverse of ToQDateYmd: turns the picked date into the text form that the hill scan takes.
std::string YmdOf(const QDateEdit* edit) {
  const QDate d = edit->date();
  return DateToYmd(DateTime{d.year(), d.month(), d.day()});
}

// The place of an open search or list window, by its object name.
bool OpenWindowPosition(std::string_view object_name, int& top, int& left) {
  // On a false return, here or at the end, top and left are left as the caller set them.
  if (!frmTop) return false;
  for (QWidget* w : frmTop->ChildWindows()) {
    if (w->objectName() != QString::fromLatin1(object_name.data(), static_cast<int>(object_name.size()))) continue;
    // A window inside the MDI area sits in a subwindow frame, and its own x and y are relative to
    // that frame. The frame's position is therefore used, and the widget's own only when it has no
    // frame.
    const QWidget* frame = SubWindowOf(w) ? static_cast<const QWidget*>(SubWindowOf(w)) : w;
    top = frame->y();
    left = frame->x();
    return true;
  }
  return false;
}

}  // namespace

// BuildControls gives progress_ its bar; here progress_ gets the flag that stops a scan. The
// cancel handler sets the same hill_.cancel as btnHCescClick, so both stop a scan in the same way.
TfrUmaRes::TfrUmaRes(JVLink* jvlink, QWidget* parent) : QWidget(parent), jvlink_(jvlink) {
  setObjectName(QStringLiteral("frUmaRes"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  BuildControls();
  progress_.BindCancelFlag(&hill_.cancel);
  SetCancelHandler(this, [this] { hill_.cancel = true; });
}

void TfrUmaRes::BuildControls() {
  lbl_frmID = MakeLabel(this, "lbl_frmID", QRect(0, 0, 10, 10));
  lbl_frmID->hide();
  lbl_Uname = MakeLabel(this, "lbl_Uname", QRect(8, 4, 170, 20), "", 16, true);
  lbl_seirei = MakeLabel(this, "lbl_seirei", QRect(182, 8, 44, 16), "", 13);
  lbl_color = MakeLabel(this, "lbl_color", QRect(228, 8, 44, 16), "", 13);
  lbl_toroku = MakeLabel(this, "lbl_toroku", QRect(274, 8, 36, 16), "", 13, true);
  lbl_ktnum = MakeLabel(this, "lbl_ktnum", QRect(668, 4, 90, 16));
  lbl_ktnum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lbl_Uname_EN = MakeLabel(this, "lbl_Uname_EN", QRect(8, 26, 300, 16));
  lbl_stable = MakeLabel(this, "lbl_stable", QRect(8, 44, 300, 16));
  lbl_Banushi = MakeLabel(this, "lbl_Banushi", QRect(8, 60, 300, 16));
  lbl_Farm = MakeLabel(this, "lbl_Farm", QRect(8, 76, 300, 16));
  lbl_Titi = MakeLabel(this, "lbl_Titi", QRect(8, 94, 300, 16));
  lbl_Haha = MakeLabel(this, "lbl_Haha", QRect(8, 110, 300, 16));
  lbl_Hati = MakeLabel(this, "lbl_Hati", QRect(8, 126, 300, 16));
  MakeLabel(this, nullptr, QRect(8, 144, 50, 16), "生年月日"_sjv);
  lbl_BYear = MakeLabel(this, "lbl_BYear", QRect(58, 144, 32, 16));  // four digits
  MakeLabel(this, nullptr, QRect(90, 144, 14, 16), "年"_sjv);
  lbl_BMonth = MakeLabel(this, "lbl_BMonth", QRect(104, 144, 16, 16));
  MakeLabel(this, nullptr, QRect(120, 144, 14, 16), "月"_sjv);
  lbl_BDay = MakeLabel(this, "lbl_BDay", QRect(134, 144, 16, 16));
  MakeLabel(this, nullptr, QRect(150, 144, 14, 16), "日"_sjv);
  MakeLabel(this, "lbl_HiraShuCap", QRect(176, 144, 72, 16), "平地収得賞金"_sjv);
  lbl_HiraShu = MakeLabel(this, "lbl_HiraShu", QRect(248, 144, 46, 16));
  lbl_HiraShu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  MakeLabel(this, "lbl_HiraShuYen", QRect(296, 144, 26, 16), "万円"_sjv);
  MakeLabel(this, "lbl_HiraHonCap", QRect(176, 158, 72, 16), "平地本賞金"_sjv);
  lbl_HiraHon = MakeLabel(this, "lbl_HiraHon", QRect(248, 158, 46, 16));
  lbl_HiraHon->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  MakeLabel(this, "lbl_HiraHonYen", QRect(296, 158, 26, 16), "万円"_sjv);
  lbl_yutitle = MakeLabel(this, "lbl_yutitle", QRect(8, 160, 90, 14), "馬名の意味由来"_sjv, 11);
  lbl_Yurai = MakeLabel(this, "lbl_Yurai", QRect(330, 158, 430, 16));
  // Moves the caption to stand directly above lbl_Yurai, which starts at the same x, 330, and 14
  // pixels further down.
  lbl_yutitle->move(330, 144);

  imgFuku = NewLabel(this);
  imgFuku->setObjectName(QStringLiteral("imgFuku"));
  imgFuku->setGeometry(316, 26, 49, 49);
  imgFuku->setScaledContents(true);
  btnRewrite = MakeButton(this, "btnRewrite", "再取得"_sjv, QRect(316, 78, 49, 20));
  btnRewrite->setToolTip(ToQString("勝負服画像を取得します"_sj));
  btnClose = MakeButton(this, "btnClose", "閉じる"_sjv, QRect(696, 24, 64, 22));

  summary = new HorseRecordSummaryPanel(this);
  // Replaces the object name that the panel's constructor gave itself.
  summary->setObjectName(QStringLiteral("pnlRecord"));
  summary->move(376, 24);

  pgcUma = new QTabWidget(this);
  pgcUma->setObjectName(QStringLiteral("pgcUma"));
  pgcUma->setGeometry(8, 176, 756, 363);
  tabRireki = new QWidget;
  tabRireki->setObjectName(QStringLiteral("tabRireki"));
  pgcUma->addTab(tabRireki, ToQString("成績"_sj));
  stgRc_rireki = new GridView(tabRireki);
  stgRc_rireki->setObjectName(QStringLiteral("stgRc_rireki"));
  stgRc_rireki->SetRowSelect(false);
  // The view keeps pointing at past_runs_; FormCreate fills that grid later and then calls
  // Refresh.
  stgRc_rireki->SetGrid(&past_runs_);
  stgRc_rireki->setGeometry(2, 2, 746, 330);
  tabPedigree = new QWidget;
  tabPedigree->setObjectName(QStringLiteral("tabPedigree"));
  pgcUma->addTab(tabPedigree, ToQString("血統表"_sj));
  pedigree = new PedigreePage(this, tabPedigree);
  pedigree->setGeometry(0, 0, 748, 336);
  tabSiblings = new QWidget;
  tabSiblings->setObjectName(QStringLiteral("tabSiblings"));
  pgcUma->addTab(tabSiblings, ToQString("兄弟"_sj));
  siblings = new SiblingsPage(this, tabSiblings);
  siblings->setGeometry(0, 0, 748, 336);
  BuildHillTab();
  BuildVideoTab();

  connect(btnClose, &QPushButton::clicked, this, [this] { CloseWindow(this); });
  connect(btnRewrite, &QPushButton::clicked, this, [this] { btnRewriteClick(); });
  connect(stgRc_rireki, &GridView::cellDoubleClicked, this, [this](int c, int r) { stgRc_rirekiDblClick(c, r); });
  connect(stgRc_rireki, &GridView::cellRightClicked, this,
          [this](int c, int r, QPoint pos) { stgRc_rirekiMouseDown(c, r, pos); });
}

// The pedigree must be loaded first, because the siblings page is given the result through
// pedigree->pedigree(). Both calls share one try block, so a file error in the first skips the
// second instead of listing siblings from a pedigree that was not loaded.
void TfrUmaRes::FillPedigreeTabs(int current_year) {
  try {
    pedigree->ShowPedigree(handover_.ketto_num);
    siblings->ShowSiblings(handover_.ketto_num, pedigree->pedigree(), current_year);
  } catch (const FileError& error) {
    record_ui::ShowFileError(error, this);
  }
}

void TfrUmaRes::BuildHillTab() {
  tabHill = new QWidget;
  tabHill->setObjectName(QStringLiteral("tabHill"));
  pgcUma->addTab(tabHill, ToQString("坂路調教"_sj));
  dtpHCfrom = new QDateEdit(tabHill);
  dtpHCfrom->setObjectName(QStringLiteral("dtpHCfrom"));
  dtpHCfrom->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  dtpHCfrom->setCalendarPopup(true);
  dtpHCfrom->setGeometry(8, 6, 100, 22);
  MakeLabel(tabHill, nullptr, QRect(112, 8, 16, 18), "～"_sjv);
  dtpHCto = new QDateEdit(tabHill);
  dtpHCto->setObjectName(QStringLiteral("dtpHCto"));
  dtpHCto->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  dtpHCto->setCalendarPopup(true);
  dtpHCto->setGeometry(130, 6, 100, 22);
  btnHCget = MakeButton(tabHill, "btnHCget", "一覧取得"_sjv, QRect(240, 6, 80, 22));
  btnHCget->setToolTip(ToQString("指定範囲の坂路調教情報を取得します"_sj));
  btnHCesc = MakeButton(tabHill, "btnHCesc", "取得中止"_sjv, QRect(330, 6, 80, 22));
  // Shown only while btnHCgetClick is scanning; the scan made on opening runs without it.
  btnHCesc->hide();
  pgcHC = new QProgressBar(tabHill);
  pgcHC->setObjectName(QStringLiteral("pgcHC"));
  pgcHC->setGeometry(420, 10, 220, 12);
  pgcHC->setTextVisible(false);
  // The range 0 to 1 with value 0 draws an empty bar. With 0 to 0 Qt would show a moving busy
  // indicator instead.
  pgcHC->setRange(0, 1);
  pgcHC->setValue(0);
  progress_.SetBar(pgcHC);
  stxtHCnum = MakeLabel(tabHill, "stxtHCnum", QRect(650, 8, 50, 18));
  stxtHCnum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  MakeLabel(tabHill, nullptr, QRect(704, 8, 20, 18), "件"_sjv);
  stgHClist = new GridView(tabHill);
  stgHClist->setObjectName(QStringLiteral("stgHClist"));
  stgHClist->SetRowSelect(false);
  stgHClist->SetGrid(&hill_.stgHClist);
  stgHClist->setGeometry(2, 34, 746, 298);
  connect(btnHCget, &QPushButton::clicked, this, [this] { btnHCgetClick(); });
  connect(btnHCesc, &QPushButton::clicked, this, [this] { btnHCescClick(); });
  connect(stgHClist, &GridView::headerDoubleClicked, this, [this](int c, int) { stgHClistHeaderDblClick(c); });
}

void TfrUmaRes::BuildVideoTab() {
  tabVideo = new QWidget;
  tabVideo->setObjectName(QStringLiteral("tabVideo"));
  pgcUma->addTab(tabVideo, ToQString("調教映像"_sj));
  btnMvlstGet = MakeButton(tabVideo, "btnMvlstGet", "映像情報取得"_sjv, QRect(8, 6, 100, 22));
  btnMvlstGet->setToolTip(ToQString("調教映像の公開状況を確認して一覧を作成します"_sj));
  stxtMvNum = MakeLabel(tabVideo, "stxtMvNum", QRect(116, 8, 40, 18));
  stxtMvNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  MakeLabel(tabVideo, nullptr, QRect(160, 8, 20, 18), "件"_sjv);
  stgChMovList = new GridView(tabVideo);
  stgChMovList->setObjectName(QStringLiteral("stgChMovList"));
  stgChMovList->SetGrid(&videos_.stgChMovList);
  stgChMovList->setGeometry(2, 34, 300, 298);
  connect(btnMvlstGet, &QPushButton::clicked, this, [this] { btnMvlstGetClick(); });
  // The button follows the training_video state each time the settings notice is answered, so a
  // change made while the window is open takes effect. FormCreate sets its first state from
  // VideoEnabled.
  AnswerVideoSettingsNotice(this, jvlink_, {},
                            [this](const VideoButtonStates& states) { btnMvlstGet->setEnabled(states.training_video); });
  connect(stgChMovList, &GridView::cellDoubleClicked, this, [this](int, int r) { stgChMovListDblClick(r); });
  connect(stgChMovList, &GridView::cellRightClicked, this,
          [this](int c, int r, QPoint pos) { stgChMovListMouseDown(c, r, pos); });
}

// Fills the window from the hand-over and expects to run after the window has been put into its
// frame, since the foal layout resizes that frame. The steps depend on each other: the profile
// decides the header and the layout, and the run count feeds the record summary.
void TfrUmaRes::FormCreate(const HorseHandover& handover) {
  lbl_frmID->setText(QString::number(list_window::NumberWindow(this)));
  // Kept as a member because later actions, such as a new hill scan or a double-click on a run,
  // still need the horse's number and name.
  handover_ = handover;
  hill_.cancel = false;
  SetText(lbl_Uname, handover_.name);
  SetText(lbl_ktnum, handover_.ketto_num);
  const DateTime today = Now();
  try {
    profile_ = kelto::ShowHorseProfile(handover_, today.year);
    ShowHorseProfile();
    const int rows = FillPastRuns(past_runs_, handover_);
    summary->ShowRecordSummary(rows, CourseCodeToName(handover_.card_jyo_cd), handover_.card_course_key);
  } catch (const FileError& error) {
    record_ui::ShowFileError(error, this);
  }
  stgRc_rireki->Refresh();
  FillPedigreeTabs(today.year);

  // Hill training of the month before the reference date, without the cancel button.
  const auto [from, to] = HillTrainingDefaultRange(handover_, DateToYmd(today));
  // The fields show the range that is scanned next, so pressing the button without changing them
  // asks for the same days. The scan itself gets the original texts, not the dates read back.
  dtpHCfrom->setDate(ToQDateYmd(from));
  dtpHCto->setDate(ToQDateYmd(to));
  // Calls the scan directly, without the busy guard, the UI lock or the hiding of the grid that
  // btnHCgetClick adds.
  RunHillScan(from, to);

  btnMvlstGet->setEnabled(VideoEnabled);
  stgChMovList->Refresh();

  // A foal has its prize and record fields hidden by ShowHorseProfile, so the tabs move up over
  // that space and the pedigree is opened first instead of the past runs.
  if (profile_.foal) {
    SetWindowCaption(this, "産駒データ - "_sj + handover_.name);
    pgcUma->move(8, 90);
    if (QMdiSubWindow* sub = SubWindowOf(this)) sub->resize(sub->width(), kFoalWindowHeight);
    pgcUma->setCurrentWidget(tabPedigree);
  } else {
    SetWindowCaption(this, "競走馬データ - "_sj + handover_.name);
    pgcUma->setCurrentWidget(tabRireki);
  }
  AddWindowMenuItem(this);
}

// Copies the texts of profile_ into the labels, then adapts the header for a foal and loads the
// silks. It relies on profile_ having been filled just before, and it can pass a FileError from
// MarkStoredHorseLabel up to FormCreate.
void TfrUmaRes::ShowHorseProfile() {
  const HorseProfile& p = profile_;
  SetText(lbl_Uname_EN, p.lbl_Uname_EN);
  SetText(lbl_seirei, p.lbl_seirei);
  SetText(lbl_color, p.lbl_color);
  SetText(lbl_toroku, p.lbl_toroku);
  SetText(lbl_stable, p.lbl_stable);
  SetText(lbl_Banushi, p.lbl_Banushi);
  SetPlainToolTip(lbl_Banushi, p.owner_hint);
  SetText(lbl_Farm, p.lbl_Farm);
  SetPlainToolTip(lbl_Farm, p.breeder_hint);
  SetText(lbl_Titi, p.lbl_Titi);
  SetText(lbl_Haha, p.lbl_Haha);
  SetText(lbl_Hati, p.lbl_Hati);
  SetText(lbl_BYear, p.lbl_BYear);
  SetText(lbl_BMonth, p.lbl_BMonth);
  SetText(lbl_BDay, p.lbl_BDay);
  SetText(lbl_HiraShu, p.lbl_HiraShu);
  SetText(lbl_HiraHon, p.lbl_HiraHon);
  lbl_yutitle->setVisible(p.yurai_shown);
  SetText(lbl_Yurai, p.lbl_Yurai);
  if (p.has_um_line) MarkStoredHorseLabel(lbl_Uname, handover_.ketto_num);
  if (p.foal) {
    // The name label grows from 170 to 190 and so ends at x 198. The two labels after it move
    // right, from 182 to 224 and from 228 to 272, to stay clear of it.
    lbl_Uname->resize(190, lbl_Uname->height());
    lbl_seirei->move(224, lbl_seirei->y());
    lbl_color->move(272, lbl_color->y());
    lbl_toroku->hide();
    // These captions have no member pointers, so they are looked up by the object names set in
    // BuildControls. Renaming one there would leave it visible here.
    for (const char* name : {"lbl_HiraShuCap", "lbl_HiraShuYen", "lbl_HiraHonCap", "lbl_HiraHonYen"})
      if (auto* l = findChild<QLabel*>(QString::fromLatin1(name))) l->hide();
    lbl_HiraShu->hide();
    lbl_HiraHon->hide();
    summary->hide();
  }
  // Without a JVLink object no silks can be fetched, so the button goes too; btnRewriteClick would
  // return at once.
  if (jvlink_) ShowSilks(kelto::ShowSilks(*jvlink_, JVLinkVersionNumber(), profile_));
  else btnRewrite->hide();
}

void TfrUmaRes::ShowSilks(const SilksResult& silks) {
  btnRewrite->setVisible(silks.rewrite_shown);
  SetPlainToolTip(imgFuku, silks.hint);
  // An empty path means there is no new picture. The button and the hint have been updated by
  // then, and the present image stays.
  if (silks.picture.empty()) return;
  QPixmap picture;
  if (picture.load(QString::fromStdString(silks.picture))) imgFuku->setPixmap(picture);
  // The pixmap holds its own decoded copy, so the file can go once load has returned. It is
  // removed even when loading failed, so a temporary file is not left behind.
  if (silks.delete_after_load) RemoveFile(silks.picture);
}

void TfrUmaRes::btnRewriteClick() {
  if (!jvlink_) return;
  // Fetches the picture anew and updates image and hint as ShowSilks does, but leaves the button's
  // visibility alone.
  const SilksResult silks = RewriteSilks(*jvlink_, profile_);
  SetPlainToolTip(imgFuku, silks.hint);
  if (!silks.picture.empty()) {
    QPixmap picture;
    if (picture.load(QString::fromStdString(silks.picture))) imgFuku->setPixmap(picture);
    if (silks.delete_after_load) RemoveFile(silks.picture);
  }
  stgRc_rireki->setFocus();
}

void TfrUmaRes::stgRc_rirekiDblClick(int col, int row) {
  const QWidget* frame = SubWindowOf(this) ? static_cast<const QWidget*>(SubWindowOf(this)) : this;
  // Sets the shared opener position before the record window is created, measured from the outer
  // frame when there is one.
  OpenerTop = frame->y();
  OpenerLeft = frame->x();
  std::string form;
  try {
    form = PreparePastRunDoubleClick(past_runs_, col, row, handover_.ketto_num);
  } catch (const FileError& error) {
    record_ui::ShowFileError(error, this);
    // After a read error nothing is opened, since the preparation for the target window did not
    // finish.
    return;
  }
  // An empty name means that the clicked cell leads to no window.
  if (form.empty()) return;
  OpenRegisteredWindow(form, this);
  stgRc_rireki->Refresh();
}

void TfrUmaRes::stgRc_rirekiMouseDown(int col, int row, QPoint global_pos) {
  const HorseRunPopup target = PastRunPopupTarget(past_runs_, col, row);
  // The shared popup sets PopupRaceKey and the card's hand-over from the key; an empty key shows nothing.
  ShowRaceVideoPopup(this, target.race_key, target.label, global_pos, RaceVideoPopupStyle::kHorseWindow);
}

// Used both on opening and by the button. The caller clears hill_.cancel beforehand. The count and
// the grid are refreshed even after a file error, so the view matches what hill_ holds at that
// point.
void TfrUmaRes::RunHillScan(const std::string& from, const std::string& to) {
  try {
    hill_.LoadHillTraining(handover_.ketto_num, from, to, progress_);
  } catch (const FileError& error) {
    record_ui::ShowFileError(error, this);
  }
  ShowHillCount();
}

void TfrUmaRes::ShowHillCount() {
  SetText(stxtHCnum, hill_.stxtHCnum);
  stgHClist->Refresh();
}

void TfrUmaRes::btnHCgetClick() {
  hill_.cancel = false;
  const std::string from = YmdOf(dtpHCfrom), to = YmdOf(dtpHCto);
  // Compares the dates as year-month-day numbers, whose order is date order: from 20240501 to
  // 20240430 returns without scanning, while a range of a single day goes through.
  if (StrToIntDef(to, 0) < StrToIntDef(from, 0)) return;
  // The guard refuses a second scan while the window is busy. Both guards live until the method
  // returns, so the rest of the program stays locked until the controls below are usable again;
  // they are then released in reverse order.
  BusyGuard busy(this);
  if (!busy.entered()) return;
  UiLockGuard lock(WindowTag(this));
  for (QWidget* w : std::initializer_list<QWidget*>{dtpHCfrom, dtpHCto, btnHCget}) w->setEnabled(false);
  // Hidden while the scan refills the grid behind it, and shown again once RunHillScan has
  // refreshed the view.
  stgHClist->hide();
  btnHCesc->show();
  // RunHillScan handles a FileError itself, so the lines that restore the controls are reached
  // after a failed scan as well.
  RunHillScan(from, to);
  btnHCesc->hide();
  for (QWidget* w : std::initializer_list<QWidget*>{dtpHCfrom, dtpHCto, btnHCget}) w->setEnabled(true);
  stgHClist->show();
}

// Only raises the flag. The scan stops when it next notices it, and btnHCgetClick then restores
// the controls.
void TfrUmaRes::btnHCescClick() { hill_.cancel = true; }

void TfrUmaRes::stgHClistHeaderDblClick(int col) {
  stgHClist->setEnabled(false);
  hill_.SortHillTraining(col);
  stgHClist->setEnabled(true);
  stgHClist->Refresh();
}

void TfrUmaRes::btnMvlstGetClick() {
  if (!jvlink_) return;
  const std::string message =
      videos_.LoadTrainingVideoList(*jvlink_, Trim(FromQString(lbl_ktnum->text())), handover_.name);
  SetText(stxtMvNum, videos_.stxtMvNum);
  stgChMovList->Refresh();
  if (!message.empty()) ShowMessage(message, MessageIcon::kError, MessageButtons::kOk, this);
}

void TfrUmaRes::stgChMovListDblClick(int row) {
  // Row 0 is the heading, so playable rows start at 1. Column 4 of a row holds the key that is
  // passed to the player.
  if (!VideoEnabled || !jvlink_ || row < 1) return;
  const std::string message = PlayTrainingVideo(*jvlink_, videos_.stgChMovList.Cell(4, row));
  if (!message.empty()) ShowMessage(message, MessageIcon::kError, MessageButtons::kOk, this);
}

void TfrUmaRes::stgChMovListMouseDown(int, int row, QPoint global_pos) {
  if (row < 1) return;
  const Grid& g = videos_.stgChMovList;
  // The key is stored in the shared PopupRaceKey because the menu action carries no row;
  // pmnPlayCHVTRClick reads it from there.
  PopupRaceKey = g.Cell(4, row);
  if (g.Cell(0, row).empty()) return;
  QMenu menu(this);
  QAction* play = menu.addAction(ToQString("調教映像を再生 ["_sj + g.Cell(0, row) + "] (&R)"));
  play->setObjectName(QStringLiteral("pmnPlayCHVTR"));
  play->setEnabled(VideoEnabled);
  connect(play, &QAction::triggered, this, [this] { pmnPlayCHVTRClick(); });
  // exec returns only after the menu has closed, so the local menu and its action exist for as
  // long as the user can choose.
  menu.exec(global_pos);
}

void TfrUmaRes::pmnPlayCHVTRClick() {
  // Checked again here, although the menu entry is already disabled without VideoEnabled, because
  // a missing JVLink object does not disable it.
  if (!VideoEnabled || !jvlink_) return;
  const std::string message = PlayTrainingVideo(*jvlink_, PopupRaceKey);
  if (!message.empty()) ShowMessage(message, MessageIcon::kError, MessageButtons::kOk, this);
}

// Escape takes the same way out as the close button, so closeEvent still decides whether the
// window may close now.
void TfrUmaRes::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    CloseWindow(this);
    return;
  }
  QWidget::keyPressEvent(event);
}

void TfrUmaRes::closeEvent(QCloseEvent* event) {
  // During a hill scan the close is put off before anything is cleared, because the scan is still
  // writing to hill_.
  if (DeferCloseIfBusy(this, event)) return;
  past_runs_.ClearCells();
  hill_.stgHClist.ClearCells();
  videos_.stgChMovList.ClearCells();
  EnableUIByCaption("", true);
  event->accept();
}

// The factory keeps the JVLink pointer and passes it to each window it makes, so the object must
// outlive them all. The pointer may be null; the window then works without silks and videos.
void RegisterHorseWindow(JVLink* jvlink) {
  RegisterWindowClass("TfrUmaRes", [jvlink](QWidget* owner) -> QWidget* {
    // OpenWindowPosition is passed in as the way to look up where a named window stands, which
    // keeps the hand-over code free of widgets.
    const HorseHandover handover = TakeHorseHandover(OpenWindowPosition);
    auto* window = new TfrUmaRes(jvlink);
    if (QMdiSubWindow* sub = CreateMdiChild(window, "frUmaRes")) {
      sub->setGeometry(handover.left, handover.top, kWindowWidth, kWindowHeight);
      sub->show();
    } else {
      // Without an MDI frame the window stands alone, and this attribute makes Qt delete it when
      // it closes.
      window->setAttribute(Qt::WA_DeleteOnClose);
      window->setGeometry(handover.left, handover.top, kWindowWidth, kWindowHeight);
      window->show();
    }
    if (owner) SetWindowOwner(window, owner);
    // FormCreate can show messages and run a scan, and the window might be closed and deleted
    // meanwhile. The QPointer then turns null, so the caller gets null instead of a dangling
    // pointer.
    QPointer<TfrUmaRes> alive(window);
    window->FormCreate(handover);
    return alive.data();
  });
}

}  // namespace kelto
