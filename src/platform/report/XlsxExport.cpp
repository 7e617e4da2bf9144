/*
 * Writes the table of a report to an Excel workbook with libxlsxwriter, one sheet with a heading
 * row and typed cells below it. The fields are matched to table columns first, and only then is
 * the workbook created, filled and closed, which saves it. Cell types follow the value, using the
 * conversions of Values.h, and the column's format only sets how a number or date is shown.
 */
#include "AppError.h"
#include "Currency.h"
#include "report/Errors.h"
#include "report/Export.h"
#include "report/Report.h"
#include "report/Values.h"

#include <QHash>
#include <xlsxwriter.h>

namespace report {

namespace {

// A date pattern of the templates in the workbook's notation.
QString excelDatePattern(const QString& qt)
{
    QString out;
    // Only the month letter and the AM/PM mark differ: "MM/dd/yyyy hh:mm AP" becomes "mm/dd/yyyy
    // hh:mm AM/PM". Excel itself tells minutes from months by the hours next to them.
    for (int i = 0; i < qt.size(); ++i) {
        const QChar c = qt[i];
        if (c == QLatin1Char('M')) out += QLatin1Char('m');
        else if ((c == QLatin1Char('A') || c == QLatin1Char('a')) && i + 1 < qt.size() &&
                 (qt[i + 1] == QLatin1Char('P') || qt[i + 1] == QLatin1Char('p'))) {
            out += QStringLiteral("AM/PM");
            ++i;
        } else out += c;
    }
    return out;
}

QString sheetName(const QString& title)
{
    QString s = title;
    // Excel refuses these characters in a sheet name, as well as names longer than 31 characters
    // or empty ones.
    for (const QChar c : QStringLiteral("[]:*?/\\")) s.remove(c);
    s = s.trimmed().left(31);
    return s.isEmpty() ? QStringLiteral("Report") : s;
}

struct Field {
    QString name;
    QString heading;
    QString format;
    double widthMm = 25;
    int index = -1;
};

} // namespace

void writeExcel(Report& report, const QString& path)
{
    const ReportDef& def = report.definition();
    const db::Table& rows = report.table();
    QHash<QString, int> positions;
    // Filled from the last column to the first, so that when names are equal apart from case the
    // leftmost column wins, because a later insert replaces the earlier one.
    if (!rows.isEmpty())
        for (int i = rows.columnCount() - 1; i >= 0; --i) positions.insert(rows.name(i).toLower(), i);
    auto position = [&](const QString& field) {
        // An empty table is not searched for names: the fields get -1, and the workbook is still
        // written with its headings alone.
        if (rows.isEmpty()) return -1;
        auto it = positions.constFind(field.toLower());
        if (it == positions.constEnd())
            throw AppError(kDataError, QStringLiteral("Report"), QStringLiteral("The data of report %1 has no field %2.").arg(def.name, field));
        return *it;
    };
    // Every field is looked up before the workbook exists, so the error for an unknown field
    // leaves no open workbook behind.
    QVector<Field> fields;
    // Group fields that are not columns of their own come first, so the sheet, which has no group
    // headings, still shows the group of each row.
    for (const GroupDef& g : def.groups)
        if (def.columnIndex(g.field) < 0) fields << Field{g.field, g.field, QString(), 30, position(g.field)};
    for (const ColumnDef& c : def.columns)
        fields << Field{c.field, c.heading.isEmpty() ? c.field : c.heading, expandFormat(c.format), c.width, position(c.field)};

    const QByteArray file = path.toUtf8();
    lxw_workbook* book = workbook_new(file.constData());
    if (!book) throw AppError(kOutputError, QStringLiteral("Report"), QStringLiteral("The file %1 could not be written.").arg(path));
    const QByteArray name = sheetName(def.title.isEmpty() ? def.name : def.title).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, name.constData());
    lxw_format* heading = workbook_add_format(book);
    format_set_bold(heading);

