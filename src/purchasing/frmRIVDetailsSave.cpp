// Save, Print / Save and Verify / Save of the requisition window, the signatory pickers and the
// tracking report.
#include "purchasing/frmRIVDetails.h"

#include "Decimal.h"
#include "purchasing/PurchasingShared.h"
#include "records/clsEmployee.h"
#include "reporting/DocumentPrinting.h"
#include "reporting/ReportServices.h"
#include "startup/DocumentDates.h"
#include "startup/modInventory.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"

#include <cmath>

using namespace modInventory;
using purchasing::generalNumber;
using purchasing::leadingValue;
using purchasing::strictNumber;

namespace {

// Checks the window's contents, writes the requisition in one transaction and prints it if asked.
// The Save, Print and Verify buttons all end in SaveData, which has readLines and headerValues
// gather the grid and the fields before the database is touched. The buttons talk to it through
// shared state: m_print asks for the printout, m_approval carries the decision, and IsSaved
// reports success. Signatories go through pickEmployee, which looks up an ID and opens a list when
// the ID is unknown.
constexpr double kMaxQuantity = 9999999999.0;   // ten digits, as the quantity cell takes them

void information(const QString& text, const QString& title = QStringLiteral("Inventory"))
{
    ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Information, title);
}

// Row 0 holds the titles, so a message names the column as the user sees it.
QString columnTitle(const ui::GridEntry* grid, int col)
{
    return grid->CellText(0, col).trimmed();
}

} // namespace

// Gathers the header from the window. Locations are taken from the tags, which hold the IDs, and
// not from the names shown. Fields that belong to one site or setting are filled only there and
// otherwise keep the defaults of RIVHeaderValues.
RIVHeaderValues frmRIVDetails::headerValues() const
{
    RIVHeaderValues h;
    h.RIVDate = dpRIV->date();
    h.LocationID = cboLocation->Tag().trimmed();
    h.Purpose = txtRemarks->toPlainText();
    h.Requisitioner = txtReq->text().trimmed();
    h.UserID = gstrUserID;
    h.isEP = chkEP->isChecked();
    if (approvalSite()) h.Approve = m_approval.trimmed();
    if (IsRIVSupplier) h.SupplierID = txtSupplierCode->text().trimmed();
    if (atSite("Q7TX")) {
        h.DueDate = dtDueDate->date();
        h.ReqLocID = cboReqLocation->Tag().trimmed();
    }
    if (atSite("QZ")) {
        h.SectionHeadID = txtSectionHeadID->text().trimmed();
        h.ReviewedBy = txtReviewByID->text().trimmed();
    }
    return h;
}

