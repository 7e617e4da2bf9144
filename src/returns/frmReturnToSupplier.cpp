/*
 * Lets a clerk enter a return of goods to a supplier, either against an invoice or as a correction
 * of an earlier return, and saves it as one document. The grid holds the lines and ends in an
 * empty entry row, while the boxes edit the current row: LoadToText copies a row into them, and
 * cmdOK_Click checks them and writes them back. The choice of source document lives in
 * strSummaryCode and blnCorrection, which decide what the pickers list and which quantity limit
 * applies. Nothing reaches the database until cmdSave_Click has SaveData collect the grid rows and
 * pass them to returns::saveReturn inside a transaction.
 */
#include "returns/frmReturnToSupplier.h"

#include "AppError.h"
#include "Decimal.h"
#include "db/Row.h"
#include "purchasing/PurchasingShared.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "server/procs/returns/ReturnProcs.h"
#include "startup/DocumentDates.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Guard.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QDate>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLocale>
#include <QScopedValueRollback>
#include <cmath>

INV_REGISTER_WINDOW(frmReturnToSupplier)

using namespace modInventory;

namespace {

const QString kMessage = QStringLiteral("MESSAGE");
const QString kHey = QStringLiteral("HEY!");
const QString kCaption = QStringLiteral("Return To Supplier");

void info(const QString& text, const QString& title = QStringLiteral("Inventory"))
{
    ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Information, title);
}

// A number as a whole text: nothing for an empty text, letters or anything else.
std::optional<double> number(const QString& text)
{
    return purchasing::strictNumber(text);
}

// An amount of money typed: nothing when it is no number or leaves the money range.
std::optional<Currency> money(const QString& text)
{
    if (!number(text)) return std::nullopt;
    bool ok = false;
    const Currency c = Currency::fromString(text.trimmed(), &ok);
    if (!ok) return std::nullopt;
    return c;
}

QString plain(double value)
{
    return purchasing::generalNumber(value);
}

// "##########0.00##": two to four decimals, as much as the amount has.
QString twoToFour(Currency value)
{
    // Starts from four decimals and drops closing zeros while more than two decimals remain:
    // 12.5000 becomes 12.50, 12.3450 becomes 12.345 and 7.0000 stops at 7.00.
    QString text = value.toString(4);
    while (text.endsWith(QLatin1Char('0')) && text.section(QLatin1Char('.'), 1).size() > 2) text.chop(1);
    return text;
}

// "###,###,##0.0000"
QString grouped(Currency value)
{
    const QString text = value.toString(4);
    const bool negative = text.startsWith(QLatin1Char('-'));
    // The sign comes off before the commas go in, otherwise -123456 would count it as a digit and
    // get a comma right after it.
    QString whole = text.section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('-'));
    // Works from the right so that earlier insertions do not shift the later positions: 1234567
    // gets a comma at 4, then at 1, and reads 1,234,567.
    for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + QLatin1Char('.') + text.section(QLatin1Char('.'), 1);
}

} // namespace

frmReturnToSupplier::frmReturnToSupplier(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    m_caption = windowTitle();
    // The remarks take their keys unchanged: Enter does not move on, letters stay as typed.
    txtRemarks->setProperty(ui::kKeepsTyped, true);
    txtRemarks->setProperty(ui::kKeepsEnter, true);
    grdDetails->setSelectionByRow(true);
    grdDetails->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each move in the grid reloads the boxes from the new row. blnNewItem is set along with them
    // because the duplicate check in cmdOK_Click and the invoice lookup in txtProdCode_Validate
    // depend on it.
    connect(grdDetails, &ui::FlexGrid::RowColChange, this, [this] {
        run(QStringLiteral("grdDetails_RowColChange"), [&] {
            blnNewItem = grdDetails->TextMatrix(grdDetails->Row(), colCode).trimmed().isEmpty();
            LoadToText();
            DisplayLineNumber();
        });
    });
    // Qt also raises dateChanged when the code sets a different date, so loading a row can enable
    // OK just as typing does.
    connect(txtExpiration, &QDateEdit::dateChanged, this, [this] { cmdOK->setEnabled(true); });
    setUpSupplierBox(txtSupplierCode, txtSupplierName);
    txtWithdraw->setProperty(ui::kCaption, QStringLiteral("Quantity"));
    ui::setNumberBox(txtWithdraw, ui::NumberRange::quantity(true));   // a fraction typed is rounded when the box is left
    txtUnitCost->setProperty(ui::kCaption, QStringLiteral("Unit Cost"));
    ui::setNumberBox(txtUnitCost, ui::NumberRange::money());
    wireHandlers();
    // No button answers Esc: the window is left by EXIT or its close box.
    setEscapeButton(nullptr);
    useEntryKeys();
}

// Gives quantity x unit cost, less the discount percentage, plus the VAT percentage, or no value
// when the amount is too large to store. It uses only its arguments, so callers decide through
// vatInclusive whether VAT is added at all.
std::optional<Currency> frmReturnToSupplier::lineTotal(double quantity, Currency unitCost, Currency discount, Currency vat, bool vatInclusive)
{
    using decimal::Fixed;
    // When the cost already contains its VAT the rate becomes zero, and the factor (100 + V) / 100
    // is then exactly 1.
    const Currency rate = vatInclusive ? Currency() : vat;
    // Beyond what a money column keeps (or the exact product's room): no amount.
    const long double estimate = std::fabs(static_cast<long double>(quantity)) * std::fabs(static_cast<long double>(unitCost.toDouble())) *
                                 std::fabs(100.0L - discount.toDouble()) * std::fabs(100.0L + rate.toDouble()) / 10000.0L;
    // The rough floating-point estimate runs before the exact product, so an oversized amount is
    // turned away before it is multiplied out. The condition is written as a negated <= so that an
    // estimate that is not a number is refused too.
    if (!decimal::representable(quantity) || !(estimate <= static_cast<long double>(Currency::storedMax().toDouble()))) return std::nullopt;
    // In ten-thousandths: U x (100 - D) x (100 + V) x Q / (100 x 100), exact, then to four places.
    const Fixed product = Fixed(unitCost.raw()) * (Fixed(1000000) - Fixed(discount.raw())) * (Fixed(1000000) + Fixed(rate.raw()));
    // Raw values count ten-thousandths, so 100 percent is 1000000. Cost 50, discount 10, VAT 12
    // and quantity 3 give 500000 x 900000 x 1120000 x 3 / 1000000 / 1000000 = 1512000, which is
    // 151.2000. The kScale in the divisor takes out the scale that fromDouble put into the
    // quantity. Rounding happens once, here at the end, so no intermediate rounding adds up.
    const Fixed raw = decimal::divHalfEven(product * decimal::fromDouble(quantity), Fixed(1000000) * Fixed(1000000) * Fixed(decimal::kScale));
    return Currency::fromRaw(std::int64_t(raw));
}

