/*
 * Runs an entry window in which a checked item code fills in the stock, packing and receiving item
 * that the later figures are worked out from. A change of location or item code empties what was
 * read for the former one, so the boxes and child rows belong to the location in m_location.
 * Received amounts come from receivedFor: the handlers show them while the clerk types, and save()
 * works them out again instead of reading them back from the window. Ticks and accepted quantities
 * of the children are kept beside the grid by row number, and EmptyChildGrid() resets them
 * together with the rows. save() does its checks first and then hands one list of conversions to
 * the stock procedure in a single transaction.
 */
#include "stock/transfers/frmTransferItem.h"

#include "AppError.h"
#include "Decimal.h"
#include "purchasing/PurchasingSupport.h"
#include "server/procs/masters/ChildItemProcs.h"
#include "server/procs/stock/TransferProcs.h"
#include "stock/transfers/ConversionShared.h"
#include "startup/DocumentDates.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/FlexGrid.h"
#include "ui/GridEntry.h"
#include "ui/GridModel.h"
#include "ui/Ui.h"

#include <QLocale>
#include <QSignalBlocker>
#include <cmath>
#include <algorithm>
#include <optional>

INV_REGISTER_WINDOW(frmTransferItem)

using namespace modInventory;
using namespace transfers;

namespace {

// Reads the text in the C locale, so the point is the decimal sign whatever the workstation's
// settings. Text that is empty or no number counts as 0, which lets callers treat such a child row
// as having no quantity: "2.5" gives 2.5, while "" and "abc" give 0.
double itemCellNumber(const QString& text)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? v : 0;
}

} // namespace

frmTransferItem::frmTransferItem(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    // The position in the array is the index cmdOption_Click chooses by: 0 saves, 1 closes the
    // window, 2 empties the entry.
    cmdOption[0] = cmdOption_0;
    cmdOption[1] = cmdOption_1;
    cmdOption[2] = cmdOption_2;
    wireHandlers();
    // No button is the cancel button: Esc does nothing.
    setEscapeButton(nullptr);
    useEntryKeys();
}

void frmTransferItem::Form_Load()
{
    line(100);
    GetServerDate();
    txtTransDate->setDateTime(gdteServerDate);
    // The limit is the last second of the server's day, so a later time today can be entered but
    // tomorrow cannot. The workstation's own clock plays no part in it.
    txtTransDate->setMaximumDateTime(QDateTime(gdteServerDate.date(), QTime(23, 59, 59)));
    {
        // Signals are held back while the list fills, so the location handlers do not run before
        // m_location has its first value.
        const QSignalBlocker quiet(cboLocation);
        LoadLocation(*cboLocation, false, true, false, false, true);
    }
    // cboLocation_Change has not run under the blocker, so the Tag is set by hand. m_location gets
    // the same value, and the first checkedLocation() therefore sees no change of location.
    cboLocation->setTag(cboLocation->BoundText());
    m_location = cboLocation->BoundText();
    m_multiChild = GetSwitch(QStringLiteral("98"));
    frameChild->setVisible(m_multiChild);
    // Widened so that the children come into view beside the two items.
    if (m_multiChild) resize(std::max(width(), 1280), height());
    ui::GridEntry& g = *grdChildItems;
    g.setCols(cChildCols);
    g.setFixedCols(0);
    g.SetAllowNewRow(false);
    // The quantity is the one column left open for typing. The others are filled by code, and
    // ticks change by double click or through the box for all children.
    for (int c = 0; c < cChildCols; ++c) g.SetColumnLock(c, c != cQty);
    g.SetColEntryKind(cQty, 2);
    EmptyChildGrid();
}

