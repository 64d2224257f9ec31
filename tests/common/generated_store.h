#pragma once
// A store loaded from a small generated data source, as a setup download leaves it (track variants built),
// for the tests that need whole seasons of stored races. Link kelto_tools.
#include <filesystem>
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

// Generates the source into `base` + "src" and loads it into the program folder `base` + "program/" (both
// made afresh; the folder globals are left pointing at it), then builds the track variants and resets the
// computation state that build leaves behind. "" when done, else what failed.
inline std::string LoadGeneratedStore(const std::string& base, SourceOptions options, SourceSummary* summary = nullptr) {
  namespace fs = std::filesystem;
  fs::remove_all(base);
  fs::create_directories(base + "program");
  options.size = SourceSize::kSmall;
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
  // As a setup download ends: the track variants, without which no past run has a figure.
  InitStandardTimeTables();
  LoadComputeSettings();
  RebuildAllTrackVariants();
  ResetTrackBuildState();
  ResetComputeSettings();
  ResetStandardTimeTables();
  return "";
}

}  // namespace kelto::test
