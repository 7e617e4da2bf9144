/*
 * Fills a grid with request-order lines and hands the picked ones back to the caller. The input
 * members, such as LocationID, ReqType and Search, must be set before Form_Load, because the load
 * reads them. Once loaded, the grid's cell text is the only store: tagging, the plan check and OK
 * all read their values back from the cells. A double-click toggles a line's tag, or in one-line
 * mode does the same as OK.
 */
#include "purchasing/procurementplans/frmRODetails.h"

#include "purchasing/PurchasingShared.h"
#include "server/procs/purchasing/RequestOrderProcs.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/Ui.h"

#include <QHeaderView>
#include <QStyle>

INV_REGISTER_WINDOW(frmRODetails)

frmRODetails::frmRODetails(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    fgRODetails->setSelectionByRow(true);
    fgRODetails->setSelectionMode(QAbstractItemView::SingleSelection);
    fgRODetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fgRODetails->horizontalHeader()->setStretchLastSection(true);
    fgRODetails->horizontalHeader()->setMinimumSectionSize(1);
    wireHandlers();
}

void frmRODetails::Form_Load()
{
    line(100);
    {
        // With signals blocked, setting the text cannot start the search in txtSearch_Change while
        // the list is not yet loaded; LoadRequestOrders reads the box itself.
        const QSignalBlocker quiet(txtSearch);
        txtSearch->setText(Search);
    }
    Docnum.clear();
    ItemID.clear();
    TlocationID.clear();
    TlocationName.clear();
    Qty = 0;
    LoadRequestOrders();
}

void frmRODetails::LoadRequestOrders()
{
    ROOfferRequest r;
    r.LocationID = LocationID;
    r.Search = txtSearch->text().trimmed();
    r.forPO = forPO;
    r.sortByName = optSort_1->isChecked();
    // Empty or non-numeric text converts to 0 here.
    r.RecordNumber = Recordnumber.toLongLong();
    r.isPR = isPR;
    // ReqType "4" asks for type 1 and other non-empty values for type 3, so one-line mode ("5")
    // gets 3. An empty ReqType leaves the request's own default in place.
    if (!ReqType.isEmpty()) r.type = ReqType == QLatin1String("4") ? 1 : 3;
    std::vector<QVariantList> rows;
    for (const ROOffer& o : sp_Inv_LoadRODetails(modInventory::Connection(), r))
        rows.push_back({QString(), o.DocumentNumber, o.ItemID, o.ItemName, purchasing::generalNumber(o.Qty),
                        o.PPMP.typeId() == QMetaType::QString ? o.PPMP.toString() : purchasing::generalNumber(o.PPMP.toDouble()),
                        o.TargetLocationID, o.TargetLocation});
    fgRODetails->gridModel()->reset({QString(), QStringLiteral("Doc No."), QStringLiteral("ItemID"), QStringLiteral("Item Name"),
                                     QStringLiteral("QTY"), QStringLiteral("PPMP"), QStringLiteral("TargetLocID"), QStringLiteral("Location")},
                                    std::move(rows));
    // The widths are twips. The target ID gets width 0: out of sight, yet still in the grid for
    // cmdOK_Click to read.
    const int widths[colCount] = {300, 1600, 900, 3500, 900, 900, 0, 3000};
    for (int c = 0; c < colCount; ++c) fgRODetails->setColWidth(c, ui::FlexGrid::twips(widths[c]));
    if (!oneLine())
        for (int row = 1; row < fgRODetails->Rows(); ++row)
            if (!fgRODetails->TextMatrix(row, colDoc).isEmpty()) setTag(row, false);
    if (fgRODetails->Rows() > 1) fgRODetails->setRow(1);
}

bool frmRODetails::tagged(int row) const
{
    return fgRODetails->TextMatrix(row, colTag) == QLatin1String(".");
}

