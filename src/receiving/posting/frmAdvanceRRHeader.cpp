#include "receiving/posting/frmAdvanceRRHeader.h"

#include "AppError.h"
#include "Currency.h"
#include "db/Row.h"
#include "purchasing/PurchasingSupport.h"
#include "receiving/posting/PostDocument.h"
#include "reporting/ReportServices.h"
#include "server/procs/ReceivingRegisterProcs.h"
#include "startup/InputHelpers.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QHeaderView>
#include <QLocale>
#include <cmath>

INV_REGISTER_WINDOW(frmAdvanceRRHeader)

using namespace modInventory;

namespace {

// Emergency purchase, free goods, donations (types 2 to 4); other types keep the list's colour.
const QColor kTypeColours[] = {QColor(255, 192, 192), QColor(192, 255, 192), QColor(192, 192, 255)};

} // namespace

frmAdvanceRRHeader::frmAdvanceRRHeader(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    QPushButton* buttons[] = {cmdOptions_0, cmdOptions_1, cmdOptions_2, cmdOptions_3, cmdOptions_4, cmdOptions_5, cmdOptions_6};
    for (int i = 0; i < 7; ++i) cmdOptions[i] = buttons[i];
    QLabel* swatches[] = {shpLegend_0, shpLegend_1, shpLegend_2};
    for (int i = 0; i < 3; ++i) purchasing::paintSwatch(swatches[i], kTypeColours[i]);
    grdHeader->setSelectionByRow(true);
    grdHeader->setSelectionMode(QAbstractItemView::SingleSelection);
    grdHeader->horizontalHeader()->setStretchLastSection(true);
    wireHandlers();
}

void frmAdvanceRRHeader::Form_Load()
{
    line(100);
    if (isPurchase()) {
        SaveUserLog(QStringLiteral("Open Purchase Recording"));
        setWindowTitle(QStringLiteral("Purchase Recording"));
    } else {
        SaveUserLog(QStringLiteral("Open Return to Supplier"));
        setWindowTitle(QStringLiteral("Return to Supplier"));
    }
    cmdOptions_2->setText(QStringLiteral("&Print"));
    line(102);
    LoadHeader();
}

void frmAdvanceRRHeader::Form_Unload()
{
    SaveUserLog(isPurchase() ? QStringLiteral("Close Purchase Recording") : QStringLiteral("Close Return to Supplier"));
}

void frmAdvanceRRHeader::LoadHeader()
{
    ui::WaitCursor busy;
    line(100);
    RRListFilter f;
    f.SummaryCode = m_summaryCode;
    f.UserID = gstrUserID;
    f.InventoryTypes = gstrInventoryTypes;
    const db::Rows rows = sp_Inv_ListRRHeader(Connection(), f);
    line(102);
    const bool hasRows = !rows.isEmpty();
    for (int i = 1; i <= 4; ++i) cmdOptions[i]->setEnabled(hasRows);
    static const QStringList captions{QStringLiteral("RecordNumber"), QStringLiteral("Location"), QStringLiteral("SupplierName"),
                                      QStringLiteral("Doc. #"), QStringLiteral("Trans. Date"), QStringLiteral("Total Cost"),
                                      QStringLiteral("SupplierID"), QStringLiteral("PO/Inv#"), QStringLiteral("Remarks"),
                                      QStringLiteral("PORecordNumber"), QStringLiteral("PU_ID"), QStringLiteral("Correction")};
    ui::GridModel* model = grdHeader->gridModel();
    if (hasRows) grdHeader->bind(rows, captions);
    else model->reset(captions, {});
    model->setFormatter(colDate, [](const QVariant& v) {
        const QDateTime when = db::toDateTime(v);
        return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
    });
    model->setFormatter(colTotal, [](const QVariant& v) { return Currency::fromVariant(v).toLocaleString(); });
    model->setAlignment(colTotal, Qt::AlignCenter);
    model->setHeaderAlignment(colTotal, Qt::AlignCenter);
    const int widths[colCount] = {0, 2500, 4000, 1600, 2000, 1500, 0, 1200, 5000, 0, 0, 0};
    for (int col = 0; col < colCount; ++col) grdHeader->setColWidth(col, ui::FlexGrid::twips(widths[col]));
    for (int i = 0; i < model->rowCount(); ++i) {
        const int type = model->value(i, colType).toInt();
        if (type >= 2 && type <= 4)
            for (int col = 1; col < colCount; ++col) model->setCellBackColor(i, col, kTypeColours[type - 2]);
    }
    grdHeader->setEnabled(hasRows);
    if (hasRows) {
        grdHeader->setCurrentIndex(model->index(0, colLocation));
        if (grdHeader->isVisible()) grdHeader->setFocus();
    }
}

