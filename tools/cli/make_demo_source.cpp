// make_demo_source <folder> [--size small|demo|large] [--seed N] [--anchor yyyymmdd] [--previous-layouts]
// Writes a synthetic data source for the data control's stand-in (default: the demo size, seed 1, dated
// from today, so the coming race day is the next Saturday or Sunday). --previous-layouts puts every racehorse
// with its breeders and breeding horses into the previous-layout requests too, for load_source
// --previous-layouts (a store to convert).
#include <chrono>
#include <cstdint>
#include <iostream>
#include <string>

#include "platform/base/startup.h"
#include "store/text_helpers.h"
#include "tools/source_generator.h"

int main(int argc, char** argv) {
  using namespace kelto;
  StartProgram();
  std::string folder;
  SourceOptions options;
  options.anchor = DateToYmd(Now());
  bool usage = argc < 2;
  for (int i = 1; i < argc && !usage; ++i) {
    const std::string arg = argv[i];
    if (arg == "--size" && i + 1 < argc) {
      if (!ParseSourceSize(argv[++i], options.size)) {
        std::cerr << "unknown size: " << argv[i] << " (small, demo or large)\n";
        return 2;
      }
    } else if (arg == "--seed" && i + 1 < argc) {
      const std::int64_t seed = StrToInt64Def(argv[++i], -1);
      if (seed < 0) {
        std::cerr << "the seed must be a number: " << argv[i] << "\n";
        return 2;
      }
      options.seed = static_cast<std::uint64_t>(seed);
    } else if (arg == "--anchor" && i + 1 < argc) {
      options.anchor = argv[++i];
      if (ComingRaceDate(options.anchor).empty()) {
        std::cerr << "the anchor must be a date of the years 1950 to 9989 (yyyymmdd): " << options.anchor << "\n";
        return 2;
      }
    } else if (arg == "--previous-layouts") {
      options.every_horse_in_previous_layouts = true;
    } else if (folder.empty() && !arg.empty() && arg[0] != '-') {
      folder = arg;
    } else {
      usage = true;
    }
  }
  if (usage || folder.empty()) {
    std::cerr << "usage: make_demo_source <folder> [--size small|demo|large] [--seed N] [--anchor yyyymmdd]"
                 " [--previous-layouts]\n";
    return 2;
  }
  try {
    const auto start = std::chrono::steady_clock::now();
    const SourceSummary s = GenerateSource(folder, options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << folder << ": race days " << s.first_race_day << " to " << s.last_result_day << " ("
              << IntToStr(s.race_days) << " days, " << IntToStr(s.races) << " races, " << IntToStr(s.runners)
              << " runners), coming day " << s.coming_race_day << "\n";
    std::cout << IntToStr(s.horses) << " horses, " << IntToStr(s.files) << " files, "
              << FormatFixed(s.bytes / 1e6L, 1) << " MB in " << FormatFixed(seconds, 2) << " s\n";
    std::cout << "records:";
    for (const auto& [kind, count] : s.records) std::cout << " " << kind << " " << IntToStr(count);
    std::cout << "\n";
  } catch (const std::exception& e) {
    std::cerr << "make_demo_source: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
