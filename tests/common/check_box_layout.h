#pragma once
// A window's check boxes as a user reads them: each wide enough for its label as the fonts here measure it
// (the box, the spacing and the text's advance: the check box's own size hint), inside the group or window
// it belongs to, and clear of every other control beside it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QWidget>

namespace kelto::test {

// Checks every check box `window` shows; returns how many it checked.
inline int ExpectCheckBoxesShowTheirLabels(const QWidget* window) {
  int checked = 0;
  for (const QCheckBox* box : window->findChildren<QCheckBox*>()) {
    if (!box->isVisibleTo(window)) continue;
    SCOPED_TRACE((box->objectName() + QStringLiteral(" ") + box->text()).toStdString());
    const QWidget* parent = box->parentWidget();
    EXPECT_LE(box->sizeHint().width(), box->width());
    EXPECT_TRUE(parent->rect().contains(box->geometry()));
    for (const QWidget* other : parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (other == box || !other->isVisibleTo(window)) continue;
      EXPECT_FALSE(box->geometry().intersects(other->geometry()))
          << other->metaObject()->className() << " " << other->objectName().toStdString();
    }
    ++checked;
  }
  return checked;
}

}  // namespace kelto::test
