// Labels and message boxes show stored, downloaded and user text (race names, file names) as it stands,
// never as markup: every label is made by NewLabel (platform/ui/plain_text.h) and every message box by
// ShowMessage (platform/ui/message_box.h), which say so once. This check keeps new code on that road.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lines of `src` (from 1) holding `what` outside a // comment.
std::vector<int> CodeLinesWith(const std::string& src, const std::string& what) {
  std::vector<int> lines;
  std::istringstream in(src);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    const std::size_t comment = line.find("//");
    const std::size_t at = line.find(what);
    if (at != std::string::npos && (comment == std::string::npos || at < comment)) lines.push_back(n);
  }
  return lines;
}

TEST(PlainTextCheck, CheckerSkipsComments) {
  EXPECT_EQ(CodeLinesWith("a\nauto* l = new QLabel(this);\n// new QLabel(\n", "new QLabel("), std::vector<int>{2});
}

TEST(PlainTextCheck, LabelsAndMessageBoxesAreMadeWhereTheyShowPlainText) {
  const fs::path root = KELTO_SOURCE_DIR;
  const struct {
    std::string what;
    std::string home;  // the one file that may use it
  } rules[] = {{"new QLabel(", "platform/ui/plain_text.cpp"}, {"QMessageBox", "platform/ui/message_box.cpp"}};
  std::string problems;
  for (const char* dir : {"platform", "acquire", "app", "racecard", "records", "people", "export", "tools"}) {
    if (!fs::exists(root / dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
      if (!e.is_regular_file()) continue;
      const std::string ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string name = fs::relative(e.path(), root).generic_string();
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      for (const auto& rule : rules) {
        if (name == rule.home) continue;
        for (int line : CodeLinesWith(ss.str(), rule.what))
          problems += name + ":" + std::to_string(line) + " " + rule.what + "\n";
      }
    }
  }
  EXPECT_TRUE(problems.empty()) << problems;
}

}  // namespace
