#pragma once
// What the purchase-order register, its pickers and its report dialogs share besides the
// purchasing windows' common helpers (PurchasingShared: windows opened by name, the hourglass):
// the colour pictures of the lists and legends and the Excel copies the report dialogs offer.
#include "purchasing/PurchasingShared.h"

#include <QColor>
#include <QDate>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <memory>

class QDialog;
class QLabel;
class QWidget;

namespace report { class Report; }

namespace purchasing {

// Colours of the lists, as the users know them from the legends.
namespace colours {
inline const QColor LightGreen(0xC0, 0xFF, 0xC0);
inline const QColor LightBlue(0xC0, 0xC0, 0xFF);
inline const QColor Pink(0xFF, 0xC0, 0xC0);
inline const QColor Cyan(0x00, 0xFF, 0xFF);
} // namespace colours

// A square of one colour (list status pictures).
QIcon colourPicture(const QColor& colour);
// The box of a line that can be ticked: empty, or with its tick.
QIcon tickPicture(bool ticked);
// Paints a legend swatch.
void paintSwatch(QLabel* swatch, const QColor& colour);

// Writes an Excel copy of the report into `folder` under that file name (a copy of the same name
// is replaced) and says so, naming the file, or `named` when given. The path written.
QString exportExcelCopy(report::Report& report, const QString& folder, const QString& fileName, const QString& named = QString());
// The same into the data folder.
QString exportToDataFolder(report::Report& report, const QString& fileName, const QString& named = QString());

} // namespace purchasing
