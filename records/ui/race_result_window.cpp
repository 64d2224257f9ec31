/*
 * Shows the stored result of one race and lets the user step to the race before or after it, play
 * its video or open further windows from it. result_ holds the data: the functions of
 * records/race_result.h fill it, ShowResult copies it to the widgets and UpdateVideoButton then
 * asks the data control about that race. FormCreate must follow construction, because it reads
 * which race to show from the hand-over variables. A FileError is caught where it arises and shown
 * in a message box, so the window stays open.
 */
#include "records/ui/race_result_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

#include "acquire/realtime_fetch.h"
#include "acquire/settings_file.h"
#include "acquire/ui/video_settings_notice.h"
#include "platform/fs/files.h"
#include "platform/jvlink/jvlink.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/fonts.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/record_widgets.h"
#include "platform/ui/window_registry.h"
#include "racecard/race_video_popup.h"
#include "racecard/ui/race_list_window.h"
#include "platform/ui/list_window_frame.h"
#include "records/ui/result_edit_dialog.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;
using record_ui::MakeButton;
using record_ui::MakeLabel;

namespace {

constexpr int kResultWidth = 775;
constexpr int kResultHeight = 510;
constexpr std::string_view kTrackAdjustForm = "TfrBbAdj";

// The function-local static is built on first use, so a player can be set at any point of
// start-up. An empty function stands for the default player.
ResultVideoPlayer& VideoPlayer() {
  static ResultVideoPlayer player;
  return player;
}

// Asks again whether a video exists, as the answer may have changed since the button was enabled.
// Zero or a negative answer only disables the button; a failed playback is reported, and an empty
// text means there is nothing to report.
void DefaultPlayVideo(TfrResult& window, JVLink& jvlink, const std::string& race_key) {
  if (jvlink.HasRaceVideo(race_key) <= 0) {
    window.btnVtr->setEnabled(false);
    return;
  }
  const std::string text = RaceVideoPlayMessage(jvlink.PlayRaceVideo(race_key));
  if (!text.empty()) ShowMessage(text, MessageIcon::kError, MessageButtons::kOk, &window);
}

// The exception text is UTF-8 while ShowMessage takes CP932, hence the conversion.
void ShowFileError(const FileError& e, QWidget* parent) {
  ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError, MessageButtons::kOk, parent);
}

}  // namespace

void SetResultVideoPlayer(ResultVideoPlayer player) { VideoPlayer() = std::move(player); }

TfrResult::TfrResult(JVLink* jvlink, QWidget* parent) : QWidget(parent), jvlink_(jvlink) {
  setObjectName(QStringLiteral("frResult"));
  setWindowTitle(ToQString("レース結果"_sjv));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  // The content is fixed at 765 x 480, 10 and 30 pixels less than the 775 x 510 given to the MDI
  // sub window, which leaves room for its frame and title. The payout list reaches 762 x 476, so
  // there is little space left for more widgets.
  setFixedSize(kResultWidth - 10, kResultHeight - 30);
  BuildControls();
  // The labels are read from result_ at the time of the call, so after a step they are those of
  // the race now shown.
  AnswerVideoSettingsNotice(
      this, jvlink_, [this] { return VideoWindowLabels{result_.lbl_Date, result_.lbl_RaceNum, result_.lbl_h_time}; },
      [this](const VideoButtonStates& states) { btnVtr->setEnabled(states.race_video); });
}

TfrResult::~TfrResult() = default;

QAbstractButton* TfrResult::RaceVideoButton() { return btnVtr; }

