/*
 * Changes the weight, jockey and trainer of one runner directly in the opener's grid. Jockey and
 * trainer use the same code: each has a Half that bundles its controls, its list lines and its two
 * grid columns. A list choice or a search fills the new name and code, and Update then moves them
 * to the current labels and into the grid. Weight changes go straight from the combo box to the
 * grid. The arrow buttons step to the neighbouring row, and every later write goes to that row.
 */
#include "records/ui/runner_editor_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <utility>

#include "platform/text/sj.h"
#include "platform/ui/fonts.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/progress.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/record_widgets.h"
#include "records/local_race_search.h"
#include "records/runner_editor.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;
using record_ui::MakeButton;
using record_ui::MakeLabel;

// The grid is borrowed, not copied, so it must outlive the dialog. The row has to be a valid one
// on entry, as it is read without a range check; MoveRow checks later steps.
TfrChjEdt::TfrChjEdt(Grid* grid, int row, QWidget* parent) : QDialog(parent), grid_(grid), row_(row) {
  setObjectName(QStringLiteral("frChjEdt"));
  setWindowTitle(ToQString("斤量・騎手・調教師の編集"_sj));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFont(ProgramFont("ＭＳ Ｐゴシック"_sj, 12));
  setFixedSize(620, 440);
  move(OpenerLeft + 150, OpenerTop + 150);

  lblUban = MakeLabel(this, "lblUban", QRect(10, 10, 40, 20), "**番"_sjv, 12, true);
  lblUname = MakeLabel(this, "lblUname", QRect(54, 10, 150, 20), "", 12, true);
  lblWgt = MakeLabel(this, "lblWgt", QRect(210, 10, 40, 20), "**.*", 12, true);
  cboWgt = new QComboBox(this);
  cboWgt->setObjectName(QStringLiteral("cboWgt"));
  cboWgt->setGeometry(256, 8, 64, 22);
  for (const std::string& w : LocalRaceSearch::WeightItems()) cboWgt->addItem(ToQString(w));
  btnWgtUpd = MakeButton(this, "btnWgtUpd", "変更"_sjv, QRect(326, 8, 50, 24));
  btnUpw = MakeButton(this, "btnUpw", "↑"_sjv, QRect(500, 8, 30, 24));
  btnDnw = MakeButton(this, "btnDnw", "↓"_sjv, QRect(534, 8, 30, 24));

  // Builds one half at horizontal offset x. The pointer parameters are references, so the new
  // controls land straight in the members passed in.
  auto build_half = [this](int x, std::string_view update_text, std::string_view hint, QLineEdit*& search,
                           QLabel*& current, QLabel*& current_code, QLabel*& new_name, QLineEdit*& direct,
                           QLabel*& new_code, QPushButton*& update, QListWidget*& list) {
    MakeLabel(this, nullptr, QRect(x, 42, 30, 20), "検索"_sjv);
    search = new QLineEdit(this);
    search->setGeometry(x + 32, 40, 120, 22);
    MakeLabel(this, nullptr, QRect(x, 68, 50, 20), "[変更前]"_sjv);
    current = MakeLabel(this, nullptr, QRect(x + 52, 68, 100, 20));
    current_code = MakeLabel(this, nullptr, QRect(x + 150, 68, 40, 20));
    current_code->hide();
    MakeLabel(this, nullptr, QRect(x, 92, 50, 20), "[後]"_sjv);
    new_name = MakeLabel(this, nullptr, QRect(x + 52, 92, 100, 20));
    // Lies over the new-name label at the same x, and stays hidden until the direct entry line of
    // the list is chosen.
    direct = new QLineEdit(this);
    direct->setGeometry(x + 52, 90, 100, 22);
    direct->setMaxLength(4);
    direct->hide();
    new_code = MakeLabel(this, nullptr, QRect(x + 150, 92, 40, 20));
    new_code->hide();
    update = MakeButton(this, nullptr, update_text, QRect(x + 200, 88, 90, 26));
    update->setToolTip(ToQString(hint));
    list = new QListWidget(this);
    list->setGeometry(x, 120, 290, 240);
    list->setFont(ProgramFont("ＭＳ ゴシック"_sj, 12));
  };
  build_half(10, "騎手変更"_sjv, "変更は一覧から騎手を指定してボタンを押してください"_sjv, edtKshSch, stxtKishu, lblKshCd,
             stxtUpKishu, edtUpKishu, lblUpKshCd, btnKshUpd, lstKishu);
  build_half(316, "調教師変更"_sjv, "変更は一覧から調教師を指定してボタンを押してください"_sjv, edtChoSch, stxtChokyo,
             lblChoCd, stxtUpChokyo, edtUpChokyo, lblUpChoCd, btnChoUpd, lstChokyo);
  // Both halves come from one builder; their controls take the form's names here.
  const std::pair<QWidget*, const char*> half_names[] = {
      {edtKshSch, "edtKshSch"},     {stxtKishu, "stxtKishu"},   {lblKshCd, "lblKshCd"},
      {stxtUpKishu, "stxtUpKishu"}, {edtUpKishu, "edtUpKishu"}, {lblUpKshCd, "lblUpKshCd"},
      {btnKshUpd, "btnKshUpd"},     {lstKishu, "lstKishu"},     {edtChoSch, "edtChoSch"},
      {stxtChokyo, "stxtChokyo"},   {lblChoCd, "lblChoCd"},     {stxtUpChokyo, "stxtUpChokyo"},
      {edtUpChokyo, "edtUpChokyo"}, {lblUpChoCd, "lblUpChoCd"}, {btnChoUpd, "btnChoUpd"},
      {lstChokyo, "lstChokyo"}};
  for (const auto& [widget, name] : half_names) widget->setObjectName(QString::fromLatin1(name));
  MakeLabel(this, nullptr, QRect(10, 366, 500, 18), "※騎手（調教師）が一覧に含まれない場合"_sjv);
  MakeLabel(this, nullptr, QRect(10, 384, 500, 18), "一覧最上部の[直接入力]を選択、[変更後]欄に入力を行った後で"_sjv);
  MakeLabel(this, nullptr, QRect(10, 402, 500, 18), "騎手変更（調教師変更）ボタンを押して変更を行ってください。"_sjv);
  btnClose = MakeButton(this, "btnClose", "閉じる"_sjv, QRect(540, 404, 70, 26));

  // Filled once the controls exist, because a Half copies their pointers. The list lines are held
  // by address, so the vectors assigned further down are seen without another step.
  jockey_half_ = {edtKshSch, stxtKishu, lblKshCd, stxtUpKishu, edtUpKishu, lblUpKshCd, lstKishu, &jockeys_,
                  kLrJockey, kLrJockeyCode};
  trainer_half_ = {edtChoSch, stxtChokyo, lblChoCd, stxtUpChokyo, edtUpChokyo, lblUpChoCd, lstChokyo, &trainers_,
                   kLrTrainer, kLrTrainerCode};

  connect(btnWgtUpd, &QPushButton::clicked, this, [this] { btnWgtUpdClick(); });
  connect(btnUpw, &QPushButton::clicked, this, [this] { btnUpwClick(); });
  connect(btnDnw, &QPushButton::clicked, this, [this] { btnDnwClick(); });
  // Closing as rejected undoes nothing: each change was written to the grid when its button was
  // pressed.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(btnKshUpd, &QPushButton::clicked, this, [this] { btnKshUpdClick(); });
  connect(btnChoUpd, &QPushButton::clicked, this, [this] { btnChoUpdClick(); });
  // This signal also fires for keyboard moves, but not for a click on the row that is already
  // current.
  connect(lstKishu, &QListWidget::currentRowChanged, this, [this](int i) { lstKishuClick(i); });
  connect(lstChokyo, &QListWidget::currentRowChanged, this, [this](int i) { lstChokyoClick(i); });
  connect(edtKshSch, &QLineEdit::textChanged, this, [this] { edtKshSchChange(); });
  connect(edtChoSch, &QLineEdit::textChanged, this, [this] { edtChoSchChange(); });

  ShowRow(true);
  SilentProgress progress;
  jockeys_ = BuildPersonList(true, progress);
  trainers_ = BuildPersonList(false, progress);
  // Items are added in vector order, so list row i matches line i. ListClick and SearchChange both
  // depend on this.
  for (const std::string& l : jockeys_) lstKishu->addItem(ToQString(l));
  for (const std::string& l : trainers_) lstChokyo->addItem(ToQString(l));
  // From here on SearchChange looks up what is typed; before this the lists are not complete.
  ready_ = true;
}

