#include "purchasing/frmCost.h"

#include "purchasing/POMoney.h"
#include "server/procs/purchasing/POEntryProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"

#include <QFontMetrics>
#include <QHeaderView>

INV_REGISTER_WINDOW(frmCost)

frmCost::frmCost(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    flexMSH->setSelectionByRow(true);
    flexMSH->setSelectionMode(QAbstractItemView::SingleSelection);
    wireHandlers();
}

void frmCost::Form_Load()
{
    line(100);
    if (!m_description.isEmpty())
        setWindowTitle(QStringLiteral("List of Previous Costs ( ") + m_description + QStringLiteral(" )"));
    line(102);
    flexMSH->setRedraw(false);
    flexMSH->setRows(2);
    flexMSH->setCols(4);
    flexMSH->Clear();
    flexMSH->setFormatString(QStringLiteral("<Supplier|<Date Received|<RR #|>Unit Cost"));
    const db::Rows rows = sp_Inv_ListCost(modInventory::Connection(), m_itemId);
    line(104);
    if (!rows.isEmpty()) {
        // The costs as stored (Select hands on the shown text); the dates without their time.
        db::Rows shown;
        for (const db::Row& r : rows) {
            const auto cost = r.money(QStringLiteral("Unit Cost"));
            shown.append(db::Row(std::make_shared<QStringList>(r.names()),
                                 {r.value(QStringLiteral("Supplier")), r.date(QStringLiteral("Date Received")),
                                  r.value(QStringLiteral("RR #")), poentry::plainAmountText(cost)}));
        }
        flexMSH->bind(shown, {QStringLiteral("Supplier"), QStringLiteral("Date Received"), QStringLiteral("RR #"),
                              QStringLiteral("Unit Cost")});
        flexMSH->setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        flexMSH->setRow(1);
    }
    flexMSH->setRedraw(true);
    sizeColumns();
    m_listCost = 0;
}

void frmCost::sizeColumns()
{
    // The supplier takes the room; the date, the receiving report and the cost share the rest.
    // Until the window is first laid out, its own width tells the list's.
    const int width = std::max({400, flexMSH->viewport()->width(), this->width() - 30});
    const int fifth = std::max(width / 5, QFontMetrics(flexMSH->font()).horizontalAdvance(QStringLiteral("Date Received")) + 16);
    flexMSH->setColWidth(1, fifth);
    flexMSH->setColWidth(2, fifth);
    flexMSH->setColWidth(3, fifth);
    flexMSH->setColWidth(0, width - 3 * fifth - 2);
}

void frmCost::Form_Resize()
{
    sizeColumns();
}

void frmCost::cmdSelect_Click()
{
    line(100);
    const int row = flexMSH->Row();
    m_listCost = row >= 1 && row < flexMSH->Rows() ? std::max(0.0, poentry::leadingNumber(flexMSH->TextMatrix(row, 3))) : 0;
    accept();
}

void frmCost::cmdClose_Click()
{
    reject();
}

void frmCost::flexMSH_DblClick()
{
    cmdSelect->click();
}

void frmCost::flexMSH_GotFocus()
{
    modInventory::SetGridFocusColors(*flexMSH, true);
}

void frmCost::flexMSH_LostFocus()
{
    modInventory::SetGridFocusColors(*flexMSH, false);
}
