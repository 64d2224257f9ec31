#include "platform/fs/folder_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "tests/common/special_files.h"
#include "tests/common/store_check.h"
#include "tests/common/test_files.h"

extern char** environ;

namespace kelto {
namespace {

namespace fs = std::filesystem;
using namespace kelto::literals;

class FolderLockTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = test::MakeTestFolder("kelto_folder_lock_").string() + "/"; }
  void TearDown() override { fs::remove_all(folder_); }

  std::string folder_;
};

TEST_F(FolderLockTest, ASecondHolderInTheSameProcessIsRefusedUntilTheFirstLetsGo) {
  std::optional<FolderLock> first = FolderLock::TryTake(folder_);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->folder(), folder_);
  EXPECT_TRUE(fs::is_regular_file(folder_ + kFolderLockFileName));
  // Another descriptor of the same lock file, however the folder is spelled.
  EXPECT_FALSE(FolderLock::TryTake(folder_));
  EXPECT_FALSE(FolderLock::TryTake(folder_.substr(0, folder_.size() - 1)));
  EXPECT_FALSE(FolderLock::TryTake(folder_ + "./"));

  // Another folder is another lock.
  const std::string other = folder_ + "other/";
  fs::create_directories(other);
  EXPECT_TRUE(FolderLock::TryTake(other));

  // A moved lock is still held, by its new owner only.
  FolderLock moved = std::move(*first);
  first.reset();
  EXPECT_FALSE(FolderLock::TryTake(folder_));
  { FolderLock gone = std::move(moved); }
  EXPECT_TRUE(FolderLock::TryTake(folder_));
  // The lock file stays for the next holder.
  EXPECT_TRUE(fs::is_regular_file(folder_ + kFolderLockFileName));
}

TEST_F(FolderLockTest, AProcessHoldingTheLockKeepsItUntilItIsKilledAndThenItIsFreeAtOnce) {
  std::optional<FolderLock> held_by_child;  // set in the child's memory only
  test::LiveChild holder([&] {
    held_by_child = FolderLock::TryTake(folder_);
    return held_by_child.has_value();
  });
  ASSERT_TRUE(holder.ready());
  EXPECT_FALSE(FolderLock::TryTake(folder_));
  holder.Kill();  // SIGKILL: nothing of the child's own runs
  EXPECT_TRUE(FolderLock::TryTake(folder_));
}

TEST_F(FolderLockTest, AProgramTheHolderLaunchesDoesNotInheritTheLock) {
  std::optional<FolderLock> lock = FolderLock::TryTake(folder_);
  ASSERT_TRUE(lock);
  const int flags = ::fcntl(lock->descriptor(), F_GETFD);
  ASSERT_GE(flags, 0);
  EXPECT_NE(flags & FD_CLOEXEC, 0);

  // A program that outlives its launcher's hold on the folder: the folder is free all the same. The program
  // says it runs once its exec is done (so every descriptor closed on exec is closed), then sleeps.
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char shell[] = "sh", dash_c[] = "-c", script[] = "echo running; exec sleep 600";
  char* argv[] = {shell, dash_c, script, nullptr};
  pid_t program = -1;
  const int spawned = ::posix_spawnp(&program, "sh", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ASSERT_EQ(spawned, 0);
  char said[8] = {};
  pollfd wait_for{out[0], POLLIN, 0};
  const bool running = ::poll(&wait_for, 1, 10000) == 1 && ::read(out[0], said, sizeof said) > 0;
  ::close(out[0]);
  if (running) {
    lock.reset();
    EXPECT_TRUE(FolderLock::TryTake(folder_));
  }
  ::kill(program, SIGKILL);
  ::waitpid(program, nullptr, 0);
  ASSERT_TRUE(running);
}

TEST_F(FolderLockTest, ALockFileThatCannotBeMadeIsAFileError) {
  EXPECT_THROW(FolderLock::TryTake(folder_ + "missing/"), FileError);
  // A folder at the lock file's path: no file to lock.
  fs::create_directories(folder_ + "sub/" + kFolderLockFileName);
  EXPECT_THROW(FolderLock::TryTake(folder_ + "sub/"), FileError);
}

// A link at the lock file's path is never followed: a dangling one would have the open make a file
// wherever it points, outside the folder, and a lock through one would be on a file other takers may not
// find. It is refused, said as a link, and stays as it was with what it leads to.
TEST_F(FolderLockTest, ALockFileThatIsALinkIsRefusedAndNothingIsMadeWhereItLeads) {
  const std::string lock = folder_ + "program/" + kFolderLockFileName;
  const std::string outside = folder_ + "outside/";
  struct Case {
    const char* name;
    std::string target;
    std::function<void()> make_target;
  } cases[] = {
      {"a link that leads nowhere", outside + "made_here.lock", [] {}},
      {"a link to a file", outside + "file.lock", [&] { test::WriteAll(outside + "file.lock", "the user's"); }},
      {"a link to a folder", outside + "folder", [&] { fs::create_directories(outside + "folder"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_ + "program");
    fs::remove_all(outside);
    fs::create_directories(folder_ + "program");
    fs::create_directories(outside);
    c.make_target();
    fs::create_symlink(c.target, lock);
    const auto outside_before = test::EntriesUnder(outside);
    try {
      FolderLock::TryTake(folder_ + "program");
      ADD_FAILURE() << "taken through the link";
    } catch (const FileError& e) {
      EXPECT_EQ(e.path(), lock);
      EXPECT_NE(std::string(e.what()).find(Cp932ToUtf8("リンク"_sj)), std::string::npos) << e.what();
    }
    EXPECT_EQ(test::EntriesUnder(outside), outside_before);
    EXPECT_EQ(fs::read_symlink(lock), c.target);
  }
}

}  // namespace
}  // namespace kelto
