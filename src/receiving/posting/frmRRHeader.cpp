/*
 * Lists the unposted documents and creates, edits, prints, posts or deletes them. Button clicks,
 * double-clicks and Enter pass through runCommand in the base class to the overrides here, and a
 * command that sets Refresh has the list loaded again. Posting is a chain: PostRR checks the
 * status and the voucher, PostTransfers asks and posts, Conversions offers to split delivered
 * items and kits, and the print question follows. User rights, program switches and the client
 * name decide which buttons, columns and templates are used.
 */
#include "receiving/posting/frmRRHeader.h"

#include "AppError.h"
#include "db/Row.h"
#include "mainwindow/frmInvMain.h"
#include "purchasing/PurchasingSupport.h"
#include "receiving/FigureBox.h"
#include "receiving/posting/Conversions.h"
#include "receiving/posting/PostDocument.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "reporting/ReportServices.h"
#include "server/procs/receiving/ReceivingRegisterProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QDialog>
#include <QLineEdit>

INV_REGISTER_WINDOW(frmRRHeader)

using namespace modInventory;

namespace {

// An exact, case-sensitive match with the client name. The special cases for single sites in this
// window go through it.
bool atSite(const char* site)
{
    return gstrClientName == QLatin1String(site);
}

} // namespace

frmRRHeader::frmRRHeader(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    // The starting value; isPurchase() and the list filter read it, and another code turns the
    // commands to returns.
    m_summaryCode = QStringLiteral("PU");
    setupUi(this);
    // Four swatches here: the first is for regular deliveries, the other three for types 2 to 4.
    // The button order is the command index.
    setUpRegister(grdRRList, {cmdOptions_0, cmdOptions_1, cmdOptions_2, cmdOptions_3, cmdOptions_4, cmdOptions_5, cmdOptions_6},
                  {shpLegend_0, shpLegend_1, shpLegend_2, shpLegend_3});
    wireHandlers();
}

void frmRRHeader::Form_Load()
{
    line(100);
    logOpening(this);
    line(102);
    // LoadHeader leaves button 0 alone, so the create right set here lasts through every reload.
    if (IsRRAllRights) cmdOptions_0->setEnabled(isRRCreate);
    // Only the caption differs; the button keeps its index and its command.
    if (atSite("KELVRA")) cmdOptions_2->setText(QStringLiteral("Preview"));
    line(104);
    LoadHeader();
}

void frmRRHeader::Form_Activate()
{
    frmInvMain::fitToClientArea(this);
}

void frmRRHeader::Form_Unload()
{
    logClosing();
}

void frmRRHeader::LoadHeader()
{
    ui::WaitCursor busy;
    line(100);
    RRListFilter f = listFilter();
    f.withCharges = atSite("ZEV");
    const db::Rows rows = sp_Inv_ListRRHeader(Connection(), f);
    line(102);
    const bool hasRows = !rows.isEmpty();
    // With IsRRAllRights on, Edit and Delete follow the user's own rights once there are rows;
    // otherwise rows are enough. Print and Post depend on the rows alone, so a user without the
    // edit right can still see Print enabled.
    if (IsRRAllRights) {
        if (hasRows) {
            cmdOptions_1->setEnabled(isRREdit);
            cmdOptions_4->setEnabled(isRRDelete);
        }
    } else {
        cmdOptions_1->setEnabled(hasRows);
        cmdOptions_4->setEnabled(hasRows);
    }
    cmdOptions_2->setEnabled(hasRows);
    cmdOptions_3->setEnabled(hasRows);
    line(104);
    // ZEV's list has no correction column.
    showList(rows, {QStringLiteral("PO"), Qt::AlignCenter, 5, !atSite("ZEV")});
}

void frmRRHeader::grdRRList_DblClick()
{
    // Tests the Edit button and not the list, so that the grid does not open a document for a user
    // whose edit right is off.
    if (cmdOptions_1->isEnabled()) cmdOptions_Click(1);
}

void frmRRHeader::grdRRList_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (takeEnter(KeyCode)) grdRRList_DblClick();
}

void frmRRHeader::cmdOptions_Click(int Index)
{
    runCommand(Index);
}

