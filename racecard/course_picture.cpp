/*
 * Builds the course key of a card's race from its race key and stored course data, then reads such
 * a key back by position to make the window caption. Key order and widths must therefore agree in
 * both functions. Failed picture requests are turned into message texts separately.
 */
#include "racecard/course_picture.h"

#include "platform/jvlink/jvlink.h"
#include "platform/text/sj.h"
#include "store/code_tables.h"
#include "store/course_codes.h"
#include "store/cp932_find.h"
#include "store/race_kinds.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

std::string CourseImageKey;

std::string CourseImageKeyOfCard(const RaceCard& card, std::string_view caption) {
  const CardRaceKey key = GetCardRaceKey(card);
  const int jyo = StrToIntDef(key.jyo_cd, 0);
  if (jyo < 1 || jyo > 10) return "";
  const StoredTrackAndDistance stored =
      ReadTrackAndDistance(key, ContainsOnCharBoundary(caption, "特別登録"_sjv));
  return key.year + key.month_day + key.jyo_cd + stored.kyori + stored.track_cd;
}

std::string CourseWindowCaption(std::string_view course_key) {
  const std::string key(course_key);
  const std::string jyo_cd = Copy(key, 9, 2), kyori = Copy(key, 11, 4), track_cd = Copy(key, 15, 2);
  // Two bytes are one CP932 character, so this takes the leading surface character of the course
  // text. An unmatched one leaves "----" in the caption.
  const std::string first = Copy(CourseKeyText(track_cd, kyori), 1, 2);
  std::string surface = "----";
  if (first == "芝"_sjv) surface = "芝"_sj;
  else if (first == "ダ"_sjv) surface = "ダート"_sj;
  else if (first == "障"_sjv) surface = "障害"_sj;
  std::string suffix;
  if (track_cd == "12" || track_cd == "18") suffix = "外"_sj;
  else if (track_cd == "10" || track_cd == "29") suffix = "直"_sj;
  return "コース図 - "_sj + CourseCodeToName(jyo_cd) + surface + kyori + "m" + suffix;
}

std::string CourseImageMessage(int result) {
  if (result == JVLink::kMaintenance) return "サーバーメンテナンス中です"_sj;
  if (result == -502) return "ダウンロードに失敗しました"_sj;
  // Both ends count: -411 and -431 are server errors, while -410 falls through to the general
  // error code text.
  if (result >= -431 && result <= -411) return "サーバーエラー："_sj + IntToStr(result);
  if (result == -1) return "該当レースがないため、画像を取得できません"_sj;
  return "エラーコード："_sj + IntToStr(result);
}

}  // namespace kelto
