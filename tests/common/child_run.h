#pragma once
// Tests of how a program starts, in an environment the test sets: this test program run again as a child,
// with one probe test and nothing of this process's own environment. The test main makes the start-up call
// first, so the probe reports what the start-up left. A probe skips unless it is such a child.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/run_command.h"
#include "tests/common/test_files.h"

namespace kelto::test {

// Set in a child's environment only: the probe tests run there and skip in the suite.
inline constexpr char kChildRunVariable[] = "KELTO_STARTUP_PROBE";

inline bool IsChildRun() { return std::getenv(kChildRunVariable) != nullptr; }

// `own` with what every child needs: the variable its probe runs by, and the home folder and the sanitizer
// build's settings as they reach this program.
inline std::vector<std::string> ChildEnvironment(std::vector<std::string> own) {
  own.push_back(std::string(kChildRunVariable) + "=1");
  for (const char* name : {"HOME", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
    if (const char* value = std::getenv(name)) own.push_back(std::string(name) + "=" + value);
  return own;
}

// What a child run wrote and how it ended (status -1 when it did not exit normally).
struct ChildOutput {
  std::string out;
  std::string errors;
  int status = -1;
};

// This test program run with the tests `filter` names and `environment` alone; its standard error goes
// through a file in `folder`.
inline ChildOutput RunThisTestProgram(const std::string& filter, const std::vector<std::string>& environment,
                                      const std::filesystem::path& folder) {
  const std::filesystem::path errors = folder / "stderr.txt";
  std::string command = "env -i";
  for (const std::string& variable : environment) command += " '" + variable + "'";
  command += " '" + std::filesystem::read_symlink("/proc/self/exe").string() + "' --gtest_filter=" + filter +
             " 2>'" + errors.string() + "'";
  ChildOutput child;
  child.out = RunCommand(command, &child.status);
  child.errors = ReadAll(errors);
  return child;
}

}  // namespace kelto::test
