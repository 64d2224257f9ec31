/*
 * Drives LocalJVLink, which serves record files, real-time files, video lists, silks and course
 * pictures out of a local source folder, against small files written to a temporary folder. Stored
 * data take a fixed path: JVOpen picks files from the manifests, JVStatus moves their downloads
 * on, JVRead hands out records and file ends, and JVClose ends the open. OpenAndDownload and
 * ReadAll pack that path, so a test can compare a whole reading as one list of strings. The link
 * remembers downloads and injected faults between opens, so the tests that loop over cases on one
 * link reset or use up that state. Results a folder cannot produce come from InjectFault, and
 * reasons for failures are checked through the call log's notes.
 */
#include "platform/jvlink/local_jvlink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/jvlink/silks_bitmap.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "tests/common/special_files.h"
#include "tests/common/test_files.h"

using namespace kelto;
using namespace kelto::literals;

namespace {

namespace fs = std::filesystem;

// A fresh program folder and source folder per test. The stored-data fixture, under the source folder:
//   RACE: R1 (two records, CR LF) stamped 20240106120000, R2 (blank lines only) 20240113120000,
//         R3 (one record, a bare LF, no final line end) 20240120120000
//   TOKU: T1 (one record) stamped 20240110090000
class LocalJVLinkTest : public ::testing::Test {
 protected:
  // Runs before each test. The clock is fixed after the latest stamp in the fixture
  // (20240120120000), so the four files count as published unless a test sets an earlier clock.
  // The source files are written after the link has started, which works because the manifests are
  // read when data is opened; tests rely on this when they rewrite a manifest later.
  void SetUp() override {
    root_ = test::MakeTestFolder("kelto_jvlink_").string() + "/";
    app_ = root_ + "app/";
    src_ = root_ + "src/";
    fs::create_directories(app_);
    link_ = std::make_unique<LocalJVLink>(app_);
    link_->SetSourceFolder(src_);
    link_->SetClock("20240201000000");
    ASSERT_EQ(link_->Initialize("KELTO2TEST"), 0);

    // The manifest mixes what the parser has to accept: one space, a tab or two spaces between
    // name and stamp, CR LF and bare LF line ends, and an empty line between entries.
    test::WriteAll(src_ + "RACE/manifest.txt", "R1 20240106120000\r\nR2\t20240113120000\r\n\r\nR3  20240120120000\n");
    test::WriteAll(src_ + "RACE/R1", "RA1\r\nSE1\r\n");
    // Holds no record, yet it is a file of the open: it counts in the reads and downloads, and
    // reading it gives its file end at once.
    test::WriteAll(src_ + "RACE/R2", "\r\n\r\n");
    // Written without a line end; the reading tests expect it back as HR3 with CR LF added, like
    // the other records.
    test::WriteAll(src_ + "RACE/R3", "HR3");
    test::WriteAll(src_ + "TOKU/manifest.txt", "T1 20240110090000\r\n");
    test::WriteAll(src_ + "TOKU/T1", "TK1\r\n");
  }
  void TearDown() override {
    // The link goes first, so that it is destroyed while its program and source folders still
    // exist.
    link_.reset();
    fs::remove_all(root_);
  }

  // Opens and waits until every file has downloaded.
  int OpenAndDownload(const std::string& spec, const std::string& from, int option) {
    // A failed open returns before any polling. Otherwise JVStatus is called until it reports the
    // full count, at most downloads + 1 times: with three files it answers 1, 2, 3 and the third
    // call ends the loop. The bound keeps a status that stays behind from hanging the test. The
    // value returned is the open's, so a file that failed to download shows up later, in JVRead.
    int reads = 0, downloads = 0;
    std::string last;
    const int r = link_->JVOpen(spec, from, option, reads, downloads, last);
    if (r != 0) return r;
    for (int i = 0; i < downloads + 1 && link_->JVStatus() < downloads; ++i) {
    }
    return r;
  }

  // Reads until 0 or an error, writing each result as "<record>" or "<code> <file>".
  std::vector<std::string> ReadAll(int buffer_size = 85000) {
    std::vector<std::string> out;
    // Ends a reading that makes no progress: -3, a file not downloaded yet, does not stop the
    // loop, and nothing here calls JVStatus to change it.
    for (int guard = 0; guard < 100; ++guard) {
      // Declared inside the loop so that a name or record left from the previous read cannot pass
      // for this one's.
      std::string buff, name;
      const int r = link_->JVRead(buff, buffer_size, name);
      if (r > 0) {
        out.push_back(buff);
        continue;
      }
      out.push_back(std::to_string(r) + " " + name);
      // File ends (-1) and the other codes down to -3 are noted and reading goes on; 0 is the end
      // of the data, and codes below -3 are errors that reading on would not get past. The final 0
      // comes with an empty name, hence the "0 " in the expected lists.
      if (r == 0 || r < -3) break;
    }
    return out;
  }

