#pragma once
// Small widget helpers shared by the single-purpose download dialogs (record times, hill training).
#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFrame>
#include <QVBoxLayout>
#include <functional>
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

// The download and read rows: a label over a bar each, added to `root`.
inline void AddBarRows(QVBoxLayout* root, QWidget* parent, QLabel*& lblDownload, QProgressBar*& prgDownload,
                       QLabel*& lblRead, QProgressBar*& prgJVRead) {
  lblDownload = new QLabel(parent);
  prgDownload = new QProgressBar(parent);
  lblRead = new QLabel(parent);
  prgJVRead = new QProgressBar(parent);
  for (QProgressBar* bar : {prgDownload, prgJVRead}) {
    bar->setTextVisible(false);
    bar->setFixedHeight(16);
  }
  root->addWidget(lblDownload);
  root->addWidget(prgDownload);
  root->addWidget(lblRead);
  root->addWidget(prgJVRead);
}

// A run's pump: at most every 20 ms the dialog is shown afresh (`show`) and events are processed, so a
// cancel click waits no longer. `last_ms` is the dialog's own (-1 before a run).
inline void ThrottledPump(qint64& last_ms, const std::function<void()>& show) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (last_ms >= 0 && now - last_ms < 20) return;
  last_ms = now;
  show();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace kelto::download_widgets
