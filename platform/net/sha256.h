#pragma once
// SHA-256 of a byte string, as 64 lower-case hex digits.
#include <string>
#include <string_view>

namespace kelto {

std::string Sha256Hex(std::string_view data);

// True for exactly 64 hex digits (either case).
bool IsSha256Hex(std::string_view text);

}  // namespace kelto
