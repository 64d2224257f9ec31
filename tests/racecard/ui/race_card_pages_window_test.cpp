// The race card's pages as windows on a generated race day with day-of-race changes: the silks fetch and the
// condition records under the card's busy rules, the index sort and scope, and a screenshot of each page.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "platform/ui/busy_window.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "racecard/race_card.h"
#include "racecard/race_list.h"
#include "racecard/ui/race_card_window.h"
#include "store/folders.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/horse_race_index.h"
#include "store/master_store.h"
#include "store/realtime_patches.h"
#include "store/runner_kind.h"
#include "store/store_paths.h"
#include "store/store_frame.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"
#include "tests/common/widget_lookup.h"
#include "tests/racecard/ui/card_window_support.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

using card_window_test::Frame;
using card_window_test::Pump;
using card_window_test::SaveShot;
using card_window_test::ShowCardPage;
using test::Named;

// Drives a live race card window over a generated store and checks it through its widgets, its
// grids and the messages it raises. The store is built once for the suite, while the data control,
// the frame and the card are made anew for a test. A test picks a race with ComingRace, opens it
// with Open, then calls click handlers or emits grid signals directly. What a handler does inside
// its own event loop is observed by a zero-delay timer set before the call. Changes patched into
// the store reach the card through LoadRace.
class RaceCardPagesWindowTest : public ::testing::Test {
 protected:
  // Runs once for the suite, so whatever a test writes into the store is still there for the tests
  // after it. The process number in the folder name keeps two runs at the same time apart.
  static void SetUpTestSuite() {
    base_ = (fs::temp_directory_path() / ("kelto_cardpages_" + std::to_string(::getpid()))).string() + "/";
    SourceOptions options;
    options.seed = 29;
    options.anchor = kFixedSourceAnchor;  // the same race day, and so the same pictures, every run
    ASSERT_EQ(test::LoadGeneratedStore(base_, options, &summary_), "");
  }
  static void TearDownTestSuite() {
    ResetFolders();
    fs::remove_all(base_);
  }
  void SetUp() override {
    SetFolders(base_ + "program/");
    InitStandardTimeTables();
    ResetRunnerTables();
    ResetRaceCardShared();
    ResetWindowHandover();
    jvlink_ = std::make_unique<LocalJVLink>(AppDir);
    ClearWindowRegistry();
    RegisterRaceCardWindow(jvlink_.get());
    // Message boxes are recorded and answered with OK, so none waits for a user. The hook holds
    // this fixture, which is why TearDown has to take it away again.
    SetMessageHookForTests([this](const std::string& text, MessageIcon, MessageButtons) {
      messages_.push_back(text);
      return MessageResult::kOk;
    });
    frame_ = std::make_unique<Frame>(jvlink_.get());
    frame_->show();
  }
  // The frame and the registered card hold a raw pointer to the data control, so the frame goes
  // first, Pump lets deferred deletions finish, and only then is jvlink_ released.
  void TearDown() override {
    frame_.reset();
    Pump();
    SetMessageHookForTests(nullptr);
    ClearWindowRegistry();
    ResetWindowHandover();
    jvlink_.reset();
    ResetRunnerTables();
    ResetComputeSettings();
    ResetStandardTimeTables();
  }

  // The JRA race of the coming day with entries only (its changes can still be patched) and ten runners or
  // more whose horses have run most often before.
  static CardRaceKey ComingRace() {
    // The day is split as "20240106" would be into "2024" and "0106", the form in which the
    // store's functions take it.
    const std::string year = summary_.coming_race_day.substr(0, 4), md = summary_.coming_race_day.substr(4, 4);
    CardRaceKey best;
    std::size_t best_runs = 0;
    for (int jyo = 1; jyo <= 10; ++jyo) {
      const std::string j = (jyo < 10 ? "0" : "") + std::to_string(jyo);
      std::string content;
      // The file has one line per runner, so a race is weighed once for each of its runners. The
      // repeats change nothing, because a later candidate has to beat the best count, not equal
      // it.
      for (std::string_view line : ReadStoredLines(SeFilePath(year, md, j), kSeLineLength, content)) {
        const std::string race = GetSEField(line, "RaceNum");
        const std::string kubun = GetRaceDataKubun(year, md, j, race);
        // PatchChanges writes to grid rows 3 to 8, so ten runners leave room for its rows. Races
        // with another data kind are passed over.
        if ((kubun != "1" && kubun != "2") || CountRunners(year, md, j, race) < 10) continue;
        std::size_t runs = 0;
        std::string other_content;  // the outer loop's lines still point into `content`
        for (std::string_view other : ReadStoredLines(SeFilePath(year, md, j), kSeLineLength, other_content))
          if (GetSEField(other, "RaceNum") == race) runs += GetHorseRaceIndex(GetSEField(other, "KettoNum")).size() / 10;
        // On a tie the race found first stays. If no candidate has a past run, the key stays
        // empty, which the callers that assert on it report.
        if (runs > best_runs) best_runs = runs, best = CardRaceKey{year, md, j, race};
      }
    }
    return best;
  }

