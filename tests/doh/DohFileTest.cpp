// The health department's file: the rows of the period's end, the file byte for byte at KORVU and
// elsewhere, escaping, an empty run, a second run, and a run that cannot write.
#include "DohFixture.h"

#include "reports/doh/DohReport.h"
#include "reports/doh/frmDohReportXML.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace dohtest;

namespace {

// Builds the expected file from lists of lines (header, row blocks, closing line) that crlf turns
// into bytes, so a test states just the figures that differ. process drives the window; read and
// folder then look at the disk, where doh::filePath() gives the place.
class DohFileTest : public DohTest {
protected:
    // Ends the last line with CR LF too, so the file is expected to finish with a line break.
    // toLatin1 cannot hold characters beyond Latin-1.
    static QByteArray crlf(const QStringList& lines)
    {
        QByteArray out;
        for (const QString& l : lines) out += l.toLatin1() + "\r\n";
        return out;
    }
    static QStringList header()
    {
        // The blank after the declaration and the two blanks before xsi:noNamespaceSchemaLocation
        // belong to the expected bytes; tidying them breaks the comparison.
        return {QStringLiteral("<?xml version=\"1.0\"?> "),
                QStringLiteral("<data xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"  xsi:noNamespaceSchemaLocation=\"stock_trans_d.xsd\" >"),
                QStringLiteral("<version>"), QStringLiteral("<software>3.3</software>"), QStringLiteral("<db>1</db>"), QStringLiteral("</version>")};
    }
    // One row block; `brand` set at KORVU, which has no user name and password.
    static QStringList block(int row, const QString& code, const QString& sales, const QString& purchase, const QString& stock,
                             const QString& brand = QString())
    {
        // Elements stand ten blanks in. A block opens and closes with a line of sixteen blanks, so
        // two such lines meet between neighbouring rows.
        const QString i(10, QLatin1Char(' '));
        QStringList out{QString(16, QLatin1Char(' ')), i + QStringLiteral("<row id = \"%1\">").arg(row), i + QStringLiteral("<coy_code>DOH-777</coy_code>"),
                        i + QStringLiteral("<hprodid>%1</hprodid>").arg(code)};
        // Tests for null, not empty: the default argument leaves the element out, while an empty
        // brand that is not null would still give an empty element.
        if (!brand.isNull()) out << i + QStringLiteral("<brand>%1</brand>").arg(brand);
        out << i + QStringLiteral("<p_sales>%1</p_sales>").arg(sales) << i + QStringLiteral("<p_purchase>%1</p_purchase>").arg(purchase)
            << i + QStringLiteral("<tran_date>2024-05-31</tran_date>") << i + QStringLiteral("<stock>%1</stock>").arg(stock);
        if (brand.isNull()) out << i + QStringLiteral("<username>stlukes</username>") << i + QStringLiteral("<password>s3cr&amp;t</password>");
        out << i + QStringLiteral("</row>") << QString(16, QLatin1Char(' '));
        return out;
    }
    static QStringList closing() { return {QStringLiteral("  </data>")}; }

