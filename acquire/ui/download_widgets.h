#pragma once
// Small widget helpers shared by the single-purpose download dialogs (record times, hill training).
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include "acquire/dialog_bar.h"
#include "platform/ui/qt_text.h"

namespace kelto::download_widgets {

// A sunken one-line text (stxtRead, stxtExec).
inline QLabel* SunkenText(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setMinimumHeight(20);
  label->setTextFormat(Qt::PlainText);
  return label;
}

inline void SetTextIfChanged(QLabel* label, std::string_view cp932) {
  const QString text = ToQString(cp932);
  if (label->text() != text) label->setText(text);
}

// A bar and the label of its row from the logic's bar.
inline void ShowBar(QLabel* label, QProgressBar* bar, const DialogBar& state) {
  SetTextIfChanged(label, state.Text());
  if (bar->maximum() != state.Max()) bar->setRange(0, state.Max());
  if (bar->value() != state.Position()) bar->setValue(state.Position());
}

inline void SetTimerRunning(QTimer* timer, bool running) {
  if (running == timer->isActive()) return;
  if (running) {
    timer->start();
  } else {
    timer->stop();
  }
}

}  // namespace kelto::download_widgets