  // The window factory takes only a form name, so the race travels in globals that must be set
  // before the call. The result is null if the form is not a TfrMain. card_ is a guarded pointer
  // and turns null once the window is deleted.
  TfrMain* Open(const CardRaceKey& key) {
    OpenCardByKey = true;
    OpenCardYear = key.year;
    OpenCardMonthDay = key.month_day;
    OpenCardJyoCD = key.jyo_cd;
    OpenCardRaceNum = key.race_num;
    card_ = qobject_cast<TfrMain*>(OpenRegisteredWindow(kRaceCardFormName));
    Pump();
    return card_.data();
  }

  // The day-of-race news of the race: a later start, a longer course, a scratch, an exclusion, a new jockey
  // and a new weight.
  static void PatchChanges(const CardRaceKey& k, const Grid& runners) {
    const std::string ra = FindRARecord(k.year, k.month_day, k.jyo_cd, k.race_num);
    const std::string time = TrimSpaces(GetRAField(ra, "HassoTime"));
    // The time is read as hhmm and counted in minutes: "0950" gives 590, plus 15 is 605.
    const int minutes = StrToIntDef(time.substr(0, 2), 0) * 60 + StrToIntDef(time.substr(2, 2), 0) + 15;
    // 600 minutes is ten o'clock, and below it the hour needs a leading zero. So 605 gives "10"
    // and "05", thus "1005", while "0930" becomes 585 and gives "0", "9" and "45", thus "0945".
    const std::string later = std::string(minutes / 600 ? "" : "0") + IntToStr(minutes / 60) +
                              (minutes % 60 < 10 ? "0" : "") + IntToStr(minutes % 60);
    UpdateStoredStartTime(k.year, k.month_day, k.jyo_cd, k.race_num, time, later);
    const std::string kyori = TrimSpaces(GetRAField(ra, "Kyori"));
    const std::string track = TrimSpaces(GetRAField(ra, "TrackCD"));
    // Only the distance changes, 1600 to 1800 for example; the same track code is passed for both
    // sides.
    UpdateStoredCourseChange(k.year, k.month_day, k.jyo_cd, k.race_num, kyori, track,
                             IntToStr(StrToIntDef(kyori, 0) + 200), track);
    const auto cell = [&runners](int col, int row) { return TrimSpaces(runners.Cell(col, row)); };
    // Row 0 is the header, so row 3 is the third runner. The kinds "1" and "2" are what the
    // changes page later shows as 取消 and 除外. The rows used here differ, so no runner gets two
    // changes.
    UpdateStoredScratch(k.year, k.month_day, k.jyo_cd, k.race_num, cell(kRcUmaban, 3), cell(kRcName, 3), "1");
    UpdateStoredScratch(k.year, k.month_day, k.jyo_cd, k.race_num, cell(kRcUmaban, 8), cell(kRcName, 8), "2");
    const std::string se5 = FindSERecordByDayCourseHorse(k.year, k.month_day, k.jyo_cd, cell(kRcKettoNum, 5));
    const std::string futan5 = TrimSpaces(GetSEField(se5, "Futan"));
    // The two halves of this call carry the same weight and differ only in the jockey, taken from
    // rows 5 and 6. That makes it a jockey change without a weight change.
    UpdateStoredJockeyChange(k.year, k.month_day, k.jyo_cd, k.race_num, cell(kRcUmaban, 5), cell(kRcName, 5), futan5,
                             cell(kRcJockeyCode, 5), cell(kRcJockey, 5), "0", futan5, cell(kRcJockeyCode, 6),
                             cell(kRcJockey, 6), "0");
    const std::string se7 = FindSERecordByDayCourseHorse(k.year, k.month_day, k.jyo_cd, cell(kRcKettoNum, 7));
    const std::string futan7 = TrimSpaces(GetSEField(se7, "Futan"));
    // Here the jockey is the same in both halves and only the weight differs, "500" against the
    // stored one.
    UpdateStoredJockeyChange(k.year, k.month_day, k.jyo_cd, k.race_num, cell(kRcUmaban, 7), cell(kRcName, 7), "500",
                             cell(kRcJockeyCode, 7), cell(kRcJockey, 7), "0", futan7, cell(kRcJockeyCode, 7),
                             cell(kRcJockey, 7), "0");
  }

