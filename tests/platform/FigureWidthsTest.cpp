// Figures are shown whole on the screen: a grid column holding figures grows to its widest figure
// (the width the window gives it the least it gets), and a box too narrow for its figure shows it
// in a smaller type; texts may still be cut.
#include "Currency.h"
#include "db/Table.h"
#include "support/ShownFigures.h"
#include "ui/FlexGrid.h"
#include "ui/Figures.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using ui::FlexGrid;

TEST(Figures, WhatReadsAsAFigure)
{
    const std::pair<const char*, bool> cases[] = {
        {"12,775,138.96", true}, {"5639335.5130000003", true}, {"-0.5", true}, {"(2.00)", true}, {".0789", true},
        {"12.5%", true}, {" 99999 ", true}, {"0", true}, {"+3", true},
        {"", false}, {"-", false}, {"N/A", false}, {"06/14/2024", false}, {"10:45", false}, {"1,", false},
        {"12.3.4", false}, {"PARACETAMOL 500MG", false}, {"1.2E+05", false}, {",5", false},
    };
    for (const auto& [text, figure] : cases) EXPECT_EQ(ui::isFigure(QString::fromLatin1(text)), figure) << text;
}

// The width a column needs for a text, as the grid draws cells.
int needed(const FlexGrid& g, const QString& text)
{
    const int margin = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    return g.fontMetrics().horizontalAdvance(text) + 2 * margin + (g.showGrid() ? 1 : 0);
}

// A column grown for a figure: wide enough, and not much wider.
void expectFits(int width, int needed)
{
    EXPECT_GE(width, needed);
    EXPECT_LE(width, needed + 3);
}