// Setting Cancel to 1 keeps the window open. IsSaved lets a successful save close without the
// question, and the row count is tested before row 1 is read.
void frmReturnToSupplier::Form_QueryUnload(int& Cancel)
{
    // Closing with lines in the list (Ctrl+F4, the close box) asks as EXIT does.
    if (IsSaved || grdDetails->Rows() < 2 || grdDetails->TextMatrix(1, colCode).trimmed().isEmpty()) return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to exit without saving?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        Cancel = 1;
}

// ---------------------------------------------------------------- opening

void frmReturnToSupplier::Form_Load()
{
    line(100);
    IsSaved = false;
    blnCorrection = false;
    LoadLocation(*cboLocation, false, true, false, false, true);
    // The Tag carries the ID of the chosen location. The pickers, the item lookups and the save
    // read it from there, not from the visible text.
    cboLocation->setTag(cboLocation->BoundText());
    line(102);
    // Must come before the next two lines: the server's date is both the proposed document date
    // and the latest one that can be entered.
    GetServerDate();
    txtTransDate->setDateTime(gdteServerDate);
    txtTransDate->setMaximumDateTime(gdteServerDate);
    txtExpiration->setDate(QDate::currentDate());
    // Comes after the defaults above because a saved return replaces the location and the document
    // date with its own.
    loadDetails();
    cmdOK->setEnabled(true);
    cmdExit->setFocus();
}

// Needs the grid to have kCols columns already, since it sets titles and widths by column index.
// That is why loadDetails calls it after setting the column count.
void frmReturnToSupplier::setUpGrid()
{
    const QStringList titles{QStringLiteral("Code"), QStringLiteral("Product Name & Description"), QStringLiteral("Unit Cost"),
                             QStringLiteral("Quantity"), QStringLiteral("Total Cost"), QStringLiteral("Expiry Date"),
                             QStringLiteral("Lot Number"), QStringLiteral("AverageCost"), QStringLiteral("Packing")};
    for (int col = 0; col < titles.size(); ++col) grdDetails->setTextMatrix(0, col, titles.at(col));
    // Unit costs carry four decimals: their columns are wide enough for them.
    const int widths[] = {800, 4000, 1500, 1200, 1500, 1300, 1500, 1300, 1000};
    for (int col = 0; col < 9; ++col) grdDetails->setColWidth(col, ui::FlexGrid::twips(widths[col]));
    // The line's own VAT, discounts, unit cost and list cost ride along unseen.
    for (int col = colVatInclusive; col < kCols; ++col) grdDetails->setColWidth(col, 0);
    for (int col : {colUnitCost, colQuantity, colTotal, colAverageCost, colPacking})
        grdDetails->setColAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    // A stretched last section would ignore the width set for it above.
    grdDetails->horizontalHeader()->setStretchLastSection(false);
}

// Fills the window for a new return or for a saved one that is not posted yet. A Recordnumber of
// zero or less means a new return, which gets only the empty grid. A missing or already posted
// document is reported and ends the loading with ActionRefused, before any header box has been
// changed.
void frmReturnToSupplier::loadDetails()
{
    line(200);
    grdDetails->Clear();
    grdDetails->setCols(kCols);
    // The header row plus one empty entry row, the smallest grid the other methods work with.
    grdDetails->setRows(2);
    const qint64 record = qint64(Recordnumber);
    if (record > 0) {
        const auto doc = returns::loadReturn(Connection(), record);
        if (!doc) {
            info(QStringLiteral("This return no longer exists."));
            throw ui::ActionRefused();
        }
        // An empty Status is what marks a return as still open for editing.
        if (!doc->Status.isEmpty()) {
            info(QStringLiteral("This return was posted on another workstation."));
            throw ui::ActionRefused();
        }
        // Kept from the moment of reading and handed back unchanged in SaveData, so the save knows
        // which state of the document was edited.
        m_editCount = doc->EditCount;
        cboLocation->setTag(doc->LocationID);
        cboLocation->setBoundText(doc->LocationID);
        // Changing the bound text can run cboLocation_Change, which copies BoundText into the Tag.
        // If the list does not hold the document's location the two may differ, so the document's
        // own ID is put back here.
        if (cboLocation->Tag() != doc->LocationID) cboLocation->setTag(doc->LocationID);
        txtSupplierCode->setText(doc->SupplierID);
        txtSupplierName->setText(doc->SupplierName);
        txtDocNum->setText(doc->TransNum);
        // The limit is raised before the date is set, because a Qt date box forces a value beyond
        // its maximum back into range. A return dated later than the present limit would otherwise
        // show, and be saved with, another date.
        txtTransDate->setMaximumDateTime(qMax(txtTransDate->maximumDateTime(), doc->TransDate));
        txtTransDate->setDateTime(doc->TransDate);
        txtInvNum->setText(doc->DocNum);
        txtRemarks->setText(doc->Remarks);
        strPONumber = doc->PONumber;
        strRIVNumber = doc->RIVNumber;
        txtProdCode->setReadOnly(true);
        blnCorrection = doc->CorrectionEntry;
        // The picker of a saved return lists its invoice, or the return it corrects.
        strSummaryCode = blnCorrection ? QStringLiteral("RS") : QStringLiteral("PU");
        if (blnCorrection) setWindowTitle(windowTitle() + QStringLiteral(" (CORRECTION ENTRY)"));
        cmdInvoice->setEnabled(false);
        cmdCM->setEnabled(false);
        txtInvNum->setReadOnly(true);
        if (!doc->lines.isEmpty()) {
            // One row for the header and one for the empty entry row: three lines give five rows,
            // with the lines in rows 1 to 3 and the entry row at 4.
            grdDetails->setRows(int(doc->lines.size()) + 2);
            int row = 1;
            for (const returns::ReturnLine& l : doc->lines) {
                // The cells are written by position, so their order must match the column
                // constants that cmdOK_Click and SaveData use. A new column has to be added at the
                // same place in both. An average cost that is null stays an empty cell, which
                // SaveData turns back into null.
                const QStringList cells{l.ItemID,
                                        l.ItemName,
                                        l.NetCost.toString(4),
                                        plain(l.Quantity),
                                        twoToFour(l.TotalNetCost),
                                        l.ExpirationDate.isValid() ? l.ExpirationDate.toString(QStringLiteral("MM/dd/yyyy")) : QString(),
                                        l.LotNumber,
                                        l.AverageCost.isNull() ? QString() : Currency::fromVariant(l.AverageCost).toString(4),
                                        modTools::VariantText(l.Packing),
                                        l.VATInclusive,
                                        plain(l.VAT),
                                        plain(l.Discount),
                                        twoToFour(l.AddDiscount),
                                        l.NetCost.toString(4),
                                        l.ListCost.toString(4)};
                for (int col = 0; col < cells.size(); ++col) grdDetails->setTextMatrix(row, col, cells.at(col));
                ++row;
            }
        }
    }
    setUpGrid();
    grdDetails->setRow(1);
    // The flag and the boxes are set directly here, so the first display does not depend on the
    // grid raising RowColChange.
    blnNewItem = grdDetails->TextMatrix(1, colCode).trimmed().isEmpty();
    if (!blnNewItem) LoadToText();
    DisplayTotal();
    DisplayLineNumber();
}

