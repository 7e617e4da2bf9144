/*
 * Gives each test its own settings file, database and logged-in user. SetUp points the settings at
 * the temporary folder, resets the program-wide state and parks a fresh database in m_pending,
 * which the first loginAs hands to the current user. db() and the seeding helpers then work
 * through the program's shared connection, so a login must come before them.
 */
#include "support/Fixture.h"

#include "Settings.h"
#include "login/modEncryption.h"
#include "startup/modInventory.h"

#include <QDir>

namespace testsupport {

void DbTest::SetUp()
{
    // Set first, so that the settings written below go to this test's file.
    qputenv("INVENTORY_SETTINGS_FILE", tempDir.filePath(QStringLiteral("settings.ini")).toLocal8Bit());
    platform::setSetting(QStringLiteral("Login/CipherKey"), QString::fromLatin1(kCipherKey));
    platform::setSetting(QStringLiteral("Login/CipherStart"), kCipherStart);
    platform::setSetting(QStringLiteral("Paths/DataFolder"), tempDir.filePath(QStringLiteral("data")));
    ui::install(&ui);
    modInventory::resetProgramState();
    m_pending = freshDatabase();
    loginAs(QStringLiteral("TESTER"));
}

void DbTest::TearDown()
{
    modInventory::resetProgramState();
    ui::install(nullptr);
    qunsetenv("INVENTORY_SETTINGS_FILE");
}

db::Connection& DbTest::db()
{
    return modInventory::Connection();
}

void DbTest::loginAs(const QString& id, const QString& name, bool admin)
{
    std::unique_ptr<db::Connection> c;
    // The first login takes the fresh database and leaves m_pending null; a later one opens a
    // second connection before the previous user is replaced below.
    if (m_pending) c = std::move(m_pending);
    else if (modInventory::gobjCurrentUser && modInventory::gobjCurrentUser->hasConnection()) {
        c = secondConnection();
    } else {
        c = secondConnection();
    }
    // As in a debug build of the program: a write outside a transaction fails.
    c->setWritesNeedTransaction(true);
    modInventory::gobjCurrentUser = std::make_unique<clsCurrentUser>();
    modInventory::gobjCurrentUser->adopt(std::move(c), id, name, admin);
    modInventory::gstrUserID = id;
}

void DbTest::setSetting(const QString& key, const QVariant& value)
{
    platform::setSetting(key, value);
}

void DbTest::insertRow(const QString& table, const QVariantMap& columns)
{
    QStringList names, holders;
    db::Params params;
    int i = 0;
    // Two columns give the holders :p0, :p1 and the params p0, p1, so names and values stay paired
    // by position.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it, ++i) {
        names << db::checkedIdentifier(it.key());
        holders << QStringLiteral(":p%1").arg(i);
        params.insert(QStringLiteral("p%1").arg(i), it.value());
    }
    // Must stay in scope until the insert has run; without it the write outside a transaction
    // fails.
    const auto seed = seeding();
    db().exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(db::checkedIdentifier(table), names.join(QStringLiteral(", ")),
                                                                    holders.join(QStringLiteral(", "))),
              params);
}

int DbTest::count(const QString& table, const QString& where, const db::Params& params)
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::checkedIdentifier(table));
    // The condition goes in as SQL text, so its values belong in params.
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    return db().value(sql, params).toInt();
}

void DbTest::seedHospital(const QString& clientName, const QVariantMap& columns)
{
    QVariantMap row = columns;
    if (!row.contains(QStringLiteral("Company"))) row[QStringLiteral("Company")] = QStringLiteral("Test Hospital");
    if (!row.contains(QStringLiteral("Address1"))) row[QStringLiteral("Address1")] = QStringLiteral("1 Test Street");
    // A null name leaves the column to the caller's map; an empty but non-null one is written.
    if (!clientName.isNull()) row[QStringLiteral("ClientName")] = clientName;
    insertRow(QStringLiteral("tbHospitalInfo"), row);
}

void DbTest::seedSwitch(const QString& key, const QVariant& value)
{
    insertRow(QStringLiteral("tbInvSwitch"), {{QStringLiteral("IDKey"), key}, {QStringLiteral("KeyValue"), value}});
    modInventory::gclsSwitches.Load(db());   // the program reads its loaded copy
}

void DbTest::seedUser(const QString& id, const QString& password, const QString& department, const QString& firstName,
                      const QString& lastName, bool admin)
{
    // The password is enciphered with the key and start that SetUp stored in the settings, so a
    // login that reads them there can match it.
    insertRow(QStringLiteral("PASSWORD.tbPasswordMain"),
              {{QStringLiteral("EmployeeId"), id},
               {QStringLiteral("Password"), modEncryption::CipherText(QStringLiteral("E"), QString::fromLatin1(kCipherKey), password, kCipherStart)},
               {QStringLiteral("departmentid"), department},
               {QStringLiteral("Right_Code1"), admin ? QStringLiteral("A") : QString()},
               {QStringLiteral("FirstName"), firstName},
               {QStringLiteral("LastName"), lastName}});
}

} // namespace testsupport
