// The horse window's pedigree and sibling pages over a generated store: the 14 panels of a registered horse
// and of an unregistered foal, a panel's double-click, the siblings out of the same dam (one a year, the
// horse itself left out, oldest first), a dam without a number, the sort and what a sibling cell opens.
#include "records/horse_pedigree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/breeding_kinds.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"
#include "tests/records/produce_lines.h"

namespace kelto {
namespace {

using namespace kelto::literals;

constexpr int kYear = 2024;

class HorsePedigreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::GeneratedRecordStore::Get().Use();
    ResetWindowHandover();
  }
  void TearDown() override {
    ResetWindowHandover();
    ResetFolders();
  }

  static std::vector<std::string> Produce() { return test::StoredProduceLines(); }
  static std::string Sk(const std::string& line, const char* f) { return Trim(GetSKField(line, f)); }
};

TEST_F(HorsePedigreeTest, ARegisteredHorseAndAnUnregisteredFoalFillTheirFourteenPanels) {
  const std::vector<std::string> produce = Produce();
  std::string registered, foal;
  for (const std::string& sk : produce) {
    const bool has_um = !FindUMRecord(Sk(sk, "KettoNum")).empty();
    if (has_um && registered.empty()) registered = Sk(sk, "KettoNum");
    if (!has_um && foal.empty()) foal = Sk(sk, "KettoNum");
  }
  ASSERT_FALSE(registered.empty());
  // An unregistered foal: a stored produce line under a horse key without any UM line, added for this test.
  std::string added_path, kept_content;
  bool had_file = false;
  if (foal.empty()) {
    const std::string& model = produce.front();
    foal = Copy(Sk(model, "KettoNum"), 1, 4) + "999991";
    ASSERT_TRUE(FindUMRecord(foal).empty());
    added_path = SkFilePath(foal);
    const auto before = ReadFileIfExists(added_path);
    had_file = before.has_value();
    if (before) kept_content = *before;
    WriteFileAtomic(added_path, kept_content + model.substr(0, 9) + foal + model.substr(19) + "\r\n");
  }
  struct Restore {
    std::string path, content;
    bool had;
    ~Restore() {
      if (path.empty()) return;
      if (had) WriteFileAtomic(path, content);
      else std::filesystem::remove(path);
    }
  } restore{added_path, kept_content, had_file};

  const std::string um = FindUMRecord(registered);
  const Pedigree p = ShowPedigree(registered);
  for (int i = 1; i <= kPedigreePanels; ++i) {
    SCOPED_TRACE(i);
    const PedigreePanel& panel = p.panels[i - 1];
    EXPECT_EQ(panel.name, Trim(GetUMField(um, "Ketto3InfoBamei" + IntToStr(i))));
    EXPECT_EQ(panel.breeding_num, Trim(GetUMField(um, "Ketto3InfoHansyokuNum" + IntToStr(i))));
    const std::string hn = FindHNRecord(panel.breeding_num);
    if (hn.empty()) continue;
    EXPECT_EQ(panel.birth_year, Trim(GetHNField(hn, "BirthYear")));
    EXPECT_NE(panel.name_eng, panel.name);
    if (i > 6) {
      EXPECT_EQ(panel.coat, "");
    }
    if (i > 2) {
      EXPECT_EQ(panel.origin, "");
    }
  }
  EXPECT_FALSE(p.panels[0].coat.empty());
  EXPECT_EQ(p.dam_num(), Trim(GetUMField(um, "Ketto3InfoHansyokuNum2")));

  // The foal: numbers from its SK line, names from the HN lines.
  const std::string sk = FindSKRecord(foal);
  const Pedigree f = ShowPedigree(foal);
  for (int i : {1, 2, 5, 14}) {
    EXPECT_EQ(f.panels[i - 1].breeding_num, Trim(GetSKField(sk, "HansyokuNum" + IntToStr(i))));
    EXPECT_EQ(f.panels[i - 1].name, Trim(GetHNField(FindHNRecord(f.panels[i - 1].breeding_num), "Bamei")));
  }
  EXPECT_FALSE(f.panels[0].name.empty());

  // Double-clicks: the sire as 種牡馬, the dam as 繁殖牝馬; an unknown number opens nothing.
  EXPECT_EQ(PreparePedigreeDoubleClick(p, 1, 10, 20), "TfrSbData");
  EXPECT_EQ(BreedingOpenKind, "種牡馬"_sj);
  EXPECT_EQ(BreedingOpenNum, p.panels[0].breeding_num);
  EXPECT_EQ(BreedingOpenTop, 10);
  EXPECT_EQ(PreparePedigreeDoubleClick(p, 2, 10, 20), "TfrSbData");
  EXPECT_EQ(BreedingOpenKind, "繁殖牝馬"_sj);
  Pedigree unknown = p;
  unknown.panels[3].breeding_num = "9999999999";
  EXPECT_EQ(PreparePedigreeDoubleClick(unknown, 4, 10, 20), "");
  EXPECT_EQ(PreparePedigreeDoubleClick(p, 15, 10, 20), "");
  EXPECT_EQ(PedigreePanelColor(1), 0xA0C9E6u);
  EXPECT_EQ(PedigreePanelColor(14), 0xDDA0DDu);
}

