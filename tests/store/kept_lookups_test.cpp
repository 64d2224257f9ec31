// Lookups kept by a writer between its records: used while nothing can have changed the file they came
// from, dropped by anything else that moves the door's change count, never kept outside a write batch.
#include "store/kept_lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/fs/files.h"
#include "platform/fs/write_batch.h"
#include "store/folders.h"
#include "store/store_frame.h"
#include "tests/common/test_files.h"

namespace kelto {
namespace {

class KeptLookupsTest : public test::TempFolderTest {
 protected:
  KeptLookupsTest() : TempFolderTest("kelto_kept_lookups_") {}

  std::string Path(const std::string& name) const { return root_.string() + "/" + name; }

  // A 10-byte line keyed by its first four characters, upserted as the writers do.
  void Upsert(const std::string& name, const std::string& key, char filler = 'x') {
    std::string line = key;
    line.resize(8, filler);
    UpsertStoredLine(Path(name), line + "\r\n", {{1, 4}});
  }

  // Keeps "value" under "key", found in `name` by a lookup that changed nothing.
  void KeepFrom(KeptLookups& kept, const std::string& name) {
    const KeptLookups::Start start = KeptLookups::Begin();
    kept.Keep(start, Path(name), "key", "value");
  }
};

TEST_F(KeptLookupsTest, NothingIsKeptOutsideAWriteBatch) {
  KeptLookups kept(8);
  KeepFrom(kept, "race.dat");
  EXPECT_EQ(kept.Find("key"), nullptr);
  EXPECT_EQ(kept.Size(), 0u);
}

TEST_F(KeptLookupsTest, OwnUpsertsIntoOtherFilesKeepWhatWasFound) {
  ScopedWriteBatch batch;
  KeptLookups kept(8);
  KeepFrom(kept, "race.dat");
  ASSERT_NE(kept.Find("key"), nullptr);
  EXPECT_EQ(*kept.Find("key"), "value");
  EXPECT_EQ(kept.Find("other"), nullptr);
  // The runner's own line, its pedigree line, its index line: other files, so the race's value holds.
  for (int i = 0; i < 5; ++i) Upsert("runners.dat", std::to_string(1000 + i));
  Upsert("index.dat", "2000");
  Upsert("new/folder/index.dat", "2000");  // its folders made on the way
  ASSERT_NE(kept.Find("key"), nullptr);
  // The race's own file changes: what was found there is dropped.
  Upsert("race.dat", "3000");
  EXPECT_EQ(kept.Find("key"), nullptr);
  EXPECT_EQ(kept.Size(), 0u);
}

TEST_F(KeptLookupsTest, AValueFromAnyOfManyFilesIsDroppedWhenThatFileChanges) {
  for (const char* changed : {"UM/2019/UM2019101A.datn", "UM/2020/UM2020101A.datn", "UM/2019/UM2019102A.datn"}) {
    ScopedWriteBatch batch;
    KeptLookups kept(8);
    for (const char* name : {"UM/2019/UM2019101A.datn", "UM/2020/UM2020101A.datn", "UM/2019/UM2019102A.datn"}) {
      const KeptLookups::Start start = KeptLookups::Begin();
      kept.Keep(start, Path(name), name, "pedigree");
    }
    // Files beside them, and files of other names in the same folders, are no source of what was kept.
    Upsert("UM/2019/UM2019101A.idx", "2019");
    Upsert("UM/2019/UM2019103A.datn", "2019");
    Upsert("SD/2019/SD2019010105.datn", "2019");
    EXPECT_EQ(kept.Size(), 3u) << changed;
    Upsert(changed, "2019");
    EXPECT_EQ(kept.Size(), 0u) << changed;
  }
}

TEST_F(KeptLookupsTest, EveryOtherChangeThroughTheDoorDropsWhatWasFound) {
  struct Case {
    const char* what;
    void (*change)(const std::string& folder);
  };
  const Case cases[] = {
      {"a write in place", [](const std::string& f) { WriteAt(f + "/race.dat", 0, "9999"); }},
      {"a write to another file", [](const std::string& f) { WriteAt(f + "/other.dat", 0, "9999"); }},
      {"a settings file", [](const std::string& f) { WriteFileAtomic(f + "/kelto2.ini", "[A]\r\n"); }},
      {"a file removed", [](const std::string& f) { RemoveFile(f + "/other.dat"); }},
      {"a folder made", [](const std::string& f) { CreateDirectories(f + "/new/folder"); }},
      {"a batched write that is not an upsert", [](const std::string& f) { BatchedWrite(f + "/other.dat", 0, "1"); }},
      {"a change on another thread",
       [](const std::string& f) { std::thread([&f] { WriteAt(f + "/thread.dat", 0, "1"); }).join(); }},
  };
  for (const Case& c : cases) {
    ScopedWriteBatch batch;
    Upsert("race.dat", "1000");
    KeptLookups kept(8);
    KeepFrom(kept, "race.dat");
    ASSERT_NE(kept.Find("key"), nullptr) << c.what;
    c.change(root_.string());
    EXPECT_EQ(kept.Find("key"), nullptr) << c.what;
  }
}

TEST_F(KeptLookupsTest, AnUpsertDuringWhichAnotherThreadChangedTheStoreDropsWhatWasFound) {
  ScopedWriteBatch batch;
  KeptLookups kept(8);
  KeepFrom(kept, "race.dat");
  const KeptLookups::ChangeMark mark = KeptLookups::MarkBeforeOwnUpsert();
  std::thread([this] { WriteAt(Path("race.dat"), 0, "9999"); }).join();
  BatchedWrite(Path("runners.dat"), 0, "1000xxxx\r\n");
  KeptLookups::NoteOwnUpsert(mark, Path("runners.dat"));
  EXPECT_EQ(kept.Find("key"), nullptr);
}

TEST_F(KeptLookupsTest, TheBatchWritingWhatItHoldsKeepsWhatWasFound) {
  // A batch of a few bytes writes on the way; that changes nothing a read gets.
  ScopedWriteBatch batch(16);
  Upsert("race.dat", "1000");
  KeptLookups kept(8);
  KeepFrom(kept, "race.dat");
  Upsert("runners.dat", "1000");
  Upsert("runners.dat", "1001");
  batch.Flush();
  EXPECT_NE(kept.Find("key"), nullptr);
  EXPECT_EQ(ReadFileIfExists(Path("race.dat")).value_or(""), "1000xxxx\r\n");  // a read that writes nothing more
  EXPECT_NE(kept.Find("key"), nullptr);
}

TEST_F(KeptLookupsTest, ALookupDuringWhichTheStoreChangedIsNotKept) {
  ScopedWriteBatch batch;
  KeptLookups kept(8);
  const KeptLookups::Start start = KeptLookups::Begin();
  Upsert("race.dat", "1000");  // as a read that made the batch write the file would
  kept.Keep(start, Path("race.dat"), "key", "value");
  EXPECT_EQ(kept.Find("key"), nullptr);
}

TEST_F(KeptLookupsTest, ValuesLiveOnlyWithTheBatchTheyWereFoundIn) {
  KeptLookups kept(8);
  {
    ScopedWriteBatch batch;
    KeepFrom(kept, "race.dat");
    {
      ScopedWriteBatch inner;  // an inner scope is the same batch
      EXPECT_NE(kept.Find("key"), nullptr);
    }
    EXPECT_NE(kept.Find("key"), nullptr);
  }
  EXPECT_EQ(kept.Find("key"), nullptr);
  ScopedWriteBatch next;
  EXPECT_EQ(kept.Find("key"), nullptr);
}

TEST_F(KeptLookupsTest, PastTheLimitEverythingIsDropped) {
  ScopedWriteBatch batch;
  KeptLookups kept(3);
  for (int i = 0; i < 3; ++i) {
    const KeptLookups::Start start = KeptLookups::Begin();
    kept.Keep(start, Path("race.dat"), "key" + std::to_string(i), "value");
  }
  EXPECT_EQ(kept.Size(), 3u);
  const KeptLookups::Start start = KeptLookups::Begin();
  kept.Keep(start, Path("race.dat"), "key3", "value");
  EXPECT_EQ(kept.Size(), 1u);
  EXPECT_NE(kept.Find("key3"), nullptr);
}

// A kept path is made again for other pieces or another store folder, and only then.
TEST_F(KeptLookupsTest, AKeptPathFollowsItsPiecesAndTheStoreFolder) {
  const std::string saved = DataDir;
  KeptPath kept;
  int made = 0;
  const auto get = [&](std::string_view a, std::string_view b) {
    return kept.Get({a, b}, [&] {
      ++made;
      return DataDir + std::string(a) + "/" + std::string(b);
    });
  };
  DataDir = "/one/";
  EXPECT_EQ(get("2023", "0604"), "/one/2023/0604");
  EXPECT_EQ(get("2023", "0604"), "/one/2023/0604");
  EXPECT_EQ(made, 1);
  EXPECT_EQ(get("2023", "0605"), "/one/2023/0605");
  // The same bytes split otherwise are other pieces.
  EXPECT_EQ(get("20230", "605"), "/one/20230/605");
  EXPECT_EQ(get(std::string_view("2023\0", 5), "0605"), "/one/" + std::string("2023\0", 5) + "/0605");
  EXPECT_EQ(made, 4);
  DataDir = "/two/";
  EXPECT_EQ(get(std::string_view("2023\0", 5), "0605"), "/two/" + std::string("2023\0", 5) + "/0605");
  EXPECT_EQ(made, 5);
  DataDir = saved;
}

}  // namespace
}  // namespace kelto

