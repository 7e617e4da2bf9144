// The window pattern: a form, handlers wired by name through the guard, the load and unload,
// and the last line of defence in the application's event dispatch.
#include "AppError.h"
#include "ui/DataCombo.h"
#include "ui/KeyPress.h"
#include "ui/ScriptedUi.h"
#include "ui/Window.h"
#include "ui_frmSample.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QDialog>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <utility>

namespace {

class frmSample : public QDialog, public ui::Window, public Ui::frmSample {
    Q_OBJECT
public:
    explicit frmSample(QWidget* parent = nullptr) : QDialog(parent), ui::Window(this)
    {
        setupUi(this);
        tmrPoll = new QTimer(this);
        tmrPoll->setObjectName(QStringLiteral("tmrPoll"));
        wireHandlers();
        useEntryKeys();
    }

    QTimer* tmrPoll;
    QStringList seen;
    bool failLoad = false;
    int cancelUnload = 0;
    int checks = 0;   // the code's check ran

public slots:
    void Form_Load()
    {
        line(100);
        seen << QStringLiteral("load");
        line(104);
        if (failLoad) throw AppError(5, QStringLiteral("frmSample"), QStringLiteral("The list could not be read."));
    }
    void Form_QueryUnload(int& Cancel) { Cancel = cancelUnload; }
    void Form_Unload() { seen << QStringLiteral("unload"); }
    void cmdSave_Click() { seen << QStringLiteral("save ") + txtCode->text(); }
    void cmdFail_Click()
    {
        line(100);
        seen << QStringLiteral("fail");
        line(102);
        throw AppError(13, QStringLiteral("frmSample"), QStringLiteral("Type mismatch"));
    }
    void optKind_Click(int Index) { seen << QStringLiteral("kind %1").arg(Index); }
    void txtName_Change() { seen << QStringLiteral("name ") + txtName->text(); }
    void txtCode_KeyPress(int& KeyAscii)
    {
        if (KeyAscii == '5') KeyAscii = 0;   // the code takes no 5
    }
    void txtCode_GotFocus() { seen << QStringLiteral("code in"); }
    void txtCode_Validate(bool& Cancel)
    {
        ++checks;
        if (txtCode->text() == QLatin1String("BAD")) Cancel = true;
    }
    void tmrPoll_Timer() { seen << QStringLiteral("tick"); }
    void grdList_DblClick() { seen << QStringLiteral("open row %1").arg(grdList->Row()); }
};

// The same form with no _Validate handler: its code box is checked by a LostFocus handler that puts
// the focus back, as some windows check a box, and a list box checks its own text.
class frmLeaveCheck : public QDialog, public ui::Window, public Ui::frmSample {
    Q_OBJECT
public:
    frmLeaveCheck() : QDialog(nullptr), ui::Window(this)
    {
        setupUi(this);
        cboWard = new ui::DataCombo(this);
        cboWard->setObjectName(QStringLiteral("cboWard"));
        cboWard->setProperty(ui::kCaption, QStringLiteral("Ward"));
        verticalLayout->insertWidget(1, cboWard);
        cboWard->setEntries({{QStringLiteral("MAIN WARD"), QStringLiteral("1")}, {QStringLiteral("ICU"), QStringLiteral("2")}});
        wireHandlers();
    }
    ui::DataCombo* cboWard;
    QStringList seen;
public slots:
    void cmdSave_Click() { seen << QStringLiteral("save %1 %2").arg(txtCode->text(), cboWard->Text()).trimmed(); }
    void txtCode_LostFocus()
    {
        if (txtCode->text() != QLatin1String("BAD")) return;
        ui::MsgBox(QStringLiteral("Invalid code."));
        txtCode->setFocus();
    }
};

class frmMisnamed : public QDialog, public ui::Window {
    Q_OBJECT
public:
    frmMisnamed() : QDialog(nullptr), ui::Window(this) { setObjectName(QStringLiteral("frmMisnamed")); }
    void wire() { wireHandlers(); }
public slots:
    void cmdNowhere_Click() {}
};

// A widget whose event handling fails outside any guard.
class BrokenWidget : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override { throw AppError(6, QStringLiteral("x"), QStringLiteral("Overflow")); }
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { ui::install(&ui); }
    void TearDown() override { ui::install(nullptr); }
    ui::ScriptedUi ui;
};

