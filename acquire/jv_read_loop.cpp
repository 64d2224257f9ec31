/*
 * Polls the data control in two loops: WaitForDownloads until enough files have arrived,
 * RunReadLoop until a read code or a hook ends the reading. Both reach the window only through the
 * callbacks they are given, and both leave the close to the caller, whatever the end was.
 */
#include "acquire/jv_read_loop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/text/sj.h"

namespace kelto {

using namespace kelto::literals;

namespace {

void Wait(const std::function<void()>& pause) {
  if (pause) {
    pause();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

ReadLoopResult RunReadLoop(JVLink& jvlink, int read_size, const ReadLoopHooks& hooks) {
  std::string buff;
  std::string file_name;
  for (;;) {
    if (hooks.before_read) hooks.before_read();
    const int result = jvlink.JVRead(buff, read_size, file_name);
    if (result > 0) {
      // The view is capped at what the buffer holds, so a result of 60 with 50 bytes present gives
      // 50. It points into buff, which the next JVRead gets again, so a hook must copy what it
      // wants to keep.
      const std::string_view record(buff.data(), std::min<std::size_t>(static_cast<std::size_t>(result), buff.size()));
      if (hooks.record && hooks.record(record, file_name)) return {ReadEnd::kStopped, 0, file_name};
      continue;
    }
    switch (result) {
      case 0:
        return {ReadEnd::kAllRead, 0, file_name};
      case JVLink::kFileEnd:
        if (hooks.file_end && hooks.file_end(file_name)) return {ReadEnd::kStopped, 0, file_name};
        continue;
      case JVLink::kDownloading:
        if (hooks.cancelled && hooks.cancelled()) return {ReadEnd::kCancelled, result, file_name};
        Wait(hooks.pause);
        continue;
      case JVLink::kFileSizeError:
      case JVLink::kFileDataError:
        return {ReadEnd::kDamagedFile, result, file_name};
      case JVLink::kDownloadFailed:
        return {ReadEnd::kDownloadFailed, result, file_name};
      default:
        return {ReadEnd::kReadError, result, file_name};
    }
  }
}


DownloadWaitEnd WaitForDownloads(JVLink& jvlink, int download_count, const std::function<void()>& pump,
                                 const std::function<bool()>& cancelled, const std::function<void()>& pause,
                                 int& status) {
  // No accepted status equals -1, so the first answer never causes a wait. With three files and
  // the answers 1, 1, 3 the loop pauses once, after the second.
  int previous = -1;
  for (;;) {
    if (pump) pump();
    // Asked right after the pump, so a cancel click handled there ends the wait in the same pass.
    if (cancelled && cancelled()) return DownloadWaitEnd::kCancelled;
    status = jvlink.JVStatus();
    if (status < 0) return DownloadWaitEnd::kFailed;
    if (status >= download_count) return DownloadWaitEnd::kDone;
    if (status == previous) Wait(pause);
    previous = status;
  }
}

std::string DamagedFileText(const std::string& file_name, int code, bool abort) {
  const bool size = code == JVLink::kFileSizeError;
  if (abort)
    return file_name + (size ? "のサイズに異常があるため、処理を中止します。"_sj : "のデータに異常があるため、処理を中止します。"_sj);
  return file_name + (size ? "のサイズに異常があります。"_sj : "のデータに異常があります。"_sj);
}

}  // namespace kelto