// ---------------------------------------------------------------- header

void frmReturnToSupplier::cboLocation_Change()
{
    cboLocation->setTag(cboLocation->BoundText());
}

void frmReturnToSupplier::cboLocation_Validate(bool& Cancel)
{
    line(100);
    if (!ValidateLocationBox(*cboLocation, true)) Cancel = true;
}

void frmReturnToSupplier::txtDocNum_Validate(bool& Cancel)
{
    line(100);
    // A correction carries the number of the return it corrects, which is in use by definition, so
    // the check would refuse each one.
    if (blnCorrection || !txtDocNum->isEnabled()) return;
    // The document's own number is its own.
    if (returns::creditMemoTaken(Connection(), txtDocNum->text(), qint64(Recordnumber))) {
        info(QStringLiteral("CM Number is already taken. Please change CM Number."));
        Cancel = true;
    }
}

void frmReturnToSupplier::txtSupplierCode_Validate(bool& Cancel)
{
    line(100);
    if (!findSupplier()) Cancel = true;
}

void frmReturnToSupplier::cmdSearch_Click()
{
    if (browseSuppliers()) txtInvNum->setFocus();
    else txtSupplierCode->setFocus();
}

// Opens the invoice list as a modal window and hands it back after it has closed, or null when it
// could not be opened. The caller owns it and reads the choice from its properties, so the pointer
// must live until the last valueOf call. An empty invoice lets the user search for a document; a
// filled one limits the list to that document. ExceptRecord passes the number of the return being
// edited.
std::unique_ptr<QWidget> frmReturnToSupplier::openPicker(const QString& invoice, const QString& code)
{
    auto w = purchasing::openByName(QStringLiteral("frmInvoiceList"), windowTitle(),
                                    {{"SupplierID", txtSupplierCode->text().trimmed()},
                                     {"LocationID", cboLocation->Tag()},
                                     {"InvoiceNum", invoice},
                                     {"SummaryCode", code},
                                     {"isReturn", true},
                                     {"EnableSearch", invoice.isEmpty()},
                                     {"ExceptRecord", Recordnumber}},
                                    this);
    if (!w) return w;
    purchasing::showModal(w.get());
    return w;
}

void frmReturnToSupplier::cmdInvoice_Click()
{
    line(100);
    if (txtSupplierCode->text().trimmed().isEmpty()) {
        info(QStringLiteral("Please select for a supplier."), kMessage);
        txtSupplierCode->setFocus();
        return;
    }
    const auto w = openPicker(QString(), QStringLiteral("PU"));
    const QString invoice = w ? purchasing::valueOf(w.get(), "InvoiceNum").toString() : QString();
    // No window and no choice are treated alike: both source buttons stay usable and the header
    // keeps what it had.
    if (invoice.isEmpty()) {
        cmdInvoice->setEnabled(true);
        cmdCM->setEnabled(true);
        return;
    }
    line(102);
    // Once a source is chosen both buttons are locked, so the lines entered afterwards stay tied
    // to one document.
    cmdInvoice->setEnabled(false);
    cmdCM->setEnabled(false);
    strPONumber = purchasing::valueOf(w.get(), "PONumber").toString();
    strRIVNumber = purchasing::valueOf(w.get(), "RIVNumber").toString();
    txtInvNum->setText(invoice);
    // Locked because the received and returned quantities of each item are looked up by this
    // number.
    txtInvNum->setReadOnly(true);
    strSummaryCode = QStringLiteral("PU");
    // The boxes may still hold an item, cost and lot that do not belong to the invoice just
    // chosen.
    txtProdCode->clear();
    txtUnitCost->clear();
    txtLotNumber->clear();
    txtExpiration->setDate(QDate::currentDate());
    lblStockQty->clear();
    txtProdCode->setFocus();
}

