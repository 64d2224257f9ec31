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

// The full country name of an overseas short name (アメ -> アメリカ). A name without a row (香港, 日本, "" ...)
// is returned unchanged.
std::string CountryShortToName(std::string_view short_name);

}  // namespace kelto