  // Each ends in a slash, so file names are appended directly. The program and source folders lie
  // under root_, so removing root_ clears both.
  std::string root_, app_, src_;
  std::unique_ptr<LocalJVLink> link_;
};

// --- Settings and start-up -------------------------------------------------------------------------------------

TEST_F(LocalJVLinkTest, SettingsFileHoldsTheSourceFolder) {
  // The folder is passed without a final slash; the settings path and the default source folder
  // must come out right all the same.
  fs::create_directories(root_ + "other");
  LocalJVLink fresh(root_ + "other");
  EXPECT_EQ(fresh.SettingsPath(), root_ + "other/localjvlink.ini");
  EXPECT_EQ(fresh.SourceFolder(), root_ + "other/jvsource/");
  fresh.SetSourceFolder(root_ + "elsewhere");
  // The setter adds the missing slash, which callers count on when they append a data id.
  EXPECT_EQ(fresh.SourceFolder(), root_ + "elsewhere/");
  // The file is read straight after SetSourceFolder, so the setter itself has to save; no separate
  // call does it.
  EXPECT_NE(test::ReadAll(fresh.SettingsPath()).find("[SOURCE]"), std::string::npos);
  EXPECT_EQ(test::ReadAll(fresh.SettingsPath()).find("key"), std::string::npos);  // no service key is kept
}

// With no dialog installed the call answers -1. An installed one receives the link itself, may
// change its settings, and its return value becomes the result.
TEST_F(LocalJVLinkTest, SettingsDialogRunsTheInstalledDialog) {
  EXPECT_EQ(link_->ShowSettingsDialog(), -1);
  link_->SetSettingsDialog([&](LocalJVLink& l) {
    l.SetSourceFolder(root_ + "picked");
    return 0;
  });
  EXPECT_EQ(link_->ShowSettingsDialog(), 0);
  EXPECT_EQ(link_->SourceFolder(), root_ + "picked/");
}

// Order matters here: JVOpen is refused until Initialize has succeeded, and neither an empty id
// nor a failed start leaves the link unusable.
TEST_F(LocalJVLinkTest, InitializeAndVersion) {
  LocalJVLink fresh(app_);
  int reads = 0, downloads = 0;
  std::string last;
  EXPECT_EQ(fresh.JVOpen("RACE", "20240101000000", 4, reads, downloads, last), JVLink::kNotInitialized);
  EXPECT_EQ(fresh.Initialize(""), JVLink::kBadSoftwareId);
  // An empty match text and a count of 1: the next Initialize fails whatever its id, and the one
  // after succeeds.
  fresh.InjectFault(LocalJVLink::Call::kInitialize, "", -301, 1);
  EXPECT_EQ(fresh.Initialize("ID"), -301);
  EXPECT_EQ(fresh.Initialize("ID"), 0);
  EXPECT_EQ(fresh.LinkVersion(), "0490");
  fresh.SetLinkVersion("0230");
  EXPECT_EQ(fresh.LinkVersion(), "0230");
}

// --- Opening stored data -------------------------------------------------------------------------------------

TEST_F(LocalJVLinkTest, OpenResults) {
  // An empty clock means the usual one of the fixture. The expected reads also serve as the
  // expected downloads.
  struct Case {
    const char* name;
    std::string spec, from;
    int option;
    std::string clock;
    int result, reads;
    std::string last;
  };
  // The from-time bound differs by option. R1 is stamped exactly 20240106120000, so option 1
  // (strictly newer) takes R2 and R3, while option 4 (from that time on) takes R1 as well.
  // RACETOKU splits into two four-letter ids and gives 3 + 1 files, with R3's stamp as the last. A
  // clock of 20240115000000 hides R3, leaving two files and R2's stamp.
  const Case cases[] = {
      {"usual takes files newer than the from-time", "RACE", "20240106120000", 1, "", 0, 2, "20240120120000"},
      {"setup takes files from the from-time on", "RACE", "20240106120000", 4, "", 0, 3, "20240120120000"},
      {"ids of a request are merged", "RACETOKU", "20240101000000", 4, "", 0, 4, "20240120120000"},
      {"files after the clock are not published", "RACE", "20240101000000", 1, "20240115000000", 0, 2,
       "20240113120000"},
      {"nothing newer", "RACE", "20240120120000", 1, "", JVLink::kNoData, 0, ""},
      {"from-time after the clock", "RACE", "20240301000000", 4, "", JVLink::kNoData, 0, ""},
      {"an id without a folder has no data", "SLOP", "20240101000000", 4, "", JVLink::kNoData, 0, ""},
      {"unknown id", "RACEXXXX", "20240101000000", 1, "", JVLink::kBadDataSpec, 0, ""},
      {"not a whole id", "RACETOK", "20240101000000", 1, "", JVLink::kBadDataSpec, 0, ""},
      {"from-time not 14 digits", "RACE", "20240101", 1, "", JVLink::kBadFromTime, 0, ""},
      {"option other than usual or setup", "RACE", "20240101000000", 2, "", JVLink::kBadOption, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each case, since the link is shared and an earlier case's clock would otherwise stay
    // in force.
    link_->SetClock(c.clock.empty() ? "20240201000000" : c.clock);
    // Values no open would give, so the checks below prove that a failing open also writes 0, 0
    // and an empty string.
    int reads = -9, downloads = -9;
    std::string last = "x";
    EXPECT_EQ(link_->JVOpen(c.spec, c.from, c.option, reads, downloads, last), c.result);
    EXPECT_EQ(reads, c.reads);
    // Holds from case to case because this loop does not call JVStatus, so no file gets downloaded
    // on the way.
    EXPECT_EQ(downloads, c.reads);  // nothing was downloaded before
    EXPECT_EQ(last, c.last);
    // Closing answers 0 after a refused open too.
    EXPECT_EQ(link_->JVClose(), 0);
  }
}

TEST_F(LocalJVLinkTest, InjectedOpenResults) {
  for (int code : {JVLink::kNoData, JVLink::kSetupCancelled, JVLink::kMaintenance, -301}) {
    SCOPED_TRACE(code);
    // The fault is tied to the RACE spec and to one call. The TOKU open that follows must neither
    // meet it nor use it up.
    link_->InjectFault(LocalJVLink::Call::kJVOpen, "RACE", code, 1);
    int reads = 0, downloads = 0;
    std::string last;
    EXPECT_EQ(link_->JVOpen("TOKU", "20240101000000", 4, reads, downloads, last), 0);  // another spec is untouched
    // Needed before the next open, which would otherwise answer that one is already open and hide
    // the injected code.
    link_->JVClose();
    EXPECT_EQ(link_->JVOpen("RACE", "20240101000000", 4, reads, downloads, last), code);
    EXPECT_EQ(reads, 0);
    // No JVClose comes between this and the failed open, so a failure must leave nothing open.
    EXPECT_EQ(link_->JVOpen("RACE", "20240101000000", 4, reads, downloads, last), 0);  // the fault was used up
    link_->JVClose();
  }
}

TEST_F(LocalJVLinkTest, BadManifestFailsTheOpenAndSaysWhere) {
  test::WriteAll(src_ + "TOKU/manifest.txt", "T1 20240110090000\r\nT2 2024011\r\n");
  int reads = 0, downloads = 0;
  std::string last;
  EXPECT_EQ(link_->JVOpen("TOKU", "20240101000000", 4, reads, downloads, last), JVLink::kInternalError);
  EXPECT_NE(link_->CallsNamed("JVOpen").back().note.find("line 2"), std::string::npos);
}

TEST_F(LocalJVLinkTest, ManifestThatIsAFolderFailsTheOpenNamingIt) {
  // The regular file has to go first, because a folder cannot be created over it.
  fs::remove(src_ + "TOKU/manifest.txt");
  fs::create_directories(src_ + "TOKU/manifest.txt");
  int reads = 0, downloads = 0;
  std::string last;
  EXPECT_EQ(link_->JVOpen("TOKU", "20240101000000", 4, reads, downloads, last), JVLink::kInternalError);
  EXPECT_NE(link_->CallsNamed("JVOpen").back().note.find(src_ + "TOKU/manifest.txt"), std::string::npos);
  // A data id whose manifest is simply not there has no data, and is no failure.
  fs::remove_all(src_ + "TOKU");
  // Tells the two failures apart: a manifest that exists but cannot be read is an internal error,
  // a missing one means no data.
  EXPECT_EQ(link_->JVOpen("TOKU", "20240101000000", 4, reads, downloads, last), JVLink::kNoData);
}

// Stored data, real-time data and video lists share one open slot, so whichever is opened first
// blocks the others until JVClose. The refused opens must not disturb the one in progress.
TEST_F(LocalJVLinkTest, OneOpenAtATime) {
  int reads = 0, downloads = 0;
  std::string last, buff, name;
  EXPECT_EQ(link_->JVRead(buff, 100, name), JVLink::kNotOpen);
  EXPECT_EQ(link_->JVStatus(), JVLink::kNotOpen);
  EXPECT_EQ(link_->JVClose(), 0);  // closing with nothing open is harmless
  ASSERT_EQ(link_->JVOpen("RACE", "20240101000000", 4, reads, downloads, last), 0);
  EXPECT_EQ(link_->JVOpen("TOKU", "20240101000000", 4, reads, downloads, last), JVLink::kAlreadyOpen);
  EXPECT_EQ(link_->OpenRealtime("0B11", "20240106"), JVLink::kAlreadyOpen);
  EXPECT_EQ(link_->OpenVideoList("11", "20240106"), JVLink::kAlreadyOpen);
  EXPECT_EQ(link_->JVClose(), 0);
  EXPECT_EQ(link_->JVOpen("TOKU", "20240101000000", 4, reads, downloads, last), 0);
  EXPECT_EQ(reads, 1);
  link_->JVClose();
}

// --- The read protocol ---------------------------------------------------------------------------------------

TEST_F(LocalJVLinkTest, ReadProtocol) {
  // 'R': read, expecting a record text or "<code> <file>"; 'S': SkipFile; 'T': JVStatus, expecting a count.
  struct Step {
    char op;
    std::string expect;
  };
  struct Case {
    const char* name;
    // When true, JVStatus is run to the end before the steps, so that -3 cannot appear in them;
    // when false, the steps themselves move the downloads on with 'T'.
    bool download_first;
    std::vector<Step> steps;
  };
  // After "-1 R1" the reading place is already at the start of R2, so a skip there drops R2 with
  // its end and the next read gives HR3. A skip after SE1, with R1's end still to come, drops just
  // that end and the next read gives "-1 R2". In the last case each 'T' finishes one more file: 1
  // frees R1, 2 frees R2, and a further call after 3 stays at 3.
  const Case cases[] = {
      {"a file end after each file, 0 at the end",
       true,
       {{'R', "RA1\r\n"}, {'R', "SE1\r\n"}, {'R', "-1 R1"}, {'R', "-1 R2"}, {'R', "HR3\r\n"}, {'R', "-1 R3"},
        {'R', "0 "}, {'R', "0 "}}},
      {"skip drops the rest of the file and its end",
       true,
       {{'R', "RA1\r\n"}, {'S', ""}, {'R', "-1 R2"}, {'R', "HR3\r\n"}, {'S', ""}, {'R', "0 "}}},
      {"skip after the last record still drops the end",
       true,
       {{'R', "RA1\r\n"}, {'R', "SE1\r\n"}, {'S', ""}, {'R', "-1 R2"}}},
      {"skip right after a file end skips the next file",
       true,
       {{'R', "RA1\r\n"}, {'R', "SE1\r\n"}, {'R', "-1 R1"}, {'S', ""}, {'R', "HR3\r\n"}}},
      {"a file not downloaded yet answers -3 until the status advances",
       false,
       {{'R', "-3 R1"}, {'R', "-3 R1"}, {'T', "1"}, {'R', "RA1\r\n"}, {'R', "SE1\r\n"}, {'R', "-1 R1"},
        {'R', "-3 R2"}, {'T', "2"}, {'R', "-1 R2"}, {'R', "-3 R3"}, {'T', "3"}, {'T', "3"}, {'R', "HR3\r\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Downloads outlive JVClose, so without this the second case would open with nothing to
    // download and fail the check for 3.
    link_->ForgetDownloads();
    int reads = 0, downloads = 0;
    std::string last;
    ASSERT_EQ(link_->JVOpen("RACE", "20240101000000", 4, reads, downloads, last), 0);
    ASSERT_EQ(downloads, 3);
    // Ends because each JVStatus call finishes one file, the behaviour the last case spells out
    // step by step.
    if (c.download_first)
      while (link_->JVStatus() < downloads) {
      }
    // Numbers the steps from 0 in the trace, so that a failure names the place in the list.
    int n = 0;
    for (const Step& s : c.steps) {
      SCOPED_TRACE(n++);
      if (s.op == 'S') {
        // Gives no result of its own; what it dropped shows in the next read.
        link_->SkipFile();
      } else if (s.op == 'T') {
        EXPECT_EQ(std::to_string(link_->JVStatus()), s.expect);
      } else {
        std::string buff, name;
        const int r = link_->JVRead(buff, 85000, name);
        if (r > 0) {
          EXPECT_EQ(buff, s.expect);
          // A positive result is the record's length in bytes with its line end: 5 for RA1 and CR
          // LF.
          EXPECT_EQ(r, static_cast<int>(buff.size()));
        } else {
          EXPECT_EQ(std::to_string(r) + " " + name, s.expect);
        }
      }
    }
    EXPECT_EQ(link_->JVClose(), 0);
  }
}

// The files of both ids are merged by stamp, not read id by id: T1, of 10 January, comes between
// R1 (6 January) and R2 (13 January).
TEST_F(LocalJVLinkTest, FilesAreReadInTimeStampOrderAcrossIds) {
  ASSERT_EQ(OpenAndDownload("RACETOKU", "20240101000000", 4), 0);
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"RA1\r\n", "SE1\r\n", "-1 R1", "TK1\r\n", "-1 T1", "-1 R2", "HR3\r\n",
                                                 "-1 R3", "0 "}));
  link_->JVClose();
}

TEST_F(LocalJVLinkTest, DownloadedFilesDoNotDownloadAgain) {
  ASSERT_EQ(OpenAndDownload("RACE", "20240101000000", 4), 0);
  link_->JVClose();
  int reads = 0, downloads = 0;
  std::string last;
  // The earlier open took the three RACE files. They still count as files to read, 3 + 1 = 4, but
  // T1 alone is left to download.
  ASSERT_EQ(link_->JVOpen("RACETOKU", "20240101000000", 4, reads, downloads, last), 0);
  EXPECT_EQ(reads, 4);
  EXPECT_EQ(downloads, 1);  // only T1
  link_->JVClose();
}

TEST_F(LocalJVLinkTest, CurrentFileTimestampNamesTheFileJustEnded) {
  // Empty as long as nothing has been read.
  EXPECT_EQ(link_->CurrentFileTimestamp(), "");
  ASSERT_EQ(OpenAndDownload("RACE", "20240101000000", 1), 0);
  std::string buff, name;
  link_->JVRead(buff, 85000, name);
  EXPECT_EQ(link_->CurrentFileTimestamp(), "20240106120000");
  link_->JVRead(buff, 85000, name);
  ASSERT_EQ(link_->JVRead(buff, 85000, name), JVLink::kFileEnd);
  // At a file end the stamp is still that of the file just finished, not of the next one. That is
  // what makes it usable as a point to resume from.
  EXPECT_EQ(link_->CurrentFileTimestamp(), "20240106120000");
  const std::string resume = link_->CurrentFileTimestamp();
  link_->JVClose();
  // A usual open from there serves what was not read yet.
  ASSERT_EQ(OpenAndDownload("RACE", resume, 1), 0);
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"-1 R2", "HR3\r\n", "-1 R3", "0 "}));
  link_->JVClose();
}

