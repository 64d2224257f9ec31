#pragma once
// A fresh store folder per test and the race records the race list reads, with the defaults its tests
// assume: a day in May 2023 at 東京.
#include <string>

#include "platform/jvlink/jvlink.h"
#include "store/win5_kind.h"
#include "tests/racecard/racecard_test_support.h"

namespace kelto::test {

// One RA record (1272 bytes). Defaults: a final turf race.
struct Ra : RaRecord {
  Ra() {
    data_kubun = "7"; make_date = "20230519";
    year = "2023"; month_day = "0521"; jyo = "05"; kaiji = "02"; nichiji = "10"; race = "11";
    grade = " "; syubetu = "13"; jyuryo = "4"; jyoken = "016";
    kyori = "1800"; kyori_before = "0000"; track = "11"; track_before = "00";
    hasso = "1540"; hasso_before = "0000";
    tenko = "1"; siba = "1"; dirt = "2";
  }
};

// One TK record (21657 bytes).
struct Tk : TkRecord {
  Tk() {
    data_kubun = "1"; make_date = "20230515";
    year = "2023"; month_day = "0521"; jyo = "05"; kaiji = "02"; nichiji = "10"; race = "11";
    grade = " "; syubetu = "13"; jyuryo = "2"; jyoken = "999";
    kyori = "2400"; track = "11"; toroku = "020";
  }
};

// One SE record (555 bytes); its race's RA line should be stored first.
struct Se : SeRecord {
  Se() {
    data_kubun = "2"; make_date = "20230519";
    year = "2023"; month_day = "0521"; jyo = "05"; kaiji = "02"; nichiji = "10"; race = "11";
    umaban = "01"; ketto = "2020100001";
    jockey_code_before = "00000"; ijyo = "0"; odds = "0123";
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

class RaceStoreTest : public RaceStoreFolderTest {
 protected:
  RaceStoreTest() : RaceStoreFolderTest("kelto_rclist_") {}
};

}  // namespace kelto::test
