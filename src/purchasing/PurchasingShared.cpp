/*
 * Converts figures between doubles, display patterns and grid text, and opens other windows by
 * name. A grid figure carries its plain number together with its pattern, so a cell can be shown
 * formatted while its text still reads as the plain number. The window helpers run in the order
 * openByName, showModal, valueOf, and raise AppError when a window lacks what the caller asks of
 * it.
 */
#include "purchasing/PurchasingShared.h"

#include "AppError.h"
#include "Decimal.h"
#include "ui/Ui.h"
#include "ui/Window.h"

#include <QDialog>
#include <QRegularExpression>
#include <cmath>

namespace purchasing {

// Only the point, a comma and a 0 before the point matter in the pattern; each character after the
// point is one fixed decimal. "#,##0.00" shows 1234.5 as "1,234.50", "#.00" shows 0.5 as ".50",
// and "#" shows 0 as an empty text.
QString formatNumber(double value, const QString& pattern)
{
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? pattern : pattern.left(point);
    const int decimals = point < 0 ? 0 : int(pattern.size() - point - 1);
    const bool grouping = whole.contains(QLatin1Char(','));
    const bool requiredDigit = whole.contains(QLatin1Char('0'));
    double v = decimal::roundHalfAway(value, decimals);
    if (v == 0) {
        v = 0;   // no "-0"
        if (!requiredDigit && decimals == 0) return QString();
    }
    QString text = QString::number(std::fabs(v), 'f', decimals);
    QString intPart = point < 0 ? text : text.left(text.indexOf(QLatin1Char('.')));
    const QString fraction = decimals > 0 ? text.mid(text.indexOf(QLatin1Char('.'))) : QString();
    if (!requiredDigit && intPart == QLatin1String("0")) intPart.clear();
    // Commas go in from the right so that earlier positions stay valid: 1234567 becomes 1234,567
    // and then 1,234,567.
    if (grouping)
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, QLatin1Char(','));
    return (v < 0 ? QStringLiteral("-") : QString()) + intPart + fraction;
}

QVariant gridFigure(const QString& plain, const QString& pattern)
{
    // The cells' text is read through QVariant::toString: the figure converts to its plain number.
    static const bool registered = QMetaType::registerConverter<GridFigure, QString>([](const GridFigure& f) { return f.plain; });
    (void)registered;
    return QVariant::fromValue(GridFigure{plain, pattern});
}

std::optional<GridFigure> gridFigureOf(const QVariant& value)
{
    // The exact type is tested because value() would also return a default figure for an ordinary
    // text cell.
    if (value.metaType() != QMetaType::fromType<GridFigure>()) return std::nullopt;
    return value.value<GridFigure>();
}

QString generalNumber(double value)
{
    if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
    // Most figures are whole: their digits as the general form gives them, without its slow path.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) return QString::number(qint64(value));
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(QLatin1Char('e'))) return text;
    // The general form turned to an exponent, so the figure is written out with the decimals that
    // fifteen digits leave. For 0.00001234 digits is -4, and 19 is clamped to 15 decimals; for
    // 1.5e20 it is 21, which leaves none.
    const int digits = int(std::floor(std::log10(std::fabs(value)))) + 1;
    text = QString::number(value, 'f', std::clamp(15 - digits, 0, 15));
    // Zeros are cut only behind a point; without this test 1.5e20 would lose its whole-number
    // zeros.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

double leadingValue(const QString& text)
{
    // Reads "12.5 mg" as 12.5 and "-.5" as -0.5. Grouping and exponents end the number, so "1,200"
    // and "1e3" both give 1.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+))"));
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}

std::optional<double> strictNumber(const QString& text)
{
    // Anchored at both ends: "12." and ".5" pass, while "1,200", "1e3" and an empty text give
    // nothing.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    return t.toDouble();
}

std::unique_ptr<QWidget> openByName(const QString& name, const QString& caption, const QList<QPair<const char*, QVariant>>& values,
                                    QWidget* owner)
{
    std::unique_ptr<QWidget> w(ui::windows::create(name));
    if (!w) {
        QString shown = caption;
        shown.remove(QLatin1Char('&'));
        ui::MsgBox(QStringLiteral("%1: the window %2 is not built yet.").arg(shown.trimmed(), name), ui::Buttons::OK, ui::Icon::Information);
        return nullptr;
    }
    if (w->objectName().isEmpty()) w->setObjectName(name);
    // Setting a parent without flags would turn the dialog into an embedded child, so its flags
    // are passed along. The owner also deletes its children, so the returned pointer must be
    // released before the owner goes.
    if (owner && qobject_cast<QDialog*>(w.get())) w->setParent(owner, w->windowFlags() | Qt::Dialog);
    for (const auto& [property, value] : values) {
        // Values are set before the load so that it can use them. An undeclared property or one
        // that cannot convert the value raises, and the window is destroyed on the way out.
        if (w->metaObject()->indexOfProperty(property) < 0 || !w->setProperty(property, value))
            throw AppError(13, name, QStringLiteral("The window %1 does not take the value %2.").arg(name, QLatin1String(property)));
    }
    // Only the window's own base loads it (a plain dialog has none; its parent's is not its own).
    if (ui::Window* win = ui::Window::of(w.get()); win && win->widget() == w.get() && !win->load()) return nullptr;
    return w;
}

int showModal(QWidget* window)
{
    auto* dialog = qobject_cast<QDialog*>(window);
    if (!dialog) throw AppError(13, window->objectName(), QStringLiteral("The window %1 cannot be shown modally.").arg(window->objectName()));
    const int result = ui::current().execModal(dialog);
    // A window that already unloaded itself while closing is not unloaded twice.
    if (ui::Window* w = ui::Window::of(window); w && w->widget() == window && !w->isUnloaded()) w->unload();
    return result;
}

QVariant valueOf(QWidget* window, const char* name)
{
    // Without this test a misspelt name would read as an invalid value, just like an empty result.
    if (window->metaObject()->indexOfProperty(name) < 0)
        throw AppError(13, window->objectName(), QStringLiteral("The window %1 has no value %2.").arg(window->objectName(), QLatin1String(name)));
    return window->property(name);
}

} // namespace purchasing
