#pragma once
// Outside programs in tests (qpdf, poppler, a headless browser): whether one is installed and what a
// command prints.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kelto::test {

inline bool OnPath(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// What the command writes to its standard output, and its exit status (-1 when it did not exit normally).
inline std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  *status = -1;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int rc = ::pclose(pipe);
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

}  // namespace kelto::test
