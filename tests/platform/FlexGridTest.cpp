/*
 * Exercises the grid, its model, the bound combo box and the entry-window key handling through
 * live widgets, checking texts, colours, signals and focus. Grid calls such as TextMatrix count
 * the header as row 0, while calls on gridModel() count data rows from 0, so with one fixed row
 * grid row r is model row r - 1; many checks below mix the two numberings. The combo tests look
 * rows up by key and by shown text. The key tests send events straight to widgets inside a shared
 * fixture window, which has to be shown and active before focus can be read back.
 */
#include "AppError.h"
#include "Currency.h"
#include "ui/DataCombo.h"
#include "ui/FlexGrid.h"
#include "ui/GridModel.h"
#include "ui/KeyPress.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <vector>

namespace {

using ui::FlexGrid;

// The text the view shows in a cell of the model.
QString shown(const FlexGrid& g, int modelRow, int col)
{
    // modelRow counts data rows, so with a fixed header row the cell TextMatrix(1, 0) is read here
    // as row 0. No role is passed, so data() answers for the display role.
    return g.gridModel()->data(g.gridModel()->index(modelRow, col)).toString();
}

// ---------------------------------------------------------------- FlexGrid

TEST(FlexGrid, RowZeroIsTheHeaderAndDataRowsFollow)
{
    FlexGrid g;
    // setRows counts the header too: 3 rows give the model 2, and TextMatrix row 2 is the last one
    // that exists.
    g.setCols(3);
    g.setRows(3);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.gridModel()->rowCount(), 2);   // two lines under the header
    g.setTextMatrix(0, 0, QStringLiteral("Code"));
    g.setTextMatrix(1, 0, QStringLiteral("100"));
    g.setTextMatrix(2, 2, QStringLiteral("x"));
    EXPECT_EQ(g.gridModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Code"));
    EXPECT_EQ(shown(g, 0, 0), QStringLiteral("100"));
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("Code"));
    EXPECT_EQ(g.TextMatrix(1, 1), QString());
    EXPECT_EQ(g.TextMatrix(2, 2), QStringLiteral("x"));
    // Outside the grid: the grid's error.
    for (auto rc : {std::pair{3, 0}, std::pair{0, 3}, std::pair{-1, 0}}) {
        // With 3 rows and 3 columns, row 3 and column 3 are each one past the end, and row -1 lies
        // before the header. ADD_FAILURE records a failure without throwing, so it can stand
        // inside the try; an exception of another type would not be caught here and would fail the
        // test too.
        try {
            g.TextMatrix(rc.first, rc.second);
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 381);
        }
    }
    EXPECT_THROW(g.setTextMatrix(5, 0, QString()), AppError);
    // With a fixed header row the count can't fall below 1, since the header itself is a row.
    EXPECT_THROW(g.setRows(0), AppError);
    g.setRows(1);   // the header alone
    EXPECT_EQ(g.Rows(), 1);
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("Code"));
}

TEST(FlexGrid, WithoutFixedRowEveryRowIsData)
{
    FlexGrid g;
    g.setCols(2);
    g.setRows(3);
    g.setTextMatrix(0, 0, QStringLiteral("head"));
    g.setTextMatrix(1, 0, QStringLiteral("one"));
    // Rows() stays 3 while the header turns into data: the model goes from 2 rows to 3, and the
    // text "head" moves from the header to model row 0. Grid row numbers therefore mean the same
    // before and after.
    g.setFixedRows(0);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("head"));
    EXPECT_EQ(shown(g, 0, 0), QStringLiteral("head"));
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("one"));
    // The way back: model row 0 becomes the header again with its text, and no line is lost.
    g.setFixedRows(1);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("head"));
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("one"));
}

