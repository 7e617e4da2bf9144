// The report engine: template format, parameter fields, data, pages, exports and printing.
#include "AppError.h"
#include "Currency.h"
#include "Settings.h"
#include "platform/ReportFiles.h"
#include "report/Errors.h"
#include "report/Layout.h"
#include "report/Report.h"
#include "report/Values.h"
#include "support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>
#include <iterator>

using namespace report;
using testsupport::DbTest;

namespace {

// ---------------------------------------------------------------- values

TEST(ReportValues, NumberPatterns)
{
    // Each row is a value, the pattern it is formatted with and the exact text expected. A pattern
    // may hold up to three sections parted by semicolons, for positive, negative and zero values;
    // a single section serves negative values too, with a minus put in front.
    struct Case { double value; const char* pattern; const char* text; };
    // The pairs matter as much as the rows. 1234.5 gives 1,235 and 1235.5 gives 1,236, which
    // rounding to the even neighbour would not do. 0.004 is rounded to 0.00 before its section is
    // chosen, so it prints "zero", and -0.001 loses its sign because nothing but zeros is left of
    // it.
    const Case cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {-1234567.891, "#,##0.00", "-1,234,567.89"},
        {1234.5, "######.00", "1234.50"},
        {0.5, "######.00", ".50"},
        {0, "######.00", ".00"},
        {2.675, "0.00", "2.68"},        // the decimal form is rounded, a half away from zero
        {2.665, "0.00", "2.67"},
        {1234.5, "#,##0", "1,235"},
        {1235.5, "#,##0", "1,236"},
        {0.125, "0.0%", "12.5%"},
        {-5, "#,##0.00;(#,##0.00)", "(5.00)"},
        {0, "#,##0.00;(#,##0.00);\"-\"", "-"},
        {-0.001, "0.00", "0.00"},
        {7, "000", "007"},
        {3.1, "0.##", "3.1"},
        {12, "P #,##0.00", "P 12.00"},
        {-12, "P #,##0.00", "-P 12.00"},
        {999.995, "#,##0.00", "1,000.00"},   // the carry runs into a new group
        {-9.995, "0.00", "-10.00"},
        {123456789012.5, "#,##0", "123,456,789,013"},
        {-0.5, "#,##0", "-1"},
        {0.004, "0.00;(0.00);\"zero\"", "zero"},
        {-0.125, "0.00%", "-12.50%"},
        {1e-7, "0.000", "0.000"},
    };
    // The value and pattern go into the failure message, and EXPECT lets the loop go on, so one
    // run shows each pattern that is off.
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.text)) << c.value << " " << c.pattern;
}

// Money shown in a list and printed on a document rounds alike, a half away from zero, whether the
// value came as a double (SQLite), a NUMERIC text (PostgreSQL) or an amount; a unit cost keeps the
// decimals it has, so quantity x unit cost = amount can be checked on the page.
TEST(ReportValues, MoneyRoundsAHalfAwayFromZeroAndAUnitCostKeepsItsDecimals)
{
    // One amount in the forms it can arrive in, with the two texts expected of it: rounded to two
    // decimals, and with up to four decimals as a unit cost. The text form has four decimals, like
    // a NUMERIC(19,4) column.
    struct Case { double value; const char* text; const char* twoDecimals; const char* unitCost; };
    const Case cases[] = {
        {2.005, "2.0050", "2.01", "2.005"},
        {6.015, "6.0150", "6.02", "6.015"},
        {0.125, "0.1250", "0.13", "0.125"},
        {-2.005, "-2.0050", "-2.01", "-2.005"},
        {12.345, "12.3450", "12.35", "12.345"},
        {12.12, "12.1200", "12.12", "12.12"},
        {1.23456, "1.2346", "1.23", "1.2346"},
    };
    // QLocale() copies the current default, which is put back after the loop. The default is
    // process-wide, so a changed one would carry over into the tests that run later.
    const QLocale before;
    // toLocaleString() is compared with fixed texts such as "2.01", so the decimal point must not
    // depend on the machine's own locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // Five ways to two decimals have to agree, then two ways to a unit cost. For 2.005 the first
    // five all give 2.01, although the nearest double lies slightly below 2.005 and rounding the
    // binary value would give 2.00.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Currency::fromDouble(c.value).toLocaleString(), QLatin1String(c.twoDecimals));   // a list's money column
        EXPECT_EQ(Currency::fromDouble(c.value).toString(2), QLatin1String(c.twoDecimals));
        EXPECT_EQ(formatNumber(c.value, QStringLiteral("#,##0.00")), QLatin1String(c.twoDecimals));
        EXPECT_EQ(formatValue(QLatin1String(c.text), QStringLiteral("#,##0.00")), QLatin1String(c.twoDecimals));
        // With an empty pattern an amount falls back to two decimals by its type: 12.345 prints as
        // 12.35.
        EXPECT_EQ(formatValue(QVariant::fromValue(Currency::fromDouble(c.value)), QString()), QLatin1String(c.twoDecimals));
        // The two "#" places print only digits that are there: 2.005 keeps its third decimal,
        // 12.12 gets no added zeros, and 1.23456 is rounded at the fourth decimal to 1.2346.
        EXPECT_EQ(formatNumber(c.value, QStringLiteral("#,##0.00##")), QLatin1String(c.unitCost));
        EXPECT_EQ(formatValue(QLatin1String(c.text), QStringLiteral("#,##0.00##")), QLatin1String(c.unitCost));
    }
    QLocale::setDefault(before);
}

// Without a pattern the type of the value decides the text; with one, a text is first read as a
// number or a date, and comes back unchanged where it is neither.
TEST(ReportValues, DefaultsDatesAndMoney)
{
    EXPECT_EQ(formatValue(QVariant(1234.5)), QStringLiteral("1,234.50"));
    // A whole number gets neither grouping nor decimals, unlike the double above it, so a count or
    // a document number is not shown as 1,234.00.
    EXPECT_EQ(formatValue(QVariant(qlonglong(1234))), QStringLiteral("1234"));
    EXPECT_EQ(formatValue(QVariant::fromValue(Currency::fromString(QStringLiteral("12.125")))), QStringLiteral("12.13"));
    EXPECT_EQ(formatValue(QVariant(QDate(2024, 5, 5))), QStringLiteral("05/05/2024"));
    // The text is read as a date and time because the pattern asks for date parts; the seconds are
    // dropped, not rounded.
    EXPECT_EQ(formatValue(QStringLiteral("2024-05-05 14:07:09"), QStringLiteral("yyyy.MM.dd hh:mm")), QStringLiteral("2024.05.05 14:07"));
    EXPECT_EQ(formatValue(QStringLiteral("2024-05-05")), QStringLiteral("05/05/2024"));
    EXPECT_EQ(formatValue(QStringLiteral("12.5"), QStringLiteral("currency")), QStringLiteral("12.50"));
    // "S001" contains digits but is no number, so a code passes through untouched even though
    // numeric texts are formatted.
    EXPECT_EQ(formatValue(QStringLiteral("S001")), QStringLiteral("S001"));
    // It has the shape of a date, but there is no month 13, so the text is returned as it came
    // instead of as an empty or shifted date.
    EXPECT_EQ(formatValue(QStringLiteral("2024-13-45")), QStringLiteral("2024-13-45"));
    // The amount holds four decimals, and the pattern rounds the last of them away: .5678 becomes
    // .568.
    EXPECT_EQ(formatValue(QVariant::fromValue(Currency::fromString(QStringLiteral("-1234.5678"))), QStringLiteral("#,##0.000")), QStringLiteral("-1,234.568"));
    // NUMERIC values handed over as text: plain, signed, blanks around, grouped, with an exponent.
    EXPECT_EQ(formatValue(QStringLiteral(" -1234.5650 "), QStringLiteral("#,##0.00")), QStringLiteral("-1,234.57"));
    EXPECT_EQ(formatValue(QStringLiteral("+.5"), QStringLiteral("0.00")), QStringLiteral("0.50"));
    EXPECT_EQ(formatValue(QStringLiteral("1,234.5"), QStringLiteral("#,##0.00")), QStringLiteral("1,234.50"));
    EXPECT_EQ(formatValue(QStringLiteral("1.5e3"), QStringLiteral("#,##0")), QStringLiteral("1,500"));
    // A lone point has no digit and so is not a number; it must not turn into 0.
    EXPECT_EQ(formatValue(QStringLiteral("."), QStringLiteral("#,##0")), QStringLiteral("."));
    EXPECT_EQ(formatValue(QVariant(true), QStringLiteral("0.0")), QStringLiteral("1.0"));
    // This variant has the type double but holds no value. It prints as an empty text, so a
    // missing number can be told from 0.00.
    EXPECT_EQ(formatValue(QVariant(QMetaType::fromType<double>())), QString());
}

