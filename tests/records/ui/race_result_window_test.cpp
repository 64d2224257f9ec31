// The race result window on a generated store: opened by a double-click on a race card's past run, its rows
// in finishing order with the payouts beside them, 次 across courses with the caller name it then uses, the
// stored-result editor's warning when nothing could be stored, the record summary panel, and screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <filesystem>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "racecard/card_interaction.h"
#include "racecard/race_card.h"
#include "racecard/race_list.h"
#include "racecard/ui/race_card_window.h"
#include "records/ui/horse_record_summary_panel.h"
#include "records/ui/race_result_window.h"
#include "records/ui/result_edit_dialog.h"
#include "store/course_codes.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/screenshots.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"
#include "tests/common/test_frame.h"
#include "tests/common/widget_lookup.h"

namespace kelto {
namespace {

using test::Named;
using namespace kelto::literals;
namespace fs = std::filesystem;

// Five rounds, because handling one event can post others, such as the deletion of a window that
// was just closed. DeferredDelete events are sent by hand since processEvents alone does not
// deliver them when no event loop is running, and a closed window would then stay alive.
void Pump() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void SaveShot(const QPixmap& shot, const char* name) { test::SaveShotFile(shot, name); }

class Frame : public test::TestFrame {
 public:
  explicit Frame(JVLink* jvlink) : test::TestFrame(jvlink, QSize(1010, 720), Menus::kNone) {}
};

class ResultWindowTest : public ::testing::Test {
 protected:
  // Builds one store that the tests share: a small generated source with a fixed seed, loaded
  // through the local link, then the figure tables on top of it. The process id in the folder name
  // keeps runs at the same time apart.
  static void SetUpTestSuite() {
    base_ = (fs::temp_directory_path() / ("kelto_result_window_" + std::to_string(::getpid()))).string() + "/";
    fs::remove_all(base_);
    fs::create_directories(base_ + "program");
    SourceOptions options;
    options.size = SourceSize::kSmall;
    options.seed = 11;
    summary_ = GenerateSource(base_ + "src", options);
    SetFolders(base_ + "program/");
    CreateDataTree();
    WriteDefaultSettings();
    LocalJVLink link(AppDir);
    link.SetSourceFolder(base_ + "src");
    ASSERT_EQ(link.Initialize("KELTO2TEST"), 0);
    const SetupLoadResult loaded = LoadSetup(link, "19860101");
    ASSERT_TRUE(loaded.ok) << loaded.error;
    InitStandardTimeTables();
    LoadComputeSettings();
    ReplaceAllTrackVariants();
    ResetTrackBuildState();
  }
  static void TearDownTestSuite() {
    ResetComputeSettings();
    ResetStandardTimeTables();
    ResetFolders();
    fs::remove_all(base_);
  }
  // Clears what lives in globals and would otherwise carry over from the previous test. The
  // registry is emptied before the two registrations so that it holds just the windows of this
  // suite.
  void SetUp() override {
    SetFolders(base_ + "program/");
    InitStandardTimeTables();
    ResetRunnerTables();
    ResetWindowHandover();
    ResetRaceCardShared();
    UpdateMode = "禁止"_sj;  // no fetches: the generated day is complete
    jvlink_ = std::make_unique<LocalJVLink>(AppDir);
    ClearWindowRegistry();
    RegisterRaceCardWindow(jvlink_.get());
    RegisterRaceResultWindows(jvlink_.get());
    // Takes the place of the modal box, which would wait for a click, and answers OK at once. The
    // lambda holds this, so TearDown has to remove it before the fixture goes away.
    SetMessageHookForTests([this](const std::string& text, MessageIcon, MessageButtons) {
      messages_.push_back(text);
      return MessageResult::kOk;
    });
    frame_ = std::make_unique<Frame>(jvlink_.get());
    frame_->show();
  }
  // The frame goes first, and the pump finishes the deletion of its windows while the hook, the
  // registry and the link they may still use are in place. The link is released last because the
  // frame and the registrations were given its bare pointer.
  void TearDown() override {
    frame_.reset();
    Pump();
    SetMessageHookForTests(nullptr);
    ClearWindowRegistry();
    ResetWindowHandover();
    ResetRunnerTables();
    jvlink_.reset();
  }

