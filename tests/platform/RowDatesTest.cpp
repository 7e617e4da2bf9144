// Dates read back from stored texts (SQLite) come out as the same local date and time whichever
// shape the text has, and the day alone reads the same; a text that is no date stays invalid.
#include "db/Row.h"

#include <QDateTime>
#include <gtest/gtest.h>

namespace {

TEST(RowDates, StoredTextsReadAsLocalDateTimes)
{
    struct Case {
        const char* text;
        QDateTime expected;
    };
    const QDate day(2024, 1, 2);
    const Case cases[] = {
        {"2024-01-02 08:05:09", QDateTime(day, QTime(8, 5, 9))},
        {"2024-01-02 08:05:09.250", QDateTime(day, QTime(8, 5, 9, 250))},
        {" 2024-01-02 08:05:09 ", QDateTime(day, QTime(8, 5, 9))},
        {"2024-01-02T08:05:09", QDateTime(day, QTime(8, 5, 9))},
        {"2024-01-02 08:05", QDateTime(day, QTime(8, 5))},
        {"2024-01-02", QDateTime(day, QTime(0, 0))},
        {"2024-01-02T23:59:59.999", QDateTime(day, QTime(23, 59, 59, 999))},
        {"2024-02-29", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"2023-02-29", QDateTime()},
        {"2024-1-02 08:05:09", QDateTime()},
        {"2024-02-30 08:05:09", QDateTime()},
        {"2024-01-02 25:05:09", QDateTime()},
        {"2024-01-0x 08:05:09", QDateTime()},
        {"02/01/2024", QDateTime()},
        {"", QDateTime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QDateTime got = db::toDateTime(QVariant(QString::fromLatin1(c.text)));
        EXPECT_EQ(got.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(got, c.expected);
            EXPECT_EQ(got.timeSpec(), Qt::LocalTime);
        }
        // The day alone is read without a local time, and is the same day.
        EXPECT_EQ(db::toDate(QVariant(QString::fromLatin1(c.text))), c.expected.date());
    }
    EXPECT_EQ(db::toDate(QStringLiteral("2024-01-02 08:05:09")), day);
    EXPECT_EQ(db::toDateTime(QVariant(day)), QDateTime(day, QTime(0, 0)));
    EXPECT_EQ(db::toDate(QVariant(day)), day);
    EXPECT_EQ(db::toDate(QVariant(QDateTime(day, QTime(23, 59)))), day);
    EXPECT_FALSE(db::toDate(QVariant()).isValid());
}

} // namespace
