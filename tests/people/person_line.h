#pragma once
// Jockey, trainer, owner and breeder master lines built field by field for the tests of what the people windows make of
// them. The fields are placed by the store's own layout: these tests check the texts shown, not where a
// field sits (the store's tests spell the positions out).
#include <stdexcept>
#include <string>
#include <string_view>

#include "people/person_results.h"
#include "store/person_masters.h"
#include "store/store_frame.h"

namespace kelto::test {

class PersonLine {
 public:
  explicit PersonLine(PersonKind kind)
      : layout_(kind == PersonKind::kJockey ? &KsLayout() : &ChLayout()),
        line_(static_cast<std::size_t>(layout_->line_length - 2), ' ') {}
  // A line of any master kind (BN, BR).
  explicit PersonLine(const KindLayout& layout)
      : layout_(&layout), line_(static_cast<std::size_t>(layout_->line_length - 2), ' ') {}

  // Writes `text` at the start of the field (the rest of the field stays as it is).
  PersonLine& Set(std::string_view name, std::string_view text) {
    const FieldSpec* f = layout_->Find(name);
    if (!f || static_cast<int>(text.size()) > f->length) throw std::out_of_range(std::string(name));
    line_.replace(static_cast<std::size_t>(f->start - 1), text.size(), text);
    return *this;
  }
  // A placing-count field from six counts, each six digits with leading zeros.
  PersonLine& Counts(std::string_view name, int c1, int c2, int c3, int c4, int c5, int c6) {
    std::string s;
    for (int v : {c1, c2, c3, c4, c5, c6}) {
      const std::string d = std::to_string(v);
      s += std::string(6 - d.size(), '0') + d;
    }
    return Set(name, s);
  }
  const std::string& str() const { return line_; }

 private:
  const KindLayout* layout_;
  std::string line_;
};

}  // namespace kelto::test
