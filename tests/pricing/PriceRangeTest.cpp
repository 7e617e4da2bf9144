// The cost ranges: overlaps refused (adjacent, inside, enclosing, its own), the builder window,
// and the range window's rates saved with their log and the side's price rebuild.
#include "PricingFixture.h"
#include "pricing/frmBuildPriceRange.h"
#include "pricing/frmSocializePriceRange.h"
#include "server/procs/pricing/SellingPriceProcs.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QLocale>
#include <QMap>
#include <functional>
#include <optional>
#include <tuple>
#include <QTest>

using namespace pricingtest;

namespace {

// Checks the cost ranges at two levels: the save procedure called directly inside a transaction,
// and the two windows that edit the ranges and their rates per room class. The seed leaves a gap
// between two CSR ranges, so a test can fit a new range in or run into its neighbours. Window
// tests open a range from the list, change a box or a rate cell, queue the answers to the expected
// questions, save, and compare the message with the stored rows. Saving rates may be followed by a
// price rebuild, which has its own question. Much of the rest guards precision: lists and cells
// show two decimals while the tables keep more, and an untouched value must not be rounded by a
// save.
class PriceRangeTest : public PricingTest {
protected:
    // The gap from 100 to 199.99 is left free for the adjacent-range case. The item's average cost
    // of 50 falls into the first range, so the rates of that range decide its selling price when a
    // test rebuilds the prices.
    void SetUp() override
    {
        PricingTest::SetUp();
        range(false, "0", "99.99");
        range(false, "200", "299.99");
        insertRow(QStringLiteral("BUILD_FILE.TbCoRoomClass"), {{"RoomClassID", "1"}, {"RoomClass", "WARD"}, {"RoomRateMarkUp", 10.0}});
        insertRow(QStringLiteral("BUILD_FILE.TbCoRoomClass"), {{"RoomClassID", "2"}, {"RoomClass", "PRIVATE"}, {"RoomRateMarkUp", 20.0}});
        item("1", "GAUZE", {{"AverageCost", 50.0}});
        stock("2", "1");   // a CSR location
    }
    // The bounds are turned from text into Currency without passing through a double, so 99.99 is
    // stored exactly and the boundary cases are not blurred by binary rounding.
    void range(bool pharmacy, const char* min, const char* max)
    {
        insertRow(pharmacy ? QStringLiteral("tbinvPriceRangePH") : QStringLiteral("tbinvPriceRange"),
                  {{"Min", QVariant::fromValue(Currency::fromString(QLatin1String(min)))}, {"Max", QVariant::fromValue(Currency::fromString(QLatin1String(max)))}});
    }
    // Finds a range by its exact minimum, in the CSR table only. It stops matching once a test
    // changes that minimum, so such tests fetch the ID beforehand.
    qint64 idOf(const char* min)
    {
        return db().value(QStringLiteral("SELECT PriceID FROM tbinvPriceRange WHERE Min = :m"), {{QStringLiteral("m"), QVariant::fromValue(Currency::fromString(QLatin1String(min)))}})
            .toLongLong();
    }
    template <class W>
    std::unique_ptr<W> open(int itemType)
    {
        auto w = std::make_unique<W>();
        // The item type selects the side the window works on, so it has to be set before load();
        // the value 1 used in these tests gives the CSR titles and tables.
        w->ItemType = itemType;
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::setActiveWindow(w.get());
        return w;
    }
};

TEST_F(PriceRangeTest, OverlappingRangesAreRefused)
{
    struct Case { const char* name; const char* min; const char* max; const char* own; PriceRangeSave result; };
    // Both bounds belong to a range, so a new one starting at 99.99 already overlaps 0 to 99.99,
    // while 100 to 199.99 fits exactly between the neighbours. Where own is set, that range is the
    // one being changed and is not compared with itself: 210 to 290 lies inside 200 to 299.99 and
    // still passes.
    const Case cases[] = {
        {"adjacent below the second", "100", "199.99", nullptr, PriceRangeSave::Saved},
        {"touching the first's maximum", "99.99", "150", nullptr, PriceRangeSave::Overlaps},
        {"inside the second", "210", "220", nullptr, PriceRangeSave::Overlaps},
        {"enclosing the second", "150", "400", nullptr, PriceRangeSave::Overlaps},
        {"the second within its own span", "210", "290", "200", PriceRangeSave::Saved},
        {"minimum above maximum", "500", "400", nullptr, PriceRangeSave::MinAboveMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An ID of 0 stands for a new range. It is a plain variable and not a constant because the
        // procedure writes the new ID back into it, as the last check of this test relies on.
        qint64 id = c.own ? idOf(c.own) : 0;
        // Each case is rolled back, so every one of them meets just the two seeded ranges and not
        // a range saved by an earlier case.
        db::Transaction t(db());
        const PriceRangeSave result = sp_Inv_SavePriceRange(db(), false, id, Currency::fromString(QLatin1String(c.min)), Currency::fromString(QLatin1String(c.max)));
        EXPECT_EQ(int(result), int(c.result));
        t.rollback();
    }
    // The pharmacy table is a side of its own.
    qint64 id = 0;
    db::Transaction t(db());
    // 0 to 99 would collide with the CSR range 0 to 99.99, but the pharmacy flag sends it to the
    // other table, which is empty, and so it is saved.
    EXPECT_EQ(int(sp_Inv_SavePriceRange(db(), true, id, Currency(0), Currency(99))), int(PriceRangeSave::Saved));
    EXPECT_GT(id, 0);
}

// Works through the refusals in one entry, correcting one thing at a time, until the same entry is
// finally saved. That also shows that a refusal leaves the entry open for correction.
TEST_F(PriceRangeTest, TheBuilderAddsAndRefuses)
{
    auto w = open<frmBuildPriceRange>(1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Build Price Ranges - CSR"));
    // The list is headed by the table's columns.
    EXPECT_EQ(w->grdListing->TextMatrix(0, 1).trimmed(), QStringLiteral("Min"));
    EXPECT_EQ(w->grdListing->TextMatrix(0, 2).trimmed(), QStringLiteral("Max"));
    EXPECT_EQ(w->grdListing->TextMatrix(2, 1), QStringLiteral("200.00"));
    w->cmdOptions[0]->click();
    EXPECT_EQ(w->txtID->text(), QStringLiteral("NEW"));
    // 250 to 1,000 runs into the seeded range 200 to 299.99. The comma in the maximum is accepted,
    // so the refusal is about the overlap and not about the number's form.
    w->txtMin->setText(QStringLiteral("250"));
    w->txtMax->setText(QStringLiteral("1,000"));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Price range already exists! Please change Min and Max value. "));
    EXPECT_EQ(w->tabRange->currentIndex(), 1);
    // A minimum of 300 is clear of the range ending at 299.99, so the refusals that follow come
    // from the maximum alone: empty, negative, then 299, which is below the minimum.
    w->txtMin->setText(QStringLiteral("300"));
    w->txtMax->clear();
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Min and Max are required."));
    w->txtMax->setText(QStringLiteral("-3"));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Max must be a number from 0 to 999,999,999,999,999."));
    w->txtMax->setText(QStringLiteral("299"));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Min must not exceed Max."));
    w->txtMax->setText(QStringLiteral("1,000"));
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    EXPECT_EQ(w->tabRange->currentIndex(), 0);
    // The new range is listed third, after the two seeded ones, and its maximum is shown without
    // the comma it was typed with.
    EXPECT_EQ(w->grdListing->TextMatrix(3, 2), QStringLiteral("1000.00"));
    // Two seeded ranges and the saved one; the refused attempts left nothing behind, and the
    // pharmacy table was not touched.
    EXPECT_EQ(count(QStringLiteral("tbinvPriceRange")), 3);
    EXPECT_EQ(count(QStringLiteral("tbinvPriceRangePH")), 0);
}

// The bounds show "0.00" under any number format of the workstation: to the cent a half away from
// zero (300.005 is 300.01, 400.125 is 400.13), never grouped, with a point. Both lists show them
// so, and so do the boxes filled from a list: the range window's "MIN:" and "MAX:", the builder's
// Min and Max, whose untouched text saves the bound as stored.
TEST_F(PriceRangeTest, TheBoundsShowZeroPointZeroZeroUnderAnyNumberFormat)
{
    range(false, "300.0050", "400.1250");
    range(false, "1000", "12345.675");
    const QList<QStringList> expected{{QStringLiteral("300.01"), QStringLiteral("400.13")}, {QStringLiteral("1000.00"), QStringLiteral("12345.68")}};
    // The current default locale is captured before the loop changes it, and the destructor puts
    // it back even when an ASSERT leaves the test early. Without this, later tests would run under
    // the last format tried.
    const struct Restore {
        QLocale workstation;
        ~Restore() { QLocale::setDefault(workstation); }
    } restore;
    // German writes a comma for the decimal point and a point for grouping, so a text made with
    // the workstation's format would read 12.345,68 and not match.
    for (const QLocale& format : {QLocale(QLocale::C), QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(format.name().toStdString());
        // Set before the windows are opened, so that both fill their lists and boxes under this
        // format.
        QLocale::setDefault(format);
        // The two seeded ranges take rows 1 and 2 below the heading, so the ranges added in this
        // test are read from rows 3 and 4.
        const auto shown = [](const ui::FlexGrid* g) {
            return QList<QStringList>{{g->TextMatrix(3, 1), g->TextMatrix(3, 2)}, {g->TextMatrix(4, 1), g->TextMatrix(4, 2)}};
        };
        auto builder = open<frmBuildPriceRange>(1);
        EXPECT_EQ(shown(builder->grdListing), expected);
        builder->grdListing->setRow(4);
        builder->cmdOptions[1]->click();
        EXPECT_EQ((QStringList{builder->txtMin->text(), builder->txtMax->text()}), expected[1]);
        auto table = open<frmSocializePriceRange>(1);
        EXPECT_EQ(shown(table->grdListing), expected);
        table->grdListing->setRow(4);
        table->tabPrice->setCurrentIndex(1);
        EXPECT_EQ((QStringList{table->txtMax->text(), table->txtMin->text()}), expected[1]);   // the boxes labelled "MIN:" and "MAX:"
        table->tabPrice->setCurrentIndex(0);
        // The builder's bounds saved as the boxes show them, the maximum typed anew.
        builder->txtMax->setText(QStringLiteral("20000"));
        builder->cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
        EXPECT_EQ(builder->grdListing->TextMatrix(4, 2), QStringLiteral("20000.00"));
        const auto stored = db().row(QStringLiteral("SELECT Min, Max FROM tbinvPriceRange WHERE PriceID = :id"), {{QStringLiteral("id"), idOf("1000")}});
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->money(QStringLiteral("Min")), Currency(1000));
        EXPECT_EQ(stored->money(QStringLiteral("Max")), Currency(20000));
        // Puts the maximum back to 12345.675 for the next format, because the save above left it
        // at 20000 and the expected texts are the same in each round.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbinvPriceRange SET Max = 12345.675 WHERE PriceID = :id"), {{QStringLiteral("id"), idOf("1000")}});
    }
}

// Follows one save through all it writes: two rate rows, their log, and the price rebuilt for the
// stocked item after the Yes.
TEST_F(PriceRangeTest, TheRangeWindowSavesRatesLogAndPricesTogether)
{
    auto w = open<frmSocializePriceRange>(1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Price Table - CSR"));
    EXPECT_EQ(w->grdListing->TextMatrix(1, 2), QStringLiteral("99.99"));
    for (int col = 0; col < 3; ++col) EXPECT_TRUE(w->grdListing->ColAlignment(col) & Qt::AlignLeft) << col;
    // A double-click on a range opens its rates.
    w->grdListing->setRow(1);
    // The signal is emitted directly instead of simulating the mouse. The model counts data rows
    // from 0 while the grid counts its heading as row 0, so index 0 here is the same range as
    // setRow(1).
    emit w->grdListing->doubleClicked(w->grdListing->model()->index(0, 1));
    ASSERT_EQ(w->tabPrice->currentIndex(), 1);
    EXPECT_EQ(w->txtPriceID->text(), QString::number(idOf("0")));
    EXPECT_EQ(w->grdRoomRates->GetText(2, frmSocializePriceRange::colRoomClass), QStringLiteral("PRIVATE"));
    // A room class without a stored rate shows an empty cell, not 0.00, although the class itself
    // is listed.
    EXPECT_EQ(w->grdRoomRates->GetText(1, frmSocializePriceRange::colRate), QString());
    // SetText writes into the cell without opening an editor, so this covers the save alone;
    // typing through the editor has its own tests below.
    w->grdRoomRates->SetText(1, frmSocializePriceRange::colRate, QStringLiteral("20"));
    w->grdRoomRates->SetText(1, frmSocializePriceRange::colRate2, QStringLiteral("10"));
    w->grdRoomRates->SetText(2, frmSocializePriceRange::colRate, QStringLiteral("50"));
    ui.answer(ui::Answer::Yes);
    w->cmdSave->click();
    EXPECT_EQ(ui.messages().at(0).text, QStringLiteral("Update prices on all CSR Pricing locations?"));
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    EXPECT_EQ(w->tabPrice->currentIndex(), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvPriceRangeRate")), 2);
    // One log row is expected because only PRIVATE was left without a second rate, and the empty
    // cell is logged as 0. WARD's second rate is 10.
    EXPECT_EQ(count(QStringLiteral("tbInvPriceRangeRate_logs"), QStringLiteral("UserID = 'TESTER' AND RoomRateMarkUp2 = 0")), 1);
    // 50 x 1.20 x 1.10: the mark-ups compound.
    EXPECT_EQ(db().row(QStringLiteral("SELECT SellingPriceIn FROM tbInvSocialize WHERE LocationID = '2' AND RoomClassID = '1'"))
                  ->money(QStringLiteral("SellingPriceIn")),
              Currency(66));
}

// A rate typed into the rate grid's editor and not yet left reaches the save when Save is clicked
// by its key (the editor keeps the focus).
TEST_F(PriceRangeTest, ARateTypedWithoutEnterIsSaved)
{
    auto w = open<frmSocializePriceRange>(1);
    w->grdListing->setRow(1);
    emit w->grdListing->doubleClicked(w->grdListing->model()->index(0, 1));
    ASSERT_EQ(w->tabPrice->currentIndex(), 1);
    ui::FlexGrid* grid = w->grdRoomRates->grid();
    // The click is sent to the viewport because visualRect gives positions in the viewport's
    // coordinates. A single click on the cell is enough to open its editor, which the next line
    // confirms.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, frmSocializePriceRange::colRate)).center());
    ASSERT_TRUE(w->grdRoomRates->isEditing());
    QTest::keyClicks(w->grdRoomRates->editor(), QStringLiteral("20"));
    // Answers the rebuild question with No; only the stored rate matters here.
    ui.answer(ui::Answer::No);
    // click() does not move the focus, so the editor is still open when the save begins. The save
    // itself has to take the typed 20 into the cell, or it would be lost.
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT RoomRateMarkUp FROM tbInvPriceRangeRate WHERE RoomClassID = '1'")).toDouble(), 20);
}

// A loaded rate is saved as loaded, whatever two decimals its cell shows, while the user leaves it
// alone (passing through its cell included); a typed rate is saved as its cell shows it, both
// bounds of a half rounded to the even neighbour as the cell rounds it.
TEST_F(PriceRangeTest, RatesAreSavedAsLoadedOrAsTheirTypedCellShows)
{
    const qint64 id = idOf("0");
    {
        const auto seed = seeding();
        // All four rates have more decimals than a cell shows, so a rate saved from its displayed
        // text would differ from the loaded one.
        insertRow(QStringLiteral("tbInvPriceRangeRate"), {{"PriceID", id}, {"RoomClassID", "1"}, {"RoomRateMarkUp", 12.345}, {"RoomRateMarkUp2", 0.125}});
        insertRow(QStringLiteral("tbInvPriceRangeRate"), {{"PriceID", id}, {"RoomClassID", "2"}, {"RoomRateMarkUp", 3.3333}, {"RoomRateMarkUp2", 4.4444}});
    }
    auto w = open<frmSocializePriceRange>(1);
    w->grdListing->setRow(1);
    emit w->grdListing->doubleClicked(w->grdListing->model()->index(0, 1));
    ASSERT_EQ(w->tabPrice->currentIndex(), 1);
    // The expected text is built with the current locale because the cells follow it. 12.345 is
    // shown as 12.34, as the half goes to the even digit.
    EXPECT_EQ(w->grdRoomRates->GetText(1, frmSocializePriceRange::colRate), QLocale().toString(12.34, 'f', 2));
    ui::FlexGrid* grid = w->grdRoomRates->grid();
    struct Case {
        int row;
        int col;
        const char* typed;   // nullptr: the cell's editor opened and left with Enter
        double shown;
    };
    // 0.125 is typed over a loaded 0.125 and must still be stored as 0.12, because typing makes
    // the cell's text count even when the number is the same. 7.125 goes down to 7.12 and 7.135 up
    // to 7.14, each to the even digit. The first row opens the editor and types nothing.
    const Case cases[] = {
        {1, frmSocializePriceRange::colRate, nullptr, 12.34},
        {1, frmSocializePriceRange::colRate2, "0.125", 0.12},
        {2, frmSocializePriceRange::colRate, "7.125", 7.12},
        {2, frmSocializePriceRange::colRate2, "7.135", 7.14},
    };
    for (const Case& c : cases) {
        // The case rows count the heading as row 0, as GetText does, while the model starts at the
        // first data row; hence the minus one.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(c.row - 1, c.col)).center());
        ASSERT_TRUE(w->grdRoomRates->isEditing());
        if (c.typed) QTest::keyClicks(w->grdRoomRates->editor(), QLatin1String(c.typed));
        QTest::keyClick(w->grdRoomRates->editor(), Qt::Key_Return);
        EXPECT_EQ(w->grdRoomRates->GetText(c.row, c.col), QLocale().toString(c.shown, 'f', 2)) << c.row << " " << c.col;
    }
    ui.answer(ui::Answer::No);
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    // A column name cannot be bound as a parameter, so it is put into the statement's text, while
    // the room class is bound as usual.
    const auto stored = [this](const char* roomClass, const char* column) {
        return db().value(QStringLiteral("SELECT %1 FROM tbInvPriceRangeRate WHERE RoomClassID = :c").arg(QLatin1String(column)),
                          {{QStringLiteral("c"), QLatin1String(roomClass)}}).toDouble();
    };
    EXPECT_DOUBLE_EQ(stored("1", "RoomRateMarkUp"), 12.345) << "passed through, not typed";
    EXPECT_DOUBLE_EQ(stored("1", "RoomRateMarkUp2"), 0.12);
    EXPECT_DOUBLE_EQ(stored("2", "RoomRateMarkUp"), 7.12);
    EXPECT_DOUBLE_EQ(stored("2", "RoomRateMarkUp2"), 7.14);
}

// A rate typed over a loaded one and left in the grid's editor, then saved by a click on Save or by
// the close box's Yes: both end the cell's editing first, so the rate stored is the two decimals its
// cell shows, either way.
TEST_F(PriceRangeTest, YesToSaveChangesStoresTheRateTypedInTheEditorAsSaveDoes)
{
    const qint64 id = idOf("0");
    // Both rounds do the same typing and differ only in how the save is started, so one set of
    // expected values serves both.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "close box, Yes" : "Save");
        {
            const auto seed = seeding();
            // Removes the rates saved by the round before, so each round starts again from 12.345
            // and 0.125.
            db().exec(QStringLiteral("DELETE FROM tbInvPriceRangeRate"));
            insertRow(QStringLiteral("tbInvPriceRangeRate"), {{"PriceID", id}, {"RoomClassID", "1"}, {"RoomRateMarkUp", 12.345}, {"RoomRateMarkUp2", 0.125}});
        }
        ui.clear();
        auto w = open<frmSocializePriceRange>(1);
        w->grdListing->setRow(1);
        emit w->grdListing->doubleClicked(w->grdListing->model()->index(0, 1));
        ASSERT_EQ(w->tabPrice->currentIndex(), 1);
        ui::FlexGrid* grid = w->grdRoomRates->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, frmSocializePriceRange::colRate)).center());
        ASSERT_TRUE(w->grdRoomRates->isEditing());
        // The loaded text is selected so that the keys replace it; otherwise 7.125 could be added
        // to the digits already in the editor.
        w->grdRoomRates->editor()->selectAll();
        QTest::keyClicks(w->grdRoomRates->editor(), QStringLiteral("7.125"));
        if (yes) {
            // The answers are used in the order they are queued: the first goes to "Save changes?"
            // and the second to the rebuild question that the save itself raises.
            ui.answer(ui::Answer::Yes);
            ui.answer(ui::Answer::No);   // the prices stay
            w->close();
        } else {
            ui.answer(ui::Answer::No);   // the prices stay
            QTest::mouseClick(w->cmdSave, Qt::LeftButton);
        }
        QApplication::processEvents();
        EXPECT_EQ(ui.last().text, QStringLiteral("DONE.")) << ui.texts().join(QLatin1Char('|')).toStdString();
        // Only the close box ends with the window gone; a plain save leaves it open.
        EXPECT_EQ(w->isVisible(), !yes);
        EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT RoomRateMarkUp FROM tbInvPriceRangeRate WHERE RoomClassID = '1'")).toDouble(), 7.12);
        // The second rate was not typed, so its three decimals survive even though the
        // neighbouring cell of the same room class was changed.
        EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT RoomRateMarkUp2 FROM tbInvPriceRangeRate WHERE RoomClassID = '1'")).toDouble(), 0.125);
    }
}

// A range and rates added new, with more decimals than the lists show, are kept as saved when
// they are opened again and something else of theirs is changed.
TEST_F(PriceRangeTest, WhatIsAddedNewKeepsItsValuesWhenOpenedAgain)
{
    {
        auto w = open<frmBuildPriceRange>(1);
        w->cmdOptions[0]->click();
        w->txtMin->setText(QStringLiteral("300.1234"));
        w->txtMax->setText(QStringLiteral("399.9876"));
        w->cmdSave->click();
        ASSERT_EQ(ui.last().text, QStringLiteral("DONE."));
    }
    {
        auto w = open<frmBuildPriceRange>(1);
        // The list shows 300.12 for a minimum of 300.1234. Changing only the maximum must not save
        // that shortened text as the minimum, which the check on bound("Min") confirms.
        ASSERT_EQ(w->grdListing->TextMatrix(3, 1), QStringLiteral("300.12"));
        w->grdListing->setRow(3);
        w->cmdOptions[1]->click();
        w->txtMax->setText(QStringLiteral("400"));
        w->cmdSave->click();
        ASSERT_EQ(ui.last().text, QStringLiteral("DONE."));
    }
    // Takes the range with the highest ID as the one added last, which spares a lookup by a
    // minimum whose stored value is the very thing under test.
    const auto bound = [this](const char* column) {
        return db().row(QStringLiteral("SELECT %1 FROM tbinvPriceRange WHERE PriceID = (SELECT MAX(PriceID) FROM tbinvPriceRange)")
                            .arg(QLatin1String(column)))
            ->money(QLatin1String(column));
    };
    EXPECT_EQ(bound("Min"), Currency::fromString(QStringLiteral("300.1234")));
    EXPECT_EQ(bound("Max"), Currency(400));

    // The second range has no rates yet: one typed, saved, then another added beside it.
    const auto typeRate = [](frmSocializePriceRange& w, int row, int col, const QString& text) {
        ui::FlexGrid* grid = w.grdRoomRates->grid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row - 1, col)).center());
        ASSERT_TRUE(w.grdRoomRates->isEditing());
        QTest::keyClicks(w.grdRoomRates->editor(), text);
        QTest::keyClick(w.grdRoomRates->editor(), Qt::Key_Return);
    };
    // The first round stores a first rate for WARD and the second a second rate for PRIVATE, each
    // in a new window. The second save must keep what the first one stored. The casts to int give
    // both tuples the same type, which the braced list needs.
    for (const auto& [row, col, text] : {std::tuple{1, int(frmSocializePriceRange::colRate), "7.125"},
                                         std::tuple{2, int(frmSocializePriceRange::colRate2), "5"}}) {
        auto w = open<frmSocializePriceRange>(1);
        w->grdListing->setRow(2);
        // The range starting at 200 is grid row 2 and therefore model row 1; the ID check on the
        // next line makes sure that the right range was opened.
        emit w->grdListing->doubleClicked(w->grdListing->model()->index(1, 1));
        ASSERT_EQ(w->txtPriceID->text(), QString::number(idOf("200")));
        typeRate(*w, row, col, QLatin1String(text));
        ui.answer(ui::Answer::No);
        w->cmdSave->click();
        ASSERT_EQ(ui.last().text, QStringLiteral("DONE."));
    }
    const auto rate = [this](const char* roomClass, const char* column) {
        return db().value(QStringLiteral("SELECT %1 FROM tbInvPriceRangeRate WHERE PriceID = :id AND RoomClassID = :c").arg(QLatin1String(column)),
                          {{QStringLiteral("id"), idOf("200")}, {QStringLiteral("c"), QLatin1String(roomClass)}})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(rate("1", "RoomRateMarkUp"), 7.12);   // as its cell showed it
    EXPECT_DOUBLE_EQ(rate("2", "RoomRateMarkUp2"), 5);
    // PRIVATE was given only a second rate; its empty first rate is stored as 0.
    EXPECT_DOUBLE_EQ(rate("2", "RoomRateMarkUp"), 0);

    // Each opened again and saved unchanged: nothing moves.
    const auto all = [&] {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT PriceID, Min, Max FROM tbinvPriceRange ORDER BY PriceID")))
            out << r.text(QStringLiteral("PriceID")) + QLatin1Char(' ') + r.money(QStringLiteral("Min")).toString() + QLatin1Char(' ')
                    + r.money(QStringLiteral("Max")).toString();
        for (const db::Row& r : db().rows(QStringLiteral("SELECT PriceID, RoomClassID, RoomRateMarkUp, RoomRateMarkUp2 FROM tbInvPriceRangeRate "
                                                         "ORDER BY PriceID, RoomClassID")))
            out << r.text(QStringLiteral("PriceID")) + QLatin1Char(' ') + r.text(QStringLiteral("RoomClassID")) + QLatin1Char(' ')
                    + QString::number(r.number(QStringLiteral("RoomRateMarkUp")), 'g', 17) + QLatin1Char(' ')
                    + QString::number(r.number(QStringLiteral("RoomRateMarkUp2")), 'g', 17);
        return out;
    };
    const QStringList saved = all();
    {
        auto w = open<frmBuildPriceRange>(1);
        w->grdListing->setRow(3);
        w->cmdOptions[1]->click();
        // Nothing was edited, yet the save goes through and says DONE. It writes the range again,
        // so a bound taken from its rounded display would show in the second snapshot.
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    }
    {
        auto w = open<frmSocializePriceRange>(1);
        w->grdListing->setRow(2);
        emit w->grdListing->doubleClicked(w->grdListing->model()->index(1, 1));
        ASSERT_EQ(w->txtPriceID->text(), QString::number(idOf("200")));
        ui.answer(ui::Answer::No);
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    }
    EXPECT_EQ(all(), saved);
}