TEST_F(WindowTest, HandlersAreWiredByTheirNames)
{
    frmSample w;
    ASSERT_TRUE(w.load());
    w.show();
    w.txtCode->setText(QStringLiteral("A1"));
    w.cmdSave->click();
    w.optKind_1->click();
    w.optKind_0->click();
    w.txtName->setText(QStringLiteral("X"));
    QMetaObject::invokeMethod(w.tmrPoll, "timeout");
    w.grdList->setRows(3);
    w.grdList->setRow(2);
    emit w.grdList->DblClick();
    EXPECT_EQ(w.seen, (QStringList{"load", "save A1", "kind 1", "kind 0", "name X", "tick", "open row 2"}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(WindowTest, KeysGoThroughTheEntryBehaviourAndTheControlsHandler)
{
    frmSample w;
    w.load();
    w.show();
    QApplication::setActiveWindow(&w);
    w.txtCode->setFocus();
    EXPECT_TRUE(w.seen.contains(QStringLiteral("code in")));
    QTest::keyClicks(w.txtCode, QStringLiteral("ab5'c"));
    EXPECT_EQ(w.txtCode->text(), QStringLiteral("ABC"));
    QTest::keyClick(w.txtCode, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.txtName);
}

TEST_F(WindowTest, EnterMovesOnFromCheckBoxesAndOptionButtonsButIsACommandButtonsOwn)
{
    frmSample w;
    w.load();
    w.show();
    QApplication::setActiveWindow(&w);
    // A check box and an option button are fields: Enter moves on as Tab does and ticks nothing.
    const std::pair<QAbstractButton*, QWidget*> fields[] = {{w.optKind_1, w.chkPrint}, {w.chkPrint, w.grdList}};
    for (const auto& [field, next] : fields) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next);
        EXPECT_FALSE(field->isChecked());
    }
    // On a command button Enter stays the button's: it presses it where the focus is.
    w.txtCode->setText(QStringLiteral("A1"));
    w.cmdSave->setFocus();
    QTest::keyClick(w.cmdSave, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.cmdSave);
    EXPECT_TRUE(w.seen.contains(QStringLiteral("save A1")));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(WindowTest, ARefusedValueKeepsTheFocusAndTheButtonDoesNotClick)
{
    frmSample w;
    w.load();
    w.show();
    QApplication::setActiveWindow(&w);
    w.txtCode->setFocus();
    w.txtCode->setText(QStringLiteral("BAD"));
    QTest::keyClick(w.txtCode, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.txtCode);

    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.txtCode);
    EXPECT_FALSE(w.seen.contains(QStringLiteral("save BAD")));

    // A button that takes the focus unchecked (Close) still works.
    w.cmdFail->setProperty("CausesValidation", false);
    w.cmdFail->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.cmdFail);
    ui.clear();

    // A good value lets the focus go.
    w.txtCode->setFocus();
    w.txtCode->setText(QStringLiteral("A1"));
    QTest::mouseClick(w.cmdSave, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(w.seen.last(), QStringLiteral("save A1"));
}

TEST_F(WindowTest, AButtonsAccessKeyChecksTheControlLeftAsAClickDoes)
{
    frmSample w;
    w.load();
    w.show();
    QApplication::setActiveWindow(&w);
    w.txtCode->setFocus();
    w.txtCode->setText(QStringLiteral("BAD"));
    // Alt+S: the code is checked, the refused value keeps the focus, and Save does not run.
    QTest::keyClick(w.txtCode, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(w.checks, 1);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w.txtCode);
    EXPECT_FALSE(w.seen.contains(QStringLiteral("save BAD")));

    // A good value: the button takes the focus and runs.
    w.txtCode->setText(QStringLiteral("A1"));
    QTest::keyClick(w.txtCode, Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(w.seen.last(), QStringLiteral("save A1"));
    EXPECT_EQ(QApplication::focusWidget(), w.cmdSave);
}

// The same where the box is checked by its LostFocus handler: the window has no _Validate handler,
// and the key still takes the focus to the button first.
TEST_F(WindowTest, AButtonPressedByItsAccessKeyLetsALostFocusCheckKeepTheFocus)
{
    frmLeaveCheck w;
    w.load();
    w.show();
    QApplication::setActiveWindow(&w);
    w.txtCode->setFocus();
    w.txtCode->setText(QStringLiteral("BAD"));
    QTest::keyClick(w.txtCode, Qt::Key_S, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(QApplication::focusWidget(), w.txtCode);
    EXPECT_TRUE(w.seen.isEmpty());

    w.txtCode->setText(QStringLiteral("A1"));
    QTest::keyClick(w.txtCode, Qt::Key_S, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(QApplication::focusWidget(), w.cmdSave);
    EXPECT_EQ(w.seen, QStringList{QStringLiteral("save A1")});
}

// A list box left by the key with a text of no entry: the box says so and puts its last choice
// back, and the button stays unclicked, so nothing is saved with a choice the user did not see.
TEST_F(WindowTest, AButtonPressedByItsAccessKeyLetsAListBoxPutItsLastChoiceBackFirst)
{
    frmLeaveCheck w;
    w.load();
    w.show();
    QApplication::setActiveWindow(&w);
    w.txtCode->setText(QStringLiteral("A1"));
    w.cboWard->setCurrentIndex(1);
    w.cboWard->setFocus();
    QApplication::processEvents();
    w.cboWard->lineEdit()->selectAll();
    QTest::keyClicks(w.cboWard->lineEdit(), QStringLiteral("NOWHERE"));
    QTest::keyClick(w.cboWard->lineEdit(), Qt::Key_S, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Ward \"NOWHERE\" is not in the list.")});
    EXPECT_EQ(w.cboWard->Text(), QStringLiteral("ICU"));
    EXPECT_TRUE(w.seen.isEmpty());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(w.seen, QStringList{QStringLiteral("save A1 ICU")});
}

TEST_F(WindowTest, AFailingHandlerShowsTheBoxAndTheWindowGoesOn)
{
    frmSample w;
    w.load();
    w.show();
    w.cmdFail->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_EQ(ui.last().icon, ui::Icon::Exclamation);
    EXPECT_EQ(ui.last().text, QStringLiteral("Type mismatch\r\nin Halvorn.frmSample.cmdFail_Click at line 102"));
    EXPECT_TRUE(w.isVisible());
    w.txtCode->setText(QStringLiteral("B2"));
    w.cmdSave->click();
    EXPECT_EQ(w.seen.last(), QStringLiteral("save B2"));
}

TEST_F(WindowTest, AFailedLoadKeepsTheWindowClosed)
{
    frmSample w;
    w.failLoad = true;
    EXPECT_FALSE(w.load());
    EXPECT_FALSE(w.isLoaded());
    EXPECT_EQ(ui.last().text, QStringLiteral("The list could not be read.\r\nin Halvorn.frmSample.Form_Load at line 104"));
    w.failLoad = false;
    EXPECT_TRUE(w.load());   // a later attempt may succeed
}

TEST_F(WindowTest, UnloadRunsOnceAndQueryUnloadMayRefuse)
{
    frmSample w;
    w.load();
    w.show();
    w.cancelUnload = 1;
    w.unload();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.seen.contains(QStringLiteral("unload")));
    w.cancelUnload = 0;
    w.unload();
    EXPECT_FALSE(w.isVisible());
    w.unload();
    EXPECT_EQ(w.seen.count(QStringLiteral("unload")), 1);

    // A dialog that ends with OK unloads as well.
    frmSample d;
    d.load();
    d.show();
    d.accept();
    EXPECT_EQ(d.seen.count(QStringLiteral("unload")), 1);
}

TEST_F(WindowTest, AHandlerWithoutItsControlIsRefusedAtOnce)
{
    frmMisnamed w;
    try {
        w.wire();
        ADD_FAILURE() << "no error";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("cmdNowhere_Click")));
    }
}

