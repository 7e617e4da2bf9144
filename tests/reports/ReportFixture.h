/*
 * Gives the report tests a seeded database and the means to inspect what a report window produced.
 * ReportTest fills the tables and the program's globals before each test and puts the changed
 * settings back afterwards. A test then loads a window, makes it active and presses its buttons.
 * The outcome is read through gobjReport, the list of windows shown and the session's rows in the
 * work tables. The expected figures in the tests rest on the stock seeded here.
 */
#pragma once
// A small hospital for the stock report windows: two stock rooms, three special areas (one of them
// inactive), three items in two classifications and a month of stock-card rows, each balance
// consistent with its stock row.
#include "../platform/ReportFiles.h"
#include "support/Fixture.h"
#include "support/StockChecks.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "reports/ReportRun.h"
#include "startup/modInventory.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace reportstest {

using namespace modInventory;

class ReportTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since the seeding below writes to its database and uses its
        // temporary folder.
        DbTest::SetUp();
        resetReportState();
        reports::setProgressDelay(500);
        seedHospital();
        loadHospitalInfo();
        // These two are set after loadHospitalInfo(), so the tests know the values whatever was
        // loaded.
        Company = QStringLiteral("St. Test Hospital");
        Address1 = QStringLiteral("1 Test Street");
        gstrDefaultLocation = QStringLiteral("1");
        // With this value the location list accepts the seeded rooms; a frame test changes it to
        // see a room refused.
        gstrInventoryTypes = QStringLiteral("A");
        setSetting(QStringLiteral("Paths/DataFolder"), tempDir.filePath(QStringLiteral("data")));
        // The documents folder of the exports lies in the test's own folder.
        m_home = qgetenv("HOME");
        // HOME belongs to the whole process, so the old value is kept in m_home and TearDown()
        // puts it back.
        qputenv("HOME", tempDir.path().toUtf8());
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvLocationType"), {{"LocationTypeID", "1"}, {"LocationType", "STOCK ROOM"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvLocationType"), {{"LocationTypeID", "5"}, {"LocationType", "SPECIAL AREA"}, {"Status", "A"}});
        struct Loc { const char* id; const char* name; const char* status; const char* type; };
        // The last field points to a location type above, 1 or 5. Room 12 is inactive yet holds
        // stock, so a report that ignores the status would show it.
        for (const Loc& l : {Loc{"1", "MAIN WAREHOUSE", "A", "1"}, Loc{"2", "PHARMACY", "A", "1"}, Loc{"4", "OPERATING ROOM", "A", "5"},
                             Loc{"9", "EMERGENCY ROOM", "A", "5"}, Loc{"12", "OLD DELIVERY ROOM", "I", "5"}})
            insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", l.id}, {"Location", l.name}, {"Status", l.status},
                                                        {"isWareHouse", 0}, {"isDispensingArea", 0}, {"InventoryType", "M"},
                                                        {"LocationTypeID", l.type}});
        insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "1"}, {"SupplierName", "ALPHA PHARMA"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "2"}, {"SupplierName", "BETA MEDICAL"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvClassification"), {{"ItemClassificationID", "1"}, {"ItemClassificationName", "MEDICINES"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvClassification"), {{"ItemClassificationID", "2"}, {"ItemClassificationName", "SUPPLIES"}, {"Status", "A"}});
        struct Item { const char* id; const char* name; const char* desc; const char* cls; const char* supplier; double cost; };
        // The cost of an item is repeated in the stock() calls below; keep the two equal.
        for (const Item& i : {Item{"100", "AMOXICILLIN", "500MG CAPSULE", "1", "1", 2.0}, Item{"101", "PARACETAMOL", "500MG TABLET", "1", "1", 0.5},
                              Item{"200", "GAUZE PAD", "4X4 STERILE", "2", "2", 3.0}})
            insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", i.id}, {"ItemName", i.name}, {"ItemDesc", i.desc}, {"ItemClassificationID", i.cls},
                                                      {"SupplierID", i.supplier}, {"AverageCost", i.cost}, {"Packing", 1}, {"ItemStatus", 0}});
        // Stock rows and their cards: the warehouse's amoxicillin came in in April, went out in May,
        // and came in again on the last evening of May.
        stock("1", "100", 80, 2.0, {{"2024-04-10 09:00:00", "PU", 100, 100}, {"2024-05-15 10:00:00", "WD", 30, 70},
                                    {"2024-05-31 22:00:00", "PU", 10, 80}});
        // No cards and nothing on hand, but the row still counts as a stock row of the warehouse.
        stock("1", "101", 0, 0.5, {});
        // A withdrawal of 5 from an empty shelf gives a balance below zero, so the warehouse total
        // is 80 + 0 - 5 = 75.
        stock("1", "200", -5, 3.0, {{"2024-05-20 08:00:00", "WD", 5, -5}});
        stock("4", "100", 10, 2.0, {{"2024-05-02 08:00:00", "PU", 10, 10}});
        // 6 came in and 1 went out, which leaves the 5 on hand.
        stock("9", "100", 5, 2.0, {{"2024-05-03 08:00:00", "PU", 6, 6}, {"2024-05-25 08:00:00", "WD", 1, 5}});
        stock("9", "200", 3, 3.0, {{"2024-05-04 08:00:00", "PU", 3, 3}});
        stock("12", "100", 7, 2.0, {{"2024-05-05 08:00:00", "PU", 7, 7}});
    }
    void TearDown() override
    {
        // The windows go before the report state and the database they may still use; the base
        // class is torn down last.
        for (QWidget* w : ui.modelessShown()) delete w;
        resetReportState();
        // Undoes the delay of 0 that the long-run test sets.
        reports::setProgressDelay(500);
        qputenv("HOME", m_home);
        DbTest::TearDown();
    }

    // The quantity has no sign: the code tells whether stock came in (PU) or went out (WD), and
    // the balance is the figure after the move.
    struct Move { const char* date; const char* code; double quantity; double balance; };
    // Nothing here checks the figures, so the caller must give the moves in date order and make
    // the last balance equal onHand.
    void stock(const char* location, const char* item, double onHand, double cost, std::initializer_list<Move> moves)
    {
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", location}, {"ItemID", item}, {"OnHand", onHand}, {"AverageCost", cost},
                                               {"ItemStatus", 0}});
        for (const Move& m : moves)
            insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", location}, {"ItemID", item}, {"TransDate", m.date},
                                                         {"SummaryCode", m.code}, {"Quantity", m.quantity}, {"Balance", m.balance},
                                                         {"RefNum", "DOC-1"}});
    }

    static void activate(QWidget* w)
    {
        // Setting the focus and sending keys work as for a user only in the active window, and the
        // pending events must be handled before that holds.
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
    }
    // The viewers opened since the test began.
    QList<QWidget*> viewers() const
    {
        QList<QWidget*> out;
        // The order of modelessShown() is kept, so last() can be taken as the newest viewer.
        for (QWidget* w : ui.modelessShown())
            if (w->objectName() == QLatin1String("frmReportViewer")) out << w;
        return out;
    }
    QString reportFile() const { return gobjReport ? QFileInfo(gobjReport->path()).fileName() : QString(); }
    QVariantList parameters() const
    {
        QVariantList out;
        if (!gobjReport) return out;
        for (int i = 0; i < gobjReport->parameterCount(); ++i) out << gobjReport->parameter(i).value();
        return out;
    }
    // The text of the current report, through its PDF.
    QString reportText()
    {
        // A text instead of a null access lets a failed check print why it failed.
        if (!gobjReport) return QStringLiteral("<no report>");
        // The counter rises before use, giving report1.pdf, report2.pdf and so on, so one test can
        // read several reports without overwriting a file.
        const QString pdf = tempDir.filePath(QStringLiteral("report%1.pdf").arg(++m_pdfs));
        gobjReport->exportPdf(pdf);
        return reporttest::pdfText(pdf);
    }
    int sessionRows(const QString& table)
    {
        // Counts the rows under this session's key alone, which is how a test sees whether a run
        // left anything behind.
        return count(table, QStringLiteral("SessionKey = :s"), {{QStringLiteral("s"), report::sessionKey()}});
    }
    int m_pdfs = 0;
    QByteArray m_home;
};

} // namespace reportstest
