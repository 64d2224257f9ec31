#pragma once
// Small widget helpers shared by the download dialogs (data, record times, hill training, data conversion)
// and the rebuild dialogs of the update menu.
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <string>
#include <string_view>

#include "acquire/dialog_bar.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/plain_text.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "store/text_helpers.h"

namespace kelto {
class JVLink;
}  // namespace kelto

namespace kelto::download_widgets {

// A sunken one-line text (stxtRead, stxtExec).
inline QLabel* SunkenText(QWidget* parent) {
  auto* label = NewLabel(parent);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setMinimumHeight(20);
  return label;
}

inline void SetTextIfChanged(QLabel* label, std::string_view cp932) {
  const QString text = ToQString(cp932);
  if (label->text() != text) label->setText(text);
}

// A bar from the logic's bar.
inline void ShowBarOnly(QProgressBar* bar, const Progress& state) {
  if (bar->maximum() != state.Max()) bar->setRange(0, state.Max());
  if (bar->value() != state.Position()) bar->setValue(state.Position());
}

// A bar and the label of its row from the logic's bar (a DialogBar or a bar of the same shape).
template <typename Bar>
void ShowBar(QLabel* label, QProgressBar* bar, const Bar& state) {
  SetTextIfChanged(label, state.Text());
  ShowBarOnly(bar, state);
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
  lblDownload = NewLabel(parent);
  prgDownload = new QProgressBar(parent);
  lblRead = NewLabel(parent);
  prgJVRead = new QProgressBar(parent);
  lblDownload->setObjectName(QStringLiteral("lblDownload"));
  prgDownload->setObjectName(QStringLiteral("prgDownload"));
  lblRead->setObjectName(QStringLiteral("lblRead"));
  prgJVRead->setObjectName(QStringLiteral("prgJVRead"));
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

// A run started from a button: nothing while one already works (the dialog is busy); else the pump starts
// afresh and `run` works with the dialog marked busy.
inline void StartRun(QWidget* dialog, qint64& last_pump_ms, const std::function<void()>& run) {
  BusyGuard guard(dialog);
  if (!guard.entered()) return;
  last_pump_ms = -1;
  run();
}

// A date picker's day from a YYYYMMDD text (today for a blank or impossible one), and back.
inline QDate DateOfYmd(const std::string& ymd) {
  DateTime d;
  if (!ParseYmd(ymd, d)) return QDate::currentDate();
  return QDate(d.year, d.month, d.day);
}

inline std::string YmdOfDate(const QDate& date) {
  DateTime d;
  d.year = date.year();
  d.month = date.month();
  d.day = date.day();
  return DateToYmd(d);
}

// Where the start and cancel buttons of a run row stand: in one place (only one of them shows) or side by side.
enum class StartCancelPlace { kShared, kSideBySide };

// The run row, right-aligned: start, cancel, "閉じる", each calling its handler; added to `root`.
inline void AddStartCancelCloseRow(QVBoxLayout* root, QWidget* parent, std::string_view start_text,
                                   std::string_view cancel_text, StartCancelPlace place, QPushButton*& start,
                                   QPushButton*& cancel, QPushButton*& close, const std::function<void()>& on_start,
                                   const std::function<void()>& on_cancel, const std::function<void()>& on_close) {
  using namespace kelto::literals;
  start = new QPushButton(ToQString(start_text), parent);
  cancel = new QPushButton(ToQString(cancel_text), parent);
  close = new QPushButton(ToQString("閉じる"_sjv), parent);
  for (QPushButton* button : {start, cancel, close}) {
    button->setAutoDefault(false);
    button->setMinimumWidth(88);
  }
  if (place == StartCancelPlace::kShared) {
    auto* buttons = new QGridLayout;
    buttons->setColumnStretch(0, 1);
    buttons->addWidget(start, 0, 1);
    buttons->addWidget(cancel, 0, 1);
    buttons->addWidget(close, 0, 2);
    root->addLayout(buttons);
  } else {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {start, cancel, close}) buttons->addWidget(button);
    root->addLayout(buttons);
  }
  QObject::connect(start, &QPushButton::clicked, parent, on_start);
  QObject::connect(cancel, &QPushButton::clicked, parent, on_cancel);
  QObject::connect(close, &QPushButton::clicked, parent, on_close);
}

// A timer of the dialog calling `on_timeout` every `interval_ms` (started by the logic's state).
inline QTimer* NewTimer(QObject* parent, int interval_ms, const std::function<void()>& on_timeout) {
  auto* timer = new QTimer(parent);
  timer->setInterval(interval_ms);
  QObject::connect(timer, &QTimer::timeout, parent, on_timeout);
  return timer;
}

// Binds a download logic's message box and pump: before a message the widgets show the state that raised it.
template <typename Outside>
void BindMessageAndPump(Outside& outside, QWidget* dialog, const std::function<void()>& show,
                        const std::function<void()>& pump) {
  outside.message = [dialog, show](const std::string& text, MessageIcon icon) {
    show();
    ShowMessage(text, icon, MessageButtons::kOk, dialog);
  };
  outside.pump = pump;
}

// Registers `form_name` as a modal dialog that `show` creates, shows and releases, owned by the opener (the
// main window when there is none).
inline void RegisterModalDialog(std::string form_name, JVLink& jvlink, void (*show)(JVLink&, QWidget*)) {
  RegisterWindowClass(std::move(form_name), [&jvlink, show](QWidget* owner) -> QWidget* {
    show(jvlink, owner ? owner : frmTop);
    return nullptr;
  });
}

}  // namespace kelto::download_widgets
