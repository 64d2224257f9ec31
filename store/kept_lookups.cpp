/*
 * Keeps values looked up in store files for reuse on one thread, and remembers the last path built
 * from a set of pieces. A caller takes Begin before reading a file and hands it to Keep with the
 * result; Find then serves that value while the batch id and change count noted with it still
 * match. Live instances form a linked list per thread. After an upsert, NoteOwnUpsert walks that
 * list and moves the noted count forward where the values came from other files; instances left
 * behind are emptied at their next Find, Keep or Size.
 */
#include "store/kept_lookups.h"

#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/fs/files.h"
#include "platform/fs/write_batch.h"
#include "store/folders.h"

namespace kelto {

namespace {

// The constructor and destructor relink through this head, so an instance must be destroyed on the
// thread that made it.
thread_local KeptLookups* thread_first = nullptr;

}  // namespace

KeptLookups::KeptLookups(std::size_t limit) : limit_(limit) {
  next_ = thread_first;
  if (next_) next_->previous_ = this;
  thread_first = this;
}

KeptLookups::~KeptLookups() {
  if (previous_) previous_->next_ = next_;
  else thread_first = next_;
  if (next_) next_->previous_ = previous_;
}

bool KeptLookups::Fresh() const {
  // A batch_ of 0 marks an instance that holds nothing, so it must not match the id read outside a
  // batch.
  return batch_ != 0 && batch_ == CurrentWriteBatchId() && valid_at_ == StoreChangeCount();
}

void KeptLookups::Clear() {
  values_.clear();
  // Points into values_, so it has to be reset together with the map.
  last_found_ = nullptr;
  path_hashes_.clear();
  path_head_.clear();
  path_tail_.clear();
  batch_ = 0;
}

namespace {

// Shortens `head` to what it shares with the start of `path`, `tail` to what it shares with its end.
void KeepCommonEnds(std::string& head, std::string& tail, const std::string& path, bool first) {
  if (first) {
    head = tail = path;
    return;
  }
  std::size_t h = 0;
  while (h < head.size() && h < path.size() && head[h] == path[h]) ++h;
  head.resize(h);
  // Example: a tail "05.dat" against a path ending in "06.dat" matches four characters and shrinks
  // to ".dat".
  std::size_t t = 0;
  while (t < tail.size() && t < path.size() && tail[tail.size() - 1 - t] == path[path.size() - 1 - t]) ++t;
  tail.erase(0, tail.size() - t);
}

}  // namespace

const std::string* KeptLookups::Find(const std::string& key) {
  if (values_.empty()) return nullptr;
  if (!Fresh()) {
    Clear();
    return nullptr;
  }
  if (last_found_ != nullptr && last_found_->first == key) return &last_found_->second;
  const auto it = values_.find(key);
  if (it == values_.end()) return nullptr;
  last_found_ = &*it;
  return &it->second;
}

KeptLookups::Start KeptLookups::Begin() { return Start{CurrentWriteBatchId(), StoreChangeCount()}; }

void KeptLookups::Keep(const Start& start, const std::string& path, const std::string& key, std::string value) {
  if (start.batch == 0 || start.batch != CurrentWriteBatchId() || start.count != StoreChangeCount()) return;
  if (!values_.empty() && !Fresh()) Clear();
  // Tested before the insert, so at the limit even overwriting a kept key empties the instance
  // first.
  if (values_.size() >= limit_) Clear();
  batch_ = start.batch;
  valid_at_ = start.count;
  KeepCommonEnds(path_head_, path_tail_, path, path_hashes_.empty());
  path_hashes_.insert(std::hash<std::string>()(path));
  values_.insert_or_assign(key, std::move(value));
}

std::size_t KeptLookups::Size() {
  if (!values_.empty() && !Fresh()) Clear();
  return values_.size();
}

KeptLookups::ChangeMark KeptLookups::MarkBeforeOwnUpsert() {
  return ChangeMark{StoreChangeCount(), StoreChangesOfThisThread()};
}

void KeptLookups::NoteOwnUpsert(const ChangeMark& mark, const std::string& path) {
  if (thread_first == nullptr) return;
  // Example: if the count went from 10 to 12 but this thread's own from 4 to 5, another thread
  // made one of the moves and no instance is carried forward.
  const std::uint64_t now = StoreChangeCount();
  // Moves by another thread meanwhile: what they changed is not known.
  if (now - mark.count != StoreChangesOfThisThread() - mark.own) return;
  bool hashed = false;
  std::size_t hash = 0;
  for (KeptLookups* kept = thread_first; kept != nullptr; kept = kept->next_) {
    // Only values that held just before this change can hold after it; the others are dropped at their
    // next use.
    if (kept->values_.empty() || kept->valid_at_ != mark.count) continue;
    if (!path.starts_with(kept->path_head_) || !path.ends_with(kept->path_tail_)) {
      kept->valid_at_ = now;
      continue;
    }
    if (!hashed) {
      hash = std::hash<std::string>()(path);
      hashed = true;
    }
    // Two paths with the same hash cost a needless drop, never a stale value.
    if (kept->path_hashes_.count(hash) == 0) kept->valid_at_ = now;
  }
}

bool KeptPath::Same(std::initializer_list<std::string_view> pieces) const {
  if (!set_ || pieces.size() != count_ || dir_ != DataDir) return false;
  std::size_t at = 0, i = 0;
  for (std::string_view piece : pieces) {
    // Sizes are compared too, because "20" + "24" and "202" + "4" join to the same text.
    if (piece.size() != sizes_[i] || pieces_.compare(at, piece.size(), piece) != 0) return false;
    at += sizes_[i++];
  }
  return true;
}

void KeptPath::Note(std::initializer_list<std::string_view> pieces) {
  // Cleared first, so that an exception here or in make() leaves no path marked as kept.
  set_ = false;
  if (pieces.size() > kMaxPieces) throw std::logic_error("KeptPath: more pieces than it keeps");
  dir_ = DataDir;
  pieces_.clear();
  count_ = 0;
  for (std::string_view piece : pieces) {
    pieces_.append(piece);
    sizes_[count_++] = piece.size();
  }
}

}  // namespace kelto