TEST_F(PriceRangeTest, ASaveOverAnotherWorkstationsChangeWritesNothingAndKeepsWhatWasTyped)
{
    auto changed = [](const char* record) {
        return QStringLiteral("This %1 was changed on another workstation. Nothing was saved; open it again to see the change.")
            .arg(QLatin1String(record));
    };
    // Reads the maximum by way of the range's minimum, which neither window changes in this test.
    auto maxOf = [&](const char* min) {
        return db().row(QStringLiteral("SELECT Max FROM tbinvPriceRange WHERE PriceID = :id"), {{QStringLiteral("id"), idOf(min)}})
            ->money(QStringLiteral("Max"));
    };
    // The builder: two windows change the first range's maximum.
    auto a = open<frmBuildPriceRange>(1);
    auto b = open<frmBuildPriceRange>(1);
    // Both builders open the same range before either one saves, so the second holds the old
    // maximum when its turn comes.
    for (frmBuildPriceRange* w : {a.get(), b.get()}) {
        w->grdListing->setRow(1);
        w->cmdOptions[1]->click();
        ASSERT_EQ(w->tabRange->currentIndex(), 1);
    }
    a->txtMax->setText(QStringLiteral("150"));
    a->cmdSave->click();
    ASSERT_EQ(ui.last().text, QStringLiteral("DONE."));
    // 120 would be a valid maximum, well below the next range at 200, so the refusal can only come
    // from the other window's change.
    b->txtMax->setText(QStringLiteral("120"));
    b->cmdSave->click();
    EXPECT_EQ(ui.last().text, changed("price range"));
    EXPECT_EQ(maxOf("0"), Currency(150));
    EXPECT_EQ(b->tabRange->currentIndex(), 1);
    EXPECT_EQ(b->txtMax->text(), QStringLiteral("120"));

    // The price table: two windows change the first range's rates.
    auto rates = [](frmSocializePriceRange& w) {
        w.grdListing->setRow(1);
        emit w.grdListing->doubleClicked(w.grdListing->model()->index(0, 1));
        ASSERT_EQ(w.tabPrice->currentIndex(), 1);
    };
    auto first = open<frmSocializePriceRange>(1);
    auto second = open<frmSocializePriceRange>(1);
    rates(*first);
    rates(*second);
    first->grdRoomRates->SetText(1, frmSocializePriceRange::colRate, QStringLiteral("20"));
    ui.answer(ui::Answer::No);
    first->cmdSave->click();
    ASSERT_EQ(ui.last().text, QStringLiteral("DONE."));
    // The two windows edit different room classes and the second is still refused: the rates of a
    // range are guarded together, not row by row.
    second->grdRoomRates->SetText(2, frmSocializePriceRange::colRate, QStringLiteral("50"));
    // No answer is queued for the second save, and the messages are cleared so that the check
    // below sees the refusal alone, with no rebuild question before it.
    ui.clear();
    second->cmdSave->click();
    // Refused before the question whether to rebuild the prices.
    EXPECT_EQ(ui.texts(), QStringList{changed("price table")});
    EXPECT_EQ(db().value(QStringLiteral("SELECT RoomRateMarkUp FROM tbInvPriceRangeRate WHERE RoomClassID = '1'")).toDouble(), 20);
    // The first save also wrote a row for PRIVATE with 0, and the refused 50 did not replace it.
    EXPECT_EQ(db().value(QStringLiteral("SELECT RoomRateMarkUp FROM tbInvPriceRangeRate WHERE RoomClassID = '2'")).toDouble(), 0);
    EXPECT_EQ(second->tabPrice->currentIndex(), 1);
    EXPECT_EQ(second->grdRoomRates->GetText(2, frmSocializePriceRange::colRate), QStringLiteral("50"));

    // Opened again, the rates show the first save and the second one keeps them.
    second->cmdCancel->click();
    rates(*second);
    EXPECT_EQ(second->grdRoomRates->GetText(1, frmSocializePriceRange::colRate), QStringLiteral("20.00"));
    second->grdRoomRates->SetText(2, frmSocializePriceRange::colRate, QStringLiteral("50"));
    ui.answer(ui::Answer::No);
    second->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    EXPECT_EQ(db().value(QStringLiteral("SELECT RoomRateMarkUp FROM tbInvPriceRangeRate WHERE RoomClassID = '1'")).toDouble(), 20);
    EXPECT_EQ(db().value(QStringLiteral("SELECT RoomRateMarkUp FROM tbInvPriceRangeRate WHERE RoomClassID = '2'")).toDouble(), 50);
}