TEST(ReportValues, ConversionsOfTheOpenings)
{
    EXPECT_DOUBLE_EQ(toDouble(QStringLiteral("1,234.5")), 1234.5);
    EXPECT_DOUBLE_EQ(toDouble(QStringLiteral(" -3 ")), -3);
    // True converts to -1, not to 1, so a sum over converted booleans comes out negative.
    EXPECT_DOUBLE_EQ(toDouble(true), -1);
    // An empty text is refused as well; it does not count as 0. "12abc" is refused here, while
    // leadingNumber() makes 12 of it.
    for (const char* bad : {"abc", "", "12abc", "1.2.3"}) {
        try {
            // The result is not needed. The line after it is reached only when no error was
            // thrown, and then names the text that got through.
            toDouble(QString::fromLatin1(bad));
            ADD_FAILURE() << bad;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), 13);
            EXPECT_EQ(e.description(), QStringLiteral("Type mismatch"));
        }
    }
    // Words are matched without regard to case and numbers by being zero or not, so 2 is true. A
    // word that is neither is an error, not false.
    EXPECT_TRUE(toBoolean(QStringLiteral("TRUE")));
    EXPECT_FALSE(toBoolean(QStringLiteral("0")));
    EXPECT_TRUE(toBoolean(2));
    EXPECT_THROW(toBoolean(QStringLiteral("maybe")), AppError);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("12abc")), 12);
    EXPECT_DOUBLE_EQ(leadingNumber(QString()), 0);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral(" -3.5x")), -3.5);
    // Blanks between digits are skipped, so "1 000" reads as 1000 and not as 1.
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("1 000")), 1000);
    EXPECT_DOUBLE_EQ(leadingNumber(QStringLiteral("abc")), 0);
    EXPECT_TRUE(isNumeric(QStringLiteral("1,234.5")));
    // A null text is not numeric, so a caller that asks isNumeric() first does not run into the
    // type mismatch of an empty text.
    EXPECT_FALSE(isNumeric(QString()));
    EXPECT_FALSE(isNumeric(QDate(2024, 1, 1)));
    EXPECT_EQ(toText(12.5), QStringLiteral("12.5"));
    // The word is capitalised and in English; toBoolean() accepts it back.
    EXPECT_EQ(toText(true), QStringLiteral("True"));
}

// ---------------------------------------------------------------- template format

const char* kFullTemplate = R"T(# A test report
report title="Lines"
page size=Letter orientation=landscape margins=10,12,14,16
font family="DejaVu Sans" size=8

parameter "@From" type=text default="A"
parameter Count type=number default=3
parameter Price type=currency
parameter Flag type=boolean default=false
parameter AsOf type=date default=2024-05-31

data
SELECT Code FROM tbTestLines
WHERE Code >= {?@From}
end data

pageheader
  text "{HospitalName}" align=center size=12 bold
  text left="From {?@From}" right="Page {Page} of {Pages}"
  title "LINES"
  subtitle "As of {?AsOf:MMMM d, yyyy}"
  blank
end pageheader
column Code heading="Code" width=30 align=left
column Code heading="Again" width=30 format="0.00"
group Code
  header "Group {Code}" bold
  footer "Total" sum=Code count=Code
end group
totals "All" sum=Code
subreport "Sub.rpt" position=before
  parameter Key type=number
  data
SELECT 1 AS One
  end data
  column One width=10
end subreport
)T";

// One template with each kind of section is parsed and the resulting definition read field by
// field. No file or database is involved: parseTemplate() works on the text alone.
TEST(ReportTemplate, ParsesEverySection)
{
    // The path is not opened. It supplies the report's name and the file name used in fault
    // messages.
    const auto def = parseTemplate(QString::fromLatin1(kFullTemplate), QStringLiteral("/x/Lines.rpt"));
    // The name comes from the file, "/x/Lines.rpt" without folder and extension, the title from
    // the "report" statement. They are equal here only because the template gives the same word.
    EXPECT_EQ(def->name, QStringLiteral("Lines"));
    EXPECT_EQ(def->title, QStringLiteral("Lines"));
    EXPECT_EQ(def->page.size.id(), QPageSize::Letter);
    EXPECT_EQ(def->page.orientation, QPageLayout::Landscape);
    // The template lists margins as top, right, bottom, left, while QMarginsF takes left, top,
    // right, bottom. So margins=10,12,14,16 becomes (16, 10, 12, 14); swapping the order would
    // shift the print on paper without any error.
    EXPECT_EQ(def->page.margins, QMarginsF(16, 10, 12, 14));
    EXPECT_EQ(def->fontSize, 8);
    // The sub-report's Key is not among the five; it belongs to the sub-report's own list.
    ASSERT_EQ(def->parameters.size(), 5);
    EXPECT_EQ(def->parameters[0].name, QStringLiteral("@From"));
    EXPECT_EQ(def->parameters[1].type, ValueType::Number);
    EXPECT_EQ(def->parameters[1].defaultValue.toDouble(), 3);
    EXPECT_EQ(def->parameters[2].type, ValueType::Currency);
    // A parameter without a default holds an invalid variant, which differs from the default false
    // of Flag just below.
    EXPECT_FALSE(def->parameters[2].defaultValue.isValid());
    EXPECT_EQ(def->parameters[3].defaultValue, QVariant(false));
    EXPECT_EQ(def->parameters[4].defaultValue.toDate(), QDate(2024, 5, 31));
    // The block starts directly with the statement, without the line of the "data" keyword or a
    // line break before it.
    EXPECT_TRUE(def->sql.startsWith(QStringLiteral("SELECT Code")));
    // Text, title, subtitle and blank lines share one list in the order written, so the indexes
    // below follow the template: 2 is the title and 3 the subtitle.
    ASSERT_EQ(def->pageHeader.size(), 5);
    EXPECT_EQ(def->pageHeader[1].right.size(), 4);   // "Page ", {Page}, " of ", {Pages}
    // The template does not say bold on this line; "title" brings it along.
    EXPECT_TRUE(def->pageHeader[2].style.bold);
    // Part 0 is the plain text "As of ", part 1 the field. What follows the colon inside the
    // braces is its format, blanks and comma included.
    EXPECT_EQ(def->pageHeader[3].center[1].format, QStringLiteral("MMMM d, yyyy"));
    // The same field may stand in two columns, each with its own heading and format.
    ASSERT_EQ(def->columns.size(), 2);
    EXPECT_EQ(def->columns[1].format, QStringLiteral("0.00"));
    ASSERT_EQ(def->groups.size(), 1);
    // sum=Code and count=Code become two aggregates over one field, so aggregates must not be
    // keyed by the field name alone.
    EXPECT_EQ(def->groups[0].footer[0].aggregates.size(), 2);
    ASSERT_EQ(def->subreports.size(), 1);
    // A sub-report is named by the text in its statement, extension included, where the main
    // report's name drops the extension. Lookups by name need "Sub.rpt".
    EXPECT_EQ(def->subreports[0]->name, QStringLiteral("Sub.rpt"));
    EXPECT_EQ(def->subreports[0]->position, ReportDef::Position::Before);
    EXPECT_EQ(def->subreports[0]->fontSize, 8);   // the report's font
}

// Each text holds one fault, and the message must let the writer of a template find it. Faults met
// while reading give the line, counted from 1; others, such as a reference to an undeclared {?Z},
// give the file only.
TEST(ReportTemplate, FaultsNameTheFileAndTheLine)
{
    // The message is compared as a part of the full one, so most rows leave out the lead "Report
    // template T.rpt," which the first row spells out.
    struct Case { const char* text; const char* message; };
    const Case cases[] = {
        {"report title=\"x\"\nfrobnicate 1\n", "Report template T.rpt, line 2: unknown statement \"frobnicate\""},
        {"data\nSELECT 1\n", "line 1: \"data\" has no \"end data\""},
        {"parameter X type=money\n", "line 1: the type must be number, currency, boolean, date or text"},
        {"parameter X type=number default=abc\n", "line 1: the default \"abc\" is not a number"},
        {"parameter X\nparameter X\n", "line 2: the parameter \"X\" is declared twice"},
        {"data\nSELECT {?Y}\nend data\n", "line 2: the data refers to {?Y}, which is no parameter of \"T\""},
        {"reportheader\n text \"{?Z}\"\nend reportheader\n", "T.rpt: the text refers to {?Z}"},
        {"column A width=0\n", "a column needs a width above 0"},
        {"column A\ntotals \"x\" sum=B\n", "sum=B names no column"},
        {"reportheader\n text \"{Page}\"\nend reportheader\n", "{Page} can only stand in the page header and page footer"},
        {"pageheader\n text \"{sum(A)}\"\nend pageheader\n", "can only stand in group footers, totals and the report footer"},
        {"page size=B7\n", "the page size must be"},
        {"column A heading=\"open\n", "line 1: a quoted text is not closed"},
        {"group A\n header \"x\"\n", "\"group\" has no \"end group\""},
        {"pageheader\n column A\nend pageheader\n", "line 2: \"column\" cannot stand in pageheader"},
        {"subreport S\n page size=A4\nend subreport\n", "line 2: \"page\" cannot stand in a sub-report"},
        {"subreport S hide-empty\n column A\nend subreport\n", "line 1: \"hide-empty\" needs a \"data\" block in the sub-report"},
        {"reportheader\n text \"{oops\"\nend reportheader\n", "line 2: a \"{\" without \"}\""},
        {"reportheader\n text \"{median(A)}\"\nend reportheader\n", "unknown function \"median\""},
        {"reportheader\n text \"x\" when=\"\"\nend reportheader\n", "line 2: \"when\" needs the field it tests"},
        {"pagefooter\n text \"x\" when=A\nend pagefooter\n", "line 2: \"when\" cannot stand in pagefooter"},
    };
    for (const Case& c : cases) {
        try {
            parseTemplate(QString::fromLatin1(c.text), QStringLiteral("/r/T.rpt"));
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const AppError& e) {
            // All these faults share one error number, so a caller can tell a bad template from
            // bad data without reading the text.
            EXPECT_EQ(e.number(), kTemplateError);
            EXPECT_TRUE(e.description().contains(QString::fromLatin1(c.message))) << e.description().toStdString();
        }
    }
}

// The sample in the format description is parsed as it stands, so a change of the format that the
// description does not follow fails here.
TEST(ReportTemplate, TheExampleOfTheFormatDescriptionParses)
{
    QFile readme(QDir(platform::programFolder()).filePath(QStringLiteral("Reports/README.md")));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // The first fence directly followed by a line end opens the example. If there is none,
    // indexOf() returns -1 and start becomes 3, which is what the check on start below looks for.
    const int start = int(text.indexOf(QStringLiteral("```\n"))) + 4;
    const int end = int(text.indexOf(QStringLiteral("```"), start));
    ASSERT_GT(start, 3);
    const auto def = parseTemplate(text.mid(start, end - start), QStringLiteral("Example.rpt"));
    EXPECT_EQ(def->columns.size(), 4);
    EXPECT_EQ(def->groups.size(), 1);
    EXPECT_EQ(def->parameters.size(), 2);
}

