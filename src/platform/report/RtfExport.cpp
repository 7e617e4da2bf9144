/*
 * Writes a report as a rich text document. writeRichText builds a Layout, converts its measures
 * from points to twips, writes the page setup and the running header and footer, and then turns
 * each band in order into a tabbed paragraph or table rows. Report text goes through escape, so
 * the collected string is plain ASCII and can be written as Latin-1 without loss. The file is
 * saved through QSaveFile, which replaces the target only when everything has been written.
 */
#include "AppError.h"
#include "report/Errors.h"
#include "report/Export.h"
#include "report/Layout.h"
#include "report/Report.h"

#include <QFile>
#include <QSaveFile>
#include <cmath>

namespace report {

namespace {

// A twip is a twentieth of a point: 72.5 points give 1450.
int twips(double points) { return int(std::lround(points * 20.0)); }

QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (u == '\t') {
            out += QStringLiteral("\\tab ");
        } else if (u < 0x20) {
            // Other control characters, line breaks included, are dropped.
            continue;
        } else if (u < 0x80) {
            out += c;
        } else {
            out += QStringLiteral("\\u%1?").arg(short(u));
        }
    }
    return out;
}

// A text with the page tokens turned into page fields.
QString withFields(const QString& text)
{
    QString out;
    int i = 0;
    while (i < text.size()) {
        const int p = int(text.indexOf(kPageToken, i));
        const int n = int(text.indexOf(kPagesToken, i));
        int next = -1;
        bool pages = false;
        // The nearer token is handled first, and -1 means the token does not occur again. The text
        // before it is escaped on its own, so the field codes themselves are never escaped.
        if (p >= 0 && (n < 0 || p < n)) next = p;
        else if (n >= 0) { next = n; pages = true; }
        if (next < 0) { out += escape(text.mid(i)); break; }
        out += escape(text.mid(i, next - i));
        out += pages ? QStringLiteral("{\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 1}}")
                     : QStringLiteral("{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}");
        i = next + int((pages ? kPagesToken : kPageToken).size());
    }
    return out;
}

QString fontOf(const QVector<FontDef>& fonts, int index)
{
    // An index outside the list falls back to the first font. Sizes are in half points, so 9.5 is
    // written as 19, and the closing space ends the last control word.
    const FontDef& f = fonts.value(index, fonts.value(0));
    QString s = QStringLiteral("\\f0\\fs%1").arg(int(std::lround(f.size * 2)));
    if (f.bold) s += QStringLiteral("\\b");
    if (f.italic) s += QStringLiteral("\\i");
    return s + QLatin1Char(' ');
}

QString textParagraph(const LineText& l, const QVector<FontDef>& fonts, int width)
{
    // A centred stop at half the width and a right-aligned one at the full width: 10000 twips give
    // stops at 5000 and 10000.
    QString s = QStringLiteral("\\pard\\plain\\tqc\\tx%1\\tqr\\tx%2 ").arg(width / 2).arg(width);
    s += QLatin1Char('{') + fontOf(fonts, l.font) + withFields(l.left);
    // A right text needs this tab even when the centre is empty, or it would land on the centre
    // stop.
    if (!l.center.isEmpty() || !l.right.isEmpty()) s += QStringLiteral("\\tab ") + withFields(l.center);
    if (!l.right.isEmpty()) s += QStringLiteral("\\tab ") + withFields(l.right);
    s += QStringLiteral("}\\par\n");
    return s;
}

QString alignment(Qt::Alignment a)
{
    if (a & Qt::AlignRight) return QStringLiteral("\\qr");
    if (a & Qt::AlignHCenter) return QStringLiteral("\\qc");
    return QStringLiteral("\\ql");
}

