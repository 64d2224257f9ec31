// The trainer kana table the horse lists sort their trainer column by: the first line of a code wins, a
// code is found with blanks around it, the two halves of a split kana name are joined, and a cleared or
// reloaded table answers only from what it holds now.
#include <gtest/gtest.h>

#include "platform/text/sj.h"
#include "platform/text/width.h"
#include "records/horse_search.h"
#include "tests/people/breeding_store.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::StoredLine;

class TrainerKanaTableTest : public test::TempFolderTest {
 protected:
  TrainerKanaTableTest() : TempFolderTest("kelto_trainer_kana_") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    SetFolders(root_.string() + "/");
  }
  void TearDown() override {
    ResetFolders();
    TempFolderTest::TearDown();
  }

  static void StoreTrainer(std::string_view code, std::string_view kana) {
    StoredLine line(ChLayout());
    line.Set("ChokyosiCode", code).Set("ChokyosiNameKana", kana);
    line.AppendTo(ChFilePath(code));
  }
};

TEST_F(TrainerKanaTableTest, TheFirstLineOfACodeGivesItsKanaAndSplitNamesAreJoined) {
  StoreTrainer("01001", "ﾀﾅｶ"_sjv);
  StoreTrainer("01001", "ｽｽﾞｷ"_sjv);  // a later line of the same code is not used
  StoreTrainer("01002", "ｻﾄｳ            ﾀﾛｳ"_sjv);  // family name, then the given name at the 16th character
  StoreTrainer("01003", "ﾔﾏﾀﾞ.ﾊﾅｺ"_sjv);           // a name with a dot is kept whole

  TrainerKanaTable table;
  table.Load();
  EXPECT_EQ(table.size(), 4u);
  EXPECT_EQ(table.KanaOf("01001"), ToFullWidth("ﾀﾅｶ"_sjv));
  EXPECT_EQ(table.KanaOf(" 01001 "), ToFullWidth("ﾀﾅｶ"_sjv));
  EXPECT_EQ(table.KanaOf("01002"), ToFullWidth("ｻﾄｳﾀﾛｳ"_sjv));
  EXPECT_EQ(table.KanaOf("01003"), ToFullWidth("ﾔﾏﾀﾞ.ﾊﾅｺ"_sjv));
  EXPECT_EQ(table.KanaOf("09999"), "");
  EXPECT_EQ(table.KanaOf(""), "");
}

TEST_F(TrainerKanaTableTest, AClearedOrReloadedTableAnswersOnlyFromWhatItHoldsNow) {
  StoreTrainer("01001", "ﾀﾅｶ"_sjv);
  TrainerKanaTable table;
  table.Load();
  table.Clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.KanaOf("01001"), "");

  std::filesystem::remove(ChFilePath("01001"));
  StoreTrainer("01002", "ｻﾄｳ"_sjv);
  table.Load();
  EXPECT_EQ(table.KanaOf("01001"), "");
  EXPECT_EQ(table.KanaOf("01002"), ToFullWidth("ｻﾄｳ"_sjv));
}

}  // namespace
}  // namespace kelto