void frmReturnToSupplier::cmdCM_Click()
{
    line(100);
    if (txtSupplierCode->text().trimmed().isEmpty()) {
        info(QStringLiteral("Please select supplier."), kMessage);
        txtSupplierCode->setFocus();
        return;
    }
    const auto w = openPicker(QString(), QStringLiteral("RS"));
    // This local text hides the file's number() function for the rest of the method.
    const QString number = w ? purchasing::valueOf(w.get(), "InvoiceNum").toString() : QString();
    // Leaving the picker without a choice takes the window out of correction mode, title included.
    if (number.isEmpty()) {
        cmdCM->setEnabled(true);
        blnCorrection = false;
        setWindowTitle(QStringLiteral("Return to Supplier"));
        return;
    }
    line(102);
    strPONumber = purchasing::valueOf(w.get(), "PONumber").toString();
    strRIVNumber = purchasing::valueOf(w.get(), "RIVNumber").toString();
    txtDocNum->setEnabled(true);
    // The correction is saved under the number of the return it corrects, and
    // returnedUnderCreditMemo uses the same number to find what may still be corrected. The box is
    // therefore read-only from here on.
    txtDocNum->setText(number);
    txtDocNum->setReadOnly(true);
    txtInvNum->setText(purchasing::valueOf(w.get(), "Docnum").toString());
    strSummaryCode = QStringLiteral("RS");
    setWindowTitle(QStringLiteral("Return to Supplier (Correction Entry)"));
    txtInvNum->setReadOnly(true);
    cmdInvoice->setEnabled(false);
    // The code can no longer be typed, so the items of a correction come through the picker of
    // cmdItem_Click. Setting the text from code still works on a read-only box.
    txtProdCode->setReadOnly(true);
    blnCorrection = true;
    cmdCM->setEnabled(false);
    txtProdCode->setFocus();
}

void frmReturnToSupplier::cmdItem_Click()
{
    line(100);
    // Before an invoice or a return is chosen the picker is asked for the lines under the CM
    // number, with no summary code.
    lineFromPicker();
}

// The line boxes take a line of the invoice: its cost, lot, expiry, discounts and VAT. A line
// without an expiry asks for it and leaves the box open. A delivery's cost per unit has its
// percentage discount off already: the discount box takes 0, so that the line amount credits what
// the delivery cost. A line of a return (a correction) keeps its own discount, which its amount
// took off its cost.
void frmReturnToSupplier::takeLine(Currency netCost, const QString& lot, const QDate& expiry, double discount, double fixedDiscount, double vat,
                                   const QString& vatInclusive)
{
    // Remembers which item the boxes were filled for. takeTypedInvoiceLine compares against it, so
    // that leaving the code box unchanged does not overwrite a cost or lot typed since.
    m_lineCode = txtProdCode->text().trimmed();
    txtUnitCost->setText(netCost.toString(4));
    txtLotNumber->setText(lot);
    if (expiry.isValid()) {
        lblExpiration->setStyleSheet(QString());
        txtExpiration->setDate(expiry);
        // A recorded expiry belongs to the received lot, so it cannot be changed; the box opens
        // again only for a line that came without one.
        txtExpiration->setEnabled(false);
    } else {
        info(QStringLiteral("No expiration date was recorded.  Please supply the correct expiration date."), kMessage);
        lblExpiration->setStyleSheet(QStringLiteral("color: red;"));
        txtExpiration->setEnabled(true);
        txtExpiration->setDate(QDate::currentDate());
    }
    // For example, a delivery at 100 less 10 percent arrives here with a net cost of 90. Two units
    // credit 180, while keeping the 10 in the box would take it off again and credit 162.
    txtDiscount->setText(strSummaryCode == QLatin1String("PU") ? QStringLiteral("0") : plain(discount));
    txtFixedDiscount->setText(plain(fixedDiscount));
    // With both switches off, the VAT boxes keep what they already hold.
    if (GetSwitch(QStringLiteral("115")) || GetSwitch(QStringLiteral("114"))) {
        txtVAT->setText(plain(vat));
        chkVatInclusive->setChecked(vatInclusive.trimmed() == QLatin1String("Y"));
    }
}

// A code typed on a return against an invoice takes the invoice's line of that item as the
// picker gives it; an item received there under several lots is chosen in the picker.
void frmReturnToSupplier::takeTypedInvoiceLine()
{
    const QString item = txtProdCode->text().trimmed();
    if (item == m_lineCode) return;   // the line's code left as it was: what was typed stays
    QList<db::Row> lines;
    for (const db::Row& r : returns::returnDocumentLines(Connection(), txtSupplierCode->text().trimmed(), cboLocation->Tag(), txtInvNum->text().trimmed(),
                                                         QStringLiteral("PU"), qint64(Recordnumber)))
        if (r.text(QStringLiteral("Code")).trimmed() == item) lines << r;
    // Several lines of one item differ in lot and possibly in cost, so the code alone cannot tell
    // which is meant. lineFromPicker then fills the boxes itself, which is why this method returns
    // right after it.
    if (lines.size() > 1) {
        lineFromPicker();
        return;
    }
    // An item without a line on the invoice leaves the cost, lot and discount boxes as they are.
    if (lines.isEmpty()) return;
    const db::Row& l = lines.first();
    takeLine(l.money(QStringLiteral("Unit Cost")), l.text(QStringLiteral("Lot No.")).trimmed(), l.date(QStringLiteral("Expiry")),
             l.number(QStringLiteral("Discount")), l.number(QStringLiteral("Fixed Discount")), l.number(QStringLiteral("VAT")),
             l.text(QStringLiteral("VAT Incl.")));
    LoadProductInfo();
}