// One table row of cells; gaps between cells become empty cells.
QString tableRow(QVector<Cell> cells, const QVector<FontDef>& fonts, int font, bool header, bool topRule)
{
    // Cells are described by their right edges, which must increase from left to right.
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.x < b.x; });
    QVector<Cell> all;
    double edge = 0;
    for (const Cell& c : cells) {
        // A cell begins where the one before it ends, so a gap needs a filler. Cells at 0 to 100
        // and 120 to 200 get an empty one from 100 to 120; gaps up to half a point are ignored as
        // rounding.
        if (c.x > edge + 0.5) all << Cell{QString(), Qt::AlignLeft, edge, c.x - edge};
        all << c;
        edge = c.x + c.width;
    }
    QString s = QStringLiteral("\\trowd\\trgaph40\\trleft0");
    if (header) s += QStringLiteral("\\trhdr");
    for (const Cell& c : all) {
        if (header) s += QStringLiteral("\\clbrdrb\\brdrs\\brdrw10");
        // Fillers and other empty cells get no rule, so the line stands only over the printed
        // totals.
        if (topRule && !c.text.isEmpty()) s += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10");
        s += QStringLiteral("\\cellx%1").arg(twips(c.x + c.width));
    }
    s += QLatin1Char('\n');
    // The contents must follow in the same order and number as the edges above. A cell without a
    // font of its own (below 0) takes the band's.
    for (const Cell& c : all)
        s += QStringLiteral("\\pard\\plain\\intbl") + alignment(c.align) + QLatin1Char('{') + fontOf(fonts, c.font >= 0 ? c.font : font) + escape(c.text) +
             QStringLiteral("}\\cell\n");
    s += QStringLiteral("\\row\n");
    return s;
}

} // namespace

void writeRichText(Report& report, const QString& path)
{
    Layout layout(report);
    layout.build();
    const QVector<FontDef>& fonts = layout.fonts();
    const QPageLayout page = layout.pageLayout();
    const QSizeF full = layout.pageSizePoints();
    const QMarginsF m = layout.marginsPoints();
    const int width = twips(layout.contentWidth());

    QString rtf;
    // The brace opened here is closed after the last band. The font table has one entry, which is
    // why fontOf selects \f0 throughout.
    rtf += QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss %1;}}\n")
               .arg(escape(report.definition().fontFamily));
    rtf += QStringLiteral("\\paperw%1\\paperh%2\\margl%3\\margr%4\\margt%5\\margb%6")
               .arg(twips(full.width())).arg(twips(full.height()))
               .arg(twips(m.left())).arg(twips(m.right())).arg(twips(m.top())).arg(twips(m.bottom()));
    if (page.orientation() == QPageLayout::Landscape) rtf += QStringLiteral("\\landscape");
    rtf += QLatin1Char('\n');
    const QVector<LineText> header = layout.pageLines(true);
    if (!header.isEmpty()) {
        rtf += QStringLiteral("{\\header\n");
        for (const LineText& l : header) rtf += textParagraph(l, fonts, width);
        rtf += QStringLiteral("}\n");
    }
    const QVector<LineText> footer = layout.pageLines(false);
    if (!footer.isEmpty()) {
        rtf += QStringLiteral("{\\footer\n");
        for (const LineText& l : footer) rtf += textParagraph(l, fonts, width);
        rtf += QStringLiteral("}\n");
    }
    for (const Band& b : layout.bands()) {
        switch (b.kind) {
        case Band::Text:
            rtf += textParagraph(b.line, fonts, width);
            break;
        case Band::Headings:
            rtf += tableRow(b.cells, fonts, b.font, true, false);
            break;
        case Band::Detail:
            // One band may stand for several consecutive rows: row 10 with 3 rows writes 10, 11
            // and 12.
            for (int row = b.row; row < b.row + b.rows; ++row) rtf += tableRow(layout.detailCells(b, row), fonts, b.font, false, false);
            break;
        case Band::Summary: {
            QVector<Cell> cells = b.cells;
            // The three label parts are joined with single spaces, skipping empty ones, because a
            // table row has just one cell for them.
            QString label = b.line.left;
            if (!b.line.center.isEmpty()) label += (label.isEmpty() ? QString() : QStringLiteral(" ")) + b.line.center;
            if (!b.line.right.isEmpty()) label += (label.isEmpty() ? QString() : QStringLiteral(" ")) + b.line.right;
            // Without totals the line keeps its left, centre and right parts as an ordinary
            // paragraph.
            if (cells.isEmpty()) {
                LineText l = b.line;
                rtf += textParagraph(l, fonts, width);
                break;
            }
            // The label takes the space before the first total, as a cell starting at 0.
            if (b.labelWidth > 1) cells.prepend(Cell{label, Qt::AlignLeft, 0, b.labelWidth});
            rtf += tableRow(cells, fonts, b.font, false, true);
            break;
        }
        case Band::GroupStart:
        case Band::EndColumns:
            break;
        }
    }
    rtf += QStringLiteral("}\n");

    QSaveFile f(path);
    // A failure at any of the three steps throws, and without the commit a file already at that
    // path stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf.toLatin1()) < 0 || !f.commit())
        throw AppError(kOutputError, QStringLiteral("Report"), QStringLiteral("The file %1 could not be written.").arg(path));
}

} // namespace report