// Fills the current values from row_ and leaves the new-name and new-code fields alone. MoveRow
// resets those itself.
void TfrChjEdt::ShowRow(bool opening) {
  const Grid& g = *grid_;
  const int r = row_;
  // At most the first two characters of the trimmed number are used, so a cell " 5" shows as "5番".
  lblUban->setText(ToQString(Copy(TrimSpaces(g.Cell(kLrUmaban, r)), 1, 2) + "番"_sj));
  lblUname->setText(ToQString(TrimSpaces(g.Cell(kLrName, r))));
  const std::string weight = TrimSpaces(g.Cell(kLrWeight, r));
  lblWgt->setText(ToQString(weight));
  // A weight that is not in the list: nothing chosen when the dialog opens (変更 then writes the empty
  // weight), the choice kept when stepping to another runner.
  const int w = cboWgt->findText(ToQString(weight));
  if (w >= 0 || opening) cboWgt->setCurrentIndex(w);
  stxtKishu->setText(ToQString(TrimSpaces(g.Cell(kLrJockey, r))));
  lblKshCd->setText(ToQString(TrimSpaces(g.Cell(kLrJockeyCode, r))));
  stxtChokyo->setText(ToQString(TrimSpaces(g.Cell(kLrTrainer, r))));
  lblChoCd->setText(ToQString(TrimSpaces(g.Cell(kLrTrainerCode, r))));
}