TEST_F(LocalJVLinkTest, DamagedFileAndItsDownloadAfterDelete) {
  for (int code : {JVLink::kFileSizeError, JVLink::kFileDataError, JVLink::kDownloadFailed}) {
    SCOPED_TRACE(code);
    // The previous round leaves the files downloaded; this puts each code on the same footing.
    link_->ForgetDownloads();
    // Given without a count, so the fault does not wear off after one read: both ReadAll and the
    // single read after it must meet the code.
    link_->InjectFault(LocalJVLink::Call::kJVRead, "R2", code);
    ASSERT_EQ(OpenAndDownload("RACE", "20240101000000", 4), 0);
    // The error takes the place of R2's end, and R3 is not reached.
    EXPECT_EQ(ReadAll(), (std::vector<std::string>{"RA1\r\n", "SE1\r\n", "-1 R1", std::to_string(code) + " R2"}));
    // Reading on does not get past the damage.
    std::string buff, name;
    EXPECT_EQ(link_->JVRead(buff, 85000, name), code);
    // Deleting works while the data is still open. It makes the next open download R2 again, and
    // the fresh copy reads without the injected damage.
    EXPECT_EQ(link_->DeleteDownloadedFile("R2"), 0);
    EXPECT_EQ(link_->JVClose(), 0);
    EXPECT_FALSE(link_->IsDownloaded("R2"));

    int reads = 0, downloads = 0;
    std::string last;
    ASSERT_EQ(link_->JVOpen("RACE", "20240101000000", 4, reads, downloads, last), 0);
    EXPECT_EQ(reads, 3);
    EXPECT_EQ(downloads, 1);  // R2 only, downloaded afresh
    while (link_->JVStatus() < downloads) {
    }
    EXPECT_EQ(ReadAll(), (std::vector<std::string>{"RA1\r\n", "SE1\r\n", "-1 R1", "-1 R2", "HR3\r\n", "-1 R3", "0 "}));
    link_->JVClose();
  }
  // A name that was not downloaded answers no data rather than success.
  EXPECT_EQ(link_->DeleteDownloadedFile("NOSUCH"), JVLink::kNoData);
}

