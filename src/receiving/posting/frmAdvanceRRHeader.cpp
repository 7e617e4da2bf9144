/*
 * Shows the saved documents in the shared register grid and answers its seven buttons. A button
 * click, a double-click or Enter arrives at cmdOptions_Click, whose runCommand in the base class
 * calls back into the overrides here; a command that sets Refresh has the list loaded again.
 * m_summaryCode picks the purchase or the return branch in New, Edit, Print and Post and filters
 * the list, so it has to be set before Form_Load. Posting goes from PostRR through PostTransfers
 * to receiving::PostDocument.
 */
#include "receiving/posting/frmAdvanceRRHeader.h"

#include "AppError.h"
#include "db/Row.h"
#include "purchasing/PurchasingSupport.h"
#include "receiving/posting/PostDocument.h"
#include "server/procs/receiving/ReceivingPostProcs.h"
#include "reporting/ReportServices.h"
#include "server/procs/receiving/ReceivingRegisterProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"


INV_REGISTER_WINDOW(frmAdvanceRRHeader)

using namespace modInventory;

frmAdvanceRRHeader::frmAdvanceRRHeader(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    // Needs the widgets setupUi has just made. The array position of a button is its command
    // index, so the order must not change; the three swatches stand for types 2 to 4, without one
    // for regular deliveries.
    setUpRegister(grdHeader, {cmdOptions_0, cmdOptions_1, cmdOptions_2, cmdOptions_3, cmdOptions_4, cmdOptions_5, cmdOptions_6},
                  {shpLegend_0, shpLegend_1, shpLegend_2});
    wireHandlers();
}

void frmAdvanceRRHeader::Form_Load()
{
    line(100);
    logOpening(this);
    cmdOptions_2->setText(QStringLiteral("&Print"));
    line(102);
    LoadHeader();
}

void frmAdvanceRRHeader::Form_Unload()
{
    logClosing();
}

void frmAdvanceRRHeader::LoadHeader()
{
    ui::WaitCursor busy;
    line(100);
    const db::Rows rows = sp_Inv_ListRRHeader(Connection(), listFilter());
    line(102);
    // Edit, Print, Post and Delete need a row to work on. New, Refresh and Exit (0, 5 and 6) are
    // left alone, so they stay usable over an empty list.
    for (int i = 1; i <= 4; ++i) cmdOptions[i]->setEnabled(!rows.isEmpty());
    showList(rows, {QStringLiteral("PO/Inv#"), Qt::AlignCenter, 4, false});
}

void frmAdvanceRRHeader::grdHeader_DblClick()
{
    // An empty list is disabled, which keeps a double-click or Enter from starting Edit without a
    // row.
    if (listEnabled()) cmdOptions_Click(1);
}

void frmAdvanceRRHeader::grdHeader_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (takeEnter(KeyCode)) grdHeader_DblClick();
}

void frmAdvanceRRHeader::cmdOptions_Click(int Index)
{
    runCommand(Index);
}

void frmAdvanceRRHeader::NewRR(bool& Refresh)
{
    Q_UNUSED(Refresh);   // the list is not loaded again after a new document
    line(200);
    if (isPurchase()) {
        SaveUserLog(QStringLiteral("Click New Purchase Recording"));
        if (auto w = purchasing::openByName(QStringLiteral("frmPurchaseRecording"), windowTitle(), {{"ForPosting", false}, {"Recordnumber", 0}}, this))
            purchasing::showModal(w.get());
    } else {
        SaveUserLog(QStringLiteral("Click New Return to Supplier"));
        if (auto w = purchasing::openByName(QStringLiteral("frmReturnToSupplier"), windowTitle(), {{"Recordnumber", 0}}, this))
            purchasing::showModal(w.get());
    }
}

void frmAdvanceRRHeader::EditRR(bool& Refresh)
{
    Q_UNUSED(Refresh);   // nor after an edit
    line(300);
    const qint64 record = selectedRecord();
    // Without a selected record nothing is logged and no window opens.
    if (record <= 0) return;
    std::unique_ptr<QWidget> w;
    if (isPurchase()) {
        SaveUserLog(QStringLiteral("Click Edit Purchase Recording.. RR# ") + cell(colDocNum));
        w = purchasing::openByName(QStringLiteral("frmPurchaseRecording"), windowTitle(), {{"Recordnumber", record}, {"ForPosting", true}}, this);
    } else {
        SaveUserLog(QStringLiteral("Click Edit Return to Supplier.. Doc# ") + cell(colDocNum));
        w = purchasing::openByName(QStringLiteral("frmReturnToSupplier"), windowTitle(), {{"Recordnumber", record}}, this);
    }
    if (w) purchasing::showModal(w.get());
}

