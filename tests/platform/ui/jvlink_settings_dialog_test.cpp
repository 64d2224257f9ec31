/*
 * Drives the settings dialog against a LocalJVLink rooted in a new test folder: an existing folder
 * is saved, an empty or missing one is refused, and the installed dialog opens through the link
 * itself. Message boxes go to a hook that records their text and answers OK, so accept() needs no
 * user. What was stored is judged by a second link on the same root or by whether the settings
 * file exists.
 */
#include "platform/ui/jvlink_settings_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <filesystem>
#include <string>

#include "platform/jvlink/local_jvlink.h"
#include "platform/ui/message_box.h"
#include "tests/common/test_files.h"

using namespace kelto;

namespace {

namespace fs = std::filesystem;

class JVLinkSettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The closing slash matters, as the tests join paths by plain string concatenation.
    root_ = test::MakeTestFolder("kelto_jvdlg_").string() + "/";
    fs::create_directories(root_ + "app");
    fs::create_directories(root_ + "source");
    SetMessageHookForTests([this](const std::string& text, MessageIcon icon, MessageButtons) {
      messages_.push_back(text);
      return MessageResult::kOk;
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it must be gone before the fixture is.
    SetMessageHookForTests(nullptr);
    fs::remove_all(root_);
  }
  std::string root_;
  std::vector<std::string> messages_;
};

TEST_F(JVLinkSettingsDialogTest, ShowsTheCurrentFolderAndSavesTheChosenOne) {
  LocalJVLink link(root_ + "app");
  JVLinkSettingsDialog dialog(link);
  EXPECT_EQ(dialog.FolderEdit()->text().toStdString(), root_ + "app/jvsource/");
  dialog.FolderEdit()->setText(QString::fromStdString(root_ + "source"));
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(link.SourceFolder(), root_ + "source/");
  EXPECT_EQ(LocalJVLink(root_ + "app").SourceFolder(), root_ + "source/");  // written to the settings file
}

TEST_F(JVLinkSettingsDialogTest, RefusesAFolderThatDoesNotExist) {
  LocalJVLink link(root_ + "app");
  JVLinkSettingsDialog dialog(link);
  for (const char* text : {"", "nosuchfolder"}) {
    // The empty case stays empty; root_ + "" would name a folder that exists.
    dialog.FolderEdit()->setText(QString::fromStdString(text[0] ? root_ + text : std::string()));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
  }
  EXPECT_EQ(messages_.size(), 2u);
  EXPECT_FALSE(fs::exists(link.SettingsPath()));
}

TEST_F(JVLinkSettingsDialogTest, InstalledAsTheControlsSettingsDialog) {
  LocalJVLink link(root_ + "app");
  EXPECT_EQ(link.ShowSettingsDialog(), -1);
  InstallJVLinkSettingsDialog(link, nullptr);
  // The dialog is modal; close it as soon as it shows, without saving.
  QMetaObject::invokeMethod(
      qApp, [] {
        // Queued, so it runs inside the modal loop; called directly it would find no dialog to
        // close.
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* d = qobject_cast<JVLinkSettingsDialog*>(w)) d->reject();
      },
      Qt::QueuedConnection);
  // 1 although the dialog was rejected, against -1 while none was installed.
  EXPECT_EQ(link.ShowSettingsDialog(), 1);
  EXPECT_FALSE(fs::exists(link.SettingsPath()));
}

}  // namespace
