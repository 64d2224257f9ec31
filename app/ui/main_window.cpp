/*
 * Runs the main window: its menus, its start-up and shut-down, two timers and the upkeep of its
 * saved rectangle. One static table describes the menu items, and a click is looked up there by
 * item name to find the registered window to open. FormCreate must succeed before the window is
 * shown; the first show event then opens the race list and lets the one-time update check go
 * ahead. From that show on, moves and resizes in the normal state are remembered, so that
 * maximising can save the rectangle to return to.
 */
#include "app/ui/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <vector>

#include "acquire/settings_file.h"
#include "app/race_video_poll.h"
#include "app/window_placement.h"
#include "platform/fs/files.h"
#include "platform/jvlink/jvlink.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/fonts.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/race_video_target.h"
#include "platform/ui/window_registry.h"
#include "store/folders.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The values index the menu list in BuildMenus, so their order must match the two arrays there.
enum TopMenu { kFile, kDsp, kSch, kSet, kUpd, kHelp };

struct MenuEntry {
  TopMenu menu;
  std::string_view text;  // CP932; empty for a separator
  std::string_view name;
  std::string_view form;  // registry name; empty for the window's own items
  std::string_view hint = {};
};

// Every fixed item of the six menus, in menu order, with the separators where they stand.
const std::vector<MenuEntry>& MenuEntries() {
  // Built once and never changed, so the pointers FindEntry hands out and the views taken from
  // them stay valid for the rest of the run.
  static const std::vector<MenuEntry> entries = {
      {kFile, "出馬表をCSV出力(&C)"_sjv, "mnuCsvOut", "RaceCardCsvExport"},
      {kFile, "出馬表をPDF出力(&P)"_sjv, "mnuPdfOut", "TfrPdfWrite"},
      {kFile, "出馬表をHTML出力(&H)"_sjv, "mnuHtmOut", "TfrHtmWrite"},
      {kFile, "", "", ""},
      {kFile, "地方重賞予想(&T)"_sjv, "mnuKariShutuba", "TfrSrch"},
      {kFile, "予想結果の集計(&S)"_sjv, "mnuYosoKensho", "TfrShkMain"},
      {kFile, "重賞一覧を開く(&G)"_sjv, "mnuGrdList", "TfrGrcList"},
      {kFile, "WIN5一覧を開く(&W)"_sjv, "mnuWFList", "TfrWFList"},
      {kFile, "", "", ""},
      {kFile, "終了(&X)"_sjv, "mnuExit", ""},

      {kDsp, "レース一覧(&R)"_sjv, "mnuRce", "TfrRcSel"},
      {kDsp, "", "", ""},

      {kSch, "競走馬の検索(&H)"_sjv, "mnuUmaSch", "TfrUmaSch"},
      {kSch, "レースの検索(&R)"_sjv, "mnuRceSch", "TfrRceSch"},
      {kSch, "産駒の検索(&K)"_sjv, "mnuSkdSch", "TfrSkdSch"},
      {kSch, "", "", ""},
      {kSch, "レコードタイム一覧(&C)"_sjv, "mnuRecList", "TfrRecList"},
      {kSch, "", "", ""},
      {kSch, "騎手一覧を開く(&J)"_sjv, "mnuKshList", "TfrKshList"},
      {kSch, "調教師一覧を開く(&T)"_sjv, "mnuChoList", "TfrChoList"},
      {kSch, "馬主一覧を開く(&O)"_sjv, "mnuBnuList", "TfrBnList"},
      {kSch, "生産者一覧を開く(&B)"_sjv, "mnuBreList", "TfrBrList"},
      {kSch, "", "", ""},
      {kSch, "坂路調教一覧を開く(&N)"_sjv, "mnuHcList", "TfrHcList"},
      {kSch, "調教映像一覧を開く(&M)"_sjv, "mnuMvList", "TfrMvList"},
      {kSch, "", "", ""},
      {kSch, "種牡馬成績を開く(&S)"_sjv, "mnuShuList", "TfrSbList"},

      {kSet, "JV-Linkの設定(&J)"_sjv, "mnuSetJVL", ""},
      {kSet, "", "", ""},
      {kSet, "本体設定(&S)"_sjv, "mnuOptWnd", "TfrOption"},

      {kUpd, "JRA-VANからデータ追加(&J)"_sjv, "mnuSetUp", "TfrmDataGet"},
      {kUpd, "地方馬場データをダウンロード(&B)"_sjv, "mnuDwBaba", "LocalTrackTableDownload",
       "サポートサイトから地方馬場データをダウンロードします"_sjv},
      {kUpd, "", "", ""},
      {kUpd, "馬場データの再作成(&U)"_sjv, "mnuBabaUpd", "TfrBabaUpd"},
      {kUpd, "期間内の馬場データ更新(&K)"_sjv, "mnuBabaUpdDate", "TfrBbUpdrg"},
      {kUpd, "", "", ""},
      {kUpd, "新馬予想用補助データの作成(&M)"_sjv, "mnuSBmake", "TfrmSmbDtMk"},
      {kUpd, "種牡馬成績補助データの作成(&D)"_sjv, "mnuSDmake", "TfrmSDmk"},
      {kUpd, "坂路調教データの追加(&H)"_sjv, "mnuHcDtAdd", "TfrHcAdd"},
      {kUpd, "レコードタイムデータの補完(&R)"_sjv, "mnuRdinst", "TfrmRDinst"},
      {kUpd, "", "", ""},
      {kUpd, "KELTO2の最新版をダウンロード(&N)"_sjv, "mnuNewVer", "TfrNvDwn"},

      {kHelp, "KELTO2ヘルプ(&H)"_sjv, "mnuHelp", ""},
      {kHelp, "サポートサイトを開く(&S)"_sjv, "mnuOpenSite", "SupportSiteTopPage"},
      {kHelp, "バージョン情報(&A)"_sjv, "mnuVersion", "TfrVerInfo"},
  };
  return entries;
}

