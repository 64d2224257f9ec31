// The write batch: what it holds reaches the disk at its flush, every read sees it before, every other change
// waits for it, a failed flush leaves whole files as they were, and a file changed behind its back is never
// written through stale offsets.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <string>
#include <vector>

#include "platform/fs/fault_injection.h"
#include "platform/fs/files.h"
#include "platform/fs/write_batch.h"
#include "tests/common/test_files.h"

namespace kelto {
namespace {

using test::ReadAll;
using test::WriteAll;

// Lines of 6 bytes: a 2-byte key, 2 bytes of data, CR LF.
std::string L(std::string_view key, std::string_view data) { return std::string(key) + std::string(data) + "\r\n"; }

class WriteBatchTest : public test::TempFolderTest {
 protected:
  WriteBatchTest() : TempFolderTest("kelto_write_batch_") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    dir_ = root_.string() + "/";
  }
  void TearDown() override {
    ClearFileFaultForTests();
    SetPwriteHookForTests(nullptr);
    SetWriteBatchBudgetForTests(0);
    TempFolderTest::TearDown();
  }
  bool OnDisk(const std::string& path) const { return std::filesystem::exists(path); }

  std::string dir_;
};

TEST_F(WriteBatchTest, WritesReachTheDiskAtTheFlushAndEveryReadSeesThemBefore) {
  const std::string a = dir_ + "a.dat", b = dir_ + "b.dat", c = dir_ + "c.dat", d = dir_ + "d.dat";
  WriteAll(a, L("01", "aa") + L("02", "bb"));
  WriteAll(b, L("01", "aa"));
  WriteAll(d, L("01", "aa"));
  const ScopedReadCache cache;
  ASSERT_EQ(ReadFileIfExists(b), L("01", "aa"));  // kept by the read cache
  {
    ScopedWriteBatch batch;
    const std::uint64_t changes_before = StoreChangeCount();
    BatchedWrite(a, 6, L("02", "BB"));
    EXPECT_GT(StoreChangeCount(), changes_before);  // a held write is a change for what was derived
    BatchedWrite(a, 12, L("03", "cc"));
    BatchedWrite(b, 6, L("02", "bb"));
    BatchedWrite(c, 0, L("01", "new"));
    BatchedWrite(d, 6, L("02", "dd"));
    EXPECT_TRUE(batch.Pending());
    EXPECT_EQ(*BatchedContent(a), L("01", "aa") + L("02", "BB") + L("03", "cc"));
    // Nothing reached the disk yet.
    EXPECT_EQ(ReadAll(a), L("01", "aa") + L("02", "bb"));
    EXPECT_FALSE(OnDisk(c));

    // Each read through the door writes the file it reads first.
    EXPECT_EQ(ReadFileIfExists(b), L("01", "aa") + L("02", "bb"));
    EXPECT_EQ(ReadAll(b), L("01", "aa") + L("02", "bb"));
    EXPECT_TRUE(FileExists(c));
    EXPECT_EQ(FileSize(d), 12);
    std::vector<std::string> lines;
    ScanFixedLines(d, 6, [&](std::string_view line) {
      lines.emplace_back(line);
      return false;
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"01aa", "02dd"}));
    EXPECT_TRUE(batch.Pending());  // a is still held
    // Writing what the batch holds changes nothing a read gets: what was derived since still holds.
    const std::uint64_t changes_before_flush = StoreChangeCount();
    batch.Flush();
    EXPECT_EQ(StoreChangeCount(), changes_before_flush);
    EXPECT_FALSE(batch.Pending());
    EXPECT_EQ(ReadAll(a), L("01", "aa") + L("02", "BB") + L("03", "cc"));
  }
  EXPECT_EQ(ReadAll(c), L("01", "new"));
}

TEST_F(WriteBatchTest, AListingShowsTheFilesTheBatchCreates) {
  ScopedWriteBatch batch;
  BatchedWrite(dir_ + "n.dat", 0, L("01", "aa"));
  const std::vector<DirEntry> entries = ListDirectory(dir_);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "n.dat");
}

TEST_F(WriteBatchTest, EveryOtherChangeThroughTheDoorWritesWhatTheBatchHoldsFirst) {
  const std::string data = dir_ + "data.dat", settings = dir_ + "settings.ini", other = dir_ + "other.dat";
  WriteAll(other, L("01", "aa") + L("02", "bb"));
  ScopedWriteBatch batch;
  BatchedWrite(data, 0, L("01", "aa"));
  WriteFileAtomic(settings, "done\r\n");  // a resume point: the data it claims is on the disk
  EXPECT_EQ(ReadAll(data), L("01", "aa"));
  EXPECT_EQ(batch.CompletedFlushes(), 1u);

  // A file cut through the door is read again by the batch at its next use.
  BatchedWrite(other, 0, L("01", "AA"));
  TruncateFile(other, 6);
  EXPECT_EQ(ReadAll(other), L("01", "AA"));
  EXPECT_EQ(*BatchedContent(other), L("01", "AA"));
  BatchedWrite(other, 6, L("03", "cc"));
  RemoveFile(data);
  EXPECT_EQ(BatchedContent(data), nullptr);
  batch.Flush();
  EXPECT_EQ(ReadAll(other), L("01", "AA") + L("03", "cc"));
  EXPECT_FALSE(OnDisk(data));
}