// Leaves the header row alone in the grid. m_childAccepted and m_ticked are keyed by row number
// and must go with the rows: otherwise row 3 of the next list would take over the tick and the
// accepted quantity of the old row 3. The editor is closed first because its row is about to
// disappear.
void frmTransferItem::EmptyChildGrid()
{
    ui::GridEntry& g = *grdChildItems;
    g.ShowEditor(false);
    m_childAccepted.clear();
    m_ticked.clear();
    g.setRows(1);
    g.setFormatString(QStringLiteral(" |<ItemID|<ItemDesc|>Onhand|>Packing|>Qty to Transfer|>Receive Qty"));
    const int widths[cChildCols] = {0, 900, 2800, 900, 800, 1500, 1300};
    // The 0 that stands first in the table is not used: the tick column gets 22 directly, and the
    // other widths are converted from twips.
    for (int c = 0; c < cChildCols; ++c) g.setColWidth(c, c == cTick ? 22 : ui::FlexGrid::twips(widths[c]));
}

// Works from m_location and the text of txtProdCode, so both must be settled before the call.
// txtProdCode_Validate therefore calls it last, after the item's own code has replaced what was
// typed.
void frmTransferItem::LoadChildItems()
{
    line(150);
    EmptyChildGrid();
    const QString location = m_location;
    const QString mother = txtProdCode->text().trimmed();
    ui::GridEntry& g = *grdChildItems;
    for (const db::Row& child : sp_Inv_LoadChildItems(Connection(), location, mother)) {
        const QString id = child.text(QStringLiteral("Itemid")).trimmed();
        const auto info = sp_Inv_TransferItemInfo(Connection(), id, location, location);
        // A child without item information is left out. The row is added after this test, so no
        // blank row remains for it.
        if (!info) continue;
        const int r = g.Rows();
        g.setRows(r + 1);
        g.setTextMatrix(r, cItemID, id);
        g.setTextMatrix(r, cItemDesc, (info->text(QStringLiteral("ItemName")).trimmed() + QLatin1Char(' ') +
                                       info->text(QStringLiteral("ItemDesc")).trimmed()).trimmed());
        // Empty where the location holds no stock row of the child.
        if (info->flag(QStringLiteral("Carried"))) g.setTextMatrix(r, cOnhand, generalNumber(info->number(QStringLiteral("OnHand"))));
        g.setTextMatrix(r, cPacking, generalNumber(info->number(QStringLiteral("Packing"))));
    }
    {
        // The blocker keeps chkAllChild_Click from running; the loop below sets the ticks itself.
        // The children start ticked, but save() still passes over those without a quantity.
        const QSignalBlocker quiet(chkAllChild);
        chkAllChild->setChecked(true);
    }
    for (int r = 1; r < g.Rows(); ++r) setTicked(r, true);
}

bool frmTransferItem::ticked(int row) const
{
    return m_ticked.contains(row);
}

void frmTransferItem::setTicked(int row, bool on)
{
    if (on) m_ticked.insert(row);
    else m_ticked.remove(row);
    // The picture is for the eye; m_ticked is what save() goes by. The grid counts the header as
    // row 0 and the model does not, so grid row 1 is model row 0.
    grdChildItems->grid()->gridModel()->setCellPicture(row - 1, cTick, purchasing::tickPicture(on));
}

void frmTransferItem::chkAllChild_Click()
{
    // Changes the ticks and leaves typed quantities in their cells, so a row ticked again comes
    // back with the quantity it had.
    for (int r = 1; r < grdChildItems->Rows(); ++r) setTicked(r, chkAllChild->isChecked());
}

void frmTransferItem::grdChildItems_DblClick()
{
    ui::GridEntry& g = *grdChildItems;
    const int r = g.Row();
    if (g.Col() != cTick || r < 1 || r >= g.Rows()) return;
    setTicked(r, !ticked(r));
}