void TfrResult::BuildControls() {
  lbl_RaceNum = MakeLabel(this, "lbl_RaceNum", QRect(8, 4, 84, 22), {}, 18, true);
  lbl_RaceName = MakeLabel(this, "lbl_RaceName", QRect(96, 4, 330, 22), {}, 18, true);
  lbl_Date = MakeLabel(this, "lbl_Date", QRect(8, 30, 64, 16), {}, 13);
  lbl_h_time = MakeLabel(this, "lbl_h_time", QRect(76, 30, 48, 16), {}, 13, true);
  lbl_Crs = MakeLabel(this, "lbl_Crs", QRect(128, 30, 96, 16), {}, 13, true);
  lbl_RaCond = MakeLabel(this, "lbl_RaCond", QRect(228, 30, 170, 16), {}, 13);
  lbl_biko = MakeLabel(this, "lbl_biko", QRect(400, 30, 355, 16), {}, 12);
  lbl_biko->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The loop goes through the addresses of the members, since it has to assign the new labels to
  // them. The real object names follow below.
  for (QLabel** hidden : {&lbl_ShName, &lbl_Fid, &lbl_frmID}) {
    *hidden = MakeLabel(this, "", QRect(0, 0, 10, 10));
    (*hidden)->hide();
  }
  lbl_ShName->setObjectName(QStringLiteral("lbl_ShName"));
  lbl_Fid->setObjectName(QStringLiteral("lbl_Fid"));
  lbl_frmID->setObjectName(QStringLiteral("lbl_frmID"));

  btnPrev = MakeButton(this, "btnPrev", "前"_sjv, QRect(432, 3, 34, 24));
  btnNext = MakeButton(this, "btnNext", "次"_sjv, QRect(468, 3, 34, 24));
  btnVtr = MakeButton(this, "btnVtr", "VTR", QRect(510, 3, 50, 24));
  btnVtr->setStatusTip(ToQString("レース動画を再生します"_sjv));
  btnBbAdj = MakeButton(this, "btnBbAdj", "調整"_sjv, QRect(562, 3, 50, 24));
  btnBbAdj->setStatusTip(ToQString("馬場データを調整するための画面を開きます"_sjv));
  btnClose = MakeButton(this, "btnClose", "閉じる"_sjv, QRect(680, 3, 75, 24));

  stgRList = new GridView(this);
  stgRList->setObjectName(QStringLiteral("stgRList"));
  stgRList->SetRowSelect(false);
  stgRList->setGeometry(4, 52, 614, 372);
  // The columns are set up before the grid gets the list. From then on the widget draws
  // result_.stgRList directly, and a change there needs only a Refresh.
  SetupResultGrid(result_);
  stgRList->SetGrid(&result_.stgRList);

  lstHarai = new QListWidget(this);
  lstHarai->setObjectName(QStringLiteral("lstHarai"));
  lstHarai->setGeometry(622, 52, 140, 424);
  lstHarai->setFont(ProgramFont("ＭＳ ゴシック"_sj, 12));

  MakeLabel(this, "Label3cnr", QRect(8, 430, 40, 16), "３角："_sjv);
  stxt3cnr = MakeLabel(this, "stxt3cnr", QRect(48, 430, 570, 16));
  MakeLabel(this, "Label4cnr", QRect(8, 446, 40, 16), "４角："_sjv);
  stxt4cnr = MakeLabel(this, "stxt4cnr", QRect(48, 446, 570, 16));
  MakeLabel(this, "LabelMae", QRect(8, 462, 100, 16), "スタート(3F/4F)"_sjv);
  stxtMae = MakeLabel(this, "stxtMae", QRect(110, 462, 100, 16));
  MakeLabel(this, "LabelAgari", QRect(230, 462, 100, 16), "上がり  (3F/4F)"_sjv);
  stxtAgari = MakeLabel(this, "stxtAgari", QRect(332, 462, 100, 16));

  connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
  connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnVtr, &QPushButton::clicked, this, [this] { btnVtrClick(); });
  connect(btnBbAdj, &QPushButton::clicked, this, [this] { btnBbAdjClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
  connect(stgRList, &GridView::cellDoubleClicked, this, [this](int col, int row) { stgRListDblClick(col, row); });
}

// Copies result_ to the widgets. A new text label needs only a further pair in the table. The
// window number labels are left out because they belong to the window and not to the race.
void TfrResult::ShowResult() {
  const std::pair<QLabel*, const std::string*> labels[] = {
      {lbl_Date, &result_.lbl_Date},     {lbl_RaceNum, &result_.lbl_RaceNum}, {lbl_h_time, &result_.lbl_h_time},
      {lbl_Crs, &result_.lbl_Crs},       {lbl_RaCond, &result_.lbl_RaCond},   {lbl_RaceName, &result_.lbl_RaceName},
      {lbl_biko, &result_.lbl_biko},     {lbl_ShName, &result_.lbl_ShName},   {stxt3cnr, &result_.stxt3cnr},
      {stxt4cnr, &result_.stxt4cnr},     {stxtMae, &result_.stxtMae},         {stxtAgari, &result_.stxtAgari}};
  for (const auto& [label, text] : labels) label->setText(ToQString(*text));
  lstHarai->clear();
  for (const std::string& line : result_.lstHarai) lstHarai->addItem(ToQString(line));
  stgRList->Refresh();
  // Puts the cursor back on the first cell, so a step does not keep the position from the previous
  // race.
  stgRList->SetCurrentCell(0, 0);
  btnPrev->setEnabled(result_.prev_enabled);
  btnNext->setEnabled(result_.next_enabled);
  btnBbAdj->setEnabled(result_.bbadj_enabled && IsWindowClassRegistered(kTrackAdjustForm));
  SetWindowCaption(this, result_.caption);
}

// Builds the race key from result_, so it has to run after result_ holds the race to show. Without
// a data control, or with video switched off, the button stays disabled and the control is not
// asked.
void TfrResult::UpdateVideoButton() {
  bool enabled = false;
  if (VideoEnabled && jvlink_) enabled = jvlink_->HasRaceVideo(ResultRaceKey(result_).Text()) > 0;
  btnVtr->setEnabled(enabled);
}

void TfrResult::FormCreate() {
  const int number = list_window::NumberWindow(this);
  lbl_frmID->setText(QString::number(number));
  lbl_Fid->setText(QString::number(number));

  // The hand-over variables are shared by the windows of the program, so they are copied before
  // anything else here can open a window or message box.
  const ResultOpening opening = ResultOpeningFromHandover();
  caller_ = opening.caller;
  // Inside the MDI area the sub window is what has to move; moving this widget would only shift it
  // within its frame.
  QWidget* placed = SubWindowOf(this) ? static_cast<QWidget*>(SubWindowOf(this)) : this;
  placed->move(opening.left, opening.top);
  try {
    OpenRaceResult(result_, opening.key, caller_);
  } catch (const FileError& e) {
    ShowFileError(e, this);
  }
  ShowResult();
  UpdateVideoButton();
  AddWindowMenuItem(this);
}

// Passed to StepRaceResult as a callback, for a race that needs fetching. Results are fetched
// before odds, and an open race list is then refreshed so that it shows the new state too. Without
// a data control nothing is fetched.
void TfrResult::FetchResults(const CardRaceKey& key) {
  if (!jvlink_) return;
  RealtimeFetch fetch{*jvlink_, [this](const std::string& text, MessageIcon icon) {
                        ShowMessage(text, icon, MessageButtons::kOk, this);
                      }, {}};
  FetchRealtimeResults(fetch, key.year, key.month_day, key.jyo_cd, key.race_num);
  FetchRealtimeOdds(fetch, nullptr, kResultCallerOwn, key.year, key.month_day, key.jyo_cd, key.race_num);
  if (RaceListOpen)
    if (TfrRcSel* list = RaceListWindow()) list->RefreshLists();
}

void TfrResult::Step(bool next) {
  // Disabled for the length of the step, so a second click cannot start another one while result_
  // is changing.
  btnPrev->setEnabled(false);
  btnNext->setEnabled(false);
  btnVtr->setEnabled(false);
  // This value remains when a FileError cuts the step short. ShowResult is then skipped and the
  // labels keep the race they had.
  ResultStep step = ResultStep::kNoRace;
  try {
    step = StepRaceResult(result_, next, [this](const CardRaceKey& key) { FetchResults(key); });
  } catch (const FileError& e) {
    result_.prev_enabled = result_.next_enabled = true;
    ShowFileError(e, this);
  }
  // Only a race really shown changes the caller name, whereas each outcome but kNoRace is drawn.
  if (step == ResultStep::kShown) caller_ = std::string(kResultCallerOwn);
  if (step != ResultStep::kNoRace) ShowResult();
  btnPrev->setEnabled(true);
  btnNext->setEnabled(true);
  UpdateVideoButton();
  // ShowResult may have set the caption of another race, so the menu entry has to follow it.
  RenameWindowMenuItem(WindowTag(this), WindowCaption(this));
}

void TfrResult::btnPrevClick() { Step(false); }
void TfrResult::btnNextClick() { Step(true); }

void TfrResult::btnVtrClick() {
  if (!VideoEnabled || !jvlink_) return;
  const std::string key = ResultRaceKey(result_).Text();
  // The first call fetches the stored function, the second runs it.
  if (VideoPlayer()) VideoPlayer()(*this, *jvlink_, key);
  else DefaultPlayVideo(*this, *jvlink_, key);
}

void TfrResult::btnBbAdjClick() {
  const QWidget* placed = SubWindowOf(this) ? static_cast<const QWidget*>(SubWindowOf(this)) : this;
  // The position, date and race label are handed over in shared variables, so they must be set
  // before the window opens.
  OpenerTop = placed->geometry().top();
  OpenerLeft = placed->geometry().left();
  TrackAdjustDate = TrimSpaces(result_.lbl_Date);
  TrackAdjustRaceLabel = TrimSpaces(result_.lbl_RaceNum);
  OpenRegisteredWindow(kTrackAdjustForm, this);
}

void TfrResult::btnCloseClick() {
  if (QMdiSubWindow* sub = SubWindowOf(this)) sub->close();
  else close();
}

// PrepareResultDoubleClick picks the form for the cell and may read files. An empty name means
// there is nothing to open. The editor runs modally, and the grid is redrawn only when it reports
// a change; other forms open through the registry if they are known there.
void TfrResult::stgRListDblClick(int col, int row) {
  const QWidget* placed = SubWindowOf(this) ? static_cast<const QWidget*>(SubWindowOf(this)) : this;
  OpenerTop = placed->geometry().top();
  OpenerLeft = placed->geometry().left();
  std::string form;
  try {
    form = PrepareResultDoubleClick(result_, col, row);
  } catch (const FileError& e) {
    ShowFileError(e, this);
    return;
  }
  if (form.empty()) return;
  if (form == kResultEditForm) {
    if (RunResultEditDialog(this)) stgRList->Refresh();
    return;
  }
  if (IsWindowClassRegistered(form)) OpenRegisteredWindow(form);
}

void TfrResult::closeEvent(QCloseEvent* event) {
  result_.stgRList.ClearCells();
  stgRList->Refresh();
  result_.lstHarai.clear();
  lstHarai->clear();
  EnableUIByCaption("", true);
  event->accept();
}

// The factory keeps the jvlink pointer for later openings, so a control passed here must outlive
// them.
void RegisterRaceResultWindows(JVLink* jvlink) {
  RegisterWindowClass("TfrResult", [jvlink](QWidget* owner) -> QWidget* {
    auto* window = new TfrResult(jvlink);
    if (QMdiSubWindow* sub = CreateMdiChild(window, "frResult")) {
      // The content has a fixed size, so maximizing would only add empty space.
      sub->setWindowFlags(sub->windowFlags() & ~Qt::WindowMaximizeButtonHint);
      sub->resize(kResultWidth, kResultHeight);
      sub->show();
    } else {
      // Without an MDI sub window nothing else would delete the window, so it deletes itself on
      // closing.
      window->setAttribute(Qt::WA_DeleteOnClose);
      window->show();
    }
    if (owner) SetWindowOwner(window, owner);
    // FormCreate can show a message box, and the window may be closed and deleted meanwhile. The
    // QPointer then returns null and not a dangling pointer.
    QPointer<TfrResult> alive(window);
    window->FormCreate();
    return alive.data();
  });
  RegisterResultEditDialog();
}

}  // namespace kelto
