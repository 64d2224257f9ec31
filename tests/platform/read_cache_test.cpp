// The scoped read cache: what a scope keeps, and that no change made through the file door is ever missed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/fs/fault_injection.h"
#include "platform/fs/files.h"

using namespace kelto;

namespace {

class ReadCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> n{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = (std::filesystem::temp_directory_path() /
            ("kelto_read_cache_" + std::to_string(::getpid()) + "_" + info->name() + "_" + std::to_string(n++)))
               .string() +
           "/";
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    SetPwriteHookForTests(nullptr);
    SetReadCacheLimitForTests(0);
    SetReadCacheEnabledForTests(true);
    std::filesystem::remove_all(dir_);
  }
  // Behind the door's back, so only a read from the disk can see it.
  static void PutAround(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << data;
  }
  // The disk's own answer, read without the door.
  static std::optional<std::string> OnDisk(const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::string dir_;
};

TEST_F(ReadCacheTest, NothingIsKeptOutsideAScope) {
  const std::string f = dir_ + "f.dat";
  PutAround(f, "AAAA");
  EXPECT_EQ(ReadFileIfExists(f), "AAAA");
  PutAround(f, "BBBB");
  EXPECT_EQ(ReadFileIfExists(f), "BBBB");
  EXPECT_EQ(*ReadFileShared(f), "BBBB");
  EXPECT_FALSE(CurrentReadCacheStats().active);
  EXPECT_EQ(CurrentReadCacheStats().hits, 0);
}

// What work derives from store files lives with the outermost scope: made once per scope, shared by nested
// scopes, gone when the outermost ends, and never made outside a scope or with the cache off.
TEST_F(ReadCacheTest, DerivedWorkLivesAndEndsWithTheOutermostScope) {
  struct Held : ScopedDerivedCache {
    explicit Held(int& alive) : alive_(alive) { ++alive_; }
    ~Held() override { --alive_; }
    int& alive_;
  };
  static const char key = 0;
  int alive = 0, made = 0;
  const auto make = [&] {
    ++made;
    return std::make_unique<Held>(alive);
  };
  EXPECT_EQ(DerivedCacheOfScope(&key, make), nullptr);
  {
    ScopedReadCache outer;
    ScopedDerivedCache* held = DerivedCacheOfScope(&key, make);
    ASSERT_NE(held, nullptr);
    {
      ScopedReadCache inner;
      EXPECT_EQ(DerivedCacheOfScope(&key, make), held);
    }
    EXPECT_EQ(DerivedCacheOfScope(&key, make), held);
    static const char other_key = 0;
    EXPECT_NE(DerivedCacheOfScope(&other_key, make), held);
    EXPECT_EQ(alive, 2);
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(DerivedCacheOfScope(&key, make), nullptr);
  SetReadCacheEnabledForTests(false);
  {
    ScopedReadCache off;
    EXPECT_EQ(DerivedCacheOfScope(&key, make), nullptr);
  }
  EXPECT_EQ(made, 2);
}

TEST_F(ReadCacheTest, AScopeAnswersRepeatedReadsFromMemoryAndEndsWithIt) {
  const std::string f = dir_ + "f.dat";
  const std::string missing = dir_ + "missing.dat";
  PutAround(f, "AAAA");
  {
    ScopedReadCache scope;
    EXPECT_EQ(ReadFileIfExists(f), "AAAA");
    EXPECT_FALSE(ReadFileIfExists(missing).has_value());
    // Changed around the door: a kept file is what the scope reads until it ends.
    PutAround(f, "BBBB");
    PutAround(missing, "new");
    EXPECT_EQ(ReadFileIfExists(f), "AAAA");
    EXPECT_FALSE(ReadFileIfExists(missing).has_value());
    const ReadCacheStats stats = CurrentReadCacheStats();
    EXPECT_TRUE(stats.active);
    EXPECT_EQ(stats.loads, 2);
    EXPECT_EQ(stats.hits, 2);
    EXPECT_EQ(stats.files, 2);
    EXPECT_EQ(stats.bytes, 4);
    // Shared reads hand out the kept content itself, not a copy.
    EXPECT_EQ(ReadFileShared(f).get(), ReadFileShared(f).get());
  }
  EXPECT_FALSE(CurrentReadCacheStats().active);
  EXPECT_EQ(ReadFileIfExists(f), "BBBB");
  EXPECT_EQ(ReadFileIfExists(missing), "new");
}

TEST_F(ReadCacheTest, ScopesNestAndTheCacheEndsWithTheOutermost) {
  const std::string f = dir_ + "f.dat";
  PutAround(f, "AAAA");
  {
    ScopedReadCache outer;
    {
      ScopedReadCache inner;
      EXPECT_EQ(ReadFileIfExists(f), "AAAA");
      {
        ScopedReadCache innermost;
        EXPECT_EQ(ReadFileIfExists(f), "AAAA");
      }
      EXPECT_EQ(CurrentReadCacheStats().hits, 1);
    }
    // The inner scopes ended; what they read stays for the outer one.
    PutAround(f, "BBBB");
    EXPECT_EQ(ReadFileIfExists(f), "AAAA");
    EXPECT_EQ(CurrentReadCacheStats().hits, 2);
  }
  EXPECT_EQ(ReadFileIfExists(f), "BBBB");
  {
    ScopedReadCache again;  // a new outermost scope starts empty
    EXPECT_EQ(ReadFileIfExists(f), "BBBB");
    EXPECT_EQ(CurrentReadCacheStats().loads, 1);
    EXPECT_EQ(CurrentReadCacheStats().hits, 0);
  }
}

// Each case reads the file (so the scope keeps it, or keeps it as missing), changes it through the door, and
// then every name must read exactly what the disk holds.
TEST_F(ReadCacheTest, AReadAfterAWriteThroughTheDoorSeesTheWrite) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file
    std::function<void(const std::string& f, const std::string& dir)> change;
  };
  const Case cases[] = {
      {"WriteAt replaces a line", "AAAA\r\nBBBB\r\n", [](auto& f, auto&) { WriteAt(f, 6, "CCCC\r\n"); }},
      {"WriteAt replaces a few bytes", "AAAA\r\nBBBB\r\n", [](auto& f, auto&) { WriteAt(f, 2, "x"); }},
      {"WriteAt appends", "AAAA\r\n", [](auto& f, auto&) { WriteAt(f, 6, "BBBB\r\n"); }},
      {"WriteAt appends twice", "AAAA\r\n",
       [](auto& f, auto&) {
         WriteAt(f, 6, "BBBB\r\n");
         WriteAt(f, 12, "CCCC\r\n");
       }},
      {"WriteAt creates a file seen missing", std::nullopt, [](auto& f, auto&) { WriteAt(f, 0, "AAAA\r\n"); }},
      {"WriteAt through another name", "AAAA\r\n",
       [](auto&, auto& dir) { WriteAt(dir + "./f.dat", 0, "BBBB\r\n"); }},
      {"WriteAt creates through another name", std::nullopt,
       [](auto&, auto& dir) { WriteAt(dir + "/f.dat", 0, "BBBB\r\n"); }},
      {"WriteAt through a link", "AAAA\r\n",
       [](auto& f, auto& dir) {
         std::filesystem::create_symlink(f, dir + "link.dat");
         WriteAt(dir + "link.dat", 0, "BBBB\r\n");
       }},
      {"TruncateFile", "AAAA\r\nBB", [](auto& f, auto&) { TruncateFile(f, 6); }},
      {"TruncateFile then append", "AAAA\r\nBB",
       [](auto& f, auto&) {
         TruncateFile(f, 6);
         WriteAt(f, 6, "CCCC\r\n");
       }},
      {"RemoveFile", "AAAA\r\n", [](auto& f, auto&) { RemoveFile(f); }},
      {"RemoveFile through another name", "AAAA\r\n", [](auto&, auto& dir) { RemoveFile(dir + "./f.dat"); }},
      {"RemoveFile then WriteAt", "AAAA\r\nBBBB\r\n",
       [](auto& f, auto&) {
         RemoveFile(f);
         WriteAt(f, 0, "CCCC\r\n");
       }},
      {"WriteFileAtomic replaces", "AAAA\r\n", [](auto& f, auto&) { WriteFileAtomic(f, "longer text\r\n"); }},
      {"WriteFileAtomic creates a file seen missing", std::nullopt,
       [](auto& f, auto&) { WriteFileAtomic(f, "made\r\n"); }},
      {"WriteFileAtomic through another name", "AAAA\r\n",
       [](auto&, auto& dir) { WriteFileAtomic(dir + "./f.dat", "other\r\n"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    const std::string f = dir_ + "f.dat";
    if (c.before) PutAround(f, *c.before);
    ScopedReadCache scope;
    ASSERT_EQ(ReadFileIfExists(f), c.before);
    ASSERT_EQ(ReadFileIfExists(f), c.before);  // now answered from memory
    ASSERT_GE(CurrentReadCacheStats().hits, 1);
    c.change(f, dir_);
    EXPECT_EQ(ReadFileIfExists(f), OnDisk(f));
    const std::shared_ptr<const FileContent> shared = ReadFileShared(f);
    EXPECT_EQ(shared ? std::optional<std::string>(*shared) : std::nullopt, OnDisk(f));
    EXPECT_EQ(ReadFileIfExists(dir_ + "./f.dat"), OnDisk(f));
  }
}

TEST_F(ReadCacheTest, AHolderOfSharedContentKeepsWhatItReadWhileTheCacheFollowsTheWrite) {
  const std::string f = dir_ + "f.dat";
  PutAround(f, "AAAA\r\nBBBB\r\n");
  ScopedReadCache scope;
  const std::shared_ptr<const FileContent> held = ReadFileShared(f);
  WriteAt(f, 0, "CCCC\r\n");
  EXPECT_EQ(*held, "AAAA\r\nBBBB\r\n");
  EXPECT_EQ(ReadFileIfExists(f), "CCCC\r\nBBBB\r\n");
  EXPECT_EQ(*ReadFileShared(f), "CCCC\r\nBBBB\r\n");
}

TEST_F(ReadCacheTest, AFailedWriteLeavesReadsAtWhatTheDiskHolds) {
  const std::string f = dir_ + "f.dat";
  PutAround(f, "AAAA\r\nBBBB\r\n");
  ScopedReadCache scope;
  ASSERT_EQ(ReadFileIfExists(f), "AAAA\r\nBBBB\r\n");
  ASSERT_FALSE(ReadFileIfExists(dir_ + "new.dat").has_value());
  SetPwriteHookForTests([](int fd, const void* buf, std::size_t, std::int64_t offset) -> long {
    return static_cast<long>(::pwrite(fd, buf, 2, offset));  // short: the door puts the bytes back
  });
  EXPECT_THROW(WriteAt(f, 6, "CCCC\r\n"), FileError);
  EXPECT_THROW(WriteAt(dir_ + "new.dat", 0, "CCCC\r\n"), FileError);
  SetPwriteHookForTests(nullptr);
  EXPECT_EQ(ReadFileIfExists(f), OnDisk(f));
  EXPECT_EQ(ReadFileIfExists(f), "AAAA\r\nBBBB\r\n");
  EXPECT_FALSE(ReadFileIfExists(dir_ + "new.dat").has_value());
}

TEST_F(ReadCacheTest, AFolderMadeWhereAFileWasSeenMissingReadsAsAnError) {
  const std::string p = dir_ + "sub";
  ScopedReadCache scope;
  ASSERT_FALSE(ReadFileIfExists(p).has_value());
  CreateDirectories(p + "/deeper");
  EXPECT_THROW(ReadFileIfExists(p), FileError);
}

TEST_F(ReadCacheTest, AFileThatCannotBeReadRaisesOnEveryReadAndIsNotKept) {
  ScopedReadCache scope;
  const std::string p = dir_ + "folder";
  std::filesystem::create_directories(p);
  EXPECT_THROW(ReadFileIfExists(p), FileError);
  EXPECT_THROW(ReadFileShared(p), FileError);
  EXPECT_EQ(CurrentReadCacheStats().files, 0);
  std::filesystem::remove(p);
  PutAround(p, "now a file");
  EXPECT_EQ(ReadFileIfExists(p), "now a file");
}

TEST_F(ReadCacheTest, PastTheBudgetTheLeastRecentlyUsedGoesAndReadsStayRight) {
  SetReadCacheLimitForTests(14);
  const std::string a = dir_ + "a", b = dir_ + "b", c = dir_ + "c", big = dir_ + "big";
  PutAround(a, "123456");
  PutAround(b, "abcdef");
  PutAround(c, "uvwxyz");
  PutAround(big, "this is more than fourteen bytes");
  ScopedReadCache scope;
  EXPECT_EQ(ReadFileIfExists(a), "123456");
  EXPECT_EQ(ReadFileIfExists(b), "abcdef");
  EXPECT_EQ(ReadFileIfExists(a), "123456");  // a is now used more recently than b
  EXPECT_EQ(ReadFileIfExists(c), "uvwxyz");  // would pass the budget: b goes, a stays
  ReadCacheStats stats = CurrentReadCacheStats();
  EXPECT_EQ(stats.evictions, 1);
  EXPECT_EQ(stats.clears, 0);
  EXPECT_EQ(stats.files, 2);
  EXPECT_EQ(stats.bytes, 12);
  EXPECT_EQ(ReadFileIfExists(a), "123456");
  EXPECT_EQ(CurrentReadCacheStats().loads, 3);  // a was still kept
  EXPECT_EQ(ReadFileIfExists(big), "this is more than fourteen bytes");  // never kept
  EXPECT_EQ(CurrentReadCacheStats().files, 2);
  // A write that grows a kept file past the budget pushes out the other file, not the written one.
  WriteAt(c, 6, "!!!");
  stats = CurrentReadCacheStats();
  EXPECT_EQ(stats.files, 1);
  EXPECT_EQ(stats.bytes, 12);  // the room the write grew: twice the 6 bytes read, as appends grow it
  EXPECT_EQ(ReadFileIfExists(c), "uvwxyz!!!");
  EXPECT_EQ(CurrentReadCacheStats().hits, 3);
  // One that grows it past the budget on its own drops it; the next read gets the disk's bytes.
  WriteAt(c, 9, "0123456789");
  EXPECT_EQ(CurrentReadCacheStats().files, 0);
  EXPECT_EQ(ReadFileIfExists(c), "uvwxyz!!!0123456789");
  EXPECT_EQ(ReadFileIfExists(b), "abcdef");
  EXPECT_EQ(ReadFileIfExists(a), "123456");
}

TEST_F(ReadCacheTest, SwitchedOffForTestsAScopeKeepsNothing) {
  const std::string f = dir_ + "f.dat";
  PutAround(f, "AAAA");
  SetReadCacheEnabledForTests(false);
  {
    ScopedReadCache scope;
    EXPECT_EQ(ReadFileIfExists(f), "AAAA");
    PutAround(f, "BBBB");
    EXPECT_EQ(ReadFileIfExists(f), "BBBB");
    EXPECT_FALSE(CurrentReadCacheStats().active);
  }
  SetReadCacheEnabledForTests(true);
  ScopedReadCache scope;
  EXPECT_TRUE(CurrentReadCacheStats().active);
}

TEST_F(ReadCacheTest, AWriteOnAnotherThreadReachesThisThreadsCache) {
  const std::string f = dir_ + "f.dat";
  PutAround(f, "AAAA\r\n");
  ScopedReadCache scope;
  ASSERT_EQ(ReadFileIfExists(f), "AAAA\r\n");
  ASSERT_FALSE(ReadFileIfExists(dir_ + "g.dat").has_value());
  std::thread writer([&] {
    // The other thread has no scope of its own: it reads the disk and its write still reaches ours.
    EXPECT_FALSE(CurrentReadCacheStats().active);
    WriteAt(f, 0, "BBBB\r\n");
    RemoveFile(dir_ + "none");
    WriteAt(dir_ + "g.dat", 0, "G");
  });
  writer.join();
  EXPECT_EQ(ReadFileIfExists(f), "BBBB\r\n");
  EXPECT_EQ(ReadFileIfExists(dir_ + "g.dat"), "G");
}

// Many names coming and going within a small budget: every read through the scope (whole, shared, or a
// filtered scan) gives what the disk holds, whatever the cache dropped, kept or gave its memory to.
TEST_F(ReadCacheTest, ManyFilesWithinASmallBudgetReadAsTheDiskHolds) {
  constexpr std::size_t kLine = 8;  // "NNNNNN\r\n"
  SetReadCacheLimitForTests(160 * 1024);
  std::mt19937 random(23);
  const auto name = [&](int i) { return dir_ + "f" + std::to_string(i) + ".dat"; };
  const auto lines = [&](int count, int seed) {
    std::string text;
    for (int k = 0; k < count; ++k) {
      char line[kLine + 8];  // room for any int, so the compiler sees nothing cut
      std::snprintf(line, sizeof line, "%06d\r\n", (seed * 7 + k) % 1000000);
      text += line;
    }
    return text;
  };
  constexpr int kFiles = 160;
  for (int i = 0; i < kFiles; ++i) PutAround(name(i), lines(static_cast<int>(random() % 1200), i));
  ScopedReadCache scope;
  // Readers keep content the cache drops meanwhile.
  std::vector<std::pair<std::shared_ptr<const FileContent>, std::string>> held(4);
  for (int step = 0; step < 4000; ++step) {
    const int i = static_cast<int>(random() % 40 < 30 ? random() % 16 : random() % kFiles);  // a few come back often
    const std::string path = name(i);
    switch (random() % 16) {
      case 0: {  // a write through the door (making a missing file): the cache follows it
        const std::int64_t size = std::max<std::int64_t>(0, FileSize(path));
        WriteAt(path, random() % 2 ? size : (size / kLine / 2) * kLine, lines(1 + static_cast<int>(random() % 300), step));
        break;
      }
      case 1:  // a new file under the name (now and then: it is synced to the disk), or none
        if (random() % 4 != 0) RemoveFile(path);
        else WriteFileAtomic(path, lines(static_cast<int>(random() % 1200), step));
        break;
      case 2:
      case 3: {
        const std::string key = lines(1, step % 50).substr(0, 6);
        std::string found, expected;
        ScanFixedLines(path, kLine, [&](std::string_view line) { found.append(line).append("|"); return false; },
                       LineFilter{0, key});
        if (const auto disk = OnDisk(path))
          for (std::size_t at = 0; at + kLine <= disk->size(); at += kLine)
            if (disk->compare(at, 6, key) == 0) expected.append(*disk, at, 6).append("|");
        ASSERT_EQ(found, expected) << path << " at step " << step;
        break;
      }
      case 4:
        held[step % held.size()].first = ReadFileShared(path);
        held[step % held.size()].second = held[step % held.size()].first ? std::string(held[step % held.size()].first->view()) : "";
        break;
      default:
        ASSERT_EQ(ReadFileIfExists(path), OnDisk(path)) << path << " at step " << step;
    }
    for (const auto& [content, bytes] : held) {
      if (content) {
        ASSERT_EQ(*content, bytes) << "content held by a reader changed at step " << step;
      }
    }
    ASSERT_LE(CurrentReadCacheStats().bytes, static_cast<std::int64_t>(160 * 1024));
  }
  const ReadCacheStats stats = CurrentReadCacheStats();
  EXPECT_GT(stats.hits, 1000);
  EXPECT_GT(stats.evictions, 50);
}

// Content the cache drops lends its memory to the next files read, but never while a reader holds it.
TEST_F(ReadCacheTest, DroppedContentHeldByAReaderStaysAsItWasRead) {
  SetReadCacheLimitForTests(160 * 1024);
  constexpr int kFiles = 60;  // three times what the budget holds
  const auto name = [&](int i) { return dir_ + "f" + std::to_string(i) + ".dat"; };
  for (int i = 0; i < kFiles; ++i) PutAround(name(i), std::string(8000 + 10 * i, static_cast<char>('A' + i % 26)));
  ScopedReadCache scope;
  const std::shared_ptr<const FileContent> first = ReadFileShared(name(0)), second = ReadFileShared(name(1));
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kFiles; ++i) ASSERT_EQ(*ReadFileShared(name(i)), OnDisk(name(i))) << name(i);
  EXPECT_EQ(*first, OnDisk(name(0)));
  EXPECT_EQ(*second, OnDisk(name(1)));
  EXPECT_GT(CurrentReadCacheStats().evictions, kFiles);
}

// A piece of work that reads more than the budget holds reads the files dropped earlier into the memory of
// content dropped since: what it gets is the disk's, whether that memory held more bytes or fewer.
TEST_F(ReadCacheTest, FilesReadIntoTheMemoryOfDroppedContentReadAsTheDiskHolds) {
  SetReadCacheLimitForTests(512 * 1024);
  constexpr int kFiles = 64;  // about two and a half times what the budget holds
  const auto name = [&](int i) { return dir_ + "f" + std::to_string(i) + ".dat"; };
  std::mt19937 random(7);
  const auto put = [&](int i) {
    // Sizes within a few percent of each other, so most dropped content fits the next file read.
    std::string text(20000 + random() % 1500, ' ');
    for (char& c : text) c = static_cast<char>('0' + random() % 75);
    PutAround(name(i), text);
  };
  for (int i = 0; i < kFiles; ++i) put(i);
  ScopedReadCache scope;
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < kFiles; ++i) {
      if (round == 2 && i % 3 == 0) put(i);  // changed around the door after it was dropped
      if (i % 2 == 0) {
        ASSERT_EQ(ReadFileIfExists(name(i)), OnDisk(name(i))) << name(i) << " in round " << round;
      } else {
        const std::shared_ptr<const FileContent> content = ReadFileShared(name(i));
        ASSERT_TRUE(content);
        ASSERT_EQ(*content, OnDisk(name(i))) << name(i) << " in round " << round;
      }
      ASSERT_LE(CurrentReadCacheStats().bytes, static_cast<std::int64_t>(512 * 1024));
    }
  }
  const ReadCacheStats stats = CurrentReadCacheStats();
  EXPECT_GT(stats.evictions, 2 * kFiles);
  EXPECT_GT(stats.lent, kFiles);  // most reads after the first round
}

