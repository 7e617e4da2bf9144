/*
 * Builds the purchase order entry window, loads a new or saved order into it, and handles the keys
 * and the header fields. Form_Load drives the load: it sets the site's layout, fills the lists,
 * then either prepares an empty order or calls loadHeader and cmdGenerate_Click for a saved one,
 * and last of all marks the entries as saved. While it runs, blnFirstLoad is true and the employee
 * lookups work without asking. Combo boxes keep the chosen ID in their Tag, which the Change
 * handlers refresh, so code that sets a box in the load also calls its handler. An ID that a list
 * does not offer is remembered beside the box, so that savedId and procurementId can still return
 * it.
 */
#include "purchasing/frmPODetails.h"

#include "purchasing/POMoney.h"
#include "purchasing/POWindows.h"
#include "records/clsEmployee.h"
#include "records/clsSupplier.h"
#include "server/procs/purchasing/POEntryProcs.h"
#include "server/procs/purchasing/POSaveProcs.h"
#include "server/procs/records/RecordProcs.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/KeyPress.h"
#include "ui/ReadOnlyLook.h"
#include "ui/Ui.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

INV_REGISTER_WINDOW(frmPODetails)

namespace {

// The line marks of column 0: an empty box for a listed line, a ticked one for a line in the
// order, a small sheet for a line from a request order.
QIcon markIcon(int kind)
{
    // The colours come from the application palette at the moment of drawing. The constructor
    // draws the three icons once and keeps them, so a later palette change does not reach them.
    // Any kind other than 1 or 2 gives the empty box.
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = QApplication::palette();
    g.setPen(QPen(pal.color(QPalette::Text), 1.2));
    if (kind == 2) {
        g.setBrush(pal.color(QPalette::Base));
        g.drawRect(QRectF(2.5, 1.5, 9, 11));
        g.drawLine(QPointF(4.5, 5), QPointF(9.5, 5));
        g.drawLine(QPointF(4.5, 8), QPointF(9.5, 8));
        return QIcon(p);
    }
    g.setBrush(pal.color(QPalette::Base));
    g.drawRect(QRectF(1.5, 1.5, 11, 11));
    if (kind == 1) {
        g.setPen(QPen(pal.color(QPalette::Highlight), 2.0));
        g.drawLine(QPointF(3.5, 7.5), QPointF(6, 10));
        g.drawLine(QPointF(6, 10), QPointF(11, 4));
    }
    return QIcon(p);
}

} // namespace

frmPODetails::frmPODetails(QWidget* parent) : QDialog(parent), ui::Window(this)
{
    setupUi(this);
    ui::showReadOnlyBoxes(this);
    // Index 0 is entry by hand, index 1 is ordering from requisitions; chooseOption and
    // optManualPO_Click rely on this order.
    optManualPO[0] = optManualPO_0;
    optManualPO[1] = optManualPO_1;
    m_unmarked = markIcon(0);
    m_marked = markIcon(1);
    m_requestOrder = markIcon(2);
    lblLoading->hide();
    // The lookups of these boxes answer Enter themselves, then move on.
    for (QWidget* w : {static_cast<QWidget*>(txtSupplierCode), static_cast<QWidget*>(txtReq), static_cast<QWidget*>(txtApprovedByID)})
        w->setProperty(ui::kKeepsEnter, true);
    cmdClose->setProperty("CausesValidation", false);
    // Print Short and Hide unselected items are ways of looking at the order, not entries of it.
    m_entries.leaveOut({chkShort, chkHide});
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    wireHandlers();
    // Typing in the box gives up the requisitioner kept from the saved order. The load is excepted
    // because cmdReq_Click keeps the ID and then clears the box, and that clearing would otherwise
    // drop the ID just kept.
    connect(txtReq, &QLineEdit::textChanged, this, [this] {
        if (!blnFirstLoad) m_keptRequisitioner.clear();
    });
    setEscapeCloses();
}

frmPODetails::~frmPODetails() = default;

// The comparison is exact, upper and lower case included.
bool frmPODetails::isSite(const char* code) const
{
    return modInventory::gstrClientName == QLatin1String(code);
}

// ------------------------------------------------------------------ keys