// A missing template is reported when it is opened, with its own error number and the full path,
// not later as a template fault.
TEST(ReportTemplate, MissingFileIsFileNotFound)
{
    try {
        Report::open(QStringLiteral("/nowhere/PO.rpt"));
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), kFileNotFound);
        EXPECT_EQ(e.description(), QStringLiteral("File not found: /nowhere/PO.rpt"));
    }
}

// ---------------------------------------------------------------- reports over data

class ReportEngine : public DbTest {
protected:
    // The base class comes first because it provides the database used here. The table is created
    // only if it is not there yet and then emptied, so rows of an earlier test cannot reach the
    // next one even where the table outlives it.
    void SetUp() override
    {
        DbTest::SetUp();
        // The value returned is held until the end of the function, so it covers the statements
        // below; as an unnamed temporary it would be gone before them.
        const auto seed = seeding();
        db().exec(QStringLiteral("CREATE TABLE IF NOT EXISTS tbTestLines (Grp VARCHAR(20), Sub VARCHAR(20), Code VARCHAR(20), "
                                 "Name VARCHAR(100), Qty DOUBLE PRECISION, Price NUMERIC(19,4), TransDate DATE, "
                                 "SessionKey VARCHAR(40))"));
        db().exec(QStringLiteral("DELETE FROM tbTestLines"));
        // This is the key line() gives its rows by default, so a template that filters on
        // :SessionKey finds them.
        report::setSessionKey(QStringLiteral("SESSION-A"));
    }
    // The session key is set for the report engine as a whole, not for one report, so it is
    // cleared before the base class takes its own set-up down.
    void TearDown() override
    {
        report::setSessionKey(QString());
        DbTest::TearDown();
    }
    // Adds one row. The name is derived from the code ("A1" gives "Item A1") and the date is
    // fixed, so expected texts can be written out in full. The price comes as text and goes
    // straight into an amount, so 10.005 is stored exactly and not as the nearest double.
    void line(const QString& grp, const QString& sub, const QString& code, double qty, const QString& price,
              const QString& session = QStringLiteral("SESSION-A"))
    {
        insertRow(QStringLiteral("tbTestLines"), {{QStringLiteral("Grp"), grp}, {QStringLiteral("Sub"), sub}, {QStringLiteral("Code"), code},
                                                  {QStringLiteral("Name"), QStringLiteral("Item ") + code}, {QStringLiteral("Qty"), qty},
                                                  {QStringLiteral("Price"), QVariant::fromValue(Currency::fromString(price))},
                                                  {QStringLiteral("TransDate"), QDate(2024, 5, 5)}, {QStringLiteral("SessionKey"), session}});
    }
    // Writes the template to a file and opens that, so the tests take the path a stored report
    // takes. A test that holds two reports gives the second a name of its own; the same name
    // overwrites the file.
    std::shared_ptr<Report> open(const QString& text, const QString& name = QStringLiteral("Test.rpt"))
    {
        const QString path = tempDir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
        // The file is closed before it is opened for reading, or part of the text could still be
        // in the write buffer.
        f.close();
        auto r = Report::open(path);
        r->setConnection(&db());
        // Text 1 prints where a template says {HospitalName}, text 2 where it says
        // {HospitalAddress}.
        r->setDocumentText(1, QStringLiteral("St. Test Hospital"));
        r->setDocumentText(2, QStringLiteral("1 Test Street"));
        return r;
    }
    // The marker between pages makes a text that has moved to another page show up as a
    // difference, even if the texts and their order are the same.
    static QString allText(const Document& d)
    {
        QStringList out;
        for (int p = 0; p < d.pages.size(); ++p) out << d.texts(p).join(QLatin1Char('|'));
        return out.join(QStringLiteral("\n--page--\n"));
    }
};

// The template most tests share. The defaults let each row of the session through: an empty @From
// and a MinQty of 0. :SessionKey is no declared parameter; it is filled from setSessionKey(). The
// ORDER BY starts with the two group fields, which keeps the rows of a group together. The columns
// add up to 155 mm of the 190 mm between the margins.
const char* kLinesTemplate = R"T(report title="Test Lines"
page size=A4 margins=10
parameter "@From" type=text default=""
parameter MinQty type=number default=0
data
SELECT Grp, Sub, Code, Name, Qty, Price, Qty * Price AS Amount, TransDate
FROM tbTestLines
WHERE Code >= {?@From} AND Qty >= {?MinQty} AND SessionKey = :SessionKey
ORDER BY Grp, Sub, Code
end data
pageheader
  text "{HospitalName}" align=center bold
  text "{HospitalAddress}" align=center
  subtitle "From code {?@From}"
end pageheader
column Code heading="Code" width=25
column Name heading="Name" width=60
column Qty heading="Qty" width=20 format="#,##0.00"
column Price heading="Price" width=25 format="#,##0.00"
column Amount heading="Amount" width=25 format="#,##0.00"
group Grp
  header "Group {Grp}" bold
  footer "Total {Grp} ({count(Code)})" sum=Qty,Amount
end group
group Sub
  header "Sub {Sub}"
  footer "Sub total" sum=Amount
end group
totals "Grand total ({count(Code)} lines, average price {avg(Price):0.000})" sum=Qty,Amount
reportfooter
  text "Highest price {max(Price):#,##0.00}, first code {min(Code)}"
end reportfooter
pagefooter
  text right="Page {Page} of {Pages}"
end pagefooter
)T";

// Parameters are reached by position or by name, and setValue() converts to the declared type or
// throws, so a wrong value is refused where it is set and not when the data is read.
TEST_F(ReportEngine, ParametersByPositionAndByNameWithTheirTypes)
{
    auto r = open(QString::fromLatin1(kFullTemplate));
    ASSERT_EQ(r->parameterCount(), 5);
    EXPECT_EQ(r->parameter(0).name(), QStringLiteral("{?@From}"));
    // name() wraps the name in {? }, templateName() gives it as declared. findParameter() accepts
    // both forms.
    EXPECT_EQ(r->parameter(0).templateName(), QStringLiteral("@From"));
    // The codes depend on the declared type only: 7 number, 8 currency, 9 boolean and 12 text.
    // They are fixed numbers for callers, so they must not move when a type is added.
    EXPECT_EQ(r->parameter(1).typeCode(), 7);
    EXPECT_EQ(r->parameter(2).typeCode(), 8);
    EXPECT_EQ(r->parameter(3).typeCode(), 9);
    EXPECT_EQ(r->parameter(0).typeCode(), 12);
    // The addresses are compared: both lookups have to lead to the same object, so a value set
    // through one is seen through the other.
    EXPECT_EQ(r->findParameter(QStringLiteral("{?Count}")), &r->parameter(1));
    EXPECT_EQ(r->findParameter(QStringLiteral("Count")), &r->parameter(1));
    EXPECT_EQ(r->findParameter(QStringLiteral("count")), nullptr);   // exact case
    // Positions run from 0, so with five parameters 5 is the first one out of range.
    EXPECT_THROW(r->parameter(5), AppError);

    EXPECT_EQ(r->parameter(1).value().toDouble(), 3);   // the template's default until set
    // A text is read as a number with its grouping comma, and the stored value is the number
    // 1250.5, not the text.
    r->parameter(1).setValue(QStringLiteral("1,250.5"));
    EXPECT_EQ(r->parameter(1).value(), QVariant(1250.5));
    EXPECT_THROW(r->parameter(1).setValue(QStringLiteral("many")), AppError);
    r->parameter(3).setValue(QStringLiteral("True"));
    EXPECT_EQ(r->parameter(3).value(), QVariant(true));
    EXPECT_THROW(r->parameter(3).setValue(QStringLiteral("perhaps")), AppError);
    // Month first: this is 6 May, not 5 June. Day and month differ here so that a swapped reading
    // is noticed.
    r->parameter(4).setValue(QStringLiteral("05/06/2024"));
    EXPECT_EQ(r->parameter(4).value().toDate(), QDate(2024, 5, 6));
    r->parameter(4).setValue(QDateTime(QDate(2024, 7, 1), QTime(13, 0)));
    EXPECT_EQ(r->parameter(4).value().toDate(), QDate(2024, 7, 1));
    EXPECT_THROW(r->parameter(4).setValue(QStringLiteral("soon")), AppError);
    // A text parameter takes a number too and keeps its written form.
    r->parameter(0).setValue(42);
    EXPECT_EQ(r->parameter(0).value(), QVariant(QStringLiteral("42")));
    r->parameter(0).setValue(QVariant());   // a missing value is the empty value of the type
    // The template's default "A" does not come back: a missing value that was set counts as set.
    EXPECT_EQ(r->parameter(0).value(), QVariant(QString()));

    EXPECT_EQ(r->subreportNames(), QStringList{QStringLiteral("Sub.rpt")});
    ASSERT_NE(r->subreport(QStringLiteral("Sub.rpt")), nullptr);
    // Sub-report names are matched in exact case, like parameter names, but a name that is not
    // found gives null instead of an error.
    EXPECT_EQ(r->subreport(QStringLiteral("sub.rpt")), nullptr);
    EXPECT_EQ(r->subreport(QStringLiteral("Sub.rpt"))->parameter(0).typeCode(), 7);
}

