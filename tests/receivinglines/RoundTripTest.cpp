// A stored receiving report whose every column holds a value of its own (money and quantities
// with the most decimals their columns keep, values kept under a flag that is off), opened in the
// entry window, its delivery number changed and saved: every other column of its header and of its
// lines is stored exactly as before. So is a line typed new, saved and opened again.
#include "receiving/ReceivingFixture.h"
#include "receiving/linehalf/ProgramLineHalf.h"
#include "receiving/posting/frmRRHeader.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <QStringList>
#include <map>

namespace {

using namespace receivingtest;
using W = frmPurchaseRecording;

// A row's values by column, each as a comparable text.
using Columns = std::map<QString, QString>;

QString comparable(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    default: return v.toString();
    }
}

Columns columnsOf(const db::Row& r)
{
    Columns out;
    for (int i = 0; i < r.count(); ++i) out[r.name(i).toLower()] = comparable(r.at(i));
    return out;
}

class RoundTripTest : public ReceivingTest {
protected:
    void SetUp() override
    {
        ReceivingTest::SetUp();
        receiving::installLineHalf(&receiving::programLineHalf());
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 60}, {"PONumber", "PO-60"}, {"LocationID", "1"}, {"SupplierID", "S1"},
                                                    {"OrderStatus", "B"}, {"isPosted", 1}, {"OrderDate", QDate(2026, 10, 1)},
                                                    {"TotalCost", 1710}, {"RIVNumber", "RIV-12"}, {"TermsID", 2}});
    }

    // The second delivery against an order: 2.005 packs of 100 and a line of a millionth; a
    // correction's quantities and net amounts are stored negative.
    void storedReport(qint64 record, const QVariantMap& header, double sign)
    {
        const auto seed = seeding();
        QVariantMap h{{"RRNumber", "New"},
                      {"TransDate", QDateTime(QDate(2026, 11, 2), QTime(9, 41, 7))},
                      {"TransNum", "INV-4471"},
                      {"PONumber", "PO-60"},
                      {"InvoiceDate", QDateTime(QDate(2026, 10, 30), QTime(0, 0))},
                      {"PODate", QDateTime(QDate(2026, 10, 1), QTime(0, 0))},
                      {"RIVNumber", "RIV-12"},
                      {"RIVDate", QDateTime(QDate(2026, 9, 28), QTime(0, 0))},
                      {"RequisitionerUserID", "E1"},
                      {"Remarks", "SECOND OF THREE DELIVERIES"},
                      {"EmergencyPurchase", 1},
                      {"PORecordNumber", 60},
                      {"PU_ID", 1},
                      {"DeliveryNum", "DR-88"},
                      {"DeliveryDate", QDateTime(QDate(2026, 11, 1), QTime(15, 20))},
                      {"TermsID", 2},
                      {"OldRecordNumber", 7},
                      {"Purchaser", "E2"},
                      {"MultiPORecNum", 0},
                      {"InvoiceAmount", 1710.1234},
                      {"InvoiceDiscount", 9.1234},
                      {"FreightCharge", 2.005},
                      {"PermitNum", "PDEA-77"},
                      {"PermitDate", QDate(2026, 10, 15)},
                      {"DocNum", "D-9"},
                      {"ApprovedBy", "E3"},
                      {"ApprovedDate", QDateTime(QDate(2026, 11, 2), QTime(10, 0))},
                      {"Voucher", "V-5"},
                      {"DeliveryStatus", "PARTIAL"},
                      {"EditCount", 3}};
        for (auto it = header.begin(); it != header.end(); ++it) h[it.key()] = it.value();
        QList<Line> lines{{"100", 2.005, 9.1234,
                 {{"Packing", 100}, {"LotNumber", "L-100"}, {"Discount", 2.005}, {"Deal1", 10}, {"Deal2", 2},
                  {"ExpirationDate", QDate(2028, 5, 31)}, {"NetCost", 8.1234}, {"QtyOrdered", 20.5}, {"BackOrder", 18.495},
                  {"TotalNetCost", 16.2874}, {"VAT", 12.5}, {"Regular", 1}, {"PORecordNumber", 60}, {"isADS", 1},
                  {"VatInclusive", "N"}, {"AverageCost", 12.3456}, {"POSequenceNumber", 501}, {"AddDiscount", 0.1234},
                  {"PONumber", "PO-60"}, {"isConvertKit", 1}, {"isTrans", 0}, {"TargetLocation", "5"}, {"isUpdateAllLoc", "N"},
                  {"PriceStatus", "I"}, {"TotalGrossAmount", 242.5001},
                  {"GrossAmount", 12.1234}, {"dRIVNumber", "RIV-12"}}},
                {"101", 0.000001, 1.2346,
                 {{"Packing", 10}, {"LotNumber", "L-101"}, {"Discount", 0.000001}, {"Deal1", 3}, {"Deal2", 1},
                  {"ExpirationDate", QDate(2027, 1, 15)}, {"NetCost", 1.1111}, {"QtyOrdered", 0.5}, {"BackOrder", 0.499999},
                  {"TotalNetCost", 0.0001}, {"VAT", 0.000001}, {"Regular", 1}, {"PORecordNumber", 60}, {"isADS", 1},
                  {"isTrans", 1}, {"TargetLocation", "2"}, {"VatInclusive", "Y"}, {"AverageCost", 1.0001},
                  {"POSequenceNumber", 502}, {"AddDiscount", 2.005}, {"PONumber", "PO-60"}, {"isConvertKit", 1},
                  {"isUpdateAllLoc", ""}, {"PriceStatus", "D"}, {"TotalGrossAmount", 0.0002}, {"GrossAmount", 1.2345},
                  {"dRIVNumber", "RIV-13"}}}};
        for (Line& l : lines) {
            l.qty *= sign;
            for (const char* column : {"NetCost", "TotalNetCost"}) l.more[QLatin1String(column)] = l.more.value(QLatin1String(column)).toDouble() * sign;
        }
        report(record, h, lines);
    }

    // Every column of each line of a report, by item.
    std::vector<Columns> lineColumns(qint64 record)
    {
        std::vector<Columns> out;
        for (const db::Row& l : lines(record)) out.push_back(columnsOf(l));
        return out;
    }

    db::Row header(qint64 record)
    {
        return *db().row(QStringLiteral("SELECT * FROM tbInvRRHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}});
    }
    db::Rows lines(qint64 record)
    {
        return db().rows(QStringLiteral("SELECT * FROM tbInvRRDetails WHERE RecordNumber = :r ORDER BY ItemID"), {{QStringLiteral("r"), record}});
    }
};

TEST_F(RoundTripTest, ASaveWritesBackWhatItDidNotChange)
{
    struct Case {
        const char* what;
        const char* site;
        bool permitSwitch;
        QVariantMap header;
        double sign = 1;
    };
    const Case cases[] = {
        {"against one order", "", false, {}},
        {"against several orders", "", false, {{"MultiPORecNum", 3}, {"PONumber", "MULTIPLE  3"}}},
        {"an emergency purchase", "", false, {{"PU_ID", 2}}},
        {"a correction", "", false, {{"CorrectionEntry", 1}, {"RRNumber", "12"}}, -1},
        {"at ZEV", "ZEV", false, {}},
        {"with the permit switch", "", true, {}},
    };
    qint64 record = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        site(QLatin1String(c.site));
        if (c.permitSwitch) seedSwitch(QStringLiteral("80"), 1);   // the last case: it stays on
        if (c.header.contains(QStringLiteral("MultiPORecNum"))) IsAllowMultiPO = true;
        storedReport(++record, c.header, c.sign);
        const Columns headerBefore = columnsOf(header(record));
        std::vector<Columns> linesBefore;
        for (const db::Row& l : lines(record)) linesBefore.push_back(columnsOf(l));

        const auto w = open(record);
        ASSERT_TRUE(w);
        w->txtDeliveryNum->setText(QStringLiteral("DR-89"));
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();

        Columns headerAfter = columnsOf(header(record));
        EXPECT_EQ(headerAfter[QStringLiteral("deliverynum")], QStringLiteral("DR-89"));
        EXPECT_EQ(headerAfter[QStringLiteral("editcount")], QStringLiteral("4"));
        for (const auto& [column, before] : headerBefore) {
            if (column == QLatin1String("deliverynum") || column == QLatin1String("editcount")) continue;
            EXPECT_EQ(headerAfter[column], before) << "tbInvRRHeader." << column.toStdString();
        }
        const db::Rows after = lines(record);
        ASSERT_EQ(after.size(), linesBefore.size());
        for (size_t i = 0; i < linesBefore.size(); ++i) {
            Columns line = columnsOf(after[qsizetype(i)]);
            for (const auto& [column, before] : linesBefore[i])
                EXPECT_EQ(line[column], before) << "tbInvRRDetails." << column.toStdString() << " of line " << i + 1;
        }
    }
}