TEST_F(LocalJVLinkTest, ListedFileMissingOnDiskFailsItsDownload) {
  // The manifest still lists R3, so the open succeeds and counts it. The from-time of 10 January
  // leaves out R1, and the failure appears when reading reaches R3.
  fs::remove(src_ + "RACE/R3");
  ASSERT_EQ(OpenAndDownload("RACE", "20240110000000", 4), 0);
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"-1 R2", "-502 R3"}));
  link_->JVClose();
}

TEST_F(LocalJVLinkTest, OnlyRegularFilesOfABoundedSizeAreServed) {
  // A link to a device that never ends, and a file larger than any record file: both fail their download
  // instead of being read into memory.
  fs::remove(src_ + "RACE/R2");
  fs::create_symlink("/dev/zero", src_ + "RACE/R2");
  ASSERT_EQ(OpenAndDownload("RACE", "20240110000000", 4), 0);
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"-502 R2"}));
  // The note is UTF-8 while the literal is CP932, so the expected text is converted before the
  // search.
  EXPECT_NE(link_->CallsNamed("JVRead").back().note.find(Cp932ToUtf8("通常のファイルではない"_sj)), std::string::npos);
  link_->JVClose();

  // ForgetDownloads is not called in this test: a download that failed must be tried again by the
  // next open, or the replaced R2 would not be noticed.
  fs::remove(src_ + "RACE/R2");
  test::WriteAll(src_ + "RACE/R2", "");
  // One byte over 512 MiB. The empty file written before it is there because resize_file needs an
  // existing file.
  fs::resize_file(src_ + "RACE/R2", (std::uintmax_t{512} << 20) + 1);  // sparse: no disk space taken
  ASSERT_EQ(OpenAndDownload("RACE", "20240110000000", 4), 0);
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"-502 R2"}));
  link_->JVClose();

  // A link to a regular file is served.
  fs::remove(src_ + "RACE/R2");
  fs::create_symlink(src_ + "RACE/R1", src_ + "RACE/R2");
  ASSERT_EQ(OpenAndDownload("RACE", "20240110000000", 4), 0);
  // The content is R1's, but the file end carries the name from the manifest, R2.
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"RA1\r\n", "SE1\r\n", "-1 R2", "HR3\r\n", "-1 R3", "0 "}));
  link_->JVClose();
}

TEST_F(LocalJVLinkTest, StatusAndCloseFaults) {
  // Injected before the open, and still waiting for the first JVStatus after it.
  link_->InjectFault(LocalJVLink::Call::kJVStatus, "", -1, 1);
  int reads = 0, downloads = 0;
  std::string last;
  ASSERT_EQ(link_->JVOpen("RACE", "20240101000000", 4, reads, downloads, last), 0);
  EXPECT_EQ(link_->JVStatus(), -1);
  // Answers 1, not 2: the failed call did not finish a file.
  EXPECT_EQ(link_->JVStatus(), 1);
  link_->InjectFault(LocalJVLink::Call::kJVClose, "", -201, 1);
  EXPECT_EQ(link_->JVClose(), -201);
  // The failed close still ended the open.
  EXPECT_EQ(link_->JVOpen("RACE", "20240101000000", 4, reads, downloads, last), 0);
  link_->JVClose();
}