// Reads and checks every line; says the first problem and gives False.
bool frmRIVDetails::readLines(std::vector<RIVLineValues>& lines)
{
    const bool approval = approvalSite();
    const bool q7tx = atSite("Q7TX");
    // A new grid has one empty line, so the row count alone cannot tell that nothing was entered.
    if (geList->RowCount() < 2 || geList->CellText(1, colDescription).isEmpty()) {
        information(QStringLiteral("No items in list"));
        return false;
    }
    for (int r = 1; r < geList->RowCount(); ++r) {
        // Every row is a line: an empty one has no quantity. A loaded quantity its cell shows
        // rounded counts as loaded (0.4 shows nothing).
        auto qty = keptFigure(r, colQty, geList->CellText(r, colQty));
        if (!qty) qty = strictNumber(geList->CellText(r, colQty));
        if (!qty || *qty <= 0) {
            information(QStringLiteral("Please fill all quantities in the list."));
            geList->setCurrentRow(r);
            geList->setCurrentCol(colQty);
            return false;
        }
        if (geList->CellText(r, colCode).trimmed().isEmpty()) {
            information(QStringLiteral("Line %1 has no item.").arg(r));
            return false;
        }
        // Says the problem, puts the cursor on the cell and returns False, so the caller can
        // return its result directly.
        auto outOfRange = [&](int col, const QString& range) {
            information(QStringLiteral("Line %1: %2 must be a number from %3.").arg(r).arg(columnTitle(geList, col), range));
            geList->setCurrentRow(r);
            geList->setCurrentCol(col);
            return false;
        };
        if (*qty > kMaxQuantity) return outOfRange(colQty, QStringLiteral("0 to 9999999999"));
        RIVLineValues l;
        l.Qty = exactFigure(r, colQty, geList->CellText(r, colQty));
        const QString packingText = geList->CellText(r, colPacking);
        // A blank packing counts as 0, while a text that is not a number is refused.
        const auto packing = packingText.trimmed().isEmpty() ? std::optional<double>(0.0) : strictNumber(packingText);
        // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. The range is tested
        // after rounding, so 32767.4 passes as 32767 and 32767.5 becomes 32768 and is refused.
        const double roundedPacking = packing ? decimal::roundHalfEven(*packing, 0) : -1;
        if (!packing || roundedPacking < 0 || roundedPacking > 32767) return outOfRange(colPacking, QStringLiteral("0 to 32767"));
        l.Packing = int(roundedPacking);
        // The two arrays run in parallel: the first price column fills UnitCost, the next three
        // fill UnitCost1 to UnitCost3. Their order must be changed together.
        Currency* prices[] = {&l.UnitCost, &l.UnitCost1, &l.UnitCost2, &l.UnitCost3};
        const int priceCols[] = {colPrice1, colPrice2, colPrice3, colPrice4};
        for (int i = 0; i < 4; ++i) {
            const QString text = geList->CellText(r, priceCols[i]).trimmed();
            if (text.isEmpty()) continue;
            // A cell still showing the rounded price is saved with the whole one kept for it, so a
            // cost of 1.2345 shown as 1.23 does not shrink by being saved.
            if (const auto exact = exactPrice(r, priceCols[i], text)) {
                *prices[i] = *exact;
                continue;
            }
            bool ok = false;
            // The text must first read as a number and then fit into Currency. Either failure
            // leaves ok False and leads to the range message.
            const Currency price = strictNumber(text) ? Currency::fromString(text, &ok) : Currency();
            if (!ok || price < Currency()) return outOfRange(priceCols[i], QStringLiteral("0 to 922337203685477.5807"));
            *prices[i] = price;
        }
        const QString description = geList->CellText(r, colDescription);
        if (description.size() > rivWidth::Description || geList->CellText(r, colRemarks).trimmed().size() > rivWidth::Remarks ||
            geList->CellText(r, colCode).trimmed().size() > rivWidth::ItemID) {
            information(QStringLiteral("Line %1 holds a text longer than its column.").arg(r));
            return false;
        }
        // Typing only warns about the limits and leaves the quantity in the cell. This is where a
        // quantity beyond them is stopped.
        if (const QString problem = quantityLimit(r, geList->CellText(r, colQty)); !problem.isEmpty()) {
            ui::MsgBox(QStringLiteral("Line %1: ").arg(r) + problem, ui::Buttons::OK, ui::Icon::Exclamation);
            geList->setCurrentRow(r);
            geList->setCurrentCol(colQty);
            return false;
        }
        l.ItemID = geList->CellText(r, colCode).trimmed();
        l.OnHand = leadingValue(geList->CellText(r, colBOH));
        const QString uom = geList->CellText(r, colUOMID).trimmed();
        if (!uom.isEmpty()) l.UOM = int(leadingValue(uom));
        l.AMC = leadingValue(geList->CellText(r, colAMC));
        const QString ddate = geList->CellText(r, colDDate).trimmed();
        l.LastDeliveryDate = QDate::fromString(ddate, QStringLiteral("MM/dd/yyyy"));
        // A missing or unreadable delivery date, and the zero date 12/30/1899, are all stored as 1
        // January 1900.
        if (!l.LastDeliveryDate.isValid() || ddate == QLatin1String("12/30/1899")) l.LastDeliveryDate = QDate(1900, 1, 1);
        l.LastDeliveryQty = leadingValue(geList->CellText(r, colDQty));
        l.Generic = geList->CellText(r, colGeneric) == QLatin1String("*");
        l.Description = description;
        l.DT = leadingValue(geList->CellText(r, colDT));
        l.SSL = leadingValue(geList->CellText(r, colSSL));
        l.Remarks = geList->CellText(r, colRemarks).trimmed();
        if (approval) {
            l.StockUsed = exactFigure(r, colStockUsed, geList->CellText(r, colStockUsed));
            l.Interval = exactFigure(r, colInterval, geList->CellText(r, colInterval));
            l.Consumption = exactFigure(r, colConsumption, geList->CellText(r, colConsumption));
            l.ReOrder = exactFigure(r, colReOrder, geList->CellText(r, colReOrder));
        }
        if (q7tx) {
            l.DocNum = geList->CellText(r, colDocNum).trimmed();
            l.TLocID = geList->CellText(r, colTLocID).trimmed();
        }
        // Values read with the requisition are carried over only while the row still holds the
        // same item. A row given another item starts without them.
        if (r - 1 < m_storedLines.size() && m_storedLines[r - 1].item == l.ItemID) {
            const StoredLine& stored = m_storedLines[r - 1];
            l.GLCode = stored.GLCode;
            l.VatInclusive = stored.VatInclusive;
            // A null stays an empty value and does not turn into 0.
            const auto number = [](const QVariant& v) { return v.isNull() ? std::optional<double>() : std::optional<double>(v.toDouble()); };
            // These figures come from the grid at an approval site. Elsewhere the stored ones are
            // written back, because the save replaces the lines and would otherwise lose them. The
            // request order fields below follow the same rule.
            if (!approval) {
                l.StockUsed = number(stored.StockUsed);
                l.Interval = number(stored.Interval);
                l.Consumption = number(stored.Consumption);
                l.ReOrder = number(stored.ReOrder);
            }
            if (!q7tx) {
                l.DocNum = stored.DocNum.toString();
                l.TLocID = stored.TLocID.toString();
            }
        }
        lines.push_back(l);
    }
    return true;
}

