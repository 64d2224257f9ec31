#include "records/ui/horse_record_summary_panel.h"

#include <QLabel>

#include "platform/text/sj.h"
#include "platform/ui/fonts.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/qt_text.h"

namespace kelto {

using namespace kelto::literals;

namespace {

constexpr const char* kCountNames[kRecordCategories] = {
    "lbl_ChaSogo", "lbl_ChaChuo",  "lbl_SibaSogo", "lbl_SibaRight", "lbl_SibaLeft",  "lbl_SibaOmo",  "lbl_DartSogo",
    "lbl_DartRight", "lbl_DartLeft", "lbl_DartOmo", "lbl_CrsChaku", "lbl_SameChaku", "lbl_DstChaku"};
constexpr const char* kBracketNames[6] = {"Label19", "Label20", "Label21", "Label22", "Label26", "Label29"};

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
  auto* label = NewLabel(text, parent);
  label->setObjectName(name);
  label->setGeometry(geometry);
  label->setFont(ProgramFont("ＭＳ ゴシック"_sj, 12));
  return label;
}

}  // namespace

HorseRecordSummaryPanel::HorseRecordSummaryPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlRecordSummary"));
  const std::string_view captions[10] = {"総合成績"_sjv, "中央成績"_sjv, "中央芝"_sjv, "右回"_sjv, "左回"_sjv,
                                         "重不"_sjv,     "中央ダ"_sjv,   "右回"_sjv,   "左回"_sjv, "重不"_sjv};
  // Two columns: overall and JRA, then turf and dirt with their splits, then the three today categories.
  const QPoint places[kRecordCategories] = {{0, 0},    {0, 16},   {0, 36},   {0, 52},   {0, 68},
                                            {0, 84},   {170, 36}, {170, 52}, {170, 68}, {170, 84},
                                            {170, 0},  {340, 0},  {340, 16}};
  for (int c = 0; c < kRecordCategories; ++c) {
    const QPoint at = places[c];
    if (c < 10) MakeLabel(this, QString(), ToQString(captions[c]), QRect(at.x(), at.y(), 64, 16));
    counts[static_cast<std::size_t>(c)] =
        MakeLabel(this, QString::fromLatin1(kCountNames[c]), QString(), QRect(at.x() + 66, at.y(), 96, 16));
  }
  // The today captions sit in brackets before their counts.
  counts[kRecTodayCourse]->move(places[kRecTodayCourse].x() + 84, places[kRecTodayCourse].y());
  const QPoint today[3] = {{170, 0}, {340, 0}, {340, 16}};
  QLabel** captions_today[3] = {&lbl_RaceCrs, &lbl_SameDist, &lbl_RaceDst};
  const char* caption_names[3] = {"lbl_RaceCrs", "lbl_SameDist", "lbl_RaceDst"};
  for (int i = 0; i < 3; ++i) {
    brackets[static_cast<std::size_t>(2 * i)] =
        MakeLabel(this, QString::fromLatin1(kBracketNames[2 * i]), QStringLiteral("("), QRect(today[i].x(), today[i].y(), 8, 16));
    *captions_today[i] =
        MakeLabel(this, QString::fromLatin1(caption_names[i]), QString(), QRect(today[i].x() + 8, today[i].y(), 64, 16));
    brackets[static_cast<std::size_t>(2 * i + 1)] = MakeLabel(this, QString::fromLatin1(kBracketNames[2 * i + 1]),
                                                              ToQString("）"_sjv), QRect(today[i].x() + 72, today[i].y(), 12, 16));
    if (i > 0) counts[static_cast<std::size_t>(kRecTodayCourse + i)]->move(today[i].x() + 84, today[i].y());
  }
  resize(520, 100);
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
