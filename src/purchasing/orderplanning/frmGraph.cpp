#include "purchasing/orderplanning/frmGraph.h"

#include "purchasing/PurchasingShared.h"
#include "server/procs/purchasing/ForOrderProcs.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/GridModel.h"
#include "ui/WaitCursor.h"

#include <QHeaderView>
#include <QScopedValueRollback>

INV_REGISTER_WINDOW(frmGraph)

using namespace modInventory;

frmGraph::frmGraph(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    flexGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flexGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    flexGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdCommand_1->setProperty("CausesValidation", false);
    // Every change of the location's name is checked: a name the box completed while it is typed
    // would be checked, and a refused one refused aloud, at every key.
    cboLocation->setCompleter(nullptr);
    // No window-wide keys: Enter moves nowhere and presses nothing but a focused button.
    wireHandlers();
}

void frmGraph::Form_Load()
{
    line(100);
    {
        // Filling the box is no choice of the user's: the default location is listed unchecked.
        const QScopedValueRollback<bool> filling(m_filling, true);
        LoadLocation(*cboLocation, true, true, true, false, false);
    }
    cboLocation->setTag(cboLocation->BoundText());
    line(102);
    LoadItems();
}

void frmGraph::LoadItems()
{
    ui::WaitCursor wait;
    const QString locationId = cboLocation->Tag();
    db::Rows rows = sp_Inv_ListStockItems(Connection(), locationId);
    flexGrid->setEnabled(!rows.empty());
    flexGrid->bind(std::move(rows), {QStringLiteral("Code"), QStringLiteral("Product Name"), QStringLiteral("Description"),
                                     QStringLiteral("Supplier"), QStringLiteral("In-Patient Markup"), QStringLiteral("Out-Patient Markup"),
                                     QStringLiteral("Status"), QStringLiteral("Packing"), QStringLiteral("List Cost"),
                                     QStringLiteral("Classification"), QStringLiteral("Active Master")});
    // An empty list: the header alone.
    if (!flexGrid->isEnabled()) flexGrid->setRows(1);
    const int widths[colCount] = {1000, 3000, 3000, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int c = 0; c < colCount; ++c) flexGrid->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    flexGrid->horizontalHeader()->setStretchLastSection(false);
    if (flexGrid->Rows() > 1) flexGrid->setRow(1);
}

void frmGraph::cboLocation_Change()
{
    if (m_filling) return;
    line(100);
    // Every change of the name, typed or chosen: a location the user may use is listed; any other
    // name leaves no location and the list as it was (ValidateLocation says when access is refused).
    QString id;
    bool stockRoom = false;
    const bool ok = ValidateLocation(cboLocation->currentText(), id, stockRoom, true);
    cboLocation->setTag(ok ? id : QString());
    if (ok) LoadItems();
}

void frmGraph::cmdCommand_Click(int Index)
{
    line(100);
    if (Index != 0) {
        unload();
        return;
    }
    const int row = flexGrid->Row();
    if (!flexGrid->isEnabled() || row < 1 || row >= flexGrid->Rows()) return;
    line(102);
    const QDate today = gdteServerDate.isValid() ? gdteServerDate.date() : QDate::currentDate();
    const auto info = purchasing::openByName(QStringLiteral("frmForOrderInfo"), QStringLiteral("Item For Order Information"),
                                             {{"ItemID", flexGrid->TextMatrix(row, colCode)},
                                              {"LocationID", cboLocation->Tag()},
                                              {"Location", cboLocation->currentText()},
                                              {"StartDate", today},
                                              {"EndDate", today}},
                                             this);
    if (info) purchasing::showModal(info.get());
}
