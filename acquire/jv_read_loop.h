#pragma once
// The read side of a data-control open, shared by every download and real-time fetch: one owner that
// closes the open exactly once, and one read loop over JVRead that knows the control's read codes.
//
//   > 0                       a record: handed to `record`
//   0                         everything read: the loop ends (kAllRead)
//   kFileEnd (-1)             handed to `file_end`, then read on
//   kDownloading (-3)         the file has not downloaded yet: `cancelled` is asked (a cancel ends the loop
//                             with kCancelled), then `pause`, and the next pass reads again
//   kFileSizeError, kFileDataError   the loop ends (kDamagedFile) with the code and the file name; deleting
//                             the file (DeleteDownloadedFile) and the message are the caller's
//   kDownloadFailed           the loop ends (kDownloadFailed)
//   any other negative        the loop ends (kReadError) with the code: reading again could repeat it for
//                             ever and freeze the window that waits for the loop
//
// Hooks may be empty: an empty `record` or `file_end` reads on, an empty `cancelled` never cancels, an empty
// `pause` waits 50 ms. The loop does not catch what a hook throws; the OpenGuard of the caller still
// closes the open on the way out.
#include <functional>
#include <string>
#include <string_view>

#include "platform/jvlink/jvlink.h"

namespace kelto {

// Closes the open exactly once: explicitly with Close() at the end of a run, or on the way out when a
// writer raised. Create it right after the open call, whatever the open answered (the control's close
// after a failed open does no harm and is what the protocol asks).
class OpenGuard {
 public:
  explicit OpenGuard(JVLink& jvlink) : jvlink_(jvlink) {}
  ~OpenGuard() {
    if (!closed_) jvlink_.JVClose();
  }
  OpenGuard(const OpenGuard&) = delete;
  OpenGuard& operator=(const OpenGuard&) = delete;
  // The close's result; a second call closes nothing and answers 0.
  int Close() {
    if (closed_) return 0;
    closed_ = true;
    return jvlink_.JVClose();
  }

 private:
  JVLink& jvlink_;
  bool closed_ = false;
};

enum class ReadEnd {
  kAllRead,         // the control answered 0
  kStopped,         // a hook asked to stop
  kCancelled,       // `cancelled` said yes while a file was still downloading
  kDamagedFile,     // kFileSizeError or kFileDataError
  kDownloadFailed,  // kDownloadFailed
  kReadError,       // a negative code the protocol does not name
};

struct ReadLoopResult {
  ReadEnd end = ReadEnd::kAllRead;
  int code = 0;           // the read result that ended the loop (negative), 0 for kAllRead and kStopped
  std::string file_name;  // the file the control named with that result
};

struct ReadLoopHooks {
  std::function<void()> before_read;  // every pass, before JVRead (pump, scroll a list)
  // A record (its bytes, CR LF included, at most the read size) and the file it came from; true stops.
  std::function<bool(std::string_view record, const std::string& file_name)> record;
  // The end of a file; true stops (a cancel taken at the file boundary).
  std::function<bool(const std::string& file_name)> file_end;
  std::function<bool()> cancelled;  // asked while a file still downloads
  std::function<void()> pause;      // a short wait before a file still downloading is asked again
};

// Reads the running open until one of the ends above. read_size is passed to every JVRead.
ReadLoopResult RunReadLoop(JVLink& jvlink, int read_size, const ReadLoopHooks& hooks);

// The wait for the files of a stored-data open to download: JVStatus is asked (after `pump`) until it
// answers download_count (kDone), a cancel is seen (kCancelled) or it answers a negative (kFailed: the open
// is the caller's to close, once). `status` keeps the last answer for the download timer to show; `pause`
// waits when an answer did not move (empty: 50 ms).
enum class DownloadWaitEnd { kDone, kCancelled, kFailed };
DownloadWaitEnd WaitForDownloads(JVLink& jvlink, int download_count, const std::function<void()>& pump,
                                 const std::function<bool()>& cancelled, const std::function<void()>& pause,
                                 int& status);

// The texts of the damaged-file messages: the file name followed by "のサイズに異常があります。" (kFileSizeError)
// or "のデータに異常があります。" (otherwise); `abort` gives the longer form "...があるため、処理を中止します。".
std::string DamagedFileText(const std::string& file_name, int code, bool abort);

}  // namespace kelto
