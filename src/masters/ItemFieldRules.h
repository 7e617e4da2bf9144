#pragma once
// The field rules the item master window and its supplier-only form share: the numeric boxes
// rewritten when the focus leaves them, and the code boxes resolved through their lookups.
#include "db/Connection.h"

#include <QString>

class QAbstractButton;
class QLineEdit;
class clsItemMaster;
namespace ui { class DataCombo; }

namespace itemfields {

// The value of a text that reads as a number (digit grouping allowed).
bool numberIn(const QString& text, double& value);

// A numeric box on leaving it: a text that is no number shows the message (plain box) and is
// refused; a negative value becomes `negative`; any other is rewritten with `places` decimals
// (halves to even, no grouping). A packing is rounded to a whole number and refused above 32767.
struct NumericRule {
    const char* message;
    const char* negative;
    int places;
    bool emptyAccepted = false;
    bool packing = false;
};
// With `rewrite` False the box is only checked (the save's last look at a box never left).
bool applyNumericRule(QLineEdit* box, const NumericRule& rule, bool rewrite = true);

// A code box on leaving it: empty (and not browsing) empties the name; otherwise the lookup of
// its kind runs with the text (every active row when browsing) and the chosen row's code and name
// fill the boxes. False when nothing was chosen: both boxes keep their texts.
enum class CodeKind { Supplier, UnitOfMeasure, GroupType };
bool resolveCode(db::Connection& c, CodeKind kind, QLineEdit* code, QLineEdit* name, bool browse);

// The boxes both item windows show for a loaded item.
struct ItemBoxes {
    QLineEdit *code, *name, *description, *supplierCode, *supplierName, *packing, *markupIn, *markupOut, *listCost;
    ui::DataCombo* classification;
    QAbstractButton* endorse;
    QLineEdit *genericName, *genericClass, *manufacturer, *manufacturerName;
    QAbstractButton *seniorDiscount, *lot;
};
// The item's code, names, supplier, packing, mark-ups and list cost (numbers with their own
// decimals, no grouping).
void showCodeAndPrices(clsItemMaster& rec, const ItemBoxes& boxes);
// Its classification, endorsement, generic, manufacturer, senior-citizen discount and lot mark.
void showClassAndMaker(clsItemMaster& rec, const ItemBoxes& boxes);

} // namespace itemfields