void frmPODetails::Form_KeyPress(int& KeyAscii)
{
    // Filters a key before the focused control gets it; setting KeyAscii to 0 swallows the key.
    // The order of the tests matters: Esc comes first so that it closes from date pickers and
    // buttons too, which the next test lets go with their keys untouched.
    QWidget* focus = QApplication::focusWidget();
    if (!focus) return;
    QWidget* control = focus;
    // In an editable combo box or a date picker the focus sits on the inner line edit, so the
    // tests below need its parent, the control itself.
    if (QWidget* p = focus->parentWidget(); p && (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p))) control = p;
    const bool grid = geList->isAncestorOf(control) || geFree->isAncestorOf(control);
    if (KeyAscii == 27) {
        // Esc is CLOSE from every control, a cell of either grid too: typed work is asked about.
        KeyAscii = 0;
        cmdClose_Click();
        return;
    }
    // Date pickers and command buttons keep their keys.
    if (qobject_cast<QAbstractSpinBox*>(control) || ui::isCommandButton(control)) return;
    const bool footer = control == txtFooter;
    if (KeyAscii == 13) {
        // Enter is left to the footer, where it starts a new line, to the grids, and to the boxes
        // that run their own lookup on it.
        if (footer || grid || control->property(ui::kKeepsEnter).toBool()) return;
        KeyAscii = 0;
        ui::focusNextField(control);
        return;
    }
    // An apostrophe is dropped in the footer and the grids as well; only the date pickers and
    // buttons, which returned above, are not covered.
    if (KeyAscii == '\'') {
        KeyAscii = 0;
        return;
    }
    // Letters become capitals everywhere but in the footer: "a" (97) goes on as "A" (65), while
    // digits and signs pass unchanged.
    const QChar c{char16_t(KeyAscii)};
    if (!footer && c.isLower()) KeyAscii = c.toUpper().unicode();
}

void frmPODetails::dpPO_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    // Enter goes on to the requisition number. That box is disabled for a manual order and for a
    // saved one; the key is then used up and the focus stays.
    if (KeyCode != 13) return;
    if (txtRIV->isEnabled()) txtRIV->setFocus();
    KeyCode = 0;
}

void frmPODetails::dpRIV_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    if (KeyCode != 13) return;
    // The cancel date is shown only where the switches allow orders to be cancelled, so the focus
    // moves there only if it is visible.
    if (dpCancel->isVisible()) dpCancel->setFocus();
    KeyCode = 0;
}

void frmPODetails::dpCancel_KeyDown(int& KeyCode, int Shift)
{
    (void)Shift;
    if (KeyCode != 13) return;
    txtSupplierCode->setFocus();
    KeyCode = 0;
}

// ------------------------------------------------------------------ load

void frmPODetails::arrangeForSite()
{
    // Footer caption, approver and the order-level rows of one site.
    if (isSite("PAWY")) fraFooter->setTitle(QStringLiteral("Notes/Justifications"));
    // Settled once per load, after the switches were loaded and before the approver list and the
    // header are read, as both depend on it.
    m_withApprover = isSite("TRUK") || isSite("ZIRNO") || modInventory::GetSwitch(QStringLiteral("122"));
    fraApprovedBy->setVisible(m_withApprover);
    const bool q7tx = isSite("Q7TX");
    for (QWidget* w : std::initializer_list<QWidget*>{lblAssign, boxAssign, lblPOLevel, cboPOLevel, lblReqLocation, cboReqLocation,
                                                      lblOFNumber, txtOFNumber, fraTerms})
        w->setVisible(q7tx);
}

