#include "store/horse_master.h"

#include <optional>
#include <stdexcept>

#include "platform/fs/files.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

// The two layouts differ only in the width of the breeding numbers, the breeder code and the breeder name.
struct UmWidths {
  int hansyoku_num;
  int breeder_code;
  int breeder_name;
};

KindLayout MakeUmLayout(std::string_view kind, int record_length, int line_length, const UmWidths& w) {
  LayoutBuilder b(kind, record_length, line_length);
  b.Field("DataKubun", 1)
      .Field("MakeDate", 8)
      .Field("KettoNum", 10)
      .Field("DelKubun", 1)
      .Field("RegDate", 8)
      .Field("DelDate", 8)
      .Field("BirthDate", 8)
      .Field("Bamei", 36)
      .Field("BameiKana", 36)
      .Field("BameiEng", 60)
      .Field("ZaikyuFlag", 1)
      .Field("Reserved", 19)
      .Field("UmaKigoCD", 2)
      .Field("SexCD", 1)
      .Field("HinsyuCD", 1)
      .Field("KeiroCD", 2);
  for (int i = 1; i <= 14; ++i) {
    const std::string n = IntToStr(i);
    b.Field("Ketto3InfoHansyokuNum" + n, w.hansyoku_num).Field("Ketto3InfoBamei" + n, 36);
  }
  b.Field("TozaiCD", 1)
      .Field("ChokyosiCode", 5)
      .Field("ChokyosiRyakusyo", 8)
      .Field("Syotai", 20)
      .Field("BreederCode", w.breeder_code)
      .Field("BreederName", w.breeder_name)
      .Field("SanchiName", 20)
      .Field("BanusiCode", 6)
      .Field("BanusiName", 64)
      .Field("RuikeiHonsyoHeiti", 9)
      .Field("RuikeiHonsyoSyogai", 9)
      .Field("RuikeiFukaHeichi", 9)
      .Field("RuikeiFukaSyogai", 9)
      .Field("RuikeiSyutokuHeichi", 9)
      .Field("RuikeiSyutokuSyogai", 9);
  // Each placing-count run is six 3-digit counts, stored count by count.
  const auto counts = [&b](const std::string& name) { b.Split(name, 6, 3); };
  counts("ChakuSogo");
  counts("ChakuChuo");
  for (int i = 1; i <= 7; ++i) counts("ChakuKaisuBa" + IntToStr(i));
  for (int i = 1; i <= 12; ++i) counts("ChakuKaisuJyotai" + IntToStr(i));
  for (int i = 1; i <= 6; ++i) counts("ChakuKaisuKyori" + IntToStr(i));
  b.Numbered("Kyakusitu", 4, 3).Field("RaceCount", 3);
  return b.Build();
}

// KettoNum at characters 10-19 of the line, so bytes 12-21 of the record, in both layouts.
constexpr int kKettoNumRecordStart = 12;
const std::vector<KeyRange>& UmKey() {
  static const std::vector<KeyRange> key = {{10, 10}};
  return key;
}

void StoreUm(const std::string& record, const KindLayout& layout, std::string (*path_of)(std::string_view)) {
  const std::string line = BuildKindLine(record, layout);
  // The key as the record holds it, untrimmed: a blank or padded key makes no path and is not stored.
  const std::string path = path_of(Copy(record, kKettoNumRecordStart, 10));
  if (path.empty()) {
    ++SkippedKeyRecords;
    return;
  }
  UpsertStoredLine(path, line, UmKey());
}

std::string CurrentPath(std::string_view ketto_num) { return UmFilePath(ketto_num, "datn"); }
std::string PreviousPath(std::string_view ketto_num) { return UmFilePathOld(ketto_num, "dat"); }

}  // namespace

const KindLayout& UmLayout() {
  static const KindLayout layout = MakeUmLayout("UM", 1609, 1607, {10, 8, 72});
  return layout;
}

const KindLayout& UmLayoutOld() {
  static const KindLayout layout = MakeUmLayout("UMOld", 1577, 1575, {8, 6, 70});
  return layout;
}

void StoreUMRecord() { StoreUm(RecordUM, UmLayout(), CurrentPath); }

void StoreUMRecordOld() { StoreUm(RecordUMOld, UmLayoutOld(), PreviousPath); }

std::string GetUMField(std::string_view line, std::string_view field_name) {
  return UmLayout().Get(line, field_name);
}

std::string_view UMFieldView(std::string_view line, std::string_view field_name) {
  return UmLayout().View(line, field_name);
}

std::string GetUMFieldOld(std::string_view line, std::string_view field_name) {
  return UmLayoutOld().Get(line, field_name);
}

std::string FindUMRecord(std::string_view ketto_num) {
  return FindStoredLine(CurrentPath(ketto_num), UmLayout().line_length, UmKey(), {ketto_num});
}

std::string UMRecordPath(std::string_view ketto_num) { return CurrentPath(ketto_num); }

std::string UMRecordPathOld(std::string_view ketto_num) { return PreviousPath(ketto_num); }

std::string FindUMRecordOld(std::string_view ketto_num) {
  return FindStoredLine(PreviousPath(ketto_num), UmLayoutOld().line_length, UmKey(), {ketto_num});
}

}  // namespace kelto

namespace kelto {

std::string_view UmLineIndex::Find(std::string_view ketto_num) {
  if (!IsDigitsPiece(ketto_num, 10)) return {};  // a key that makes no path
  // A horse's file follows from the first eight digits of its number (UmFilePath), so the path is made
  // once for each eight; two eights of one file share it.
  const File*& file = files_by_prefix_[std::string(ketto_num.substr(0, 8))];
  if (!file) {
    const std::string path = CurrentPath(ketto_num);
    if (path.empty()) return {};
    file = &FileAt(path);
  }
  const auto found = file->lines.find(ketto_num);
  return found == file->lines.end() ? std::string_view() : found->second;
}

const UmLineIndex::File& UmLineIndex::FileAt(const std::string& path) {
  auto [it, added] = files_.try_emplace(path);
  File& file = it->second;
  if (added) {
    file.content = ReadFileShared(path);
    if (file.content) {
      const KeyRange& key = UmKey().front();
      for (std::string_view line : SplitStoredLines(*file.content, UmLayout().line_length))
        if (line.size() >= static_cast<std::size_t>(key.start - 1 + key.length))
          file.lines.try_emplace(line.substr(static_cast<std::size_t>(key.start - 1), static_cast<std::size_t>(key.length)),
                                 line);
    }
  }
  return file;
}

}  // namespace kelto
