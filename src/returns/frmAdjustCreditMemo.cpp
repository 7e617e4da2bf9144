#include "returns/frmAdjustCreditMemo.h"

#include "purchasing/PurchasingShared.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "reporting/ReportServices.h"
#include "server/procs/StockCardProcs.h"
#include "server/procs/StockService.h"
#include "startup/DocumentDates.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <cmath>

INV_REGISTER_WINDOW(frmAdjustCreditMemo)

using namespace modInventory;

namespace {

void refuse(const QString& text)
{
    ui::MsgBox(text, ui::Buttons::OK, ui::Icon::Critical);
}

} // namespace

frmAdjustCreditMemo::frmAdjustCreditMemo(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    cmdOption[0] = cmdOption_0;
    cmdOption[1] = cmdOption_1;
    cmdOption[2] = cmdOption_2;
    cmdOption[3] = cmdOption_3;
    wireHandlers();
    useEntryKeys();
}

void frmAdjustCreditMemo::Form_Load()
{
    line(100);
    GetServerDate();
    txtTransDate->setDateTime(gdteServerDate);
    txtTransDate->setMaximumDateTime(QDateTime(gdteServerDate.date(), QTime(23, 59, 59)));
    line(102);
    LoadLocation(*cboLocation, true, true, true);
    cboLocation->setTag(cboLocation->BoundText());
    txtExpiration->setText(QString());
    ClearEntries();
}

void frmAdjustCreditMemo::cboLocation_Change()
{
    cboLocation->setTag(cboLocation->BoundText());
}

void frmAdjustCreditMemo::cboLocation_Validate(bool& Cancel)
{
    line(100);
    QString id;
    bool stockRoom = false;
    if (!ValidateLocation(cboLocation->currentText(), id, stockRoom, true)) Cancel = true;
    cboLocation->setTag(id);
}

void frmAdjustCreditMemo::txtProdCode_Validate(bool& Cancel)
{
    line(100);
    m_item.clear();
    if (txtProdCode->text().trimmed().isEmpty()) {
        txtProdName->clear();
        return;
    }
    QString code = txtProdCode->text().trimmed();
    txtProdCode->setText(ResolveBarcode(code));
    clsItem item;
    item.setActiveConnection(Connection());
    if (!item.SearchItem(txtProdCode->text(), cboLocation->currentText(), cboLocation->Tag(), false, QString())) {
        Cancel = true;
        return;
    }
    line(102);
    m_item = item.ItemID.trimmed();
    txtProdCode->setText(item.ItemID);
    const std::shared_ptr<clsItemMaster> master = item.ItemMaster();
    txtProdName->setText(master ? master->ItemName : QString());
    txtProdDesc->setText(master ? master->ItemDesc : QString());
    txtOnHand->setText(modTools::VariantText(item.OnHand));
    txtLastInventoryCount->setText(item.LastInventoryCount.isValid() ? item.LastInventoryCount.toString(QStringLiteral("MM/dd/yyyy")) : QString());
}

void frmAdjustCreditMemo::txtManualCount_GotFocus()
{
    txtManualCount->selectAll();
}

void frmAdjustCreditMemo::txtManualCount_Validate(bool& Cancel)
{
    line(100);
    const auto value = purchasing::strictNumber(txtManualCount->text());
    if (!value || std::fabs(*value) > 1e12) {
        ui::MsgBox(QStringLiteral("Invalid entry..."));
        Cancel = true;
        return;
    }
    txtManualCount->setText(*value < 0 ? QStringLiteral("0") : QString::number(std::llround(*value)));
}

void frmAdjustCreditMemo::txtExpiration_GotFocus()
{
    txtExpiration->selectAll();
}

void frmAdjustCreditMemo::ClearEntries()
{
    for (QLineEdit* box : {txtProdCode, txtProdName, txtProdDesc}) box->clear();
    txtOnHand->setText(QStringLiteral("0"));
    txtManualCount->setText(QStringLiteral("0"));
    m_item.clear();
    if (txtProdCode->isEnabled() && txtProdCode->isVisible()) txtProdCode->setFocus();
}

void frmAdjustCreditMemo::cmdOption_Click(int Index)
{
    line(100);
    switch (Index) {
    case 0:
        save();
        return;
    case 1:
        if (ui::MsgBox(QStringLiteral("Are you sure you want to exit w/o saving?"), ui::Buttons::YesNo) == ui::Answer::Yes) unload();
        return;
    case 2:
        if (ui::MsgBox(QStringLiteral("Are you sure you want to ignore changes?"), ui::Buttons::YesNo) == ui::Answer::Yes) ClearEntries();
        return;
    case 3: {
        line(102);
        ui::WaitCursor wait;
        OpenMainReport(modTools::GetReportPath(QStringLiteral("rptCorrection.rpt")),
                       QVariantList{cboLocation->Tag().trimmed(), txtDocNum->text().trimmed()});
        ShowReportViewer(false, QStringLiteral("Correction Report"));
        return;
    }
    default:
        return;
    }
}

void frmAdjustCreditMemo::save()
{
    line(200);
    GetServerDate();
    if (!txtTransDate->dateTime().isValid() || txtTransDate->date() > gdteServerDate.date()) {
        refuse(QStringLiteral("Invalid Transaction Date..."));
        txtTransDate->setFocus();
        return;
    }
    if (!CheckDocumentDate(txtTransDate)) return;
    if (txtProdCode->text().isEmpty()) {
        refuse(QStringLiteral("Invalid Product code..."));
        txtProdCode->setFocus();
        return;
    }
    const auto quantity = purchasing::strictNumber(txtManualCount->text());
    if (!quantity || std::fabs(*quantity) > 1e12) {
        refuse(QStringLiteral("Invalid Quantity..."));
        txtManualCount->setFocus();
        return;
    }
    // Nothing (or less) came back: there is no memo to record.
    if (std::llround(*quantity) <= 0) {
        refuse(stock::kQuantityNotPositive);
        txtManualCount->setFocus();
        return;
    }
    if (txtDocNum->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("Pls supply Credit Memo #..."));
        txtDocNum->setFocus();
        return;
    }
    // The code typed must be the item found (a code changed without leaving the box is looked up now).
    if (m_item.isEmpty() || m_item.compare(txtProdCode->text().trimmed(), Qt::CaseInsensitive) != 0) {
        bool cancel = false;
        txtProdCode_Validate(cancel);
        if (cancel || m_item.isEmpty()) {
            refuse(QStringLiteral("Invalid Product code..."));
            txtProdCode->setFocus();
            return;
        }
    }
    line(202);
    stockcard::Adjustment a;
    a.location = cboLocation->Tag();
    a.item = m_item;
    a.document = txtDocNum->text().trimmed();
    a.user = gstrUserID;
    a.date = txtTransDate->dateTime();
    const QString expiryText = txtExpiration->text();
    if (!QString(expiryText).remove(QLatin1Char('/')).trimmed().isEmpty())
        a.expiry = QDate::fromString(expiryText.trimmed(), QStringLiteral("MM/dd/yyyy"));
    const double returned = double(std::llround(*quantity));
    line(204);
    {
        db::Transaction t(Connection());
        stockcard::saveCreditMemo(Connection(), a, returned);
        t.commit();
    }
    ClearEntries();
}
