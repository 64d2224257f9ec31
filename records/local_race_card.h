#pragma once
// The user-built local runner list opened as a race card: the header from the local graded race window's
// race fields, the runners from its runner grid, each runner's past runs and figures from the store and,
// with five or more runners, the program's marks from an evaluation without odds. The card's other pages
// are filled afterwards as for any card.
//
// The fill uses the shared runner table "frmMain": the caller takes its turn first (RaceCardFillTurn,
// only while RaceCardFillBusy is false) and holds it for the whole call. The fill pumps after every runner;
// a cancelled progress stops it at the next runner (false).
#include <string>

#include "platform/base/progress.h"
#include "racecard/race_card.h"
#include "records/local_race_search.h"

namespace kelto {

// The card's caption: "出馬表<地方重賞予想>- " + race label + " " + race name.
std::string LocalRaceCardCaption(const RaceCard& card);

// Fills `card` from the first `n` rows of the window's runner grid (n = its data rows).
bool OpenLocalRaceCard(RaceCard& card, const LocalRaceSearch& source, int n, Progress& progress);

}  // namespace kelto
