#pragma once
// LocalJVLink: the data control's stand-in. It serves JV-Data from a source folder on disk with the
// protocol the program relies on, and lets tests inject faults and read back every call.
//
// Settings: its own file `localjvlink.ini` in the program folder (beside kelto2.ini):
//   [SOURCE]
//   folder=<the source folder>        (missing or empty: AppDir + "jvsource/")
// The folder is kept as the file system spells it (UTF-8 on Linux). It is read afresh at every use. The
// stand-in never asks for or stores a service key.
//
// ---------------------------------------------------------------------------------------------------------
// Source folder format (written by the synthetic data generator or by hand)
// ---------------------------------------------------------------------------------------------------------
//   <source>/
//     DIFN/ HOYU/ BLDN/ RACE/ TOKU/ SNPN/ SLOP/      one folder per 4-character data id
//     DIFF/ BLOD/ SNAP/                              the previous layouts' ids (RACE and TOKU serve both)
//       manifest.txt      the id's files, one line each:  <file name> <time stamp>
//                         separated by blanks or a tab; the time stamp is 14 digits yyyymmddhhmmss; line
//                         ends CR LF or LF; blank lines are ignored; any other line is an error (the open
//                         fails with kInternalError and the call log says which line).
//       <file name>       the file's records: one JV-Data record per line, CP932, CR LF (a bare LF is
//                         taken as CR LF; empty lines are ignored). A file name is letters, digits, ".",
//                         "_" and "-", and is unique over the whole source folder.
//     realtime/
//       <spec>/           0B11 0B12 0B14 0B30 0B35 0B36 0B51
//         <key>.<ext>     one real-time file for the key, records as above; more files for the same key
//         <key>_<x>.<ext> are named with "_" after the key and served in name order. The key is the race
//                         key (12) for 0B30, 0B35 and 0B36 and the date key (8) for the others.
//     video/
//       race.txt          race keys (12) that have a race video, one per line
//       paddock.txt       race keys (12) that have a paddock video, one per line
//       training.txt      training videos, one per line: race date (8) + training date (8) + KettoNum (10),
//                         the race date being the race day the video was made for; a line of only
//                         training date (8) + KettoNum (10) counts that date as its race day
//     course/
//       <JyoCD 2><Kyori 4><TrackCD 2>_<yyyymmdd>.gif   course picture in use from that date on
//       <JyoCD 2><Kyori 4><TrackCD 2>_<yyyymmdd>.txt   its explanation, CP932 (optional)
// A missing folder or list file means "nothing there", never an error.
//
// ---------------------------------------------------------------------------------------------------------
// Behaviour
// ---------------------------------------------------------------------------------------------------------
// JVOpen: the data request is one or more data ids in a row ("DIFNHOYU" = DIFN + HOYU). The files of
//   its ids are taken from the manifests: kOptionUsual takes time stamps after the from-time, kOptionSetup
//   from it on; files stamped after the clock (Now) are not published yet and never served. They are read
//   in time-stamp order (ties: id order, then manifest order). read_count = their number, last file time
//   stamp = the newest, download_count = those not downloaded earlier by this instance. A from-time after
//   the clock, or no file, gives kNoData.
// Downloads: each JVStatus call downloads one more file of the open (in read order) and returns the count.
//   A read that reaches a file not downloaded yet returns kDownloading. DeleteDownloadedFile makes a file
//   download again at the next open (and heals an injected damage of that file).
// Reads: every record (a line plus CR LF, cut to the buffer size when longer, which the log notes), then
//   kFileEnd naming the file, then the next file; 0 after the last one. SkipFile drops the rest of the file
//   in work without its kFileEnd. A listed file that is missing on disk reads as kDownloadFailed.
// OpenRealtime: the files of realtime/<spec>/ for the key; they need no download; kNoData when none.
// Videos: lists from video/; playing only logs the call and answers 0. A training video is known by its
//   entry, training date (8) + KettoNum (10); the list of a day ("11" + date) gives the entries made for that
//   race day, the list of a horse ("13" + KettoNum) every entry of the horse.
// Silks: DrawSilksBitmap (silks_bitmap.h) written to the requested path; an undrawable description leaves
//   SilksPlaceholderBitmap() there and returns -1.
// Course pictures: the newest picture of the course dated on or before the key's date is copied to
//   AppDir + "jvcache/course/" and its path returned with the explanation; kNoData when there is none. A
//   picture that is no regular file, or larger than a course picture can be, is kDownloadFailed (the call
//   log says why).
// Clock: the system's local time unless set with SetClock.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/files.h"
#include "platform/jvlink/jvlink.h"