// Runs once the opener has set the record number, status and re-PO flag. The steps build on each
// other: lists must be filled before loadHeader can choose entries in them, and the grid must be
// set up before lines are put in.
void frmPODetails::Form_Load()
{
    db::Connection& c = modInventory::Connection();
    line(100);
    m_isSaved = false;
    modInventory::gclsSwitches.Load(c);
    // The status is compared with "U" as exact text, so " u " must become "U" first. A blank
    // status counts as unprocessed, and a re-PO starts as unprocessed whatever the state of the
    // order it copies.
    m_orderStatus = m_orderStatus.trimmed().toUpper();
    if (m_orderStatus.isEmpty()) m_orderStatus = QStringLiteral("U");
    if (m_rePO) m_orderStatus = QStringLiteral("U");
    line(102);
    arrangeForSite();
    if (isSite("Q7TX")) {
        modInventory::LoadPOLevels(*cboPOLevel);
        if (m_recordNumber <= 0) {
            dpAssign->setDate(QDate::currentDate());
            txtAssign->setText(QStringLiteral("New"));
        }
        modInventory::LoadProcurementMethods(*cboProcMode);
    }
    line(104);
    lblOrderTotal->setText(QStringLiteral("Gross: ") + poentry::DoubleDisplayFormat(Currency()));
    lblNet->setText(poentry::DoubleDisplayFormat(Currency()));
    lblTotal->setText(poentry::DoubleDisplayFormat(Currency()));
    m_isEP = false;
    m_manualPO = false;
    // From here until the free goods are loaded, the employee lookups take their quiet path and
    // changes of the requisitioner box do not count as typing.
    blnFirstLoad = true;
    line(106);
    modInventory::LoadLocation(*cboLocation, false, true, false, true);
    cboLocation->setTag(cboLocation->BoundText());
    if (isSite("Q7TX")) {
        modInventory::LoadLocation(*cboReqLocation, false, true, false, true, true);
        cboReqLocation->setEditText(QString());
        cboReqLocation->setTag(QStringLiteral("0"));
    }
    line(108);
    modInventory::LoadTerms(*cboTerms);
    modInventory::LoadCurrency(*cboCurrency);
    cboCurrency->setBoundText(QStringLiteral("0"));
    cboCurrency->setTag(QStringLiteral("0"));
    LoadProcurement();
    initializeGrid();
    if (m_withApprover) loadApprovedBy();
    line(110);
    {
        // The list is refilled without signals, so that no handler takes the passing selections
        // for a choice of the user.
        QSignalBlocker quiet(cboPOType);
        cboPOType->clear();
        cboPOType->addItems({QStringLiteral("Regular Stock"), QStringLiteral("Emergency Purchase")});
        cboPOType->setCurrentIndex(0);
    }
    // The server's date is preferred over this computer's clock, which serves only when no valid
    // server date is known.
    const QDate today = modInventory::gdteServerDate.isValid() ? modInventory::gdteServerDate.date() : QDate::currentDate();
    // No order or requisition is dated after the server's today.
    dpRIV->setMaximumDate(today);
    dpRIV->setDate(today);
    dpPO->setMaximumDate(today);
    dpPO->setDate(today);
    dpCancel->setDate(today);
    line(112);
    // The line area stays closed while the window fills itself and is opened again near the end of
    // the load.
    fraItemList->setEnabled(false);
    cmdAdd->setEnabled(m_recordNumber > 0 && editable());
    cmdProcess->setEnabled(false);
    cmdGenerate->setEnabled(true);
    // The register that opens the window lists without a search when it is back.
    if (QWidget* opener = parentWidget(); opener && opener->objectName() == QLatin1String("frmPOHeader"))
        if (auto* search = opener->findChild<QLineEdit*>(QStringLiteral("txtSearchPO"))) search->clear();

    if (m_recordNumber <= 0) {
        line(114);
        cmdProcess->setText(QStringLiteral("&SAVE ENTRIES"));
        // Three ways to number a new order: typed by the user, shown as "New", or, at site KWZT,
        // shown as a preview of the year's next number. The preview flag keeps
        // txtPONumber_Validate from checking a number nobody typed.
        if (modInventory::isPOEntered) {
            txtPONumber->setReadOnly(false);
            txtPONumber->clear();
        } else {
            txtPONumber->setText(QStringLiteral("New"));
            txtPONumber->setReadOnly(true);
            if (isSite("KWZT")) {
                txtPONumber->setText(sp_Inv_PreviewYearlyPONumber(c, today.year()));
                m_yearlyPreview = true;
            }
        }
        dpPO->setDate(today);
    } else {
        line(116);
        cmdProcess->setText(QStringLiteral("&SAVE ENTRIES"));
        cboLocation->setEnabled(false);
        txtRIV->setEnabled(false);
        txtPONumber->setEnabled(false);
        chkHide->hide();
        cmdAdd->setEnabled(editable());
        fraFooter->setEnabled(editable());
        // Must come before the lines: it sets the location, the supplier and the posted flag. The
        // number box is looked at again afterwards because only now is it known whether the order
        // is posted.
        loadHeader();
        if (isSite("Q7TX") && !m_posted) {
            txtPONumber->setEnabled(true);
            txtPONumber->setReadOnly(false);
        }
        line(118);
        cmdGenerate_Click();
    }
    line(120);
    InitializeFreeGoodsGrid();
    LoadFreeGoods();
    blnFirstLoad = false;
    fraItemList->setEnabled(true);
    // Asked again because editable() depends on the posted flag, which loadHeader has set since
    // the first time.
    cmdAdd->setEnabled(editable());
    cmdProcess->setEnabled(editable());
    const bool openOrder = m_orderStatus == QLatin1String("U") && !m_posted;
    cmdAddFree->setEnabled(openOrder || m_rePO);
    cmdDeleteFree->setEnabled(openOrder || m_rePO);
    lblFreeTotal->setText(QStringLiteral("Total: ") + poentry::DoubleDisplayFormat(TotalFree()));
    line(122);
    cmdChange->setVisible(modInventory::isMaster);
    cmdChange->setEnabled(modInventory::isMaster);
    // Starts with the code column open for typing; the choices of option that follow lock it again
    // when they end on index 1.
    optManualPO_Click(0);
    const bool canCancel = modInventory::gclsSwitches.CanCancelPO();
    cmdCancel->setVisible(canCancel);
    lblCancelDate->setVisible(canCancel);
    dpCancel->setVisible(canCancel);
    line(124);
    if (isSite("KELVRA")) {
        optManualPO[0]->setEnabled(false);
        optManualPO[0]->setText(QStringLiteral("For EP"));
        chooseOption(1);
    }
    if (modInventory::GetSwitch(QStringLiteral("72"))) {
        optManualPO[0]->hide();
        chooseOption(1);
    } else {
        optManualPO[0]->show();
    }
    // A filled requisition number chooses the requisition option. A blank one chooses entry by
    // hand, except at site Q7TX, where this holds only for a saved order whose PO level is not 4.
    if (txtRIV->text().trimmed().isEmpty()) {
        if (!isSite("Q7TX") || (m_recordNumber > 0 && cboPOLevel->Tag().toInt() != 4)) chooseOption(0);
    } else {
        chooseOption(1);
    }
    if (!editable()) geList->setEnabled(false);
    if (m_recordNumber > 0) {
        optManualPO[0]->setEnabled(false);
        optManualPO[1]->setEnabled(false);
        cboPOType->setEnabled(false);
    }
    line(126);
    PurposetoRemarks();
    lockLocation();
    setWindowState(windowState() | Qt::WindowMaximized);
    // Has to stay last: whatever the load wrote into the boxes up to here is the saved state, and
    // only later changes count as unsaved entries.
    m_entries.markSaved();
}

