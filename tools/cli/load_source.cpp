// load_source <source folder> <program folder> [--from yyyymmdd]
// Loads a whole data source into the store of a program folder (its data/ folder) in setup mode, through
// the data control's stand-in and the download's record dispatch, and says how fast. The stand-in's
// settings file in the program folder is pointed at the source folder.
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "store/folders.h"
#include "tools/setup_load.h"

int main(int argc, char** argv) {
  using namespace kelto;
  std::string source, program, from = "19860101";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--from" && i + 1 < argc) from = argv[++i];
    else if (source.empty()) source = arg;
    else if (program.empty()) program = arg;
    else program.clear();
  }
  if (source.empty() || program.empty() || from.size() != 8) {
    std::fprintf(stderr, "usage: load_source <source folder> <program folder> [--from yyyymmdd]\n");
    return 2;
  }
  try {
    CreateDirectories(program);
    SetFolders(WithTrailingSlash(program));
    CreateDataTree();
    LocalJVLink jvlink(AppDir);
    jvlink.SetSourceFolder(source);
    if (jvlink.Initialize("KELTO2") != 0) {
      std::fprintf(stderr, "load_source: the data control did not start\n");
      return 1;
    }
    const SetupLoadResult r = LoadSetup(jvlink, from);
    for (const SpecLoad& s : r.specs)
      std::printf("%-9s %5d files %9lld records %7.2f s %9.0f records/s%s\n", s.spec.c_str(), s.files, s.records,
                  s.seconds, s.seconds > 0 ? s.records / s.seconds : 0.0, s.open_result == -1 ? " (nothing)" : "");
    std::printf("total     %9lld records %7.2f s %9.0f records/s\n", r.records, r.seconds, r.RecordsPerSecond());
    std::string kinds;
    for (const auto& [kind, count] : r.stored) kinds += " " + kind + " " + std::to_string(count);
    std::printf("stored:%s\n", kinds.c_str());
    if (!r.ok) {
      std::fprintf(stderr, "load_source: %s\n", r.error.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "load_source: %s\n", e.what());
    return 1;
  }
  return 0;
}
