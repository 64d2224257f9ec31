#pragma once
// How a window with video buttons answers ProgramNotice::kVideoSettingsChanged, the settings dialog's word
// that "JRAレーシングビュアーを利用する" was turned on or off (acquire/video_settings.h): at every notice the
// window's kind is read from its caption, the new states of its buttons are worked out from its header
// labels and the data control, and `apply` sets them. A window whose caption names no video window (a
// special-registration card, a foal's window) is left as it is.
#include <QWidget>
#include <functional>
#include <string>

#include "acquire/video_settings.h"

namespace kelto {

class JVLink;

// The labels a race card or a race result names its race with; other windows give none.
struct VideoWindowLabels {
  std::string date, race, start_time;
};

// `jvlink` is the window's data control, or null for the main window's; without any every button goes
// off. It must outlive `window`. `labels` may be empty for windows without race labels.
void AnswerVideoSettingsNotice(QWidget* window, JVLink* jvlink, std::function<VideoWindowLabels()> labels,
                               std::function<void(const VideoButtonStates&)> apply);

}  // namespace kelto
