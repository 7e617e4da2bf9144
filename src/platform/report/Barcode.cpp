/*
 * Turns a text into Code 128 symbol values and those into bar and space widths. code128Values
 * picks the code set and frames the data with the start, check and stop symbols; code128Modules
 * looks each value up in kPatterns and strings the width digits together. An empty value list
 * gives an empty width list, which is how a caller learns that a text cannot be drawn as bars.
 */
#include "report/Barcode.h"

namespace report {

namespace {

// The bar and space widths of the symbols 0 to 106, bar first; each symbol is 11 modules wide,
// the stop symbol (106) 13.
const char* const kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kStop = 106;

bool evenDigits(const QString& text)
{
    // Digits are taken in pairs, so an odd count will not do: "123" goes to code set B.
    if (text.size() < 2 || text.size() % 2 != 0) return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

} // namespace

QVector<int> code128Values(const QString& text)
{
    QVector<int> values;
    if (text.isEmpty()) return values;
    if (evenDigits(text)) {
        values << kStartC;
        for (int i = 0; i < text.size(); i += 2) values << text.mid(i, 2).toInt();
    } else {
        values << kStartB;
        for (QChar c : text) {
            const ushort u = c.unicode();
            if (u < 32 || u > 126) return {};
            values << int(u) - 32;
        }
    }
    // The check symbol weighs each data symbol by its place, the start symbol counting once. For
    // "12" the values are 105 and 12, the sum is 117, and 117 % 103 = 14, which gives 105, 12, 14,
    // 106.
    int sum = values.first();
    for (int i = 1; i < values.size(); ++i) sum += values[i] * i;
    values << sum % 103 << kStop;
    return values;
}

QVector<int> code128Modules(const QString& text)
{
    QVector<int> modules;
    for (int v : code128Values(text))
        for (const char* p = kPatterns[v]; *p; ++p) modules << (*p - '0');
    return modules;
}

} // namespace report