// Lets the user pick a line of the source document and fills the entry boxes from it. Returns
// false, with the boxes untouched, when nothing was picked. The item is validated first and the
// line's values are set afterwards, so the cost, lot and discounts of the chosen line are the ones
// that remain.
bool frmReturnToSupplier::lineFromPicker()
{
    // An invoice return lists its lines by invoice number. In other cases the credit memo number
    // in txtDocNum is used.
    const QString invoice = strSummaryCode == QLatin1String("PU") ? txtInvNum->text() : txtDocNum->text();
    const auto w = openPicker(invoice.trimmed(), strSummaryCode);
    const QString item = w ? purchasing::valueOf(w.get(), "ItemID").toString() : QString();
    if (item.isEmpty()) return false;
    line(102);
    txtProdCode->setText(item);
    bool ignored = false;
    {
        // Validating the code normally looks up its invoice line, which for an item with several
        // lots would open the picker again. The flag stops that, and the scope guard restores it
        // even when validation throws.
        const QScopedValueRollback<bool> picking(m_takingPickedLine, true);
        txtProdCode_Validate(ignored);
    }
    // The picker's expiry is text in MM/dd/yyyy. Empty text or another format gives an invalid
    // date, which takeLine treats as no recorded expiry.
    takeLine(Currency::fromDouble(purchasing::valueOf(w.get(), "netCost").toDouble()), purchasing::valueOf(w.get(), "LotNumber").toString(),
             QDate::fromString(purchasing::valueOf(w.get(), "ExpirationDate").toString(), QStringLiteral("MM/dd/yyyy")),
             purchasing::valueOf(w.get(), "Discount").toDouble(), purchasing::valueOf(w.get(), "FixedDiscount").toDouble(),
             purchasing::valueOf(w.get(), "VAT").toDouble(), purchasing::valueOf(w.get(), "VatInclusive").toString());
    LoadProductInfo();
    txtWithdraw->setFocus();
    return true;
}

// ---------------------------------------------------------------- line entry

void frmReturnToSupplier::txtProdCode_Change()
{
    // This and the two handlers below open OK again after cmdOK_Click has closed it, so an entry
    // just accepted is not accepted a second time without a change.
    cmdOK->setEnabled(true);
}

void frmReturnToSupplier::txtWithdraw_Change()
{
    cmdOK->setEnabled(true);
}

void frmReturnToSupplier::txtUnitCost_Change()
{
    cmdOK->setEnabled(true);
}

void frmReturnToSupplier::txtProdCode_Validate(bool& Cancel)
{
    line(100);
    if (txtProdCode->text().trimmed().isEmpty()) {
        txtProdName->clear();
        return;
    }
    QString code = txtProdCode->text().trimmed();
    // The resolved code, not the raw typed or scanned text, is what the search below works with.
    txtProdCode->setText(ResolveBarcode(code));
    clsItem item;
    item.setActiveConnection(Connection());
    if (!item.SearchItem(txtProdCode->text(), cboLocation->currentText(), cboLocation->Tag(), false, QString())) {
        Cancel = true;
        return;
    }
    line(102);
    // The code is replaced by the item's own ID, because the grid, the duplicate check and the
    // invoice lookup compare codes as text.
    txtProdCode->setText(item.ItemID.trimmed());
    LoadProductInfo();
    // Only a new line of an invoice return fetches its values from the invoice. A line already in
    // the grid keeps the cost and lot it was accepted with, and a picked line gets its values from
    // lineFromPicker.
    if (!m_takingPickedLine && strSummaryCode == QLatin1String("PU") && !blnCorrection && blnNewItem) takeTypedInvoiceLine();
}

// Refreshes what the window shows about the item in the code box: name, list cost, packing, stock,
// average cost and the received and returned quantities. quantityRefusal reads its limits back
// from these boxes and labels, so this must run again whenever the item changes.
void frmReturnToSupplier::LoadProductInfo()
{
    ui::WaitCursor wait;
    clsItem item;
    item.setActiveConnection(Connection());
    if (!item.loadItem(txtProdCode->text().trimmed(), cboLocation->Tag())) {
        for (QLineEdit* box : {txtProdName, txtListCost, txtPacking, txtOnhand, txtAverageCost}) box->clear();
        // A code in a read-only box cannot be typed again, so it stays, together with its cost and
        // lot, when the item cannot be loaded. Otherwise the boxes are emptied for a new entry.
        if (!txtProdCode->isReadOnly() || txtProdCode->text().trimmed().isEmpty()) {
            txtProdCode->clear();
            txtUnitCost->clear();
            txtLotNumber->clear();
        }
        return;
    }
    const std::shared_ptr<clsItemMaster> master = item.ItemMaster();
    txtProdCode->setText(item.ItemID.trimmed());
    txtProdName->setText(master ? master->ItemName.trimmed() + QLatin1Char(' ') + master->ItemDesc : QString());
    txtListCost->setText(master ? plain(master->ListCost) : QString());
    txtPacking->setText(master ? QString::number(master->Packing) : QString());
    txtOnhand->setText(plain(item.OnHand));
    txtAverageCost->setText(master ? master->AverageCost.toString(4) : QString());
    // Received on the invoice, and what every return (this one left out) took back against it,
    // or, in a correction, what is still returned under the credit memo.
    db::Connection& c = Connection();
    const QString supplier = txtSupplierCode->text().trimmed(), location = cboLocation->Tag(), itemId = item.ItemID.trimmed();
    const qint64 self = qint64(Recordnumber);
    lblReceived->setText(plain(returns::receivedOnInvoice(c, supplier, location, txtInvNum->text(), itemId)));
    // The last argument leaves the return being edited out of the sum. Otherwise a saved return of
    // 5 would count its own 5 as already returned and could not be accepted again unchanged.
    lblStockQty->setText(plain(blnCorrection ? returns::returnedUnderCreditMemo(c, supplier, location, txtDocNum->text(), itemId, self)
                                             : returns::returnedAgainstInvoice(c, supplier, location, txtInvNum->text(), itemId, self)));
}

// Copies the current grid row into the entry boxes. On the empty entry row this also empties the
// quantity and the total, since their cells are empty.
void frmReturnToSupplier::LoadToText()
{
    const int row = grdDetails->Row();
    if (row < 1 || row >= grdDetails->Rows()) return;
    auto cell = [&](int col) { return grdDetails->TextMatrix(row, col); };
    // Set before the code box is filled, so that an existing line counts as already taken and
    // validating its code does not fetch the invoice values again.
    m_lineCode = cell(colCode).trimmed();
    txtProdCode->setText(cell(colCode));
    txtProdName->setText(cell(colName));
    txtWithdraw->setText(cell(colQuantity));
    txtUnitCost->setText(cell(colUnitCost));
    txtTotalCost->setText(cell(colTotal));
    const QDate expiry = QDate::fromString(cell(colExpiry), QStringLiteral("MM/dd/yyyy"));
    // A date box cannot be empty, so a row without a readable expiry shows today's date.
    txtExpiration->setDate(expiry.isValid() ? expiry : QDate::currentDate());
    txtLotNumber->setText(cell(colLot));
    // A line shows its own discounts and VAT; the entry row keeps what the boxes hold.
    if (!cell(colCode).trimmed().isEmpty()) {
        txtDiscount->setText(cell(colDiscount));
        txtFixedDiscount->setText(cell(colFixedDiscount));
        txtVAT->setText(cell(colVAT));
        chkVatInclusive->setChecked(cell(colVatInclusive).trimmed() == QLatin1String("Y"));
    }
    if (cell(colCode).trimmed().isEmpty()) {
        for (QLineEdit* box : {txtProdName, txtListCost, txtPacking, txtOnhand, txtAverageCost, txtUnitCost, txtLotNumber}) box->clear();
        return;
    }
    // List cost, packing and average cost come from the item as it is now, not from the row.
    // Accepting an old line again with OK therefore stores the present values.
    LoadProductInfo();
}