// Follows a handful of rows through the filter, both group levels and the totals, and compares the
// whole page, so a text too many fails as surely as one missing.
TEST_F(ReportEngine, GroupsSubtotalsTotalsAndBoundParameters)
{
    // Six rows go in and four come out. Z9 belongs to another session, and the code starting with
    // a quote is left out by Code >= 'A'. The quote also shows that values reach the table and the
    // query as data, not as part of the statement.
    line(QStringLiteral("DRUGS"), QStringLiteral("ORAL"), QStringLiteral("A1"), 2, QStringLiteral("10.005"));
    line(QStringLiteral("DRUGS"), QStringLiteral("ORAL"), QStringLiteral("A2"), 1, QStringLiteral("0.125"));
    line(QStringLiteral("DRUGS"), QStringLiteral("IV"), QStringLiteral("A3"), 3, QStringLiteral("5"));
    line(QStringLiteral("SUPPLIES"), QStringLiteral("GAUZE"), QStringLiteral("B1"), 10, QStringLiteral("1.5"));
    line(QStringLiteral("SUPPLIES"), QStringLiteral("GAUZE"), QStringLiteral("Z9"), 1, QStringLiteral("99"), QStringLiteral("SESSION-B"));
    line(QStringLiteral("DRUGS"), QStringLiteral("ORAL"), QStringLiteral("'; DROP"), 1, QStringLiteral("1"));
    auto r = open(QString::fromLatin1(kLinesTemplate));
    r->parameter(0).setValue(QStringLiteral("A"));
    // The data is run and the pages are laid out on this first call.
    const Document& doc = r->document();
    ASSERT_EQ(doc.pages.size(), 1);
    const QStringList t = doc.texts(0);
    // Order: page header, headings, groups with their lines and footers, totals, report footer.
    const QStringList expected{
        QStringLiteral("St. Test Hospital"), QStringLiteral("1 Test Street"), QStringLiteral("From code A"),
        QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Price"), QStringLiteral("Amount"),
        QStringLiteral("Group DRUGS"), QStringLiteral("Sub IV"),
        QStringLiteral("A3"), QStringLiteral("Item A3"), QStringLiteral("3.00"), QStringLiteral("5.00"), QStringLiteral("15.00"),
        QStringLiteral("Sub total"), QStringLiteral("15.00"),
        QStringLiteral("Sub ORAL"),
        QStringLiteral("A1"), QStringLiteral("Item A1"), QStringLiteral("2.00"), QStringLiteral("10.01"), QStringLiteral("20.01"),
        QStringLiteral("A2"), QStringLiteral("Item A2"), QStringLiteral("1.00"), QStringLiteral("0.13"), QStringLiteral("0.13"),
        QStringLiteral("Sub total"), QStringLiteral("20.14"),   // 20.01 + 0.125 = 20.135, a half away from zero
        QStringLiteral("Total DRUGS (3)"), QStringLiteral("6.00"), QStringLiteral("35.14"),
        QStringLiteral("Group SUPPLIES"), QStringLiteral("Sub GAUZE"),
        QStringLiteral("B1"), QStringLiteral("Item B1"), QStringLiteral("10.00"), QStringLiteral("1.50"), QStringLiteral("15.00"),
        QStringLiteral("Sub total"), QStringLiteral("15.00"),
        QStringLiteral("Total SUPPLIES (1)"), QStringLiteral("10.00"), QStringLiteral("15.00"),
        QStringLiteral("Grand total (4 lines, average price 4.158)"), QStringLiteral("16.00"), QStringLiteral("50.14"),
        QStringLiteral("Highest price 10.01, first code A1"),
        QStringLiteral("Page 1 of 1")};
    // Sums are taken from the unrounded amounts and rounded once when printed. DRUGS is 15 + 20.01
    // + 0.125 = 35.135, printed 35.14; the whole is 50.135, printed 50.14. The average price is
    // 16.63 / 4 = 4.1575, printed 4.158.
    EXPECT_EQ(t, expected);
    // The tree follows the group levels: Grp at the top, Sub as children. ORAL is the second child
    // although its rows were added first, because the query sorts IV before it.
    ASSERT_EQ(doc.groups.size(), 2);
    EXPECT_EQ(doc.groups[0].label, QStringLiteral("DRUGS"));
    ASSERT_EQ(doc.groups[0].children.size(), 2);
    EXPECT_EQ(doc.groups[0].children[1].label, QStringLiteral("ORAL"));

    // A changed parameter runs the data again.
    r->parameter(1).setValue(2);
    // A quantity of at least 2 leaves A1, A3 and B1. Their prices add up to 16.505, and a third of
    // that prints as 5.502.
    EXPECT_EQ(r->rows().size(), 3);
    // document() is called again, since the pages read through doc above belong to the old
    // parameter.
    EXPECT_TRUE(r->document().texts(0).contains(QStringLiteral("Grand total (3 lines, average price 5.502)")));
}

// Enough rows for several pages, to check what is repeated on each of them and where a page may
// break.
TEST_F(ReportEngine, PagesRepeatHeaderAndHeadingsAndKeepAGroupHeaderWithItsFirstLine)
{
    // The numbers are padded to three digits, so sorting the codes as text gives C000 to C129 in
    // counting order. The first 70 rows are G1, the other 60 G2.
    for (int i = 0; i < 130; ++i)
        line(i < 70 ? QStringLiteral("G1") : QStringLiteral("G2"), QStringLiteral("S"), QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), 1,
             QStringLiteral("1"));
    auto r = open(QString::fromLatin1(kLinesTemplate));
    const Document& doc = r->document();
    // With three pages there is at least one in the middle, which neither starts nor ends the
    // report.
    ASSERT_GE(doc.pages.size(), 3);
    const double pageHeight = doc.pageSize.height();
    for (int p = 0; p < doc.pages.size(); ++p) {
        const QStringList t = doc.texts(p);
        // The page header takes texts 0 to 2, so text 3 is the first column heading. Both must be
        // there on later pages as well.
        EXPECT_EQ(t.value(0), QStringLiteral("St. Test Hospital")) << p;
        EXPECT_EQ(t.value(3), QStringLiteral("Code")) << p;
        // The page footer is the last text, and its total is known on the first page already,
        // though the pages after it were still to be laid out.
        EXPECT_EQ(t.last(), QStringLiteral("Page %1 of %2").arg(p + 1).arg(doc.pages.size()));
        for (const DrawItem& i : doc.pages[p].items) EXPECT_LE(i.rect.bottom(), pageHeight);
        // A group header is never the last line of the body.
        int lastBody = int(t.size()) - 2;
        // The last text is the page footer, so the one before it ends the body. A group header
        // there would be parted from its first line by the page break.
        EXPECT_FALSE(t.value(lastBody).startsWith(QStringLiteral("Sub ")) || t.value(lastBody).startsWith(QStringLiteral("Group "))) << p;
    }
    // The tree sends each group to the page it starts on.
    ASSERT_EQ(doc.groups.size(), 2);
    // Pages are counted from 0 here, while the printed "Page 1" starts at 1.
    EXPECT_EQ(doc.groups[0].page, 0);
    EXPECT_TRUE(doc.texts(doc.groups[1].page).contains(QStringLiteral("Group G2")));
}

// A report not laid out yet is written to PDF page by page as its pages are laid out; one laid
// out before is written from its kept pages. Both files have every page with its own lines and
// the page count, and a file that cannot be made fails without harming the next export.
TEST_F(ReportEngine, APdfWrittenWhileItsPagesAreLaidOutHasEveryPageAndTheirCount)
{
    // The same 130 rows as in the paging test, so the export has several pages to write.
    for (int i = 0; i < 130; ++i)
        line(i < 70 ? QStringLiteral("G1") : QStringLiteral("G2"), QStringLiteral("S"), QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), 1,
             QStringLiteral("1"));
    auto r = open(QString::fromLatin1(kLinesTemplate));
    EXPECT_THROW(r->exportPdf(tempDir.filePath(QStringLiteral("no/such/folder/x.pdf"))), AppError);
    // The failed export must not leave a half-made document behind, or the next export would be
    // written from kept pages that are incomplete.
    EXPECT_FALSE(r->hasDocument());

    const QString whileLaidOut = tempDir.filePath(QStringLiteral("streamed.pdf"));
    // This export has to come before any call of document(): with the pages already laid out it
    // would take the same way as the second one, and writing during the layout would go untested.
    r->exportPdf(whileLaidOut);
    // The pages laid out during the export are kept, so the next export and document() need not
    // lay them out again.
    ASSERT_TRUE(r->hasDocument());
    const QString fromKept = tempDir.filePath(QStringLiteral("kept.pdf"));
    r->exportPdf(fromKept);

    const Document& doc = r->document();
    ASSERT_GE(doc.pages.size(), 3);
    for (const QString& file : {whileLaidOut, fromKept}) {
        // The text of each page ends with a form feed, so the split leaves an empty part at the
        // end, which is skipped; otherwise the count would be one too high.
        const QStringList pages = reporttest::pdfText(file).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), doc.pages.size()) << file.toStdString();
        for (int p = 0; p < doc.pages.size(); ++p) {
            EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1 of %2").arg(p + 1).arg(doc.pages.size()))) << p;
            for (const QString& t : doc.texts(p)) {
                // Four characters starting with C are the codes C000 to C129 and the heading
                // "Code". Looking for them page by page shows that no line has slipped to a
                // neighbouring page.
                if (t.startsWith(QLatin1Char('C')) && t.size() == 4) {
                    EXPECT_TRUE(pages[p].contains(t)) << t.toStdString() << " page " << p;
                }
            }
        }
    }
}