// Asking for kept content reads nothing: only what a scope holds now, as a read would give it.
TEST_F(ReadCacheTest, KeptContentIsWhatAReadWouldGiveAndNothingIsReadForIt) {
  const std::string f = dir_ + "f.dat";
  PutAround(f, "AAAA\r\n");
  EXPECT_EQ(ReadFileSharedIfKept(f), nullptr);  // outside a scope
  ScopedReadCache scope;
  EXPECT_EQ(ReadFileSharedIfKept(f), nullptr);
  EXPECT_EQ(ReadFileSharedIfKept(dir_ + "none"), nullptr);
  EXPECT_EQ(CurrentReadCacheStats().loads, 0);
  const std::shared_ptr<const FileContent> read = ReadFileShared(f);
  EXPECT_EQ(ReadFileSharedIfKept(f), read);
  WriteAt(f, 6, "BBBB\r\n");
  const std::shared_ptr<const FileContent> kept = ReadFileSharedIfKept(f);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(*kept, "AAAA\r\nBBBB\r\n");
  EXPECT_EQ(*read, "AAAA\r\n");
  ASSERT_TRUE(RemoveFile(f));
  EXPECT_EQ(ReadFileSharedIfKept(f), nullptr);
  EXPECT_EQ(CurrentReadCacheStats().loads, 1);
}

