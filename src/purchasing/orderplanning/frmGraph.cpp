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

INV_REGISTER_WINDOW(frmGraph)

using namespace modInventory;

frmGraph::frmGraph(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    flexGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    flexGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    flexGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    cmdCommand_1->setProperty("CausesValidation", false);
    wireHandlers();
    useEntryKeys();
}

void frmGraph::Form_Load()
{
    line(100);
    LoadLocation(*cboLocation, true, true, true, false, false);
    cboLocation->setTag(cboLocation->BoundText());
    m_checkedText = cboLocation->currentText();
    line(102);
    LoadItems();
}

void frmGraph::LoadItems()
{
    ui::WaitCursor wait;
    const QString locationId = cboLocation->Tag();
    db::Rows rows = sp_Inv_ListStockItems(Connection(), locationId);
    m_listLocationID = locationId;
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

bool frmGraph::chooseLocation()
{
    // A name checked once is not checked (nor refused aloud) again: a choice from the list is
    // followed by the box's leave.
    const QString text = cboLocation->currentText();
    if (text == m_checkedText) return m_checkedOk;
    QString id;
    bool stockRoom = false;
    // An unknown or forbidden name keeps the box (ValidateLocation says the latter).
    const bool ok = ValidateLocation(text, id, stockRoom, true);
    m_checkedText = text;
    m_checkedOk = ok;
    cboLocation->setTag(id);
    if (ok && id != m_listLocationID) LoadItems();
    return ok;
}

void frmGraph::cboLocation_Click()
{
    line(100);
    chooseLocation();
}

void frmGraph::cboLocation_Validate(bool& Cancel)
{
    line(100);
    if (!chooseLocation()) Cancel = true;
}

void frmGraph::flexGrid_DblClick()
{
    cmdCommand_Click(0);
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
                                              {"LocationID", m_listLocationID},
                                              {"Location", cboLocation->currentText()},
                                              {"StartDate", today},
                                              {"EndDate", today}},
                                             this);
    if (info) purchasing::showModal(info.get());
}
