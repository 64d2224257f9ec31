// A set of files swapped in whole: what it keeps of the earlier folder, what a failed rename puts back, and
// that no step follows a link out of the sets' folder. (The kill sweeps of its users run it at every step.)
#include "platform/fs/folder_swap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/fs/fault_injection.h"
#include "platform/fs/files.h"
#include "tests/common/store_check.h"
#include "tests/common/test_files.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;
using test::WriteAll;

class FolderSwapTest : public test::TempFolderTest {
 protected:
  FolderSwapTest() : TempFolderTest("kelto_swap_") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    dir_ = root_.string() + "/";
    set_.live = dir_ + "data/XX";
    set_.staging = dir_ + "data/XX_new";
    set_.old = dir_ + "data/XX_old";
    set_.pending = dir_ + "data/xx.new";
    set_.marker = dir_ + "data/xx.dat";
    set_.own_file = [](std::string_view name) { return name.ends_with(".dat"); };
    set_.line_is_valid = [](std::string_view line) { return line.starts_with("t"); };
    WriteAll(set_.live + "/2023/a.dat", "earlier a");
    WriteAll(set_.live + "/2023/gone.dat", "earlier only");
    WriteAll(set_.live + "/2023/memo.txt", "the user's");
    WriteAll(set_.live + "/readme.txt", "the user's too");
    WriteAll(set_.marker, "t0\r\n");
    WriteAll(set_.staging + "/2023/a.dat", "new a");
    WriteAll(set_.staging + "/2024/b.dat", "new b");
  }
  void TearDown() override {
    ClearFileFaultForTests();
    TempFolderTest::TearDown();
  }
  std::string dir_;
  FolderSet set_;
};

TEST_F(FolderSwapTest, TheNewSetTakesThePlaceOfTheEarlierAndTheFilesThatAreNoneOfItsOwnStay) {
  SwapInFolderSet(set_, "t1\r\n");
  EXPECT_EQ(test::EntriesUnder(set_.live), (test::FileMap{{"2023", "<folder>"},
                                                          {"2023/a.dat", "new a"},
                                                          {"2023/memo.txt", "the user's"},
                                                          {"2024", "<folder>"},
                                                          {"2024/b.dat", "new b"},
                                                          {"readme.txt", "the user's too"}}));
  EXPECT_EQ(test::ReadAll(set_.marker), "t1\r\n");
  for (const std::string& gone : {set_.staging, set_.old, set_.pending}) EXPECT_FALSE(EntryExists(gone)) << gone;
  const FolderSwapRepair repair = RecoverFolderSwap(set_);
  EXPECT_FALSE(repair.swap_found || repair.staging_removed || repair.pending_damaged);
}

TEST_F(FolderSwapTest, AFailedRenamePutsTheEarlierSetBackAndTheNewOneGoes) {
  const test::FileMap earlier = test::EntriesUnder(set_.live);
  for (const int nth : {1, 2}) {  // the earlier set's rename aside, the new set's into its place
    SCOPED_TRACE(nth);
    if (nth == 2) WriteAll(set_.staging + "/2023/a.dat", "new a");
    const ScopedFileFault fault(FileFault{FileOps(FileOp::kRename), nth, 1, EXDEV, "data/XX"});
    EXPECT_THROW(SwapInFolderSet(set_, "t1\r\n"), FileError);
    EXPECT_EQ(test::EntriesUnder(set_.live), earlier);
    EXPECT_EQ(test::ReadAll(set_.marker), "t0\r\n");
    for (const std::string& gone : {set_.staging, set_.old, set_.pending}) EXPECT_FALSE(EntryExists(gone)) << gone;
  }
}

// A link in the earlier set's folder to a folder of the user's: none of its files is taken for the set's or
// moved, the link goes as a link, and what it leads to stays.
TEST_F(FolderSwapTest, ALinkInTheEarlierSetIsNeverFollowed) {
  WriteAll(dir_ + "photos/photo.jpg", "jpeg");
  WriteAll(dir_ + "photos/old.dat", "a file of the user's with the set's ending");
  const test::FileMap photos = test::EntriesUnder(dir_ + "photos");
  fs::create_symlink(dir_ + "photos", set_.live + "/linked");
  fs::create_symlink(dir_ + "photos/photo.jpg", set_.live + "/2023/photo link");
  SwapInFolderSet(set_, "t1\r\n");
  EXPECT_EQ(test::EntriesUnder(dir_ + "photos"), photos);
  EXPECT_FALSE(EntryExists(set_.live + "/linked"));
  EXPECT_FALSE(EntryExists(set_.live + "/2023/photo link"));
  EXPECT_FALSE(EntryExists(set_.old));
}

}  // namespace
}  // namespace kelto