// Recalculates the line amount from the boxes. A box that is empty or unreadable counts as zero,
// so the amount can be shown while the entry is still incomplete; cmdOK_Click does the strict
// checks.
void frmReturnToSupplier::ComputeNetAmount()
{
    const auto unit = money(txtUnitCost->text());
    const auto discount = money(txtDiscount->text());
    const auto vat = money(txtVAT->text());
    const double quantity = number(txtWithdraw->text()).value_or(0);
    // A cost taken from an invoice (or from the return a correction takes back) is the delivery's
    // net cost per unit, with whatever VAT the delivery put into it: the VAT boxes keep the line's
    // rate for the posting, and the amount adds it no second time.
    const bool costFromDocument = blnCorrection || !txtInvNum->text().trimmed().isEmpty();
    // With a cost of 112, VAT 12 and quantity 2, a line from an invoice comes to 224.00. A cost of
    // 100 typed without a document and not marked inclusive also gives 224.00, because there the
    // 12 percent is added.
    const auto total = lineTotal(quantity, unit.value_or(Currency()), discount.value_or(Currency()), vat.value_or(Currency()),
                                 chkVatInclusive->isChecked() || costFromDocument);
    if (!total) {
        // An empty total is the sign that the amount is out of range; cmdOK_Click looks for it and
        // refuses the line.
        txtTotalCost->clear();
        return;
    }
    txtTotalCost->setText(twoToFour(*total));
}

void frmReturnToSupplier::txtUnitCost_Validate(bool& Cancel)
{
    line(100);
    const QString text = txtUnitCost->text().trimmed();
    if (text.isEmpty()) return;
    const auto value = money(text);
    if (!value) {
        modErrorHandling::ShowInfo(QStringLiteral("Invalid Unit Cost."));
        Cancel = true;
        return;
    }
    if (*value < Currency()) {
        info(QStringLiteral("Invalid list cost..."), kMessage);
        Cancel = true;
        return;
    }
    if (value->isZero()) txtUnitCost->setText(QStringLiteral("0.0000"));
    ComputeNetAmount();
}

// Adds up the quantities of the same item in the other rows, for instance under other lots. The
// current row is left out because the quantity in the box is about to replace its own.
double frmReturnToSupplier::otherLines(const QString& item) const
{
    double sum = 0;
    const int current = grdDetails->Row();
    for (int row = 1; row < grdDetails->Rows(); ++row)
        if (row != current && grdDetails->TextMatrix(row, colCode).trimmed().compare(item, Qt::CaseInsensitive) == 0)
            sum += modTools::Val(grdDetails->TextMatrix(row, colQuantity));
    return sum;
}

// Returns the message for a quantity that is too large, or an empty text when it is acceptable.
// The limits hold per item, not per line, so the other lines of the item count too. fromOK changes
// only the wording for a correction.
QString frmReturnToSupplier::quantityRefusal(double quantity, bool fromOK) const
{
    const QString item = txtProdCode->text().trimmed();
    // Without an item there is no limit to compare with, and zero or negative quantities are
    // refused by cmdOK_Click with messages of their own.
    if (item.isEmpty() || quantity <= 0) return QString();
    const double total = quantity + otherLines(item);
    const double returned = modTools::Val(lblStockQty->text());
    if (blnCorrection) {
        // A correction takes back part of an earlier return, so its limit is what is still
        // returned under the credit memo; received quantity and stock are not compared.
        if (total > returned)
            return fromOK ? returns::kAboveReturned : QStringLiteral("Quantity corrected should not be greater than the quantity returned");
        return QString();
    }
    // With 10 received, 4 already returned and 3 on another line, a quantity of 4 makes 7 against
    // the 6 left and is refused. A quantity of 3 makes exactly 6 and goes on to the stock check.
    if (total > modTools::Val(lblReceived->text()) - returned) return returns::kAbovePurchased;
    const double onHand = modTools::Val(txtOnhand->text());
    if (total > onHand) return QStringLiteral("Only %1 in stock at %2.").arg(plain(onHand), cboLocation->currentText().trimmed());
    return QString();
}

void frmReturnToSupplier::txtWithdraw_Validate(bool& Cancel)
{
    line(100);
    const QString text = txtWithdraw->text().trimmed();
    // An empty box can be left freely, so the user can move around the window; OK refuses it
    // later.
    if (text.isEmpty()) return;
    const auto value = number(text);
    if (!value) {
        ui::MsgBox(QStringLiteral("Invalid entry..."));
        Cancel = true;
        return;
    }
    // Whole quantities go back.
    const double whole = double(std::llround(*value));
    const QString refusal = quantityRefusal(whole, false);
    if (!refusal.isEmpty()) {
        info(refusal, blnCorrection ? QStringLiteral("Inventory") : kMessage);
        Cancel = true;
        return;
    }
    txtWithdraw->setText(QString::number(qint64(whole)));
    ComputeNetAmount();
}

