#pragma once
// PathTable: values by path in one block of slots, for tables a piece of work asks thousands of times per
// second (the file door's read cache: what it keeps of each file, which files it scanned, which it keeps
// open). Plain C++, no file access.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelto {

// The hash of a path, eight bytes at a time. The paths of a store share their folder and differ in their
// last bytes (kind, year, month, file name): a longer path is known by its length and its last 32 bytes, and
// paths alike in those (the same file in two stores) are told apart by the comparison of a lookup.
inline std::uint64_t PathHash(std::string_view path) {
  constexpr std::size_t kTail = 32;
  std::uint64_t h = 0xcbf29ce484222325ull ^ path.size();
  const auto mix = [&h](std::uint64_t w) {
    h = (h ^ w) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 32;
  };
  if (path.size() > kTail) path.remove_prefix(path.size() - kTail);
  const char* s = path.data();
  std::size_t n = path.size();
  for (; n >= 8; s += 8, n -= 8) {
    std::uint64_t w;
    std::memcpy(&w, s, 8);
    mix(w);
  }
  std::uint64_t tail = 0;
  for (std::size_t i = 0; i < n; ++i) tail = (tail << 8) | static_cast<unsigned char>(s[i]);
  mix(tail);
  return h;
}

// A path and its hash, worked out once for the lookups of one read. `path` must outlive the key.
struct PathKey {
  explicit PathKey(const std::string& p) : path(p), hash(PathHash(p)) {}
  const std::string& path;
  std::uint64_t hash;
};

// Values by path in one block of slots (open addressing, linear probing), so a lookup touches one slot and
// the node it names, and compares paths only where the hashes agree. A node stays where it is until it is
// erased (the table grows by moving slots, not nodes), so a pointer Find or Insert gave stays good until
// then. The slots stay at most half full: they double from 16 when an insert would pass that.
template <class Value>
class PathTable {
 public:
  struct Node {
    std::string path;
    std::uint64_t hash;
    Value value;
  };

  // The node of `key`; nullptr when the table has none.
  Node* Find(const PathKey& key) const {
    if (count_ == 0) return nullptr;
    for (std::size_t i = key.hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (!slot.node) return nullptr;
      if (slot.hash == key.hash && slot.node->path == key.path) return slot.node.get();
    }
  }

  // Adds `key` (not in the table) with `value`.
  Node& Insert(const PathKey& key, Value value) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    auto node = std::make_unique<Node>(Node{key.path, key.hash, std::move(value)});
    Node& added = *node;
    Place(key.hash, std::move(node));
    ++count_;
    return added;
  }

  // Removes `node` (one of this table's).
  void Erase(const Node* node) {
    std::size_t i = node->hash & mask_;
    while (slots_[i].node.get() != node) i = (i + 1) & mask_;
    slots_[i] = Slot{};
    --count_;
    // Moves back the nodes after the hole that their probe would no longer reach.
    for (std::size_t j = (i + 1) & mask_; slots_[j].node; j = (j + 1) & mask_) {
      const std::size_t home = slots_[j].hash & mask_;
      if (((j - home) & mask_) >= ((j - i) & mask_)) {
        slots_[i] = std::move(slots_[j]);
        slots_[j] = Slot{};
        i = j;
      }
    }
  }

  // Removes every node and lets go of the slots.
  void Clear() {
    slots_.clear();
    mask_ = 0;
    count_ = 0;
  }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // Calls visit(const Node&) for every node, in no particular order.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (const Slot& slot : slots_)
      if (slot.node) visit(*slot.node);
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    std::unique_ptr<Node> node;
  };

  void Place(std::uint64_t hash, std::unique_ptr<Node> node) {
    std::size_t i = hash & mask_;
    while (slots_[i].node) i = (i + 1) & mask_;
    slots_[i] = Slot{hash, std::move(node)};
  }
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_ = std::vector<Slot>(std::max<std::size_t>(16, old.size() * 2));
    mask_ = slots_.size() - 1;
    for (Slot& slot : old)
      if (slot.node) Place(slot.hash, std::move(slot.node));
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace kelto
