// Every template prints the figures a hospital holds whole and legible: each field printed with a
// number format is laid out with the widest figure of its kind, and each figure must be found
// whole among the texts a printer draws, in a type of at least 6 points. The kinds:
//
//   quantity    99,999.9999 and, where it can be negative, -9,999.9999
//   unit cost   99,999.9999 (a unit price the same)
//   amount      9,999,999.99 and, where it can be negative, -9,999,999.99 (line amounts and
//               money balances)
//   rate        999.99 (a percentage, a markup)
//   count       99,999 (whole numbers: counts, days, packing)
//   total       999,999,999.99 (every sum of a group footer or of the report totals, and every
//               figure such a line prints on its own from a field of its row: an order's
//               discount, its amount due)
//
// A field's kind comes from its format and its name: a format of three or four decimals prints a
// unit cost (UnitCost, ListCost, NetCost, AverageCost) or else a quantity; one of no decimals a
// count; one of two decimals a rate (a "%" heading, a markup, a percent), a unit price (a name
// with "Price"), a quantity (a name of stock or quantities) or else an amount. A field can be
// negative where its format has a section for negative numbers, or where it is a balance, an on
// hand, an adjustment, a difference or a variance.
//
// Each template (and each sub-report) is laid out twice with lines of its own in place of its
// data: the detail lines alone (the positive and the negative figures), then with its group and
// total lines, whose sums come to the total. With INVENTORY_SCREENSHOTS=<folder> each layout is
// also written there as a PDF file, for a person to look at.
#include "AppError.h"
#include "Settings.h"
#include "platform/ReportFiles.h"
#include "report/Document.h"
#include "report/Report.h"
#include "report/Template.h"
#include "report/Values.h"
#include "support/Fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <memory>

