#pragma once
// The administration tests' fixture: a few users and locations, and a snapshot of every table the
// administration writes, to show that a failed action left them as they were.
#include "support/Fixture.h"

#include <QStringList>

namespace admintest {

class AdminTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedUser(QStringLiteral("00123"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Ana"), QStringLiteral("Reyes"));
        seedUser(QStringLiteral("EMP02"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Ben"), QStringLiteral("Santos"));
        seedUser(QStringLiteral("EMP03"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Carla"), QStringLiteral("O'Neil"));
        location(QStringLiteral("1"), QStringLiteral("CENTRAL SUPPLY"));
        location(QStringLiteral("2"), QStringLiteral("PHARMACY"));
        location(QStringLiteral("3"), QStringLiteral("WARD 3"));
        location(QStringLiteral("9"), QStringLiteral("OLD STORE"), QStringLiteral("I"));
    }
    void location(const QString& id, const QString& name, const QString& status = QStringLiteral("A"))
    {
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", id}, {"Location", name}, {"Status", status}, {"isWarehouse", 0}});
    }
    // A setup statement of the test itself.
    void exec(const QString& sql)
    {
        const auto scope = seeding();
        db().exec(sql);
    }
    // The value of one rights column of a user: "NULL", "0" or "1"; "no row" without a row.
    QString right(const QString& user, const QString& column)
    {
        const auto row = db().row(QStringLiteral("SELECT %1 AS v FROM tbInvUserSettings WHERE UserID = :u").arg(column),
                                  {{QStringLiteral("u"), user}});
        if (!row) return QStringLiteral("no row");
        const QVariant v = row->value(QStringLiteral("v"));
        return v.isNull() ? QStringLiteral("NULL") : QString::number(v.toInt());
    }
    QStringList logLines(const QString& user = QStringLiteral("TESTER"))
    {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT LogText FROM tbInvUserLog WHERE UserID = :u ORDER BY LogID"),
                                          {{QStringLiteral("u"), user}}))
            out << r.text(QStringLiteral("LogText"));
        return out;
    }
    QStringList heldLocations(const QString& user)
    {
        QStringList out;
        for (const db::Row& r : db().rows(QStringLiteral("SELECT LocationID FROM tbInvUserLocation WHERE UserID = :u ORDER BY LocationID"),
                                          {{QStringLiteral("u"), user}}))
            out << r.text(QStringLiteral("LocationID"));
        return out;
    }
    // Every row of the tables the administration writes, as text.
    QStringList snapshot()
    {
        QStringList out;
        for (const char* table : {"tbInvUserSettings", "tbInvUserSettingsReport", "tbInvUserLocation", "tbInvUserLog",
                                  "tbHospitalInfo", "tbPharmaPireldaMarkup"}) {
            QStringList rows;
            for (const db::Row& r : db().rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)))) {
                QStringList cells;
                for (const QVariant& v : r.values()) cells << (v.isNull() ? QStringLiteral("NULL") : v.toString());
                rows << cells.join(QLatin1Char('|'));
            }
            rows.sort();
            out << QLatin1String(table) << rows;
        }
        return out;
    }
};

} // namespace admintest
