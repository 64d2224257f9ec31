#pragma once
// The sire auxiliary data build (TfrmSDmk, "種牡馬成績の補助データを作成"): the SD line of every stored final
// runner at a JRA course, rebuilt file by file from the SE files, then the marker DataDir + "sdmkfin.dat"
// that tells the sire ranking to read the SD lines.
#include <string>

#include "platform/base/progress.h"

namespace kelto {

struct SireAuxBuildResult {
  bool completed = false;  // not cancelled: the marker was written
  int files = 0;           // SE files listed
  std::string marker_line; // the marker's line (without CR LF) when completed
};

// The run (TfrmSDmk.BuildSireAuxData without its widgets). Lists every file under DataDir + "SE/"
// (`files` gets the count as its maximum and each file's index as its position). For each file whose own
// name is "SE" + Year + MonthDay + JyoCD + ".dat" of a JRA course (the shared local and overseas day files
// are left out by their name, never by the folders above them), the SD file of that day and course is
// rebuilt from the file's final runners (DataKubun "7") and removed when there are none. A cancel (the
// cancel flag of `files`, tested before each file and each line) ends the run; the file in work keeps its
// previous SD lines and no marker is written. After a complete run the marker holds Year + MonthDay, JyoCD,
// RaceNum and Umaban of the last final runner, separated by single blanks (only the blanks when there
// was none). FileError when a file cannot be read or written.
SireAuxBuildResult BuildSireAuxData(Progress& files);

// DataDir + "sdmkfin.dat" exists: the build was done (or a setup download wrote it).
bool SireAuxDataBuilt();

}  // namespace kelto
