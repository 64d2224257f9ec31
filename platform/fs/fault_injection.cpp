/*
 * Holds one process-wide record of what tests have armed and answers the file door's questions
 * about it. Setters fill the record under its mutex. The fs_detail functions look at an atomic
 * flag without the lock and return or go on at once when it is off; otherwise they take the lock
 * and work from the guarded fields. The fault and the kill have separate counters, so both can be
 * armed together.
 */
#include "platform/fs/fault_injection.h"

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <utility>

namespace kelto {

namespace {

struct FaultState {
  std::mutex mutex;
  std::atomic<bool> armed{false};  // read without the lock, so the door pays nothing when no test armed one
  FileFault fault;
  int calls = 0;
  int fired = 0;
  std::atomic<bool> hooked{false};
  PwriteHook pwrite_hook;
  std::atomic<bool> folder_hooked{false};
  EnterFolderHook enter_folder_hook;
  std::atomic<bool> kill_armed{false};  // read without the lock, as `armed`
  int kill_after = 0;
  int kill_seen = 0;
};

// Built on the first call, so it is ready whichever file's static initialisers run first.
FaultState& State() {
  static FaultState state;
  return state;
}

}  // namespace

void SetFileFaultForTests(const FileFault& fault) {
  FaultState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.fault = fault;
  s.calls = 0;
  s.fired = 0;
  // A fault that counts no primitive leaves the door disarmed.
  s.armed.store(fault.ops != 0);
}

void ClearFileFaultForTests() {
  FaultState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.armed.store(false);
  // The counts stay, so a test can still read them after clearing.
  s.fault = FileFault{};
}

int FileFaultCallsForTests() {
  FaultState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.calls;
}

int FileFaultsFiredForTests() {
  FaultState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.fired;
}

void SetPwriteHookForTests(PwriteHook hook) {
  FaultState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Set before the move, which leaves `hook` in an unspecified state.
  s.hooked.store(static_cast<bool>(hook));
  s.pwrite_hook = std::move(hook);
}

void SetEnterFolderHookForTests(EnterFolderHook hook) {
  FaultState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.folder_hooked.store(static_cast<bool>(hook));
  s.enter_folder_hook = std::move(hook);
}

void SetKillAfterChangesForTests(int changes) {
  FaultState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.kill_after = changes < 0 ? 0 : changes;
  s.kill_seen = 0;
  s.kill_armed.store(true);
}

void ClearKillForTests() {
  FaultState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.kill_armed.store(false);
}

int KillChangesSeenForTests() {
  FaultState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.kill_seen;
}

bool KillFiredForTests() {
  FaultState& s = State();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Still answers after the kill is cleared, since clearing touches only the flag.
  return s.kill_seen > s.kill_after;
}

namespace fs_detail {

bool ChangeDroppedByKill() {
  FaultState& s = State();
  if (!s.kill_armed.load(std::memory_order_relaxed)) return false;
  std::lock_guard<std::mutex> lock(s.mutex);
  // The kill may have been cleared between the first look and the lock.
  if (!s.kill_armed.load()) return false;
  // With kill_after 2, changes 1 and 2 give false, and the third and later ones true.
  return ++s.kill_seen > s.kill_after;
}

int CheckFileFault(FileOp op, const std::string& path) {
  FaultState& s = State();
  if (!s.armed.load(std::memory_order_relaxed)) return 0;
  std::lock_guard<std::mutex> lock(s.mutex);
  const FileFault& f = s.fault;
  if (!s.armed.load() || (f.ops & FileOps(op)) == 0) return 0;
  if (!f.path_part.empty() && path.find(f.path_part) == std::string::npos) return 0;
  const int call = ++s.calls;
  if (call < f.nth) return 0;
  // With nth 3 and times 2, calls 3 and 4 fail and call 5 passes. kAlways is tested first because
  // its -1 would make the sum 2 and let every call through.
  if (f.times != FileFault::kAlways && call >= f.nth + f.times) return 0;
  ++s.fired;
  // 0 would tell the caller to go on.
  return f.error_number != 0 ? f.error_number : EIO;
}

void BeforeEnteringFolder(const std::string& folder) {
  FaultState& s = State();
  if (!s.folder_hooked.load(std::memory_order_relaxed)) return;
  EnterFolderHook hook;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    hook = s.enter_folder_hook;
  }
  // Runs on a copy with the lock released, so the hook may itself use the door or the setters
  // without deadlock.
  if (hook) hook(folder);
}

long Pwrite(const std::string& path, int fd, const void* buf, std::size_t count, std::int64_t offset) {
  // Checked ahead of the hook, so a write counts towards the fault even when a hook is set.
  if (const int e = CheckFileFault(FileOp::kWrite, path)) {
    errno = e;
    return -1;
  }
  FaultState& s = State();
  if (s.hooked.load(std::memory_order_relaxed)) {
    PwriteHook hook;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      hook = s.pwrite_hook;
    }
    if (hook) return hook(fd, buf, count, offset);
  }
  return static_cast<long>(::pwrite(fd, buf, count, static_cast<off_t>(offset)));
}

}  // namespace fs_detail
}  // namespace kelto
