#include "payables/PaymentWindows.h"

#include "AppError.h"
#include "payables/frmReqPaymentDetails.h"
#include "payables/frmReqPaymentSupplier.h"
#include "server/procs/payables/PaymentRequestProcs.h"
#include "ui/Ui.h"

#include <QRegularExpression>

namespace payables {

QString amountText(Currency amount)
{
    const Currency cents = paymentLineAmount(amount);
    const bool negative = cents < Currency();
    const QString plain = (negative ? -cents : cents).toString(2);
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    QString whole = plain.left(point);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + plain.mid(point);
}

std::optional<Currency> readAmount(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,3}(,\\d{3})+|\\d+)?(\\.\\d+)?$"));
    QString t = text.trimmed();
    // A minus sign before the figure: an amount below zero, rounded as its size is.
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative) t.remove(0, 1);
    if (t.isEmpty() || t == QLatin1String(".") || !shape.match(t).hasMatch()) return std::nullopt;
    QString plain = t;
    plain.remove(QLatin1Char(','));
    // To the cent, a half away from zero: the cents as typed, one more when the third decimal is 5
    // or above (read on the text, so no rounding at four decimals comes first).
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? plain : plain.left(point);
    const QString decimals = point < 0 ? QString() : plain.mid(point + 1);
    bool ok = false;
    Currency value = Currency::fromString((whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.') + (decimals + QStringLiteral("00")).left(2), &ok);
    if (!ok) return std::nullopt;
    try {
        if (decimals.size() > 2 && decimals.at(2) >= QLatin1Char('5')) value += Currency::fromRaw(100);
    } catch (const AppError&) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

void openSupplierPrompt(QWidget* owner)
{
    frmReqPaymentSupplier prompt(owner);
    if (!prompt.load()) return;
    ui::current().execModal(&prompt);
}

void openRequestEntry(QWidget* owner, const QString& recordNumber, const QString& supplierId, const QString& supplierName, bool editing)
{
    frmReqPaymentDetails entry(owner);
    entry.Recordnumber = recordNumber;
    entry.gSupplierID = supplierId;
    entry.gSupplierName = supplierName;
    entry.gFlexRow = QStringLiteral("1");
    if (!entry.load()) return;
    if (editing) entry.setWindowTitle(entry.windowTitle() + QStringLiteral(" (EDITING)"));
    ui::current().execModal(&entry);
}

} // namespace payables
