#pragma once
// TfrmTop: the main window. An MDI frame with six top menus, a one-panel status bar that shows the hint
// of the menu item under the mouse, the race-video poll and the start-up version check. Start-up
// (FormCreate) and shut-down (closeEvent) follow app/startup.h.
//
// Menu items that open a window ask the window registry by form name; an item whose window is not part
// of the program stays disabled. Items and the registry names they open:
//   mnuCsvOut "RaceCardCsvExport", mnuPdfOut "TfrPdfWrite", mnuHtmOut "TfrHtmWrite",
//   mnuKariShutuba "TfrSrch", mnuYosoKensho "TfrShkMain", mnuGrdList "TfrGrcList", mnuWFList "TfrWFList",
//   mnuRce "TfrRcSel", mnuUmaSch "TfrUmaSch", mnuRceSch "TfrRceSch", mnuSkdSch "TfrSkdSch",
//   mnuRecList "TfrRecList", mnuKshList "TfrKshList", mnuChoList "TfrChoList", mnuBnuList "TfrBnList",
//   mnuBreList "TfrBrList", mnuHcList "TfrHcList", mnuMvList "TfrMvList", mnuShuList "TfrSbList",
//   mnuOptWnd "TfrOption", mnuSetUp "TfrmDataGet", mnuDwBaba "LocalTrackTableDownload",
//   mnuBabaUpd "TfrBabaUpd", mnuBabaUpdDate "TfrBbUpdrg", mnuSBmake "TfrmSmbDtMk", mnuSDmake "TfrmSDmk",
//   mnuHcDtAdd "TfrHcAdd", mnuRdinst "TfrmRDinst", mnuNewVer "TfrNvDwn", mnuOpenSite "SupportSiteTopPage",
//   mnuVersion "TfrVerInfo".
// Start-up also uses "TfrmDataConv" (the store conversion dialog) and the version check "CheckNewVersion".
// mnuExit, mnuSetJVL and mnuHelp are the main window's own.
#include <QPointer>
#include <string>
#include <string_view>

#include "app/startup.h"
#include "platform/ui/mdi_frame.h"

class QMenu;
class QTimer;

namespace kelto {

class JVLink;

class TfrmTop : public MdiFrame {
  Q_OBJECT

 public:
  // The window works with `jvlink` for its whole life; the caller keeps it alive.
  explicit TfrmTop(JVLink& jvlink, QWidget* parent = nullptr);
  ~TfrmTop() override;

  // Start-up. False when the program has to end (a fatal message has been shown): the window must not be
  // shown then. The screen size for centring comes from the primary screen unless `env` names one. A saved
  // rectangle that meets no screen's available area gives way to the first start's (app/window_placement.h).
  bool FormCreate(const std::string& program_folder);
  bool FormCreate(StartupEnvironment env);

  void SetMenuItemEnabled(std::string_view item_name, bool enable) override;
  void SetVideoPollRunning(bool running) override;
  bool IsVideoPollRunning() const;
  // One run of the race-video poll over the open child windows.
  void PollRaceVideoAvailability();

  // The registry name an item opens; "" for the window's own items and unknown names.
  static std::string_view FormOfMenuItem(std::string_view item_name);

  QMenu* mntop_File = nullptr;
  QMenu* mntop_Dsp = nullptr;
  QMenu* mntop_Sch = nullptr;
  QMenu* mntop_Set = nullptr;
  QMenu* mntop_Upd = nullptr;
  QMenu* mntop_Help = nullptr;
  QTimer* tmRVchk = nullptr;  // race-video poll, 120 s
  QTimer* tmNVchk = nullptr;  // start-up version check, 1.2 s

  const NormalRectKeeper& normal_rect() const { return normal_rect_; }

 protected:
  bool VideoPollWanted() const override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildMenus();
  bool ItemAvailable(std::string_view item_name) const;
  void MenuItemClick(std::string_view item_name);
  void mnuRceClick();
  void mnuHelpClick();
  void FormShow();
  void tmNVchkTimer();
  void tmRVchkTimer();
  WindowRect CurrentRect() const;
  void KeepNormalRect();

  JVLink& jvlink_;
  NormalRectKeeper normal_rect_;
  QPointer<QWidget> race_list_;
  bool main_window_shown_ = false;  // MainWindowShown: the version check waits for it
  bool form_shown_ = false;
  bool data_add_locked_ = false;    // UpdateMode "禁止": the data-addition item stays disabled
};

}  // namespace kelto
