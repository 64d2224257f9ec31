/*
 * Checks the conversion of stored files from the previous line layouts to the current ones, first
 * on single lines and names and then through the form that runs it. The line tests build a text
 * with markers at known positions and look for them at their shifted places. The form tests lay
 * down one old file for each of five kinds, click the button and compare log, flags and files. A
 * run first registers new data with the previous writers, then converts, and removes the old files
 * only after everything succeeded, so the failing and cancelled runs must find them all still
 * there.
 */
#include "acquire/data_conv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "acquire/data_download.h"
#include "acquire/old_format_files.h"
#include "acquire/old_line_conversion.h"
#include "acquire/settings_file.h"
#include "platform/fs/files.h"
#include "platform/text/sj.h"
#include "store/course_record.h"
#include "store/file_utils.h"
#include "store/horse_master.h"
#include "store/owner_breeder_masters.h"
#include "store/breeding_kinds.h"
#include "store/store_paths.h"
#include "tests/acquire/data_get_test_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::Record;

// A line of `length` characters: a filler letter with texts at their 1-based positions.
std::string Line(int length, const std::vector<std::pair<int, std::string>>& fields, char fill = 'x') {
  std::string line(static_cast<std::size_t>(length), fill);
  // A text must fit within the line from its position on; it then replaces as many characters as
  // it has and the length stays as asked.
  for (const auto& [pos, text] : fields) line.replace(static_cast<std::size_t>(pos - 1), text.size(), text);
  return line;
}

TEST(OldLineConversionTest, BreedingNumberAndBreederCodeRules) {
  struct Case {
    std::string in, out;
  } numbers[] = {
      {"12345678", "1230045678"}, {"ABCDEFGH", "0000000000"},  // no number: its value is below 1
      {"00000000", "0000000000"}, {"        ", "0000000000"}, {"00000001", "0000000001"},
      {"10000000", "1000000000"},
  };
  for (const Case& c : numbers) {
    SCOPED_TRACE(c.in);
    // Two zeros go in after the third digit: "12345678" splits into 123 and 45678 and gives
    // 1230045678. A text without a positive number becomes ten zeros.
    EXPECT_EQ(WidenBreedingNumber(c.in), c.out);
  }
  // The digits ABCDEFGH become ABC00DEFGH: shown with distinct digits.
  EXPECT_EQ(WidenBreedingNumber("23456789"), "2340056789");
  // The breeder code grows at its end instead, and even a blank code gets the two zeros.
  EXPECT_EQ(WidenBreederCode("A12345"), "A1234500");
  EXPECT_EQ(WidenBreederCode("      "), "      00");
  EXPECT_EQ(WidenBreederName(std::string(70, 'n')), std::string(70, 'n') + "  ");
}

