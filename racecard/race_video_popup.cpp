/*
 * Builds the popup of a race row, plays the race's video and words the outcome. MakeRaceVideoPopup
 * also stores the race in the shared hand-over variables; PrepareOpenCardFromPopup sets flags
 * alone, so it must follow that call.
 */
#include "racecard/race_video_popup.h"

#include "platform/jvlink/jvlink.h"
#include "platform/text/sj.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"

namespace kelto {

using namespace kelto::literals;

RaceVideoPopup MakeRaceVideoPopup(std::string_view race_key, std::string_view label, bool video_enabled,
                                  JVLink* jvlink, RaceVideoPopupStyle style) {
  RaceVideoPopup popup;
  if (race_key.empty()) return popup;
  const std::string key(race_key);
  popup.race_key = key;
  PopupRaceKey = key;
  // Copy counts from 1: "202407060511" splits into "2024", "0706", "05" and "11".
  OpenCardYear = Copy(key, 1, 4);
  OpenCardMonthDay = Copy(key, 5, 4);
  OpenCardJyoCD = Copy(key, 9, 2);
  OpenCardRaceNum = Copy(key, 11, 2);
  const std::string play = style == RaceVideoPopupStyle::kHorseWindow ? "レース映像を再生 ["_sj : "レース動画を再生 ["_sj;
  popup.play_caption = play + std::string(label) + "] (&R)";
  popup.open_caption = "出馬表を開く       ["_sj + std::string(label) + "] (&S)";
  // The order matters: a null data control must be ruled out before it is queried.
  popup.play_enabled = video_enabled && jvlink && jvlink->HasRaceVideo(key) > 0;
  popup.open_enabled = StrToIntDef(OpenCardJyoCD, 0) > 0;
  return popup;
}

std::string RaceVideoPlayMessage(int result) {
  if (result >= 0) return "";
  if (result == JVLink::kMaintenance) return "サーバーメンテナンス中です"_sj;
  return "再生エラー コード："_sj + IntToStr(result);
}

std::string PaddockVideoPlayMessage(int result) {
  // Caught first, because RaceVideoPlayMessage has no wording for a withdrawn paddock video.
  if (result == -1) return "対象レースが中止のため、パドック映像の公開が取消となりました"_sj;
  return RaceVideoPlayMessage(result);
}

std::string PlayRaceVideoMessage(JVLink& jvlink, const std::string& race_key) {
  if (jvlink.HasRaceVideo(race_key) <= 0) return "当該レースの映像はありません"_sj;
  return RaceVideoPlayMessage(jvlink.PlayRaceVideo(race_key));
}

void PrepareOpenCardFromPopup() {
  // All three flags are set together, so a choice left by an earlier opening cannot compete with
  // the key.
  OpenCardByKey = true;
  CardFromRaceList = false;
  CardFromSpecialEntries = false;
}

}  // namespace kelto