TEST_F(WindowTest, FailuresOutsideAnyGuardAreCaughtByTheApplication)
{
    // An event handler of a widget.
    BrokenWidget b;
    b.setObjectName(QStringLiteral("frmBroken"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &press);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("Overflow\r\nin Halvorn.frmBroken.")));

    // A key handler set by hand: the key is dropped, the box shown, the program goes on.
    frmSample w;
    w.show();
    QApplication::setActiveWindow(&w);
    ui::onKeyPress(w.txtName, [](int& KeyAscii) {
        if (KeyAscii == 'X') throw AppError(9, QStringLiteral("x"), QStringLiteral("Subscript out of range"));
    });
    w.txtName->setFocus();
    QTest::keyClicks(w.txtName, QStringLiteral("axb"));
    EXPECT_EQ(w.txtName->text(), QStringLiteral("AB"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Subscript out of range\r\nin Halvorn.frmSample.txtName_KeyPress at line 0"));
}

TEST_F(WindowTest, WindowsAreCreatedByTheirRegisteredNames)
{
    ui::windows::add(QStringLiteral("frmSample"), [] { return new frmSample; });
    std::unique_ptr<QWidget> w(ui::windows::create(QStringLiteral("frmSample")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), QStringLiteral("frmSample"));
    EXPECT_EQ(ui::Window::of(w.get())->name(), QStringLiteral("frmSample"));
    EXPECT_EQ(ui::windows::create(QStringLiteral("frmNotBuilt")), nullptr);
}

// ---------------------------------------------------------------- the strict script

TEST(ScriptedUiStrictness, EveryGapAndLeftoverIsReported)
{
    QStringList problems;
    ui::ScriptedUi::setFailureReporter([&](const QString& p) { problems << p; });
    {
        ui::ScriptedUi s;
        EXPECT_EQ(s.message(QStringLiteral("Saved."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Inventory")), ui::Answer::OK);
        EXPECT_TRUE(problems.isEmpty());   // a notice needs no answer
        s.message(QStringLiteral("Post it?"), ui::Buttons::YesNo, ui::Icon::Question, QStringLiteral("Inventory"));
        EXPECT_EQ(problems.size(), 1);
        s.input(QStringLiteral("Quantity"), QStringLiteral("Inventory"), QString(), nullptr);
        s.openFileName(QStringLiteral("Open"), QString(), QString());
        QDialog d;
        d.setObjectName(QStringLiteral("frmUnscripted"));
        EXPECT_EQ(s.execModal(&d), int(QDialog::Rejected));
        EXPECT_EQ(problems.size(), 4);
        {
            auto* shown = new QWidget;
            s.showModeless(shown);
            EXPECT_EQ(s.modelessShown().size(), 1);
            delete shown;
            EXPECT_TRUE(s.modelessShown().isEmpty());
        }
        s.answer(ui::Answer::No);
        s.typeInInput(QStringLiteral("5"));
    }   // two script entries never used
    EXPECT_EQ(problems.size(), 6);
    ui::ScriptedUi::setFailureReporter([](const QString& p) { ADD_FAILURE() << p.toStdString(); });
}

} // namespace

#include "WindowTest.moc"
