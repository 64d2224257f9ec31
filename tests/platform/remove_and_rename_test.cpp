// The file door's move of the files below a folder into another tree: what it takes and leaves, and that
// no link is ever followed, in either tree, also when a folder is swapped for a link while it walks (and
// while RemoveTree walks).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/fs/fault_injection.h"
#include "platform/fs/files.h"
#include "tests/common/store_check.h"
#include "tests/common/test_files.h"

namespace kelto {
namespace {

namespace fs = std::filesystem;
using test::FileMap;
using test::WriteAll;

class MoveFilesBelowTest : public test::TempFolderTest {
 protected:
  MoveFilesBelowTest() : TempFolderTest("kelto_move_") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    dir_ = root_.string() + "/";
    from_ = dir_ + "from";
    to_ = dir_ + "to";
    WriteAll(dir_ + "outside/photo.jpg", "jpeg");
    WriteAll(dir_ + "outside/notes/note.txt", "note");
    outside_ = test::EntriesUnder(dir_ + "outside");
  }
  void TearDown() override {
    SetEnterFolderHookForTests(nullptr);
    TempFolderTest::TearDown();
  }
  static bool AnyButDat(std::string_view name) { return !name.ends_with(".dat"); }

  std::string dir_, from_, to_;
  FileMap outside_;
};

TEST_F(MoveFilesBelowTest, TheFilesTakenGoToTheSamePlaceUnlessSomethingIsThere) {
  WriteAll(from_ + "/memo.txt", "memo");
  WriteAll(from_ + "/2023/a.dat", "earlier a");
  WriteAll(from_ + "/2023/note.txt", "note 2023");
  WriteAll(from_ + "/2023/taken.txt", "earlier taken");
  WriteAll(from_ + "/2022/only.dat", "a file not taken: no folder made for it");
  WriteAll(to_ + "/2023/a.dat", "new a");
  WriteAll(to_ + "/2023/taken.txt", "already there");
  MoveFilesBelow(from_, to_, AnyButDat);
  EXPECT_EQ(test::EntriesUnder(to_), (FileMap{{"2023", "<folder>"},
                                              {"2023/a.dat", "new a"},
                                              {"2023/note.txt", "note 2023"},
                                              {"2023/taken.txt", "already there"},
                                              {"memo.txt", "memo"}}));
  EXPECT_EQ(test::EntriesUnder(from_), (FileMap{{"2022", "<folder>"},
                                                {"2022/only.dat", "a file not taken: no folder made for it"},
                                                {"2023", "<folder>"},
                                                {"2023/a.dat", "earlier a"},
                                                {"2023/taken.txt", "earlier taken"}}));
  MoveFilesBelow(dir_ + "missing", to_, AnyButDat);  // nothing to move
}

// Links anywhere in either tree: none is followed, none is moved, and what they lead to stays as it was.
TEST_F(MoveFilesBelowTest, NoLinkIsFollowedOrMovedInEitherTree) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    FileMap to;  // what `to` holds afterwards
  } cases[] = {
      {"a link to a folder in the tree moved from",
       [&] { fs::create_symlink(dir_ + "outside", from_ + "/2023"); },
       {{"memo.txt", "memo"}}},
      {"a link to a file in the tree moved from",
       [&] { fs::create_symlink(dir_ + "outside/photo.jpg", from_ + "/photo.jpg"); },
       {{"memo.txt", "memo"}}},
      {"the folder moved from is a link", [&] {
         fs::remove_all(from_);
         fs::create_symlink(dir_ + "outside", from_);
       }, {}},
      {"a link to a folder where a folder of the tree moved to goes",
       [&] {
         WriteAll(from_ + "/notes/moved.txt", "not through the link");
         fs::create_symlink(dir_ + "outside/notes", to_ + "/notes");
       },
       {{"memo.txt", "memo"}, {"notes", "-> " + dir_ + "outside/notes"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(from_);
    fs::remove_all(to_);
    WriteAll(from_ + "/memo.txt", "memo");
    fs::create_directories(to_);
    c.arrange();
    MoveFilesBelow(from_, to_, AnyButDat);
    EXPECT_EQ(test::EntriesUnder(to_), c.to);
    EXPECT_EQ(test::EntriesUnder(dir_ + "outside"), outside_);
  }
}

// A folder swapped for a link to a folder of the user's just as the door enters it (as another program
// could): a walk that looked at the folder by its name and then lists it by that name would follow the link
// and move, or remove, the user's files. Nothing of the user's ever moves or goes.
TEST_F(MoveFilesBelowTest, AFolderSwappedForALinkJustAsItIsEnteredIsNeverFollowed) {
  struct Case {
    const char* name;
    std::string swapped;  // the folder that becomes a link when the door enters it
    std::function<void()> work;
  } cases[] = {
      {"a folder moved from", from_ + "/b", [&] { MoveFilesBelow(from_, to_, AnyButDat); }},
      {"a folder moved into", to_ + "/b", [&] { MoveFilesBelow(from_, to_, AnyButDat); }},
      {"a folder removed", from_ + "/b", [&] { RemoveTree(from_); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& folder : {from_, to_, dir_ + "aside"}) fs::remove_all(folder);
    WriteAll(from_ + "/b/memo.txt", "memo");
    fs::create_directories(to_ + "/b");
    bool swapped = false;
    SetEnterFolderHookForTests([&](const std::string& folder) {
      if (swapped || folder != c.swapped) return;
      swapped = true;
      fs::rename(c.swapped, dir_ + "aside");
      fs::create_symlink(dir_ + "outside", c.swapped);
    });
    EXPECT_NO_THROW(c.work());
    SetEnterFolderHookForTests(nullptr);
    EXPECT_TRUE(swapped);
    EXPECT_EQ(test::EntriesUnder(dir_ + "outside"), outside_);
    for (const auto& [path, entry] : test::EntriesUnder(to_))
      EXPECT_TRUE(entry == "<folder>" || entry.starts_with("-> ")) << path << " came from the user's folder";
  }
}

}  // namespace
}  // namespace kelto
