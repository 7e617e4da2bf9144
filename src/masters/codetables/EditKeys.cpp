/*
 * Filters the keys of an edit page, turns typed text into numbers and picks the right that governs
 * writing. The key filter answers through its reference argument: 0 drops the key, another value
 * replaces the typed character.
 */
#include "masters/codetables/EditKeys.h"

#include "startup/InputHelpers.h"
#include "startup/modInventory.h"
#include "ui/KeyPress.h"

#include <QAbstractButton>
#include <QRegularExpression>
#include <cmath>

namespace masters {

void editPageKeyPress(int& KeyAscii, QWidget* focus, const QList<const QWidget*>& ownEnter)
{
    // A focused button leaves here for any key, so the apostrophe and upper-case rules apply to
    // the other fields only.
    if (ui::isCommandButton(focus)) {
        auto* button = static_cast<QAbstractButton*>(focus);
        if (KeyAscii == 13) {
            KeyAscii = 0;
            button->click();
        }
        return;
    }
    if (KeyAscii == 13) {
        for (const QWidget* w : ownEnter)
            if (w == focus) return;
        KeyAscii = 0;
        if (focus) ui::focusNextField(focus);
    } else if (KeyAscii == '\'') {
        KeyAscii = 0;
    } else if (KeyAscii >= 32) {
        const QChar c = QChar(char16_t(KeyAscii));
        if (c.isLower()) KeyAscii = c.toUpper().unicode();
    }
}

std::optional<int> dayCount(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    const QString t = text.trimmed();
    // At most three digits pass, so toInt cannot overflow: " 45 " gives 45, while "1000", "-1" and
    // an empty box give nothing.
    if (!digits.match(t).hasMatch()) return std::nullopt;
    return t.toInt();
}

Amount leadingAmount(const QString& text, const QString& field, double largest)
{
    Amount a;
    a.value = modTools::Val(text);
    // The value stays set beside the refusal, so callers must test the refusal first.
    if (!std::isfinite(a.value) || std::fabs(a.value) > largest) a.refusal = QStringLiteral("%1 is too large.").arg(field);
    return a;
}

bool codeTableRight()
{
    const QString& site = modInventory::gstrClientName;
    if (site == QLatin1String("VLOX") || site == QLatin1String("GOVRT")) return modInventory::isBuildMenus;
    return modInventory::isProdClassTable;
}

} // namespace masters