void frmPODetails::loadHeader()
{
    db::Connection& c = modInventory::Connection();
    // When no header is found, the window keeps the defaults Form_Load gave it.
    const auto h = sp_Inv_SearchPOHeader(c, m_recordNumber, QStringLiteral(""));
    if (!h) return;
    m_loadedEditCount = h->integer(QStringLiteral("EditCount"));
    // A re-PO copies a posted order into a new one, so the posted mark of the source must not lock
    // it.
    m_posted = h->flag(QStringLiteral("isPosted")) && !m_rePO;
    const bool q7tx = isSite("Q7TX");
    if (q7tx) {
        cboPOLevel->setBoundText(h->text(QStringLiteral("POLevel")));
        cboPOLevel->setTag(cboPOLevel->BoundText().isEmpty() ? QStringLiteral("0") : cboPOLevel->BoundText());
    }
    optManualPO[0]->setEnabled(false);
    optManualPO[1]->setEnabled(false);
    if (h->flag(QStringLiteral("EP"))) {
        cboPOType->setCurrentIndex(1);
        cboPOType_Click();
        m_isEP = true;
    } else {
        cboPOType->setCurrentIndex(0);
    }
    cboPOType->setEnabled(false);
    cboLocation->setText(h->text(QStringLiteral("Location")));
    cboLocation->setTag(h->text(QStringLiteral("LocationID")));
    txtPONumber->setText(m_rePO ? QStringLiteral("New") : h->text(QStringLiteral("PO #")));
    txtRIV->setText(h->text(QStringLiteral("RIV #")));
    // The saved order's mode follows from its requisition number. m_manualPO is set here directly
    // because optManualPO_Click changes it only for new orders.
    if (txtRIV->text().isEmpty()) {
        chooseOption(0);
        m_manualPO = true;
    } else {
        m_manualPO = false;
    }
    {
        QSignalBlocker quiet(txtSupplierCode);
        txtSupplierCode->setText(h->text(QStringLiteral("SupplierID")));
    }
    lblSupplierName->setText(h->text(QStringLiteral("SupplierName")));
    // The supplier's usual terms come first and the order's own TermsID replaces them further
    // down. In the other order, opening an order would reset its terms to those of the supplier.
    SetTermsBySupplier(txtSupplierCode->text());
    m_loadedFixedDiscount = h->money(QStringLiteral("FixedDiscount"));
    txtAddDiscount->setText(poentry::DoubleDisplayFormat(*m_loadedFixedDiscount));
    const double discount = h->number(QStringLiteral("Discount"));
    {
        QSignalBlocker quiet(txtDiscount);
        // Written without signals, since this is a stored figure and not a typed one. Zero shows
        // as a blank box; 2.5 shows as "2.5", with up to 15 significant digits.
        txtDiscount->setText(discount != 0 ? QString::number(discount, 'g', 15) : QString());
    }
    txtReq->setText(h->text(QStringLiteral("Requisitioner")));
    // With blnFirstLoad set this only looks the ID up and shows the name; no picker can open
    // during the load.
    cmdReq_Click();
    txtRemarks->setText(h->text(QStringLiteral("Remarks")));
    cboTerms->setBoundText(QString::number(h->integer(QStringLiteral("TermsID"))));
    cboTerms_Change();
    keepUnlisted(cboTerms, h->integer(QStringLiteral("TermsID")));
    if (h->date(QStringLiteral("CancelDate")).isValid()) dpCancel->setDate(h->date(QStringLiteral("CancelDate")));
    // A saved order keeps its dates, also when they lie after today's cap of new entries.
    if (h->date(QStringLiteral("RIV Date")).isValid()) {
        // A date edit holds its date within its maximum, so the cap is raised before the date is
        // set. With a cap of 15 March, an order of 20 March lifts it to the 20th, while one of 10
        // March leaves it at the 15th.
        dpRIV->setMaximumDate(std::max(dpRIV->maximumDate(), h->date(QStringLiteral("RIV Date"))));
        dpRIV->setDate(h->date(QStringLiteral("RIV Date")));
    }
    if (h->date(QStringLiteral("PO Date")).isValid()) {
        dpPO->setMaximumDate(std::max(dpPO->maximumDate(), h->date(QStringLiteral("PO Date"))));
        dpPO->setDate(h->date(QStringLiteral("PO Date")));
    }
    txtFooter->setPlainText(h->text(QStringLiteral("Footer")));
    txtInvoice->setText(h->text(QStringLiteral("InvoiceNumber")));
    chkVAT->setChecked(h->flag(QStringLiteral("isVat")));
    chkAccredited->setChecked(h->flag(QStringLiteral("bitAccredited")));
    chkDelivered->setChecked(h->flag(QStringLiteral("bitDelivered")));
    if (q7tx) {
        txtAssign->setText(h->text(QStringLiteral("assignnum")));
        if (h->date(QStringLiteral("assigndate")).isValid()) dpAssign->setDate(h->date(QStringLiteral("assigndate")));
        txtDeliveryTerm->setText(h->text(QStringLiteral("DeliveryTerm")));
        txtPaymentTerm->setText(h->text(QStringLiteral("PaymentTerm")));
        cboProcMode->setBoundText(QString::number(h->integer(QStringLiteral("ProcurementID"))));
        cboProcMode_Change();
        keepUnlisted(cboProcMode, h->integer(QStringLiteral("ProcurementID")));
        cboReqLocation->setEditText(h->text(QStringLiteral("ReqLocation")));
        cboReqLocation->setTag(h->text(QStringLiteral("ReqLocID")));
        txtOFNumber->setText(h->text(QStringLiteral("OFNumber")));
    }
    if (m_withApprover) cboApprovedBy->setText(h->text(QStringLiteral("ApprovedBy")));
    // The entries are chosen one after the other until one carries the order's procurement; when
    // none does, the last stays chosen (none when the list is empty), and the order keeps its own
    // ID while it is shown.
    const int procurement = h->integer(QStringLiteral("ProcurementID"));
    m_unlistedProcurement.reset();
    if (procurement > 0) {
        // With entries 3, 5 and 8 and an order carrying 9, the loop ends at i = 3 with index 2
        // chosen, and the pair {2, 9} is kept. With an empty list the pair is {-1, 9}. In both
        // cases procurementId returns 9 until another entry is chosen.
        int i = 0;
        for (; i < cboProcurement->count(); ++i) {
            cboProcurement->setCurrentIndex(i);
            if (cboProcurement->itemData(i).toInt() == procurement) break;
        }
        if (i == cboProcurement->count()) m_unlistedProcurement = std::pair{cboProcurement->currentIndex(), procurement};
    }
    // An order without a currency keeps the "0" that Form_Load put in the box and its Tag.
    if (!h->isNull(QStringLiteral("CurrencyID"))) {
        cboCurrency->setBoundText(QString::number(h->integer(QStringLiteral("CurrencyID"))));
        cboCurrency_Change();
        keepUnlisted(cboCurrency, h->integer(QStringLiteral("CurrencyID")));
    }
}

