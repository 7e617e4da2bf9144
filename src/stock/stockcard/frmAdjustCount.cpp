#include "stock/stockcard/frmAdjustCount.h"

#include "login/clsCurrentUser.h"
#include "records/Lookup.h"
#include "records/clsItem.h"
#include "records/clsItemMaster.h"
#include "reporting/ReportServices.h"
#include "server/procs/LookupProcs.h"
#include "server/procs/StockCardProcs.h"
#include "startup/DocumentDates.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QRegularExpression>
#include <cmath>

INV_REGISTER_WINDOW(frmAdjustCount)

using namespace modInventory;

namespace {

bool zoban()
{
    return gstrClientName == QLatin1String("ZOBAN");
}

// A count as typed: digits and perhaps a decimal part (pasted; the keys take digits only), at most
// nine digits before the point. Outside ZOBAN it is rounded to a whole count when the box is left.
bool countReads(const QString& text)
{
    static const QRegularExpression count(QStringLiteral("^[0-9]{1,9}(\\.[0-9]{1,6})?$"));
    return count.match(text.trimmed()).hasMatch();
}

// "Invalid entry..." with the box named and what it takes.
QString invalidCount(QWidget* box)
{
    return QStringLiteral("Invalid entry... ") + ui::numberRefusal(ui::captionOf(box), ui::NumberRange::quantity(zoban()));
}

} // namespace

frmAdjustCount::frmAdjustCount(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    cmdOption[0] = cmdOption_0;
    cmdOption[1] = cmdOption_1;
    cmdOption[2] = cmdOption_2;
    cmdOption[3] = cmdOption_3;
    txtManualCount->setProperty(ui::kCaption, QStringLiteral("Manual Count"));
    wireHandlers();
    useEntryKeys();
}

void frmAdjustCount::Form_Load()
{
    line(100);
    SaveUserLog(QStringLiteral("Open Adjust Physical Count"));
    GetServerDate();
    line(102);
    // Under switch 121 the server dates the count itself.
    const bool serverDated = GetSwitch(QStringLiteral("121"));
    Label1_1->setVisible(!serverDated);
    txtTransDate->setVisible(!serverDated);
    txtTransDate->setDateTime(gdteServerDate);
    txtTransDate->setMaximumDateTime(gdteServerDate);
    txtTransDate->setEnabled(!gclsSwitches.frmAdjustCountDisabled());
    line(104);
    LoadLocation(*cboLocation, false, true, false, false, true);
    cboLocation->setTag(cboLocation->BoundText());
    txtExpiration->setText(QString());
    ClearEntries();
}

void frmAdjustCount::Form_Unload()
{
    SaveUserLog(QStringLiteral("Close Adjust Physical Count"));
}

void frmAdjustCount::cboLocation_Change()
{
    cboLocation->setTag(cboLocation->BoundText());
}

void frmAdjustCount::cboLocation_Validate(bool& Cancel)
{
    line(100);
    QString id;
    bool stockRoom = false;
    if (!ValidateLocation(cboLocation->currentText(), id, stockRoom, true)) Cancel = true;
    cboLocation->setTag(id);
}

void frmAdjustCount::txtProdCode_Validate(bool& Cancel)
{
    line(100);
    m_item.clear();
    if (txtProdCode->text().trimmed().isEmpty()) {
        txtProdName->clear();
        return;
    }
    QString code = txtProdCode->text().trimmed();
    txtProdCode->setText(ResolveBarcode(code));
    line(102);
    clsItem item;
    item.setActiveConnection(Connection());
    // A cancelled lookup or an item the location does not carry keeps the focus here.
    if (!item.SearchItem(txtProdCode->text(), cboLocation->currentText(), cboLocation->Tag(), false, QString())) {
        Cancel = true;
        return;
    }
    line(104);
    m_item = item.ItemID.trimmed();
    txtProdCode->setText(item.ItemID);
    const std::shared_ptr<clsItemMaster> master = item.ItemMaster();
    txtProdName->setText(master ? master->ItemName : QString());
    txtProdDesc->setText(master ? master->ItemDesc : QString());
    txtOnHand->setText(modTools::VariantText(item.OnHand));
    // No count yet: an empty box, not the zero date.
    txtLastInventoryCount->setText(item.LastInventoryCount.isValid() ? item.LastInventoryCount.toString(QStringLiteral("MM/dd/yyyy")) : QString());
    txtExpiration->setText(item.ExpiryDate.isValid() ? item.ExpiryDate.toString(QStringLiteral("MM/dd/yyyy")) : QString());
}

void frmAdjustCount::txtManualCount_GotFocus()
{
    txtManualCount->selectAll();
}

void frmAdjustCount::txtManualCount_KeyPress(int& KeyAscii)
{
    KeyAscii = ValidateNumericKey(txtManualCount->text(), KeyAscii, true);
}

void frmAdjustCount::txtManualCount_Validate(bool& Cancel)
{
    line(100);
    if (!countReads(txtManualCount->text())) {
        ui::MsgBox(invalidCount(txtManualCount));
        Cancel = true;
        return;
    }
    if (zoban()) return;
    txtManualCount->setText(QString::number(std::llround(modTools::Val(txtManualCount->text()))));
}