TEST_F(LocalJVLinkTest, RecordLongerThanTheBufferIsCutAndLogged) {
  // 30 bytes and a line end against a buffer of 20: the result is the number of bytes handed over,
  // the text is the first 20, and the line end falls away with the rest.
  test::WriteAll(src_ + "TOKU/T1", std::string(30, 'T') + "\r\n");
  ASSERT_EQ(OpenAndDownload("TOKU", "20240101000000", 4), 0);
  std::string buff, name;
  EXPECT_EQ(link_->JVRead(buff, 20, name), 20);
  EXPECT_EQ(buff, std::string(20, 'T'));
  EXPECT_NE(link_->CallsNamed("JVRead").back().note.find("cut"), std::string::npos);
  link_->JVClose();
}

TEST_F(LocalJVLinkTest, CallLogRecordsCallsAndCountsRecords) {
  // Drops what SetUp logged, so the counts below belong to this test's calls.
  link_->ClearCallLog();
  ASSERT_EQ(OpenAndDownload("TOKU", "20240101000000", 4), 0);
  // The buffer size differs from the default so that it can be recognised in the logged arguments.
  ReadAll(15000);
  link_->JVClose();
  ASSERT_EQ(link_->CallsNamed("JVOpen").size(), 1u);
  EXPECT_EQ(link_->CallsNamed("JVOpen")[0].args, "TOKU 20240101000000 4");
  // The note of a successful open repeats its three output values.
  EXPECT_EQ(link_->CallsNamed("JVOpen")[0].note, "read 1 download 1 last 20240110090000");
  const auto reads = link_->CallsNamed("JVRead");
  ASSERT_EQ(reads.size(), 2u);  // the file end and the final 0; records are counted, not logged
  EXPECT_EQ(reads[0].result, -1);
  EXPECT_EQ(reads[1].args, "15000");
  EXPECT_EQ(link_->RecordsRead(), 1);
  EXPECT_EQ(link_->CallLog().back().name, "JVClose");
}

// --- Real-time data ------------------------------------------------------------------------------------------

TEST_F(LocalJVLinkTest, RealtimeFilesByKey) {
  // A request serves the files named by its key, alone or followed by an underscore and a suffix.
  // For 202401060511 that is the plain file and then the _2 file; a name where the key simply runs
  // on into another digit must not match.
  test::WriteAll(src_ + "realtime/0B30/202401060511.txt", "O11\r\n");
  test::WriteAll(src_ + "realtime/0B30/202401060511_2.txt", "O21\r\nO22\r\n");
  test::WriteAll(src_ + "realtime/0B30/2024010605110.txt", "XX\r\n");  // a longer key, not this race
  test::WriteAll(src_ + "realtime/0B30/202401060512.txt", "O1X\r\n");
  test::WriteAll(src_ + "realtime/0B12/20240106.txt", "RA1\r\nSE1\r\n");
  struct Case {
    std::string spec, key;
    int result;
    std::vector<std::string> reads;
  };
  // The request decides the key's length: 0B30 takes the 12 digits of a race, 0B12 the 8 digits of
  // a day, and the other length is a bad key. A known request without a folder (0B11) has no data,
  // whereas an unknown one (0B99) is a bad data spec.
  const Case cases[] = {
      {"0B30", "202401060511", 0,
       {"O11\r\n", "-1 202401060511.txt", "O21\r\n", "O22\r\n", "-1 202401060511_2.txt", "0 "}},
      {"0B12", "20240106", 0, {"RA1\r\n", "SE1\r\n", "-1 20240106.txt", "0 "}},
      {"0B12", "20240107", JVLink::kNoData, {}},
      {"0B11", "20240106", JVLink::kNoData, {}},  // no folder for the request
      {"0B30", "20240106", JVLink::kBadKey, {}},  // odds take a race key
      {"0B12", "202401060511", JVLink::kBadKey, {}},
      {"0B99", "20240106", JVLink::kBadDataSpec, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spec + " " + c.key);
    EXPECT_EQ(link_->OpenRealtime(c.spec, c.key), c.result);
    if (c.result == 0) {
      // Real-time files can be read right after the open; JVStatus is not called for them.
      EXPECT_EQ(ReadAll(), c.reads);
    }
    EXPECT_EQ(link_->JVClose(), 0);
  }
  // Skip works on real-time files too.
  ASSERT_EQ(link_->OpenRealtime("0B30", "202401060511"), 0);
  std::string buff, name;
  link_->JVRead(buff, 15000, name);
  link_->SkipFile();
  // The skip after O11 dropped that file's end as well, so the reading resumes with the first
  // record of the _2 file.
  EXPECT_EQ(ReadAll(), (std::vector<std::string>{"O21\r\n", "O22\r\n", "-1 202401060511_2.txt", "0 "}));
  link_->JVClose();
  // An injected open result by request.
  link_->InjectFault(LocalJVLink::Call::kOpenRealtime, "0B12", JVLink::kMaintenance, 1);
  EXPECT_EQ(link_->OpenRealtime("0B12", "20240106"), JVLink::kMaintenance);
  link_->JVClose();
}

// --- Videos --------------------------------------------------------------------------------------------------

TEST_F(LocalJVLinkTest, VideoChecksAndPlay) {
  // One list per kind of video: the race calls look in race.txt, kind 01 in paddock.txt and kind
  // 11 in training.txt. 202401060512 is in the first and not in the second, so a lookup in the
  // wrong list shows.
  test::WriteAll(src_ + "video/race.txt", "202401060511\r\n202401060512\r\n");
  test::WriteAll(src_ + "video/paddock.txt", "202401060511\r\n");
  test::WriteAll(src_ + "video/training.txt", "202401031234567890\r\n");
  struct Case {
    const char* name;
    std::function<int()> call;
    int result;
  };
  // The two kinds of question answer a missing video differently: a check gives 0, while playing
  // gives the no-data code.
  const Case cases[] = {
      {"race video listed", [&] { return link_->HasRaceVideo("202401060512"); }, 1},
      {"race video not listed", [&] { return link_->HasRaceVideo("202401060501"); }, 0},
      {"race video bad key", [&] { return link_->HasRaceVideo("20240106"); }, JVLink::kBadKey},
      {"play race video", [&] { return link_->PlayRaceVideo("202401060511"); }, 0},
      {"play missing race video", [&] { return link_->PlayRaceVideo("202401060501"); }, JVLink::kNoData},
      {"paddock listed", [&] { return link_->HasVideoOfKind("01", "202401060511"); }, 1},
      {"paddock not listed", [&] { return link_->HasVideoOfKind("01", "202401060512"); }, 0},
      {"play paddock", [&] { return link_->PlayVideoOfKind("01", "202401060511"); }, 0},
      {"play missing paddock", [&] { return link_->PlayVideoOfKind("01", "202401060512"); }, JVLink::kNoData},
      {"play training", [&] { return link_->PlayVideoOfKind("11", "202401031234567890"); }, 0},
      {"play missing training", [&] { return link_->PlayVideoOfKind("11", "202401031234567891"); }, JVLink::kNoData},
      {"unknown kind", [&] { return link_->PlayVideoOfKind("99", "202401060511"); }, JVLink::kBadDataSpec},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), c.result);
  }
  const auto plays = link_->CallsNamed("PlayRaceVideo");
  // The two race plays of the table, the found and the missing one. Plays by kind are logged under
  // another name.
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].args, "202401060511");
  EXPECT_EQ(plays[0].note, "playing");
  // Matched by the video's key, so this video, which played before, now reports the fault.
  link_->InjectFault(LocalJVLink::Call::kPlayRaceVideo, "202401060511", JVLink::kMaintenance, 1);
  EXPECT_EQ(link_->PlayRaceVideo("202401060511"), JVLink::kMaintenance);
}

