#pragma once
// The purchase ledger windows' small hospital: the stock report fixture's locations, suppliers and
// items, five purchase types and a handful of deliveries around February 2024:
//   RR-0001  02/03 warehouse   ALPHA PHARMA  REGULAR        amoxicillin 10 x 2.00, paracetamol 20 x 0.50 (free goods)
//   RR-0002  02/29 23:30 pharmacy BETA MEDICAL INITIAL STOCK gauze 5 x 3.00
//   RR-0003  02/15 warehouse   BETA MEDICAL  REPLACEMENT    gauze 2 x 3.00
//   RR-0004  03/01 warehouse   ALPHA PHARMA  REGULAR        amoxicillin 7 x 2.00 (outside February)
//   RR-0005  02/10 warehouse   ALPHA PHARMA  REGULAR        amoxicillin 99 x 1.00, not posted
#include "../reports/ReportFixture.h"

#include "reporting/frmReportViewer.h"
#include "ui/DataCombo.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

namespace ledgertest {

class LedgerTest : public reportstest::ReportTest {
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        const auto seed = seeding();
        struct Type { int id; const char* name; };
        for (const Type& t : {Type{1, "REGULAR"}, Type{2, "EMERGENCY PURCHASE"}, Type{3, "FREE GOODS"}, Type{6, "INITIAL STOCK"},
                              Type{7, "REPLACEMENT"}})
            insertRow(QStringLiteral("tbinvPUType"), {{"PU_ID", t.id}, {"PU_Name", t.name}, {"Active", 1}, {"isEP", t.id == 2 ? 1 : 0}});
        // The user's own locations: the warehouse and the pharmacy.
        insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", "1"}});
        insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", "2"}});
        insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", 1}, {"Terms", "30 DAYS"}, {"NoDays", 30}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", 2}, {"Terms", "CASH"}, {"NoDays", 0}, {"Status", "A"}});
        rr(1, "RR-0001", "1", "1", "2024-02-03 09:00:00", "INV-11", 1, 1, "P", {{"100", 10, 2.0, 0}, {"101", 20, 0.5, 1}});
        rr(2, "RR-0002", "2", "2", "2024-02-29 23:30:00", "INV-12", 6, 2, "P", {{"200", 5, 3.0, 0}});
        rr(3, "RR-0003", "1", "2", "2024-02-15 10:00:00", "INV-13", 7, 2, "P", {{"200", 2, 3.0, 0}});
        rr(4, "RR-0004", "1", "1", "2024-03-01 08:00:00", "INV-14", 1, 1, "P", {{"100", 7, 2.0, 0}});
        rr(5, "RR-0005", "1", "1", "2024-02-10 08:00:00", "INV-15", 1, 1, "", {{"100", 99, 1.0, 0}});
    }

    struct RRLine { const char* item; double quantity; double cost; int freeGoods; };
    void rr(int record, const char* number, const char* location, const char* supplier, const char* date, const char* invoice, int type,
            int terms, const char* status, std::initializer_list<RRLine> lines)
    {
        insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", record}, {"RRNumber", number}, {"LocationID", location},
                                                    {"SupplierID", supplier}, {"TransDate", date}, {"TransNum", invoice},
                                                    {"SummaryCode", "PU"}, {"PU_ID", type}, {"TermsID", terms},
                                                    {"Status", *status ? QVariant(QString::fromLatin1(status)) : QVariant()}});
        for (const RRLine& l : lines)
            insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", record}, {"ItemID", l.item}, {"Quantity", l.quantity},
                                                         {"NetCost", l.cost}, {"TotalNetCost", l.quantity * l.cost},
                                                         {"FreeGoods", l.freeGoods}});
    }

    static bool has(const QString& text, const QString& pattern) { return QRegularExpression(pattern).match(text).hasMatch(); }
    static void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        if (auto* c = qobject_cast<QComboBox*>(box)) c->setEditText(text);
        else if (auto* e = qobject_cast<QLineEdit*>(box)) e->setText(text);
        QTest::keyClick(box, Qt::Key_Tab);   // leaving the box validates it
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
    // The values compared loosely: numbers as numbers, the rest as they are.
    static void expectValues(const QVariantList& got, const QVariantList& want)
    {
        ASSERT_EQ(got.size(), want.size());
        for (int i = 0; i < got.size(); ++i) {
            if (want[i].typeId() == QMetaType::Int || want[i].typeId() == QMetaType::Double) {
                EXPECT_DOUBLE_EQ(got[i].toDouble(), want[i].toDouble()) << i;
            } else {
                EXPECT_EQ(got[i].toString(), want[i].toString()) << i;
            }
        }
    }
};

} // namespace ledgertest
