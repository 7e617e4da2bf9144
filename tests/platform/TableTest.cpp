/*
 * Checks that db::Table gives back what was put into it, cell by cell, through three ways of
 * filling and changing it. Single-column tables take lists of values and must return the same
 * value, type and kind of null; rows with a separate decimal text must keep that text beside the
 * number; and a run of edits must leave each checked value in the row it belongs to. In the last
 * test every step builds on the row positions left by the one before, so a step added or moved
 * changes the expected indexes after it.
 */
#include "Currency.h"
#include "db/Table.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

using db::Table;

// Each kind of value a list holds comes back with its value and its type, NULLs of a type as NULLs
// of that type and cells never given a value as no value.
TEST(Table, ValuesComeBackAsGiven)
{
    // A null that still has a type: the variant is valid but null. QVariant() is different, having
    // no type and not being valid, and the table has to keep the two apart.
    const QVariant nullText(QMetaType::fromType<QString>());
    const QVariant nullNumber(QMetaType::fromType<double>());
    const struct {
        const char* what;
        QVariantList values;
    } cases[] = {
        {"Latin-1 texts", {QStringLiteral("PARACETAMOL"), QStringLiteral("NIÑO µg"), nullText, QString(""), QVariant()}},
        {"texts beyond Latin-1", {QStringLiteral("ASPIRIN"), QStringLiteral("Ωmega ěščř"), QStringLiteral("PLAIN"), nullText}},
        {"whole numbers", {QVariant(1), QVariant(-7), QVariant(QMetaType::fromType<int>()), QVariant(2147483647)}},
        {"long numbers", {QVariant(qlonglong(1) << 40), QVariant(qlonglong(-3))}},
        {"doubles", {QVariant(0.1), QVariant(-1234.5678), nullNumber, QVariant(1e300)}},
        {"money", {QVariant::fromValue(Currency::fromRaw(125000)), QVariant::fromValue(Currency::fromRaw(-1)),
                   QVariant(QMetaType::fromType<Currency>())}},
        {"dates", {QVariant(QDate(2024, 2, 29)), QVariant(QMetaType::fromType<QDate>()), QVariant(QDate(1900, 1, 1))}},
        {"Booleans", {QVariant(true), QVariant(false)}},
        {"null and empty texts", {QVariant(QString()), QVariant(QStringLiteral("")), QStringLiteral("x")}},
        {"mixed types", {QVariant(1), QStringLiteral("one"), QVariant(1.5), QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5)))}},
        {"a type changing late", {QVariant(1), QVariant(2), QVariant(2.5)}},
    };
    for (const auto& c : cases) {
        // A new table for each case, so that its one column meets the values in the listed order.
        // In the last case it holds two ints before the double arrives, and those must still come
        // back as ints.
        Table t(QStringList{QStringLiteral("A")});
        for (const QVariant& v : c.values) t.appendRow(QVariantList{v});
        ASSERT_EQ(t.rowCount(), int(c.values.size())) << c.what;
        for (int r = 0; r < t.rowCount(); ++r) {
            const QVariant got = t.value(r, 0), want = c.values.at(r);
            EXPECT_EQ(got.isValid(), want.isValid()) << c.what << " row " << r;
            EXPECT_EQ(got.isNull(), want.isNull()) << c.what << " row " << r;
            // A cell without a value has no type or content left to compare.
            if (!want.isValid()) continue;
            // Checked apart from the value, because QVariant compares numbers across types: an int
            // 1 and a double 1.0 would count as equal.
            EXPECT_EQ(got.metaType(), want.metaType()) << c.what << " row " << r;
            if (!want.isNull()) {
                EXPECT_EQ(got, want) << c.what << " row " << r;
            }
            // A null QString equals an empty one under ==, so the comparison above cannot tell
            // them apart; this one does.
            if (want.metaType() == QMetaType::fromType<QString>()) {
                EXPECT_EQ(got.toString().isNull(), want.toString().isNull()) << c.what << " row " << r;
            }
        }
    }
}