void frmRODetails::setTag(int row, bool on)
{
    // The "." in the cell is the tag itself, which tagged() tests; the picture only shows it. Both
    // must change together, or the user sees a state that OK does not use.
    fgRODetails->setTextMatrix(row, colTag, on ? QStringLiteral(".") : QString());
    fgRODetails->setCellPicture(row, colTag, on ? style()->standardIcon(QStyle::SP_DialogApplyButton) : QIcon());
}

bool frmRODetails::enoughPlan(int row) const
{
    const QString balance = fgRODetails->TextMatrix(row, colPPMP);
    // In many-line mode "CONS" passes whatever the quantity. Other balances are compared as
    // numbers: 12 covers a quantity of 12, while 10 does not.
    if (balance == QLatin1String("CONS") && !oneLine()) return true;
    return purchasing::leadingValue(balance) >= purchasing::leadingValue(fgRODetails->TextMatrix(row, colQty));
}

void frmRODetails::optSort_Click(int Index)
{
    (void)Index;
    line(100);
    // The index is not needed because the load reads optSort_1 directly. Rebuilding the rows also
    // clears the tags, so picking starts over after a change of sort.
    LoadRequestOrders();
}

void frmRODetails::FindInList()
{
    const QString wanted = txtSearch->text().trimmed();
    // Stops at the first row whose document number, item ID or name contains the text,
    // case-sensitively. Empty text is contained in everything and so stops at row 1. Tags stay as
    // they are.
    for (int r = 1; r < fgRODetails->Rows(); ++r) {
        for (int c : {int(colDoc), int(colItem), int(colName)}) {
            if (fgRODetails->TextMatrix(r, c).contains(wanted)) {
                fgRODetails->setTopRow(r);
                return;
            }
        }
    }
}

void frmRODetails::txtSearch_Change()
{
    FindInList();
}

void frmRODetails::fgRODetails_DblClick()
{
    line(100);
    if (oneLine()) {
        cmdOK_Click();
        return;
    }
    const int r = fgRODetails->Row();
    if (r < 1 || r >= fgRODetails->Rows()) return;
    fgRODetails->setCol(colTag);
    // Untagging comes before the plan check, so a tagged line can be released whatever its
    // balance.
    if (tagged(r)) {
        setTag(r, false);
        return;
    }
    if (!enoughPlan(r)) {
        ui::MsgBox(QStringLiteral("Not enough PPMP!"), ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    setTag(r, true);
}

void frmRODetails::cmdOK_Click()
{
    line(100);
    if (!oneLine()) {
        QVariantList picked;
        for (int r = 1; r < fgRODetails->Rows(); ++r)
            if (!fgRODetails->TextMatrix(r, colDoc).isEmpty() && tagged(r))
                picked.append(QVariant(QStringList{fgRODetails->TextMatrix(r, colDoc), fgRODetails->TextMatrix(r, colItem),
                                                   fgRODetails->TextMatrix(r, colTargetID), fgRODetails->TextMatrix(r, colQty),
                                                   fgRODetails->TextMatrix(r, colLocation)}));
        // Replaces the earlier list, even with an empty one when nothing is tagged. Each entry is
        // a string list in a fixed order: document, item, target ID, quantity, location.
        modInventory::gcolRequestOrders = picked;
        accept();
        return;
    }
    TlocationName.clear();
    const int r = fgRODetails->Row();
    // OK without a usable line still accepts the dialog, so the caller must look at Docnum, not at
    // the dialog result, to learn whether a line was chosen.
    if (r < 1 || r >= fgRODetails->Rows() || fgRODetails->TextMatrix(r, colDoc).isEmpty()) {
        accept();
        return;
    }
    if (!enoughPlan(r)) {
        ui::MsgBox(QStringLiteral("Not enough PPMP!"), ui::Buttons::OK, ui::Icon::Exclamation);
        return;
    }
    Docnum = fgRODetails->TextMatrix(r, colDoc);
    ItemID = fgRODetails->TextMatrix(r, colItem);
    TlocationID = fgRODetails->TextMatrix(r, colTargetID);
    Qty = purchasing::leadingValue(fgRODetails->TextMatrix(r, colQty));
    TlocationName = fgRODetails->TextMatrix(r, colLocation);
    accept();
}
