// PathTable (platform/base/path_table.h): values by path, held against std::map through growth, paths whose
// hashes collide, erasure inside a probe chain and the empty path.
#include "platform/base/path_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

using namespace kelto;

namespace {

// Paths of one length that share their last 32 bytes hash alike: only the comparison tells them apart.
std::string CollidingPath(int i) {
  return "/store" + std::to_string(1000 + i) + "/SE/2024/0101/SE20240101050101_________.DAT";
}

TEST(PathTableTest, PathsAlikeInLengthAndTailHashAlike) {
  ASSERT_EQ(CollidingPath(1).size(), CollidingPath(2).size());
  EXPECT_EQ(PathHash(CollidingPath(1)), PathHash(CollidingPath(2)));
  EXPECT_NE(PathHash("/a/SE0101.DAT"), PathHash("/a/SE0102.DAT"));
  EXPECT_NE(PathHash(""), PathHash("a"));
  EXPECT_NE(PathHash("a"), PathHash(std::string("a\0", 2)));  // the length counts
}

TEST(PathTableTest, AnEmptyTableFindsNothingAndTheEmptyPathIsAKeyLikeAnyOther) {
  PathTable<int> table;
  const std::string empty;
  EXPECT_EQ(table.Find(PathKey(empty)), nullptr);
  EXPECT_TRUE(table.empty());
  table.Insert(PathKey(empty), 7);
  const std::string other = "x";
  table.Insert(PathKey(other), 8);
  ASSERT_NE(table.Find(PathKey(empty)), nullptr);
  EXPECT_EQ(table.Find(PathKey(empty))->value, 7);
  EXPECT_EQ(table.Find(PathKey(other))->value, 8);
  table.Erase(table.Find(PathKey(empty)));
  EXPECT_EQ(table.Find(PathKey(empty)), nullptr);
  EXPECT_EQ(table.Find(PathKey(other))->value, 8);
  table.Clear();
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.Find(PathKey(other)), nullptr);
  table.Insert(PathKey(other), 9);  // usable again after Clear
  EXPECT_EQ(table.Find(PathKey(other))->value, 9);
}

// Colliding paths share one probe chain; erasing one in the middle must leave every later one reachable.
TEST(PathTableTest, ErasingInsideAChainOfCollidingPathsKeepsTheOthersReachable) {
  for (int erased = 0; erased < 7; ++erased) {
    SCOPED_TRACE("erased " + std::to_string(erased));
    PathTable<int> table;
    std::vector<std::string> paths;
    for (int i = 0; i < 7; ++i) paths.push_back(CollidingPath(i));
    for (int i = 0; i < 7; ++i) table.Insert(PathKey(paths[i]), i);
    table.Erase(table.Find(PathKey(paths[erased])));
    EXPECT_EQ(table.size(), 6u);
    for (int i = 0; i < 7; ++i) {
      const auto* node = table.Find(PathKey(paths[i]));
      if (i == erased) {
        EXPECT_EQ(node, nullptr);
      } else {
        ASSERT_NE(node, nullptr) << i;
        EXPECT_EQ(node->value, i);
        EXPECT_EQ(node->path, paths[i]);
      }
    }
  }
}

// Nodes are not moved when the slots grow: what Insert gave stays the node Find gives.
TEST(PathTableTest, NodesStayWhereTheyAreWhileTheTableGrows) {
  PathTable<int> table;
  std::vector<std::string> paths;
  for (int i = 0; i < 5000; ++i) paths.push_back("/data/RA/" + std::to_string(i) + ".DAT");
  std::vector<const PathTable<int>::Node*> nodes;
  for (int i = 0; i < 5000; ++i) nodes.push_back(&table.Insert(PathKey(paths[i]), i));
  EXPECT_EQ(table.size(), 5000u);
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(table.Find(PathKey(paths[i])), nodes[i]) << paths[i];
  std::size_t visited = 0;
  table.ForEach([&](const PathTable<int>::Node& node) {
    EXPECT_EQ(node.path, paths[node.value]);
    ++visited;
  });
  EXPECT_EQ(visited, 5000u);
}

// Random inserts, erasures and lookups over paths of which many collide, against std::map.
TEST(PathTableTest, AgreesWithAMapThroughRandomInsertsAndErasures) {
  std::mt19937 random(56);
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) names.push_back(i % 2 == 0 ? CollidingPath(i) : "/data/" + std::to_string(i));
  names.push_back("");
  PathTable<int> table;
  std::map<std::string, int> model;
  for (int step = 0; step < 20000; ++step) {
    const std::string& path = names[random() % names.size()];
    const PathKey key(path);
    auto* node = table.Find(key);
    const auto it = model.find(path);
    ASSERT_EQ(node != nullptr, it != model.end()) << "step " << step << " " << path;
    if (node) {
      ASSERT_EQ(node->value, it->second);
      if (random() % 2 == 0) {
        table.Erase(node);
        model.erase(it);
      } else {
        node->value = step;
        it->second = step;
      }
    } else {
      table.Insert(key, step);
      model[path] = step;
    }
    ASSERT_EQ(table.size(), model.size());
  }
  for (const auto& [path, value] : model) {
    const auto* node = table.Find(PathKey(path));
    ASSERT_NE(node, nullptr) << path;
    EXPECT_EQ(node->value, value);
  }
}

}  // namespace
