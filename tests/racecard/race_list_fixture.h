#pragma once
// A fresh store folder per test and the race records the race list reads, built by hand: a record is its
// full length of spaces with its id at bytes 1-2 and CR LF at the end, fields written at the record
// positions spelled out below, then stored with the store's own writers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "acquire/settings_file.h"
#include "platform/jvlink/jvlink.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_frame.h"
#include "store/win5_kind.h"
#include "store/window_handover.h"

namespace kelto::test {

namespace fs = std::filesystem;

inline std::string BlankRecord(std::string_view id, std::size_t length) {
  std::string r(length, ' ');
  r.replace(0, 2, id);
  r[length - 2] = '\r';
  r[length - 1] = '\n';
  return r;
}

// Writes `text` at the 1-based record byte `pos`.
inline void Put(std::string& record, int pos, std::string_view text) {
  record.replace(static_cast<std::size_t>(pos - 1), text.size(), text);
}

// One RA record (1272 bytes). Defaults: a final turf race.
struct Ra {
  std::string data_kubun = "7";
  std::string year = "2023", month_day = "0521", jyo = "05", kaiji = "02", nichiji = "10", race = "11";
  std::string name;  // Ryakusyo10 (CP932)
  std::string grade = " ", syubetu = "13", jyuryo = "4", jyoken = "016";
  std::string kyori = "1800", kyori_before = "0000", track = "11", track_before = "00";
  std::string hasso = "1540", hasso_before = "0000";
  std::string tenko = "1", siba = "1", dirt = "2";

  void Store() const {
    std::string r = BlankRecord("RA", 1272);
    Put(r, 3, data_kubun);
    Put(r, 4, "20230519");
    Put(r, 12, year);
    Put(r, 16, month_day);
    Put(r, 20, jyo);
    Put(r, 22, kaiji);
    Put(r, 24, nichiji);
    Put(r, 26, race);
    Put(r, 573, name);
    Put(r, 615, grade);
    Put(r, 617, syubetu);
    Put(r, 622, jyuryo);
    Put(r, 635, jyoken);
    Put(r, 698, kyori);
    Put(r, 702, kyori_before);
    Put(r, 706, track);
    Put(r, 708, track_before);
    Put(r, 874, hasso);
    Put(r, 878, hasso_before);
    Put(r, 888, tenko);
    Put(r, 889, siba);
    Put(r, 890, dirt);
    RecordRA = r;
    StoreRARecord(jyo);
  }
};

// One TK record (21657 bytes).
struct Tk {
  std::string data_kubun = "1";
  std::string year = "2023", month_day = "0521", jyo = "05", kaiji = "02", nichiji = "10", race = "11";
  std::string name;
  std::string grade = " ", syubetu = "13", jyuryo = "2", jyoken = "999";
  std::string kyori = "2400", track = "11", toroku = "020";

  void Store() const {
    std::string r = BlankRecord("TK", 21657);
    Put(r, 3, data_kubun);
    Put(r, 4, "20230515");
    Put(r, 12, year);
    Put(r, 16, month_day);
    Put(r, 20, jyo);
    Put(r, 22, kaiji);
    Put(r, 24, nichiji);
    Put(r, 26, race);
    Put(r, 573, name);
    Put(r, 615, grade);
    Put(r, 616, syubetu);
    Put(r, 621, jyuryo);
    Put(r, 634, jyoken);
    Put(r, 637, kyori);
    Put(r, 641, track);
    Put(r, 653, toroku);
    RecordTK = r;
    StoreTKRecord(year, month_day, jyo, race);
  }
};

// One SE record (555 bytes); its race's RA line should be stored first.
struct Se {
  std::string data_kubun = "2";
  std::string year = "2023", month_day = "0521", jyo = "05", kaiji = "02", nichiji = "10", race = "11";
  std::string umaban = "01", ketto = "2020100001";
  std::string kisyu_before = "00000", ijyo = "0", odds = "0123";

