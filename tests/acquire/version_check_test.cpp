// The support site over a loopback server: the update notes and the version question, the update dialog's
// fields and installer download (saved only with a matching SHA-256 under a safe name), the local-track
// variant table (put in place only when it is whole), and the site address from the settings; with none
// set, or one that is refused, nothing is requested and each says so.
#include "acquire/version_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/base/progress.h"
#include "platform/net/http_get.h"
#include "platform/net/sha256.h"
#include "platform/text/sj.h"
#include "store/folders.h"
#include "tests/acquire/settings_test_support.h"
#include "tests/common/loopback_http_server.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

// Lines of the table: day key, then 24 cells of 4 characters.
std::string TableLine(const std::string& key, const std::string& cell = "+05*") {
  // A whole line is 10 characters of day key plus 24 × 4 = 96 of cells, so 106 before the line
  // end. Tests that shorten a line or change a cell rely on this default being accepted as it
  // stands.
  std::string line = key;
  for (int i = 0; i < 24; ++i) line += cell;
  return line + "\r\n";
}

// Gives each test its own settings folder, loopback server and empty desktop folder, with the
// settings already pointing at the server. A test that wants another address overwrites the
// settings file through WriteIni.
class SupportSiteTest : public test::SettingsFolderTest {
 protected:
  SupportSiteTest() : SettingsFolderTest("kelto_support_site_") {}
  void SetUp() override {
    SettingsFolderTest::SetUp();
    SetFolders(root_.string() + "/");
    // The address is stored with a trailing slash on purpose: the address test expects exactly one
    // slash before "kelto", so the slash must be dropped when the URL is put together.
    WriteIni("[SUPPORT]\r\nurl=" + server_.BaseUrl() + "/\r\n");
    desktop_ = root_ / "desktop";
    fs::create_directories(desktop_);
  }
  // Another program's row with a higher version comes first, so code that took the first row
  // instead of looking for KELTO2 would report 9.99. An empty `row` leaves notes without a KELTO2
  // row.
  void Notes(const std::string& row) { server_.Set("/kelto/updnote.csv", 200, "OTHER,9.99,x.exe\r\n" + row + "\r\n"); }

  // With a site that is not to be asked (none set, an address refused), everything the user asks for says
  // `said` and nothing is requested, pumped or written; the check after start says nothing at all.
  void ExpectEverythingAskedForSays(const DialogOutcome& said) {
    // The counter is compared before and after because it may already have moved. It also catches
    // a request sent to some other host, which the loopback server's own log could not show.
    const long long calls = HttpGetCallsForTests();
    EXPECT_EQ(NewVersionQuestion(wait_), "");  // the check after start: not a word
    NewVersionForm form;
    EXPECT_TRUE(form.FormCreate("2026-01-02 03:04:05", wait_));
    EXPECT_EQ(form.stxtMsg, said.message);
    EXPECT_EQ(form.stxtNowVer, "2.01");
    EXPECT_EQ(form.stxtNewVer, "");
    EXPECT_FALSE(form.btnDownload_enabled);
    EXPECT_TRUE(form.btnClose_enabled);
    // The site taken away, or its address changed, while the dialog was open.
    form.ParseUpdateNotes("KELTO2,2.10,k210.exe,2026/12/01,1," + Sha256Hex("bytes"));
    // The row just parsed has a newer version, a plain file name and a well-formed hash, so the
    // address is the only thing left that can stop the download.
    const DialogOutcome installer = form.btnDownloadClick(desktop_.string(), wait_);
    EXPECT_EQ(installer.message, said.message);
    EXPECT_EQ(installer.icon, said.icon);
    EXPECT_FALSE(installer.close);
    EXPECT_TRUE(fs::is_empty(desktop_));
    const DialogOutcome table = DownloadLocalTrackTable(wait_);
    EXPECT_EQ(table.message, said.message);
    EXPECT_EQ(table.icon, said.icon);
    // Even the folder for the table must not appear, so the address has to be checked before
    // anything is prepared on disk.
    EXPECT_FALSE(fs::exists(root_ / "file"));

    EXPECT_EQ(HttpGetCallsForTests(), calls);
    // This looks at the server's whole log, so the helper only fits tests that have made no
    // request of their own before calling it.
    EXPECT_TRUE(server_.Requests().empty());
    EXPECT_EQ(wait_.PumpCount(), 0);
  }

