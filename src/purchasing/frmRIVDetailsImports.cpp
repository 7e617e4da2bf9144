// Lines from elsewhere: the for-order chart (frmGLCode) and, at site Q7TX, the request orders
// (frmRODetails). Both pickers are opened by name and hand their choice back through a
// program-wide list; the lines reach the database with the requisition's save.
#include "purchasing/frmRIVDetails.h"

#include "purchasing/PurchasingShared.h"
#include "records/HandOverLists.h"
#include "server/procs/purchasing/ForOrderProcs.h"
#include "server/procs/purchasing/RequestOrderProcs.h"
#include "startup/Computations.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

using namespace modInventory;
using purchasing::formatNumber;
using purchasing::generalNumber;
using purchasing::leadingValue;

// Fills requisition rows from two pickers and reads a request order's remarks. Both click handlers
// empty a shared list, show a window modally, walk what it left in the list, take a row from
// rowForImport and write the cells by column. The request order path also queries the database for
// the item's figures and passes them through gcolGeneric, the list the chart fills, so whatever
// the chart left there is lost. An item counts as a duplicate by its code alone or, where request
// orders matter, by code, document and target location together.
QString frmRIVDetails::getRemarks(const QString& DocNumber) const
{
    return sp_Inv_RequestOrderRemarks(Connection(), DocNumber);
}

// The row a line imported next goes into: the one empty line of a new grid, else a new last row.
int frmRIVDetails::rowForImport()
{
    // Row 0 holds the column titles, so a count of 2 means a single line. With that line taken,
    // the count goes from 2 to 3 and the new line is row 2.
    if (geList->RowCount() == 2 && geList->CellText(1, colCode).isEmpty()) return 1;
    geList->setRowCount(geList->RowCount() + 1);
    return geList->RowCount() - 1;
}

// Copies the items chosen in the chart into new rows. The cells are written from the list's
// objects, with costs and figures formatted for display, and the cursor ends on the quantity of
// the last row.
void frmRIVDetails::cmdAddGeneric_Click()
{
    line(100);
    // What an earlier chart handed back is never taken again.
    gcolGeneric.Clear();
    std::unique_ptr<QWidget> chart = purchasing::openByName(QStringLiteral("frmGLCode"), cmdAddGeneric->text(),
                                                            {{"Recordnumber", QString::number(m_recordNumber)},
                                                             {"Location", cboLocation->currentText()},
                                                             {"LocationID", cboLocation->Tag()}},
                                                            this);
    if (!chart) return;
    purchasing::showModal(chart.get());
    // The choice lives in gcolGeneric and not in the window, so the window can be destroyed before
    // the list is read.
    chart.reset();
    if (gcolGeneric.Count() == 0) return;
    line(102);
    const bool q7tx = atSite("Q7TX");
    const bool approval = approvalSite();
    const QString qtyPattern = atSite("KWZT") ? QStringLiteral("##########0.00") : QStringLiteral("##########");
    for (const std::shared_ptr<GenericObject>& g : gcolGeneric) {
        for (int r = 1; r < geList->RowCount(); ++r) {
            // At Q7TX the same code may stand on several lines as long as the request order or the
            // target location differs. Elsewhere the code alone decides.
            const bool same = geList->CellText(r, colCode) == g->GLCode &&
                              (!q7tx || (geList->CellText(r, colDocNum) == g->DocumentNumber &&
                                         geList->CellText(r, colTLocID) == g->TargetLocationID));
            if (same) {
                ui::MsgBox(QStringLiteral("Item already on the list!"), ui::Buttons::OK, ui::Icon::Information);
                // The import ends at the first duplicate. Rows added earlier in this loop stay,
                // and the items after it are not looked at.
                return;
            }
        }
        const int r = rowForImport();
        geList->setCellText(r, colCode, g->GLCode);
        geList->setCellText(r, colDescription, g->GenericName);
        geList->setCellText(r, colUOM, g->UOM);
        geList->setCellText(r, colPrice1, generalNumber(g->ListCost));
        geList->setCellText(r, colBOH, generalNumber(g->BOH));
        writeLastDelivery(r, g->LastDeliveryDate, g->LastDeliveryQuantity);
        geList->setCellText(r, colUOMID, g->UOM_ID);
        geList->setCellText(r, colDQty, formatNumber(g->LastDeliveryQuantity, QStringLiteral("########")));
        // Without a consumption figure the cell is left blank instead of showing 0.00.
        if (g->AMC > 0) geList->setCellText(r, colAMC, formatNumber(g->AMC, QStringLiteral("########0.00")));
        // The quantity is turned into text first and the total is computed from that text. Outside
        // KWZT a quantity of 12.6 at a cost of 5 shows as 13, so the total is 65.00 and not 63.00.
        const QString quantity = formatNumber(g->ForOrderQuantity, qtyPattern);
        geList->setCellText(r, colQty, quantity);
        // The total is that of the quantity shown.
        geList->setCellText(r, colTotal, formatNumber(leadingValue(quantity) * g->ListCost, QStringLiteral("#########0.00")));
        geList->setCellText(r, colGeneric, g->GenericOrBrand ? QStringLiteral("*") : QString());
        geList->setCellText(r, colDT, formatNumber(g->DT, QStringLiteral("#########0.00")));
        geList->setCellText(r, colSSL, formatNumber(g->SSL, QStringLiteral("#########0.00")));
        geList->setCellText(r, colPacking, formatNumber(g->Packing, QStringLiteral("#######")));
        if (approval) {
            geList->setCellText(r, colStockUsed, formatNumber(g->StockUsed, QStringLiteral("#########0.00")));
            geList->setCellText(r, colInterval, formatNumber(g->Interval, QStringLiteral("#########0.00")));
            geList->setCellText(r, colConsumption, formatNumber(g->Consumption, QStringLiteral("#########0.00")));
            geList->setCellText(r, colReOrder, formatNumber(g->ReOrder, QStringLiteral("#########0.00")));
            LoadToText();
        }
        if (q7tx) {
            // A chart line belongs to no request order. With a blank document number quantityLimit
            // skips its check of the remaining request order quantity for this line.
            geList->setCellText(r, colDocNum, QString());
            geList->setCellText(r, colTLocID, QString());
        }
    }
    line(104);
    geList->setCurrentCol(colQty);
    geList->setCurrentRow(geList->RowCount() - 1);
    geList->SetFocus();
}

