#pragma once
// The race-video popup of the list windows, as plain logic: two items on a row that names a race, "レース
// 動画を再生" (plays the race's video through the data control) and "出馬表を開く" (opens a race card on it).
// The race card's past runs, the result, horse, jockey, trainer, back-test, graded-race, record-time and
// WIN5 lists all use this one popup.
//
// Entry point for a window: ShowRaceVideoPopup in racecard/ui/race_video_popup_menu.h (a right-click
// handler passes the row's race key and label). This header holds what it shows and what its items do.
//
// Every text is CP932. Message texts are shown with the error icon by the caller.
#include <string>
#include <string_view>

namespace kelto {

class JVLink;

// How the play item is worded: the horse window says "レース映像", every other list "レース動画".
enum class RaceVideoPopupStyle { kList, kHorseWindow };

struct RaceVideoPopup {
  std::string race_key;      // Year + MonthDay + JyoCD + RaceNum; "" gives no popup
  std::string play_caption;  // "レース動画を再生 [" + label + "] (&R)"
  std::string open_caption;  // "出馬表を開く       [" + label + "] (&S)"
  bool play_enabled = false;
  bool open_enabled = false;
};

// The popup of a row: sets PopupRaceKey and OpenCardYear .. OpenCardRaceNum from `race_key` (12
// characters). The play item is enabled with `video_enabled` only when `jvlink` (may be null: no data
// control, the item stays off; must outlive the call) says the race has a video; the card item when the
// key's JyoCD is a number above 0. An empty `race_key` gives an empty popup and changes nothing.
RaceVideoPopup MakeRaceVideoPopup(std::string_view race_key, std::string_view label, bool video_enabled,
                                  JVLink* jvlink, RaceVideoPopupStyle style = RaceVideoPopupStyle::kList);

// The play item: asks the data control again (the video may have gone since the popup opened), then plays.
// The message to show, or "" when it plays.
std::string PlayRaceVideoMessage(JVLink& jvlink, const std::string& race_key);

// The message of a race-video play result (PlayRaceVideo): "" for 0 or more.
std::string RaceVideoPlayMessage(int result);
// The message of a paddock-video play result (PlayVideoOfKind with kVideoPaddock): "" for 0 or more.
std::string PaddockVideoPlayMessage(int result);

// "出馬表を開く": the hand-over of a card opened on the popup's race (OpenCardByKey set, the list flags
// cleared); the caller then opens the card through the registry.
void PrepareOpenCardFromPopup();

}  // namespace kelto