// These templates parse without error; the faults show only when the data is run or the page is
// measured. Faults of the data and of the template keep separate error numbers.
TEST_F(ReportEngine, DataFaultsAndLayoutFaultsAreRaised)
{
    // With a row in the table, a missing field cannot be excused by the data being empty.
    line(QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("C1"), 1, QStringLiteral("1"));
    struct Case { const char* text; long number; const char* message; };
    // The last case asks for two columns of 150 mm. It has no "page" statement, so the 186.0 mm in
    // the message are the room of the default page.
    const Case cases[] = {
        {"data\nSELECT * FROM tbNoSuchTable\nend data\ncolumn A width=10\n", kDataError, "Failed to retrieve data from the database. Report Test:"},
        {"data\nSELECT Code FROM tbTestLines\nend data\ncolumn Nope width=10\n", kDataError, "The data of report Test has no field Nope."},
        {"data\nSELECT Code FROM tbTestLines\nend data\ncolumn Code width=10\nreportheader\n text \"{Missing}\"\nend reportheader\n", kDataError,
         "The data of report Test has no field Missing."},
        {"data\nSELECT Code FROM tbTestLines\nend data\ncolumn Code width=150\ncolumn Code width=150\n", kTemplateError,
         "The columns of report Test are 300.0 mm wide; the page has room for 186.0 mm."},
    };
    for (const Case& c : cases) {
        // Opening stands outside the try block on purpose of the check: an error raised already
        // here fails the test instead of counting as the expected one.
        auto r = open(QString::fromLatin1(c.text));
        try {
            r->document();
            ADD_FAILURE() << c.text;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), c.number);
            // Only the start is compared, so whatever detail follows "Report Test:" may vary with
            // the database.
            EXPECT_TRUE(e.description().startsWith(QString::fromLatin1(c.message))) << e.description().toStdString();
        }
    }
}

// Sub-reports take their place around the main lines, each with its own parameters. One needs no
// data at all, as Head shows.
TEST_F(ReportEngine, SubReportsHaveTheirOwnParametersAndDataBeforeOrAfterTheReport)
{
    line(QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("C1"), 1, QStringLiteral("1"));
    line(QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("C2"), 2, QStringLiteral("1"));
    // Head uses {?Label} before declaring it, which is allowed since such references are checked
    // once the block has been read. Free.rpt gives no position and so follows the lines, but still
    // stands before the report footer.
    auto r = open(QStringLiteral(
        "data\nSELECT Code FROM tbTestLines ORDER BY Code\nend data\n"
        "column Code heading=Main width=20\n"
        "reportfooter\n text \"End of report\"\nend reportfooter\n"
        "subreport Head position=before\n reportheader\n  text \"Head {?Label}\"\n end reportheader\n parameter Label\nend subreport\n"
        "subreport \"Free.rpt\"\n parameter Min type=number default=0\n"
        " data\nSELECT Code, Qty FROM tbTestLines WHERE Qty > {?Min}\n end data\n"
        " reportheader\n  text \"Free goods over {?Min:0}\" bold\n end reportheader\n"
        " column Code heading=\"Free code\" width=20\n column Qty width=20 format=0.0\n totals \"Free total\" sum=Qty\n"
        "end subreport\n"));
    r->subreport(QStringLiteral("Head"))->parameter(0).setValue(QStringLiteral("text"));
    // The parameters are set on the sub-report itself. Qty > 1 leaves only C2 with its quantity of
    // 2, and {?Min:0} prints the 1 without decimals.
    r->subreport(QStringLiteral("Free.rpt"))->parameter(0).setValue(1);
    EXPECT_EQ(r->document().texts(0),
              (QStringList{QStringLiteral("Head text"), QStringLiteral("Main"), QStringLiteral("C1"), QStringLiteral("C2"),
                           QStringLiteral("Free goods over 1"), QStringLiteral("Free code"), QStringLiteral("C2"),
                           QStringLiteral("2.0"), QStringLiteral("Free total"), QStringLiteral("2.0"), QStringLiteral("End of report")}));
}

// The report without the sub-report is the yardstick: with an empty one marked hide-empty, the
// PDF, the pages and the Rich Text must read the same, in both positions.
TEST_F(ReportEngine, AnEmptySubReportMarkedHideEmptyLeavesNoTrace)
{
    line(QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("C1"), 1, QStringLiteral("1"));
    line(QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("C2"), 2, QStringLiteral("1"));
    const QString mainPart = QStringLiteral(
        "report title=\"Order\"\n"
        "data\nSELECT Code FROM tbTestLines ORDER BY Code\nend data\n"
        "reportheader\n text \"Order lines\"\nend reportheader\n"
        "column Code heading=Main width=20\n"
        "reportfooter\n text \"End of report\"\nend reportfooter\n"
        "pagefooter\n text right=\"Page {Page} of {Pages}\"\nend pagefooter\n");
    const QString withoutSub = tempDir.filePath(QStringLiteral("without.pdf"));
    // It gets a file name of its own, because the reports opened in the loop overwrite Test.rpt.
    auto plain = open(mainPart, QStringLiteral("Plain.rpt"));
    plain->exportPdf(withoutSub);
    const QString plainText = reporttest::pdfText(withoutSub);
    const QString plainRtf = tempDir.filePath(QStringLiteral("without.rtf"));
    plain->exportRichText(plainRtf);
    // Stops here if the PDF gave no text. The comparison further down would otherwise hold between
    // two empty texts and prove nothing.
    ASSERT_TRUE(plainText.contains(QStringLiteral("End of report"))) << plainText.toStdString();

    for (const char* position : {"before", "after"}) {
        SCOPED_TRACE(position);
        // arg() binds before the plus, so %1 is replaced in the sub-report's part only. The blank
        // lines in its header and footer would move the rest of the page if they were left
        // standing.
        auto r = open(mainPart + QStringLiteral(
            "subreport \"Free.rpt\" position=%1 hide-empty\n parameter Min type=number default=0\n"
            " data\nSELECT Code, Qty FROM tbTestLines WHERE Qty > {?Min} ORDER BY Code\n end data\n"
            " reportheader\n  blank\n  text \"FREE GOODS\" bold\n end reportheader\n"
            " column Code heading=\"Free code\" width=20\n column Qty width=20 format=0.0\n totals \"Free total\" sum=Qty\n"
            " reportfooter\n  blank\n end reportfooter\n"
            "end subreport\n").arg(QLatin1String(position)));
        // The pointer belongs to r and is valid as long as r is.
        Report* sub = r->subreport(QStringLiteral("Free.rpt"));
        const QString pdf = tempDir.filePath(QStringLiteral("free.pdf"));

        // Qty > 1 finds only C2. This half shows that hide-empty does not hide a sub-report that
        // has rows.
        sub->parameter(0).setValue(1);   // one row: the block prints
        r->exportPdf(pdf);
        const QString shown = reporttest::pdfText(pdf);
        for (const char* s : {"FREE GOODS", "Free code", "Free total", "2.0", "End of report"})
            EXPECT_TRUE(shown.contains(QString::fromLatin1(s))) << s << "\n" << shown.toStdString();

        // Qty > 5 finds nothing. Setting the value on the sub-report has to make the main report
        // lay out its pages again, or the export would repeat the ones from before.
        sub->parameter(0).setValue(5);   // no rows: the pages are those of the report without it
        r->exportPdf(pdf);
        EXPECT_EQ(reporttest::pdfText(pdf).toStdString(), plainText.toStdString());
        // The laid out pages are compared as well as the file, page breaks included.
        EXPECT_EQ(allText(r->document()).toStdString(), allText(plain->document()).toStdString());
        const QString rtf = tempDir.filePath(QStringLiteral("free.rtf"));
        r->exportRichText(rtf);
        EXPECT_EQ(reporttest::rtfText(rtf).toStdString(), reporttest::rtfText(plainRtf).toStdString());
    }
}

// A line with "when" is printed only where its row holds a value in the field (not null, not 0,
// not an empty text), and leaves no blank line where it is not: report header and footer, group
// header and footer, totals.
TEST_F(ReportEngine, ALineWithWhenIsPrintedOnlyWhereItsFieldHoldsAValue)
{
    // Group A has 0 in both number fields and group B has values in both, so each "when" has one
    // row that prints and one that does not.
    line(QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("A1"), 0, QStringLiteral("0"));
    line(QStringLiteral("B"), QStringLiteral("S"), QStringLiteral("B1"), 2, QStringLiteral("1.5"));
    // The report header is tested against the first row, whose quantity is 0, so its line is left
    // out. Note is an empty text for group B, and NullNote is null for group A because its CASE
    // has no ELSE. %1 takes the totals line, so the same body also serves the faulty report at the
    // end.
    const QString body = QStringLiteral(
        "report title=\"When\"\n"
        "data\nSELECT Grp, Code, Qty, Price, Name, CASE WHEN Grp = 'A' THEN 'noted' ELSE '' END AS Note, "
        "CASE WHEN Grp = 'B' THEN 'noted' END AS NullNote FROM tbTestLines ORDER BY Grp, Code\nend data\n"
        "reportheader\n text \"First {Code} has a quantity\" when=Qty\n text \"Opening\"\nend reportheader\n"
        "column Code width=20\ncolumn Qty width=20 format=0.00\n"
        "group Grp\n header \"Group {Grp} noted\" when=Note\n header \"Group {Grp} also noted\" when=NullNote\n"
        " footer \"Group {Grp} priced\" sum=Qty when=Price\nend group\n"
        "%1"
        "reportfooter\n text \"Closing {Name}\" when=Name\nend reportfooter\n");
    auto r = open(body.arg(QStringLiteral("totals \"Quantity at the end\" sum=Qty when=Qty\n")));
    const QString text = allText(r->document());
    for (const char* shown : {"Opening", "Group A noted", "Group B also noted", "Group B priced", "Quantity at the end", "Closing Item B1"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    // One text for each reason to leave a line out: a quantity of 0, an empty text, a null and a
    // price of 0.
    for (const char* left : {"has a quantity", "Group B noted", "Group A also noted", "Group A priced"})
        EXPECT_FALSE(text.contains(QLatin1String(left))) << left;
    // No blank line stands where a line was left out: "Opening" stands where it stands without the
    // line before it.
    auto without = open(QStringLiteral(
        "report title=\"When\"\n"
        "data\nSELECT Grp, Code, Qty, Price, Name FROM tbTestLines ORDER BY Grp, Code\nend data\n"
        "reportheader\n text \"Opening\"\nend reportheader\n"
        "column Code width=20\ncolumn Qty width=20 format=0.00\n"
        "group Grp\nend group\n"
        "reportfooter\n text \"Closing {Name}\"\nend reportfooter\n"), QStringLiteral("Without.rpt"));
    // Gives the top of the first item whose text starts with the words asked for, or -1 if there
    // is none on the first page.
    const auto tops = [](const Document& d, const QString& what) {
        for (const DrawItem& i : d.pages.first().items)
            if (i.text.startsWith(what)) return i.rect.top();
        return -1.0;
    };
    EXPECT_EQ(tops(r->document(), QStringLiteral("Opening")), tops(without->document(), QStringLiteral("Opening")));
    // Without this the comparison above would also hold if "Opening" were missing from both
    // reports, as -1 equals -1.
    EXPECT_GT(tops(r->document(), QStringLiteral("Opening")), 0);
    // A field the data does not have is a fault of the template, named as such.
    auto wrong = open(body.arg(QStringLiteral("totals \"x\" when=Missing\n")), QStringLiteral("Wrong.rpt"));
    // The template opens without error, since the fields are not known until the data is run; the
    // fault comes with document().
    try {
        wrong->document();
        ADD_FAILURE() << "a missing field was accepted";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("has no field Missing"))) << e.description().toStdString();
    }
}

