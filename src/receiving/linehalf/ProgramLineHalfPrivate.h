#pragma once
// The program's line half of the receiving entry window, shared by the files that make it:
// ProgramLineHalf.cpp (the line's costing and the checks of its boxes), ProgramLineHalfEntry.cpp
// (the item-code entry and UPDATE LIST), ProgramLineHalfOrders.cpp (purchase-order quantities,
// orders and requisitions pulled into the grid) and ProgramLineHalfSave.cpp (SAVE and the header
// lookups).
#include "receiving/RRLineHalf.h"
#include "receiving/frmPurchaseRecording.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "server/procs/receiving/ReceivingSaveProcs.h"
#include "startup/modInventory.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPair>
#include <QVariant>
#include <memory>

namespace receiving::linehalf {

using W = frmPurchaseRecording;

// Set by the supplier "...": the next supplier check lists every supplier.
extern bool searchClicked;
// The order picker's "Include all items?" as its last showing left it.
extern bool pickerAllItems;

using modInventory::site;

QString plain(double value);

// A figure rounded to two decimals and shown with exactly two: the lines' total gross.
QString RoundedDisplayFormat(double value);

double num(const QString& text);

// A cell's "0" when its box is blank.
QString zeroWhenBlank(const QString& text);

QString yn(bool ticked);

// The order of the entry line: its own on a report against several orders, and when the header
// shows none (a line taken with ADD pending); else the header's.
QString linePONumber(W& w);

// The purchase-order line of the report's order already carries its VAT.
bool IsPOWithVAT(const QString& poNumber, const QString& itemId, qint64 sequenceNumber = 0);

// Another line (not the current row) holds the text in the column.
bool LookForString(W& w, int col, const QString& text);

// Another row of the same item (and lot when the line has one; without one a removed row does
// not count).
bool sameItemElsewhere(W& w);

void focus(QWidget* box);

// The expiry box as a date; invalid when the box is empty or holds no date.
QDate typedExpiry(W& w);

// The lot and expiry rules some hospitals hold the entry line to: drugs need a lot and an expiry
// (QEF), so does every line of two locations (ZIRNO), and lot-tracked items received against a
// purchase order need both, expiring after today (KELVRA, ZEV; not on an emergency purchase). The
// first two run before the price-ceiling check, the last after it. False: refused, message shown.
bool siteLotRulesPass(W& w, bool beforeCeiling);

// A price in the reminder: grouped, five decimals ("#,###,##0.00000").
QString priceText(double v);

// The grid's first row whose lot-tracked item lacks its expiry or lot (its message shown); 0 when
// every line is complete.
int DetailsOK(W& w);

// Whether every line standing may be received without a permit: none of its items is a regulated
// drug at a regulated location. Codes are texts; a report without lines has nothing regulated.
bool PDEAProceed(W& w);

// The grid's lines as the save stores them.
QList<RRLineValues> linesOf(W& w);

RRHeaderValues headerOf(W& w);

class ProgramLineHalf final : public RRLineHalf {
public:
    void ComputeNetAmount(W& w) override;
    void computeGrossAmount(W& w) override;
    void getPOQuantities(W& w) override;
    void txtProdCode_Validate(W& w, bool& Cancel) override;
    void cmdOK_Click(W& w) override;
    void cmdPO_Click(W& w) override;
    void cmdSearchPO_Click(W& w) override;
    void cmdSave_Click(W& w) override;
    void cmdSearch_Click(W& w) override;
    void txtSupplierCode_Validate(W& w, bool& Cancel) override;
    void cmdReq_Click(W& w) override;
    void cmdPur_Click(W& w) override;
    void cmdRIV_Click(W& w) override;

private:
    static void itemPath(W& w, const QString& code, bool& Cancel);
    static void fillItem(W& w, const clsItem& item, const clsItemMaster& master);
    static void showADS(W& w, const clsItem& item);
    static bool orderLinePath(W& w, const QString& code, bool& Cancel, bool& filled);
    static std::unique_ptr<QDialog> requisitionPicker(W& w);
    static void requisitionPick(W& w);
    static rrcosting::LineCostInput input(W& w);
    static void forgetOrder(W& w);
    static void setMultiFrame(W& w, bool enabled);
    static QString pickEmployee(W& w, const QString& search);
    // A line pulled from an order, as the pickers hand it over.
    struct PulledLine {
        QString item, name, poNumber, poRecord, riv;
        double listCost = 0, packing = 0;
        double due = 0;       // what the order line still owes: the quantity proposed
        double ordered = 0;   // the line's ordered quantity (also the deal's bought quantity)
        double free = 0;      // its free goods (the deal's free quantity)
        double discount = 0, addDiscount = 0, vat = 0, sequence = 0;
    };
    static void writePulledLine(W& w, int row, const PulledLine& l);
    static void loadOrderLines(W& w, qint64 orderRecord, const QString& poNumber);
};

} // namespace receiving::linehalf
