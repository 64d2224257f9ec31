// A set of files swapped in whole: what it keeps of the earlier folder, what a failed rename puts back, that
// no step follows a link out of the sets' folder, that a kill anywhere in a swap or in its repair leaves one
// whole set with its own marker, and that a swap it cannot undo without removing a set of files is left as
// it stands.
#include "platform/fs/folder_swap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "platform/fs/fault_injection.h"
#include "platform/fs/files.h"
#include "tests/common/kill_sweep.h"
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
  // Everything of the set on the disk: its three folders, the pending file and the marker.
  test::FileMap SetOnDisk() const { return test::TakeEntries(dir_ + "data", kSetNames); }
  void PutSetOnDisk(const test::FileMap& entries) const { test::PutEntries(dir_ + "data", kSetNames, entries); }
  bool LeftoversGone() const {
    return !EntryExists(set_.staging) && !EntryExists(set_.old) && !EntryExists(set_.pending);
  }

  const std::vector<std::string> kSetNames = {"XX", "xx."};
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
  const test::FileMap swapped = SetOnDisk();
  const FolderSwapRepair repair = RecoverFolderSwap(set_);
  EXPECT_FALSE(repair.new_set_kept);
  EXPECT_EQ(repair.damage, "");
  EXPECT_EQ(SetOnDisk(), swapped);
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

// A swap killed after each of its changes, then its repair killed after each of its own, then the next
// start: what is left is one whole set, the earlier or the new, with its own marker line and the files of
// the user's, and nothing of the swap. The marker tells apart a repair that removes the pending file too
// early (a kill then leaves the earlier set with the new line, or the new set with the earlier one).
TEST_F(FolderSwapTest, AKillAnywhereInASwapAndAgainInItsRepairLeavesOneWholeSetWithItsMarker) {
  const test::FileMap arranged = SetOnDisk();
  const test::FileMap earlier = test::EntriesUnder(set_.live);
  SwapInFolderSet(set_, "t1\r\n");
  const test::FileMap added = test::EntriesUnder(set_.live);
  ASSERT_NE(added, earlier);
  const auto marker = [&] { return ReadFileIfExists(set_.marker).value_or("<missing>"); };
  int repairs = 0;
  const int swaps = test::SweepKillPoints(
      "the swap", [&] { PutSetOnDisk(arranged); }, [&] { SwapInFolderSet(set_, "t1\r\n"); },
      [&](bool swap_killed) {
        // The new set has taken the place of `live` once the staging folder is gone with its line pending
        // or moved into the marker.
        const bool new_set = !swap_killed || (!EntryExists(set_.staging) && (EntryExists(set_.pending) || marker() == "t1\r\n"));
        const test::FileMap left = SetOnDisk();
        repairs += test::SweepKillPoints(
            "the repair", [&] { PutSetOnDisk(left); }, [&] { EXPECT_EQ(RecoverFolderSwap(set_).damage, ""); },
            [&](bool) {
              RecoverFolderSwap(set_);  // the next start
              EXPECT_EQ(test::EntriesUnder(set_.live), new_set ? added : earlier);
              EXPECT_EQ(marker(), new_set ? "t1\r\n" : "t0\r\n");
              EXPECT_TRUE(LeftoversGone());
            });
      });
  std::cout << swaps << " swap kill points, " << repairs << " repairs (one kill at each of their changes)\n";
}

// A swap to be undone finds files where the earlier set goes back: no step of a swap leaves anything there,
// so those files are a set of their own. Both stay where they are with everything of the swap, and every
// repair says so; only an empty folder (what a start makes where the set is missing) gives way.
TEST_F(FolderSwapTest, AnUndoThatFindsFilesWhereTheEarlierSetGoesBackLeavesEverythingAndSaysSo) {
  const test::FileMap earlier = test::EntriesUnder(set_.live);
  WriteAll(dir_ + "photos/photo.jpg", "jpeg");
  struct Case {
    const char* name;
    std::function<void()> put_at_live;  // after the earlier set went aside
    bool undone;
  } cases[] = {
      {"nothing", [] {}, true},
      {"an empty folder", [&] { fs::create_directories(set_.live); }, true},
      {"a file in a folder", [&] { WriteAll(set_.live + "/2023/a.dat", "another a"); }, false},
      {"an empty folder in a folder", [&] { fs::create_directories(set_.live + "/2023"); }, false},
      {"a file", [&] { WriteAll(set_.live, "a file"); }, false},
      {"a link to a folder of the user's", [&] { fs::create_symlink(dir_ + "photos", set_.live); }, false},
  };
  // Killed as the new set was to take the place of the earlier one: the earlier set aside, the new one built.
  RenameFolder(set_.live, set_.old);
  WriteAll(set_.pending, "t1\r\n");
  const test::FileMap killed = SetOnDisk();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PutSetOnDisk(killed);
    c.put_at_live();
    const test::FileMap before = SetOnDisk();
    if (c.undone) {
      RecoverFolderSwap(set_);
      EXPECT_EQ(test::EntriesUnder(set_.live), earlier);
      EXPECT_EQ(test::ReadAll(set_.marker), "t0\r\n");
      EXPECT_TRUE(LeftoversGone());
      continue;
    }
    for (int start = 0; start < 2; ++start) {  // said at every start until one of them is moved away
      try {
        RecoverFolderSwap(set_);
        ADD_FAILURE() << "the swap was settled";
      } catch (const FolderSwapUndecided& e) {
        EXPECT_EQ(e.path(), set_.live);
        EXPECT_NE(std::string(e.what()).find(set_.old), std::string::npos) << e.what();
      }
      EXPECT_EQ(SetOnDisk(), before);
    }
    EXPECT_EQ(test::ReadAll(dir_ + "photos/photo.jpg"), "jpeg");
  }
}

}  // namespace
}  // namespace kelto
