#pragma once
// LineIndex: where the lines of a file's content that hold given bytes at given places start, so a filtered
// scan (ScanFixedLines, platform/fs/files.h) that a piece of work repeats over content its read cache keeps
// goes straight to them. No file access.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/fs/file_content.h"
#include "platform/fs/line_filter.h"

namespace kelto::fs_detail {

// Built in one pass without sorting: a table of slots by the hash of the filter bytes (HashLineBytes), each
// naming the first line of its hash, and for each line the next one of the same hash, in file order. Lines
// whose hashes share a slot's place and tag share its chain, so a chain may name lines of other bytes: the
// caller checks each line it is given (HoldsFilter).
class LineIndex {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // The index of `content` for lines of `line_length` bytes (CR LF included) and `filter`; nullptr when
  // the content cannot have one: the filter does not fit the line (FilterFits), the content is not whole
  // lines (its size is no multiple of the line length, or a line does not end in CR LF), or it holds
  // kNone lines or more. Empty content gives an index of no lines.
  static std::shared_ptr<const LineIndex> Build(const FileContent& content, std::size_t line_length,
                                                const LineFilter& filter);

  // The first line (counted from 0) whose filter bytes have the hash `hash`; kNone when none.
  std::uint32_t FirstOf(std::uint64_t hash) const { return SlotOf(hash).first; }
  // The next line after `line` with the same hash; kNone when none.
  std::uint32_t NextOf(std::uint32_t line) const { return next_[line]; }
  // Whether it was built for this line length and the places of this filter (its bytes may differ).
  bool Serves(std::size_t line_length_wanted, const LineFilter& filter) const {
    return shape_ == ShapeOf(line_length_wanted, filter);
  }
  // The memory it takes, for a cache's budget.
  std::size_t memory() const { return slots_.capacity() * sizeof(Slot) + next_.capacity() * sizeof(std::uint32_t); }

 private:
  struct Slot {
    std::uint32_t tag;    // the high half of the hash of its lines
    std::uint32_t first;  // kNone: free
  };
  static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
  // The slot of `hash`: its own, or the free one where it would go. Lines whose hashes share the slot's
  // place and tag share its chain (the scan checks each line's bytes anyway).
  const Slot& SlotOf(std::uint64_t hash) const {
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_)
      if (slots_[i].first == kNone || slots_[i].tag == Tag(hash)) return slots_[i];
  }
  Slot& SlotOf(std::uint64_t hash) { return const_cast<Slot&>(std::as_const(*this).SlotOf(hash)); }

  LineShape shape_;
  std::size_t mask_ = 0;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> next_;
};

}  // namespace kelto::fs_detail
