#pragma once
// The peak memory of a benchmark program: the maximum resident size the system counted for the whole
// process (getrusage), printed after its runs, so a workload's memory is seen beside its time.
#include <sys/resource.h>

#include <cstdio>

namespace kelto::bench {

inline void PrintPeakMemory() {
  struct rusage usage {};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return;
  std::printf("peak memory (maximum resident size of the process): %.1f MB\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0);
}

}  // namespace kelto::bench
