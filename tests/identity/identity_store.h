#pragma once
// The identity test: what the program shows for the generator's demo-size source (two seasons, seed 1, the
// fixed anchor, loaded as a setup download leaves it: masters, races, hill training, track variants and the
// sire data marker), held against a golden file written by the program as it was when the test was made.
// Refactors and speed work prove with it that they change nothing a user sees:
//  - the prediction of every stored race as the race card and as the race result window compute it: runner
//    values, ranking keys, marks, newcomer summaries, past-run cells and pace texts
//    (identity_prediction_test.cpp);
//  - the rows of every search, list and ranking, each under a few condition sets, and the orders their heading
//    clicks give (identity_records_test.cpp, identity_people_test.cpp);
//  - the back-test's race table, summary tables and totals (identity_backtest_test.cpp).
// The people, horses and sires the lists are opened for are picked from the store (the most frequent codes),
// and every section checks that it lists something, so an empty result can never pass.
//
// The golden file tests/identity/golden/sections.txt holds one line per section: its name, its line count and
// the SHA-256 of its dump (identity_dump.h describes the dumps). A section that differs fails, names itself,
// writes its whole dump (UTF-8) to identity_mismatch/<section>.txt in the tests' build folder and prints the
// golden line it would have.
//
// Seeing what changed: run the test program of a build of main and of the branch with
// KELTO_IDENTITY_DUMP_DIR set to two folders, then diff them:
//     KELTO_IDENTITY_DUMP_DIR=/tmp/main  <main build>/tests/test_identity
//     KELTO_IDENTITY_DUMP_DIR=/tmp/mine  build/tests/test_identity
//     diff -r /tmp/main /tmp/mine
// Each folder gets every section's dump and sections.txt, the golden lines of that build (the digests are of
// the program's CP932 bytes, the dump files their UTF-8). --gtest_filter picks sections (the store is loaded
// once per run, whatever runs). A change of behaviour that is meant replaces the golden lines of the sections
// it changes (printed by the failure, or taken from sections.txt), and the commit says why.
//
// The store is generated and loaded once per run of the test program, under the temp folder (about 530 MB),
// and removed at its end; so the program is one ctest test (label "identity": ctest -LE identity leaves it
// out), about a minute in a Release build and five under AddressSanitizer. The program's clock is fixed
// (FixedNow) so nothing depends on the day the test runs.
#include <gtest/gtest.h>

#include <string>

#include "platform/base/progress.h"
#include "store/text_helpers.h"
#include "tools/source_generator.h"

namespace kelto::identity {

// The program's clock during the test: the morning of the source's coming race day.
DateTime FixedNow();

// Codes and names of the store's most frequent people, horses and sires (ties: the smallest code), for the
// lists that show one of them.
struct Picks {
  std::string jockey_code, jockey_name;    // KisyuCode with the most runner lines
  std::string trainer_code, trainer_name;  // ChokyosiCode with the most runner lines
  std::string owner_code, owner_name;      // BanusiCode of the most racehorses
  std::string breeder_code, breeder_name;  // BreederCode of the most racehorses
  std::string sire_num, sire_name;         // the sire of the most racehorses
  std::string dam_num, dam_name;           // the dam of the most racehorses
  std::string dam_sire_name;               // the dam's sire of the most racehorses
  std::string name_part;                   // the most frequent first character of a racehorse's name
};

class IdentityStore {
 public:
  // Loaded on first use; throws when the load fails.
  static const IdentityStore& Get();

  // Points the folders at the store, fixes the clock and resets the shared computation state to what the
  // program's start-up leaves (the standard-time tables read).
  void Use() const;
  // The source folder (for the data control's stand-in) and the program folder, each ending with "/".
  const std::string& source() const { return source_; }
  const std::string& program() const { return program_; }
  const SourceSummary& summary() const { return summary_; }
  const Picks& picks() const { return picks_; }

 private:
  IdentityStore();
  ~IdentityStore();

  std::string base_, source_, program_;
  SourceSummary summary_;
  Picks picks_;
};

// Undoes Use (a test's TearDown).
void ResetAfterUse();

// The fixture of the sections: the store in use during each test.
class IdentityTest : public ::testing::Test {
 protected:
  void SetUp() override { IdentityStore::Get().Use(); }
  void TearDown() override { ResetAfterUse(); }
  static const Picks& picks() { return IdentityStore::Get().picks(); }
  SilentProgress progress_;
};

}  // namespace kelto::identity