// A flush that fails at its first, second or third write, or writes short: the files written before keep
// their new lines, the failing one and every later one keep their bytes, and the batch holds nothing more.
TEST_F(WriteBatchTest, AFailedFlushLeavesEveryFileWholeAsItWasOrAsWritten) {
  struct Case {
    const char* name;
    int failing_write;  // 1-based, counting the flush's pwrites
    bool short_write;
  };
  const Case cases[] = {{"first", 1, false}, {"second", 2, false}, {"third", 3, false}, {"short second", 2, true}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const std::string first = dir_ + "first.dat", second = dir_ + "second.dat", third = dir_ + "third.dat";
    std::filesystem::remove(first);
    // Lines between the two changes of the second file keep them apart, so they are two writes.
    std::string between;
    for (int i = 0; i < 3000; ++i) between += L("zz", "zz");
    const std::string before = L("01", "aa") + L("02", "bb") + between + L("03", "cc");
    const std::int64_t end = static_cast<std::int64_t>(before.size());
    WriteAll(second, before);
    WriteAll(third, before);
    ScopedWriteBatch batch;
    BatchedWrite(first, 0, L("01", "xx"));       // created: write 1
    BatchedWrite(second, 6, L("02", "BB"));      // in place and ...
    BatchedWrite(second, end, L("04", "dd"));    // ... added at the end: writes 2 and 3
    BatchedWrite(third, 0, L("01", "AA"));       // write 4
    int calls = 0;
    if (t.short_write) {
      SetPwriteHookForTests([&calls](int fd, const void* buf, std::size_t count, std::int64_t offset) -> long {
        if (++calls == 2) return static_cast<long>(::pwrite(fd, buf, count / 2, offset));
        return static_cast<long>(::pwrite(fd, buf, count, offset));
      });
    } else {
      SetFileFaultForTests(FileFault{FileOps(FileOp::kWrite), t.failing_write, 1, ENOSPC, ""});
    }
    const std::uint64_t changes_before_flush = StoreChangeCount();
    EXPECT_THROW(batch.Flush(), FileError);
    // What the batch held is dropped: reads get other content now.
    EXPECT_GT(StoreChangeCount(), changes_before_flush);
    ClearFileFaultForTests();
    SetPwriteHookForTests(nullptr);
    EXPECT_EQ(OnDisk(first), t.failing_write > 1);
    if (t.failing_write > 1) {
      EXPECT_EQ(ReadAll(first), L("01", "xx"));
    }
    EXPECT_EQ(ReadAll(second), before);
    EXPECT_EQ(ReadAll(third), before);
    EXPECT_FALSE(batch.Pending());
    EXPECT_EQ(batch.CompletedFlushes(), 0u);
    // What the batch gives now is the disk's.
    EXPECT_EQ(*BatchedContent(second), before);
  }
}

TEST_F(WriteBatchTest, ChangesCloseTogetherAreOneWriteThatKeepsABytePutBetweenThemByAnotherProgram) {
  const std::string path = dir_ + "f.dat";
  std::string before;
  for (int i = 0; i < 20; ++i) before += L(std::to_string(10 + i), "aa");
  const auto changed = [&](std::string text) {
    text.replace(6, 6, L("11", "BB"));
    text.replace(60, 6, L("20", "CC"));
    return text + L("30", "DD");
  };
  struct Case {
    const char* name;
    std::string theirs;  // what another program leaves in the file after the changes were held
    int writes;
  };
  std::string rewritten = before;
  rewritten.replace(30, 6, L("15", "ZZ"));
  const Case cases[] = {
      // Three changes (two lines in place, one added) close together: one write, the lines between as they were.
      {"untouched", before, 1},
      // Another program rewrites a line between them, keeping the size: its bytes stay, each change is
      // written alone.
      {"rewritten between", rewritten, 3},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    WriteAll(path, before);
    ScopedWriteBatch batch;
    BatchedWrite(path, 6, L("11", "BB"));
    BatchedWrite(path, 60, L("20", "CC"));
    BatchedWrite(path, static_cast<std::int64_t>(before.size()), L("30", "DD"));
    if (t.theirs != before) WriteAll(path, t.theirs);
    int writes = 0;
    SetPwriteHookForTests([&writes](int fd, const void* buf, std::size_t count, std::int64_t offset) -> long {
      ++writes;
      return static_cast<long>(::pwrite(fd, buf, count, offset));
    });
    batch.Flush();
    SetPwriteHookForTests(nullptr);
    EXPECT_EQ(writes, t.writes);
    EXPECT_EQ(ReadAll(path), changed(t.theirs));
  }
  {
    // A joined write that fails puts back every byte it covered.
    WriteAll(path, before);
    ScopedWriteBatch batch;
    BatchedWrite(path, 6, L("11", "BB"));
    BatchedWrite(path, static_cast<std::int64_t>(before.size()), L("30", "DD"));
    SetPwriteHookForTests([](int fd, const void* buf, std::size_t count, std::int64_t offset) -> long {
      return static_cast<long>(::pwrite(fd, buf, count / 2, offset));
    });
    EXPECT_THROW(batch.Flush(), FileError);
    SetPwriteHookForTests(nullptr);
    EXPECT_EQ(ReadAll(path), before);
  }
}

