/*
 * Stores built lines by key and reads numbers and whole files back, turning an empty path into a
 * counted skip on writing and an empty result on reading.
 */
#include "store/master_store.h"

#include <optional>

#include "platform/fs/files.h"
#include "store/text_helpers.h"

namespace kelto {

void StoreKindLine(const std::string& path, const std::string& line, const std::vector<KeyRange>& key) {
  if (path.empty()) {
    ++SkippedKeyRecords;
    return;
  }
  UpsertStoredLine(path, line, key);
}

std::int64_t StoredNumber64(std::string_view field, std::int64_t def) {
  return StrToInt64Def(TrimSpacesView(field), def);
}

std::int64_t PlacingCount(std::string_view run, int place, std::int64_t def) {
  if (place < 1 || place > 6) return def;
  // Place 3 reads characters 13 to 18: 1 + 6 × 2 = 13.
  return StoredNumber64(CopyView(run, 1 + 6 * (place - 1), 6), def);
}

std::vector<std::string_view> ReadStoredLines(const std::string& path, int line_length, std::string& content) {
  content.clear();
  if (path.empty()) return {};
  std::optional<std::string> read = ReadFileIfExists(path);
  if (!read) return {};
  // Moved before splitting, because the returned views must point into the caller's string, not
  // into a local one.
  content = std::move(*read);
  return SplitStoredLines(content, line_length);
}

}  // namespace kelto