void frmPODetails::keepUnlisted(ui::DataCombo* combo, int id)
{
    // Called right after a box was set from the saved ID: no current entry then means the list
    // does not offer it. An ID of 0 stands for none and is not kept, and a match removes what an
    // earlier call stored.
    if (id != 0 && combo->currentIndex() < 0) m_unlistedIds.insert(combo, id);
    else m_unlistedIds.remove(combo);
}

int frmPODetails::savedId(ui::DataCombo* combo) const
{
    // The kept ID counts only while the box has neither a chosen entry nor text. If terms 12 are
    // not listed, the Tag holds "0" but 12 is returned; once the user picks an entry, its Tag is
    // used instead.
    if (combo->currentIndex() < 0 && combo->currentText().isEmpty()) {
        const auto kept = m_unlistedIds.constFind(combo);
        if (kept != m_unlistedIds.constEnd()) return kept.value();
    }
    return combo->Tag().toInt();
}

void frmPODetails::loadApprovedBy()
{
    const db::Rows rows = sp_Inv_ListApprovedBy(modInventory::Connection());
    if (!rows.isEmpty()) cboApprovedBy->setRowSource(rows, QStringLiteral("Name"));
}

void frmPODetails::LoadProcurement()
{
    const db::Rows rows = sp_Inv_ListProcurement(modInventory::Connection());
    if (rows.isEmpty()) return;
    cboProcurement->clear();
    // Each entry carries its ID as item data, which loadHeader searches and procurementId reads.
    // The list ends with nothing chosen, so an untouched box gives 0.
    for (const db::Row& r : rows)
        cboProcurement->addItem(r.text(QStringLiteral("Procurement")), r.integer(QStringLiteral("ProcurementID")));
    cboProcurement->setCurrentIndex(-1);
}

