#include "mainwindow/frmLookup.h"

#include "AppError.h"
#include "mainwindow/SearchIcon.h"
#include "server/procs/LookupProcs.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/KeyPress.h"
#include "ui/Guard.h"
#include "ui/Ui.h"

#include <QHeaderView>

INV_REGISTER_WINDOW(frmLookup)

frmLookup::frmLookup(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    cmdOptions[0] = cmdOptions_0;
    cmdOptions[1] = cmdOptions_1;
    cmdSearch->setIcon(searchIcon(this));
    grdLookup->setSelectionByRow(true);
    grdLookup->verticalHeader()->hide();
    grdLookup->horizontalHeader()->setStretchLastSection(true);
    // Nothing to choose until a search has found rows.
    grdLookup->setEnabled(false);
    cmdOptions[1]->setEnabled(false);
    wireHandlers();
}

void frmLookup::Form_Load()
{
    line(100);
    modInventory::gvarLookupResult = QString();
    m_exactMatch = false;
    setWindowTitle(codeLookupCaption(m_lookupType));
    txtSearch->setText(m_searchString);
    line(102);
    SearchData(m_searchString);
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
        const bool found = !rows.isEmpty();
        grdLookup->setEnabled(found);
        cmdOptions[1]->setEnabled(found);
        if (rows.size() == 1) {
            m_exactMatch = true;
            m_searchString = rows.first().text(QStringLiteral("Code"));
        }
        grdLookup->setColWidth(0, ui::FlexGrid::twips(5000));
        if (found) grdLookup->setRow(1);
        return found;
    } catch (const ui::ProgramEnded&) {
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
    if (SearchData(txtSearch->text())) grdLookup->setFocus();
    else txtSearch->setFocus();
}

void frmLookup::cmdOptions_Click(int Index)
{
    if (Index == 1) {
        if (!cmdOptions[1]->isEnabled() || grdLookup->Rows() <= 1) return;
        grdLookup->setCol(1);
        modInventory::gvarLookupResult = grdLookup->TextMatrix(grdLookup->Row(), 1);
        accept();
    } else {
        reject();
    }
}

void frmLookup::grdLookup_DblClick()
{
    cmdOptions_Click(1);
}

void frmLookup::grdLookup_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == 13) {
        KeyCode = 0;
        cmdOptions_Click(1);
    } else if (KeyCode == 8) {
        KeyCode = 0;
        const QString text = txtSearch->text().trimmed();
        if (!text.isEmpty()) txtSearch->setText(text.left(text.size() - 1));
    } else if (ui::typeIntoSearch(txtSearch, KeyCode, false)) {
        KeyCode = 0;
    }
}

void frmLookup::txtSearch_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        cmdSearch_Click();
    } else if (KeyAscii >= 'a' && KeyAscii <= 'z') {
        KeyAscii = QChar(KeyAscii).toUpper().unicode();
    }
}

void frmLookup::txtSearch_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode == 40 && grdLookup->isEnabled()) {
        KeyCode = 0;
        grdLookup->setFocus();
    }
}
