/*
 * Runs the order list shared by the purchase-order pickers: it fills the list, tells the subclass
 * through loadDetails which order is current, and leads Enter or a double click to the subclass's
 * cmdOK_Click. LoadHeader and SearchHeader both end in showHeader, which refills the list and
 * reloads the lines. setUpOrderList has to run first, as the other methods use its stored pointers
 * without a test.
 */
#include "purchasing/POListHalf.h"

#include "purchasing/POPickerGrids.h"
#include "server/procs/purchasing/POPickerProcs.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Guard.h"
#include "ui/Window.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

using namespace modInventory;

namespace purchasing {

void POListHalf::selectOneRow(ui::FlexGrid* grid)
{
    grid->setSelectionByRow(true);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setStretchLastSection(true);
}

// Stores the pointers without owning them. The window's widget is the context of the connection,
// which therefore ends with it; the lambda also captures this object, so it must live as long as
// the widget.
void POListHalf::setUpOrderList(ui::Window* window, ui::FlexGrid* list, QLineEdit* search, QPushButton* select, bool multi)
{
    m_window = window;
    m_list = list;
    m_search = search;
    m_select = select;
    m_multi = multi;
    selectOneRow(list);
    QObject::connect(list, &ui::FlexGrid::RowColChange, window->widget(), [this] {
        if (m_filling) return;
        ui::guard(m_window->name(), QStringLiteral("flexMSHList_EnterCell"), [&] {
            SetGridFocusColors(*m_list, true);
            loadDetails(listRecord());
        });
    });
}

// Row 0 is the heading, so an order is listed only from two rows up.
QString POListHalf::listRecord() const
{
    return m_list->Rows() > 1 ? m_list->TextMatrix(m_list->Row(), pickers::listRecordColumn) : QString();
}

QString POListHalf::listPONumber() const
{
    return m_list->Rows() > 1 ? m_list->TextMatrix(m_list->Row(), 0) : QString();
}

void POListHalf::showHeader(const db::Rows& rows)
{
    // Mutes the row-change handler during the refill, so the lines are loaded once, below, and not
    // for each move of the cursor.
    m_filling = true;
    pickers::fillOrderList(*m_list, rows, m_multi);
    m_filling = false;
    m_list->setEnabled(!rows.isEmpty());
    if (!m_multi) m_select->setEnabled(!rows.isEmpty());
    // With no order listed the record number is empty, which tells the subclass that no order is
    // current.
    loadDetails(listRecord());
    SetGridFocusColors(*m_list, true);
}

void POListHalf::LoadHeader()
{
    showHeader(EP ? sp_Inv_ListPO_EP(Connection(), SupplierID, LocationID, PONumber)
                  : sp_Inv_ListPO(Connection(), SupplierID, LocationID, PONumber));
}

void POListHalf::SearchHeader()
{
    const QString text = m_search->text();
    if (text.trimmed().isEmpty()) {
        LoadHeader();
        return;
    }
    // The search keeps to the supplier, the location and the kind of purchase of the receiving.
    showHeader(sp_Inv_ListPO_Search(Connection(), SupplierID, LocationID, text, EP));
}

db::Rows POListHalf::orderLines(const QString& recordNumber, qint64 receiving) const
{
    // Text that is no whole number also converts to 0, so it is treated like a blank.
    const qint64 record = recordNumber.trimmed().isEmpty() ? 0 : recordNumber.trimmed().toLongLong();
    return EP ? sp_Inv_ListPODetails_EP(Connection(), record, receiving) : sp_Inv_ListPODetails(Connection(), record, receiving);
}

void POListHalf::clearChoice()
{
    Recordnumber = 0;
    InvoiceNumber.clear();
    ItemID.clear();
}

void POListHalf::searchKeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    // The resolved number goes back into the box because SearchHeader reads its text from there.
    m_search->setText(ResolvePONumber(m_search->text()));
    SearchHeader();
    if (m_list->isEnabled() && m_list->isVisible()) m_list->setFocus();
}

void POListHalf::listGotFocus()
{
    loadDetails(listRecord());
}

void POListHalf::listLostFocus()
{
    SetGridFocusColors(*m_list, false);
}

void POListHalf::listKeyDown(int& KeyCode)
{
    if (KeyCode != 13) return;
    KeyCode = 0;
    if (m_select->isEnabled()) cmdOK_Click();
}

void POListHalf::windowDoubleClicked()
{
    if (m_select->isEnabled()) ui::guard(m_window->name(), QStringLiteral("Form_DblClick"), [&] { cmdOK_Click(); });
}

} // namespace purchasing
