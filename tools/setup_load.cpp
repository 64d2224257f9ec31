#include "tools/setup_load.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "acquire/hill_training_add.h"
#include "acquire/record_dispatch.h"
#include "platform/fs/files.h"
#include "platform/fs/write_batch.h"
#include "platform/text/cp932.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

// A request of a load: which layouts its records go to, and the kinds whose files it leaves unread.
struct LoadStep {
  const char* spec;
  bool previous_layouts;
  std::vector<std::string> skipped_kinds;
  // [UMA_DB] key of the request's last-file time stamp, written after a complete load (nullptr: none). A
  // previous-layout store keeps them as an earlier version's downloads left them, so that the conversion's
  // registration goes on from there.
  const char* ltime_key = nullptr;
};

const std::vector<LoadStep>& Steps(bool previous_layouts) {
  static const std::vector<LoadStep> current = {
      {"DIFNHOYU", false, {}}, {"BLDN", false, {}}, {"RACETOKU", false, {}}, {"SNPN", false, {}}};
  // An earlier version's store: the masters of unchanged layouts from "DIFN", the changed ones (UM BR, HN SK,
  // CK) only from the previous requests, and the race kinds with the previous SD lines.
  static const std::vector<LoadStep> previous = {{"DIFNHOYU", false, {"UM", "BR"}},
                                                 {"DIFF", true, {}, "DFF_ltime"},
                                                 {"BLOD", true, {}, "BLD_ltime"},
                                                 {"RACETOKU", true, {}, "RCE_ltime"},
                                                 {"SNAP", true, {}, "SNP_ltime"}};
  return previous_layouts ? previous : current;
}
constexpr int kReadSize = 85000;

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One request; false (and the error set) on a failure.
bool LoadSpec(JVLink& jvlink, const LoadStep& step, const std::string& start_date, SetupLoadResult& result) {
  const std::string spec = step.spec;
  // Every record rereads the file its line goes to; every store write goes through the file door, which
  // keeps the cache in step.
  const ScopedReadCache read_cache;
  // The request's writes are gathered and written file by file; flushed before the load says it is done.
  ScopedWriteBatch batch;
  const auto start = std::chrono::steady_clock::now();
  SpecLoad load;
  load.spec = spec;
  const bool from_1986 = spec == "DIFNHOYU" || spec == "BLDN" || spec == "DIFF" || spec == "BLOD";
  const std::string from_time = (from_1986 ? std::string("19860101") : start_date) + "000000";
  RecordDispatchOptions options;
  options.mode = DownloadMode::kSetup;
  options.start_date_filter = StrToIntDef(start_date, 0);
  options.previous_layouts = step.previous_layouts;

  int read_count = 0, download_count = 0;
  std::string last_stamp;
  load.open_result = jvlink.JVOpen(spec, from_time, JVLink::kOptionSetup, read_count, download_count, last_stamp);
  bool ok = true;
  if (load.open_result == JVLink::kNoData) {
    // Nothing to read for this request.
  } else if (load.open_result != JVLink::kOk) {
    result.error = spec + ": JVOpen " + IntToStr(load.open_result);
    ok = false;
  } else {
    while (download_count > 0) {
      const int status = jvlink.JVStatus();
      if (status == download_count) break;
      if (status < 0) {
        result.error = spec + ": JVStatus " + IntToStr(status);
        ok = false;
        break;
      }
    }
    std::string buffer, file_name;
    int retries = 0;  // reads answered with a passing error in a row
    while (ok) {
      const int r = jvlink.JVRead(buffer, kReadSize, file_name);
      if (r > 0 || r == JVLink::kFileEnd) retries = 0;
      if (r > 0) {
        ++load.records;
        if (std::find(step.skipped_kinds.begin(), step.skipped_kinds.end(), Copy(buffer, 1, 2)) !=
            step.skipped_kinds.end()) {
          jvlink.SkipFile();
          ++load.skipped_files;
          continue;
        }
        const DispatchOutcome o = DispatchRecord(jvlink, buffer, options);
        switch (o.result) {
          case DispatchResult::kStored: ++result.stored[o.kind]; break;
          case DispatchResult::kNotStored: ++result.not_stored[o.kind]; break;
          case DispatchResult::kKeySkipped: ++result.key_skipped[o.kind]; break;
          case DispatchResult::kFileSkipped: ++load.skipped_files; break;
          case DispatchResult::kCopyFailed: break;
        }
        continue;
      }
      if (r == 0) break;
      if (r == JVLink::kFileEnd) {
        ++load.files;
        continue;
      }
      if (r == JVLink::kFileSizeError || r == JVLink::kFileDataError) {
        jvlink.DeleteDownloadedFile(file_name);
        result.error = spec + ": " + file_name + " is damaged (" + IntToStr(r) + ")";
        ok = false;
      } else if (r == JVLink::kDownloadFailed) {
        result.error = spec + ": the download failed (" + file_name + ")";
        ok = false;
      } else if (++retries > 100000) {
        // Any other negative is read again, but not for ever.
        result.error = spec + ": JVRead keeps answering " + IntToStr(r);
        ok = false;
      }
    }
  }
  if (ok) batch.Flush();
  const int closed = jvlink.JVClose();
  if (ok && closed != 0) {
    result.error = spec + ": JVClose " + IntToStr(closed);
    ok = false;
  }
  if (ok && step.ltime_key != nullptr)
    WriteSettingString("UMA_DB", step.ltime_key, load.open_result == JVLink::kOk ? last_stamp : from_time);
  load.seconds = Since(start);
  result.records += load.records;
  result.specs.push_back(load);
  return ok;
}

}  // namespace

SetupLoadResult LoadSetup(JVLink& jvlink, const std::string& start_date, bool previous_layouts) {
  SetupLoadResult result;
  const auto start = std::chrono::steady_clock::now();
  for (const LoadStep& step : Steps(previous_layouts)) {
    if (!LoadSpec(jvlink, step, start_date, result)) {
      result.ok = false;
      break;
    }
  }
  result.seconds = Since(start);
  return result;
}

HillTrainingLoad LoadHillTraining(JVLink& jvlink, const std::string& start_date) {
  HillTrainingLoad load;
  HcAddForm form(jvlink);
  form.dtp_start_date = start_date;
  std::string messages;
  form.outside.message = [&messages](const std::string& text, MessageIcon) {
    if (!messages.empty()) messages += " / ";
    messages += Cp932ToUtf8(text);
  };
  load.ok = form.RunHillTrainingAdd();
  // A source without hill training has nothing to read, as the setup load's requests may: the store keeps
  // what it had.
  if (!load.ok && form.jv_open_result == JVLink::kNoData) load.ok = true;
  if (!load.ok) load.error = messages;
  std::vector<std::string> files;
  ListKindFiles(DataDir + "HC", "HC", files, "*.*");
  load.files = static_cast<long long>(files.size());
  return load;
}

}  // namespace kelto
