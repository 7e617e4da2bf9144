/*
 * Lays a report out in two stages: build() turns the definition and the rows into one flat list of
 * bands, and paginate() breaks that list into pages of drawing items. build() must come first,
 * since paginate() reads the bands, the column tables in m_details and the fonts it leaves.
 * Sub-reports add their bands to the same list. Fonts are passed about as positions in m_fonts,
 * which also key the caches of measures, heights and figure widths. paginate() goes through the
 * bands twice, first counting the pages, then placing the items.
 */
#include "report/Layout.h"

#include "AppError.h"
#include "Currency.h"
#include "report/Errors.h"
#include "report/Barcode.h"
#include "report/Report.h"
#include "report/Values.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace report {

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kPad = 2.0;   // points inside each cell
constexpr double kModule = 0.33 * kPointsPerMm;   // the narrowest bar of a bar code
// What a figure may be made of besides digits, and the room left over when a figure's width is
// taken from its characters' widths (points): the measure's own roundings stay far below it.
constexpr QStringView kFigureCharacters = u"0123456789,.-()% ";
constexpr double kFigureSlack = 0.05;

// Must accept the same characters as kFigureCharacters holds: figureFont() looks up the advance of
// a character accepted here, and figureWidths() fills in those of kFigureCharacters alone.
bool isFigureCharacter(QChar c)
{
    switch (c.unicode()) {
    case u'0': case u'1': case u'2': case u'3': case u'4': case u'5': case u'6': case u'7': case u'8': case u'9':
    case u',': case u'.': case u'-': case u'(': case u')': case u'%': case u' ':
        return true;
    default:
        return false;
    }
}

// A null key gets a text that starts with a control character, so rows with a null group value and
// rows with an empty one fall into different groups.
QString keyText(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QStringLiteral("\u0002null");
    return v.toString();
}

// A text that reads as a number counts as one, so a text column can still be summed and compared
// by value; anything else gives nullopt and is left out of sums.
std::optional<double> numberOf(const QVariant& v)
{
    if (auto d = asNumber(v)) return d;
    if (v.metaType().id() == QMetaType::QString && isNumeric(v)) return toDouble(v);
    return std::nullopt;
}

// Orders two values for min and max: as numbers if both are numbers, then as dates if both are
// dates, else as texts. "9" comes before "10" this way, where a comparison of texts would put "10"
// first.
int compareValues(const QVariant& a, const QVariant& b)
{
    const auto na = numberOf(a), nb = numberOf(b);
    if (na && nb) return *na < *nb ? -1 : (*na > *nb ? 1 : 0);
    const auto da = asDateTime(a), db = asDateTime(b);
    if (da && db) return *da < *db ? -1 : (*da > *db ? 1 : 0);
    return QString::compare(a.toString(), b.toString());
}