// A line typed new with more decimals than the window shows (two), its VAT rate typed while
// "VAT Inclusive(%)" stays unticked, saved; the report opened again and saved with another delivery
// number: the line is stored as the first save stored it.
TEST_F(RoundTripTest, ALineTypedNewIsSavedAgainAsItWasStored)
{
    IsRRDecimal = true;
    RRDecimalPoint = 2;
    supplierLookupAnswers();
    auto w = open();
    w->cboTransType->setBoundText(QStringLiteral("5"));
    w->chkManual->setChecked(true);
    w->cmdConfirm->click();
    w->txtSupplierCode->setText(QStringLiteral("S1"));
    w->txtDocNum->setText(QStringLiteral("INV-RT"));
    w->cmdAdd_Click();
    bool cancel = false;
    typeInto(w->txtProdCode, QStringLiteral("102"));
    w->txtProdCode_Validate(cancel);
    leave(w->txtProdCode, w->txtWithdraw);
    w->txtWithdraw->clear();
    typeInto(w->txtWithdraw, QStringLiteral("3.125"));
    w->txtWithdraw_Validate(cancel);
    w->txtUnitCost->setText(QStringLiteral("2.0055"));
    ui.answer(ui::Answer::Yes);   // the list cost differs from the last delivery's
    w->txtUnitCost_Validate(cancel);
    w->txtDiscount->setText(QStringLiteral("1.125"));
    w->txtDiscount_Validate(cancel);
    w->txtVAT->setText(QStringLiteral("12.5"));
    w->txtVAT_Validate(cancel);
    EXPECT_FALSE(w->chkVatInclusive->isChecked());
    EXPECT_EQ(w->txtWithdraw->text().size(), 4);   // shown as 3.1x
    w->cmdOK_Click();
    ASSERT_EQ(w->grdDetails->TextMatrix(1, W::ColCode), QStringLiteral("102"));
    w->cmdSave->click();
    ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
    const qint64 record = value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvRRHeader")).toLongLong();
    const std::vector<Columns> stored = lineColumns(record);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].at(QStringLiteral("quantity")).toDouble(), 3.125);
    EXPECT_EQ(stored[0].at(QStringLiteral("listcost")).toDouble(), 2.0055);
    EXPECT_EQ(stored[0].at(QStringLiteral("discount")).toDouble(), 1.125);
    EXPECT_EQ(stored[0].at(QStringLiteral("vat")).toDouble(), 12.5);
    EXPECT_EQ(stored[0].at(QStringLiteral("vatinclusive")), QStringLiteral("N"));

    w = open(record);
    ASSERT_TRUE(w);
    w->txtDeliveryNum->setText(QStringLiteral("DR-2"));
    ui.clear();
    w->cmdSave->click();
    ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(header(record).text(QStringLiteral("DeliveryNum")), QStringLiteral("DR-2"));
    const std::vector<Columns> again = lineColumns(record);
    ASSERT_EQ(again.size(), 1u);
    for (const auto& [column, before] : stored[0]) EXPECT_EQ(again[0].at(column), before) << "tbInvRRDetails." << column.toStdString();
}

