#pragma once
// The developer load (tools/cli/load_source): a whole data source loaded into the store of a program folder
// (its data/ folder) in setup mode, through the data control's stand-in and the download's record dispatch,
// then the program's hill-training addition from the same date (the setup leaves hill training out), saying
// how fast. Afterwards the program folder is as a setup from that date leaves it before its last step:
// - the stand-in's settings file points at the source folder by its absolute path, so the program finds
//   it whatever folder it is started from;
// - the settings file is written only where there was one (a folder the program has run in): [UMA_DB]
//   set_start holds the date (14 digits), so the data dialog and the hill-training addition propose it;
//   lasttime stays empty, so the data dialog still offers its setup. A folder without one is left without
//   one, so the program's first start there is a real one (the window centred at its design size, the
//   default file written, the data dialog proposing today).
// - a previous-layout store gets the program's default file where there was none, then set_start and the
//   four P_ltime keys, as the earlier version that left the store would have kept them.
// A source without hill training loads as one without any other request does: nothing to read.
#include <ostream>
#include <string>

namespace kelto {

struct DeveloperLoadOptions {
  std::string source;            // the data source folder, as given (may be relative to the working folder)
  std::string program;           // the program folder
  std::string from = "19860101";  // yyyymmdd: the race and auxiliary data from that day on
  bool track_variants = false;   // build the track variants of every final race afterwards, as a setup ends
  bool previous_layouts = false; // the store an earlier version left (tools/setup_load.h)
};

// Runs the load, printing what each request stored to `out` and what failed to `err`. The exit status of
// the tool: 0 done, 1 failed.
int RunDeveloperLoad(const DeveloperLoadOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kelto
