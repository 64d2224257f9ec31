#pragma once
// How windows open each other without including one another's folders.
//
// Each window class registers, under its form name ("TfrUmaRes", "TfrRcSel", ...), how it is opened. An
// opener sets the hand-over variables of that window first (store/window_handover.h), then asks the
// registry by name. A window class that is not built yet is simply not registered: OpenRegisteredWindow
// returns nullptr and the control that would open it stays disabled (IsWindowClassRegistered).
//
// Program-wide notices (the race list must refresh, the video settings changed) are answered by the open
// windows that care: a window subscribes while it lives and is dropped when it is destroyed.
//
// Everything runs on the UI thread.
#include <functional>
#include <string>
#include <string_view>

class QObject;
class QWidget;

namespace kelto {

// Creates the window, shows it and returns it (a modal dialog runs and is released inside; it may return
// nullptr then). `owner` is the window it belongs to (nullptr: the main window / the application).
using WindowOpener = std::function<QWidget*(QWidget* owner)>;

// Registers (or replaces) the opener of a form name.
void RegisterWindowClass(std::string form_name, WindowOpener opener);
bool IsWindowClassRegistered(std::string_view form_name);
// Opens the window of a form name; nullptr when no such window class is registered.
QWidget* OpenRegisteredWindow(std::string_view form_name, QWidget* owner = nullptr);
// Forgets every registration (tests).
void ClearWindowRegistry();

enum class ProgramNotice {
  kRaceListRefresh,       // new data arrived: the race list refills its lists
  kVideoSettingsChanged,  // VideoEnabled / VideoPollEnabled changed: video buttons follow
  kSireAuxDataBuilt,      // the sire auxiliary data are complete: the sire ranking drops its build offer
};

// `window` answers `notice` with `handler` until it is destroyed.
void AnswerNotice(QObject* window, ProgramNotice notice, std::function<void()> handler);
// Calls every live answer of `notice`, in the order they were registered. A handler may open or close
// windows; answers registered meanwhile are not called for this notice.
void SendNotice(ProgramNotice notice);
// Number of live answers of a notice (tests and callers that want to know whether anyone listens).
int NoticeAnswerCount(ProgramNotice notice);

}  // namespace kelto
