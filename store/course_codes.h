#pragma once
// Course codes (JyoCD) and their two-character names, and the widening of overseas country short names.
// All lookups compare the whole argument byte for byte: no trimming, no case folding, no partial match.
#include <string>
#include <string_view>

namespace kelto {

// The two-character name of a course code ("05" -> 東京, "I6" -> チェ); "" for a code outside the table.
std::string CourseCodeToName(std::string_view jyo_cd);

// The code of the first course, in table order, whose name equals `name`; "" when none does. Two codes share
// a name (I4 and I6 are both チェ): the earlier one, "I4", is returned.
std::string CourseNameToCode(std::string_view name);

// True for the JRA courses 1 to 10 (codes "01" to "10"), whose standard times, figures and marks the program
// keeps; local tracks ("30" onward) and overseas courses ("A0" onward) are not.
inline bool IsJraCourse(int course) { return course >= 1 && course <= 10; }
// The same for a course code read as a number with half- and full-width spaces at either end ignored
// (" 5" and "05 " are JRA courses; "A0", "" and "00" are not).
bool IsJraCourse(std::string_view jyo_cd);

// The full country name of an overseas short name (アメ -> アメリカ). A name without a row (香港, 日本, "" ...)
// is returned unchanged.
std::string CountryShortToName(std::string_view short_name);

}  // namespace kelto