// At ZEV the register's Edit shows the invoice amount and discount grouped in five decimals; the
// grand total takes the discount shown as the amount it is, and the report saved with those boxes
// untouched stores every header value as it was, the two amounts with them.
TEST_F(RoundTripTest, AtZEVTheInvoiceAmountsShowGroupedAndASaveKeepsThem)
{
    site(QStringLiteral("ZEV"));
    storedReport(41, {{"InvoiceAmount", 1234567.8912}, {"InvoiceDiscount", 1250.5}}, 1);
    const Columns before = columnsOf(header(41));

    frmRRHeader reg;
    reg.setProperty("SummaryCode", QStringLiteral("PU"));
    ASSERT_TRUE(reg.load());
    ASSERT_EQ(reg.grdRRList->TextMatrix(1, frmRRHeader::colDocNum), QStringLiteral("INV-4471"));
    reg.grdRRList->setCurrentIndex(reg.grdRRList->gridModel()->index(0, frmRRHeader::colLocation));
    QStringList shown;
    ui.onModal(QStringLiteral("frmPurchaseRecording"), [&shown](QDialog* d) {
        auto* w = static_cast<W*>(d);
        shown << w->txtInvoiceAmount->text() << w->txtInvoiceDiscount->text() << w->txtTotalCounter->text();
        w->cmdSave->click();
        EXPECT_TRUE(w->IsSaved);
        return int(QDialog::Accepted);
    });
    reg.cmdOptions[1]->click();   // Edit
    // Lines 16.2874 + 0.0001, freight 2.005, less the discount of 1,250.50.
    EXPECT_EQ(shown, (QStringList{"1,234,567.89120", "1,250.50000", "-1232.2075"})) << ui.texts().join(QLatin1Char('|')).toStdString();

    Columns after = columnsOf(header(41));
    EXPECT_EQ(after[QStringLiteral("editcount")], QStringLiteral("4"));
    for (const auto& [column, value] : before) {
        if (column == QLatin1String("editcount")) continue;
        EXPECT_EQ(after[column], value) << "tbInvRRHeader." << column.toStdString();
    }
}

