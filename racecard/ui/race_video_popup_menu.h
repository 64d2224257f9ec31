#pragma once
// The race-video popup shared by the list windows: right-click a row that names a race, get "レース動画を
// 再生 [...]" and "出馬表を開く [...]". Its logic is racecard/race_video_popup.h.
//
// Entry point: ShowRaceVideoPopup(window, race_key, label, global_pos). A list window calls it from its
// grid's right-click with the row's race key (Year + MonthDay + JyoCD + RaceNum) and label
// ("20230305.東京11R.テスト特別"); the menu is a child of `window` (object name "RaceVideoPopup", made on
// first use) and opens at the mouse. The play item plays through the main window's data control and shows
// a failure in a message box; the card item opens a race card through the registry, owned by `window`
// (disabled while no race card is registered).
//
// Windows of higher folders (the graded-race list, the race history of a jockey or trainer, ...) reach it
// through platform/ui's RaceVideoPopupHook, which InstallRaceVideoPopup points here; the program calls it
// once at start-up (app/ui/window_catalog.cpp).
#include <QMenu>
#include <QPoint>
#include <string>

#include "racecard/race_video_popup.h"

class QAction;

namespace kelto {

class JVLink;

class RaceVideoPopupMenu : public QMenu {
  Q_OBJECT

 public:
  // `jvlink` may be null: the main window's data control is taken at each use.
  explicit RaceVideoPopupMenu(QWidget* window, JVLink* jvlink = nullptr);

  // Fills the items for a row (the logic sets PopupRaceKey and the OpenCard variables) and opens the menu
  // at `global_pos`. Nothing opens for an empty key.
  void Popup(const std::string& race_key, const std::string& label, const QPoint& global_pos,
             RaceVideoPopupStyle style = RaceVideoPopupStyle::kList);
  // Fills the items without opening the menu (tests); returns what was shown.
  RaceVideoPopup Prepare(const std::string& race_key, const std::string& label,
                         RaceVideoPopupStyle style = RaceVideoPopupStyle::kList);

  // The item handlers (the actions call them).
  void pmnPlayVTRClick();
  void pmnOpnShuClick();

  QAction* pmnPlayVTR = nullptr;
  QAction* pmnOpnShu = nullptr;

 private:
  JVLink* DataControl() const;

  QWidget* window_;
  JVLink* jvlink_;
  std::string race_key_;  // the key of the row the menu was last prepared for
};

// The popup menu of `window`, made on first use.
RaceVideoPopupMenu* RaceVideoPopupOf(QWidget* window);

// THE ENTRY POINT of the shared popup for a list window's right-click (see above).
void ShowRaceVideoPopup(QWidget* window, const std::string& race_key, const std::string& label,
                        const QPoint& global_pos, RaceVideoPopupStyle style = RaceVideoPopupStyle::kList);

// Fills platform/ui's RaceVideoPopupHook with ShowRaceVideoPopup.
void InstallRaceVideoPopup();

// Plays the race video of `race_key` as the popup's play item does, with a message box on failure.
// Nothing happens without a data control.
void PlayRaceVideoWithMessage(QWidget* parent, JVLink* jvlink, const std::string& race_key);

}  // namespace kelto