// Checks, writes and prints, in that order. True means that everything asked for was done; on
// False from a check or a conflict, the user has already been told why.
bool frmRIVDetails::SaveData()
{
    line(100);
    int record = m_recordNumber;
    // A requisition shown read-only is never written: its command only prints.
    if (blnEditable) {
        if (cboLocation->Tag().trimmed().isEmpty()) {
            information(QStringLiteral("Please select a location."));
            cboLocation->setFocus();
            return false;
        }
        if (!CheckDocumentDate(dpRIV, QStringLiteral("R.I.V. Date")) || (atSite("Q7TX") && !CheckDocumentDate(dtDueDate))) return false;
        line(102);
        std::vector<RIVLineValues> lines;
        // All lines are read and checked before the transaction opens, so no message box about a
        // line holds it open.
        if (!readLines(lines)) return false;
        const RIVHeaderValues header = headerValues();
        line(104);
        db::Connection& c = Connection();
        bool written = false;
        {
            db::Transaction t(c);
            if (m_recordNumber != 0) {
                // The edit count goes along with the update, and False means that the requisition
                // has changed since it was read. The lines are then left alone.
                written = sp_Inv_SaveEditRIVHeader_New(c, m_recordNumber, header, m_editCount);
            } else {
                record = sp_Inv_SaveRIVHeader_New(c, header).RecordNumber;
                written = true;
            }
            line(106);
            if (written) {
                // The lines are replaced as a whole: the old ones go and the grid's are inserted.
                // Both steps share the header's transaction, so the header is not committed
                // without its lines.
                sp_Inv_DeleteRIVDetails(c, record);
                line(108);
                sp_Inv_SaveRIVDetails(c, record, QList<RIVLineValues>(lines.begin(), lines.end()));
                line(110);
                t.commit();
            }
        }
        // The transaction's block has ended by now, so the message does not keep it open while the
        // user reads.
        if (!written) {
            ui::MsgBox(QStringLiteral("This purchase request was changed on another workstation. Nothing was saved."), ui::Buttons::OK,
                       ui::Icon::Exclamation);
            return false;
        }
        // A new requisition gets its number only from the header save, so it is noted here once
        // the commit is done.
        m_savedRecord = record;
        m_entries.markSaved();
    }
    line(112);
    // Printing comes after the commit and uses the record just written, which for a new
    // requisition differs from m_recordNumber.
    if (m_print) PrintRIV(chkShort->isChecked(), record);
    return true;
}

