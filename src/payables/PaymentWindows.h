#pragma once
// What the payment-request windows share: amounts as they show and read them, and the chain
// register -> supplier prompt -> entry window, each shown modally over its opener.
#include "Currency.h"

#include <QString>
#include <optional>

class QWidget;

namespace payables {

inline const QString kRequestGone = QStringLiteral("This request was deleted on another workstation.");

// "1,234.50": grouping, two decimals.
QString amountText(Currency amount);
// A typed amount: digits with an optional decimal part, grouping commas only in their places
// ("1,234.50"), a minus sign before them for an amount below zero, within NUMERIC(19,4); rounded
// to the cent, a half away from zero.
std::optional<Currency> readAmount(const QString& text);

// The supplier prompt for a new request (then the entry window).
void openSupplierPrompt(QWidget* owner);
// The entry window: a listed request ("(EDITING)" added to its caption) or "New".
void openRequestEntry(QWidget* owner, const QString& recordNumber, const QString& supplierId, const QString& supplierName, bool editing);

} // namespace payables