// A list read by column: a code, a long name and a figure, `rows` of them, the widest figure in
// the middle of the list.
db::Table listOf(int rows, double widest)
{
    db::Table t(QStringList{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Hidden")});
    for (int r = 0; r < rows; ++r) {
        const double amount = r == rows / 2 ? widest : 1.5 + r % 7;
        t.appendRow(QVariantList{QStringLiteral("C%1").arg(r), QStringLiteral("A NAME LONGER THAN ITS COLUMN, ROW %1").arg(r), amount, 123456789.0});
    }
    return t;
}

TEST(FlexGrid, AFigureColumnGrowsToItsWidestFigureAfterALoad)
{
    struct Case {
        const char* what;
        int rows;
        bool grouped;          // a formatter with grouping and two decimals
        int partWidth;         // the width the window gives the amount column
        bool setBeforeLoad;    // widths set before the rows are bound (else after)
    };
    const Case cases[] = {
        {"a short list, plain figures", 12, false, 40, false},
        {"a short list, grouped figures", 12, true, 40, false},
        {"a long list, plain figures", 3000, false, 40, false},
        {"a long list, grouped figures, widths set first", 3000, true, 40, true},
        {"a column wider than its figures keeps its width", 12, false, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FlexGrid g;
        g.resize(900, 300);
        const auto widths = [&] {
            if (g.Cols() < 4) g.setCols(4);
            g.setColWidth(0, 40);
            g.setColWidth(1, 60);
            g.setColWidth(2, c.partWidth);
            g.setColWidth(3, 0);
        };
        if (c.setBeforeLoad) widths();
        g.bind(listOf(c.rows, 12775138.9567), {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Hidden")});
        if (c.grouped)
            g.gridModel()->setFormatter(2, [](const QVariant& v) { return QLocale(QLocale::English).toString(v.toDouble(), 'f', 2); });
        if (!c.setBeforeLoad) widths();
        QApplication::processEvents();
        const QString widest = c.grouped ? QStringLiteral("12,775,138.96") : QStringLiteral("12775138.9567");
        EXPECT_EQ(g.TextMatrix(c.rows / 2 + 1, 2), widest);
        if (c.partWidth >= needed(g, widest)) EXPECT_EQ(g.ColWidth(2), c.partWidth);
        else expectFits(g.ColWidth(2), needed(g, widest));
        EXPECT_EQ(g.ColWidth(0), 40);   // codes are texts
        EXPECT_EQ(g.ColWidth(1), 60);   // a text may be cut
        EXPECT_EQ(g.ColWidth(3), 0);    // a hidden column stays hidden
    }
}

TEST(FlexGrid, AWidthGivenAfterTheLoadIsRaisedToTheFigures)
{
    FlexGrid g;
    g.resize(600, 200);
    g.bind(listOf(5, 99999.9999), {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Hidden")});
    QApplication::processEvents();
    g.setColWidth(2, 20);   // as a window's resize handler sets its widths again
    QApplication::processEvents();
    expectFits(g.ColWidth(2), needed(g, QStringLiteral("99999.9999")));
    const int grown = g.ColWidth(2);
    // Fewer decimals after another load: the column keeps what it has.
    g.bind(listOf(5, 7), {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Hidden")});
    QApplication::processEvents();
    EXPECT_EQ(g.ColWidth(2), grown);
}

TEST(FlexGrid, FiguresWrittenCellByCellGrowTheirColumn)
{
    // As an entry grid's lines are typed and worked out: texts and typed values alike.
    FlexGrid g;
    g.resize(600, 200);
    g.setCols(3);
    g.setRows(3);
    g.setFormatString(QStringLiteral("<Item|>Quantity|>Total"));
    for (int c = 0; c < 3; ++c) g.setColWidth(c, 50);
    QApplication::processEvents();
    g.setTextMatrix(1, 0, QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    g.setTextMatrix(1, 1, QStringLiteral("12,345.6789"));
    g.setCellValue(2, 2, QVariant::fromValue(Currency::fromString(QStringLiteral("5639335.513"))));
    QApplication::processEvents();
    EXPECT_EQ(g.ColWidth(0), 50);
    expectFits(g.ColWidth(1), needed(g, QStringLiteral("12,345.6789")));
    expectFits(g.ColWidth(2), needed(g, QStringLiteral("5639335.5130")));
    g.AddItem(QStringLiteral("GAUZE\t123,456,789.1234\t1"));
    QApplication::processEvents();
    expectFits(g.ColWidth(1), needed(g, QStringLiteral("123,456,789.1234")));
    // Every figure drawn whole.
    g.show();
    QApplication::processEvents();
    EXPECT_TRUE(testsupport::cutGridFigures(&g).isEmpty()) << testsupport::cutGridFigures(&g).join(QLatin1Char('\n')).toStdString();
}

TEST(FigureBox, AFigureTooWideForItsBoxIsShownInASmallerTypeATextIsNot)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(&window);
    layout->addWidget(box);
    const QFont own = box->font();
    const QString figure = QStringLiteral("12,775,138.96");
    // Room for the figure at three quarters of its width.
    box->setFixedWidth(QFontMetrics(own).horizontalAdvance(figure) * 3 / 4 + (box->width() - testsupport::boxRoom(box)));
    window.show();
    QApplication::processEvents();
    ui::keepFigureWhole(box);
    struct Step { QString text; bool smaller; };
    const Step steps[] = {
        {figure, true},
        {QStringLiteral("MEDICAL AND SURGICAL SUPPLIES"), false},   // a text may be cut
        {QStringLiteral("12.5"), false},
        {QStringLiteral("-5,639,335.51"), true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text.toStdString());
        box->setText(s.text);
        QApplication::processEvents();
        EXPECT_EQ(box->font().pointSizeF() < own.pointSizeF(), s.smaller);
        if (s.smaller) {
            EXPECT_GE(box->font().pointSizeF(), ui::kSmallestFigurePoints);
            EXPECT_TRUE(testsupport::cutFigureBoxes(&window).isEmpty()) << testsupport::cutFigureBoxes(&window).join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_EQ(box->font(), own);
        }
    }
    // Made wide enough, the box shows the figure in its own type again.
    box->setFixedWidth(box->width() * 2);
    QApplication::processEvents();
    EXPECT_EQ(box->font(), own);
}

} // namespace
