#include "stock/transfers/frmTransferItem.h"

#include "AppError.h"
#include "Decimal.h"
#include "server/procs/TransferProcs.h"
#include "startup/ListLoaders.h"
#include "startup/Lookups.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QLocale>
#include <cmath>

INV_REGISTER_WINDOW(frmTransferItem)

using namespace modInventory;
using namespace transfers;

namespace {

double numberOf(const QLineEdit* box)
{
    return QLocale::c().toDouble(box->text().trimmed());
}

QString general(double v)
{
    return QString::number(v, 'g', 15);
}

} // namespace

frmTransferItem::frmTransferItem(QWidget* parent) : QWidget(parent), ui::Window(this)
{
    setupUi(this);
    cmdOption[0] = cmdOption_0;
    cmdOption[1] = cmdOption_1;
    cmdOption[2] = cmdOption_2;
    wireHandlers();
    useEntryKeys();
}

void frmTransferItem::Form_Load()
{
    line(100);
    GetServerDate();
    txtTransDate->setDateTime(gdteServerDate);
    txtTransDate->setMaximumDateTime(QDateTime(gdteServerDate.date(), QTime(23, 59, 59)));
    LoadLocation(*cboLocation, false, true, false, false, true);
    m_location = cboLocation->BoundText();
}

void frmTransferItem::cboLocation_Click()
{
    // The items and their stock were read at the former location.
    if (cboLocation->BoundText() == m_location) return;
    m_location = cboLocation->BoundText();
    clearEntry();
}

void frmTransferItem::clearEntry()
{
    for (QLineEdit* box : {txtDocNum, txtItemID, txtItemName, txtProdCode, txtProdDesc, txtProdName, txtOnHand, txtOnhand2, txtPacking,
                           txtPacking2, txtQuantity, txtReceive})
        box->clear();
    m_sourceAverage = m_receivingAverage = 0;
}

void frmTransferItem::txtProdCode_Validate(bool& Cancel)
{
    const QString code = txtProdCode->text().trimmed();
    if (code.isEmpty()) {
        for (QLineEdit* box : {txtProdName, txtItemID, txtItemName, txtOnhand2}) box->clear();
        m_sourceAverage = m_receivingAverage = 0;
        return;
    }
    const QString location = cboLocation->BoundText();
    const auto source = sp_Inv_TransferItemInfo(Connection(), code, location, location);
    if (!source || source->integer(QStringLiteral("ItemStatus")) == 1) {
        ui::MsgBox(QStringLiteral("Item %1 is inactive or not on file.").arg(code), ui::Buttons::OK, ui::Icon::Information);
        Cancel = true;
        return;
    }
    txtProdCode->setText(source->text(QStringLiteral("ItemID")).trimmed());
    txtProdName->setText(source->text(QStringLiteral("ItemName")).trimmed());
    txtProdDesc->setText(source->text(QStringLiteral("ItemDesc")).trimmed());
    txtOnHand->setText(general(source->number(QStringLiteral("OnHand"))));
    txtPacking->setText(general(source->number(QStringLiteral("Packing"))));
    m_sourceAverage = source->number(QStringLiteral("AverageCost"));
    const QString receiving = source->text(QStringLiteral("TransCode"));
    // The receiving item of the former source never stays.
    for (QLineEdit* box : {txtItemID, txtItemName, txtOnhand2, txtPacking2, txtReceive}) box->clear();
    m_receivingAverage = 0;
    if (receiving.isEmpty()) {
        modErrorHandling::ShowInfo(QStringLiteral("No receiving item to transfer."));
        return;
    }
    const auto into = sp_Inv_TransferItemInfo(Connection(), receiving, location, location);
    if (!into) return;
    txtItemID->setText(receiving);
    txtItemName->setText(QStringLiteral("%1(%2)").arg(into->text(QStringLiteral("ItemName")).trimmed(), into->text(QStringLiteral("ItemDesc")).trimmed()));
    txtOnhand2->setText(general(into->number(QStringLiteral("OnHand"))));
    txtPacking2->setText(general(into->number(QStringLiteral("Packing"))));
    m_receivingAverage = into->number(QStringLiteral("AverageCost"));
    computeReceive();
}

