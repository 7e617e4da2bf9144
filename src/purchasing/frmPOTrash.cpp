/*
 * Shows the orders returned by sp_Inv_GetPOWithoutRR and deletes the selected one after a
 * confirmation. The grid is also the store for the delete: hidden columns carry the record number
 * and status that cmdDelete_Click reads back. Once the user has confirmed, each outcome ends in
 * loadList, which rebuilds the rows and decides anew whether Delete is enabled.
 */
#include "purchasing/frmPOTrash.h"

#include "server/procs/purchasing/PORegisterProcs.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QHeaderView>

INV_REGISTER_WINDOW(frmPOTrash)

using namespace modInventory;

frmPOTrash::frmPOTrash(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    grdPOLists->setSelectionByRow(true);
    grdPOLists->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPOLists->horizontalHeader()->setStretchLastSection(true);
    wireHandlers();
}

void frmPOTrash::Form_Load()
{
    line(100);
    loadList();
}

void frmPOTrash::loadList()
{
    const db::Rows rows = sp_Inv_GetPOWithoutRR(Connection());
    std::vector<QVariantList> lines;
    for (const db::Row& r : rows) {
        const QDateTime when = r.dateTime(QStringLiteral("TransDate"));
        // The cells must stand in the order of the Column enum, because the delete reads them by
        // those indexes.
        lines.push_back({QString::number(r.int64(QStringLiteral("RecordNumber"))), r.text(QStringLiteral("Location")),
                         r.text(QStringLiteral("SupplierName")), r.text(QStringLiteral("PONumber")),
                         when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString(), r.text(QStringLiteral("Remarks")),
                         r.text(QStringLiteral("OrderStatus")), QString::number(r.integer(QStringLiteral("isPosted")))});
    }
    grdPOLists->gridModel()->reset({QStringLiteral("Rec. #"), QStringLiteral("Purchasing Dept."), QStringLiteral("Supplier"),
                                    QStringLiteral("P.O. #"), QStringLiteral("Trans. Date"), QStringLiteral("Remarks"), QString(), QString()},
                                   std::move(lines));
    // Width 0 hides the record number, status and posted columns; TextMatrix still reads their
    // text.
    const int widths[colCount] = {0, 2500, 2500, 1500, 1800, 2500, 0, 0};
    for (int c = 0; c < colCount; ++c) grdPOLists->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    // Row 0 is the heading, so 1 selects the first order.
    if (!rows.isEmpty()) grdPOLists->setRow(1);
    cmdDelete->setEnabled(!rows.isEmpty() && isPODelete);
}

void frmPOTrash::cmdDelete_Click()
{
    line(100);
    // Rows() counts the heading too: below 2 there is no order to delete.
    if (grdPOLists->Rows() < 2 || !grdPOLists->currentIndex().isValid()) return;
    const int row = grdPOLists->Row();
    const QString number = grdPOLists->TextMatrix(row, colNumber);
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete this record?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return;
    line(102);
    const QString processed = QStringLiteral("P.O. can not be cancelled because it has been processed.");
    // This status dates from the last load, so it only spares a call; the procedure can still
    // answer Processed for an order that changed since.
    if (grdPOLists->TextMatrix(row, colStatus) != QLatin1String("U")) {
        ui::MsgBox(processed, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        loadList();
        return;
    }
    db::Connection& c = Connection();
    db::Transaction t(c);
    const PODeleteResult result = sp_Inv_DeletePO(c, grdPOLists->TextMatrix(row, colRecord).toLongLong());
    if (result == PODeleteResult::Deleted) {
        t.commit();
        // Logged after the commit, so that a delete that was rolled back leaves no entry.
        SaveUserLog(QStringLiteral("Deleted PO.  PO# : ") + number);
    } else {
        t.rollback();
        if (result == PODeleteResult::Processed) ui::MsgBox(processed, ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
    }
    line(104);
    loadList();
}

void frmPOTrash::cmdExit_Click()
{
    unload();
}