TEST(FlexGrid, CurrentCellWidthsAndColours)
{
    FlexGrid g;
    g.setCols(4);
    g.setRows(4);
    EXPECT_EQ(g.Row(), 1);   // the first line when nothing is chosen
    g.setRow(3);
    g.setCol(2);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Col(), 2);
    // setText writes to the current cell, here row 3, column 2, as set just above.
    g.setText(QStringLiteral("here"));
    EXPECT_EQ(g.TextMatrix(3, 2), QStringLiteral("here"));
    int moved = 0;
    // Connected after the first moves, so the count covers just the step from row 3 to row 1,
    // which must signal once.
    QObject::connect(&g, &FlexGrid::RowColChange, [&] { ++moved; });
    g.setRow(1);
    EXPECT_EQ(moved, 1);

    g.setColWidth(1, 120);
    EXPECT_EQ(g.ColWidth(1), 120);
    // A width of 0 hides the column and reads back as 0; a later width above 0 shows it again.
    g.setColWidth(1, 0);
    EXPECT_EQ(g.ColWidth(1), 0);
    EXPECT_TRUE(g.isColumnHidden(1));
    g.setColWidth(1, 80);
    EXPECT_FALSE(g.isColumnHidden(1));
    // The pixel result depends on the screen, so it is not pinned to a number; it just has to be
    // above 0.
    EXPECT_GT(FlexGrid::twips(1440), 0);

    g.setCellBackColor(2, 1, Qt::yellow);
    g.setCellForeColor(2, 1, Qt::red);
    EXPECT_EQ(g.CellBackColor(2, 1), QColor(Qt::yellow));
    EXPECT_EQ(g.CellForeColor(2, 1), QColor(Qt::red));
    // An invalid QColor takes the cell's own colour back, and reading it then gives the palette's
    // Base rather than an invalid colour.
    g.setCellBackColor(2, 1, QColor());
    EXPECT_EQ(g.CellBackColor(2, 1), g.palette().color(QPalette::Base));
    g.setCellFontBold(1, 0, true);
    EXPECT_TRUE(g.CellFontBold(1, 0));
    g.setColAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    g.setTextMatrix(2, 3, QStringLiteral("1.00"));
    // Model row 1 is grid row 2, the cell written just before. The alignment was set on the
    // column, and the model reports it for the cell.
    EXPECT_EQ(g.gridModel()->data(g.gridModel()->index(1, 3), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
}

TEST(FlexGrid, ClearAddItemRemoveItemAndBind)
{
    FlexGrid g;
    g.setCols(3);
    g.setRows(2);
    g.setTextMatrix(0, 0, QStringLiteral("H"));
    g.setTextMatrix(1, 0, QStringLiteral("a"));
    g.setCellBackColor(1, 0, Qt::green);
    // Clear empties the header and data texts and the colours but keeps the size, so the next
    // AddItem lands after the blank line in row 1.
    g.Clear();
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Cols(), 3);
    EXPECT_EQ(g.TextMatrix(0, 0), QString());
    EXPECT_EQ(g.TextMatrix(1, 0), QString());
    EXPECT_EQ(g.CellBackColor(1, 0), g.palette().color(QPalette::Base));

    // Tabs part the cells. There are four pieces for three columns, so the line has more text than
    // the grid has room for. With no position given it goes to the end, as row 2.
    g.AddItem(QStringLiteral("x\ty\tz\textra"));
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("y"));
    // A position inserts before that row: "first" becomes row 1, the blank line row 2 and the x
    // line row 3.
    g.AddItem(QStringLiteral("first"), 1);
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("first"));
    EXPECT_EQ(g.TextMatrix(3, 2), QStringLiteral("z"));
    // Row 0 is the header, so no line can be put in its place.
    EXPECT_THROW(g.AddItem(QStringLiteral("h"), 0), AppError);
    // The lines move up: the blank one is now row 1 and the x line row 2. The second removal takes
    // the blank one, leaving the x line as the last data line.
    g.RemoveItem(1);
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 0), QStringLiteral("x"));
    g.RemoveItem(1);
    try {
        g.RemoveItem(1);   // the last line stays
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), 30015);
    }

    // The rows share one list of column names, and bind takes its captions from it when none are
    // given.
    auto names = std::make_shared<const QStringList>(QStringList{QStringLiteral("Code"), QStringLiteral("Name")});
    g.bind({db::Row(names, {QStringLiteral("1"), QStringLiteral("ONE")}), db::Row(names, {QStringLiteral("2"), QVariant()})});
    EXPECT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.Cols(), 2);
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("Name"));
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("ONE"));
    EXPECT_EQ(g.TextMatrix(2, 1), QString());
    // Binding no rows still leaves a data line: Rows() is 2, the header and one line, in keeping
    // with the rule that the last line can't be removed.
    g.bind({});
    EXPECT_EQ(g.Rows(), 2);
}

