/*
 * Turns breeder (BR) and owner (BN) records into fixed-width stored lines and reads them back. One
 * layout per kind tells the writers how to cut the record, the extractors where a named field lies
 * and the finders how long a line is. The writers take their input from shared record buffers, so
 * a buffer must be filled before its writer is called. Writer and finder must use the same path
 * function and key ranges, or a stored line is not found again.
 */
#include "store/owner_breeder_masters.h"

#include "store/master_store.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

// Two result blocks: year, main prize, added money and the placing-count run (six units of six).
void ResultBlocks(LayoutBuilder& b, std::string_view prefix) {
  // One block is 4 + 10 + 10 + 36 = 60 characters. The number ends the name: prefix "Ruikei_" with
  // n = 2 gives "Ruikei_SetYear2".
  const std::string p(prefix);
  for (int n = 1; n <= 2; ++n) {
    const std::string i = IntToStr(n);
    b.Field(p + "SetYear" + i, 4)
        .Field(p + "HonSyokinTotal" + i, 10)
        .Field(p + "FukaSyokin" + i, 10)
        .Split(p + "ChakuKaisu" + i, 6, 6);
  }
}

// The current and the previous BR layouts differ only in the widths of the code and of the three names.
KindLayout MakeBrLayout(std::string_view kind, int record_length, int line_length, int code_width,
                        int name_width) {
  // Fields lie in the order they are added, so a changed width moves everything after it. With a
  // code of 8 and names of 72, 421 characters precede the blocks and the blocks take 120; these
  // 541 and CR LF make the 543-byte line. With 6 and 70 it is 533 + 2 = 535.
  LayoutBuilder b(kind, record_length, line_length);
  b.Field("DataKubun", 1)
      .Field("MakeDate", 8)
      .Field("BreederCode", code_width)
      .Field("BreederName_Co", name_width)
      .Field("BreederName", name_width)
      .Field("BreederNameKana", name_width)
      .Field("BreederNameEng", 168)
      .Field("Address", 20);
  ResultBlocks(b, "HonRuikei_");
  return b.Build();
}

KindLayout MakeBnLayout() {
  // The plain fields take 353 characters, so block 1 starts at character 354 and block 2 at 414.
  LayoutBuilder b("BN", 477, 475);
  b.Field("DataKubun", 1)
      .Field("MakeDate", 8)
      .Field("BanusiCode", 6)
      .Field("BanusiName_Co", 64)
      .Field("BanusiName", 64)
      .Field("BanusiNameKana", 50)
      .Field("BanusiNameEng", 100)
      .Field("Fukusyoku", 60);
  ResultBlocks(b, "Ruikei_");
  return b.Build();
}

void StoreMaster(const std::string& record, const KindLayout& layout, std::string_view code_name,
                 std::string (*path_of)(std::string_view), const std::vector<KeyRange>& key) {
  const std::string line = BuildKindLine(record, layout);
  // Trimming affects the path alone; the key is compared on the line's full-width characters.
  StoreKindLine(path_of(TrimSpaces(layout.Get(line, code_name))), line, key);
}

}  // namespace

const KindLayout& BrLayout() {
  static const KindLayout layout = MakeBrLayout("BR", 545, 543, 8, 72);
  return layout;
}

const KindLayout& BrLayoutOld() {
  static const KindLayout layout = MakeBrLayout("BROld", 537, 535, 6, 70);
  return layout;
}

const KindLayout& BnLayout() {
  static const KindLayout layout = MakeBnLayout();
  return layout;
}

const std::vector<KeyRange>& BreederCodeKey() {
  // A range is the first character, counted from 1, and a length: DataKubun takes 1 and MakeDate
  // 2-9, so the code starts at 10.
  static const std::vector<KeyRange> key = {{10, 8}};
  return key;
}

const std::vector<KeyRange>& BreederCodeKeyOld() {
  static const std::vector<KeyRange> key = {{10, 6}};
  return key;
}

const std::vector<KeyRange>& OwnerCodeKey() {
  static const std::vector<KeyRange> key = {{10, 6}};
  return key;
}

void StoreBRRecord() { StoreMaster(RecordBR, BrLayout(), "BreederCode", &BrFilePath, BreederCodeKey()); }

void StoreBRRecordOld() {
  // Record, layout, path and key must all be the old ones: the 8-character key on an old line
  // would take in the first two characters of BreederName_Co.
  StoreMaster(RecordBROld, BrLayoutOld(), "BreederCode", &BrFilePathOld, BreederCodeKeyOld());
}

void StoreBNRecord() { StoreMaster(RecordBN, BnLayout(), "BanusiCode", &BnFilePath, OwnerCodeKey()); }

std::string GetBRField(std::string_view line, std::string_view field_name) {
  return BrLayout().Get(line, field_name);
}

std::string GetBRFieldOld(std::string_view line, std::string_view field_name) {
  return BrLayoutOld().Get(line, field_name);
}

std::string GetBNField(std::string_view line, std::string_view field_name) {
  return BnLayout().Get(line, field_name);
}

std::int64_t GetBRNumber(std::string_view line, std::string_view field_name, std::int64_t def) {
  // An unknown field name reads as "", so a misspelled name gives def and no error.
  return StoredNumber64(GetBRField(line, field_name), def);
}

std::int64_t GetBNNumber(std::string_view line, std::string_view field_name, std::int64_t def) {
  return StoredNumber64(GetBNField(line, field_name), def);
}

std::string FindBRRecord(std::string_view breeder_code) {
  return FindStoredLine(BrFilePath(breeder_code), BrLayout().line_length, BreederCodeKey(), {breeder_code});
}

std::string FindBNRecord(std::string_view banusi_code) {
  return FindStoredLine(BnFilePath(banusi_code), BnLayout().line_length, OwnerCodeKey(), {banusi_code});
}

}  // namespace kelto
