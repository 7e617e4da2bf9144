/*
 * Gives the tests of the health department's file and of the proof list one database, one set of
 * global settings and a home folder of their own. SetUp seeds the rows on top of the base fixture,
 * and the figures fit together, so a changed row changes expected values in the tests. After a
 * window has printed, reportFile and parameters read what it left in the global gobjReport. That
 * global and HOME outlive a test, so TearDown resets the one and restores the other.
 */
#pragma once
// A small hospital for the price proof list and the health department's file: two locations, items
// with and without a health department code, their stock, deliveries and stock-card rows around
// the end of May 2024.
#include "support/Fixture.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "reports/ReportRun.h"
#include "startup/modInventory.h"

#include <QApplication>
#include <QFileInfo>
#include <QWidget>

namespace dohtest {

using namespace modInventory;

class DohTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        resetReportState();
        seedHospital();
        loadHospitalInfo();
        // Number 1 is the PHARMACY row inserted below, which the proof list window is expected to
        // open with.
        gstrDefaultLocation = QStringLiteral("1");
        gstrInventoryTypes = QStringLiteral("A");
        // Cleared for each test, since the file test sets this global to a site's name and it
        // would otherwise carry over.
        gstrClientName.clear();
        // The documents folder lies in the test's own folder.
        m_home = qgetenv("HOME");
        // Must come before a test asks for the report's path; the former value waits in m_home.
        qputenv("HOME", tempDir.path().toUtf8());
        const auto seed = seeding();
        // The blanks around the company code and the ampersand are deliberate: the file must show
        // the code trimmed and the ampersand escaped.
        db().exec(QStringLiteral("UPDATE tbHospitalInfo SET DOHCompanyCode = ' DOH-777 ', DOHUserName = 'stlukes', DOHPassword = 's3cr&t'"));
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "1"}, {"Location", "PHARMACY"}, {"Status", "A"}, {"InventoryType", "A"}});
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", "2"}, {"Location", "WARD STOCK"}, {"Status", "A"}, {"InventoryType", "A"}});
        insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", "1"}});
        insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", "2"}});
        struct Item { const char* id; const char* name; QVariant doh; QVariant brand; double cost; int status; };
        // Item 101 has the lower code but the higher number, and a brand full of characters to
        // escape. It gets no stock row or delivery below, so its price is null and its cost falls
        // back to the average.
        for (const Item& i : {Item{"100", "AMOXICILLIN", "B0002", " AMOXIL ", 2.0, 0}, Item{"101", "PARACETAMOL", "A0001", "A&B <50%> NI\u00d1O", 0.5, 0},
                              Item{"102", "GAUZE PAD", QVariant(), "NONE", 3.0, 0}, Item{"103", "OLD SYRUP", "C0003", "GONE", 1.0, 1}})
            insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", i.id}, {"ItemName", i.name}, {"DOHCode", i.doh}, {"BrandName", i.brand},
                                                      {"AverageCost", i.cost}, {"Packing", 1}, {"ItemStatus", i.status}});
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", "1"}, {"ItemID", "100"}, {"OnHand", 80.0}, {"SellingPriceOut", 12.5}, {"ItemStatus", 0}});
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", "2"}, {"ItemID", "100"}, {"OnHand", 5.0}, {"SellingPriceOut", 13.75}, {"ItemStatus", 0}});
        struct Move { const char* location; const char* date; const char* code; double quantity; };
        // Quantities are positive and the code gives the direction. Location 1 comes to 100 - 30 +
        // 10 = 80 and location 2 to 6 - 1 = 5, as in the stock rows above. Up to the end of May it
        // is 100 - 30 + 6 = 76, the stock the file must show.
        for (const Move& m : {Move{"1", "2024-04-10 09:00:00", "PU", 100}, Move{"1", "2024-05-15 10:00:00", "WD", 30},
                              Move{"2", "2024-05-31 23:00:00", "PU", 6}, Move{"1", "2024-06-02 08:00:00", "PU", 10},
                              Move{"2", "2024-06-03 08:00:00", "WD", 1}})
            insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", m.location}, {"ItemID", "100"}, {"TransDate", m.date},
                                                         {"SummaryCode", m.code}, {"Quantity", m.quantity}, {"RefNum", "DOC-1"}});
        // Deliveries: posted in May, posted after the end, and an open one.
        struct RR { int number; const char* date; const char* status; double netCost; };
        for (const RR& r : {RR{1, "2024-05-01 09:00:00", "P", 2.1}, RR{2, "2024-06-02 08:00:00", "P", 2.5}, RR{3, "2024-05-20 09:00:00", "", 9.99}}) {
            // An empty status is stored as NULL, which marks the delivery as open.
            insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", r.number}, {"LocationID", "1"}, {"TransDate", r.date},
                                                        {"SummaryCode", "PU"}, {"Status", *r.status ? QVariant(r.status) : QVariant()}});
            insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", r.number}, {"ItemID", "100"}, {"Quantity", 10.0}, {"NetCost", r.netCost}});
        }
    }
    void TearDown() override
    {
        // Viewers opened by a test go first, before the report state and the database are taken
        // down.
        for (QWidget* w : ui.modelessShown()) delete w;
        resetReportState();
        qputenv("HOME", m_home);
        DbTest::TearDown();
    }
    QString reportFile() const { return gobjReport ? QFileInfo(gobjReport->path()).fileName() : QString(); }
    // Values in the order the report declares its parameters, or an empty list when no report was
    // made.
    QVariantList parameters() const
    {
        QVariantList out;
        if (!gobjReport) return out;
        for (int i = 0; i < gobjReport->parameterCount(); ++i) out << gobjReport->parameter(i).value();
        return out;
    }
    QByteArray m_home;
};

} // namespace dohtest