  // The first JRA race of the last result day with more than four runners.
  static CardRaceKey AResultRace() {
    const std::string& day = summary_.last_result_day;
    for (int jyo = 1; jyo <= 10; ++jyo)
      for (int race = 1; race <= 12; ++race) {
        const CardRaceKey key{day.substr(0, 4), day.substr(4, 4), test_digits(jyo), test_digits(race)};
        if (GetRaceDataKubun(key.year, key.month_day, key.jyo_cd, key.race_num) == "7" &&
            CountValidRunners(key.year, key.month_day, key.jyo_cd, key.race_num) > 4)
          return key;
      }
    return {};
  }
  // Two digits with a leading zero, as the race keys need them: 5 gives "05" and 12 gives "12".
  // Holds for 0 to 99.
  static std::string test_digits(int v) { return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10); }

  std::vector<TfrResult*> ResultWindows() const {
    std::vector<TfrResult*> out;
    for (QWidget* w : frame_->ChildWindows())
      if (auto* r = qobject_cast<TfrResult*>(w)) out.push_back(r);
    return out;
  }

  static inline std::string base_;
  static inline SourceSummary summary_;
  std::unique_ptr<LocalJVLink> jvlink_;
  std::unique_ptr<Frame> frame_;
  std::vector<std::string> messages_;
};

TEST_F(ResultWindowTest, PastRunOnACardOpensTheResult) {
  // A card of the last result day with a past run on it (early races are often newcomer races).
  const std::string& day = summary_.last_result_day;
  // Becomes null once a closed card has been deleted, so the next round does not close a dead
  // window.
  QPointer<TfrMain> card;
  int col = -1, row = -1;
  // The col < 0 tests in the four loops stop the whole search at the first hit, which leaves the
  // card with the past run open for the double-click.
  for (int jyo = 1; jyo <= 10 && col < 0; ++jyo)
    for (int race = 12; race >= 1 && col < 0; --race) {
      const CardRaceKey key{day.substr(0, 4), day.substr(4, 4), test_digits(jyo), test_digits(race)};
      if (GetRaceDataKubun(key.year, key.month_day, key.jyo_cd, key.race_num) != "7") continue;
      // The card window takes its race from these hand-over fields, so they are filled in before
      // it is opened.
      OpenCardByKey = true;
      OpenCardYear = key.year;
      OpenCardMonthDay = key.month_day;
      OpenCardJyoCD = key.jyo_cd;
      OpenCardRaceNum = key.race_num;
      if (card) card->close();
      card = qobject_cast<TfrMain*>(OpenRegisteredWindow(kRaceCardFormName));
      Pump();
      ASSERT_NE(card, nullptr);
      const Grid& runners = card->card().stgUmaList;
      // Row 0 is the header. A past run keeps its race key in the column right of the one that is
      // clicked, so a blank cell at c + 1 means there is no run to open.
      for (int r = 1; r < runners.row_count() && col < 0; ++r)
        for (int c = kRcPastRunFirst; c < kRcPastRunFirst + 15 && col < 0; ++c)
          if (IsPastRunColumn(c) && !TrimSpaces(runners.Cell(c + 1, r)).empty()) {
            col = c;
            row = r;
          }
    }
  ASSERT_GE(col, 0) << "no past run on any card of " << day;
  const Grid& runners = card->card().stgUmaList;
  const std::string past_key = TrimSpaces(runners.Cell(col + 1, row));
  card->stgUmaListDblClick(col, row);
  Pump();
  const std::vector<TfrResult*> windows = ResultWindows();
  ASSERT_EQ(windows.size(), 1u);
  TfrResult* w = windows[0];
  EXPECT_EQ(ResultRaceKey(w->result()).Text(), past_key);
  EXPECT_EQ(w->caller_name(), "frmResult");
  EXPECT_NE(WindowCaption(w).find("レース結果 - "_sj), std::string::npos);

  // Rows in finishing order: the placed runners' positions never go down.
  const Grid& g = w->result().stgRList;
  ASSERT_GT(g.row_count(), 5);
  int last = 0;
  for (int r = 1; r < g.row_count(); ++r) {
    // Rows with a status are left out of the comparison: a blank position would read as 0 and fail
    // after a placed runner. Equal places pass, so a dead heat such as 1, 2, 2, 4 is in order.
    if (!g.Cell(kRsStatus, r).empty()) continue;
    const int place = StrToIntDef(g.Cell(kRsFinish, r), 0);
    EXPECT_GE(place, last) << "row " << r;
    last = place;
  }
  const QListWidget* payouts = Named<QListWidget>(w, "lstHarai");
  ASSERT_GT(payouts->count(), 0);
  EXPECT_EQ(FromQString(payouts->item(0)->text()), "単勝"_sj);
  EXPECT_TRUE(Named<QPushButton>(w, "btnVtr")->isEnabled() == false);  // videos are off
  EXPECT_FALSE(Named<QPushButton>(w, "btnBbAdj")->isEnabled());        // the adjustment dialog is not registered here
  SaveShot(SubWindowOf(w)->grab(), "result-window.png");
}

TEST_F(ResultWindowTest, NextAcrossCoursesSwitchesToTheWindowsOwnCallerName) {
  // The last race of a course whose next race is at another course.
  const std::string& day = summary_.last_result_day;
  CardRaceKey from;
  for (int jyo = 1; jyo <= 10 && from.empty(); ++jyo)
    for (int race = 12; race >= 1; --race) {
      const CardRaceKey key{day.substr(0, 4), day.substr(4, 4), test_digits(jyo), test_digits(race)};
      // Counting down from 12, the first number that has data is the course's last race; the break
      // below then ends the search at this course whether or not it fits.
      if (GetRaceDataKubun(key.year, key.month_day, key.jyo_cd, key.race_num).empty()) continue;
      const std::string next = GetAdjacentRaceKey(key.year, key.month_day, key.jyo_cd, key.race_num, true, false);
      // The key is eight date characters, two for the course and two for the race, so the course
      // code starts at position 8. An empty key means there is no next race to move to.
      if (!next.empty() && next.substr(8, 2) != key.jyo_cd) from = key;
      break;
    }
  ASSERT_FALSE(from.empty());
  // With this kind the window finds its race from the date and the header text below instead of a
  // race key; the text is a course name followed by, for example, "11R".
  ResultOpenKind = "通常"_sj;
  CardSelDate = from.year + from.month_day;
  CardSelRaceText = HeaderCourseName(from.jyo_cd) + from.race_num + "R";
  CardSelPostTime = "15：00"_sj;
  TfrResult* w = qobject_cast<TfrResult*>(OpenRegisteredWindow("TfrResult"));
  Pump();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->caller_name(), "frmMain");
  EXPECT_EQ(ResultRaceKey(w->result()), from);
  Named<QPushButton>(w, "btnNext")->click();
  Pump();
  EXPECT_NE(ResultRaceKey(w->result()).jyo_cd, from.jyo_cd);
  EXPECT_EQ(ResultRaceKey(w->result()).race_num, "01");
  // Opened this way it was frmMain; after the change of course the name is the one that a result
  // opened from a past run has from the start.
  EXPECT_EQ(w->caller_name(), "frmResult");
  EXPECT_TRUE(Named<QPushButton>(w, "btnPrev")->isEnabled());
  EXPECT_EQ(FromQString(Named<QLabel>(w, "lbl_RaceNum")->text()), w->result().lbl_RaceNum);
  SaveShot(SubWindowOf(w)->grab(), "result-next.png");
  Named<QPushButton>(w, "btnPrev")->click();
  Pump();
  EXPECT_EQ(ResultRaceKey(w->result()), from);
}

