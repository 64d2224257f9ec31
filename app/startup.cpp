#include "app/startup.h"

#include "acquire/hill_training_add.h"
#include "acquire/old_format_files.h"
#include "app/window_placement.h"
#include "figures/compute_options.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/fs/folder_lock.h"
#include "platform/fs/folder_swap.h"
#include "platform/jvlink/jvlink.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string JoinLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    if (!text.empty()) text.append(kCrLf);
    text.append(line);
  }
  return text;
}

// The platform's message for a failed file operation, as CP932 for the message box.
std::string FileErrorText(const FileError& e) { return Utf8ToCp932(e.what()); }

void ShowError(const StartupEnvironment& env, const std::string& text) {
  if (env.show_error) env.show_error(text);
}

// The program folder this process runs on. Held until the process ends (the system lets it go then, however
// the process ends): a second KELTO2 on the folder would share the store, the settings file and every
// unfinished change with this one.
std::optional<FolderLock>& HeldProgramFolder() {
  static std::optional<FolderLock> held;
  return held;
}

// Takes the program folder for this process before anything is written in it. False (reported) when another
// process runs on it or it cannot be locked.
bool HoldProgramFolder(const StartupEnvironment& env) {
  const std::string folder = WithTrailingSlash(env.program_folder);
  std::optional<FolderLock>& held = HeldProgramFolder();
  if (held && held->folder() == folder) return true;
  held.reset();
  try {
    held = FolderLock::TryTake(folder);
  } catch (const FileError& e) {
    ShowError(env, FileErrorText(e));
    return false;
  }
  if (held) return true;
  ShowError(env, JoinLines({"KELTO2はこのフォルダで既に実行中です。"_sjv, "フォルダ："_sj + Utf8ToCp932(folder),
                            "メッセージを閉じた後、KELTO2を終了します。"_sjv}));
  return false;
}

// A settings write that fails is reported, and start-up goes on: the settings file then simply keeps
// what it had.
void WriteSettingReported(const StartupEnvironment& env, const std::string& section, const std::string& key,
                          const std::string& value) {
  try {
    WriteSettingString(section, key, value);
  } catch (const FileError& e) {
    if (e.error_number() == EFBIG) return;  // a settings file too large to be one: reported once already
    ShowError(env, FileErrorText(e));
  }
}

// The program's own folders. False (reported) when one cannot be made.
bool MakeProgramFolders(const StartupEnvironment& env) {
  SetFolders(env.program_folder);
  try {
    CreateDirectories(FileDir);
    CreateDirectories(FileDir + "shbdat/");
  } catch (const FileError& e) {
    ShowError(env, FileErrorText(e));
    return false;
  }
  return true;
}

// The settings file's window and start-up keys; a first start writes the file with its defaults.
void ReadOrCreateSettingsFile(const StartupEnvironment& env, StartupResult& result, std::string& nfmdt_cv) {
  std::string updchk;
  if (FileExists(SettingsPath())) {
    if (const std::string oversized = OversizedSettingsMessage(); !oversized.empty()) ShowError(env, oversized);
    result.window = ReadWindowSettings();
    result.window_saved = true;
    updchk = ReadSettingString("WINDOW", "updchk");
    nfmdt_cv = ReadSettingString("UMA_DB", "nfmdt_cv");
  } else {
    const WindowRect first = FirstStartRect(env.screen_width, env.screen_height);
    result.window = WindowSettings{};
    result.window.height = first.height;
    result.window.width = first.width;
    result.window.top = first.top;
    result.window.left = first.left;
    try {
      WriteDefaultSettings();
    } catch (const FileError& e) {
      ShowError(env, FileErrorText(e));
    }
  }
  CheckUpdateAtStart = FlagValue(updchk);
}

// The options the settings file holds, into the program-wide switches.
void ApplyOptionSettings(int version, StartupResult& result) {
  const std::string mode = ReadSettingString("UMA_DB", "mode");
  const std::string rcd_cmp = ReadSettingString("UMA_DB", "RCD_cmp");
  const std::string cp_chu = ReadSettingString("BABA_DAT", "cp_chu");
  const std::string cp_chi = ReadSettingString("BABA_DAT", "cp_chi");
  const std::string race_vtr = ReadSettingString("RACE_VIEW", "race_vtr");
  const std::string vtr_chk = ReadSettingString("RACE_VIEW", "vtr_chk");
  const std::string all_tm_upd = ReadSettingString("FUKU_BMP", "all_tm_upd");
  const std::string kako_clr = ReadSettingString("DSP_SET", "kako_clr");
  const std::string ren_rate = ReadSettingString("DSP_SET", "ren_rate");
  const std::string fuk_rate = ReadSettingString("DSP_SET", "fuk_rate");

  if (version < 240) {
    VideoEnabled = false;
    VideoPollEnabled = false;
  } else {
    VideoPollEnabled = FlagValue(vtr_chk);
    VideoEnabled = FlagValue(race_vtr);
  }
  result.record_time_item_enabled = !FlagValue(rcd_cmp);
  UpdateMode = UpdateModeValue(mode);
  result.data_add_item_enabled = UpdateMode != "禁止"_sjv;
  ClassFigureCentral = FlagValue(cp_chu);
  ClassFigureLocal = FlagValue(cp_chi);
  PastRunColourMode = PastRunColourValue(kako_clr);
  TopTwoRateThreshold = RateThresholdValue(ren_rate);
  TopThreeRateThreshold = RateThresholdValue(fuk_rate);
  SilksAutoFetch = FlagValue(all_tm_upd);
}

