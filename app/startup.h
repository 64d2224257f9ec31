#pragma once
// The program's start-up and shut-down as plain steps the main window runs: folders, the data control,
// the settings file and its mirrors, the store folders, the version and store-layout checks; and what is
// saved of the main window's position and state.
#include <functional>
#include <string>

#include "acquire/settings_file.h"

namespace kelto {

class JVLink;

// The program's identifier given to the data control's initialisation.
inline constexpr const char kJVLinkSoftwareId[] = "KELTO2/2.01";

// The main window's design size, used when there is no settings file.
inline constexpr int kMainDesignWidth = 920;
inline constexpr int kMainDesignHeight = 680;

struct StartupEnvironment {
  std::string program_folder;  // folder of the executable (becomes AppDir)
  int screen_width = 0;        // for centring the window on a first start
  int screen_height = 0;
  JVLink* jvlink = nullptr;
  // Shows an error message box (CP932, lines joined by CR LF) and returns when the user has closed it.
  std::function<void(const std::string& text)> show_error;
  // Opens the store conversion dialog modally and returns when it has been closed; it sets ConversionDone.
  std::function<void()> run_conversion_dialog;
};

struct StartupResult {
  // False: a fatal message has been shown and the program ends; nothing else below is set.
  bool proceed = false;
  WindowSettings window;               // rectangle and state to give the main window
  bool window_saved = false;           // the rectangle is the settings file's (not a first start's)
  bool record_time_item_enabled = true;  // "レコードタイムデータの補完(&R)": off when [UMA_DB] RCD_cmp is "1"
  bool data_add_item_enabled = true;     // "JRA-VANからデータ追加(&J)": off when UpdateMode is "禁止"
  bool video_poll_running = false;       // the race-video poll starts when both video flags are on
};

// Runs the start-up in its order. First takes the program folder for this process (a FolderLock on it, held
// until the process ends or ReleaseProgramFolder; a start on the folder it holds already keeps it): when
// another process holds it, says that KELTO2 already runs on the folder and returns proceed = false before
// anything is written (and so when the lock file cannot be made or is a link, with the reason). Then sets
// AppDir, FileDir, DataDir and MarkDir, creates FileDir + "shbdat/", the store's kind folders (after putting
// right what a killed hill-training addition or full track-variant build left, RecoverHillTrainingSwap and
// RecoverTrackVariantSwap; a damaged pending time is said once through env.show_error, a swap they leave
// undecided at every start, and the start goes on) and AppDir + "ptxt/",
// writes the default settings file when there is none, writes [FILE_OUT] mkfld back (and [UMA_DB] nfmdt_cv
// once the store is known to be in the new layouts), and fills the settings mirrors, the class-figure
// options, the standard-time tables, JVLinkVersion, WindowCounter, OpenCardCount and the window hand-over
// flags. Fatal cases show their message through env.show_error and return proceed = false: the data
// control's initialisation fails, a folder or the settings file cannot be written, the data control is
// older than 4.9.0, or the store is still in the previous layouts after the conversion dialog.
StartupResult RunStartup(const StartupEnvironment& env);

// Lets the program folder the start-up took go (for tests; the program keeps it to its end).
void ReleaseProgramFolder();

// The main window's rectangle in the settings file's terms (pixels).
struct WindowRect {
  int top = 0;
  int left = 0;
  int height = 0;
  int width = 0;
};

// The last rectangle the main window had in the normal state, kept so that the rectangle written at a
// maximise (and found again by the next start) is the one a later restore returns to.
class NormalRectKeeper {
 public:
  // Before every resize: in the normal state, with top and left both above -8, the current rectangle
  // becomes the last normal rectangle.
  void BeforeResize(bool normal_state, const WindowRect& current);
  // After a maximise: the last normal rectangle goes to [WINDOW] top, left, height and width.
  void SaveOnMaximize() const;
  const WindowRect& last_normal() const { return last_normal_; }

 private:
  WindowRect last_normal_;
};

// Shut-down: writes [WINDOW] from the window's state. Minimised: the rectangle (unless also maximised)
// and state "min"; maximised: state "max" only; normal: the rectangle and an empty state.
void SaveWindowStateOnClose(bool minimized, bool maximized, const WindowRect& current);

}  // namespace kelto