TEST_F(HorsePedigreeTest, SiblingsAreTheDamsOtherFoalsOneAYearOldestFirst) {
  // Foals by dam, in scan order (year folders, files, lines); the first of each year counts.
  std::map<std::string, std::map<std::string, std::string>> by_dam;  // dam -> year -> first KettoNum
  for (const std::string& sk : Produce()) {
    const std::string year = Copy(Sk(sk, "KettoNum"), 1, 4);
    by_dam[Sk(sk, "HansyokuNum2")].emplace(year, Sk(sk, "KettoNum"));
  }
  std::string dam, horse;
  for (const auto& [d, years] : by_dam)
    if (years.size() >= 3 && !d.empty()) {
      dam = d;
      horse = years.rbegin()->second;  // the youngest
      break;
    }
  ASSERT_FALSE(dam.empty()) << "the generated store has no dam with three foals";
  const std::string dam_year = Trim(GetHNField(FindHNRecord(dam), "BirthYear"));
  ASSERT_FALSE(dam_year.empty());

  Siblings s;
  s.ShowSiblings(horse, dam, dam_year, kYear);
  std::vector<std::string> expected;
  for (const auto& [year, ketto] : by_dam[dam])
    if (ketto != horse && StrToIntDef(year, 0) >= StrToIntDef(dam_year, 0) + 3) expected.push_back(ketto);
  ASSERT_EQ(s.stgUmaList.row_count(), static_cast<int>(expected.size()) + 1);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    EXPECT_EQ(s.stgUmaList.Cell(kHsKettoNum, r), expected[i]);  // oldest first
    EXPECT_EQ(s.stgUmaList.Cell(kHsDamNum, r), dam);
    EXPECT_FALSE(s.stgUmaList.Cell(kHsBamei, r).empty());
    const std::string um = FindUMRecord(expected[i]);
    if (um.empty()) {
      EXPECT_EQ(s.stgUmaList.Cell(kHsPrize, r), "未出走"_sj);
    }
  }
  EXPECT_EQ(SortColumnText(s.sort), "4");
  EXPECT_EQ(SortAscendingText(s.sort), "FALSE");

  // 賞金 starts descending, a second click ascending.
  s.SortSiblings(kHsPrize);
  EXPECT_EQ(SortAscendingText(s.sort), "FALSE");
  s.SortSiblings(kHsPrize);
  EXPECT_EQ(SortAscendingText(s.sort), "TRUE");

  EXPECT_EQ(s.PrepareDoubleClick(kHsBamei, 1, 30, 40), "TfrUmaRes");
  EXPECT_EQ(HorseOpenKind, "競走馬"_sj);
  EXPECT_EQ(s.PrepareDoubleClick(kHsDam, 1, 30, 40), "TfrSbData");
  EXPECT_EQ(BreedingOpenKind, "繁殖牝馬"_sj);
  EXPECT_EQ(s.PrepareDoubleClick(kHsBreeder, 1, 30, 40), "TfrBrData");

  // The dam's birth year decides the first folder; an unknown year or no dam number finds nothing.
  s.ShowSiblings(horse, dam, "", kYear);
  EXPECT_EQ(s.stgUmaList.row_count(), 2);
  EXPECT_EQ(s.stgUmaList.Cell(kHsKettoNum, 1), "");
  s.ShowSiblings(horse, "0000000000", dam_year, kYear);
  EXPECT_EQ(s.stgUmaList.row_count(), 2);
  s.ShowSiblings(horse, dam, IntToStr(kYear), kYear);
  EXPECT_EQ(s.stgUmaList.row_count(), 2);
}

}  // namespace
}  // namespace kelto
