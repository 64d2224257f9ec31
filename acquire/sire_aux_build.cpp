/*
 * Rebuilds the SD files from the stored SE files, one for each day and course, and writes a marker
 * after a full run. BuildSireAuxData filters the listed files by name, gathers the lines of a
 * file's final runners in memory and only then touches the SD file, so a cancel among the lines
 * changes nothing on disk for that file. The marker is written last, because SireAuxDataBuilt
 * tests only that it exists.
 */
#include "acquire/sire_aux_build.h"

#include "acquire/data_get.h"
#include "platform/fs/files.h"
#include "store/course_record.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/horse_master.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool SireAuxDataBuilt() { return FileExists(DataGetForm::SireDataMarkerPath()); }

SireAuxBuildResult BuildSireAuxData(Progress& files) {
  const ScopedReadCache read_cache;
  UmLineIndex horses;  // each UM file read once for all the runners it holds
  SireAuxBuildResult result;
  CreateDirectories(DataDir + "SD/");
  std::vector<std::string> list;
  ListKindFiles(DataDir + "SE/", "SE", list, "*.*", true);
  result.files = static_cast<int>(list.size());
  files.SetMax(result.files);
  files.SetPosition(0);

  std::string last_date, last_jyo, last_race, last_umaban;
  for (std::size_t i = 0; i < list.size(); ++i) {
    files.Pump();
    if (files.Cancelled()) break;
    files.SetPosition(static_cast<int>(i));
    const std::string& path = list[i];
    if (IsSharedDayFile(path)) continue;
    const std::string name = FileNameOf(path);
    // Positions count from 1: in SE2024010506.dat the year 2024 starts at 3, 0105 at 7, course 06
    // at 11 and .dat at 13, which makes 16 characters.
    if (name.size() != 16 || Copy(name, 1, 2) != "SE" || Copy(name, 13, 4) != ".dat") continue;
    const std::string year = Copy(name, 3, 4), month_day = Copy(name, 7, 4), jyo_cd = Copy(name, 11, 2);
    if (!IsJraCourse(jyo_cd)) continue;
    const std::string sd_path = SdFilePath(year, month_day, jyo_cd);
    if (sd_path.empty()) {
      ++SkippedKeyRecords;
      continue;
    }
    const auto content = ReadFileShared(path);
    if (!content) continue;
    std::string lines;
    std::string_view last_final;
    for (std::string_view se : SplitStoredLines(*content, kSeLineLength)) {
      files.Pump();
      if (files.Cancelled()) break;
      if (GetSEField(se, "DataKubun") != "7") continue;
      lines += SireDataLineFromStoredSE(se, horses.Find(TrimSpaces(GetSEField(se, "KettoNum"))));
      last_final = se;
    }
    // A file cut short by a cancel keeps the SD lines it had.
    if (files.Cancelled()) break;
    if (lines.empty()) {
      // An SD file left from an earlier build would otherwise keep runners that the SE file no
      // longer has as final.
      RemoveFile(sd_path);
      continue;
    }
    // A file that already holds exactly these lines (the downloads keep them) is left alone; any other is
    // rewritten in place through the store door and cut to its new length.
    const auto old = ReadFileShared(sd_path);
    if (!old || *old != lines) {
      if (!old) CreateDirectories(ParentFolder(sd_path));
      WriteAt(sd_path, 0, lines);
      // WriteAt covers only the new length: with five old lines and three new ones, the last two
      // would remain without the cut.
      if (old && old->size() > lines.size()) TruncateFile(sd_path, static_cast<std::int64_t>(lines.size()));
    }
    // Copied into strings here, since last_final is only a view and content ends with this pass.
    last_date = GetSEField(last_final, "Year") + GetSEField(last_final, "MonthDay");
    last_jyo = GetSEField(last_final, "JyoCD");
    last_race = GetSEField(last_final, "RaceNum");
    last_umaban = GetSEField(last_final, "Umaban");
  }
  files.SetPosition(files.Max());
  if (files.Cancelled()) return result;

  result.marker_line = last_date + " " + last_jyo + " " + last_race + " " + last_umaban;
  WriteFileAtomic(DataGetForm::SireDataMarkerPath(), result.marker_line + "\r\n");
  result.completed = true;
  return result;
}

}  // namespace kelto