  void Store() const {
    std::string r = BlankRecord("SE", 555);
    Put(r, 3, data_kubun);
    Put(r, 4, "20230519");
    Put(r, 12, year);
    Put(r, 16, month_day);
    Put(r, 20, jyo);
    Put(r, 22, kaiji);
    Put(r, 24, nichiji);
    Put(r, 26, race);
    Put(r, 29, umaban);
    Put(r, 31, ketto);
    Put(r, 302, kisyu_before);
    Put(r, 332, ijyo);
    Put(r, 360, odds);
    RecordSE = r;
    StoreSERecord(jyo);
  }
};

// One WF record (7215 bytes): the day's five legs, each JyoCD + RaceNum.
struct Wf {
  std::string data_kubun = "2";
  std::string year = "2023", month_day = "0521";
  std::string legs[5];  // JyoCD + RaceNum, 4 characters each

  void Store() const {
    std::string r = BlankRecord("WF", 7215);
    Put(r, 3, data_kubun);
    Put(r, 4, "20230519");
    Put(r, 12, year);
    Put(r, 16, month_day);
    for (int i = 0; i < 5; ++i) {
      if (legs[i].size() != 4) continue;
      // Each leg: JyoCD, Kaiji, Nichiji, RaceNum.
      Put(r, 22 + 8 * i, legs[i].substr(0, 2) + "0210" + legs[i].substr(2, 2));
    }
    RecordWF = r;
    StoreWFRecord(year, month_day);
  }
};

// A data control that only answers the video calls, with results the test sets, and counts the plays.
class VideoJVLink : public JVLink {
 public:
  int has_race_video = 0, play_race_result = 0, has_paddock_video = 0, play_paddock_result = 0;
  int race_plays = 0, paddock_plays = 0;
  std::string last_key, last_kind;

  int Initialize(const std::string&) override { return 0; }
  int ShowSettingsDialog() override { return 0; }
  int JVOpen(const std::string&, const std::string&, int, int&, int&, std::string&) override { return kNoData; }
  int JVStatus() override { return kNotOpen; }
  int JVRead(std::string&, int, std::string&) override { return 0; }
  void SkipFile() override {}
  int DeleteDownloadedFile(const std::string&) override { return kNoData; }
  int JVClose() override { return 0; }
  int OpenRealtime(const std::string&, const std::string&) override { return kNoData; }
  int HasRaceVideo(const std::string& key) override {
    last_key = key;
    return has_race_video;
  }
  int PlayRaceVideo(const std::string& key) override {
    last_key = key;
    ++race_plays;
    return play_race_result;
  }
  int HasVideoOfKind(const std::string& kind, const std::string& key) override {
    last_kind = kind;
    last_key = key;
    return has_paddock_video;
  }
  int PlayVideoOfKind(const std::string& kind, const std::string& key) override {
    last_kind = kind;
    last_key = key;
    ++paddock_plays;
    return play_paddock_result;
  }
  int OpenVideoList(const std::string&, const std::string&) override { return kNoData; }
  int ReadVideoList(std::string&, int) override { return 0; }
  int MakeSilksImageFile(const std::string&, const std::string&) override { return -1; }
  int GetCourseImageFile(const std::string&, std::string&, std::string&) override { return kNoData; }
  std::string LinkVersion() const override { return "0490"; }
  std::string CurrentFileTimestamp() const override { return ""; }
};

class RaceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / ("kelto_rclist_" + std::to_string(::getpid()) + "_" +
                                         info->test_suite_name() + "_" + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    SetFolders(root_.string());
    CreateDataTree();
    ResetRecordBuffers();
    ResetSettingsMirrors();
    ResetWindowHandover();
  }
  void TearDown() override {
    ResetFolders();
    ResetRecordBuffers();
    ResetSettingsMirrors();
    ResetWindowHandover();
    fs::remove_all(root_);
  }

  fs::path root_;
};

}  // namespace kelto::test