namespace {

enum class Kind { None, Quantity, UnitCost, Amount, Rate, Count };

constexpr double kSmallest = 6.0;       // points: no figure is printed smaller
constexpr double kTotal = 999999999.99;
// A label's field (a group's name) as long as a long classification's.
const QString kLabelText = QStringLiteral("MEDICAL AND SURGICAL SUPPLIES");

const char* kindName(Kind k)
{
    switch (k) {
    case Kind::Quantity: return "quantity";
    case Kind::UnitCost: return "unit cost";
    case Kind::Amount: return "amount";
    case Kind::Rate: return "rate";
    case Kind::Count: return "count";
    default: return "";
    }
}

// The decimals the first section of a number pattern can print.
int decimalsOf(const QString& pattern)
{
    const QString first = pattern.section(QLatin1Char(';'), 0, 0);
    const qsizetype dot = first.indexOf(QLatin1Char('.'));
    if (dot < 0) return 0;
    int n = 0;
    for (qsizetype i = dot + 1; i < first.size() && (first[i] == QLatin1Char('0') || first[i] == QLatin1Char('#')); ++i) ++n;
    return n;
}

Kind kindOf(const report::ColumnDef& c)
{
    const QString pattern = report::expandFormat(c.format);
    if (pattern.isEmpty() || report::isDatePattern(pattern)) return Kind::None;   // texts, dates, amounts in words
    const QString name = c.field.toLower();
    static const QRegularExpression unitCost(QStringLiteral("^(unitcost|listcost|netcost|averagecost)$"));
    static const QRegularExpression rate(QStringLiteral("markup|percent"));
    static const QRegularExpression quantity(QStringLiteral("qty|quantity|onhand|ordered|received|consumption|stocklevel"));
    const int decimals = decimalsOf(pattern);
    if (decimals == 0) return Kind::Count;
    if (decimals >= 3) return unitCost.match(name).hasMatch() ? Kind::UnitCost : Kind::Quantity;
    if (c.heading.contains(QLatin1Char('%')) || rate.match(name).hasMatch()) return Kind::Rate;
    if (name.contains(QLatin1String("price"))) return Kind::UnitCost;
    if (quantity.match(name).hasMatch()) return Kind::Quantity;
    return Kind::Amount;
}

bool canBeNegative(const report::ColumnDef& c)
{
    static const QRegularExpression signedName(QStringLiteral("balance|onhand|adjust|difference|variance"));
    return report::expandFormat(c.format).contains(QLatin1Char(';')) || signedName.match(c.field.toLower()).hasMatch();
}

// The widest figure of a kind; `negative` asks for the negative one where the kind has one.
double widest(Kind k, bool negative)
{
    switch (k) {
    case Kind::Quantity: return negative ? -9999.9999 : 99999.9999;
    case Kind::UnitCost: return 99999.9999;
    case Kind::Amount: return negative ? -9999999.99 : 9999999.99;
    case Kind::Rate: return 999.99;
    case Kind::Count: return 99999;
    default: return 0;
    }
}

QString literal(double v) { return QString::number(v, 'f', 4); }
QString literal(const QString& text) { return QLatin1Char('\'') + text + QLatin1Char('\''); }

// The fields the labels and headers of the groups and totals name: each with whether it is
// summed there (a number) or shown (a text).
QHash<QString, bool> labelFields(const report::ReportDef& def)
{
    QHash<QString, bool> out;
    auto add = [&](const report::TextLine& l) {
        if (!l.when.isEmpty()) out.insert(l.when.toLower(), true);   // a value: the line prints
        for (const report::TextTemplate* t : {&l.left, &l.center, &l.right})
            for (const report::TextPart& p : *t) {
                if (p.kind == report::TextPart::Field && !out.contains(p.text.toLower())) out.insert(p.text.toLower(), false);
                if (p.kind == report::TextPart::Aggregate) out.insert(p.text.toLower(), true);
            }
    };
    for (const report::GroupDef& g : def.groups) {
        if (!out.contains(g.field.toLower())) out.insert(g.field.toLower(), false);
        for (const report::TextLine& l : g.header) add(l);
        for (const report::SummaryLine& s : g.footer) add(s.label);
    }
    for (const report::SummaryLine& s : def.totals) add(s.label);
    return out;
}

// The figures the group and total lines print on their own from a field of their row (an order's
// discount, its amount due, under the amounts): each field with its number format.
QHash<QString, QString> labelFigures(const report::ReportDef& def)
{
    QHash<QString, QString> out;
    auto add = [&](const report::SummaryLine& s) {
        for (const report::TextTemplate* t : {&s.label.left, &s.label.center, &s.label.right}) {
            if (t->size() != 1) continue;
            const report::TextPart& p = t->first();
            const QString pattern = report::expandFormat(p.format);
            if (p.kind == report::TextPart::Field && !pattern.isEmpty() && !report::isDatePattern(pattern)) out.insert(p.text.toLower(), p.format);
        }
    };
    for (const report::GroupDef& g : def.groups)
        for (const report::SummaryLine& s : g.footer) add(s);
    for (const report::SummaryLine& s : def.totals) add(s);
    return out;
}

// The sums of the group and total lines: each field's count of lines that print its sum.
QHash<QString, int> sums(const report::ReportDef& def)
{
    QHash<QString, int> out;
    auto add = [&](const QVector<report::SummaryLine>& lines) {
        for (const report::SummaryLine& l : lines)
            for (const report::AggregateDef& a : l.aggregates)
                if (a.function.compare(QLatin1String("sum"), Qt::CaseInsensitive) == 0) ++out[a.field.toLower()];
    };
    add(def.totals);
    for (const report::GroupDef& g : def.groups) add(g.footer);
    return out;
}

// What one layout drew: the document's text items with their type sizes, and the texts a
// printer drew.
struct Drawn {
    QList<QPair<QString, double>> items;
    QStringList printed;