// The checks of the Save button before its save.
bool frmRIVDetails::saveChecks()
{
    // A read-only requisition is not written, so there is nothing to check before printing it.
    if (!blnEditable) return true;
    if (atSite("QEF") && txtRemarks->toPlainText().isEmpty()) {
        information(QStringLiteral("Please indicate the reason/justification of your request(s)."), QStringLiteral("MESSAGE"));
        return false;
    }
    if (IsRIVSupplier && txtSupplierCode->text().trimmed().isEmpty()) {
        information(QStringLiteral("Please enter value for supplier"), QStringLiteral("MESSAGE"));
        txtSupplierCode->setFocus();
        return false;
    }
    return true;
}

// Runs the button's checks and then the save. The user log gets an entry only when no printout was
// asked for. The print request is used up here, so a later save does not print again.
bool frmRIVDetails::saveRequisition()
{
    if (!saveChecks()) return false;
    line(102);
    if (!SaveData()) return false;
    line(104);
    if (!m_print) SaveUserLog(QStringLiteral("Save Edited Requisition. RIV# : ") + txtRIV->text());
    m_print = false;
    IsSaved = true;
    return true;
}

void frmRIVDetails::cmdSave_Click()
{
    line(100);
    if (saveRequisition()) unload();
}

// Print is a save with m_print raised, so the requisition is stored before it is printed and the
// window closes as after Save.
void frmRIVDetails::cmdPrint_Click()
{
    line(100);
    m_print = true;
    cmdSave_Click();
    // A save stopped at one of its checks prints nothing later either.
    if (!IsSaved) m_print = false;
}

// The two options exclude each other by hand: choosing 0 clears 1 and the reverse. Verify becomes
// available once a decision has been made.
void frmRIVDetails::optApprove_Click(int Index)
{
    optApprove[Index]->setChecked(true);
    optApprove[1 - Index]->setChecked(false);
    cmdVerify->setEnabled(true);
}

// Asks for a sign-in, turns the chosen option into m_approval and saves the requisition with it.
// The window closes only after the save went through.
void frmRIVDetails::cmdVerify_Click()
{
    line(100);
    std::unique_ptr<QWidget> signIn = purchasing::openByName(QStringLiteral("frmDeletePassword"), cmdVerify->text(), {}, this);
    if (!signIn) return;
    purchasing::showModal(signIn.get());
    if (!purchasing::valueOf(signIn.get(), "OKCharge").toBool()) return;
    line(102);
    // An approval is recorded as the ID of the person who signed in, the other option as the
    // letter D. The ID has to be read before signIn is destroyed below.
    if (optApprove[0]->isChecked()) m_approval = purchasing::valueOf(signIn.get(), "VerifyID").toString();
    else if (optApprove[1]->isChecked()) m_approval = QStringLiteral("D");
    signIn.reset();
    line(104);
    // The decision is written with the requisition in its save, or not at all. Verification
    // saves without the Save button's own checks.
    m_print = false;
    if (!SaveData()) {
        // The decision is taken back, so that a later ordinary save does not write it.
        m_approval.clear();
        return;
    }
    line(106);
    ui::MsgBox(QStringLiteral("Purchase Request successfully Verified!"));
    IsSaved = true;
    unload();
}

void frmRIVDetails::cmdTRACK_Click()
{
    line(100);
    // A requisition without a number of its own has nothing to track.
    if (txtRIV->text() == QLatin1String("NEW")) return;
    const QString path = modTools::GetReportPath(QStringLiteral("RIVTracking.rpt"));
    line(102);
    OpenMainReport(path, QVariantList{txtRIV->text().trimmed()});
    line(104);
    ShowReportViewerModal(false, QStringLiteral("Request Invoice Voucher Tracking"));
}