void frmTransferItem::computeReceive()
{
    const double q = numberOf(txtQuantity), ps = numberOf(txtPacking), pr = numberOf(txtPacking2);
    if (!(q > 0) || !(ps > 0) || !(pr > 0)) {
        txtReceive->setText(QStringLiteral("0"));
        return;
    }
    const decimal::Fixed Q = decimal::fromDouble(q), Ps = decimal::fromDouble(ps), Pr = decimal::fromDouble(pr);
    const decimal::Fixed received = optBulk2Pcs->isChecked() ? decimal::divHalfEven(decimal::mul(Q, Ps) * decimal::kScale, Pr)
                                                              : decimal::mul(decimal::divHalfEven(Q * decimal::kScale, Ps), Pr);
    txtReceive->setText(general(decimal::toDouble(received)));
}

void frmTransferItem::txtQuantity_Change()
{
    const QString t = txtQuantity->text().trimmed();
    bool ok = true;
    const double q = t.isEmpty() ? 0 : QLocale::c().toDouble(t, &ok);
    if (!ok || q != std::floor(q) || q < 0) {
        modErrorHandling::ShowInfo(QStringLiteral("Invalid Quantity."));
        const QSignalBlocker block(txtQuantity);
        txtQuantity->setText(QStringLiteral("0"));
        txtQuantity->setFocus();
    }
    computeReceive();
}

void frmTransferItem::optBulk2Pcs_Click()
{
    computeReceive();
}

void frmTransferItem::optPcs2Bulk_Click()
{
    computeReceive();
}

bool frmTransferItem::save()
{
    line(200);
    const bool negativeAllowed = GetSwitch(QStringLiteral("86"));
    const double onHand = numberOf(txtOnHand), q = numberOf(txtQuantity), received = numberOf(txtReceive);
    if (txtItemID->text().trimmed().isEmpty()) {
        modErrorHandling::ShowInfo(QStringLiteral("No receiving item to transfer."));
        return false;
    }
    if (!negativeAllowed && !(onHand > 0)) {
        modErrorHandling::ShowInfo(QStringLiteral("Cant process conversion. Stock is zero!"));
        return false;
    }
    if (gstrClientName != QLatin1String("ZIRNO") && txtDocNum->text().trimmed().isEmpty()) {
        modErrorHandling::ShowInfo(QStringLiteral("Please input document number."));
        txtDocNum->setFocus();
        return false;
    }
    if (q > 0 && onHand > 0 && onHand < q && !negativeAllowed) {
        modErrorHandling::ShowInfo(QStringLiteral("Quantity Transfer should not be greater than On Hand."));
        txtQuantity->setFocus();
        return false;
    }
    if (!(q > 0)) {
        modErrorHandling::ShowInfo(QStringLiteral("Quantity should be greater than zero."));
        txtQuantity->setFocus();
        return false;
    }
    if (!(numberOf(txtPacking) > 0) || !(numberOf(txtPacking2) > 0)) {
        modErrorHandling::ShowInfo(QStringLiteral("Packing must be greater than zero."));
        return false;
    }
    if (received != std::floor(received) || !(received > 0)) {
        modErrorHandling::ShowInfo(QStringLiteral("Quantity received must be whole number."));
        return false;
    }
    line(202);
    QString docNum = txtDocNum->text().trimmed();
    docNum.remove(QLatin1Char('\''));
    try {
        db::Transaction t(Connection());
        sp_Inv_Update_ItemToItemWithdrawal(Connection(), txtProdCode->text().trimmed(), txtItemID->text().trimmed(), cboLocation->BoundText(),
                                           docNum, txtTransDate->dateTime(), q, received, gstrUserID, negativeAllowed);
        t.commit();
    } catch (const AppError& e) {
        if (dynamic_cast<const DbError*>(&e)) throw;
        ui::MsgBox(QStringLiteral("Data Not Saved... ; ") + e.description());
        return false;
    }
    ui::MsgBox(QStringLiteral("Data was saved...  "), ui::Buttons::OK, ui::Icon::Information, QStringLiteral("Message"));
    clearEntry();
    txtProdCode->setFocus();
    return true;
}

void frmTransferItem::cmdOption_Click(int Index)
{
    switch (Index) {
    case 0: save(); break;
    case 1: unload(); break;
    default: clearEntry(); break;
    }
}