TEST(FlexGrid, FormatStringGivesCaptionsAndAlignments)
{
    FlexGrid g;
    g.setCols(5);
    g.setColWidth(4, 0);
    // A bar parts the columns, and a leading <, > or ^ sets left, right or centre alignment and is
    // left out of the caption. The space after "Code" is kept. Four pieces are given to five
    // columns, so column 4 is not named at all.
    g.setFormatString(QStringLiteral("<Code |<Supplier |>For Order|^Mark"));
    EXPECT_EQ(g.Cols(), 5);   // never lowered
    EXPECT_EQ(g.TextMatrix(0, 0), QStringLiteral("Code "));
    EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("For Order"));
    EXPECT_EQ(g.ColAlignment(2), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(g.ColAlignment(3), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(g.ColAlignment(0), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_GE(g.ColWidth(1), g.fontMetrics().horizontalAdvance(QStringLiteral("Supplier ")));
    EXPECT_EQ(g.ColWidth(4), 0);   // a hidden column stays hidden
    // Seven pieces for five columns: the grid grows to 7 to hold them.
    g.setFormatString(QStringLiteral("A|B|C|D|E|F|G"));
    EXPECT_EQ(g.Cols(), 7);
    g.setRows(3);
    g.setTextMatrix(2, 2, QStringLiteral("x"));
    g.setRedraw(false);
    EXPECT_FALSE(g.Redraw());
    g.setRedraw(true);
    EXPECT_TRUE(g.Redraw());
}

TEST(FlexGrid, FixedColumnsAreNotSelectable)
{
    FlexGrid g;
    g.setCols(3);
    g.setRows(3);
    g.setFixedCols(1);
    // Model columns are numbered as the grid's are, so the fixed column is index 0 and column 1 is
    // the first that can be selected.
    const ui::GridModel* m = g.gridModel();
    EXPECT_FALSE(m->flags(m->index(0, 0)) & Qt::ItemIsSelectable);
    EXPECT_TRUE(m->flags(m->index(0, 1)) & Qt::ItemIsSelectable);
    // Lines added after setFixedCols follow the same rule: model row 3 did not exist when the
    // column was fixed. Its cells there also have a background though none was set.
    g.setRows(5);
    EXPECT_FALSE(m->flags(m->index(3, 0)) & Qt::ItemIsSelectable);
    EXPECT_TRUE(m->data(m->index(3, 0), Qt::BackgroundRole).isValid());
}

TEST(FlexGrid, BoundRowsKeepTheirTypesAndSortByValue)
{
    FlexGrid g;
    auto names = std::make_shared<const QStringList>(QStringList{QStringLiteral("Code"), QStringLiteral("Cost"), QStringLiteral("Date")});
    // The Cost column mixes a double, a Currency and an int on purpose, so that sorting has to
    // compare across types. Currency keeps four decimals in its raw number: 1234567 reads as
    // 123.4567.
    g.bind({db::Row(names, {QStringLiteral("10"), 9.5, QDate(2026, 1, 31)}),
            db::Row(names, {QStringLiteral("9"), QVariant::fromValue(Currency::fromRaw(1234567)), QVariant()}),
            db::Row(names, {QStringLiteral("P1"), 100, QDate(2025, 12, 1)})});
    EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("9.5"));
    EXPECT_EQ(g.TextMatrix(2, 1), QStringLiteral("123.4567"));
    EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("2026-01-31"));
    EXPECT_EQ(g.TextMatrix(2, 2), QString());
    // CellValue hands back the typed value where TextMatrix gives the text.
    EXPECT_EQ(g.CellValue(3, 1).toInt(), 100);
    EXPECT_EQ(g.CellValue(2, 1).value<Currency>(), Currency::fromRaw(1234567));

    // Numbers by value (9.5 < 100 < 123.4567), not as texts; colours travel with their rows.
    g.setRowBackColor(3, Qt::yellow);
    // The order becomes 10 (9.5), P1 (100), 9 (123.4567); sorted as texts, "9.5" would come last.
    // P1 was row 3 when it was coloured and is row 2 now, so its yellow is looked for there.
    g.gridModel()->sort(1);
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("10"));
    EXPECT_EQ(g.TextMatrix(2, 0), QStringLiteral("P1"));
    EXPECT_EQ(g.CellBackColor(2, 2), QColor(Qt::yellow));
    EXPECT_EQ(g.TextMatrix(3, 0), QStringLiteral("9"));
    // Dates by date, the empty one first.
    g.gridModel()->sort(2);
    EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("9"));
    EXPECT_EQ(g.TextMatrix(2, 0), QStringLiteral("P1"));

    // Captions of the window's own, and a text written over a typed cell.
    g.bind({db::Row(names, {1, 2, QVariant()})}, {QStringLiteral("Item"), QStringLiteral("Unit Cost"), QStringLiteral("Expiry")});
    EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("Unit Cost"));
    // The written text replaces the number 2 as it stands: the cell now holds the string "2.00",
    // with its zeros, and not a number read from it.
    g.setTextMatrix(1, 1, QStringLiteral("2.00"));
    EXPECT_EQ(g.CellValue(1, 1).toString(), QStringLiteral("2.00"));
    EXPECT_THROW(g.CellValue(0, 1), AppError);   // the header is no data cell
}