  test::LoopbackHttpServer server_;
  fs::path desktop_;
  SilentProgress wait_;
};

TEST_F(SupportSiteTest, TheAddressComesFromTheSettingsAndIsNeverWritten) {
  EXPECT_EQ(SupportSiteUrl("updnote.csv"), server_.BaseUrl() + "/kelto/updnote.csv");
  // The settings are replaced in the middle of the test, and the next call must see it: the
  // address is read afresh, not kept from the first use.
  WriteIni("[WINDOW]\r\nupdchk=1\r\n");
  EXPECT_EQ(SupportSiteAddress(), "");
  // Without an address the result is empty, not a bare "/kelto/" path that a caller could take for
  // a URL.
  EXPECT_EQ(SupportSiteUrl(""), "");
  EXPECT_EQ(Ini(), "[WINDOW]\r\nupdchk=1\r\n");
}

TEST_F(SupportSiteTest, WithNoSiteSetNothingIsRequestedAndEverythingAskedForSaysWhichKeySetsIt) {
  const DialogOutcome none = NoSupportSite();
  EXPECT_EQ(none.message, "サポートサイトが設定されていません。"_sj + "\r\n" +
                              "サポートサイトのアドレスは kelto2.ini の [SUPPORT] url で設定します。"_sj);
  EXPECT_EQ(none.icon, MessageIcon::kInformation);
  EXPECT_FALSE(none.close);
  // The server holds a newer version and a whole table, so a request made by mistake would succeed
  // and show up in the checks instead of passing as a connection error.
  Notes("KELTO2,2.10,k210.exe,2026/12/01,1," + Sha256Hex("bytes"));
  server_.Set("/kelto/babadif.csv", 200, TableLine("2024010144"));
  // The empty string stands for no settings file at all. The last case, " / ", is blank once the
  // spaces and the trailing slash are gone, so it counts as not set, not as refused.
  for (const char* ini : {"", "[WINDOW]\r\nupdchk=1\r\n", "[SUPPORT]\r\nurl=\r\n", "[SUPPORT]\r\nurl=  \r\n",
                          "[SUPPORT]\r\nurl= / \r\n"}) {
    SCOPED_TRACE(ini);
    // Removes the file of the previous round, otherwise the case without a file would still read
    // the old one.
    fs::remove(IniPath());
    if (*ini) WriteIni(ini);
    ExpectEverythingAskedForSays(none);
    if (*ini) EXPECT_EQ(Ini(), ini);
  }
}

TEST_F(SupportSiteTest, ARefusedAddressIsNeverAskedAndEverythingAskedForSaysWhyAndWhichKeySetsIt) {
  const DialogOutcome example = RefusedSupportSite("http://support.example.com");
  EXPECT_EQ(example.message, "サポートサイトのアドレス（http://support.example.com）は使えません。"_sj + "\r\n" +
                                 "使えるのは空白のない https:// のアドレス（このコンピュータへは http:// も）だけです。"_sj +
                                 "\r\n" + "サポートサイトのアドレスは kelto2.ini の [SUPPORT] url で設定します。"_sj);
  EXPECT_EQ(example.icon, MessageIcon::kWarning);
  EXPECT_FALSE(example.close);
  // Binding the reference to a member of the returned temporary keeps the whole temporary alive
  // until the end of the scope, so `no_site` stays valid below.
  const std::string& no_site = NoSupportSite().message;
  // Skips the first line and its two-character line end, leaving the sentence that names the
  // settings key. Both messages must end with that same sentence.
  const std::string key_line = no_site.substr(no_site.find("\r\n") + 2);
  EXPECT_EQ(example.message.substr(example.message.size() - key_line.size()), key_line);

  Notes("KELTO2,2.10,k210.exe,2026/12/01,1," + Sha256Hex("bytes"));
  server_.Set("/kelto/babadif.csv", 200, TableLine("2024010144"));
  std::string ftp_here = server_.BaseUrl();
  // Turns "http" into "ftp" and keeps the host and port, so only the scheme can be the reason for
  // the refusal.
  ftp_here.replace(0, 4, "ftp");
  // Each as the settings file holds it, and so named in the message.
  const std::string refused_addresses[] = {"http://support.example.com", "HTTP://support.example.com/",
                                           "http://127.0.0.1.evil.example", ftp_here, "https://support example.com",
                                           "support.example.com", "https://"};
  // The cases cover plain HTTP to another host, also in capitals; a host that merely begins like
  // the loopback address, so it has to be compared whole; a wrong scheme; a blank inside; no
  // scheme; and no host.
  for (const std::string& address : refused_addresses) {
    SCOPED_TRACE(address);
    const std::string ini = "[SUPPORT]\r\nurl=" + address + "\r\n";
    WriteIni(ini);
    const DialogOutcome refused = RefusedSupportSite(address);
    // Must be an ASSERT: the next line dereferences the optional, which is undefined when it is
    // empty.
    ASSERT_TRUE(UnusableSupportSite().has_value());
    EXPECT_EQ(UnusableSupportSite()->message, refused.message);
    ExpectEverythingAskedForSays(refused);
    EXPECT_EQ(Ini(), ini);
  }
  // The addresses the requests may use: HTTPS anywhere, plain HTTP to this machine.
  for (const std::string& address : {std::string("https://support.example.com/"), server_.BaseUrl()}) {
    WriteIni("[SUPPORT]\r\nurl=" + address + "\r\n");
    // Only the verdict on the address is checked; nothing is requested here, so the https host
    // need not exist.
    EXPECT_FALSE(UnusableSupportSite().has_value()) << address;
  }
}