bool isIntegerType(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// The format of an aggregate's value, taken from its column where that makes sense. The min or max
// of a date column is still a date and keeps the pattern; its sum or average is not, and gets the
// default format. A count is a whole number whatever the column holds.
QString aggregateFormat(const QString& function, const QString& columnFormat)
{
    if (function == QLatin1String("count")) return QStringLiteral("#,##0");
    const QString f = expandFormat(columnFormat);
    if (f.isEmpty()) return f;
    if (isDatePattern(f) && function != QLatin1String("min") && function != QLatin1String("max")) return QString();
    return f;
}

Qt::Alignment qtAlign(Align a)
{
    switch (a) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

} // namespace

// One report's definition and rows, with the names of fields resolved to positions so that rows
// are read by index. When the table is empty, the fields stay unfilled and the positions are -1,
// so a report without rows prints without complaint about missing fields.
struct Layout::Part {
    Report* report = nullptr;
    const ReportDef* def = nullptr;
    const db::Table* rows = nullptr;
    QHash<QString, int> fields;   // lower-case name -> position in the row
    QVector<int> columnField;     // per column, the position of its field (-1 without rows)
    QVector<double> columnX, columnWidth;
    QVector<Qt::Alignment> columnAlign;
    QVector<int> groupField;
};

// What a text template is evaluated against. A row of -1 makes the fields null, and an aggregate
// covers the rows from `from` up to, but not including, `to`.
struct Layout::Context {
    const Part* part = nullptr;
    int row = -1;
    int from = 0, to = 0;   // the rows an aggregate sums
    int page = 0;           // 0: leave the page tokens in the text
};

Layout::Layout(Report& report) : m_report(report) {}

FontDef Layout::baseFont(bool bold) const
{
    const ReportDef& d = m_report.definition();
    return FontDef{d.fontFamily, d.fontSize, bold, false};
}

// Gives the position of a font in m_fonts, adding it when it is new. Positions stay good until
// build() clears the list; bands, drawing items and the caches all hold them, so entries must not
// be moved or removed in between.
int Layout::font(const FontDef& f)
{
    const int i = int(m_fonts.indexOf(f));
    if (i >= 0) return i;
    m_fonts << f;
    return int(m_fonts.size()) - 1;
}

const TextMeasure& Layout::measure(int f)
{
    auto it = m_measures.find(f);
    if (it == m_measures.end()) it = m_measures.emplace(f, TextMeasure(m_fonts[f])).first;
    return it->second;
}

double Layout::lineHeight(int f)
{
    auto it = m_heights.constFind(f);
    if (it != m_heights.constEnd()) return *it;
    const double h = measure(f).lineSpacing() + 2.0;
    m_heights.insert(f, h);
    return h;
}

double Layout::textWidth(int f, const QString& text)
{
    return measure(f).width(text);
}

// The largest size, in quarter points down from the font's, at which the text fits the room.
int Layout::smallerFont(int f, const QString& text, double room)
{
    FontDef d = m_fonts[f];
    // The first guess is by proportion, rounded down to a quarter point: a text 60 wide at 9
    // points, with a room of 50, starts at 7.5. Widths do not shrink exactly with the size, so the
    // loop measures and steps down until the text fits or the size reaches 1 point, where it stays
    // even if still too wide. Sizes tried in the loop join m_fonts. The text must have a width
    // above nought, which holds for callers that found it too wide.
    d.size = std::max(1.0, std::floor(d.size * room / textWidth(f, text) * 4) / 4);
    while (d.size > 1 && !TextMeasure::fits(textWidth(font(d), text), room)) d.size -= 0.25;
    return font(d);
}

// A figure too wide for its cell is printed whole in a smaller type: the font it fits in, or -1
// where the cell's own font holds it. Texts are cut where they do not fit; a figure cut short
// ("1,234.5…") would read as another number.
int Layout::figureFont(int f, const QString& text, double room)
{
    // Most figures are far narrower than their cells: the widest character a figure is made of,
    // times their count, settles those without measuring the text; most of the rest are settled
    // by their characters' own widths and the most a pair of them is moved apart.
    bool plain = true, known = true;
    // `known` means that the advance table covers the whole text; `plain` also lets through digits
    // of other scripts, which get the coarse test alone.
    for (const QChar c : text) {
        if (isFigureCharacter(c)) continue;
        known = false;
        if (!c.isDigit()) plain = false;
    }
    if (plain) {
        const FigureWidths& w = figureWidths(f);
        // With a widest character of 5 points, the 8 characters of "1,234.50" take at most 40, so
        // a room of 50 is settled here.
        if (TextMeasure::fits(text.size() * w.widest, room)) return -1;
        if (known) {
            double sum = 0;
            for (const QChar c : text) sum += w.advance[c.unicode()];
            // This sum is an upper bound on the real width, so a fit here is a fit. A sum too wide
            // proves nothing, and the text goes on to be measured.
            if (TextMeasure::fits(sum + std::max<qsizetype>(0, text.size() - 1) * pairWidening(f) + kFigureSlack, room)) return -1;
        }
    }
    if (TextMeasure::fits(textWidth(f, text), room)) return -1;
    return smallerFont(f, text, room);
}

const Layout::FigureWidths& Layout::figureWidths(int f)
{
    auto it = m_figureWidths.find(f);
    if (it != m_figureWidths.end()) return *it;
    FigureWidths w;
    for (const QChar c : kFigureCharacters) {
        w.advance[c.unicode()] = textWidth(f, QString(c));
        w.widest = std::max(w.widest, w.advance[c.unicode()]);
    }
    return *m_figureWidths.insert(f, w);
}

// The most the font's kerning moves two characters of a figure apart (never below nought): a
// figure is no wider than its characters' widths and that much for each pair.
double Layout::pairWidening(int f)
{
    // figureWidths(f) must have run before: the single advances subtracted below come from its
    // entry, and an entry made here would hold none. A `pairs` below nought means that the pairs
    // have not been measured; the 17 figure characters make 289 pairs, so this is done once for a
    // font.
    FigureWidths& w = m_figureWidths[f];
    if (w.pairs >= 0) return w.pairs;
    double most = 0;
    for (const QChar a : kFigureCharacters)
        for (const QChar b : kFigureCharacters)
            most = std::max(most, textWidth(f, QString(a) + b) - w.advance[a.unicode()] - w.advance[b.unicode()]);
    w.pairs = most;
    return most;
}

// A column's heading is never cut: one wider than its cell is printed in a smaller type.
void Layout::fitHeadingCells(Band& b)
{
    for (Cell& c : b.cells) {
        // The same width as placeCells gives the drawn text; if the padding changes in one place
        // it must change in the other, or a heading that fits here is cut on the page.
        const double room = c.width - 2 * kPad;
        if (c.text.isEmpty() || TextMeasure::fits(textWidth(b.font, c.text), room)) continue;
        c.font = smallerFont(b.font, c.text, room);
    }
}

// A value of a summary line is never cut. One too wide for its column takes the room of the
// columns beside it that show nothing on the line (a right-aligned value grows to the left first,
// a left-aligned one to the right), never the label's text before the first value; what still
// does not fit is printed in a smaller type.
void Layout::fitSummaryCells(Band& b, double columnsEnd)
{
    constexpr double kSlack = 1.0;   // points: the PDF's and the printer's measures differ a little
    QVector<int> order(b.cells.size());
    std::iota(order.begin(), order.end(), 0);
    // Cells come in the order of the definition's aggregates, not from left to right. Sorting
    // positions instead of cells finds each cell's neighbours and leaves the cells where they are;
    // two aggregates of the same column keep their order.
    std::stable_sort(order.begin(), order.end(), [&](int l, int r) { return b.cells[l].x < b.cells[r].x; });
    const double labelEnd = b.line.left.isEmpty() ? 0.0 : textWidth(b.line.font, b.line.left) + 2 * kPad;
    for (int k = 0; k < order.size(); ++k) {
        Cell& c = b.cells[order[k]];
        if (c.text.isEmpty()) continue;
        const double need = textWidth(b.font, c.text) + kSlack + 2 * kPad;
        if (need <= c.width) continue;
        const Cell* before = k > 0 ? &b.cells[order[k - 1]] : nullptr;
        // How far the cell may reach: to the left up to the cell before, already widened if it
        // needed it, or up to the label; to the right up to the next cell or the end of the
        // columns. The min and max with the cell's own edges keep it from shrinking when a long
        // label or a neighbour reaches past them.
        const double from = std::min(c.x, before ? before->x + before->width : labelEnd);
        const double to = std::max(c.x + c.width, k + 1 < order.size() ? b.cells[order[k + 1]].x : columnsEnd);
        double left = c.x, right = c.x + c.width;
        auto growLeft = [&] { left = std::max(from, std::min(left, right - need)); };
        auto growRight = [&] { right = std::min(to, std::max(right, left + need)); };
        // For a right-aligned cell from 100 to 140 that needs 70, with the label ending at 60, the
        // left edge moves to 70 and the right one stays. With the label ending at 90, it stops at
        // 90 and the right edge takes the missing 20, as far as `to` allows.
        if (c.align & Qt::AlignRight) {
            growLeft();
            growRight();
        } else if (c.align & Qt::AlignHCenter) {
            // A centred value takes half of what it lacks on each side. If one side is blocked,
            // the two calls after it let the other side take the rest, so the value may end up off
            // its column's centre.
            const double half = (need - (right - left)) / 2;
            left = std::max(from, left - half);
            growRight();
            growLeft();
        } else {
            growRight();
            growLeft();
        }
        c.x = left;
        c.width = right - left;
        // Working out left as right - need and then the width as right - left can lose a hair to
        // rounding; the tolerance keeps that from forcing a smaller type.
        if (need <= c.width + 0.001) continue;
        c.font = smallerFont(b.font, c.text, c.width - 2 * kPad - kSlack);
    }
    // The label may run up to the leftmost value, after widening; placeBand() draws it no wider
    // than that.
    b.labelWidth = contentWidth();
    for (const Cell& c : b.cells) b.labelWidth = std::min(b.labelWidth, c.x);
}

// The margins are nought because the layout adds them itself, from marginsPoints(), to positions
// counted from the paper's corner.
QPageLayout Layout::pageLayout() const
{
    const PageSetup& p = m_report.definition().page;
    return QPageLayout(p.size, p.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QMarginsF Layout::marginsPoints() const
{
    const QMarginsF m = m_report.definition().page.margins;
    return QMarginsF(m.left() * kPointsPerMm, m.top() * kPointsPerMm, m.right() * kPointsPerMm, m.bottom() * kPointsPerMm);
}

QSizeF Layout::pageSizePoints() const
{
    // The full rectangle follows the orientation, so A4 landscape is 297 mm wide, about 842
    // points.
    const QRectF mm = pageLayout().fullRect(QPageLayout::Millimeter);
    return QSizeF(mm.width() * kPointsPerMm, mm.height() * kPointsPerMm);
}

double Layout::contentWidth() const
{
    const QSizeF full = pageSizePoints();
    const QMarginsF m = marginsPoints();
    return full.width() - m.left() - m.right();
}

QVariant Layout::fieldValue(const Part& p, const QString& field, int row) const
{
    // The row is checked before the name: a header line evaluated without rows gets a null value,
    // not an error about a field that an empty table cannot show.
    if (row < 0 || row >= p.rows->size()) return QVariant();
    auto it = p.fields.constFind(field.toLower());
    if (it == p.fields.constEnd())
        throw AppError(kDataError, QStringLiteral("Report"),
                       QStringLiteral("The data of report %1 has no field %2.").arg(p.def->name, field));
    return p.rows->value(row, *it);
}

// Runs over the rows `from` to `to` - 1 of one column, passing over nulls. An index of -1 stands
// for an empty table and gives a count of 0 and nothing for the others. A sum comes back as a
// whole number, a Currency or a double, whichever holds it best; over rows without a number it is
// a Currency of nought, while an average is null there.
QVariant Layout::aggregate(const QString& function, const Part& p, int index, int from, int to) const
{
    const bool isCount = function == QLatin1String("count");
    if (index < 0) return isCount ? QVariant(qlonglong(0)) : QVariant();
    qlonglong count = 0, numbers = 0;
    bool exact = true, integers = true;
    qint64 raw = 0;
    long double sum = 0;
    QVariant best;
    for (int r = from; r < to; ++r) {
        const QVariant& v = p.rows->value(r, index);
        if (!v.isValid() || v.isNull()) continue;
        ++count;
        if (function == QLatin1String("min") || function == QLatin1String("max")) {
            if (!best.isValid()) best = v;
            else {
                const int c = compareValues(v, best);
                if ((function == QLatin1String("min") && c < 0) || (function == QLatin1String("max") && c > 0)) best = v;
            }
            continue;
        }
        if (isCount) continue;
        const auto d = numberOf(v);
        if (!d) continue;
        ++numbers;
        sum += *d;
        if (!isIntegerType(v)) integers = false;
        // Amounts are added a second time in Currency's raw integer units, which avoids the
        // rounding of binary fractions. A value that does not survive the way to Currency and back
        // (for 2500.5, within about 0.0000025), or an overflow, gives this up for good: raw has
        // then missed a value, so the double sum is returned.
        if (exact) {
            const auto c = Currency::tryFromDouble(*d);
            if (!c || std::fabs(c->toDouble() - *d) > 1e-9 * std::max(1.0, std::fabs(*d))) exact = false;
            else if (__builtin_add_overflow(raw, c->raw(), &raw)) exact = false;
        }
    }
    if (isCount) return count;
    if (function == QLatin1String("min") || function == QLatin1String("max")) return best;
    if (function == QLatin1String("avg")) return numbers ? QVariant(double(sum / numbers)) : QVariant();
    if (integers && numbers > 0) return qlonglong(std::llround(double(sum)));
    if (exact) return QVariant::fromValue(Currency::fromRaw(raw));
    return double(sum);
}

QString Layout::evalText(const TextTemplate& t, const Context& c)
{
    QString out;
    const Part& p = *c.part;
    for (const TextPart& part : t) {
        switch (part.kind) {
        case TextPart::Literal:
            out += part.text;
            break;
        case TextPart::Parameter: {
            const QVariant v = p.report->parameterValue(part.text);
            out += formatValue(v, part.format);
            break;
        }
        case TextPart::Field:
            out += formatValue(fieldValue(p, part.text, c.row), part.format);
            break;
        case TextPart::Aggregate: {
            // -1 is an empty table, which aggregate() accepts; -2 is a name that a filled table
            // does not have, which is an error in the report.
            const int index = p.rows->isEmpty() ? -1 : int(p.fields.value(part.text.toLower(), -2));
            if (index == -2)
                throw AppError(kDataError, QStringLiteral("Report"),
                               QStringLiteral("The data of report %1 has no field %2.").arg(p.def->name, part.text));
            out += formatValue(aggregate(part.function, p, index, c.from, c.to), part.format.isEmpty() ? aggregateFormat(part.function, QString()) : part.format);
            break;
        }
        // Page and Pages stay as tokens as long as their numbers are unknown: c.page is 0 outside
        // the pages, and paginate() sets m_pages between its two runs. A name not listed here adds
        // nothing to the text.
        case TextPart::Builtin:
            if (part.text == QLatin1String("HospitalName")) out += p.report->documentText(1);
            else if (part.text == QLatin1String("HospitalAddress")) out += p.report->documentText(2);
            else if (part.text == QLatin1String("ReportTitle")) out += p.def->title;
            else if (part.text == QLatin1String("Page")) out += c.page > 0 ? QString::number(c.page) : kPageToken;
            else if (part.text == QLatin1String("Pages")) out += m_pages >= 0 ? QString::number(m_pages) : kPagesToken;
            else if (part.text == QLatin1String("PrintDate"))
                out += m_printed.date().toString(part.format.isEmpty() ? QStringLiteral("MM/dd/yyyy") : part.format);
            else if (part.text == QLatin1String("PrintTime"))
                out += m_printed.time().toString(part.format.isEmpty() ? QStringLiteral("hh:mm AP") : part.format);
            break;
        }
    }
    return out;
}

LineText Layout::evalLine(const TextLine& line, const Context& c)
{
    LineText l;
    l.left = evalText(line.left, c);
    l.center = evalText(line.center, c);
    l.right = evalText(line.right, c);
    const ReportDef& d = m_report.definition();
    // A size given by the line's style wins; without one, the line grows from the report's base
    // size. A base of 9 and a grow of 3 give 12 points.
    FontDef f{d.fontFamily, line.style.size > 0 ? line.style.size : d.fontSize + line.style.grow, line.style.bold, line.style.italic};
    l.font = font(f);
    // Bars stand above the text and add their own height: 10 mm add about 28.3 points. The height
    // depends on the style alone and not on the text, and paginate() relies on this for equal page
    // breaks in both runs.
    l.bars = line.style.barcode * kPointsPerMm;
    l.height = lineHeight(l.font) + l.bars;
    return l;
}

// Decides whether a line with a condition field is printed. A null says no, numbers and booleans
// go by their value, and a numeric text is tried as a number before its blankness is looked at, so
// "0" says no although it is not blank.
bool Layout::printed(const TextLine& line, const Context& c) const
{
    if (line.when.isEmpty()) return true;
    const QVariant v = fieldValue(*c.part, line.when, c.row);
    if (!v.isValid() || v.isNull()) return false;
    if (const auto n = asNumber(v)) return *n != 0;
    if (v.metaType().id() == QMetaType::Bool) return v.toBool();
    if (isNumeric(v)) return toDouble(v) != 0;
    return !v.toString().trimmed().isEmpty();
}

// The condition is settled here, while the bands are built, so a line that is not printed leaves
// no band and takes no height on the page.
void Layout::addText(const TextLine& line, const Context& c, bool keepWithNext)
{
    if (!printed(line, c)) return;
    Band b;
    b.kind = Band::Text;
    b.line = evalLine(line, c);
    b.height = b.line.height;
    b.row = c.row;
    b.keepWithNext = keepWithNext;
    m_bands << b;
}

void Layout::build()
{
    m_bands.clear();
    // The caches below must be emptied together with the fonts: they are keyed by positions that
    // will be given to other fonts from now on.
    m_fonts.clear();
    m_heights.clear();
    m_measures.clear();
    m_figureWidths.clear();
    // Taken once, so the date and time read the same on every page however long the layout takes.
    m_printed = QDateTime::currentDateTime();
    font(baseFont());
    emitPart(m_report, true);
}

// A sub-report's detail bands keep their row, since it finds their cells in the sub-report's own
// table; mainRow in paginate() tells them from the main report's.
void Layout::emitPart(Report& r, bool main)
{
    const int firstBand = int(m_bands.size());
    emitBands(r, main);
    // The page header and footer read the main report's rows: a sub-report's bands name none.
    if (!main)
        for (int i = firstBand; i < m_bands.size(); ++i)
            if (m_bands[i].kind != Band::Detail) m_bands[i].row = -1;
}

void Layout::emitBands(Report& r, bool main)
{
    const ReportDef& def = r.definition();
    Part p;
    p.report = &r;
    p.def = &def;
    p.rows = &r.table();
    if (!p.rows->isEmpty()) {
        // Filled from the last column down because a later insert replaces an earlier one: when
        // two columns share a name, the first one is the one found.
        for (int i = p.rows->columnCount() - 1; i >= 0; --i) p.fields.insert(p.rows->name(i).toLower(), i);
    }
    // Columns: positions, fields and alignment.
    double x = 0;
    const double room = contentWidth();
    for (const ColumnDef& col : def.columns) {
        const double w = col.width * kPointsPerMm;
        p.columnX << x;
        p.columnWidth << w;
        x += w;
        int index = -1;
        if (!p.rows->isEmpty()) {
            auto it = p.fields.constFind(col.field.toLower());
            if (it == p.fields.constEnd())
                throw AppError(kDataError, QStringLiteral("Report"),
                               QStringLiteral("The data of report %1 has no field %2.").arg(def.name, col.field));
            index = *it;
        }
        p.columnField << index;
        Qt::Alignment a = qtAlign(col.align);
        if (col.align == Align::Default) {
            const QString f = expandFormat(col.format);
            // Without an alignment in the definition, the format decides: a number format aligns
            // to the right, a date pattern to the left. Without a format, the first value that is
            // not null decides, and a column with nothing but nulls goes to the left.
            bool numeric = !f.isEmpty() && !isDatePattern(f);
            if (f.isEmpty() && index >= 0) {
                for (int r = 0; r < p.rows->size(); ++r) {
                    const QVariant v = p.rows->value(r, index);
                    if (!v.isValid() || v.isNull()) continue;
                    numeric = asNumber(v).has_value();
                    break;
                }
            }
            a = numeric ? Qt::AlignRight : Qt::AlignLeft;
        }
        p.columnAlign << a;
    }
    // Half a point is allowed for the rounding of millimetres to points, so columns that just fill
    // the page are not refused.
    if (x > room + 0.5)
        throw AppError(kTemplateError, QStringLiteral("Report"),
                       QStringLiteral("The columns of report %1 are %2 mm wide; the page has room for %3 mm.")
                           .arg(def.name).arg(x / kPointsPerMm, 0, 'f', 1).arg(room / kPointsPerMm, 0, 'f', 1));
    for (const GroupDef& g : def.groups) {
        int index = -1;
        if (!p.rows->isEmpty()) {
            auto it = p.fields.constFind(g.field.toLower());
            if (it == p.fields.constEnd())
                throw AppError(kDataError, QStringLiteral("Report"),
                               QStringLiteral("The data of report %1 has no field %2.").arg(def.name, g.field));
            index = *it;
        }
        p.groupField << index;
    }

    const int n = int(p.rows->size());
    const int detail = int(m_details.size());
    // Detail texts are not kept in the bands. paginate() reads the rows through this pointer when
    // it places them, so the table must stay alive and unchanged until then. Detail bands find
    // this entry by `detail`, the position taken above.
    m_details << DetailColumns{p.rows, main, p.columnField, {}, {}, p.columnAlign, p.columnX, p.columnWidth};
    for (const ColumnDef& col : def.columns) {
        const QString f = expandFormat(col.format);
        m_details.last().formats << col.format;
        m_details.last().numberFormats << (!f.isEmpty() && !isDatePattern(f));
    }
    const int baseFontIndex = font(baseFont());
    const int boldFontIndex = font(baseFont(true));
    // The context of the report header: fields read the first row, aggregates cover the whole
    // table.
    Context all;
    all.part = &p;
    all.row = n > 0 ? 0 : -1;
    all.from = 0;
    all.to = n;

    auto emitSubreports = [&](ReportDef::Position where) {
        // Sub-reports go one level deep: those of a sub-report are not laid out.
        if (!main) return;
        for (const auto& s : def.subreports) {
            if (s->position != where) continue;
            Report& sub = *r.subreport(s->name);
            if (s->hideEmpty && sub.table().isEmpty()) continue;   // no heading, no blank lines, nothing
            emitPart(sub, false);
        }
    };

    for (const TextLine& l : def.reportHeader) addText(l, all);
    emitSubreports(ReportDef::Position::Before);

    if (!def.columns.isEmpty()) {
        Band h;
        h.kind = Band::Headings;
        h.font = boldFontIndex;
        h.height = lineHeight(boldFontIndex) + 2;
        // Keeps the headings from standing alone at the foot of a page, with their first row on
        // the next.
        h.keepWithNext = true;
        h.row = all.row;
        for (int i = 0; i < def.columns.size(); ++i)
            h.cells << Cell{def.columns[i].heading, p.columnAlign[i], p.columnX[i], p.columnWidth[i]};
        fitHeadingCells(h);
        m_bands << h;
    }

    const int groups = int(def.groups.size());
    QVector<int> groupStart(groups, 0);
    // The group's value in the format of its column if the field is also a column, else in the
    // default format.
    auto groupLabel = [&](int level, int row) {
        const int ci = def.columnIndex(def.groups[level].field);
        const QVariant v = p.groupField[level] >= 0 ? p.rows->value(row, p.groupField[level]) : QVariant();
        return formatValue(v, ci >= 0 ? def.columns[ci].format : QString());
    };
    auto summary = [&](const SummaryLine& s, const Context& c) {
        if (!printed(s.label, c)) return;
        Band b;
        b.kind = Band::Summary;
        b.line = evalLine(s.label, c);
        b.font = b.line.font;
        b.height = b.line.height + 2;
        b.row = c.row;
        b.labelWidth = contentWidth();
        // An aggregate takes the place, alignment and format of its field's column, so the field
        // must be one of the report's columns.
        for (const AggregateDef& a : s.aggregates) {
            const int ci = def.columnIndex(a.field);
            const QVariant v = aggregate(a.function, p, p.columnField[ci], c.from, c.to);
            b.cells << Cell{formatValue(v, aggregateFormat(a.function, def.columns[ci].format)), p.columnAlign[ci], p.columnX[ci],
                            p.columnWidth[ci], -1, true};
        }
        fitSummaryCells(b, x);
        m_bands << b;
    };
    // Opens the groups from fromLevel inwards, outer before inner, and notes the row where each
    // starts for the footers' sums.
    auto openGroups = [&](int fromLevel, int row) {
        for (int level = fromLevel; level < groups; ++level) {
            groupStart[level] = row;
            Band marker;
            marker.kind = Band::GroupStart;
            marker.level = level;
            marker.tree = main;
            // The marker holds on to what follows it, as the group's header lines do, so a group's
            // tree entry points to the page where its header and first row stand.
            marker.keepWithNext = true;
            marker.row = row;
            marker.line.left = groupLabel(level, row);
            m_bands << marker;
            Context c;
            c.part = &p;
            c.row = row;
            for (const TextLine& l : def.groups[level].header) addText(l, c, true);
        }
    };
    // Closes groups from the innermost out, so a ward's total comes before that of its department.
    // The footers read the group's last row, end - 1, and sum from the row noted in groupStart.
    auto closeGroups = [&](int downTo, int end) {
        for (int level = groups - 1; level >= downTo; --level) {
            Context c;
            c.part = &p;
            c.row = end - 1;
            c.from = groupStart[level];
            c.to = end;
            for (const SummaryLine& s : def.groups[level].footer) summary(s, c);
        }
    };

    const double detailHeight = lineHeight(baseFontIndex);
    QVector<QString> previous(groups);
    for (int i = 0; i < n; ++i) {
        // The outermost level whose value differs from the row before, or -1. A change there also
        // closes and reopens the levels inside it, even if their own values are the same: after
        // the rows (A,1), (A,2), the row (B,2) changes level 0 and both groups start again. Rows
        // must come sorted by group; a value that returns later opens a new group.
        int changed = -1;
        if (groups > 0) {
            if (i == 0) changed = 0;
            else
                for (int level = 0; level < groups; ++level)
                    if (keyText(p.rows->value(i, p.groupField[level])) != previous[level]) { changed = level; break; }
            if (changed >= 0) {
                // Closing comes first, because openGroups() overwrites the starting rows that the
                // footers still need.
                if (i > 0) closeGroups(changed, i);
                openGroups(changed, i);
                for (int level = 0; level < groups; ++level) previous[level] = keyText(p.rows->value(i, p.groupField[level]));
            }
        }
        if (!def.columns.isEmpty()) {
            // Consecutive rows with no band between them share one band.
            if (!m_bands.isEmpty() && m_bands.last().kind == Band::Detail && m_bands.last().detail == detail &&
                m_bands.last().row + m_bands.last().rows == i) {
                ++m_bands.last().rows;
            } else {
                Band d;
                d.kind = Band::Detail;
                d.font = baseFontIndex;
                d.height = detailHeight;
                d.row = i;
                d.detail = detail;
                m_bands << d;
            }
        }
    }
    if (n > 0) closeGroups(0, n);
    // Totals and the report footer read the last row instead of the first, with the same range
    // over the whole table. Without rows this is -1, and a count prints 0.
    Context totals = all;
    totals.row = n - 1;
    for (const SummaryLine& s : def.totals) summary(s, totals);
    Band end;
    // Ends the repetition of the column headings: pages begun after this band do not carry them.
    end.kind = Band::EndColumns;
    end.row = totals.row;
    m_bands << end;

    emitSubreports(ReportDef::Position::After);
    for (const TextLine& l : def.reportFooter) addText(l, totals);
}

namespace {

// A cell shows a figure: a value in a number format, or a number printed in the default one.
bool isFigure(bool numberFormat, const QString& format, const QVariant& v)
{
    if (numberFormat) return true;
    return format.isEmpty() && v.metaType().id() != QMetaType::Bool && asNumber(v).has_value();
}

} // namespace

// Formats one row at the moment it is placed, so a long report does not hold all its texts in the
// bands as well. `row` counts in the table of the band's own part. Fitting figures can add smaller
// fonts to m_fonts; without fitFigures the cells keep the band's font.
QVector<Cell> Layout::detailCells(const Band& band, int row, bool fitFigures)
{
    const DetailColumns& d = m_details[band.detail];
    QVector<Cell> cells;
    cells.reserve(d.fields.size());
    for (int c = 0; c < d.fields.size(); ++c) {
        const QVariant v = d.fields[c] >= 0 ? d.rows->value(row, d.fields[c]) : QVariant();
        Cell cell{formatValue(v, d.formats[c]), d.aligns[c], d.x[c], d.widths[c]};
        if (!cell.text.isEmpty() && isFigure(d.numberFormats[c], d.formats[c], v)) {
            cell.figure = true;
            if (fitFigures) cell.font = figureFont(band.font, cell.text, d.widths[c] - 2 * kPad);
        }
        cells << cell;
    }
    return cells;
}

// The page header or footer for output that has no pages of its own: fields read the first row,
// and c.page stays 0, so the page number is left as its token.
QVector<LineText> Layout::pageLines(bool header)
{
    Part p;
    p.report = &m_report;
    p.def = &m_report.definition();
    p.rows = &m_report.table();
    if (!p.rows->isEmpty()) {
        for (int i = p.rows->columnCount() - 1; i >= 0; --i) p.fields.insert(p.rows->name(i).toLower(), i);
    }
    Context c;
    c.part = &p;
    c.row = p.rows->isEmpty() ? -1 : 0;
    QVector<LineText> out;
    for (const TextLine& l : header ? p.def->pageHeader : p.def->pageFooter) out << evalLine(l, c);
    return out;
}

Document Layout::paginate(PageSink* sink)
{
    Document doc;
    doc.layout = pageLayout();
    doc.title = m_report.definition().title.isEmpty() ? m_report.name() : m_report.definition().title;
    const QSizeF full = pageSizePoints();
    doc.pageSize = full;
    const QMarginsF m = marginsPoints();
    const double left = m.left();
    const double width = full.width() - m.left() - m.right();
    const double top = m.top();
    const double bottom = full.height() - m.bottom();

    // Page header and footer lines are evaluated per page (page number, the row on the page).
    Part main;
    main.report = &m_report;
    main.def = &m_report.definition();
    main.rows = &m_report.table();
    if (!main.rows->isEmpty()) {
        for (int i = main.rows->columnCount() - 1; i >= 0; --i) main.fields.insert(main.rows->name(i).toLower(), i);
    }
    double footerHeight = 0;
    {
        // No row is needed here, since only the heights count and they do not depend on the texts.
        Context c;
        c.part = &main;
        for (const TextLine& l : main.def->pageFooter) footerHeight += evalLine(l, c).height;
    }
    const double bodyBottom = bottom - footerHeight;

    // The row of the first band from each position on (for the page header's fields).
    const int count = int(m_bands.size());
    QVector<int> nextRow(count + 1, main.rows->isEmpty() ? -1 : int(main.rows->size()) - 1);
    // A sub-report's detail rows are rows of its own data, not of the main report's.
    auto mainRow = [&](const Band& b, int row) { return b.kind == Band::Detail && !m_details[b.detail].main ? -1 : row; };
    // Filled from the back, so a band without a main row takes that of the next band that has one.
    // With ten rows, bands of rows 0, -1 and 3 give 0, 3, 3 and, past the end, 9.
    for (int i = count - 1; i >= 0; --i) nextRow[i] = mainRow(m_bands[i], m_bands[i].row) >= 0 ? m_bands[i].row : nextRow[i + 1];

    // The bands are run through twice: the first run only counts the pages.
    bool placing = false;
    int pages = 0;   // begun so far
    double y = top;
    // The position of the headings band to repeat at the top of a new page, or -1 when no columns
    // are open.
    int headings = -1;
    // Whether the page shows something below its header. Breaks are made only when it does;
    // otherwise a band taller than the page would be put off again and again, leaving blank pages.
    bool hasBody = false;
    int lastRow = -1;
    // The positions of the open group nodes in their parents' lists, from the outermost inwards.
    QVector<int> treePath;

    auto placeLine = [&](Page& page, const LineText& l, double atY) {
        const QRectF r(left, atY, width, l.height);
        const QPair<QString, Qt::Alignment> parts[] = {{l.left, Qt::AlignLeft}, {l.center, Qt::AlignHCenter}, {l.right, Qt::AlignRight}};
        for (const auto& [text, align] : parts) {
            if (text.isEmpty()) continue;
            const QVector<int> widths = l.bars > 0 ? code128Modules(text) : QVector<int>();
            // "12" makes four symbols, start, data, check and stop, of 11 + 11 + 11 + 13 = 46
            // modules, about 43 points wide.
            const int modules = std::accumulate(widths.cbegin(), widths.cend(), 0);
            // No modules means a line without bars or a text that cannot be encoded. The latter is
            // printed as text alone, and the room for the bars above it stays blank, since the
            // line's height is already fixed.
            if (modules == 0) {
                page.items << DrawItem{DrawItem::Text, quint8(l.font), align, QRectF(left, atY + l.bars, width, l.height - l.bars), text};
                continue;
            }
            // The bars with the text centred under them; a code too wide for the line is narrowed.
            const double barsWidth = std::min(width, modules * kModule);
            double x = left;
            if (align & Qt::AlignRight) x += width - barsWidth;
            else if (align & Qt::AlignHCenter) x += (width - barsWidth) / 2;
            page.items << DrawItem{DrawItem::Bars, 0, align, QRectF(x, atY, barsWidth, l.bars), text};
            page.items << DrawItem{DrawItem::Text, quint8(l.font), Qt::AlignHCenter, QRectF(x, atY + l.bars, barsWidth, l.height - l.bars), text};
        }
    };
    auto placeCells = [&](Page& page, const Band& b, double atY, const QVector<Cell>& cells) {
        for (const Cell& c : cells)
            page.items << DrawItem{DrawItem::Text, quint8(c.font >= 0 ? c.font : b.font), c.align, QRectF(left + c.x + kPad, atY, c.width - 2 * kPad, b.height), c.text};
    };
    auto placeBand = [&](Page& page, const Band& b) {
        switch (b.kind) {
        case Band::Text:
            placeLine(page, b.line, y);
            break;
        case Band::Headings: {
            placeCells(page, b, y, b.cells);
            double right = 0;
            for (const Cell& c : b.cells) right = std::max(right, c.x + c.width);
            page.items << DrawItem{DrawItem::Line, 0, Qt::AlignLeft, QRectF(QPointF(left, y + b.height - 1), QPointF(left + right, y + b.height - 1)), {}};
            break;
        }
        case Band::Detail:
            break;   // row by row, below
        case Band::Summary: {
            LineText label = b.line;
            const QRectF labelRect(left, y + 1, std::max(0.0, b.labelWidth - kPad), b.height - 1);
            if (!label.left.isEmpty()) page.items << DrawItem{DrawItem::Text, quint8(label.font), Qt::AlignLeft, labelRect, label.left};
            if (!label.center.isEmpty())
                page.items << DrawItem{DrawItem::Text, quint8(label.font), Qt::AlignHCenter, QRectF(left, y + 1, width, b.height - 1), label.center};
            if (!label.right.isEmpty())
                page.items << DrawItem{DrawItem::Text, quint8(label.font), Qt::AlignRight, QRectF(left, y + 1, width, b.height - 1), label.right};
            for (const Cell& c : b.cells) {
                // The rule above a total spans the cell as fitSummaryCells left it, so it also
                // covers a value that grew into its neighbours' room.
                page.items << DrawItem{DrawItem::Line, 0, Qt::AlignLeft, QRectF(QPointF(left + c.x + kPad, y + 0.5), QPointF(left + c.x + c.width - kPad, y + 0.5)), {}};
                page.items << DrawItem{DrawItem::Text, quint8(c.font >= 0 ? c.font : b.font), c.align,
                                       QRectF(left + c.x + kPad, y + 1, c.width - 2 * kPad, b.height - 1), c.text};
            }
            break;
        }
        case Band::GroupStart: {
            if (!b.tree) break;
            // The page is the last one begun, counted from 0. This is right because bands are
            // placed only in the second run, after their page has been added.
            GroupNode node{b.line.left, int(doc.pages.size()) - 1, {}};
            if (b.level == 0 || treePath.isEmpty()) {
                doc.groups << node;
                treePath = {int(doc.groups.size()) - 1};
            } else {
                // Walks down to the parent and replaces the rest of the path. With the path {0, 2}
                // and a new node of level 1, depth is 1, the parent is groups[0], and a fourth
                // child makes the path {0, 3}.
                const int depth = std::min<int>(b.level, int(treePath.size()));
                GroupNode* parent = &doc.groups[treePath[0]];
                for (int d = 1; d < depth; ++d) parent = &parent->children[treePath[d]];
                parent->children << node;
                treePath.resize(depth);
                treePath << int(parent->children.size()) - 1;
            }
            break;
        }
        case Band::EndColumns:
            break;
        }
    };
    auto startPage = [&](int bandIndex, int row) {
        ++pages;
        if (placing) doc.pages.append(Page());
        y = top;
        Context c;
        c.part = &main;
        // The header shows the row that opens the page. When the caller has no row of the main
        // report to give, as for a sub-report's rows, it is the next one from this band on.
        c.row = row >= 0 ? row : nextRow[bandIndex];
        c.page = pages;
        for (const TextLine& l : main.def->pageHeader) {
            const LineText t = evalLine(l, c);
            if (placing) placeLine(doc.pages.last(), t, y);
            y += t.height;
        }
        // In the counting run the headings still take their height, or the pages would break at
        // other places when they are drawn.
        if (headings >= 0) {
            if (placing) placeBand(doc.pages.last(), m_bands[headings]);
            y += m_bands[headings].height;
        }
        hasBody = false;
    };
    auto finishPage = [&] {
        // The footer's height is already taken off bodyBottom, so the counting run loses nothing
        // by leaving here.
        if (!placing) return;
        Page& page = doc.pages.last();
        Context c;
        c.part = &main;
        // The last main row placed so far; a page with nothing but sub-report rows keeps the one
        // from the pages before.
        c.row = lastRow;
        c.page = pages;
        double fy = bottom - footerHeight;
        for (const TextLine& l : main.def->pageFooter) {
            const LineText t = evalLine(l, c);
            placeLine(page, t, fy);
            fy += t.height;
        }
        page.items.squeeze();
    };
    auto run = [&] {
        // Both runs must start from the same state, or their page counts would differ.
        pages = 0;
        headings = -1;
        lastRow = -1;
        treePath.clear();
        startPage(0, -1);
        for (int i = 0; i < count; ++i) {
            const Band& b = m_bands[i];
            if (b.kind == Band::Detail) {
                for (int row = b.row; row < b.row + b.rows; ++row) {
                    // Each row of a detail band may start a page. The 0.01 point takes up the
                    // rounding of many added heights, so a row that just fits is not pushed over.
                    if (hasBody && y + b.height > bodyBottom + 0.01) {
                        finishPage();
                        startPage(i, mainRow(b, row));
                    }
                    if (placing) placeCells(doc.pages.last(), b, y, detailCells(b, row));
                    y += b.height;
                    hasBody = true;
                    if (mainRow(b, row) >= 0) lastRow = row;
                }
                continue;
            }
            double need = b.height;
            // Adds up the chain of bands that hold on to each other: headings of 15, a group line
            // of 14 and a detail row of 12 need 41 points together, or the page breaks before the
            // headings. A detail band counts with one row, since its height is that of a single
            // row.
            for (int j = i; j + 1 < count && m_bands[j].keepWithNext; ++j) need += m_bands[j + 1].height;
            if (hasBody && y + need > bodyBottom + 0.01) {
                finishPage();
                if (b.kind == Band::Headings) headings = -1;   // the headings come with the band itself
                startPage(i, -1);
            }
            if (placing) placeBand(doc.pages.last(), b);
            y += b.height;
            // Set after the band is placed, so the page where the headings first stand does not
            // get them twice.
            if (b.kind == Band::Headings) headings = i;
            if (b.kind == Band::EndColumns) headings = -1;
            // Group markers and the end of the columns draw nothing, so a page with only these is
            // not yet worth a break.
            if (b.kind != Band::GroupStart && b.kind != Band::EndColumns) hasBody = true;
            if (b.row >= 0) lastRow = b.row;
        }
        finishPage();
    };

    // The first run counts the pages: where a page breaks depends on the heights of the bands
    // alone, not on their texts, so it formats and measures nothing. The second places them, each
    // text formatted and each figure fitted once; the smaller types the figures take are known then.
    run();
    placing = true;
    m_pages = pages;
    doc.pages.reserve(pages);
    // Formatting can throw halfway. m_pages must go back to -1 then too, or texts evaluated later
    // would print this total instead of the token.
    try {
        run();
    } catch (...) {
        m_pages = -1;
        throw;
    }
    m_pages = -1;
    // Copied only now, because placing the figures can still add smaller fonts that the items
    // refer to.
    doc.fonts = m_fonts;
    Q_ASSERT(doc.pages.size() == pages);
    if (sink) {
        sink->begin(doc);
        for (const Page& page : doc.pages) sink->page(page);
    }
    return doc;
}

} // namespace report
