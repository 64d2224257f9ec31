// The race card's odds page and bet panel as windows, on a generated store: the win/place/bracket view with
// its hit cells, the quinella matrix, the trifecta axis view and the bet panel (screenshots of each), the
// "オッズ更新" button with the coming day's real-time odds, and the result button, which waits for the result
// window to be registered and fetches nothing while updates are forbidden.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <filesystem>

#include "acquire/settings_file.h"
#include "figures/compute_options.h"
#include "figures/runner_table.h"
#include "figures/std_time_tables.h"
#include "figures/track_variant.h"
#include "platform/jvlink/local_jvlink.h"
#include "platform/text/sj.h"
#include "platform/ui/grid_view.h"
#include "platform/ui/mdi_frame.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "racecard/card_interaction.h"
#include "racecard/odds_page.h"
#include "racecard/race_card.h"
#include "racecard/race_list.h"
#include "racecard/ui/race_card_window.h"
#include "racecard/ui/race_list_window.h"
#include "store/folders.h"
#include "store/odds_kinds.h"
#include "store/race_kinds.h"
#include "store/race_queries.h"
#include "store/text_helpers.h"
#include "store/window_handover.h"
#include "tests/common/generated_store.h"
#include "tests/common/grid_view_probe.h"
#include "tests/common/test_files.h"
#include "tests/common/widget_lookup.h"
#include "tests/racecard/ui/card_window_support.h"
#include "tools/setup_load.h"
#include "tools/source_generator.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

using card_window_test::Frame;
using card_window_test::Pump;
using card_window_test::SaveShot;
using card_window_test::ShowCardPage;
using test::Named;

class RaceCardOddsWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = (fs::temp_directory_path() / ("kelto_card_odds_" + std::to_string(::getpid()))).string() + "/";
    SourceOptions options;
    options.seed = 11;
    ASSERT_EQ(test::LoadGeneratedStore(base_, options, &summary_), "");
  }
  static void TearDownTestSuite() {
    ResetFolders();
    fs::remove_all(base_);
  }

  void SetUp() override {
    SetFolders(base_ + "program/");
    ResetSettingsMirrors();
    ResetWindowHandover();
    ResetRunnerTables();
    ResetRaceCardShared();
    InitStandardTimeTables();
    jvlink_ = std::make_unique<LocalJVLink>(AppDir);
    jvlink_->SetSourceFolder(base_ + "src");
    ASSERT_EQ(jvlink_->Initialize("KELTO2TEST"), 0);
    ClearWindowRegistry();
    RegisterRaceCardWindow(jvlink_.get());
    SetMessageHookForTests([this](const std::string& text, MessageIcon, MessageButtons) {
      messages_.push_back(text);
      return MessageResult::kOk;
    });
    frame_ = std::make_unique<Frame>(jvlink_.get());
    frame_->show();
  }
  void TearDown() override {
    frame_.reset();
    Pump();
    SetMessageHookForTests(nullptr);
    ClearWindowRegistry();
    ResetWindowHandover();
    ResetSettingsMirrors();
    ResetRunnerTables();
    ResetComputeSettings();
    ResetStandardTimeTables();
    jvlink_.reset();
  }

  // A JRA race of the day with at least `min_runners` runners. With `priced`: one with trifecta odds and a
  // ◎ among the program's marks, preferably one whose suggested tickets hit.
  static CardRaceKey FindRace(const std::string& ymd, int min_runners, bool priced) {
    const std::string year = ymd.substr(0, 4), month_day = ymd.substr(4, 4);
    CardRaceKey marked;
    for (int jyo = 1; jyo <= 10; ++jyo)
      for (int race = 1; race <= 12; ++race) {
        const std::string j = (jyo < 10 ? "0" : "") + IntToStr(jyo), r = (race < 10 ? "0" : "") + IntToStr(race);
        if (FindRARecord(year, month_day, j, r).empty() || CountRunners(year, month_day, j, r) < min_runners) continue;
        if (!priced) return {year, month_day, j, r};
        if (FindO6Record(year, month_day, j, r).empty()) continue;
        const int score = BetScore({year, month_day, j, r});
        if (score == 2) return {year, month_day, j, r};
        if (score == 1 && marked.empty()) marked = {year, month_day, j, r};
      }
    return marked;
  }

  // 2: a suggested ticket hit; 1: the program's marks hold a ◎; 0: neither.
  static int BetScore(const CardRaceKey& key) {
    RaceCard card;
    SilentProgress progress;
    if (!LoadRace(card, key, progress, nullptr).completed) return 0;
    for (const std::string* caption : {&card.lbl_Umaren, &card.lbl_Umatan1, &card.lbl_Umatan2, &card.lbl_Renfuku})
      if (caption->find("<的中>"_sj) != std::string::npos) return 2;
    for (int r = 1; r <= card.runner_count; ++r)
      if (TrimSpaces(card.stgUmaList.Cell(kRcPcMark, r)) == "◎"_sjv) return 1;
    return 0;
  }

  TfrMain* OpenCard(const CardRaceKey& key) { return card_window_test::OpenCardOfRace(key); }

  static int Hits(const Grid& g) {
    int hits = 0;
    for (int r = 0; r < g.row_count(); ++r)
      for (int c = 0; c < g.col_count(); ++c) hits += g.Cell(c, r) == "*";
    return hits;
  }

  static std::string base_;
  static SourceSummary summary_;
  std::unique_ptr<LocalJVLink> jvlink_;
  std::unique_ptr<Frame> frame_;
  std::vector<std::string> messages_;
};

