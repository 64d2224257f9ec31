#include "platform/fs/line_index.h"

namespace kelto::fs_detail {

std::shared_ptr<const LineIndex> LineIndex::Build(const FileContent& content, std::size_t line_length,
                                                  const LineFilter& filter) {
  if (!FilterFits(filter, line_length) || content.size() % line_length != 0 || content.size() / line_length >= kNone)
    return nullptr;
  const auto lines = static_cast<std::uint32_t>(content.size() / line_length);
  auto index = std::make_shared<LineIndex>();
  index->shape_ = ShapeOf(line_length, filter);
  // At most half the slots in use, so a probe ends soon at a free one.
  std::size_t slots = 16;
  while (slots < std::size_t{2} * lines) slots *= 2;
  index->mask_ = slots - 1;
  index->slots_.assign(slots, Slot{0, kNone});
  index->next_.resize(lines);
  // From the last line back, so each hash's chain runs in file order.
  for (std::uint32_t line = lines; line-- > 0;) {
    const char* at = content.data() + std::size_t{line} * line_length;
    if (at[line_length - 2] != '\r' || at[line_length - 1] != '\n') return nullptr;
    const std::uint64_t hash = HashOfLine(at, index->shape_);
    Slot& slot = index->SlotOf(hash);
    if (slot.first == kNone) slot.tag = Tag(hash);
    index->next_[line] = slot.first;
    slot.first = line;
  }
  return index;
}

}  // namespace kelto::fs_detail
