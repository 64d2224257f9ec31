#pragma once
// Shared steps of the master and breeding kinds (KS, CH, BR, BN, HN, SK, HY): storing a line built by
// BuildKindLine under a checked path, and reading the numbers of a stored line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/store_frame.h"

namespace kelto {

// Upserts `line` into `path` by `key`. An empty path (a key piece failed its check) stores nothing and
// counts the record in SkippedKeyRecords. FileError when the file cannot be written.
void StoreKindLine(const std::string& path, const std::string& line, const std::vector<KeyRange>& key);

// A stored number field (left-justified, padded with spaces) read as a 64-bit number: prize totals in
// hundreds of yen reach ten digits, past 2^31. `def` when the field is blank or not a number.
std::int64_t StoredNumber64(std::string_view field, std::int64_t def = 0);

// Count `place` (1 = 1st ... 5 = 5th, 6 = unplaced) of a 36-character placing-count run (six counts of
// six characters); `def` for a place outside 1-6 or a count that is not a number.
std::int64_t PlacingCount(std::string_view run, int place, std::int64_t def = 0);

// The lines (without CR LF) of a stored file of the given line length; empty when the file is missing.
// FileError when it exists but cannot be read. The views point into `content`.
std::vector<std::string_view> ReadStoredLines(const std::string& path, int line_length, std::string& content);

}  // namespace kelto