void frmRRHeader::NewRR(bool& Refresh)
{
    line(200);
    if (isPurchase()) {
        SaveUserLog(QStringLiteral("Click New Purchase Recording"));
        if (auto w = purchasing::openByName(QStringLiteral("frmPurchaseRecording"), windowTitle(), {{"Recordnumber", 0}, {"ForPosting", false}}, this))
            purchasing::showModal(w.get());
    } else {
        SaveUserLog(QStringLiteral("Click New Return to Supplier"));
        if (auto w = purchasing::openByName(QStringLiteral("frmReturnToSupplier"), windowTitle(), {{"Recordnumber", 0}}, this)) {
            // With automatic numbering the number box is locked and shows New. It is looked up by
            // its object name, and an entry window without such a box opens unchanged.
            if (IsRSAutomatic)
                if (auto* doc = w->findChild<QLineEdit*>(QStringLiteral("txtDocNum"))) {
                    doc->setEnabled(false);
                    doc->setText(QStringLiteral("New"));
                }
            purchasing::showModal(w.get());
        }
    }
    // Set whether or not the entry window saved something.
    Refresh = true;
}

void frmRRHeader::EditRR(bool& Refresh)
{
    line(300);
    const qint64 record = selectedRecord();
    if (record <= 0) return;
    const QString number = QString::number(record);
    std::unique_ptr<QWidget> w;
    if (isPurchase()) {
        SaveUserLog(QStringLiteral("Click Edit Purchase Recording.  RR# : ") + number);
        w = purchasing::openByName(QStringLiteral("frmPurchaseRecording"), windowTitle(), {{"Recordnumber", record}, {"ForPosting", true}}, this);
    } else {
        SaveUserLog(QStringLiteral("Click Edit Return to Supplier.  Doc# : ") + number);
        w = purchasing::openByName(QStringLiteral("frmReturnToSupplier"), windowTitle(), {{"Recordnumber", record}}, this);
    }
    if (!w) return;
    // Has to come before showModal, which comes back only after the entry window has closed.
    if (isPurchase() && atSite("ZEV")) showInvoiceAmounts(*w, record);
    purchasing::showModal(w.get());
    // Only a save reported by the entry window reloads the list. The value is read while w still
    // owns the window.
    Refresh = purchasing::valueOf(w.get(), "IsSaved").toBool();
}

void frmRRHeader::showInvoiceAmounts(QWidget& entry, qint64 RecordNumber)
{
    // Shown grouped in five decimals; the boxes keep the amounts as stored behind that text.
    const auto amounts = sp_Inv_RRInvoiceAmounts(Connection(), RecordNumber);
    // The zero amounts only fill the table when no amounts were found; they are not shown, as the
    // loop then clears the boxes.
    const std::pair<const char*, Currency> boxes[] = {{"txtInvoiceAmount", amounts ? amounts->InvoiceAmount : Currency()},
                                                      {"txtInvoiceDiscount", amounts ? amounts->InvoiceDiscount : Currency()}};
    for (const auto& [name, amount] : boxes) {
        auto* box = entry.findChild<QLineEdit*>(QLatin1String(name));
        // A box the entry window does not have is passed over.
        if (!box) continue;
        if (amounts) receiving::showFigure(box, receiving::groupedAmount(amount), amount.toString());
        else box->clear();
    }
    // The figures belong to the report as loaded: closing it untouched asks nothing.
    QMetaObject::invokeMethod(&entry, "markSaved", Qt::DirectConnection);
}

