#pragma once
// The race-video popup shared by the list windows (the graded-race list, the race history of a jockey or
// trainer, ...): a list window that was right-clicked on a row with a race sets PopupRaceKey (and, where it
// offers the race card, OpenCardYear .. OpenCardRaceNum), then hands the row to this hook. The popup fills
// the hook when it is built; until then it is empty and a right click shows nothing.
//
// Called with the window that holds the grid, the row's race key (Year + MonthDay + JyoCD + RaceNum), the
// row's label as the window's own rule writes it ("2020.12.27.中山11R.有馬記念") and the mouse position
// on the screen.
#include <QPoint>
#include <functional>
#include <string>

class QWidget;

namespace kelto {

using RaceVideoPopupFn =
    std::function<void(QWidget* window, const std::string& race_key, const std::string& label, QPoint global_pos)>;
extern RaceVideoPopupFn RaceVideoPopupHook;

}  // namespace kelto
