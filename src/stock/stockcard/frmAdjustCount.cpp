#include "stock/stockcard/frmAdjustCount.h"

#include "Decimal.h"
#include "login/clsCurrentUser.h"
#include "records/Lookup.h"
#include "server/procs/records/LookupProcs.h"
#include "server/procs/stock/StockCardProcs.h"
#include "startup/DocumentDates.h"
#include "startup/InputHelpers.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"
#include "ui/KeyPress.h"
#include "ui/Ui.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <optional>

INV_REGISTER_WINDOW(frmAdjustCount)

using namespace modInventory;

namespace {

bool zoban()
{
    return gstrClientName == QLatin1String("ZOBAN");
}

// A count as pasted (the keys take digits only): a sign perhaps, digits and perhaps a decimal part.
QRegularExpressionMatch countShape(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^(-?)([0-9]+)(?:\\.([0-9]+))?$"));
    return shape.match(text.trimmed());
}

// The whole count a pasted number rounds to (half away from zero, decided on its digits), or
// nothing beyond what a count keeps.
std::optional<qint64> roundedCount(const QRegularExpressionMatch& m)
{
    QString whole = m.captured(2);
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0'))) whole.remove(0, 1);
    if (whole.size() > 10) return std::nullopt;
    const QString decimals = m.captured(3);
    const qint64 rounded = whole.toLongLong() + (!decimals.isEmpty() && decimals.at(0) >= QLatin1Char('5') ? 1 : 0);
    if (rounded > qint64(decimal::kQuantityMax)) return std::nullopt;
    return rounded;
}

// Whether a count reads: at ZOBAN, where it is stored as typed, at most nine digits before the
// point and six after it (what the stock carries digit for digit); elsewhere any number that
// rounds to a count.
bool countReads(const QString& text)
{
    const QRegularExpressionMatch m = countShape(text);
    if (!m.hasMatch() || !m.captured(1).isEmpty()) return false;
    if (zoban()) return m.capturedLength(2) <= 9 && m.capturedLength(3) <= 6;
    return roundedCount(m).has_value();
}

// A count pasted with a minus sign: a number below 0.
bool negativeCount(const QString& text)
{
    const QRegularExpressionMatch m = countShape(text);
    return m.hasMatch() && !m.captured(1).isEmpty();
}

// The box's refusal: "Invalid entry..." for a text that is no count; a number beyond what a count
// keeps names the box and the range it takes as well.
QString invalidCount(QLineEdit* box)
{
    const QString invalid = QStringLiteral("Invalid entry...");
    if (!countShape(box->text()).hasMatch() || negativeCount(box->text())) return invalid;
    return invalid + QLatin1Char(' ') + ui::numberRefusal(ui::captionOf(box), ui::NumberRange::quantity(zoban()));
}

// The count the box holds, once it reads: as typed at ZOBAN, else rounded to a whole count.
double typedCount(const QString& text)
{
    if (zoban()) return modTools::Val(text);
    return double(roundedCount(countShape(text)).value_or(0));
}

} // namespace

frmAdjustCount::frmAdjustCount(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    setUpEntry(this, {cboLocation, txtProdCode, txtProdName, txtProdDesc, txtOnHand, txtLastInventoryCount, txtManualCount, txtExpiration, txtDocNum},
               {cmdOption_0, cmdOption_1, cmdOption_2, cmdOption_3}, true);
    txtManualCount->setProperty(ui::kCaption, QStringLiteral("Manual Count"));
    wireHandlers();
    // No button answers Esc.
    setEscapeButton(nullptr);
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
    if (!ValidateLocationBox(*cboLocation, true)) Cancel = true;
}

void frmAdjustCount::txtProdCode_Validate(bool& Cancel)
{
    line(100);
    if (!lookUpItem(Cancel, 102, 104)) return;
    txtExpiration->setText(m_itemExpiry.isValid() ? m_itemExpiry.toString(QStringLiteral("MM/dd/yyyy")) : QString());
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
    // Below 0 there is nothing to count: the box takes "0" (at ZOBAN, where the count stays as
    // typed, it is refused as any other text that is no count).
    if (!zoban() && negativeCount(txtManualCount->text())) {
        txtManualCount->setText(QStringLiteral("0"));
        return;
    }
    if (!countReads(txtManualCount->text())) {
        ui::MsgBox(invalidCount(txtManualCount));
        Cancel = true;
        return;
    }
    if (zoban()) return;
    txtManualCount->setText(QString::number(*roundedCount(countShape(txtManualCount->text()))));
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
    txtDocNum->clear();
    txtRemarks->clear();
    // The dates of the item just counted are not the next item's.
    txtLastInventoryCount->clear();
    txtExpiration->clear();
    clearItem();
}

void frmAdjustCount::cmdOption_Click(int Index)
{
    line(100);
    runOption(Index);
}

void frmAdjustCount::Form_QueryUnload(int& Cancel)
{
    line(100);
    closingAsks(Cancel);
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
    if (!itemStands()) {
        txtProdCode->setFocus();
        return;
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
    a.count = typedCount(txtManualCount->text());
    if (!serverDated) a.date = txtTransDate->dateTime();
    // A blank expiry box is no expiry; a date that is no date is refused.
    if (const auto expiry = typedExpiry()) {
        a.expiry = *expiry;
        if (!a.expiry.isValid()) {
            modErrorHandling::ShowInfo(QStringLiteral("Invalid expiration date."));
            txtExpiration->setFocus();
            return;
        }
    }
    // The two figures in full, as the boxes show them.
    const QString logText = QStringLiteral("Update Physical Count From ") + LogFigure(m_itemOnHand) + QStringLiteral(" to ") + LogFigure(a.count) +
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