std::string RaceCardOddsWindowTest::base_;
SourceSummary RaceCardOddsWindowTest::summary_;

TEST_F(RaceCardOddsWindowTest, ViewsOfAFinishedRaceShowItsWinnersAndTheBetPanelItsHits) {
  const CardRaceKey key = FindRace(summary_.last_result_day, 10, true);
  ASSERT_FALSE(key.empty());
  TfrMain* card = OpenCard(key);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  const RaceCard& data = card->card();
  ASSERT_GE(data.runner_count, 10);
  auto* odds_list = Named<GridView>(card, "stgOddsList");
  auto* target = Named<QComboBox>(card, "cboTarget");
  auto* result = Named<QPushButton>(card, "btnResult");

  // The bet panel beside the runner grid: tickets of the PC marks, each won or lost.
  EXPECT_TRUE(Named<GridView>(card, "stgUmaren")->isVisible());
  EXPECT_GT(data.stgUmaren.row_count(), 1);
  EXPECT_FALSE(data.stgUmaren.Cell(2, 1).empty());
  const std::string caption = FromQString(Named<QLabel>(card, "lbl_Umaren")->text());
  EXPECT_TRUE(caption == "馬連<的中>"_sj || caption == "馬連<ﾊｽﾞﾚ>"_sj);
  SaveShot(Named<QTabWidget>(card, "pgcKaiFuku")->grab(), "bets.png");

  // 単複枠: the confirmed odds, the winner's and the places' cells filled.
  ShowCardPage(card, "tbsOdds");
  Pump();
  EXPECT_TRUE(Named<GridView>(card, "stgTanfuku")->isVisible());
  EXPECT_FALSE(odds_list->isVisible());
  EXPECT_EQ(FromQString(Named<QLabel>(card, "stxtOddsDate")->text()), "<確定オッズ>"_sj);
  EXPECT_GE(Hits(data.stg_Kumi), 4);  // a winner and at least three places
  EXPECT_GE(Hits(data.stg_Kumi2), 1);
  EXPECT_FALSE(data.stgTanfuku.Cell(12, 1).empty());
  SaveShot(card->grab(), "tanfuku.png");

  // 馬連: "****" down the diagonal, one winning pair (both halves of the matrix).
  Named<QRadioButton>(card, "rdbUmaren")->click();
  Pump();
  EXPECT_TRUE(odds_list->isVisible());
  EXPECT_FALSE(target->isVisible());
  for (int i = 1; i <= data.runner_count; ++i) EXPECT_EQ(data.stgOddsList.Cell(i, i), "****") << i;
  EXPECT_EQ(Hits(data.stg_Kumi), 2);
  odds_list->SetCurrentCell(2, 1);
  EXPECT_EQ(FromQString(Named<QLabel>(card, "stxtKumi")->text()).substr(0, 3), "1番"_sj);
  SaveShot(card->grab(), "umaren.png");

  // 3連単 with the winner as the axis.
  const std::string winner = TrimSpaces(GetHRField(FindHRRecord(key.year, key.month_day, key.jyo_cd, key.race_num),
                                                   "PayTansyoUmaban1"));
  Named<QRadioButton>(card, "rdbRentan")->click();
  Pump();
  EXPECT_TRUE(target->isVisible());
  const int axis = StrToIntDef(winner, 1) - 1;
  target->setCurrentIndex(axis);
  card->cboTargetChange(axis);
  Pump();
  EXPECT_EQ(data.stgOddsList.row_count(), data.runner_count);
  EXPECT_EQ(Hits(data.stg_Kumi), 1);
  SaveShot(card->grab(), "santan.png");

  // The result button waits for the result window; a final result opens it without fetching anything.
  EXPECT_FALSE(result->isEnabled());
  EXPECT_FALSE(Named<QPushButton>(card, "btnOddsGet")->isEnabled());  // confirmed odds
  int opened = 0;
  RegisterWindowClass(std::string(kResultFormName), [&opened](QWidget*) -> QWidget* {
    ++opened;
    return nullptr;
  });
  jvlink_->ClearCallLog();
  card->btnResultClick();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(jvlink_->CallsNamed("OpenRealtime").empty());
  EXPECT_EQ(ResultOpenKind, "通常"_sj);
  EXPECT_EQ(CardSelRaceText, data.lbl_RaceNum);
  EXPECT_FALSE(result->font().bold());
}