// The edited row counts with editedQty whether it is ticked or not, and its cell is not read; the
// default row 0 is the header and matches no child. With 10 on hand, a main quantity of 4 and a
// ticked child of 3, a new quantity of 3 makes 10 and passes, while 4 makes 11 and is refused. The
// sums are made in decimal::Fixed, not in double, so that rounding of fractions does not tip the
// comparison.
bool frmTransferItem::HasEnoughOnHand(int editedRow, double editedQty) const
{
    decimal::Fixed wanted = decimal::fromDouble(numberOf(txtQuantity));
    for (int r = 1; r < grdChildItems->Rows(); ++r) {
        if (r == editedRow) wanted += decimal::fromDouble(editedQty);
        else if (ticked(r)) wanted += decimal::fromDouble(itemCellNumber(grdChildItems->TextMatrix(r, cQty)));
    }
    return decimal::fromDouble(numberOf(txtOnHand)) >= wanted;
}

void frmTransferItem::grdChildItems_txtKeyPress(int& KeyAscii)
{
    // A quantity's keys: digits and one point; no sign, no grouping.
    if (KeyAscii < 32) return;
    // Control keys such as Enter and Backspace have returned above, so the filter sees printable
    // characters alone.
    KeyAscii = ValidateNumericKey(grdChildItems->EditText(), KeyAscii, false);
}

void frmTransferItem::grdChildItems_txtValidate(bool& Cancel)
{
    ui::GridEntry& g = *grdChildItems;
    const int r = g.editRow();
    if (r < 1 || r >= g.Rows() || g.editCol() != cQty) return;
    const QString text = g.EditText().trimmed();
    bool ok = true;
    // An emptied cell is accepted as 0, which takes the child out of the conversion, as save()
    // skips quantities that are not above 0.
    const double q = text.isEmpty() ? 0 : QLocale::c().toDouble(text, &ok);
    // The order matters: text that is no number or is negative is refused before the stock is
    // summed, and the same test then picks the message.
    const bool refused = !ok || q < 0 || !HasEnoughOnHand(r, q);
    if (refused) {
        if (!ok || q < 0) modErrorHandling::ShowInfo(QStringLiteral("Invalid Quantity."));
        else ui::MsgBox(QStringLiteral("Insufficient onhand."), ui::Buttons::OK, ui::Icon::Information);
        // The cell keeps the quantity it had.
        g.setEditText(m_childAccepted.value(r));
        Cancel = true;
        return;
    }
    // Kept so that a later refused edit can put this text back. A row that has had no accepted
    // quantity yields an empty text there.
    m_childAccepted.insert(r, text);
    // No value comes back when the packings allow no conversion, and the cell is then left blank
    // instead of showing a 0.
    const auto received = receivedFor(optBulk2Pcs->isChecked(), q, numberOf(txtPacking), itemCellNumber(g.TextMatrix(r, cPacking)));
    g.setTextMatrix(r, cReceive, received ? generalNumber(*received) : QString());
}

// Needed when the direction is switched, since the same quantity then receives a different amount.
// Rows that are not ticked or have no quantity are passed over and keep what they show.
void frmTransferItem::ComputeChildReceive()
{
    ui::GridEntry& g = *grdChildItems;
    for (int r = 1; r < g.Rows(); ++r) {
        const double q = itemCellNumber(g.TextMatrix(r, cQty));
        if (!ticked(r) || !(q > 0)) continue;
        const auto received = receivedFor(optBulk2Pcs->isChecked(), q, numberOf(txtPacking), itemCellNumber(g.TextMatrix(r, cPacking)));
        g.setTextMatrix(r, cReceive, received ? generalNumber(*received) : QString());
    }
}

void frmTransferItem::cboLocation_Change()
{
    // The Tag carries the chosen ID to checkedLocation(), which compares it with m_location.
    cboLocation->setTag(cboLocation->BoundText());
}

void frmTransferItem::cboLocation_Click()
{
    // Called for its effects, the access check and the emptying of the entry; the ID it returns is
    // not needed here.
    checkedLocation();
}

void frmTransferItem::cboLocation_Validate(bool& Cancel)
{
    if (checkedLocation().isEmpty()) Cancel = true;
}

