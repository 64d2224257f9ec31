/*
 * Keeps maximum and position in the object and mirrors them to the bar, so progress can be counted
 * with no bar and a bar bound later picks up the current state. Text goes only to a bound label
 * and is not stored.
 */
#include "platform/ui/progress.h"

#include <QCoreApplication>
#include <QEventLoop>

#include "platform/ui/qt_text.h"

namespace kelto {
namespace {

// Pure ASCII text skips the CP932 conversion; one byte of 0x80 or above sends the whole text
// through it.
QString LabelText(const std::string& cp932) {
  bool ascii = true;
  for (char c : cp932) {
    if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
  }
  if (ascii) return QString::fromLatin1(cp932.data(), static_cast<qsizetype>(cp932.size()));
  return ToQString(cp932);
}

}  // namespace

QtProgress::QtProgress(QProgressBar* bar, QLabel* label) {
  SetBar(bar);
  SetLabel(label);
}

void QtProgress::SetBar(QProgressBar* bar) {
  bar_ = bar;
  if (bar_) {
    bar_->setRange(0, max_);
    bar_->setValue(position_);
  }
}

void QtProgress::SetLabel(QLabel* label) { label_ = label; }

void QtProgress::SetMax(int max) {
  max_ = NormalizeMax(max);
  position_ = ClampPosition(position_, max_);
  if (bar_) {
    bar_->setRange(0, max_);
    bar_->setValue(position_);
  }
}

void QtProgress::SetPosition(int position) {
  position_ = ClampPosition(position, max_);
  if (bar_) bar_->setValue(position_);
}

void QtProgress::SetText(const std::string& text) {
  if (label_) label_->setText(LabelText(text));
}

void QtProgress::Pump() {
  if (pump_interval_ms_ > 0) {
    // The first call has no valid timer and so pumps; with an interval of 50, a call 20 ms later
    // returns at once.
    if (since_pump_.isValid() && since_pump_.elapsed() < pump_interval_ms_) return;
    since_pump_.start();
  }
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace kelto