TEST_F(RaceCardOddsWindowTest, OddsRefreshOnTheComingDayAndTheResultButton) {
  const CardRaceKey key = FindRace(summary_.coming_race_day, 8, false);
  ASSERT_FALSE(key.empty());
  int opened = 0;
  RegisterWindowClass(std::string(kResultFormName), [&opened](QWidget*) -> QWidget* {
    ++opened;
    return nullptr;
  });
  TfrMain* card = OpenCard(key);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  const RaceCard& data = card->card();
  auto* odds_get = Named<QPushButton>(card, "btnOddsGet");
  auto* result = Named<QPushButton>(card, "btnResult");
  auto* odds_date = Named<QLabel>(card, "stxtOddsDate");
  ShowCardPage(card, "tbsOdds");
  Pump();
  EXPECT_EQ(FromQString(odds_date->text()), "[情報未取得]"_sj);
  EXPECT_TRUE(odds_get->isEnabled());
  EXPECT_TRUE(result->isEnabled());

  odds_get->click();
  Pump();
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_FALSE(jvlink_->CallsNamed("OpenRealtime").empty());
  EXPECT_NE(FromQString(odds_date->text()), "[情報未取得]"_sj);
  EXPECT_FALSE(data.stgUmaList.Cell(kRcOdds, 1).empty());
  EXPECT_FALSE(data.stgTanfuku.Cell(12, 1).empty());
  EXPECT_EQ(data.stgTanfuku.Cell(11, 1), data.stgUmaList.Cell(kRcOdds, 1));
  SaveShot(card->grab(), "odds-refreshed.png");

  // The forbidden mode: the result button re-evaluates from the store and fetches nothing.
  UpdateMode = "禁止"_sj;
  jvlink_->ClearCallLog();
  card->btnResultClick();
  EXPECT_TRUE(jvlink_->CallsNamed("OpenRealtime").empty());
  EXPECT_EQ(opened, 0);  // no result yet
}

TEST_F(RaceCardOddsWindowTest, OddsRefreshFindsTheRaceCalledOff) {
  // The coming day's real-time results call one race off: its RA record with DataKubun "9".
  const std::string records = test::ReadAll(base_ + "src/realtime/0B12/" + summary_.coming_race_day + ".txt");
  CardRaceKey key;
  for (std::size_t at = 0; at < records.size() && key.empty();) {
    if (records.compare(at, 3, "RA9") == 0)
      key = {records.substr(at + 11, 4), records.substr(at + 15, 4), records.substr(at + 19, 2),
             records.substr(at + 25, 2)};
    const std::size_t end = records.find("\r\n", at);
    if (end == std::string::npos) break;
    at = end + 2;
  }
  ASSERT_FALSE(key.empty());
  TfrMain* card = OpenCard(key);
  ASSERT_NE(card, nullptr);
  auto* odds_get = Named<QPushButton>(card, "btnOddsGet");
  auto* result = Named<QPushButton>(card, "btnResult");
  auto* cancelled = Named<QLabel>(card, "lbl_Cancel");
  EXPECT_FALSE(cancelled->isVisible());
  ASSERT_TRUE(odds_get->isEnabled());

  odds_get->click();
  Pump();
  EXPECT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_TRUE(IsRaceCancelled(key.year, key.month_day, key.jyo_cd, key.race_num));
  EXPECT_TRUE(cancelled->isVisible());
  EXPECT_EQ(FromQString(cancelled->text()), "<中止>"_sj);
  EXPECT_FALSE(result->isEnabled());
  EXPECT_FALSE(odds_get->isEnabled());
}