TEST(FlexGrid, RowColourUnderCellColour)
{
    FlexGrid g;
    g.setCols(3);
    g.setRows(3);
    // The order of the calls decides: a row colour set after a cell colour wipes it, while a cell
    // colour set after the row colour lies over it.
    g.setCellBackColor(1, 2, Qt::green);
    g.setRowBackColor(1, QColor(255, 255, 192));   // the whole row: cells' own colours give way
    EXPECT_EQ(g.CellBackColor(1, 2), QColor(255, 255, 192));
    g.setCellBackColor(1, 0, Qt::red);
    EXPECT_EQ(g.CellBackColor(1, 0), QColor(Qt::red));
    EXPECT_EQ(g.CellBackColor(1, 1), QColor(255, 255, 192));
    EXPECT_EQ(g.CellBackColor(2, 1), g.palette().color(QPalette::Base));
    // Taking the cell's own colour back uncovers the row's colour; Base shows only where neither
    // is set, as in row 2.
    g.setCellBackColor(1, 0, QColor());
    EXPECT_EQ(g.CellBackColor(1, 0), QColor(255, 255, 192));
}

TEST(FlexGrid, MarksStayWithTheirCellsAndGoWhenTakenBack)
{
    FlexGrid g;
    g.setCols(4);
    g.setRows(4);
    ui::GridModel* m = g.gridModel();
    // Several marks in one row, each kept apart; taking one back leaves the others.
    m->setCellForeColor(0, 1, Qt::red);
    // Cell (0, 1) gets both a colour and bold, with marks on other cells set in between. Taking
    // its colour back must leave its bold, so the kinds of mark in one cell are independent.
    m->setCellBold(0, 2, true);
    m->setCellBackColor(0, 3, Qt::green);
    m->setCellBold(0, 1, true);
    m->setCellForeColor(0, 1, QColor());
    EXPECT_EQ(m->cellForeColor(0, 1), QColor());
    EXPECT_TRUE(m->cellBold(0, 1));
    EXPECT_TRUE(m->cellBold(0, 2));
    EXPECT_EQ(m->cellBackColor(0, 3), QColor(Qt::green));
    m->setCellBold(0, 2, false);
    EXPECT_FALSE(m->cellBold(0, 2));
    EXPECT_TRUE(m->cellBold(0, 1));
    // Marks move with their rows when a row is inserted or removed before them.
    m->setRowBackColor(2, Qt::yellow);
    // Grid row 1 is model row 0, so the new line pushes the bold cell from model row 0 to 1 and
    // the yellow row from 2 to 3.
    g.AddItem(QStringLiteral("new"), 1);
    EXPECT_TRUE(m->cellBold(1, 1));
    EXPECT_EQ(m->rowBackColor(3), QColor(Qt::yellow));
    EXPECT_EQ(m->rowBackColor(2), QColor());
    // Undoes that shift: the bold is back at model row 0, and nothing may stay behind at row 1.
    g.RemoveItem(1);
    EXPECT_TRUE(m->cellBold(0, 1));
    EXPECT_FALSE(m->cellBold(1, 1));
    // A column cut off takes its marks; grown again, it has none.
    g.setCols(3);
    g.setCols(4);
    EXPECT_EQ(m->cellBackColor(0, 3), QColor());
    EXPECT_TRUE(m->cellBold(0, 1));
    // The row's colour taken back leaves the cells' own marks; Clear takes every mark.
    m->setRowBackColor(2, QColor());
    EXPECT_EQ(m->rowBackColor(2), QColor());
    g.Clear();
    EXPECT_FALSE(m->cellBold(0, 1));
    // Without a mark the font role gives an invalid QVariant, which leaves the view to use its own
    // font.
    EXPECT_EQ(m->data(m->index(0, 1), Qt::FontRole), QVariant());
}