    // Runs "Process" for the end of May 2024.
    void process(frmDohReportXML& w)
    {
        w.dtpReportDate->setDate(QDate(2024, 5, 1));
        w.dtEndDate->setDate(QDate(2024, 5, 31));
        // Drops earlier messages, so that the tests count what this run of Process says and
        // nothing from loading the window.
        ui.clear();
        w.Command1->click();
    }
    // A file that cannot be opened gives a marker text instead of empty bytes, so a missing file
    // is not taken for an empty one.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Lists folders as well as files, which the test with a folder in the file's place relies on.
    static QStringList folder() { return QDir(QFileInfo(doh::filePath()).absolutePath()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }
};

TEST_F(DohFileTest, TheRowsAreTheFiguresAtTheEnd)
{
    const db::Rows rows = doh::sp_Inv_ReportDOH_New(db(), QDate(2024, 5, 1), QDate(2024, 5, 31));
    // Of the four seeded items, 102 has no code and 103 has status 1, which leaves 100 and 101.
    // Stops here on another count, as the checks below index the rows.
    ASSERT_EQ(rows.size(), 2) << "no code, or inactive: left out";
    // Numbered by code: the paracetamol's code comes first.
    EXPECT_EQ(rows.at(0).value(QStringLiteral("Row")).toInt(), 1);
    // Item 101 has this code and item 100 has B0002, so numbering by item would give the opposite
    // order.
    EXPECT_EQ(rows.at(0).text(QStringLiteral("DrugCode")), QStringLiteral("A0001"));
    EXPECT_TRUE(rows.at(0).value(QStringLiteral("SellingPrice")).isNull()) << "no stock row";
    EXPECT_EQ(rows.at(0).money(QStringLiteral("PurchasePrice")).toString(2), QStringLiteral("0.50")) << "no delivery: the average cost";
    EXPECT_EQ(rows.at(1).value(QStringLiteral("Row")).toInt(), 2);
    EXPECT_EQ(rows.at(1).text(QStringLiteral("ct")), QStringLiteral("\""));
    // Item 100 is priced 12.50 at location 1 and 13.75 at location 2.
    EXPECT_EQ(rows.at(1).money(QStringLiteral("SellingPrice")).toString(2), QStringLiteral("13.75")) << "the highest out-patient price";
    // Of the three deliveries, 2.50 is posted on 2 June, after the end, and 9.99 on 20 May has no
    // posted status; 2.10 of 1 May remains.
    EXPECT_EQ(rows.at(1).money(QStringLiteral("PurchasePrice")).toString(2), QStringLiteral("2.10")) << "the last posted delivery up to the end";
    // 85 on hand now, less the 10 in and 1 out after the end; the delivery late on the 31st counts.
    EXPECT_DOUBLE_EQ(rows.at(1).value(QStringLiteral("OnHand")).toDouble(), 76.0);
    EXPECT_EQ(rows.at(1).text(QStringLiteral("transdate")), QStringLiteral("2024-05-31"));
    // The row carries the text unescaped; the ampersand becomes an entity when the file is
    // written.
    EXPECT_EQ(rows.at(1).text(QStringLiteral("DOHPassword")), QStringLiteral("s3cr&t"));
}

TEST_F(DohFileTest, TheFileByteForByteAtEverySite)
{
    struct Case {
        const char* site;
        QByteArray expected;
    };
    // A price that is null gives an empty element, while an item without a stock row gives stock
    // 0. At KORVU the brand comes out without its seeded outer blanks, with markup characters as
    // entities and the letter beyond ASCII as a numeric one.
    const Case cases[] = {
        {"", crlf(header() + block(1, QStringLiteral("A0001"), QString(), QStringLiteral("0.50"), QStringLiteral("0")) +
                  block(2, QStringLiteral("B0002"), QStringLiteral("13.75"), QStringLiteral("2.10"), QStringLiteral("76")) + closing())},
        {"KORVU", crlf(header() +
                       block(1, QStringLiteral("A0001"), QString(), QStringLiteral("0.50"), QStringLiteral("0"),
                             QStringLiteral("A&amp;B &lt;50%&gt; NI&#209;O")) +
                       block(2, QStringLiteral("B0002"), QStringLiteral("13.75"), QStringLiteral("2.10"), QStringLiteral("76"), QStringLiteral("AMOXIL")) +
                       closing())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.site);
        gstrClientName = QLatin1String(c.site);
        // A new window for each site, but the same path: the second round also shows that the
        // first round's file is replaced.
        frmDohReportXML w;
        ASSERT_TRUE(w.load());
        process(w);
        EXPECT_EQ(w.writtenFile(), doh::filePath());
        EXPECT_EQ(read(doh::filePath()), c.expected);
        // Must hold before last() is read, and shows that a successful run speaks once.
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().title, QStringLiteral("DOH Report"));
        EXPECT_EQ(ui.last().text, QStringLiteral("Record Saved !!!     \n2 rows written to %1").arg(QDir::toNativeSeparators(doh::filePath())));
        // It holds the password: its owner only; no temporary file is left.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        // The mask keeps the group and other bits, so the owner's own permissions are not
        // compared.
        EXPECT_EQ(QFile::permissions(doh::filePath()) & others, QFile::Permissions());
        EXPECT_EQ(folder(), QStringList{QStringLiteral("doh_d_bal.xml")});
    }
}

TEST_F(DohFileTest, AWholeCodeAndAnEmptyRunReplaceTheFile)
{
    // One window serves both runs, so the second also proves that Process can be repeated without
    // reopening.
    frmDohReportXML w;
    ASSERT_TRUE(w.load());
    // Forty characters, far longer than the other seeded codes, to show that the code is written
    // uncut.
    const QString code(40, QLatin1Char('7'));
    {
        // The seeding object lives for this block alone, so it is gone before Process runs.
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET DOHCode = :c WHERE ItemID = '101'"), {{QStringLiteral("c"), code}});
    }
    process(w);
    EXPECT_TRUE(read(doh::filePath()).contains(QStringLiteral("<hprodid>%1</hprodid>").arg(code).toLatin1()));

    // No item with a code: the header and the closing line only, and the count says so.
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET DOHCode = NULL"));
    }
    process(w);
    // Compares the whole file: anything left from the first run, such as its long code, would show
    // here.
    EXPECT_EQ(read(doh::filePath()), crlf(header() + closing()));
    EXPECT_EQ(ui.last().text, QStringLiteral("Record Saved !!!     \n0 rows written to %1").arg(QDir::toNativeSeparators(doh::filePath())));
}

