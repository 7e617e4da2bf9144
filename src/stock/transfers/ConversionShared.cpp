/*
 * Settles which item a conversion starts from, reads an item's figures at one location, and works
 * out the quantity received. findSourceItem only resolves the typed text to an item ID and leaves
 * the reading to conversionItem, so source and receiving items are filled by the same code.
 * Figures come in from the boxes through numberOf, pass through receivedFor and go back as text
 * through generalNumber.
 */
#include "stock/transfers/ConversionShared.h"

#include "Decimal.h"
#include "records/clsItem.h"
#include "server/procs/stock/TransferProcs.h"
#include "startup/Lookups.h"

#include <QLineEdit>
#include <QLocale>
#include <cmath>

namespace transfers {

std::optional<ConversionItem> findSourceItem(db::Connection& c, const QString& typed, const QString& LocationName,
                                             const QString& LocationID)
{
    QString text = typed.trimmed();
    const QString code = modInventory::ResolveBarcode(text);
    clsItem item;
    item.setActiveConnection(c);
    if (!item.SearchItem(code, LocationName, LocationID, false, QString())) return std::nullopt;
    return conversionItem(c, item.ItemID, LocationID);
}

std::optional<ConversionItem> conversionItem(db::Connection& c, const QString& ItemID, const QString& LocationID)
{
    // The one location stands at both ends of the transfer, since a conversion does not move stock
    // elsewhere.
    const auto info = sp_Inv_TransferItemInfo(c, ItemID, LocationID, LocationID);
    if (!info) return std::nullopt;
    ConversionItem i;
    i.ItemID = info->text(QStringLiteral("ItemID")).trimmed();
    i.ItemName = info->text(QStringLiteral("ItemName")).trimmed();
    i.ItemDesc = info->text(QStringLiteral("ItemDesc")).trimmed();
    i.OnHand = info->number(QStringLiteral("OnHand"));
    i.Packing = info->number(QStringLiteral("Packing"));
    i.AverageCost = info->number(QStringLiteral("AverageCost"));
    i.Transcode = info->text(QStringLiteral("TransCode")).trimmed();
    return i;
}

std::optional<double> receivedFor(bool bulkToPieces, double q, double ps, double pr)
{
    // The negated comparisons also turn away NaN, and they keep a zero packing from becoming a
    // divisor.
    if (!(q > 0) || !(ps > 0) || !(pr > 0)) return std::nullopt;
    // With q 24, Ps 12 and Pr 6, bulk to pieces gives 24 x 12 / 6 = 48 and the other way 24 / 12 x
    // 6 = 12. The extra kScale on the dividend keeps the quotient in fixed-point scale.
    const decimal::Fixed Q = decimal::fromDouble(q), Ps = decimal::fromDouble(ps), Pr = decimal::fromDouble(pr);
    const decimal::Fixed received = bulkToPieces ? decimal::divHalfEven(decimal::mul(Q, Ps) * decimal::kScale, Pr)
                                                 : decimal::mul(decimal::divHalfEven(Q * decimal::kScale, Ps), Pr);
    return decimal::toDouble(received);
}

double numberOf(const QLineEdit* box)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(box->text().trimmed(), &ok);
    // Unreadable or infinite input becomes 0, which receivedFor then refuses.
    return ok && std::isfinite(v) ? v : 0;
}

QString generalNumber(double v)
{
    // Fifteen significant digits hide binary residue: 0.1 + 0.2 shows as 0.3.
    return QString::number(v, 'g', 15);
}

} // namespace transfers
