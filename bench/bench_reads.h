#pragma once
// The floor of a store benchmark as a benchmark body: the files one piece of work read (learnt by watching
// the program's own read-only opens, bench/bench_store.h), read once through PlainReadFiles
// (bench/bench_peer.h). Include after bench_store.h.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bench_peer.h"
#include "platform/fs/files.h"

namespace kelto::bench {

struct FileSet {
  std::vector<std::string> files;
  long long bytes = 0;
};

// The files `work` opened for reading (folder listings left out) and their total size.
inline FileSet WatchReads(const std::function<void()>& work) {
  opened_for_reading.clear();
  CloseOpenFilesHeld();  // every file read is opened while recording
  recording = true;
  work();
  recording = false;
  FileSet set;
  for (const std::string& path : opened_for_reading) {
    if (FileSize(path) < 0) continue;
    set.files.push_back(path);
    set.bytes += FileSize(path);
  }
  return set;
}

// The floor's benchmark body: every file of `set` read once per repetition, `repetitions` times per
// iteration (a floor under a millisecond is timed over many reads together); an error when the bytes read
// differ from the size the set was learnt with.
inline void ReadFilesOnce(benchmark::State& state, const FileSet& set, int repetitions = 1) {
  for (auto _ : state) {
    for (int i = 0; i < repetitions; ++i) {
      const long long bytes = PlainReadFiles(set.files);
      benchmark::DoNotOptimize(bytes);
      if (bytes != set.bytes) state.SkipWithError("the files changed size");
    }
  }
  state.counters["files"] = static_cast<double>(set.files.size());
  state.counters["MB"] = static_cast<double>(set.bytes) / 1e6;
}

// The floor's body when `repetitions` reads of the set are timed together, their number among its counters.
inline void ReadFilesRepeated(benchmark::State& state, const FileSet& set, int repetitions) {
  ReadFilesOnce(state, set, repetitions);
  state.counters["repetitions"] = repetitions;
}

// The body of the benchmark the floor is set against: `once` (giving the count of what it listed) run
// `repetitions` times per iteration; an error when it gives another count than `expected`, learnt when the
// workload was set up. The count, under `counter`, and the repetitions are among its counters.
template <class Once>
void TimeRepeated(benchmark::State& state, int repetitions, const Once& once, int expected, const char* counter,
                  const char* error) {
  for (auto _ : state)
    for (int i = 0; i < repetitions; ++i)
      if (once() != expected) state.SkipWithError(error);
  state.counters[counter] = expected;
  state.counters["repetitions"] = repetitions;
}

// How many repetitions one iteration of a benchmark over `set` times together: 100 when reading the set
// once takes under a millisecond (the best of five reads), else 1.
inline int RepetitionsFor(const FileSet& set) {
  using Clock = std::chrono::steady_clock;
  Clock::duration best = Clock::duration::max();
  for (int i = 0; i < 5; ++i) {
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(PlainReadFiles(set.files));
    best = std::min(best, Clock::now() - start);
  }
  return best < std::chrono::milliseconds(1) ? 100 : 1;
}

}  // namespace kelto::bench