TEST(OldLineConversionTest, EveryKindMovesItsFieldsToTheCurrentPositions) {
  // BR: code 10-15, three names 16-85, 86-155, 156-225, the rest 226-533.
  const std::string br = ConvertOldLine(
      Line(533, {{1, "1"}, {2, "20240101"}, {10, "B12345"}, {16, "N1"}, {86, "N2"}, {156, "N3"}, {226, "TAIL"}, {533, "z"}}),
      "BR");
  // The code grows by two and each of the three names by two, so 533 + 2 + 3 * 2 = 541.
  ASSERT_EQ(br.size(), 541u);
  EXPECT_EQ(br.substr(0, 9), "120240101");
  EXPECT_EQ(br.substr(9, 8), "B1234500");
  // From here each name takes 72 characters, which puts the names at 17, 89 and 161 and the rest
  // at 233.
  EXPECT_EQ(br.substr(17, 2), "N1");
  EXPECT_EQ(br.substr(87, 2), "  ");  // the first name's two new blanks
  EXPECT_EQ(br.substr(89, 2), "N2");
  EXPECT_EQ(br.substr(161, 2), "N3");
  EXPECT_EQ(br.substr(233, 4), "TAIL");
  EXPECT_EQ(br.back(), 'z');

  // HN: HansyokuNum 10-17, 18-225 unchanged, HansyokuFNum 226-233, HansyokuMNum 234-241.
  const std::string hn =
      ConvertOldLine(Line(241, {{10, "12345678"}, {18, "MID"}, {225, "q"}, {226, "00000000"}, {234, "87654321"}}), "HN");
  // Three numbers grow by two each: 241 + 6 = 247.
  ASSERT_EQ(hn.size(), 247u);
  EXPECT_EQ(hn.substr(9, 10), "1230045678");
  EXPECT_EQ(hn.substr(19, 3), "MID");
  // Only the first number lies before this character, so old position 225, offset 224, moves to
  // 226.
  EXPECT_EQ(hn[226], 'q');
  EXPECT_EQ(hn.substr(227, 20), "00000000008760054321");

  // SD: 1-107, sire 108-115, name 116-151, dam sire 152-159, name 160-195.
  const std::string sd = ConvertOldLine(
      Line(195, {{107, "r"}, {108, "11111111"}, {116, "SIRE"}, {152, "22222222"}, {160, "DAMSIRE"}, {195, "e"}}), "SD");
  // Two numbers grow by two each: 195 + 4 = 199. The two names keep their 36 characters.
  ASSERT_EQ(sd.size(), 199u);
  EXPECT_EQ(sd[106], 'r');
  EXPECT_EQ(sd.substr(107, 10), "1110011111");
  EXPECT_EQ(sd.substr(117, 4), "SIRE");
  EXPECT_EQ(sd.substr(153, 10), "2220022222");
  EXPECT_EQ(sd.substr(163, 7), "DAMSIRE");
  EXPECT_EQ(sd.back(), 'e');

  // SK: 1-36, code 37-42, SanchiName 43-62, fourteen numbers from 63.
  std::vector<std::pair<int, std::string>> sk_fields = {{36, "y"}, {37, "C00001"}, {43, "SANCHI"}};
  // The last digit tells the fourteen numbers apart, so one stored in the wrong place would show.
  // The fourteenth ends in 13 % 10 = 3.
  for (int i = 0; i < 14; ++i) sk_fields.push_back({63 + 8 * i, "1" + std::string(6, '0') + std::to_string(i % 10)});
  const std::string sk = ConvertOldLine(Line(174, sk_fields), "SK");
  // The code grows by two and the fourteen numbers by 28: 174 + 30 = 204.
  ASSERT_EQ(sk.size(), 204u);
  EXPECT_EQ(sk[35], 'y');
  EXPECT_EQ(sk.substr(36, 8), "C0000100");
  EXPECT_EQ(sk.substr(44, 6), "SANCHI");
  EXPECT_EQ(sk.substr(64, 10), "1000000000");
  EXPECT_EQ(sk.substr(64 + 13 * 10, 10), "1000000003");

  // UM: 1-202, fourteen pairs (number 8 + name 36) from 203, 819-852, code 853-858, name 859-928, 929-1573.
  std::vector<std::pair<int, std::string>> um_fields = {{202, "k"}, {819, "TOZAI"}, {853, "BR0001"}, {859, "BREEDER"},
                                                        {929, "SANCHI"}, {1573, "w"}};
  for (int i = 0; i < 14; ++i) um_fields.push_back({203 + 44 * i, "2000000" + std::to_string(i % 10) + "HORSE"});
  const std::string um = ConvertOldLine(Line(1573, um_fields), "UM");
  // Fourteen numbers add 28, the breeder code 2 and the breeder name 2: 1573 + 32 = 1605.
  ASSERT_EQ(um.size(), 1605u);
  EXPECT_EQ(um[201], 'k');
  EXPECT_EQ(um.substr(202, 15), "2000000000HORSE");
  // A pair is now 46 characters instead of 44, with the name following its number directly.
  EXPECT_EQ(um.substr(202 + 46 * 13, 15), "2000000003HORSE");
  // All fourteen pairs lie before this field, so offset 818 moves by 28 to 846.
  EXPECT_EQ(um.substr(846, 5), "TOZAI");
  EXPECT_EQ(um.substr(880, 8), "BR000100");
  EXPECT_EQ(um.substr(888, 7), "BREEDER");
  EXPECT_EQ(um.substr(958, 2), "  ");
  EXPECT_EQ(um.substr(960, 6), "SANCHI");
  EXPECT_EQ(um.back(), 'w');

  // A kind the conversion does not know gives an empty text.
  EXPECT_EQ(ConvertOldLine("anything", "KS"), "");
}

