/*
 * Searches codes of one lookup type and lets the user take one from the grid. The type must be set
 * before Form_Load, which uses it for the caption and then starts the first search; SearchData
 * uses it again for the query and columns. Button, key and double-click handlers pass to the
 * shared lookup half, directly or through cmdOptions_Click.
 */
#include "mainwindow/frmLookup.h"

#include "AppError.h"
#include "server/procs/records/LookupProcs.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Guard.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmLookup)

frmLookup::frmLookup(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    setUpLookup(this, txtSearch, cmdSearch, grdLookup, {cmdOptions_0, cmdOptions_1});
    wireHandlers();
    // SE&LECT is the cancel button: Esc selects the current row (nothing while it is disabled).
    setEscapeButton(cmdOptions_1);
}

void frmLookup::Form_Load()
{
    line(100);
    startLoad();
    setWindowTitle(codeLookupCaption(m_lookupType));
    searchAsLoaded();
}

void frmLookup::Form_Activate()
{
    txtSearch->setFocus();
}

bool frmLookup::SearchData(const QString& text)
{
    try {
        db::Connection& c = modInventory::Connection();
        db::Savepoint savepoint(&c);
        const db::Rows rows = sp_Inv_CodeLookup(c, m_lookupType, text);
        grdLookup->bind(rows, codeLookupCaptions(m_lookupType));
        const bool found = showFound(rows);
        grdLookup->setColWidth(0, ui::FlexGrid::twips(5000));
        // Row 1 is the first match, chosen even for an empty search text, unlike in the item list.
        if (found) grdLookup->setRow(1);
        return found;
    } catch (const ui::ProgramEnded&) {
        // Rethrown ahead of the general handler, which would turn it into a message and a false
        // result.
        throw;
    } catch (const TransactionAbandoned&) {
        throw;
    } catch (const std::exception& e) {
        ui::MsgBox(ui::describe(e));
        return false;
    }
}

void frmLookup::cmdSearch_Click()
{
    searchTyped();
}

void frmLookup::cmdOptions_Click(int Index)
{
    choose(Index);
}

QString frmLookup::chosenCode(int row)
{
    // The code stands in column 1, not in the widened column 0.
    grdLookup->setCol(1);
    return grdLookup->TextMatrix(row, 1);
}

void frmLookup::grdLookup_DblClick()
{
    cmdOptions_Click(1);
}

void frmLookup::grdLookup_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    listKeyDown(KeyCode);
}

void frmLookup::txtSearch_KeyPress(int& KeyAscii)
{
    searchKeyPress(KeyAscii);
}

void frmLookup::txtSearch_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    // A disabled list leaves the key untouched; otherwise the caller gets 0 back.
    if (KeyCode == 40 && grdLookup->isEnabled()) {
        KeyCode = 0;
        grdLookup->setFocus();
    }
}
