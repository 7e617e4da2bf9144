#include "mainwindow/frmItemLookup.h"

#include "AppError.h"
#include "server/procs/records/LookupProcs.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Guard.h"
#include "ui/Ui.h"

INV_REGISTER_WINDOW(frmItemLookup)

namespace {
// Widths of the first six columns, in twips as the list has always had them.
constexpr int kWidths[] = {1000, 3000, 2000, 3000, 2000, 2000};
} // namespace

frmItemLookup::frmItemLookup(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    setUpLookup(this, txtSearch, cmdSearch, grdItemList, {cmdOptions_0, cmdOptions_1});
    wireHandlers();
    setEscapeButton(cmdOptions_0);   // CLOSE
}

void frmItemLookup::Form_Load()
{
    line(100);
    startLoad();
    txtLocation->setText(m_locationName);
    searchAsLoaded();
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
        // Every item of a large store takes seconds: read with progress, and a cancelled read finds nothing.
        db::Rows rows;
        try {
            const auto progress = ui::current().progress(this, QStringLiteral("the items"));
            rows = sp_Inv_ItemLookup(c, text, m_locationId, m_supplierId, isKit, progress->reader());
        } catch (const db::ReadStopped&) {
            rows.clear();
        }
        step = 104;
        grdItemList->setRedraw(false);
        grdItemList->bind(rows, itemLookupCaptions());
        const bool found = showFound(rows);
        if (found) {
            for (int i = 0; i < int(std::size(kWidths)); ++i) grdItemList->setColWidth(i, ui::FlexGrid::twips(kWidths[i]));
            grdItemList->setColAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
            grdItemList->gridModel()->setHeaderAlignment(6, Qt::AlignRight | Qt::AlignVCenter);
            // A list of every item (nothing searched for) has no row chosen: an Enter pressed
            // by habit must not take its first item.
            if (!text.trimmed().isEmpty()) grdItemList->setRow(1);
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
    searchTyped();
}

void frmItemLookup::cmdOptions_Click(int Index)
{
    line(100);
    choose(Index);
}

QString frmItemLookup::chosenCode(int row)
{
    return grdItemList->TextMatrix(row, 0);
}

void frmItemLookup::grdItemList_DblClick()
{
    cmdOptions_Click(1);
}

void frmItemLookup::grdItemList_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    line(100);
    listKeyDown(KeyCode);
}

void frmItemLookup::txtSearch_KeyPress(int& KeyAscii)
{
    searchKeyPress(KeyAscii);
}
