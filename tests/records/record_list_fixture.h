#pragma once
// Course records (RC) and jockey masters (KS) built by hand for the record-time list, and the fresh store
// its tests start from. Fields are written at the record positions spelled out below (stored line
// position + 2).
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/course_record.h"
#include "store/folders.h"
#include "store/person_masters.h"
#include "store/store_frame.h"
#include "tests/racecard/race_list_fixture.h"

namespace kelto::test {

using namespace kelto::literals;

// One RC record (501 bytes). Defaults: a course record of a flat race at 東京, turf 1600 m, 1:32.0, held
// by a horse born in 2019, ridden by jockey 01001.
struct Rc {
  std::string kubun = "1";  // RecInfoKubun 12
  std::string year = "2023", month_day = "0521", jyo = "05", race = "11";  // 13, 17, 21, 27
  std::string toku = "0000";    // TokuNum 29
  std::string hondai;           // 33, 60 bytes
  std::string syubetu = "13";   // 94
  std::string kyori = "1600";   // 96
  std::string track = "11";     // 100
  std::string rec_kubun = "1";  // 102
  std::string time = "1320";    // RecTime 103
  std::string tenko = "1", siba = "1", dirt = "0";  // 107, 108, 109
  // First holder, from 110: KettoNum, Bamei 120, SexCD 158, Futan 198, KisyuCode 201, KisyuName 206.
  std::string ketto = "2019100001", bamei = "ホルダー"_sj, sex = "1", futan = "570", jockey_code = "01001",
              jockey = "騎手　太郎"_sj;

  std::string Record() const {
    std::string r = BlankRecord("RC", 501);
    Put(r, 3, "1");
    Put(r, 4, "20230601");
    Put(r, 12, kubun);
    Put(r, 13, year);
    Put(r, 17, month_day);
    Put(r, 21, jyo);
    Put(r, 23, "02");
    Put(r, 25, "10");
    Put(r, 27, race);
    Put(r, 29, toku);
    Put(r, 33, hondai);
    Put(r, 94, syubetu);
    Put(r, 96, kyori);
    Put(r, 100, track);
    Put(r, 102, rec_kubun);
    Put(r, 103, time);
    Put(r, 107, tenko);
    Put(r, 108, siba);
    Put(r, 109, dirt);
    Put(r, 110, ketto);
    Put(r, 120, bamei);
    Put(r, 158, sex);
    Put(r, 198, futan);
    Put(r, 201, jockey_code);
    Put(r, 206, jockey);
    return r;
  }
  // Through the store's writer (replaces the line of the same kind of record and race).
  void Store() const {
    RecordRC = Record();
    StoreRCRecord();
  }
};

// Many records of one course in one write: the stored lines as the writer would make them, appended.
inline void StoreRcLines(const std::vector<Rc>& records, const std::string& jyo) {
  std::string content;
  for (const Rc& rc : records) content += BuildStoredLine(rc.Record(), RcLayout().units);
  WriteFileAtomic(DataDir + "RC/RC" + jyo + ".dat", content);
}

// A jockey master line: KisyuCode 12, KisyuNameKana 110 (30), KisyuRyakusyo 140 (8).
inline void StoreJockey(const std::string& code, const std::string& short_name, const std::string& kana) {
  std::string r = BlankRecord("KS", 4173);
  Put(r, 3, "1");
  Put(r, 12, code);
  Put(r, 110, kana);
  Put(r, 140, short_name);
  RecordKS = r;
  StoreKSRecord(code);
}

// One RA record of a graded final result; SyussoTosu at 884.
struct Graded : Ra {
  std::string starters = "16";
  Graded(const char* jyo_cd, const char* race_num, const char* grade_cd, std::string name) {
    year = "2020";
    month_day = "1227";
    jyo = jyo_cd;
    race = race_num;
    grade = grade_cd;
    ryakusyo10 = std::move(name);
    jyoken = "999";
    syubetu = "14";
    kigo = "N00";
  }
  void Store() const {
    RaRecord::Store();
    std::string r = RecordRA;
    Put(r, 884, starters);
    RecordRA = r;
    StoreRARecord(jyo);
  }
};

class RecordStoreTest : public RaceStoreFolderTest {
 protected:
  RecordStoreTest() : RaceStoreFolderTest("kelto_records_") {}
};

}  // namespace kelto::test
