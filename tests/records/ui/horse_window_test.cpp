// The horse record window on a generated store: opened from a result and from a race card (runs on or after
// the card's day absent), every opener kind placed and keyed as its row of the table says, hill training
// with a workout stored twice, the training-video list from the stand-in, and the stored-result editor
// opened from the 上3F column of a local run writing "(--.-)" back. Screenshots of each tab.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/fs/files.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/jvlink/silks_bitmap.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "racecard/race_card.h"
#include "racecard/race_list.h"
#include "racecard/ui/race_card_window.h"
#include "racecard/ui/race_video_popup_menu.h"
#include "records/horse_record.h"
#include "records/horse_record_summary.h"
#include "records/result_edit.h"
#include "records/ui/horse_record_summary_panel.h"
#include "records/ui/horse_window.h"
#include "records/ui/horse_pedigree_pages.h"
#include "platform/ui/grid_view.h"
#include "store/horse_master.h"
#include <iostream>
#include "store/course_codes.h"
#include "store/file_utils.h"
#include "store/folders.h"
#include "store/horse_race_index.h"
#include "store/race_kinds.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/screenshots.h"
#include "tools/setup_load.h"
#include "tests/records/result_test_support.h"
#include "tools/source_generator.h"
#include "tests/common/test_frame.h"
#include "tests/common/widget_lookup.h"

namespace kelto {
namespace {

using test::Named;
using namespace kelto::literals;
namespace fs = std::filesystem;

// Opens the horse window inside a real frame over a generated store and checks its widgets
// together with the grids and records behind them. What to open travels through global variables:
// a test sets them, OpenRegisteredWindow creates the window, and Pump lets Qt deliver events and
// deletions before anything is examined. The store is built once for the suite, while the frame,
// the link, the message hook and the globals are renewed for each test. FindRun picks a suitable
// runner from the stored SE files, and its race index supplies the expected rows. Several tests
// need no window and call the silks, hill-training or editor functions directly.
void Pump() {
  // Handling one event can post another, such as a close that asks for a deletion, so several
  // rounds are run.
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // processEvents leaves deferred deletions waiting when called outside an event loop, so they
    // are sent explicitly. Without this the QPointer checks would still see closed windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void SaveShot(QWidget* w, const char* name) { test::SaveShotFile(*w, name); }

// The windows under test open as children of this frame, so the expected positions are measured
// inside it.
class Frame : public test::TestFrame {
 public:
  explicit Frame(JVLink* jvlink) : test::TestFrame(jvlink, QSize(1010, 720), Menus::kNone) {}
};

// An SE line found in the store, with its horse's race index.
struct StoredRun {
  // The index holds ten characters for each run, the first eight being the date; the tests walk it
  // in steps of ten.
  std::string line, ketto_num, name, index;
};

// The suite shares one loaded store, so a test that adds a file which could disturb others has to
// remove it, as the hill-training test does. Objects that hold the link's raw pointer must be gone
// before the link is.
class HorseWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = (fs::temp_directory_path() / ("kelto_horse_window_" + std::to_string(::getpid()))).string() + "/";
    // A killed run with the same process id may have left its folder behind.
    fs::remove_all(base_);
    fs::create_directories(base_ + "program");
    SourceOptions options;
    options.size = SourceSize::kSmall;
    options.seed = 5;
    summary_ = GenerateSource(base_ + "src", options);
    // Everything below works in the folders set here, so this comes before the data tree and the
    // settings are written.
    SetFolders(base_ + "program/");
    CreateDataTree();
    WriteDefaultSettings();
    LocalJVLink link(AppDir);
    link.SetSourceFolder(base_ + "src");
    ASSERT_EQ(link.Initialize("KELTO2TEST"), 0);
    const SetupLoadResult loaded = LoadSetup(link, "19860101");
    // A failed load ends the setup here and shows the loader's own error text.
    ASSERT_TRUE(loaded.ok) << loaded.error;
    InitStandardTimeTables();
    LoadComputeSettings();
    ReplaceAllTrackVariants();
    ResetTrackBuildState();
  }
  static void TearDownTestSuite() {
    // Settings, tables and folders belong to the whole process, so they are put back for the
    // suites that run after this one.
    ResetComputeSettings();
    ResetStandardTimeTables();
    ResetFolders();
    fs::remove_all(base_);
  }
  void SetUp() override {
    SetFolders(base_ + "program/");
    InitStandardTimeTables();
    // The hand-over variables are global; values from the test before would otherwise decide what
    // the next window opens.
    ResetWindowHandover();
    // The stored-result editor is refused when this reads "禁止", so each test starts from the mode
    // that allows it.
    UpdateMode = "通常"_sj;
    jvlink_ = std::make_unique<LocalJVLink>(AppDir);
    jvlink_->SetSourceFolder(base_ + "src");
    ASSERT_EQ(jvlink_->Initialize("KELTO2TEST"), 0);
    ClearWindowRegistry();
    // The registration is given a raw pointer to this test's link, so it is made again for each
    // test and cleared before the link goes.
    RegisterHorseWindow(jvlink_.get());
    // Collects the texts and answers OK at once, so no message box waits for a user. The hook
    // captures this and has to be taken out before the fixture is destroyed.
    SetMessageHookForTests([this](const std::string& text, MessageIcon, MessageButtons) {
      messages_.push_back(text);
      return MessageResult::kOk;
    });
    frame_ = std::make_unique<Frame>(jvlink_.get());
    frame_->show();
  }
  void TearDown() override {
    // The windows go first, while the link, the registry and the hook they may still use exist;
    // Pump then carries out their deferred deletions.
    frame_.reset();
    Pump();
    SetMessageHookForTests(nullptr);
    ClearWindowRegistry();
    ResetWindowHandover();
    // Comes last, because the windows and the registration were given this link's raw pointer.
    jvlink_.reset();
  }