// Paths alike in their length and last bytes (the same file of two stores) are two files to the cache.
TEST_F(ReadCacheTest, TheSameFileNameInTwoFoldersIsKeptApart) {
  const std::string tail = "/data/SE/2023/05/SE2023052805.dat";
  std::vector<std::string> paths;
  for (const char* store : {"storeA", "storeB", "storeC"}) {
    std::filesystem::create_directories(dir_ + store + "/data/SE/2023/05");
    paths.push_back(dir_ + store + tail);
    PutAround(paths.back(), std::string(store) + "\r\n");
  }
  ScopedReadCache scope;
  for (int round = 0; round < 3; ++round) {
    for (const std::string& path : paths) ASSERT_EQ(ReadFileIfExists(path), OnDisk(path)) << path;
    if (round == 0) WriteAt(paths[1], 0, "STORE");  // only that one changes
    if (round == 1) {
      ASSERT_TRUE(RemoveFile(paths[0]));
    }
  }
  EXPECT_EQ(ReadFileIfExists(paths[1]), "STOREB\r\n");
  EXPECT_FALSE(ReadFileIfExists(paths[0]).has_value());
  EXPECT_EQ(ReadFileIfExists(paths[2]), "storeC\r\n");
  EXPECT_GT(CurrentReadCacheStats().hits, 3);
}

}  // namespace
