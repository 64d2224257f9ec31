#pragma once
// Files that are no regular files, made inside a test's own folder (never the system's device folder), a
// child process to run what could block on them, with a deadline, and a child process that holds something
// until it is killed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace kelto::test {

// A named pipe at `path`; a read of it blocks until a writer comes.
inline void MakeNamedPipe(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0) << path; }

// A device node at `path` of the kind of the system's null device (character device 1, 3): harmless to
// open and read, and no regular file. False when this process may not make device nodes (not the
// superuser): the caller skips its device cases then.
inline bool MakeNullDeviceNode(const std::string& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// Runs `body` in a child process and gives its exit status, or nullopt when it did not end within
// `deadline` (the child is killed then) or ended on a signal. The child leaves at once through _exit, so
// nothing of the test program runs twice.
inline std::optional<int> RunInChild(const std::function<int()>& body,
                                     std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
  const pid_t child = ::fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    int status = 99;
    try {
      status = body();
    } catch (...) {
      status = 98;
    }
    ::_exit(status);
  }
  const auto until = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (std::chrono::steady_clock::now() >= until) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (!WIFEXITED(status)) return std::nullopt;
  return WEXITSTATUS(status);
}

// A child process that runs `setup` and then stays alive, holding what setup took, until Kill() (or the
// destructor) ends it with SIGKILL, as a crash or a kill -9 would. The constructor returns once setup has
// returned in the child; ready() tells whether it returned true (false also when the child died first or
// did not answer within `deadline`).
class LiveChild {
 public:
  explicit LiveChild(const std::function<bool()>& setup,
                     std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      char answer = '0';
      try {
        if (setup()) answer = '1';
      } catch (...) {
      }
      (void)!::write(fds[1], &answer, 1);
      for (;;) ::pause();
    }
    ::close(fds[1]);
    if (pid_ > 0) {
      pollfd wait_for{fds[0], POLLIN, 0};
      char answer = '0';
      if (::poll(&wait_for, 1, static_cast<int>(deadline.count())) == 1 && ::read(fds[0], &answer, 1) == 1)
        ready_ = answer == '1';
    }
    ::close(fds[0]);
  }
  LiveChild(const LiveChild&) = delete;
  LiveChild& operator=(const LiveChild&) = delete;
  ~LiveChild() { Kill(); }

  bool ready() const { return ready_; }
  // Kills the child with SIGKILL and waits until it is gone, so all it held has been let go.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace kelto::test
