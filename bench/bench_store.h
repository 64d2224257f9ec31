#pragma once
// Shared by the store benchmarks: a store loaded from a generated data source, kept between runs, and a
// watch on the program's own read-only opens (to learn which files one piece of work reads).
//
// KELTO_BENCH_DIR (default: the temp folder + the benchmark's own folder name) holds the source and the
// program folder; KELTO_BENCH_SIZE picks the source size ("large" by default; "small" or "demo" for a quick
// look). The store gets its track variants as after a setup download, so one folder serves every benchmark.
//
// Include this header in exactly one file of a benchmark program: it defines open() and open64().
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/fs/line_positions.h"
#include "platform/jvlink/local_jvlink.h"
#include "store/folders.h"
#include "store/text_helpers.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"

namespace kelto::bench {

// While `recording` is set, every read-only open of the program is noted in `opened_for_reading`.
inline bool recording = false;
inline std::set<std::string> opened_for_reading;

inline int OpenThrough(const char* path, int flags, mode_t mode) {
  if (recording && path && (flags & O_ACCMODE) == O_RDONLY) opened_for_reading.insert(path);
  return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

inline mode_t OpenMode(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

inline std::string Env(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

// The program folder with its store (the folder globals are set to it), generated and loaded when it is
// not there yet.
inline std::string PrepareStore(const char* default_folder_name) {
  namespace fs = std::filesystem;
  const std::string size_name = Env("KELTO_BENCH_SIZE", "large");
  SourceOptions options;
  if (!ParseSourceSize(size_name, options.size)) throw std::runtime_error("unknown KELTO_BENCH_SIZE " + size_name);
  options.anchor = kFixedSourceAnchor;
  const fs::path base = Env("KELTO_BENCH_DIR", (fs::temp_directory_path() / default_folder_name).string());
  const fs::path source = base / ("source_" + size_name);
  const fs::path program = base / ("program_" + size_name);
  const fs::path marker = program / "loaded.ok";
  if (!fs::exists(marker)) {
    fs::remove_all(source);
    fs::remove_all(program);
    fs::create_directories(base);
    std::fprintf(stderr, "generating the %s source in %s ...\n", size_name.c_str(), source.c_str());
    GenerateSource(source.string(), options);
    fs::create_directories(program);
    SetFolders(WithTrailingSlash(program.string()));
    CreateDataTree();
    LocalJVLink jvlink(AppDir);
    jvlink.SetSourceFolder(source.string());
    if (jvlink.Initialize("KELTO2") != 0) throw std::runtime_error("the data control stand-in did not start");
    std::fprintf(stderr, "loading it into %s ...\n", program.c_str());
    const SetupLoadResult loaded = LoadSetup(jvlink, "19860101");
    if (!loaded.ok) throw std::runtime_error("loading the source failed: " + loaded.error);
    WriteDefaultSettings();
    WriteFileAtomic(marker.string(), "ok\n");
  }
  SetFolders(WithTrailingSlash(program.string()));
  // A setup download ends by building the track variants, without which no past run has a figure; a store
  // loaded by the tool alone gets them here once.
  const fs::path variants = program / "variants.ok";
  if (!fs::exists(variants)) {
    std::fprintf(stderr, "building the track variants ...\n");
    InitStandardTimeTables();
    LoadComputeSettings();
    ReplaceAllTrackVariants();
    WriteFileAtomic(variants.string(), "ok\n");
  }
  return program.string();
}

// The first and last years among the numbered folders of DataDir + kind ("RA", "SE", ...) of the prepared
// store; an error when there is none.
inline std::pair<int, int> StoreYearFolders(const std::string& kind) {
  int first = 9999, last = 0;
  for (const DirEntry& y : ListDirectory(DataDir + kind + "/")) {
    const int year = StrToIntDef(y.name, 0);
    if (!y.is_directory || year < 1900) continue;
    first = std::min(first, year);
    last = std::max(last, year);
  }
  if (last == 0) throw std::runtime_error("no " + kind + " folders in the store");
  return {first, last};
}

}  // namespace kelto::bench

// The program's own opens come here (the libraries are linked into the benchmark program), so the files a
// piece of work reads can be listed; everything is passed on to the system unchanged.
extern "C" int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = kelto::bench::OpenMode(flags, args);
  va_end(args);
  return kelto::bench::OpenThrough(path, flags, mode);
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = kelto::bench::OpenMode(flags, args);
  va_end(args);
  return kelto::bench::OpenThrough(path, flags, mode);
}