// The video lists and a course picture's explanation are read only up to what their data can need: a list or
// explanation larger than that (sparse here, so no disk space is taken) is no list or explanation, and the
// check answers at once instead of reading it into memory.
TEST_F(LocalJVLinkTest, VideoListsAndExplanationsHaveTheirOwnLimits) {
  // 16 MiB. Resizing fills the file with zero bytes behind its one entry, so at the limit the
  // entry must still be found, and one byte more must make the whole list count as absent.
  const std::uintmax_t list_limit = std::uintmax_t{16} << 20;
  test::WriteAll(src_ + "video/race.txt", "202401060512\r\n");
  fs::resize_file(src_ + "video/race.txt", list_limit);  // at the limit: still a list
  EXPECT_EQ(link_->HasRaceVideo("202401060512"), 1);
  fs::resize_file(src_ + "video/race.txt", list_limit + 1);
  EXPECT_EQ(link_->HasRaceVideo("202401060512"), 0);
  test::WriteAll(src_ + "video/training.txt", "202401031234567890\r\n");
  fs::resize_file(src_ + "video/training.txt", list_limit + 1);
  EXPECT_EQ(link_->PlayVideoOfKind("11", "202401031234567890"), JVLink::kNoData);
  fs::remove(src_ + "video/paddock.txt");
  fs::create_symlink("/dev/zero", src_ + "video/paddock.txt");
  // The unreadable list gives "not listed" rather than an error code.
  EXPECT_EQ(link_->HasVideoOfKind("01", "202401060512"), 0);

  const std::size_t explanation_limit = std::size_t{64} << 10;
  test::WriteAll(src_ + "course/05160011_19900101.gif", "GIF89a");
  // Exactly 64 KiB, the largest explanation still returned whole.
  test::WriteAll(src_ + "course/05160011_19900101.txt", std::string(explanation_limit, 'a'));
  std::string path, explanation;
  EXPECT_EQ(link_->GetCourseImageFile("2005010105160011", path, explanation), 0);
  EXPECT_EQ(explanation.size(), explanation_limit);
  // Well past the limit: the call still succeeds, and the explanation becomes empty instead of
  // being cut.
  fs::resize_file(src_ + "course/05160011_19900101.txt", std::uintmax_t{50} << 20);
  EXPECT_EQ(link_->GetCourseImageFile("2005010105160011", path, explanation), 0);
  EXPECT_EQ(explanation, "");
  EXPECT_EQ(test::ReadAll(path), "GIF89a");  // the picture still comes
  EXPECT_NE(link_->CallsNamed("GetCourseImageFile").back().note.find("no explanation"), std::string::npos);
}

TEST_F(LocalJVLinkTest, TrainingVideoLists) {
  // An entry is an 8-digit date followed by a 10-digit number. The line of blanks must not become
  // an entry.
  test::WriteAll(src_ + "video/training.txt",
            "202401031234567890\r\n202401031111111111\r\n202401041234567890\r\n  \r\n202401102222222222\n");
  // Reads a list in pieces of at most `size`, joined.
  auto list = [&](const std::string& kind, const std::string& key, int size, int* open_result) {
    std::string all;
    *open_result = link_->OpenVideoList(kind, key);
    if (*open_result == 0) {
      std::string piece;
      // Stops at the end of the list and also at an error, since both are not positive.
      while (link_->ReadVideoList(piece, size) > 0) {
        EXPECT_LE(piece.size(), static_cast<std::size_t>(size));
        all += piece;
      }
    }
    // Also run after a failed open, where it is harmless; the open's result has been stored by
    // then.
    link_->JVClose();
    return all;
  };
  int r = 0;
  // Kind 11 selects by the date at the start of an entry: two of the four entries are of 3
  // January. At 18 characters, one entry fits the buffer of 19.
  EXPECT_EQ(list("11", "20240103", 19, &r), "202401031234567890202401031111111111");
  EXPECT_EQ(r, 0);
  // Kind 13 selects by the last ten digits, so the same number is found on two dates. Any other
  // key length is refused, as 12345 shows below.
  EXPECT_EQ(list("13", "1234567890", 19, &r), "202401031234567890202401041234567890");
  EXPECT_EQ(list("11", "20240103", 5, &r), "202401031234567890202401031111111111");  // small buffer: in parts
  EXPECT_EQ(list("11", "20240105", 19, &r), "");
  EXPECT_EQ(r, JVLink::kNoData);
  EXPECT_EQ(list("13", "12345", 19, &r), "");
  EXPECT_EQ(r, JVLink::kBadKey);
  std::string piece;
  EXPECT_EQ(link_->ReadVideoList(piece, 19), JVLink::kNotOpen);
  // A failing read.
  ASSERT_EQ(link_->OpenVideoList("11", "20240103"), 0);
  link_->InjectFault(LocalJVLink::Call::kReadVideoList, "", JVLink::kDownloadFailed, 1);
  EXPECT_EQ(link_->ReadVideoList(piece, 19), JVLink::kDownloadFailed);
  // The failed read consumed nothing: the next one still gives the first entry, 18 characters
  // long.
  EXPECT_EQ(link_->ReadVideoList(piece, 19), 18);
  EXPECT_EQ(piece, "202401031234567890");
  link_->JVClose();
}