TEST_F(RaceCardOddsWindowTest, CardsReloadedUnderALockKeepTheirOddsAndResultButtons) {
  // The day-wide fetches of the race list and the WIN5 fetch reload the open cards while the other windows
  // are greyed; the reloaded card must not take the grey for the state of its own buttons.
  RegisterWindowClass(std::string(kResultFormName), [](QWidget*) -> QWidget* { return nullptr; });
  RegisterRaceListWindows();
  TfrRcSel* list = OpenRaceListWindow();
  ASSERT_NE(list, nullptr);
  const std::string day = summary_.coming_race_day;
  list->PickDate(DateTime{StrToIntDef(day.substr(0, 4), 0), StrToIntDef(day.substr(4, 2), 0),
                          StrToIntDef(day.substr(6, 2), 0)});
  Pump();
  const CardRaceKey key = FindRace(day, 8, false);
  ASSERT_FALSE(key.empty());
  TfrMain* card = OpenCard(key);
  ASSERT_NE(card, nullptr);
  auto* odds_get = Named<QPushButton>(card, "btnOddsGet");
  auto* result = Named<QPushButton>(card, "btnResult");
  ASSERT_TRUE(odds_get->isEnabled());
  ASSERT_TRUE(result->isEnabled());

  const auto expect_usable = [&](const char* after) {
    SCOPED_TRACE(after);
    ASSERT_FALSE(IsRaceCancelled(key.year, key.month_day, key.jyo_cd, key.race_num));
    EXPECT_TRUE(frame_->isEnabled());
    EXPECT_TRUE(card->isEnabled());
    EXPECT_EQ(odds_get->isEnabled(),
              GetOddsFinalMark(key.year, key.month_day, key.jyo_cd, key.race_num).empty());
    EXPECT_TRUE(result->isEnabled());
  };
  list->btnOddsBchClick();
  Pump();
  expect_usable("odds batch");
  SaveShot(SubWindowOf(card)->grab(), "card-after-odds-batch.png");
  list->btnDataGetClick();
  Pump();
  expect_usable("day information");
  list->btnRstBchClick();
  Pump();
  expect_usable("results batch");

  // The WIN5 window's fetch greys every other window by name while it reloads the cards of its legs.
  DisableOtherChildrenByName("frWinF");
  EXPECT_FALSE(card->isEnabled());
  card->ReloadAfterDayFetch(true, false);
  EnableUIByCaption("", true);
  expect_usable("WIN5");
  EXPECT_TRUE(messages_.empty()) << messages_.front();
}

TEST_F(RaceCardOddsWindowTest, PagesBesideTheGridFollowTheOddsRefresh) {
  // A race of the coming day whose runners have run before, so that the program marks them.
  const std::string day = summary_.coming_race_day;
  CardRaceKey key;
  for (int jyo = 1; jyo <= 10 && key.empty(); ++jyo)
    for (int race = 1; race <= 12 && key.empty(); ++race) {
      const CardRaceKey k{day.substr(0, 4), day.substr(4, 4), (jyo < 10 ? "0" : "") + IntToStr(jyo),
                          (race < 10 ? "0" : "") + IntToStr(race)};
      if (!FindRARecord(k.year, k.month_day, k.jyo_cd, k.race_num).empty() && BetScore(k) >= 1) key = k;
    }
  ASSERT_FALSE(key.empty());
  TfrMain* card = OpenCard(key);
  ASSERT_NE(card, nullptr);
  const RaceCard& data = card->card();
  Named<QPushButton>(card, "btnOddsGet")->click();
  Pump();
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  ASSERT_FALSE(data.stgUmaList.Cell(kRcOdds, 1).empty());
  for (int r = 1; r <= data.runner_count; ++r) {
    SCOPED_TRACE(r);
    const std::string mark = TrimSpaces(data.stgUmaList.Cell(kRcPcMark, r));
    const std::string odds = TrimSpaces(data.stgUmaList.Cell(kRcOdds, r));
    EXPECT_EQ(data.stgSubList1.Cell(2, r), mark);
    EXPECT_EQ(data.stgSubList1.Cell(12, r), odds);
    EXPECT_EQ(data.stgSubList2.Cell(12, r), odds);
    EXPECT_EQ(TrimSpaces(data.stgSubList3.Cell(14, r)), odds);
    EXPECT_EQ(data.stgSubList3.Cell(15, r), data.stgUmaList.Cell(kRcBodyWeight, r));
  }
  const struct {
    const char* page;
    const char* shot;
  } pages[] = {{"tbsSub1", "pedigree-after-odds.png"},
               {"tbsKyori", "records-after-odds.png"},
               {"tbsChokyo", "training-after-odds.png"}};
  for (const auto& p : pages) {
    ShowCardPage(card, p.page);
    Pump();
    SaveShot(card->grab(), p.shot);
  }
  ShowCardPage(card, "tbsMain");
  Pump();
  SaveShot(card->grab(), "runners-after-odds.png");
}

