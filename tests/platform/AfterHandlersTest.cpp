// Work that waits for the running handlers: a printout shown in a handler comes to the front
// after the handler and every question it still asks (each question runs its own event loop,
// after which the window under it takes the front again).
#include "ui/Guard.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A question: an event loop of its own, ended at its first turn.
void askQuestion()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(AfterHandlersTest, WorkWaitsForTheOutermostHandlerAndItsQuestions)
{
    QStringList seen;
    ui::guard(QStringLiteral("frmRegister"), QStringLiteral("cmdPost_Click"), [&] {
        ui::guard(QStringLiteral("modInventory"), QStringLiteral("ShowReportViewer"), [&] {
            ui::whenHandlersEnd([&] { seen << QStringLiteral("to the front"); });
        });
        seen << QStringLiteral("viewer shown");
        askQuestion();
        seen << QStringLiteral("first question");
        askQuestion();
        seen << QStringLiteral("second question");
    });
    EXPECT_EQ(seen, (QStringList{QStringLiteral("viewer shown"), QStringLiteral("first question"), QStringLiteral("second question")}));
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.last(), QStringLiteral("to the front"));

    // Outside any handler: at the next turn of the event loop.
    seen.clear();
    ui::whenHandlersEnd([&] { seen << QStringLiteral("at once"); });
    EXPECT_TRUE(seen.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, QStringList{QStringLiteral("at once")});
}

} // namespace