    // How many times the text was laid out at a legible size and drawn whole.
    int whole(const QString& text) const
    {
        int legible = 0;
        for (const auto& [t, size] : items)
            if (t == text && size >= kSmallest) ++legible;
        return std::min<int>(legible, int(printed.count(text)));
    }
    QString describe(const QString& text) const
    {
        QStringList sizes;
        for (const auto& [t, size] : items)
            if (t == text) sizes << QString::number(size);
        return QStringLiteral("laid out at [%1] points; the printer drew: %2").arg(sizes.join(QLatin1Char(' ')), printed.join(QStringLiteral(" | ")));
    }
};

class PrintedFiguresTest : public testsupport::DbTest {
protected:
    // Lays out one part of a template with `rows` (field -> SQL literal) as its data; the page
    // texts, headers and footers left out, the groups and totals kept only with `summaries`.
    Drawn layOut(const report::ReportDef& part, const report::ReportDef& main, const QList<QHash<QString, QString>>& rows, bool summaries,
                 const QString& pdfName)
    {
        auto def = std::make_shared<report::ReportDef>(part);
        def->page = main.page;
        def->fontFamily = main.fontFamily;
        def->fontSize = main.fontSize;
        def->reportHeader.clear();
        def->pageHeader.clear();
        def->pageFooter.clear();
        def->reportFooter.clear();
        def->subreports.clear();
        if (!summaries) {
            def->groups.clear();
            def->totals.clear();
        }
        QStringList fields;
        for (const report::ColumnDef& c : part.columns)
            if (!fields.contains(c.field.toLower())) fields << c.field.toLower();
        if (summaries)
            for (const QString& f : labelFields(part).keys())
                if (!fields.contains(f)) fields << f;
        QStringList selects;
        for (const auto& row : rows) {
            QStringList values;
            for (const QString& f : fields) values << QStringLiteral("%1 AS \"%2\"").arg(row.value(f, QStringLiteral("NULL")), f);
            selects << QStringLiteral("SELECT ") + values.join(QStringLiteral(", "));
        }
        def->sql = selects.join(QStringLiteral(" UNION ALL "));
        report::Report r(def);
        r.setConnection(&db());
        const QString shots = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
        if (!shots.isEmpty()) r.exportPdf(QDir(shots).filePath(pdfName + QStringLiteral(".pdf")));
        const report::Document& doc = r.document();
        Drawn out;
        for (int p = 0; p < doc.pages.size(); ++p) {
            for (const report::DrawItem& item : doc.pages[p].items)
                if (item.kind == report::DrawItem::Text) out.items << qMakePair(item.text, doc.fonts[item.font].size);
            // As a printer draws them: a text too wide for its cell is drawn cut.
            reporttest::TextRecorder device(600, doc.pageSize);
            QPainter painter(&device);
            report::paintPage(painter, doc, p);
            painter.end();
            for (const auto& d : device.drawn()) out.printed << d.text;
        }
        return out;
    }

    // The detail lines of one part: each figure column's widest figure, positive and negative.
    void checkDetails(const report::ReportDef& part, const report::ReportDef& main, const QString& name)
    {
        QList<QHash<QString, QString>> rows;
        QHash<QString, int> expected;   // figure text -> cells that print it
        QHash<QString, QString> kinds;
        QSet<QString> seen;
        for (bool negative : {false, true}) {
            QHash<QString, QString> row;
            for (const report::ColumnDef& c : part.columns) {
                const Kind k = kindOf(c);
                if (k == Kind::None) continue;
                const double v = widest(k, negative && canBeNegative(c));
                const QString field = c.field.toLower();
                row.insert(field, literal(v));
                const QString key = field + QLatin1Char('\n') + c.format + QLatin1Char('\n') + QString::number(negative);
                if (seen.contains(key)) continue;
                seen.insert(key);
                const QString text = report::formatValue(v, c.format);
                ++expected[text];
                kinds.insert(text, QStringLiteral("%1 (%2)").arg(c.field, QLatin1String(kindName(k))));
            }
            rows << row;
        }
        if (expected.isEmpty()) return;
        const Drawn drawn = layOut(part, main, rows, false, name + QStringLiteral("-lines"));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_GE(drawn.whole(it.key()), it.value())
                << kinds.value(it.key()).toStdString() << " \"" << it.key().toStdString() << "\": " << drawn.describe(it.key()).toStdString();
    }