// The part of every screen that windows may take (without panels and docks).
std::vector<WindowRect> AvailableScreenAreas() {
  std::vector<WindowRect> areas;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect a = screen->availableGeometry();
    // WindowRect takes top, left, height, width, whereas QRect is usually given as x, y, width,
    // height.
    areas.push_back(WindowRect{a.top(), a.left(), a.height(), a.width()});
  }
  return areas;
}

const MenuEntry* FindEntry(std::string_view item_name) {
  // Separators carry an empty name, so without this test an empty name would match the first of
  // them.
  if (item_name.empty()) return nullptr;
  for (const MenuEntry& e : MenuEntries())
    if (e.name == item_name) return &e;
  return nullptr;
}

}  // namespace

// Builds the frame, the menus and both timers, but reads no settings; that waits for FormCreate.
// The registered window classes must be in place by now, because BuildMenus checks them.
TfrmTop::TfrmTop(JVLink& jvlink, QWidget* parent) : MdiFrame(&jvlink, parent), jvlink_(jvlink) {
  setWindowTitle(ToQString("KELTO2 Ver.2.01"));
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  resize(kMainDesignWidth, kMainDesignHeight);
  statusBar();  // StatusBar1: shows the hint of the item under the mouse
  BuildMenus();

  // Only created here. FormCreate starts it when the settings ask for the poll.
  tmRVchk = new QTimer(this);
  tmRVchk->setInterval(120000);
  connect(tmRVchk, &QTimer::timeout, this, [this] { tmRVchkTimer(); });

  tmNVchk = new QTimer(this);
  tmNVchk->setInterval(1200);
  connect(tmNVchk, &QTimer::timeout, this, [this] { tmNVchkTimer(); });
  // Runs from construction on, and its ticks do nothing until FormShow has set main_window_shown_.
  tmNVchk->start();
}

TfrmTop::~TfrmTop() = default;

// Gives an empty view both for an unknown name and for an item the window handles itself, such as
// mnuExit.
std::string_view TfrmTop::FormOfMenuItem(std::string_view item_name) {
  const MenuEntry* e = FindEntry(item_name);
  return e ? e->form : std::string_view();
}

