#pragma once
// The fixture of database and window tests: a fresh database with the schema, the scripted user
// interface, reset program-wide state, a logged-in user, and small seeding helpers.
#include "db/Connection.h"
#include "support/TestDatabase.h"
#include "ui/ScriptedUi.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

constexpr const char* kCipherKey = "TESTKEY";
constexpr int kCipherStart = 77;

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The shared connection of the logged-in user.
    db::Connection& db();
    ui::ScriptedUi ui;
    QTemporaryDir tempDir;

    // Seeding. The program's connection refuses writes outside a transaction; the helpers below,
    // and a test holding the scope of seeding(), write setup rows directly.
    db::AutocommitScope seeding() { return db::AutocommitScope(db()); }
    void seedHospital(const QString& clientName = QString(), const QVariantMap& columns = {});
    // Adds a switch row and reloads the program's switches, as a start would.
    void seedSwitch(const QString& key, const QVariant& value);
    // A user of PASSWORD.tbPasswordMain with the password enciphered with the test key.
    void seedUser(const QString& id, const QString& password, const QString& department = QStringLiteral("4"),
                  const QString& firstName = QStringLiteral("Test"), const QString& lastName = QStringLiteral("User"),
                  bool admin = false);
    // Inserts one row; column names come from the test's own constants.
    void insertRow(const QString& table, const QVariantMap& columns);
    // Count of rows matching a condition with bound values.
    int count(const QString& table, const QString& where = QString(), const db::Params& params = {});

    // Makes the program-wide current user hold the test database as user `id` without a dialog.
    void loginAs(const QString& id, const QString& name = QStringLiteral("Test User"), bool admin = false);
    // Settings of this test (an INI file of its own).
    void setSetting(const QString& key, const QVariant& value);

private:
    std::unique_ptr<db::Connection> m_pending;
};

} // namespace testsupport