  static inline std::string base_;
  static inline SourceSummary summary_;
  std::unique_ptr<LocalJVLink> jvlink_;
  std::unique_ptr<Frame> frame_;
  QPointer<TfrMain> card_;
  std::vector<std::string> messages_;
};

TEST_F(RaceCardPagesWindowTest, EveryPageOfAGeneratedCardWithChanges) {
  const CardRaceKey key = ComingRace();
  ASSERT_FALSE(key.empty());
  ASSERT_NE(Open(key), nullptr);
  // The patches need horse numbers and names, so the card has to be loaded once before them and
  // once more after them.
  PatchChanges(key, card_->card().stgUmaList);
  ASSERT_TRUE(card_->LoadRace());
  Pump();
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  // A reference, not a copy, so the checks below see the grids as the later clicks leave them.
  const RaceCard& card = card_->card();
  QMdiSubWindow* sub = SubWindowOf(card_);
  ASSERT_NE(sub, nullptr);

  // Silks: the fetch locks the card's buttons and gives each its state back.
  auto* result = Named<QPushButton>(card_, "btnResult");
  auto* odds_get = Named<QPushButton>(card_, "btnOddsGet");
  auto* all_silks = Named<QPushButton>(card_, "btnAllUpd");
  auto* runners = Named<GridView>(card_, "stgUmaList");
  // The two buttons start in opposite states on purpose. A fetch that simply enabled everything at
  // its end would pass for btnResult but fail for btnOddsGet.
  result->setEnabled(true);
  odds_get->setEnabled(false);
  bool checked = false;
  // The timer can fire only when the handler below processes events, so its checks see the card in
  // the middle of the fetch. The flag proves that they ran at all.
  QTimer::singleShot(0, card_, [&] {
    checked = true;
    EXPECT_TRUE(IsWindowBusy(card_));
    EXPECT_FALSE(result->isEnabled());
    EXPECT_FALSE(all_silks->isEnabled());
    EXPECT_FALSE(runners->isEnabled());
  });
  card_->btnAllUpdClick();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(result->isEnabled());
  EXPECT_FALSE(odds_get->isEnabled());
  EXPECT_TRUE(all_silks->isEnabled());
  EXPECT_TRUE(runners->isEnabled());
  EXPECT_FALSE(IsWindowBusy(card_));
  int pictures = 0;
  // A picture counts only if its cell names a file that exists; a path alone is not enough.
  for (int r = 0; r < card.dgrFuku.row_count(); ++r)
    pictures += card.dgrFuku.Cell(2, r).empty() ? 0 : (fs::exists(card.dgrFuku.Cell(2, r)) ? 1 : 0);
  EXPECT_GE(pictures, 1);
  Named<QTabWidget>(card_, "pgcKaiFuku")->setCurrentWidget(Named<QWidget>(card_, "tbsFuku"));
  Pump();
  SaveShot(*sub, "silks.png");

  ShowCardPage(card_, "tbsSub1");
  Pump();
  SaveShot(*sub, "card-pedigree.png");

  ShowCardPage(card_, "tbsKyori");
  card_->btnGetJknClick();
  Pump();
  auto* records_progress = Named<QProgressBar>(card_, "prgKyori");
  // A full bar means the loop ran to its last row, in contrast to the closing test, where it stops
  // short.
  EXPECT_EQ(records_progress->value(), records_progress->maximum());
  EXPECT_FALSE(card.stgSubList2.Cell(14, 1).empty());
  EXPECT_TRUE(Named<QPushButton>(card_, "btnGetJkn")->isEnabled());
  SaveShot(*sub, "condition_records.png");

  ShowCardPage(card_, "tbsChange");
  Pump();
  EXPECT_TRUE(Named<QLabel>(card_, "lblAfTime")->isVisible());
  EXPECT_TRUE(Named<QLabel>(card_, "lblAfCrs")->isVisible());
  // Three rows are the header and two entries: two scratched runners here, and the jockey and
  // weight changes in the other grid.
  EXPECT_EQ(card.stgCancel.row_count(), 3);
  EXPECT_EQ(card.stgChange.row_count(), 3);
  EXPECT_EQ(card.stgCancel.Cell(1, 1), "取消"_sj);
  EXPECT_EQ(card.stgCancel.Cell(1, 2), "除外"_sj);
  SaveShot(*sub, "changes.png");

  ShowCardPage(card_, "tbsIdx");
  // The signal is emitted by hand, so no mouse position has to be worked out. The labels hold the
  // sort column and direction, and this column starts descending.
  emit Named<GridView>(card_, "stgIdxList")->headerDoubleClicked(25, 0);
  Pump();
  auto* sort_column = Named<QLabel>(card_, "lbl_SrCol");
  EXPECT_EQ(FromQString(sort_column->text()), "25");
  EXPECT_EQ(FromQString(Named<QLabel>(card_, "lbl_SrAsc")->text()), "FALSE");
  SaveShot(*sub, "index.png");
  // 位 ascending by its one-decimal values as numbers, runners without one last, the column shaded.
  emit Named<GridView>(card_, "stgIdxList")->headerDoubleClicked(31, 0);
  Pump();
  EXPECT_EQ(FromQString(sort_column->text()), "31");
  // The header clicked is column 31, but the numbers are read from column 32. A cell without a
  // number counts as 999, so 2.5, 10.1 and a blank give 2.5, 10.1, 999; as text, 10.1 would come
  // before 2.5.
  std::vector<double> positions;
  for (int r = 1; r < card.stgIdxList.row_count(); ++r)
    positions.push_back(StrToFloatDef(card.stgIdxList.Cell(32, r), 999));
  EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
  // Without this, a column with no numbers at all would be a row of 999s and pass as sorted.
  EXPECT_LT(positions.front(), 999);
  SaveShot(*sub, "index-position-sorted.png");
  // The other scope refills the page and returns to horse-number order.
  Named<QRadioButton>(card_, "rdbTgtCrs")->click();
  EXPECT_EQ(FromQString(sort_column->text()), "1");
}

