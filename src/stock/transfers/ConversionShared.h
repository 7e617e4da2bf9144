#pragma once
// What the two item-to-item conversion windows share: finding the source item as every item box
// finds one, reading its receiving item, and the received quantity of a conversion.
#include <QString>
#include <optional>

class QLineEdit;

namespace db {
class Connection;
}

namespace transfers {

// One item at the conversion's location.
struct ConversionItem {
    QString ItemID, ItemName, ItemDesc;
    double OnHand = 0, Packing = 0, AverageCost = 0;
    QString Transcode;   // the item it is converted into there; empty when none
};

// The source item of a conversion: a bar code gives its item, a code of one item at the location is
// taken at once, a name or part of a code opens the item lookup. Nothing when the lookup was left
// without a choice.
std::optional<ConversionItem> findSourceItem(db::Connection& c, const QString& typed, const QString& LocationName,
                                             const QString& LocationID);
// An item as the location holds it (its on hand 0 where it has no stock row); nothing when not on file.
std::optional<ConversionItem> conversionItem(db::Connection& c, const QString& ItemID, const QString& LocationID);

// The quantity received for q of the source, by the two packings: bulk into pieces q x Ps / Pr,
// pieces into bulk q / Ps x Pr. Nothing where a figure is not above 0.
std::optional<double> receivedFor(bool bulkToPieces, double q, double ps, double pr);

// A box's number as typed (0 when it holds none), and a figure as the boxes show it: its
// shortest form, no grouping.
double numberOf(const QLineEdit* box);
QString generalNumber(double v);

} // namespace transfers
