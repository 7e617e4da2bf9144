/*
 * Lays down the rows that the date-range report tests count on and gives them the helpers to drive
 * the window. SetUp adds its orders, deliveries, count, price change and request order to the
 * hospital of ReportTest, and the expected figures in the tests are worked out from exactly these
 * numbers. A test then calls open() for a report type, clicks a button, reads the result through
 * viewer() or the report text, and calls closeViewers() before it goes on to another report. The
 * rows are written straight into the tables, so they move no stock: the balances remain those of
 * the base hospital.
 */
#pragma once
// The date-range report window's small hospital: the stock report windows' hospital (a month of
// stock-card rows at the main warehouse) with two posted deliveries of May 2024 and one left open,
// two orders, a count, a price change, a cancelled request order, and the health department's
// codes of the amoxicillin and the gauze pads.
#include "../reports/ReportFixture.h"

#include "reporting/frmReportViewer.h"
#include "reports/rangedate/frmReportRangeDate.h"
#include "ui/DataCombo.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

namespace rangedatetest {

class RangeDateTest : public reportstest::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // Held to the end of SetUp, so that all the direct inserts and updates below run under it.
        const auto seed = seeding();
        insertRow(QStringLiteral("tbinvPUType"), {{"PU_ID", 1}, {"PU_Name", "REGULAR"}, {"Active", 1}, {"isEP", 0}});
        // Two orders of May: the warehouse's, a line a quarter delivered and one served in full, and the pharmacy's.
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 1}, {"PONumber", "PO-0001"}, {"OrderDate", "2024-05-05 09:00:00"},
                                                    {"SupplierID", "1"}, {"LocationID", "1"}, {"OrderStatus", "B"}});
        // Belongs to location 2, so a list of orders for the main warehouse has to leave it out.
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 2}, {"PONumber", "PO-0002"}, {"OrderDate", "2024-05-06 09:00:00"},
                                                    {"SupplierID", "2"}, {"LocationID", "2"}, {"OrderStatus", "U"}});
        struct PoLine { int record; const char* item; double ordered, received, cost; };
        // PO-0001 comes to 20 x 0.50 + 4 x 3.00 = 22.00 ordered and 5 x 0.50 + 4 x 3.00 = 14.50
        // received, which leaves 7.50 open. The list of created orders is checked against these
        // three amounts.
        for (const PoLine& l : {PoLine{1, "101", 20, 5, 0.5}, PoLine{1, "200", 4, 4, 3.0}, PoLine{2, "100", 3, 0, 2.0}})
            insertRow(QStringLiteral("tbInvPODetails"), {{"RecordNumber", l.record}, {"ItemID", l.item}, {"Quantity", l.ordered},
                                                         {"QuantityRecv", l.received}, {"UnitCost", l.cost}});
        // Deliveries into the warehouse: BETA MEDICAL's paracetamol at a discount, ordered on the 1st
        // by its own record; ALPHA PHARMA's amoxicillin against PO-0001; an open one of the 9th.
        struct RR {
            int record; const char* number; const char* invoice; const char* supplier; const char* date; const char* status;
            // An empty QVariant means that the delivery has no order record or no order date of
            // its own.
            QVariant poRecord, poDate; const char* item; double quantity, list, discount, net; const char* expiry;
        };
        // RR-0001 is worth 4 x 15.00 = 60.00 at list and 4 x 12.50 = 50.00 net, hence a discount
        // of 10.00. RR-0002 adds 9.00 to both, giving 69.00 and 59.00. RR-0003 has status O: it
        // stays out of the receiving report and the lead times but counts in the list of created
        // reports, 50 + 9 + 2 = 61.00.
        for (const RR& r : {RR{1, "RR-0001", "INV-77", "2", "2024-05-08 09:00:00", "P", {}, "2024-05-01 08:00:00", "101", 4, 15.0, 10, 12.5, "2024-05-26"},
                            RR{2, "RR-0002", "INV-78", "1", "2024-05-08 10:00:00", "P", 1, {}, "100", 9, 1.0, 0, 1.0, "2024-05-25"},
                            RR{3, "RR-0003", "INV-79", "1", "2024-05-09 10:00:00", "O", {}, {}, "100", 2, 1.0, 0, 1.0, "2024-05-27"}}) {
            // The order date comes from two places. RR-0001 carries its own, May 1, so it took 7
            // days to arrive on May 8. RR-0002 has none and leans on PO-0001 of May 5, which makes
            // 3 days. The average is 5.
            insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", r.record}, {"RRNumber", r.number}, {"LocationID", "1"},
                                                        {"SupplierID", r.supplier}, {"TransDate", r.date}, {"TransNum", r.invoice},
                                                        {"SummaryCode", "PU"}, {"PU_ID", 1}, {"Status", r.status},
                                                        {"PORecordNumber", r.poRecord}, {"PODate", r.poDate},
                                                        {"PONumber", r.poRecord.isValid() ? QVariant("PO-0001") : QVariant()}});
            insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", r.record}, {"ItemID", r.item}, {"Quantity", r.quantity},
                                                         {"ListCost", r.list}, {"Discount", r.discount}, {"NetCost", r.net},
                                                         {"TotalNetCost", r.quantity * r.net}, {"ExpirationDate", r.expiry}});
        }
        // The difference is 70 - 72 = -2, at 2.00 each -4.00; the history prints both in brackets.
        insertRow(QStringLiteral("tbInvAdjustment"), {{"LocationID", "1"}, {"ItemID", "100"}, {"TransNum", "CNT-1"},
                                                      {"TransDate", "2024-05-10 09:00:00"}, {"CorrectionDate", "2024-05-10 09:00:00"},
                                                      {"OldBalance", 72}, {"NewBalance", 70}, {"AverageCost", 2.0}, {"UserID", "TESTER"},
                                                      {"Purpose", "COUNT"}});
        // The new prices fit the markups on the average cost: 2.00 plus 40 percent is 2.80, and
        // 2.00 plus 25 percent is 2.50.
        insertRow(QStringLiteral("tbInvChangePrice"), {{"LocationID", "1"}, {"ItemID", "100"}, {"PriceType", "I"}, {"ListCost", 2.0},
                                                       {"AverageCost", 2.0}, {"Markup_In", 40}, {"Markup_Out", 25}, {"OldPriceIn", 2.6},
                                                       {"NewPriceIn", 2.8}, {"OldPriceOut", 2.4}, {"NewPriceOut", 2.5}, {"UserID", "TESTER"},
                                                       {"TransDate", "2024-05-20 14:00:00"}});
        // Requested on May 2 and processed on May 11, both inside the period that open() sets.
        insertRow(QStringLiteral("tbInvRequestOrder"), {{"DocumentNumber", "RO-0042"}, {"ItemID", "200"}, {"LocationID", "1"},
                                                        {"TargetLocationID", "2"}, {"TransDate", "2024-05-02 09:00:00"}, {"Qty", 6},
                                                        {"UnitCost", 3.0}, {"TotalCost", 18.0}, {"isPosted", 0}, {"status", "D"},
                                                        {"ProcessDate", "2024-05-11 09:00:00"}, {"ProcessBy", "CLERK"}});
        // The user's own locations: every one.
        db().exec(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) SELECT 'TESTER', LocationID FROM tbInvLocation"));
        db().exec(QStringLiteral("UPDATE tbHospitalInfo SET DOHCompanyCode = 'DOH-777'"));
        // The codes run against the item numbers: item 200 has A0001 and item 100 has B0002. A
        // report sorted by item instead of by code would show at once.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET DOHCode = 'B0002', BrandName = 'AMOXIL' WHERE ItemID = '100'"));
        // The ampersand, angle brackets and percent sign have to reach the PDF and the text file
        // unchanged.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET DOHCode = 'A0001', BrandName = 'A&B <50%>' WHERE ItemID = '200'"));
        db().exec(QStringLiteral("UPDATE tbInvent SET SellingPriceOut = 2.5 WHERE ItemID = '100' AND LocationID = '1'"));
        // Higher than the 2.50 at location 1, so a report over all locations must pick 2.75.
        db().exec(QStringLiteral("UPDATE tbInvent SET SellingPriceOut = 2.75 WHERE ItemID = '100' AND LocationID = '9'"));
    }

    // The window as a menu opens it: the type, the lists the menu hides, the pickers on May 2024.
    std::unique_ptr<frmReportRangeDate> open(const QString& type, const QStringList& hidden = {})
    {
        // The type and the hidden lists are set before load(), the dates after it, so that load()
        // sees the window as the menu leaves it and cannot overwrite May. A name that the window
        // does not have is passed over.
        auto w = std::make_unique<frmReportRangeDate>();
        w->ReportType = type;
        for (const QString& name : hidden)
            if (auto* c = w->findChild<QWidget*>(name)) c->setVisible(false);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(w->load());
        activate(w.get());
        w->dtpReportDate->setDate(QDate(2024, 5, 1));
        w->dtEndDate->setDate(QDate(2024, 5, 31));
        return w;
    }

    // Finds the pattern anywhere in the text. Columns are joined with \s+ in the patterns, since
    // the number of blanks between them depends on the layout.
    static bool has(const QString& text, const QString& pattern) { return QRegularExpression(pattern).match(text).hasMatch(); }
    static void choose(ui::DataCombo* combo, const QString& text)
    {
        combo->setFocus();
        // A text that is not in the list gives index -1, which leaves the combo without a choice.
        combo->setCurrentIndex(combo->findText(text));
    }
    // The newest viewer, or null when there is none or when the last window is of another class.
    frmReportViewer* viewer() const { return viewers().isEmpty() ? nullptr : qobject_cast<frmReportViewer*>(viewers().last()); }
    void closeViewers()
    {
        for (QWidget* v : viewers()) delete v;
    }
};

} // namespace rangedatetest
