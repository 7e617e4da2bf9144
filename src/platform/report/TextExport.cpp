#include "AppError.h"
#include "report/Errors.h"
#include "report/Export.h"
#include "report/Layout.h"
#include "report/Report.h"

#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// A column of W millimetres holds W characters.
int characters(double points) { return std::max(1, int(std::lround(points * 25.4 / 72.0))); }

QString lineText(const LineText& l)
{
    QStringList parts;
    for (const QString& t : {l.left, l.center, l.right}) {
        QString s = t;
        s.replace(kPageToken, QStringLiteral("1")).replace(kPagesToken, QStringLiteral("1"));
        if (!s.isEmpty()) parts << s;
    }
    return parts.join(QLatin1Char(' '));
}

// The cells at their columns' places: each cut or padded to its width, right-aligned cells padded
// on the left. A figure is never cut: one longer than its column is written whole, and the
// columns after it move on.
QString fixedColumns(QVector<Cell> cells)
{
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.x < b.x; });
    QString out;
    for (const Cell& c : cells) {
        const int start = int(std::lround(c.x * 25.4 / 72.0));
        if (out.size() < start) out += QString(start - out.size(), QLatin1Char(' '));
        else if (!out.isEmpty() && !out.endsWith(QLatin1Char(' '))) out += QLatin1Char(' ');
        // The last character of a column stays blank, so neighbouring columns never run together.
        const int width = characters(c.width);
        const int room = std::max(1, width - 1);
        QString t = c.figure ? c.text : c.text.left(room);
        if (c.align & Qt::AlignRight) t = t.rightJustified(room, QLatin1Char(' '));
        else if (c.align & Qt::AlignHCenter) t = QString((room - t.size()) / 2, QLatin1Char(' ')) + t;
        out += t.leftJustified(width, QLatin1Char(' '));
    }
    while (out.endsWith(QLatin1Char(' '))) out.chop(1);
    return out;
}

} // namespace

void writeText(Report& report, const QString& path)
{
    Layout layout(report);
    layout.build();
    QStringList lines;
    for (const LineText& l : layout.pageLines(true)) lines << lineText(l);
    bool headings = false;
    for (const Band& b : layout.bands()) {
        if (b.kind == Band::Headings) {
            if (headings) break;   // a sub-report's table
            headings = true;
            lines << fixedColumns(b.cells);
        } else if (b.kind == Band::Detail && headings) {
            for (int row = b.row; row < b.row + b.rows; ++row) lines << fixedColumns(layout.detailCells(b, row, false));
        } else if (b.kind == Band::Text && !headings) {
            lines << lineText(b.line);
        }
    }
    QString text;
    for (const QString& l : lines) text += l + QStringLiteral("\r\n");
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit())
        throw AppError(kOutputError, QStringLiteral("Report"), QStringLiteral("The file %1 could not be written.").arg(path));
}

} // namespace report
