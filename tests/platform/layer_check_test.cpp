// Includes point down the layers only. Logic (every folder's top level) stays free of the Qt helpers, so
// a test can drive it without a window and its library links without Qt Widgets: only platform/ui itself,
// the windows under a ui/ folder and app include platform/ui. platform/ sits under everything and includes
// nothing from store/ or above. Tests, benchmarks and their window helpers are left out: they may build
// windows anywhere (the back-test benchmark runs the window itself).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The folders above platform/, bottom first.
constexpr std::string_view kAbovePlatform[] = {"store/", "figures/", "acquire/", "racecard/", "records/",
                                               "people/", "export/", "app/", "tools/"};

bool MayIncludePlatformUi(const std::string& name) {
  return name.starts_with("platform/ui/") || name.starts_with("app/") || name.find("/ui/") != std::string::npos;
}

// "<file>:<line> <included>" for every include of `src` (the file `name`, relative to the source root)
// that runs against the layers.
std::vector<std::string> LayerBreaks(const std::string& name, const std::string& src) {
  std::vector<std::string> breaks;
  std::istringstream in(src);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    constexpr std::string_view kInclude = "#include \"";
    if (!line.starts_with(kInclude)) continue;
    const std::string included = line.substr(kInclude.size(), line.find('"', kInclude.size()) - kInclude.size());
    bool wrong = included.starts_with("platform/ui/") && !MayIncludePlatformUi(name);
    if (name.starts_with("platform/")) {
      for (std::string_view above : kAbovePlatform) wrong = wrong || included.starts_with(above);
    }
    if (wrong) breaks.push_back(name + ":" + std::to_string(n) + " " + included);
  }
  return breaks;
}

TEST(LayerCheck, CheckerSeesIncludesAgainstTheLayers) {
  const struct {
    const char* name;
    const char* src;
    std::size_t breaks;
  } cases[] = {
      {"acquire/data_get.h", "#include \"platform/ui/message_box.h\"\n", 1},
      {"acquire/data_get.h", "// see platform/ui/message_box.h\n#include \"platform/base/message_icon.h\"\n", 0},
      {"acquire/ui/data_get_dialog.cpp", "#include \"platform/ui/message_box.h\"\n", 0},
      {"app/main_window.cpp", "#include \"platform/ui/mdi_frame.h\"\n", 0},
      {"platform/ui/grid_view.h", "#include \"platform/base/grid.h\"\n", 0},
      {"platform/ui/grid_view.h", "#include \"store/grid_sort.h\"\n", 1},
      {"platform/fs/files.cpp", "#include \"store/text_helpers.h\"\n#include \"figures/x.h\"\n", 2},
      {"store/grid_sort.h", "#include \"platform/base/grid.h\"\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.src);
    EXPECT_EQ(LayerBreaks(c.name, c.src).size(), c.breaks);
  }
}

TEST(LayerCheck, NoIncludeRunsAgainstTheLayers) {
  const fs::path root = KELTO_SOURCE_DIR;
  std::string problems;
  for (const char* dir :
       {"platform", "store", "figures", "acquire", "racecard", "records", "people", "export", "app", "tools"}) {
    if (!fs::exists(root / dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
      if (!e.is_regular_file()) continue;
      const std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      for (const std::string& b : LayerBreaks(fs::relative(e.path(), root).generic_string(), ss.str()))
        problems += b + "\n";
    }
  }
  EXPECT_TRUE(problems.empty()) << problems;
}

}  // namespace