// The mark and data folders the settings name, the store's folder tree, and what a killed run left.
void PrepareDataFolders(const StartupEnvironment& env) {
  const std::string dir = ReadSettingString("UMA_DB", "dir");
  const std::string mkfld = ReadSettingString("FILE_OUT", "mkfld");
  MarkDir = ChooseMarkDir(mkfld);
  WriteSettingReported(env, "FILE_OUT", "mkfld", Utf8ToCp932(MarkDir));

  DataDir = ChooseDataDir(dir);
  // Before the kind folders are made: a missing HC/ may be one a killed job left to be put back. A swap
  // that cannot be undone without removing a set of files is left as it stands and said at every start;
  // the program goes on with the set in use.
  try {
    if (const std::string notice = RecoverHillTrainingSwap(); !notice.empty()) ShowError(env, notice);
  } catch (const FolderSwapUndecided& e) {
    ShowError(env, FileErrorText(e));
  }
  try {
    RecoverTrackVariantSwap();
  } catch (const FolderSwapUndecided& e) {
    ShowError(env, FileErrorText(e));
  }
  CreateDataTree();
  CreateDirectories(AppDir + "ptxt/");
  RemoveStaleWriteTemps(DataDir);
}

// The store must be in the new layouts: the conversion dialog runs when old files are left. False
// (reported) when they still are.
bool ConvertOldFormatStore(const StartupEnvironment& env, const std::string& nfmdt_cv) {
  if (nfmdt_cv == "1") return true;
  int old_files = 0;
  try {
    old_files = CountOldFormatFiles();
  } catch (const FileError& e) {
    ShowError(env, FileErrorText(e));
    return false;
  }
  if (old_files <= 0) {
    WriteSettingReported(env, "UMA_DB", "nfmdt_cv", "1");
    return true;
  }
  ShowError(env, JoinLines({"このバージョンのKELTO2は新形式データ対応です。"_sjv,
                            "新形式データへの変換が完了していないため、変換処理を行う画面を開きます。"_sjv}));
  ConversionDone = false;
  if (env.run_conversion_dialog) env.run_conversion_dialog();
  if (ConversionDone) return true;
  ShowError(env, JoinLines({"新形式データの変換が完了していないため、KELTO2を終了します。"_sjv,
                            "KELTO2を再び実行して、データ変換の画面で処理を完了してください。"_sjv}));
  return false;
}

}  // namespace

StartupResult RunStartup(const StartupEnvironment& env) {
  StartupResult result;
  if (!HoldProgramFolder(env)) return result;

  CardFromLocalSearch = false;
  RaceListOpen = false;
  OpenCardByKey = false;
  if (!MakeProgramFolders(env)) return result;

  if (env.jvlink == nullptr) return result;
  const int init = env.jvlink->Initialize(kJVLinkSoftwareId);
  if (init != 0) {
    ShowError(env, "JVSetUIPropertiesエラー コード："_sj + IntToStr(init));
    return result;
  }
  JVLinkVersion = env.jvlink->LinkVersion();
  const int version = JVLinkVersionNumber();

  std::string nfmdt_cv;
  try {
    ReadOrCreateSettingsFile(env, result, nfmdt_cv);
    ApplyOptionSettings(version, result);
    PrepareDataFolders(env);
  } catch (const FileError& e) {
    ShowError(env, FileErrorText(e));
    return result;
  }

  InitStandardTimeTables();

  if (version < 490) {
    ShowError(env, JoinLines({"新形式データ対応のKELTO2は、Ver4.9.0以降のJV-Linkが必要です。"_sjv,
                              "メッセージを閉じた後、KELTO2を終了します。"_sjv,
                              "最新のJV-Linkに更新した後、KELTO2を実行してください。"_sjv}));
    return result;
  }
  if (!ConvertOldFormatStore(env, nfmdt_cv)) return result;

  WindowCounter = 0;
  OpenCardCount = 0;
  result.video_poll_running = VideoEnabled && VideoPollEnabled;
  result.proceed = true;
  return result;
}

void ReleaseProgramFolder() { HeldProgramFolder().reset(); }

void NormalRectKeeper::BeforeResize(bool normal_state, const WindowRect& current) {
  if (normal_state && current.top > -8 && current.left > -8) last_normal_ = current;
}

void NormalRectKeeper::SaveOnMaximize() const {
  WriteSettingString("WINDOW", "top", IntToStr(last_normal_.top));
  WriteSettingString("WINDOW", "left", IntToStr(last_normal_.left));
  WriteSettingString("WINDOW", "height", IntToStr(last_normal_.height));
  WriteSettingString("WINDOW", "width", IntToStr(last_normal_.width));
}

void SaveWindowStateOnClose(bool minimized, bool maximized, const WindowRect& current) {
  auto write_rect = [&] {
    WriteSettingString("WINDOW", "top", IntToStr(current.top));
    WriteSettingString("WINDOW", "left", IntToStr(current.left));
    WriteSettingString("WINDOW", "height", IntToStr(current.height));
    WriteSettingString("WINDOW", "width", IntToStr(current.width));
  };
  if (minimized) {
    if (!maximized) write_rect();
    WriteSettingString("WINDOW", "state", "min");
  } else if (maximized) {
    WriteSettingString("WINDOW", "state", "max");
  } else {
    write_rect();
    WriteSettingString("WINDOW", "state", "");
  }
}

}  // namespace kelto
