#include "mainwindow/frmItemLookup.h"

#include "AppError.h"
#include "mainwindow/SearchIcon.h"
#include "server/procs/LookupProcs.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/KeyPress.h"
#include "ui/Guard.h"
#include "ui/Ui.h"

#include <QHeaderView>

INV_REGISTER_WINDOW(frmItemLookup)

namespace {
// Widths of the first six columns, in twips as the list has always had them.
constexpr int kWidths[] = {1000, 3000, 2000, 3000, 2000, 2000};
} // namespace

frmItemLookup::frmItemLookup(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    cmdOptions[0] = cmdOptions_0;
    cmdOptions[1] = cmdOptions_1;
    cmdSearch->setIcon(searchIcon(this));
    grdItemList->setSelectionByRow(true);
    grdItemList->verticalHeader()->hide();
    grdItemList->horizontalHeader()->setStretchLastSection(true);
    // Nothing to choose until a search has found rows.
    grdItemList->setEnabled(false);
    cmdOptions[1]->setEnabled(false);
    wireHandlers();
}

void frmItemLookup::Form_Load()
{
    line(100);
    modInventory::gvarLookupResult = QString();
    m_exactMatch = false;
    txtLocation->setText(m_locationName);
    txtSearch->setText(m_searchString);
    line(102);
    SearchData(m_searchString);
}

void frmItemLookup::Form_Unload()
{
    // The filters of one opening do not outlive it.
    isKit = false;
    m_supplierId.clear();
}

bool frmItemLookup::SearchData(const QString& text)
{
    int step = 100;
    try {
        db::Connection& c = m_connection ? *m_connection : modInventory::Connection();
        db::Savepoint savepoint(&c);
        step = 102;
        const db::Rows rows = sp_Inv_ItemLookup(c, text, m_locationId, m_supplierId, isKit);
        step = 104;
        grdItemList->setRedraw(false);
        grdItemList->bind(rows, itemLookupCaptions());
        const bool found = !rows.isEmpty();
        grdItemList->setEnabled(found);
        cmdOptions[1]->setEnabled(found);
        if (found) {
            if (rows.size() == 1) {
                m_exactMatch = true;
                m_searchString = rows.first().text(QStringLiteral("Code"));
            }
            for (int i = 0; i < int(std::size(kWidths)); ++i) grdItemList->setColWidth(i, ui::FlexGrid::twips(kWidths[i]));
            grdItemList->setColAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
            grdItemList->gridModel()->setHeaderAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
            grdItemList->setRow(1);
        }
        grdItemList->setRedraw(true);
        return found;
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const TransactionAbandoned&) {
        throw;
    } catch (const std::exception& e) {
        grdItemList->setRedraw(true);
        ui::showApplicationError(e, objectName(), QStringLiteral("SearchData"), step);
        return false;
    }
}

void frmItemLookup::cmdSearch_Click()
{
    line(100);
    if (SearchData(txtSearch->text())) grdItemList->setFocus();
    else txtSearch->setFocus();
}

void frmItemLookup::cmdOptions_Click(int Index)
{
    line(100);
    if (Index == 1) {
        if (!cmdOptions[1]->isEnabled() || grdItemList->Rows() <= 1) return;
        modInventory::gvarLookupResult = grdItemList->TextMatrix(grdItemList->Row(), 0);
        accept();
    } else {
        reject();
    }
}

void frmItemLookup::grdItemList_DblClick()
{
    cmdOptions_Click(1);
}

void frmItemLookup::grdItemList_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    line(100);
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

void frmItemLookup::txtSearch_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        cmdSearch_Click();
    } else if (KeyAscii >= 'a' && KeyAscii <= 'z') {
        KeyAscii = QChar(KeyAscii).toUpper().unicode();
    }
}