// The rates are saved before the question whether to rebuild; a rebuild that fails then keeps no
// price, and the rates stay saved (another save goes through at their new version).
TEST_F(PriceRangeTest, AFailedRebuildKeepsTheSavedRatesAndNoPrice)
{
    auto w = open<frmSocializePriceRange>(1);
    w->grdListing->setRow(1);
    // Opens the rates by switching to the tab, which takes the list's current row just as the
    // double-click does in the other tests.
    w->tabPrice->setCurrentIndex(1);
    w->grdRoomRates->SetText(1, frmSocializePriceRange::colRate, QStringLiteral("20"));
    ui.answer(ui::Answer::Yes);
    {
        // The rebuild's last statement, its log, fails.
        FailingInsert fails(db(), QStringLiteral("tbinvSocializePriceChangeLog"));
        w->cmdSave->click();
    }
    EXPECT_EQ(ui.messages().at(0).text, QStringLiteral("Update prices on all CSR Pricing locations?"));
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_EQ(count(QStringLiteral("tbInvPriceRangeRate"), QStringLiteral("RoomRateMarkUp = 20")), 1);
    // One log row for each of the two room classes, although only one rate was filled in.
    EXPECT_EQ(count(QStringLiteral("tbInvPriceRangeRate_logs")), 2);
    // The prices had been worked out before the log failed, so an empty table shows that the
    // rebuild is undone as a whole and not left half done.
    EXPECT_EQ(count(QStringLiteral("tbInvSocialize")), 0);
    EXPECT_EQ(w->tabPrice->currentIndex(), 1);
    EXPECT_EQ(w->grdRoomRates->GetText(1, frmSocializePriceRange::colRate), QStringLiteral("20"));
    ui.clear();
    ui.answer(ui::Answer::Yes);
    // Repeats the save in the same window without opening the range again. It would be refused as
    // outdated if the window had not taken over the version left by its first save.
    w->cmdSave->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
    EXPECT_GT(count(QStringLiteral("tbInvSocialize")), 0);
}

