#pragma once
// What the download dialogs' window tests share: a QString from UTF-16 text, a screenshot saved in the
// screenshot folder, and the download folder fixture with the message boxes recorded instead of shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/ui/message_box.h"
#include "tests/acquire/data_get_test_support.h"
#include "tests/common/screenshots.h"

namespace kelto::test {

inline QString U(const char16_t* text) { return QString::fromUtf16(text); }

// Saves a grab of `widget` as `name` in the screenshot folder (tests/common/screenshots.h) once pending
// events have run (a layout follows shown and hidden buttons); returns the grab.
inline QPixmap SaveShot(QWidget& widget, const std::string& name) {
  QApplication::processEvents();
  const QPixmap shot = widget.grab();
  SaveShotFile(shot, name);
  return shot;
}

// The download folder fixture whose message boxes only record their texts in shown_.
class DownloadDialogTest : public DownloadFolderTest {
 protected:
  explicit DownloadDialogTest(std::string prefix) : DownloadFolderTest(std::move(prefix)) {}
  void SetUp() override {
    DownloadFolderTest::SetUp();
    SetMessageHookForTests([this](const std::string& text, MessageIcon, MessageButtons) {
      shown_.push_back(text);
      return MessageResult::kOk;
    });
  }
  void TearDown() override {
    SetMessageHookForTests(nullptr);
    DownloadFolderTest::TearDown();
  }

  std::vector<std::string> shown_;
};

}  // namespace kelto::test
