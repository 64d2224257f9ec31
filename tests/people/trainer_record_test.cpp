/*
 * Checks how the trainer record gets its code, name and window place from the shared handover
 * globals, and what it shows for trainers stored as CH lines. The fixture works in a temporary
 * folder under a fixed clock and clears the handover before and after a test. Tests fill the
 * globals or append stored lines first, since TakeTrainerHandover and Open read them at the moment
 * of the call.
 */
#include "people/trainer_record.h"

#include <gtest/gtest.h>

#include "store/window_handover.h"
#include "tests/people/breeding_store.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using namespace kelto::test;

class TrainerRecordTest : public TempFolderTest {
 protected:
  TrainerRecordTest() : TempFolderTest("kelto_trainer_record_") {}
  // The base class runs first because root_ is used right after it to place the data folders.
  void SetUp() override {
    TempFolderTest::SetUp();
    SetFolders(root_.string() + "/");
    SetClockForTests(&Clock2024);
    ResetWindowHandover();
  }
  void TearDown() override {
    ResetWindowHandover();
    SetClockForTests(nullptr);
    ResetFolders();
    TempFolderTest::TearDown();
  }
};

TEST_F(TrainerRecordTest, HandOverByKind) {
  OpenerTop = 100;
  OpenerLeft = 200;
  TrainerOpenCode = "01001";
  TrainerOpenName = "Name";
  CardSelTrainerCode = "01002";
  CardSelTrainerName = "Card";
  frHcList = ListWindowPlace{true, 10, 20};
  struct Case {
    std::string_view kind;
    std::string code;
    int top, left;
  };
  // With the opener at top 100, left 200, most kinds expect 100+20 and 200+50. The training video
  // adds 20 to the left instead, and 坂路 starts from the open list window: 10+20 and 20+50. 通常
  // takes the card's selected code, and an unknown kind still gets a place but no code.
  const Case cases[] = {
      {"通常"_sjv, "01002", 120, 250}, {"結果"_sjv, "01001", 120, 250},   {"一覧"_sjv, "01001", 120, 250},
      {"競走馬"_sjv, "01001", 120, 250}, {"調教映像"_sjv, "01001", 120, 220}, {"坂路"_sjv, "01001", 30, 70},
      {"馬検索"_sjv, "01001", 120, 250},  // the horse search is not open: the opener's place
      {"他"_sjv, "", 120, 250},
  };
  for (const Case& c : cases) {
    TrainerOpenKind = std::string(c.kind);
    const TrainerHandover h = TakeTrainerHandover();
    EXPECT_EQ(h.code, c.code) << c.kind;
    EXPECT_EQ(h.top, c.top) << c.kind;
    EXPECT_EQ(h.left, c.left) << c.kind;
  }
  // The handover holds a pointer to this grid, so it must be taken while the grid is in scope. The
  // blanks around the code are dropped, and left is 200+60.
  Grid local(10, 3);
  local.SetCell(8, 2, " 05123 ");
  local.SetCell(7, 2, "Local");
  LocalCardGrid = &local;
  LocalCardRow = 2;
  TrainerOpenKind = "地方"_sj;
  const TrainerHandover h = TakeTrainerHandover();
  EXPECT_EQ(h.code, "05123");
  EXPECT_EQ(h.name, "Local");
  EXPECT_EQ(h.left, 260);
}

TEST_F(TrainerRecordTest, ProfileAndTheStateBoxesFollowTheRegion) {
  StoredLine jra(ChLayout());
  jra.Set("ChokyosiCode", "01001").Set("ChokyosiName", "JRA"_sjv).Set("ChokyosiNameKana", "ﾀﾅｶ"_sjv);
  jra.Set("TozaiCD", "1").Set("Syotai", "ignored").Set("ChokyosiRyakusyo", "JRA");
  jra.AppendTo(ChFilePath("01001"));
  StoredLine local(ChLayout());
  // The two blanks inside the reading come out as one in the shown name.
  local.Set("ChokyosiCode", "05001").Set("ChokyosiName", "Local"_sjv).Set("ChokyosiNameKana", "ｽｽﾞｷ  ｼﾞﾛｳ"_sjv);
  local.Set("TozaiCD", "3").Set("Syotai", "Funabashi");
  local.AppendTo(ChFilePath("05001"));

  TrainerRecord r;
  r.Open(TrainerHandover{"01001", "Handed", 0, 0});
  EXPECT_EQ(r.caption, "調教師データ - Handed"_sj);
  EXPECT_EQ(r.profile.lbl_Kname, "JRA（ﾀﾅｶ）"_sj);  // a reading without a blank as it stands
  EXPECT_EQ(r.profile.lbl_Shozoku, "美浦"_sj);
  EXPECT_TRUE(r.chkGen);
  EXPECT_FALSE(r.chkDel);
  EXPECT_EQ(r.cboCond.size(), 3u);
  EXPECT_TRUE(r.CanList());

  TrainerRecord l;
  l.Open(TrainerHandover{"05001", "Local", 0, 0});
  EXPECT_EQ(l.profile.lbl_Kname, "Local（ｽｽﾞｷ ｼﾞﾛｳ）"_sj);
  EXPECT_EQ(l.profile.lbl_Shozoku, "地方・Funabashi"_sj);
  EXPECT_FALSE(l.chkGen);
  EXPECT_TRUE(l.chkDel);

  // An empty code leaves the record without conditions, and listing is refused with false rather
  // than giving an empty list.
  TrainerRecord none;
  none.Open(TrainerHandover{"", "Nobody", 0, 0});
  EXPECT_FALSE(none.CanList());
  EXPECT_TRUE(none.cboCond.empty());
  SilentProgress progress;
  EXPECT_FALSE(none.ListManagedHorses(2, 11, true, true, progress));
}

}  // namespace
}  // namespace kelto
