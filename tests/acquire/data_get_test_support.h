#pragma once
// The download tests' common ground: records of a kind built from spaces with texts at their 1-based record
// positions, a source folder the data control's stand-in serves (one manifest line per file), and a program
// folder with an empty store and the default settings file.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "acquire/data_download.h"
#include "acquire/settings_file.h"
#include "figures/track_variant.h"
#include "platform/jvlink/local_jvlink.h"
#include "store/folders.h"
#include "store/store_frame.h"
#include "tests/common/test_files.h"

namespace kelto::test {

// A full-length record of a kind: spaces, the given texts at their 1-based record positions, CR LF.
inline std::string Record(std::string_view kind, const std::vector<std::pair<int, std::string>>& fields) {
  const KindInfo* info = FindKind(kind);
  const int length = info ? info->record_length : 100;
  std::string r(static_cast<std::size_t>(length - 2), ' ');
  r.replace(0, 2, kind);
  for (const auto& [pos, text] : fields) r.replace(static_cast<std::size_t>(pos - 1), text.size(), text);
  return r + "\r\n";
}

// A race-details record: DataKubun at 3, MakeDate 4, Year 12, MonthDay 16, JyoCD 20, Kaiji 22, Nichiji 24,
// RaceNum 26.
inline std::string RaceRecord(std::string_view kubun, std::string_view ymd, std::string_view race = "01",
                              std::string_view jyo = "06") {
  return Record("RA", {{3, std::string(kubun)},
                       {4, "20240101"},
                       {12, std::string(ymd)},
                       {20, std::string(jyo)},
                       {22, "01"},
                       {24, "01"},
                       {26, std::string(race)}});
}

// A jockey master: KisyuCode at 12.
inline std::string JockeyRecord(std::string_view code) {
  return Record("KS", {{3, "1"}, {4, "20240101"}, {12, std::string(code)}});
}

// Adds file `name` of data kind `id` with its records to the source folder `src`, its manifest line after
// those already there.
inline void AddSourceFile(const std::string& src, const std::string& id, const std::string& name,
                          const std::string& stamp, const std::string& records) {
  const std::string manifest = src + id + "/manifest.txt";
  WriteAll(manifest, ReadAll(manifest) + name + " " + stamp + "\r\n");
  WriteAll(src + id + "/" + name, records);
}

// Makes `folder` the program folder of an empty store with the default settings file and no download
// state, and gives a data control for it that serves the source folder `src` with its clock at `clock`.
inline std::unique_ptr<LocalJVLink> OpenProgramFolder(const std::string& folder, const std::string& src,
                                                      const std::string& clock) {
  std::filesystem::create_directories(folder);
  SetFolders(folder);
  CreateDataTree();
  ResetRecordBuffers();
  ResetDownloadState();
  ResetTrackBuildState();
  ResetSettingsMirrors();
  WriteDefaultSettings();
  auto link = std::make_unique<LocalJVLink>(folder);
  link->SetSourceFolder(src);
  link->SetClock(clock);
  link->Initialize("KELTO2TEST");
  return link;
}

// A fresh program folder per test (app_, with its trailing separator) and its data control, serving the
// source folder src_ below it; the control's clock is 20240201000000.
class DownloadFolderTest : public TempFolderTest {
 protected:
  explicit DownloadFolderTest(std::string prefix) : TempFolderTest(std::move(prefix)) {}
  void SetUp() override {
    TempFolderTest::SetUp();
    app_ = root_.string() + "/";
    src_ = app_ + "src/";
    link_ = OpenProgramFolder(app_, src_, "20240201000000");
  }
  void TearDown() override {
    link_.reset();
    ResetDownloadState();
    ResetTrackBuildState();
    ResetFolders();
    TempFolderTest::TearDown();
  }

  void AddFile(const std::string& id, const std::string& name, const std::string& stamp,
               const std::string& records) {
    AddSourceFile(src_, id, name, stamp, records);
  }

  std::string app_;
  std::string src_;
  std::unique_ptr<LocalJVLink> link_;
};

}  // namespace kelto::test