TEST_F(RaceCardPagesWindowTest, ClosingTheCardWhileItWorksClosesAfterTheLoop) {
  const CardRaceKey key = ComingRace();
  ASSERT_FALSE(key.empty());
  // A fresh card is opened for each round, since the one before has been closed and deleted by
  // then.
  for (const bool silks : {false, true}) {
    SCOPED_TRACE(silks ? "silks" : "records");
    ASSERT_NE(Open(key), nullptr);
    int rows_done = -1;
    // The close request arrives while the handler is still looping over its rows. Deleting the
    // card at that moment would leave the handler running on a dead object.
    QTimer::singleShot(0, card_, [this] {
      CloseWindow(card_);
      EXPECT_NE(card_, nullptr);  // not under its own loop
    });
    if (silks) {
      card_->btnAllUpdClick();
    } else {
      card_->btnGetJknClick();
      // The bar belongs to the card, so it is read before Pump carries out the deletion.
      rows_done = Named<QProgressBar>(card_, "prgKyori")->value();
    }
    EXPECT_NE(card_, nullptr);
    if (!silks) {
      // The header is not a row to work on, hence the minus one. A lower value shows that the
      // close request broke the loop off.
      EXPECT_LT(rows_done, card_->card().stgSubList2.row_count() - 1);  // it stopped early
    }
    Pump();
    EXPECT_EQ(card_, nullptr);
  }
}

TEST_F(RaceCardPagesWindowTest, PedigreeHintGoesToTheStatusBar) {
  ASSERT_NE(Open(ComingRace()), nullptr);
  auto* pedigree = Named<GridView>(card_, "stgSubList1");
  // Hovering column 14 puts that cell's own text in the hint and the status bar; column 6 below
  // has none and must clear it.
  emit pedigree->cellHovered(14, 1);
  EXPECT_FALSE(card_->SubList1Hint().empty());
  EXPECT_EQ(card_->SubList1Hint(), card_->card().stgSubList1.Cell(14, 1));
  EXPECT_EQ(FromQString(frame_->statusBar()->currentMessage()), card_->SubList1Hint());
  emit pedigree->cellHovered(6, 1);
  EXPECT_EQ(card_->SubList1Hint(), "");
}

}  // namespace
}  // namespace kelto
