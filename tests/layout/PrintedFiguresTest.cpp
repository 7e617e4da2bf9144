// Every template's columns on paper hold the figures a hospital prints: a unit cost of four
// decimals above ten thousand, a quantity of three decimals in the thousands, and in a template
// that prints such costs, a quantity or amount in the millions in each column its totals add up. A detail value too wide for its cell is cut with
// "…", and a cut cost reads as another number. Each template (and sub-report) is laid out by the
// report engine with one line of those figures in place of its data, without its group and total
// lines (which never cut), and drawn as a printer draws it: the texts on the page are the headings
// and the line's own cells. With INVENTORY_SCREENSHOTS=<folder> each such line is also written
// there as a PDF file, for a person to look at.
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
#include <QPainter>
#include <QSet>
#include <QStringList>
#include <memory>

namespace {

constexpr double kCost = 12345.6789;
constexpr double kMillions = 1234567.89;
constexpr double kQuantity = 1234.125;

// A column shows a figure's fourth decimal when its format prints it.
bool showsFourDecimals(const report::ColumnDef& c)
{
    return !c.format.isEmpty() && !report::isDatePattern(report::expandFormat(c.format))
        && report::formatNumber(kCost, report::expandFormat(c.format)).contains(QLatin1String("6789"));
}

// The unit costs print their four decimals; the other columns that show them are quantities.
bool isUnitCost(const report::ColumnDef& c)
{
    for (const char* f : {"UnitCost", "ListCost", "NetCost", "AverageCost"})
        if (c.field.compare(QLatin1String(f), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QSet<QString> summedFields(const report::ReportDef& def)
{
    QSet<QString> out;
    auto add = [&](const QVector<report::SummaryLine>& lines) {
        for (const report::SummaryLine& l : lines)
            for (const report::AggregateDef& a : l.aggregates)
                if (a.function.compare(QLatin1String("sum"), Qt::CaseInsensitive) == 0) out.insert(a.field.toLower());
    };
    add(def.totals);
    for (const report::GroupDef& g : def.groups) add(g.footer);
    return out;
}

struct Figure {
    QString field;
    double value;
    QString printed;
};

class PrintedFiguresTest : public testsupport::DbTest {
protected:
    // The figures the detail line of one part of a template must print whole (none: the part
    // prints no four-decimal cost and no quantity with its decimals).
    static QList<Figure> figuresOf(const report::ReportDef& def)
    {
        QList<Figure> out;
        bool costs = false, quantities = false;
        for (const report::ColumnDef& c : def.columns) {
            costs = costs || (showsFourDecimals(c) && isUnitCost(c));
            quantities = quantities || (showsFourDecimals(c) && !isUnitCost(c));
        }
        if (!costs && !quantities) return out;
        const QSet<QString> summed = costs ? summedFields(def) : QSet<QString>();
        QSet<QString> seen;
        // Each column's figure its own (12,345.6789, 22,345.6789, ...; 1,234.125, 2,234.125, ...;
        // 2,234,567.89, 3,234,567.89, ...), so that one printed whole does not stand for another cut.
        double cost = kCost - 10000;
        double quantity = kQuantity - 1000;
        double millions = kMillions;
        for (const report::ColumnDef& c : def.columns) {
            if (seen.contains(c.field.toLower())) continue;
            const double value = showsFourDecimals(c) && isUnitCost(c)      ? (cost += 10000)
                                 : summed.contains(c.field.toLower())       ? (millions += 1000000)
                                 : showsFourDecimals(c)                      ? (quantity += 1000)
                                                                             : 0;
            if (value == 0) continue;
            seen.insert(c.field.toLower());
            out << Figure{c.field, value, report::formatValue(value, c.format)};
        }
        return out;
    }

    // The texts the engine lays out for one line holding the figures, the other cells empty.
    // With INVENTORY_SCREENSHOTS the line is also written there as a PDF file named `pdfName`.
    QStringList laidOut(const report::ReportDef& part, const report::ReportDef& main, const QList<Figure>& figures, const QString& pdfName)
    {
        auto def = std::make_shared<report::ReportDef>(part);
        def->page = main.page;
        def->fontFamily = main.fontFamily;
        def->fontSize = main.fontSize;
        def->reportHeader.clear();
        def->pageHeader.clear();
        def->pageFooter.clear();
        def->reportFooter.clear();
        def->groups.clear();
        def->totals.clear();
        def->subreports.clear();
        QStringList select;
        QSet<QString> seen;
        for (const report::ColumnDef& c : part.columns) {
            if (seen.contains(c.field.toLower())) continue;
            seen.insert(c.field.toLower());
            QString value = QStringLiteral("NULL");
            for (const Figure& f : figures)
                if (f.field.compare(c.field, Qt::CaseInsensitive) == 0) value = QString::number(f.value, 'f', 4);
            select << QStringLiteral("%1 AS \"%2\"").arg(value, c.field);
        }
        def->sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", "));
        report::Report r(def);
        r.setConnection(&db());
        const QString shots = qEnvironmentVariable("INVENTORY_SCREENSHOTS");
        if (!shots.isEmpty()) r.exportPdf(QDir(shots).filePath(pdfName + QStringLiteral(".pdf")));
        const report::Document& doc = r.document();
        // As a printer draws them: a text too wide for its cell is drawn cut.
        QStringList texts;
        for (int p = 0; p < doc.pages.size(); ++p) {
            reporttest::TextRecorder device(600, doc.pageSize);
            QPainter painter(&device);
            report::paintPage(painter, doc, p);
            painter.end();
            for (const auto& d : device.drawn()) texts << d.text;
        }
        return texts;
    }
};

TEST_F(PrintedFiguresTest, CostsAndQuantitiesWithTheirDecimalsAndTotalsInTheMillionsPrintWhole)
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
            const QList<Figure> figures = figuresOf(*part);
            if (figures.isEmpty()) continue;
            SCOPED_TRACE((name + QLatin1Char(' ') + part->name).toStdString());
            const QStringList texts = laidOut(*part, *def, figures, QString(name).replace(QLatin1Char('/'), QLatin1Char('-')) + QLatin1Char('-') + part->name);
            for (const Figure& f : figures)
                EXPECT_TRUE(texts.contains(f.printed)) << f.field.toStdString() << " " << f.printed.toStdString() << " printed as: "
                                                       << texts.join(QStringLiteral(" | ")).toStdString();
            checked << name;
        }
    }
    // The documents and reports named for their four-decimal costs are among those checked.
    for (const char* t : {"PO.rpt", "RRFormNew.rpt", "rptReturnByDocument.rpt", "StockCardReport.rpt", "rptStockListing.rpt", "RIV.rpt"})
        EXPECT_TRUE(checked.contains(QLatin1String(t))) << t;
}

} // namespace