// Checks the entry and writes it into the current row. All checks come before the first cell is
// written, so a refused entry leaves the row as it was, and each refusal puts the focus on the box
// to change.
void frmReturnToSupplier::cmdOK_Click()
{
    line(100);
    const int row = grdDetails->Row();
    const QString item = txtProdCode->text().trimmed();
    const QString lot = txtLotNumber->text().trimmed();
    // Checked for new rows only. The same item may appear again under another lot, but an entry
    // without a lot is refused as soon as the item is in the list at all.
    if (blnNewItem) {
        for (int r = 1; r < grdDetails->Rows(); ++r) {
            if (r == row || grdDetails->TextMatrix(r, colCode).trimmed().compare(item, Qt::CaseInsensitive) != 0) continue;
            if (!lot.isEmpty() && grdDetails->TextMatrix(r, colLot).trimmed() != lot) continue;
            info(lot.isEmpty() ? QStringLiteral("Item is already entered.  Please select another item!")
                               : QStringLiteral("Item with LOT # ") + lot + QStringLiteral(" is already entered.  Please select another item!"),
                 kMessage);
            txtProdCode->setFocus();
            return;
        }
    }
    const auto quantity = number(txtWithdraw->text());
    if (!quantity) {
        info(QStringLiteral("Invalid quantity received..."), kMessage);
        txtWithdraw->setFocus();
        return;
    }
    if (*quantity == 0) {
        info(QStringLiteral("Please enter a value for Quantity."), kMessage);
        txtWithdraw->setFocus();
        return;
    }
    if (item.isEmpty()) {
        info(QStringLiteral("Invalid product code..."), kMessage);
        txtProdCode->setFocus();
        return;
    }
    const auto unit = money(txtUnitCost->text());
    if (!unit) {
        info(QStringLiteral("Invalid unit cost..."), kMessage);
        txtUnitCost->setFocus();
        return;
    }
    if (*unit < Currency()) {
        info(QStringLiteral("Invalid list cost..."), kMessage);
        txtUnitCost->setFocus();
        return;
    }
    if (*quantity < 0) {
        info(QStringLiteral("Quantity must not be lesser than zero."), kHey);
        txtWithdraw->setFocus();
        return;
    }
    const double whole = double(std::llround(*quantity));
    // The limits are tested again although the quantity box has checked them: the item may have
    // been chosen after the quantity was typed, when there was nothing yet to compare with.
    const QString refusal = quantityRefusal(whole, true);
    if (!refusal.isEmpty()) {
        info(refusal, blnCorrection ? kHey : kMessage);
        txtWithdraw->setFocus();
        return;
    }
    line(102);
    txtWithdraw->setText(QString::number(qint64(whole)));
    // Works out the total again, since the VAT box or other values may have changed after the last
    // box was checked.
    ComputeNetAmount();
    if (txtTotalCost->text().isEmpty()) {
        info(QStringLiteral("Invalid unit cost..."), kMessage);
        txtUnitCost->setFocus();
        return;
    }
    grdDetails->setTextMatrix(row, colCode, item);
    grdDetails->setTextMatrix(row, colName, txtProdName->text());
    grdDetails->setTextMatrix(row, colQuantity, txtWithdraw->text());
    // Taken from the parsed amount and not from the box, so the cell holds four decimals however
    // the cost was typed.
    grdDetails->setTextMatrix(row, colUnitCost, unit->toString(4));
    grdDetails->setTextMatrix(row, colTotal, txtTotalCost->text());
    grdDetails->setTextMatrix(row, colExpiry, txtExpiration->date().toString(QStringLiteral("MM/dd/yyyy")));
    grdDetails->setTextMatrix(row, colLot, txtLotNumber->text());
    grdDetails->setTextMatrix(row, colAverageCost, txtAverageCost->text());
    grdDetails->setTextMatrix(row, colPacking, txtPacking->text());
    grdDetails->setTextMatrix(row, colDiscount, plain(number(txtDiscount->text()).value_or(0)));
    grdDetails->setTextMatrix(row, colFixedDiscount, twoToFour(money(txtFixedDiscount->text()).value_or(Currency())));
    grdDetails->setTextMatrix(row, colUnitCostCopy, unit->toString(4));
    grdDetails->setTextMatrix(row, colListCost, money(txtListCost->text()).value_or(Currency()).toString(4));
    grdDetails->setTextMatrix(row, colVatInclusive, chkVatInclusive->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    grdDetails->setTextMatrix(row, colVAT, plain(number(txtVAT->text()).value_or(0)));
    // True when the entry row itself was just filled. A new empty row is added and made current:
    // filling row 3 of a grid with 4 rows gives 5 rows with row 4 current. After a change to an
    // earlier row the user stays on that row.
    if (grdDetails->Rows() == row + 1) {
        grdDetails->setRows(grdDetails->Rows() + 1);
        grdDetails->setRow(row + 1);
        LoadToText();
        if (txtProdCode->isEnabled() && txtProdCode->isVisible()) txtProdCode->setFocus();
        blnNewItem = true;
    } else {
        grdDetails->setFocus();
    }
    // Comes after LoadToText, because filling the boxes can raise the change handlers that enable
    // OK again.
    cmdOK->setEnabled(false);
    DisplayTotal();
    DisplayLineNumber();
}

void frmReturnToSupplier::cmdAdd_Click()
{
    // The last row is the empty entry row, so moving there starts a new line.
    grdDetails->setRow(grdDetails->Rows() - 1);
    grdDetails_DblClick();
    if (txtProdCode->isEnabled() && txtProdCode->isVisible()) txtProdCode->setFocus();
}

void frmReturnToSupplier::grdDetails_DblClick()
{
    blnNewItem = grdDetails->TextMatrix(grdDetails->Row(), colCode).trimmed().isEmpty();
    LoadToText();
    txtProdCode->setFocus();
    DisplayLineNumber();
}

void frmReturnToSupplier::grdDetails_GotFocus()
{
    blnNewItem = grdDetails->TextMatrix(grdDetails->Row(), colCode).trimmed().isEmpty();
}

void frmReturnToSupplier::grdDetails_KeyPress(int& KeyAscii)
{
    if (KeyAscii == 13) {
        KeyAscii = 0;
        grdDetails_DblClick();
    } else if (KeyAscii == 46) {
        KeyAscii = 0;
        cmdDelete_Click();
    }
}

void frmReturnToSupplier::cmdDelete_Click()
{
    line(100);
    const int row = grdDetails->Row();
    // Neither the header nor the empty entry row at the end can be removed; on those rows Delete
    // only reloads the boxes.
    if (row >= 1 && row < grdDetails->Rows() - 1) grdDetails->RemoveItem(row);
    grdDetails->setFocus();
    // After a removal the same row number holds the following line or the entry row, so the flag
    // and the boxes are read again.
    blnNewItem = grdDetails->TextMatrix(grdDetails->Row(), colCode).trimmed().isEmpty();
    LoadToText();
    DisplayTotal();
    DisplayLineNumber();
}

// Adds up the line amounts as the grid shows them, so the total agrees with the visible lines. The
// entry row has no amount and is skipped.
void frmReturnToSupplier::DisplayTotal()
{
    Currency sum;
    for (int row = 1; row < grdDetails->Rows(); ++row)
        if (const auto value = money(grdDetails->TextMatrix(row, colTotal))) sum += value->rounded(4);
    txtTotalCounter->setText(grouped(sum));
}

// The count includes the entry row: with three lines in the grid the first one shows as 1/ 4.
void frmReturnToSupplier::DisplayLineNumber()
{
    txtLineCounter->setText(QStringLiteral(" %1/ %2").arg(grdDetails->Row()).arg(grdDetails->Rows() - 1));
}

// ---------------------------------------------------------------- save

void frmReturnToSupplier::cmdSave_Click()
{
    line(100);
    if (txtDocNum->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Invalid document number..."));
        txtDocNum->setFocus();
        return;
    }
    if (txtSupplierCode->text().trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("Invalid supplier..."));
        txtSupplierCode->setFocus();
        return;
    }
    // Looking at row 1 is enough: new lines go into the last row and removing one closes the gap,
    // so an empty first row means an empty list.
    if (grdDetails->TextMatrix(1, colCode).trimmed().isEmpty()) {
        info(QStringLiteral("No items in the list"));
        cmdAdd->setFocus();
        return;
    }
    if (!CheckDocumentDate(txtTransDate)) return;
    line(102);
    if (!SaveData()) return;
    // Set before the window closes, so that Form_QueryUnload does not ask about leaving without
    // saving.
    IsSaved = true;
    accept();
}

