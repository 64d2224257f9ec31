#pragma once
// The data control: the one door through which the program gets JV-Data records, real-time data, videos,
// silks bitmaps and course pictures from the data service. The main window owns one instance and hands a
// JVLink& to everything that needs it; tests pass their own (LocalJVLink).
//
// Texts passed in and out are CP932 bytes. A record travels as the bytes of one JV-Data record, CR LF
// included, and every read reports that byte count as its result.
//
// One open runs at a time: a stored-data open (JVOpen), a real-time open (OpenRealtime) or a video list
// (OpenVideoList). Each ends with JVClose; another open before that fails with kAlreadyOpen.
//
// No operation throws: every failure is a negative result code.
#include <string>

namespace kelto {

class JVLink {
 public:
  // --- Result codes -------------------------------------------------------------------------------------
  static constexpr int kOk = 0;
  // Opens: nothing to read (no file newer than the from-time, a from-time after today, no real-time data,
  // no video list). Reads: the end of one file. Video play: no such video.
  static constexpr int kNoData = -1;
  static constexpr int kFileEnd = -1;
  static constexpr int kSetupCancelled = -2;  // the user cancelled the service's own setup dialog
  static constexpr int kDownloading = -3;     // read: the file is still downloading, read again
  // Parameter errors.
  static constexpr int kBadDataSpec = -111;  // unknown data request or video kind
  static constexpr int kBadFromTime = -112;  // from-time is not 14 digits
  static constexpr int kBadKey = -114;       // malformed race key, date key, video key or course key
  static constexpr int kBadOption = -115;    // open option other than kOptionUsual / kOptionSetup
  static constexpr int kBadSoftwareId = -101;
  // Protocol errors.
  static constexpr int kNotInitialized = -201;
  static constexpr int kAlreadyOpen = -202;  // an open is still running (JVClose not called)
  static constexpr int kNotOpen = -203;      // read or status without a matching open
  static constexpr int kInternalError = -401;
  // Damaged downloads: delete the file (DeleteDownloadedFile) and stop.
  static constexpr int kFileSizeError = -402;
  static constexpr int kFileDataError = -403;
  // Server errors of single requests (course picture): -411 to -431.
  static constexpr int kServerNotFound = -411;
  static constexpr int kServerError = -431;
  static constexpr int kDownloadFailed = -502;
  static constexpr int kMaintenance = -504;

  // --- Open options of JVOpen -----------------------------------------------------------------------------
  static constexpr int kOptionUsual = 1;  // files newer than the from-time
  static constexpr int kOptionSetup = 4;  // files from the from-time on

  // --- Video kinds ------------------------------------------------------------------------------------------
  static constexpr const char* kVideoPaddock = "01";         // key: race key (12)
  static constexpr const char* kVideoTraining = "11";        // play: video key (date 8 + KettoNum 10); list: date (8)
  static constexpr const char* kVideoTrainingOfHorse = "13";  // list: KettoNum (10)

  virtual ~JVLink() = default;

  // Prepares the control for use with the program's software identifier. 0 ready; anything else is fatal to
  // the program.
  virtual int Initialize(const std::string& software_id) = 0;
  // Shows the control's own settings dialog. The program does not use the result.
  virtual int ShowSettingsDialog() = 0;

  // --- Stored data -----------------------------------------------------------------------------------------
  // Opens a data request (one or more 4-character data ids, such as "RACETOKU" or "DIFN") from
  // from_time (14 digits yyyymmddhhmmss) with kOptionUsual or kOptionSetup. On 0: read_count = files to
  // read, download_count = files that still have to download (wait with JVStatus until it reaches this),
  // last_file_timestamp = the newest time stamp among the files. kNoData: nothing to read; kSetupCancelled,
  // kMaintenance and other negatives: failure. Nothing stays open after a non-zero result.
  virtual int JVOpen(const std::string& data_spec, const std::string& from_time, int option, int& read_count,
                     int& download_count, std::string& last_file_timestamp) = 0;
  // Files downloaded so far for the running stored-data open (equal to download_count when done); -1 when
  // the download failed; kNotOpen without such an open.
  virtual int JVStatus() = 0;
  // Reads the next record of the running stored-data or real-time open into buff, at most buffer_size bytes.
  //   > 0  a record of that many bytes (CR LF included); its first two characters are its kind
  //   0    everything read
  //   kFileEnd (-1)        the end of the file named in file_name (not reported for a skipped file)
  //   kDownloading (-3)    the file named in file_name has not downloaded yet: read again
  //   kFileSizeError, kFileDataError   file_name is damaged: DeleteDownloadedFile it and stop
  //   kDownloadFailed      the download failed: stop
  //   other negatives      read again
  // file_name names the file of the record or event.
  virtual int JVRead(std::string& buff, int buffer_size, std::string& file_name) = 0;
  // Skips the rest of the file in work (the file of the last record read; right after a file end, the
  // next file). No kFileEnd is reported for the skipped file.
  virtual void SkipFile() = 0;
  // Forgets a downloaded file so that the next open downloads it afresh. 0 done; kNoData for a name the
  // control does not know.
  virtual int DeleteDownloadedFile(const std::string& file_name) = 0;
  // Ends the running open (stored data, real time or video list). 0 closed; a negative result is an error,
  // but the open has ended either way. Closing with nothing open returns 0.
  virtual int JVClose() = 0;