// A saved report opened by the register's Edit and closed untouched closes without a question:
// at ZEV, where the register shows the invoice amount and discount in the window it opened, as
// at the other sites.
TEST_F(RoundTripTest, ASavedReportOpenedFromTheRegisterClosesUntouchedWithoutAQuestion)
{
    qint64 record = 50;
    for (const char* code : {"ZEV", ""}) {
        SCOPED_TRACE(code);
        site(QLatin1String(code));
        const QString docNum = QStringLiteral("INV-%1").arg(++record);
        storedReport(record, {{"TransNum", docNum}, {"InvoiceAmount", 1234567.8912}, {"InvoiceDiscount", 1250.5}}, 1);
        frmRRHeader reg;
        reg.setProperty("SummaryCode", QStringLiteral("PU"));
        ASSERT_TRUE(reg.load());
        int row = -1;
        for (int r = 1; r < reg.grdRRList->Rows(); ++r)
            if (reg.grdRRList->TextMatrix(r, frmRRHeader::colDocNum) == docNum) row = r;
        ASSERT_GT(row, 0);
        reg.grdRRList->setCurrentIndex(reg.grdRRList->gridModel()->index(row - 1, frmRRHeader::colLocation));
        bool closed = false;
        ui.clear();
        ui.onModal(QStringLiteral("frmPurchaseRecording"), [&closed](QDialog* d) {
            closed = d->close();
            return int(QDialog::Rejected);
        });
        reg.cmdOptions[1]->click();   // Edit
        EXPECT_TRUE(closed);
        EXPECT_FALSE(ui.texts().contains(QStringLiteral("Are you sure you want to exit without saving?")))
            << ui.texts().join(QLatin1Char('|')).toStdString();
    }
}

} // namespace