TEST_F(WriteBatchTest, AFileChangedBehindTheBatchIsNeverWrittenThroughStaleOffsets) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> change;
  };
  const std::vector<Case> cases = {
      {"replaced", [](const std::string& p) {
         WriteAll(p + ".new", L("09", "zz") + L("08", "yy"));
         std::filesystem::rename(p + ".new", p);
       }},
      {"grown", [](const std::string& p) { WriteAll(p, L("01", "aa") + L("09", "zz")); }},
      {"removed", [](const std::string& p) { std::filesystem::remove(p); }},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const std::string f = dir_ + "f.dat";
    WriteAll(f, L("01", "aa"));
    ScopedWriteBatch batch;
    BatchedWrite(f, 0, L("01", "AA"));
    t.change(f);
    const std::string after = OnDisk(f) ? ReadAll(f) : "";
    try {
      batch.Flush();
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_EQ(e.path(), f);
    }
    EXPECT_EQ(OnDisk(f) ? ReadAll(f) : "", after);
  }
  // A file the batch would create that another program made meanwhile.
  const std::string n = dir_ + "n.dat";
  ScopedWriteBatch batch;
  BatchedWrite(n, 0, L("01", "AA"));
  WriteAll(n, L("07", "ww"));
  EXPECT_THROW(batch.Flush(), FileError);
  EXPECT_EQ(ReadAll(n), L("07", "ww"));
}

TEST_F(WriteBatchTest, PastItsBudgetTheBatchWritesEverythingAndForgetsWhatWasUsedLeast) {
  SetWriteBatchBudgetForTests(64);
  ScopedWriteBatch batch;
  for (int i = 0; i < 20; ++i) BatchedWrite(dir_ + "f" + std::to_string(i % 4) + ".dat", (i / 4) * 6, L("0" + std::to_string(i / 4), "aa"));
  EXPECT_GT(batch.CompletedFlushes(), 0u);
  batch.Flush();
  for (int f = 0; f < 4; ++f)
    EXPECT_EQ(ReadAll(dir_ + "f" + std::to_string(f) + ".dat"),
              L("00", "aa") + L("01", "aa") + L("02", "aa") + L("03", "aa") + L("04", "aa"));
}

// The index of keys answers as a scan of the content does: whole lines only, in an out-of-step file at their
// own places, the first of a repeated key, and after every kind of batched write.
TEST_F(WriteBatchTest, FindingALineByItsKeyAnswersAsAScanOfTheContent) {
  const std::string f = dir_ + "f.dat";
  // A damaged piece without its CR ("x\n") puts the rest out of step; "03" is there twice.
  WriteAll(f, L("01", "aa") + "x\n" + L("03", "cc") + L("03", "dd") + "02b");
  const std::vector<KeyPlace> key = {{0, 2}};
  const auto find_both = [&](std::string_view line) {
    const std::int64_t batched = FindBatchedLine(f, line, key);
    const std::int64_t scanned = [&] {
      const std::string content(BatchedContent(f)->view());
      std::size_t pos = 0;
      while (pos < content.size()) {
        if (pos + 6 <= content.size() && content.compare(pos + 4, 2, "\r\n") == 0) {
          if (content.compare(pos, 2, line.substr(0, 2)) == 0) return static_cast<std::int64_t>(pos);
          pos += 6;
          continue;
        }
        const std::size_t lf = content.find('\n', pos);
        pos = lf == std::string::npos ? content.size() : lf + 1;
      }
      return std::int64_t{-1};
    }();
    EXPECT_EQ(batched, scanned) << line;
    return batched;
  };
  ScopedWriteBatch batch;
  EXPECT_EQ(find_both(L("01", "..")), 0);
  EXPECT_EQ(find_both(L("03", "..")), 8);
  EXPECT_EQ(find_both(L("02", "..")), -1);  // the torn tail is no line
  BatchedWrite(f, 8, L("03", "CC"));        // the same key in place
  EXPECT_EQ(find_both(L("03", "..")), 8);
  BatchedWrite(f, 20, L("02", "bb"));       // over the torn tail
  EXPECT_EQ(find_both(L("02", "..")), 20);
  BatchedWrite(f, 26, L("04", "ee"));       // added at the end
  EXPECT_EQ(find_both(L("04", "..")), 26);
  BatchedWrite(f, 8, L("05", "ff"));        // another key over the first "03"
  EXPECT_EQ(find_both(L("03", "..")), 14);
  EXPECT_EQ(find_both(L("05", "..")), 8);
  batch.Flush();
  EXPECT_EQ(ReadAll(f), L("01", "aa") + "x\n" + L("05", "ff") + L("03", "dd") + L("02", "bb") + L("04", "ee"));
}

}  // namespace
}  // namespace kelto
