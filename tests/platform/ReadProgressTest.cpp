// The desktop's progress of a long read, as a person meets it: nothing for a short read, then a
// dialog over the window whose Cancel (clicked, or Esc) stops the read at its next chunk; the
// dialog and the pointer it set go with the read.
#include "ui/DesktopUi.h"

#include <QApplication>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QProgressDialog* shownDialog()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QProgressDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

TEST(ReadProgressTest, TheDialogShowsAfterAMomentAndItsCancelStopsTheRead)
{
    const int delay = ui::DesktopUi::progressDelayMs;
    const auto restore = qScopeGuard([&] { ui::DesktopUi::progressDelayMs = delay; });
    ui::DesktopUi desktop;
    QWidget owner;
    owner.resize(400, 300);
    owner.show();

    // A read shorter than the delay shows nothing.
    ui::DesktopUi::progressDelayMs = 60000;
    {
        const auto p = desktop.progress(&owner, QStringLiteral("the items"));
        EXPECT_TRUE(p->step(2000));
        EXPECT_EQ(shownDialog(), nullptr);
    }

    ui::DesktopUi::progressDelayMs = 0;
    const std::function<void(QProgressDialog*)> presses[] = {
        [](QProgressDialog* d) {
            auto* cancel = d->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
            QTest::mouseClick(cancel, Qt::LeftButton);
        },
        [](QProgressDialog* d) {
            QApplication::setActiveWindow(d);
            QTest::keyClick(d, Qt::Key_Escape);
        },
    };
    for (const auto& press : presses) {
        const int cursors = QApplication::overrideCursor() ? 1 : 0;
        {
            const auto p = desktop.progress(&owner, QStringLiteral("the location's items"));
            EXPECT_TRUE(p->step(2000));
            QProgressDialog* d = shownDialog();
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(d->isModal());
            const auto label = [](int read) { return QStringLiteral("Reading the location's items...\n%1 rows read").arg(QLocale().toString(read)); };
            EXPECT_EQ(d->labelText(), label(2000));
            EXPECT_TRUE(p->step(4000));
            EXPECT_EQ(d->labelText(), label(4000));
            press(d);
            EXPECT_FALSE(p->step(6000));
        }
        EXPECT_EQ(shownDialog(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor() ? 1 : 0, cursors);
    }
}

} // namespace