TEST_F(LocalJVLinkTest, TrainingVideoListsOfRaceDays) {
  // Lines naming their race day first, and an old line whose own date is its race day.
  test::WriteAll(src_ + "video/training.txt",
                 "20240106202401031234567890\r\n20240106202401041111111111\r\n20240107202401041234567890\r\n"
                 "202401061111111111\r\n2024010620240103123456789\r\n20240106x02401033333333333\r\n");
  // Takes a buffer of exactly one entry and returns an empty string both for an open that failed
  // and for a list without entries.
  auto list = [&](const std::string& kind, const std::string& key) {
    std::string all, piece;
    if (link_->OpenVideoList(kind, key) == 0)
      while (link_->ReadVideoList(piece, 18) > 0) all += piece;
    link_->JVClose();
    return all;
  };
  struct Case {
    const char* kind;
    const char* key;
    std::string entries;
  };
  // A 26-digit line is an 8-digit race day and an 18-digit entry, and the entry is returned
  // without the day. Key 20240106 gives the two entries filed under that day and the old 18-digit
  // line dated that day. The last two lines of the file, one a digit short and one with a letter
  // in it, appear in no result. Kind 13 ignores the race day and goes by the last ten digits.
  const Case cases[] = {
      {"11", "20240106", "202401031234567890202401041111111111202401061111111111"},
      {"11", "20240107", "202401041234567890"},
      {"11", "20240103", ""},  // a training date is not a race day
      {"11", "20240104", ""},
      {"13", "1234567890", "202401031234567890202401041234567890"},
      {"13", "1111111111", "202401041111111111202401061111111111"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.key);
    EXPECT_EQ(list(c.kind, c.key), c.entries);
  }
  // A video is played by its entry, with or without its race day in the list.
  EXPECT_EQ(link_->HasVideoOfKind("11", "202401041234567890"), 1);
  EXPECT_EQ(link_->HasVideoOfKind("11", "202401061111111111"), 1);
  // The day and the number both occur in the list, but not together as one entry, so a match put
  // together from a race day and a number would show here.
  EXPECT_EQ(link_->HasVideoOfKind("11", "202401061234567890"), 0);
  EXPECT_EQ(link_->PlayVideoOfKind("11", "202401031234567890"), 0);
}

// --- Silks ---------------------------------------------------------------------------------------------------

