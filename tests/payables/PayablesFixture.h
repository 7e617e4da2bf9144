/*
 * Seeds the database that payables tests run on and reads it back. Set-up writes the master rows
 * first, and each test then adds its own receiving reports and payment requests with the seeding
 * helpers. Those helpers insert straight into the tables without going through the payment
 * procedures, so a test can start from a posted or already paid state that it did not have to
 * reach by saving. Reports and requests are tied together just by record number, and the helpers
 * do not check that a number exists. A text snapshot of the request tables lets a test show that a
 * refused action left them as they were.
 */
#pragma once
// The payables hospital: two suppliers (one with an apostrophe in its name), a location, two items,
// posted and open receiving reports, and helpers to seed reports, corrections and requests.
#include "Currency.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "support/QStringPrinter.h"

#include <QDate>
#include <ostream>

namespace payablestest {

class PayablesTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedHospital(QStringLiteral("Q7TX"));
        // The object returned by seeding() lives until the end of the function, so the inserts
        // below it run while it is held. The other writing helpers do the same.
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "10"}, {"SupplierName", "ST. LUKE'S PHARMA"}, {"Status", "A"}, {"TIN", "123-456-789"},
                                                    {"Address1", "5 MABINI STREET"}});
        insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "20"}, {"SupplierName", "MEDSUPPLY CORP"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "1"}, {"Location", "MAIN WAREHOUSE"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", "100"}, {"ItemName", "AMOXICILLIN"}, {"ItemDesc", "500MG CAPSULE"}, {"Packing", 1}, {"ItemStatus", 0}});
        insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", "101"}, {"ItemName", "PARACETAMOL"}, {"ItemDesc", "500MG TABLET"}, {"Packing", 1}, {"ItemStatus", 0}});
        modInventory::gstrUserID = QStringLiteral("TESTER");
    }

    void exec(const QString& sql, const db::Params& p = {})
    {
        const auto seed = seeding();
        db().exec(sql, p);
    }
    QVariant value(const QString& sql, const db::Params& p = {}) { return db().value(sql, p); }

    // One item line of a receiving report. The amount is the total for the line, not a unit price;
    // report() derives the unit cost from it.
    struct Line {
        const char* item;
        double quantity;
        double amount;   // TotalNetCost
        const char* lot = "LOT-A";
    };
    // A receiving report (or, with `correction`, a correction entry of RR number `rr`).
    void report(int record, const QString& supplier, const QString& invoice, const QString& rr, const QList<Line>& lines, bool posted = true,
                bool correction = false, const QString& code = QStringLiteral("PU"))
    {
        const auto seed = seeding();
        // The transaction date moves with the record number, so a higher record is also a later
        // one: record 1 falls on 2 March 2024 and record 6 on 7 March.
        QVariantMap h{{"RecordNumber", record}, {"RRNumber", rr}, {"LocationID", "1"}, {"SupplierID", supplier},
                      {"TransDate", QDateTime(QDate(2024, 3, 1).addDays(record), QTime(9, 0))}, {"TransNum", invoice},
                      {"PONumber", QStringLiteral("PO-%1").arg(record)}, {"PODate", QDateTime(QDate(2024, 2, 1), QTime(0, 0))},
                      {"InvoiceDate", QDateTime(QDate(2024, 2, 28), QTime(0, 0))}, {"SummaryCode", code}, {"CorrectionEntry", correction ? 1 : 0}};
        // An open report leaves the Status column out of the insert instead of writing an empty
        // text.
        if (posted) h.insert(QStringLiteral("Status"), QStringLiteral("P"));
        insertRow(QStringLiteral("tbInvRRHeader"), h);
        // The unit cost is the amount divided by the quantity: 10 pieces for 100.125 give 10.0125,
        // and a correction of -2 pieces for -20 gives a positive 10. A zero quantity stores a cost
        // of 0 to avoid the division.
        for (const Line& l : lines)
            insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", record}, {"ItemID", l.item}, {"Quantity", l.quantity},
                                                         {"ListCost", l.quantity == 0 ? 0 : l.amount / l.quantity}, {"Packing", 1},
                                                         {"NetCost", l.quantity == 0 ? 0 : l.amount / l.quantity}, {"TotalNetCost", l.amount},
                                                         {"LotNumber", l.lot}, {"VAT", 12}, {"VatInclusive", "Y"}, {"Discount", 0}});
    }
    // A request written directly, paying the given reports.
    void request(int record, const QString& supplier, const QList<int>& reports, const QString& status = QString(), double due = 0)
    {
        const auto seed = seeding();
        // The amount due is stored as given and is not summed from the lines, which carry a fixed
        // 10 each. The edit count starts at 0, the value an edit must present to be accepted.
        QVariantMap h{{"RecordNumber", record}, {"Payee", "PAYEE"}, {"SupplierID", supplier}, {"AmountDue", due},
                      {"DatePrepared", QDate(2024, 4, 1)}, {"EditCount", 0}};
        if (!status.isEmpty()) h.insert(QStringLiteral("Status"), status);
        insertRow(QStringLiteral("tbInvReqPaymentHeader"), h);
        // Lines are numbered from 1 in the order of the given list.
        int n = 0;
        for (int r : reports)
            insertRow(QStringLiteral("tbInvReqPaymentDetails"), {{"RecordNumber", record}, {"LineNo", ++n}, {"RRRecordNumber", r},
                                                                 {"Invoice", QStringLiteral("INV-%1 / 02/28/2024").arg(r)}, {"RRNumber", "N/A"},
                                                                 {"PONumber", "N/A"}, {"CBPNumber", "N/A"}, {"Amount", 10}, {"UserID", "TESTER"}});
    }
    // The rows of the request tables, as texts, for "nothing changed" checks.
    QStringList requestTables()
    {
        // Header rows come first, then lines, both in a fixed order, so two snapshots can be
        // compared as plain lists. A null column reads as empty text.
        QStringList out;
        for (const char* sql : {"SELECT RecordNumber, Payee, AmountDue, Status, EditCount FROM tbInvReqPaymentHeader ORDER BY RecordNumber",
                                "SELECT RecordNumber, LineNo, RRRecordNumber, Invoice, Amount FROM tbInvReqPaymentDetails ORDER BY RecordNumber, LineNo"})
            for (const db::Row& r : db().rows(QLatin1String(sql))) {
                QStringList values;
                for (const QVariant& v : r.values()) values << v.toString();
                out << values.join(QLatin1Char('|'));
            }
        return out;
    }
};

} // namespace payablestest