void frmAdvanceRRHeader::PrintRR(qint64 RecordNumber)
{
    line(400);
    ui::WaitCursor busy;
    if (isPurchase()) {
        SaveUserLog(QStringLiteral("Click Print Purchase Recording.. RR# ") + cell(colDocNum));
        // The parameters go to the template by position. The record number travels as a double,
        // which holds whole numbers exactly up to 2^53.
        OpenMainReport(modTools::GetReportPath(QStringLiteral("RRFormNew.rpt")), QVariantList{Company, Address1, double(RecordNumber)});
    } else {
        // The return's template finds the document by its record number (a document number may
        // repeat across suppliers); the supplier code is shown.
        SaveUserLog(QStringLiteral("Click Print Return to Supplier.. Doc# ") + cell(colDocNum));
        OpenMainReport(modTools::GetReportPath(QStringLiteral("rptReturnByDocument.rpt")),
                       QVariantList{double(RecordNumber), cell(colSupplierID).trimmed()});
    }
    line(402);
    ShowReportViewer(false, QStringLiteral("Receiving Report"));
}

void frmAdvanceRRHeader::PostRR(bool& Refresh)
{
    line(500);
    const qint64 record = selectedRecord();
    if (record <= 0) return;
    // Copied while the row is still selected, for the log line written after the posting.
    const QString docNum = cell(colDocNum);
    // False also covers a No to the question. PostTransfers sets Refresh itself when the list has
    // gone stale, so it is not touched here.
    if (!PostTransfers(record, Refresh)) return;
    Refresh = true;
    line(502);
    if (isPurchase()) {
        SaveUserLog(QStringLiteral("Click Post Purchase Recording.. RR# ") + docNum);
        // PrintRR reads cells of the selected row, so the printing has to happen before the
        // register loads its list again.
        if (ui::MsgBox(QStringLiteral("Do you want to print Receiving Report?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes)
            PrintRR(record);
    }
}

bool frmAdvanceRRHeader::PostTransfers(qint64 RecordNumber, bool& Refresh)
{
    line(600);
    if (!confirmPosting()) return false;
    line(602);
    ui::WaitCursor busy;
    db::Connection& c = Connection();
    try {
        // A local copy: the two settings changed below hold for this posting only.
        RRPostingRules rules = receiving::programRules();
        rules.advanceRegister = true;
        // The advance posting gives the cost to the report's location alone, whatever switch 215 says.
        rules.costAtAllLocations = false;
        receiving::PostDocument(c, RecordNumber, m_summaryCode, rules);
    } catch (const DbError&) {
        // Caught ahead of AppError so that a database failure goes on to the caller and is not
        // shown as a refusal of the posting.
        throw;
    } catch (const AppError& e) {
        // A refusal of the posting: nothing was written. The engine refuses a report it could not
        // take; whether another workstation posted or deleted it meanwhile is read afterwards.
        line(604);
        // Existence is asked first, so that a deleted report is told apart from a posted one. In
        // both cases the list is out of date and Refresh is set; in the last branch the report is
        // still unposted, so the list stays and the engine's own reason is shown.
        if (!sp_Inv_RRExists(c, RecordNumber)) {
            modErrorHandling::ShowInfo(QStringLiteral("This receiving report no longer exists."));
            Refresh = true;
        } else if (sp_Inv_RRStatus(c, RecordNumber) == QLatin1String("P")) {
            modErrorHandling::ShowInfo(QStringLiteral("This receiving report was already posted on another workstation. Nothing was posted."));
            Refresh = true;
        } else {
            modErrorHandling::ShowInfo(e.description());
        }
        return false;
    }
    return true;
}

void frmAdvanceRRHeader::DeleteRR(bool& Refresh)
{
    // The command confirmed is logged as clicked, before the delete (which may find it posted).
    deleteSelected(Refresh, [this] { SaveUserLog(QStringLiteral("Click Delete Purchase Recording.. RR# ") + cell(colDocNum)); });
}
