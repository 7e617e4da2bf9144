// The receiving entry line half: the purchase-order quantities, and the orders and requisitions
// pulled into the grid through their pickers.
#include "receiving/linehalf/ProgramLineHalfPrivate.h"

#include "AppError.h"
#include "records/clsEmployee.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "records/clsPurchaseOrder.h"
#include "records/CodeTables.h"
#include "records/clsSupplier.h"
#include "records/HandOverLists.h"
#include "server/procs/purchasing/POPickerProcs.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "startup/Computations.h"
#include "startup/DocumentDates.h"
#include "startup/InputHelpers.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/Window.h"

#include <QDialog>
#include <memory>

using namespace modInventory;
using modErrorHandling::ShowInfo;

namespace receiving::linehalf {

// Fills three labels in turn: ordered, already received, and still owed. The last is worked out
// from the first two, so the order of the steps matters. cmdOK_Click reads all three for its
// limits and questions.
void ProgramLineHalf::getPOQuantities(W& w)
{
    const QString item = w.txtProdCode->text().trimmed();
    const qint64 sequence = qint64(std::nearbyint(num(w.lblSequenceNumber->text())));
    // sp_Inv_GetPOItem: the quantity ordered on the line's order line.
    if (sequence > 0) {
        const QVariant ordered = Connection().value(QStringLiteral("SELECT Quantity FROM tbInvPODetails WHERE SequenceNumber = :s"),
                                                    {{QStringLiteral("s"), sequence}});
        // A missing order line or a null quantity leaves the label as the lookup filled it. The
        // added space is harmless because the label is read back through num.
        if (ordered.isValid() && !ordered.isNull()) w.lblQtyOrdered->setText(plain(ordered.toDouble()) + QStringLiteral(" "));
    }
    // A correction is matched by its invoice and the delivery's receiving number (mode 1), any
    // other report by the line's order number (mode 2).
    const QString document = w.state.blnCorrection ? w.txtDocNum->text().trimmed() : linePONumber(w);
    const int mode = w.state.blnCorrection ? 1 : 2;
    // A report without an order has received nothing against one: no lookup.
    const double received = mode == 2 && document.isEmpty()
        ? 0
        : GetQuantityFromStock(item, document, w.locationID(), QStringLiteral("PU"), mode, int(sequence),
                               mode == 1 ? w.txtRRNumber->text() : QString());
    // Rounded to a whole number before it is shown, and the pending quantity uses this rounded
    // figure. With 10 ordered and 2.6 received, the label shows 3 and 7 remain.
    w.lblStockQty->setText(QString::number(std::nearbyint(received), 'f', 0));
    const double ordered = num(w.lblQtyOrdered->text());
    const double got = num(w.lblStockQty->text());
    // What came in is counted in the order's units, as the order: what it still owes.
    const double pending = ordered - got;
    // Goes below zero when more came in than was ordered: 10 ordered and 12 received show -2. The
    // TRUK check in cmdOK_Click acts only on a pending quantity above zero.
    w.lblQtyPending->setText(QString::number(std::nearbyint(pending), 'f', 0));
}

// Takes one order into the report. A number typed in the box is tried first and the picker opens
// only when it loads nothing. Once an order is found, its header fills the boxes and blnPO sends
// later item codes to that order's lines.
void ProgramLineHalf::cmdPO_Click(W& w)
{
    QString number = w.txtPONumber->text().trimmed();
    if (w.txtSupplierCode->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("Supplier Code is required."));
        focus(w.txtSupplierCode);
        return;
    }
    // A manual report looks up no order; its number is simply opened for typing.
    if (w.state.blnManual) {
        w.txtPONumber->setEnabled(true);
    } else {
        const QString location = w.locationID().trimmed();
        clsPurchaseOrder order;
        order.setActiveConnection(Connection());
        if (!order.LoadPurchaseOrder(number, location)) {
            const auto picker = openPicker(QStringLiteral("frmListPO"), {{"RRRecordNumber", double(w.recordNumber())},
                                                                        {"EP", w.EP()},
                                                                        {"AllItems", false},
                                                                        {"PONumber", QString()},
                                                                        {"LocationID", w.locationID()},
                                                                        {"SupplierID", w.txtSupplierCode->text()}});
            // Without a picker the report is left as it was, down to the state of the
            // multiple-order box.
            if (!picker) return;
            ui::current().execModal(picker.get());
            // The dialog has closed but still exists, held by the picker pointer, so its choice
            // can be read from its properties until this block ends.
            w.txtPO->setText(plain(picker->property("Recordnumber").toDouble()));
            number = picker->property("InvoiceNumber").toString().trimmed();
            pickerAllItems = picker->property("AllItems").toBool();
        }
        // An empty number means no order was chosen, and the header boxes are then left alone.
        if (!number.isEmpty()) {
            // Loaded again because the number may have come from the picker in the meantime. A
            // number that loads nothing is cleared from the box, and the report no longer counts
            // as having an order.
            if (!order.LoadPurchaseOrder(number, location)) {
                ui::MsgBox(QStringLiteral("P.O. # is not in record."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
                w.txtPONumber->clear();
                w.state.blnPO = false;
            } else {
                // The order brings its own requisitioner, shown a few steps below, so the box and
                // its button are closed to other entries.
                w.txtReq->setEnabled(false);
                w.cmdReq->setEnabled(false);
                w.txtRIV->setText(order.RIVNumber);
                // A date the order lacks is not set, and the control keeps the one it showed.
                if (order.RIVDate.isValid()) w.dpRIV->setDate(order.RIVDate);
                w.txtPONumber->setText(order.PONumber);
                if (order.PODate.isValid()) w.dpPO->setDate(order.PODate);
                w.state.intPORecordNumber = qint64(order.Recordnumber);
                w.showRequisitioner(order.Requisitioner);
                w.txtDocNum->setText(order.Invoice);
                if (site("KELVRA")) {
                    // The order's location and supplier become the report's, and the picker shows
                    // the order once more for its lines.
                    if (const auto at = order.Location()) {
                        w.cboLocation->setText(at->Description);
                        w.cboLocation->setTag(at->Code);
                    }
                    if (const auto supplier = order.Supplier()) {
                        w.txtSupplierCode->setText(supplier->SupplierID);
                        w.txtSupplierName->setText(supplier->SupplierName);
                    }
                    // Opened after the order's supplier has been put in the box, because the
                    // picker is called with that code. Its record number and its choice of all
                    // lines replace those of the first opening.
                    const auto again = openPicker(QStringLiteral("frmListPO"), {{"EP", w.EP()},
                                                                               {"AllItems", false},
                                                                               {"PONumber", w.txtPONumber->text()},
                                                                               {"LocationID", w.locationID()},
                                                                               {"SupplierID", w.txtSupplierCode->text()}});
                    if (again) {
                        ui::current().execModal(again.get());
                        w.txtPO->setText(plain(again->property("Recordnumber").toDouble()));
                        pickerAllItems = again->property("AllItems").toBool();
                    }
                }
                if (const auto terms = order.Terms()) w.cboTerms->setBoundText(QString::number(terms->Code));
                // Taking all items replaces the grid with the order's open lines at once.
                // Otherwise the lines are entered one by one through the item code, which
                // orderLinePath looks up on this order.
                if (pickerAllItems) loadOrderLines(w, qint64(order.Recordnumber), order.PONumber);
                w.cmdInvoice->setEnabled(false);
                w.cmdCode->setEnabled(true);
                w.state.blnPO = true;
            }
        }
    }
    // One order in the header and a list of orders exclude each other, so the box opens only while
    // the order number is blank and the report is not manual.
    w.chkMultiple->setEnabled(w.txtPONumber->text().trimmed().isEmpty() && !w.state.blnManual);
}

// "Add PO ": one more order of the supplier into a multiple-PO report, its chosen lines
// appended below the lines already there.
void ProgramLineHalf::cmdSearchPO_Click(W& w)
{
    if (w.txtSupplierCode->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter the suppliercode."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        focus(w.txtSupplierCode);
        return;
    }
    // The method ends by showing a grid line in the entry boxes, which would overwrite an entry
    // not yet stored.
    if (w.entryPending(false)) {
        ui::MsgBox(QStringLiteral("You have a pending entry. Please click UPDATE LIST button first to add the item in the list."), ui::Buttons::OK,
                   ui::Icon::Information, QStringLiteral("MESSAGE"));
        focus(w.cmdOK);
        return;
    }
    QString number = w.txtPONumber->text().trimmed();
    if (w.state.blnManual) return;
    const QString location = w.locationID().trimmed();
    clsPurchaseOrder order;
    order.setActiveConnection(Connection());
    // Only lines chosen in this opening of the picker are appended, never an earlier choice.
    bool chosen = false;
    // A typed number that loads skips the picker, so chosen stays false: the order is added to the
    // list, but no lines are appended.
    if (!order.LoadPurchaseOrder(number, location)) {
        const auto picker = openPicker(QStringLiteral("frmListMultiPO"), {{"EP", w.EP()},
                                                                         {"AllItems", false},
                                                                         {"PONumber", QString()},
                                                                         {"LocationID", w.locationID()},
                                                                         {"SupplierID", w.txtSupplierCode->text()}});
        if (!picker) return;
        ui::current().execModal(picker.get());
        w.txtPO->setText(plain(picker->property("Recordnumber").toDouble()));
        number = picker->property("InvoiceNumber").toString().trimmed();
        chosen = picker->property("TheresEntry").toBool();
        w.cmdCode->setEnabled(true);
        w.state.blnPO = true;
    }
    // No order came back, so the number box is opened for typing one and nothing is added to the
    // list.
    if (number.isEmpty()) {
        w.txtPONumber->setEnabled(true);
        return;
    }
    if (!order.LoadPurchaseOrder(number, location)) return;
    w.txtReq->setEnabled(false);
    w.cmdReq->setEnabled(false);
    w.txtRIV->setText(order.RIVNumber);
    if (order.RIVDate.isValid()) w.dpRIV->setDate(order.RIVDate);
    // With several orders, the report's own record number and header boxes follow the order added
    // last; the order of each line is kept in its grid row.
    w.state.intPORecordNumber = qint64(order.Recordnumber);
    w.showRequisitioner(order.Requisitioner);
    w.txtDocNum->setText(order.Invoice);

    auto& po = *w.grdPO;
    // Read before the row is added, so the comparison below works with the row the user had
    // selected.
    const int selected = po.Row();
    // A row for the order first, the list 39 columns wide (the order fills the first five); a
    // refused duplicate leaves the row empty, and the next order added takes the first empty row.
    po.AddItem(QString());
    po.setCols(39);
    // An order already listed (LookForString2: in another row than the selected one, and the
    // order just loaded) is not listed twice.
    for (int row = 1; row < po.Rows(); ++row) {
        if (po.TextMatrix(row, 0) != number) continue;
        // Both branches refuse the order and differ only in the message.
        if (w.state.blnNewItem && row != selected && number == order.PONumber.trimmed())
            ui::MsgBox(QStringLiteral("Item is already entered. "), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        else
            ShowInfo(QStringLiteral("PO is already in the list"));
        return;
    }
    // The search needs no upper bound because the row added above guarantees an empty one. A row
    // left empty by an earlier refusal comes first and is filled before it.
    int target = 1;
    while (!po.TextMatrix(target, 0).isEmpty()) ++target;
    const QStringList texts = W::orderListTexts(number, order.PODate, order.TotalAmount, order.RIVNumber, order.RIVDate);
    for (int col = 0; col < 5; ++col) po.setTextMatrix(target, col, texts.at(col));

    if (chosen) {
        auto& g = *w.grdDetails;
        // The picker's collection counts from 1, so the loop runs up to and including Count.
        for (int i = 1; i <= gcolForPO.Count(); ++i) {
            const forPO& l = *gcolForPO.Item(i);
            // An empty last row is used before a new one is added, so no blank line is left
            // between the old lines and the pulled ones. A grid with nothing but its heading gets
            // its first row here.
            if (g.Rows() < 2 || !g.TextMatrix(g.Rows() - 1, W::ColName).isEmpty()) g.AddItem(QString());
            const int row = g.Rows() - 1;
            // writePulledLine does not write every column, so whatever an earlier line left in a
            // reused row has to go first.
            for (int col = 0; col < W::ColCount; ++col) g.setTextMatrix(row, col, QString());
            PulledLine p;
            p.item = l.ItemID;
            p.name = l.ItemName;
            p.listCost = l.UnitCost;
            p.packing = l.Packing;
            // The quantity still owed becomes the quantity received. The next two fields carry the
            // ordered quantity and the free goods, which writePulledLine stores as the two deals.
            p.due = l.POQty;
            p.ordered = l.Deal1;
            p.free = l.Deal2;
            p.discount = l.Discount;
            p.addDiscount = l.addDiscount;
            p.vat = l.VatInclusive;
            p.sequence = l.SequenceNumber;
            p.poNumber = l.PONumber;
            // The record number the picker returned above; every line of this pull belongs to that
            // order.
            p.poRecord = w.txtPO->text();
            p.riv = order.RIVNumber;
            writePulledLine(w, row, p);
        }
        // The last line added is the one shown: a listed line, not a new entry.
        g.setRow(g.Rows() - 1);
        // If the picker handed over no lines, the last row may still be the blank one, and the
        // entry then remains a new item.
        w.state.blnNewItem = g.TextMatrix(g.Rows() - 1, W::ColCode).isEmpty();
        w.cmdInvoice->setEnabled(false);
        w.cmdCode->setEnabled(true);
        w.state.blnPO = true;
    }
    // Shows the row made current above, so it has to come after setRow; the totals and the line
    // number follow from the filled grid.
    w.LoadToText();
    w.DisplayTotal();
    w.DisplayLineNumber();
}

// A known code typed in the box is completed with its name and no dialog opens. Only an unknown or
// blank one leads to the picker.
void ProgramLineHalf::cmdReq_Click(W& w)
{
    clsEmployee employee;
    if (employee.Search(w.txtReq->text().trimmed())) {
        w.txtReq->setText(employee.EmployeeID);
        w.lblReq->setText(employee.CompleteName);
        return;
    }
    // While the window is first loading no dialog may interrupt it; a code that was not found is
    // just cleared.
    if (w.state.blnFirstLoad) {
        w.txtReq->clear();
        return;
    }
    const QString code = pickEmployee(w, w.txtReq->text());
    // Closing the picker without a choice clears the name along with the code, so that the two
    // never disagree.
    if (code.isEmpty()) {
        w.txtReq->clear();
        w.lblReq->clear();
        return;
    }
    if (employee.Search(code)) {
        w.txtReq->setText(employee.EmployeeID);
        w.lblReq->setText(employee.CompleteName);
        focus(w.txtRemarks);
    } else {
        ui::MsgBox(QStringLiteral("Employee not found!"), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
    }
}

// Always asks through the picker, unlike cmdReq_Click, which first tries the typed code. During
// the first load it clears the code and asks nothing.
void ProgramLineHalf::cmdPur_Click(W& w)
{
    if (w.state.blnFirstLoad) {
        w.txtPurchaserCode->clear();
        return;
    }
    const QString code = pickEmployee(w, w.txtPurchaserCode->text());
    if (code.isEmpty()) {
        w.txtPurchaserCode->clear();
        w.txtPurchaserName->clear();
        return;
    }
    clsEmployee employee;
    // The box for all employees decides which search fills the record; the code and name shown
    // afterwards are those of that record.
    if (w.chkAll->isChecked()) employee.Search2(code);
    else employee.Search(code);
    w.txtPurchaserCode->setText(employee.EmployeeID);
    w.txtPurchaserName->setText(employee.CompleteName);
}

void ProgramLineHalf::cmdRIV_Click(W& w)
{
    // The picker lists the requisitions of one supplier, so the supplier must be known before it
    // opens.
    if (w.txtSupplierCode->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Select supplier first!"), ui::Buttons::OK, ui::Icon::Information);
        focus(w.txtSupplierCode);
        return;
    }
    const auto picker = requisitionPicker(w);
    if (!picker) return;
    w.txtRIV->setText(picker->property("RIVNumber").toString());
}

// The requisition picker of the supplier at the location, shown; nothing when its load failed.
std::unique_ptr<QDialog> ProgramLineHalf::requisitionPicker(W& w)
{
    auto picker = openPicker(QStringLiteral("frmListRIV"), {{"RIVNumber", w.txtRIV->text().trimmed()},
                                                           {"Title", w.txtSupplierName->text()},
                                                           {"PRDate", gdteServerDate},
                                                           {"LocationID", w.locationID()},
                                                           {"SupplierID", w.txtSupplierCode->text()}});
    // Runs until the user closes it, so the caller receives a finished choice. The caller owns the
    // dialog and reads its properties before letting it go.
    if (picker) ui::current().execModal(picker.get());
    return picker;
}

// Site Q7TX, transaction type "6": requisition lines picked straight into the grid.
void ProgramLineHalf::requisitionPick(W& w)
{
    // Emptied before the picker opens, so lines left from an earlier pick cannot enter the grid
    // again.
    gcolForOrder.Clear();
    const auto picker = requisitionPicker(w);
    // Both a picker that could not open and one closed without an entry leave the grid untouched.
    if (!picker || !picker->property("TheresEntry").toBool()) return;
    auto& g = *w.grdDetails;
    for (int i = 1; i <= gcolForOrder.Count(); ++i) {
        const ForOrder& e = *gcolForOrder.Item(i);
        int found = -1;
        for (int row = 1; row < g.Rows() && found < 0; ++row)
            if (g.TextMatrix(row, W::ColCode) == e.ItemID) found = row;
        const double cost = num(e.UnitCost);
        // An item already in the grid is updated in its first matching row and gets no second
        // line. Its quantity is replaced, not added to: 5 in the grid and 8 picked give 8.
        if (found > 0) {
            g.setTextMatrix(found, W::ColPacking, plain(e.Packing));
            // Shown in two decimals, kept as ordered.
            QString qty = QString::number(e.ForOrderQuantity, 'f', 2);
            // Drops the zero before the point, so 0.5 is shown as ".50" while 10 stays "10.00".
            // The full figure is passed separately and is what later sums use.
            if (qty.startsWith(QLatin1String("0."))) qty.remove(0, 1);
            w.setFigureCell(found, W::ColQty, qty, plain(e.ForOrderQuantity));
            // The total uses the list cost already in the row, not the requisition's, because the
            // row's cost may have been entered by the user.
            g.setTextMatrix(found, W::ColTotalCost, plain(num(w.cellValue(found, W::ColListCost)) * e.ForOrderQuantity));
            continue;
        }
        // A blank last row is filled first; otherwise one is added and made current. The row
        // number below is then the last row in both cases.
        if (!g.TextMatrix(g.Rows() - 1, W::ColCode).isEmpty()) {
            g.setRows(g.Rows() + 1);
            g.setRow(g.Rows() - 1);
        }
        const int row = g.Rows() - 1;
        auto set = [&](int col, const QString& text) { g.setTextMatrix(row, col, text); };
        set(W::ColCode, e.ItemID);
        set(W::ColName, e.ItemName);
        set(W::ColQty, plain(e.ForOrderQuantity));
        set(W::ColQtyOrdered, plain(e.ForOrderQuantity));
        set(W::ColPacking, plain(e.Packing));
        set(W::ColListCost, e.UnitCost);
        set(W::ColTotalCost, plain(cost * e.ForOrderQuantity));
        set(W::ColNetCost, e.UnitCost);
        set(W::ColDeal1, plain(e.POQty));
        set(W::ColDeal2, QStringLiteral("0"));
        set(W::ColRegular, QStringLiteral("*"));
        set(W::ColPOSequence, QString());
        set(W::ColPONumber, QString());
        set(W::ColRIVNumber, w.txtRIV->text());
        set(W::ColPORecord, QString());
    }
    // A blank row left at the end is dropped, but one row below the heading always remains for the
    // next entry.
    if (g.Rows() > 2 && g.TextMatrix(g.Rows() - 1, W::ColCode).isEmpty()) g.setRows(g.Rows() - 1);
    w.grdDetails_DblClick();
}

// The order a report took, forgotten when its supplier is changed before any line stands.
void ProgramLineHalf::forgetOrder(W& w)
{
    // With this flag off, the next item code is looked up among the location's items and no longer
    // on the order.
    w.state.blnPO = false;
    w.state.intPORecordNumber = 0;
    w.txtPO->clear();
    if (w.chkMultiple->isChecked()) {
        // Cutting the list to its heading drops all orders, and the second call gives back one
        // blank row, which becomes the current one.
        w.grdPO->setRows(1);
        w.grdPO->setRows(2);
        w.grdPO->setRow(1);
    } else {
        w.txtPONumber->clear();
        // The order button opens again only where the report needs an order and is not a manual
        // one.
        w.cmdPO->setEnabled(w.state.blnNeedsPO && !w.state.blnManual);
    }
    // Undoes the closing of the invoice button when the order was taken.
    if (!w.state.blnManual) w.cmdInvoice->setEnabled(true);
}

// The multiple-PO frame as a whole: its box and buttons keep their own states inside it.
void ProgramLineHalf::setMultiFrame(W& w, bool enabled)
{
    w.frameMulti->setEnabled(enabled);
}

// Writes a pulled line into a row as UPDATE LIST would write it from the entry boxes: the
// quantity still owed, costed by the one costing (AutoComputeNetAmount of a multi-PO pull), so
// that showing the line and UPDATE LIST on it change none of its figures.
void ProgramLineHalf::writePulledLine(W& w, int row, const PulledLine& l)
{
    rrcosting::LineCostInput in;
    in.listCost = l.listCost;
    // The quantity owed is costed, not the quantity ordered. With 10 ordered and 4 still owed, the
    // totals are those of 4.
    in.quantity = l.due;
    in.packing = l.packing;
    in.discount = l.discount;
    in.addDiscount = Currency::fromDouble(l.addDiscount);
    in.deal1 = l.ordered;
    in.deal2 = l.free;
    in.vat = l.vat;
    // A rate above zero is taken as included in the price. The row gets its "Y" below by the same
    // test, so the costing and the stored mark agree.
    in.vatInclusive = l.vat > 0;
    in.poLineWithVat = IsPOWithVAT(l.poNumber, l.item, qint64(l.sequence));
    in.canConvert = IsCanConvert;
    in.discountKeepsNet = gclsSwitches.disableSubtractDiscountToNetCost();
    // All cost cells of the row come from this one result, so net, gross and totals fit together.
    const rrcosting::LineCost cost = rrcosting::lineCost(in);
    auto& g = *w.grdDetails;
    auto set = [&](int col, const QString& text) { g.setTextMatrix(row, col, text); };
    set(W::ColCode, l.item);
    set(W::ColName, l.name);
    // The first text is what the cell shows, the second the figure kept behind it. Later totals
    // and an UPDATE LIST on the line start from the unrounded cost.
    w.setFigureCell(row, W::ColListCost, w.DoubleDisplayFormat(l.listCost), plain(l.listCost));
    set(W::ColPacking, plain(l.packing));
    set(W::ColQty, plain(l.due));
    w.setFigureCell(row, W::ColTotalCost, w.DoubleDisplayFormat(cost.totalNetCost), cost.totalNetCost.toString());
    w.setFigureCell(row, W::ColNetCost, w.DoubleDisplayFormat(cost.netCost), cost.netCost.toString());
    set(W::ColQtyOrdered, plain(l.ordered));
    // All that was owed comes in: nothing stays on the order.
    set(W::ColBackOrder, QStringLiteral("0"));
    set(W::ColDiscount, plain(l.discount));
    set(W::ColDeal1, plain(l.ordered));
    set(W::ColDeal2, plain(l.free));
    set(W::ColVAT, plain(l.vat));
    // Nothing is written for a rate of 0, so the row must reach this method cleared; both callers
    // empty it first.
    if (l.vat > 0) set(W::ColVatInclusive, QStringLiteral("Y"));
    set(W::ColRegular, QStringLiteral("*"));
    set(W::ColPORecord, l.poRecord);
    set(W::ColPOSequence, plain(l.sequence));
    set(W::ColAddDiscount, plain(l.addDiscount));
    set(W::ColPONumber, l.poNumber);
    set(W::ColRIVNumber, l.riv);
    w.setFigureCell(row, W::ColGross, w.DoubleDisplayFormat(cost.gross), cost.gross.toString());
    // The total gross is shown in the rounded format, unlike the cells above, but its exact amount
    // is still kept behind the text.
    w.setFigureCell(row, W::ColTotalGross, RoundedDisplayFormat(cost.totalGross.toDouble()), cost.totalGross.toString());
}

// Every open line of the order into the grid, in place of the lines it held.
// The order's lines (sp_Inv_ListPOItems), each still owed, into the grid.
void ProgramLineHalf::loadOrderLines(W& w, qint64 orderRecord, const QString& poNumber)
{
    // The report's own record number goes along with the order's. If no lines come back, the grid
    // keeps what it held.
    const db::Rows rows = sp_Inv_ListPODetails(Connection(), orderRecord, w.recordNumber());
    if (rows.isEmpty()) return;
    auto& g = *w.grdDetails;
    // One row more than the lines, for the heading: 3 lines make 4 rows, filled from row 1.
    g.setRows(int(rows.size()) + 1);
    int row = 1;
    for (const db::Row& r : rows) {
        // Rows that were in the grid before may still hold an earlier line, and columns not
        // written for the new one would keep its values.
        for (int col = 0; col < W::ColCount; ++col) g.setTextMatrix(row, col, QString());
        const double due = r.number(QStringLiteral("Qty."));
        PulledLine p;
        p.item = r.text(QStringLiteral("Code"));
        p.name = r.text(QStringLiteral("Product Name"));
        // The unit cost is the line's amount divided by its quantity: 150 for 12 gives 12.50. A
        // quantity of 0 gives a cost of 0, which avoids the division.
        p.listCost = due != 0 ? (r.money(QStringLiteral("Amount")) / due).toDouble() : 0;
        p.packing = r.number(QStringLiteral("Packing"));
        p.due = due;
        p.ordered = r.number(QStringLiteral("OrigQty"));
        p.free = r.number(QStringLiteral("Free"));
        p.discount = r.number(QStringLiteral("Discount"));
        p.addDiscount = r.number(QStringLiteral("addDiscount"));
        p.vat = r.number(QStringLiteral("VAT"));
        p.sequence = double(r.int64(QStringLiteral("SequenceNumber")));
        p.poNumber = poNumber;
        p.poRecord = plain(double(orderRecord));
        // Each line brings its own requisition number, whereas cmdSearchPO_Click gives all its
        // lines the one of the order.
        p.riv = r.text(QStringLiteral("RIVNumber"));
        writePulledLine(w, row, p);
        ++row;
    }
    // The first line is made current before LoadToText, which then fills the entry boxes from it.
    g.setRow(1);
    g.setCol(1);
    w.LoadToText();
    w.DisplayLineNumber();
    w.DisplayTotal();
}

} // namespace receiving::linehalf