  // The first final runner line (by file order) that `want` accepts, with its horse's index.
  template <class Want>
  static StoredRun FindRun(Want want) {
    std::vector<std::string> files;
    ListFiles(DataDir + "SE/", files, "*.*");
    for (const std::string& path : files) {
      const auto content = ReadFileIfExists(path);
      if (!content) continue;
      std::string_view text(*content);
      while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // The line keeps its newline. A last line without one is taken up to the end of the text.
        const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
        // Shortening the text before the line is judged guarantees progress, so the loop ends even
        // if no line is accepted.
        text.remove_prefix(line.size());
        // The line is copied, since the view points into content, which does not outlive this turn
        // of the loop.
        StoredRun run{std::string(line), GetSEField(line, "KettoNum"), TrimSpaces(GetSEField(line, "Bamei")), ""};
        // Filled in before want is called, because the conditions look at the number and dates of
        // the horse's runs.
        run.index = GetHorseRaceIndex(run.ketto_num);
        if (want(run)) return run;
      }
    }
    // No match gives empty fields, so callers check ketto_num before going on.
    return {};
  }

  TfrUmaRes* OpenHorse(std::string_view kind, const StoredRun& run) {
    // Covers the openers that name the horse themselves. For a card kind such as "通常" the caller
    // has to set the CardSel variables before this call.
    HorseOpenKind = std::string(kind);
    HorseOpenKettoNum = run.ketto_num;
    HorseOpenName = run.name;
    // The positions expected by the tests are these values plus the opener kind's offset.
    OpenerTop = 10;
    OpenerLeft = 20;
    // The cast gives null if nothing was opened or the window is of another class, which the tests
    // check first.
    auto* w = qobject_cast<TfrUmaRes*>(OpenRegisteredWindow("TfrUmaRes"));
    Pump();
    return w;
  }

  static inline std::string base_;
  static inline SourceSummary summary_;
  std::unique_ptr<LocalJVLink> jvlink_;
  std::unique_ptr<Frame> frame_;
  std::vector<std::string> messages_;
};

TEST_F(HorseWindowTest, OpenedFromAResultListsEveryRunNewestFirst) {
  const StoredRun run = FindRun([](const StoredRun& r) {
    // Twenty characters of index mean at least two runs, so there is an order to check.
    return GetSEField(r.line, "DataKubun") == "7" && r.index.size() >= 20 && GetSEField(r.line, "JyoCD") <= "10";
  });
  ASSERT_FALSE(run.ketto_num.empty());
  JVLinkVersion = "490";  // silks are drawn from version 230 on
  TfrUmaRes* w = OpenHorse("結果"_sj, run);
  // The version is a global, so it is cleared as soon as the window has drawn its silks.
  JVLinkVersion.clear();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowCaption(w), "競走馬データ - "_sj + run.name);
  EXPECT_FALSE(Named<QLabel>(w, "imgFuku")->pixmap().isNull());
  EXPECT_TRUE(FileExists(w->profile().silks_path));
  EXPECT_FALSE(Named<QPushButton>(w, "btnRewrite")->isHidden());
  // QPoint takes x first: left 20 + 30 is 50 and top 10 + 30 is 40.
  EXPECT_EQ(SubWindowOf(w)->geometry().topLeft(), QPoint(50, 40));  // +30 for a result
  EXPECT_EQ(FromQString(Named<QLabel>(w, "lbl_ktnum")->text()), run.ketto_num);
  EXPECT_EQ(Named<QTabWidget>(w, "pgcUma")->currentWidget(), Named<QWidget>(w, "tabRireki"));
  const HorseProfile& p = w->profile();
  EXPECT_TRUE(p.has_um_line);
  EXPECT_EQ(p.lbl_Titi.substr(0, 4), "父："_sj);
  EXPECT_NE(p.lbl_stable.find("厩舎："_sj), std::string::npos);

  const Grid& g = w->past_runs();
  // One row for each indexed day up to the last result day (the coming day's entries have no result).
  int results = 0;
  // Dates of eight digits in year, month, day order compare correctly as text.
  for (std::size_t at = 0; at < run.index.size(); at += 10)
    if (run.index.substr(at, 8) <= summary_.last_result_day) ++results;
  // The extra row is the heading.
  ASSERT_EQ(g.row_count(), results + 1);
  for (int r = 2; r < g.row_count(); ++r) EXPECT_GE(g.Cell(kPrDate, r - 1), g.Cell(kPrDate, r));
  for (int r = 1; r < g.row_count(); ++r) {
    // Eight digits of date, two of course and two of race number.
    EXPECT_EQ(g.Cell(kPrRaceKey, r).size(), 12u);
    // The runner's own time is followed by a second time in brackets, as in "--.-(38.0)".
    EXPECT_EQ(g.Cell(kPrLast3f, r).back(), ')');
  }
  // The summary counts every run.
  int counted = 0;
  // The counters are a shared global, not part of the window, so they reflect the window loaded
  // last.
  for (int bin = 0; bin < 4; ++bin) counted += RecordCounters[kRecOverall][bin];
  EXPECT_GT(counted, 0);

  SaveShot(SubWindowOf(w), "profile-runs.png");
  // The pedigree page: the 14 panels from the UM line; the sibling page lists the dam's other foals.
  Named<QTabWidget>(w, "pgcUma")->setCurrentWidget(Named<QWidget>(w, "tabPedigree"));
  const std::string um = FindUMRecord(run.ketto_num);
  QWidget* pedigree = Named<QWidget>(w, "pnlPedigree");
  // A sample of the 14 panels that takes in both forms of label name: below 10 the number gets a
  // leading zero, as in lbl_nm05, while the field name does not, as in Ketto3InfoBamei5.
  for (int i : {1, 2, 5, 14}) {
    const std::string name = (i < 10 ? "lbl_nm0" : "lbl_nm") + std::to_string(i);
    EXPECT_EQ(FromQString(Named<QLabel>(pedigree, name.c_str())->text()),
              TrimSpaces(GetUMField(um, "Ketto3InfoBamei" + std::to_string(i))));
  }
  EXPECT_EQ(FromQString(Named<QLabel>(pedigree, "lbl_ha_num")->text()),
            TrimSpaces(GetUMField(um, "Ketto3InfoHansyokuNum2")));
  SaveShot(SubWindowOf(w), "horse-pedigree.png");
  Named<QTabWidget>(w, "pgcUma")->setCurrentWidget(Named<QWidget>(w, "tabSiblings"));
  const Grid& sib = w->siblings->logic().stgUmaList;
  // The horse itself is a foal of the same dam and has to be left out of its own sibling list.
  for (int r = 1; r < sib.row_count(); ++r) EXPECT_NE(sib.Cell(kHsKettoNum, r), run.ketto_num);
  EXPECT_EQ(FromQString(Named<QLabel>(Named<QWidget>(w, "pnlSiblings"), "lbl_ClNum")->text()), "4");
  SaveShot(SubWindowOf(w), "siblings.png");
  std::cout << "siblings shown: " << sib.row_count() - 1 << std::endl;

  // The race name opens the result window by date, course name and race number.
  RegisterWindowClass("TfrResult", [](QWidget*) -> QWidget* { return nullptr; });
  // The call returns the name of the form to open and leaves the race in the ResultOpen variables,
  // which are checked next.
  EXPECT_EQ(PreparePastRunDoubleClick(w->past_runs(), kPrRaceName, 1, run.ketto_num), "TfrResult");
  EXPECT_EQ(ResultOpenKind, "競争馬"_sj);
  EXPECT_EQ(ResultOpenDate, g.Cell(kPrDate, 1));
  EXPECT_EQ(ResultOpenCourseName, g.Cell(kPrCourse, 1));
}

