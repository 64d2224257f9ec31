#pragma once
// The horse master UM: one stored line per racehorse (name, sex, coat, three-generation pedigree,
// connections, prize money and placing counts), keyed by KettoNum at characters 10-19.
//
// Two layouts exist. The current one (1607-byte lines in ".datn" files) and the previous one (1575-byte
// lines in ".dat" files: 8-digit breeding numbers, 6-character breeder code, 70-character breeder name),
// which only the conversion of an old store writes and reads. A line's layout is told by its file's
// extension alone, so each layout has its own extractor and finder.
//
// Pedigree items 1 to 14 follow the JV-Data order: 1 sire, 2 dam, 3 sire's sire, 4 sire's dam, 5 dam's
// sire, 6 dam's dam, 7-14 the third generation.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/fs/files.h"
#include "store/store_frame.h"

namespace kelto {

// Every field of the record is stored, so a field at record byte n sits at line character n - 2.
// 91 names each: DataKubun ... RaceCount; Ketto3InfoHansyokuNum1-14, Ketto3InfoBamei1-14;
// ChakuSogo, ChakuChuo, ChakuKaisuBa1-7, ChakuKaisuJyotai1-12, ChakuKaisuKyori1-6 (18 characters each, six
// 3-digit counts); Kyakusitu1-4.
const KindLayout& UmLayout();
const KindLayout& UmLayoutOld();

// Stores RecordUM (current layout) / RecordUMOld (previous layout) by its KettoNum, replacing the horse's
// line in place or appending it. The record is stored alone: nothing else is written. A record whose
// KettoNum is not 10 digits is skipped and counted in SkippedKeyRecords. FileError when the file cannot be
// written.
void StoreUMRecord();
void StoreUMRecordOld();

// The field of a stored line by name (exact, case-sensitive), as stored with its trailing spaces; shorter
// when the line ends early, "" for a name the layout does not have.
std::string GetUMField(std::string_view line, std::string_view field_name);
// The same bytes as a view into `line` (valid while the line's bytes are).
std::string_view UMFieldView(std::string_view line, std::string_view field_name);
std::string GetUMFieldOld(std::string_view line, std::string_view field_name);

// The horse's stored line without CR LF; "" when the key is not exactly 10 digits (a trailing space finds
// nothing), the file is missing or holds no line of the horse. FileError when the file cannot be read.
std::string FindUMRecord(std::string_view ketto_num);
std::string FindUMRecordOld(std::string_view ketto_num);
// The file each finder reads for the horse; "" when the key makes no path.
std::string UMRecordPath(std::string_view ketto_num);
std::string UMRecordPathOld(std::string_view ketto_num);

// FindUMRecord (current layout) for a scan over many runners: each UM file is read once, when a horse of it
// is first asked for, and its lines indexed by KettoNum (the first line of a key wins, as for the finder).
// What it read stays until it is destroyed, so make one per scan; a file changed meanwhile is not seen.
// The answer lives as long as the index. FileError when a file exists but cannot be read.
class UmLineIndex {
 public:
  std::string_view Find(std::string_view ketto_num);

 private:
  struct File {
    std::shared_ptr<const FileContent> content;
    std::unordered_map<std::string_view, std::string_view> lines;
  };
  // The file at `path`, read and indexed when it is first asked for.
  const File& FileAt(const std::string& path);

  std::unordered_map<std::string, File> files_;                   // by path
  std::unordered_map<std::string, const File*> files_by_prefix_;  // by the first eight digits of a number
};

}  // namespace kelto