TEST(UpdateNotesTest, FieldsSplitAsCommaText) {
  using V = std::vector<std::string>;
  // An unquoted blank separates fields just as a comma does, so a date with a time becomes two
  // fields and pushes the size from fifth to sixth place.
  EXPECT_EQ(SplitNotesFields("KELTO2,2.10,k210.exe,2026/12/01 10:00,12.5"),
            (V{"KELTO2", "2.10", "k210.exe", "2026/12/01", "10:00", "12.5"}));
  // Blanks around a field are dropped, quotes protect blanks and commas, and a doubled quote gives
  // one. Two commas in a row give an empty field, and so does a comma at the very end.
  EXPECT_EQ(SplitNotesFields(" kelto2 , 2.1 ,\"a b,c\"\"d\",,x,"), (V{"kelto2", "2.1", "a b,c\"d", "", "x", ""}));
  EXPECT_EQ(SplitNotesFields(""), V{});
}

TEST(UpdateNotesTest, AQuotedFieldSplitsBackToItsText) {
  // The last: a lead byte before a quote (a broken two-byte character) does not hide the quote.
  for (const std::string text : {"", "a", "a b,c\"d", "\"\"", "\x96\",x", "x\x96\"y\""}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(SplitNotesFields(QuotedNotesField(text) + "," + QuotedNotesField(text)),
              (std::vector<std::string>{text, text}));
  }
}

TEST(UpdateNotesTest, TheProgramRowIsFoundWhateverItsCaseAndBlanks) {
  // Two rows match, and the first one wins: the version is 2.1, not 9.0. The quotes keep date and
  // time in one field, so the size stays in fifth place.
  const UpdateNotesRow row = ParseUpdateNotesText("OTHER,3.0,o.exe\r\n  kelto2 ,2.1,k.exe,\"2026/12/01 10:00\",12\r\nKELTO2,9.0\r\n");
  ASSERT_TRUE(row.found);
  EXPECT_EQ(row.version, "2.1");
  EXPECT_EQ(row.installer, "k.exe");
  EXPECT_EQ(row.date, "2026/12/01 10:00");
  EXPECT_EQ(row.size, "12");
  // The running version is 2.01 and versions compare as decimal numbers: 2.1 is newer than 2.01,
  // and 2.010 equals it. Comparing the parts after the dot as integers would get both wrong. Text
  // that is no number is not newer.
  EXPECT_TRUE(IsNewerVersion("2.1"));
  EXPECT_FALSE(IsNewerVersion("2.00"));
  EXPECT_FALSE(IsNewerVersion("abc"));
  EXPECT_TRUE(IsSameVersion("2.010"));
  EXPECT_FALSE(ParseUpdateNotesText("OTHER,3.0\r\n").found);
}

