#pragma once
// One small synthetic source per test program: generated on first use into a temporary folder that is
// removed when the program ends. Tests only read it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tools/source_generator.h"

namespace kelto::test {

struct SmallSource {
  std::string folder;  // ends with "/"
  SourceSummary summary;

  SmallSource() {
    root = std::filesystem::temp_directory_path() / ("kelto_small_source_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    SourceOptions options;
    options.size = SourceSize::kSmall;
    options.seed = 7;
    options.anchor = kFixedSourceAnchor;
    summary = GenerateSource((root / "src").string(), options);
    folder = (root / "src").string() + "/";
  }
  ~SmallSource() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::filesystem::path root;
};

inline const SmallSource& Small() {
  static const SmallSource source;
  return source;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every file under a folder (paths relative to it) with its bytes.
inline std::map<std::string, std::string> Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    if (e.is_regular_file()) files[std::filesystem::relative(e.path(), folder).string()] = ReadBytes(e.path());
  return files;
}

}  // namespace kelto::test