TEST_F(HorseWindowTest, OpenedFromACardLeavesOutTheCardDayAndLater) {
  // The run has to be the first entry of the horse's index, with at least one more entry behind
  // it.
  const StoredRun run = FindRun([](const StoredRun& r) {
    return GetSEField(r.line, "DataKubun") == "7" && r.index.size() >= 20 &&
           r.index.substr(0, 8) == GetSEField(r.line, "Year") + GetSEField(r.line, "MonthDay");
  });
  ASSERT_FALSE(run.ketto_num.empty());
  const std::string date = GetSEField(run.line, "Year") + GetSEField(run.line, "MonthDay");
  const std::string jyo = GetSEField(run.line, "JyoCD");
  // The window reads the card's choice while it is being created, so all the CardSel variables are
  // set before OpenHorse.
  CardSelDate = date;
  CardSelKettoNum = run.ketto_num;
  CardSelHorseName = run.name;
  // The course name fills four bytes and the race number follows, as in "東京11"; the window gets
  // its course code back from this text.
  CardSelRaceText = PadRight(CourseCodeToName(jyo), 4) + GetSEField(run.line, "RaceNum");
  CardSelCourseText = CourseLabelText(GetSEField(run.line, "TrackCD"), GetSEField(run.line, "Kyori"));
  CardSelOwnerCode = GetSEField(run.line, "BanusiCode");
  TfrUmaRes* w = OpenHorse("通常"_sj, run);
  ASSERT_NE(w, nullptr);
  // The left edge is 20 + 20 and the top 10 + 20.
  EXPECT_EQ(SubWindowOf(w)->geometry().topLeft(), QPoint(40, 30));  // +20 for a card
  EXPECT_EQ(w->handover().card_jyo_cd, jyo);
  const Grid& g = w->past_runs();
  int earlier = 0;
  for (std::size_t at = 0; at < run.index.size(); at += 10)
    if (run.index.substr(at, 8) < date) ++earlier;
  EXPECT_EQ(g.row_count(), earlier + 1);  // the card's own day and later are gone
  for (int r = 1; r < g.row_count(); ++r) EXPECT_LT(g.Cell(kPrDate, r), date);
  // Owner from the card race's runner line.
  EXPECT_EQ(w->profile().owner_code, Trim(CardSelOwnerCode));
  // The hill-training range ends on the card's day.
  const QDate hill_to = Named<QDateEdit>(w, "dtpHCto")->date();
  // Turns the widget's date into eight digits so that it can be compared with the stored one.
  EXPECT_EQ(DateToYmd(DateTime{hill_to.year(), hill_to.month(), hill_to.day()}), date);
}

