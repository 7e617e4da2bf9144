// The saying-of-the-day window, the welcome window, the splash window and the busy window.
#include "reporting/Pictures.h"
#include "reporting/ReportingFixture.h"
#include "reporting/StartupWindows.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

using namespace modInventory;
using reporttest::ReportingTest;

namespace {

class StartupWindows : public ReportingTest {
protected:
    void saying(int id, const QVariant& s, const QVariant& s2, const QVariant& verse)
    {
        insertRow(QStringLiteral("tbInvSaying"), {{QStringLiteral("SayingID"), id}, {QStringLiteral("Saying"), s},
                                                  {QStringLiteral("Saying2"), s2}, {QStringLiteral("Verse"), verse}});
    }
};

TEST_F(StartupWindows, SayingOfTheDayThenTheSecondSayingAndTheClips)
{
    // Both texts carry character 236 inside a word; it has to disappear without leaving a gap, on
    // the load and again on the tick.
    saying(1, QStringLiteral("Stock \u00ecis care"), QStringLiteral("Count tw\u00ecice"), QStringLiteral("Proverbs 27:23"));
    frmTemp w;
    w.Form_Load();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Window"));
    EXPECT_EQ(w.lblSaying->text(), QStringLiteral("Stock is care"));   // character 236 removed
    EXPECT_EQ(w.lblVerse->text(), QStringLiteral("Proverbs 27:23"));
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_EQ(w.Timer1->interval(), 10000);
    // The tick is called directly instead of waiting out the ten seconds.
    w.Timer1_Timer();
    EXPECT_EQ(w.lblSaying->text(), QStringLiteral("Count twice"));
    // The window is never shown, so isVisible would be false throughout; isVisibleTo tells whether
    // the control would appear along with its window.
    EXPECT_TRUE(w.Animation2->isVisibleTo(&w));
    EXPECT_TRUE(w.Animation3->isVisibleTo(&w));
    EXPECT_EQ(w.Animation2->clip(), QStringLiteral("tar.avi"));
    EXPECT_EQ(w.Animation3->clip(), QStringLiteral("vix.avi"));
    EXPECT_TRUE(w.Animation2->isPlaying());
    EXPECT_FALSE(w.Image2->isVisibleTo(&w));
    // The clips sit side by side left of the credit line, under the logo.
    EXPECT_EQ(w.Animation3->x() + w.Animation3->width(), w.Label1->x());
    EXPECT_EQ(w.Animation2->x() + w.Animation2->width(), w.Animation3->x());
    EXPECT_EQ(w.Label1->y(), w.Image3->y() + w.Image3->height());
    EXPECT_EQ(w.Label1->x() + w.Label1->width(), w.Image3->x() + w.Image3->width());
}

TEST_F(StartupWindows, WithoutASayingTheDesignedTextsStayAndANullIsNoError)
{
    frmTemp w;
    // Taken before the load, since the designed text is what has to remain when the table is
    // empty.
    const QString designed = w.lblSaying->text();
    w.Form_Load();
    EXPECT_EQ(w.lblSaying->text(), designed);
    w.Timer1_Timer();
    // The tick behaves otherwise than the load: with no second saying it empties the label.
    EXPECT_EQ(w.lblSaying->text(), QString());
    EXPECT_TRUE(w.Animation2->isVisibleTo(&w));

    saying(1, QStringLiteral("Only a saying"), QVariant(), QVariant());
    frmTemp x;
    x.Form_Load();
    EXPECT_EQ(x.lblSaying->text(), QStringLiteral("Only a saying"));
    EXPECT_EQ(x.lblVerse->text(), QString());
    EXPECT_TRUE(x.Animation3->isVisibleTo(&x));   // the load went on past the empty fields
}

TEST_F(StartupWindows, AFailingLoadEndsQuietlyWithTheTimerRunning)
{
    // A closed database makes the reading of the saying fail. The timer must be running
    // nevertheless, no message may appear, and the clips stay hidden.
    db().close();
    frmTemp w;
    w.Form_Load();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_FALSE(w.Animation2->isVisibleTo(&w));
}

TEST_F(StartupWindows, SiteKelvraShowsTheWholeWindowPicture)
{
    saying(1, QStringLiteral("S"), QStringLiteral("S2"), QStringLiteral("V"));
    // The client name is set before the window is made and loaded. A saying exists, so its label
    // is hidden because of the client and not for lack of data.
    gstrClientName = QStringLiteral("KELVRA");
    frmTemp w;
    w.Form_Load();
    EXPECT_FALSE(w.lblSaying->isVisibleTo(&w));
    EXPECT_FALSE(w.Animation2->isVisibleTo(&w));
    EXPECT_FALSE(w.Animation3->isVisibleTo(&w));
    EXPECT_TRUE(w.Image2->isVisibleTo(&w));
    EXPECT_EQ(w.Image2->geometry(), w.rect());
    EXPECT_TRUE(w.lblVerse->isVisibleTo(&w));
    EXPECT_TRUE(w.Label1->isVisibleTo(&w));
}

TEST_F(StartupWindows, TheBackgroundWindowStaysBehindTheOtherWindows)
{
    QMdiArea area;
    area.resize(900, 600);
    area.show();
    QMdiSubWindow* other = area.addSubWindow(new QLabel(QStringLiteral("a window")));
    other->show();
    frmTemp* temp = frmTemp::ShowIn(&area);
    QApplication::processEvents();
    // Activating a subwindow normally raises it to the front; the wait gives the background window
    // time to go back before the order is read.
    area.setActiveSubWindow(temp->parentWidget() ? qobject_cast<QMdiSubWindow*>(temp->parentWidget()) : nullptr);
    wait(20);
    const auto order = area.subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(order.size(), 2);
    // StackingOrder lists the windows from the bottom up, so the first one is the rearmost.
    EXPECT_EQ(order.first()->widget(), temp);
    EXPECT_TRUE(order.first()->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(StartupWindows, WelcomeWindowClosesItselfAfterHalfASecond)
{
    // The QPointer turns null when the window is deleted, which is how the test sees that closing
    // also destroys it.
    QPointer<frmWelcome> w = frmWelcome::Show();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->tmrSplashScreen->interval(), 500);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->tmrSplashScreen->isActive());
    // Its timer's tick closes it (the tick itself, not a wait: a busy machine makes waits lie).
    QMetaObject::invokeMethod(w->tmrSplashScreen, "timeout");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
}

TEST_F(StartupWindows, SplashCentresItsPictureAndTheBusyWindowPlaysWhileTheWorkRuns)
{
    frmSplashScreen s;
    s.resize(600, 500);
    s.Form_Load();
    EXPECT_EQ(s.Image3->geometry().center(), s.rect().center());
    EXPECT_EQ(s.windowTitle(), QStringLiteral("Form1"));

    bool ran = false;
    frmAnimate::Run([&] {
        frmAnimate* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* a = qobject_cast<frmAnimate*>(top); a && a->isVisible()) w = a;
        // A failed ASSERT leaves only the lambda, not the test; ran then stays false and the check
        // after Run reports it.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Generating report..."));
        EXPECT_EQ(w->Animation1->clip(), QStringLiteral("filecopy.avi"));
        EXPECT_TRUE(w->Animation1->isPlaying());
        ran = true;
    });
    EXPECT_TRUE(ran);
    // The error must pass through Run to the caller, and the window must be hidden all the same;
    // the loop below looks for one left visible.
    EXPECT_THROW(frmAnimate::Run([] { throw AppError(1, QStringLiteral("x"), QStringLiteral("price run failed")); }), AppError);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<frmAnimate*>(top)) {
            EXPECT_FALSE(a->isVisible());
        }

    AnimationControl clip;
    EXPECT_THROW(clip.Open(QStringLiteral("Missing.avi")), AppError);
    clip.AutoPlay = false;
    // Folder and capitals differ from the plain tar.avi used above, and the clip must still open.
    // With AutoPlay off it waits for Play.
    clip.Open(QStringLiteral("C:/Program/TAR.AVI"));
    EXPECT_FALSE(clip.isPlaying());
    clip.Play();
    EXPECT_TRUE(clip.isPlaying());
    clip.Stop();
    EXPECT_FALSE(clip.isPlaying());
}

} // namespace
