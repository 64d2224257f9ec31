#pragma once
// Files of fixed-length lines for the tests of the file door's line scans.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"

namespace kelto {

// Fixed-length lines of `length` bytes (CR LF included), each telling its number.
inline std::string FixedLines(int count, std::size_t length, char fill = '.') {
  std::string out;
  for (int i = 0; i < count; ++i) {
    std::string line = "L" + std::to_string(i) + " ";
    line.resize(length - 2, fill);
    out += line + "\r\n";
  }
  return out;
}

// The lines NextFixedLine gives for the whole content: what every scan must hand out.
inline std::vector<std::string> SplitWhole(std::string_view content, std::size_t length) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < content.size()) lines.emplace_back(NextFixedLine(content, pos, length));
  return lines;
}

// Every line a scan hands out.
inline std::vector<std::string> Scanned(const std::string& path, std::size_t length, const LineFilter& filter = {}) {
  std::vector<std::string> lines;
  ScanFixedLines(
      path, length,
      [&](std::string_view line) {
        lines.emplace_back(line);
        return false;
      },
      filter);
  return lines;
}

// Another handle that keeps cutting the file to 1000 bytes and writing `content` back, until destroyed.
class FileCutter {
 public:
  FileCutter(const std::string& path, const std::string& content)
      : thread_([this, path, content] {
          const int fd = ::open(path.c_str(), O_WRONLY);
          while (!stop_.load()) {
            (void)::ftruncate(fd, 1000);
            (void)::pwrite(fd, content.data(), content.size(), 0);
          }
          ::close(fd);
        }) {}
  ~FileCutter() {
    stop_ = true;
    thread_.join();
  }
  FileCutter(const FileCutter&) = delete;
  FileCutter& operator=(const FileCutter&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace kelto