namespace kelto {

class LocalJVLink : public JVLink {
 public:
  // app_dir: the program folder (with or without its trailing "/"); the settings file lives there.
  explicit LocalJVLink(std::string app_dir);

  int Initialize(const std::string& software_id) override;
  // Runs the settings dialog installed with SetSettingsDialog; -1 when none is installed.
  int ShowSettingsDialog() override;
  int JVOpen(const std::string& data_spec, const std::string& from_time, int option, int& read_count,
             int& download_count, std::string& last_file_timestamp) override;
  int JVStatus() override;
  int JVRead(std::string& buff, int buffer_size, std::string& file_name) override;
  void SkipFile() override;
  int DeleteDownloadedFile(const std::string& file_name) override;
  int JVClose() override;
  int OpenRealtime(const std::string& data_spec, const std::string& key) override;
  int HasRaceVideo(const std::string& race_key) override;
  int PlayRaceVideo(const std::string& race_key) override;
  int HasVideoOfKind(const std::string& kind, const std::string& key) override;
  int PlayVideoOfKind(const std::string& kind, const std::string& key) override;
  int OpenVideoList(const std::string& kind, const std::string& key) override;
  int ReadVideoList(std::string& buff, int buffer_size) override;
  int MakeSilksImageFile(const std::string& pattern, const std::string& file_path) override;
  int GetCourseImageFile(const std::string& course_key, std::string& file_path, std::string& explanation) override;
  std::string LinkVersion() const override { return version_; }
  std::string CurrentFileTimestamp() const override { return current_file_timestamp_; }

  // --- Settings -------------------------------------------------------------------------------------------
  static constexpr const char* kSettingsFileName = "localjvlink.ini";
  const std::string& AppDir() const { return app_dir_; }
  std::string SettingsPath() const;
  // The source folder, ending with "/". FileError when the settings file exists but cannot be read.
  std::string SourceFolder() const;
  // Writes the source folder into the settings file. FileError when it cannot be written.
  void SetSourceFolder(const std::string& folder);
  // Where course pictures are copied: AppDir + "jvcache/course/".
  std::string CourseCacheFolder() const;

  // The settings dialog: a function that shows it and returns its result. platform/ui installs the Qt one.
  using SettingsDialog = std::function<int(LocalJVLink&)>;
  void SetSettingsDialog(SettingsDialog dialog) { settings_dialog_ = std::move(dialog); }

  // Version property; "0490" unless set.
  void SetLinkVersion(std::string version) { version_ = std::move(version); }
  // Fixes the clock at a 14-digit time (yyyymmddhhmmss); "" goes back to the system clock.
  void SetClock(std::string now) { clock_ = std::move(now); }
  std::string Now() const;

  // --- Fault injection ------------------------------------------------------------------------------------
  enum class Call {
    kInitialize,
    kJVOpen,
    kJVStatus,
    kJVRead,
    kJVClose,
    kOpenRealtime,
    kHasRaceVideo,
    kPlayRaceVideo,
    kHasVideoOfKind,
    kPlayVideoOfKind,
    kOpenVideoList,
    kReadVideoList,
    kMakeSilksImageFile,
    kGetCourseImageFile,
  };
  static const char* CallName(Call call);
  static constexpr int kAlways = -1;
  // From now on the call answers `code` instead of doing its work, `times` times (kAlways: until cleared).
  // `target` narrows it ("" matches every call):
  //   kJVOpen        the data request        kOpenRealtime   the data request or the key
  //   kJVRead        a file name: the fault fires on every read while that file is in work (after it has
  //                  downloaded); DeleteDownloadedFile of the file removes the fault
  //   video calls    the key                       kOpenVideoList  the key
  //   kMakeSilksImageFile  the file path           kGetCourseImageFile  the course key
  //   kInitialize    the software identifier       kJVStatus, kJVClose, kReadVideoList  ignored
  // A failing JVClose still ends the open. A failing read leaves the read position where it was.
  void InjectFault(Call call, std::string target, int code, int times = kAlways);
  void ClearFaults() { faults_.clear(); }