TEST_F(SupportSiteTest, TheCheckAsksOnlyForANewerVersionWithAnInstaller) {
  struct Case {
    std::string row;
    bool asks;
  } cases[] = {{"KELTO2,2.10,k210.exe", true}, {"KELTO2,2.01,k201.exe", false}, {"KELTO2,2.00,k200.exe", false},
               {"KELTO2,2.10", false},         {"", false}};
  // A higher version alone is not enough: "KELTO2,2.10" names no installer, so there would be
  // nothing to offer and no question is asked.
  for (const Case& c : cases) {
    Notes(c.row);
    const std::string q = NewVersionQuestion(wait_);
    EXPECT_EQ(!q.empty(), c.asks) << c.row;
    if (c.asks) {
      EXPECT_EQ(q, "KELTO2の最新バージョン [2.10] が公開されています\r\nダウンロード画面を開きますか？"_sj);
    }
  }
  // The body would lead to a question if it were read, so this shows that the status decides
  // first.
  server_.Set("/kelto/updnote.csv", 404, "KELTO2,9.0,x.exe");
  EXPECT_EQ(NewVersionQuestion(wait_), "");
  EXPECT_FALSE(fs::exists(root_ / "vchktmp.csv"));
}

TEST_F(SupportSiteTest, TheUpdateDialogShowsTheRowAndItsStatus) {
  struct Case {
    std::string row;
    std::string msg;
    bool enabled;
  } cases[] = {{"KELTO2,2.10,k210.exe,2026/12/01,12.5", "KELTO2の最新版が公開されています。"_sj, true},
               {"KELTO2,2.01,k201.exe,2021/05/03,11", "現在ご利用のKELTO2は最新版です。"_sj, false},
               {"KELTO2,2.00,k200.exe", "", false},
               {"KELTO2,2.10", "", false}};
  // Besides newer and equal there is a silent outcome: an older version, or a newer one without an
  // installer, leaves the message empty and the download button off.
  for (const Case& c : cases) {
    Notes(c.row);
    NewVersionForm form;
    form.FormCreate("2026-01-02 03:04:05", wait_);
    EXPECT_EQ(form.stxtNowVer, "2.01");
    EXPECT_EQ(form.stxtNowUpd, "2026-01-02 03:04:05");
    EXPECT_EQ(form.stxtMsg, c.msg) << c.row;
    EXPECT_EQ(form.btnDownload_enabled, c.enabled) << c.row;
  }
  NewVersionForm form;
  // Parsing needs no request and fills the fields by position: version, installer, date, size.
  form.ParseUpdateNotes("KELTO2,2.10,k210.exe,2026/12/01,12.5");
  EXPECT_EQ(form.stxtNewVer, "2.10");
  EXPECT_EQ(form.stxtNewUpd, "2026/12/01");
  EXPECT_EQ(form.stxtSize, "12.5");
  EXPECT_EQ(form.stxtFname, "k210.exe");

  server_.Set("/kelto/updnote.csv", 500, "");
  NewVersionForm offline;
  // A server error is not a cancel: the dialog still opens and the message tells of the
  // connection.
  offline.FormCreate("", wait_);
  EXPECT_EQ(offline.stxtMsg, "接続エラーです。サポートサイトを閲覧することができるか、ご確認ください。"_sj);
}

