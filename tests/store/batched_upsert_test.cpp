// The upsert inside a write batch stores byte for byte what it stores line by line: replacing the first line
// of a key, adding new keys after the last line end, completing a torn tail, merging, appending, in files in
// step and out of step, with the batch writing at its end or many times on the way (a small budget).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/fs/write_batch.h"
#include "store/folders.h"
#include "store/store_frame.h"
#include "tests/common/test_files.h"

namespace kelto {
namespace {

constexpr std::size_t kLength = 24;

// A line: a 4-character key, a 2-character second key piece, filler, CR LF.
std::string Line(int key, int second, char filler) {
  std::string l = std::to_string(1000 + key) + std::to_string(10 + second);
  l.resize(kLength - 2, filler);
  return l + "\r\n";
}

struct Step {
  int file;
  int key, second;
  char filler;
  bool append_mode;
  bool merge;
};

// A fixed pseudo-random run of upserts over four files; two of them start damaged.
std::vector<Step> Steps(unsigned seed, int count) {
  std::vector<Step> steps;
  std::uint32_t x = seed;
  const auto next = [&x](int n) {
    x = x * 1103515245u + 12345u;
    return static_cast<int>((x >> 16) % static_cast<unsigned>(n));
  };
  for (int i = 0; i < count; ++i)
    steps.push_back(Step{next(4), next(12), next(2), static_cast<char>('a' + next(26)), next(20) == 0, next(3) == 0});
  return steps;
}

std::map<std::string, std::string> Upserted(const std::string& folder, const std::vector<Step>& steps, bool batched) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // Out of step (a line without its CR in the middle), and a torn tail.
  test::WriteAll(folder + "f1.dat", Line(1, 0, 'x') + "broken\n" + Line(2, 0, 'x') + Line(1, 0, 'y'));
  test::WriteAll(folder + "f2.dat", Line(3, 1, 'x') + "1004");
  const MergeHook merge = [](std::string& line, const std::string_view* matched) {
    if (matched) line[8] = (*matched)[9];
  };
  {
    std::unique_ptr<ScopedWriteBatch> batch;
    if (batched) batch = std::make_unique<ScopedWriteBatch>();
    for (const Step& s : steps) {
      const std::string path = folder + (s.file == 3 ? "sub/" : "") + "f" + std::to_string(s.file) + ".dat";
      const std::vector<KeyRange> key =
          s.append_mode ? std::vector<KeyRange>{} : std::vector<KeyRange>{{1, 4}, {5, 2}};
      UpsertStoredLine(path, Line(s.key, s.second, s.filler), key, s.merge ? merge : MergeHook());
    }
    if (batch) batch->Flush();
  }
  std::map<std::string, std::string> files;
  for (int f = 0; f < 4; ++f) {
    const std::string path = folder + (f == 3 ? "sub/" : "") + "f" + std::to_string(f) + ".dat";
    files[path.substr(folder.size())] = test::ReadAll(path);
  }
  return files;
}

class BatchedUpsertTest : public test::TempFolderTest {
 protected:
  BatchedUpsertTest() : TempFolderTest("kelto_batched_upsert_") {}
  void TearDown() override {
    SetWriteBatchBudgetForTests(0);
    TempFolderTest::TearDown();
  }
};

TEST_F(BatchedUpsertTest, StoresWhatTheLineByLineUpsertStores) {
  const std::string base = root_.string() + "/";
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<Step> steps = Steps(seed, 300);
    const auto expected = Upserted(base + "plain/", steps, false);
    EXPECT_EQ(Upserted(base + "batched/", steps, true), expected);
    SetWriteBatchBudgetForTests(200);  // a flush every few upserts
    EXPECT_EQ(Upserted(base + "small/", steps, true), expected);
    SetWriteBatchBudgetForTests(0);
  }
}

}  // namespace
}  // namespace kelto