TEST(OldLineConversionTest, TheConversionTableAgreesWithTheStoreLayouts) {
  // The conversion table counts a line without its line end and the store layouts count it with
  // it, hence the 2 in each comparison.
  EXPECT_EQ(FindOldLineKind("BR")->old_length + 2, BrLayoutOld().line_length);
  EXPECT_EQ(FindOldLineKind("BR")->new_length + 2, BrLayout().line_length);
  EXPECT_EQ(FindOldLineKind("HN")->old_length + 2, HnLayoutOld().line_length);
  EXPECT_EQ(FindOldLineKind("HN")->new_length + 2, HnLayout().line_length);
  EXPECT_EQ(FindOldLineKind("SD")->old_length + 2, SdLayoutOld().line_length);
  EXPECT_EQ(FindOldLineKind("SD")->new_length + 2, SdLayout().line_length);
  EXPECT_EQ(FindOldLineKind("SK")->old_length + 2, SkLayoutOld().line_length);
  EXPECT_EQ(FindOldLineKind("SK")->new_length + 2, SkLayout().line_length);
  EXPECT_EQ(FindOldLineKind("UM")->old_length + 2, UmLayoutOld().line_length);
  EXPECT_EQ(FindOldLineKind("UM")->new_length + 2, UmLayout().line_length);
}

TEST(OldLineConversionTest, NewFileNames) {
  // The number in an HN file name is widened by the same rule, 12345 to 123, 00 and 45, while the
  // folder stays as it is. A UM name changes only its extension.
  EXPECT_EQ(ConvertedFilePath("/d/HN/12/HN12345.dat", "HN"), "/d/HN/12/HN1230045.datn");
  EXPECT_EQ(ConvertedFilePath("/d/UM/2019/UM2019104.dat", "UM"), "/d/UM/2019/UM2019104.datn");
  EXPECT_TRUE(IsWholeLineFile("ab\r\ncd\r\n", 2, 2));
  EXPECT_FALSE(IsWholeLineFile("ab\r\ncd\r\n", 1, 2));
  // The size is right here, but a line feed stands inside the second line.
  EXPECT_FALSE(IsWholeLineFile("ab\r\nc\n\r\n", 2, 2));
  // Again the total of 8 bytes fits two lines of 2 characters, but the line ends are not where
  // they should be, so the size alone is not enough.
  EXPECT_FALSE(IsWholeLineFile("abc\r\nd\r\n", 2, 2));
  EXPECT_TRUE(IsWholeLineFile("", 0, 2));
}

// The extension after the name's last "." decides, whatever the folders above it are called.
TEST(OldLineConversionTest, OldFormatFilesEndInDat) {
  const struct {
    const char* path;
    bool old;
  } cases[] = {
      {"/d/UM/2019/UM2019104.dat", true}, {".dat", true},           {"/d.dat/x.dat", true}, {"/d/UM/UM.datn", false},
      {"/d.dat/UM", false},                {"/d/UM/x.DAT", false},  {"/d/dat", false},      {"", false},
      {"/d/x.dat.bak", false},             {"/d/x.dat/", false},
  };
  // The comparison is case-sensitive, a bare ".dat" counts as an old file, and a path ending in a
  // slash does not.
  for (const auto& c : cases) EXPECT_EQ(IsOldFormatFile(c.path), c.old) << c.path;
}