// Two sessions share the table, and each report sees the rows of the key in force when its data is
// run.
TEST_F(ReportEngine, SessionKeyKeepsTheRowsOfOtherSessionsOut)
{
    line(QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("MINE"), 1, QStringLiteral("1"), QStringLiteral("SESSION-A"));
    line(QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("THEIRS"), 1, QStringLiteral("1"), QStringLiteral("SESSION-B"));
    auto r = open(QString::fromLatin1(kLinesTemplate));
    EXPECT_EQ(r->rows().size(), 1);
    EXPECT_EQ(r->rows().first().text(QStringLiteral("Code")), QStringLiteral("MINE"));
    report::setSessionKey(QStringLiteral("SESSION-B"));
    // The rows read under the first key are kept, so the report has to be told to drop them after
    // the key has changed.
    r->invalidate();
    EXPECT_EQ(r->rows().first().text(QStringLiteral("Code")), QStringLiteral("THEIRS"));
}

// The three formats carry different things: PDF and Rich Text the whole report with groups and
// totals, the worksheet only the headings and detail lines.
TEST_F(ReportEngine, PdfExcelAndRichTextCarryTheReport)
{
    line(QStringLiteral("DRUGS"), QStringLiteral("ORAL"), QStringLiteral("A1"), 2, QStringLiteral("10.5"));
    // The code sorts before A1, so it is the first detail line and lands in row 2 of the sheet.
    // Its leading zeros would be lost if the cell were written as a number.
    line(QStringLiteral("DRUGS"), QStringLiteral("ORAL"), QStringLiteral("00A2"), 1.25, QStringLiteral("3"));
    line(QStringLiteral("SUPPLIES"), QStringLiteral("GAUZE"), QStringLiteral("B1"), 10, QStringLiteral("1.5"));
    auto r = open(QString::fromLatin1(kLinesTemplate));

    const QString pdf = tempDir.filePath(QStringLiteral("lines.pdf"));
    r->exportPdf(pdf);
    const QString text = reporttest::pdfText(pdf);
    for (const char* s : {"St. Test Hospital", "Group DRUGS", "Item A1", "21.00", "Total DRUGS", "Grand total (3 lines", "39.75",
                          "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(s))) << s << "\n" << text.toStdString();
    // An export that cannot create its file fails even though the report itself was written a
    // moment ago.
    EXPECT_THROW(r->exportPdf(tempDir.filePath(QStringLiteral("no/such/folder/x.pdf"))), AppError);

    const QString xlsx = tempDir.filePath(QStringLiteral("lines.xlsx"));
    r->exportExcel(xlsx);
    // Cells are looked up by address. The two group fields take A and B, so Code is C, Qty is E
    // and Amount is G.
    const auto cells = reporttest::sheetCells(xlsx);
    // The group fields first, then the columns; one row per detail line.
    EXPECT_EQ(cells.value(QStringLiteral("A1")).value, QStringLiteral("Grp"));
    EXPECT_EQ(cells.value(QStringLiteral("B1")).value, QStringLiteral("Sub"));
    EXPECT_EQ(cells.value(QStringLiteral("C1")).value, QStringLiteral("Code"));
    EXPECT_EQ(cells.value(QStringLiteral("G1")).value, QStringLiteral("Amount"));
    EXPECT_EQ(cells.value(QStringLiteral("C2")).value, QStringLiteral("00A2"));   // codes stay text
    // In a worksheet the type "s" marks a shared string, while a cell without a type is a number.
    // This decides whether the spreadsheet can calculate with it.
    EXPECT_EQ(cells.value(QStringLiteral("C2")).type, QStringLiteral("s"));
    EXPECT_EQ(cells.value(QStringLiteral("E2")).type, QString());                // numbers are numbers
    EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("E2")).value.toDouble(), 1.25);
    // Row 3 is A1 with 2 x 10.5 = 21.
    EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("G3")).value.toDouble(), 21);
    EXPECT_EQ(cells.value(QStringLiteral("A4")).value, QStringLiteral("SUPPLIES"));
    // One row of headings and three lines: group footers and the grand total are not written, so a
    // sum over a column does not count them twice.
    EXPECT_FALSE(cells.contains(QStringLiteral("A5")));
    EXPECT_THROW(r->exportExcel(tempDir.filePath(QStringLiteral("no/such/folder/x.xlsx"))), AppError);

    const QString rtf = tempDir.filePath(QStringLiteral("lines.rtf"));
    r->exportRichText(rtf);
    // Table cells come back parted by bars. "Total DRUGS (2)|3.25||24.75|" has an empty cell where
    // the price would be, because the price is not summed.
    const QString plain = reporttest::rtfText(rtf);
    for (const char* s : {"St. Test Hospital", "Code|Name|Qty|Price|Amount|", "A1|Item A1|2.00|10.50|21.00|", "Total DRUGS (2)|3.25||24.75|",
                          "Grand total (3 lines, average price 5.000)|13.25||39.75|"})
        EXPECT_TRUE(plain.contains(QString::fromLatin1(s))) << s << "\n" << plain.toStdString();
    // The control words are read from the raw file, since the plain text above no longer has them.
    QFile raw(rtf);
    raw.open(QIODevice::ReadOnly);
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    // The page number is a field the word processor fills in, as it breaks the pages itself.
    EXPECT_TRUE(bytes.contains("{\\field{\\*\\fldinst PAGE}"));
    // Marks the heading row of the table, so that it is repeated on top of each page.
    EXPECT_TRUE(bytes.contains("\\trhdr"));
}

// A total wider than its column is printed whole: it takes the room of the empty columns beside it
// or, with none free, a smaller type. Read back from the PDF, where a cut text would end in "…".
TEST_F(ReportEngine, ATotalWiderThanItsColumnIsPrintedWhole)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    // Each line's amount just fits its column; their total does not.
    const QString columns = QStringLiteral("column Code heading=\"Code\" width=25\ncolumn Name heading=\"Name\" width=60\n"
                                           "column Qty heading=\"Qty\" width=20 format=\"#,##0.00\"\n");
    // Price is kept apart so it can be left out. It is not summed, so its cell in the totals line
    // is empty and lends its room to the amount beside it.
    const QString price = QStringLiteral("column Price heading=\"Price\" width=25 format=\"#,##0.00\"\n");
    const QString amount = QStringLiteral("column Amount heading=\"Amount\" width=25 format=\"#,##0.00\"\n");
    struct Case {
        QString columns;
        bool smaller;       // no empty column beside the total: a smaller type
        double columnsMm;   // where the Amount column ends
    };
    // With Price, the columns end at 25 + 60 + 20 + 25 + 25 = 155 mm and the total can spread to
    // the left. Without it they end at 130 mm, and the neighbour is the summed Qty, so only a
    // smaller type is left.
    const Case cases[] = {
        {columns + price + amount, false, 155},
        {columns + amount, true, 130},
    };
    // Each line prints 87,343,687.51, and the two add up to 174,687,375.02, one digit and so a
    // little wider than the column holds.
    line(QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("A1"), 1, QStringLiteral("87343687.51"));
    line(QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("A2"), 1, QStringLiteral("87343687.51"));
    const QString total = QStringLiteral("174,687,375.02");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns.toStdString());
        auto r = open(QStringLiteral("report title=\"Valuation\"\npage size=A4 margins=10\ndata\n"
                                     "SELECT Code, Name, Qty, Price, Qty * Price AS Amount FROM tbTestLines WHERE SessionKey = :SessionKey ORDER BY Code\n"
                                     "end data\n%1totals \"Grand total\" sum=Qty,Amount\n")
                          .arg(c.columns));
        const QString pdf = tempDir.filePath(QStringLiteral("wide.pdf"));
        r->exportPdf(pdf);
        const QString text = reporttest::pdfText(pdf);
        // Exactly once: neither cut, nor drawn a second time in the other type.
        EXPECT_EQ(text.count(total), 1) << text.toStdString();
        // U+2026 is the ellipsis that a cut text ends in.
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Grand total"))) << text.toStdString();

        const Document& doc = r->document();
        bool found = false;
        for (const DrawItem& item : doc.pages.last().items) {
            if (item.kind != DrawItem::Text || item.text != total) continue;
            found = true;
            // Font 0 serves as the report's body type here. The size has to be smaller in the
            // second case and unchanged in the first, so the type is not reduced where there is
            // room.
            EXPECT_EQ(doc.fonts[item.font].size < doc.fonts[0].size, c.smaller) << doc.fonts[item.font].size;
            // Still right-aligned with its column's values.
            EXPECT_NEAR(item.rect.right(), (10 + c.columnsMm) * 72 / 25.4 - 2, 0.5);
        }
        // The checks sit inside the loop and would pass unseen if the total were on no item at
        // all.
        EXPECT_TRUE(found);
    }
}

