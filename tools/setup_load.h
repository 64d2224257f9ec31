#pragma once
// A setup-mode load of a whole data source into the store, for developers: the four current data
// requests in the download's order ("DIFNHOYU", "BLDN", "RACETOKU", "SNPN") are opened in setup
// mode, downloaded, read to the end and every record handed to the record dispatch, as the setup of the
// download dialog does, without its dialog, settings keys and resume points.
//
// The store's folders must be set (SetFolders) and its tree created (CreateDataTree) before the load.
#include <map>
#include <string>
#include <vector>

#include "platform/jvlink/jvlink.h"

namespace kelto {

struct SpecLoad {
  std::string spec;
  int open_result = 0;  // JVOpen's result (kNoData: nothing to read)
  int files = 0;        // file ends read
  int skipped_files = 0;
  long long records = 0;
  double seconds = 0;
};

struct SetupLoadResult {
  bool ok = true;
  std::string error;  // what failed, when not ok
  std::vector<SpecLoad> specs;
  std::map<std::string, long long> stored;      // records handed to a writer, by kind
  std::map<std::string, long long> not_stored;  // copied but kept out by their date rule, by kind
  std::map<std::string, long long> key_skipped; // skipped by their writer for a bad key piece, by kind
  long long records = 0;
  double seconds = 0;
  double RecordsPerSecond() const { return seconds > 0 ? static_cast<double>(records) / seconds : 0.0; }
};

// Loads every request from `start_date` (yyyymmdd: the race and auxiliary data from that day on; the
// masters and breeding data always from 1986). Stops at the first failure (an open, status, read or close
// error, a damaged file) and says which in `error`; a writer's FileError is passed on.
//
// previous_layouts builds the store an earlier version of the program left, which the store conversion
// (acquire/data_conv.h) takes: UM and BR from "DIFF", HN and SK from "BLOD", CK from "SNAP" through the
// previous-layout writers, SE through StoreSERecordOld (previous SD lines), the other masters from
// "DIFNHOYU" (its UM and BR files unread). Give it a source generated with every_horse_in_previous_layouts
// so that every racehorse gets its masters. That load also writes the [UMA_DB] P_ltime key of each previous
// request (DFF_, BLD_, RCE_, SNP_) after it, as that version's downloads left them for the conversion's
// registration; the settings file is made when missing, so give the folder its default file first. The
// current requests write no settings.
SetupLoadResult LoadSetup(JVLink& jvlink, const std::string& start_date, bool previous_layouts = false);

// The developer load's step after the setup load: the hill-training addition of the program (the data
// request "SLOP" from `start_date`, yyyymmdd), which the setup load leaves out, so the store gets its HC
// lines and the marker file hcadfin.dat. ok false with the program's messages in `error` when the addition
// did not complete (the store then keeps the hill training it had); a source without hill training (the
// open finds nothing to read) is ok and keeps it too.
struct HillTrainingLoad {
  bool ok = false;
  std::string error;
  long long files = 0;  // HC files in the store afterwards
};
HillTrainingLoad LoadHillTraining(JVLink& jvlink, const std::string& start_date);

}  // namespace kelto
