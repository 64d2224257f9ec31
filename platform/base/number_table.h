#pragma once
// A hash table of values by 64-bit number keys, probed in place: a look touches the key's home slot, where
// the value lies too, rather than a bucket and a node apart. For the lookups that speed needs by the hundred
// thousand (a season's past runs ask for tens of thousands of races and look into their day files some
// hundred thousand times).
//
// A value is made by default on its first Get and stays where it is until the next value is added: Get of a
// new key may move every value (references and pointers from before it no longer hold), Find and Get of a
// key that is there move nothing. Any number is a key (0 too); values are never removed one by one, only
// all at once (Clear) or by a filter (KeepOnly).
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace kelto {

template <typename Value>
class NumberTable {
 public:
  // The value of `key`, made by default when the table has none; `added` says which.
  Value& Get(std::uint64_t key, bool& added) {
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    std::size_t at = Home(key, slots_.size());
    while (slots_[at].used) {
      if (slots_[at].key == key) {
        added = false;
        return slots_[at].value;
      }
      at = (at + 1) & (slots_.size() - 1);
    }
    slots_[at].used = true;
    slots_[at].key = key;
    ++used_;
    added = true;
    return slots_[at].value;
  }
  // The value of `key`; nullptr when there is none.
  Value* Find(std::uint64_t key) {
    if (slots_.empty()) return nullptr;
    for (std::size_t at = Home(key, slots_.size());; at = (at + 1) & (slots_.size() - 1)) {
      if (!slots_[at].used) return nullptr;
      if (slots_[at].key == key) return &slots_[at].value;
    }
  }
  // Asks for the memory of the slot where a look for `key` starts (a hint: changes nothing).
  void Prefetch(std::uint64_t key) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(key, slots_.size())]);
  }
  // Drops every value and the room they took.
  void Clear() {
    slots_.clear();
    slots_.shrink_to_fit();
    used_ = 0;
  }
  // Keeps the values for which `keep(value)` holds, dropping the others.
  template <typename Keep>
  void KeepOnly(Keep keep) {
    std::vector<Slot> old = std::move(slots_);
    Clear();
    for (Slot& slot : old)
      if (slot.used && keep(slot.value)) {
        bool added = false;
        Get(slot.key, added) = std::move(slot.value);
      }
  }
  // Calls `visit` with every value, in no particular order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (const Slot& slot : slots_)
      if (slot.used) visit(slot.value);
  }
  template <typename Visit>
  void ForEach(Visit visit) {
    for (Slot& slot : slots_)
      if (slot.used) visit(slot.value);
  }
  std::size_t Size() const { return used_; }
  // The bytes the slots take (not what the values hold elsewhere).
  std::size_t Bytes() const { return slots_.capacity() * sizeof(Slot); }

 private:
  struct Slot {
    std::uint64_t key = 0;
    bool used = false;
    Value value;
  };
  // The key's home among `size` slots (a power of two): bits from the middle of a multiplicative hash, so
  // that keys that differ only in their last digits (the horses of one day, the races of one course) spread.
  static std::size_t Home(std::uint64_t key, std::size_t size) {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & (size - 1);
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_ = std::vector<Slot>(old.empty() ? 64 : old.size() * 2);
    for (Slot& slot : old) {
      if (!slot.used) continue;
      std::size_t at = Home(slot.key, slots_.size());
      while (slots_[at].used) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = std::move(slot);
    }
  }

  std::vector<Slot> slots_;  // a power of two of them, at most half used
  std::size_t used_ = 0;
};

}  // namespace kelto
