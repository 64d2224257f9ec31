/*
 * Stores and finds the jockey (KS) and trainer (CH) lines, whose layouts are put together from
 * lists of sub-fields so that the groups both kinds have are described once. The writers cut the
 * shared buffers RecordKS and RecordCH by the kind's layout and compare the line's own code with
 * the caller's before a file is touched. Reading goes two ways: by code straight to the one file
 * its path names, or by short name through the files of the kind's folder.
 */
#include "store/person_masters.h"

#include "store/file_utils.h"
#include "store/folders.h"
#include "store/master_store.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

// A sub-field of a group item: its width and how the record splits it into stored units.
struct SubField {
  std::string name;
  int units;       // stored units
  int unit_width;  // width of each unit
};

// The race of a first ride or first win. A first win leaves out the last two sub-fields.
std::vector<SubField> FirstRunFields(bool with_result) {
  // Date is two units of 4, so 8 characters. An item takes 64 characters without the result and 67
  // with it; as the result comes last, the other sub-fields have the same offsets in both forms.
  std::vector<SubField> f = {{"Date", 2, 4},    {"JyoCD", 1, 2},      {"Kaiji", 1, 2},     {"Nichiji", 1, 2},
                             {"RaceNum", 1, 2}, {"SyussoTosu", 1, 2}, {"KettoNum", 1, 10}, {"Bamei", 1, 36}};
  if (with_result) {
    f.push_back({"KakuteiJyuni", 1, 2});
    f.push_back({"IJyoCD", 1, 1});
  }
  return f;
}

std::vector<SubField> GradedWinFields() {
  // An item takes 163 characters, so item 3 starts 326 characters after item 1.
  return {{"Date", 2, 4},       {"JyoCD", 1, 2},      {"Kaiji", 1, 2},      {"Nichiji", 1, 2},
          {"RaceNum", 1, 2},    {"Hondai", 1, 60},    {"Ryakusyo10", 1, 20}, {"Ryakusyo6", 1, 12},
          {"Ryakusyo3", 1, 6},  {"GradeCD", 1, 1},    {"SyussoTosu", 1, 2}, {"KettoNum", 1, 10},
          {"Bamei", 1, 36}};
}

// One year's (or the career's) prize money and placing counts; each count run is six units of six.
std::vector<SubField> ResultFields() {
  // An item takes 4 + 4 x 10 + 28 x 36 = 1052 characters, the 28 runs being these two and the 26
  // added by the loops.
  std::vector<SubField> f = {{"SetYear", 1, 4},          {"HonSyokinHeichi", 1, 10}, {"HonSyokinSyogai", 1, 10},
                             {"FukaSyokinHeichi", 1, 10}, {"FukaSyokinSyogai", 1, 10}, {"ChakuKaisuHeichi", 6, 6},
                             {"ChakuKaisuSyogai", 6, 6}};
  // The order of adding sets the position: ChakuKaisuJyo1 starts 116 characters into the item and
  // ChakuKaisuJyo17 at 116 + 16 x 36 = 692.
  for (int k = 1; k <= 20; ++k) f.push_back({"ChakuKaisuJyo" + IntToStr(k), 6, 6});
  for (int k = 1; k <= 6; ++k) f.push_back({"ChakuKaisuKyori" + IntToStr(k), 6, 6});
  return f;
}

void AddGroup(LayoutBuilder& b, std::string_view group, int items, const std::vector<SubField>& fields) {
  // Items are the outer loop because the record holds item 1 complete before item 2 begins.
  for (int n = 1; n <= items; ++n)
    for (const SubField& f : fields) {
      const std::string name = std::string(group) + IntToStr(n) + "_" + f.name;
      // A run of several units still gets a single name, so an extractor returns its whole width
      // at once.
      if (f.units == 1)
        b.Field(name, f.unit_width);
      else
        b.Split(name, f.units, f.unit_width);
    }
}

void AddSharedGroups(LayoutBuilder& b) {
  // These two groups end both kinds' lines, 489 and then 3156 characters. They start at character
  // 525 in KS and 214 in CH, which is why a line must be read with its own kind's layout.
  AddGroup(b, "SaikinJyusyo", 3, GradedWinFields());
  AddGroup(b, "HonZenRuikei", 3, ResultFields());
}

// Dates the record gives as year, month and day are one 8-character unit.
void PersonHeader(LayoutBuilder& b, std::string_view code_name) {
  // The header takes 39 characters. DataKubun and MakeDate fill the first nine, which puts the
  // code at 10-14, where PersonCodeKey expects it.
  b.Field("DataKubun", 1)
      .Field("MakeDate", 8)
      .Field(code_name, 5)
      .Field("DelKubun", 1)
      .Field("IssueDate", 8)
      .Field("DelDate", 8)
      .Field("BirthDate", 8);
}

