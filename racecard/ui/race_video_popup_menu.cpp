/*
 * Fills and runs the two-item race menu that list windows open on a right-click.
 * ShowRaceVideoPopup finds or makes the menu of the window, and Popup has Prepare set captions,
 * enabled states and the remembered key before the menu opens. The item handlers run later and
 * work from that key and the shared popup variables, so they act on the row prepared last.
 */
#include "racecard/ui/race_video_popup_menu.h"

#include <QAction>

#include "acquire/settings_file.h"
#include "platform/jvlink/jvlink.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/race_video_popup.h"
#include "platform/ui/window_registry.h"
#include "racecard/race_list.h"
#include "store/window_handover.h"

namespace kelto {

RaceVideoPopupMenu::RaceVideoPopupMenu(QWidget* window, JVLink* jvlink)
    : QMenu(window), window_(window), jvlink_(jvlink) {
  setObjectName(QStringLiteral("RaceVideoPopup"));
  pmnPlayVTR = addAction(QString());
  pmnPlayVTR->setObjectName(QStringLiteral("pmnPlayVTR"));
  pmnOpnShu = addAction(QString());
  pmnOpnShu->setObjectName(QStringLiteral("pmnOpnShu"));
  connect(pmnPlayVTR, &QAction::triggered, this, [this] { pmnPlayVTRClick(); });
  connect(pmnOpnShu, &QAction::triggered, this, [this] { pmnOpnShuClick(); });
}

// A control given to the constructor wins. Otherwise the main window is asked at each call, so a
// menu made before that window exists still finds the control later. The result may be null.
JVLink* RaceVideoPopupMenu::DataControl() const {
  if (jvlink_) return jvlink_;
  return frmTop ? frmTop->jvlink() : nullptr;
}

RaceVideoPopup RaceVideoPopupMenu::Prepare(const std::string& race_key, const std::string& label,
                                           RaceVideoPopupStyle style) {
  const RaceVideoPopup popup = MakeRaceVideoPopup(race_key, label, VideoEnabled, DataControl(), style);
  race_key_ = popup.race_key;
  pmnPlayVTR->setText(ToQString(popup.play_caption));
  pmnPlayVTR->setEnabled(popup.play_enabled);
  pmnOpnShu->setText(ToQString(popup.open_caption));
  // The card item needs both the row's own permission and a registered race card, asked afresh for
  // each row.
  pmnOpnShu->setEnabled(popup.open_enabled && IsWindowClassRegistered(kRaceCardFormName));
  return popup;
}

void RaceVideoPopupMenu::Popup(const std::string& race_key, const std::string& label, const QPoint& global_pos,
                               RaceVideoPopupStyle style) {
  if (Prepare(race_key, label, style).race_key.empty()) return;
  popup(global_pos);
}

void RaceVideoPopupMenu::pmnPlayVTRClick() {
  // With no key remembered, before the first Prepare or after one for an empty key, the shared
  // PopupRaceKey is played instead.
  PlayRaceVideoWithMessage(window_, DataControl(), race_key_.empty() ? PopupRaceKey : race_key_);
}

void RaceVideoPopupMenu::pmnOpnShuClick() {
  // Tested again because the handler is public and can be called without the disabled menu item in
  // between.
  if (!IsWindowClassRegistered(kRaceCardFormName)) return;
  PrepareOpenCardFromPopup();
  // The card belongs to the window it was opened from and closes with it.
  OpenRegisteredWindow(kRaceCardFormName, window_);
}

RaceVideoPopupMenu* RaceVideoPopupOf(QWidget* window) {
  // Only direct children count, so the menu of a nested window is not taken for this one. The name
  // must stay the one set in the constructor, or each call would make another menu.
  if (auto* menu = window->findChild<RaceVideoPopupMenu*>(QStringLiteral("RaceVideoPopup"),
                                                          Qt::FindDirectChildrenOnly))
    return menu;
  return new RaceVideoPopupMenu(window);
}

void ShowRaceVideoPopup(QWidget* window, const std::string& race_key, const std::string& label,
                        const QPoint& global_pos, RaceVideoPopupStyle style) {
  if (!window) return;
  RaceVideoPopupOf(window)->Popup(race_key, label, global_pos, style);
}

void InstallRaceVideoPopup() {
  // The hook carries no style, so windows that come through it get the default kList.
  RaceVideoPopupHook = [](QWidget* window, const std::string& race_key, const std::string& label,
                          QPoint global_pos) { ShowRaceVideoPopup(window, race_key, label, global_pos); };
}

void PlayRaceVideoWithMessage(QWidget* parent, JVLink* jvlink, const std::string& race_key) {
  if (!jvlink || race_key.empty()) return;
  const std::string message = PlayRaceVideoMessage(*jvlink, race_key);
  // An empty message means there is nothing to report.
  if (!message.empty()) ShowMessage(message, MessageIcon::kError, MessageButtons::kOk, parent);
}

}  // namespace kelto
