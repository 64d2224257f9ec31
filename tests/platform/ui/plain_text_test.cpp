// Text that looks like markup ("<b>x</b>", a race name or a file name from outside) reaches the screen as
// it stands: in a label, in a message box and in a tooltip.
#include "platform/ui/plain_text.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

#include "platform/text/sj.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"
#include "tests/common/screenshots.h"

namespace kelto {
namespace {

using namespace kelto::literals;

const QString kMarkup = QStringLiteral("<b>x</b> & <i>y</i>");

TEST(PlainTextTest, ALabelShowsMarkupAsText) {
  QLabel* label = NewLabel(kMarkup, nullptr);
  EXPECT_EQ(label->textFormat(), Qt::PlainText);
  EXPECT_EQ(label->text(), kMarkup);
  QLabel rich(kMarkup);
  rich.setTextFormat(Qt::RichText);
  // The rich label lays out only "x & y", while the plain one also needs room for the tags.
  EXPECT_GT(label->sizeHint().width(), rich.sizeHint().width());  // every character shows
  // Made without a parent, so the test has to delete it.
  delete label;
}

TEST(PlainTextTest, AMessageBoxShowsMarkupAsText) {
  QString shown_text;
  // Starts as the opposite of the expected format, so the check below fails if the callback never
  // sets it.
  Qt::TextFormat shown_format = Qt::RichText;
  // Queued before ShowMessage, which blocks until the box closes: the timer fires in the box's own
  // event loop, reads it and accepts it.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    shown_text = box->text();
    shown_format = box->textFormat();
    test::SaveShotFile(*box, "message-box-markup.png");
    box->accept();
  });
  ShowMessage(FromQString(kMarkup) + "\r\n"_sj + "レース名"_sj, MessageIcon::kError, MessageButtons::kOk, nullptr);
  EXPECT_EQ(shown_format, Qt::PlainText);
  // The CR LF passed in arrives as a single line feed.
  EXPECT_EQ(shown_text, kMarkup + QStringLiteral("\n") + ToQString("レース名"_sj));
}

TEST(PlainTextTest, ATooltipShowsMarkupAsText) {
  QWidget widget;
  widget.resize(100, 40);
  widget.show();
  SetPlainToolTip(&widget, kMarkup + QStringLiteral("\n2"));
  QToolTip::showText(widget.mapToGlobal(QPoint(10, 10)), widget.toolTip(), &widget);
  QApplication::processEvents();
  QLabel* tip = nullptr;
  // The tip's class is private to Qt, so it is found by class name among all widgets.
  for (QWidget* w : QApplication::allWidgets())
    if (w->inherits("QTipLabel")) tip = qobject_cast<QLabel*>(w);
  ASSERT_NE(tip, nullptr);
  QTextDocument shown;
  // Parsing the tip's text as HTML compares what a reader sees, however the characters were
  // escaped.
  shown.setHtml(tip->text());
  EXPECT_EQ(shown.toPlainText(), kMarkup + QStringLiteral("\n2"));
  test::SaveShotFile(*tip, "tooltip-markup.png");
  QToolTip::hideText();

  // Qt shows no tip for an empty string, so empty text must not leave any wrapping markup behind.
  SetPlainToolTip(&widget, std::string());
  EXPECT_TRUE(widget.toolTip().isEmpty());
}

}  // namespace
}  // namespace kelto