TEST_F(HorseWindowTest, EveryOpenerKindIsPlacedAndKeyedByItsRow) {
  // Each source gets its own KettoNum, ending in 1 to 4, so a kind that reads the wrong source is
  // found out by the number.
  CardSelKettoNum = "2019100001";
  CardSelHorseName = "カードノウマ"_sj;
  CardSelRaceText = "東京11"_sj;
  CardSelCourseText = "ダート1600m"_sj;
  HorseOpenKettoNum = "2019100002";
  HorseOpenName = "ケッカノウマ"_sj;
  // A candidate line is the name padded to 35 bytes followed by the ten-digit number.
  const std::vector<std::string> candidates = {PadRight("コウホノウマ"_sj, 35) + "2019100003"};
  LocalCandidateList = &candidates;
  Grid local(9, 3);
  // The blank after the name, like the one before the number below, has to be gone from the
  // result.
  local.SetCell(1, 2, "チホウノウマ "_sj);
  local.SetCell(4, 2, " 2019100004");
  // The globals point at local objects, so the test sets both pointers back to null before it
  // returns.
  LocalCardGrid = &local;
  LocalCardRow = 2;
  OpenerTop = 100;
  OpenerLeft = 200;
  // Stands in for the search for open windows. It answers for the horse search alone, so just the
  // "検索" case is placed from 7 and 9, giving 27 and 29; the other known kinds start from OpenerTop
  // and OpenerLeft.
  const auto lookup = [](std::string_view name, int& top, int& left) {
    if (name != "frUmaSch") return false;  // only the horse search is open
    top = 7, left = 9;
    return true;
  };
  // Starting from 100 and 200, the result kinds add 30 and the other known kinds add 20. The last
  // case is an unknown kind, which gives position 0, 0 and no horse.
  struct Case {
    std::string kind;
    int top, left;
    std::string ketto, name;
  } cases[] = {
      {"通常"_sj, 120, 220, "2019100001", "カードノウマ"_sj}, {"服色"_sj, 120, 220, "2019100001", "カードノウマ"_sj},
      {"結果"_sj, 130, 230, "2019100002", "ケッカノウマ"_sj}, {"競走馬"_sj, 130, 230, "2019100002", "ケッカノウマ"_sj},
      {"検索"_sj, 27, 29, "2019100002", "ケッカノウマ"_sj},   {"Ｒ検"_sj, 120, 220, "2019100002", "ケッカノウマ"_sj},
      {"坂路"_sj, 120, 220, "2019100002", "ケッカノウマ"_sj}, {"調教映像"_sj, 120, 220, "2019100002", "ケッカノウマ"_sj},
      {"地方"_sj, 120, 220, "2019100003", "コウホノウマ"_sj}, {"地方２"_sj, 120, 220, "2019100004", "チホウノウマ"_sj},
      {"ほか"_sj, 0, 0, "", ""},
  };
  LocalCardRow = 0;  // the candidate list's first item for "地方"
  for (const Case& c : cases) {
    // The same variable indexes two things: for "地方" 0 is the first candidate, for "地方２" 2 is the
    // filled row of the grid.
    LocalCardRow = c.kind == "地方２"_sj ? 2 : 0;
    HorseOpenKind = c.kind;
    const HorseHandover h = TakeHorseHandover(lookup);
    EXPECT_EQ(h.top, c.top) << Cp932ToUtf8(c.kind);
    EXPECT_EQ(h.left, c.left) << Cp932ToUtf8(c.kind);
    EXPECT_EQ(h.ketto_num, c.ketto) << Cp932ToUtf8(c.kind);
    EXPECT_EQ(h.name, c.name) << Cp932ToUtf8(c.kind);
    EXPECT_EQ(h.card_kind, c.kind == "通常"_sj || c.kind == "服色"_sj);
  }
  HorseOpenKind = "通常"_sj;
  const HorseHandover card = TakeHorseHandover();
  // The course code comes from the name in "東京11", and the course key below shortens "ダート1600m" to
  // the surface's first character and the distance.
  EXPECT_EQ(card.card_jyo_cd, "05");
  EXPECT_EQ(card.card_course_key, "ダ1600"_sj);
  LocalCandidateList = nullptr;
  LocalCardGrid = nullptr;
}

// One stored HC line: positions written out here, not taken from the layout.
std::string HcLine(std::string_view kubun, std::string_view make_date, std::string_view date, std::string_view time,
                   std::string_view ketto, std::string_view h4) {
  std::string line = std::string(kubun) + std::string(make_date) + "1" + std::string(date) + std::string(time) +
                     std::string(ketto) + std::string(h4) + "130" + "0400" + "128" + "0272" + "130" + "142" +
                     "\r\n";
  // The parts add up to 1 + 8 + 1 + 8 + 4 + 10 + 4 + 20 digits and the line end, 58 bytes. An
  // argument of the wrong length would shift the fields after it, and this check catches it.
  EXPECT_EQ(line.size(), 58u);
  return line;
}

TEST_F(HorseWindowTest, HillTrainingKeepsAWorkoutStoredTwiceOnce) {
  const StoredRun run = FindRun([](const StoredRun& r) { return r.index.size() >= 10; });
  ASSERT_FALSE(run.ketto_num.empty());
  const std::string path = DataDir + "HC/2024/HC202411B.dat";
  fs::create_directories(DataDir + "HC/2024");
  std::string text;
  // Six lines hold three workouts of this horse and one of another. Copies of a workout agree in
  // date, time and horse, and the later making date decides: the copy of the 13th replaces that of
  // the 10th, and the "0" copy of the 19th takes the workout of the 18th away. The workouts of the
  // 15th and the 12th remain.
  text += HcLine("1", "20241110", "20241112", "0705", run.ketto_num, "0530");
  text += HcLine("1", "20241113", "20241112", "0705", run.ketto_num, "0528");  // the same workout, newer copy
  text += HcLine("1", "20241110", "20241115", "0810", run.ketto_num, "0540");
  text += HcLine("1", "20241110", "20241118", "0600", run.ketto_num, "0550");
  text += HcLine("0", "20241119", "20241118", "0600", run.ketto_num, "0550");  // cancelled by its newer copy
  text += HcLine("1", "20241110", "20241115", "0810", "2000000001", "0500");   // another horse
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // it is read.
  std::ofstream(path, std::ios::binary) << text;

  SilentProgress progress;
  HillTraining hill;
  hill.LoadHillTraining(run.ketto_num, "20241101", "20241130", progress);
  ASSERT_EQ(hill.stxtHCnum, "2");
  const Grid& g = hill.stgHClist;
  ASSERT_EQ(g.row_count(), 3);
  // The list starts with the newest workout.
  EXPECT_EQ(g.Cell(kHcDate, 1), "2024.11.15");
  EXPECT_EQ(g.Cell(kHcTime, 1), "08:10");
  EXPECT_EQ(g.Cell(kHcDate, 2), "2024.11.12");
  EXPECT_EQ(g.Cell(11, 2), "0528");  // the newer copy stays
  // Made from the four cumulative figures of the line: 0528, 0400, 0272 and 142. The three-digit
  // splits between them are not used.
  EXPECT_EQ(g.Cell(10, 2), "52.8_40.0_27.2_14.2");
  EXPECT_EQ(g.Cell(5, 2), "栗東"_sj);
  // First header double-click on 日付 sorts oldest first; on ４Ｆ by the stored lap, fastest first.
  hill.SortHillTraining(0);
  EXPECT_EQ(g.Cell(kHcDate, 1), "2024.11.12");
  hill.SortHillTraining(12);
  EXPECT_TRUE(hill.sort.ascending);

  // The same in the window, opened from the hill-training list with a range that holds the lines.
  TfrUmaRes* w = OpenHorse("坂路"_sj, run);
  ASSERT_NE(w, nullptr);
  Named<QDateEdit>(w, "dtpHCfrom")->setDate(QDate(2024, 11, 1));
  Named<QDateEdit>(w, "dtpHCto")->setDate(QDate(2024, 11, 30));
  w->btnHCgetClick();
  EXPECT_EQ(FromQString(Named<QLabel>(w, "stxtHCnum")->text()), "2");
  EXPECT_TRUE(Named<QPushButton>(w, "btnHCesc")->isHidden());
  Named<QTabWidget>(w, "pgcUma")->setCurrentWidget(Named<QWidget>(w, "tabHill"));
  Pump();
  SaveShot(SubWindowOf(w), "horse-hill-training.png");
  // To before From: nothing happens.
  Named<QDateEdit>(w, "dtpHCto")->setDate(QDate(2024, 10, 1));
  w->btnHCgetClick();
  EXPECT_EQ(FromQString(Named<QLabel>(w, "stxtHCnum")->text()), "2");
  // The store is shared by the suite, so the added workouts must not reach later tests.
  fs::remove(path);
}

