/*
 * Keeps two process-wide tables, openers by form name and notice handlers tied to a QObject's
 * lifetime. Opening a window looks its name up and runs the opener; sending a notice drops entries
 * whose window is gone, then runs copies of the matching handlers. Neither table is locked, so
 * calls must stay on one thread.
 */
#include "platform/ui/window_registry.h"

#include <QObject>
#include <QPointer>
#include <map>
#include <vector>

namespace kelto {

namespace {

// The function-local static exists by the first registration, even one made during static
// initialisation; std::less<> lets find take a string_view directly.
std::map<std::string, WindowOpener, std::less<>>& Openers() {
  static std::map<std::string, WindowOpener, std::less<>> openers;
  return openers;
}

struct Answer {
  QPointer<QObject> window;
  ProgramNotice notice;
  std::function<void()> handler;
};

std::vector<Answer>& Answers() {
  static std::vector<Answer> answers;
  return answers;
}

void DropDeadAnswers() {
  auto& answers = Answers();
  std::erase_if(answers, [](const Answer& a) { return a.window.isNull(); });
}

}  // namespace

void RegisterWindowClass(std::string form_name, WindowOpener opener) {
  Openers()[std::move(form_name)] = std::move(opener);
}

bool IsWindowClassRegistered(std::string_view form_name) {
  auto it = Openers().find(form_name);
  // An empty opener counts as not registered.
  return it != Openers().end() && it->second;
}

QWidget* OpenRegisteredWindow(std::string_view form_name, QWidget* owner) {
  auto it = Openers().find(form_name);
  if (it == Openers().end() || !it->second) return nullptr;
  WindowOpener opener = it->second;  // a copy: the opener may register other classes while it runs
  return opener(owner);
}

void ClearWindowRegistry() {
  Openers().clear();
  Answers().clear();
}

void AnswerNotice(QObject* window, ProgramNotice notice, std::function<void()> handler) {
  if (!window || !handler) return;
  DropDeadAnswers();
  Answers().push_back({QPointer<QObject>(window), notice, std::move(handler)});
}

void SendNotice(ProgramNotice notice) {
  DropDeadAnswers();
  // Snapshot: handlers may add or remove answers while they run.
  std::vector<Answer> snapshot;
  for (const Answer& a : Answers())
    if (a.notice == notice) snapshot.push_back(a);
  // Each pointer is tested again just before its call, since an earlier handler may have destroyed
  // that window.
  for (const Answer& a : snapshot)
    if (!a.window.isNull()) a.handler();
}

int NoticeAnswerCount(ProgramNotice notice) {
  DropDeadAnswers();
  int n = 0;
  for (const Answer& a : Answers())
    if (a.notice == notice) ++n;
  return n;
}

}  // namespace kelto