// Ranges and rates with the most decimals their columns keep, one value changed in a window and
// saved: every other stored value is written back as it was.
TEST_F(PriceRangeTest, ASaveWritesBackWhatWasNotChanged)
{
    // Fetched before the loop, because the seeding sets this range's minimum to 0.0001 and a
    // lookup by 0 would then find nothing.
    const qint64 first = idOf("0");
    // Flattens both tables into one map, with keys such as "1 Max" for a bound and "1 2
    // RoomRateMarkUp2" for a rate, so that a case can name the one value it changes and all others
    // are compared as well.
    auto stored = [&] {
        QMap<QString, QString> out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT PriceID, Min, Max FROM tbinvPriceRange")))
            for (const char* column : {"Min", "Max"})
                out.insert(QStringLiteral("%1 %2").arg(r.int64(QStringLiteral("PriceID"))).arg(QLatin1String(column)),
                           r.money(QLatin1String(column)).toString());
        for (const db::Row& r : db().rows(QStringLiteral("SELECT PriceID, RoomClassID, RoomRateMarkUp, RoomRateMarkUp2 FROM tbInvPriceRangeRate")))
            for (const char* column : {"RoomRateMarkUp", "RoomRateMarkUp2"})
                out.insert(QStringLiteral("%1 %2 %3").arg(r.int64(QStringLiteral("PriceID"))).arg(r.text(QStringLiteral("RoomClassID")), QLatin1String(column)),
                           QString::number(r.number(QLatin1String(column)), 'g', 17));
        return out;
    };
    auto rates = [](frmSocializePriceRange& w) {
        w.grdListing->setRow(1);
        emit w.grdListing->doubleClicked(w.grdListing->model()->index(0, 1));
    };
    struct Case {
        const char* name;
        // Opens its own window, makes one change and saves, so the loop can treat the builder and
        // the rate window alike. The window is gone before the table is read.
        std::function<void()> change;
        QString key;     // the stored value changed
        QString value;
    };
    // Bounds are given with four decimals because that is how Currency writes them, and the rate
    // without any because it is printed with up to 17 significant digits. The new bounds stay
    // below the next range at 200, so no overlap gets in the way.
    const Case cases[] = {
        {"the builder's maximum",
         [this] {
             auto w = open<frmBuildPriceRange>(1);
             w->grdListing->setRow(1);
             w->cmdOptions[1]->click();
             w->txtMax->setText(QStringLiteral("150"));
             w->cmdSave->click();
         },
         QStringLiteral("%1 Max").arg(first), QStringLiteral("150.0000")},
        {"the builder's minimum",
         [this] {
             auto w = open<frmBuildPriceRange>(1);
             w->grdListing->setRow(1);
             w->cmdOptions[1]->click();
             w->txtMin->setText(QStringLiteral("1"));
             w->cmdSave->click();
         },
         QStringLiteral("%1 Min").arg(first), QStringLiteral("1.0000")},
        {"a second rate",
         [this, &rates] {
             auto w = open<frmSocializePriceRange>(1);
             rates(*w);
             w->grdRoomRates->SetText(2, frmSocializePriceRange::colRate2, QStringLiteral("7"));
             ui.answer(ui::Answer::No);
             w->cmdSave->click();
         },
         QStringLiteral("%1 2 RoomRateMarkUp2").arg(first), QStringLiteral("7")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Each case starts from the same rows, since the case before has changed one of them.
            // The block ends the seeding before the window opens.
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvPriceRangeRate"));
            db().exec(QStringLiteral("UPDATE tbinvPriceRange SET Min = 0.0001, Max = 99.1234 WHERE PriceID = :id"), {{QStringLiteral("id"), first}});
            insertRow(QStringLiteral("tbInvPriceRangeRate"), {{"PriceID", first}, {"RoomClassID", "1"}, {"RoomRateMarkUp", 2.005}, {"RoomRateMarkUp2", 0.000001}});
            insertRow(QStringLiteral("tbInvPriceRangeRate"), {{"PriceID", first}, {"RoomClassID", "2"}, {"RoomRateMarkUp", 12.345}, {"RoomRateMarkUp2", 9.1234}});
        }
        QMap<QString, QString> expected = stored();
        // Without this check a wrongly spelled key would be added to the expected map as an extra
        // entry, and the failure would look like a problem in the save.
        ASSERT_TRUE(expected.contains(c.key));
        // Only this one entry differs from the state before the save, so a rounded neighbour makes
        // the map comparison fail just as a lost change would.
        expected.insert(c.key, c.value);
        ui.clear();
        c.change();
        EXPECT_EQ(ui.last().text, QStringLiteral("DONE."));
        EXPECT_EQ(stored(), expected);
    }
}

