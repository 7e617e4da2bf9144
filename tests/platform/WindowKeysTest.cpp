// What every window does alike: Ctrl+F4 closes it as its close box does (asking first where typed
// work would be lost), Esc does only what the window gives it (else nothing), and a list box never
// keeps a typed text that names none of its entries.
#include "AppError.h"
#include "support/Keys.h"
#include "ui/DataCombo.h"
#include "ui/FlexGrid.h"
#include "ui/KeyPress.h"
#include "ui/ScriptedUi.h"
#include "ui/UnsavedEntries.h"
#include "ui/Window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// An entry window as the program has them: a text box, a list, a Save button, and the question
// before typed work is dropped. Built on a dialog (pickers, entry windows) or a plain widget
// (registers in the work area).
template <class Base>
class EntryWindow : public Base, public ui::Window {
public:
    explicit EntryWindow(const QString& name) : ui::Window(this)
    {
        this->setObjectName(name);
        auto* layout = new QVBoxLayout(this);
        txtCode = new QLineEdit(this);
        txtCode->setObjectName(QStringLiteral("txtCode"));
        grdList = new ui::FlexGrid(this);
        grdList->setObjectName(QStringLiteral("grdList"));
        grdList->setRows(3);
        cmdSave = new QPushButton(QStringLiteral("&Save"), this);
        cmdSave->setObjectName(QStringLiteral("cmdSave"));
        QObject::connect(cmdSave, &QPushButton::clicked, cmdSave, [this] {
            saved = true;
            entries.markSaved();
        });
        layout->addWidget(txtCode);
        layout->addWidget(grdList);
        layout->addWidget(cmdSave);
        wireHandlers();
        useEntryKeys();
    }
    bool loadAndMark()
    {
        const bool ok = load();
        entries.markSaved();
        return ok;
    }
    // Form_QueryUnload, as the entry windows write it.
    bool mayClose() { return entries.mayClose(cmdSave); }

    QLineEdit* txtCode;
    ui::FlexGrid* grdList;
    QPushButton* cmdSave;
    ui::UnsavedEntries entries{this};
    bool saved = false;
};

class DialogWindow : public EntryWindow<QDialog> {
    Q_OBJECT
public:
    explicit DialogWindow(bool escapeCloses = false) : EntryWindow(QStringLiteral("frmPicker"))
    {
        if (escapeCloses) setEscapeCloses();
    }
public slots:
    void Form_QueryUnload(int& Cancel) { Cancel = mayClose() ? 0 : 1; }
};

class RegisterWindow : public EntryWindow<QWidget> {
    Q_OBJECT
public:
    explicit RegisterWindow(bool escapeCloses = false) : EntryWindow(QStringLiteral("frmRegister"))
    {
        if (escapeCloses) setEscapeCloses();
    }
public slots:
    void Form_QueryUnload(int& Cancel) { Cancel = mayClose() ? 0 : 1; }
};

class MainWindow : public QMainWindow, public ui::Window {
    Q_OBJECT
public:
    MainWindow() : ui::Window(this)
    {
        setObjectName(QStringLiteral("frmMain"));
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtStatus"));
        setCentralWidget(box);
        wireHandlers();
    }
};

class WindowKeysTest : public ::testing::Test {
protected:
    void SetUp() override { ui::install(&ui); }
    void TearDown() override { ui::install(nullptr); }
    ui::ScriptedUi ui;
};