// Colouring several cells of a row at once leaves the marks cell-by-cell colouring leaves (the
// other marks of those cells kept, invalid colours taking the cells' own back), and the views
// hear of every cell coloured.
TEST(FlexGrid, CellsColouredTogetherAsOneByOne)
{
    // The columns skip 2, so a batch that painted the whole span from 1 to 4 would differ from the
    // one-by-one grid. Both ways make the same changes, and the one-by-one grid is the reference.
    const auto paint = [](ui::GridModel* m, bool together, const QColor& back, const QColor& fore) {
        const std::vector<int> cols{1, 3, 4};
        if (together) {
            m->setCellColors(0, cols, back, fore);
            return;
        }
        for (int c : cols) {
            m->setCellBackColor(0, c, back);
            m->setCellForeColor(0, c, fore);
        }
    };
    // The steps run one after another on the same two grids, so each starts from the marks the one
    // before left: the third has real colours to take back.
    const struct {
        const char* what;
        QColor back, fore;
    } steps[] = {{"both colours", Qt::yellow, Qt::blue}, {"another back", Qt::green, Qt::blue},
                 {"colours taken back", QColor(), QColor()}, {"a fore colour only", QColor(), Qt::red}};
    FlexGrid one, together;
    for (FlexGrid* g : {&one, &together}) {
        g->setCols(6);
        g->setRows(3);
        // Two marks the painting must not disturb: a bold on column 3, which is coloured, and a
        // grey on column 5, which is not.
        g->gridModel()->setCellBold(0, 3, true);
        g->gridModel()->setCellBackColor(0, 5, Qt::gray);
    }
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        QList<std::pair<QModelIndex, QModelIndex>> told;
        // Connected anew for each step and cut at its end, because the lambda writes to a list
        // that lives for one pass of the loop.
        const auto heard = QObject::connect(together.gridModel(), &QAbstractItemModel::dataChanged,
                                            [&told](const QModelIndex& a, const QModelIndex& b) { told.append({a, b}); });
        paint(one.gridModel(), false, step.back, step.fore);
        paint(together.gridModel(), true, step.back, step.fore);
        QObject::disconnect(heard);
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(together.gridModel()->cellBackColor(0, c), one.gridModel()->cellBackColor(0, c)) << c;
            EXPECT_EQ(together.gridModel()->cellForeColor(0, c), one.gridModel()->cellForeColor(0, c)) << c;
            // CellFontBold is the grid's call and counts the header, so row 1 here is the model
            // row 0 painted above.
            EXPECT_EQ(together.CellFontBold(1, c), one.CellFontBold(1, c)) << c;
        }
        // An ASSERT, since told.first() below needs an entry. The one signal must span columns 1
        // to 4; it may be wider, and it takes in column 2, which did not change.
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told.first().first.row(), 0);
        EXPECT_EQ(told.first().second.row(), 0);
        EXPECT_LE(told.first().first.column(), 1);
        EXPECT_GE(told.first().second.column(), 4);
    }
    // A column outside the grid is refused before any cell changes.
    EXPECT_THROW(together.gridModel()->setCellColors(0, {2, 6}, Qt::red, Qt::red), AppError);
    // Column 2 is valid and comes before the bad 6 in the list. It stays uncoloured only if the
    // whole list is checked before the first write.
    EXPECT_EQ(together.gridModel()->cellForeColor(0, 2), QColor());
}

