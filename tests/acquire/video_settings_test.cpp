// The video buttons of the open windows after the viewer setting changes: every button is asked about
// again, by the race key the window's labels name.
#include "acquire/video_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/jvlink/local_jvlink.h"
#include "platform/text/cp932.h"
#include "platform/text/sj.h"
#include "tests/common/test_files.h"

namespace kelto {
namespace {

using namespace kelto::literals;
namespace fs = std::filesystem;

// The fixture writes the video lists into the test's own folder before the local data control is
// made on it. 202405260511 stands in both lists, 202405260512 and 202407205801 in the race list
// alone, so a test can tell a race video answer from a paddock one.
class VideoSettingsTest : public test::TempFolderTest {
 protected:
  VideoSettingsTest() : TempFolderTest("kelto_video_settings_") {}
  void SetUp() override {
    TempFolderTest::SetUp();
    fs::create_directories(root_ / "jvsource" / "video");
    std::ofstream(root_ / "jvsource" / "video" / "race.txt", std::ios::binary)
        << "202405260511\r\n202407205801\r\n202405260512\r\n";
    std::ofstream(root_ / "jvsource" / "video" / "paddock.txt", std::ios::binary) << "202405260511\r\n";
    jvlink_ = std::make_unique<LocalJVLink>(root_.string());
  }
  void TearDown() override {
    // The control goes before the base class ends the folder it was made on.
    jvlink_.reset();
    TempFolderTest::TearDown();
  }
  std::unique_ptr<LocalJVLink> jvlink_;
};

TEST(VideoWindowKindTest, CaptionDecides) {
  EXPECT_EQ(VideoWindowKindOf("出馬表 - 東京11R"_sj), VideoWindowKind::kRaceCard);
  EXPECT_EQ(VideoWindowKindOf("レース結果 - 東京11R"_sj), VideoWindowKind::kRaceResult);
  EXPECT_EQ(VideoWindowKindOf("競走馬データ - ドウデュース"_sj), VideoWindowKind::kHorse);
  EXPECT_EQ(VideoWindowKindOf("調教映像一覧"_sj), VideoWindowKind::kTrainingVideoList);
  // A race in the caption is not enough: this one names 東京11R just as the card and the result do,
  // yet holds none of the deciding words.
  EXPECT_EQ(VideoWindowKindOf("特別登録馬 - 東京11R"_sj), VideoWindowKind::kOther);
  EXPECT_EQ(VideoWindowKindOf("レース一覧"_sj), VideoWindowKind::kOther);
}

// A caption word counts only from a character's first byte. The trail byte of ｏ (82 8F), then "o", 馬 and
// 表 hold the bytes of 出馬表 (8F 6F 94 6E 95 5C): a plain byte search took such a horse window for a card.
TEST(VideoWindowKindTest, CaptionWordsStartOnCharacters) {
  const std::string crossing = "ｏo馬表"_sj;
  // Proves that a plain byte search does find the word here. Without that, the cases below would
  // pass for a reason other than the character check.
  ASSERT_NE(crossing.find("出馬表"_sj), std::string::npos);
  // The first two captions hold 出馬表 across character borders only, so the horse word decides one
  // and nothing decides the other. The last two hold the real word right after a two-byte and a
  // one-byte character, where it must still count.
  const struct {
    std::string caption;
    VideoWindowKind kind;
  } cases[] = {
      {"競走馬データ - "_sj + crossing, VideoWindowKind::kHorse},
      {crossing, VideoWindowKind::kOther},
      {"ｏ出馬表"_sj, VideoWindowKind::kRaceCard},
      {"o出馬表"_sj, VideoWindowKind::kRaceCard},
  };
  for (const auto& c : cases) {
    // Captions are CP932, so they are turned into UTF-8 to be readable in a failure message.
    SCOPED_TRACE(Cp932ToUtf8(c.caption));
    EXPECT_EQ(VideoWindowKindOf(c.caption), c.kind);
  }
}

TEST(RaceKeyFromLabelsTest, LocalMeetingsAtJraCourses) {
  std::string num;
  // The key is date, course code and race number: 20240526, 05 and 11. The start label picks the
  // code for 札幌: a clock time gives 01, "--：--" gives 58. The number is taken as the label has it,
  // so " 1R" adds a single digit and the key is one character short, while "01R" fills both
  // places.
  EXPECT_EQ(RaceKeyFromLabels("20240526"_sj, "東京11R"_sj, "15:40", &num), "202405260511");
  EXPECT_EQ(num, "11");
  EXPECT_EQ(RaceKeyFromLabels("20240720", "札幌 1R"_sj, "--：--"_sj, &num), "20240720581");
  EXPECT_EQ(num, "1");
  EXPECT_EQ(RaceKeyFromLabels("20240720", "札幌01R"_sj, "10:05"), "202407200101");
}

// Each row gives the buttons and the number of questions they cost. A card asks for race and
// paddock video, a result for the race video alone, and the training button is set without a
// question. Version 429 therefore saves the card one call, and a label without a race number saves
// both.
TEST_F(VideoSettingsTest, ButtonsOfEachWindowKind) {
  const std::string date = "20240526";
  const std::string race11 = "東京11R 日本ダービー"_sj;
  const std::string race12 = "東京12R"_sj;
  const std::string no_race = "東京  R"_sj;
  struct Case {
    const char* name;
    VideoWindowKind kind;
    const std::string* race;
    bool enabled;
    int version;
    bool race_video, paddock_video, training_video;
    int queries;  // calls made to the data control
  } cases[] = {
      {"card with both videos", VideoWindowKind::kRaceCard, &race11, true, 490, true, true, true, 2},
      {"card, race video only", VideoWindowKind::kRaceCard, &race12, true, 490, true, false, true, 2},
      {"card below 430", VideoWindowKind::kRaceCard, &race11, true, 429, true, false, false, 1},
      {"card without a race number", VideoWindowKind::kRaceCard, &no_race, true, 490, false, false, true, 0},
      {"card, viewer off", VideoWindowKind::kRaceCard, &race11, false, 490, false, false, false, 0},
      {"result", VideoWindowKind::kRaceResult, &race11, true, 490, true, false, false, 1},
      {"result, viewer off", VideoWindowKind::kRaceResult, &race11, false, 490, false, false, false, 0},
      {"horse window", VideoWindowKind::kHorse, &race11, true, 490, false, false, true, 0},
      {"horse window, viewer off", VideoWindowKind::kHorse, &race11, false, 490, false, false, false, 0},
      {"training-video list", VideoWindowKind::kTrainingVideoList, &race11, true, 239, false, false, true, 0},
      {"other window", VideoWindowKind::kOther, &race11, true, 490, false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log runs on from row to row, so it is emptied first and the count belongs to this row
    // alone.
    jvlink_->ClearCallLog();
    const VideoButtonStates s =
        VideoButtonsAfterSettingsChange(c.kind, date, *c.race, "15:40", c.enabled, c.version, *jvlink_);
    EXPECT_EQ(s.race_video, c.race_video);
    EXPECT_EQ(s.paddock_video, c.paddock_video);
    EXPECT_EQ(s.training_video, c.training_video);
    EXPECT_EQ(static_cast<int>(jvlink_->CallLog().size()), c.queries);
  }
}

// The label "--：--" turns 札幌 into code 58, giving 202407205801, which is in the race list. Code 01
// would give 202407200101, which is not, and the button would stay off.
TEST_F(VideoSettingsTest, LocalMeetingAtSapporoIsAskedByItsOwnCode) {
  const VideoButtonStates s = VideoButtonsAfterSettingsChange(VideoWindowKind::kRaceResult, "20240720", "札幌01R"_sj,
                                                              "--：--"_sj, true, 490, *jvlink_);
  EXPECT_TRUE(s.race_video);
  ASSERT_EQ(jvlink_->CallLog().size(), 1u);
  EXPECT_EQ(jvlink_->CallLog()[0].args, "202407205801");
}

// 202405260511 is in both lists, so without the two faults both buttons would be on. The training
// button stays on because no call to the control decides it.
TEST_F(VideoSettingsTest, ErrorsLeaveTheButtonsOff) {
  jvlink_->InjectFault(LocalJVLink::Call::kHasRaceVideo, "", JVLink::kMaintenance);
  jvlink_->InjectFault(LocalJVLink::Call::kHasVideoOfKind, "", JVLink::kMaintenance);
  const VideoButtonStates s = VideoButtonsAfterSettingsChange(VideoWindowKind::kRaceCard, "20240526", "東京11R"_sj,
                                                              "15:40", true, 490, *jvlink_);
  EXPECT_FALSE(s.race_video);
  EXPECT_FALSE(s.paddock_video);
  EXPECT_TRUE(s.training_video);
}

}  // namespace
}  // namespace kelto