int frmPODetails::procurementId() const
{
    if (isSite("Q7TX")) return savedId(cboProcMode);
    // The kept ID holds only while the entry the load left chosen is still the current one; any
    // other choice returns its own ID.
    if (m_unlistedProcurement && cboProcurement->currentIndex() == m_unlistedProcurement->first) return m_unlistedProcurement->second;
    return cboProcurement->currentIndex() >= 0 ? cboProcurement->currentData().toInt() : 0;
}

void frmPODetails::chooseOption(int index)
{
    // Checking a radio button from code emits no clicked signal, so the handler is called by hand
    // to set the mode and the code column.
    optManualPO[index]->setChecked(true);
    optManualPO_Click(index);
}

void frmPODetails::lockLocation()
{
    // The lines' stock figures and VAT marks belong to the location they were taken at.
    bool lines = false;
    // Row 0 is the heading. The first line with an item code ends the search, and that one line is
    // enough to fix the location; a saved order's location is fixed regardless.
    for (int r = 1; r < geList->Rows() && !lines; ++r) lines = !geList->TextMatrix(r, ColCode).trimmed().isEmpty();
    cboLocation->setEnabled(m_recordNumber <= 0 && !lines);
}

// ------------------------------------------------------------------ header fields

void frmPODetails::cboLocation_Change()
{
    // The Tag holds the ID that the supplier searches use as their location. Unlike the other
    // boxes, a text matching no location leaves it blank and not "0".
    cboLocation->setTag(cboLocation->BoundText());
}

void frmPODetails::cboLocation_Validate(bool& Cancel)
{
    line(100);
    QString id;
    bool stockRoom = false;
    // Cancel keeps the user in the box when the typed location is refused. The Tag takes the ID
    // handed back in either case, so it never keeps that of the previous location unless this is
    // what was handed back.
    if (!modInventory::ValidateLocation(cboLocation->currentText(), id, stockRoom, true)) Cancel = true;
    cboLocation->setTag(id);
}

void frmPODetails::cboReqLocation_Change()
{
    const QString id = cboReqLocation->BoundText();
    cboReqLocation->setTag(id.isEmpty() ? QStringLiteral("0") : id);
}

void frmPODetails::cboReqLocation_Validate(bool& Cancel)
{
    line(100);
    QString id;
    bool stockRoom = false;
    if (!modInventory::ValidateLocation(cboReqLocation->currentText(), id, stockRoom, true)) Cancel = true;
    cboReqLocation->setTag(id);
}

namespace {
void tagFromBound(ui::DataCombo* combo)
{
    // A box with no matching entry gets "0", so that reading the Tag as a number means none.
    const QString id = combo->BoundText();
    combo->setTag(id.isEmpty() ? QStringLiteral("0") : id);
}
} // namespace

void frmPODetails::cboTerms_Change() { tagFromBound(cboTerms); }
void frmPODetails::cboCurrency_Change() { tagFromBound(cboCurrency); }
void frmPODetails::cboPOLevel_Change() { tagFromBound(cboPOLevel); }
void frmPODetails::cboProcMode_Change() { tagFromBound(cboProcMode); }

void frmPODetails::cboPOType_Click()
{
    line(100);
    // Index 1 is the emergency purchase, as filled in Form_Load. The flag also goes to the
    // supplier picker, so it has to follow the box at once.
    if (cboPOType->currentIndex() == 1) {
        m_isEP = true;
        cmdChange->setEnabled(false);
    } else {
        m_isEP = false;
        cmdChange->setVisible(modInventory::isMaster);
        cmdChange->setEnabled(modInventory::isMaster);
    }
    txtSupplierCode->setReadOnly(false);
}