// Marks given to many cells inside changeTogether are told to the views once, for the range of
// cells they touched, with every role changed; nested calls tell once, at the outer end.
TEST(FlexGrid, MarksChangedTogetherAreToldOnce)
{
    FlexGrid g;
    g.setCols(6);
    g.setRows(40);
    ui::GridModel* m = g.gridModel();
    struct Told {
        int top, left, bottom, right;
        QList<int> roles;
    };
    QList<Told> told;
    QObject::connect(m, &QAbstractItemModel::dataChanged, [&told](const QModelIndex& a, const QModelIndex& b, const QList<int>& roles) {
        told.append({a.row(), a.column(), b.row(), b.column(), roles});
    });
    // The told range is the smallest box round all the changes: rows 3 to 29 from the loop, column
    // 0 from the bold and column 4 from the colours. Rows 5 and 12 already lie inside it.
    m->changeTogether([&] {
        // The icons are null, yet setting them has to count as a change: nothing else here reaches
        // row 29 or brings in the decoration role.
        for (int r = 3; r < 30; ++r) m->setCellPicture(r, 1, QIcon());
        m->changeTogether([&] { m->setCellColors(12, {2, 4}, Qt::yellow, Qt::blue); });
        m->setCellBold(5, 0, true);
    });
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ((std::vector<int>{told[0].top, told[0].left, told[0].bottom, told[0].right}), (std::vector<int>{3, 0, 29, 4}));
    for (int role : {int(Qt::DecorationRole), int(Qt::BackgroundRole), int(Qt::ForegroundRole), int(Qt::FontRole)})
        EXPECT_TRUE(told[0].roles.contains(role)) << role;
    EXPECT_EQ(m->cellBackColor(12, 4), QColor(Qt::yellow));
    // Grid row 6 is model row 5, where the bold was set.
    EXPECT_TRUE(g.CellFontBold(6, 0));
    // Outside it each change is told at once; nothing changed, nothing told.
    told.clear();
    m->setCellBackColor(1, 1, Qt::red);
    // An empty group must send nothing, so the count stays at the one signal of the red cell.
    m->changeTogether([] {});
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0].top, 1);
}

// ---------------------------------------------------------------- DataCombo

db::Rows locations()
{
    auto names = std::make_shared<const QStringList>(QStringList{QStringLiteral("Location"), QStringLiteral("LocationID")});
    return {db::Row(names, {QStringLiteral("CENTRAL SUPPLY"), QStringLiteral("19")}),
            db::Row(names, {QStringLiteral("PHARMACY"), QStringLiteral("20")})};
}

TEST(DataCombo, BoundTextTextAndTag)
{
    ui::DataCombo box;
    // The second argument names the column shown and the third the column used as key. Filling the
    // list chooses nothing: both texts stay empty until a key or a name is set.
    box.setRowSource(locations(), QStringLiteral("Location"), QStringLiteral("LocationID"));
    EXPECT_EQ(box.ListCount(), 2);
    EXPECT_EQ(box.BoundText(), QString());
    EXPECT_EQ(box.Text(), QString());
    box.setBoundText(QStringLiteral("20"));
    EXPECT_EQ(box.Text(), QStringLiteral("PHARMACY"));
    EXPECT_EQ(box.selectedRecord()->text(QStringLiteral("LocationID")), QStringLiteral("20"));
    box.setBoundText(QStringLiteral("99"));   // not in the list: nothing chosen
    EXPECT_EQ(box.Text(), QString());
    EXPECT_EQ(box.BoundText(), QString());
    EXPECT_EQ(box.selectedRecord(), nullptr);
    // setText works from the shown name to the key, the other way round from setBoundText. Unlike
    // an unknown key, which empties the box, an unknown name is kept as typed and just has no key.
    box.setText(QStringLiteral("CENTRAL SUPPLY"));
    EXPECT_EQ(box.BoundText(), QStringLiteral("19"));
    box.setText(QStringLiteral("TYPED NAME"));   // typed text that names no row
    EXPECT_EQ(box.Text(), QStringLiteral("TYPED NAME"));
    EXPECT_EQ(box.BoundText(), QString());
    // Writes to the line edit directly, as typing would, without going through setText; BoundText
    // still has to find the row from the text.
    box.lineEdit()->setText(QStringLiteral("PHARMACY"));   // typed text that names a row
    EXPECT_EQ(box.BoundText(), QStringLiteral("20"));
    box.setTag(QStringLiteral("0"));
    EXPECT_EQ(box.Tag(), QStringLiteral("0"));
    // Entries whose keys came from elsewhere.
    box.setEntries({{QStringLiteral("REGULAR PURCHASE"), QStringLiteral("1")}, {QStringLiteral("DONATION"), QStringLiteral("4")}});
    box.setText(QStringLiteral("DONATION"));
    EXPECT_EQ(box.BoundText(), QStringLiteral("4"));
    // A missing column fails before the box changes.
    EXPECT_ANY_THROW(box.setRowSource(locations(), QStringLiteral("NoSuchColumn"), QString()));
    EXPECT_EQ(box.ListCount(), 2);
}

// ---------------------------------------------------------------- keys

