#include "receiving/FigureBox.h"

#include "startup/InputHelpers.h"

#include <QLineEdit>
#include <QLocale>

namespace receiving {

void showFigure(QLineEdit* box, const QString& shown, const QString& value)
{
    box->setText(shown);
    box->setProperty("figureShown", shown);
    box->setProperty("figureValue", value.trimmed());
}

QString figureText(const QLineEdit* box)
{
    const QVariant shown = box->property("figureShown");
    if (shown.isValid() && shown.toString() == box->text()) return box->property("figureValue").toString();
    return box->text();
}

Currency figureAmount(const QLineEdit* box)
{
    const QString text = figureText(box).trimmed();
    if (!modTools::IsNumeric(text)) return Currency();
    // Read from its decimals (a double would round an amount of many digits); beyond the range as
    // a double, which says so.
    bool ok = false;
    const Currency exact = Currency::fromString(QString(text).remove(QLatin1Char(',')), &ok);
    return ok ? exact : Currency::fromDouble(modTools::NumOrZero(text));
}

QString groupedAmount(Currency value)
{
    const QString plain = value.toString(4) + QLatin1Char('0');
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    const QLocale english(QLocale::English);
    QString whole = english.toString(plain.left(point).toLongLong());
    // -0.50000 keeps its sign, which the whole part alone lost.
    if (plain.startsWith(QLatin1Char('-')) && !whole.startsWith(QLatin1Char('-'))) whole.prepend(QLatin1Char('-'));
    return whole + plain.mid(point);
}

} // namespace receiving