void frmPODetails::txtSupplierCode_Change()
{
    // A code typed anew names no supplier until it is looked up.
    lblSupplierName->clear();
}

void frmPODetails::txtSupplierCode_GotFocus()
{
    txtSupplierCode->selectAll();
}

void frmPODetails::txtSupplierCode_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    cmdSearch_Click();
    // The search may already have moved the focus, for instance to the add button; moving on from
    // here as well would skip a field.
    if (txtSupplierCode->hasFocus()) ui::focusNextField(txtSupplierCode);
}

void frmPODetails::SetTermsBySupplier(const QString& supplierId)
{
    clsSupplier supplier;
    supplier.setActiveConnection(modInventory::Connection());
    // An unknown supplier leaves the terms as they are.
    if (!supplier.LoadSupplier(supplierId.trimmed())) return;
    cboTerms->setBoundText(QString::number(supplier.Terms()->Code));
    cboTerms_Change();
}

// Finds the supplier in one of two ways. When ordering from requisitions, only suppliers with
// requisitions at the chosen location are searched; an order by hand, and all orders of three
// sites, search the supplier file directly.
void frmPODetails::cmdSearch_Click()
{
    line(100);
    db::Connection& c = modInventory::Connection();
    const QString code = txtSupplierCode->text().trimmed();
    // The one place a found supplier is taken over. The code is written without signals, because
    // the change handler treats a new code as not looked up yet and blanks the name; the terms
    // follow from the ID.
    auto take = [&](const QString& id, const QString& name) {
        {
            QSignalBlocker quiet(txtSupplierCode);
            txtSupplierCode->setText(id);
        }
        lblSupplierName->setText(name);
        SetTermsBySupplier(id);
    };
    const bool requisitionMode = !m_manualPO && !isSite("WIXO") && !isSite("TOXY") && !isSite("Q7TX");
    if (requisitionMode) {
        line(102);
        const QDate today = QDate::currentDate();
        const db::Rows rows = modInventory::IsRIVSupplier
                                  ? sp_Inv_SearchSupplierWithRequisition_WithRIVSupplier(c, today, cboLocation->Tag(), code)
                                  : sp_Inv_SearchSupplierWithRequisition(c, today, cboLocation->Tag(), code);
        // A single match is taken without asking. No match and several matches both lead to the
        // picker.
        if (rows.size() == 1) {
            take(rows.first().text(QStringLiteral("Code")), rows.first().text(QStringLiteral("Supplier")));
            cmdGenerate->setEnabled(true);
            return;
        }
        line(104);
        const auto picker = poentry::openWindow(QStringLiteral("frmPRSuppliers"), QStringLiteral("PR Suppliers"),
                                                {{"LocationID", cboLocation->Tag()}, {"EP", m_isEP}});
        if (!picker) return;
        poentry::showModal(picker.get());
        if (poentry::valueOf(picker.get(), "TheresEntry").toBool()) {
            take(poentry::valueOf(picker.get(), "SupplierID").toString(), poentry::valueOf(picker.get(), "SupplierName").toString());
            cmdGenerate->setEnabled(true);
        } else {
            // Leaving the picker without a choice empties the supplier and blocks generating lines
            // until one is found.
            QSignalBlocker quiet(txtSupplierCode);
            txtSupplierCode->clear();
            lblSupplierName->clear();
            cmdGenerate->setEnabled(false);
        }
        return;
    }
    line(106);
    // The first line is tested: if it came from a requisition, a supplier may not be picked
    // freely, and the user is sent to add the requested items. Site TOXY is exempt.
    if (!geList->TextMatrix(1, ColRIV).trimmed().isEmpty() && !isSite("TOXY")) {
        ui::MsgBox(QStringLiteral("Please select requested items for emergency purchase."), ui::Buttons::OK, ui::Icon::Information);
        QSignalBlocker quiet(txtSupplierCode);
        txtSupplierCode->clear();
        if (cmdAdd->isEnabled()) cmdAdd->setFocus();
        return;
    }
    clsSupplier supplier;
    supplier.setActiveConnection(c);
    if (!supplier.SearchSupplier(code)) return;
    take(supplier.SupplierID, supplier.SupplierName);
    if (cmdAdd->isEnabled()) cmdAdd->setFocus();
}