    // The group and total lines of one part: every sum at the total, its lines' figures below it.
    void checkSummaries(const report::ReportDef& part, const report::ReportDef& main, const QString& name)
    {
        const QHash<QString, int> summed = sums(part);
        if (summed.isEmpty() && labelFigures(part).isEmpty()) return;
        QList<QHash<QString, QString>> rows{{}, {}};
        const QHash<QString, bool> labels = labelFields(part);
        for (auto it = labels.cbegin(); it != labels.cend(); ++it) {
            rows[0].insert(it.key(), it.value() ? literal(1.0) : literal(kLabelText));
            rows[1].insert(it.key(), it.value() ? literal(1.0) : literal(kLabelText));
        }
        QHash<QString, int> expected;
        QHash<QString, QString> fieldOf;
        const QHash<QString, QString> figures = labelFigures(part);
        for (auto it = figures.cbegin(); it != figures.cend(); ++it) {
            rows[0].insert(it.key(), literal(kTotal));
            rows[1].insert(it.key(), literal(kTotal));
            const QString text = report::formatValue(kTotal, it.value());
            if (!fieldOf.value(text).split(QLatin1Char(' ')).contains(it.key())) {
                ++expected[text];
                fieldOf[text] += it.key() + QLatin1Char(' ');
            }
        }
        for (const report::ColumnDef& c : part.columns) {
            const QString field = c.field.toLower();
            const Kind k = kindOf(c);
            if (summed.contains(field)) {
                // Two lines that add up to the total, neither of which prints it.
                rows[0].insert(field, literal(kTotal - 1));
                rows[1].insert(field, literal(1.0));
                const QString text = report::formatValue(kTotal, c.format);
                if (!fieldOf.contains(text) || !fieldOf.value(text).split(QLatin1Char(' ')).contains(c.field)) {
                    expected[text] += summed.value(field);
                    fieldOf[text] += c.field + QLatin1Char(' ');
                }
            } else if (k != Kind::None) {
                rows[0].insert(field, literal(widest(k, false)));
                rows[1].insert(field, literal(widest(k, false)));
            }
        }
        if (expected.isEmpty()) return;
        const Drawn drawn = layOut(part, main, rows, true, name + QStringLiteral("-totals"));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_GE(drawn.whole(it.key()), it.value())
                << "total of " << fieldOf.value(it.key()).toStdString() << "\"" << it.key().toStdString() << "\": " << drawn.describe(it.key()).toStdString();
    }
};

TEST_F(PrintedFiguresTest, EveryTemplatePrintsTheWidestFiguresWholeAndLegible)
{
    const QString folder = QDir(platform::programFolder()).filePath(QStringLiteral("Reports"));
    QStringList checked;
    for (QDirIterator it(folder, {QStringLiteral("*.rpt")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        std::shared_ptr<report::ReportDef> def;
        try {
            def = report::loadTemplate(path);
        } catch (const AppError& e) {
            ADD_FAILURE() << e.description().toStdString();
            continue;
        }
        QVector<std::shared_ptr<report::ReportDef>> parts{def};
        parts += def->subreports;
        for (const auto& part : parts) {
            SCOPED_TRACE((name + QLatin1Char(' ') + part->name).toStdString());
            const QString pdfName = QString(name).replace(QLatin1Char('/'), QLatin1Char('-')) + QLatin1Char('-') + part->name;
            try {
                checkDetails(*part, *def, pdfName);
                checkSummaries(*part, *def, pdfName);
            } catch (const AppError& e) {
                ADD_FAILURE() << e.description().toStdString();
            }
        }
        checked << name;
    }
    // The site folders and the documents are among those checked.
    for (const char* t : {"PO.rpt", "RRFormNew.rpt", "rptMRISReport.rpt", "rptStockCard.rpt", "rptStockListing.rpt", "QZ/RIV.rpt",
                          "PAWY/rptMonitor.rpt", "TOXY/rptMonitor.rpt", "ZOBAN/ReportInventoryMasterListBIR.rpt"})
        EXPECT_TRUE(checked.contains(QLatin1String(t))) << t;
}

} // namespace
