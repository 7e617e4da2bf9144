#pragma once
// The receiving entry window (frmPurchaseRecording) is built in two halves. The window itself
// holds the frame: header, transaction types and modes, the loading of a saved report, the line
// display and checks, the pickers, confirm, DELETE, Remove PO and EXIT. The line half holds the
// costing of the entry line, UPDATE LIST, the item-code entry, the purchase-order quantities and
// pulls ("...", "Add PO "), SAVE with its header lookups, and the save itself.
//
// The window reaches the line half only through this interface. Each function is the body of one
// of the window's handlers (or a procedure they call) and works on the window it is given: its
// controls (public, by their names), its state (frmPurchaseRecording::State) and its detail grid
// (columns frmPurchaseRecording::Col). The window runs each call under its own guard, so a failure
// shows "Application Error ... in Halvorn.frmPurchaseRecording.<handler>" and the window goes on.
//
// One implementation is installed for the program (non-owning; nullptr puts the default back).
// Until the line half is built the default stands in: the computations called in passing (amounts,
// quantities, the item-code check) change nothing, and the commands say
// "This part of receiving is not available yet." Tests install a recording fake.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

class frmPurchaseRecording;
class QDialog;

namespace receiving {

class RRLineHalf {
public:
    virtual ~RRLineHalf() = default;

    // ---- costing of the entry line (called after every accepted figure and by the line display)
    // The line's net amount and total cost into txtNetCost and txtTotalCost.
    virtual void ComputeNetAmount(frmPurchaseRecording& w) = 0;
    // The line's gross amounts into txtGross and txtTotalGross; always right after ComputeNetAmount.
    virtual void computeGrossAmount(frmPurchaseRecording& w) = 0;

    // ---- purchase-order quantities of the entry line: lblQtyOrdered, lblStockQty ("Posted"),
    // lblQtyPending ("Pending"). Called at the end of every line display.
    virtual void getPOQuantities(frmPurchaseRecording& w) = 0;

    // ---- item-code entry: leaving txtProdCode (the item pickers call it with Cancel false).
    virtual void txtProdCode_Validate(frmPurchaseRecording& w, bool& Cancel) = 0;

    // ---- line commands
    // "&UPDATE LIST": the entry line into the grid's current row.
    virtual void cmdOK_Click(frmPurchaseRecording& w) = 0;
    // The purchase-order "..." (also run when txtPONumber is left with a changed number).
    virtual void cmdPO_Click(frmPurchaseRecording& w) = 0;
    // "Add PO ": one more purchase order into a multiple-PO receiving.
    virtual void cmdSearchPO_Click(frmPurchaseRecording& w) = 0;

    // ---- SAVE and the header lookups
    virtual void cmdSave_Click(frmPurchaseRecording& w) = 0;
    // Supplier "..." and leaving the supplier code box.
    virtual void cmdSearch_Click(frmPurchaseRecording& w) = 0;
    virtual void txtSupplierCode_Validate(frmPurchaseRecording& w, bool& Cancel) = 0;
    // Requisitioner, purchaser and requisition-number "..." (Enter in txtReq / txtPurchaserCode
    // with a text runs the first two).
    virtual void cmdReq_Click(frmPurchaseRecording& w) = 0;
    virtual void cmdPur_Click(frmPurchaseRecording& w) = 0;
    virtual void cmdRIV_Click(frmPurchaseRecording& w) = 0;
};

// The notice of the default line half's commands.
inline const QString kLineHalfNotAvailable = QStringLiteral("This part of receiving is not available yet.");

// The installed line half (the default one when none is installed).
RRLineHalf& lineHalf();
// Installs the program's line half; not owned. nullptr puts the default back.
void installLineHalf(RRLineHalf* half);

// A picker of the receiving entry made by name for one opening, every input set, loaded; nothing
// when its load failed. Both halves open their pickers through it.
std::unique_ptr<QDialog> openPicker(const QString& name, const QList<QPair<const char*, QVariant>>& values);

} // namespace receiving