// Closing the price table over typed rates, or the builder over typed bounds, asks "Save changes?":
// Yes saves, No drops them, Cancel keeps the window. Nothing typed, the list tab, or the windows'
// own Cancel (back to the list) close or go back unasked.
TEST_F(PriceRangeTest, ClosingOverTypedRatesOrBoundsAsksFirst)
{
    const qint64 id = idOf("0");
    // CancelThenClose first goes back to the list with the window's own Cancel and then closes it;
    // CloseCommand uses the builder's close button instead of the close box.
    enum class How { CloseBox, CancelThenClose, CloseCommand };
    // answer does two jobs: its value is the reply that gets queued, and whether it is set tells
    // if "Save changes?" is expected at all.
    struct Case {
        const char* name;
        bool builder;
        bool typed;
        How how;
        std::optional<ui::Answer> answer;   // to "Save changes?"; none: not asked
        bool closed;
        bool saved;
    };
    const Case cases[] = {
        {"rates: nothing typed", false, false, How::CloseBox, std::nullopt, true, false},
        {"rates: typed, Cancel", false, true, How::CloseBox, ui::Answer::Cancel, false, false},
        {"rates: typed, No", false, true, How::CloseBox, ui::Answer::No, true, false},
        {"rates: typed, Yes", false, true, How::CloseBox, ui::Answer::Yes, true, true},
        {"rates: typed, back to the list, closed", false, true, How::CancelThenClose, std::nullopt, true, false},
        {"builder: nothing typed", true, false, How::CloseBox, std::nullopt, true, false},
        {"builder: typed, Cancel", true, true, How::CloseBox, ui::Answer::Cancel, false, false},
        {"builder: typed, No", true, true, How::CloseCommand, ui::Answer::No, true, false},
        {"builder: typed, Yes", true, true, How::CloseCommand, ui::Answer::Yes, true, true},
        {"builder: typed, back to the list, closed", true, true, How::CancelThenClose, std::nullopt, true, false},
    };
    const auto maxOfFirst = [&] {
        return db().row(QStringLiteral("SELECT Max FROM tbinvPriceRange WHERE PriceID = :id"), {{QStringLiteral("id"), id}})->money(QStringLiteral("Max"));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvPriceRangeRate"));
            // The maximum is set back as well, because a builder case answered Yes leaves it at
            // 150.
            db().exec(QStringLiteral("UPDATE tbinvPriceRange SET Max = 99.99 WHERE PriceID = :id"), {{QStringLiteral("id"), id}});
        }
        ui.clear();
        // Held as a QDialog so that the closing and the checks below are shared by both windows;
        // each branch moves its own window in here, which keeps it alive past the branch.
        std::unique_ptr<QDialog> w;
        if (c.builder) {
            auto b = open<frmBuildPriceRange>(1);
            b->grdListing->setRow(1);
            b->cmdOptions[1]->click();
            ASSERT_EQ(b->tabRange->currentIndex(), 1);
            if (c.typed) {
                // The maximum is typed with keys after taking the focus, so the builder sees the
                // change as a user's typing.
                b->txtMax->setFocus();
                b->txtMax->selectAll();
                QTest::keyClicks(b->txtMax, QStringLiteral("150"));
            }
            if (c.how == How::CancelThenClose) b->cmdCancel->click();
            w = std::move(b);
        } else {
            auto r = open<frmSocializePriceRange>(1);
            r->grdListing->setRow(1);
            emit r->grdListing->doubleClicked(r->grdListing->model()->index(0, 1));
            ASSERT_EQ(r->tabPrice->currentIndex(), 1);
            if (c.typed) {
                ui::FlexGrid* grid = r->grdRoomRates->grid();
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, frmSocializePriceRange::colRate)).center());
                QTest::keyClicks(r->grdRoomRates->editor(), QStringLiteral("20"));   // left in the editor
            }
            if (c.how == How::CancelThenClose) r->cmdCancel->click();
            w = std::move(r);
        }
        // Queued before the close, since the question is raised while the window is closing. Cases
        // without an answer queue nothing.
        if (c.answer) ui.answer(*c.answer);
        // Saving rates raises a second question about rebuilding the prices, which the builder
        // does not have, so only the rate window gets a second answer.
        if (c.answer == ui::Answer::Yes && !c.builder) ui.answer(ui::Answer::No);   // the prices stay
        // The cast holds because CloseCommand appears only in rows that open the builder; a row
        // using it with the rate window would cast to the wrong type.
        if (c.how == How::CloseCommand) static_cast<frmBuildPriceRange*>(w.get())->cmdOptions[4]->click();
        else w->close();
        const QStringList asked = ui.texts();
        // Checks both directions at once: the first message is the question exactly when the case
        // names an answer, so asking needlessly fails as well as not asking.
        EXPECT_EQ(!asked.isEmpty() && asked.first() == QLatin1String("Save changes?"), c.answer.has_value()) << asked.join(QLatin1Char('|')).toStdString();
        if (c.answer == ui::Answer::Yes) { EXPECT_EQ(ui.last().text, QStringLiteral("DONE.")); }
        EXPECT_EQ(w->isVisible(), !c.closed);
        // 150 is stored only after Yes; after No, Cancel or going back to the list the maximum is
        // still 99.99. For the rate window the same is judged by counting rows with a rate of 20.
        if (c.builder) EXPECT_EQ(maxOfFirst(), c.saved ? Currency(150) : Currency::fromString(QStringLiteral("99.99")));
        else EXPECT_EQ(count(QStringLiteral("tbInvPriceRangeRate"), QStringLiteral("RoomRateMarkUp = 20")), c.saved ? 1 : 0);
    }
}

} // namespace