TEST_F(RaceCardOddsWindowTest, FrameCellsKeepTheirColourWhenChosen) {
  const CardRaceKey key = FindRace(summary_.last_result_day, 10, true);
  ASSERT_FALSE(key.empty());
  TfrMain* card = OpenCard(key);
  ASSERT_NE(card, nullptr);
  const RaceCard& data = card->card();
  auto* runners = Named<GridView>(card, "stgUmaList");
  auto* frames = Named<GridView>(card, "stgWakuren");
  auto* win_place = Named<GridView>(card, "stgTanfuku");
  ASSERT_EQ(data.stgUmaList.Cell(kRcFrame, 1), "1");

  // Nothing is chosen after the load, not even in the bracket matrix, which has no heading row.
  for (const char* name : {"stgUmaList", "stgWakuren", "stgTanfuku", "stgOddsList", "stgUmaren", "dgrFuku"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Named<GridView>(card, name)->CurrentRow(), -1);
  }
  ShowCardPage(card, "tbsOdds");
  Pump();
  EXPECT_EQ(frames->CurrentRow(), -1);
  EXPECT_EQ(test::PaintedCellColour(*frames, 0, 0), QColor(Qt::white));  // the "(枠番)" corner
  SaveShot(card->grab(), "wakuren-after-load.png");

  // A chosen frame cell keeps its frame's colour: frame 1 stays white and does not pass for frame 4.
  frames->SetCurrentCell(1, 0);
  EXPECT_EQ(test::PaintedCellColour(*frames, 1, 0), QColor(Qt::white));
  frames->SetCurrentCell(0, 4);
  EXPECT_EQ(test::PaintedCellColour(*frames, 0, 4), QColor(0, 0, 255));
  SaveShot(frames->grab(), "wakuren-frame4-chosen.png");
  win_place->SetCurrentCell(0, 1);
  EXPECT_EQ(test::PaintedCellColour(*win_place, 0, 1), QColor(Qt::white));

  ShowCardPage(card, "tbsMain");
  Pump();
  runners->SetCurrentCell(kRcFrame, 1);
  EXPECT_EQ(test::PaintedCellColour(*runners, kRcFrame, 1), QColor(Qt::white));
  runners->SetCurrentCell(kRcName, 1);
  EXPECT_NE(test::PaintedCellColour(*runners, kRcName, 1), QColor(Qt::white));  // other cells show it
  runners->SetCurrentCell(kRcFrame, 1);
  SaveShot(card->grab(), "frame1-chosen.png");
}

TEST_F(RaceCardOddsWindowTest, SilksPicturesBeforeAnySilksAreEmpty) {
  ASSERT_FALSE(fs::exists(DataDir + "FK/no_image.bmp"));
  const CardRaceKey key = FindRace(summary_.last_result_day, 10, false);
  ASSERT_FALSE(key.empty());
  TfrMain* card = OpenCard(key);
  ASSERT_NE(card, nullptr);
  const RaceCard& data = card->card();
  auto* silks = Named<GridView>(card, "dgrFuku");
  ASSERT_FALSE(data.dgrFuku.Cell(2, 0).empty());  // the panel holds the path of a file not made yet
  Named<QTabWidget>(card, "pgcKaiFuku")->setCurrentWidget(Named<QWidget>(card, "tbsFuku"));
  Pump();
  for (int r = 0; r < data.dgrFuku.row_count(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(test::DarkPixelsInCell(*silks, 2, r), 0);
  }
  SaveShot(card->grab(), "silks-before-any.png");
  SaveShot(silks->grab(), "silks-panel-before-any.png");
  ShowCardPage(card, "tbsSub1");
  Pump();
  EXPECT_EQ(test::DarkPixelsInCell(*Named<GridView>(card, "stgSubList1"), 20, 1), 0);
}

}  // namespace
}  // namespace kelto
