#pragma once
// The stock report windows' small hospital with movements of May 2024 posted through the real
// transfer procedures: out of the main warehouse to the pharmacy (a retail and a consumption
// line), to the operating room on the evening of the 31st (a consumption line that had expired),
// to the pharmacy on the 1st of June, and one transfer left open.
#include "../reports/ReportFixture.h"

#include "reporting/frmReportViewer.h"
#include "server/procs/stock/StockService.h"
#include "server/procs/stock/TransferProcs.h"
#include "ui/DataCombo.h"

#include <QApplication>
#include <QRegularExpression>
#include <QTest>

namespace movementtest {

using namespace transfers;

class MovementTest : public reportstest::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        transfer("2", {2024, 5, 10}, {{"100", 10, 2.0, "Y", {}}, {"200", 2, 3.0, "N", {}}}, true);
        transfer("4", {2024, 5, 31}, {{"100", 5, 2.0, "N", QDate(2024, 5, 20)}}, true, QTime(23, 0));
        transfer("2", {2024, 6, 1}, {{"100", 1, 2.0, "Y", {}}}, true);
        transfer("2", {2024, 5, 12}, {{"100", 7, 2.0, "Y", {}}}, false);
    }

    struct Line { const char* item; double quantity; double cost; const char* retail; QDate expiry; };
    void transfer(const char* target, QDate date, std::initializer_list<Line> lines, bool posted, QTime time = QTime(10, 0))
    {
        TransferDocument d;
        d.TransNum = QStringLiteral("New");
        d.TransDate = QDateTime(date, time);
        d.LocationID = QStringLiteral("1");
        d.TargetLocationID = QString::fromLatin1(target);
        for (const Line& l : lines) {
            TransferLine t;
            t.ItemID = QString::fromLatin1(l.item);
            t.Quantity = l.quantity;
            t.UnitCost = l.cost;
            t.AverageCost = l.cost;
            t.ForRetail = QString::fromLatin1(l.retail);
            t.ExpiryDate = l.expiry;
            d.lines << t;
        }
        db::Transaction t(db());
        sp_Inv_SaveTransfer(db(), d, {}, QStringLiteral("TESTER"));
        if (posted) {
            PostRequest r;
            r.UserID = QStringLiteral("TESTER");
            r.allowNegative = true;
            sp_Inv_PostTransfer(db(), d.RecordNumber, r);
        }
        t.commit();
    }

    // Two posted deliveries into the warehouse on the 8th of May, one of them an emergency purchase
    // (from BETA MEDICAL, 4 x 12.50), the other a regular one (from ALPHA PHARMA, 9 x 1.00).
    void seedDeliveries()
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbinvPUType"), {{"PU_ID", 1}, {"PU_Name", "REGULAR"}, {"Active", 1}, {"isEP", 0}});
        insertRow(QStringLiteral("tbinvPUType"), {{"PU_ID", 2}, {"PU_Name", "EMERGENCY PURCHASE"}, {"Active", 1}, {"isEP", 1}});
        struct RR { int record; const char* number; const char* invoice; const char* supplier; int type; double quantity, cost; };
        for (const RR& r : {RR{1, "RR-0001", "INV-77", "2", 2, 4, 12.5}, RR{2, "RR-0002", "INV-78", "1", 1, 9, 1.0}}) {
            insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", r.record}, {"RRNumber", r.number}, {"LocationID", "1"},
                                                        {"SupplierID", r.supplier}, {"TransDate", "2024-05-08 09:00:00"},
                                                        {"TransNum", r.invoice}, {"SummaryCode", "PU"}, {"PU_ID", r.type},
                                                        {"Status", "P"}});
            insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", r.record}, {"ItemID", "101"}, {"Quantity", r.quantity},
                                                         {"NetCost", r.cost}, {"TotalNetCost", r.quantity * r.cost}});
        }
    }

    // A movement written by the stock service, as the charges and cash sales of the cashiers are.
    void sale(const char* location, const char* item, const char* code, double quantity, double amount, QDateTime date)
    {
        stock::Movement m;
        m.location = QString::fromLatin1(location);
        m.item = QString::fromLatin1(item);
        m.code = QString::fromLatin1(code);
        m.quantity = quantity;
        m.amount = amount;
        m.date = date;
        m.reference = QStringLiteral("OR-1");
        m.user = QStringLiteral("TESTER");
        db::Transaction t(db());
        stock::move(db(), m);
        t.commit();
    }

    // Sets a switch to a value, replacing the row an earlier case added.
    void setSwitch(const QString& key, int value)
    {
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = :k"), {{QStringLiteral("k"), key}});
        }
        seedSwitch(key, value);
    }

    static bool has(const QString& text, const QString& pattern) { return QRegularExpression(pattern).match(text).hasMatch(); }
    static void choose(ui::DataCombo* combo, const QString& text)
    {
        combo->setFocus();
        combo->setCurrentIndex(combo->findText(text));
    }
    static void type(ui::DataCombo* combo, const QString& text)
    {
        combo->setFocus();
        combo->setEditText(text);
        QTest::keyClick(combo, Qt::Key_Tab);   // leaving the list validates it
        QApplication::processEvents();
    }
    QVariantList subParameters(const QString& name) const
    {
        QVariantList out;
        if (!reportstest::gobjReport) return out;
        auto* s = reportstest::gobjReport->subreport(name);
        if (!s) return out;
        for (int i = 0; i < s->parameterCount(); ++i) out << s->parameter(i).value();
        return out;
    }
    frmReportViewer* viewer() const { return viewers().isEmpty() ? nullptr : qobject_cast<frmReportViewer*>(viewers().last()); }
    void closeViewers()
    {
        for (QWidget* v : viewers()) delete v;
    }
};

} // namespace movementtest
