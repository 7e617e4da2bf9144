// The grid-entry control as a user types into it: keys and what the editor shows, what a commit
// writes into the cell, where Enter leads, and the handlers of the hosting window.
#include "AppError.h"
#include "ui/FlexGrid.h"
#include "ui/GridEntry.h"
#include "ui/GridModel.h"
#include "ui/KeyPress.h"
#include "ui/ScriptedUi.h"
#include "ui/Window.h"
#include "ui_frmRates.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A rate window (a form with the grid as a promoted widget): a text box before and after the grid,
// and its handlers.
class frmRates : public QDialog, public ui::Window, public Ui::frmRates {
    Q_OBJECT
public:
    // setupUi has to come first: it creates grdRates and the text boxes whose names the slots
    // below carry, and wireHandlers needs those objects in place to bind to. The size set here,
    // four columns and three rows, gives a heading row 0, a fixed column 0 and entry cells from
    // 1,1 to 2,3, which the tests count on.
    explicit frmRates(bool entryKeys = false) : QDialog(nullptr), ui::Window(this)
    {
        setupUi(this);
        wireHandlers();
        if (entryKeys) useEntryKeys();
        grdRates->setCols(4);
        grdRates->setRows(3);
    }

    // The events in the order they were raised, with the cell and text each handler saw. Opening
    // the editor logs an enter as well, so tests clear the list right before the action they
    // measure.
    QStringList seen;
    // Handed back through Cancel by the validation handler, so true keeps the typed text out of
    // the cell. Tests set it after opening the editor and may switch it off again to let the same
    // text through.
    bool refuse = false;
    bool fail = false;
    bool cancelEnter = false;

public slots:
    void grdRates_ValidateEntry(bool& Cancel)
    {
        line(100);
        seen << QStringLiteral("validate %1,%2 '%3'").arg(grdRates->Row()).arg(grdRates->Col()).arg(grdRates->TextEntry());
        line(102);
        if (fail) throw AppError(13, QStringLiteral("frmRates"), QStringLiteral("Type mismatch"));
        Cancel = refuse;
    }
    void grdRates_AfterValidate() { seen << QStringLiteral("after"); }
    // Logs the current cell, so the log also proves that Row and Col already stand on the new cell
    // when the event is raised. An advance by Enter logs the same cell twice.
    void grdRates_EnterCell(bool& Cancel)
    {
        seen << QStringLiteral("enter %1,%2").arg(grdRates->Row()).arg(grdRates->Col());
        Cancel = cancelEnter;
    }
    // Plays the part of a lookup: it writes its pick straight into the current cell, not into the
    // editor. The control has to show the cell again afterwards for the user to see the pick.
    void grdRates_Browse()
    {
        seen << QStringLiteral("browse");
        grdRates->SetText(grdRates->Row(), grdRates->Col(), QStringLiteral("WARD A"));
    }
    void grdRates_KeyDownCtrl1() { seen << QStringLiteral("ctrl1"); }
    void grdRates_KeyDownCtrl2() { seen << QStringLiteral("ctrl2"); }
    void grdRates_KeyDownF1() { seen << QStringLiteral("f1"); }
};

// A line window of the order kind.
class frmLines : public QDialog, public ui::Window {
    Q_OBJECT
public:
    // The window and its widgets get their object names before wireHandlers runs, because the
    // slots are matched by names such as geList_EnterCell. The five headings belong to columns 0
    // to 4, and there is no fixed column here, so entry starts at column 0, where the rate grid
    // starts at 1.
    explicit frmLines(bool entryKeys = false) : QDialog(nullptr), ui::Window(this)
    {
        setObjectName(QStringLiteral("frmLines"));
        auto* layout = new QVBoxLayout(this);
        geList = new ui::GridEntry(this);
        geList->setObjectName(QStringLiteral("geList"));
        txtRemarks = new QLineEdit(this);
        txtRemarks->setObjectName(QStringLiteral("txtRemarks"));
        cmdSave = new QPushButton(QStringLiteral("&Save"), this);
        cmdSave->setObjectName(QStringLiteral("cmdSave"));
        layout->addWidget(geList);
        layout->addWidget(txtRemarks);
        layout->addWidget(cmdSave);
        resize(640, 360);
        wireHandlers();
        if (entryKeys) useEntryKeys();
        geList->setColCount(5);
        geList->setRowCount(3);
        geList->setFormatText(QStringLiteral("<Code|<Name|>Qty|>Cost|>Total"));
    }

    ui::GridEntry* geList;
    QLineEdit* txtRemarks;
    QPushButton* cmdSave;
    QStringList seen;
    QString searched;   // the editor's text when the "..." was clicked
    // The answer geList_txtValidate gives through Cancel. While it is true, neither Enter, a click
    // on another cell nor a move to another box gets the user out of the cell.
    bool refuse = false;
    // Column to which the next EnterCell sends the grid, or -1 for no redirection. It works once
    // and then goes back to -1.
    int jumpTo = -1;
    bool tabOnEnter = false;

public slots:
    // A window that sends a Tab on Enter itself, as some entry windows do.
    void Form_KeyPress(int& KeyAscii)
    {
        // 13 is the character code of Enter. The move starts from whichever widget has the focus
        // at that moment, which during entry is the grid's editor, so the Tab leads to the next
        // cell and not straight out of the grid.
        if (tabOnEnter && KeyAscii == 13) ui::focusNextField(QApplication::focusWidget());
    }
    void geList_EnterCell()
    {
        seen << QStringLiteral("enter %1,%2").arg(geList->CurrentRow()).arg(geList->CurrentCol());
        if (jumpTo >= 0) {
            const int col = jumpTo;
            // Cleared before the move, so the jump is made once even if setting the column should
            // bring control back into this handler.
            jumpTo = -1;
            geList->setCurrentCol(col);
        }
    }
    void geList_txtChange()
    {
        // The cell holds the text as typed by the time the change is raised.
        const int r = geList->CurrentRow();
        seen << QStringLiteral("change '%1' cell '%2'").arg(geList->EditText(), geList->CellText(r, geList->CurrentCol()));
        if (geList->CurrentCol() == 2 || geList->CurrentCol() == 3) {
            const double total = geList->CellText(r, 2).toDouble() * geList->CellText(r, 3).toDouble();
            geList->setCellText(r, 4, total == 0 ? QString() : QString::number(total, 'f', 2));
        }
    }
    void geList_txtValidate(bool& Cancel)
    {
        seen << QStringLiteral("validate '%1'").arg(geList->EditText());
        Cancel = refuse;
    }
    void geList_txtKeyDown(int& KeyCode, int Shift)
    {
        // Enter alone is logged, so that the letters typed before it do not fill the log. The
        // Shift value is logged too, 0 meaning no modifier was held.
        if (KeyCode == 13) seen << QStringLiteral("txtKeyDown enter %1").arg(Shift);
    }
    void geList_KeyDown(int& KeyCode, int Shift)
    {
        (void)Shift;
        seen << QStringLiteral("KeyDown %1").arg(KeyCode);
    }
    void geList_CmdButtonClick()
    {
        seen << QStringLiteral("button %1").arg(geList->CurrentCol());
        // The editor's text is taken before the cell is written, because the editor shows the new
        // cell text afterwards. The other way round, the search text typed by the user would be
        // lost.
        searched = geList->EditText();
        geList->setCellText(geList->CurrentRow(), geList->CurrentCol(), QStringLiteral("AMOX500"));
    }
    // Reads the cell and not the editor, so the log tells whether the typed text had reached row
    // 1, column 2 by the time the button was clicked.
    void cmdSave_Click() { seen << QStringLiteral("save '%1'").arg(geList->CellText(1, 2)); }
    void geList_UpClick() { seen << QStringLiteral("up"); }
    void geList_DownClick() { seen << QStringLiteral("down"); }
};

// A window whose handler takes other arguments than the event gives.
class frmMistyped : public QDialog, public ui::Window {
    Q_OBJECT
public:
    frmMistyped() : QDialog(nullptr), ui::Window(this)
    {
        setObjectName(QStringLiteral("frmMistyped"));
        grdRates = new ui::ctlGrid(this);
        grdRates->setObjectName(QStringLiteral("grdRates"));
    }
    // Kept out of the constructor so that a test can build the window first and then expect the
    // exception from the wiring alone.
    void wire() { wireHandlers(); }
    ui::ctlGrid* grdRates;
public slots:
    // The event passes a bool& and this slot takes an int&. The name matches and the argument does
    // not, which is the one mismatch the wiring has to notice here.
    void grdRates_ValidateEntry(int& Cancel) { Cancel = 1; }
};

class GridEntryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::install(&ui);
        // QLocale() is the default locale at this moment. It is saved before the next line
        // replaces it, and TearDown also undoes the German locale that some cases set.
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        // The scripted interface is a member of the fixture and dies with it, so the global
        // pointer to it is cleared here first.
        ui::install(nullptr);
    }
    // Focus moves between widgets only count in the active window, so each test that types has to
    // come through here first. A failed ASSERT in this helper returns from the helper alone; the
    // test that called it goes on with the failure recorded.
    template <typename W>
    void showActive(W& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Opens the editor of a rate grid on a cell, the grid having had the focus.
    static void enter(frmRates& w, int row, int col)
    {
        w.grdRates->setRow(row);
        w.grdRates->setCol(col);
        // The grid gets the focus before the editor is opened because a grid that never had it
        // refuses the first leave once. Without this line the first commit of nearly each test
        // using this helper would be turned down.
        w.grdRates->grid()->setFocus();
        w.grdRates->ShowEntry();
    }
    // Clicks a data cell of a grid.
    static void clickCell(ui::FlexGrid* g, int row, int col)
    {
        // Grid rows count the heading rows and model rows do not: with one fixed row, grid row 2
        // is model row 1. Columns need no such shift. The click goes to the viewport because that
        // is the widget of an item view which receives mouse events.
        const QRect r = g->visualRect(g->gridModel()->index(row - g->FixedRows(), col));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    ui::ScriptedUi ui;

private:
    QLocale m_locale;
};

// ---------------------------------------------------------------- ctlGrid

TEST_F(GridEntryTest, FiltersDropRefusedKeysAndFormatTheCommittedText)
{
    // One row of the table: the text typed, what the editor lets through key by key, and what the
    // cell holds after the commit. The last two differ where the commit formats the text, as in
    // 12.5 in the editor and 12.50 in the cell.
    struct Case {
        int filter;
        QString typed;
        QString inEditor;
        QString inCell;
        QLocale locale = QLocale(QLocale::English, QLocale::UnitedStates);
    };
    const QLocale german(QLocale::German, QLocale::Germany);
    // The table fixes what each filter does. 1 turns letters into capitals, 2 takes a decimal
    // number with signs and one point, 3 takes digits alone, and 4 takes digits and slashes.
    // Halves round to the even digit, so 2.135 gives 2.14 and -2.125 gives -2.12. A number is
    // typed with a point under the German locale too and written there as 1.234,50, while a date
    // is typed in the locale's own order, 3/15 or 15/3.
    const QList<Case> cases = {
        {0, "ward 3'", "ward 3'", "ward 3'"},
        {1, "ward 3", "WARD 3", "WARD 3"},
        {2, "12.5", "12.5", "12.50"},
        {2, "1234.5", "1234.5", "1,234.50"},
        {2, "1.2.3", "1.23", "1.23"},            // the second point is refused
        {2, "-2.125", "-2.125", "-2.12"},        // a half goes to the even digit
        {2, "2.135", "2.135", "2.14"},
        {2, "a1b2+", "12+", "12+"},              // not a number: written as typed
        {3, "-5x", "5", "5.00"},
        {4, "3/15/2024", "3/15/2024", QLocale(QLocale::English, QLocale::UnitedStates).toString(QDate(2024, 3, 15), QLocale::ShortFormat)},
        {4, "31/2/2024", "31/2/2024", "31/2/2024"},   // no such date
        {4, "3-15.x", "315", "315"},
        {2, "1234.5", "1234.5", "1.234,50", german},
        {4, "15/3/24", "15/3/24", german.toString(QDate(2024, 3, 15), QLocale::ShortFormat), german},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("filter %1, typed %2").arg(c.filter).arg(c.typed).toStdString());
        // Set before the window is built, so that both the opening and the commit of this case run
        // under its locale. Cases that name none get US English from the default in Case, which
        // also undoes a German case before them.
        QLocale::setDefault(c.locale);
        frmRates w;
        showActive(w);
        w.grdRates->SetColumnFilter(2, c.filter);
        enter(w, 1, 2);
        QLineEdit* editor = w.grdRates->editor();
        ASSERT_TRUE(editor->hasFocus());
        QTest::keyClicks(editor, c.typed);
        EXPECT_EQ(editor->text(), c.inEditor);
        // Moving the focus to another box is a commit in its own right: no Enter is pressed in
        // this test, and the editor is hidden afterwards.
        w.txtAfter->setFocus();
        EXPECT_EQ(w.grdRates->GetText(1, 2), c.inCell);
        EXPECT_FALSE(editor->isVisible());
    }
}

// The opened editor has 4.5 selected whole. The point is refused because the text still holds one,
// although typing it would have replaced the selection. The refused key leaves the selection
// alone, so the 7 replaces it and the result is 7, not .7 or 4.57.
TEST_F(GridEntryTest, APointIsRefusedWhileTheTextHoldsOneEvenWhenSelected)
{
    frmRates w;
    showActive(w);
    w.grdRates->SetColumnFilter(1, 2);
    w.grdRates->SetText(1, 1, QStringLiteral("4.5"));
    enter(w, 1, 1);
    EXPECT_EQ(w.grdRates->editor()->selectedText(), QStringLiteral("4.5"));
    QTest::keyClicks(w.grdRates->editor(), QStringLiteral(".7"));
    EXPECT_EQ(w.grdRates->TextEntry(), QStringLiteral("7"));
}

