#include "records/ui/horse_record_summary_panel.h"

#include <QLabel>
#include <algorithm>

#include "platform/text/sj.h"
#include "platform/ui/fonts.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/record_widgets.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr const char* kCountNames[kRecordCategories] = {
    "lbl_ChaSogo", "lbl_ChaChuo",  "lbl_SibaSogo", "lbl_SibaRight", "lbl_SibaLeft",  "lbl_SibaOmo",  "lbl_DartSogo",
    "lbl_DartRight", "lbl_DartLeft", "lbl_DartOmo", "lbl_CrsChaku", "lbl_SameChaku", "lbl_DstChaku"};
constexpr const char* kBracketNames[6] = {"Label19", "Label20", "Label21", "Label22", "Label26", "Label29"};

// In pixels of the 12-pixel fixed-pitch font: a caption of four full-width characters is 48 wide, a count
// text " 3- 1- 0-12" 66 (a count above 99 is kept whole, so the label leaves room for more).
constexpr int kCaptionWidth = 52;
constexpr int kCountWidth = 84;
constexpr int kColumnB = 150;
// A today caption ("東京芝16", 48 wide) between "(" and "）", then its count.
constexpr int kTodayCaptionWidth = 50;
constexpr int kTodayCountX = 8 + kTodayCaptionWidth + 12;

// The panel's labels are in the fixed-pitch font, so the counts line up.
QLabel* FixedPitchLabel(QWidget* parent, const char* name, std::string_view text, const QRect& geometry) {
  QLabel* label = record_ui::MakeLabel(parent, name, geometry, text);
  label->setFont(ProgramFont("ＭＳ ゴシック"_sj, 12));
  return label;
}

}  // namespace

HorseRecordSummaryPanel::HorseRecordSummaryPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlRecordSummary"));
  const std::string_view captions[10] = {"総合成績"_sjv, "中央成績"_sjv, "中央芝"_sjv, "右回"_sjv, "左回"_sjv,
                                         "重不"_sjv,     "中央ダ"_sjv,   "右回"_sjv,   "左回"_sjv, "重不"_sjv};
  // Two columns: overall, JRA and the turf block on the left; the three today categories above the dirt
  // block on the right. The panel stands between the silks and the window's 閉じる button, so it is no
  // wider than the room left of the button.
  const QPoint places[kRecordCategories] = {{0, 0},           {0, 16},          {0, 52},          {0, 68},
                                            {0, 84},          {0, 100},         {kColumnB, 52},   {kColumnB, 68},
                                            {kColumnB, 84},   {kColumnB, 100},  {kColumnB, 0},    {kColumnB, 16},
                                            {kColumnB, 32}};
  for (int c = 0; c < kRecordCategories; ++c) {
    const QPoint at = places[c];
    if (c < 10) FixedPitchLabel(this, nullptr, captions[c], QRect(at.x(), at.y(), kCaptionWidth, 16));
    counts[static_cast<std::size_t>(c)] =
        FixedPitchLabel(this, kCountNames[c], {}, QRect(at.x() + kCaptionWidth + 2, at.y(), kCountWidth, 16));
  }
  // The today captions sit in brackets before their counts.
  QLabel** captions_today[3] = {&lbl_RaceCrs, &lbl_SameDist, &lbl_RaceDst};
  const char* caption_names[3] = {"lbl_RaceCrs", "lbl_SameDist", "lbl_RaceDst"};
  for (int i = 0; i < 3; ++i) {
    const QPoint at = places[kRecTodayCourse + i];
    brackets[static_cast<std::size_t>(2 * i)] =
        FixedPitchLabel(this, kBracketNames[2 * i], "(", QRect(at.x(), at.y(), 8, 16));
    *captions_today[i] =
        FixedPitchLabel(this, caption_names[i], {}, QRect(at.x() + 8, at.y(), kTodayCaptionWidth, 16));
    brackets[static_cast<std::size_t>(2 * i + 1)] =
        FixedPitchLabel(this, kBracketNames[2 * i + 1], "）"_sjv, QRect(at.x() + 8 + kTodayCaptionWidth, at.y(), 12, 16));
    counts[static_cast<std::size_t>(kRecTodayCourse + i)]->move(at.x() + kTodayCountX, at.y());
  }
  resize(kColumnB + kTodayCountX + kCountWidth, 116);
}

void HorseRecordSummaryPanel::ShowRecordSummary(int row_count, std::string_view course_name,
                                                std::string_view today_course_key) {
  ShowTexts(kelto::ShowRecordSummary(row_count, course_name, today_course_key));
}

void HorseRecordSummaryPanel::ShowTexts(const RecordSummaryTexts& texts) {
  for (int c = 0; c < kRecordCategories; ++c)
    counts[static_cast<std::size_t>(c)]->setText(ToQString(texts.counts[static_cast<std::size_t>(c)]));
  lbl_RaceCrs->setText(ToQString(texts.lbl_RaceCrs));
  lbl_SameDist->setText(ToQString(texts.lbl_SameDist));
  lbl_RaceDst->setText(ToQString(texts.lbl_RaceDst));
  // Each closing bracket follows its caption's text.
  QLabel* captions_today[3] = {lbl_RaceCrs, lbl_SameDist, lbl_RaceDst};
  for (int i = 0; i < 3; ++i) {
    QLabel* caption = captions_today[i];
    const int width = std::min(caption->fontMetrics().horizontalAdvance(caption->text()), kTodayCaptionWidth);
    brackets[static_cast<std::size_t>(2 * i + 1)]->move(caption->x() + width, caption->y());
  }
  for (QLabel* label : {lbl_RaceCrs, lbl_SameDist, lbl_RaceDst}) label->setVisible(texts.today_shown);
  for (QLabel* label : brackets) label->setVisible(texts.today_shown);
}

void MarkStoredHorseLabel(QLabel* label, std::string_view ketto_num) {
  if (!label || !IsStoredHorse(ketto_num)) return;
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
  label->setPalette(palette);
}

}  // namespace kelto
