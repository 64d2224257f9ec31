/*
 * Checks the lookups between course codes, course names and country names, and the test for JRA
 * courses. Tables of examples cover each direction, and a sweep over the code space ties code and
 * name together. The text lookups want exact matches, while IsJraCourse forgives blanks around the
 * code.
 */
#include "store/course_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/sj.h"

namespace kelto {
namespace {

using namespace kelto::literals;

struct Pair {
  std::string in;
  std::string out;
};

TEST(CourseCodes, CodeToName) {
  // Codes match as exactly two characters: 5, 005, a0 and a code with a trailing blank are unknown
  // and give an empty name.
  const Pair cases[] = {
      {"05", "東京"_sj}, {"01", "札幌"_sj}, {"10", "小倉"_sj}, {"44", "大井"_sj}, {"58", "札チ"_sj},
      {"61", "中チ"_sj}, {"A0", "他外"_sj}, {"I4", "チェ"_sj}, {"I6", "チェ"_sj}, {"N2", "バー"_sj},
      {"5", ""},         {"A1", ""},        {"11", ""},        {"", ""},          {"05 ", ""},
      {"a0", ""},        {"005", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CourseCodeToName(c.in), c.out) << c.in;
}

TEST(CourseCodes, NameToCode) {
  const Pair cases[] = {
      {"東京"_sj, "05"}, {"札チ"_sj, "58"}, {"チェ"_sj, "I4"}, {"西独"_sj, "H0"}, {"東京 "_sj, ""},
      {"東"_sj, ""},     {""_sj, ""},       {"05", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CourseNameToCode(c.in), c.out) << c.out;
}

TEST(CourseCodes, CountryShortToName) {
  // A short name without an entry comes back unchanged, so アメ with a trailing blank keeps the
  // blank.
  const Pair cases[] = {
      {"アメ"_sj, "アメリカ"_sj},         {"チェ"_sj, "チェコスロバキア"_sj}, {"ア首"_sj, "アラブ首長国連邦"_sj},
      {"墺国"_sj, "オーストリア"_sj},     {"バー"_sj, "バーレーン"_sj},       {"香港"_sj, "香港"_sj},
      {"日本"_sj, "日本"_sj},             {"", ""},                           {"アメ "_sj, "アメ "_sj},
  };
  for (const auto& c : cases) EXPECT_EQ(CountryShortToName(c.in), c.out);
}

// Every code in the table maps back to itself, except I6, whose name I4 owns.
TEST(CourseCodes, RoundTripOverEveryCode) {
  const std::string first = "0123456789ABCDEFGHIJKLMN";
  int codes = 0;
  for (char a : first) {
    for (char b = '0'; b <= '9'; ++b) {
      const std::string code{a, b};
      const std::string name = CourseCodeToName(code);
      if (name.empty()) continue;
      ++codes;
      EXPECT_EQ(name.size(), 4u) << code;
      if (code == "I6") {
        EXPECT_EQ(CourseNameToCode(name), "I4");
        continue;
      }
      EXPECT_EQ(CourseNameToCode(name), code) << code;
    }
  }
  // The sweep tries 24 x 10 = 240 codes and skips the unnamed ones, so without this count it would
  // pass on an empty table. Adding a course changes the number.
  EXPECT_EQ(codes, 106);
}

TEST(CourseCodes, JraCoursesAreOneToTen) {
  // Blanks, full-width ones included, are stripped at both ends but tabs are not. The whole rest
  // must then be a number from 1 to 10, so 5 passes and 05x fails.
  const struct {
    std::string code;
    bool jra;
  } cases[] = {
      {"01", true},  {"05", true},   {"10", true},  {" 5", true},  {"05 ", true},  {"5", true},
      {"　05"_sj, true}, {"05　"_sj, true}, {" 10 ", true},
      {"00", false}, {"11", false},  {"30", false}, {"61", false}, {"A0", false},  {"", false},
      {"  ", false}, {"-1", false},  {"0A", false}, {"05x", false}, {"\t05", false}, {"05\t", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + c.code + "]");
    EXPECT_EQ(IsJraCourse(c.code), c.jra);
  }
  for (int course = -1; course <= 12; ++course) EXPECT_EQ(IsJraCourse(course), course >= 1 && course <= 10) << course;
}

}  // namespace
}  // namespace kelto
