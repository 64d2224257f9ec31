// Window tests reach a window's controls by their object names (tests/common/widget_lookup.h), as a user's
// script would, and not through the window class's members: a control renamed or rebuilt then fails the test
// that uses it by name. This check keeps new window tests on that road. A call of a window's handler
// (`w->btnCloseClick()`) is no control read and passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Lines of `src` (from 1) that read a control member through a pointer, outside a // comment.
std::vector<int> ControlMemberReads(const std::string& src) {
  static const std::regex kRead(
      R"([A-Za-z0-9_)\]]->(btn|lbl|stg|chk|cbo|edt|pgc|tbs|rbtn|dtp|stxt|pmn|mnu|pnl|img|lst|ProgressBar)[A-Za-z0-9_]*\b(?!\s*\())");
  std::vector<int> lines;
  std::istringstream in(src);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    const std::string code = line.substr(0, line.find("//"));
    if (std::regex_search(code, kRead)) lines.push_back(n);
  }
  return lines;
}

TEST(WindowTestCheck, CheckerSeesMemberReadsOnly) {
  const struct {
    const char* src;
    std::size_t reads;
  } cases[] = {
      {"w->btnClose->click();\n", 1},
      {"EXPECT_EQ(card->stgShutuba->rowCount(), 3);\n", 1},
      {"window()->lbl_ClNum->text();\n", 1},
      {"w->btnCloseClick();\n", 0},
      {"w->stgUmaListDblClick (1, 2);\n", 0},
      {"Named<QPushButton>(w, \"btnClose\")->click();\n", 0},
      {"w->logic().stgUmaList.Cell(0, 1);\n", 0},
      {"// w->btnClose->click();\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    EXPECT_EQ(ControlMemberReads(c.src).size(), c.reads);
  }
}

TEST(WindowTestCheck, WindowTestsFindControlsByName) {
  const fs::path tests = fs::path(KELTO_SOURCE_DIR) / "tests";
  std::string problems;
  for (const auto& e : fs::recursive_directory_iterator(tests)) {
    if (!e.is_regular_file() || e.path().parent_path().filename() != "ui") continue;
    const std::string ext = e.path().extension().string();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    for (int line : ControlMemberReads(ss.str()))
      problems += fs::relative(e.path(), tests).generic_string() + ":" + std::to_string(line) + "\n";
  }
  EXPECT_TRUE(problems.empty()) << "read these controls by name (test::Named):\n" << problems;
}

}  // namespace