    // Cells with the same pattern share one format object, instead of adding one to the workbook
    // per cell. The workbook owns these objects and frees them on closing.
    QHash<QString, lxw_format*> formats;
    auto formatFor = [&](const QString& pattern) -> lxw_format* {
        if (pattern.isEmpty()) return nullptr;
        auto it = formats.constFind(pattern);
        if (it != formats.constEnd()) return *it;
        lxw_format* f = workbook_add_format(book);
        const QByteArray p = pattern.toUtf8();
        format_set_num_format(f, p.constData());
        formats.insert(pattern, f);
        return f;
    };

    for (int c = 0; c < fields.size(); ++c) {
        const QByteArray h = fields[c].heading.toUtf8();
        worksheet_write_string(sheet, 0, lxw_col_t(c), h.constData(), heading);
        // Column widths are given in characters here: 25 mm comes to about 13.2, and narrow
        // columns are held at 8.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::max(8.0, fields[c].widthMm / 1.9), nullptr);
    }
    for (int r = 0; r < rows.size(); ++r) {
        const lxw_row_t xr = lxw_row_t(r + 1);
        for (int c = 0; c < fields.size(); ++c) {
            const Field& f = fields[c];
            if (f.index < 0) continue;
            const QVariant v = rows.value(r, f.index);
            // A null leaves the cell blank, so it does not turn into a zero or an empty text.
            if (!v.isValid() || v.isNull()) continue;
            const lxw_col_t xc = lxw_col_t(c);
            // Booleans are taken first, because asNumber does not accept them and they would end
            // up as text.
            if (v.metaType().id() == QMetaType::Bool) {
                worksheet_write_boolean(sheet, xr, xc, v.toBool() ? 1 : 0, nullptr);
            } else if (const auto d = asNumber(v)) {
                QString pattern = f.format;
                // A number cannot be shown by a date pattern, so it falls back on its type: two
                // decimals for Currency and floating values, no format for whole numbers.
                if (pattern.isEmpty() || isDatePattern(pattern)) {
                    const int t = v.metaType().id();
                    pattern = (t == QMetaType::Double || t == QMetaType::Float || v.metaType() == QMetaType::fromType<Currency>())
                        ? QStringLiteral("#,##0.00") : QString();
                }
                // The cell receives the unrounded number; the pattern only changes its display.
                worksheet_write_number(sheet, xr, xc, *d, formatFor(pattern));
            } else if (const auto dt = asDateTime(v, !f.format.isEmpty() && isDatePattern(f.format))) {
                // Seconds carry the milliseconds as a fraction: 30 s and 250 ms become 30.25.
                lxw_datetime x{dt->date().year(), dt->date().month(), dt->date().day(), dt->time().hour(), dt->time().minute(),
                               dt->time().second() + dt->time().msec() / 1000.0};
                // A date in a column with a number pattern or none gets a default pattern, with
                // the time shown only when it is not midnight.
                QString pattern = !f.format.isEmpty() && isDatePattern(f.format) ? f.format
                    : (dt->time() == QTime(0, 0) ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("MM/dd/yyyy hh:mm AP"));
                worksheet_write_datetime(sheet, xr, xc, &x, formatFor(excelDatePattern(pattern)));
            } else {
                const QByteArray t = v.toString().toUtf8();
                worksheet_write_string(sheet, xr, xc, t.constData(), nullptr);
            }
        }
    }
    // The file is put together and written by this call, so a path that cannot be written shows up
    // here and not in workbook_new. The workbook is freed as well and must not be used afterwards.
    const lxw_error err = workbook_close(book);
    if (err != LXW_NO_ERROR)
        throw AppError(kOutputError, QStringLiteral("Report"),
                       QStringLiteral("The file %1 could not be written: %2").arg(path, QString::fromUtf8(lxw_strerror(err))));
}

} // namespace report