void TfrmTop::BuildMenus() {
  QMenuBar* bar = menuBar();
  const std::pair<QMenu**, std::string_view> tops[] = {
      {&mntop_File, "ファイル(&F)"_sjv}, {&mntop_Dsp, "表示(&V)"_sjv},   {&mntop_Sch, "検索(&S)"_sjv},
      {&mntop_Set, "設定(&T)"_sjv},     {&mntop_Upd, "更新(&U)"_sjv}, {&mntop_Help, "ヘルプ(&H)"_sjv}};
  // Runs parallel to the array above: entry i names the menu made from entry i there, and both
  // follow TopMenu.
  const char* const top_names[] = {"mntop_File", "mntop_Dsp", "mntop_Sch", "mntop_Set", "mntop_Upd", "mntop_Help"};
  std::vector<QMenu*> menus;
  for (int i = 0; i < 6; ++i) {
    QMenu* m = bar->addMenu(ToQString(tops[i].second));
    m->setObjectName(QString::fromLatin1(top_names[i]));
    *tops[i].first = m;
    menus.push_back(m);
  }
  for (const MenuEntry& e : MenuEntries()) {
    QMenu* m = menus[e.menu];
    // An empty text marks a separator, which gets no action, name or handler.
    if (e.text.empty()) {
      m->addSeparator();
      continue;
    }
    QAction* item = m->addAction(ToQString(e.text));
    item->setObjectName(ToQString(e.name));
    if (!e.hint.empty()) item->setStatusTip(ToQString(e.hint));
    // The handler captures its own copy of the name, and MenuItemClick later compares that string
    // with the table.
    const std::string name(e.name);
    connect(item, &QAction::triggered, this, [this, name] { MenuItemClick(name); });
    item->setEnabled(ItemAvailable(e.name));
  }
  SetFrameMenus(menus, mntop_Dsp, mntop_Upd);
}

// Tells whether an item could work at all: either the window handles it itself, or its form has
// been registered.
bool TfrmTop::ItemAvailable(std::string_view item_name) const {
  const MenuEntry* e = FindEntry(item_name);
  if (!e) return true;  // not a fixed item: nothing keeps it disabled
  return e->form.empty() || IsWindowClassRegistered(e->form);
}

// A request to enable is granted only if the item is available and, for mnuSetUp, data adding is
// not locked. With the lock on, a later call asking to enable mnuSetUp still leaves it disabled.
// Requests to disable always pass through.
void TfrmTop::SetMenuItemEnabled(std::string_view item_name, bool enable) {
  if (item_name == "mnuSetUp" && data_add_locked_) enable = false;
  MdiFrame::SetMenuItemEnabled(item_name, enable && ItemAvailable(item_name));
}

// ---- start-up -------------------------------------------------------------------------------------------

bool TfrmTop::FormCreate(const std::string& program_folder) {
  StartupEnvironment env;
  env.program_folder = program_folder;
  return FormCreate(std::move(env));
}

// Fills in what the caller left out, runs the start-up and applies its result to the window. False
// means that start-up refused to go on; placement, menus and the poll are then left untouched.
bool TfrmTop::FormCreate(StartupEnvironment env) {
  setWindowTitle(ToQString("KELTO2 Ver.2.01"));
  // If either size is missing, both are taken from the primary screen. With no screen at all they
  // stay as given.
  if (env.screen_width <= 0 || env.screen_height <= 0) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      env.screen_width = screen->geometry().width();
      env.screen_height = screen->geometry().height();
    }
  }
  // Always this window's own data control; a pointer already in env is replaced.
  env.jvlink = &jvlink_;
  if (!env.show_error) env.show_error = [](const std::string& text) { ShowMessage(text, MessageIcon::kError); };
  // Opened with this window as parent, before this window has been placed or shown. RunStartup
  // judges the outcome by ConversionDone, not by anything returned here.
  if (!env.run_conversion_dialog) env.run_conversion_dialog = [this] { OpenRegisteredWindow("TfrmDataConv", this); };

  const StartupResult r = RunStartup(env);
  if (!r.proceed) return false;

  // A first start's rectangle is the design size centred on the screen, as it stands.
  const WindowRect first_start = FirstStartRect(env.screen_width, env.screen_height);
  // A saved rectangle may belong to a screen that is no longer connected, so it is checked against
  // the present screen areas. A first start has nothing saved and uses the centred rectangle
  // directly.
  const WindowRect place =
      r.window_saved
          ? PlaceOnScreens(WindowRect{r.window.top, r.window.left, r.window.height, r.window.width},
                           AvailableScreenAreas(), first_start)
          : first_start;
  move(place.left, place.top);
  resize(place.width, place.height);
  // Seeds the remembered rectangle, since moves and resizes before the first show are not
  // recorded. Without it, maximising straight after start-up would save a rectangle of zeros.
  normal_rect_.BeforeResize(true, place);
  if (r.window.state == WindowSettings::kMaximized) setWindowState(Qt::WindowMaximized);
  else if (r.window.state == WindowSettings::kMinimized) setWindowState(Qt::WindowMinimized);
  else setWindowState(Qt::WindowNoState);

  if (!r.record_time_item_enabled) SetMenuItemEnabled("mnuRdinst", false);
  // The lock is kept in a member so that it outlasts this call; SetMenuItemEnabled consults it
  // every time.
  data_add_locked_ = !r.data_add_item_enabled;
  if (data_add_locked_) SetMenuItemEnabled("mnuSetUp", false);
  // The three race card exports start out disabled, whatever the settings say.
  SetMenuItemEnabled("mnuCsvOut", false);
  SetMenuItemEnabled("mnuPdfOut", false);
  SetMenuItemEnabled("mnuHtmOut", false);
  SetVideoPollRunning(r.video_poll_running);
  return true;
}