// A NUMERIC read as its decimal text keeps that text and reads as the double.
TEST(Table, NumericTextsKeepTheirDecimals)
{
    Table t(QStringList{QStringLiteral("Code"), QStringLiteral("Amount")});
    // Runs parallel to the values: nothing for Code, the decimal text for Amount. That text makes
    // the cell read as the double 12.345 although its value was given as a string, while exact()
    // keeps the trailing zero.
    const QStringList exact{QString(), QStringLiteral("12.3450")};
    const QVariant values[] = {QStringLiteral("A"), QStringLiteral("12.3450")};
    t.appendRow(values, 2, &exact);
    const QVariant none[] = {QStringLiteral("B"), QVariant(QMetaType::fromType<QString>())};
    t.appendRow(none, 2, nullptr);
    EXPECT_EQ(t.value(0, 1), QVariant(12.345));
    EXPECT_EQ(t.exact(0, 1), QStringLiteral("12.3450"));
    EXPECT_TRUE(t.isNull(1, 1));
    const db::Row r = t.row(0);
    // The raw amount counts ten-thousandths, so 12.3450 is 123450. The column names here and below
    // differ in case from the table's, so the lookups must ignore case.
    EXPECT_EQ(r.money(QStringLiteral("amount")).raw(), 123450);
    EXPECT_EQ(r.text(QStringLiteral("CODE")), QStringLiteral("A"));
    EXPECT_EQ(t.indexOf(QStringLiteral("AMOUNT")), 1);
}

// The grids' edits: rows inserted and removed, values replaced (by another type too), rows put in
// another order, values cleared, columns added.
TEST(Table, EditsKeepEveryCellInItsRow)
{
    Table t(QStringList{QStringLiteral("Code"), QStringLiteral("Qty")});
    for (int i = 0; i < 5; ++i) t.appendRow(QVariantList{QStringLiteral("C%1").arg(i), i * 10});
    // Two empty rows go in before row 2, which moves C2 from row 2 to row 4 and makes seven rows.
    t.insertRows(2, 2);
    EXPECT_FALSE(t.value(2, 0).isValid());
    EXPECT_EQ(t.value(4, 0), QVariant(QStringLiteral("C2")));
    t.setValue(2, 0, QStringLiteral("NEW ŽELEZO"));
    t.setValue(3, 1, QStringLiteral("text in a number column"));
    // Without C0 every row moves up by one: the new code is now in row 1, the text among the
    // quantities in row 2, and six rows remain.
    t.removeRows(0, 1);
    ASSERT_EQ(t.rowCount(), 6);
    const QVariantList codes{QStringLiteral("C1"), QStringLiteral("NEW ŽELEZO"), QVariant(), QStringLiteral("C2"), QStringLiteral("C3"),
                             QStringLiteral("C4")};
    for (int r = 0; r < 6; ++r) EXPECT_EQ(t.value(r, 0), codes.at(r)) << r;
    EXPECT_EQ(t.value(2, 1), QVariant(QStringLiteral("text in a number column")));
    EXPECT_EQ(t.value(5, 1), QVariant(40));
    // Turns the rows round, so row r goes to 5 - r: C4 moves from 5 to 0 together with its
    // quantity 40, and the new code from 1 to 4.
    t.reorder({5, 4, 3, 2, 1, 0});
    EXPECT_EQ(t.value(0, 0), QVariant(QStringLiteral("C4")));
    EXPECT_EQ(t.value(0, 1), QVariant(40));
    EXPECT_EQ(t.value(4, 0), QVariant(QStringLiteral("NEW ŽELEZO")));
    t.setColumnCount(3);
    EXPECT_FALSE(t.value(0, 2).isValid());
    t.setValue(1, 2, QDate(2024, 5, 6));
    EXPECT_EQ(t.value(1, 2), QVariant(QDate(2024, 5, 6)));
    // Empties the cells but keeps the rows, so the count stays at six.
    t.clearValues();
    EXPECT_EQ(t.rowCount(), 6);
    EXPECT_FALSE(t.value(0, 0).isValid());
}

} // namespace