// Leaving the location box, checking an item code and saving go through here. The call can empty
// the entry, so a caller that still needs a typed value must read it beforehand, as
// txtProdCode_Validate does with the code. On refusal m_location stays as it was.
QString frmTransferItem::checkedLocation()
{
    // "Unauthorized Access..." for a location the user's inventory types refuse: nothing is read
    // or converted there.
    if (!ValidateLocationBox(*cboLocation, true)) return {};
    const QString location = cboLocation->Tag().trimmed();
    // The items and their stock were read at the former location.
    if (location != m_location) {
        m_location = location;
        clearEntry();
    }
    return location;
}

void frmTransferItem::clearEntry()
{
    // txtReceive stands last because emptying txtQuantity can run its change handler, which writes
    // a result into txtReceive. The location, the date and the direction are kept for the next
    // entry.
    for (QLineEdit* box : {txtDocNum, txtItemID, txtItemName, txtProdCode, txtProdDesc, txtProdName, txtOnHand, txtOnhand2, txtPacking,
                           txtPacking2, txtQuantity, txtReceive})
        box->clear();
    m_sourceAverage = m_receivingAverage = 0;
    EmptyChildGrid();
}

void frmTransferItem::txtProdCode_Validate(bool& Cancel)
{
    const QString code = txtProdCode->text().trimmed();
    if (code.isEmpty()) {
        // An empty code is allowed, so the clerk can leave the box without choosing an item. The
        // receiving item and the children go with it.
        for (QLineEdit* box : {txtProdName, txtItemID, txtItemName, txtOnhand2}) box->clear();
        m_sourceAverage = m_receivingAverage = 0;
        EmptyChildGrid();
        return;
    }
    line(120);
    const QString location = checkedLocation();
    // The focus goes to the location instead of Cancel holding the clerk here, since it is the
    // location that has to change.
    if (location.isEmpty()) {
        cboLocation->setFocus();
        return;
    }
    txtProdCode->setText(code);   // a change of location has emptied the entry
    // As every item box: a bar code, a code of the location, or the lookup for a name or part of a
    // code. Nothing chosen: the clerk stays in the box.
    const auto source = findSourceItem(Connection(), code, cboLocation->currentText(), location);
    if (!source) {
        Cancel = true;
        return;
    }
    line(122);
    // The clerk may have typed a bar code or part of a name. The box must end up with the item's
    // own ID, because save() and LoadChildItems() read it from here.
    txtProdCode->setText(source->ItemID);
    txtProdName->setText(source->ItemName);
    txtProdDesc->setText(source->ItemDesc);
    txtOnHand->setText(generalNumber(source->OnHand));
    txtPacking->setText(generalNumber(source->Packing));
    m_sourceAverage = source->AverageCost;
    const QString receiving = source->Transcode;
    // The receiving item of the former source never stays.
    for (QLineEdit* box : {txtItemID, txtItemName, txtOnhand2, txtPacking2, txtReceive}) box->clear();
    m_receivingAverage = 0;
    // Children listed for the former source never stay either.
    EmptyChildGrid();
    // The source item stays on view, but txtItemID is empty and save() refuses it. The same holds
    // when the receiving item cannot be read below.
    if (receiving.isEmpty()) {
        modErrorHandling::ShowInfo(QStringLiteral("No receiving item to transfer."));
        return;
    }
    const auto into = conversionItem(Connection(), receiving, location);
    if (!into) return;
    txtItemID->setText(receiving);
    txtItemName->setText(QStringLiteral("%1(%2)").arg(into->ItemName, into->ItemDesc));
    txtOnhand2->setText(generalNumber(into->OnHand));
    txtPacking2->setText(generalNumber(into->Packing));
    m_receivingAverage = into->AverageCost;
    // Both packings are in place from here on, so a quantity typed earlier can now be converted.
    computeReceive();
    if (m_multiChild) LoadChildItems();
}