TEST_F(HorseWindowTest, TrainingVideoListFromTheStandIn) {
  const StoredRun run = FindRun([](const StoredRun& r) { return r.index.size() >= 10; });
  ASSERT_FALSE(run.ketto_num.empty());
  fs::create_directories(base_ + "src/video");
  // Appends to the generated list, so the number and order of rows are not fixed; the test looks
  // for its row by key instead.
  std::ofstream(base_ + "src/video/training.txt", std::ios::app | std::ios::binary)
      << "20241120" << run.ketto_num << "\r\n"
      << "20241127" << run.ketto_num << "\r\n";
  // Set before the window opens, since the button's state is checked right after; it is a global
  // and is switched off again at the end.
  VideoEnabled = true;
  TfrUmaRes* w = OpenHorse("調教映像"_sj, run);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Named<QPushButton>(w, "btnMvlstGet")->isEnabled());
  w->btnMvlstGetClick();
  const Grid& g = w->videos().stgChMovList;
  ASSERT_GE(g.row_count(), 3);
  int found = 0;
  for (int r = 1; r < g.row_count(); ++r)
    if (g.Cell(4, r) == "20241127" + run.ketto_num) {
      ++found;
      EXPECT_EQ(g.Cell(0, r), "2024.11.27");
      EXPECT_EQ(g.Cell(2, r), run.name);
    }
  EXPECT_EQ(found, 1);
  // The hook would have collected an error text, so an empty list means that the fetch reported
  // nothing.
  EXPECT_TRUE(messages_.empty());
  w->stgChMovListDblClick(1);
  EXPECT_TRUE(messages_.empty()) << Cp932ToUtf8(messages_.empty() ? "" : messages_[0]);
  Named<QTabWidget>(w, "pgcUma")->setCurrentWidget(Named<QWidget>(w, "tabVideo"));
  Pump();
  SaveShot(SubWindowOf(w), "horse-training-videos.png");
  VideoEnabled = false;
}

TEST_F(HorseWindowTest, AnUnregisteredFoalOpensOnItsPedigree) {
  // The line and the index stay empty: this horse has a number and a name but no run in the store.
  const StoredRun dam_foal{"", "2023105555", "(イエンラの2023)"_sj, ""};
  TfrUmaRes* w = OpenHorse("競走馬"_sj, dam_foal);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(WindowCaption(w), "産駒データ - (イエンラの2023)"_sj);
  EXPECT_EQ(Named<QTabWidget>(w, "pgcUma")->currentWidget(), Named<QWidget>(w, "tabPedigree"));
  EXPECT_EQ(Named<QTabWidget>(w, "pgcUma")->y(), 90);
  EXPECT_EQ(SubWindowOf(w)->height(), 505);
  EXPECT_TRUE(Named<HorseRecordSummaryPanel>(w, "pnlRecord")->isHidden());
  EXPECT_TRUE(Named<QLabel>(w, "lbl_HiraShu")->isHidden());
  // The first row below the heading carries this text in place of a run.
  EXPECT_EQ(w->past_runs().Cell(0, 1), "(未出走)"_sj);
  SaveShot(SubWindowOf(w), "foal.png");
}

TEST(TrainingVideoEntries, OnlyDateAndHorseDigitsMakeARow) {
  // Six entries of 18 characters, an eight-digit date and a ten-digit number with nothing between
  // them. The second has a letter in its date and the third a slash in its number, so both are
  // skipped. The fifth is blank and ends the list, so the valid sixth is not reached.
  const std::string list = std::string("20241120") + "2019100001" + "2024X120" + "2019100001" + "20241121" +
                           "20191/0001" + "20241122" + "2019100002" + "                  " + "20241123" +
                           "2019100003";
  const std::vector<std::string> keys = TrainingVideoEntries(list);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], "202411202019100001");
  EXPECT_EQ(keys[1], "202411222019100002");  // nothing after the first empty entry
}

