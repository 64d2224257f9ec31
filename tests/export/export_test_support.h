#pragma once
// A race card loaded from a hand-built store and copied as the exports copy it, for the export tests.
#include <string>

#include "export/race_card_export.h"
#include "platform/base/progress.h"
#include "racecard/race_card.h"
#include "store/window_handover.h"
#include "tests/racecard/race_card_fixture.h"

namespace kelto::export_test {

using namespace kelto::literals;
using card_test::CardRace;
using card_test::CardRunner;

class ExportStoreTest : public card_test::RaceCardStoreTest {
 protected:
  // Loads the race into a card, publishes it as the active card and returns the exports' snapshot.
  RaceCardSnapshot LoadSnapshot(const CardRace& race) {
    SilentProgress progress;
    const LoadResult result = LoadRace(card_, {race.year, race.month_day, race.jyo, race.race}, progress, nullptr);
    EXPECT_TRUE(result.completed);
    PublishAsActiveCard(card_);
    std::optional<RaceCardSnapshot> snapshot = SnapshotActiveCard();
    EXPECT_TRUE(snapshot.has_value());
    return snapshot ? *snapshot : RaceCardSnapshot{};
  }


  // A race with a name, `n` runners and one earlier run each.
  RaceCardSnapshot StoredCard(int n, const std::string& name = "東京優駿"_sj) {
    CardRace race;
    race.hondai = name;
    StoreFullRace(race, n);
    return LoadSnapshot(race);
  }

  RaceCard card_;
};

}  // namespace kelto::export_test
