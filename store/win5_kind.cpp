/*
 * Lays out, stores and looks up one line per WIN5 day. The layout is built once and supplies the
 * units, field positions and line length the other functions work with. Storing puts the built
 * line into its year's file under its date; a lookup returns that line, from which the field
 * reader cuts single values.
 */
#include "store/win5_kind.h"

#include <stdexcept>

#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

namespace {

KindLayout MakeWfLayout() {
  LayoutBuilder b("WF", 7215, 7213);
  // The widths fix the positions: DataKubun (1) and MakeDate (8) put Year at 10 and MonthDay at
  // 14. DayKey and StoreWFRecord repeat these as plain numbers, so a width changed before them
  // must be changed there too.
  b.Field("DataKubun", 1)
      .Field("MakeDate", 8)
      .Field("Year", 4)
      .Field("MonthDay", 4)
      .Field("reserved1", 2)
      .Group("RaceInfo", 5, {2, 2, 2, 2})
      .Field("reserved2", 6)
      .Field("Hatsubai_Hyo", 11)
      .Group("YukoHyoInfo", 5, {11})
      .Field("HenkanFlag", 1)
      .Field("FuseiritsuFlag", 1)
      .Field("TekichunashiFlag", 1)
      .Field("COShoki", 15)
      .Field("COZanDaka", 15)
      .Group("PayInfo", 243, {10, 9, 10});
  return b.Build();
}

// Year + MonthDay.
const std::vector<KeyRange>& DayKey() {
  static const std::vector<KeyRange> key = {{10, 4}, {14, 4}};
  return key;
}

}  // namespace

const KindLayout& WfLayout() {
  static const KindLayout layout = MakeWfLayout();
  return layout;
}

void StoreWFRecord(std::string_view year, std::string_view /*month_day*/) {
  const KindLayout& layout = WfLayout();
  const std::string line = BuildStoredLine(RecordWF, layout.units);
  // Tested before the year, so a layout mismatch throws even when the record would be skipped.
  if (static_cast<int>(line.size()) != layout.line_length) throw std::logic_error("WF line of the wrong length");
  const std::string path = WfFilePath(year);
  if (path.empty()) {
    ++SkippedKeyRecords;
    return;
  }
  // One range of 8 from 10 covers the same bytes as DayKey's two ranges of 4.
  UpsertStoredLine(path, line, {{10, 8}});
}

std::string GetWFField(std::string_view line, std::string_view field_name, int index, std::string_view /*key*/) {
  const FieldSpec* f = WfLayout().Find(field_name);
  if (!f) return "";
  if (f->count <= 1) return Copy(line, f->start, f->length);
  return WfLayout().Get(line, field_name, index);  // "" outside the item range
}

std::string FindWFRecord(std::string_view year, std::string_view month_day) {
  return FindStoredLine(WfFilePath(year), WfLayout().line_length, DayKey(), {year, month_day});
}

}  // namespace kelto
