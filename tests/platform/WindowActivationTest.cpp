// The activation of the windows of the main window's work area: the main window coming back (after
// a message box, from another program) activates the sub-window in use again and no other. A
// register behind whose activation gives its list the focus came forward over the one in use.
#include "ui/Window.h"

#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A register: its activation reloads its list and gives it the focus, as the requisitions' does.
class frmRegister : public QWidget, public ui::Window {
    Q_OBJECT
public:
    explicit frmRegister(const QString& name) : QWidget(nullptr), ui::Window(this)
    {
        setObjectName(name);
        lstList = new QListWidget(this);
        lstList->setObjectName(QStringLiteral("lstList"));
        (new QVBoxLayout(this))->addWidget(lstList);
        wireHandlers();
    }

    QListWidget* lstList;
    int activations = 0;

public slots:
    void Form_Load() {}
    void Form_Activate()
    {
        ++activations;
        lstList->setFocus();
    }
};

// Takes the activation from the main window and gives it back, as a message box does.
void boxOver(QMainWindow& main)
{
    QWidget box;
    box.setWindowTitle(QStringLiteral("Inventory"));
    box.show();
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.close();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QApplication::processEvents();
}

TEST(WindowActivationTest, TheMainWindowComingBackActivatesOnlyTheSubWindowInUse)
{
    for (int inUse = 0; inUse < 3; ++inUse) {
        SCOPED_TRACE(inUse);
        QMainWindow main;
        auto* area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(900, 600);
        main.show();
        main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        frmRegister* registers[3];
        QMdiSubWindow* subs[3];
        for (int i = 0; i < 3; ++i) {
            registers[i] = new frmRegister(QStringLiteral("frmRegister%1").arg(i));
            ASSERT_TRUE(registers[i]->load());
            subs[i] = area->addSubWindow(registers[i]);
            subs[i]->show();
        }
        area->setActiveSubWindow(subs[inUse]);
        QApplication::processEvents();
        int before[3];
        for (int i = 0; i < 3; ++i) before[i] = registers[i]->activations;

        boxOver(main);

        for (int i = 0; i < 3; ++i) EXPECT_EQ(registers[i]->activations - before[i], i == inUse ? 1 : 0) << "register " << i;
        EXPECT_EQ(area->activeSubWindow(), subs[inUse]);
        EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), subs[inUse]);
        EXPECT_EQ(QApplication::focusWidget(), registers[inUse]->lstList);
    }
}

} // namespace

#include "WindowActivationTest.moc"
