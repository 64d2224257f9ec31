#pragma once
// A day file's lines grouped by race, kept by the read cache scope: the races of one day and course that a
// piece of work predicts in one scope find their lines without reading or scanning the file again.
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs/files.h"

namespace kelto {

class DayFileRaces {
 public:
  // The four pieces of a race key in a line, in the key's order (Year, MonthDay, JyoCD, RaceNum): offset
  // from 0 and length.
  using KeyPieces = std::array<std::pair<std::size_t, std::size_t>, 4>;
  struct Line {
    std::string_view text;  // as NextFixedLine splits the file
    std::size_t ordinal;    // its place among all the file's lines, from 0
  };

  // Groups the lines of `content` (nullptr: a missing file, no lines) that hold every piece.
  DayFileRaces(std::shared_ptr<const FileContent> content, std::size_t line_length, const KeyPieces& pieces);

  // The lines whose pieces, joined in order, are `race_key`, in file order; empty when there is none.
  std::span<const Line> Race(std::string_view race_key) const;
  // What the lines point into (nullptr for a missing file).
  const std::shared_ptr<const FileContent>& content() const { return content_; }

 private:
  struct Group {
    std::string key;
    std::size_t begin = 0, count = 0;  // its lines in lines_
  };
  std::shared_ptr<const FileContent> content_;
  std::vector<Group> groups_;
  std::vector<Line> lines_;  // group by group, each group's in file order
};

// The file of a kind of day file, as SeFilePath makes it ("" for key pieces no file can have).
using DayFilePath = std::string (*)(std::string_view year, std::string_view month_day, std::string_view jyo_cd);

// The day file `path_of` names, read whole through the file door and grouped by race, kept by the calling
// thread's read cache scope under `kind` (the address of a static of the kind of file) while the store has
// not changed through the door and DataDir stays the same; nullptr outside a scope (and while the read cache
// is off), where the caller reads as it would without. FileError as ReadFileShared.
const DayFileRaces* DayFileRacesOfScope(const void* kind, DayFilePath path_of, std::string_view year,
                                        std::string_view month_day, std::string_view jyo_cd,
                                        std::size_t line_length, const DayFileRaces::KeyPieces& pieces);

}  // namespace kelto
