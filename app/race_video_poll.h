#pragma once
// The race-video poll: which open race cards and race results have a race (and paddock) video, so that
// their video buttons can be enabled. The main window runs it every 120 s while both video settings are on.
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

class JVLink;

// What the poll reads and sets of one child window.
struct VideoPollWindow {
  std::string caption;
  std::string lbl_Date;     // begins with the 8-digit date
  std::string lbl_RaceNum;  // two-character course name, then the 2-digit race number
  std::string lbl_h_time;   // "--：--" when the race has no start time (a local meeting at a JRA course)
  bool btnVtr_enabled = false;
  bool btnPdk_enabled = false;  // race cards only
};

enum class VideoPollKind { kSkip, kRaceCard, kRaceResult };

// A race card when the caption contains "出馬表", else a race result when it contains "レース結果".
VideoPollKind VideoPollKindOf(std::string_view caption);

// The race key (Year + MonthDay + JyoCD + RaceNum) the window's labels name. The course names 札幌, 函館,
// 新潟 and 中京 stand for 札チ, 函チ, 新チ and 中チ when the start time reads "--：--". `race_num` gets
// the race-number text (bytes 5-6 of the race label, blanks removed).
std::string VideoPollRaceKey(const VideoPollWindow& window, std::string* race_num = nullptr);

// Polls every window in turn: a window without a valid race number gets its buttons disabled and is not
// asked about; a disabled race-video button is enabled when the data control has the race's video; on a
// race card the paddock button stays disabled below data control version 430, else it is enabled when the
// paddock video exists. An enabled button is not asked about again.
void PollRaceVideoAvailability(std::vector<VideoPollWindow*>& windows, JVLink& jvlink, int jvlink_version);

}  // namespace kelto
