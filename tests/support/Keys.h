#pragma once
// Keys pressed as a user presses them.
#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <gtest/gtest.h>
#include <optional>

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

// Ctrl+F4 pressed in `at`, a box of a shown window, with the focus given to it first.
inline void pressCtrlF4(QWidget* at)
{
    at->setFocus();
    QTest::keyClick(at, Qt::Key_F4, Qt::ControlModifier);
}

// A window closed over typed work by `close` (its close box, Ctrl+F4, its own close button), the
// question it asks answered by `answer`; what it asked is checked (nothing without an answer).
inline void closeOverTypedWork(ui::ScriptedUi& ui, std::optional<ui::Answer> answer, const std::function<void()>& close)
{
    ui.clear();
    if (answer) ui.answer(*answer);
    close();
    QApplication::processEvents();
    expectCloseQuestion(ui, bool(answer));
}

// The save reached from a box still holding what was typed in it: by the close box, "Save changes?"
// answered Yes, when `yes`, else by a click on the window's save button. The answers scripted
// before are those of the save button's click: Yes clicks it, so they follow the Yes.
inline void saveFromTypedBox(ui::ScriptedUi& ui, QWidget* window, QAbstractButton* save, bool yes)
{
    if (yes) {
        ui.answerFirst(ui::Answer::Yes);
        window->close();
    } else {
        QTest::mouseClick(save, Qt::LeftButton);
    }
    QApplication::processEvents();
}

// Enter pressed three times in each control (given the focus first, as a user's click gives it):
// the focus stays where it was each time, so Enter moved nowhere from any of them.
inline void expectEnterMovesNowhere(std::initializer_list<QWidget*> controls)
{
    for (QWidget* at : controls) {
        SCOPED_TRACE(at->objectName().toStdString());
        at->setFocus();
        QApplication::processEvents();
        QWidget* focused = QApplication::focusWidget();
        ASSERT_TRUE(focused == at || at->isAncestorOf(focused));
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
        }
        EXPECT_EQ(QApplication::focusWidget(), focused);
    }
}

} // namespace testsupport
