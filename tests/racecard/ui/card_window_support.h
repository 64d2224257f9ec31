#pragma once
// What the race card's window tests share: pumping the event loop as the program's loops do, saving a
// screenshot (tests/common/screenshots.h), a main window frame without a video poll, opening the card
// of a race by its key and bringing one of its pages to the front.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPixmap>
#include <QStatusBar>
#include <QTabWidget>
#include <QWidget>

#include "platform/ui/mdi_frame.h"
#include "platform/ui/window_registry.h"
#include "racecard/race_list.h"
#include "racecard/ui/race_card_window.h"
#include "store/window_handover.h"
#include "tests/common/screenshots.h"
#include "tests/common/test_frame.h"
#include "tests/common/widget_lookup.h"

namespace kelto::card_window_test {

inline void Pump() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

inline void SaveShot(const QPixmap& shot, const char* name) { test::SaveShotFile(shot, name); }

inline void SaveShot(QWidget& widget, const char* name) { SaveShot(widget.grab(), name); }

class Frame : public test::TestFrame {
 public:
  explicit Frame(JVLink* jvlink) : test::TestFrame(jvlink, QSize(1010, 720), Menus::kNone) { statusBar(); }
};

// Opens the card of `key` through the registry, as a past run's "出馬表を開く" does, and runs the events that
// follow; nullptr when the race card is not registered.
inline TfrMain* OpenCardOfRace(const CardRaceKey& key) {
  OpenCardByKey = true;
  OpenCardYear = key.year;
  OpenCardMonthDay = key.month_day;
  OpenCardJyoCD = key.jyo_cd;
  OpenCardRaceNum = key.race_num;
  auto* card = qobject_cast<TfrMain*>(OpenRegisteredWindow(kRaceCardFormName));
  Pump();
  return card;
}

// Brings the card's page named `page` ("tbsOdds", "tbsSub1", ...) to the front.
inline void ShowCardPage(const TfrMain* card, const char* page) {
  test::Named<QTabWidget>(card, "pgcMain")->setCurrentWidget(test::Named<QWidget>(card, page));
}

}  // namespace kelto::card_window_test
