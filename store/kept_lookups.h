#pragma once
// Lookups a store writer repeats record after record, kept between its records: every runner of a race
// reads the race's line for its summary, every final result reads its horse's master line.
//
// A kept value is used only while nothing can have changed the file it came from:
//   - inside the write batch it was found in (platform/fs/write_batch.h): a batch does not see a change
//     made around the file door either, and a new batch (the next data request) starts with nothing kept;
//   - while the door's change count (StoreChangeCount) has moved only by this thread's own upserts into
//     other files, which UpsertStoredLine reports one by one. Anything else that moves the count (an upsert
//     into a file a value came from, a settings key, a file removed, a change on another thread) drops
//     everything kept.
// Outside a write batch nothing is kept. Each instance belongs to the thread that made it.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace kelto {

class KeptLookups {
 public:
  // `limit`: the most values kept; past it everything kept is dropped.
  explicit KeptLookups(std::size_t limit);
  ~KeptLookups();
  KeptLookups(const KeptLookups&) = delete;
  KeptLookups& operator=(const KeptLookups&) = delete;

  // The value kept under `key`, or nullptr (nothing kept, or what was kept may be out of date).
  const std::string* Find(const std::string& key);

  // Where a lookup began: taken before the file is read, handed to Keep with what was found.
  struct Start {
    std::uint64_t batch = 0;
    std::uint64_t count = 0;
  };
  static Start Begin();
  // Keeps `value` under `key`, found in the file `path` by the lookup begun at `start`. Nothing is kept
  // outside a write batch, or when the door's change count moved while the lookup ran (the lookup itself
  // may have made the batch write the file).
  void Keep(const Start& start, const std::string& path, const std::string& key, std::string value);

  // Number of values kept and usable now (tests).
  std::size_t Size();

  // Taken by UpsertStoredLine before its change, handed to NoteOwnUpsert after it.
  struct ChangeMark {
    std::uint64_t count = 0;  // StoreChangeCount
    std::uint64_t own = 0;    // StoreChangesOfThisThread
  };
  static ChangeMark MarkBeforeOwnUpsert();
  // UpsertStoredLine's report after it changed `path` through the door (making its folder when missing):
  // when every move of the change count since `mark` was this thread's own, what was kept from other files
  // still holds (a folder made changes no file).
  static void NoteOwnUpsert(const ChangeMark& mark, const std::string& path);

 private:
  bool Fresh() const;
  void Clear();

  std::size_t limit_;
  std::uint64_t batch_ = 0;     // the batch the values were found in
  std::uint64_t valid_at_ = 0;  // the change count at which they are known to hold
  std::unordered_map<std::string, std::string> values_;
  const std::pair<const std::string, std::string>* last_found_ = nullptr;  // the runners of a race ask in a row
  std::unordered_set<std::size_t> path_hashes_;  // the files they came from
  // What every one of those paths begins and ends with: a path that does not is none of them.
  std::string path_head_, path_tail_;
  KeptLookups* next_ = nullptr;                  // the thread's other instances
  KeptLookups* previous_ = nullptr;
};

// The path a writer's path function gave for the last pieces asked with, kept while the pieces and the
// store's folder (DataDir) stay the same: the runners of a race ask for the same day's files one after
// another. A path depends on nothing else, so nothing else can make it stale.
class KeptPath {
 public:
  // The path of `pieces` (at most kMaxPieces) under the current DataDir: the kept one, or make() (a
  // std::string) kept anew.
  template <class Make>
  const std::string& Get(std::initializer_list<std::string_view> pieces, Make make) {
    if (!Same(pieces)) {
      Note(pieces);  // kept only once the path is made
      path_ = make();
      set_ = true;
    }
    return path_;
  }
  static constexpr std::size_t kMaxPieces = 4;

 private:
  bool Same(std::initializer_list<std::string_view> pieces) const;
  void Note(std::initializer_list<std::string_view> pieces);

  bool set_ = false;
  std::string dir_;                     // DataDir
  std::string pieces_;                  // the pieces one after another
  std::size_t sizes_[kMaxPieces] = {};  // and their sizes
  std::size_t count_ = 0;
  std::string path_;
};

}  // namespace kelto