void frmTransferItem::computeReceive()
{
    const auto received = receivedFor(optBulk2Pcs->isChecked(), numberOf(txtQuantity), numberOf(txtPacking), numberOf(txtPacking2));
    txtReceive->setText(received ? generalNumber(*received) : QStringLiteral("0"));
}

void frmTransferItem::txtQuantity_KeyPress(int& KeyAscii)
{
    KeyAscii = ValidateNumericKey(txtQuantity->text(), KeyAscii, false);
    // Enter the filter lets through (a quantity typed) goes on to the children; otherwise it moves
    // on to the next field as in any box.
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    if (m_multiChild) grdChildItems->SetFocus();
}

void frmTransferItem::txtQuantity_Change()
{
    const QString t = txtQuantity->text().trimmed();
    bool ok = true;
    const double q = t.isEmpty() ? 0 : QLocale::c().toDouble(t, &ok);
    // The main quantity must be a whole number, not below zero: 2.5 differs from its floor of 2
    // and is refused. Child quantities are checked in the grid's own handler, which lets fractions
    // through.
    if (!ok || q != std::floor(q) || q < 0) {
        modErrorHandling::ShowInfo(QStringLiteral("Invalid Quantity."));
        // Without the blocker, writing the "0" would run this handler a second time.
        const QSignalBlocker block(txtQuantity);
        txtQuantity->setText(QStringLiteral("0"));
        txtQuantity->setFocus();
    } else if (m_multiChild && !t.isEmpty() && !HasEnoughOnHand()) {
        // The typed quantity stays; what it would receive is not shown.
        ui::MsgBox(QStringLiteral("Insufficient onhand."), ui::Buttons::OK, ui::Icon::Information);
        return;
    }
    computeReceive();
}

void frmTransferItem::optBulk2Pcs_Click()
{
    // The two direction handlers do the same work, as the calculations read optBulk2Pcs alone: not
    // checked means pieces into bulk.
    computeReceive();
    if (m_multiChild) ComputeChildReceive();
}

void frmTransferItem::optPcs2Bulk_Click()
{
    computeReceive();
    if (m_multiChild) ComputeChildReceive();
}