void frmAdjustCount::txtExpiration_GotFocus()
{
    txtExpiration->selectAll();
}

void frmAdjustCount::cmdReason_Click()
{
    line(100);
    const QString chosen = records::lookCodeUp(CodeLookup::AdjustmentReason, txtRemarks->toPlainText().trimmed());
    // Closed without a choice: the justification stays as typed.
    if (!chosen.isEmpty()) txtRemarks->setPlainText(chosen);
}

void frmAdjustCount::ClearEntries()
{
    for (QLineEdit* box : {txtProdCode, txtProdName, txtProdDesc, txtDocNum}) box->clear();
    txtRemarks->clear();
    txtOnHand->setText(QStringLiteral("0"));
    txtManualCount->setText(QStringLiteral("0"));
    m_item.clear();
    if (txtProdCode->isEnabled() && txtProdCode->isVisible()) txtProdCode->setFocus();
}

void frmAdjustCount::cmdOption_Click(int Index)
{
    line(100);
    switch (Index) {
    case 0:
        save();
        return;
    case 1:
        if (!txtProdCode->text().isEmpty()
            && ui::MsgBox(QStringLiteral("Are you sure you want to exit w/o saving?"), ui::Buttons::YesNo) != ui::Answer::Yes)
            return;
        unload();
        return;
    case 2:
        if (txtProdCode->text().isEmpty()) return;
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

void frmAdjustCount::save()
{
    line(102);
    if (txtProdCode->text().isEmpty()) {
        modErrorHandling::ShowInfo(QStringLiteral("Product code is required"));
        txtProdCode->setFocus();
        return;
    }
    // The code typed must be the item found (a code changed without leaving the box is looked up now).
    if (m_item.isEmpty() || m_item.compare(txtProdCode->text().trimmed(), Qt::CaseInsensitive) != 0) {
        bool cancel = false;
        txtProdCode_Validate(cancel);
        if (cancel || m_item.isEmpty()) {
            txtProdCode->setFocus();
            return;
        }
    }
    if (!countReads(txtManualCount->text())) {
        ui::MsgBox(invalidCount(txtManualCount));
        txtManualCount->setFocus();
        return;
    }
    line(104);
    // The date is checked against the server's clock.
    GetServerDate();
    const bool serverDated = GetSwitch(QStringLiteral("121"));
    if (!txtTransDate->dateTime().isValid() || txtTransDate->date() > gdteServerDate.date()) {
        modErrorHandling::ShowInfo(QStringLiteral("Invalid Transaction Date."));
        txtTransDate->setFocus();
        return;
    }
    if (!serverDated && !CheckDocumentDate(txtTransDate)) return;
    if (txtRemarks->toPlainText().trimmed().isEmpty()) {
        modErrorHandling::ShowInfo(QStringLiteral("Justification / Reason is required."));
        txtRemarks->setFocus();
        return;
    }
    line(106);
    if (GetSwitch(QStringLiteral("102")) && gobjCurrentUser) {
        QString confirmed;
        if (!gobjCurrentUser->ValidateUserID(gstrUserID, confirmed)) return;
    }
    line(108);
    stockcard::Adjustment a;
    a.location = cboLocation->Tag();
    a.item = m_item;
    a.document = txtDocNum->text().trimmed();
    a.justification = txtRemarks->toPlainText();
    a.user = gstrUserID;
    a.count = zoban() ? modTools::Val(txtManualCount->text()) : double(std::llround(modTools::Val(txtManualCount->text())));
    if (!serverDated) a.date = txtTransDate->dateTime();
    // A blank expiry box is no expiry; a date that is no date is refused.
    const QString expiryText = txtExpiration->text();
    if (!QString(expiryText).remove(QLatin1Char('/')).trimmed().isEmpty()) {
        a.expiry = QDate::fromString(expiryText.trimmed(), QStringLiteral("MM/dd/yyyy"));
        if (!a.expiry.isValid()) {
            modErrorHandling::ShowInfo(QStringLiteral("Invalid expiration date."));
            txtExpiration->setFocus();
            return;
        }
    }
    const QString logText = QStringLiteral("Update Physical Count From ") + txtOnHand->text() + QStringLiteral(" to ") + txtManualCount->text() +
                            QStringLiteral(" Product Code:") + txtProdCode->text();
    line(110);
    try {
        db::Transaction t(Connection());
        stockcard::saveAdjustment(Connection(), a);
        SaveUserLog(logText);
        t.commit();
    } catch (const stockcard::LaterCountStands& refused) {
        // Nothing was written; the date goes back to now rather than stay for the next count.
        modErrorHandling::ShowInfo(refused.description());
        txtTransDate->setDateTime(gdteServerDate);
        txtTransDate->setFocus();
        return;
    }
    line(112);
    ClearEntries();
    ui::MsgBox(QStringLiteral("Adjustment successful."), ui::Buttons::OK, ui::Icon::Information);
}
