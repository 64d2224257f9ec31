// Every non-ASCII narrow string literal in the sources must go through the CP932 literal helper
// ("..."_sj or "..."_sjv); a plain "出馬表" would put UTF-8 bytes into a CP932 program.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Finding {
  int line;
  std::string literal;
};

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Returns the narrow literals with non-ASCII bytes that lack the _sj/_sjv suffix.
std::vector<Finding> FindUnwrappedLiterals(const std::string& src) {
  std::vector<Finding> out;
  int line = 1;
  std::size_t i = 0;
  const std::size_t n = src.size();
  while (i < n) {
    char c = src[i];
    if (c == '\n') { ++line; ++i; continue; }
    if (c == '/' && i + 1 < n && src[i + 1] == '/') {
      while (i < n && src[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && src[i + 1] == '*') {
      i += 2;
      while (i + 1 < n && !(src[i] == '*' && src[i + 1] == '/')) { if (src[i] == '\n') ++line; ++i; }
      i += 2;
      continue;
    }
    if (c == '\'') {  // character literal (or digit separator: skip just one quote then)
      if (i > 0 && std::isxdigit(static_cast<unsigned char>(src[i - 1])) && i + 1 < n &&
          std::isxdigit(static_cast<unsigned char>(src[i + 1]))) { ++i; continue; }
      ++i;
      while (i < n && src[i] != '\'' && src[i] != '\n') { if (src[i] == '\\') ++i; ++i; }
      ++i;
      continue;
    }
    if (c == '"') {
      // Prefix: identifier characters just before the quote (u8, u, U, L, R, u8R ...).
      std::size_t p = i;
      while (p > 0 && IsIdentChar(src[p - 1])) --p;
      std::string prefix = src.substr(p, i - p);
      bool raw = !prefix.empty() && prefix.back() == 'R';
      bool wide = prefix.rfind("u8", 0) == 0 || prefix.rfind("u", 0) == 0 || prefix.rfind("U", 0) == 0 ||
                  prefix.rfind("L", 0) == 0;
      if (prefix != "R" && prefix != "u8" && prefix != "u" && prefix != "U" && prefix != "L" && prefix != "u8R" &&
          prefix != "uR" && prefix != "UR" && prefix != "LR") {
        wide = false;  // an identifier such as operator"" or a macro name glued to the quote
        raw = false;
      }
      int start_line = line;
      std::string body;
      ++i;
      if (raw) {
        std::size_t paren = src.find('(', i);
        std::string delim = ")";
        delim.append(src, i, paren - i);
        delim += '"';
        std::size_t end = src.find(delim, paren);
        if (end == std::string::npos) end = n;
        body = src.substr(paren + 1, end - paren - 1);
        for (char b : body) if (b == '\n') ++line;
        i = end + delim.size();
      } else {
        while (i < n && src[i] != '"' && src[i] != '\n') {
          if (src[i] == '\\' && i + 1 < n) { body += src[i]; ++i; }
          body += src[i];
          ++i;
        }
        ++i;
      }
      bool non_ascii = false;
      for (char b : body) if (static_cast<unsigned char>(b) >= 0x80) non_ascii = true;
      std::size_t s = i;
      while (s < n && IsIdentChar(src[s])) ++s;
      std::string suffix = src.substr(i, s - i);
      if (non_ascii && !wide && suffix != "_sj" && suffix != "_sjv") out.push_back({start_line, body});
      continue;
    }
    ++i;
  }
  return out;
}

TEST(SourceCheck, CheckerSeesUnwrappedLiterals) {
  // The Japanese text below is written as escaped UTF-8 so this file itself passes the check.
  const std::string jp = "\xE5\x87\xBA";  // 出
  auto f = FindUnwrappedLiterals("auto a = \"" + jp + "\";\n");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].line, 1);
  EXPECT_TRUE(FindUnwrappedLiterals("auto a = \"" + jp + "\"_sj;").empty());
  EXPECT_TRUE(FindUnwrappedLiterals("auto a = \"" + jp + "\"_sjv;").empty());
  EXPECT_TRUE(FindUnwrappedLiterals("auto a = u8\"" + jp + "\";").empty());
  EXPECT_TRUE(FindUnwrappedLiterals("// \"" + jp + "\"\n/* \"" + jp + "\" */").empty());
  EXPECT_EQ(FindUnwrappedLiterals("x\n\ny = R\"(" + jp + ")\";").size(), 1u);
  EXPECT_EQ(FindUnwrappedLiterals("char c = '\"'; auto s = \"" + jp + "\";").size(), 1u);
  EXPECT_TRUE(FindUnwrappedLiterals("int x = 1'000; auto s = \"abc\";").empty());
}

TEST(SourceCheck, NoUnwrappedNonAsciiLiteralsInTheTree) {
  namespace fs = std::filesystem;
  const fs::path root = KELTO_SOURCE_DIR;
  std::vector<std::string> problems;
  for (const char* dir : {"platform", "store", "figures", "acquire", "app", "racecard", "records", "people", "export",
                          "tools", "tests", "bench"}) {
    if (!fs::exists(root / dir)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / dir)) {
      if (!e.is_regular_file()) continue;
      auto ext = e.path().extension().string();
      if (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".inc") continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      for (const auto& f : FindUnwrappedLiterals(ss.str()))
        problems.push_back(fs::relative(e.path(), root).string() + ":" + std::to_string(f.line));
    }
  }
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  EXPECT_TRUE(problems.empty()) << "non-ASCII narrow literals without _sj:\n" << all;
}

}  // namespace
