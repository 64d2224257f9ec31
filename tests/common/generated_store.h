#pragma once
// A store loaded from a small generated data source, as a setup download leaves it (track variants built),
// for the tests that need whole seasons of stored races; and one such store (without the variants) shared by
// every test of a program. Link kelto_tools.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/jvlink/local_jvlink.h"
#include "store/folders.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"

namespace kelto::test {

// Generates the source of `options` (of the size it names) into `base` + "src" and loads it into the program
// folder `base` + "program/" (both made afresh; the folder globals are left pointing at it); `more` then loads
// what a test adds with the same data control. "" when done, else what failed.
inline std::string LoadSourceOfSize(const std::string& base, const SourceOptions& options,
                                    SourceSummary* summary = nullptr,
                                    const std::function<std::string(LocalJVLink&)>& more = {}) {
  namespace fs = std::filesystem;
  fs::remove_all(base);
  fs::create_directories(base + "program");
  const SourceSummary made = GenerateSource(base + "src", options);
  if (summary) *summary = made;
  SetFolders(base + "program/");
  CreateDataTree();
  WriteDefaultSettings();
  LocalJVLink link(AppDir);
  link.SetSourceFolder(base + "src");
  if (link.Initialize("KELTO2TEST") != 0) return "the data control stand-in did not start";
  const SetupLoadResult loaded = LoadSetup(link, "19860101");
  if (!loaded.ok) return loaded.error;
  return more ? more(link) : "";
}

// LoadSourceOfSize with the small source, whatever size `options` names.
inline std::string LoadGeneratedSource(const std::string& base, SourceOptions options, SourceSummary* summary = nullptr,
                                       const std::function<std::string(LocalJVLink&)>& more = {}) {
  options.size = SourceSize::kSmall;
  return LoadSourceOfSize(base, options, summary, more);
}

// As a setup download ends: the track variants of the loaded store built, without which no past run has a
// figure, and the computation state that build leaves behind reset.
inline void BuildTrackVariantsAsTheSetupDoes() {
  InitStandardTimeTables();
  LoadComputeSettings();
  ReplaceAllTrackVariants();
  ResetTrackBuildState();
  ResetComputeSettings();
  ResetStandardTimeTables();
}

// LoadGeneratedSource, then the track variants built and the computation state that build leaves behind
// reset. "" when done, else what failed.
inline std::string LoadGeneratedStore(const std::string& base, SourceOptions options, SourceSummary* summary = nullptr) {
  const std::string failed = LoadGeneratedSource(base, options, summary);
  if (!failed.empty()) return failed;
  BuildTrackVariantsAsTheSetupDoes();
  return "";
}

// One store loaded from the generator's small source (seed `Seed`, the fixed anchor) per test program, with
// the hill-training addition on top (HC lines and hcadfin.dat) when `HillTraining`; made on first use under the
// temp folder and removed when the program ends. Tests only read it; each test points the folders at it.
template <int Seed, bool HillTraining>
class SharedGeneratedStore {
 public:
  // The program folder (ends with "/").
  const std::string& program() const { return program_; }
  // Points the store's folders at the loaded store.
  void Use() const { SetFolders(program_); }

  static const SharedGeneratedStore& Get() {
    static const SharedGeneratedStore store;
    return store;
  }

 private:
  SharedGeneratedStore() {
    base_ = (std::filesystem::temp_directory_path() /
             ("kelto_store_" + std::to_string(Seed) + "_" + std::to_string(::getpid())))
                .string() +
            "/";
    SourceOptions options;
    options.seed = Seed;
    options.anchor = kFixedSourceAnchor;
    const std::string failed = LoadGeneratedSource(base_, options, nullptr, [](LocalJVLink& link) -> std::string {
      if (!HillTraining) return "";
      const HillTrainingLoad hill = LoadHillTraining(link, "19860101");
      return hill.ok ? "" : "adding the hill training failed: " + hill.error;
    });
    if (!failed.empty()) throw std::runtime_error("loading the small source failed: " + failed);
    program_ = base_ + "program/";
    ResetFolders();
  }
  ~SharedGeneratedStore() {
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }

  std::string base_;
  std::string program_;
};

// The people tests' store, and the record tests' store with its hill training.
using GeneratedStore = SharedGeneratedStore<5, false>;
using GeneratedRecordStore = SharedGeneratedStore<3, true>;

}  // namespace kelto::test
