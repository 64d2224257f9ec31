#pragma once
// The developer load (tools/cli/load_source): a whole data source loaded into the store of a program folder
// (its data/ folder) in setup mode, through the data control's stand-in and the download's record dispatch,
// then the program's hill-training addition from the same date (the setup leaves hill training out), saying
// how fast. Afterwards the program folder is as a setup from that date leaves it before its last step:
// - the stand-in's settings file points at the source folder by its absolute path, so the program finds
//   it whatever folder it is started from;
// - where there is a settings file (a folder the program has run in), [UMA_DB] set_start gets the date
//   (14 digits), so the data dialog and the hill-training addition propose it; lasttime stays empty, so the
//   data dialog still offers its setup. The rest of the file is kept.
// - a folder without one, given the screen the program will open on, is left as the program's first start
//   on that screen leaves it when closed at once: the default file with [WINDOW] top, left, height and
//   width the first start's rectangle (the design size centred on that screen), so the next start opens
//   where a first start does; then set_start as above. Without a screen it is left without one, so the
//   program's first start there is a real one (the window centred at its design size, the default file
//   written, the dialogs proposing today).
// - a previous-layout store gets the program's default file where there was none, then set_start and the
//   four P_ltime keys, as the earlier version that left the store would have kept them.
// A source without hill training loads as one without any other request does: nothing to read.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace kelto {

// A screen's size in pixels, as the program's window system gives it (its primary screen's geometry).
struct ScreenSize {
  int width = 0;
  int height = 0;
};

// "<width>x<height>" with two positive whole numbers (as tools/cli/screen_size prints them, "1600x1000");
// nullopt for any other text.
std::optional<ScreenSize> ParseScreenSize(std::string_view text);

struct DeveloperLoadOptions {
  std::string source;            // the data source folder, as given (may be relative to the working folder)
  std::string program;           // the program folder
  std::string from = "19860101";  // yyyymmdd: the race and auxiliary data from that day on
  bool track_variants = false;   // build the track variants of every final race afterwards, as a setup ends
  bool previous_layouts = false; // the store an earlier version left (tools/setup_load.h)
  // The screen the program will open on: a folder without a settings file is left as the first start
  // there leaves it (above). Not used for a previous-layout store, whose earlier version left its own file.
  std::optional<ScreenSize> screen;
};

// Runs the load, printing what each request stored to `out` and what failed to `err`. The exit status of
// the tool: 0 done, 1 failed.
int RunDeveloperLoad(const DeveloperLoadOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kelto