void press(QWidget* w, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // sendEvent delivers at once, so handlers have run and focus has moved by the time this
    // returns. The release goes to the same widget even if the press moved the focus away.
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &up);
}

// A window with one control of each kind that treats Enter in its own way, in the order Enter
// walks through them. The controls are made without a parent; adding them to the window's layout
// makes them its children, and the window deletes them.
class EntryWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{first, combo, date, hidden, disabled, button, notes, last})
            layout->addWidget(w);
        combo->setEditable(true);
        // Hidden explicitly before the window is shown, so window.show() does not bring it up with
        // the other children.
        hidden->hide();
        disabled->setEnabled(false);
        window.show();
        // QApplication::focusWidget() answers for the active window, so without this focused()
        // could be null although a control has been given the focus.
        QApplication::setActiveWindow(&window);
        ui::installEntryKeys(&window);
    }
    QWidget* focused() const { return QApplication::focusWidget(); }

    QWidget window;
    QLineEdit* first = new QLineEdit;
    QComboBox* combo = new QComboBox;
    QDateEdit* date = new QDateEdit;
    QLineEdit* hidden = new QLineEdit;
    QLineEdit* disabled = new QLineEdit;
    QPushButton* button = new QPushButton(QStringLiteral("OK"));
    QTextEdit* notes = new QTextEdit;
    QLineEdit* last = new QLineEdit;
};

