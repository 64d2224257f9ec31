#pragma once
// What the video buttons of an open window become when the user turns "JRAレーシングビュアーを利用する"
// on or off in the settings dialog. The dialog sends ProgramNotice::kVideoSettingsChanged
// (platform/ui/window_registry.h) after it has set VideoEnabled; each window with video buttons (race card,
// race result, horse window, training-video list) answers the notice through AnswerVideoSettingsNotice
// (acquire/ui/video_settings_notice.h), which calls VideoButtonsAfterSettingsChange with the window's caption
// and header labels and sets its buttons from the result.
//
// Unlike the 120 s poll, every button is asked about again, enabled or not.
#include <string>
#include <string_view>

namespace kelto {

class JVLink;

enum class VideoWindowKind {
  kOther,              // no video buttons
  kRaceCard,           // caption contains "出馬表": btnVtr, btnPdk, btnCKGet
  kRaceResult,         // else "レース結果": btnVtr
  kHorse,              // else "競走馬データ": btnMvlstGet
  kTrainingVideoList,  // else "調教映像一覧": btnUpdList
};
VideoWindowKind VideoWindowKindOf(std::string_view caption);

// The race key (Year + MonthDay + JyoCD + RaceNum) a race card's or result's labels name: the date label
// begins with the 8-digit date; the race label with the two-character course name (bytes 1-4) and the race
// number (bytes 5-6, blanks removed). With the start time "--：--" the course names 札幌, 函館, 新潟 and 中京
// stand for 札チ, 函チ, 新チ and 中チ. `race_num` gets the race-number text.
std::string RaceKeyFromLabels(std::string_view date_label, std::string_view race_label,
                              std::string_view start_time_label, std::string* race_num = nullptr);

struct VideoButtonStates {
  bool race_video = false;      // btnVtr (race card, race result)
  bool paddock_video = false;   // btnPdk (race card)
  bool training_video = false;  // btnCKGet (race card), btnMvlstGet (horse), btnUpdList (training-video list)
};

// The buttons of one window after the change. Race card and race result: with `video_enabled` the
// training-video button of a card is on from data control version 430; a race number below 1 turns the race
// and paddock buttons off without asking the data control; otherwise the race button is on when
// HasRaceVideo(key) > 0, and a card's paddock button is off below version 430, else on when
// HasVideoOfKind("01", key) > 0. Without `video_enabled` every button is off. Horse window and
// training-video list: the training-video button follows `video_enabled`. An error result of the data
// control leaves the button off.
VideoButtonStates VideoButtonsAfterSettingsChange(VideoWindowKind kind, std::string_view date_label,
                                                  std::string_view race_label, std::string_view start_time_label,
                                                  bool video_enabled, int jvlink_version, JVLink& jvlink);

}  // namespace kelto