TEST_F(DohFileTest, AFileThatCannotBeWrittenLeavesWhatWasThere)
{
    // The file's name is taken by a folder that is not empty: the file cannot take its place.
    ASSERT_TRUE(QDir().mkpath(doh::filePath()));
    // Keeps the folder from being empty and serves as the witness: its text is read again after
    // the failed run.
    QFile kept(QDir(doh::filePath()).filePath(QStringLiteral("kept.txt")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("old");
    kept.close();
    frmDohReportXML w;
    ASSERT_TRUE(w.load());
    process(w);
    ASSERT_EQ(ui.messages().size(), 1);
    // Just the start and the full stop are fixed; the reason between them is left open.
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("The DOH file was not written: "))) << ui.last().text.toStdString();
    EXPECT_TRUE(ui.last().text.endsWith(QLatin1Char('.')));
    // A failed run must not report a path as written.
    EXPECT_TRUE(w.writtenFile().isEmpty());
    EXPECT_EQ(read(kept.fileName()), QByteArray("old"));
    // The one entry is the blocking folder itself, which bears the file's name.
    EXPECT_EQ(folder(), QStringList{QStringLiteral("doh_d_bal.xml")}) << "no temporary file left";
    // The window stays open with its dates, so the user can run Process again once the obstacle is
    // gone.
    EXPECT_FALSE(w.isUnloaded());
    EXPECT_EQ(w.dtEndDate->date(), QDate(2024, 5, 31));
}

// The window gives Enter no meaning but on its button: Enter in a date box writes no file.
TEST_F(DohFileTest, EnterInADateBoxWritesNoFile)
{
    frmDohReportXML w;
    ASSERT_TRUE(w.load());
    // Shown and made active, because a widget takes the keyboard focus only in an active window.
    w.show();
    QApplication::setActiveWindow(&w);
    w.dtpReportDate->setDate(QDate(2024, 5, 1));
    w.dtEndDate->setDate(QDate(2024, 5, 31));
    ui.clear();
    for (QWidget* at : std::initializer_list<QWidget*>{w.dtpReportDate, w.dtEndDate}) {
        at->setFocus();
        QTest::keyClick(at, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(QFile::exists(doh::filePath())) << at->objectName().toStdString();
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QLatin1Char('|')).toStdString();
    }
    // The counter-check: the same key on the button does write the file, so its absence above is
    // not due to keys going nowhere.
    w.Command1->setFocus();
    QTest::keyClick(w.Command1, Qt::Key_Return);
    EXPECT_TRUE(QFile::exists(doh::filePath())) << "Enter on Process runs it";
}

} // namespace
