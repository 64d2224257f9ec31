#pragma once
// Common ground of the fuzz targets: a scratch folder per process, on a memory file system when there is
// one, removed at exit; and the check that turns a broken promise into a finding.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kelto::fuzz {

// A broken promise is a crash, so libFuzzer reports it with its input.
inline void Check(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::abort();
}

// "<shm or temp>/kelto_fuzz_<name>_<pid>/", made empty once and removed at exit.
inline const std::string& ScratchFolder(const char* name) {
  static const std::string folder = [name] {
    namespace fs = std::filesystem;
    const fs::path base = fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    const std::string f = (base / ("kelto_fuzz_" + std::string(name) + "_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(f);
    fs::create_directories(f);
    static std::string to_remove;
    to_remove = f;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(to_remove, ignored);
    });
    return f;
  }();
  return folder;
}

// Empties `folder` but keeps its subfolders: a store's kind folders stay, what is inside them goes.
inline void EmptySubfolders(const std::string& folder) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.is_directory()) {
      fs::remove(entry.path());
      continue;
    }
    for (const auto& inner : fs::directory_iterator(entry.path())) fs::remove_all(inner.path());
  }
}

}  // namespace kelto::fuzz
