// make_demo_source <folder> [--size small|demo|large] [--seed N]
// Writes a synthetic data source for the data control's stand-in (default: the demo size, seed 1).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "tools/source_generator.h"

int main(int argc, char** argv) {
  using namespace kelto;
  std::string folder;
  SourceOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--size" && i + 1 < argc) {
      if (!ParseSourceSize(argv[++i], options.size)) {
        std::fprintf(stderr, "unknown size: %s (small, demo or large)\n", argv[i]);
        return 2;
      }
    } else if (arg == "--seed" && i + 1 < argc) {
      try {
        options.seed = std::stoull(argv[++i]);
      } catch (const std::exception&) {
        std::fprintf(stderr, "the seed must be a number: %s\n", argv[i]);
        return 2;
      }
    } else if (folder.empty() && !arg.empty() && arg[0] != '-') {
      folder = arg;
    } else {
      folder.clear();
      break;
    }
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: make_demo_source <folder> [--size small|demo|large] [--seed N]\n");
    return 2;
  }
  try {
    const auto start = std::chrono::steady_clock::now();
    const SourceSummary s = GenerateSource(folder, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: race days %s to %s (%d days, %d races, %d runners), coming day %s\n", folder.c_str(),
                s.first_race_day.c_str(), s.last_result_day.c_str(), s.race_days, s.races, s.runners,
                s.coming_race_day.c_str());
    std::printf("%d horses, %d files, %.1f MB in %.2f s\n", s.horses, s.files, s.bytes / 1e6, seconds);
    std::string kinds;
    for (const auto& [kind, count] : s.records) kinds += " " + kind + " " + std::to_string(count);
    std::printf("records:%s\n", kinds.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_demo_source: %s\n", e.what());
    return 1;
  }
  return 0;
}