// ---------------------------------------------------------------------------------- signatories

void frmRIVDetails::pickEmployee(QLineEdit* idBox, const std::function<void(const QString&)>& showName,
                                 const std::function<void()>& afterChoice)
{
    line(200);
    // While the window is loading, a blank ID means that no one was entered, so neither search nor
    // list is started.
    if (idBox->text().isEmpty() && m_loading) return;
    // A known ID is settled here without the list. afterChoice is not called on this path, so the
    // focus stays with the caller.
    if (gclsEmployee.Search(idBox->text().trimmed())) {
        idBox->setText(gclsEmployee.EmployeeID);
        showName(gclsEmployee.CompleteName);
        return;
    }
    // During loading an unknown ID is cleared quietly, because no list may open before the window
    // is ready.
    if (m_loading) {
        idBox->clear();
        return;
    }
    line(202);
    std::unique_ptr<QWidget> picker =
        purchasing::openByName(QStringLiteral("frmDispenser"), QStringLiteral("List of Users"), {{"SearchString", idBox->text()}}, this);
    if (!picker) return;
    purchasing::showModal(picker.get());
    const QString code = purchasing::valueOf(picker.get(), "Code").toString();
    picker.reset();
    // Closing the list without a choice empties both the ID and the name, so no name is left
    // beside a blank ID.
    if (code.isEmpty()) {
        idBox->clear();
        showName(QString());
        return;
    }
    line(204);
    if (gclsEmployee.Search(code)) {
        idBox->setText(gclsEmployee.EmployeeID);
        showName(gclsEmployee.CompleteName);
        // The section head and reviewer pass an empty function, and calling that would throw,
        // hence the test.
        if (afterChoice) afterChoice();
    } else {
        information(QStringLiteral("Employee not found!"), QStringLiteral("MESSAGE"));
    }
}

void frmRIVDetails::cmdReq_Click()
{
    pickEmployee(txtReq, [this](const QString& name) { lblReq->setText(name); }, [this] { txtRemarks->setFocus(); });
}

void frmRIVDetails::cmdSection_Click()
{
    pickEmployee(txtSectionHeadID, [this](const QString& name) { txtSectionHead->setText(name); }, {});
}

void frmRIVDetails::cmdReviewedBy_Click()
{
    pickEmployee(txtReviewByID, [this](const QString& name) { txtReviewBy->setText(name); }, {});
}

void frmRIVDetails::txtReq_GotFocus()
{
    txtReq->selectAll();
}

void frmRIVDetails::txtSectionHeadID_GotFocus()
{
    txtSectionHeadID->selectAll();
}

void frmRIVDetails::txtReq_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    // The key is used up here, so Enter does not reach the box as well.
    KeyAscii = 0;
    cmdReq_Click();
    // After a choice from the list the focus is already on the remarks. It is moved on only if it
    // is still in this box, otherwise one field would be skipped.
    if (txtReq->hasFocus()) ui::focusNextField(txtReq);
}

// The name beside the requisitioner is the one of the ID the save stores: an ID typed and left
// without Enter (a click on SAVE, a Yes to "Save changes?") shows its employee's name, and an ID
// naming nobody shows none. Looked up quietly: the list opens only by Enter or "...".
void frmRIVDetails::txtReq_Validate(bool& Cancel)
{
    (void)Cancel;
    line(210);
    const QString id = txtReq->text().trimmed();
    // A local object does the lookup, so the employee held in gclsEmployee is not replaced by
    // merely leaving the box.
    clsEmployee requisitioner;
    if (!id.isEmpty() && requisitioner.Search(id)) lblReq->setText(requisitioner.CompleteName);
    else lblReq->clear();
}

void frmRIVDetails::txtSectionHeadID_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    cmdSection_Click();
    // No follow-up function moves the focus for the section head, so it goes to the next field
    // from here, provided it is still in this box.
    if (txtSectionHeadID->hasFocus()) ui::focusNextField(txtSectionHeadID);
}
