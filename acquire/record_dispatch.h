#pragma once
// The dispatch of one record read by a download (setup or usual mode): the record's first two characters
// pick its kind, the record is copied into the kind's buffer and handed to the kind's writer when the kind's
// storing rule holds:
//
//   TK RA SE HR O1-O6 WF CK   stored when the record's Year + MonthDay (read as a number) >= the filter
//   UM HY KS CH BR BN HN SK   always stored (masters)
//   RC                        stored when Year + MonthDay > 19660100, whatever the filter
//   HC                        usual mode only: stored (appended) when ChokyoDate >= the filter; in setup mode
//                             it is handled as a kind the download does not store
//   any other kind            never stored: the rest of its file is skipped
//
// In usual mode every copied RA record with DataKubun "7" adds its race key (Year + MonthDay + JyoCD +
// RaceNum, 12 characters) to the list of races that became final, whatever the filter.
//
// With previous_layouts (the last registration before the store conversion, acquire/data_conv.h) the kinds
// whose layouts changed go to the previous-layout writers: UM BR HN SK through their "Old" copies and
// writers, CK through the previous CK record, SE through StoreSERecordOld (which writes the previous SD
// line); there, every SE record with DataKubun "7" (not RA) adds its race key, whatever the filter.
//
// Errors of the writers (FileError) are not caught: they end the run of the caller.
#include <string>
#include <string_view>

#include "platform/jvlink/jvlink.h"

namespace kelto {

enum class DownloadMode { kSetup, kUsual };

struct RecordDispatchOptions {
  DownloadMode mode = DownloadMode::kSetup;
  // yyyymmdd as a number; race kinds dated before it are read but not stored. 0 stores every date.
  int start_date_filter = 0;
  // Usual mode: RA records with DataKubun "7" append their 12-character race key here (may be null).
  std::string* finalized_race_keys = nullptr;
  // Store through the previous-layout writers (see above).
  bool previous_layouts = false;
};

enum class DispatchResult {
  kStored,       // copied and handed to its writer, which stored it
  kKeySkipped,   // copied and handed to its writer, which skipped it (or a line it makes) because a key piece
                 // failed its check: counted apart, since nothing (or not all) of it was stored
  kNotStored,    // copied, but its date rule keeps it out of the store
  kCopyFailed,   // the copy-in refused the record: nothing stored
  kFileSkipped,  // a kind the download does not store: the rest of its file has already been skipped with
                 // jvlink.SkipFile(); the caller only steps its read bar and must not skip again
};

struct DispatchOutcome {
  DispatchResult result = DispatchResult::kFileSkipped;
  std::string kind;   // the record's first two characters
  // What the download shows for the record (CP932): the date as Year + MonthDay, codes and trimmed names
  // separated by one blank ("20240106 06 11", "2021104321 ホシノカゼ"); empty when the file was skipped or
  // the copy failed.
  std::string shown;
};

// Dispatches one record (its bytes as JVRead delivered them, CR LF included; the byte count is its size).
DispatchOutcome DispatchRecord(JVLink& jvlink, std::string_view record, const RecordDispatchOptions& options);

// The date of a race-keyed record (record bytes 12-19, Year + MonthDay) read as a number; 0 when it is none.
int RecordRaceDate(std::string_view record);

}  // namespace kelto
