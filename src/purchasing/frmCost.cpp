#include "purchasing/frmCost.h"

#include "purchasing/POMoney.h"
#include "server/procs/purchasing/POEntryProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"

#include <algorithm>

INV_REGISTER_WINDOW(frmCost)

frmCost::frmCost(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    flexMSH->setSelectionByRow(true);
    flexMSH->setSelectionMode(QAbstractItemView::SingleSelection);
    wireHandlers();
    setEscapeButton(cmdClose);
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
    // From the list's width: the date a fifth, the supplier twice that and 700 twips, the receiving
    // report and the cost 500 twips less than the date. Until the window is first laid out, its own
    // width tells the list's.
    const int width = std::max({400, flexMSH->viewport()->width(), this->width() - 30});
    const int fifth = width / 5;
    flexMSH->setColWidth(1, fifth);
    flexMSH->setColWidth(0, 2 * fifth + ui::FlexGrid::twips(700));
    flexMSH->setColWidth(2, std::max(0, fifth - ui::FlexGrid::twips(500)));
    flexMSH->setColWidth(3, std::max(0, fifth - ui::FlexGrid::twips(500)));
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

void frmCost::flexMSH_GotFocus()
{
    modInventory::SetGridFocusColors(*flexMSH, true);
}

void frmCost::flexMSH_LostFocus()
{
    modInventory::SetGridFocusColors(*flexMSH, false);
}