TEST_F(ResultWindowTest, EditorWarnsAndStaysOpenWhenNothingWasStored) {
  Grid grid(kResultGridColumns, 2);
  grid.SetCell(kRsPositions, 1, "010203");
  grid.SetCell(kRsLast3f, 1, "36.5");
  RaceEditOpenKind = "結果"_sj;
  // The editor gets a pointer to the local grid, so the grid has to outlive the dialog; being
  // declared first, it is destroyed after it.
  RaceEditFromResult.grid = &grid;
  RaceEditFromResult.row = 1;
  RaceEditFromResult.date = summary_.last_result_day;
  RaceEditFromResult.race_num = "大井11R"_sj;
  RaceEditFromResult.horse_name = "テストホース"_sj;
  RaceEditFromResult.ketto_num = "2099999999";
  RaceEditFromResult.jockey = "テスト"_sj;
  RaceEditFromResult.last3f_text = "36.5";
  RaceEditFromResult.positions_text = "010203";
  TfrUdtEdit dialog;
  dialog.show();
  Pump();
  EXPECT_EQ(FromQString(Named<QLabel>(&dialog, "stxtCrs")->text()), "大井"_sj);
  EXPECT_EQ(FromQString(Named<QLineEdit>(&dialog, "edtLH")->text()), "36");
  EXPECT_EQ(FromQString(Named<QLineEdit>(&dialog, "edtLH2")->text()), "5");
  SaveShot(dialog.grab(), "editor.png");
  Named<QLineEdit>(&dialog, "edtPos2")->setText(QStringLiteral("5"));
  Named<QPushButton>(&dialog, "btnEdit")->click();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], UdtNothingStoredMessage());
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(grid.Cell(kRsPositions, 1), "010203");
}