TEST_F(SupportSiteTest, TheInstallerIsSavedOnlyWhenItsHashMatches) {
  const std::string installer = "MZ installer bytes";
  server_.Set("/kelto/k210.exe", 200, installer);
  NewVersionForm form;
  // The hash is the sixth field, after the size.
  form.ParseUpdateNotes("KELTO2,2.10,k210.exe,2026/12/01,1," + Sha256Hex(installer));
  const DialogOutcome ok = form.btnDownloadClick(desktop_.string(), wait_);
  EXPECT_EQ(ok.icon, MessageIcon::kInformation);
  EXPECT_TRUE(ok.close);
  EXPECT_EQ(test::ReadAll(desktop_ / "k210.exe"), installer);
  EXPECT_TRUE(form.btnDownload_enabled);
  EXPECT_TRUE(form.btnClose_enabled);
  // Clears the good copy so that the empty-folder check at the end proves that none of the failing
  // downloads left a file.
  fs::remove(desktop_ / "k210.exe");

  const std::string unverified = "ダウンロードするファイルを検証できないため、保存しませんでした"_sj;
  // Tampered on the way: the notes' hash belongs to other bytes.
  server_.Set("/kelto/k210.exe", 200, installer + "!");
  // The form still holds the hash of the original bytes, so one added "!" is enough for a
  // mismatch. The dialog stays open, unlike after a success.
  const DialogOutcome tampered = form.btnDownloadClick(desktop_.string(), wait_);
  EXPECT_EQ(tampered.message, unverified);
  EXPECT_EQ(tampered.icon, MessageIcon::kError);
  EXPECT_FALSE(tampered.close);
  // No hash, or no valid one: nothing is even fetched.
  const std::size_t asked = server_.Requests().size();
  // Missing, one digit too short, and the right length but with a letter that is no hex digit.
  for (const std::string& hash : {std::string(), std::string(63, 'a'), std::string(64, 'g')}) {
    NewVersionForm no_hash;
    no_hash.ParseUpdateNotes("KELTO2,2.10,k210.exe,2026/12/01,1," + hash);
    EXPECT_EQ(no_hash.btnDownloadClick(desktop_.string(), wait_).message, unverified);
  }
  EXPECT_EQ(server_.Requests().size(), asked);
  // A failed download.
  server_.Set("/kelto/k210.exe", 404, "");
  EXPECT_EQ(form.btnDownloadClick(desktop_.string(), wait_).message, "ダウンロードに失敗しました"_sj);
  EXPECT_TRUE(fs::is_empty(desktop_));
}

TEST_F(SupportSiteTest, AnInstallerNameThatIsNoPlainFileNameIsRefused) {
  // Both kinds of slash, the two dot names, an empty name and a control character are refused,
  // since the name is joined to the user's chosen folder.
  for (const char* name : {"", ".", "..", "../k.exe", "a/b.exe", "a\\b.exe", "k\x01.exe"}) EXPECT_FALSE(IsSafeInstallerName(name)) << name;
  EXPECT_TRUE(IsSafeInstallerName("k210.exe"));
  EXPECT_TRUE(IsSafeInstallerName("ソフト.exe"_sj));  // 83 5C: the second byte is no "\"

  const std::string installer = "bytes";
  NewVersionForm form;
  // The hash is well formed here, so the refusal comes from the name alone, and it must come
  // before any request.
  form.ParseUpdateNotes("KELTO2,2.10,../../evil.exe,x,1," + Sha256Hex(installer));
  const DialogOutcome out = form.btnDownloadClick(desktop_.string(), wait_);
  EXPECT_EQ(out.message, "ファイル名が正しくないため、ダウンロードできません"_sj);
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_TRUE(fs::is_empty(desktop_));
}