  // --- Real-time data --------------------------------------------------------------------------------------
  // Opens real-time data ("0B11", "0B12", "0B14", "0B30", "0B35", "0B36", "0B51") for a key: a race key
  // (Year + MonthDay + JyoCD + RaceNum, 12 characters) for the odds requests "0B30", "0B35" and
  // "0B36", a date key (Year + MonthDay, 8 digits) for the others. 0 open (read with JVRead); kNoData
  // nothing there; other negatives failure.
  virtual int OpenRealtime(const std::string& data_spec, const std::string& key) = 0;

  // --- Videos ----------------------------------------------------------------------------------------------
  // Above 0 when the race (race key) has a race video; 0 when not; negative on error.
  virtual int HasRaceVideo(const std::string& race_key) = 0;
  // Plays the race video in the service's viewer. 0 or more playing; kNoData no video; kMaintenance.
  virtual int PlayRaceVideo(const std::string& race_key) = 0;
  // Above 0 when a video of the kind exists for the key (kVideoPaddock with a race key).
  virtual int HasVideoOfKind(const std::string& kind, const std::string& key) = 0;
  // Plays a video of a kind (kVideoPaddock + race key, kVideoTraining + video key). 0 or more playing;
  // kNoData no such video (a called-off race's paddock video); kMaintenance; other negatives failure.
  virtual int PlayVideoOfKind(const std::string& kind, const std::string& key) = 0;
  // Opens the list of training videos of a race day (kVideoTraining + yyyymmdd: those made for that day's
  // races, trained some days before) or of a horse (kVideoTrainingOfHorse + KettoNum). 0 list ready;
  // kNoData no videos; kMaintenance; other negatives.
  virtual int OpenVideoList(const std::string& kind, const std::string& key) = 0;
  // Next piece of the open video list into buff, at most buffer_size characters: above 0 its length; 0 the
  // end; kDownloadFailed, kFileSizeError, kFileDataError and other negatives errors. The pieces joined make
  // consecutive 18-character entries: training date (8) + KettoNum (10), which is also the entry's video key.
  virtual int ReadVideoList(std::string& buff, int buffer_size) = 0;

  // --- Pictures --------------------------------------------------------------------------------------------
  // Draws the racing silks described by pattern (an owner's Fukusyoku text) as a bitmap file at file_path.
  // 0 written; -1 when the description cannot be drawn, in which case a placeholder picture is left at
  // file_path.
  virtual int MakeSilksImageFile(const std::string& pattern, const std::string& file_path) = 0;
  // Course picture for a course key: Year (4) + MonthDay (4) + JyoCD (2) + Kyori (4) + TrackCD (2). On 0
  // file_path names a GIF file and explanation holds the course's description (CP932). kNoData: no such
  // course; -411 to -431 server errors; kDownloadFailed; kMaintenance.
  virtual int GetCourseImageFile(const std::string& course_key, std::string& file_path,
                                 std::string& explanation) = 0;

  // --- Properties ------------------------------------------------------------------------------------------
  // The control's version, four digits, major version first ("0490" is 4.9.0).
  virtual std::string LinkVersion() const = 0;
  // Time stamp (14 digits) of the file last named by JVRead; empty before the first read.
  virtual std::string CurrentFileTimestamp() const = 0;
};

}  // namespace kelto