TEST_F(GridEntryTest, PastedNumbersAreCheckedWholeAndTextsPassTheColumnsFilter)
{
    frmRates w;
    showActive(w);
    // The headings matter here: the refusal message names the column by its heading, Rate, so a
    // grid without them would give another text.
    w.grdRates->setFormatString(QStringLiteral("<|<Rate|<Ward|<Note"));
    w.grdRates->SetColumnFilter(1, 2);
    w.grdRates->SetColumnFilter(2, 1);
    enter(w, 1, 1);
    // Not a number: refused whole, never picked apart into one.
    QApplication::clipboard()->setText(QStringLiteral("PHP 1,2a5.50.7"));
    QTest::keyClick(w.grdRates->editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.grdRates->TextEntry(), QString());
    EXPECT_EQ(ui.last().text, QStringLiteral("Rate must be a number from 0 to 549,755,813,887.9999."));
    QApplication::clipboard()->setText(QStringLiteral("1,2a5.50"));
    QTest::keyClick(w.grdRates->editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.grdRates->TextEntry(), QString());
    // A paste that is a number goes in as it stands, with its three decimals. The rounding to two
    // comes with the commit, where 125.507 becomes 125.51.
    QApplication::clipboard()->setText(QStringLiteral("125.507"));
    QTest::keyClick(w.grdRates->editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.grdRates->TextEntry(), QStringLiteral("125.507"));
    QTest::keyClick(w.grdRates->editor(), Qt::Key_Return);
    EXPECT_EQ(w.grdRates->GetText(1, 1), QStringLiteral("125.51"));
    // Enter has moved the editor to column 2, whose filter 1 turns the next paste into capitals.
    // If the move had failed, the paste would be checked as a number and the test would fail for
    // the wrong reason, hence the ASSERT.
    ASSERT_EQ(w.grdRates->Col(), 2);
    QApplication::clipboard()->setText(QStringLiteral("ward b"));
    QTest::keyClick(w.grdRates->editor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(w.grdRates->TextEntry(), QStringLiteral("WARD B"));
}

// Starts in the last row so that both kinds of advance occur. From 2,1 Enter passes over locked
// column 2 to 2,3; from there no column is left and no row either, so a fourth row is added and
// the editor opens at 3,1, after the fixed column 0.
TEST_F(GridEntryTest, EnterCommitsAndMovesToTheNextUnlockedCellAddingARowPastTheLast)
{
    frmRates w;
    showActive(w);
    w.grdRates->SetColumnLock(2, true);
    enter(w, 2, 1);
    w.seen.clear();
    QTest::keyClicks(w.grdRates->editor(), QStringLiteral("ICU"));
    QTest::keyClick(w.grdRates->editor(), Qt::Key_Return);
    EXPECT_EQ(w.grdRates->GetText(2, 1), QStringLiteral("ICU"));
    EXPECT_EQ(w.grdRates->Col(), 3);   // column 2 is locked
    QTest::keyClicks(w.grdRates->editor(), QStringLiteral("450"));
    QTest::keyClick(w.grdRates->editor(), Qt::Key_Return);
    EXPECT_EQ(w.grdRates->Rows(), 4);
    EXPECT_EQ(w.grdRates->Row(), 3);
    EXPECT_EQ(w.grdRates->Col(), 1);   // the first unlocked column after the fixed one
    EXPECT_TRUE(w.grdRates->editor()->isVisible());
    EXPECT_TRUE(w.grdRates->editor()->hasFocus());
    // The C of ICU is the C key too.
    EXPECT_EQ(w.seen, (QStringList{"ctrl2", "validate 2,1 'ICU'", "after", "enter 2,3", "enter 2,3", "validate 2,3 '450'", "after",
                                   "enter 3,1", "enter 3,1"}));
}

TEST_F(GridEntryTest, AnAdvanceWithEveryColumnLockedStaysPut)
{
    frmRates w;
    showActive(w);
    enter(w, 2, 3);
    // Locked after the editor was opened, because a locked cell would not have opened one. The
    // editor stands in the last cell, so an advance that did not look for an unlocked column first
    // would add a row, or search without end.
    for (int c = 0; c < 4; ++c) w.grdRates->SetColumnLock(c, true);
    QTest::keyClick(w.grdRates->editor(), Qt::Key_Return);
    EXPECT_EQ(w.grdRates->Rows(), 3);
    EXPECT_EQ(w.grdRates->Row(), 2);
    EXPECT_EQ(w.grdRates->Col(), 3);
    EXPECT_FALSE(w.grdRates->isEditing());
}

TEST_F(GridEntryTest, ValidationDecidesWhatIsWritten)
{
    // Each case opens cell 1,1 holding the before text, clears it, types and leaves the cell. The
    // events, the cell and the state of the editor are then compared. In the third case the
    // handler would refuse, but it is not asked about an empty text, so the cell is emptied all
    // the same.
    struct Case {
        const char* name;
        QString before;
        QString typed;      // "" empties the editor
        bool blankValidation;
        bool refuse;
        QStringList events;
        QString cell;
        bool stillEditing;
    };
    const QList<Case> cases = {
        {"typed and accepted", "", "300", false, false, {"validate 1,1 '300'", "after"}, "300", false},
        {"refused: nothing written, editor kept", "250", "300", false, true, {"validate 1,1 '300'"}, "250", true},
        {"emptied without blank validation", "250", "", false, true, {"after"}, "", false},
        {"emptied with blank validation", "250", "", true, false, {"validate 1,1 ''", "after"}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmRates w;
        showActive(w);
        w.grdRates->ValidateBlank(1, c.blankValidation);
        w.grdRates->SetText(1, 1, c.before);
        enter(w, 1, 1);
        w.refuse = c.refuse;
        w.seen.clear();
        // The editor opens with its text selected whole, so a single Backspace empties it whatever
        // its length. For a cell that is empty already it changes nothing.
        QTest::keyClick(w.grdRates->editor(), Qt::Key_Backspace);
        QTest::keyClicks(w.grdRates->editor(), c.typed);
        // Leaving by focus runs the same check as Enter does. On a refusal the focus does not stay
        // in txtAfter but goes back to the editor, with the typed text still in it.
        w.txtAfter->setFocus();
        EXPECT_EQ(w.seen, c.events);
        EXPECT_EQ(w.grdRates->GetText(1, 1), c.cell);
        EXPECT_EQ(w.grdRates->isEditing(), c.stillEditing);
        if (c.stillEditing) {
            EXPECT_TRUE(w.grdRates->editor()->hasFocus());
            EXPECT_EQ(w.grdRates->TextEntry(), c.typed);
        }
    }
}

// An exception in a handler must neither escape into the event loop nor count as consent. It is
// shown in one message box naming the handler and the last position it marked, 102, and the entry
// is treated as refused.
TEST_F(GridEntryTest, AFailingHandlerShowsTheBoxAndRefusesTheEntry)
{
    frmRates w;
    showActive(w);
    enter(w, 1, 1);
    w.fail = true;
    QTest::keyClicks(w.grdRates->editor(), QStringLiteral("9"));
    QTest::keyClick(w.grdRates->editor(), Qt::Key_Return);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Type mismatch\r\nin Halvorn.frmRates.grdRates_ValidateEntry at line 102"));
    EXPECT_EQ(w.grdRates->GetText(1, 1), QString());
    EXPECT_TRUE(w.grdRates->isEditing());
    // The editor has kept its 9, so a second Enter commits it without any retyping once the
    // handler no longer throws.
    w.fail = false;
    QTest::keyClick(w.grdRates->editor(), Qt::Key_Return);
    EXPECT_EQ(w.grdRates->GetText(1, 1), QStringLiteral("9"));
}

TEST_F(GridEntryTest, TheFirstLeaveBeforeTheGridHadTheFocusIsRefusedOnce)
{
    frmRates w;
    showActive(w);
    w.txtBefore->setFocus();
    w.grdRates->setRow(1);
    w.grdRates->setCol(1);
    w.grdRates->ShowEntry();   // the host opens the editor before the grid ever had the focus
    QTest::keyClicks(w.grdRates->editor(), QStringLiteral("A"));
    // This first Enter is the refused leave: the cell stays empty and the editor keeps the focus
    // and its text. The second Enter commits the same A and moves on to column 2, so the refusal
    // happens once and not for good.
    QTest::keyClick(w.grdRates->editor(), Qt::Key_Return);
    EXPECT_TRUE(w.grdRates->editor()->hasFocus());
    EXPECT_EQ(w.grdRates->GetText(1, 1), QString());
    QTest::keyClick(w.grdRates->editor(), Qt::Key_Return);
    EXPECT_EQ(w.grdRates->GetText(1, 1), QStringLiteral("A"));
    EXPECT_EQ(w.grdRates->Col(), 2);
}

TEST_F(GridEntryTest, ControlKeysRaiseTheirEventsAndPlainLettersAreTyped)
{
    struct Case {
        QString letters;   // typed as text, or else the key with its modifiers
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QStringList events;
        QString typed;
    };
    // In the editor the B and C keys raise their events with any modifier or none, and a letter is
    // typed all the same.
    const QList<Case> cases = {
        {"b", {}, {}, {"ctrl1"}, "b"},
        {"c", {}, {}, {"ctrl2"}, "c"},
        {"B", {}, {}, {"ctrl1"}, "B"},
        {"a", {}, {}, {}, "a"},
        {"", Qt::Key_B, Qt::ControlModifier, {"ctrl1"}, ""},
        {"", Qt::Key_C, Qt::ControlModifier, {"ctrl2"}, ""},
        {"", Qt::Key_F1, Qt::NoModifier, {"f1"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters.isEmpty() ? QKeySequence(c.key | c.modifiers).toString().toStdString() : c.letters.toStdString());
        frmRates w;
        showActive(w);
        enter(w, 1, 1);
        w.seen.clear();
        // An empty letters field marks a case given as key and modifiers. The two helpers differ:
        // keyClicks sends characters as typed text, keyClick sends one key, with the modifier
        // pressed around it.
        if (c.letters.isEmpty()) QTest::keyClick(w.grdRates->editor(), c.key, c.modifiers);
        else QTest::keyClicks(w.grdRates->editor(), c.letters);
        EXPECT_EQ(w.seen, c.events);
        EXPECT_EQ(w.grdRates->TextEntry(), c.typed);
    }
    // On the grid itself a capital B or C typed raises its event; the key then opens the editor as
    // any key does (a locked cell shows none), the letter typed into it. Ctrl+B types no capital
    // B: its two keys going down (Ctrl, then B) each only open the editor.
    frmRates w;
    showActive(w);
    // The lock keeps the focus on the grid: in an unlocked cell the first key would open the
    // editor, and the following keys would no longer be the grid's own.
    w.grdRates->SetColumnLock(1, true);
    w.grdRates->setRow(1);
    w.grdRates->setCol(1);
    w.grdRates->grid()->setFocus();
    w.seen.clear();
    QTest::keyClicks(w.grdRates->grid(), QStringLiteral("bB"));
    QTest::keyClick(w.grdRates->grid(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(w.grdRates->grid(), QStringLiteral("C"));
    // Read by key: b gives one enter, B gives ctrl1 and an enter, Ctrl+B gives two enters for its
    // two key presses, and C gives ctrl2 and an enter. The enter is raised for the locked cell
    // too, although no editor appears.
    EXPECT_EQ(w.seen, (QStringList{"enter 1,1", "ctrl1", "enter 1,1", "enter 1,1", "enter 1,1", "ctrl2", "enter 1,1"}));
    EXPECT_FALSE(w.grdRates->isEditing());
    w.grdRates->SetColumnLock(1, false);
    w.seen.clear();
    QTest::keyClicks(w.grdRates->grid(), QStringLiteral("C"));
    EXPECT_EQ(w.seen, (QStringList{"ctrl2", "enter 1,1"}));   // raised once, the key typed unraised
    ASSERT_TRUE(w.grdRates->isEditing());
    EXPECT_EQ(w.grdRates->TextEntry(), QStringLiteral("C"));
}

TEST_F(GridEntryTest, ClicksAndKeysOnTheGridOpenTheEditorLockedCellsDoNot)
{
    frmRates w;
    showActive(w);
    w.grdRates->SetColumnLock(3, true);
    w.grdRates->SetText(2, 2, QStringLiteral("120"));
    w.txtBefore->setFocus();
    clickCell(w.grdRates->grid(), 2, 2);
    ASSERT_TRUE(w.grdRates->isEditing());
    EXPECT_EQ(w.grdRates->TextEntry(), QStringLiteral("120"));
    EXPECT_EQ(w.grdRates->editor()->selectedText(), QStringLiteral("120"));
    // A click on a locked cell still commits and closes the open editor and makes the clicked cell
    // current. Only the opening of a new editor is left out.
    clickCell(w.grdRates->grid(), 2, 3);
    EXPECT_FALSE(w.grdRates->isEditing());
    EXPECT_EQ(w.grdRates->Col(), 3);
    clickCell(w.grdRates->grid(), 1, 0);   // the fixed column takes no click
    EXPECT_EQ(w.grdRates->Col(), 3);
    // A character typed on the grid opens the editor on the cell and is typed into it.
    QTest::keyClick(w.grdRates->grid(), Qt::Key_Left);
    ASSERT_TRUE(w.grdRates->isEditing());
    QTest::keyClicks(w.grdRates->editor(), QStringLiteral("7"));
    EXPECT_EQ(w.grdRates->TextEntry(), QStringLiteral("7"));
}

// Any key going down on the grid opens the editor on the cell as it stands, its whole text
// selected; a key that types nothing changes nothing by opening it, and the next key works in the
// editor as usual. A locked cell shows no editor.
TEST_F(GridEntryTest, KeysThatTypeNothingOnTheGridOpenTheEditorOnTheCellAsItStands)
{
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_F2, Qt::Key_Home}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        frmRates w;
        showActive(w);
        w.grdRates->SetColumnLock(3, true);
        w.grdRates->SetText(2, 2, QStringLiteral("120"));
        // Column 3 is locked, so enter() leaves no editor behind and the focus stays on the grid.
        // This is how the test gets a focused grid without an editor, on which the first key press
        // can be watched.
        enter(w, 2, 3);
        ASSERT_FALSE(w.grdRates->isEditing());
        ASSERT_TRUE(w.grdRates->grid()->hasFocus());
        QTest::keyClick(w.grdRates->grid(), key);
        EXPECT_FALSE(w.grdRates->isEditing());   // the locked cell
        // Changing the column alone opens nothing, even with the grid focused. The key press that
        // follows has to do it, and it raises a single enter for 2,2.
        w.grdRates->setCol(2);
        w.seen.clear();
        QTest::keyClick(w.grdRates->grid(), key);
        EXPECT_EQ(w.seen, QStringList{QStringLiteral("enter 2,2")});
        ASSERT_TRUE(w.grdRates->isEditing());
        EXPECT_TRUE(w.grdRates->editor()->hasFocus());
        EXPECT_EQ(w.grdRates->TextEntry(), QStringLiteral("120"));
        EXPECT_EQ(w.grdRates->editor()->selectedText(), QStringLiteral("120"));
        EXPECT_EQ(w.grdRates->GetText(2, 2), QStringLiteral("120"));
        // The key that opened the editor was used up by opening it. Only this second one acts on
        // the text, and it clears all of 120 because the whole of it is selected.
        QTest::keyClick(w.grdRates->editor(), Qt::Key_Delete);
        EXPECT_EQ(w.grdRates->TextEntry(), QString());
    }
}

// Every way the editor opens on a cell holding a value leaves that value selected whole, so the
// first key typed replaces it, in a text, a number and a "..." column alike. A Tab used to open
// the next cell's editor with nothing selected: the typing went after the value.
TEST_F(GridEntryTest, EveryWayTheEditorOpensTheFirstKeyTypedReplacesTheCell)
{
    // The expected text shows that the typing replaced the value and was filtered: icu typed over
    // WARD A has to give ICU. Without the selection, 455.09 typed in a cell holding 1468 would
    // give 1468455.09.
    struct Column {
        int col;
        QString proposed;
        QString typed;
        QString written;
    };
    const QList<Column> columns = {
        {1, "WARD A", "icu", "ICU"},
        {2, "1468", "455.09", "455.09"},
        {3, "1468", "455.09", "455.09"},   // with its "..." button
    };
    // Each way leaves the editor open on row 2 of the column; the cell before it is the one the
    // advance comes from.
    using Way = std::function<void(frmRates&, int col)>;
    // The cell from which an advance arrives at row 2 of the column. For column 2 or 3 it is the
    // cell to the left. For column 1 it is 1,3, the last cell of the row above, so that case also
    // covers the step to a new row.
    const auto before = [](frmRates& w, int col) { enter(w, col > 1 ? 2 : 1, col > 1 ? col - 1 : 3); };
    struct Opening {
        const char* way;
        Way open;
        bool onGrid = false;   // the grid keeps the focus: the first key typed opens the editor
    };
    const QList<Opening> ways = {
        {"Enter in the cell before", [&](frmRates& w, int col) { before(w, col); QTest::keyClick(w.grdRates->editor(), Qt::Key_Return); }},
        {"Tab in the cell before", [&](frmRates& w, int col) { before(w, col); QTest::keyClick(w.grdRates->editor(), Qt::Key_Tab); }},
        {"Down from the row above", [](frmRates& w, int col) { enter(w, 1, col); QTest::keyClick(w.grdRates->editor(), Qt::Key_Down); }},
        {"a click from another box", [](frmRates& w, int col) { w.txtAfter->setFocus(); clickCell(w.grdRates->grid(), 2, col); }},
        {"a click from another cell", [&](frmRates& w, int col) { before(w, col); clickCell(w.grdRates->grid(), 2, col); }},
        {"the first Tab into the grid", [](frmRates& w, int col) {
             // Row and column are set before the focus moves, because coming into the grid opens
             // the editor on whatever cell is current.
             w.grdRates->setRow(2);
             w.grdRates->setCol(col);
             w.txtBefore->setFocus();
             QTest::keyClick(w.txtBefore, Qt::Key_Tab);
         }},
        {"a character typed on the grid", [](frmRates& w, int col) {
             w.grdRates->grid()->setFocus();   // its first focus opens the editor: put away again
             w.txtAfter->setFocus();
             w.grdRates->setRow(2);
             w.grdRates->setCol(col);
             w.grdRates->grid()->setFocus();
             ASSERT_FALSE(w.grdRates->isEditing());
         }, true},
    };
    for (const Opening& o : ways) {
        for (const Column& c : columns) {
            [&] {   // a failed ASSERT ends this case only
                SCOPED_TRACE(QStringLiteral("%1, column %2").arg(QLatin1String(o.way)).arg(c.col).toStdString());
                frmRates w;
                showActive(w);
                w.grdRates->SetColumnFilter(1, 1);
                w.grdRates->SetColumnFilter(2, 2);
                w.grdRates->SetColumnFilter(3, 2);
                w.grdRates->SetColumnBrowse(3, true);
                // Both rows are filled, since some ways start in row 1 and pass through it. A
                // value there also shows that the selected text belongs to the new cell and is not
                // left over from the old one.
                for (int row = 1; row <= 2; ++row)
                    for (const Column& p : columns) w.grdRates->SetText(row, p.col, p.proposed);
                o.open(w, c.col);
                if (!o.onGrid) {
                    ASSERT_EQ(w.grdRates->editRow(), 2);
                    ASSERT_EQ(w.grdRates->editCol(), c.col);
                    ASSERT_TRUE(w.grdRates->editor()->hasFocus());
                    EXPECT_EQ(w.grdRates->editor()->selectedText(), c.proposed);
                }
                // The focused widget is looked up again for each character. When the grid has the
                // focus, the first character goes to it and opens the editor, which takes the
                // focus, so the second must go to the editor. Sending the whole string to one
                // widget would miss that change.
                for (const QChar ch : c.typed) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
                ASSERT_EQ(w.grdRates->editCol(), c.col);
                EXPECT_EQ(w.grdRates->TextEntry(), c.written);
                QTest::keyClick(w.grdRates->editor(), Qt::Key_Return);
                EXPECT_EQ(w.grdRates->GetText(2, c.col), c.written);
            }();
        }
    }
    // The "..." button opens the editor again on what its lookup wrote.
    frmRates w;
    showActive(w);
    w.grdRates->SetColumnBrowse(1, true);
    enter(w, 1, 1);
    w.grdRates->findChild<QToolButton*>(QStringLiteral("cmdEntry"))->click();
    EXPECT_EQ(w.grdRates->editor()->selectedText(), QStringLiteral("WARD A"));
    QTest::keyClicks(w.grdRates->editor(), QStringLiteral("ICU"));
    EXPECT_EQ(w.grdRates->TextEntry(), QStringLiteral("ICU"));
}

TEST_F(GridEntryTest, TheBrowseButtonCommitsRaisesBrowseAndShowsTheCell)
{
    frmRates w;
    showActive(w);
    w.grdRates->SetColumnBrowse(1, true);
    enter(w, 1, 1);
    auto* button = w.grdRates->findChild<QToolButton*>(QStringLiteral("cmdEntry"));
    ASSERT_TRUE(button && button->isVisible());
    // With a button in the cell the editor gives up room for it: its right edge must not pass the
    // button's left edge, or it would cover the button.
    EXPECT_LE(w.grdRates->editor()->geometry().right(), button->geometry().left());
    QTest::keyClicks(w.grdRates->editor(), QStringLiteral("WA"));
    w.seen.clear();
    button->click();
    // The typed text is committed before the lookup starts, so a browse handler finds WA in the
    // cell. The enter at the end is the editor opening again, now on what the handler wrote.
    EXPECT_EQ(w.seen, (QStringList{"validate 1,1 'WA'", "after", "browse", "enter 1,1"}));
    EXPECT_EQ(w.grdRates->TextEntry(), QStringLiteral("WARD A"));
    EXPECT_TRUE(w.grdRates->editor()->hasFocus());
}

TEST_F(GridEntryTest, RowsAreRemovedInsertedAndNumbered)
{
    frmRates w;
    w.grdRates->setRows(4);
    // A # in the corner cell makes the control number its rows in column 0. The test writes no
    // numbers itself, yet row 3 reads 3 afterwards.
    w.grdRates->SetText(0, 0, QStringLiteral("#"));
    for (int r = 1; r < 4; ++r) w.grdRates->SetText(r, 1, QStringLiteral("ROOM %1").arg(r));
    EXPECT_EQ(w.grdRates->GetText(3, 0), QStringLiteral("3"));

    // The rows below move up and are numbered anew: ROOM 2 is now in row 1 and has the number 1.
    // InsertRow below behaves otherwise, moving the texts down without numbering the added last
    // row.
    w.grdRates->RemoveRow(1);
    EXPECT_EQ(w.grdRates->Rows(), 3);
    EXPECT_EQ(w.grdRates->GetText(1, 1), QStringLiteral("ROOM 2"));
    EXPECT_EQ(w.grdRates->GetText(1, 0), QStringLiteral("1"));
    EXPECT_EQ(w.grdRates->GetText(2, 0), QStringLiteral("2"));

    w.grdRates->InsertRow(1);
    EXPECT_EQ(w.grdRates->Rows(), 4);
    EXPECT_EQ(w.grdRates->GetText(1, 1), QString());
    EXPECT_EQ(w.grdRates->GetText(2, 1), QStringLiteral("ROOM 2"));
    EXPECT_EQ(w.grdRates->GetText(3, 1), QStringLiteral("ROOM 3"));
    EXPECT_EQ(w.grdRates->GetText(3, 0), QString());   // the numbers stay where they were

    // The window's way to empty the grid: two rows, then row 1 removed, which empties it.
    w.grdRates->setRows(2);
    // With one data row left, removal clears its texts and keeps the row, so the count stays at
    // two. A row number beyond the grid, as in the next call but two, throws an AppError.
    w.grdRates->RemoveRow(1);
    EXPECT_EQ(w.grdRates->Rows(), 2);
    EXPECT_EQ(w.grdRates->GetText(1, 1), QString());
    EXPECT_THROW(w.grdRates->RemoveRow(5), AppError);
}

TEST_F(GridEntryTest, RowColoursOnlyForDataRows)
{
    frmRates w;
    const QColor pink(255, 200, 200);
    // Row 0 is the heading and row 3 is one past the last of three rows, so neither call may take
    // effect or fail. They come before the valid call, and row 1 is checked as well to show that
    // the colour did not spread.
    w.grdRates->SetRowBackColor(0, pink);
    w.grdRates->SetRowBackColor(3, pink);
    w.grdRates->SetRowBackColor(2, pink);
    EXPECT_EQ(w.grdRates->grid()->CellBackColor(2, 1), pink);
    EXPECT_EQ(w.grdRates->grid()->CellBackColor(2, 3), pink);
    EXPECT_NE(w.grdRates->grid()->CellBackColor(1, 1), pink);
    // Colouring moves the current cell to the last column of the coloured row. Code that colours
    // rows while the user is entering data has to put Row and Col back itself.
    EXPECT_EQ(w.grdRates->Row(), 2);
    EXPECT_EQ(w.grdRates->Col(), 3);
}

TEST_F(GridEntryTest, NextAndPreviousColumnSteerTheAdvance)
{
    frmRates w;
    showActive(w);
    w.grdRates->setCols(6);
    w.grdRates->SetColumnLock(3, true);
    struct Case {
        bool next;
        int index;
        int col;
    };
    // The index given is the first column tried, and a locked one is passed over in the direction
    // asked for. Next 3 goes on to 4 because 3 is locked, next 5 takes 5 itself, and previous 3
    // goes back to 2. All cases share one window, so enter() puts the editor back at 1,1 each
    // time.
    for (const Case& c : {Case{true, 3, 4}, Case{true, 5, 5}, Case{false, 3, 2}}) {
        enter(w, 1, 1);
        if (c.next) w.grdRates->SetNextColumn(c.index);
        else w.grdRates->SetPrevColumn(c.index);
        QTest::keyClick(w.grdRates->editor(), Qt::Key_Return);
        EXPECT_EQ(w.grdRates->Col(), c.col) << (c.next ? "next " : "previous ") << c.index;
    }
}

TEST_F(GridEntryTest, AFreshGridStartsAtItsFirstEntryCell)
{
    frmRates rates;
    showActive(rates);
    rates.grdRates->grid()->setFocus();
    EXPECT_EQ(rates.grdRates->editRow(), 1);
    EXPECT_EQ(rates.grdRates->editCol(), 1);   // past the fixed column
    frmLines lines;
    showActive(lines);
    lines.geList->SetFocus();
    EXPECT_EQ(lines.geList->editRow(), 1);
    EXPECT_EQ(lines.geList->editCol(), 0);
}

TEST_F(GridEntryTest, EntryWindowsLeaveEnterToTheGrid)
{
    // With entry keys on, the window itself turns letters into capitals and drops the apostrophe:
    // ward's becomes WARDS, although the column has no filter. Enter must still be left to the
    // grid, or the focus would go to the next box and not to the next cell.
    frmRates w(true);
    showActive(w);
    w.grdRates->setRow(1);
    w.grdRates->setCol(1);
    w.grdRates->grid()->setFocus();
    ASSERT_TRUE(w.grdRates->editor()->hasFocus());
    QTest::keyClicks(w.grdRates->editor(), QStringLiteral("ward's"));
    EXPECT_EQ(w.grdRates->TextEntry(), QStringLiteral("WARDS"));
    QTest::keyClick(w.grdRates->editor(), Qt::Key_Return);
    EXPECT_EQ(w.grdRates->GetText(1, 1), QStringLiteral("WARDS"));
    EXPECT_EQ(w.grdRates->Col(), 2);
    EXPECT_TRUE(w.grdRates->editor()->hasFocus());
    // A Tab sent by a window (the form's tab order holds the grid) leads from the editor to the grid.
    QTest::keyClicks(w.grdRates->editor(), QStringLiteral("1"));
    // The move has to commit as Enter does: the 1 arrives in column 2 and the editor opens at
    // column 3. A true result says that the focus found somewhere to go.
    ASSERT_TRUE(ui::focusNextField(w.grdRates->editor()));
    EXPECT_EQ(w.grdRates->GetText(1, 2), QStringLiteral("1"));
    EXPECT_EQ(w.grdRates->Col(), 3);
    EXPECT_TRUE(w.grdRates->editor()->hasFocus());
}

TEST_F(GridEntryTest, HandlersWithOtherArgumentsAreRefusedWhenTheWindowIsBuilt)
{
    frmMistyped w;
    EXPECT_THROW(w.wire(), AppError);

    // The same check on a grid without a window, as handlers can also be attached by code. An
    // argument of the wrong type and an event name the grid does not know both throw, and only the
    // exact pair is taken.
    ui::ctlGrid g;
    g.setObjectName(QStringLiteral("grdRates"));
    EXPECT_THROW(g.on(QStringLiteral("ValidateEntry"), [](int&) {}), AppError);
    EXPECT_THROW(g.on(QStringLiteral("Validate"), [](bool&) {}), AppError);
    EXPECT_NO_THROW(g.on(QStringLiteral("ValidateEntry"), [](bool&) {}));
}

// ---------------------------------------------------------------- GridEntry

TEST_F(GridEntryTest, LinesAreWrittenAsTypedAndTheTotalFollows)
{
    frmLines w;
    showActive(w);
    w.geList->SetColEntryKind(2, 3);
    w.geList->SetColEntryKind(3, 2);
    w.geList->SetColLocked(4, true);
    w.geList->setCurrentRow(1);
    w.geList->setCurrentCol(2);
    w.geList->SetFocus();
    ASSERT_TRUE(w.geList->isEditing());
    w.seen.clear();
    QTest::keyClicks(w.geList->editor(), QStringLiteral("1x2.5"));   // a whole number: no point
    EXPECT_EQ(w.geList->CellText(1, 2), QStringLiteral("125"));
    // A refused key raises no change: five keys were typed, x and the point were dropped, and
    // three events remain. Each event already finds the new text in the cell, which is what lets a
    // handler calculate from the cells.
    EXPECT_EQ(w.seen, (QStringList{"change '1' cell '1'", "change '12' cell '12'", "change '125' cell '125'"}));
    QTest::keyClick(w.geList->editor(), Qt::Key_Return);
    EXPECT_EQ(w.geList->CurrentCol(), 3);
    QTest::keyClicks(w.geList->editor(), QStringLiteral("2.5.0-"));
    EXPECT_EQ(w.geList->EditText(), QStringLiteral("2.50-"));
    // The minus is let through while typing, and 2.50- is no number, so the total is blank at this
    // point. The Backspace is a change like any other and the total comes back as 125 times 2.50.
    QTest::keyClick(w.geList->editor(), Qt::Key_Backspace);
    EXPECT_EQ(w.geList->CellText(1, 4), QStringLiteral("312.50"));
}

// As in the rate grids, every way the editor comes to a cell holding a value leaves that value
// selected whole: the first key typed replaces it, and the line's total follows the new value.
// A Tab from the quantity used to leave the cost unselected: 1468 typed over became 1468455.09.
TEST_F(GridEntryTest, EveryWayTheEditorComesToALineCellTheFirstKeyTypedReplacesIt)
{
    // The totals follow from 5 times 1468, which is 7340.00. A new name leaves it alone, a
    // quantity of 12 makes it 17616.00, and a cost of 455.09 makes it 2275.45. A wrong total would
    // show that a key was appended or that its change was not raised.
    struct Column {
        int col;
        QString proposed;
        QString typed;
        QString total;
    };
    const QList<Column> columns = {
        {1, "AMOXICILLIN", "PARACETAMOL", "7340.00"},
        {2, "5", "12", "17616.00"},        // with up and down buttons
        {3, "1468", "455.09", "2275.45"},  // with its "..." button
    };
    using Way = std::function<void(frmLines&, int col)>;
    const auto at = [](frmLines& w, int row, int col) {
        w.geList->setCurrentRow(row);
        w.geList->setCurrentCol(col);
        w.geList->SetFocus();
    };
    struct Opening {
        const char* way;
        Way open;
        bool onGrid = false;   // the grid keeps the focus: the first key typed opens the editor
    };
    const QList<Opening> ways = {
        {"Enter in the cell before", [&](frmLines& w, int col) { at(w, 2, col - 1); QTest::keyClick(w.geList->editor(), Qt::Key_Return); }},
        {"Tab in the cell before", [&](frmLines& w, int col) { at(w, 2, col - 1); QTest::keyClick(w.geList->editor(), Qt::Key_Tab); }},
        {"a window's Tab on Enter", [&](frmLines& w, int col) {
             w.tabOnEnter = true;
             at(w, 2, col - 1);
             QTest::keyClick(w.geList->editor(), Qt::Key_Return);
         }},
        {"Down from the line above", [&](frmLines& w, int col) { at(w, 1, col); QTest::keyClick(w.geList->editor(), Qt::Key_Down); }},
        {"a click from another box", [](frmLines& w, int col) { w.txtRemarks->setFocus(); clickCell(w.geList->grid(), 2, col); }},
        {"a click from another cell", [&](frmLines& w, int col) { at(w, 2, col - 1); clickCell(w.geList->grid(), 2, col); }},
        {"Shift+Tab back into the grid", [](frmLines& w, int col) {
             // The focus is taken out of the grid before the cell is chosen, so that the editor is
             // opened by Shift+Tab coming back in and not by an earlier visit.
             w.txtRemarks->setFocus();
             w.geList->setCurrentRow(2);
             w.geList->setCurrentCol(col);
             QTest::keyClick(w.txtRemarks, Qt::Key_Backtab);
         }},
        {"a character typed on the grid", [&](frmLines& w, int col) {
             at(w, 2, col);
             // Closes the editor but leaves the focus on the grid, so the first character has to
             // open the editor itself.
             w.geList->ShowEditor(false);
             ASSERT_TRUE(w.geList->grid()->hasFocus());
         }, true},
    };
    for (const Opening& o : ways) {
        for (const Column& c : columns) {
            [&] {   // a failed ASSERT ends this case only
                SCOPED_TRACE(QStringLiteral("%1, column %2").arg(QLatin1String(o.way)).arg(c.col).toStdString());
                frmLines w;
                showActive(w);
                w.geList->SetColEntryKind(2, 3);
                w.geList->SetColButton(2, 2);
                w.geList->SetColEntryKind(3, 2);
                w.geList->SetColButton(3, 1);
                w.geList->SetColLocked(4, true);
                for (int row = 1; row <= 2; ++row) {
                    w.geList->setCellText(row, 0, QStringLiteral("AMOX500"));
                    for (const Column& p : columns) w.geList->setCellText(row, p.col, p.proposed);
                    // The total is written outright because the change handler calculates it for
                    // the current row alone, and both rows need a starting value.
                    w.geList->setCellText(row, 4, QStringLiteral("7340.00"));
                }
                o.open(w, c.col);
                if (!o.onGrid) {
                    ASSERT_EQ(w.geList->editRow(), 2);
                    ASSERT_EQ(w.geList->editCol(), c.col);
                    ASSERT_TRUE(w.geList->editor()->hasFocus());
                    EXPECT_EQ(w.geList->editor()->selectedText(), c.proposed);
                }
                for (const QChar ch : c.typed) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
                ASSERT_EQ(w.geList->editCol(), c.col);
                // Compared without a commit: this control writes each key into the cell at once,
                // where the rate grid waits until the cell is left.
                EXPECT_EQ(w.geList->CellText(2, c.col), c.typed);
                EXPECT_EQ(w.geList->CellText(2, 4), c.total);
            }();
        }
    }
}

// A cell that holds a number its column shows in a format of its own: the editor takes the
// number, and left as it opened it writes nothing back, so the cell keeps the number and its look.
TEST_F(GridEntryTest, AnEditorLeftUnchangedWritesNothingBack)
{
    frmLines w;
    showActive(w);
    // The formatter gives only real numbers two decimals and shows anything else as it is. The
    // cell can therefore show 2.00 while it holds 2.005, which lets the test tell the shown text
    // from the value.
    w.geList->grid()->gridModel()->setFormatter(3, [](const QVariant& v) {
        return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : ui::GridModel::displayText(v);
    });
    w.geList->grid()->setCellValue(1, 3, 2.005);
    w.geList->setCurrentRow(1);
    w.geList->setCurrentCol(3);
    w.geList->SetFocus();
    ASSERT_TRUE(w.geList->isEditing());
    EXPECT_EQ(w.geList->editor()->text(), QStringLiteral("2.005"));
    QTest::keyClick(w.geList->editor(), Qt::Key_Return);   // on to the next cell
    // The type is the real check. Had the untouched editor written its text back, the cell would
    // hold a string, and the formatter would no longer give it two decimals.
    EXPECT_EQ(w.geList->grid()->CellValue(1, 3).typeId(), QMetaType::Double);
    EXPECT_EQ(w.geList->TextMatrix(1, 3), QStringLiteral("2.00"));
    // Typed over, the cell holds the text typed.
    w.geList->setCurrentCol(3);
    w.geList->SetFocus();
    w.geList->editor()->selectAll();
    QTest::keyClicks(w.geList->editor(), QStringLiteral("2.5"));
    QTest::keyClick(w.geList->editor(), Qt::Key_Return);
    EXPECT_EQ(w.geList->grid()->CellValue(1, 3), QVariant(QStringLiteral("2.5")));
}

TEST_F(GridEntryTest, EnterRaisesKeyDownFirstAndTheWindowMayRedirectTheMove)
{
    frmLines w;
    showActive(w);
    w.geList->setCurrentRow(1);
    w.geList->setCurrentCol(0);
    w.geList->SetFocus();
    w.seen.clear();
    w.jumpTo = 3;
    QTest::keyClicks(w.geList->editor(), QStringLiteral("A"));
    QTest::keyClick(w.geList->editor(), Qt::Key_Return);
    // The order of an Enter: the key event first, while the cell can still be edited, then the
    // validation, then the entry into the next cell. The jump to column 3 is made inside that last
    // event, and it logs no second enter.
    EXPECT_EQ(w.seen, (QStringList{"change 'A' cell 'A'", "txtKeyDown enter 0", "validate 'A'", "enter 1,1"}));
    EXPECT_EQ(w.geList->CurrentCol(), 3);
    EXPECT_EQ(w.geList->editCol(), 3);
    EXPECT_TRUE(w.geList->editor()->hasFocus());
}

TEST_F(GridEntryTest, AWindowSendingATabOnEnterMovesOneCell)
{
    frmLines w;
    showActive(w);
    w.tabOnEnter = true;
    w.geList->setCurrentRow(1);
    w.geList->setCurrentCol(0);
    w.geList->SetFocus();
    QTest::keyClicks(w.geList->editor(), QStringLiteral("A"));
    QTest::keyClick(w.geList->editor(), Qt::Key_Return);
    // The window's Tab has already moved the editor by one cell. If the same Enter were then also
    // handled by the grid, the editor would end up in column 2.
    EXPECT_EQ(w.geList->CurrentCol(), 1);
    EXPECT_EQ(w.geList->CellText(1, 0), QStringLiteral("A"));
    EXPECT_TRUE(w.geList->editor()->hasFocus());
}

TEST_F(GridEntryTest, LockedCellsShowTheirTextReadOnlyAndReportTheirKeys)
{
    frmLines w;
    showActive(w);
    w.geList->SetColLocked(1, true);
    w.geList->SetRowLock(2, true);
    w.geList->setCellText(1, 1, QStringLiteral("PARACETAMOL"));
    w.geList->setCurrentRow(1);
    w.geList->setCurrentCol(1);
    w.geList->SetFocus();
    // Unlike the rate grid, this control opens its editor on a locked cell too, only read-only, so
    // the text can be read there and the keys have somewhere to go.
    ASSERT_TRUE(w.geList->isEditing());
    EXPECT_TRUE(w.geList->editor()->isReadOnly());
    EXPECT_EQ(w.geList->EditText(), QStringLiteral("PARACETAMOL"));
    w.seen.clear();
    QTest::keyClicks(w.geList->editor(), QStringLiteral("x"));
    EXPECT_EQ(w.geList->CellText(1, 1), QStringLiteral("PARACETAMOL"));
    // The value is the code of the X key, 88, and not that of the small letter typed. No change is
    // raised, since nothing reached the cell.
    EXPECT_EQ(w.seen, (QStringList{"KeyDown 88"}));
    QTest::keyClick(w.geList->editor(), Qt::Key_Return);   // no validation of a locked cell
    EXPECT_EQ(w.geList->CurrentCol(), 2);
    // A locked row: read-only, and the advance passes over it.
    w.geList->setCurrentRow(2);
    EXPECT_TRUE(w.geList->editor()->isReadOnly());
}

TEST_F(GridEntryTest, ARefusedEntryKeepsTheEditorAndItsText)
{
    frmLines w;
    showActive(w);
    w.geList->setCurrentRow(1);
    w.geList->setCurrentCol(2);
    w.geList->SetFocus();
    w.refuse = true;
    QTest::keyClicks(w.geList->editor(), QStringLiteral("999"));
    QTest::keyClick(w.geList->editor(), Qt::Key_Return);
    EXPECT_EQ(w.geList->CurrentCol(), 2);
    EXPECT_TRUE(w.geList->editor()->hasFocus());
    // A refusal holds against each way out: Enter, the focus going to another box, and a click on
    // another cell. After the attempt by focus the text is selected whole, so the next key would
    // replace the 999.
    w.txtRemarks->setFocus();
    EXPECT_TRUE(w.geList->editor()->hasFocus());
    EXPECT_EQ(w.geList->editor()->selectedText(), QStringLiteral("999"));   // the focus back in it
    clickCell(w.geList->grid(), 2, 3);
    EXPECT_EQ(w.geList->CurrentRow(), 1);
    EXPECT_EQ(w.geList->EditText(), QStringLiteral("999"));
    w.refuse = false;
    w.txtRemarks->setFocus();
    EXPECT_TRUE(w.txtRemarks->hasFocus());
    EXPECT_FALSE(w.geList->isEditing());
}

// A button pressed by its access key with a cell being typed takes the focus first, as a mouse
// click does: the cell's check runs, and a refusal keeps the editor and leaves the button unclicked.
TEST_F(GridEntryTest, AButtonPressedByItsAccessKeyLetsTheCellBeingTypedCheckFirst)
{
    frmLines w;
    showActive(w);
    w.geList->setCurrentRow(1);
    w.geList->setCurrentCol(2);
    w.geList->SetFocus();
    w.refuse = true;
    QTest::keyClicks(w.geList->editor(), QStringLiteral("999"));
    w.seen.clear();
    QTest::keyClick(w.geList->editor(), Qt::Key_S, Qt::AltModifier);
    QTest::qWait(300);   // a button clicked by its key clicks after a short delay
    // The wait above is what gives this check its meaning: the click would come late, so without
    // the pause the missing save would prove nothing.
    EXPECT_EQ(w.seen, QStringList{QStringLiteral("validate '999'")});
    EXPECT_TRUE(w.geList->editor()->hasFocus());

    w.refuse = false;
    w.seen.clear();
    QTest::keyClick(w.geList->editor(), Qt::Key_S, Qt::AltModifier);
    QTest::qWait(300);
    // Once the check passes, the same key press goes on to click the button, and the save handler
    // finds the 999 in the cell. No second Alt+S is needed.
    EXPECT_EQ(w.seen, (QStringList{"validate '999'", "save '999'"}));
    EXPECT_TRUE(w.cmdSave->hasFocus());
}

TEST_F(GridEntryTest, RowsAreAddedOnlyWhereTheWindowAllowsIt)
{
    for (bool allow : {false, true}) {
        frmLines w;
        showActive(w);
        w.geList->SetAllowNewRow(allow);
        // Row 2, column 4 is the last cell, so Enter has nowhere to go inside the grid. With new
        // rows allowed it continues at 3,0; without, it stays where it is and the row count stays
        // at three.
        w.geList->setCurrentRow(2);
        w.geList->setCurrentCol(4);
        w.geList->SetFocus();
        QTest::keyClick(w.geList->editor(), Qt::Key_Return);
        EXPECT_EQ(w.geList->RowCount(), allow ? 4 : 3);
        EXPECT_EQ(w.geList->CurrentRow(), allow ? 3 : 2);
        EXPECT_EQ(w.geList->CurrentCol(), allow ? 0 : 4);
    }
}

TEST_F(GridEntryTest, CellButtonsRaiseTheirEventsWithTheEditorOpen)
{
    frmLines w;
    showActive(w);
    // The second argument chooses the buttons of the column: 1 is the single one named cmdEntry, 2
    // is the pair cmdUp and cmdDown. They follow the current cell, so going to column 2 hides the
    // first and shows the pair.
    w.geList->SetColButton(0, 1);
    w.geList->SetColButton(2, 2);
    w.geList->setCurrentRow(1);
    w.geList->setCurrentCol(0);
    w.geList->SetFocus();
    auto* browse = w.geList->findChild<QToolButton*>(QStringLiteral("cmdEntry"));
    ASSERT_TRUE(browse && browse->isVisible());
    w.seen.clear();
    browse->click();
    EXPECT_EQ(w.seen, (QStringList{"button 0"}));
    EXPECT_EQ(w.geList->EditText(), QStringLiteral("AMOX500"));
    EXPECT_TRUE(w.geList->editor()->hasFocus());

    w.geList->setCurrentCol(2);
    auto* up = w.geList->findChild<QToolButton*>(QStringLiteral("cmdUp"));
    auto* down = w.geList->findChild<QToolButton*>(QStringLiteral("cmdDown"));
    ASSERT_TRUE(up->isVisible() && down->isVisible());
    EXPECT_FALSE(browse->isVisible());
    // The empty cell counts as 0: up, up and down give 1. Two more clicks down would give -1, but
    // the count stops at 0.
    up->click();
    up->click();
    down->click();
    EXPECT_EQ(w.geList->CellText(1, 2), QStringLiteral("1"));
    down->click();
    down->click();
    EXPECT_EQ(w.geList->CellText(1, 2), QStringLiteral("0"));
}

TEST_F(GridEntryTest, ALockedCellWithASearchTakesTypingAsTheSearchOfItsButton)
{
    frmLines w(true);
    showActive(w);
    w.geList->SetColLocked(0, true);
    w.geList->SetColEntryKind(0, 1);
    w.geList->SetColButton(0, 1);
    // The search setting makes a locked cell accept typing without giving up its lock: the keys
    // stay in the editor and the cell keeps PARA500. A change of the cell can come only from the
    // button's handler, which reads the typed AMOX.
    w.geList->SetColSearch(0, true);
    w.geList->setCellText(1, 0, QStringLiteral("PARA500"));
    clickCell(w.geList->grid(), 1, 0);
    ASSERT_TRUE(w.geList->editor()->hasFocus());
    EXPECT_FALSE(w.geList->editor()->isReadOnly());
    // The first key replaces what the cell shows, as in a spreadsheet; the cell keeps its code.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("amox"));
    EXPECT_EQ(w.geList->EditText(), QStringLiteral("AMOX"));
    EXPECT_EQ(w.geList->CellText(1, 0), QStringLiteral("PARA500"));
    w.geList->findChild<QToolButton*>(QStringLiteral("cmdEntry"))->click();
    EXPECT_EQ(w.searched, QStringLiteral("AMOX"));
    EXPECT_EQ(w.geList->CellText(1, 0), QStringLiteral("AMOX500"));   // what the pick wrote
    EXPECT_EQ(w.geList->EditText(), QStringLiteral("AMOX500"));
    // A search left without a pick goes; the cell shows its code again.
    w.geList->setCurrentRow(2);
    w.geList->setCurrentCol(0);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
    w.txtRemarks->setFocus();
    EXPECT_EQ(w.geList->CellText(2, 0), QString());
    // Without its button, or on a locked row, the cell takes no typing.
    w.geList->SetColButton(0, 0);
    w.geList->setCurrentRow(1);
    w.geList->SetFocus();
    EXPECT_TRUE(w.geList->editor()->isReadOnly());
    w.geList->SetColButton(0, 1);
    w.geList->SetRowLock(1, true);
    EXPECT_TRUE(w.geList->editor()->isReadOnly());
}

TEST_F(GridEntryTest, ACellEnteredWhileAPickerHasTheFocusGetsTheTypingOnReturn)
{
    frmLines w(true);
    showActive(w);
    w.geList->SetColEntryKind(2, 3);
    w.geList->setCellText(1, 2, QStringLiteral("40"));
    clickCell(w.geList->grid(), 1, 0);
    ASSERT_TRUE(w.geList->editor()->hasFocus());
    // A picker opened from the code takes the focus; the pick moves the grid to the quantity.
    QDialog picker;
    auto* search = new QLineEdit(&picker);
    picker.show();
    QApplication::setActiveWindow(&picker);
    search->setFocus();
    ASSERT_TRUE(search->hasFocus());
    // The grid's window is not the active one here, so the editor cannot take the keyboard yet.
    // The new cell has to be remembered and its editor focused when the window comes back, with
    // the 40 selected, or the typing would give 4012.
    w.geList->setCurrentCol(2);
    picker.hide();
    showActive(w);
    EXPECT_TRUE(w.geList->isEditing());
    EXPECT_EQ(w.geList->editCol(), 2);
    ASSERT_TRUE(w.geList->editor()->hasFocus());
    // What the clerk types next replaces the quantity.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
    EXPECT_EQ(w.geList->CellText(1, 2), QStringLiteral("12"));
}

TEST_F(GridEntryTest, KeysOnTheGridWithoutAnEditorAreTheGridsKeyDown)
{
    frmLines w;
    showActive(w);
    w.geList->setCurrentRow(2);
    w.geList->setCurrentCol(1);
    w.geList->SetFocus();
    w.geList->ShowEditor(false);
    ASSERT_TRUE(w.geList->grid()->hasFocus());
    w.seen.clear();
    QTest::keyClick(w.geList->grid(), Qt::Key_Space);
    // Only the first entry is compared, so whatever opening the editor may log after it does not
    // matter. 32 is the code of the space key, and the event comes before the editor is there.
    EXPECT_EQ(w.seen.first(), QStringLiteral("KeyDown 32"));
    EXPECT_TRUE(w.geList->isEditing());   // and the key opened the editor
}

TEST_F(GridEntryTest, APictureSitsBesideTheCellsText)
{
    frmLines w;
    w.geList->setCurrentRow(2);
    w.geList->setCurrentCol(0);
    w.geList->setCellText(2, 0, QStringLiteral("+"));
    QPixmap mark(12, 12);
    mark.fill(Qt::darkGreen);
    // The picture goes to the current cell, which is why row and column are set first. Grid row 2
    // is model row 1, below the heading, and the text of the cell has to stay readable beside the
    // picture.
    w.geList->setCellPicture(QIcon(mark));
    const QModelIndex cell = w.geList->grid()->gridModel()->index(1, 0);
    EXPECT_FALSE(cell.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(cell.data(Qt::DisplayRole).toString(), QStringLiteral("+"));
    // An empty icon takes the picture away altogether: the model then answers with no value at
    // all, so no room is kept for an icon.
    w.geList->setCellPicture(QIcon());
    EXPECT_FALSE(cell.data(Qt::DecorationRole).isValid());
}

TEST_F(GridEntryTest, ResetGridEmptiesRowsTextsAndSettings)
{
    frmLines w;
    w.geList->SetColLocked(1, true);
    w.geList->SetColEntryKind(2, 3);
    w.geList->setCellText(1, 1, QStringLiteral("X"));
    w.geList->ResetGrid();
    // Only the heading row is left, and its texts are gone too. The lock is lifted and the
    // editor's length limit is QLineEdit's default again, so a window has to set up its columns
    // anew after a reset.
    EXPECT_EQ(w.geList->RowCount(), 1);
    EXPECT_EQ(w.geList->CellText(0, 1), QString());
    EXPECT_FALSE(w.geList->columnLocked(1));
    EXPECT_EQ(w.geList->editor()->maxLength(), 32767);
    // Adding a row back checks that the old X was really dropped and was not just out of sight
    // beyond the row count.
    w.geList->setRowCount(2);
    EXPECT_EQ(w.geList->CellText(1, 1), QString());
}

} // namespace

#include "GridEntryTest.moc"
#include "support/QStringPrinter.h"