// A column's heading is never cut: one wider than its cell is printed whole in a smaller type,
// small enough for the layout's own measure, and reads whole from the PDF file.
TEST_F(ReportEngine, AHeadingWiderThanItsColumnIsPrintedWholeInASmallerType)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    line(QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("A1"), 12, QStringLiteral("3.50"));
    struct Case {
        const char* heading;
        int widthMm;
        bool smaller;
    };
    // A 16 mm column is 45.4 points wide and leaves 41.4 for the text after the padding. The cases
    // lie on both sides of that, one of them only just beyond.
    const Case cases[] = {
        {"Qty", 16, false},
        {"Quantity", 16, true},            // a quarter of a point too wide in 8.5 points bold
        {"Quantity received", 16, true},   // twice too wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        const QString heading = QString::fromLatin1(c.heading);
        auto r = open(QStringLiteral("report title=\"Headings\"\npage size=A4 margins=10\nfont family=\"DejaVu Sans\" size=8.5\ndata\n"
                                     "SELECT Code, Qty FROM tbTestLines WHERE SessionKey = :SessionKey\nend data\n"
                                     "column Code heading=\"Code\" width=20\ncolumn Qty heading=\"%1\" width=%2 align=right format=\"#,##0\"\n")
                          .arg(heading)
                          .arg(c.widthMm));
        const Document& doc = r->document();
        bool found = false;
        for (const DrawItem& item : doc.pages[0].items) {
            if (item.kind != DrawItem::Text || item.text != heading) continue;
            found = true;
            const FontDef& font = doc.fonts[item.font];
            // Headings are bold without the template asking for it, so the measure has to use the
            // bold widths, which are larger than those of the body.
            EXPECT_TRUE(font.bold);
            EXPECT_EQ(font.size < 8.5, c.smaller) << font.size;
            // Measured with the font the item really has. The hundredth of a point allows for
            // rounding only.
            EXPECT_LE(TextMeasure(font).width(heading), item.rect.width() + 0.01);
            // Two points of padding on either side make the 4. The type gives way, while the cell
            // keeps its width and the columns stay in line.
            EXPECT_NEAR(item.rect.width(), c.widthMm * 72 / 25.4 - 4, 0.01);   // the cell itself stays
        }
        EXPECT_TRUE(found);
        const QString pdf = tempDir.filePath(QStringLiteral("headings.pdf"));
        r->exportPdf(pdf);
        const QString text = reporttest::pdfText(pdf);
        EXPECT_TRUE(text.contains(heading)) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    }
}

// A figure of a detail line is never cut: one wider than its cell prints whole in a smaller type,
// on the printer, in the PDF file and in the text and Rich Text exports, while a text too wide for
// its cell is still cut with "…".
TEST_F(ReportEngine, AFigureWiderThanItsCellPrintsWholeInASmallerTypeWhereATextIsCut)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    // Chosen so that the products are wide: -1234.5678 x 12345.25 prints as (15,241,048.13), and
    // times 1000 it gives -1,234,567.80. The second row has short figures in the same columns.
    line(QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("A1"), -1234.5678, QStringLiteral("12345.25"));
    line(QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("A2"), 2, QStringLiteral("3.50"));
    auto r = open(QStringLiteral(
        "report title=\"Figures\"\npage size=A4 margins=10\nfont family=\"DejaVu Sans\" size=8.5\ndata\n"
        "SELECT Code, 'AMOXICILLIN + CLAVULANIC ACID 625MG TABLET' AS Name, Qty, Price, Qty * Price AS Amount, "
        "Qty * 1000 AS Whole FROM tbTestLines WHERE SessionKey = :SessionKey ORDER BY Code\nend data\n"
        "column Code heading=\"Code\" width=12\ncolumn Name heading=\"Name\" width=30\n"
        "column Qty heading=\"Qty\" width=14 format=\"#,##0.00##;(#,##0.00##)\"\n"
        "column Price heading=\"Price\" width=25 format=\"#,##0.00\"\n"
        "column Amount heading=\"Amount\" width=15 format=\"#,##0.00;(#,##0.00)\"\n"
        "column Whole heading=\"Whole\" width=16\n"));
    struct Figure {
        QString text;
        bool smaller;
    };
    // A smaller type is chosen for the single figure, not for its column: 2.00 and 7.00 keep the
    // body's type under figures that had to shrink.
    const Figure figures[] = {
        {QStringLiteral("(1,234.5678)"), true},
        {QStringLiteral("12,345.25"), false},
        {QStringLiteral("(15,241,048.13)"), true},
        {QStringLiteral("-1,234,567.80"), true},   // a number in a column without a format
        {QStringLiteral("2,000.00"), false},
        {QStringLiteral("2.00"), false},
        {QStringLiteral("7.00"), false},
    };
    // The PDF first: written from the layout's pages, with the smaller types known before its first page.
    const QString pdf = tempDir.filePath(QStringLiteral("figures.pdf"));
    r->exportPdf(pdf);
    const QString text = reporttest::pdfText(pdf);
    const Document& doc = r->document();
    // Keyed by text, which works because the figures looked up below differ from each other.
    QHash<QString, DrawItem> drawn;
    for (const DrawItem& item : doc.pages[0].items)
        if (item.kind == DrawItem::Text) drawn.insert(item.text, item);
    // A paint device that takes down the texts drawn on it, so the printer's path can be checked
    // without a printer.
    reporttest::TextRecorder printer(600, doc.pageSize);
    QPainter painter(&printer);
    report::paintPage(painter, doc, 0);
    // Painting is finished before the recorded texts are read.
    painter.end();
    QStringList printed;
    for (const auto& d : printer.drawn()) printed << d.text;
    const QString plain = tempDir.filePath(QStringLiteral("figures.txt"));
    r->exportText(plain);
    QFile plainFile(plain);
    ASSERT_TRUE(plainFile.open(QIODevice::ReadOnly));
    const QString plainText = QString::fromUtf8(plainFile.readAll());
    const QString rtf = tempDir.filePath(QStringLiteral("figures.rtf"));
    r->exportRichText(rtf);
    const QString rtfText = reporttest::rtfText(rtf);
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.text.toStdString());
        // Stops if the figure is missing: value() would return a default item, and its font and
        // rectangle would say nothing.
        ASSERT_TRUE(drawn.contains(f.text)) << doc.texts(0).join(QLatin1Char('|')).toStdString();
        const DrawItem item = drawn.value(f.text);
        EXPECT_EQ(doc.fonts[item.font].size < 8.5, f.smaller) << doc.fonts[item.font].size;
        EXPECT_FALSE(doc.fonts[item.font].bold);
        // Uses the layout's own rule for fitting, so the test and the layout cannot differ over a
        // fraction of a point.
        EXPECT_TRUE(TextMeasure::fits(TextMeasure(doc.fonts[item.font]).width(f.text), item.rect.width()));
        EXPECT_TRUE(printed.contains(f.text)) << printed.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(text.contains(f.text)) << text.toStdString();
        EXPECT_TRUE(plainText.contains(f.text)) << plainText.toStdString();
        EXPECT_TRUE(rtfText.contains(f.text)) << rtfText.toStdString();
    }
    // The name is a text: cut, in the body's type.
    EXPECT_EQ(text.count(QChar(0x2026)), 2) << text.toStdString();
    // The end of the long name is gone from both lines, which shows that the rule for figures was
    // not extended to texts.
    EXPECT_FALSE(text.contains(QStringLiteral("625MG"))) << text.toStdString();
}

