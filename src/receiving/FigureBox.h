#pragma once
// A figure shown in a format of its own (fewer decimals, grouped thousands) keeps the value behind
// its shown text: whoever reads the box back takes that value while the box still shows the text it
// was given, so a format never changes what is stored. A box retyped since gives its own text.
// Shared by the receiving entry window and the register that opens it.
#include "Currency.h"

#include <QString>

class QLineEdit;

namespace receiving {

void showFigure(QLineEdit* box, const QString& shown, const QString& value);
// The box's value behind its shown text, or its own text once it was changed.
QString figureText(const QLineEdit* box);
// The amount a box holds: the figure's value, or the number its text reads as (grouping commas
// allowed); 0 when the text is no number.
Currency figureAmount(const QLineEdit* box);
// An amount grouped by thousands with five decimals: "###,###,##0.00000".
QString groupedAmount(Currency value);

} // namespace receiving
