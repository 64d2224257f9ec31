// The store-backed sources of the race evaluation.
#include "figures/evaluation_sources.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/fs/files.h"
#include "store/runner_counts.h"
#include "store/store_paths.h"
#include "tests/store/store_line_fixture.h"

namespace kelto {
namespace {

using namespace testing_support;

class EvaluationSourcesTest : public TempStoreTest {
 protected:
  void SetUp() override {
    TempStoreTest::SetUp();
    ResetEvaluationSources();
  }
  void TearDown() override {
    ResetEvaluationSources();
    TempStoreTest::TearDown();
  }

  // A CK line of a race at course 05 on 2023-05-21.
  static std::string Line(const std::string& day, const std::string& race, const std::string& ketto, unsigned seed) {
    std::string l = "1" + std::string("20230519") + "2023" + day + "05" + "02" + "10" + race + ketto;
    l += VariedText(232 - l.size(), seed);
    return l + "\r\n";
  }
};

TEST_F(EvaluationSourcesTest, RunnerCountsLineIsWhatTheFinderGivesAndFollowsWrites) {
  // Two races, another day, a horse twice in a race and a line cut short, asked race after race and back
  // (within a scope the race's lines are read once for its runners).
  const std::string path = CkFilePath("2023", "0521", "05");
  std::string content = Line("0521", "11", "2019105432", 1) + Line("0521", "11", "2019105433", 2) +
                        Line("0521", "11", "2019105432", 3) + Line("0521", "12", "2019105432", 4) +
                        Line("0522", "11", "2019105434", 5);
  content += Line("0521", "11", "2019105436", 7).substr(0, 120) + "\r\n";
  CreateDirectories(ParentFolder(path));
  WriteFileAtomic(path, content);
  const std::string kettos[] = {"2019105432", "2019105433", "2019105434", "2019105436", "201910543", ""};
  const auto& lines = CurrentEvaluationSources().find_runner_counts_line;
  for (const bool cached : {false, true}) {
    std::optional<ScopedReadCache> cache;
    if (cached) cache.emplace();
    for (const std::string race : {"11", "12", "11", "1", "13"}) {
      for (const std::string& ketto : kettos) {
        SCOPED_TRACE(std::string(cached ? "scope " : "") + race + " " + ketto);
        EXPECT_EQ(lines("2023", "0521", "05", race, ketto), FindCKRecord("2023", "0521", "05", race, ketto));
      }
    }
    // A write through the door between two runners of one race shows at the next runner.
    const std::string before = lines("2023", "0521", "05", "11", "2019105433");
    WriteFileAtomic(path, Line("0521", "11", "2019105433", 9) + content);
    const std::string after = lines("2023", "0521", "05", "11", "2019105433");
    EXPECT_NE(after, before);
    EXPECT_EQ(after, FindCKRecord("2023", "0521", "05", "11", "2019105433"));
    WriteFileAtomic(path, content);
  }
}

}  // namespace
}  // namespace kelto