// Enter goes to the control's own handlers (key down, then key press) before the move-on, which
// follows unless a handler moved the focus itself; a control that keeps Enter is not moved on
// from, a date box too (it hands the key on to its parents).
TEST_F(EntryWindow, EnterReachesTheControlsHandlersBeforeTheMoveOn)
{
    struct Case {
        const char* what;
        bool keyDown;         // a key-down handler that takes Enter and sends the focus to `last`
        bool keyPressMoves;   // a key-press handler that sends the focus to `last`
        QWidget* at;
        // Written to the control's kKeepsEnter property before the key is sent.
        bool keeps;
        QWidget* expected;
        // The codes the key-press handler must have received: 13 for Enter, or nothing when the
        // key-down handler took the key first.
        QList<int> pressSeen;
    };
    const Case cases[] = {
        {"key press moves the focus", false, true, first, false, last, {13}},
        {"key press leaves it", false, false, first, false, combo, {13}},
        {"key down takes Enter", true, false, first, false, last, {}},
        {"a date box that keeps Enter", false, false, date, true, date, {13}},
        {"a box that keeps Enter", false, false, first, true, first, {13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QList<int> seen;
        c.at->setProperty(ui::kKeepsEnter, c.keeps);
        // Returning true means the key is taken: neither the key-press handler nor the move-on
        // follows. Returning false lets it go on.
        ui::onKeyDown(c.at, [&](QKeyEvent* e) {
            if (!c.keyDown || e->key() != Qt::Key_Return) return false;
            last->setFocus();
            return true;
        });
        ui::onKeyPress(c.at, [&](int& KeyAscii) {
            seen << KeyAscii;
            if (KeyAscii == 13 && c.keyPressMoves) last->setFocus();
        });
        c.at->setFocus();
        ASSERT_EQ(focused(), c.at);
        press(focused(), Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(focused(), c.expected);
        EXPECT_EQ(seen, c.pressSeen);
        // The controls serve several cases, `first` four of them, so the property is reset. The
        // handlers hold references to `seen` and `c`, which end with this pass, so ones that do
        // nothing are put in their place.
        c.at->setProperty(ui::kKeepsEnter, false);
        ui::onKeyDown(c.at, [](QKeyEvent*) { return false; });
        ui::onKeyPress(c.at, [](int&) {});
    }
}

TEST_F(EntryWindow, EnterMovesToTheNextFieldButNotOnAButton)
{
    first->setFocus();
    ASSERT_EQ(focused(), first);
    press(first, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(focused(), combo);
    // Key_Enter is the keypad's key and must act as Key_Return does.
    press(focused(), Qt::Key_Enter, QStringLiteral("\r"));
    EXPECT_EQ(focused(), date);
    press(focused(), Qt::Key_Return, QStringLiteral("\r"));   // hidden and disabled boxes are skipped
    EXPECT_EQ(focused(), button);
    press(button, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(focused(), button);
    notes->setFocus();
    press(notes, Qt::Key_Return, QStringLiteral("\r"));   // a multi-line text keeps its Enter
    EXPECT_EQ(focused(), notes);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("\n"));
    // Asked for in code, the move works even from a box that keeps its Enter. Passing true goes
    // backwards, from `last` to the notes.
    EXPECT_TRUE(ui::focusNextField(notes));
    EXPECT_EQ(focused(), last);
    EXPECT_TRUE(ui::focusNextField(last, true));
    EXPECT_EQ(focused(), notes);
}

TEST_F(EntryWindow, ApostropheIgnoredAndLettersUpperCased)
{
    first->setFocus();
    // Of the five keys the apostrophe is dropped, "a" and "ñ" are raised, and "B" and "1" pass as
    // they are, giving AB1Ñ. The ñ shows that upper-casing is not limited to the English letters.
    press(first, Qt::Key_A, QStringLiteral("a"));
    press(first, Qt::Key_Apostrophe, QStringLiteral("'"));
    press(first, Qt::Key_B, QStringLiteral("B"));
    press(first, Qt::Key_1, QStringLiteral("1"));
    press(first, Qt::Key_Ntilde, QStringLiteral("ñ"));
    EXPECT_EQ(first->text(), QStringLiteral("AB1Ñ"));
    combo->setFocus();
    // An editable combo holds the focus for its line edit and passes keys on to it, so sending the
    // key to the combo tests the typed text.
    press(focused(), Qt::Key_X, QStringLiteral("x"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("X"));
    // Password boxes keep what is typed.
    last->setEchoMode(QLineEdit::Password);
    last->setFocus();
    press(last, Qt::Key_Q, QStringLiteral("q"));
    EXPECT_EQ(last->text(), QStringLiteral("q"));
    // Shortcuts are not typed text.
    first->selectAll();
    press(first, Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
    EXPECT_EQ(first->text(), QStringLiteral("AB1Ñ"));
}

TEST_F(EntryWindow, ControlHandlersRunAfterTheWindowBehaviour)
{
    QList<int> seen;
    // A numeric box: only digits; the handler sees letters already upper-cased.
    ui::onKeyPress(first, [&](int& KeyAscii) {
        seen << KeyAscii;
        // Setting KeyAscii to 0 drops the key. Backspace (8) has to be let through by hand because
        // it reaches the handler like a character.
        if (KeyAscii != 8 && (KeyAscii < '0' || KeyAscii > '9')) KeyAscii = 0;
    });
    first->setFocus();
    press(first, Qt::Key_1, QStringLiteral("1"));
    press(first, Qt::Key_A, QStringLiteral("a"));
    press(first, Qt::Key_2, QStringLiteral("2"));
    press(first, Qt::Key_Backspace, QStringLiteral("\b"));
    // Enter reaches the handler first; a handler that drops it still moves on.
    press(first, Qt::Key_Return, QStringLiteral("\r"));
    // Traced: "1" is typed, "A" dropped, "2" makes "12", Backspace leaves "1". Enter is set to 0
    // as well, yet the focus still moves to the combo.
    EXPECT_EQ(first->text(), QStringLiteral("1"));
    EXPECT_EQ(seen, (QList<int>{'1', 'A', '2', 8, 13}));
    EXPECT_EQ(focused(), combo);
    // A handler may type another character.
    ui::onKeyPress(last, [](int& KeyAscii) { if (KeyAscii == ',') KeyAscii = '.'; });
    last->setFocus();
    press(last, Qt::Key_1, QStringLiteral("1"));
    press(last, Qt::Key_Comma, QStringLiteral(","));
    press(last, Qt::Key_5, QStringLiteral("5"));
    // The comma arrives as a point because the handler changed KeyAscii in place, and the changed
    // code is what gets typed.
    EXPECT_EQ(last->text(), QStringLiteral("1.5"));
}

TEST(KeyPress, HandlerWithoutEntryWindow)
{
    QWidget window;
    auto* box = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    // Compares with a small x, which matches only because installEntryKeys was not called for this
    // window; in an entry window the handler would be given 'X'.
    ui::onKeyPress(box, [](int& KeyAscii) { if (KeyAscii == 'x') KeyAscii = 0; });
    box->setFocus();
    press(box, Qt::Key_X, QStringLiteral("x"));
    press(box, Qt::Key_Y, QStringLiteral("y"));   // no upper-casing outside entry windows
    EXPECT_EQ(box->text(), QStringLiteral("y"));
}

} // namespace