KindLayout MakeKsLayout() {
  LayoutBuilder b("KS", 4173, 4171);
  PersonHeader(b, "KisyuCode");
  b.Field("KisyuName", 34)
      .Field("reserved", 34)
      .Field("KisyuNameKana", 30)
      .Field("KisyuRyakusyo", 8)
      .Field("KisyuNameEng", 80)
      .Field("SexCD", 1)
      .Field("SikakuCD", 1)
      .Field("MinaraiCD", 1)
      .Field("TozaiCD", 1)
      .Field("Syotai", 20)
      .Field("ChokyosiCode", 5)
      .Field("ChokyosiRyakusyo", 8);
  // The fields so far take 262 characters: HatuKiJyo items start at 263 and 330, HatuSyori items
  // at 397 and 461.
  AddGroup(b, "HatuKiJyo", 2, FirstRunFields(true));
  AddGroup(b, "HatuSyori", 2, FirstRunFields(false));
  AddSharedGroups(b);
  return b.Build();
}

KindLayout MakeChLayout() {
  LayoutBuilder b("CH", 3862, 3860);
  PersonHeader(b, "ChokyosiCode");
  b.Field("ChokyosiName", 34)
      .Field("ChokyosiNameKana", 30)
      .Field("ChokyosiRyakusyo", 8)
      .Field("ChokyosiNameEng", 80)
      .Field("SexCD", 1)
      .Field("TozaiCD", 1)
      .Field("Syotai", 20);
  AddSharedGroups(b);
  return b.Build();
}

void StorePerson(const std::string& record, const KindLayout& layout, std::string_view code_name,
                 std::string_view code, std::string (*path_of)(std::string_view)) {
  // The line is built first because the check below needs the code as it will be stored.
  const std::string line = BuildKindLine(record, layout);
  // The argument only picks the file; a code other than the record's own would hide the line from its finder.
  if (TrimSpaces(layout.Get(line, code_name)) != code) {
    ++SkippedKeyRecords;
    return;
  }
  // The upsert compares all five stored characters, blanks included, though the path was made from
  // the trimmed code.
  StoreKindLine(path_of(code), line, PersonCodeKey());
}

std::string FindByShortName(std::string_view folder, const KindLayout& layout, std::string_view field,
                            std::string_view short_name) {
  // With no data folder set, the path below would become "KS/" or "CH/" relative to the working
  // directory.
  if (DataDir.empty()) return "";
  std::vector<std::string> files;
  ListKindFiles(DataDir + std::string(folder) + "/", folder, files, "", true);
  // A blank argument becomes "" and so matches the first non-empty line whose short name is blank.
  const std::string name = TrimSpaces(short_name);
  std::string result;
  std::string content;
  for (const std::string& file : files) {
    for (std::string_view line : ReadStoredLines(file, layout.line_length, content)) {
      // A stray empty text line is no person, not even for a blank short name.
      if (line.empty()) continue;
      if (TrimSpaces(layout.Get(line, field)) == name) {
        // The match is copied because the result must outlive content, which is reused for the
        // next file.
        result.assign(line);
        break;
      }
    }
    // The break above leaves only the loop over lines; this one ends the search. A matched line of
    // nothing but spaces does not end it, and a match in a later file replaces that line.
    if (!TrimSpaces(result).empty()) break;
  }
  return result;
}

}  // namespace

const KindLayout& KsLayout() {
  static const KindLayout layout = MakeKsLayout();
  return layout;
}

const KindLayout& ChLayout() {
  static const KindLayout layout = MakeChLayout();
  return layout;
}

const std::vector<KeyRange>& PersonCodeKey() {
  static const std::vector<KeyRange> key = {{10, 5}};
  return key;
}

void StoreKSRecord(std::string_view kisyu_code) {
  // Layout, code name and path function must belong to the same kind, as the shared helper cannot
  // tell them apart.
  StorePerson(RecordKS, KsLayout(), "KisyuCode", kisyu_code, &KsFilePath);
}

void StoreCHRecord(std::string_view chokyosi_code) {
  StorePerson(RecordCH, ChLayout(), "ChokyosiCode", chokyosi_code, &ChFilePath);
}

std::string GetKSField(std::string_view line, std::string_view field_name) {
  return KsLayout().Get(line, field_name);
}

std::string GetCHField(std::string_view line, std::string_view field_name) {
  return ChLayout().Get(line, field_name);
}

std::int64_t GetKSNumber(std::string_view line, std::string_view field_name, std::int64_t def) {
  return StoredNumber64(GetKSField(line, field_name), def);
}

std::int64_t GetCHNumber(std::string_view line, std::string_view field_name, std::int64_t def) {
  return StoredNumber64(GetCHField(line, field_name), def);
}

std::string FindKSRecord(std::string_view kisyu_code) {
  // The same untrimmed argument makes the path and is compared with the key range, so a shortened
  // code does not match a five-character one.
  return FindStoredLine(KsFilePath(kisyu_code), KsLayout().line_length, PersonCodeKey(), {kisyu_code});
}

std::string FindCHRecord(std::string_view chokyosi_code) {
  return FindStoredLine(ChFilePath(chokyosi_code), ChLayout().line_length, PersonCodeKey(), {chokyosi_code});
}

std::string FindJockeyByShortName(std::string_view short_name) {
  // The short name field is 8 bytes wide, so a trimmed argument longer than that matches nobody.
  return FindByShortName("KS", KsLayout(), "KisyuRyakusyo", short_name);
}

std::string FindTrainerByShortName(std::string_view short_name) {
  return FindByShortName("CH", ChLayout(), "ChokyosiRyakusyo", short_name);
}

}  // namespace kelto
