#pragma once
// The record summary block of the horse window: thirteen count labels with their captions, and the pedigree
// label mark. The horse window places the panel, resets and fills the counters while it lists the past runs
// (records/horse_record_summary.h) and then calls ShowRecordSummary.
#include <QWidget>
#include <array>
#include <string_view>

#include "records/horse_record_summary.h"

class QLabel;

namespace kelto {

class HorseRecordSummaryPanel : public QWidget {
  Q_OBJECT

 public:
  explicit HorseRecordSummaryPanel(QWidget* parent = nullptr);

  // Writes the summary of RecordCounters (see kelto::ShowRecordSummary for the arguments).
  void ShowRecordSummary(int row_count, std::string_view course_name, std::string_view today_course_key);
  // Shows texts already made.
  void ShowTexts(const RecordSummaryTexts& texts);

  // lbl_ChaSogo .. lbl_DstChaku in category order.
  std::array<QLabel*, kRecordCategories> counts{};
  QLabel* lbl_RaceCrs = nullptr;
  QLabel* lbl_SameDist = nullptr;
  QLabel* lbl_RaceDst = nullptr;
  // The brackets around the three captions: Label19 / Label20, Label21 / Label22, Label26 / Label29.
  std::array<QLabel*, 6> brackets{};
};

// A pedigree label of a horse that has a stored UM line turns navy and bold; otherwise it keeps its font.
// FileError when the horse's file cannot be read.
void MarkStoredHorseLabel(QLabel* label, std::string_view ketto_num);

}  // namespace kelto
