#pragma once
// Code 128 bar codes for the text lines of reports (item labels). A text of digits alone, of even
// length, is encoded in code set C (two digits a symbol); any other text of printable ASCII
// characters in code set B. Scanners read either.
#include <QString>
#include <QVector>

namespace report {

// The symbol values: the start symbol, the data, the check symbol and the stop symbol (106).
// Empty when the text is empty or holds a character outside ASCII 32 to 126.
QVector<int> code128Values(const QString& text);
// The widths of the bars and spaces of the whole symbol in modules, bar first (quiet zones not
// included). Empty when the text cannot be encoded.
QVector<int> code128Modules(const QString& text);

} // namespace report
