#include "acquire/version_check.h"

#include <algorithm>
#include <optional>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "platform/fs/files.h"
#include "platform/net/http_get.h"
#include "platform/net/sha256.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"

namespace kelto {

using namespace kelto::literals;

namespace {

// What each request may take. The size limits keep a wrong answer from filling memory; the deadlines bound
// a server that stalls or trickles (the low-speed check alone lets 4 bytes a second through for minutes).
// The program stays usable and the user can cancel meanwhile, so a deadline need only be sure to let a
// real answer through on a slow line.
// The notes are one short text (a few hundred bytes; a longer answer is no notes file): 30 s covers the
// connection set-up (15 s at most) and the text on any line that works, and bounds the silent check after
// start.
constexpr HttpLimits kNotesRequest{std::int64_t{1} << 20, std::chrono::seconds(30)};
// The table has a line of about a hundred bytes per local race day and course, a few megabytes at most
// (64 MB is far beyond any real one): 5 minutes carries 4 MB over a line of 15 KB/s.
constexpr HttpLimits kTableRequest{std::int64_t{64} << 20, std::chrono::minutes(5)};
// An installer is tens of megabytes (the notes give its size): 15 minutes carries 50 MB over a line of
// 60 KB/s; the wait window shows its progress, so a user on a slower line sees why it stops.
constexpr HttpLimits kInstallerRequest{kMaxHttpAnswerBytes, std::chrono::minutes(15)};

bool IsBlankOrControl(unsigned char c) { return c <= 0x20; }

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

const std::string& Field(const std::vector<std::string>& fields, std::size_t index) {
  static const std::string empty;
  return index < fields.size() ? fields[index] : empty;
}

// The [SUPPORT] url value without the blanks around it: as the user wrote it, for the messages about it.
std::string SupportSiteSetting() { return TrimSpaces(ReadSettingString("SUPPORT", "url")); }

// The last line of both messages about the address, so that the user learns where to put it right.
std::string WhereTheSupportSiteIsSet() {
  return "サポートサイトのアドレスは kelto2.ini の [SUPPORT] url で設定します。"_sj;
}

// The notes from the site at `url` (SupportSiteUrl("updnote.csv"), not empty).
HttpAnswer FetchNotes(const std::string& url, Progress& wait) { return HttpGet(url, kNotesRequest, &wait); }

// A table cell value: blank, stars, or a number of at most three characters.
bool IsCellValue(std::string_view cell) {
  const std::string v = TrimSpaces(cell);
  if (v.empty()) return true;
  if (std::all_of(v.begin(), v.end(), [](char c) { return c == '*'; })) return true;
  int n = 0;
  return TryStrToInt(v, n);
}

}  // namespace

std::string SupportSiteAddress() {
  std::string address = SupportSiteSetting();
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

std::string SupportSiteUrl(std::string_view path) {
  const std::string address = SupportSiteAddress();
  return address.empty() ? "" : address + "/kelto/" + std::string(path);
}

DialogOutcome NoSupportSite() {
  DialogOutcome out;
  out.message = "サポートサイトが設定されていません。"_sj + "\r\n" + WhereTheSupportSiteIsSet();
  out.icon = MessageIcon::kInformation;
  return out;
}

DialogOutcome RefusedSupportSite(std::string_view address) {
  DialogOutcome out;
  out.message = "サポートサイトのアドレス（"_sj + std::string(address) + "）は使えません。"_sj + "\r\n" +
                "使えるのは空白のない https:// のアドレス（このコンピュータへは http:// も）だけです。"_sj + "\r\n" +
                WhereTheSupportSiteIsSet();
  out.icon = MessageIcon::kWarning;
  return out;
}

std::optional<DialogOutcome> UnusableSupportSite() {
  if (SupportSiteAddress().empty()) return NoSupportSite();
  // The top page's URL stands for every request: the paths added to it are plain or percent-encoded, so
  // HttpGet refuses one of them exactly when it refuses this.
  if (!IsAllowedDownloadUrl(SupportSiteUrl(""))) return RefusedSupportSite(SupportSiteSetting());
  return std::nullopt;
}

std::vector<std::string> SplitNotesFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  const std::size_t n = line.size();
  while (i < n && IsBlankOrControl(static_cast<unsigned char>(line[i]))) ++i;
  while (i < n) {
    std::string field;
    if (line[i] == '"') {
      ++i;
      while (i < n) {
        if (line[i] == '"') {
          if (i + 1 < n && line[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += line[i++];
      }
      // Anything glued to the closing quote belongs to the field up to the next separator.
      while (i < n && line[i] != ',' && !IsBlankOrControl(static_cast<unsigned char>(line[i]))) field += line[i++];
    } else {
      while (i < n && line[i] != ',' && !IsBlankOrControl(static_cast<unsigned char>(line[i]))) field += line[i++];
    }
    fields.push_back(std::move(field));
    while (i < n && IsBlankOrControl(static_cast<unsigned char>(line[i]))) ++i;
    if (i < n && line[i] == ',') {
      if (i + 1 == n) fields.emplace_back();
      ++i;
      while (i < n && IsBlankOrControl(static_cast<unsigned char>(line[i]))) ++i;
    }
  }
  return fields;
}

std::string QuotedNotesField(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string_view("\"\"") : std::string_view(&c, 1);
  return quoted + "\"";
}

UpdateNotesRow ParseUpdateNotesText(std::string_view text) {
  UpdateNotesRow row;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::vector<std::string> fields = SplitNotesFields(text.substr(start, end - start));
    start = end + 1;
    if (Upper(TrimSpaces(Field(fields, 0))) != "KELTO2") continue;
    row.found = true;
    row.version = TrimSpaces(Field(fields, 1));
    row.installer = TrimSpaces(Field(fields, 2));
    row.date = TrimSpaces(Field(fields, 3));
    row.size = TrimSpaces(Field(fields, 4));
    row.sha256 = TrimSpaces(Field(fields, 5));
    break;
  }
  return row;
}

bool IsNewerVersion(std::string_view version) {
  return StrToFloatDef(TrimSpaces(version), 0.0) > StrToFloatDef(kProgramVersion, 0.0);
}

bool IsSameVersion(std::string_view version) {
  return StrToFloatDef(TrimSpaces(version), 0.0) == StrToFloatDef(kProgramVersion, 0.0);
}

bool IsSafeInstallerName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (IsCp932LeadByte(c)) {
      if (i + 1 >= name.size()) return false;
      ++i;  // the second byte of a two-byte character may be 0x5C and is no separator
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}

std::string NewVersionQuestion(Progress& wait) {
  if (UnusableSupportSite()) return "";
  const HttpAnswer notes = FetchNotes(SupportSiteUrl("updnote.csv"), wait);
  if (!notes.ok()) return "";
  const UpdateNotesRow row = ParseUpdateNotesText(notes.body);
  if (row.version.empty() || row.installer.empty() || !IsNewerVersion(row.version)) return "";
  return "KELTO2の最新バージョン ["_sj + row.version + "] が公開されています"_sj + "\r\n" +
         "ダウンロード画面を開きますか？"_sj;
}

// ---- TfrNvDwn -------------------------------------------------------------------------------------------

bool NewVersionForm::FormCreate(const std::string& program_time, Progress& wait) {
  stxtNowVer = std::string(kProgramVersion);
  stxtNowUpd = program_time;
  if (const std::optional<DialogOutcome> unusable = UnusableSupportSite()) {
    stxtMsg = unusable->message;
    return true;
  }
  const HttpAnswer notes = FetchNotes(SupportSiteUrl("updnote.csv"), wait);
  if (notes.cancelled) return false;
  if (notes.ok()) ParseUpdateNotes(notes.body);
  else stxtMsg = "接続エラーです。サポートサイトを閲覧することができるか、ご確認ください。"_sj;
  return true;
}

void NewVersionForm::ParseUpdateNotes(std::string_view notes_text) {
  const UpdateNotesRow row = ParseUpdateNotesText(notes_text);
  stxtNewVer = row.version;
  stxtFname = row.installer;
  stxtNewUpd = row.date;
  stxtSize = row.size;
  sha256_ = row.sha256;
  if (row.installer.empty()) return;
  if (IsNewerVersion(row.version)) {
    stxtMsg = "KELTO2の最新版が公開されています。"_sj;
    btnDownload_enabled = true;
  } else if (IsSameVersion(row.version)) {
    stxtMsg = "現在ご利用のKELTO2は最新版です。"_sj;
  }
}

DialogOutcome NewVersionForm::btnDownloadClick(const std::string& desktop_folder, Progress& wait) {
  DialogOutcome out;
  const std::string& name = stxtFname;
  if (!IsSafeInstallerName(name)) {
    out.message = "ファイル名が正しくないため、ダウンロードできません"_sj;
    out.icon = MessageIcon::kError;
    return out;
  }
  const std::string unverified = "ダウンロードするファイルを検証できないため、保存しませんでした"_sj;
  if (!IsSha256Hex(sha256_)) {
    out.message = unverified;
    out.icon = MessageIcon::kError;
    return out;
  }
  if (const std::optional<DialogOutcome> unusable = UnusableSupportSite()) return *unusable;
  btnDownload_enabled = false;
  btnClose_enabled = false;
  const HttpAnswer answer = HttpGet(SupportSiteUrl(PercentEncodePathSegment(name)), kInstallerRequest, &wait);
  btnDownload_enabled = true;
  btnClose_enabled = true;
  if (answer.cancelled) return out;
  if (!answer.ok()) {
    out.message = "ダウンロードに失敗しました"_sj;
    out.icon = MessageIcon::kError;
    return out;
  }
  if (Upper(Sha256Hex(answer.body)) != Upper(sha256_)) {
    out.message = unverified;
    out.icon = MessageIcon::kError;
    return out;
  }
  if (!DirectoryExists(desktop_folder)) CreateDirectories(desktop_folder);
  WriteFileAtomic(WithTrailingSlash(desktop_folder) + Cp932ToUtf8(name), answer.body);
  out.message = "ダウンロードに成功しました"_sj + "\r\n" + "最新版の更新は、KELTO2を終了させてから、"_sj + "\r\n" +
                "ダウンロードした自己解凍ファイル["_sj + name + "]を"_sj + "\r\n" + "実行してください。"_sj;
  out.icon = MessageIcon::kInformation;
  out.close = true;
  return out;
}

// ---- the local-track variant table ----------------------------------------------------------------------

bool IsValidTrackVariantTable(std::string_view body) {
  if (body.empty() || body.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  bool any = false;
  while (start < body.size()) {
    std::size_t end = body.find('\n', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view line = body.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (Trim(line).empty()) continue;
    if (!IsDigitsPiece(line.substr(0, 8), 8) || !IsAlnumPiece(Copy(line, 9, 2), 2)) return false;
    if (line.size() < 4 * 12 + 55 + 2) return false;
    for (int r = 1; r <= 12; ++r)
      if (!IsCellValue(Copy(line, 4 * r + 7, 3)) || !IsCellValue(Copy(line, 4 * r + 55, 3))) return false;
    any = true;
  }
  return any;
}

DialogOutcome DownloadLocalTrackTable(Progress& wait) {
  if (const std::optional<DialogOutcome> unusable = UnusableSupportSite()) return *unusable;
  DialogOutcome out;
  const std::string target = TrackVariantCsvPathFromSettings();
  if (!DirectoryExists(FileDir)) CreateDirectories(FileDir);
  const HttpAnswer answer = HttpGet(SupportSiteUrl("babadif.csv"), kTableRequest, &wait);
  if (answer.cancelled) return out;
  if (!answer.ok() || !IsValidTrackVariantTable(answer.body)) {
    out.message = "地方馬場データのダウンロードに失敗しました。"_sj + "\r\n" +
                  "インターネットの接続状態を確認してください。"_sj;
    out.icon = MessageIcon::kError;
    return out;
  }
  WriteFileAtomic(target, answer.body);
  out.message = "地方馬場データをダウンロードしました。"_sj + "\r\n" + "保存先：["_sj + Utf8ToCp932(target) + "]";
  out.icon = MessageIcon::kInformation;
  return out;
}

// ---- TfrVerInfo -----------------------------------------------------------------------------------------

std::string JVLinkVersionDisplay(std::string_view version_text) {
  return IntToStr(StrToIntDef(Copy(version_text, 1, 2), 0)) + "." + IntToStr(StrToIntDef(Copy(version_text, 3, 1), 0)) +
         "." + IntToStr(StrToIntDef(Copy(version_text, 4, 1), 0));
}

}  // namespace kelto
