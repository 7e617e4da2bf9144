/*
 * Runs the entry window of a receiving report. Form_Load resets the shared state, sets the
 * controls by switches and site, and either fills them from a saved report through loadDetails or
 * leaves a blank, locked entry that cmdConfirm_Click opens. The details grid holds the lines as
 * text; setFigureCell and cellValue keep an exact figure behind a formatted one, and DisplayTotal
 * sums the exact ones. Code that moves the grid's row by itself sets m_loadingRow to hold back
 * grdDetails_EnterCell. The commands at the end pass straight to the installed line half.
 */
#include "receiving/frmPurchaseRecording.h"

#include "Decimal.h"
#include "receiving/FigureBox.h"
#include "receiving/RRLineHalf.h"
#include "records/clsEmployee.h"
#include "records/clsPurchaseOrder.h"
#include "server/procs/receiving/ReceivingEntryProcs.h"
#include "server/procs/receiving/ReceivingSaveProcs.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/KeyPress.h"
#include "ui/ReadOnlyLook.h"
#include "ui/Ui.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cmath>

INV_REGISTER_WINDOW(frmPurchaseRecording)

using namespace modInventory;

namespace {

// The 23 captions name the grid's first columns from the left. The grid has ColCount columns;
// those beyond the captions are working data and get width 0 in LoadGrid.
const QString kDetailFormat = QStringLiteral(
    "Code |< Product Name & Description | List Cost | Packing | Qty Received| Total Cost | Net Cost| Qty Ordered| Back Order| Expiry "
    "| Lot No. | Discount | Deal1 | Deal2 | VAT | Markup In | Markup Out | Selling Price In | Selling Price Out | Old List Cost "
    "| Additional Discount | PO # | Convert Kit");

// The row colours of a loaded report, later rules winning.
const QColor kFreeGoods(192, 192, 255);
const QColor kDonation(255, 224, 192);
const QColor kPriceDecreased(255, 255, 192);
const QColor kPriceIncreased(192, 255, 192);


// A date of the header, or the workstation's date when none is stored.
QDateTime orToday(const db::Row& r, const QString& column)
{
    return r.isNull(column) ? QDateTime::currentDateTime() : r.dateTime(column);
}

// A number as the grid keeps it: its plain, shortest text.
QString plain(const db::Row& r, const QString& column)
{
    return modTools::VariantText(r.number(column));
}

// The same readings of one value of a row, by position: a grid of lines reads every cell, and a
// lookup by name per cell costs more than the rest of the loading.
bool isNullValue(const QVariant& v)
{
    return !v.isValid() || v.isNull();
}

QString plainValue(const QVariant& v)
{
    // A null counts as zero. 1200.0 takes the short way and gives "1200", while 12.5, zero and
    // numbers from 10^15 up go through VariantText. Below 10^15 a whole double converts to qint64
    // exactly.
    const double d = isNullValue(v) ? 0.0 : v.toDouble();
    // A whole number below 10^15 reads as its digits in the shortest form too, without the
    // general formatter (most cells of a grid of lines are whole).
    if (d != 0 && std::fabs(d) < 1e15 && d == std::trunc(d)) return QString::number(qint64(d));
    return modTools::VariantText(d);
}

QString textValue(const QVariant& v)
{
    // A null gives an empty text here, unlike plainValue, where it counts as zero.
    if (isNullValue(v)) return QString();
    switch (v.metaType().id()) {
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Fifteen significant digits drop binary noise: 0.1 + 0.2 reads as 0.3 and not as
    // 0.30000000000000004.
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

} // namespace

frmPurchaseRecording::frmPurchaseRecording(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    ui::showReadOnlyBoxes(this);
    cmdConfirm->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    cboTerms->setEditable(false);   // terms are chosen from the list only
    cboTransType->setEditable(false);
    for (ui::FlexGrid* g : {grdDetails, grdPO}) {
        g->setSelectionByRow(true);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        // The event filter below can see Enter because this property keeps the window's own Enter
        // handling away from the grids.
        g->setProperty(ui::kKeepsEnter, true);   // Enter and "." are the grids' own keys
        g->installEventFilter(this);
    }
    // Enter on a typed requisitioner or purchaser looks the person up first.
    for (QLineEdit* code : {txtReq, txtPurchaserCode}) code->setProperty(ui::kKeepsEnter, true);
    // Enter in the expiry box warns of a passed date before it moves on (its own key handling).
    for (QLineEdit* box : {txtAddDiscount, txtVAT, txtExpiration}) box->setProperty(ui::kKeepsEnter, true);
    // A figure typed over gives what was typed, even when it reads as the value shown before.
    for (QLineEdit* box : {txtWithdraw, txtUnitCost, txtDiscount, txtAddDiscount, txtDeal1, txtDeal2, txtVAT, txtInvoiceAmount, txtInvoiceDiscount})
        connect(box, &QLineEdit::textEdited, box, [box] { box->setProperty("figureShown", QVariant()); });
    grdDetails->horizontalHeader()->setStretchLastSection(false);
    grdPO->horizontalHeader()->setStretchLastSection(true);
    connect(grdDetails, &ui::FlexGrid::RowColChange, this, [this] {
        // Set while code moves the current row itself. Without the check a move in the middle of a
        // load or a removal would run the cell handling on a grid that is not finished.
        if (m_loadingRow) return;
        run(QStringLiteral("grdDetails_EnterCell"), [&] { grdDetails_EnterCell(); });
    });
    // Number boxes: a pasted or dropped text must be a number of the box's range.
    struct Box {
        // A packing must be at least 1, while the deals may be 0. Both stop at 32767, the largest
        // signed 16-bit number.
        QLineEdit* box;
        const char* caption;
        ui::NumberRange range;
    } boxes[] = {
        {txtWithdraw, "Quantity", ui::NumberRange::quantity(true)},
        {txtUnitCost, "List Cost", ui::NumberRange::money()},
        {txtNewPacking, "Packing", {Currency::fromDouble(1), Currency::fromDouble(32767), true}},
        {txtDeal1, "Deal", {Currency(), Currency::fromDouble(32767), true}},
        {txtDeal2, "Deal", {Currency(), Currency::fromDouble(32767), true}},
        {txtDiscount, "Discount", {Currency(), Currency::fromDouble(100), false}},
        {txtAddDiscount, "Fixed Discount", ui::NumberRange::money()},
        {txtVAT, "VAT", {Currency(), Currency::fromDouble(100), false}},
        {txtFreightCharge, "Freight Charge", ui::NumberRange::money()},
        {txtInvoiceDiscount, "Invoice Discount", ui::NumberRange::money()},
        {txtInvoiceAmount, "Invoice Amount", ui::NumberRange::money()},
    };
    for (const Box& b : boxes) {
        b.box->setProperty(ui::kCaption, QString::fromLatin1(b.caption));
        ui::setNumberBox(b.box, b.range);
    }
    wireHandlers();
    setEscapeCloses();
    useEntryKeys();
}

frmPurchaseRecording::~frmPurchaseRecording() = default;

// Asked anew for each command and not kept, so a half installed while the window is open serves
// its next command.
receiving::RRLineHalf& frmPurchaseRecording::half() const
{
    return receiving::lineHalf();
}

double frmPurchaseRecording::num(const QString& text)
{
    return modTools::NumOrZero(text.trimmed());
}

// The ID is kept in the box's Tag, not taken from the selection, because a saved report's location
// may not be among the listed ones. loadDetails, cboLocation_Change and cboLocation_Validate write
// it.
QString frmPurchaseRecording::locationID() const
{
    return cboLocation->Tag();
}

void frmPurchaseRecording::showRequisitioner(const QString& employeeID)
{
    txtReq->setText(employeeID);
    txtReq->setCursorPosition(0);   // a code set from a record reads from its start, not its tail
    // The search leaves its result in gclsEmployee, so the name must be read before another search
    // replaces it.
    if (gclsEmployee.Search(txtReq->text())) lblReq->setText(gclsEmployee.CompleteName);
}

// ---------------------------------------------------------------- opening

bool frmPurchaseRecording::reportStillOpen()
{
    // A blank Status means the report is still open; any other text means it was posted. On
    // success the edit count, the multiple-order number and the order number go into state, where
    // isAuto() and Form_Load look for them. This must therefore run after state is reset and
    // before the types are loaded.
    const auto header = rrHeaderState(Connection(), m_recordNumber);
    if (!header) {
        ui::MsgBox(QStringLiteral("This receiving report no longer exists."), ui::Buttons::OK, ui::Icon::Information);
        return false;
    }
    if (!header->text(QStringLiteral("Status")).trimmed().isEmpty()) {
        ui::MsgBox(QStringLiteral("This receiving report was posted on another workstation."), ui::Buttons::OK, ui::Icon::Information);
        return false;
    }
    state.EditCount = header->integer(QStringLiteral("EditCount"));
    state.storedMultiPO = header->int64(QStringLiteral("MultiPORecNum"));
    state.storedPONumber = header->text(QStringLiteral("PONumber"));
    return true;
}

bool frmPurchaseRecording::isAuto()
{
    // The opening has just read the saved report's state; a new report has no order yet.
    return m_recordNumber > 0 && !state.storedPONumber.isEmpty();
}

void frmPurchaseRecording::lockEntry(bool locked)
{
    // Form_Load locks these parts for a new report and cmdConfirm_Click opens them again. A saved
    // report is not locked at all, as its type is already settled.
    for (QWidget* w : std::initializer_list<QWidget*>{fraTrans, frmDetails, fraButton1, fraButton2, grdDetails}) w->setEnabled(!locked);
}

void frmPurchaseRecording::Form_Load()
{
    line(100);
    IsSaved = false;
    GetServerDate();
    // Everything below writes into state, reportStillOpen() included, so the reset has to come
    // first.
    state = State{};
    state.strFormCaption = windowTitle();
    // The clerk has already been told why, so the exception merely ends the load before any
    // control is filled.
    if (m_recordNumber > 0 && !reportStillOpen()) throw ui::ActionRefused();
    line(102);
    const bool pdea = GetSwitch(QStringLiteral("80"));
    framePDEA->setVisible(pdea);
    if (pdea) dpPermit->setDate(QDate::currentDate());
    txtNewPacking->setEnabled(!site("GOVRT"));
    state.blnWholeQuantity = GetSwitch(QStringLiteral("65"));
    state.blnFirstLoad = true;
    line(104);
    LoadTerms(*cboTerms);
    if (site("KELVRA")) LoadLocation(*cboLocation);
    else LoadLocation(*cboLocation, false, true, false, false, true);
    // The types offered depend on isAuto(), which reads the order number that reportStillOpen()
    // stored.
    LoadTransType(*cboTransType, isAuto());
    // Called directly so that blnNeedsPO and the controls that follow from it are right for the
    // type shown before the code below uses them.
    cboTransType_Change();
    line(106);
    for (QDateTimeEdit* d : std::initializer_list<QDateTimeEdit*>{txtTransDate, dpInvoice, dpPO, dpRIV, dtpDeliveryDate})
        d->setDateTime(gdteServerDate);
    txtDeliveryNum->clear();
    Label3->setVisible(false);
    txtInvoiceAmount->setVisible(false);
    // A saved report's supplier code stays open to the clerk; its search only at KORVU.
    const bool searchLocked = m_forPosting && !site("KORVU");
    if (m_forPosting) cboLocation->setEnabled(false);
    txtSupplierCode->setEnabled(true);
    cmdSearch->setEnabled(!searchLocked);
    state.blnOutsideSupplier = !state.blnNeedsPO;
    frameMulti->setVisible(IsAllowMultiPO);
    line(108);
    if (m_recordNumber > 0) {
        // The dates set above are starting values; a saved report's own dates replace them in
        // here.
        loadDetails();
        if (state.storedMultiPO > 0) {
            // The stored number stays in the box ("MULTIPLE n"); the box only takes its other effects.
            chkMultiple->setChecked(true);
            // A report against several orders has no single order or requisition to show, so the
            // lookup for one order and the requisition boxes go.
            cmdPO->setEnabled(false);
            txtRIV->setVisible(false);
            dpRIV->setVisible(false);
            cmdCode->setEnabled(false);
            frameMulti->setVisible(true);
            LoadHeaderMultiple(m_recordNumber);
        } else {
            frameMulti->setVisible(false);
        }
        // A saved report's type and multiple-order mark can no longer change. It counts as
        // confirmed from the start, since the confirm step exists to settle just these choices.
        chkMultiple->setEnabled(false);
        grdPO->setEnabled(false);
        fraCaption->setVisible(false);
        cboTransType->setEnabled(false);
        cmdConfirm->setEnabled(false);
        state.blnConfirmed = true;
    } else {
        // Nothing can be entered until cmdConfirm_Click has fixed the type. The grid starts with
        // its heading and one blank line.
        lockEntry(true);
        grdDetails->setRows(2);
        grdDetails->setCols(ColCount);
        grdDetails->setRow(1);
    }
    line(110);
    state.blnPO = false;
    state.blnFirstLoad = false;
    // loadDetails has done this already for a saved report; a new one gets its captions, widths
    // and formatters here.
    LoadGrid();
    grdPO->setCols(qMax(grdPO->Cols(), 6));
    if (grdPO->Rows() < 2) grdPO->setRows(2);
    grdPO->setFormatString(QStringLiteral("<P.O. # |<P.O. Date |>Total |<R.I.V # | <R.I.V Date"));
    for (int c = 0; c < 5; ++c) grdPO->setColWidth(c, ui::FlexGrid::twips(2000));
    txtTotalCost->setEnabled(false);
    if (GetSwitch(QStringLiteral("123"))) txtMWP->setEnabled(false);
    txtAddDiscount->setVisible(!site("KWZT"));
    lblFixedDiscount->setVisible(!site("KWZT"));
    if (site("KELVRA")) {
        chkManual->setText(QStringLiteral("<&Manual Updating>"));
        txtNewPacking->setEnabled(false);
    }
    if (site("ZEV")) {
        for (QWidget* w : std::initializer_list<QWidget*>{lblInvoiceDiscount, txtInvoiceDiscount, lblFreightCharge, txtFreightCharge})
            w->setVisible(true);
    }
    // Placed after loadDetails and cboTransType_Change, which both set this button by the type. A
    // saved report ends with it off whatever its type, a new one with it on.
    cmdPO->setEnabled(m_recordNumber == 0);
    // A report against several orders, new or saved, takes orders in and out.
    if (txtPONumber->text().left(5) == QLatin1String("MULTI")) {
        cmdSearchPO->setEnabled(true);
        cmdDeletePO->setEnabled(true);
    }
    line(112);
    txtTransDate->setEnabled(GetSwitch(QStringLiteral("61")));
    if (gclsSwitches.frmPurchaseRecordingInvoiceDateDisabled()) dpPO->setEnabled(false);
    if (gclsSwitches.frmPurchaseRecordingPODateDisabled()) dpInvoice->setEnabled(false);
    if (gclsSwitches.frmPurchaseRecordingTransDateDisabled()) txtTransDate->setEnabled(false);
    // The plain caption is kept because chkTransfer's text later gets the target's name added and
    // must be put back when the box is unticked.
    state.strTranferCaption = chkTransfer->text();
    DisplayLineNumber();
    setWindowState(windowState() | Qt::WindowMaximized);
    // Widgets left out here do not count as changes, so looking through the lines, which refills
    // the entry boxes and counters, does not by itself cause a question on closing.
    m_entries.leaveOut({frmDetails, Frame5, boxCounters});
    m_entries.countCells(grdDetails);
    m_entries.countCells(grdPO);
    // Must come last: the values now shown become the ones that changed() compares with. Marked
    // earlier, the load's own filling would count as the clerk's change.
    m_entries.markSaved();
}

void frmPurchaseRecording::Form_Activate()
{
    IsSaved = false;
}

// The window closes without a question when it was saved, when EXIT has already asked, when no
// line has an item code, or when nothing changed. Setting Cancel to 1 keeps it open.
void frmPurchaseRecording::Form_QueryUnload(int& Cancel)
{
    // Closing (Esc, the close box) while lines stand and something has changed since the window
    // opened asks as EXIT does; nothing is saved.
    if (IsSaved || m_exitConfirmed || !TheresEntry() || !m_entries.changed()) return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to exit without saving?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        Cancel = 1;
}

// ---------------------------------------------------------------- loading a saved report

void frmPurchaseRecording::loadDetails()
{
    line(200);
    db::Connection& c = Connection();
    const auto h = sp_Inv_GetRRHeader(c, m_recordNumber);
    if (h) {
        const db::Row& r = *h;
        cboLocation->setTag(r.text(QStringLiteral("LocationID")));
        cboLocation->setText(r.text(QStringLiteral("Location")));
        // Set a second time because setText can run cboLocation_Change, which rewrites the Tag
        // from the selection and would lose the ID of a location that is not in the list.
        cboLocation->setTag(r.text(QStringLiteral("LocationID")));
        cboTerms->setBoundText(r.isNull(QStringLiteral("TermId")) ? QString() : r.text(QStringLiteral("TermId")));
        // "0" stands for no terms, as in cboTerms_Change, so the Tag is never empty.
        cboTerms->setTag(cboTerms->BoundText().isEmpty() ? QStringLiteral("0") : cboTerms->BoundText());
        cboTransType->setBoundText(r.text(QStringLiteral("PU_ID")));
        // Called directly so that blnNeedsPO and EP() belong to the report's own type before they
        // are used further down.
        cboTransType_Change();
        cboTransType->setTag(r.text(QStringLiteral("PU_ID")));
        line(202);
        txtSupplierCode->setText(r.text(QStringLiteral("SupplierID")));
        txtSupplierName->setText(r.text(QStringLiteral("SupplierName")));
        state.strSupplierID = r.text(QStringLiteral("SupplierID")).trimmed();
        txtDocNum->setText(r.text(QStringLiteral("transNum")));
        txtTransDate->setDateTime(r.dateTime(QStringLiteral("transdate")));
        dtpDeliveryDate->setDateTime(orToday(r, QStringLiteral("DeliveryDate")));
        txtPONumber->setText(r.text(QStringLiteral("POHeader")));
        // Remembered so that leaving the box with the same number is not taken for a new order,
        // which would run the order lookup.
        m_poNumberOnEntry = txtPONumber->text();
        {
            // A report against several orders names no one order in its PO number: it keeps the
            // order it stored.
            clsPurchaseOrder order;
            if (order.LoadPurchaseOrder(txtPONumber->text().trimmed(), locationID().trimmed())) state.intPORecordNumber = qint64(order.Recordnumber);
            else state.intPORecordNumber = r.int64(QStringLiteral("PORecordNumber"));
        }
        dpInvoice->setDateTime(orToday(r, QStringLiteral("InvoiceDate")));
        dpPO->setDateTime(orToday(r, QStringLiteral("PODate")));
        dpRIV->setDateTime(orToday(r, QStringLiteral("RIVDate")));
        txtRIV->setText(r.text(QStringLiteral("RIVNumber")));
        showRequisitioner(r.text(QStringLiteral("Requisitioner")));
        line(204);
        txtRemarks->setText(r.text(QStringLiteral("Remarks")));
        cmdInvoice->setEnabled(false);
        cmdPO->setEnabled(state.blnNeedsPO);
        txtRRNumber->setText(r.text(QStringLiteral("RRNumber")));
        txtDeliveryNum->setText(r.text(QStringLiteral("DeliveryNum")));
        txtInvoiceAmount->setText(plain(r, QStringLiteral("InvoiceAmount")));
        // Read again together with the header, so the count belongs to the values now shown and
        // not to the earlier check.
        state.EditCount = r.integer(QStringLiteral("EditCount"));
        // The purchaser is kept whatever the type: the save writes the box back.
        txtPurchaserCode->setText(r.text(QStringLiteral("PurchaserCode")));
        txtPurchaserName->setText(r.text(QStringLiteral("PurchaserName")));
        if (EP())
            for (QWidget* w : std::initializer_list<QWidget*>{txtPurchaserCode, txtPurchaserName, chkAll, lblPurchaser, cmdPur}) w->setVisible(true);
        // A type without an order lets the clerk type item codes, so the code box opens and the
        // picker button goes off.
        if (!r.flag(QStringLiteral("NeedsPO"), true)) {
            state.blnOutsideSupplier = true;
            txtProdCode->setReadOnly(false);
            cmdInvoice->setEnabled(false);
            cmdAdd->setVisible(true);
            cmdCode->setEnabled(false);
            state.blnAdd = false;
        }
        // Runs after the block for types without an order, so cmdCode ends enabled for a
        // correction in both cases. blnCorrection also changes cmdDelete_Click, which then takes a
        // line out of the grid instead of marking it.
        if (r.flag(QStringLiteral("CE"), false)) {
            txtPONumber->setReadOnly(!state.blnNeedsPO);
            dpInvoice->setEnabled(false);
            txtTransDate->setEnabled(false);
            for (QLineEdit* b : {txtRIV, txtReq, txtRemarks}) b->setReadOnly(true);
            cmdReq->setEnabled(false);
            cmdAdd->setVisible(true);
            cmdCode->setEnabled(true);
            state.blnCorrection = true;
            setWindowTitle(windowTitle() + QStringLiteral(" (CORRECTION ENTRY)"));
            lblRRNumber->setVisible(true);
            txtRRNumber->setVisible(true);
        }
    }
    line(206);
    // ZEV's save writes the permit whatever the switch says: it is loaded there too.
    if (GetSwitch(QStringLiteral("80")) || site("ZEV")) {
        if (const auto permit = rrPermit(c, m_recordNumber)) {
            txtPermit->setText(permit->text(QStringLiteral("PermitNum")));
            dpPermit->setDate(permit->isNull(QStringLiteral("PermitDate")) ? QDate::currentDate() : permit->date(QStringLiteral("PermitDate")));
        }
    }
    line(208);
    const db::Rows lines = sp_Inv_RRDetails(c, m_recordNumber, locationID());
    // 32766 lines and the heading make 32767 rows, the largest signed 16-bit number. One more is
    // refused with error 6 before the grid is touched.
    if (lines.size() > 32766) throw AppError(6, QStringLiteral("frmPurchaseRecording"), QStringLiteral("Overflow"));
    grdDetails->setCols(ColCount);
    if (lines.isEmpty()) {
        grdDetails->setRows(2);
        grdDetails->setRow(1);
    } else {
        // The grid keeps every cell as text, each number in its plain form.
        static const QSet<int> numbers{ColListCost, ColPacking, ColQty, ColTotalCost, ColNetCost, ColQtyOrdered, ColBackOrder,
                                       ColDiscount, ColDeal1, ColDeal2, ColVAT, ColOldListCost, ColWithLot, ColPORecord,
                                       ColAverageCost, ColPOSequence, ColAddDiscount, ColGross, ColTotalGross};
        // Here a null stays blank, so "no markup" can be told from a markup of 0.
        static const QSet<int> orEmpty{ColMarkupIn, ColMarkupOut, ColSellingPriceOut};
        std::vector<QVariantList> rows;
        rows.reserve(size_t(lines.size()));
        for (const db::Row& r : lines) {
            QVariantList cells;
            cells.reserve(ColCount);
            for (int col = 0; col < ColCount; ++col) {
                // Column 24 has no result column: the rows carry 40 values for 41 columns.
                if (col == ColUnused) {
                    cells << QString();
                    continue;
                }
                // The columns after the unused one sit one place further left in the result: grid
                // column 23 takes value 23, and grid column 25 takes value 24.
                const QVariant& v = r.at(col < ColUnused ? col : col - 1);
                QString text;
                if (col == ColExpiry) text = isNullValue(v) ? QString() : db::toDate(v).toString(QStringLiteral("MM/dd/yyyy"));
                else if (numbers.contains(col)) text = plainValue(v);
                else if (orEmpty.contains(col)) text = isNullValue(v) ? QString() : plainValue(v);
                else text = textValue(v);
                cells << text;
            }
            rows.push_back(cells);
        }
        // The lines go in as one block, so the grid does not react to each cell. No captions are
        // passed; LoadGrid sets them right after.
        grdDetails->gridModel()->reset(QStringList(), std::move(rows));
    }
    LoadGrid();
    line(210);
    const int keepRow = grdDetails->Row();
    const int keepCol = grdDetails->Col();
    for (int row = 1; row < grdDetails->Rows(); ++row) {
        QColor colour;
        // The tests run from weakest to strongest. A line with "*" in ColFree and "I" in
        // ColPriceStatus ends in the colour for a price increase, and a line with no mark keeps an
        // invalid colour and is not painted.
        if (grdDetails->TextMatrix(row, ColFree) == QLatin1String("*")) colour = kFreeGoods;
        if (grdDetails->TextMatrix(row, ColDonation) == QLatin1String("*")) colour = kDonation;
        if (grdDetails->TextMatrix(row, ColPriceStatus) == QLatin1String("D")) colour = kPriceDecreased;
        if (grdDetails->TextMatrix(row, ColPriceStatus) == QLatin1String("I")) colour = kPriceIncreased;
        if (colour.isValid()) grdDetails->setRowBackColor(row, colour);
    }
    m_loadingRow = true;
    grdDetails->setRow(keepRow > 0 ? keepRow : 1);
    grdDetails->setCol(keepCol);
    m_loadingRow = false;
    DisplayTotal();
    DisplayLineNumber();
    if (h && site("ZEV")) {
        txtInvoiceDiscount->setText(plain(*h, QStringLiteral("InvoiceDisount")));
        txtFreightCharge->setText(plain(*h, QStringLiteral("FreightCharge")));
    }
    if (site("KORVU")) txtNetCost->setEnabled(true);
}

void frmPurchaseRecording::LoadHeaderMultiple(qint64 recordNumber)
{
    const db::Rows orders = sp_Inv_MultiPOHeader(Connection(), recordNumber, locationID());
    grdPO->Clear();
    grdPO->setCols(5);
    // One row per order and the heading, but at least two rows, so an empty result still leaves a
    // blank line for row 1 to select.
    grdPO->setRows(std::max(2, int(orders.size()) + 1));
    // Shown as they were when each order was added.
    int row = 0;
    for (const db::Row& r : orders) {
        const QStringList texts = orderListTexts(r.text(QStringLiteral("P.O. #")), r.date(QStringLiteral("P.O. Date")), r.money(QStringLiteral("Total")),
                                                 r.text(QStringLiteral("R.I.V #")), r.date(QStringLiteral("R.I.V Date")));
        ++row;
        for (int col = 0; col < 5; ++col) grdPO->setTextMatrix(row, col, texts.at(col));
    }
    grdPO->setRow(1);
    grdPO->setFormatString(QStringLiteral("<P.O. #       |<P.O. Date     |>Total     |<R.I.V #     |<R.I.V Date   "));
    const int widths[] = {2000, 3000, 2000, 2000, 3000};
    for (int col = 0; col < 5; ++col) grdPO->setColWidth(col, ui::FlexGrid::twips(widths[col]));
}

QStringList frmPurchaseRecording::orderListTexts(const QString& number, const QDate& poDate, Currency total, const QString& riv, const QDate& rivDate)
{
    // An invalid date, such as an order without a requisition, gives a blank instead of a date
    // text. Valid ones follow the locale's short format, and the total always has two decimals.
    const auto shortDate = [](const QDate& d) { return d.isValid() ? QLocale().toString(d, QLocale::ShortFormat) : QString(); };
    return {number, shortDate(poDate), total.toString(2), riv, shortDate(rivDate)};
}

// ---------------------------------------------------------------- the grid

void frmPurchaseRecording::LoadGrid()
{
    grdDetails->setCols(ColCount);
    grdDetails->setFormatString(kDetailFormat);
    for (int col = 0; col < ColCount; ++col) {
        // A column left at 0 is hidden but still in use: the deletion mark, the order's number and
        // the target location are read from such cells elsewhere.
        int width = 0;
        if (col == ColCode) width = 800;
        else if (col == ColName) width = 4000;
        else if ((col >= 2 && col <= 6) || (col >= 8 && col <= 11) || col == ColVAT) width = 1400;
        grdDetails->setColWidth(col, ui::FlexGrid::twips(width));
    }
    // A figure cell shows its text; one entered in a format of its own keeps the value behind it.
    for (int col : {int(ColListCost), int(ColQty), int(ColTotalCost), int(ColNetCost), int(ColDiscount), int(ColDeal1), int(ColDeal2),
                    int(ColVAT), int(ColAverageCost), int(ColAddDiscount), int(ColGross), int(ColTotalGross)})
        grdDetails->gridModel()->setFormatter(col, [](const QVariant& v) {
            // A cell holds either one plain text or the pair that setFigureCell stores. Entry 0 of
            // the pair is what is shown; cellValue reads entry 1.
            if (v.typeId() == QMetaType::QStringList) return v.toStringList().value(0);
            return v.isNull() ? QString() : v.toString();
        });
}

// The rule for TRUK comes before the decimals setting, and a setting of 0 or less falls through to
// the last line. The Currency overload repeats the same order, so a change here belongs there too,
// or one amount would look different depending on its type.
QString frmPurchaseRecording::DoubleDisplayFormat(double value) const
{
    if (site("TRUK")) return decimal::figureText(value, 10, 10);
    if (IsRRDecimal && RRDecimalPoint > 0) return decimal::figureText(value, RRDecimalPoint, RRDecimalPoint);
    return decimal::figureText(value, 2, 98);
}

QString frmPurchaseRecording::DoubleDisplayFormat(Currency value) const
{
    if (site("TRUK")) return decimal::figureText(value, 10, 10);
    if (IsRRDecimal && RRDecimalPoint > 0) return decimal::figureText(value, RRDecimalPoint, RRDecimalPoint);
    return decimal::figureText(value, 2, 98);
}

void frmPurchaseRecording::showFigure(QLineEdit* box, const QString& shown, const QString& value)
{
    receiving::showFigure(box, shown, value);
}

void frmPurchaseRecording::showFigure(QLineEdit* box, double value)
{
    // The formatted text and the full value go in side by side, so that calculating from the box
    // does not work with the rounded display.
    showFigure(box, DoubleDisplayFormat(value), modTools::VariantText(value));
}

void frmPurchaseRecording::showFigure(QLineEdit* box, Currency value)
{
    showFigure(box, DoubleDisplayFormat(value), value.toString());
}

QString frmPurchaseRecording::figureText(const QLineEdit* box)
{
    return receiving::figureText(box);
}

QString frmPurchaseRecording::cellValue(int row, int col) const
{
    // Use this and not TextMatrix for arithmetic: TextMatrix gives the formatted text of a pair,
    // which may be rounded or carry separators.
    const QVariant v = grdDetails->CellValue(row, col);
    if (v.typeId() == QMetaType::QStringList) return v.toStringList().value(1);
    return v.isNull() ? QString() : v.toString();
}

void frmPurchaseRecording::setFigureCell(int row, int col, const QString& shown, const QString& value)
{
    // When the two texts agree one is enough. With "12.35" shown for a value of "12.3456", the
    // pair is stored, so the grid shows the first and cellValue returns the second.
    if (shown == value) grdDetails->setTextMatrix(row, col, shown);
    else grdDetails->setCellValue(row, col, QStringList{shown, value});
}

void frmPurchaseRecording::setFigureCell(int row, int col, const QLineEdit* box)
{
    setFigureCell(row, col, box->text(), figureText(box));
}

void frmPurchaseRecording::DisplayTotal()
{
    Currency total;
    for (int row = 1; row < grdDetails->Rows(); ++row) {
        // Lines marked for deletion stay in the grid but no longer count. With live lines of
        // 100.00 and 250.50, freight of 20.00 and an invoice discount of 10.50, the total is
        // 360.00.
        if (grdDetails->TextMatrix(row, ColDeleted) == QLatin1String("X")) continue;
        // A cell that is no number adds nothing.
        total = total + Currency::fromDouble(modTools::NumOrZero(cellValue(row, ColTotalCost)));
    }
    total = total + receiving::figureAmount(txtFreightCharge) - receiving::figureAmount(txtInvoiceDiscount);
    txtTotalCounter->setText(DoubleDisplayFormat(total));
    // Lines are priced at the location: it cannot change under them.
    if (TheresEntry()) cboLocation->setEnabled(false);
    lockSupplierToLines();
}

void frmPurchaseRecording::lockSupplierToLines()
{
    // A saved report keeps its own rule; KORVU and VLOX keep theirs for the box.
    if (site("KORVU") || site("VLOX") || m_forPosting || !TheresEntry()) return;
    // This function just locks; nothing in it opens the boxes again when the lines are gone.
    txtSupplierCode->setEnabled(false);
    cmdSearch->setEnabled(false);
}

void frmPurchaseRecording::DisplayLineNumber()
{
    // A number that is not negative gets a space in the place of its sign, so the third of twelve
    // lines reads " 3/ 12". The heading is left out of the count, while hidden lines marked "X"
    // are in it.
    auto signPositioned = [](int n) { return n < 0 ? QString::number(n) : QStringLiteral(" ") + QString::number(n); };
    txtLineCounter->setText(signPositioned(grdDetails->Row()) + QStringLiteral("/") + signPositioned(grdDetails->Rows() - 1));
}

// Looks at the item code alone, so a line marked "X" still counts as an entry. The location
// therefore stays locked, and closing still asks, after a saved report's lines were marked.
bool frmPurchaseRecording::TheresEntry() const
{
    for (int row = 1; row < grdDetails->Rows(); ++row)
        if (!grdDetails->TextMatrix(row, ColCode).isEmpty()) return true;
    return false;
}

void frmPurchaseRecording::CheckTranscode(const QString& itemId, const QString& locationId)
{
    // Emptied first so that an item without a target code does not keep the code of the item shown
    // before it.
    state.strTranscode.clear();
    const auto row = sp_Inv_GetTransCode(Connection(), itemId, locationId);
    if (row) state.strTranscode = row->text(QStringLiteral("Transcode"));
    if (!row) {
        chkTransfer->setVisible(false);
        return;
    }
    // The code is already in state at this point; without the right to convert, the box is left as
    // it is.
    if (!IsCanConvert) return;
    state.strTranferCaption = QStringLiteral("Transfer into Code: (") + state.strTranscode + QStringLiteral(") ") + row->text(QStringLiteral("Item"));
    chkTransfer->setText(state.strTranferCaption);
    chkTransfer->setVisible(true);
    // QEF sends every converting item on at once, also a line shown (whose own mark then decides).
    if (site("QEF") && !chkTransfer->isChecked()) tickBox(chkTransfer, true);
}

void frmPurchaseRecording::CheckKitConvert(const QString& itemId)
{
    const auto row = sp_Inv_KitCode(Connection(), itemId);
    if (row && !row->text(QStringLiteral("Kit")).isEmpty()) {
        chkKit->setText(QStringLiteral("Convert Kit: ") + row->text(QStringLiteral("Kit")));
        chkKit->setVisible(true);
    } else {
        chkKit->setVisible(false);
    }
}

void frmPurchaseRecording::tickBox(QCheckBox* box, bool ticked)
{
    // Ends the chain between boxes that untick each other. Ticking chkFree unticks chkDonation,
    // whose handler finds itself unticked and goes no further; a box already in the wanted state
    // does not run its handler at all.
    if (box->isChecked() == ticked) return;
    box->setChecked(ticked);
    // The handler is found by name, chkFree giving "chkFree_Click", so a box and its slot must be
    // renamed together. The direct connection means it has finished when this function returns.
    const QString handler = box->objectName() + QStringLiteral("_Click");
    QMetaObject::invokeMethod(this, handler.toLatin1().constData(), Qt::DirectConnection);
}

// ---------------------------------------------------------------- types and modes

void frmPurchaseRecording::cboTransType_Change()
{
    line(300);
    const QString key = cboTransType->BoundText().trimmed();
    cboTransType->setTag(key);
    // Type 3 is the free-goods type; cmdConfirm_Click then makes the unit cost read-only. An empty
    // key converts to 0 and so is not taken for it.
    state.blnFreeGoods = key.toInt() == 3;
    // The flags are the chosen type's, whatever an earlier choice left.
    state.blnNeedsPO = false;
    bool ep = false;
    if (const auto type = sp_Inv_Get_PUType(Connection(), key.toInt())) {
        state.blnNeedsPO = type->flag(QStringLiteral("NeedsPO"));
        ep = type->flag(QStringLiteral("isEP"));
    }
    setEP(ep);
    state.blnOutsideSupplier = !state.blnNeedsPO;
    // A type that needs an order keeps the item code and the order number closed to typing, unless
    // the entry is manual.
    txtProdCode->setReadOnly(state.blnNeedsPO && !state.blnManual);
    cmdAdd->setVisible(true);
    cmdPO->setEnabled(state.blnNeedsPO);
    txtPONumber->setEnabled(!state.blnNeedsPO || state.blnManual);
}

void frmPurchaseRecording::chkManual_Click()
{
    const bool manual = chkManual->isChecked();
    // The list is rebuilt for the other kind of entry, which can change the selected type, so the
    // type's handler has to run again.
    LoadTransType(*cboTransType, !manual);
    cboTransType_Change();
    state.blnManual = manual;
    if (manual) {
        setWindowTitle(QStringLiteral("Receiving Stock Entry (Manual Entry)"));
        txtPONumber->setEnabled(true);
        chkMultiple->setEnabled(false);
    } else {
        setWindowTitle(QStringLiteral("Receiving Stock Entry"));
        chkMultiple->setEnabled(true);
        cboTerms->setEnabled(site("VLOX"));
    }
}

void frmPurchaseRecording::showMultiPONumber(qint64 number)
{
    state.multiPOPreview = number;
    txtPONumber->setText(multiPOText(number));
}

void frmPurchaseRecording::chkMultiple_Click()
{
    // Unticking has nothing to undo here, because a successful tick disables the box.
    if (!chkMultiple->isChecked()) return;
    if (txtSupplierCode->text().isEmpty()) {
        ui::MsgBox(QStringLiteral("Please enter the suppliercode."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        chkMultiple->setChecked(false);
        txtSupplierCode->setFocus();
        return;
    }
    // Only a preview: two workstations may show the same number; the save draws the one stored.
    const qint64 next = nextMultiPONumber(Connection());
    // The number was fetched before these controls change, so a query that fails leaves them as
    // they were.
    cmdPO->setEnabled(false);
    cmdSearchPO->setEnabled(true);
    chkMultiple->setEnabled(false);
    cmdDeletePO->setEnabled(true);
    showMultiPONumber(next);
    // The preview counts as the number already known; otherwise leaving the box would look like a
    // newly typed order.
    m_poNumberOnEntry = txtPONumber->text();
    txtRIV->setVisible(false);
    dpRIV->setVisible(false);
    cmdCode->setEnabled(false);
}

void frmPurchaseRecording::chkRegular_Click()
{
    if (chkRegular->isChecked()) {
        // Both are unticked before they are disabled, and through tickBox, so their own handlers
        // run as if the clerk had done it.
        tickBox(chkFree, false);
        tickBox(chkDonation, false);
        chkFree->setEnabled(false);
        chkDonation->setEnabled(false);
    } else {
        chkFree->setEnabled(true);
        chkDonation->setEnabled(true);
    }
}

void frmPurchaseRecording::chkDonation_Click()
{
    // Donation and free goods exclude each other, though both may be off.
    if (chkDonation->isChecked()) tickBox(chkFree, false);
    cmdOK->setEnabled(true);
}

void frmPurchaseRecording::chkFree_Click()
{
    if (chkFree->isChecked()) tickBox(chkDonation, false);
    cmdOK->setEnabled(true);
}

void frmPurchaseRecording::chkTransfer_Click()
{
    line(400);
    if (!chkTransfer->isChecked()) {
        // Clears the target in state and the name in the caption. The line's own target cell is
        // not touched here.
        state.strTargetLocationID.clear();
        state.strTargetLocationName.clear();
        chkTransfer->setText(state.strTranferCaption);
        return;
    }
    const int row = grdDetails->Row();
    // A target already stored in the line decides the path: without one the picker opens at once,
    // with one the clerk is asked first. Unticking after a closed picker runs this handler again,
    // and that call takes the clearing branch above.
    const QString stored = row > 0 ? grdDetails->TextMatrix(row, ColTargetLocation).trimmed() : QString();
    if (stored.isEmpty()) {
        // Closed without a choice: the line goes without a transfer.
        if (!showLocation()) tickBox(chkTransfer, false);
        return;
    }
    const QString name = locationName(Connection(), stored);
    const bool change = ui::MsgBox(QStringLiteral("Do you want to change the target location?"), ui::Buttons::YesNo, ui::Icon::None,
                                   QStringLiteral("Target Location: ") + name)
        == ui::Answer::Yes;
    // The picker closed without a choice changes nothing: the line keeps the target it has, so a
    // line marked as a transfer never goes without one.
    if (change && showLocation()) {
        // A changed target goes into the line at once, because the line already had one. A first
        // choice stays in state and the caption.
        if (row < grdDetails->Rows()) grdDetails->setTextMatrix(row, ColTargetLocation, state.strTargetLocationID);
        return;
    }
    state.strTargetLocationID = stored;
    state.strTargetLocationName = name;
    chkTransfer->setText(state.strTranferCaption + QStringLiteral(": (") + name + QStringLiteral(")"));
}

bool frmPurchaseRecording::showLocation()
{
    std::unique_ptr<QWidget> picker(ui::windows::create(QStringLiteral("frmLocationSelector")));
    if (!picker) throw AppError(424, QStringLiteral("frmPurchaseRecording"), QStringLiteral("The target-location picker is missing."));
    // The picker reads Transcode while it loads, so it must be set before load() is called.
    picker->setProperty("Transcode", state.strTranscode);
    ui::Window* window = ui::Window::of(picker.get());
    // The tests run in order: a picker whose load failed is not shown, and any ending but Accepted
    // counts as no choice.
    const bool chosen = window && window->load() && ui::current().execModal(static_cast<QDialog*>(picker.get())) == QDialog::Accepted;
    const QString id = picker->property("TargetLocationID").toString();
    // state is untouched up to here, so a caller that gets false still has the earlier target. The
    // results are copied out before the picker is destroyed at the end of this function.
    if (!chosen || id.trimmed().isEmpty()) return false;
    state.strTargetLocationID = id;
    state.strTargetLocationName = picker->property("TargetLocationName").toString();
    chkTransfer->setText(state.strTranferCaption + QStringLiteral(": (") + state.strTargetLocationName + QStringLiteral(")"));
    return true;
}

void frmPurchaseRecording::cboLocation_Change()
{
    cboLocation->setTag(cboLocation->currentIndex() < 0 ? QString() : cboLocation->BoundText());
}

void frmPurchaseRecording::cboLocation_Validate(bool& Cancel)
{
    QString id;
    bool stockRoom = false;
    if (!ValidateLocation(cboLocation->currentText(), id, stockRoom, true)) Cancel = true;
    cboLocation->setTag(id);
}

void frmPurchaseRecording::cboTerms_Change()
{
    // "0" marks that no terms are chosen.
    cboTerms->setTag(cboTerms->currentIndex() < 0 ? QStringLiteral("0") : cboTerms->BoundText());
}

void frmPurchaseRecording::cmdAdd_Click()
{
    line(500);
    // A last line that is still blank is used again, so pressing the button repeatedly does not
    // pile up empty lines.
    const int last = grdDetails->Rows() - 1;
    if (last < 1 || !grdDetails->TextMatrix(last, ColCode).isEmpty()) grdDetails->setRows(grdDetails->Rows() + 1);
    m_loadingRow = true;
    grdDetails->setRow(grdDetails->Rows() - 1);
    m_loadingRow = false;
    // Keeps the new line in view near the bottom: with 20 rows the new line is row 19 and the top
    // row becomes 13, so rows 13 to 19 are the last seven.
    if (grdDetails->Row() > 7) grdDetails->setTopRow(grdDetails->Rows() - 7);
    if (!cmdCode->isEnabled()) cmdCode->setEnabled(true);
    grdDetails_DblClick();
    if (txtProdCode->isEnabled() && txtProdCode->isVisible()) txtProdCode->setFocus();
    // In ordinary entry the item picker, enabled above, goes off again for a type that needs no
    // order. A correction or a line from an order keeps it.
    if (!state.blnCorrection && !state.blnPO) {
        state.blnAdd = state.blnNeedsPO;
        if (!state.blnNeedsPO) cmdCode->setEnabled(false);
    }
    state.blnNewItem = true;
    if (state.blnManual) {
        txtProdCode->setReadOnly(false);
        txtProdCode->setFocus();
    }
}

// ---------------------------------------------------------------- confirm, DELETE, Remove PO, EXIT

void frmPurchaseRecording::cmdConfirm_Click()
{
    line(600);
    // Comes first because it opens whole frames; the single controls that must stay closed are
    // switched off after it.
    lockEntry(false);
    fraCaption->setVisible(false);
    chkManual->setEnabled(false);
    chkManual->setVisible(false);
    // Hiding the box does not change its tick, so the choice made before confirming can still be
    // read.
    state.blnManual = chkManual->isChecked();
    if (state.blnManual) {
        txtPONumber->setEnabled(false);
        cmdPO->setEnabled(false);
        cmdInvoice->setEnabled(false);
    } else {
        cboTerms->setEnabled(false);
    }
    // Has to follow the manual branch, which has just disabled this box; for KELVRA it stays open.
    if (site("KELVRA")) txtPONumber->setEnabled(true);
    cboTransType->setEnabled(false);
    cmdConfirm->setEnabled(false);
    if (EP()) {
        for (QWidget* w : std::initializer_list<QWidget*>{lblPurchaser, txtPurchaserCode, cmdPur, txtPurchaserName, chkAll}) w->setVisible(true);
        cmdPO->setEnabled(true);
    }
    if (site("KORVU")) txtNetCost->setEnabled(true);
    if (state.blnFreeGoods) txtUnitCost->setReadOnly(true);
    if (site("Q7TX") && cboTransType->Tag().trimmed() == QLatin1String("6")) cmdRIV->setVisible(true);
    state.blnConfirmed = true;
    txtSupplierCode->setFocus();
}

void frmPurchaseRecording::hideMarkedRows()
{
    // Grid rows count from the heading and the view's rows from the first line, hence row - 1.
    // Unmarked rows are explicitly shown, so the function can run again after any change of marks.
    for (int row = 1; row < grdDetails->Rows(); ++row)
        grdDetails->setRowHidden(row - 1, grdDetails->TextMatrix(row, ColDeleted) == QLatin1String("X"));
}

void frmPurchaseRecording::removeDetailRow(int row)
{
    // One removal of the row: its colours go with it, the cell handling runs once afterwards.
    m_loadingRow = true;
    // The grid must keep one line below its heading. With a single line left, that line is blanked
    // and loses its colour instead of being removed.
    if (grdDetails->Rows() > 2) {
        grdDetails->RemoveItem(row);
    } else {
        for (int col = 0; col < grdDetails->Cols(); ++col) grdDetails->setTextMatrix(1, col, QString());
        grdDetails->setRowBackColor(1, QColor());
    }
    // The selection ends on the last line, as the lines below moved up past it.
    grdDetails->setRow(grdDetails->Rows() - 1);
    m_loadingRow = false;
}

void frmPurchaseRecording::cmdDelete_Click()
{
    line(700);
    const int row = grdDetails->Row();
    if (row < 1 || grdDetails->TextMatrix(row, ColCode).isEmpty()) return;
    if (ui::MsgBox(QStringLiteral("Are you sure to delete this item?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes) return;
    line(702);
    // A line of a saved report is marked "X" and hidden, so it remains in the grid for the save to
    // find. New reports and corrections drop the line at once.
    if (m_recordNumber != 0 && !state.blnCorrection) {
        grdDetails->setTextMatrix(row, ColDeleted, QStringLiteral("X"));
        hideMarkedRows();
        if (chkMultiple->isChecked()) {
            // When the last unmarked line of an order goes, the order leaves the order list too;
            // while another live line names it, it stays.
            const QString po = grdDetails->TextMatrix(row, ColPONumber).trimmed();
            bool live = false;
            for (int r = 1; r < grdDetails->Rows() && !live; ++r)
                live = grdDetails->TextMatrix(r, ColDeleted) != QLatin1String("X") && grdDetails->TextMatrix(r, ColPONumber).trimmed() == po;
            if (!live) {
                for (int r = 1; r < grdPO->Rows(); ++r) {
                    if (grdPO->TextMatrix(r, 0) == po) {
                        // A blank row is added before the order's row is removed, so the list
                        // keeps its number of rows and does not shrink to the heading.
                        grdPO->AddItem(QString());
                        grdPO->RemoveItem(r);
                        break;
                    }
                }
            }
        }
        // The boxes show the next line still standing (or the one before), not the line marked.
        int next = -1;
        for (int r = row + 1; r < grdDetails->Rows() && next < 0; ++r)
            if (grdDetails->TextMatrix(r, ColDeleted) != QLatin1String("X")) next = r;
        for (int r = row - 1; r >= 1 && next < 0; --r)
            if (grdDetails->TextMatrix(r, ColDeleted) != QLatin1String("X")) next = r;
        if (next > 0) {
            m_loadingRow = true;
            grdDetails->setRow(next);
            m_loadingRow = false;
        }
    } else {
        removeDetailRow(row);
    }
    line(704);
    grdDetails->setFocus();
    // Moving the row above was kept from running the cell handling, so the boxes are refreshed
    // here by hand.
    LoadToText();
    DisplayTotal();
    DisplayLineNumber();
}

void frmPurchaseRecording::cmdDeletePO_Click()
{
    line(800);
    const int poRow = grdPO->Row();
    const QString po = poRow >= 1 && poRow < grdPO->Rows() ? grdPO->TextMatrix(poRow, 0) : QString();
    // Lines without an order must not go with "no order".
    if (po.trimmed().isEmpty()) return;
    if (ui::MsgBox(QStringLiteral("Are you sure to delete this item?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes) return;
    // Lines are marked and hidden even in a new report, unlike in cmdDelete_Click, so row numbers
    // do not shift during the loop.
    for (int row = 1; row < grdDetails->Rows(); ++row)
        if (grdDetails->TextMatrix(row, ColPONumber) == po) grdDetails->setTextMatrix(row, ColDeleted, QStringLiteral("X"));
    hideMarkedRows();
    grdDetails->setFocus();
    // Adding before removing keeps the number of rows in the order list.
    grdPO->AddItem(QString());
    grdPO->RemoveItem(poRow);
    LoadToText();
    DisplayTotal();
    DisplayLineNumber();
}

void frmPurchaseRecording::cmdExit_Click()
{
    if (ui::MsgBox(QStringLiteral("Are you sure you want to exit without saving?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return;
    // Set before unload(), which leads to Form_QueryUnload; without it the clerk would be asked
    // the same question twice.
    m_exitConfirmed = true;
    unload();
}

// ---------------------------------------------------------------- the line half's commands

void frmPurchaseRecording::cmdOK_Click() { half().cmdOK_Click(*this); }
void frmPurchaseRecording::cmdPO_Click() { half().cmdPO_Click(*this); }
void frmPurchaseRecording::cmdSearchPO_Click() { half().cmdSearchPO_Click(*this); }
void frmPurchaseRecording::cmdSave_Click() { half().cmdSave_Click(*this); }
void frmPurchaseRecording::cmdSearch_Click() { half().cmdSearch_Click(*this); }
// Cancel goes through by reference, so a refusal by the line half reaches whoever called the
// check. The default half leaves it unchanged.
void frmPurchaseRecording::txtSupplierCode_Validate(bool& Cancel) { half().txtSupplierCode_Validate(*this, Cancel); }
void frmPurchaseRecording::cmdReq_Click() { half().cmdReq_Click(*this); }
void frmPurchaseRecording::cmdPur_Click() { half().cmdPur_Click(*this); }
void frmPurchaseRecording::cmdRIV_Click() { half().cmdRIV_Click(*this); }
void frmPurchaseRecording::txtProdCode_Validate(bool& Cancel) { half().txtProdCode_Validate(*this, Cancel); }
