#pragma once
// What the purchase-order register, its pickers and its report dialogs share: windows opened by
// their registered names with their values, the colour pictures of the lists and legends, the
// hourglass, the period check of the report dialogs and the Excel copies they offer.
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

// A window of the registry made for a modal showing: its values (declared properties) set before
// its load. Null when its load failed (its box has been shown). Raises when no such window is
// registered, when it is no dialog, or when it does not take a value.
using Values = QList<QPair<const char*, QVariant>>;
std::unique_ptr<QWidget> loadByName(const QString& name, const Values& values);
// Shows it modally and closes it as its modal loop ends; its result code.
int showModal(QWidget* window);
// Reads a value the window declares; raises when it declares none of that name.
QVariant valueOf(QWidget* window, const char* name);

// A square of one colour (list status pictures).
QIcon colourPicture(const QColor& colour);
// The box of a line that can be ticked: empty, or with its tick.
QIcon tickPicture(bool ticked);
// Paints a legend swatch.
void paintSwatch(QLabel* swatch, const QColor& colour);

// The hourglass while a command runs; the normal pointer again at its end.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// False, after "Invalid Report Period...", when the period starts after it ends.
bool validPeriod(const QDate& start, const QDate& end);

// Writes an Excel copy of the report into the data folder under that file name, asking before an
// existing file is replaced; says where it went. The path written, or empty when the user kept
// the old file.
QString exportToDataFolder(report::Report& report, const QString& fileName);

} // namespace purchasing