TEST_F(WindowKeysTest, CtrlF4ClosesEveryWindowAndEscOnlyOneThatSaysSoAskingFirstWhenTypedWorkWouldBeLost)
{
    enum Kind { Picker, Register };
    struct Case {
        const char* what;
        Kind kind;
        bool escapeCloses;                 // the window gives Esc the close box's meaning
        Qt::Key key;
        bool fromList;                     // the key pressed in the list, else in the text box
        bool typed;
        std::optional<ui::Answer> answer;  // to "Save changes?"
        bool closes;
        bool saves;
    };
    const Case cases[] = {
        {"picker, Esc in the text box", Picker, true, Qt::Key_Escape, false, false, {}, true, false},
        {"picker, Ctrl+F4 in the list", Picker, false, Qt::Key_F4, true, false, {}, true, false},
        {"register, Esc in the list", Register, true, Qt::Key_Escape, true, false, {}, true, false},
        {"register, Ctrl+F4 in the text box", Register, false, Qt::Key_F4, false, false, {}, true, false},
        {"typed, Cancel keeps the window", Register, true, Qt::Key_Escape, false, true, ui::Answer::Cancel, false, false},
        {"typed, No drops the entries", Picker, false, Qt::Key_F4, false, true, ui::Answer::No, true, false},
        {"typed, Yes saves first", Register, false, Qt::Key_F4, true, true, ui::Answer::Yes, true, true},
        // A window that gives Esc no meaning: nothing happens, typed work or not.
        {"picker, Esc given nothing", Picker, false, Qt::Key_Escape, false, false, {}, false, false},
        {"register, Esc given nothing, typed", Register, false, Qt::Key_Escape, true, true, {}, false, false},
        {"picker, Esc given nothing, typed, in the list", Picker, false, Qt::Key_Escape, true, true, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        QMdiArea area;
        std::unique_ptr<QWidget> owner;
        QWidget* top = nullptr;
        EntryWindow<QDialog>* dialog = nullptr;
        EntryWindow<QWidget>* reg = nullptr;
        QLineEdit* box = nullptr;
        ui::FlexGrid* list = nullptr;
        if (c.kind == Picker) {
            auto* d = new DialogWindow(c.escapeCloses);
            owner.reset(d);
            ASSERT_TRUE(d->loadAndMark());
            d->show();
            top = d;
            dialog = d;
            box = d->txtCode;
            list = d->grdList;
        } else {
            // A register lives in the main window's work area.
            auto* r = new RegisterWindow(c.escapeCloses);
            ASSERT_TRUE(r->loadAndMark());
            QMdiSubWindow* sub = area.addSubWindow(r);
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
            area.show();
            sub->show();
            top = &area;
            reg = r;
            box = r->txtCode;
            list = r->grdList;
        }
        QApplication::setActiveWindow(top);
        if (c.typed) box->setText(QStringLiteral("A1"));
        if (c.answer) ui.answer(*c.answer);
        QWidget* at = c.fromList ? static_cast<QWidget*>(list) : box;
        at->setFocus();
        QTest::keyClick(at, c.key, c.key == Qt::Key_F4 ? Qt::ControlModifier : Qt::NoModifier);
        QApplication::processEvents();
        const ui::Window* w = dialog ? static_cast<ui::Window*>(dialog) : static_cast<ui::Window*>(reg);
        EXPECT_EQ(w->isUnloaded(), c.closes);
        EXPECT_EQ(dialog ? dialog->saved : reg->saved, c.saves);
        if (c.answer) {
            ASSERT_EQ(ui.messages().size(), 1);
            EXPECT_EQ(ui.last().text, QStringLiteral("Save changes?"));
        } else {
            EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
        }
        if (!c.closes && c.typed) {
            EXPECT_EQ(box->text(), QStringLiteral("A1"));
        }
    }
}

TEST_F(WindowKeysTest, TheMainWindowStaysAndAKeyAControlTookClosesNothing)
{
    MainWindow m;
    ASSERT_TRUE(m.load());
    m.show();
    QApplication::setActiveWindow(&m);
    m.centralWidget()->setFocus();
    QTest::keyClick(m.centralWidget(), Qt::Key_Escape);
    QTest::keyClick(m.centralWidget(), Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(m.isUnloaded());
    EXPECT_TRUE(m.isVisible());

    // A control that answers Esc itself keeps open a window whose Esc closes.
    DialogWindow d(true);
    ASSERT_TRUE(d.loadAndMark());
    d.show();
    QApplication::setActiveWindow(&d);
    ui::onKeyPress(d.txtCode, [](int& KeyAscii) {
        if (KeyAscii == 27) KeyAscii = 0;
    });
    d.txtCode->setFocus();
    QTest::keyClick(d.txtCode, Qt::Key_Escape);
    EXPECT_FALSE(d.isUnloaded());
    QTest::keyClick(d.txtCode, Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(d.isUnloaded()) << "only Ctrl+F4 closes";
}

// A window that gives Esc a meaning of its own, with a Cancel button that counts its presses.
class OwnEscapeWindow : public EntryWindow<QDialog> {
public:
    enum class Escape { Default, Button, Nothing, Closes, OnlyUnfocused };
    explicit OwnEscapeWindow(Escape escape) : EntryWindow(QStringLiteral("frmOwnEscape"))
    {
        cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
        layout()->addWidget(cmdCancel);
        QObject::connect(cmdCancel, &QPushButton::clicked, this, [this] { ++pressed; });
        switch (escape) {
        case Escape::Button: setEscapeButton(cmdCancel); break;
        case Escape::Nothing: setEscapeButton(nullptr); break;
        case Escape::Closes: setEscapeCloses(); break;
        case Escape::Default: break;
        case Escape::OnlyUnfocused: setEscapeOnlyUnfocused(); break;
        }
    }
    QPushButton* cmdCancel;
    int pressed = 0;
};

TEST_F(WindowKeysTest, EscKeepsTheMeaningAWindowGivesIt)
{
    using Escape = OwnEscapeWindow::Escape;
    enum At { TextBox, TheWindow };
    struct Case {
        const char* what;
        Escape escape;
        bool buttonEnabled;
        At at;
        Qt::Key key;
        int pressed;
        bool closes;
    };
    const Case cases[] = {
        {"Esc presses the cancel button", Escape::Button, true, TextBox, Qt::Key_Escape, 1, false},
        {"a disabled cancel button: Esc does nothing", Escape::Button, false, TextBox, Qt::Key_Escape, 0, false},
        {"no cancel button: Esc does nothing", Escape::Nothing, true, TextBox, Qt::Key_Escape, 0, false},
        {"no meaning given: Esc does nothing, the dialog's own Esc neither", Escape::Default, true, TextBox, Qt::Key_Escape, 0, false},
        {"no meaning given, no control focused: Esc does nothing", Escape::Default, true, TheWindow, Qt::Key_Escape, 0, false},
        {"no meaning given: Ctrl+F4 still closes", Escape::Default, true, TextBox, Qt::Key_F4, 0, true},
        {"Esc closes from a control", Escape::Closes, true, TextBox, Qt::Key_Escape, 0, true},
        {"no cancel button: Ctrl+F4 still closes", Escape::Nothing, true, TextBox, Qt::Key_F4, 0, true},
        {"a control has the focus: Esc does nothing", Escape::OnlyUnfocused, true, TextBox, Qt::Key_Escape, 0, false},
        {"no control has the focus: Esc closes", Escape::OnlyUnfocused, true, TheWindow, Qt::Key_Escape, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnEscapeWindow w(c.escape);
        ASSERT_TRUE(w.loadAndMark());
        w.cmdCancel->setEnabled(c.buttonEnabled);
        w.show();
        QWidget* at = c.at == TextBox ? static_cast<QWidget*>(w.txtCode) : &w;
        if (c.key == Qt::Key_Escape) {
            testsupport::pressEsc(at);
        } else {
            QApplication::setActiveWindow(&w);
            at->setFocus();
            QTest::keyClick(at, c.key, Qt::ControlModifier);
        }
        EXPECT_EQ(w.pressed, c.pressed);
        EXPECT_EQ(w.isUnloaded(), c.closes);
        EXPECT_TRUE(ui.messages().isEmpty());
    }
}

// ---------------------------------------------------------------- list boxes

class LocationWindow : public QDialog, public ui::Window {
    Q_OBJECT
public:
    LocationWindow() : ui::Window(this)
    {
        setObjectName(QStringLiteral("frmLocations"));
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QStringLiteral("&Location:"), this);
        cboLocation = new ui::DataCombo(this);
        cboLocation->setObjectName(QStringLiteral("cboLocation"));
        label->setBuddy(cboLocation);
        txtNext = new QLineEdit(this);
        txtNext->setObjectName(QStringLiteral("txtNext"));
        cmdClose = new QPushButton(QStringLiteral("Close"), this);
        cmdClose->setObjectName(QStringLiteral("cmdClose"));
        cmdClose->setProperty("CausesValidation", false);
        for (QWidget* w : std::initializer_list<QWidget*>{label, cboLocation, txtNext, cmdClose}) layout->addWidget(w);
        cboLocation->setEntries({{QStringLiteral("MAIN WAREHOUSE"), QStringLiteral("1")},
                                 {QStringLiteral("MAIN PHARMACY"), QStringLiteral("2")},
                                 {QStringLiteral("EMERGENCY ROOM"), QStringLiteral("3")}});
        wireHandlers();
        useEntryKeys();
    }
    ui::DataCombo* cboLocation;
    QLineEdit* txtNext;
    QPushButton* cmdClose;
    QStringList validated;   // what the window's own check saw

public slots:
    void cboLocation_Validate(bool& Cancel)
    {
        (void)Cancel;
        validated << cboLocation->Text();
    }
};

TEST_F(WindowKeysTest, LeavingAListBoxWithATextOfNoEntrySaysSoAndPutsTheLastChoiceBack)
{
    struct Case {
        const char* what;
        const char* start;     // the choice before (chosen from the list), or a text set by the window
        bool startListed;
        const char* typed;     // typed over the whole text
        bool keepsTyped;       // letters and blanks as typed
        bool toClose;          // the focus goes to Close, else to the next box
        const char* said;      // "" for no message
        const char* after;
    };
    const Case cases[] = {
        {"a name of no entry", "MAIN WAREHOUSE", true, "MAIN PHARMACYxx", false, false,
         "Location \"MAIN PHARMACYXX\" is not in the list.", "MAIN WAREHOUSE"},
        {"nothing chosen before", "", true, "NOWHERE", false, false, "Location \"NOWHERE\" is not in the list.", ""},
        {"an entry in other letters and blanks", "MAIN WAREHOUSE", true, " main pharmacy ", true, false, "", "MAIN PHARMACY"},
        {"an emptied box", "MAIN WAREHOUSE", true, "", false, false, "", ""},
        {"Close takes the focus unchecked", "MAIN WAREHOUSE", true, "NOWHERE", false, true, "", "NOWHERE"},
        {"a saved text the list lacks, passed through", "OLD WARD", false, nullptr, false, false, "", "OLD WARD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clear();
        LocationWindow w;
        ASSERT_TRUE(w.load());
        w.show();
        QApplication::setActiveWindow(&w);
        if (c.startListed) w.cboLocation->setCurrentIndex(w.cboLocation->findText(QLatin1String(c.start)));
        else w.cboLocation->setText(QLatin1String(c.start));
        w.cboLocation->setProperty(ui::kKeepsTyped, c.keepsTyped);
        w.cboLocation->setFocus();
        QApplication::processEvents();
        if (c.typed) {
            w.cboLocation->lineEdit()->selectAll();
            QTest::keyClick(w.cboLocation->lineEdit(), Qt::Key_Delete);
            QTest::keyClicks(w.cboLocation->lineEdit(), QLatin1String(c.typed));
        }
        QWidget* next = c.toClose ? static_cast<QWidget*>(w.cmdClose) : w.txtNext;
        next->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        if (*c.said) {
            ASSERT_EQ(ui.messages().size(), 1);
            EXPECT_EQ(ui.last().text, QLatin1String(c.said));
            EXPECT_EQ(ui.last().icon, ui::Icon::Exclamation);
        } else {
            EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
        }
        EXPECT_EQ(w.cboLocation->Text(), QLatin1String(c.after));
        if (!c.toClose) {
            ASSERT_FALSE(w.validated.isEmpty());
            EXPECT_EQ(w.validated.last(), QLatin1String(c.after)) << "the window's check sees what the box kept";
            EXPECT_TRUE(next->hasFocus());
        }
    }
}


// A dialog with the controls Enter lands on and three buttons that count their clicks, made as the
// forms make them: "Refresh" as a dialog's push button comes (auto-default), "&OK" with auto-default
// off, "..." a tool button. `declaredDefault` makes "&OK" the window's default, as a form may.
class EnterWindow : public QDialog, public ui::Window {
    Q_OBJECT
public:
    EnterWindow(bool entryKeys, bool declaredDefault) : ui::Window(this)
    {
        setObjectName(QStringLiteral("frmButtons"));
        auto* layout = new QVBoxLayout(this);
        txtCode = new QLineEdit(this);
        txtCode->setObjectName(QStringLiteral("txtCode"));
        lstItems = new QListWidget(this);
        lstItems->setObjectName(QStringLiteral("lstItems"));
        lstItems->addItems({QStringLiteral("ONE"), QStringLiteral("TWO")});
        lstItems->setCurrentRow(0);
        chkAll = new QCheckBox(QStringLiteral("All"), this);
        chkAll->setObjectName(QStringLiteral("chkAll"));
        dtpDate = new QDateEdit(QDate(2026, 12, 1), this);
        dtpDate->setObjectName(QStringLiteral("dtpDate"));
        cmdRefresh = new QPushButton(QStringLiteral("Refresh"), this);
        cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
        cmdOK = new QPushButton(QStringLiteral("&OK"), this);
        cmdOK->setObjectName(QStringLiteral("cmdOK"));
        cmdOK->setAutoDefault(false);
        if (declaredDefault) cmdOK->setDefault(true);
        cmdBrowse = new QToolButton(this);
        cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
        cmdBrowse->setText(QStringLiteral("..."));
        cmdBrowse->setFocusPolicy(Qt::StrongFocus);
        for (QWidget* w : std::initializer_list<QWidget*>{txtCode, lstItems, chkAll, dtpDate, cmdRefresh, cmdOK, cmdBrowse})
            layout->addWidget(w);
        wireHandlers();
        if (entryKeys) useEntryKeys();
    }
    QWidget* control(const char* name) const { return findChild<QWidget*>(QLatin1String(name)); }

    QLineEdit* txtCode;
    QListWidget* lstItems;
    QCheckBox* chkAll;
    QDateEdit* dtpDate;
    QPushButton* cmdRefresh;
    QPushButton* cmdOK;
    QToolButton* cmdBrowse;
    QStringList clicks;
    bool refreshFails = false;
public slots:
    void cmdRefresh_Click()
    {
        clicks << QStringLiteral("cmdRefresh");
        if (refreshFails) throw AppError(5, QStringLiteral("frmButtons"), QStringLiteral("The prices could not be read."));
    }
    void cmdOK_Click() { clicks << QStringLiteral("cmdOK"); }
    void cmdBrowse_Click() { clicks << QStringLiteral("cmdBrowse"); }
};

// Enter on the control that has the focus, as a user presses it; what the window clicked.
QStringList enterOn(EnterWindow& w, QWidget* at)
{
    QApplication::setActiveWindow(&w);
    at->setFocus();
    w.clicks.clear();
    QTest::keyClick(at, Qt::Key_Return);
    QApplication::processEvents();
    return w.clicks;
}

// Enter presses the command button that has the focus, push button or tool button, whatever its
// auto-default; from a box, a list, a check box or a date box it presses nothing unless the window
// made a button its default, and then that one only.
TEST_F(WindowKeysTest, EnterPressesTheFocusedButtonAndFromAnotherControlOnlyADefaultTheWindowDeclared)
{
    struct Case {
        bool entryKeys;
        bool declaredDefault;
        const char* at;
        QStringList clicked;
    };
    const QStringList none;
    const QStringList ok{QStringLiteral("cmdOK")};
    const Case cases[] = {
        // No default: a dialog's buttons would otherwise take Enter from its boxes by auto-default.
        {false, false, "txtCode", none}, {false, false, "lstItems", none}, {false, false, "chkAll", none},
        {false, false, "dtpDate", none},
        {false, false, "cmdRefresh", {QStringLiteral("cmdRefresh")}}, {false, false, "cmdOK", ok},
        {false, false, "cmdBrowse", {QStringLiteral("cmdBrowse")}},
        // A default the form declares takes Enter from the boxes, never from another button.
        {false, true, "txtCode", ok}, {false, true, "lstItems", ok},
        {false, true, "cmdRefresh", {QStringLiteral("cmdRefresh")}}, {false, true, "cmdBrowse", {QStringLiteral("cmdBrowse")}},
        // The entry keys move on from a field and leave Enter on a button to the button.
        {true, false, "txtCode", none}, {true, false, "chkAll", none}, {true, false, "dtpDate", none},
        {true, false, "cmdOK", ok}, {true, true, "txtCode", none}, {true, true, "cmdRefresh", {QStringLiteral("cmdRefresh")}},
    };
    for (const Case& c : cases) {
        EnterWindow w(c.entryKeys, c.declaredDefault);
        ASSERT_TRUE(w.load());
        w.show();
        QWidget* at = w.control(c.at);
        const QString where = QStringLiteral("%1 (entry keys %2, default %3)").arg(QLatin1String(c.at)).arg(c.entryKeys).arg(c.declaredDefault);
        EXPECT_EQ(enterOn(w, at), c.clicked) << where.toStdString();
        EXPECT_TRUE(w.isVisible()) << where.toStdString();
        if (c.entryKeys && !ui::isCommandButton(at)) {
            EXPECT_NE(QApplication::focusWidget(), at) << "the entry keys move on from " << where.toStdString();
        }
        w.close();
    }
}

// A button pressed by Enter runs as a click: under the guard, whose box names the handler, and only
// when shown and enabled.
TEST_F(WindowKeysTest, AButtonPressedByEnterRunsUnderTheGuardAsAClickDoes)
{
    EnterWindow w(true, false);
    ASSERT_TRUE(w.load());
    w.show();
    w.refreshFails = true;
    EXPECT_EQ(enterOn(w, w.cmdRefresh), QStringList{QStringLiteral("cmdRefresh")});
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_TRUE(ui.last().text.contains(QLatin1String("frmButtons.cmdRefresh_Click"))) << ui.last().text.toStdString();
    EXPECT_TRUE(w.isVisible());

    w.cmdOK->setFocus();
    w.cmdOK->setEnabled(false);
    w.clicks.clear();
    QTest::keyClick(w.cmdOK, Qt::Key_Return);
    EXPECT_TRUE(w.clicks.isEmpty());
}

} // namespace

#include "WindowKeysTest.moc"
