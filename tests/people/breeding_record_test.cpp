/*
 * Checks how a BreedingRecord fills itself from stored HN lines and how it passes a horse on to
 * another window. Each test writes the opening globals, takes them back as a BreedingHandover,
 * gives that to Open and reads the record's public fields. The two opening methods go the other
 * way: they write the globals again, where the tests look for them. The fixture's small pedigree
 * leaves some parents with a number but no stored line.
 */
#include "people/breeding_record.h"

#include <gtest/gtest.h>

#include "store/window_handover.h"
#include "tests/people/breeding_store.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::test;

class BreedingRecordTest : public TempFolderTest {
 protected:
  BreedingRecordTest() : TempFolderTest("kelto_breeding_record_") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    SetFolders(root_.string() + "/");
    SetClockForTests(&Clock2024);
    // The horse, its parents, grandparents and one great-grandparent.
    StoreBreedingHorse("0000000001", "Horse"_sjv, "Horse", "2012", "0000000002", "0000000003", "2012100001", "2015");
    StoreBreedingHorse("0000000002", "Sire"_sjv, "Sire Eng", "2000", "0000000004", "0000000005");
    StoreBreedingHorse("0000000003", "Dam"_sjv, "Dam", "2003", "0000000006", "0000000007");
    StoreBreedingHorse("0000000005", "SiresDam"_sjv, "SiresDam Eng", "1990", "0000000010", "0000000011");
    StoreBreedingHorse("0000000011", "Deep"_sjv, "Deep", "1980");
  }
  // The clock and the folders are shared by the whole program, so a later test would inherit them
  // if they stayed set.
  void TearDown() override {
    SetClockForTests(nullptr);
    ResetFolders();
    TempFolderTest::TearDown();
  }
  // Taking the handover adds 25 to both positions, so top 100 and left 40 come out as 125 and 65.
  static BreedingHandover Handover(std::string_view kind, std::string_view number, std::string_view name) {
    BreedingOpenKind = std::string(kind);
    BreedingOpenNum = std::string(number);
    BreedingOpenName = std::string(name);
    BreedingOpenTop = 100;
    BreedingOpenLeft = 40;
    return TakeBreedingHandover();
  }
};

TEST_F(BreedingRecordTest, SireModeFillsTheHeaderAndTheFourteenPanels) {
  BreedingRecord r;
  const BreedingHandover h = Handover("種牡馬"_sjv, "0000000001", "Handed"_sjv);
  EXPECT_EQ(h.top, 125);
  EXPECT_EQ(h.left, 65);
  r.Open(h);
  EXPECT_TRUE(r.sire_mode());
  // The caption keeps the handed name while lbl_Uname comes from the HN line; the two differ here
  // to tell them apart.
  EXPECT_EQ(r.caption, "種牡馬データ - Handed"_sj);
  EXPECT_EQ(r.lbl_Uname, "Horse");
  EXPECT_EQ(r.lbl_Uname_EN, "");  // the same text as the name
  EXPECT_EQ(r.lbl_Color, "鹿毛"_sj);
  EXPECT_EQ(r.lbl_BYear, "2012");
  EXPECT_TRUE(r.import_year_visible);
  EXPECT_EQ(r.panels[0].name, "Sire");
  EXPECT_EQ(r.panels[0].english, "Sire Eng");
  EXPECT_EQ(r.panels[0].origin, "日高"_sj);
  EXPECT_EQ(r.panels[1].english, "");  // "Dam" twice
  // The parents of panel i sit at 2i+2 and 2i+3: the sire at 0 has his at 2 and 3, and the dam of
  // panel 3 is at 9.
  EXPECT_EQ(r.panels[3].name, "SiresDam");  // pne04: the sire's dam
  EXPECT_EQ(r.panels[9].name, "Deep");      // pne10: the sire's dam's dam
  EXPECT_EQ(r.panels[9].coat, "");          // the third generation shows name and year only
  EXPECT_EQ(r.panels[2].name, "");          // pne03: no stored line, the number stays
  EXPECT_EQ(r.panels[2].number, "0000000004");
  EXPECT_FALSE(r.racing_record);  // no UM line of 2012100001

  // Double-click on pne04: a dam window of the sire's dam, placed from this window.
  ASSERT_TRUE(r.OpenBreedingHorseRecord(3, 200, 300));
  EXPECT_EQ(BreedingOpenKind, "繁殖牝馬"_sj);
  EXPECT_EQ(BreedingOpenNum, "0000000005");
  EXPECT_EQ(BreedingOpenName, "SiresDam");
  EXPECT_EQ(TakeBreedingHandover().top, 225);
  // A panel without a name opens nothing.
  EXPECT_FALSE(r.OpenBreedingHorseRecord(2, 0, 0));
  EXPECT_TRUE(r.CanListOffspring());
}

TEST_F(BreedingRecordTest, OtherKindsOpenInDamModeAndAMissingLineLeavesThePanelsEmpty) {
  BreedingRecord r;
  r.Open(Handover("", "0000000099", "Nobody"_sjv));
  EXPECT_FALSE(r.sire_mode());
  EXPECT_EQ(r.caption, "繁殖牝馬データ - Nobody"_sj);
  EXPECT_EQ(r.lbl_Uname, "");
  EXPECT_FALSE(r.import_year_visible);
  for (const PedigreePanel& p : r.panels) EXPECT_EQ(p.name, "");
  EXPECT_EQ(r.offspring.rows_written, 0);
  EXPECT_FALSE(r.CanListOffspring());

  // "0000" hides the import year.
  BreedingRecord dam;
  // This line was stored without an import year, so it carries the default "0000".
  dam.Open(Handover("繁殖牝馬"_sjv, "0000000003", "Dam"_sjv));
  EXPECT_FALSE(dam.import_year_visible);
}

TEST_F(BreedingRecordTest, TheRacingRecordButtonNeedsTheHorsesMasterLine) {
  // The ketto ties this UM line to the HN line of 0000000001, which SetUp stored with the same
  // number.
  Racehorse h;
  h.ketto = "2012100001";
  h.name = "Horse";
  h.birth_date = "20120401";
  StoreRacehorse(h);
  BreedingRecord r;
  r.Open(Handover("種牡馬"_sjv, "0000000001", "Horse"_sjv));
  EXPECT_TRUE(r.racing_record);
  ASSERT_TRUE(r.OpenRacingRecord(10, 20));
  EXPECT_EQ(HorseOpenKind, "競走馬"_sj);
  EXPECT_EQ(HorseOpenKettoNum, "2012100001");
  EXPECT_EQ(OpenerLeft, 20);
}

}  // namespace
}  // namespace kelto