// A previous-layout store of one line a kind, converted with no new data from the service.
class DataConvTest : public test::DownloadFolderTest {
 protected:
  DataConvTest() : DownloadFolderTest("kelto_dataconv_") {}
  void SetUp() override {
    // The base class goes first, because the paths and the link used below come from it.
    DownloadFolderTest::SetUp();
    ConversionDone = false;
    // A store kept up to date by an earlier version: every previous request has its time stamp.
    for (const char* key : {"RCE_ltime", "DFF_ltime", "BLD_ltime", "SNP_ltime"})
      WriteSettingString("UMA_DB", key, "20230101000000");
    WriteOld(BrFilePathOld("B12345"), Line(533, {{10, "B12345"}}));
    WriteOld(HnFilePathOld("12345678"), Line(241, {{10, "12345678"}}));
    WriteOld(SdFilePathOld("2023", "0105", "06"), Line(195, {{108, "11111111"}}));
    WriteOld(SkFilePathOld("2019104321"), Line(174, {{1, "2019104321"}}));
    WriteOld(UmFilePathOld("2019104321", "dat"), Line(1573, {{1, "2019104321"}}));
    // The index file lies beside the UM master but is not an old-format file, so it must neither
    // be counted nor removed.
    test::WriteAll(UmFilePathOld("2019104321", "idx"), "index\r\n");
    form_ = std::make_unique<DataConvForm>(*link_);
    form_->outside.message = [this](const std::string& text, MessageIcon) { messages_.push_back(text); };
    form_->outside.pause = [] {};
  }
  void TearDown() override {
    // The form refers to the link, so it is destroyed before the base class tears down.
    form_.reset();
    ConversionDone = false;
    DownloadFolderTest::TearDown();
  }
  static void WriteOld(const std::string& path, const std::string& line) { test::WriteAll(path, line + "\r\n"); }
  bool Logged(const std::string& line) const {
    return std::find(form_->mem_Msg.begin(), form_->mem_Msg.end(), line) != form_->mem_Msg.end();
  }
  // Some log lines go on after a fixed start, so they are matched by their beginning only.
  bool LoggedStarting(const std::string& start) const {
    return std::any_of(form_->mem_Msg.begin(), form_->mem_Msg.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
  }

  std::unique_ptr<DataConvForm> form_;
  std::vector<std::string> messages_;
};

TEST_F(DataConvTest, ACompleteRunWritesCheckedNewFilesAndRemovesTheOldOnes) {
  ASSERT_EQ(CountOldFormatFiles(), 5);
  form_->btnExecClick();
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(ConversionDone);
  EXPECT_EQ(CountOldFormatFiles(), 0);
  // The sizes are the new line lengths plus two for the line end, here 541 + 2. The names carry
  // the widened code or number as well.
  EXPECT_EQ(FileSize(BrFilePath("B1234500")), 543);
  EXPECT_EQ(FileSize(HnFilePath("1230045678")), 249);
  EXPECT_EQ(FileSize(SdFilePath("2023", "0105", "06")), 201);
  EXPECT_EQ(FileSize(SkFilePath("2019104321")), 206);
  EXPECT_EQ(FileSize(UmFilePath("2019104321", "datn")), 1607);
  EXPECT_TRUE(FileExists(UmFilePathOld("2019104321", "idx")));
  EXPECT_EQ(ReadFileIfExists(HnFilePath("1230045678"))->substr(9, 10), "1230045678");

  EXPECT_TRUE(LoggedStarting("＜処理開始＞ "_sj));
  EXPECT_TRUE(Logged(">>データ変換処理を開始します。"_sj));
  EXPECT_TRUE(LoggedStarting("[繁殖馬データの処理] "_sj));
  EXPECT_TRUE(Logged("＞ 繁殖馬データを変換 (ファイル数:1)"_sj));
  EXPECT_TRUE(Logged("＞ 競争馬データを変換 (ファイル数:1)"_sj));
  EXPECT_TRUE(LoggedStarting("＜処理終了＞ "_sj));
  EXPECT_FALSE(form_->btnExec_enabled);
  EXPECT_TRUE(form_->btnClose_enabled);
  EXPECT_TRUE(form_->labels_blue);
  EXPECT_EQ(form_->Label1, "既存の登録データを新形式のデータに変換しました。"_sj);
  // The progress bar moves on by one for each old file.
  EXPECT_EQ(form_->pgb_DataDone.Position(), 5);

  // A second run finds nothing to convert.
  form_->mem_Msg.clear();
  // The log was cleared, so the message below can only come from this second run.
  form_->btnExecClick();
  EXPECT_TRUE(Logged("＞ 変換対象の生産者データはありません"_sj));
}

TEST_F(DataConvTest, ADamagedLineIsSkippedLoggedAndItsFileKeptAsBak) {
  const std::string um_old = UmFilePathOld("2019104321", "dat");
  const std::string good = Line(1573, {{1, "2019104321"}}) + "\r\n";
  // Four pieces: a good line, one that is too short, another good one, and a tail without a line
  // end. The second and the fourth are to be skipped.
  const std::string damaged = good + Line(1500, {}) + "\r\n" + good + "torn";
  test::WriteAll(um_old, damaged);
  form_->btnExecClick();
  EXPECT_TRUE(ConversionDone);
  EXPECT_EQ(form_->skipped_lines(), 2);
  // The log names the file relative to the data folder.
  const std::string shown = um_old.substr(DataDir.size());
  EXPECT_TRUE(Logged("＞ 長さの異なる行を飛ばしました："_sj + shown + " 2行目"_sj));
  EXPECT_TRUE(Logged("＞ 長さの異なる行を飛ばしました："_sj + shown + " 4行目"_sj));
  EXPECT_EQ(FileSize(UmFilePath("2019104321", "datn")), 2 * 1607);
  EXPECT_FALSE(FileExists(um_old));
  // The copy holds the whole original with its good lines too, so nothing from the damaged ones is
  // lost.
  EXPECT_EQ(ReadFileIfExists(um_old + ".bak").value(), damaged);
  EXPECT_TRUE(LoggedStarting("＞ 元のファイルを残しました："_sj));
  // The other kinds' old files had no damaged line: gone without a copy.
  EXPECT_FALSE(FileExists(BrFilePathOld("B12345") + ".bak"));
}

TEST_F(DataConvTest, ACancelDuringSDLeavesEveryOldFileInPlace) {
  // The form calls the pump while it works. The cancel is clicked once the newest log line is the
  // heading of the SD step, so the kinds before it are already through.
  form_->outside.pump = [this] {
    if (!form_->mem_Msg.empty() && form_->mem_Msg.back().rfind("[種牡馬成績データの処理] "_sj, 0) == 0)
      form_->btnCancelClick();
  };
  // The SD folder needs two files so that the cancel lands between them.
  WriteOld(SdFilePathOld("2023", "0106", "06"), Line(195, {}));
  form_->btnExecClick();
  EXPECT_FALSE(ConversionDone);
  // The five files of the setup and the added SD file: even those already converted are still
  // there.
  EXPECT_EQ(CountOldFormatFiles(), 6);
  EXPECT_TRUE(Logged("＞ 種牡馬成績データの変換を中止しました"_sj));
  // The kinds after the cancelled one are not begun, but each still logs that it was stopped.
  EXPECT_TRUE(Logged("＞ 産駒データの変換を中止しました"_sj));
  EXPECT_TRUE(Logged("＞ 競走馬データの変換を中止しました"_sj));
  EXPECT_TRUE(Logged("> キャンセル処理が行われたため、データ変換を中止しました。"_sj));
  EXPECT_TRUE(form_->btnExec_enabled);
  EXPECT_TRUE(form_->btnClose_enabled);
}

TEST_F(DataConvTest, AFileThatCannotBeWrittenStopsTheRunWithItsMessage) {
  // A folder where the UM file's new version would go.
  std::filesystem::create_directories(UmFilePath("2019104321", "datn"));
  form_->btnExecClick();
  EXPECT_FALSE(ConversionDone);
  // Exactly one message appears, so the failure is not reported again further up.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(Logged("> ファイルの読み書きに失敗したため、データ変換を中止しました。"_sj));
  // Only the UM file failed, yet the old files of the other kinds stay as well.
  EXPECT_EQ(CountOldFormatFiles(), 5);
  EXPECT_TRUE(form_->btnClose_enabled);
  EXPECT_TRUE(form_->btnExec_visible);
  EXPECT_FALSE(form_->busy);
}

// ---- the final registration --------------------------------------------------------------------------------

// A runner record: DataKubun 3, Year 12, MonthDay 16, JyoCD 20, RaceNum 26, Umaban 29, KettoNum 31.
std::string RunnerRecord(std::string_view kubun, std::string_view ymd) {
  // Of these fields the date, the "06" at 20 and the "11" at 26 reappear in the list of finalized
  // races, which gives 12 characters a race.
  return Record("SE", {{3, std::string(kubun)}, {4, "20240101"}, {12, std::string(ymd)}, {20, "06"}, {22, "01"},
                       {24, "01"}, {26, "11"}, {28, "1"}, {29, "01"}, {31, "2019104321"}});
}

TEST_F(DataConvTest, TheRegistrationStoresThroughThePreviousWritersAndKeepsTheTimeStamps) {
  WriteSettingString("UMA_DB", "RCE_start", "20230101");
  // The first record lies after the start date set above and the second before it.
  AddFile("RACE", "SE1.txt", "20240105000000", RunnerRecord("7", "20240106") + RunnerRecord("7", "20221231"));
  AddFile("DIFF", "UM1.txt", "20240106000000", Record("UM", {{3, "1"}, {12, "2020100001"}}));
  AddFile("SNAP", "CK1.txt", "20240107000000", "");
  form_->RegisterOldDataSpecs();
  EXPECT_TRUE(DownloadErrorSpec.empty());
  EXPECT_TRUE(messages_.empty());
  // The master went through the previous UM writer; the SE line before the filter was read, not stored.
  EXPECT_TRUE(FileExists(UmFilePathOld("2020100001", "dat")));
  EXPECT_FALSE(FileExists(UmFilePath("2020100001", "datn")));
  // Both final runners listed their race, whatever the filter.
  EXPECT_EQ(FinalizedRaceKeys, "202401060611202212310611");
  EXPECT_EQ(ReadSettingString("UMA_DB", "RCE_ltime"), "20240105000000");
  EXPECT_EQ(ReadSettingString("UMA_DB", "DFF_ltime"), "20240106000000");
  // The SNAP file is empty, and this stamp keeps the value from the setup, while the two above
  // take the time of their file.
  EXPECT_EQ(ReadSettingString("UMA_DB", "SNP_ltime"), "20230101000000");
  EXPECT_TRUE(LoggedStarting("データ登録[ 1/ 4]： "_sj));
  EXPECT_TRUE(LoggedStarting("データ登録[ 4/ 4]： "_sj));
  // Each of the four requests is closed, including the ones without a file.
  EXPECT_EQ(link_->CallsNamed("JVClose").size(), 4u);
}

TEST_F(DataConvTest, AFailedRegistrationConvertsNothing) {
  struct Case {
    const char* name;
    LocalJVLink::Call call;
    // For an open fault the target is the name of the data requested, for a read fault the name of
    // the file being read.
    std::string target;
    int code;
    std::string message;
  } cases[] = {
      {"open", LocalJVLink::Call::kJVOpen, "DIFFHOYU", -201, "JVOpenエラー：-201"_sj},
      {"maintenance", LocalJVLink::Call::kJVOpen, "RACETOKU", JVLink::kMaintenance, ""},
      {"read code the protocol does not name", LocalJVLink::Call::kJVRead, "UM1.txt", -999, "JVReadエラー：-999"_sj},
      {"download", LocalJVLink::Call::kJVRead, "UM1.txt", JVLink::kDownloadFailed,
       "データのダウンロードに失敗しました。"_sj},
  };
  // The read faults need this file, since they strike only when it is read.
  AddFile("DIFF", "UM1.txt", "20240106000000", Record("UM", {{3, "1"}, {12, "2020100001"}}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    form_->mem_Msg.clear();
    // The fault of the case before is taken out first, so that each case fails for its own reason.
    // The same form is used throughout, which also shows that it can be run again after a failure.
    link_->ClearFaults();
    link_->InjectFault(c.call, c.target, c.code);
    form_->btnExecClick();
    EXPECT_FALSE(ConversionDone);
    EXPECT_EQ(CountOldFormatFiles(), 5);
    EXPECT_EQ(messages_, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    EXPECT_TRUE(Logged("> 処理中にエラーが発生したため、データ変換を中止しました。"_sj));
    // The start line of the conversion must be missing: the run ends in the registration, before
    // any file is converted.
    EXPECT_FALSE(LoggedStarting(">>データ変換処理"_sj));
    EXPECT_TRUE(form_->btnClose_enabled);
    // The time stamp keeps its value, so the next run asks for the same data again.
    EXPECT_EQ(ReadSettingString("UMA_DB", "DFF_ltime"), "20230101000000");
  }
}

}  // namespace
}  // namespace kelto