TEST_F(HorseWindowTest, SilksOnlyForASixDigitOwnerCode) {
  HorseProfile p;
  p.has_um_line = true;
  p.silks_description = "青，桃山形一本輪"_sj;
  struct Case {
    // The code has to be six digits and not all zeros. "12345A" and "../../" have six characters
    // too, so the length alone does not decide; the code goes into the path of the bitmap.
    std::string code;
    bool drawn;
  } cases[] = {{"123456", true}, {"000000", false}, {"12345A", false}, {"12345", false}, {"../../", false}};
  for (const Case& c : cases) {
    p.owner_code = c.code;
    p.silks_path = SilksOwnerCodeUsable(c.code) ? SilksBitmapPath(c.code) : "";
    jvlink_->ClearCallLog();
    const SilksResult r = ShowSilks(*jvlink_, 490, p);
    // One call is made because no bitmap of this owner exists yet; with the file in place
    // ShowSilks would load it and make none.
    EXPECT_EQ(jvlink_->CallsNamed("MakeSilksImageFile").size(), c.drawn ? 1u : 0u) << c.code;
    EXPECT_EQ(r.rewrite_shown, c.drawn) << c.code;
    if (!c.drawn) {
      EXPECT_EQ(r.hint, p.silks_description + "<画像を作成できません>"_sj) << c.code;
    }
    jvlink_->ClearCallLog();
    // Asks the data control again although ShowSilks has just drawn the file; that is the
    // difference between the two.
    RewriteSilks(*jvlink_, p);
    EXPECT_EQ(jvlink_->CallsNamed("MakeSilksImageFile").size(), c.drawn ? 1u : 0u) << c.code;
  }
  // Below version 230 nothing is drawn and "再取得" is hidden.
  p.owner_code = "123456";
  jvlink_->ClearCallLog();
  EXPECT_FALSE(ShowSilks(*jvlink_, 229, p).rewrite_shown);
  EXPECT_TRUE(jvlink_->CallsNamed("MakeSilksImageFile").empty());
}

// Opened from a race card, the header shows all thirteen record labels: each label of the header inside the
// window, none under "閉じる" or "再取得", each text as wide as its label at most; and "閉じる" takes a mouse
// click.
TEST_F(HorseWindowTest, FromACardTheRecordSummaryLeavesCloseFreeToClick) {
  const StoredRun run = FindRun([](const StoredRun& r) {
    return GetSEField(r.line, "DataKubun") == "7" && GetSEField(r.line, "JyoCD") <= "10" &&
           GetSEField(r.line, "TrackCD") < "51" && r.index.size() >= 20 &&
           r.index.substr(0, 8) == GetSEField(r.line, "Year") + GetSEField(r.line, "MonthDay");
  });
  ASSERT_FALSE(run.ketto_num.empty());
  // SetUp registers the horse window alone, and this test starts from a card.
  RegisterRaceCardWindow(jvlink_.get());
  // Makes the card window open on the race named by the four variables below.
  OpenCardByKey = true;
  OpenCardYear = GetSEField(run.line, "Year");
  OpenCardMonthDay = GetSEField(run.line, "MonthDay");
  OpenCardJyoCD = GetSEField(run.line, "JyoCD");
  OpenCardRaceNum = GetSEField(run.line, "RaceNum");
  // Stays set until the horse window has been opened from the card, so that its silks are drawn
  // and take their place in the header.
  JVLinkVersion = "490";
  auto* card = qobject_cast<TfrMain*>(OpenRegisteredWindow(kRaceCardFormName));
  Pump();
  ASSERT_NE(card, nullptr);
  const Grid& runners = card->card().stgUmaList;
  int row = -1;
  for (int r = 1; r < runners.row_count() && row < 0; ++r)
    if (Trim(runners.Cell(kRcKettoNum, r)) == run.ketto_num) row = r;
  ASSERT_GT(row, 0);
  // Takes the user's way, so the card itself fills the hand-over instead of the test.
  card->stgUmaListDblClick(kRcName, row);
  Pump();
  JVLinkVersion.clear();
  TfrUmaRes* w = nullptr;
  // The card is a child of the same frame, so the horse window is picked out by its class.
  for (QWidget* child : frame_->ChildWindows())
    if (auto* horse = qobject_cast<TfrUmaRes*>(child)) w = horse;
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->handover().card_kind);
  HorseRecordSummaryPanel* panel = Named<HorseRecordSummaryPanel>(w, "pnlRecord");
  for (const char* name : {"lbl_RaceCrs", "lbl_SameDist", "lbl_RaceDst"}) {
    const QLabel* caption = Named<QLabel>(panel, name);
    EXPECT_TRUE(caption->isVisibleTo(w));
    EXPECT_FALSE(caption->text().isEmpty());
  }
  for (const char* name :
       {"lbl_ChaSogo", "lbl_ChaChuo", "lbl_SibaSogo", "lbl_SibaRight", "lbl_SibaLeft", "lbl_SibaOmo", "lbl_DartSogo",
        "lbl_DartRight", "lbl_DartLeft", "lbl_DartOmo", "lbl_CrsChaku", "lbl_SameChaku", "lbl_DstChaku"})
    EXPECT_FALSE(Named<QLabel>(panel, name)->text().isEmpty()) << name;
  SaveShot(SubWindowOf(w), "horse-from-card.png");

  const QRect window = w->rect();
  const QTabWidget* pages = Named<QTabWidget>(w, "pgcUma");
  QPushButton* close = Named<QPushButton>(w, "btnClose");
  const QLabel* silks = Named<QLabel>(w, "imgFuku");
  int checked = 0;
  for (QLabel* label : w->findChildren<QLabel*>()) {
    // Leaves out hidden labels and those on the tab pages; what remains is the header.
    if (!label->isVisibleTo(w) || pages->isAncestorOf(label)) continue;
    SCOPED_TRACE((label->objectName() + QStringLiteral(" ") + label->text()).toStdString());
    // A label may sit inside a panel, so its corner is converted to the window's coordinates
    // before it is compared.
    const QRect at(label->mapTo(w, QPoint(0, 0)), label->size());
    EXPECT_TRUE(window.contains(at));
    for (const QPushButton* button : {close, Named<QPushButton>(w, "btnRewrite")})
      if (button->isVisibleTo(w)) EXPECT_FALSE(at.intersects(button->geometry())) << button->objectName().toStdString();
    // The silks label shows a picture and is left out of the text check.
    if (label != silks) EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
    ++checked;
  }
  // Guards the loop itself: if its filter skipped everything, the checks above would pass without
  // having looked at a label.
  EXPECT_GT(checked, 40);

  // A click where the user sees "閉じる" reaches it through the window system and closes the window.
  QPointer<TfrUmaRes> alive(w);
  QWidget* top = w->window();
  // The click goes to the top-level window at the button's centre, not to the button, so a widget
  // lying over it would take the click and fail the test.
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, close->mapTo(top, close->rect().center()));
  Pump();
  // Pump has carried out the deletion by now, and the QPointer turns null where w would dangle.
  EXPECT_TRUE(alive.isNull());
}

