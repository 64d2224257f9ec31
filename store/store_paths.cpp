/*
 * Turns record keys such as a date, course code, horse number or breeder code into the path of the
 * file that holds the record. Each path function checks its key pieces first, gives "" when one
 * fails, and only then cuts them up and joins them to the root folder, so callers must test for ""
 * before using the result. The roots DataDir and MarkDir are shared state read again at each call;
 * they must be set beforehand and end with a separator, because none is added after them. Nothing
 * here looks at the disk or creates a folder.
 */
#include "store/store_paths.h"

#include <initializer_list>

#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

// The length must match exactly, so a short or space-padded piece fails instead of shifting the
// characters cut from it later. The explicit range test doesn't depend on the locale and copes
// with the negative char values of double-byte text. An empty piece with width 0 passes.
bool IsDigitsPiece(std::string_view s, std::size_t width) {
  if (s.size() != width) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Only ASCII letters and digits pass, so a slash, dot, space or double-byte character in a code
// never becomes part of a path.
bool IsAlnumPiece(std::string_view s, std::size_t width) {
  if (s.size() != width) return false;
  for (char c : s)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

bool IsYearFolderName(std::string_view name) {
  // The empty test is needed because IsDigitsPiece would accept an empty name at width 0. The
  // value test then turns down names such as "0000". The number of digits is left open.
  return !name.empty() && IsDigitsPiece(name, name.size()) && StrToIntDef(name, 0) > 0;
}

namespace {

// Checked pieces only ever reach a path; an unset data folder would make every path relative to the
// working folder, so it gives no path either.
bool DayOk(std::string_view year, std::string_view month_day) {
  // This checks form, not the calendar: "1399" passes as a month and day, so functions that pick a
  // group from the month or day must have a result for values out of range.
  return !DataDir.empty() && IsDigitsPiece(year, 4) && IsDigitsPiece(month_day, 4);
}
bool CourseOk(std::string_view jyo_cd) { return IsAlnumPiece(jyo_cd, 2); }
bool HorseOk(std::string_view ketto_num) { return !DataDir.empty() && IsDigitsPiece(ketto_num, 10); }
bool CodeOk(std::string_view code, std::size_t width) { return !DataDir.empty() && IsAlnumPiece(code, width); }

std::string_view Month(std::string_view month_day) { return CopyView(month_day, 1, 2); }

// The pieces one after another, in one allocation: a path is built for every lookup.
std::string JoinPieces(std::initializer_list<std::string_view> pieces) {
  std::size_t size = 0;
  for (const std::string_view p : pieces) size += p.size();
  std::string joined;
  joined.reserve(size);
  for (const std::string_view p : pieces) joined.append(p);
  return joined;
}

// Course codes may hold letters. One that is not a number becomes 0 and so lands in the last
// branch of the group functions, together with "00".
int CourseNumber(std::string_view jyo_cd) { return StrToIntDef(jyo_cd, 0); }

// RA: JRA courses, local tracks, overseas.
std::string RaGroup(std::string_view jyo_cd) {
  // Course "05" gives "0", "30" gives "A" and a code such as "A4" gives "B".
  const int n = CourseNumber(jyo_cd);
  if (n >= 1 && n <= 10) return "0";
  if (n > 10) return "A";
  return "B";
}

// SE and SD: one file per JRA course, one for all local tracks, one for all overseas races.
std::string_view SeGroupView(std::string_view jyo_cd) {
  // The views point at string literals, so the result outlives the call and needs no allocation.
  // Index n - 1 stays inside the ten entries because of the range test before it.
  static constexpr std::string_view kJraGroups[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};
  const int n = CourseNumber(jyo_cd);
  if (n >= 1 && n <= 10) return kJraGroups[n - 1];
  if (n > 10) return "0A";
  return "0B";
}
std::string SeGroup(std::string_view jyo_cd) { return std::string(SeGroupView(jyo_cd)); }

// CK puts overseas races into the local file.
std::string CkGroup(std::string_view jyo_cd) {
  const int n = CourseNumber(jyo_cd);
  // Course 5 gives "05". Unlike SeGroupView, both n > 10 and n = 0 end in "0A", so the two
  // groupings can't be swapped for each other.
  if (n >= 1 && n <= 10) return ZeroPadded(n, 2);
  return "0A";
}

// The eighth digit picks one of five files, two digits to a letter: 5 gives "C", 8 and 9 give "E".
// Each file thus covers 200 consecutive horse numbers.
std::string_view UmLetter(std::string_view ketto_num) {
  switch (StrToIntDef(CopyView(ketto_num, 8, 1), 0)) {
    case 0: case 1: return "A";
    case 2: case 3: return "B";
    case 4: case 5: return "C";
    case 6: case 7: return "D";
    default: return "E";
  }
}

// The horse's UM file with the extension `kind`.
std::string UmFile(std::string_view ketto_num, std::string_view kind) {
  const std::string_view k14 = CopyView(ketto_num, 1, 4);
  // Number 2019104567 with kind "datn" gives UM/2019/UM2019104C.datn under DataDir: "2019" is the
  // folder, "104" follows it in the name, and the eighth digit, 5, becomes "C".
  return JoinPieces({DataDir, "UM/", k14, "/UM", k14, CopyView(ketto_num, 5, 3), UmLetter(ketto_num), ".", kind});
}

// The name uses the first seven digits, so up to 1000 horses share a file: 2019104567 with "SK"
// and ".datn" gives SK/2019/SK2019104.datn. There is no letter as in UmFile.
std::string HorseFile(std::string_view kind, std::string_view ketto_num, std::string_view extension) {
  if (!HorseOk(ketto_num)) return "";
  const std::string k14 = Copy(ketto_num, 1, 4);
  return DataDir + std::string(kind) + "/" + k14 + "/" + std::string(kind) + k14 + Copy(ketto_num, 5, 3) +
         std::string(extension);
}

// O1 to O4, TK and HR: one file per month.
std::string MonthFile(std::string_view kind, std::string_view year, std::string_view month_day) {
  if (!DayOk(year, month_day)) return "";
  // Year "2024" and day "0512" for "TK" give TK/2024/TK202405.dat. The day is checked but doesn't
  // enter the name.
  return JoinPieces({DataDir, kind, "/", year, "/", kind, year, Month(month_day), ".dat"});
}

// SE, CK and SD: year and month folders, one file per day and course group.
std::string DayCourseFile(std::string_view kind, std::string_view year, std::string_view month_day,
                          const std::string& group, std::string_view extension) {
  // Checks nothing itself: callers must have passed DayOk and CourseOk first. "SE", "2024", "0512"
  // and group "05" give SE/2024/05/SE2024051205.dat.
  return JoinPieces({DataDir, kind, "/", year, "/", Month(month_day), "/", kind, year, month_day, group, extension});
}

}  // namespace

std::string TkFilePath(std::string_view year, std::string_view month_day) {
  return MonthFile("TK", year, month_day);
}

std::string RaFilePath(std::string_view year, std::string_view month_day, std::string_view jyo_cd) {
  if (!DayOk(year, month_day) || !CourseOk(jyo_cd)) return "";
  // "2024", "0512" and course "05" give RA/2024/RA2024050.dat, where the last 0 is the group of
  // all ten JRA courses, not the course itself.
  return JoinPieces({DataDir, "RA/", year, "/RA", year, Month(month_day), RaGroup(jyo_cd), ".dat"});
}

std::string SeFileGroup(std::string_view jyo_cd) { return SeGroup(jyo_cd); }
std::string_view SeFileGroupView(std::string_view jyo_cd) { return SeGroupView(jyo_cd); }

std::string SeFilePath(std::string_view year, std::string_view month_day, std::string_view jyo_cd) {
  if (!DayOk(year, month_day) || !CourseOk(jyo_cd)) return "";
  return DayCourseFile("SE", year, month_day, SeGroup(jyo_cd), ".dat");
}

std::string HrFilePath(std::string_view year, std::string_view month_day) {
  return MonthFile("HR", year, month_day);
}

std::string O1FilePath(std::string_view year, std::string_view month_day) {
  return MonthFile("O1", year, month_day);
}
std::string O2FilePath(std::string_view year, std::string_view month_day) {
  return MonthFile("O2", year, month_day);
}
std::string O3FilePath(std::string_view year, std::string_view month_day) {
  return MonthFile("O3", year, month_day);
}
std::string O4FilePath(std::string_view year, std::string_view month_day) {
  return MonthFile("O4", year, month_day);
}

std::string O5FilePath(std::string_view year, std::string_view month_day) {
  if (!DayOk(year, month_day)) return "";
  const std::string y(year);
  // One file per day, unlike the monthly O1 to O4, with no course in the name.
  return DataDir + "O5/" + y + "/O5" + y + std::string(month_day) + ".dat";
}

std::string O6FilePath(std::string_view year, std::string_view month_day, std::string_view jyo_cd) {
  if (!DayOk(year, month_day) || !CourseOk(jyo_cd)) return "";
  const std::string y(year);
  // The full course code goes into the name without grouping, so every course has its own file for
  // each day, local and overseas ones included.
  return DataDir + "O6/" + y + "/O6" + y + std::string(month_day) + std::string(jyo_cd) + ".dat";
}

std::string WfFilePath(std::string_view year) {
  if (DataDir.empty() || !IsDigitsPiece(year, 4)) return "";
  return DataDir + "WF/WF" + std::string(year) + ".dat";
}

std::string UmFilePath(std::string_view ketto_num, std::string_view kind) {
  // Spaces around the extension are dropped before the comparison, and the trimmed form is what
  // goes into the path. Anything but "datn" or "idx" gives "".
  const std::string_view k = TrimView(kind);
  if ((k != "datn" && k != "idx") || !HorseOk(ketto_num)) return "";
  return UmFile(ketto_num, k);
}

// Differs from UmFilePath only in taking "dat" instead of "datn". For "idx" both give the same
// path.
std::string UmFilePathOld(std::string_view ketto_num, std::string_view kind) {
  const std::string_view k = TrimView(kind);
  if ((k != "dat" && k != "idx") || !HorseOk(ketto_num)) return "";
  return UmFile(ketto_num, k);
}

std::string KsFilePath(std::string_view kisyu_code) {
  if (!CodeOk(kisyu_code, 5)) return "";
  // The last two characters are left out, so codes that share their first three share a file:
  // "01234" goes to KS/KS012.dat.
  return DataDir + "KS/KS" + Copy(kisyu_code, 1, 3) + ".dat";
}

std::string ChFilePath(std::string_view chokyosi_code) {
  if (!CodeOk(chokyosi_code, 5)) return "";
  return DataDir + "CH/CH" + Copy(chokyosi_code, 1, 3) + ".dat";
}

std::string BrFilePath(std::string_view breeder_code) {
  if (!CodeOk(breeder_code, 8)) return "";
  return DataDir + "BR/BR" + Copy(breeder_code, 1, 2) + ".datn";
}

// Old codes have six characters and new ones eight, so a code of the wrong layout gives "" here
// rather than a path. The extension keeps the two layouts apart in the same folder.
std::string BrFilePathOld(std::string_view breeder_code) {
  if (!CodeOk(breeder_code, 6)) return "";
  return DataDir + "BR/BR" + Copy(breeder_code, 1, 2) + ".dat";
}

std::string BnFilePath(std::string_view banusi_code) {
  if (!CodeOk(banusi_code, 6)) return "";
  return DataDir + "BN/BN" + Copy(banusi_code, 1, 2) + ".dat";
}

std::string HnFilePath(std::string_view hansyoku_num) {
  if (DataDir.empty() || !IsDigitsPiece(hansyoku_num, 10)) return "";
  const std::string h12 = Copy(hansyoku_num, 1, 2);
  // Number 1120001234 gives HN/11/HN1120001.datn; the last three digits are left out, so up to
  // 1000 numbers share a file.
  return DataDir + "HN/" + h12 + "/HN" + h12 + Copy(hansyoku_num, 3, 5) + ".datn";
}

std::string HnFilePathOld(std::string_view hansyoku_num) {
  if (DataDir.empty() || !IsDigitsPiece(hansyoku_num, 8)) return "";
  const std::string h12 = Copy(hansyoku_num, 1, 2);
  // Eight digits here, again without the last three: 11200123 gives HN/11/HN11200.dat.
  return DataDir + "HN/" + h12 + "/HN" + h12 + Copy(hansyoku_num, 3, 3) + ".dat";
}

std::string SkFilePath(std::string_view ketto_num) { return HorseFile("SK", ketto_num, ".datn"); }
std::string SkFilePathOld(std::string_view ketto_num) { return HorseFile("SK", ketto_num, ".dat"); }
std::string HyFilePath(std::string_view ketto_num) { return HorseFile("HY", ketto_num, ".dat"); }

std::string CkFilePath(std::string_view year, std::string_view month_day, std::string_view jyo_cd) {
  if (!DayOk(year, month_day) || !CourseOk(jyo_cd)) return "";
  return DayCourseFile("CK", year, month_day, CkGroup(jyo_cd), ".dat");
}

std::string RcFilePath(std::string_view jyo_cd) {
  if (DataDir.empty() || !CourseOk(jyo_cd)) return "";
  return DataDir + "RC/RC" + std::string(jyo_cd) + ".dat";
}

std::string HcFilePath(std::string_view year, std::string_view month_day) {
  if (!DayOk(year, month_day)) return "";
  const int day = StrToIntDef(CopyView(month_day, 3, 2), 0);
  // Days up to 10 go to "A", 11 to 20 to "B" and the rest to "C", so "0512" in 2024 gives
  // HC/2024/HC202405B.dat.
  const std::string_view third = day <= 10 ? "A" : day <= 20 ? "B" : "C";
  return JoinPieces({DataDir, "HC/", year, "/HC", year, Month(month_day), third, ".dat"});
}

std::string SdFilePath(std::string_view year, std::string_view month_day, std::string_view jyo_cd) {
  if (!DayOk(year, month_day) || !CourseOk(jyo_cd)) return "";
  return DayCourseFile("SD", year, month_day, SeGroup(jyo_cd), ".datn");
}

std::string SdFilePathOld(std::string_view year, std::string_view month_day, std::string_view jyo_cd) {
  if (!DayOk(year, month_day) || !CourseOk(jyo_cd)) return "";
  return DayCourseFile("SD", year, month_day, SeGroup(jyo_cd), ".dat");
}

std::string BbFilePath(std::string_view year, std::string_view month_day) {
  return BbFilePathUnder(DataDir + "BB/", year, month_day);
}

// The folder must end with a separator. DayOk still asks for DataDir to be set, even when the
// caller's folder lies elsewhere.
std::string BbFilePathUnder(std::string_view bb_folder, std::string_view year, std::string_view month_day) {
  if (!DayOk(year, month_day)) return "";
  const int month = StrToIntDef(Month(month_day), 0);
  // Months 1 to 3 give "A", 4 to 6 "B" and 7 to 9 "C"; "D" takes every other value. "0512" in 2024
  // ends in BB2024B.dat's pattern of year and quarter: BB2024B.dat.
  const char* quarter = month >= 1 && month <= 3   ? "A"
                        : month >= 4 && month <= 6 ? "B"
                        : month >= 7 && month <= 9 ? "C"
                                                   : "D";
  return JoinPieces({bb_folder, year, "/BB", year, quarter, ".dat"});
}

std::string SilksBitmapPath(std::string_view banusi_code) {
  if (!CodeOk(banusi_code, 6)) return "";
  return DataDir + "FK/FK" + std::string(banusi_code) + ".bmp";
}

bool SilksOwnerCodeUsable(std::string_view banusi_code) {
  // Stricter than SilksBitmapPath, which also accepts letters: here the code must be six digits
  // and not "000000".
  return IsDigitsPiece(banusi_code, 6) && StrToIntDef(banusi_code, 0) > 0;
}

std::string TargetPlaceLetter(std::string_view jyo_cd) {
  static const std::pair<std::string_view, std::string_view> letters[] = {
      {"01", "札"_sjv}, {"02", "函"_sjv}, {"03", "福"_sjv}, {"04", "新"_sjv}, {"05", "東"_sjv},
      {"06", "中"_sjv}, {"07", "名"_sjv}, {"08", "京"_sjv}, {"09", "阪"_sjv}, {"10", "小"_sjv},
  };
  // The code is compared as text, so "5" doesn't match "05". Codes outside the ten give "", which
  // TargetMarkFilePath takes as having no file.
  for (const auto& [code, letter] : letters)
    if (code == jyo_cd) return std::string(letter);
  return "";
}

std::string TargetMarkFilePath(std::string_view year, std::string_view jyo_cd, std::string_view kaiji) {
  const std::string letter = TargetPlaceLetter(jyo_cd);
  const std::string y = Trim(year);
  if (letter.empty() || MarkDir.empty() || !IsDigitsPiece(y, 4) || !IsDigitsPiece(kaiji, 2)) return "";
  // Year "2024", course "05" and kaiji "02" give UM242東.DAT under MarkDir: two digits of the year,
  // the last digit of kaiji, then the place letter.
  return MarkDir + "UM" + Copy(y, 3, 2) + Copy(kaiji, 2, 1) + letter + ".DAT";
}

}  // namespace kelto