TEST_F(SupportSiteTest, TheTrackTableReplacesTheOldOneOnlyWhenWhole) {
  const fs::path table = root_ / "file" / "babadif.csv";
  // The second line uses another valid cell form, and the extra line end at the close shows that a
  // blank line is accepted.
  const std::string good = TableLine("2024010144") + TableLine("2024010145", "*** ") + "\r\n";
  server_.Set("/kelto/babadif.csv", 200, good);
  // The "file" folder does not exist yet after SetUp, so the download has to create it.
  const DialogOutcome ok = DownloadLocalTrackTable(wait_);
  EXPECT_EQ(ok.icon, MessageIcon::kInformation);
  EXPECT_EQ(ok.message, "地方馬場データをダウンロードしました。\r\n保存先：["_sj + table.string() + "]");
  EXPECT_EQ(test::ReadAll(table), good);

  const std::string failed = "地方馬場データのダウンロードに失敗しました。\r\nインターネットの接続状態を確認してください。"_sj;
  std::string short_line = TableLine("2024010244");
  // Cuts the 106 characters to 60, which leaves the key and twelve and a half cells. The line end
  // goes too, so the case below adds it back.
  short_line.erase(60);
  const std::pair<int, std::string> broken[] = {
      {200, ""},
      {200, good + std::string(1, '\0')},
      {200, good + short_line + "\r\n"},
      {200, good + TableLine("2024O10244")},
      {200, good + TableLine("20240102..")},
      {200, good + TableLine("2024010244", "+5x ")},
      {200, "<html>maintenance</html>\r\n"},
      {404, good},
  };
  // Several bodies start with the whole good table, so a single bad line, a stray zero byte or a
  // letter O in the day key must reject everything. The last body is good and fails on its status
  // alone.
  for (const auto& [status, body] : broken) {
    server_.Set("/kelto/babadif.csv", status, body);
    const DialogOutcome out = DownloadLocalTrackTable(wait_);
    EXPECT_EQ(out.message, failed) << status << " " << body.size();
    // The earlier table must survive byte for byte, so a new one has to be checked in full before
    // it takes the old one's place.
    EXPECT_EQ(test::ReadAll(table), good);
  }
  // Nothing else is left beside the table.
  int files = 0;
  // The bool adds 0 or 1, so this counts regular files; a leftover temporary from any of the
  // failed rounds would make it more than one.
  for (const auto& e : fs::directory_iterator(table.parent_path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(SupportSiteTest, TheTrackTableGoesToTheSettingsFileWhenItExists) {
  const fs::path own = root_ / "own.csv";
  // The file must exist beforehand for the download to go there. Its content does not matter:
  // "old" is no valid table and is still replaced.
  test::WriteAll(own, "old");
  WriteIni("[SUPPORT]\r\nurl=" + server_.BaseUrl() + "\r\n[CH_DATA]\r\nfile=" + own.string() + "\r\n");
  server_.Set("/kelto/babadif.csv", 200, TableLine("2024010144"));
  EXPECT_EQ(DownloadLocalTrackTable(wait_).icon, MessageIcon::kInformation);
  EXPECT_EQ(test::ReadAll(own), TableLine("2024010144"));
  EXPECT_FALSE(fs::exists(root_ / "file" / "babadif.csv"));
}

// The user's cancel of a wait window, taken at the request's first pump.
class CancelAtOnce : public SilentProgress {
 public:
  void Pump() override {
    // The base call keeps the pump count going, which the cancel test compares at its end.
    SilentProgress::Pump();
    Cancel();
  }
};

TEST_F(SupportSiteTest, ACancelledRequestSaysNothingAndWritesNothing) {
  // The answers are held back, so the requests end through the cancel and not through a reply.
  for (const char* path : {"/kelto/updnote.csv", "/kelto/k210.exe", "/kelto/babadif.csv"}) server_.SetStall(path);
  const fs::path table = root_ / "file" / "babadif.csv";
  test::WriteAll(table, TableLine("2024010144"));

  CancelAtOnce wait;
  EXPECT_EQ(NewVersionQuestion(wait), "");
  NewVersionForm form;
  wait.ResetCancel();
  // False is the sign of a cancel; FormCreate returns true when no site is set. The message stays
  // empty so that a cancel is not reported as a connection error.
  EXPECT_FALSE(form.FormCreate("2026-01-02 03:04:05", wait));
  EXPECT_EQ(form.stxtMsg, "");

  // Feeds the row in directly, because the cancelled FormCreate left the form without one and the
  // click would stop before its request.
  form.ParseUpdateNotes("KELTO2,2.10,k210.exe,2026/12/01,1," + Sha256Hex("bytes"));
  wait.ResetCancel();
  const DialogOutcome installer = form.btnDownloadClick(desktop_.string(), wait);
  EXPECT_EQ(installer.message, "");
  EXPECT_FALSE(installer.close);
  // Both buttons must come back after a cancel, or the user could neither retry nor close the
  // dialog.
  EXPECT_TRUE(form.btnDownload_enabled);
  EXPECT_TRUE(form.btnClose_enabled);
  EXPECT_TRUE(fs::is_empty(desktop_));

  wait.ResetCancel();
  EXPECT_EQ(DownloadLocalTrackTable(wait).message, "");
  EXPECT_EQ(test::ReadAll(table), TableLine("2024010144"));
  // The four are the question, the dialog's notes, the installer and the table; ResetCancel clears
  // the cancel but leaves the count.
  EXPECT_EQ(wait.PumpCount(), 4);  // each request pumped once, then stopped
}

TEST(VersionInfoTest, DataControlVersionDisplay) {
  // The first two digits form one number without its leading zero, and the other two stand alone:
  // "0490" gives 4, 9 and 0. Missing digits count as zero, so an empty text still gives three
  // parts.
  EXPECT_EQ(JVLinkVersionDisplay("0490"), "4.9.0");
  EXPECT_EQ(JVLinkVersionDisplay("1234"), "12.3.4");
  EXPECT_EQ(JVLinkVersionDisplay(""), "0.0.0");
}

}  // namespace
}  // namespace kelto