bool frmTransferItem::save()
{
    line(200);
    // If the location has changed since the item was read, this call empties the entry, and the
    // test for a receiving item below then stops the save.
    const QString location = checkedLocation();
    if (location.isEmpty()) {
        cboLocation->setFocus();
        return false;
    }
    const bool negativeAllowed = GetSwitch(QStringLiteral("86"));
    const double onHand = numberOf(txtOnHand), q = numberOf(txtQuantity);
    // The ticked children with a quantity, converted with the item in the same save.
    QList<ItemConversion> children;
    if (m_multiChild) {
        ui::GridEntry& g = *grdChildItems;
        for (int r = 1; r < g.Rows(); ++r) {
            const double childQty = itemCellNumber(g.TextMatrix(r, cQty));
            if (!ticked(r) || !(childQty > 0)) continue;
            const auto childReceived = receivedFor(optBulk2Pcs->isChecked(), childQty, numberOf(txtPacking), itemCellNumber(g.TextMatrix(r, cPacking)));
            // One ticked child that cannot be converted stops the whole save, so the clerk is told
            // instead of finding it left out afterwards.
            if (!childReceived) {
                modErrorHandling::ShowInfo(QStringLiteral("Packing must be greater than zero."));
                return false;
            }
            children << ItemConversion{g.TextMatrix(r, cItemID).trimmed(), childQty, *childReceived};
        }
    }
    if (txtItemID->text().trimmed().isEmpty()) {
        modErrorHandling::ShowInfo(QStringLiteral("No receiving item to transfer."));
        return false;
    }
    // Written as not above zero so that negative stock is refused as well as none. Switch 86 lifts
    // the test.
    if (!negativeAllowed && !(onHand > 0)) {
        ui::MsgBox(QStringLiteral("Cant process conversion. Stock is zero!"), ui::Buttons::OK, ui::Icon::Critical);
        return false;
    }
    if (gstrClientName != QLatin1String("ZIRNO") && txtDocNum->text().trimmed().isEmpty()) {
        modErrorHandling::ShowInfo(QStringLiteral("Please input document number."));
        txtDocNum->setFocus();
        return false;
    }
    // Bounded by the stock shown while there is some; under switch 86 an item without stock is
    // converted all the same, below zero.
    const bool bounded = q > 0 && onHand > 0;
    // With 5 on hand, a quantity of 6 is refused here. With 0 on hand under switch 86, bounded is
    // false, and both this test and the whole-number test below are passed over.
    if (bounded && onHand < q) {
        modErrorHandling::ShowInfo(QStringLiteral("Quantity Transfer should not be greater than On Hand."));
        txtQuantity->setFocus();
        return false;
    }
    // With children the item's own quantity may be 0: only the children are converted then.
    if (!(q > 0) && children.isEmpty()) {
        modErrorHandling::ShowInfo(QStringLiteral("Quantity should be greater than zero."));
        txtQuantity->setFocus();
        return false;
    }
    // What the quantity typed receives, as "Receive" shows it once the quantity is taken (after
    // "Insufficient onhand." the box still shows the quantity before).
    std::optional<double> received;
    if (q > 0) {
        received = receivedFor(optBulk2Pcs->isChecked(), q, numberOf(txtPacking), numberOf(txtPacking2));
        if (!received) {
            modErrorHandling::ShowInfo(QStringLiteral("Packing must be greater than zero."));
            return false;
        }
        // A result such as 2.5 received is refused for the item itself; the children gathered
        // above are not held to whole numbers. The refusal also empties the child list.
        if (bounded && *received != std::floor(*received)) {
            ui::MsgBox(QStringLiteral("Quantity received must be whole number."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
            EmptyChildGrid();
            return false;
        }
    }
    if (!CheckDocumentDate(txtTransDate)) return false;
    line(202);
    QString docNum = txtDocNum->text().trimmed();
    // Apostrophes are dropped from the number before it is passed on: "A'12" becomes "A12".
    docNum.remove(QLatin1Char('\''));
    QList<ItemConversion> conversions;
    // received has a value just when the item's own quantity is above 0. Otherwise the list holds
    // the children alone.
    if (received) conversions << ItemConversion{txtItemID->text().trimmed(), q, *received};
    conversions << children;
    try {
        db::Transaction t(Connection());
        sp_Inv_Update_ItemToItemsWithdrawal(Connection(), txtProdCode->text().trimmed(), location, docNum, txtTransDate->dateTime(),
                                            conversions, gstrUserID, negativeAllowed);
        t.commit();
    } catch (const AppError& e) {
        // Database errors go on to the outer handler. What remains is a refusal whose text is
        // meant for the clerk.
        if (dynamic_cast<const DbError*>(&e)) throw;
        // Nothing was written (without switch 86 the stock service refuses what the stock cannot
        // give); the entry stays for another try.
        ui::MsgBox(QStringLiteral("Data Not Saved... ; ") + e.description());
        // The child list is not part of what stays; it is read again when the item code is next
        // checked.
        EmptyChildGrid();
        return false;
    }
    ui::MsgBox(QStringLiteral("Data was saved...  "), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
    // Emptied once the commit is through, so a second click on the save button cannot convert the
    // same quantities again.
    clearEntry();
    txtProdCode->setFocus();
    return true;
}

void frmTransferItem::cmdOption_Click(int Index)
{
    switch (Index) {
    // The result is not needed: the window stays open after a save and after a refusal alike.
    case 0: save(); break;
    case 1: unload(); break;
    default: clearEntry(); break;
    }
}