// Builds the document from the header and the grid and saves it. Returns false when the save is
// refused for a reason the user can put right; database errors are passed on to the caller.
bool frmReturnToSupplier::SaveData()
{
    line(200);
    returns::ReturnDocument doc;
    doc.RecordNumber = qint64(Recordnumber);
    doc.EditCount = m_editCount;
    doc.LocationID = cboLocation->Tag();
    doc.SupplierID = txtSupplierCode->text().trimmed();
    const QDateTime when = txtTransDate->dateTime();
    // Rebuilt from whole seconds, which drops the milliseconds.
    doc.TransDate = QDateTime(when.date(), QTime(when.time().hour(), when.time().minute(), when.time().second()));
    doc.TransNum = txtDocNum->text().trimmed();
    doc.PONumber = strPONumber;
    doc.RIVNumber = strRIVNumber;
    doc.CorrectionEntry = blnCorrection;
    doc.Remarks = txtRemarks->text();
    doc.DocNum = txtInvNum->text().trimmed();
    for (int row = 1; row < grdDetails->Rows(); ++row) {
        auto cell = [&](int col) { return grdDetails->TextMatrix(row, col); };
        // Leaves out the entry row, which has no code.
        if (cell(colCode).trimmed().isEmpty()) continue;
        returns::ReturnLine l;
        l.ItemID = cell(colCode).trimmed();
        l.Quantity = modTools::Val(cell(colQuantity));
        l.NetCost = money(cell(colUnitCost)).value_or(Currency());
        l.TotalNetCost = money(cell(colTotal)).value_or(Currency());
        l.ExpirationDate = QDate::fromString(cell(colExpiry).trimmed(), QStringLiteral("MM/dd/yyyy"));
        l.LotNumber = cell(colLot);
        // An empty cell is saved as null and not as zero, so an unknown average cost stays unknown
        // after loading and saving again. The packing below follows the same rule.
        l.AverageCost = cell(colAverageCost).trimmed().isEmpty() ? QVariant() : QVariant::fromValue(money(cell(colAverageCost)).value_or(Currency()));
        l.Packing = cell(colPacking).trimmed().isEmpty() ? QVariant() : QVariant(int(modTools::Val(cell(colPacking))));
        l.Discount = modTools::Val(cell(colDiscount));
        l.AddDiscount = money(cell(colFixedDiscount)).value_or(Currency());
        l.ListCost = money(cell(colListCost)).value_or(Currency());
        l.VATInclusive = cell(colVatInclusive).trimmed();
        l.VAT = modTools::Val(cell(colVAT));
        doc.lines << l;
    }
    // Only a new return can get its number automatically; an edited one keeps its own. This is
    // decided before the save, while a record number of 0 still marks the document as new.
    const bool automatic = IsRSAutomatic && doc.RecordNumber == 0;
    line(202);
    try {
        // The commit is the last step in the block, so an exception from saveReturn skips it.
        db::Transaction t(Connection());
        returns::saveReturn(Connection(), doc, automatic);
        t.commit();
    } catch (const AppError& e) {
        // A database error is an AppError as well, so it has to be picked out here and thrown on.
        // What remains are refusals with a text meant for the user.
        if (dynamic_cast<const DbError*>(&e)) throw;
        // Refused: nothing was written and the window keeps what was typed.
        info(e.description());
        // The refusal is recognised by its text, so the message must remain the shared constant
        // and not a reworded copy.
        if (e.description() == returns::kReferenceTaken) txtDocNum->setFocus();
        return false;
    }
    line(204);
    // Shows the number the return was saved under, which can differ from the typed one when
    // numbering is automatic.
    txtDocNum->setText(doc.TransNum);
    SaveUserLog(QStringLiteral("Edited Return to Supplier.  Doc# : ") + QString::number(doc.RecordNumber));
    return true;
}

void frmReturnToSupplier::cmdExit_Click()
{
    if (ui::MsgBox(QStringLiteral("Are you sure you want to exit without saving?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes)
        reject();
}
