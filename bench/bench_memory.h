#pragma once
// The peak memory of a benchmark program: the maximum resident size the system counted for the whole
// process (getrusage), printed after its runs, so a workload's memory is seen beside its time.
#include <sys/resource.h>

#include <cstdio>

namespace kelto::bench {

// The maximum resident size the system counted for the whole process, in MB; 0 when it cannot be told.
inline double PeakResidentMegabytes() {
  struct rusage usage {};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

inline void PrintPeakMemory() {
  const double megabytes = PeakResidentMegabytes();
  if (megabytes > 0) std::printf("peak memory (maximum resident size of the process): %.1f MB\n", megabytes);
}

}  // namespace kelto::bench
