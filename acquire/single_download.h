#pragma once
// One data request in setup mode for a single-purpose download dialog (the record-time completion, the
// hill-training addition): open it, wait for its files, read the records of one kind (every other kind
// skips its file), and close the open once. What the dialog shows moves through its two bars and its timer
// flag; messages, the pump and the wait go through hooks (empty: nothing shown, no pump, 50 ms).
//
// Failures (a failed open, a negative download status, a damaged file, which is deleted so that it downloads
// again, a failed download, a read code the protocol does not name, a store file that cannot be written)
// are shown and mark the run failed. A cancel is taken in the download wait, at file boundaries and while a
// file still downloads.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "acquire/dialog_bar.h"
#include "acquire/jv_read_loop.h"
#include "platform/base/message_icon.h"
#include "platform/jvlink/jvlink.h"

namespace kelto {

struct SingleDownloadHooks {
  std::function<void(const std::string& text, MessageIcon icon)> message;
  std::function<void()> pump;
  std::function<void()> pause;
  std::function<void()> before_read;  // every read pass, before the pump (scroll a list)
};

struct SingleDownloadRequest {
  std::string spec;              // "DIFN", "SLOP"
  std::string from_time;         // 14 digits
  int read_size = 15000;
  std::string no_data_message;   // the message of an open that finds nothing (kNoData)
  std::string_view kind;         // the kind read; others skip their file
  // After a successful open, with its last-file time stamp (a list line).
  std::function<void(const std::string& last_timestamp)> opened;
  // A record of the kind and the trimmed name of its file. FileError raised here fails the run.
  std::function<void(std::string_view record, const std::string& file_name)> record;
};

class SingleDownload {
 public:
  // All references must outlive the run.
  SingleDownload(JVLink& jvlink, DialogBar& download_bar, DialogBar& read_bar, bool& cancelled,
                 bool& timer_running, const SingleDownloadHooks& hooks)
      : jvlink_(jvlink), download_bar_(download_bar), read_bar_(read_bar), cancelled_(cancelled),
        timer_running_(timer_running), hooks_(hooks) {}

  // Opens, waits and reads; the open stays until Close (or the end of this object).
  void Run(const SingleDownloadRequest& request);
  // Closes the open once; its result (0 when nothing was open).
  int Close() { return open_ ? open_->Close() : 0; }

  bool failed() const { return failed_; }
  int read_count() const { return read_count_; }
  // The open's result (JVLink codes; 0 before a run).
  int open_result() const { return open_result_; }

  // The 1 s download timer: shows the wait's last status against JVDownloadCount; stops at the count.
  static void ShowDownloadStatus(DialogBar& download_bar, bool& timer_running);

 private:
  void Show(const std::string& text, MessageIcon icon) {
    if (hooks_.message) hooks_.message(text, icon);
  }
  void Pump() {
    if (hooks_.pump) hooks_.pump();
  }
  void OpenFailed(int code, const std::string& no_data_message);
  void StepRead();
  void ReadEnded(const ReadLoopResult& end);

  JVLink& jvlink_;
  DialogBar& download_bar_;
  DialogBar& read_bar_;
  bool& cancelled_;
  bool& timer_running_;
  SingleDownloadHooks hooks_;
  std::optional<OpenGuard> open_;
  bool failed_ = false;
  int read_count_ = 0;
  int open_result_ = 0;
};

}  // namespace kelto
