// Bulk inserts (db::Connection::insertRows), which load the demo data: every kind of value
// arrives unchanged on both engines, and a bad row changes nothing.
#include "AppError.h"
#include "support/Fixture.h"

using testsupport::DbTest;

namespace {

// Writes rows through insertRows and reads them back with plain SELECT statements, so the
// comparison is with what the database stored and not with what the caller passed. One test sends
// texts, doubles, money, integers, dates and nulls in a single call, then a table in another
// schema and a date-time. The other sends malformed calls inside a transaction the test itself
// owns, rolls it back and counts the table. Both work on the fixture's connection, reached through
// db().
class BulkInsertTest : public DbTest {};

TEST_F(BulkInsertTest, ValuesArriveUnchanged)
{
    // Quotes, a backslash, braces and commas mean something in SQL literals or bulk formats, and
    // the word NULL must stay a text and not turn into a null.
    const QStringList texts = {QStringLiteral("PLAIN"), QStringLiteral("O'BRIEN \"QUOTED\""), QStringLiteral("BACK\\SLASH"),
                               QStringLiteral("{BRACES}, COMMAS"), QStringLiteral("NULL"), QStringLiteral(""), QStringLiteral("ÑINO ÄRZTE")};
    const auto seed = seeding();
    QList<QVariantList> rows;
    // Each row differs in every column, so a shifted or repeated row shows up. For i = 2 the row
    // is ItemID 1003, ListCost 37.03701, AverageCost 3703.7034, isRetail 0 and 2 March 2024, two
    // days after the leap day.
    for (int i = 0; i < texts.size(); ++i)
        rows << QVariantList{QString::number(1001 + i), texts.at(i), 12.34567 * (i + 1),
                             QVariant::fromValue(Currency::fromString(QStringLiteral("1234.5678")) * (i + 1)), i % 2,
                             QDate(2024, 2, 29).addDays(i)};
    // ItemID 1999 sorts after 1001 to 1007, so the row of nulls comes back last, where back.last()
    // looks for it.
    rows << QVariantList{QStringLiteral("1999"), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()};
    db().insertRows(QStringLiteral("tbInvMaster"),
                    {QStringLiteral("ItemID"), QStringLiteral("ItemName"), QStringLiteral("ListCost"), QStringLiteral("AverageCost"),
                     QStringLiteral("isRetail"), QStringLiteral("ExpiryDate")},
                    rows);
    const db::Rows back = db().rows(QStringLiteral("SELECT ItemID, ItemName, ListCost, AverageCost, isRetail, ExpiryDate FROM tbInvMaster ORDER BY ItemID"));
    // An ASSERT, because the loop reads back by position and a short result would be indexed past
    // its end.
    ASSERT_EQ(back.size(), texts.size() + 1);
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts.at(i).toStdString());
        const db::Row& r = back.at(i);
        EXPECT_EQ(r.text(QStringLiteral("ItemName")), texts.at(i));
        EXPECT_FALSE(r.isNull(QStringLiteral("ItemName")));
        EXPECT_DOUBLE_EQ(r.number(QStringLiteral("ListCost")), 12.34567 * (i + 1));
        EXPECT_EQ(r.money(QStringLiteral("AverageCost")), Currency::fromString(QStringLiteral("1234.5678")) * (i + 1));
        EXPECT_EQ(r.integer(QStringLiteral("isRetail")), i % 2);
        EXPECT_EQ(r.date(QStringLiteral("ExpiryDate")), QDate(2024, 2, 29).addDays(i));
    }
    for (const char* column : {"ItemName", "ListCost", "AverageCost", "isRetail", "ExpiryDate"})
        EXPECT_TRUE(back.last().isNull(QLatin1String(column))) << column;

    // Tables of the other databases, and date-times.
    db().insertRows(QStringLiteral("PASSWORD.tbPasswordMain"), {QStringLiteral("EmployeeId"), QStringLiteral("LastName")},
                    {{QStringLiteral("U1"), QStringLiteral("DELA CRUZ")}});
    EXPECT_EQ(db().value(QStringLiteral("SELECT LastName FROM PASSWORD.tbPasswordMain WHERE EmployeeId = 'U1'")).toString(), QStringLiteral("DELA CRUZ"));
    db().insertRows(QStringLiteral("tbInvUserLog"), {QStringLiteral("UserID"), QStringLiteral("ModuleName"), QStringLiteral("LogText"), QStringLiteral("LogDate")},
                    {{QStringLiteral("U1"), QStringLiteral("Test"), QStringLiteral("x"), QDateTime(QDate(2024, 3, 1), QTime(13, 45, 10))}});
    EXPECT_EQ(db().row(QStringLiteral("SELECT LogDate FROM tbInvUserLog"))->dateTime(QStringLiteral("LogDate")),
              QDateTime(QDate(2024, 3, 1), QTime(13, 45, 10)));
}

TEST_F(BulkInsertTest, ABadRowOrAMissingColumnChangesNothing)
{
    db::Transaction t(db());
    // The second row has one value for two columns, while the first row is complete: a good row
    // ahead of a bad one does not save the call.
    EXPECT_THROW(db().insertRows(QStringLiteral("tbInvTerms"), {QStringLiteral("TermsID"), QStringLiteral("Terms")},
                                 {{1, QStringLiteral("COD")}, {2}}),
                 DbError);
    EXPECT_THROW(db().insertRows(QStringLiteral("tbInvTerms"), {QStringLiteral("TermsID"), QStringLiteral("NoSuchColumn")}, {{1, 2}}), DbError);
    EXPECT_THROW(db().insertRows(QStringLiteral("tbInvTerms"), {QStringLiteral("TermsID"), QStringLiteral("Terms; DROP")}, {{1, 2}}), DbError);
    // The test ends its own transaction before counting, and the duplicate-key case then starts
    // from a new one.
    t.rollback();
    EXPECT_EQ(count(QStringLiteral("tbInvTerms")), 0);
    // A duplicate key fails the whole call inside the caller's transaction.
    db::Transaction u(db());
    EXPECT_THROW(db().insertRows(QStringLiteral("tbInvTerms"), {QStringLiteral("TermsID"), QStringLiteral("Terms")},
                                 {{1, QStringLiteral("COD")}, {1, QStringLiteral("AGAIN")}}),
                 DbError);
    u.rollback();
    EXPECT_EQ(count(QStringLiteral("tbInvTerms")), 0);
}

} // namespace