// afterPosting leaves out the click log line, since PostRR writes its own, and affects the type of
// the record number and the viewer's title.
void frmRRHeader::PrintRR(qint64 RecordNumber, bool afterPosting)
{
    line(400);
    ui::WaitCursor busy;
    if (isPurchase()) {
        if (!afterPosting) SaveUserLog(QStringLiteral("Click Print Purchase Recording.  RR# : ") + cell(colDocNum));
        // GOVRT's template is given the document number and supplier, the others the record
        // number. Record 1234 normally goes as the double 1234; only RRFormNew.rpt at KORVU after
        // a posting gets the text "1234".
        if (atSite("GOVRT"))
            OpenMainReport(modTools::GetReportPath(QStringLiteral("rptInvoiceGOV.rpt")), QVariantList{cell(colDocNum), cell(colSupplierID)});
        else
            OpenMainReport(modTools::GetReportPath(chkShort->isChecked() ? QStringLiteral("RRFormNew_Short.rpt") : QStringLiteral("RRFormNew.rpt")),
                           // The print after posting at KORVU names the report by its number as text.
                           QVariantList{Company, Address1,
                                        afterPosting && atSite("KORVU") && !chkShort->isChecked() ? QVariant(QString::number(RecordNumber))
                                                                                                  : QVariant(double(RecordNumber))});
    } else {
        if (!afterPosting) SaveUserLog(QStringLiteral("Click Print Return to Supplier.  Doc# : ") + QString::number(RecordNumber));
        // For a return the record number is text after a posting and a double when Print was
        // clicked.
        OpenMainReport(modTools::GetReportPath(QStringLiteral("rptReturnByDocument.rpt")),
                       QVariantList{afterPosting ? QVariant(QString::number(RecordNumber)) : QVariant(double(RecordNumber)), cell(colSupplierID)});
    }
    line(402);
    ShowReportViewer(false, afterPosting && !isPurchase() ? QStringLiteral("Return to Supplier Report") : QStringLiteral("Receiving Report"));
}