std::uint32_t Le32(const std::string& s, std::size_t at) {
  // Puts four bytes together, lowest first: 36 00 00 00 in hex is 54. The casts to unsigned char
  // keep bytes from 128 up from turning negative, and the top byte is widened before its shift
  // because such a byte would not fit a signed int. The caller makes sure that at + 3 lies inside
  // the string.
  return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8 |
         static_cast<unsigned char>(s[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}

// Colour of pixel (x, y), y counted from the top, as "r,g,b".
std::string Pixel(const std::string& bmp, int x, int y) {
  // Rows are padded to a multiple of 4 bytes: 50 pixels take 150 bytes and are stored as 152.
  const std::size_t row = (kSilksSize * 3 + 3) / 4 * 4;
  // The bitmap stores its bottom row first, after 54 bytes of headers. The top left pixel
  // therefore lies at 54 + 152 * 49 = 7502.
  const std::size_t at = 54 + row * (kSilksSize - 1 - y) + 3 * x;
  // The file holds blue, green, red; reading them backwards gives the order the expected colours
  // are written in.
  return std::to_string(static_cast<unsigned char>(bmp[at + 2])) + "," +
         std::to_string(static_cast<unsigned char>(bmp[at + 1])) + "," +
         std::to_string(static_cast<unsigned char>(bmp[at]));
}

void ExpectBmpHeader(const std::string& bmp) {
  // A fatal failure here leaves this function before the reads at fixed offsets, which go up to
  // byte 33.
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(Le32(bmp, 2), bmp.size());
  EXPECT_EQ(Le32(bmp, 10), 54u);  // pixel offset
  EXPECT_EQ(Le32(bmp, 14), 40u);  // info header size
  EXPECT_EQ(Le32(bmp, 18), static_cast<std::uint32_t>(kSilksSize));
  EXPECT_EQ(Le32(bmp, 22), static_cast<std::uint32_t>(kSilksSize));
  EXPECT_EQ(static_cast<unsigned char>(bmp[28]), 24);  // bits per pixel
  EXPECT_EQ(Le32(bmp, 30), 0u);                        // uncompressed
  // Ties the picture's size to the row length that Pixel works out: 54 + 152 * 50 = 7654 bytes,
  // which is also the size stated in the header.
  EXPECT_EQ(bmp.size(), 54u + 152u * kSilksSize);      // rows padded to 4 bytes
}

TEST_F(LocalJVLinkTest, SilksBitmapsFollowTheDescription) {
  const std::string white = "255,255,255", red = "218,0,24", blue = "0,64,200", yellow = "255,214,0";
  struct Case {
    std::string description;
    std::string body_top, sleeve, band_middle;  // body at (24,10), left sleeve at (7,10), body at (24,26)
  };
  // The first part colours the body, and the sleeves take the same colour unless a part names
  // them, with the colour before or after the sleeve character. A band on the body shows at
  // (24,26) and leaves (24,10) alone. In the last case the two bands belong to the sleeve part, so
  // the middle of the body stays yellow.
  const Case cases[] = {
      {"白"_sj, white, white, white},
      {"赤，青袖"_sj, red, blue, red},
      {"赤，黄一本輪"_sj, red, red, yellow},
      {"青，白一本輪，赤袖"_sj, blue, red, white},
      {"　赤 ，黄一本輪，袖青"_sj, red, blue, yellow},  // blanks are ignored
      {"黄，青袖白二本輪"_sj, yellow, blue, yellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    const std::string path = root_ + "fk/FK000001.bmp";
    // The link does not create the target folder itself.
    fs::create_directories(root_ + "fk");
    ASSERT_EQ(link_->MakeSilksImageFile(c.description, path), 0);
    const std::string bmp = test::ReadAll(path);
    ExpectBmpHeader(bmp);
    EXPECT_EQ(Pixel(bmp, 24, 10), c.body_top);
    EXPECT_EQ(Pixel(bmp, 7, 10), c.sleeve);
    EXPECT_EQ(Pixel(bmp, 24, 26), c.band_middle);
    EXPECT_EQ(Pixel(bmp, 0, 0), white);  // background
    EXPECT_EQ(bmp, *DrawSilksBitmap(c.description));  // the same text always gives the same bytes
  }
  // Patterns that share their colours must still be told apart: vertical against horizontal
  // stripes, and a chevron band against a plain one.
  EXPECT_NE(*DrawSilksBitmap("赤，黄縦縞"_sj), *DrawSilksBitmap("赤，黄横縞"_sj));
  EXPECT_NE(*DrawSilksBitmap("赤，黄山形一本輪"_sj), *DrawSilksBitmap("赤，黄一本輪"_sj));
}

TEST_F(LocalJVLinkTest, UndrawableSilksLeaveThePlaceholder) {
  fs::create_directories(root_ + "fk");
  // An empty text, an unknown colour, a pattern that cannot be drawn, a part left over after the
  // sleeves, and an empty part between two commas. One bad part spoils the whole description, even
  // when the body colour is known.
  for (const std::string& d : {std::string(), "未知"_sj, "赤，黄水玉"_sj, "赤，黄一本輪，青袖，白"_sj, "赤，，青袖"_sj}) {
    SCOPED_TRACE(d);
    const std::string path = root_ + "fk/FK000002.bmp";
    // Removes the previous round's picture, so the placeholder found below was written by this
    // call.
    fs::remove(path);
    EXPECT_FALSE(DrawSilksBitmap(d).has_value());
    // The result is -1 although a file is written: callers get a picture to show and still learn
    // that it is not the silks asked for.
    EXPECT_EQ(link_->MakeSilksImageFile(d, path), -1);
    const std::string bmp = test::ReadAll(path);
    ExpectBmpHeader(bmp);
    EXPECT_EQ(bmp, SilksPlaceholderBitmap());
  }
  // A folder that does not exist: nothing can be written.
  EXPECT_EQ(link_->MakeSilksImageFile("白"_sj, root_ + "nofolder/FK.bmp"), -1);
  EXPECT_FALSE(fs::exists(root_ + "nofolder/FK.bmp"));
}

// --- Course pictures -----------------------------------------------------------------------------------------

TEST_F(LocalJVLinkTest, CoursePicturesAreCopiedFromTheSource) {
  // A picture is named by its 8-digit course code and the date it applies from. The file for
  // 06160011 checks that another course's picture is not taken.
  test::WriteAll(src_ + "course/05160011_19900101.gif", "GIF89a-old");
  test::WriteAll(src_ + "course/05160011_19900101.txt", "旧コース"_sj + "\r\n");
  test::WriteAll(src_ + "course/05160011_20100101.gif", "GIF89a-new");
  test::WriteAll(src_ + "course/05160011_20100101.txt", "新コース"_sj);
  test::WriteAll(src_ + "course/06160011_19900101.gif", "GIF89a-other");
  struct Case {
    std::string key;
    int result;
    std::string content, explanation;
  };
  // The key is a date followed by the course code, and the newest picture dated on or before that
  // day is chosen. 20050101 gives the one of 1990, 20100101 already gives the one of that same
  // day, and 19800101 lies before both and has none. The old explanation is stored with a line end
  // and comes back without it.
  const Case cases[] = {
      {"2005010105160011", 0, "GIF89a-old", "旧コース"_sj},
      {"2010010105160011", 0, "GIF89a-new", "新コース"_sj},
      {"2024060105160011", 0, "GIF89a-new", "新コース"_sj},
      {"1980010105160011", JVLink::kNoData, "", ""},
      {"2005010105180011", JVLink::kNoData, "", ""},
      {"20050101051600", JVLink::kBadKey, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Filled in beforehand so that a failing call has to be seen emptying both.
    std::string path = "x", explanation = "x";
    EXPECT_EQ(link_->GetCourseImageFile(c.key, path, explanation), c.result);
    EXPECT_EQ(explanation, c.explanation);
    if (c.result == 0) {
      // The search is allowed to match at position 0 alone, so this checks that the path starts
      // with the cache folder.
      EXPECT_EQ(path.rfind(link_->CourseCacheFolder(), 0), 0u);
      EXPECT_EQ(test::ReadAll(path), c.content);
    } else {
      EXPECT_EQ(path, "");
    }
  }
  link_->InjectFault(LocalJVLink::Call::kGetCourseImageFile, "", -421, 1);
  std::string path, explanation;
  EXPECT_EQ(link_->GetCourseImageFile("2005010105160011", path, explanation), -421);
}

// A course picture is read only up to what a picture can need (1 MiB; sparse files here): a larger file, a
// link to a device or a named pipe is no picture. The call fails at once as a failed download, its log note
// says why, and nothing is copied to the cache.
TEST_F(LocalJVLinkTest, ACoursePictureIsReadOnlyUpToWhatAPictureCanNeed) {
  const std::uintmax_t limit = std::uintmax_t{1} << 20;
  const std::string key = "2005010105160011";
  const std::string picture = src_ + "course/05160011_19900101.gif";
  const std::string copy = link_->CourseCacheFolder() + "05160011_19900101.gif";
  // A readable explanation is in place throughout, so the empty one expected below is the work of
  // the failed picture.
  test::WriteAll(src_ + "course/05160011_19900101.txt", "説明"_sj);
  test::WriteAll(picture, "GIF89a");
  fs::resize_file(picture, limit);  // at the limit: still a picture
  std::string path, explanation;
  ASSERT_EQ(link_->GetCourseImageFile(key, path, explanation), 0);
  EXPECT_EQ(path, copy);
  EXPECT_EQ(fs::file_size(copy), limit);
  // The copy of the good picture must go, or the later check that nothing reached the cache would
  // find it.
  fs::remove(copy);

  const std::string not_regular = Cp932ToUtf8("通常のファイルではない"_sj);
  struct Case {
    const char* name;
    std::function<void()> make;
    std::string reason;  // in the call log's note
  };
  const Case cases[] = {
      {"one byte over the limit", [&] {
         test::WriteAll(picture, "");
         fs::resize_file(picture, limit + 1);
       },
       Cp932ToUtf8("大きすぎる"_sj)},
      {"a link to a device that never ends", [&] { fs::create_symlink("/dev/zero", picture); }, not_regular},
      {"a named pipe", [&] { test::MakeNamedPipe(picture); }, not_regular},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes a link itself and not what it points to, and frees the name for the next link or
    // pipe.
    fs::remove(picture);
    c.make();
    path = "x";
    explanation = "x";
    EXPECT_EQ(link_->GetCourseImageFile(key, path, explanation), JVLink::kDownloadFailed);
    EXPECT_EQ(path, "");
    EXPECT_EQ(explanation, "");
    const std::string note = link_->CallsNamed("GetCourseImageFile").back().note;
    EXPECT_NE(note.find(c.reason), std::string::npos) << note;
    // The note names the source file as well as the reason.
    EXPECT_NE(note.find(picture), std::string::npos) << note;
    EXPECT_FALSE(fs::exists(copy));
  }
  // Entry 0 is the successful call at the limit, entry 1 the file one byte too large; its note has
  // to state the limit, 1 MiB, in bytes.
  EXPECT_NE(link_->CallsNamed("GetCourseImageFile")[1].note.find("1048576"), std::string::npos);
}

}  // namespace
