#include "store/kept_lookups.h"

#include <functional>
#include <utility>

#include "platform/fs/files.h"
#include "platform/fs/write_batch.h"

namespace kelto {

namespace {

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
  return batch_ != 0 && batch_ == CurrentWriteBatchId() && valid_at_ == StoreChangeCount();
}

void KeptLookups::Clear() {
  values_.clear();
  path_hashes_.clear();
  batch_ = 0;
}

const std::string* KeptLookups::Find(const std::string& key) {
  if (values_.empty()) return nullptr;
  if (!Fresh()) {
    Clear();
    return nullptr;
  }
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

KeptLookups::Start KeptLookups::Begin() { return Start{CurrentWriteBatchId(), StoreChangeCount()}; }

void KeptLookups::Keep(const Start& start, const std::string& path, const std::string& key, std::string value) {
  if (start.batch == 0 || start.batch != CurrentWriteBatchId() || start.count != StoreChangeCount()) return;
  if (!values_.empty() && !Fresh()) Clear();
  if (values_.size() >= limit_) Clear();
  batch_ = start.batch;
  valid_at_ = start.count;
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
  const std::uint64_t now = StoreChangeCount();
  // Moves by another thread meanwhile: what they changed is not known.
  if (now - mark.count != StoreChangesOfThisThread() - mark.own) return;
  bool hashed = false;
  std::size_t hash = 0;
  for (KeptLookups* kept = thread_first; kept != nullptr; kept = kept->next_) {
    // Only values that held just before this change can hold after it; the others are dropped at their
    // next use.
    if (kept->values_.empty() || kept->valid_at_ != mark.count) continue;
    if (!hashed) {
      hash = std::hash<std::string>()(path);
      hashed = true;
    }
    if (kept->path_hashes_.count(hash) == 0) kept->valid_at_ = now;
  }
}

}  // namespace kelto
