// The store conversion dialog as a window: registered for start-up, its log and buttons follow a run, and
// a screenshot after a run with one damaged line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QPushButton>
#include <vector>

#include "acquire/old_format_files.h"
#include "acquire/settings_file.h"
#include "acquire/ui/data_conv_dialog.h"
#include "platform/text/sj.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/window_registry.h"
#include "store/file_utils.h"
#include "store/store_paths.h"
#include "tests/acquire/ui/dialog_test_support.h"
#include "tests/common/widget_lookup.h"

namespace kelto {
namespace {

using namespace kelto::literals;
using test::Named;

class DataConvDialogTest : public test::DownloadDialogTest {
 protected:
  DataConvDialogTest() : DownloadDialogTest("kelto_dataconv_ui_") {}
  void SetUp() override {
    DownloadDialogTest::SetUp();
    // A run sets this global, so it is cleared before the test and again in TearDown; otherwise
    // the check after the run could pass on an old value.
    ConversionDone = false;
    for (const char* key : {"RCE_ltime", "DFF_ltime", "BLD_ltime", "SNP_ltime"})
      WriteSettingString("UMA_DB", key, "20230101000000");
    // Builds a record of the given number of zeros plus CRLF. The length is what matters here,
    // since the run skips lines whose length is wrong.
    const auto line = [](int length) { return std::string(static_cast<std::size_t>(length), '0') + "\r\n"; };
    test::WriteAll(BrFilePathOld("B12345"), line(533));
    test::WriteAll(HnFilePathOld("12345678"), line(241));
    // The first line has the expected 174 characters and the second is four short. This one file
    // is what brings the skipped-line and kept-original messages into the log.
    test::WriteAll(SkFilePathOld("2019104321"), line(174) + line(170));  // its second line is damaged
    test::WriteAll(UmFilePathOld("2019104321", "dat"), line(1573));
  }
  void TearDown() override {
    ConversionDone = false;
    DownloadDialogTest::TearDown();
  }
};

TEST_F(DataConvDialogTest, ARunFillsTheLogAndLeavesOnlyCloseToPress) {
  RegisterDataConvDialog(*link_);
  EXPECT_TRUE(IsWindowClassRegistered("TfrmDataConv"));

  TfrmDataConv dialog(*link_);
  // Has to come before the visibility checks: a child widget does not count as visible until its
  // window is shown.
  dialog.show();
  auto* exec = Named<QPushButton>(&dialog, "btnExec");
  auto* close = Named<QPushButton>(&dialog, "btnClose");
  EXPECT_TRUE(exec->isVisible());
  EXPECT_FALSE(Named<QPushButton>(&dialog, "btnCancel")->isVisible());
  EXPECT_EQ(dialog.windowTitle(), ToQString("新形式データの変換処理 (KELTO2)"_sjv));
  test::SaveShot(dialog, "data_conv_open.png");
  // The click runs the whole conversion before it returns, so the checks below can look at the
  // result without waiting.
  exec->click();
  // No message box was raised, even with the damaged line; that is told in the log alone.
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(ConversionDone);
  // Nothing is counted as old layout any more, and that includes the original which the log
  // reports as kept.
  EXPECT_EQ(CountOldFormatFiles(), 0);
  const QString log = Named<QPlainTextEdit>(&dialog, "mem_Msg")->toPlainText();
  EXPECT_TRUE(log.contains(ToQString("＞ 産駒データを変換 (ファイル数:1)"_sjv)));
  EXPECT_TRUE(log.contains(ToQString("＞ 長さの異なる行を飛ばしました："_sjv)));
  EXPECT_TRUE(log.contains(ToQString("＞ 元のファイルを残しました："_sjv)));
  // The start button is disabled after the run, so the same dialog cannot convert twice.
  EXPECT_FALSE(exec->isEnabled());
  EXPECT_TRUE(close->isEnabled());
  EXPECT_EQ(Named<QLabel>(&dialog, "Label2")->text(), ToQString("閉じるボタンを押して、画面を閉じてください。"_sjv));

  test::SaveShot(dialog, "data_conv_done.png");
  close->click();
  EXPECT_FALSE(dialog.isVisible());
}

}  // namespace
}  // namespace kelto
