#pragma once
// Finding a horse's runner line of a day, as a past-run walk does for each index entry it reaches: in the
// places the run store keeps of a day file looked into often (figures/past_run_store.h), else by a filtered
// scan of the day file. A day file that is gone (deleted, or never taken in) leaves the entry without a
// line, like a line missing from its file; a file that is there but unreadable raises FileError.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "figures/past_run_line.h"
#include "figures/past_run_store.h"
#include "platform/fs/files.h"

namespace kelto::pastrun {

class RunnerLineFinder {
 public:
  // The finder of the horse `ketto_num` (trimmed), which must outlive it.
  explicit RunnerLineFinder(std::string_view ketto_num);

  // Finds the horse's line on the day `date` (Year + MonthDay) in the day file of the course group of
  // `jyo_cd`; false when there is none. `store`, the run store of the scope or nullptr, keeps where the day
  // file's lines lie. Line() views the line found until the next call.
  bool Find(PastRunStore* store, std::string_view date, std::string_view jyo_cd);
  std::string_view Line() const { return found_; }

 private:
  std::string_view ketto_num_;
  std::optional<std::uint64_t> ketto_number_;  // the horse number's ten digits as a number
  std::string wanted_;  // the key of the line looked for
  std::string line_;    // the line a scan found
  std::string_view found_;  // the line found: in line_, or in content_
  std::shared_ptr<const FileContent> content_;  // the day file's content it was found in, if any
};

// AverageTop3TimeByArrival of the race of `r`: from its day file's content where the run store `store` (or
// nullptr) holds it.
int Top3ByArrivalOf(PastRunStore* store, const RunLine& r);

}  // namespace kelto::pastrun