  // --- Call log -------------------------------------------------------------------------------------------
  // One entry per call, in order. JVRead logs only its non-record results (file ends, waits, errors, the
  // final 0, cut records); RecordsRead counts the records it handed out.
  struct LoggedCall {
    std::string name;  // the operation's name, "JVOpen"
    std::string args;  // its arguments joined by blanks, "RACETOKU 20240101000000 4"
    int result = 0;
    std::string note;  // what was served, "read 3 download 3 last 20240107120000", or why it failed
  };
  const std::vector<LoggedCall>& CallLog() const { return log_; }
  std::vector<LoggedCall> CallsNamed(std::string_view name) const;
  void ClearCallLog() { log_.clear(); }
  long long RecordsRead() const { return records_read_; }

  // --- Download state -------------------------------------------------------------------------------------
  bool IsDownloaded(const std::string& file_name) const { return downloaded_.count(file_name) > 0; }
  // Forgets every download, as a fresh installation of the control would.
  void ForgetDownloads() {
    downloaded_.clear();
    file_known_downloaded_ = false;
  }

 private:
  enum class OpenKind { kNone, kStored, kRealtime, kVideoList };
  struct ServedFile {
    std::string name;
    std::string path;
    std::string timestamp;  // empty for real-time files
  };
  struct Fault {
    Call call;
    std::string target;
    int code;
    int times;
  };

  std::optional<int> TakeFault(Call call, std::initializer_list<std::string_view> targets);
  int Log(std::string name, std::string args, int result, std::string note = "");
  void ResetOpen();
  // Moves on to the next served file.
  void NextFile();
  // Fills `files` with the published files of the data ids; an error text on a bad manifest or folder.
  std::optional<std::string> CollectFiles(const std::string& source, const std::vector<std::string>& ids,
                                          const std::string& from_time, int option, const std::string& now,
                                          std::vector<ServedFile>& files) const;
  // Reads a list file of video/ (one entry per line, blanks trimmed). Empty when missing.
  std::vector<std::string> ReadVideoFile(const char* name) const;
  struct TrainingVideo {
    std::string race_day;  // the race day the video was made for
    std::string entry;     // training date (8) + KettoNum (10)
  };
  // The lines of video/training.txt that are well formed.
  std::vector<TrainingVideo> ReadTrainingVideos() const;
  int VideoCheck(const char* call, Call fault_call, const std::string& kind, const std::string& key, bool play);

  std::string app_dir_;
  std::string version_ = "0490";
  std::string clock_;
  SettingsDialog settings_dialog_;
  bool initialized_ = false;

  OpenKind open_ = OpenKind::kNone;
  std::vector<ServedFile> files_;
  std::size_t file_index_ = 0;
  bool file_loaded_ = false;
  // The file being read, while file_loaded_; reused from file to file.
  ReadOnceBuffer content_;
  // The file at file_index_ was found downloaded and no download was forgotten since.
  bool file_known_downloaded_ = false;
  std::size_t pos_ = 0;
  std::vector<std::string> download_queue_;
  std::size_t downloaded_in_open_ = 0;
  std::string current_file_timestamp_;
  std::string video_list_;
  std::size_t video_pos_ = 0;

  std::set<std::string> downloaded_;
  std::vector<Fault> faults_;
  std::vector<LoggedCall> log_;
  long long records_read_ = 0;
};

}  // namespace kelto