void TfrmTop::showEvent(QShowEvent* event) {
  MdiFrame::showEvent(event);
  // Qt can send show events more than once, for instance after hiding and showing again, so the
  // flag limits FormShow to the first. It also switches on the rectangle tracking and the maximise
  // handling below.
  if (!form_shown_) {
    form_shown_ = true;
    FormShow();
  }
}

void TfrmTop::FormShow() {
  race_list_ = OpenRegisteredWindow("TfrRcSel", this);
  if (race_list_) SetMenuItemChecked("mnuRce", true);
  // Releases the update check: the next tick of tmNVchk, at most about 1.2 s away, acts on it.
  main_window_shown_ = true;
}

// Ticks until the window has been shown, then acts a single time. The timer is stopped before the
// update window opens, so no further tick can arrive while that window is up.
void TfrmTop::tmNVchkTimer() {
  if (!main_window_shown_) return;
  main_window_shown_ = false;
  tmNVchk->stop();
  if (CheckUpdateAtStart) OpenRegisteredWindow("CheckNewVersion", this);
}

// ---- menus ----------------------------------------------------------------------------------------------

void TfrmTop::MenuItemClick(std::string_view item_name) {
  if (item_name == "mnuExit") {
    close();
  } else if (item_name == "mnuRce") {
    mnuRceClick();
  } else if (item_name == "mnuSetJVL") {
    jvlink_.ShowSettingsDialog();
  } else if (item_name == "mnuHelp") {
    // The items above need handling of their own; everything else opens the form named in the
    // table. An unknown name, or an item without a form, does nothing.
    mnuHelpClick();
  } else if (const MenuEntry* e = FindEntry(item_name); e && !e->form.empty()) {
    OpenRegisteredWindow(e->form, this);
  }
}

void TfrmTop::mnuRceClick() {
  // The item is checkable, so the click has already flipped its mark: the mark is set again from whether the
  // list exists once the click is handled.
  QWidget* list = nullptr;
  // RaceListOpen decides first: when it is false, a new list is opened even if a pointer is still
  // held. When it is true but the pointer is empty, the list is searched for among the child
  // windows by name.
  if (RaceListOpen) list = race_list_ ? race_list_.data() : FindChildWindow("frRcSel");
  if (list) {
    BringToFront(list);
  } else {
    race_list_ = OpenRegisteredWindow("TfrRcSel", this);
    list = race_list_;
  }
  SetMenuItemChecked("mnuRce", list != nullptr);
}

void TfrmTop::mnuHelpClick() {
  const std::string help = AppDir + "kelto2.chm";
  // Without the help file the click has no effect and no message appears.
  if (!FileExists(help)) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromUtf8(help.data(), static_cast<qsizetype>(help.size()))));
}

// ---- the race-video poll --------------------------------------------------------------------------------

bool TfrmTop::VideoPollWanted() const { return VideoPollEnabled; }

void TfrmTop::SetVideoPollRunning(bool running) {
  if (running) tmRVchk->start();
  else tmRVchk->stop();
}

bool TfrmTop::IsVideoPollRunning() const { return tmRVchk->isActive(); }

void TfrmTop::tmRVchkTimer() {
  // Both flags are read again at each tick, so turning either off silences the poll even while the
  // timer keeps running.
  if (VideoEnabled && VideoPollEnabled) PollRaceVideoAvailability();
}