QString frmAdvanceRRHeader::cell(int column) const
{
    if (!grdHeader->isEnabled() || grdHeader->Rows() <= 1 || !grdHeader->currentIndex().isValid()) return QString();
    return grdHeader->TextMatrix(grdHeader->Row(), column);
}

qint64 frmAdvanceRRHeader::selectedRecord() const
{
    return std::llround(modTools::Val(cell(colRecord)));
}

void frmAdvanceRRHeader::grdHeader_DblClick()
{
    if (grdHeader->isEnabled()) cmdOptions_Click(1);
}

void frmAdvanceRRHeader::grdHeader_KeyDown(int& KeyCode, int Shift)
{
    Q_UNUSED(Shift);
    if (KeyCode != Qt::Key_Return && KeyCode != Qt::Key_Enter && KeyCode != 13) return;
    KeyCode = 0;
    grdHeader_DblClick();
}

void frmAdvanceRRHeader::cmdOptions_Click(int Index)
{
    line(100);
    bool refresh = false;
    switch (Index) {
    case 0: NewRR(); break;
    case 1: EditRR(); break;
    case 2:
        if (selectedRecord() > 0) PrintRR(selectedRecord());
        break;
    case 3:
        if (grdHeader->isEnabled()) PostRR(refresh);
        break;
    case 4: DeleteRR(refresh); break;
    case 5: refresh = true; break;
    case 6: unload(); return;
    default: break;
    }
    line(102);
    if (refresh) LoadHeader();
}

void frmAdvanceRRHeader::NewRR()
{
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

void frmAdvanceRRHeader::EditRR()
{
    line(300);
    if (!grdHeader->isEnabled()) return;
    const qint64 record = selectedRecord();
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
    const QString docNum = cell(colDocNum);
    if (!PostTransfers(record, Refresh)) return;
    Refresh = true;
    line(502);
    if (isPurchase()) {
        SaveUserLog(QStringLiteral("Click Post Purchase Recording.. RR# ") + docNum);
        if (ui::MsgBox(QStringLiteral("Do you want to print Receiving Report?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes)
            PrintRR(record);
    }
}

bool frmAdvanceRRHeader::PostTransfers(qint64 RecordNumber, bool& Refresh)
{
    line(600);
    if (ui::MsgBox(QStringLiteral("Please make sure that all information in this transaction are correct before posting. You can no longer edit "
                                  "this transaction after it has been posted. Proceed ?"),
                   ui::Buttons::YesNo, ui::Icon::Exclamation)
        != ui::Answer::Yes)
        return false;
    line(602);
    ui::WaitCursor busy;
    db::Connection& c = Connection();
    try {
        receiving::PostDocument(c, RecordNumber, m_summaryCode);
    } catch (const DbError&) {
        throw;
    } catch (const AppError& e) {
        // A refusal of the posting: nothing was written. The engine refuses a report it could not
        // take; whether another workstation posted or deleted it meanwhile is read afterwards.
        line(604);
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
    line(700);
    const qint64 record = selectedRecord();
    if (record <= 0) return;
    if (ui::MsgBox(QStringLiteral("Are you sure you want to delete this record?"), ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return;
    Refresh = true;
    line(702);
    const QString docNum = cell(colDocNum);
    db::Connection& c = Connection();
    db::Transaction t(c);
    if (!sp_Inv_DeleteRR(c, record, m_summaryCode)) {
        t.rollback();
        modErrorHandling::ShowInfo(QStringLiteral("The selected RR has already been posted."));
        return;
    }
    t.commit();
    line(704);
    SaveUserLog(QStringLiteral("Click Delete Purchase Recording.. RR# ") + docNum);
}
