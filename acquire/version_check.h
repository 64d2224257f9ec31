#pragma once
// The support site: the check for a new version (automatic after start and from the menu), the update
// dialog TfrNvDwn and the version dialog TfrVerInfo as plain data, and the download of the local-track
// variant table.
//
// The site's address is [SUPPORT] url of the settings file, read at each use and never written by the
// program. Requests: address + "/kelto/updnote.csv" (the update notes), "/kelto/babadif.csv" (the
// local-track variant table), "/kelto/" + an installer's name, and "/kelto/" (the top page, opened in the
// browser). Only HTTPS is used (plain HTTP only to this machine). With no address (the key missing or
// blank), or one HttpGet refuses (another scheme, plain HTTP to another machine, a blank inside), nothing
// is requested, opened or written: the check after start stays silent, as for a site it cannot reach, and
// everything the user asks for says UnusableSupportSite's message instead (NoSupportSite's or
// RefusedSupportSite's), never a connection error for a connection that was not tried.
//
// Update notes: CSV rows, each beginning with a product name. The program's row is the first whose name,
// trimmed and upper-cased, is "KELTO2": 2 newest version, 3 installer file name, 4 its date and time, 5 its
// size in MB (both shown as they stand), 6 the installer's SHA-256 in 64 hex digits. An installer is saved
// only when the download's SHA-256 equals that field.
//
// Every request takes the caller's Progress (platform/base/progress.h): it is pumped while the request
// waits, and its cancel stops the request, which then counts as never made (no message, nothing written).
// Each request has its own deadline (version_check.cpp gives them with their reasons).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acquire/dialog_outcome.h"

namespace kelto {

class Progress;

inline constexpr std::string_view kProgramVersion = "2.01";

// The site's address without a trailing "/"; "" when no site is set.
std::string SupportSiteAddress();
// The address + "/kelto/" + `path` ("" for the top page); "" when no site is set.
std::string SupportSiteUrl(std::string_view path);
// What the top page, the table download and the update dialog say when no site is set: that none is, and
// which key of the settings file sets it (information icon).
DialogOutcome NoSupportSite();
// What they say when the site's address is refused: `address` (as the settings file gives it), that it
// cannot be used, which addresses can, and the same line as NoSupportSite's on the key (warning icon).
DialogOutcome RefusedSupportSite(std::string_view address);
// What to say instead of using the site, read afresh: NoSupportSite when no site is set,
// RefusedSupportSite when the address is one HttpGet would refuse (IsAllowedDownloadUrl); nothing when it
// can be used. Every request and the top page ask this first.
std::optional<DialogOutcome> UnusableSupportSite();

// One line of the notes split into fields: commas separate fields; outside double quotes blanks and
// control bytes also end a field (and are skipped around separators); a quoted field may hold blanks and
// commas, a doubled quote standing for one; a comma at the end adds an empty field.
std::vector<std::string> SplitNotesFields(std::string_view line);
// `text` as one quoted field that SplitNotesFields reads back as `text`: in double quotes, every quote byte
// doubled (byte by byte, as the splitter reads, also after a broken two-byte character).
std::string QuotedNotesField(std::string_view text);

struct UpdateNotesRow {
  bool found = false;
  std::string version, installer, date, size, sha256;  // fields 2 to 6, "" when missing
};
// The program's row of the notes text (lines ended by LF or CR LF); fields trimmed of blanks.
UpdateNotesRow ParseUpdateNotesText(std::string_view text);

// The version as a number (0 when it is no number) above the program's own 2.01.
bool IsNewerVersion(std::string_view version);
// Both read as numbers and equal.
bool IsSameVersion(std::string_view version);

// A name that may become a file on the desktop: not empty, ".", or "..", and without "/", "\" or control
// bytes (read as CP932, so the second byte of a two-byte character is never taken for a "\").
bool IsSafeInstallerName(std::string_view name);

// The version check after start (TfrmTop.CheckNewVersion): the question to ask, or "" when there is
// nothing to offer (no usable site, and then nothing is asked; the notes cannot be fetched or the fetch
// was cancelled, no row, no installer name, not newer).
std::string NewVersionQuestion(Progress& wait);

// TfrNvDwn as plain data.
class NewVersionForm {
 public:
  std::string stxtNowVer{kProgramVersion};
  std::string stxtNowUpd;  // the program file's modification time, yyyy-MM-dd HH:mm:ss
  std::string stxtNewVer, stxtNewUpd, stxtSize, stxtFname, stxtMsg;
  bool btnDownload_enabled = false;
  bool btnClose_enabled = true;

  // Fills the current version and time and fetches the notes; a failure shows the connection message, no
  // usable site UnusableSupportSite's (nothing fetched, the download button off). False when the user
  // cancelled the fetch: the dialog is then not shown.
  bool FormCreate(const std::string& program_time, Progress& wait);
  // Fills the fields of the program's row and the status from a notes text.
  void ParseUpdateNotes(std::string_view notes_text);
  // Downloads the installer into `desktop_folder` (a disk path) under its own name, saved only when its
  // SHA-256 matches the notes. A cancelled download says nothing; with no usable site (the key changed
  // since the dialog opened) nothing is fetched and the outcome is UnusableSupportSite's. FileError when
  // the file cannot be written.
  DialogOutcome btnDownloadClick(const std::string& desktop_folder, Progress& wait);

 private:
  std::string sha256_;
};

// The local-track variant table (TfrmTop.mnuDwBabaClick): fetched, checked (IsValidTrackVariantTable) and
// only then put in place of the table at [CH_DATA] file when that file exists, else FileDir + "babadif.csv"
// (FileDir made when missing). The outcome's message says where it went or that it failed; a cancelled
// download says nothing; with no usable site nothing is fetched or made and the outcome is
// UnusableSupportSite's.
DialogOutcome DownloadLocalTrackTable(Progress& wait);

// An answer fit to replace the table: not empty, no NUL byte, and every line that is not blank has the
// day key (bytes 1-8 digits, 9-10 a course code of letters and digits) and its 24 value cells (the three
// characters at 4r + 7 and 4r + 55, r = 1 to 12) each blank, stars or a number.
bool IsValidTrackVariantTable(std::string_view body);

// TfrVerInfo's data control version: characters 1-2, 3 and 4 of the version text each as a number,
// joined by "." ("0490" gives "4.9.0").
std::string JVLinkVersionDisplay(std::string_view version_text);

}  // namespace kelto
