/*
 * Carries one runner's corrections from the opener's grid row into an edit form and from there
 * into the stored SE line. UdtEditFromHandover copies the texts out of the global hand-over block
 * and keeps a pointer to that block. SaveUdtEdit turns the edits into fixed-width texts through
 * BuildUdtEditValues, finds the line by date, course, race and horse, and writes it back at its
 * own offset. The grid row is updated last, so it shows new values only after the write has
 * returned.
 */
#include "records/result_edit.h"

#include <stdexcept>

#include "platform/fs/files.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "records/race_result.h"
#include "store/course_codes.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// The ranges of the stored line a save rewrites (1-based byte, length).
constexpr int kJockeyPos = 305, kJockeyLen = 8;
constexpr int kPositionsPos = 352, kPositionsLen = 6;
constexpr int kLast3fPos = 389, kLast3fLen = 3;

// An edit's text read as an integer; -1 when it is no number.
int EditNumber(const std::string& text) { return StrToIntDef(TrimSpaces(text), -1); }

}  // namespace

// A kind other than "一覧" is treated as the result window. The form's source points at the global
// block itself, so a save uses the grid and row the block holds at that moment.
UdtEditForm UdtEditFromHandover() {
  UdtEditForm f;
  f.kind = RaceEditOpenKind;
  const bool from_horse = f.kind == "一覧"_sjv;
  RaceEditSource& s = from_horse ? RaceEditFromHorse : RaceEditFromResult;
  f.source = s.grid ? &s : nullptr;
  f.stxtRDate = s.date;
  f.stxtKishu = s.jockey;
  f.lbl_ktn = s.ketto_num;
  if (from_horse) {
    f.top = OpenerTop + 80;
    f.left = OpenerLeft + 240;
    f.Label4 = "レース名"_sj;
    f.stxtCrs = s.course_name;
    f.stxtRnum = s.race_num;
    f.stxtRName = s.race_name;
  } else {
    f.top = OpenerTop + 60;
    f.left = OpenerLeft + 100;
    f.Label4 = "馬名"_sj;
    // The result window hands over course and race number as one text: "福島03" gives the course
    // "福島" (4 bytes) and the race "03".
    f.stxtCrs = Copy(s.race_num, 1, 4);
    f.stxtRnum = Copy(s.race_num, 5, 2);
    f.stxtRName = s.horse_name;
  }
  // Only the first four characters count: "35.2(--.-)" gives "35" and "2". An unknown "--.-" gives
  // "--" and "-", which a save reads as unknown again.
  const std::string time = Copy(s.last3f_text, 1, 4);
  f.edtLH = Copy(time, 1, 2);
  f.edtLH2 = Copy(time, 4, 1);
  f.edtPos2 = Copy(s.positions_text, 1, 2);
  f.edtPos3 = Copy(s.positions_text, 3, 2);
  f.edtPos4 = Copy(s.positions_text, 5, 2);
  return f;
}

UdtEditValues BuildUdtEditValues(const UdtEditForm& form) {
  UdtEditValues v;
  // A name longer than the field is cut on a character boundary: the line must keep its length.
  v.jockey_field = PadRight(CutToWidth(TrimSpaces(form.stxtKishu), kJockeyLen), kJockeyLen);

  const std::string seconds_text = TrimSpaces(form.edtLH);
  const std::string tenths_text = TrimSpaces(form.edtLH2);
  // Only two digits of seconds and one of tenths fit the stored field.
  const bool seconds_known = EditNumber(seconds_text) >= 30 && IsDigitsPiece(seconds_text, 2);
  const std::string s = seconds_known ? seconds_text : std::string("--");
  const bool tenths_known = seconds_known && EditNumber(tenths_text) >= 0 && tenths_text.size() == 1;
  const std::string t = tenths_known ? tenths_text : std::string("-");
  v.shown_last3f = s + "." + t;
  v.stored_last3f = (seconds_known ? s : std::string("00")) + (tenths_known ? t : std::string("0"));

  for (const std::string* edit : {&form.edtPos2, &form.edtPos3, &form.edtPos4}) {
    const int n = EditNumber(*edit);
    // Each corner gives exactly two digits, so the field keeps its 6 bytes: "5" becomes "05",
    // while blank, 0 and 100 become "00" and are shown as "**".
    const std::string two = (n < 0 || n > 99) ? std::string("00") : ZeroPadded(n, 2);
    v.stored_positions += two;
    v.shown_positions += two == "00" ? std::string("**") : two;
  }
  return v;
}

UdtSaveOutcome SaveUdtEdit(UdtEditForm& form) {
  const UdtEditValues v = BuildUdtEditValues(form);
  const std::string jyo_cd = CourseNameToCode(form.stxtCrs);
  const std::string path = SeFilePath(Copy(form.stxtRDate, 1, 4), Copy(form.stxtRDate, 5, 4), jyo_cd);
  if (path.empty() || !FileExists(path)) return UdtSaveOutcome::kNoFile;
  const std::optional<std::string> content = ReadFileIfExists(path);
  if (!content) return UdtSaveOutcome::kNoFile;

  // The key is compared untrimmed with the joined stored fields, so the race number must have its
  // two digits.
  const std::string wanted = form.stxtRDate + jyo_cd + form.stxtRnum + form.lbl_ktn;
  const std::size_t length = static_cast<std::size_t>(kSeLineLength);
  // Steps by whole lines; a shorter rest at the end of the file is not looked at.
  for (std::size_t at = 0; at + length <= content->size(); at += length) {
    const std::string_view line = std::string_view(*content).substr(at, length);
    // A block that does not end a line is out of step with the file: it is no runner's line.
    if (line[length - 2] != '\r' || line[length - 1] != '\n') break;
    if (GetSEField(line, "Year") + GetSEField(line, "MonthDay") + GetSEField(line, "JyoCD") +
            GetSEField(line, "RaceNum") + GetSEField(line, "KettoNum") != wanted)
      continue;
    std::string patched(line);
    // The positions count from 1 and replace counts from 0. Each new text has the length of the
    // range it replaces, so the later ranges stay in place.
    patched.replace(kJockeyPos - 1, kJockeyLen, v.jockey_field);
    patched.replace(kPositionsPos - 1, kPositionsLen, v.stored_positions);
    patched.replace(kLast3fPos - 1, kLast3fLen, v.stored_last3f);
    if (patched.size() != length) throw std::logic_error("stored-result patch changed the line length");
    WriteAt(path, static_cast<std::int64_t>(at), patched);

    if (RaceEditSource* s = form.source; s && s->grid) {
      if (form.kind == "一覧"_sjv) {
        // The added "(--.-)" lies behind the four characters UdtEditFromHandover reads from a last
        // 3F text.
        s->grid->SetCell(17, s->row, v.shown_last3f + "(--.-)");
        s->grid->SetCell(18, s->row, v.shown_positions);
      } else {
        s->grid->SetCell(kRsPositions, s->row, v.shown_positions);
        s->grid->SetCell(kRsLast3f, s->row, v.shown_last3f);
      }
    }
    return UdtSaveOutcome::kSaved;
  }
  return UdtSaveOutcome::kNoLine;
}

std::string UdtNothingStoredMessage() {
  return "該当するレースデータが見つかりません。"_sj + "\r\n" + "入力した内容は保存されていません。"_sj;
}

}  // namespace kelto
