#pragma once
// One store loaded from the generator's small source per test program, with the program's hill-training
// addition on top (HC lines and hcadfin.dat), made on first use under the temp folder and removed when the
// program ends. Tests only read it; each test points the folders at it.
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "acquire/settings_file.h"
#include "platform/jvlink/local_jvlink.h"
#include "store/folders.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"

namespace kelto::test {

class GeneratedRecordStore {
 public:
  // The program folder (ends with "/").
  const std::string& program() const { return program_; }
  // Points the store's folders at the loaded store.
  void Use() const { SetFolders(program_); }

  static const GeneratedRecordStore& Get() {
    static const GeneratedRecordStore store;
    return store;
  }

 private:
  GeneratedRecordStore() {
    base_ = std::filesystem::temp_directory_path() / ("kelto_records_store_" + std::to_string(::getpid()));
    std::filesystem::remove_all(base_);
    std::filesystem::create_directories(base_ / "program");
    SourceOptions options;
    options.size = SourceSize::kSmall;
    options.seed = 3;
    options.anchor = kFixedSourceAnchor;
    GenerateSource((base_ / "src").string(), options);
    program_ = (base_ / "program").string() + "/";
    SetFolders(program_);
    CreateDataTree();
    WriteDefaultSettings();
    LocalJVLink link(AppDir);
    link.SetSourceFolder((base_ / "src").string());
    if (link.Initialize("KELTO2TEST") != 0) throw std::runtime_error("the data control stand-in did not start");
    const SetupLoadResult loaded = LoadSetup(link, "19860101");
    if (!loaded.ok) throw std::runtime_error("loading the small source failed: " + loaded.error);
    const HillTrainingLoad hill = LoadHillTraining(link, "19860101");
    if (!hill.ok) throw std::runtime_error("adding the hill training failed: " + hill.error);
    ResetFolders();
  }
  ~GeneratedRecordStore() {
    std::error_code ec;
    std::filesystem::remove_all(base_, ec);
  }

  std::filesystem::path base_;
  std::string program_;
};

}  // namespace kelto::test
