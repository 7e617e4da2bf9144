#pragma once
// Seeding of the rows the record tests read, and a way to see that a call sent no statement.
#include "startup/modInventory.h"
#include "support/Fixture.h"

#include <QDialog>

namespace recordtest {

class RecordTest : public testsupport::DbTest {
protected:
    void item(const QString& id, const QVariantMap& more = {})
    {
        QVariantMap row{{"ItemID", id}, {"ItemName", QStringLiteral("ITEM ") + id}};
        row.insert(more);
        insertRow(QStringLiteral("tbInvMaster"), row);
    }
    void stock(const QString& location, const QString& id, const QVariantMap& more = {})
    {
        QVariantMap row{{"LocationID", location}, {"ItemID", id}};
        row.insert(more);
        insertRow(QStringLiteral("tbInvent"), row);
    }
    void location(const QString& id, const QString& name, const QVariantMap& more = {})
    {
        QVariantMap row{{"LocationID", id}, {"Location", name}, {"Status", "A"}};
        row.insert(more);
        insertRow(QStringLiteral("tbInvLocation"), row);
    }
    void supplier(const QString& id, const QString& name, const QVariantMap& more = {})
    {
        QVariantMap row{{"SupplierID", id}, {"SupplierName", name}, {"Status", "A"}};
        row.insert(more);
        insertRow(QStringLiteral("tbInvSupplier"), row);
    }
    // Statements the program's connection ran while `body` ran.
    template <typename F>
    qint64 statementsOf(F&& body)
    {
        const qint64 before = db().statementCount();
        body();
        return db().statementCount() - before;
    }
    // A value of one row, for checks of what a save wrote.
    QVariant cell(const QString& table, const QString& column, const QString& where, const db::Params& params = {})
    {
        return db().value(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(db::checkedIdentifier(column), db::checkedIdentifier(table), where),
                          params);
    }
    // A column dropped for one test (the next test gets the schema again).
    void dropColumn(const QString& table, const QString& column)
    {
        testsupport::schemaWillChange();
        const auto seed = seeding();
        db().exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(db::checkedIdentifier(table), db::checkedIdentifier(column)));
    }
    // Answers the next modal code or item lookup: not shown (fails the test) unless a test says.
    void expectNoLookupShown()
    {
        EXPECT_FALSE(ui.modalsShown().contains(QStringLiteral("frmLookup")));
        EXPECT_FALSE(ui.modalsShown().contains(QStringLiteral("frmItemLookup")));
    }
};

} // namespace recordtest
