// The health department's two reports list the rows of the stock file's procedure; the upload list
// exported as plain text reads back in its fixed columns.
#include "LedgerFixture.h"

#include "reports/ReportWindow.h"
#include "reports/doh/DohReport.h"

#include <QFile>

using namespace ledgertest;
using namespace modInventory;

namespace {

// Checks the two health department reports against the rows of doh::sp_Inv_ReportDOH_New, then
// checks the plain text export of the upload list character by character. SetUp adds drug codes,
// brands and selling prices to the ledger fixture's items, and the expected values in both tests
// rest on them. open() starts a report from 1 May 2024 to a given end and leaves it in the shared
// gobjReport, from which the tests read rows or export. The state is reset between reports when
// several are opened in one test.
class DohTemplatesTest : public LedgerTest {
protected:
    void SetUp() override
    {
        LedgerTest::SetUp();
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbHospitalInfo SET DOHCompanyCode = 'DOH-777'"));
        // The codes run against the item numbers: item 200 gets A0001 and is expected in row 1,
        // item 100 gets B0002 and is expected in row 2.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET DOHCode = 'B0002', BrandName = 'AMOXIL' WHERE ItemID = '100'"));
        // The brand holds characters that have a meaning in markup; the text export must give them
        // back unchanged.
        db().exec(QStringLiteral("UPDATE tbInvMaster SET DOHCode = 'A0001', BrandName = 'A&B <50%>' WHERE ItemID = '200'"));
        db().exec(QStringLiteral("UPDATE tbInvent SET SellingPriceOut = 12.5 WHERE ItemID = '100' AND LocationID = '1'"));
        // Item 100 now has two prices, 12.50 and 13.75. The upload list shows one row for the
        // item, with 13.75.
        db().exec(QStringLiteral("UPDATE tbInvent SET SellingPriceOut = 13.75 WHERE ItemID = '100' AND LocationID = '9'"));
    }
    void open(const QString& file, const QDate& end)
    {
        OpenMainReport(modTools::GetReportPath(file),
                       QVariantList{reports::usDate(QDate(2024, 5, 1)), reports::usDate(end), QStringLiteral("St. Test Hospital"),
                                    QStringLiteral("1 Test Street")});
        ASSERT_TRUE(gobjReport);
    }
};

TEST_F(DohTemplatesTest, BothReportsListTheRowsOfTheFile)
{
    // Before the warehouse's delivery of the 31st and the emergency room's withdrawal of the 25th,
    // after every movement, and before any.
    for (const QDate& end : {QDate(2024, 5, 20), QDate(2024, 6, 30), QDate(2024, 3, 1)}) {
        const db::Rows want = doh::sp_Inv_ReportDOH_New(db(), QDate(2024, 5, 1), end);
        // Two rows are expected for each end date, even for 1 March, which lies before the start
        // of the period.
        ASSERT_EQ(want.size(), 2);
        for (const QString& file : {QStringLiteral("DOHReport.rpt"), QStringLiteral("DOHReportUpload.rpt")}) {
            SCOPED_TRACE((file + QLatin1Char(' ') + end.toString(Qt::ISODate)).toStdString());
            resetReportState();
            open(file, end);
            const auto& got = gobjReport->rows();
            // Must be fatal, as the loop below indexes both lists by the same number.
            ASSERT_EQ(got.size(), want.size());
            for (int i = 0; i < int(want.size()); ++i) {
                // The report calls this column RowNo, the procedure calls it Row.
                EXPECT_EQ(got[i].value(QStringLiteral("RowNo")).toInt(), want[i].value(QStringLiteral("Row")).toInt());
                EXPECT_EQ(got[i].value(QStringLiteral("DrugCode")).toString(), want[i].value(QStringLiteral("DrugCode")).toString());
                EXPECT_EQ(got[i].value(QStringLiteral("CompanyCode")).toString(), want[i].value(QStringLiteral("CompanyCode")).toString());
                EXPECT_EQ(got[i].value(QStringLiteral("itembrand")).toString(), want[i].value(QStringLiteral("itembrand")).toString());
                EXPECT_EQ(got[i].value(QStringLiteral("transdate")).toString(), want[i].value(QStringLiteral("transdate")).toString());
                for (const char* money : {"SellingPrice", "PurchasePrice", "OnHand"})
                    EXPECT_NEAR(got[i].value(QString::fromLatin1(money)).toDouble(), want[i].value(QString::fromLatin1(money)).toDouble(), 1e-9)
                        << money;
            }
        }
    }
    // The stock of the 20th of May: the warehouse's 70 before its delivery, the operating room's 10,
    // the emergency room's 6 before its withdrawal and the closed delivery room's 7.
    const db::Rows rows = doh::sp_Inv_ReportDOH_New(db(), QDate(2024, 5, 1), QDate(2024, 5, 20));
    // Row 1, counted from 0, is item 100, and its stock is summed over the locations: 70 + 10 + 6
    // + 7 = 93.
    EXPECT_DOUBLE_EQ(rows[1].value(QStringLiteral("OnHand")).toDouble(), 93.0);
}

TEST_F(DohTemplatesTest, TheUploadListExportsAsFixedColumns)
{
    open(QStringLiteral("DOHReportUpload.rpt"), QDate(2024, 5, 20));
    const QString path = tempDir.filePath(QStringLiteral("doh_d_bal.test.txt"));
    gobjReport->exportText(path);
    QFile f(path);
    // Opened without text mode, so that the line ends arrive as written and can be checked.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Three line ends in a row would be two blank lines together; a single blank line is allowed.
    EXPECT_FALSE(bytes.contains("\r\n\r\n\r\n"));
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    // A search by pattern has to match the whole line, hence the leading blanks and the trailing
    // ".*". It gives -1 when there is no heading.
    const int heading = int(lines.indexOf(QRegularExpression(QStringLiteral("\\s*Row\\s+CompanyCode.*"))));
    ASSERT_GE(heading, 0) << bytes.toStdString();
    // The page header comes once, before the headings.
    EXPECT_EQ(lines.mid(0, heading).filter(QStringLiteral("St. Test Hospital")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("ESSENTIAL DRUGS REPORT - UPLOAD")).size(), 1);
    EXPECT_EQ(lines.filter(QStringLiteral("As of 05/20/2024")).size(), 1);
    // Columns of 14, 30, 40, 60, 28, 28, 24 and 24 millimetres: as many characters, the last blank.
    const int offsets[] = {0, 14, 44, 84, 144, 172, 200, 224, 248};
    const auto field = [&](const QString& line, int column) { return line.mid(offsets[column], offsets[column + 1] - offsets[column]).trimmed(); };
    const QStringList headings{QStringLiteral("Row"), QStringLiteral("CompanyCode"), QStringLiteral("DrugCode"), QStringLiteral("itembrand"),
                               QStringLiteral("SellingPrice"), QStringLiteral("PurchasePrice"), QStringLiteral("transdate"), QStringLiteral("OnHand")};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(field(lines[heading], c), headings[c]) << c;
    // SetUp gives item 200 no selling price, and its column is expected blank, not 0.00. Its stock
    // below zero prints with a minus sign.
    const QStringList first{QStringLiteral("1"), QStringLiteral("DOH-777"), QStringLiteral("A0001"), QStringLiteral("A&B <50%>"),
                            QString(), QStringLiteral("3.00"), QStringLiteral("2024-05-20"), QStringLiteral("-2")};
    const QStringList second{QStringLiteral("2"), QStringLiteral("DOH-777"), QStringLiteral("B0002"), QStringLiteral("AMOXIL"),
                             QStringLiteral("13.75"), QStringLiteral("2.00"), QStringLiteral("2024-05-20"), QStringLiteral("93")};
    // The heading and the two rows after it must exist before they are indexed.
    ASSERT_GE(lines.size(), heading + 3);
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(field(lines[heading + 1], c), first[c]) << c << " " << lines[heading + 1].toStdString();
        EXPECT_EQ(field(lines[heading + 2], c), second[c]) << c << " " << lines[heading + 2].toStdString();
    }
    // A number sits at the right of its column.
    EXPECT_EQ(lines[heading + 2].mid(0, 14), QStringLiteral("            2 "));
}

} // namespace