// The past runs' popup names the race video as the horse window does, and the card it opens belongs to the
// horse window: it closes with it.
TEST_F(HorseWindowTest, PastRunPopupSaysRaceFilmAndItsCardClosesWithTheWindow) {
  const StoredRun run = FindRun([](const StoredRun& r) {
    return GetSEField(r.line, "DataKubun") == "7" && r.index.size() >= 20 && GetSEField(r.line, "JyoCD") <= "10";
  });
  ASSERT_FALSE(run.ketto_num.empty());
  RegisterRaceCardWindow(jvlink_.get());
  TfrUmaRes* w = OpenHorse("結果"_sj, run);
  ASSERT_NE(w, nullptr);
  const Grid& g = w->past_runs();
  // Stands for a press on the first run's date; it prepares the popup's texts and key for that
  // row.
  w->stgRc_rirekiMouseDown(kPrDate, 1, SubWindowOf(w)->mapToGlobal(QPoint(100, 250)));
  RaceVideoPopupMenu* menu = RaceVideoPopupOf(w);
  const std::string label = g.Cell(kPrDate, 1) + "." + g.Cell(kPrCourse, 1) + g.Cell(kPrRaceNum, 1) + "R." +
                            g.Cell(kPrRaceName, 1);
  EXPECT_EQ(FromQString(Named<QAction>(menu, "pmnPlayVTR")->text()), "レース映像を再生 ["_sj + label + "] (&R)");
  EXPECT_EQ(FromQString(Named<QAction>(menu, "pmnOpnShu")->text()), "出馬表を開く       ["_sj + label + "] (&S)");
  EXPECT_EQ(PopupRaceKey, g.Cell(kPrRaceKey, 1));
  menu->hide();
  menu->pmnOpnShuClick();
  Pump();
  // The QPointer notices the card's deletion, which a plain pointer could not show.
  QPointer<TfrMain> card(LastCreatedRaceCard());
  ASSERT_FALSE(card.isNull());
  // The test closes the horse window alone, so the card can go just by belonging to it.
  SubWindowOf(w)->close();
  Pump();
  EXPECT_TRUE(card.isNull());
}

// Silks the data control cannot draw leave no placeholder behind: the next window of the owner asks again
// and shows no picture, as the first did.
TEST_F(HorseWindowTest, UndrawableSilksLeaveNoPlaceholderForTheNextWindow) {
  const std::string code = "654321";
  const std::string path = SilksBitmapPath(code);
  const std::string undrawable = "七色"_sj;
  // Makes sure that the description really cannot be drawn; otherwise the loop below would prove
  // nothing.
  ASSERT_FALSE(DrawSilksBitmap(undrawable).has_value());
  // The second turn plays the next window of the same owner; a file left by the first would be
  // loaded and no call would be logged.
  for (int window = 0; window < 2; ++window) {
    SCOPED_TRACE(window);
    jvlink_->ClearCallLog();
    const SilksResult r = ShowOwnerSilks(*jvlink_, code, path, undrawable);
    EXPECT_EQ(jvlink_->CallsNamed("MakeSilksImageFile").size(), 1u);
    EXPECT_TRUE(r.picture.empty());
    EXPECT_TRUE(r.drawing_failed);
    EXPECT_FALSE(r.rewrite_shown);
    EXPECT_EQ(r.hint, undrawable + "<画像を作成できません>"_sj);
    EXPECT_FALSE(FileExists(path));
  }
  // "再取得" still shows the placeholder once, then removes it.
  const SilksResult again = RewriteOwnerSilks(*jvlink_, code, path, undrawable);
  // Unlike ShowOwnerSilks, this returns the picture's path, together with a flag telling the
  // caller to delete the file once it is loaded.
  EXPECT_EQ(again.picture, path);
  EXPECT_TRUE(again.delete_after_load);
}

// A horse without a master line wears its owner's silks too; only "再取得" is not offered.
TEST_F(HorseWindowTest, AHorseWithoutAMasterLineShowsItsOwnersSilks) {
  HorseProfile p;
  p.has_um_line = false;
  p.owner_code = "123457";
  p.silks_path = SilksBitmapPath(p.owner_code);
  p.silks_description = "青，桃山形一本輪"_sj;
  // A bitmap already on disk would be loaded without a call, so it is removed to force the
  // drawing.
  RemoveFile(p.silks_path);
  jvlink_->ClearCallLog();
  const SilksResult r = ShowSilks(*jvlink_, 490, p);
  EXPECT_EQ(jvlink_->CallsNamed("MakeSilksImageFile").size(), 1u);
  EXPECT_EQ(r.picture, p.silks_path);
  EXPECT_EQ(r.hint, p.silks_description);
  // The button depends on the master line, so it stays hidden although the picture was drawn.
  EXPECT_FALSE(r.rewrite_shown);
  EXPECT_TRUE(FileExists(p.silks_path));
  // Drawn once, the file is loaded the next time without the data control.
  jvlink_->ClearCallLog();
  EXPECT_EQ(ShowSilks(*jvlink_, 490, p).picture, p.silks_path);
  EXPECT_TRUE(jvlink_->CallsNamed("MakeSilksImageFile").empty());
}