void TfrChjEdt::ListClick(const Half& h, int index) {
  // Qt reports -1 when no row is current, and that must not reach the vector.
  if (index < 0 || index >= static_cast<int>(h.lines->size())) return;
  if (index == 0) {
    // Row 0 is the direct entry line. It has no person code, so "00000" stands in, and the name is
    // emptied so that Update takes the typed text.
    h.direct->show();
    h.new_name->clear();
    h.new_code->setText(QStringLiteral("00000"));
  } else {
    h.direct->hide();
    h.new_name->setText(ToQString(ListLineName((*h.lines)[static_cast<std::size_t>(index)])));
    h.new_code->setText(ToQString(ListLineCode((*h.lines)[static_cast<std::size_t>(index)])));
  }
  // Cleared in both cases, so text typed for an earlier choice cannot be taken for the new one.
  h.direct->clear();
}

void TfrChjEdt::SearchChange(const Half& h) {
  h.direct->hide();
  if (!ready_) return;
  const int i = IncrementalSearch(*h.lines, FromQString(h.search->text()));
  // No match: the name and code chosen before stay as they are.
  if (i < 0) return;
  // Without the block, setCurrentRow would run ListClick, which fills the name in its own way and
  // opens the direct entry field when the match is row 0.
  const QSignalBlocker block(h.list);
  h.list->setCurrentRow(i);
  const std::string& line = (*h.lines)[static_cast<std::size_t>(i)];
  h.new_name->setText(ToQString(TrimSpaces(Copy(line, 32, 9))));
  h.new_code->setText(ToQString(ListLineCode(line)));
}

void TfrChjEdt::Update(const Half& h) {
  const std::string typed = TrimSpaces(FromQString(h.direct->text()));
  const std::string chosen = TrimSpaces(FromQString(h.new_name->text()));
  if (typed.empty() && chosen.empty()) return;
  // The typed name wins while its field is showing. It also wins when hidden if nothing else was
  // chosen: pick direct entry, type a name, then search without a match, and the field is hidden,
  // the chosen name is empty and the typed one is used. After a search that does match, the chosen
  // name wins over leftover typed text.
  const std::string name = h.direct->isVisible() || (!typed.empty() && chosen.empty()) ? typed : chosen;
  std::string code = TrimSpaces(FromQString(h.new_code->text()));
  // The code is emptied after each update. If direct entry is still showing and another name is
  // typed, no list click has set it again, so it falls back to "00000".
  if (code.empty()) code = "00000";
  h.current->setText(ToQString(name));
  h.current_code->setText(ToQString(code));
  // With all three emptied, a second press of the button finds nothing to apply and returns at the
  // top.
  h.new_name->clear();
  h.new_code->clear();
  h.direct->clear();
  // Name and code are written together so the two columns keep describing the same person.
  grid_->SetCell(h.name_col, row_, name);
  grid_->SetCell(h.code_col, row_, code);
}

void TfrChjEdt::lstKishuClick(int index) { ListClick(jockey_half_, index); }
void TfrChjEdt::lstChokyoClick(int index) { ListClick(trainer_half_, index); }
void TfrChjEdt::edtKshSchChange() { SearchChange(jockey_half_); }
void TfrChjEdt::edtChoSchChange() { SearchChange(trainer_half_); }
void TfrChjEdt::btnKshUpdClick() { Update(jockey_half_); }
void TfrChjEdt::btnChoUpdClick() { Update(trainer_half_); }

void TfrChjEdt::btnWgtUpdClick() {
  const std::string weight = TrimSpaces(FromQString(cboWgt->currentText()));
  lblWgt->setText(ToQString(weight));
  grid_->SetCell(kLrWeight, row_, weight);
}

void TfrChjEdt::MoveRow(int by) {
  const int next = row_ + by;
  // Row 0 and anything past the last row are refused, and the dialog stays where it is. With a row
  // count of 17 the rows 1 to 16 can be reached, so stepping up from 1 does nothing.
  if (next < 1 || next > grid_->row_count() - 1) return;
  row_ = next;
  ShowRow(false);
  for (QLineEdit* e : {edtKshSch, edtChoSch}) {
    // Clearing unblocked would start a search for the empty text and could move the list
    // selection.
    const QSignalBlocker block(e);
    e->clear();
  }
  stxtUpKishu->clear();
  stxtUpChokyo->clear();
  // Same code as for direct entry, so the previous runner's choice is not carried over to this
  // row.
  lblUpKshCd->setText(QStringLiteral("00000"));
  lblUpChoCd->setText(QStringLiteral("00000"));
}

void TfrChjEdt::btnUpwClick() { MoveRow(-1); }
void TfrChjEdt::btnDnwClick() { MoveRow(1); }

}  // namespace kelto
