#pragma once
// The program's one vocabulary for JV-Data race and runner codes, and the background colours of race-card
// cells. Every function takes texts and returns a text (or a colour); none fails: a code outside a table
// gives "", "**" (going, weather) or "??" (surface), and a colour falls back to white.
//
// Codes are compared as whole texts byte for byte. Where a rule reads "the number of a code" it is the
// decimal integer value, 0 when the text is not an integer. DateYmd is a race date YYYYMMDD: a race before
// 20190601 (also an empty date) uses the prize-money class wording, a later one the win-class wording.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/grid.h"

namespace kelto {

// ---- race type and condition ----------------------------------------------------------------------------

// "サラ系４歳以上 ２勝クラス": long type, one half-width space (always), condition.
std::string RaceClassLongText(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view date_ymd);
// "３歳上500万以下", "２歳OPEN".
std::string RaceClassText(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view date_ymd);
// As RaceClassText with the list's prize wording "500万下".
std::string RaceClassTextList(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view date_ymd);
// As RaceClassTextList with the type part always 6 bytes (bytes 1-6 the age group, the rest the condition).
// The third argument is not read.
std::string RaceClassTextPadded(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view unused,
                                std::string_view date_ymd);
// "３上500万", "２歳1勝ｸﾗｽ" (half-width class words).
std::string RaceClassTextNarrow(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view date_ymd);
// "３上500万", "４上ＯＰ", "３歳１勝級".
std::string RaceClassTextShort(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view date_ymd);

// Race symbols from characters 1 and 3 of KigoCD ("(混)(指)"); unknown parts are empty.
std::string RaceSymbolText(std::string_view kigo_cd);
// Sex limit from character 2 of KigoCD (牡, 牝, 牡・ｾﾝ, 牡・牝); "" otherwise.
std::string SexLimitText(std::string_view kigo_cd);

// ---- grades ---------------------------------------------------------------------------------------------

// Ｇ１ .. Ｇ３, 重賞, OPEN, J・G1 .. J・G3, L for open races (JyokenCD5 "999"; "000" knows Ｇ１ .. OPEN only);
// "" otherwise. "Jpn1" for a grade-A race whose short name is one of the JBC races or the MCS Nanbu Cup.
std::string GradeText(std::string_view jyoken_cd5, std::string_view grade_cd, std::string_view race_name);
// The race list's tag of two or three characters: G1 G2 G3 重 OP L, JG1 .. JG3, the class ("500", "2勝"),
// "" for newcomer and maiden races; "Jpn1" by the same rule as GradeText.
std::string GradeClassShortText(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view grade_cd,
                                std::string_view race_name, std::string_view date_ymd);
// The class label of the class-point tables: age part (障害 ２歳 ３歳 古馬 or "") then class part
// (新馬 未出走 未勝利, "500" .. "1600", Ｇ１ .. OPEN リステッド, Jpn1 .. Jpn3 地方重 地方OP). No date switch.
std::string RaceClassGradeText(std::string_view syubetu_cd, std::string_view jyoken_cd5, std::string_view grade_cd);

// ---- small tables -----------------------------------------------------------------------------------------

std::string WeightRuleText(std::string_view jyuryo_cd);    // ハンデ 別定 馬齢 定量; ""
std::string SexText(std::string_view sex_cd);              // 牡 牝 ｾﾝ; ""
std::string SexCode(std::string_view sex_text);            // 牡 "1", 牝 "2", ｾﾝ or セ "3"; ""
std::string GoingText(std::string_view baba_cd);           // 良 稍 重 不; "**"
std::string_view GoingTextView(std::string_view baba_cd);  // the same text, as a view of the table
std::string WeatherText(std::string_view tenko_cd);        // 晴 曇 雨 小雨 雪 小雪; "**"
std::string CoatColorText(std::string_view keiro_cd);      // 栗毛 .. 白毛; ""
std::string CoatColorShort(std::string_view keiro_cd);     // 栗 .. 白; ""
std::string StableRegionText(std::string_view tozai_cd);   // 美浦 栗東 地方 海外; ""
std::string TrainingCentreText(std::string_view tresen_kubun);  // "0" 美浦, "1" 栗東; "----"

// ---- surface and distance ---------------------------------------------------------------------------------

// TrackCD 10-22 turf, 23-29 dirt, 51-59 jump; anything else (a text that is not a number too) none of them.
// Kyori is copied unchanged.
std::string TrackDistanceText(std::string_view track_cd, std::string_view kyori);  // 芝1600m, ダート1200m, ??2000m
// The course key of the standard-time tables and every figure routine: 芝, ダ, 障 or "??", then Kyori
// (six bytes for a four-digit distance).
std::string CourseKeyText(std::string_view track_cd, std::string_view kyori);
// Its first two bytes: 芝, ダ, 障 or "??".
std::string_view CourseSurfaceText(std::string_view track_cd);

// ---- cell colours (0xRRGGBB) ------------------------------------------------------------------------------

std::uint32_t FrameColor(std::string_view frame_number);  // "1" .. "8"; anything else white
std::uint32_t PlaceColor(std::string_view place);         // "01" .. "03"; anything else white
std::uint32_t FigureColor(std::string_view figure);       // 100 and up yellow, 90-99 sky blue, else white
// A frame-number cell: FrameColor as its background, white text for frames "2" and "4", black for the others.
// The colour of a frame "1" to "8" (frame 1's white too) is kept when the cell is the chosen one, so that
// no frame passes for another.
void ApplyFrameStyle(std::string_view frame_number, CellStyle& style);

}  // namespace kelto
