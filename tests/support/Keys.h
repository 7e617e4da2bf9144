#pragma once
// Keys pressed as a user presses them.
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "ui/ScriptedUi.h"

namespace testsupport {

// Esc pressed in `at`, a control of a shown window or the window itself: the window is made the
// active one and `at` given the focus first, so that the key goes where a user's would.
inline void pressEsc(QWidget* at)
{
    QApplication::setActiveWindow(at->window());
    at->setFocus();
    QTest::keyClick(at, Qt::Key_Escape);
    QApplication::processEvents();
}

// What closing a window over typed work said: "Save changes?" first where it asks, else nothing.
inline void expectCloseQuestion(const ui::ScriptedUi& ui, bool asks)
{
    if (!asks) {
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
        return;
    }
    if (ui.messages().isEmpty()) {
        ADD_FAILURE() << "closing asked nothing";
        return;
    }
    EXPECT_EQ(ui.messages().first().text, QStringLiteral("Save changes?"));
}

} // namespace testsupport