// Turns the request order lines handed back by the picker into rows. The quantity comes from the
// request order, while description, stock and consumption figures are queried afresh for the
// location now selected.
void frmRIVDetails::cmdAddRO_Click()
{
    line(100);
    // Only what the picker's OK hands back now is imported: a picker closed otherwise adds nothing.
    gcolRequestOrders.clear();
    std::unique_ptr<QWidget> picker = purchasing::openByName(QStringLiteral("frmRODetails"), cmdAddRO->text(),
                                                             {{"LocationID", cboLocation->Tag()},
                                                              {"Recordnumber", QString::number(m_recordNumber)},
                                                              {"isPR", true}},
                                                             this);
    if (!picker) return;
    purchasing::showModal(picker.get());
    picker.reset();
    line(102);
    db::Connection& c = Connection();
    bool added = false;
    for (const QVariant& element : gcolRequestOrders) {
        const QStringList ro = element.toStringList();
        // An element needs four texts in this order: document number, item code, target location,
        // requested quantity. A shorter one is passed over, which also keeps the at() calls below
        // within the list.
        if (ro.size() < 4) continue;
        const QString& doc = ro.at(0);
        const QString& code = ro.at(1);
        const QString& target = ro.at(2);
        const QString& requested = ro.at(3);
        line(104);
        // The justification is the request order's own: the last line taken leaves its remarks.
        txtRemarks->setPlainText(getRemarks(doc));
        QString requestingId;
        // The call fills requestingId as well as returning the name. The name is only shown; the
        // ID kept in the tag is what headerValues later puts into the requisition header.
        const QString requesting = GetRequestingLocation(doc, requestingId, false);
        cboReqLocation->setText(requesting);
        cboReqLocation->setTag(requestingId);
        // The list serves here as a holder for one item at a time, so it is emptied for each
        // element.
        gcolGeneric.Clear();
        line(106);
        // A code the item file does not know has no unit, cost or delivery of its own.
        double lastQty = 0, listCost = 0;
        QDate lastDate;
        QString uom, uomId;
        if (const auto info = sp_Inv_GLCode_Info(c, code, 2)) {
            lastQty = info->number(QStringLiteral("dQty"));
            lastDate = info->date(QStringLiteral("DDate"));
            uom = info->text(QStringLiteral("UOM"));
            uomId = info->text(QStringLiteral("UOM_ID"));
            listCost = info->number(QStringLiteral("ListCost"));
        }
        const db::Rows figures = sp_Inv_ListForOrder_By_GLCode_Specific(c, cboLocation->Tag(), code);
        // Without figures for this item at the location no row is written, and the loop goes on
        // with the next element.
        if (figures.isEmpty()) continue;
        line(108);
        const db::Row& f = figures.first();
        const double balance = ComputeOrderBalance(f.number(QStringLiteral("AMC")), f.number(QStringLiteral("BOH")), f.number(QStringLiteral("IT")),
                                                   f.number(QStringLiteral("SSL")), f.number(QStringLiteral("LT")),
                                                   f.number(QStringLiteral("SSLMonths")), gintForOrderMode, f.flag(QStringLiteral("IsFloor")),
                                                   f.flag(QStringLiteral("IsCeiling")), f.number(QStringLiteral("ManualFloor")),
                                                   f.number(QStringLiteral("ManualCeiling")));
        const int packing = f.integer(QStringLiteral("Packing"));
        // The computed balance is fitted to the packing and kept in the object only. The quantity
        // cell below takes the requested figure instead.
        const double forOrder = ToWholePacks(balance, packing);
        const double stockUsed = f.number(QStringLiteral("PR Qty")) - f.number(QStringLiteral("BOH"));
        const auto g = gcolGeneric.Add(f.text(QStringLiteral("Item Name")), f.text(QStringLiteral("GLCode")), lastDate, lastQty,
                                       f.number(QStringLiteral("BOH")), f.number(QStringLiteral("AMC")), f.number(QStringLiteral("IT")), forOrder,
                                       uom, uomId, listCost, false, f.number(QStringLiteral("LT")), f.number(QStringLiteral("SSL")), packing,
                                       stockUsed, 0, 0, 0, QString(), doc, target);
        // The duplicate test uses the same three values that are written to the row further down,
        // so a second element for the same order, item and target finds the first one's row.
        bool already = false;
        for (int r = 1; r < geList->RowCount() && !already; ++r)
            already = geList->CellText(r, colDocNum) == g->DocumentNumber && geList->CellText(r, colCode) == g->GLCode &&
                      geList->CellText(r, colTLocID) == g->TargetLocationID;
        // A duplicate is skipped without a message and the remaining elements are still imported,
        // unlike in the chart import, which stops.
        if (already) continue;
        line(110);
        const int r = rowForImport();
        geList->setCellText(r, colCode, g->GLCode);
        geList->setCellText(r, colDescription, g->GenericName);
        geList->setCellText(r, colUOM, g->UOM);
        geList->setCellText(r, colPrice1, generalNumber(g->ListCost));
        geList->setCellText(r, colBOH, generalNumber(g->BOH));
        writeLastDelivery(r, g->LastDeliveryDate, g->LastDeliveryQuantity);
        geList->setCellText(r, colUOMID, g->UOM_ID);
        geList->setCellText(r, colDQty, formatNumber(g->LastDeliveryQuantity, QStringLiteral("########")));
        if (g->AMC > 0) geList->setCellText(r, colAMC, formatNumber(g->AMC, QStringLiteral("########0.00")));
        // The text is taken as the request order gives it. If 10 are requested at a cost of 2.5
        // while the computed order is 12, the cell shows 10 and the total is 25.00.
        geList->setCellText(r, colQty, requested);
        // The total is that of the quantity shown, the one requested.
        geList->setCellText(r, colTotal, formatNumber(leadingValue(requested) * g->ListCost, QStringLiteral("#########0.00")));
        geList->setCellText(r, colGeneric, QString());
        geList->setCellText(r, colDT, formatNumber(g->DT, QStringLiteral("#########0.00")));
        geList->setCellText(r, colSSL, formatNumber(g->SSL, QStringLiteral("#########0.00")));
        geList->setCellText(r, colPacking, formatNumber(g->Packing, QStringLiteral("#######")));
        geList->setCellText(r, colDocNum, doc);
        geList->setCellText(r, colTLocID, target);
        added = true;
    }
    // When nothing was added the cursor and the focus stay where they were.
    if (!added) return;
    geList->setCurrentCol(colQty);
    geList->setCurrentRow(geList->RowCount() - 1);
    geList->SetFocus();
}
