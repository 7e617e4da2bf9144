/*
 * Fills a list with the suppliers the server returns for a location and a date, and hands the
 * chosen row back through the result members. The load sets the date picker and runs the query,
 * and a later change of date runs it again. OK copies the selected row and accepts the dialog.
 * Location and EP flag must be set before the load, because the query reads them and setting them
 * later does not refresh the list.
 */
#include "purchasing/frmPRSuppliers.h"

#include "server/procs/purchasing/POEntryProcs.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QFontMetrics>
#include <QHeaderView>

INV_REGISTER_WINDOW(frmPRSuppliers)

frmPRSuppliers::frmPRSuppliers(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    flexMSHRIV->setSelectionByRow(true);
    flexMSHRIV->setSelectionMode(QAbstractItemView::SingleSelection);
    wireHandlers();
}

void frmPRSuppliers::Form_Load()
{
    line(100);
    modInventory::GetServerDate();
    line(102);
    // No later month can be chosen than the current one.
    m_loading = true;
    const QDate today = QDate::currentDate();
    // Both setters can raise the picker's change handler. While m_loading is set dp_Change returns
    // at once, so the list is filled by the single call below, with the date already final.
    dp->setMaximumDate(today);
    dp->setDate(today);
    m_loading = false;
    line(104);
    LoadSuppliers();
    m_theresEntry = false;
}

void frmPRSuppliers::InitializeList()
{
    // The heading and one blank row: an empty result leaves row 1 blank, and OK refuses a row
    // without a code.
    flexMSHRIV->setRows(2);
    flexMSHRIV->setCols(4);
    flexMSHRIV->Clear();
    flexMSHRIV->setFormatString(QStringLiteral("<Code |<Supplier |<# of Items |<Due Date "));
    sizeColumns();
}

void frmPRSuppliers::sizeColumns()
{
    // A seventh of the list for the code and the count, the rest for the name; the due date
    // matters at one site only.
    const bool dueDates = modInventory::gstrClientName == QLatin1String("Q7TX");
    // Until the window is first laid out, its own width tells the list's.
    const int width = std::max({420, flexMSHRIV->viewport()->width(), this->width() - 50});
    const QFontMetrics fm(flexMSHRIV->font());
    // Never narrower than the longest heading of the small columns.
    const int w = std::max<int>(qRound(width / (dueDates ? 8.0 : 7.0)), fm.horizontalAdvance(QStringLiteral("# of Items")) + 16);
    // With a width of 700 and no due date the small columns get 100 each, if the heading needs no
    // more, and the name gets 700 - 200 - 2 = 498.
    flexMSHRIV->setColWidth(0, w);
    flexMSHRIV->setColWidth(2, w);
    flexMSHRIV->setColWidth(3, dueDates ? w : 0);
    flexMSHRIV->setColWidth(1, width - (dueDates ? 3 : 2) * w - 2);
}

void frmPRSuppliers::LoadSuppliers()
{
    db::Connection& c = modInventory::Connection();
    const db::Rows rows = m_ep ? sp_Inv_List_RIV_Suppliers_EP(c, dp->date(), m_locationId)
                               : sp_Inv_List_RIV_Suppliers(c, dp->date(), m_locationId);
    flexMSHRIV->setRedraw(false);
    InitializeList();
    if (!rows.isEmpty()) {
        flexMSHRIV->bind(rows, {QStringLiteral("Code"), QStringLiteral("Supplier"), QStringLiteral("# of Items"), QStringLiteral("Due Date")});
        sizeColumns();
        flexMSHRIV->setRow(1);
    }
    flexMSHRIV->setRedraw(true);
    cmdOK->setEnabled(!rows.isEmpty());
}

void frmPRSuppliers::Form_Resize()
{
    sizeColumns();
}

void frmPRSuppliers::dp_Change()
{
    if (m_loading) return;
    line(100);
    LoadSuppliers();
}

void frmPRSuppliers::cmdOK_Click()
{
    line(100);
    const int row = flexMSHRIV->Row();
    if (row < 1 || row >= flexMSHRIV->Rows() || flexMSHRIV->TextMatrix(row, 0).trimmed().isEmpty()) return;
    line(102);
    if (modInventory::gstrClientName == QLatin1String("Q7TX")) {
        const QDate due = db::toDate(flexMSHRIV->CellValue(row, 3));
        // A due date equal to the server's day still passes, and so does a row without a valid
        // date; the day before is refused and the window stays open.
        if (due.isValid() && due < modInventory::gdteServerDate.date()) {
            ui::MsgBox(QStringLiteral("Purchase request's due date has passed!"), ui::Buttons::OK, ui::Icon::Information);
            return;
        }
    }
    line(104);
    m_theresEntry = true;
    m_supplierId = flexMSHRIV->TextMatrix(row, 0).trimmed();
    m_supplierName = flexMSHRIV->TextMatrix(row, 1).trimmed();
    m_prDate = dp->date();
    accept();
}

void frmPRSuppliers::cmdClose_Click()
{
    reject();
}

void frmPRSuppliers::flexMSHRIV_DblClick()
{
    // Going through the button keeps a double click from choosing anything while OK is disabled
    // for an empty list.
    if (cmdOK->isEnabled()) cmdOK->click();
}