TEST(NameBeforeParenthesis, CutsAtTheFirstBracketOfEitherWidth) {
  // The blank before the bracket goes too, and a name that starts with a bracket comes out empty.
  EXPECT_EQ(NameBeforeParenthesis("Deep Impact (JPN)"), "Deep Impact");
  EXPECT_EQ(NameBeforeParenthesis("Kitasan Black（JPN）"_sj), "Kitasan Black");
  EXPECT_EQ(NameBeforeParenthesis(" Plain "), "Plain");
  EXPECT_EQ(NameBeforeParenthesis("(foal)"), "");
}

TEST_F(HorseWindowTest, EditorFromTheLast3fColumnWritesTheRowBack) {
  // A local run of a horse (the small source has no local day): stored through the store's own writers.
  const test::ResultRaceKey key{"A", "2024", "0522", "44", "11"};
  // Byte 976 holds the race's last 3F, 37.0; the scratched race below gets 38.0, which its row
  // shows in brackets.
  test::StoreRa(key, {{593, "ローカル"_sj}, {698, "1200"}, {706, "24"}, {976, "370"}});
  test::ResultRunner runner;
  runner.waku = "1";
  runner.umaban = "01";
  runner.ketto = "2020200001";
  runner.bamei = "チホウノウマ"_sj;
  runner.kakutei = runner.nyusen = "01";
  test::StoreSe(key, runner);
  // The window is expected to show one row for each indexed day, so the run goes into the index as
  // well as into the SE file.
  AddHorseRaceIndexEntry(runner.ketto, runner.bamei, "1", "20240522", "44");
  // An earlier run it was scratched from.
  const test::ResultRaceKey scratched_key{"A", "2024", "0515", "44", "10"};
  test::StoreRa(scratched_key, {{593, "ローカル"_sj}, {698, "1400"}, {706, "24"}, {976, "380"}});
  // Copies the runner and changes the scratch code and the finish; the stored time 1345 and last
  // 3F 348 stay in the line.
  test::ResultRunner scratched = runner;
  scratched.ijyo = "1";
  scratched.kakutei = scratched.nyusen = "00";
  test::StoreSe(scratched_key, scratched);
  AddHorseRaceIndexEntry(runner.ketto, runner.bamei, "1", "20240515", "44");
  // OpenHorse uses just the number and the name, so the line and the index can stay empty.
  StoredRun run;
  run.ketto_num = runner.ketto;
  run.name = runner.bamei;
  TfrUmaRes* w = OpenHorse("結果"_sj, run);
  ASSERT_NE(w, nullptr);
  Grid& g = w->past_runs();
  int row = -1;
  // A course code above 10 is a local course. Both runs are on 44, so this stops at row 1, the
  // newer one.
  for (int r = 1; r < g.row_count() && row < 0; ++r)
    if (StrToIntDef(CourseNameToCode(g.Cell(kPrCourse, r)), 0) > 10) row = r;
  ASSERT_GT(row, 0);
  ASSERT_EQ(g.row_count(), 3);
  EXPECT_EQ(g.Cell(kPrDate, 2), "20240515");
  const std::pair<int, std::string> scratched_cells[] = {
      {kPrFinish, "消"_sj}, {kPrNinki, "--"}, {kPrTime, "----"}, {kPrTimeDiff, "----"}, {kPrEarlyPace, "--.-"},
      {kPrLast3f, "--.-(38.0)"}, {kPrCorners, "------"}, {kPrWeight, "---"}, {kPrChange, "--"}, {kPrRW, "--"},
      {kPrLS, "--"}};
  // The markers appear although the stored line holds a time, a last 3F, corners and a weight: the
  // scratch code outranks them. The race's own last 3F still shows, in brackets.
  for (const auto& [col, text] : scratched_cells) EXPECT_EQ(g.Cell(col, 2), text) << "col " << col;
  EXPECT_EQ(RecordCounters[kRecOverall][0], 1);  // the scratched run is not counted

  // No master line: what its run tells, the age from the KettoNum's year, markers for the rest.
  const HorseProfile& p = w->profile();
  EXPECT_FALSE(p.has_um_line);
  // The current year is used in place of a fixed age, so the test does not go out of date.
  EXPECT_EQ(p.lbl_seirei, "牡"_sj + IntToStr(Now().year - 2020));
  EXPECT_EQ(p.lbl_toroku, "----");
  EXPECT_EQ(p.lbl_HiraShu, "----");
  EXPECT_EQ(p.lbl_Titi, "父：--------"_sj);
  EXPECT_TRUE(Named<QPushButton>(w, "btnRewrite")->isHidden());
  SaveShot(SubWindowOf(w), "local-run-no-master.png");

  UpdateMode = "禁止"_sj;
  // In this mode no form is named, so the editor does not open even from the right column.
  EXPECT_EQ(PreparePastRunDoubleClick(g, kPrLast3f, row, run.ketto_num), "");
  UpdateMode = "通常"_sj;
  // A column that is not meant for the editor gives no form either.
  EXPECT_EQ(PreparePastRunDoubleClick(g, kPrRaceNum, row, run.ketto_num), "");
  ASSERT_EQ(PreparePastRunDoubleClick(g, kPrLast3f, row, run.ketto_num), "TfrUdtEdit");
  EXPECT_EQ(RaceEditOpenKind, "一覧"_sj);
  // The hand-over points at the window's own grid, so the save below changes the row that is on
  // screen.
  UdtEditForm form = UdtEditFromHandover();
  form.edtLH = "36";
  form.edtLH2 = "4";
  form.edtPos2 = "3";
  form.edtPos3 = "2";
  form.edtPos4 = "1";
  ASSERT_EQ(SaveUdtEdit(form), UdtSaveOutcome::kSaved);
  // The save rewrites the whole cell: the runner's new time, then "(--.-)" in the place of the
  // race's.
  EXPECT_EQ(g.Cell(kPrLast3f, row), "36.4(--.-)");
  // One-digit entries get a leading zero, and corner 1 is not shown for this run.
  EXPECT_EQ(g.Cell(kPrCorners, row), "030201");
}

}  // namespace
}  // namespace kelto