void frmRRHeader::PostRR(bool& Refresh)
{
    line(500);
    const qint64 record = selectedRecord();
    if (record <= 0) return;
    db::Connection& c = Connection();
    // Read afresh because the list may be older than a posting made at another workstation. It is
    // tested before anything is asked.
    if (sp_Inv_RRStatus(c, record) == QLatin1String("P")) {
        modErrorHandling::ShowInfo(QStringLiteral("The selected RR has already been posted."));
        Refresh = true;
        return;
    }
    line(502);
    // The voucher is looked up only with switch 94 on; otherwise the empty text lets the next test
    // pass. A refusal thus takes the switch, isZeroVoucher and a voucher that is not blank.
    const QString voucher = GetSwitch(QStringLiteral("94")) ? sp_Inv_RRVoucher(c, cell(colDocNum), cell(colSupplierID)) : QString();
    if (isZeroVoucher && !voucher.trimmed().isEmpty()) {
        modErrorHandling::ShowInfo(QStringLiteral("You can no longer correct the posted RR. RR has already have a voucher."));
        Refresh = true;
        return;
    }
    line(504);
    // A declined or refused posting ends here, with Refresh as it was.
    if (!PostTransfers(record)) return;
    // Set as soon as the posting is through: the document no longer belongs in the list, whatever
    // the user answers to the questions below.
    Refresh = true;
    line(506);
    const QString number = QString::number(record);
    if (isPurchase()) {
        Conversions(record);
        line(508);
        if (sp_Inv_RRUpdatesAllLocations(c, record))
            modErrorHandling::ShowInfo(QStringLiteral("This transaction triggered an UPDATE to Selling Prices on all Locations."));
        SaveUserLog(QStringLiteral("Posted Purchase Recording. RR# : ") + number);
        // PrintRR may read cells of the selected row, so it has to run before the list is loaded
        // again.
        if (ui::MsgBox(QStringLiteral("Do you want to print Receiving Report?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes)
            PrintRR(record, true);
    } else {
        if (ui::MsgBox(QStringLiteral("Do you want to print Return to Supplier Report?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes)
            PrintRR(record, true);
        SaveUserLog(QStringLiteral("Posted Return to Supplier.  Doc# : ") + number);
    }
}

// Offers the two follow-ups of a posted delivery, items first and then kits. Each question appears
// only when the delivery has something open of that kind, and a No leaves the posting as it is.
void frmRRHeader::Conversions(qint64 RecordNumber)
{
    line(800);
    db::Connection& c = Connection();
    const RRPostingRules rules = receiving::programRules();
    // The tests run from left to right: without open transfers nothing is asked, and QEF converts
    // without the question.
    if (receiving::hasOpenItemTransfers(c, RecordNumber)
        && (atSite("QEF")
            || ui::MsgBox(QStringLiteral("Do you want to directly convert the delivery into pieces?"), ui::Buttons::YesNo, ui::Icon::Exclamation)
                == ui::Answer::Yes)) {
        ui::WaitCursor busy;
        // Lines succeed or fail one by one, so both messages can appear: with three lines
        // converted and one failed, the user sees the success and then the failed line.
        const receiving::ConversionResult result = receiving::ConvertItems(c, RecordNumber, rules);
        if (result.converted > 0) ui::MsgBox(QStringLiteral("Items transferred successfully!"), ui::Buttons::OK, ui::Icon::None, QStringLiteral("MESSAGE"));
        if (!result.failed.isEmpty())
            ui::MsgBox(QStringLiteral("These lines were not converted:\r\n") + result.failed.join(QStringLiteral("\r\n")), ui::Buttons::OK,
                       ui::Icon::Exclamation);
    }
    line(802);
    if (receiving::hasOpenKitConversions(c, RecordNumber)
        && ui::MsgBox(QStringLiteral("Do you want to breakdown Kit into items?"), ui::Buttons::YesNo, ui::Icon::Exclamation) == ui::Answer::Yes) {
        ui::WaitCursor busy;
        // A refusal is shown and goes no further, so PostRR still writes its log line and asks
        // about printing. A database error is passed on.
        try {
            receiving::BreakDownKits(c, RecordNumber, rules);
        } catch (const DbError&) {
            throw;
        } catch (const AppError& e) {
            ui::MsgBox(QStringLiteral("The kits were not broken down: ") + e.description(), ui::Buttons::OK, ui::Icon::Exclamation);
        }
    }
}

// Gives true only when the document was posted. The discount warning does not stop the posting;
// the question after it does on No.
bool frmRRHeader::PostTransfers(qint64 RecordNumber)
{
    line(600);
    // Lines whose additional discount is not their order line's are named before the question;
    // the posting gives them their order's.
    if (isPurchase() && sp_Inv_RRHasWrongAddDiscount(Connection(), RecordNumber))
        ui::MsgBox(QStringLiteral("RRDetail with record number %1 has incorrect AddDiscount.").arg(RecordNumber), ui::Buttons::OK, ui::Icon::Critical);
    if (!confirmPosting()) return false;
    line(602);
    QString validateBy;
    if (IsHasValidation) {
        std::unique_ptr<QWidget> w = purchasing::openByName(QStringLiteral("frmDeletePassword"), windowTitle(), {}, this);
        if (w) purchasing::showModal(w.get());
        // A validation window that could not be opened counts the same as one closed without a
        // valid entry: nothing is posted.
        if (!w || !purchasing::valueOf(w.get(), "OKCharge").toBool()) {
            ui::MsgBox(QStringLiteral("Purchase Request Not Successfully Posted. Please Enter Correct ID and Password to Validate Request!"));
            return false;
        }
        // Taken while the window still exists and handed to the posting below; it stays empty
        // where no validation is required.
        validateBy = purchasing::valueOf(w.get(), "VerifyID").toString();
        ui::MsgBox(QStringLiteral("Purchase Request successfully Verified!"));
    }
    line(604);
    // Started after the last question, so that the dialogs do not appear under a wait cursor.
    ui::WaitCursor busy;
    try {
        receiving::PostDocument(Connection(), RecordNumber, m_summaryCode, validateBy);
    } catch (const DbError&) {
        // Stands before the AppError handler so that a database failure is not shown as a refusal
        // of the posting.
        throw;
    } catch (const AppError& e) {
        // A refusal of the posting: nothing was written.
        modErrorHandling::ShowInfo(e.description());
        return false;
    }
    return true;
}

void frmRRHeader::DeleteRR(bool& Refresh)
{
    // deleteSelected gives 0 when nothing was deleted, so the log line is written only for a real
    // delete and takes its number from the result, not from the grid.
    if (const qint64 record = deleteSelected(Refresh))
        SaveUserLog(QStringLiteral("Deleted Purchase Recording.  RR# : ") + QString::number(record));
}