void frmPODetails::cmdReq_Click()
{
    line(100);
    const QString typed = txtReq->text();
    if (blnFirstLoad) {
        // A saved requisitioner is shown quietly; one no longer on file is dropped.
        if (typed.trimmed().isEmpty()) return;
        if (modInventory::gclsEmployee.Search(typed.trimmed())) {
            txtReq->setText(modInventory::gclsEmployee.EmployeeID);
            lblReq->setText(modInventory::gclsEmployee.CompleteName);
        } else {
            // Kept before the box is cleared, so the order does not lose an ID merely because the
            // employee is no longer found.
            m_keptRequisitioner = typed.trimmed();
            txtReq->clear();
        }
        return;
    }
    const poentry::EmployeeChoice e = poentry::findEmployee(typed, typed);
    // A found employee fills ID and name, and one picked by choice also moves the focus to the
    // remarks. If nobody was found and nothing was chosen, both are cleared; otherwise the typed
    // text stays.
    if (e.found) {
        txtReq->setText(e.ID);
        lblReq->setText(e.Name);
        if (e.chosen) txtRemarks->setFocus();
    } else if (!e.chosen) {
        txtReq->clear();
        lblReq->clear();
    }
}

void frmPODetails::txtReq_GotFocus()
{
    txtReq->selectAll();
}

void frmPODetails::txtReq_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    cmdReq_Click();
    if (txtReq->hasFocus()) ui::focusNextField(txtReq);
}

// Works as cmdReq_Click does, for the approver, except that an ID not found during the load is
// cleared without being kept.
void frmPODetails::cmdApproveBy_Click()
{
    line(100);
    const QString typed = txtApprovedByID->text();
    if (blnFirstLoad) {
        if (typed.trimmed().isEmpty()) return;
        if (modInventory::gclsEmployee.Search(typed.trimmed())) {
            txtApprovedByID->setText(modInventory::gclsEmployee.EmployeeID);
            txtApprovedByName->setText(modInventory::gclsEmployee.CompleteName);
        } else {
            txtApprovedByID->clear();
        }
        return;
    }
    const poentry::EmployeeChoice e = poentry::findEmployee(typed, typed);
    if (e.found) {
        txtApprovedByID->setText(e.ID);
        txtApprovedByName->setText(e.Name);
        if (e.chosen) txtRemarks->setFocus();
    } else if (!e.chosen) {
        txtApprovedByID->clear();
        txtApprovedByName->clear();
    }
}

void frmPODetails::txtApprovedByID_GotFocus()
{
    txtApprovedByID->selectAll();
}

void frmPODetails::txtApprovedByID_KeyPress(int& KeyAscii)
{
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    cmdApproveBy_Click();
    if (txtApprovedByID->hasFocus()) ui::focusNextField(txtApprovedByID);
}

void frmPODetails::txtPONumber_Validate(bool& Cancel)
{
    line(100);
    const QString number = txtPONumber->text().trimmed();
    // Nothing to check for a blank box, the placeholder "New" or the previewed number.
    if (number.isEmpty() || number == QLatin1String("New") || m_yearlyPreview) return;
    // The opened order's record goes along with the number, since that number is its own. A re-PO
    // passes 0 because it will be a new order, not the one it was opened from.
    if (sp_Inv_PONumberTaken(modInventory::Connection(), number, m_rePO ? 0 : m_recordNumber)) {
        ui::MsgBox(QStringLiteral("P.O. # is already used."), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("MESSAGE"));
        Cancel = true;
    }
}

void frmPODetails::optManualPO_Click(int Index)
{
    line(100);
    // Only a new order takes its mode from the buttons; a saved one got it from loadHeader, and
    // its requisition box stays as the load set it.
    if (m_recordNumber <= 0) {
        m_manualPO = optManualPO[0]->isChecked();
        txtRIV->setEnabled(!m_manualPO);
        dpRIV->setEnabled(!m_manualPO);
    }
    // Typed codes only while lines are keyed in by hand; the "..." looks the typed code up.
    if (Index == 1) {
        geList->SetColumnLock(ColCode, true);
        geList->SetColumnButton(ColCode, 0);
    } else {
        geList->SetColumnButton(ColCode, 1);
        geList->SetColumnLock(ColCode, false);
    }
}

void frmPODetails::txtRIV_Change()
{
    PurposetoRemarks();
}

void frmPODetails::PurposetoRemarks()
{
    // Only for a new order at site QEF. Each change of the requisition number replaces the remarks
    // with that requisition's purpose, or empties them when none is found, so remarks typed
    // earlier are overwritten.
    if (!isSite("QEF") || m_recordNumber != 0) return;
    const auto row = sp_Inv_GetRIVUser(modInventory::Connection(), txtRIV->text().trimmed());
    txtRemarks->setText(row ? row->text(QStringLiteral("Purpose")) : QString());
}

void frmPODetails::cmdClose_Click()
{
    // No question is asked here: Form_QueryUnload deals with unsaved entries, so CLOSE, Esc and
    // the close box behave alike.
    unload();
}
