#pragma once
// The small helpers the files of frmBuildProduct share: the site and switch tests and the boxes'
// values.
#include "Currency.h"
#include "masters/ItemFieldRules.h"
#include "startup/InputHelpers.h"
#include "startup/modInventory.h"

#include <QLineEdit>

namespace buildproduct {

using modInventory::site;
inline bool sw(int n) { return modInventory::gclsSwitches.Switch(n); }

inline double valOf(const QLineEdit* box) { return modTools::Val(box->text()); }
inline Currency moneyOf(const QLineEdit* box) { return Currency::fromDouble(valOf(box)); }
// A number as the boxes show a loaded value: its own decimals only, no grouping.
inline QString plain(double v) { return modTools::VariantText(v); }
inline QString plain(Currency v) { return modTools::VariantText(QVariant::fromValue(v)); }

using itemfields::numberIn;

} // namespace buildproduct
