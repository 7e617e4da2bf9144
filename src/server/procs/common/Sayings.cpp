/*
 * Picks one row by the day's number, so the choice holds all day and moves on at midnight.
 */
#include "server/procs/common/Sayings.h"

#include <QDate>

db::Rows sp_Inv_GetSayingOfTheDay(db::Connection& c)
{
    const qlonglong count = c.value(QStringLiteral("SELECT COUNT(*) FROM tbInvSaying")).toLongLong();
    // An empty table must leave here, or the modulo below would divide by zero.
    if (count <= 0) return {};
    // The offset stays within 0 to count - 1: day 2460000 with 7 sayings gives 4.
    const qlonglong pick = QDate::currentDate().toJulianDay() % count;
    return c.rows(QStringLiteral("SELECT Saying AS \"Saying\", Saying2 AS \"Saying2\", Verse AS \"verse\" FROM tbInvSaying "
                                 "ORDER BY SayingID LIMIT 1 OFFSET :pick"),
                  {{QStringLiteral("pick"), pick}});
}