// Works in three passes: copy labels and button states out of the child windows, let the free
// function decide on the copies, then set the buttons from them. Child windows that do not
// implement RaceVideoPollTarget are left out.
void TfrmTop::PollRaceVideoAvailability() {
  struct Polled {
    RaceVideoPollTarget* target;
    VideoPollWindow window;
  };
  std::vector<Polled> polled;
  for (QWidget* view : ChildWindows()) {
    auto* target = dynamic_cast<RaceVideoPollTarget*>(view);
    if (!target) continue;
    VideoPollWindow w;
    w.caption = WindowCaption(view);
    w.lbl_Date = target->PollDateLabel();
    w.lbl_RaceNum = target->PollRaceLabel();
    w.lbl_h_time = target->PollStartTimeLabel();
    QAbstractButton* vtr = target->RaceVideoButton();
    QAbstractButton* pdk = target->PaddockVideoButton();
    // A missing button is recorded as disabled, and the null checks in the last pass skip it.
    w.btnVtr_enabled = vtr && vtr->isEnabled();
    w.btnPdk_enabled = pdk && pdk->isEnabled();
    polled.push_back({target, std::move(w)});
  }
  std::vector<VideoPollWindow*> windows;
  // Addresses are taken only now that the vector is complete; growing it could move its elements
  // and leave earlier pointers dangling.
  for (Polled& p : polled) windows.push_back(&p.window);
  // The qualifier is needed because the member function of the same name hides the free one.
  kelto::PollRaceVideoAvailability(windows, jvlink_, JVLinkVersionNumber());
  for (Polled& p : polled) {
    if (QAbstractButton* vtr = p.target->RaceVideoButton()) vtr->setEnabled(p.window.btnVtr_enabled);
    if (QAbstractButton* pdk = p.target->PaddockVideoButton()) pdk->setEnabled(p.window.btnPdk_enabled);
  }
}

// ---- the window's rectangle and shut-down ---------------------------------------------------------------

WindowRect TfrmTop::CurrentRect() const { return WindowRect{pos().y(), pos().x(), height(), width()}; }

// Passes the current rectangle on with a flag for the normal state; full screen counts as not
// normal. Qt has already applied the new geometry when the events arrive, so the rectangle
// recorded is the one after the change. A window at top -10 is not recorded, since BeforeResize
// wants top and left above -8.
void TfrmTop::KeepNormalRect() {
  const bool normal = (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) == 0;
  normal_rect_.BeforeResize(normal, CurrentRect());
}

void TfrmTop::moveEvent(QMoveEvent* event) {
  MdiFrame::moveEvent(event);
  // Events before the first show come from construction and from FormCreate, which seeds the
  // remembered rectangle itself.
  if (form_shown_) KeepNormalRect();
}

void TfrmTop::resizeEvent(QResizeEvent* event) {
  MdiFrame::resizeEvent(event);
  if (form_shown_) KeepNormalRect();
}

void TfrmTop::changeEvent(QEvent* event) {
  MdiFrame::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !form_shown_) return;
  const auto* change = static_cast<QWindowStateChangeEvent*>(event);
  const bool was_max = change->oldState() & Qt::WindowMaximized;
  const bool is_max = windowState() & Qt::WindowMaximized;
  // Only the step into the maximised state counts. A window minimised while maximised keeps both
  // state bits, so bringing it back finds was_max already set and writes nothing.
  if (is_max && !was_max) {
    try {
      normal_rect_.SaveOnMaximize();
    } catch (const FileError& e) {
      ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError);
    }
  }
}

// Saves the window state once PrepareShutdown has agreed; if it refuses, nothing is written and
// the timers keep running. A maximised window writes only its state, so the rectangle saved when
// it was maximised stays in the settings file. If minimised as well, it is stored as "min", again
// without a rectangle.
void TfrmTop::closeEvent(QCloseEvent* event) {
  if (!PrepareShutdown(event)) return;
  const Qt::WindowStates state = windowState();
  try {
    SaveWindowStateOnClose(state & Qt::WindowMinimized, state & Qt::WindowMaximized, CurrentRect());
  } catch (const FileError& e) {
    ShowMessage(Utf8ToCp932(e.what()), MessageIcon::kError);
  }
  tmRVchk->stop();
  tmNVchk->stop();
  event->accept();
}

}  // namespace kelto
