/*
 * Checks and fills the boxes of the two item windows. The functions keep no state and work on the
 * boxes, record or connection they are handed. applyNumericRule reads a box through numberIn
 * before it rewrites it, resolveCode turns a code into a code and name through a lookup, and the
 * two show functions copy a record into its boxes.
 */
#include "masters/ItemFieldRules.h"

#include "Decimal.h"
#include "records/CodeTables.h"
#include "records/clsGeneric.h"
#include "records/clsItemMaster.h"
#include "records/clsSupplier.h"
#include "startup/InputHelpers.h"
#include "ui/DataCombo.h"
#include "ui/Ui.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <limits>

namespace itemfields {

bool numberIn(const QString& text, double& value)
{
    // The text has to pass as a number before Val reads it, and `value` is left alone when it does
    // not. The commas are taken out first, so "1,250" gives 1250.
    if (!modTools::IsNumeric(text)) return false;
    value = modTools::Val(QString(text).remove(QLatin1Char(',')));
    return true;
}

bool applyNumericRule(QLineEdit* box, const NumericRule& rule, bool rewrite)
{
    if (rule.emptyAccepted && box->text().isEmpty()) return true;
    double v = 0;
    bool ok = numberIn(box->text(), v);
    if (ok && rule.packing) {
        // Rounded before the limit is tested: 32767.4 becomes 32767 and passes, 32768 is refused.
        // Only the upper end is tested; a negative packing is left to the rewrite.
        v = decimal::roundHalfEven(v, 0);
        ok = v <= std::numeric_limits<qint16>::max();
    }
    if (!ok) {
        ui::MsgBox(QLatin1String(rule.message));
        return false;
    }
    if (!rewrite) return true;
    box->setText(v < 0 ? QLatin1String(rule.negative)
                       : QString::number(decimal::roundHalfEven(v, rule.places), 'f', rule.places));
    return true;
}

bool resolveCode(db::Connection& c, CodeKind kind, QLineEdit* code, QLineEdit* name, bool browse)
{
    // Text of spaces alone counts as empty here; only the name is cleared, the code box keeps its
    // spaces.
    if (code->text().trimmed().isEmpty() && !browse) {
        name->clear();
        return true;
    }
    const QString key = browse ? QString() : code->text();
    // Each lookup gets the caller's connection before it searches. Returning ahead of the first
    // setText is what keeps both boxes unchanged when nothing was chosen.
    switch (kind) {
    case CodeKind::Supplier: {
        clsSupplier s;
        s.setActiveConnection(c);
        if (!s.SearchSupplier(key)) return false;
        code->setText(s.SupplierID);
        name->setText(s.SupplierName);
        return true;
    }
    case CodeKind::UnitOfMeasure: {
        clsUnitOfMeasure u;
        u.setActiveConnection(c);
        if (!u.SearchUOM(key)) return false;
        code->setText(QString::number(u.Code));
        name->setText(u.Description);
        return true;
    }
    case CodeKind::GroupType: {
        clsGroupType g;
        g.setActiveConnection(c);
        if (!g.SearchUOM(key)) return false;
        code->setText(QString::number(g.Code));
        name->setText(g.Description);
        return true;
    }
    }
    return false;
}

void showCodeAndPrices(clsItemMaster& rec, const ItemBoxes& boxes)
{
    boxes.code->setText(rec.ItemID);
    boxes.name->setText(rec.ItemName);
    boxes.description->setText(rec.ItemDesc);
    boxes.supplierCode->setText(rec.Supplier()->SupplierID);
    boxes.supplierName->setText(rec.Supplier()->SupplierName);
    boxes.packing->setText(QString::number(rec.Packing));
    boxes.markupIn->setText(modTools::VariantText(rec.MarkupIn));
    boxes.markupOut->setText(modTools::VariantText(rec.MarkupOut));
    boxes.listCost->setText(modTools::VariantText(rec.ListCost));
}

void showClassAndMaker(clsItemMaster& rec, const ItemBoxes& boxes)
{
    boxes.classification->setText(rec.ItemClass()->Description);
    // Any value but a capital "O", an empty one included, unchecks the box.
    boxes.endorse->setChecked(rec.EndorseMedicine == QLatin1String("O"));
    boxes.genericName->setText(rec.Generic()->GenericName());
    boxes.genericClass->setText(rec.Generic()->Classification());
    boxes.manufacturer->setText(rec.Manufacturer()->SupplierID);
    boxes.manufacturerName->setText(rec.Manufacturer()->SupplierName);
    boxes.seniorDiscount->setChecked(rec.SeniorCitizenDiscount);
    boxes.lot->setChecked(rec.WithLotNumber);
}

} // namespace itemfields