TEST_F(ResultWindowTest, RecordSummaryPanel) {
  // The counters are global, so counts left by an earlier test would be added to these. The fifth
  // argument is the finishing place: three firsts, one second, no third and twelve fifths, which
  // the panel shows as " 3- 1- 0-12", with each number padded to two characters.
  ResetRecordCounters();
  for (int i = 0; i < 3; ++i) CountRecord("05", "11", "芝1600"_sj, "良"_sj, "01", "05", "芝1600"_sj);
  CountRecord("06", "24", "ダ1800"_sj, "重"_sj, "02", "05", "芝1600"_sj);
  for (int i = 0; i < 12; ++i) CountRecord("08", "17", "芝2000"_sj, "良"_sj, "05", "05", "芝1600"_sj);
  HorseRecordSummaryPanel panel;
  panel.ShowRecordSummary(17, "東京"_sj, "芝1600"_sj);
  QLabel name(ToQString("テストホース"_sjv));
  MarkStoredHorseLabel(&name, "0000000000");  // no stored horse: the font stays
  EXPECT_FALSE(name.font().bold());
  panel.show();
  Pump();
  EXPECT_EQ(FromQString(Named<QLabel>(&panel, "lbl_ChaSogo")->text()), " 3- 1- 0-12");  // overall
  const QLabel* course = Named<QLabel>(&panel, "lbl_RaceCrs");
  EXPECT_EQ(FromQString(course->text()), "東京芝"_sj);
  EXPECT_FALSE(course->isHidden());
  SaveShot(panel.grab(), "record-summary.png");
  // The same panel is used again, now for a jump race, so labels shown by the first call have to
  // be hidden by this one.
  panel.ShowRecordSummary(17, "東京"_sj, "障3000"_sj);
  EXPECT_TRUE(course->isHidden());
  EXPECT_TRUE(Named<QLabel>(&panel, "Label19")->isHidden());  // the bracket opening the course caption
}

}  // namespace
}  // namespace kelto