// Whether a figure keeps its cell's type is the measure's to say, also where the figure is within
// a hair of its cell: most figures are settled by their characters' widths without measuring the
// whole text, and that settles none otherwise than the measure does.
TEST_F(ReportEngine, AFigureAtItsCellsEdgeTakesASmallerTypeExactlyWhereTheMeasureSaysItDoesNotFit)
{
    constexpr double kPointsPerMm = 72.0 / 25.4;
    // The same family and size as in the template below, so that the test measures what the layout
    // measures.
    const FontDef font{QStringLiteral("DejaVu Sans"), 8.5, false, false};
    const TextMeasure measure(font);
    struct Column {
        const char* value;   // SQL
        const char* format;
        const char* text;    // as printed
    };
    // Figures whose characters differ in width: wide digits, narrow digits in brackets, a short
    // one with a sign, and a mixture. An estimate from character widths is most likely to go
    // astray on such differences.
    const Column columns[] = {
        {"8888888.88", "#,##0.00", "8,888,888.88"},
        {"-1111.11", "#,##0.00;(#,##0.00)", "(1,111.11)"},
        {"-7.5", "#,##0.00", "-7.50"},
        {"1010101.01", "#,##0.00", "1,010,101.01"},
    };
    // Points beyond the figure's width the cell leaves it: under, at and just over the width.
    for (const double beyond : {-0.05, -0.02, 0.0, 0.005, 0.02, 0.04, 0.06, 0.1, 0.5}) {
        SCOPED_TRACE(beyond);
        QString select = QStringLiteral("SELECT "), layout;
        QVector<double> rooms;
        for (int i = 0; i < int(std::size(columns)); ++i) {
            const Column& c = columns[i];
            // The cell width that leaves the figure the wanted room: its width plus "beyond" plus
            // 4 points of padding, turned into millimetres. A figure 50 points wide with 0.02
            // beyond needs 54.02 points, about 19.06 mm.
            const double mm = (measure.width(QString::fromLatin1(c.text)) + beyond + 4) / kPointsPerMm;
            // Worked out again from the millimetres instead of taken from the sum above, so that
            // the rounding of the division is in it.
            rooms << mm * kPointsPerMm - 4;
            // The first arg() fills %1 and %2 in one go, the second fills %3. The statement has no
            // FROM and gives one row of constants.
            select += QStringLiteral("%1%2 AS F%3").arg(i ? QStringLiteral(", ") : QString(), QString::fromLatin1(c.value)).arg(i);
            // Seventeen significant digits bring a double back unchanged from its text. With
            // fewer, the width would shift and the narrow steps around the edge would lose their
            // meaning.
            layout += QStringLiteral("column F%1 width=%2 format=\"%3\"\n").arg(i).arg(mm, 0, 'g', 17).arg(QString::fromLatin1(c.format));
        }
        auto r = open(QStringLiteral("report title=\"Edges\"\npage size=A4 margins=10\nfont family=\"DejaVu Sans\" size=8.5\ndata\n") + select +
                      QStringLiteral("\nend data\n") + layout);
        const Document& doc = r->document();
        ASSERT_EQ(doc.pages.size(), 1);
        QHash<QString, DrawItem> drawn;
        for (const DrawItem& item : doc.pages[0].items)
            if (item.kind == DrawItem::Text) drawn.insert(item.text, item);
        for (int i = 0; i < int(std::size(columns)); ++i) {
            const QString text = QString::fromLatin1(columns[i].text);
            SCOPED_TRACE(columns[i].text);
            ASSERT_TRUE(drawn.contains(text)) << doc.texts(0).join(QLatin1Char('|')).toStdString();
            const FontDef& printed = doc.fonts[drawn.value(text).font];
            // Both directions at once: smaller where the measure says it does not fit, and the
            // full 8.5 points where it says it does.
            EXPECT_EQ(printed.size < 8.5, !TextMeasure::fits(measure.width(text), rooms[i])) << printed.size;
            // Whatever size was chosen, the figure has to fit by the same measure.
            EXPECT_TRUE(TextMeasure::fits(TextMeasure(printed).width(text), rooms[i]));
        }
    }
}

// Two things that go wrong silently: characters with a meaning in Rich Text that appear in the
// data, and dates that end up in a worksheet as text.
TEST_F(ReportEngine, RichTextEscapesAndExcelWritesDates)
{
    // Braces and the backslash are control characters in Rich Text, and the accented letter lies
    // outside ASCII. Unescaped they would break the file or vanish from it.
    auto r = open(QStringLiteral(
        "report title=\"Odd chars\"\n"
        "data\nSELECT 'Caf\u00e9 {x} \\ y' AS T, TransDate, Qty FROM tbTestLines\nend data\n"
        "column T width=40\ncolumn TransDate width=30 format=MM/dd/yyyy\ncolumn Qty width=20\n"));
    // The row is added after the report was opened and is still found, as the data is run by the
    // first export and not on opening.
    line(QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("C1"), 1, QStringLiteral("1"));
    const QString rtf = tempDir.filePath(QStringLiteral("odd.rtf"));
    r->exportRichText(rtf);
    EXPECT_TRUE(reporttest::rtfText(rtf).contains(QStringLiteral("Caf\u00e9 {x} \\ y|05/05/2024|1.00|"))) << reporttest::rtfText(rtf).toStdString();
    const QString xlsx = tempDir.filePath(QStringLiteral("odd.xlsx"));
    r->exportExcel(xlsx);
    const auto cells = reporttest::sheetCells(xlsx);
    // A date cell has no type, like a number. It is the cell's style that shows it as a date, so
    // it can be sorted and calculated with.
    EXPECT_EQ(cells.value(QStringLiteral("B2")).type, QString());
    EXPECT_EQ(cells.value(QStringLiteral("B2")).value, QStringLiteral("45417"));   // 5 May 2024 as a date serial
    // The column's format is carried into the style sheet in lower case, the way a worksheet
    // writes months.
    EXPECT_TRUE(reporttest::workbookPart(xlsx, QStringLiteral("xl/styles.xml")).contains(QStringLiteral("mm/dd/yyyy")));
}

// The report hands a job to the printer system; what arrives there is checked instead of paper.
TEST_F(ReportEngine, PrintingGoesToTheSelectedPrinterWithOrWithoutTheDialog)
{
    // Stands in for the workstation's printers and keeps each job with its printer, its title and
    // a PDF of its pages.
    reporttest::RecordingPrinters printers;
    printers.installed = {QStringLiteral("Office"), QStringLiteral("PDFCreator")};
    printers.defaultPrinter = QStringLiteral("Office");
    line(QStringLiteral("G"), QStringLiteral("S"), QStringLiteral("C1"), 1, QStringLiteral("1"));
    auto r = open(QString::fromLatin1(kLinesTemplate));
    // No printer was chosen for the report, so the job goes to the default one.
    EXPECT_TRUE(r->print(false));
    r->selectPrinter(QStringLiteral("PDFCreator"));
    EXPECT_TRUE(r->print(true));
    printers.cancelDialog = true;
    // Cancelling is no error: print() returns false, and no job is added, which the count of two
    // below confirms.
    EXPECT_FALSE(r->print(true));
    ASSERT_EQ(printers.jobs.size(), 2);
    EXPECT_EQ(printers.jobs[0].printer, QStringLiteral("Office"));
    EXPECT_FALSE(printers.jobs[0].dialog);
    EXPECT_EQ(printers.jobs[1].printer, QStringLiteral("PDFCreator"));
    EXPECT_TRUE(printers.jobs[1].dialog);
    // The title of the job is the one in the template, not the file name Test.
    EXPECT_EQ(printers.jobs[1].title, QStringLiteral("Test Lines"));
    EXPECT_TRUE(reporttest::pdfText(printers.jobs[1].pdf).contains(QStringLiteral("Item C1")));
}

// Uses the machine's real printer system, without the recording one, and so can only run where no
// printer is installed.
TEST_F(ReportEngine, WorkstationWithoutPrintersRefusesToPrint)
{
    if (!report::printerSystem().printerNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
    // A template without data is a complete report, so the refusal below is about the printer and
    // not about the report.
    auto r = open(QStringLiteral("reportheader\n text \"x\"\nend reportheader\n"));
    try {
        r->print(false);
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("No printer is installed on this workstation."));
    }
}

// Texts are shaped once and kept while the pages are drawn; in the PDF file they must stand
// where a plain QPainter::drawText of the single, vertically centred line puts them: each
// alignment, a text too wide for its cell (elided), the same text in several places, fonts and
// pages, a text wider than its cell in one place and not in another.
TEST(ReportRender, PdfTextsStandWhereDrawTextPutsThem)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext is not installed";
    const Document doc = reporttest::sampleListing();
    QTemporaryDir dir;
    // Creates one PDF file and leaves the drawing to the caller. Both files get the same
    // resolution and page layout, so a difference between them can only come from the way the
    // texts are painted. The layout is set before the painter starts the first page, and end()
    // completes the file before it is read.
    auto write = [&](const QString& name, const std::function<void(QPainter&, QPdfWriter&)>& paint) {
        const QString path = dir.filePath(name);
        QPdfWriter writer(path);
        writer.setResolution(300);
        writer.setPageLayout(doc.layout);
        QPainter p(&writer);
        paint(p, writer);
        p.end();
        return path;
    };
    // Pages 0 to 1, both included, to match the two pages drawn by hand below.
    const QString drawn = write(QStringLiteral("drawn.pdf"), [&](QPainter& p, QPdfWriter& w) { paintPages(p, w, doc, 0, 1); });
    const QString expected = write(QStringLiteral("expected.pdf"), [&](QPainter& p, QPdfWriter& w) {
        // Items are placed in points and the writer counts in dots: at 300 dots per inch the
        // factor is about 4.17, so 72 points become 300 dots.
        const double sx = w.logicalDpiX() / 72.0, sy = w.logicalDpiY() / 72.0;
        for (int page = 0; page < 2; ++page) {
            // The writer starts with a page open; a call before the first one would leave an empty
            // page in front.
            if (page > 0) w.newPage();
            for (const DrawItem& item : doc.pages[page].items) {
                const QRectF r(item.rect.x() * sx, item.rect.y() * sy, item.rect.width() * sx, item.rect.height() * sy);
                if (item.kind == DrawItem::Line) continue;
                // The font is made for the writer, so that its widths are those of the PDF's
                // resolution and not those of the screen.
                const QFont f(makeFont(doc.fonts[item.font]), &w);
                p.setFont(f);
                const QFontMetricsF fm(f, &w);
                QString t = item.text;
                // Only a text too wide for its cell is shortened, with the same metrics it is
                // drawn with.
                if (fm.horizontalAdvance(t) > r.width()) t = fm.elidedText(t, Qt::ElideRight, r.width());
                // The item supplies the horizontal alignment; vertical centring and the single
                // line are added for each text.
                p.drawText(r, int(item.align | Qt::AlignVCenter | Qt::TextSingleLine), t);
            }
        }
    });
    // Each word with its box, as the PDF reader finds it.
    auto words = [](const QString& pdf) {
        QStringList out;
        // With -bbox pdftotext writes one line per word with the corners of its box, and the final
        // dash sends it to the standard output.
        for (const QString& line : reporttest::run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}).split(QLatin1Char('\n')))
            if (line.trimmed().startsWith(QLatin1String("<word"))) out << line.trimmed();
        return out;
    };
    const QStringList got = words(drawn);
    // The lines are compared whole, so the order, the wording and the coordinates of each word
    // have to agree.
    EXPECT_EQ(got, words(expected));
    // Guards against two empty lists, which would be equal too.
    EXPECT_GT(got.size(), 80);
    EXPECT_TRUE(got.join(QLatin1Char(' ')).contains(QStringLiteral("…"))) << "a long name is elided";
}

} // namespace
