// Template lookup, the openings of the current report, the export question, the viewers and the
// PDF output.
#include "Settings.h"
#include "report/Printing.h"
#include "report/ReportView.h"
#include "reporting/ReportingFixture.h"
#include "reporting/frmReportViewer.h"
#include "reporting/frmReportViewerModal.h"

#include <QDateTime>
#include <QAbstractButton>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>

using namespace modInventory;
using reporttest::ReportingTest;

namespace {

// One parameter of each type the opening has to convert, each with a default, so a test can tell a
// filled field from an untouched one. The report header prints all six on one line, which lets a
// test check through the document text what the fields hold. The date has its own format, so that
// text does not depend on the workstation's date style.
const char* kParams = R"T(report title="Parameters"
parameter "@SupplierCode" type=text default="none"
parameter Qty type=number default=-1
parameter Amount type=currency default=-1
parameter Flag type=boolean default=false
parameter Note type=text default="default note"
parameter AsOf type=date default=2000-01-01
reportheader
  text "{?@SupplierCode}|{?Qty}|{?Amount}|{?Flag}|{?Note}|{?AsOf:yyyy-MM-dd}"
end reportheader
)T";

// Reads the fields in template order, so index n here is the field that entry n of an
// OpenMainReport list goes into. A field that was never filled gives its template default, or an
// empty value if it has none; hasValue() is what tells the two states apart.
QVariantList values(report::Report& r)
{
    QVariantList out;
    for (int i = 0; i < r.parameterCount(); ++i) out << r.parameter(i).value();
    return out;
}

class Templates : public ReportingTest {};

// ---------------------------------------------------------------- template lookup

TEST_F(Templates, GetReportPathTriesTheSiteFolderThenReportsThenTheProgramFolder)
{
    const QDir program(platform::programFolder());
    // The files are created below the real program folder, not in a temporary one. The process id
    // in the site and file names keeps test runs going on at the same time from finding or
    // deleting each other's files.
    const QString site = QStringLiteral("ZT%1").arg(QCoreApplication::applicationPid());
    const QString name = QStringLiteral("rptLookup%1.rpt").arg(QCoreApplication::applicationPid());
    const QString general = program.filePath(QStringLiteral("Reports/") + name);
    const QString own = program.filePath(QStringLiteral("Reports/%1/%2").arg(site, name));
    // Creates Reports as well as the site folder below it, so the general template can be written
    // later without a step of its own.
    QDir().mkpath(QFileInfo(own).absolutePath());
    // Runs at the end of the test, also after an exception. The files go before the folder because
    // rmdir only removes an empty one; Reports itself is left in place.
    struct Cleanup {
        QString a, b, dir;
        ~Cleanup() { QFile::remove(a); QFile::remove(b); QDir().rmdir(dir); }
    } cleanup{general, own, QFileInfo(own).absolutePath()};

    gstrClientName = site;
    EXPECT_EQ(modTools::GetReportPath(name), program.filePath(name));   // nowhere: the program folder, untested
    // The temporary QFile creates an empty file and closes it at the end of the statement. Empty
    // is enough, as the lookup goes by the file being there and not by its content.
    QFile(general).open(QIODevice::WriteOnly);
    EXPECT_EQ(modTools::GetReportPath(name), general);
    QFile(own).open(QIODevice::WriteOnly);
    // Both files exist now, so this shows that the site folder comes before Reports, not merely
    // that it is searched.
    EXPECT_EQ(modTools::GetReportPath(name), own);
    // The expected path has the spelling of the file on disk, not the upper case asked for, so the
    // name has to be matched without regard to case even where the file system tells cases apart.
    EXPECT_EQ(modTools::GetReportPath(name.toUpper()), own);   // named as the callers spell it
    // A site without a folder of its own falls back to the general template, although another
    // site's copy exists. An empty site name below does the same.
    gstrClientName = QStringLiteral("OTHER");
    EXPECT_EQ(modTools::GetReportPath(name), general);
    gstrClientName.clear();
    EXPECT_EQ(modTools::GetReportPath(name), general);
}

// ---------------------------------------------------------------- OpenMainReport

TEST_F(Templates, OpenMainReportFillsTheFieldsInOrderWithTheirConversions)
{
    const QString path = writeTemplate(QStringLiteral("Params.rpt"), QString::fromLatin1(kParams));
    // Starts at a value other than 0, so that the check for 0 below proves a reset by the
    // successful opening.
    gintReportMode = 2;
    // Each entry is of another type than its field, or in a form that needs converting: text with
    // a thousands comma for a number, an integer for a currency, "1" for a boolean and a date for
    // a text field.
    QVariantList list{QStringLiteral("S001"), QStringLiteral("1,250.5"), 12, QStringLiteral("1"), QDate(2024, 5, 5), QDate(2024, 6, 30)};
    OpenMainReport(path, list);
    ASSERT_TRUE(gobjReport);
    EXPECT_EQ(gintReportMode, 0);
    // Text 1 is the hospital's name and text 2 its address. The caller passes neither; the opening
    // fills them in by itself.
    EXPECT_EQ(gobjReport->documentText(1), QStringLiteral("St. Test Hospital"));
    EXPECT_EQ(gobjReport->documentText(2), QStringLiteral("1 Test Street"));
    // Compares addresses: the report has to run its queries on the very connection object the
    // fixture holds, not on another one to the same database.
    EXPECT_EQ(gobjReport->connection(), &db());
    const QVariantList v = values(*gobjReport);
    EXPECT_EQ(v[0], QVariant(QStringLiteral("S001 ")));   // the supplier code gets its blank
    EXPECT_EQ(v[1], QVariant(1250.5));
    EXPECT_EQ(v[2], QVariant(12.0));
    EXPECT_EQ(v[3], QVariant(true));
    EXPECT_EQ(v[4], QVariant(report::toText(QDate(2024, 5, 5))));   // a date as the workstation writes it
    EXPECT_EQ(v[5].toDate(), QDate(2024, 6, 30));

    // Fewer values: the rest keep the template's; more values: the extra are not used.
    OpenMainReport(path, QVariantList{QStringLiteral("S2")});
    // Only field 0 was passed, so "S2" becomes "S2 " and the other five show their defaults. Each
    // opening loads the template afresh, so nothing of the six values from the first call remains.
    EXPECT_EQ(values(*gobjReport), (QVariantList{QStringLiteral("S2 "), -1.0, -1.0, false, QStringLiteral("default note"), QDate(2000, 1, 1)}));
    OpenMainReport(path, QVariantList{QStringLiteral("S3"), 1, 2, 0, QStringLiteral("n"), QDate(2024, 1, 1), QStringLiteral("extra")});
    EXPECT_EQ(values(*gobjReport).value(4), QVariant(QStringLiteral("n")));
    // An empty list leaves every field as the template has it.
    OpenMainReport(path, QVariantList{});
    // hasValue() is false although the field still prints "none". The default also comes without a
    // trailing blank, as the blank is added when a value is filled in, not when the field is
    // printed.
    EXPECT_FALSE(gobjReport->parameter(0).hasValue());
    EXPECT_EQ(gobjReport->document().texts(0), QStringList{QStringLiteral("none|-1.00|-1.00|False|default note|2000-01-01")});
}

TEST_F(Templates, OpenMainReportRaisesConversionAndFileErrorsNamingTheLine)
{
    const QString path = writeTemplate(QStringLiteral("Params.rpt"), QString::fromLatin1(kParams));
    struct Case { QVariantList list; const char* description; };
    // The first wrong value stops the filling: "many" and the empty text at the number field, 5 at
    // the supplier code, "perhaps" at the boolean. An empty text is an error here, whereas
    // OpenMainReport2 turns it into 0. The number that ends the message marks the step, 110 for
    // filling the fields and 104 for opening the file.
    const Case cases[] = {
        {{QStringLiteral("S1"), QStringLiteral("many")}, "Type mismatch\r\nin Halvorn.modInventory.OpenMainReport at line 110"},
        {{QStringLiteral("S1"), QString()}, "Type mismatch\r\nin Halvorn.modInventory.OpenMainReport at line 110"},
        {{5}, "Type mismatch\r\nin Halvorn.modInventory.OpenMainReport at line 110"},   // a number for the supplier code
        {{QStringLiteral("S1"), 1, 1, QStringLiteral("perhaps")}, "Type mismatch\r\nin Halvorn.modInventory.OpenMainReport at line 110"},
    };
    for (const Case& c : cases) {
        // Both globals are set again for each case, so the checks after the catch see what this
        // case left behind and not the one before.
        gobjReport.reset();
        gintReportMode = 1;
        try {
            OpenMainReport(path, c.list);
            // ADD_FAILURE records the failure and goes on, so the remaining cases still run; FAIL
            // would leave the test function here.
            ADD_FAILURE() << c.description;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), -2147221404L);
            EXPECT_EQ(e.source(), QStringLiteral("Halvorn.modInventory.OpenMainReport"));
            EXPECT_EQ(e.description(), QString::fromLatin1(c.description));
        }
        EXPECT_TRUE(gobjReport);         // failed after the open step: the new report stays
        EXPECT_EQ(gintReportMode, 1);    // not reset by a failed opening
    }
    // A template that is nowhere fails at the open step and leaves the previous report.
    auto previous = gobjReport;
    // A name found in no folder comes back as a path in the program folder without a check, so the
    // failure only shows up when the opening reads the file.
    const QString missing = modTools::GetReportPath(QStringLiteral("rptNowhere.rpt"));
    try {
        OpenMainReport(missing, QVariantList{});
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("File not found: %1\r\nin Halvorn.modInventory.OpenMainReport at line 104").arg(missing));
    }
    EXPECT_EQ(gobjReport, previous);
    EXPECT_TRUE(ui.messages().isEmpty());   // nothing is shown by the opening itself
}

TEST_F(Templates, SiteQZCutsTheSupplierListOfTheFullRequisitionOnly)
{
    // Both templates have the same content and differ in file name only, so the different
    // treatment below can come from nothing but the name.
    const QString riv = writeTemplate(QStringLiteral("RIV.rpt"), QStringLiteral("parameter \"@RecordNumber\" type=number\nparameter Suppliers\n"));
    const QString shortRiv = writeTemplate(QStringLiteral("RIV_Short.rpt"), QStringLiteral("parameter \"@RecordNumber\" type=number\nparameter Suppliers\n"));
    struct Case { const char* site; QString path; int length; int expected; };
    // The limit is 150 characters: for site QZ and RIV.rpt a list of 200 is cut to 150, and one of
    // exactly 150 is left alone. RIV_Short.rpt and any other site keep all 200.
    const Case cases[] = {
        {"QZ", riv, 200, 150}, {"QZ", riv, 150, 150}, {"QZ", shortRiv, 200, 200}, {"WOTRA", riv, 200, 200},
    };
    for (const Case& c : cases) {
        gstrClientName = QString::fromLatin1(c.site);
        // A named list and not a temporary, because OpenMainReport shortens the entry in the list
        // it is given and the test reads it back afterwards.
        QVariantList list{7, QString(c.length, QLatin1Char('x'))};
        OpenMainReport(c.path, list);
        EXPECT_EQ(list[1].toString().size(), c.expected) << c.site;   // the caller's list as well
        EXPECT_EQ(gobjReport->parameter(1).value().toString().size(), c.expected) << c.site;
    }
}

TEST_F(Templates, ExportQuestionWhileTheFlagIsOn)
{
    // One row with a text and a number and no parameters, so an empty list opens it. The base name
    // of this file becomes the first part of the exported file's name.
    const QString path = writeTemplate(QStringLiteral("rptExported.rpt"),
                                       QStringLiteral("data\nSELECT 'ROW' AS T, 2.5 AS N\nend data\ncolumn T width=20\ncolumn N width=20\n"));
    OpenMainReport(path, QVariantList{});
    EXPECT_TRUE(ui.messages().isEmpty());   // flag off: no question

    gblnExportReport = true;
    // The answer has to be queued before the opening, as the question is asked and answered inside
    // that call.
    ui.answer(ui::Answer::No);
    OpenMainReport(path, QVariantList{});
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("Do you wish to export the report?"));
    EXPECT_EQ(ui.last().title, QStringLiteral("Export Report to Disk"));
    EXPECT_EQ(ui.last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(ui.last().icon, ui::Icon::None);
    const QString exported = QDir(dataFolder()).filePath(QStringLiteral("Exported Documents"));
    // Also holds if the folder does not exist yet, since entryList returns an empty list for a
    // missing folder.
    EXPECT_TRUE(QDir(exported).entryList(QDir::Files).isEmpty());

    ui.clear();
    ui.answer(ui::Answer::Yes);
    OpenMainReport(path, QVariantList{});
    const QStringList files = QDir(exported).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The template's name is followed by a time stamp of one four-digit and five two-digit groups.
    // A pattern is used because the stamp depends on the moment of the run.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^rptExported\\.\\d{4}\\.\\d{2}\\.\\d{2}\\.\\d{2}\\.\\d{2}\\.\\d{2}\\.xlsx$")).match(files[0]).hasMatch())
        << files[0].toStdString();
    // The question and then the success message, so last() below is the second of the two.
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.last().text, QStringLiteral("Report was successfully exported to ") + QDir(exported).filePath(files[0]));
    EXPECT_EQ(ui.last().title, QStringLiteral("Information"));
    EXPECT_EQ(ui.last().icon, ui::Icon::Information);
    // Row 1 of the sheet holds the column headings, so the first data row is row 2.
    EXPECT_EQ(reporttest::sheetCells(QDir(exported).filePath(files[0])).value(QStringLiteral("A2")).value, QStringLiteral("ROW"));

    // OpenMainReport2 writes into the user's documents; without a profile folder both do.
    ui.clear();
    ui.answer(ui::Answer::Yes);
    ASSERT_TRUE(OpenMainReport2(path, {}));
    EXPECT_EQ(QDir(documentsFolder()).entryList(QDir::Files).size(), 1);
    // HOME belongs to the whole process, so it is pointed at the folder inside tempDir again
    // straight after the opening that has to run without it.
    qputenv("HOME", QByteArray());
    ui.answer(ui::Answer::Yes);
    OpenMainReport(path, QVariantList{});
    qputenv("HOME", tempDir.filePath(QStringLiteral("home")).toLocal8Bit());
    // Still the one file of the earlier Yes: neither OpenMainReport2 nor the opening with an empty
    // HOME has added to this folder.
    EXPECT_EQ(QDir(exported).entryList(QDir::Files).size(), 1);
}

// ---------------------------------------------------------------- OpenMainReport2, OpenSubReport, OpenMainReport_Two

const char* kPO = R"T(report title="Purchase Order"
parameter HospitalName
parameter HospitalAddress
parameter "@RecordNumber" type=number default=-1
parameter Printed default="unset"
pageheader
  text "{HospitalName}"
  text "{HospitalAddress}"
end pageheader
subreport "POSubFree.rpt"
  parameter "@RecordNumber" type=number
  parameter Label
  parameter Flag type=boolean
end subreport
)T";

// Here the values come as pairs of name and value. The length of the list sets how many fields are
// visited, counted from the first one in the template; the value of each visited field is then
// looked up by its name. An entry whose field lies beyond that count is not used, even though its
// name is right.
TEST_F(Templates, OpenMainReport2FillsByNameAtMostAsManyFieldsAsTheListHolds)
{
    const QString path = writeTemplate(QStringLiteral("PO.rpt"), QString::fromLatin1(kPO));
    gintReportMode = 2;
    // "12abc" gives 12, as the leading digits count and the rest is dropped. Printed is the fourth
    // field and the list has three entries, so it keeps "unset" in spite of being named.
    ASSERT_TRUE(OpenMainReport2(path, {{QStringLiteral("@RecordNumber"), QStringLiteral("12abc")},
                                       {QStringLiteral("Printed"), QStringLiteral("REPRINTED")},
                                       {QStringLiteral("HospitalName"), QStringLiteral("Named")}}));
    // Three entries: the first three fields, each by its own name; HospitalAddress is not in the list.
    EXPECT_EQ(values(*gobjReport), (QVariantList{QStringLiteral("Named"), QString(), 12.0, QStringLiteral("unset")}));
    // Unlike OpenMainReport, this opening leaves the report mode alone.
    EXPECT_EQ(gintReportMode, 2);
    // The page header writes {HospitalName} without a question mark, which takes the document text
    // and not the parameter. That is why the fixture's hospital is printed although the parameter
    // holds "Named".
    EXPECT_EQ(gobjReport->document().texts(0), (QStringList{QStringLiteral("St. Test Hospital"), QStringLiteral("1 Test Street")}));

    // The entries x and y match no field. They only bring the list to three, so that the third
    // field, @RecordNumber, is reached at all; its empty text then becomes 0. The last two
    // arguments replace the hospital's name and address in the header.
    ASSERT_TRUE(OpenMainReport2(path, {{QStringLiteral("@RecordNumber"), QString()}, {QStringLiteral("x"), 1}, {QStringLiteral("y"), 1}},
                                QStringLiteral("Title"), QStringLiteral("Elsewhere")));
    EXPECT_EQ(gobjReport->parameter(2).value(), QVariant(0.0));
    EXPECT_EQ(gobjReport->document().texts(0), (QStringList{QStringLiteral("Title"), QStringLiteral("Elsewhere")}));
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(Templates, OpenMainReport2ShowsAMissingTemplateAndTheCallerAbandonsThePrint)
{
    // Only the path is built; no template is written there.
    const QString path = tempDir.filePath(QStringLiteral("templates/POWOH.rpt"));
    // Puts a report in place first, so the last check can show that it is dropped. OpenMainReport,
    // in contrast, throws for a missing file and keeps the previous report.
    gobjReport = report::Report::open(writeTemplate(QStringLiteral("Old.rpt"), QStringLiteral("report title=\"old\"\n")));
    EXPECT_FALSE(OpenMainReport2(path, {}));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_EQ(ui.last().icon, ui::Icon::Exclamation);
    EXPECT_EQ(ui.last().text, QStringLiteral("File not found: %1. Contact EDP/IT/Helpdesk to install this file.\r\n"
                                             "in Halvorn.modInventory.OpenMainReport2 at line 100").arg(path));
    EXPECT_FALSE(gobjReport);   // no stale report is left to show
}

// Here the values go in by position, as in OpenMainReport, but into a subreport of the current
// report. So a main report has to be opened first. Errors are shown and returned as false, not
// thrown.
TEST_F(Templates, OpenSubReportFillsTheSubReportOfThatExactName)
{
    const QString path = writeTemplate(QStringLiteral("PO.rpt"), QString::fromLatin1(kPO));
    ASSERT_TRUE(OpenMainReport2(path, {}));
    // Returns true as well, so a caller cannot tell from the result whether a subreport was found.
    EXPECT_TRUE(OpenSubReport(QStringLiteral("posubfree.rpt"), {5}));   // another case: nothing happens
    // A plain pointer into the current report. It is not used again after the failing call below,
    // which clears gobjReport.
    report::Report* sub = gobjReport->subreport(QStringLiteral("POSubFree.rpt"));
    EXPECT_FALSE(sub->parameter(0).hasValue());
    EXPECT_TRUE(OpenSubReport(QStringLiteral("POSubFree.rpt"), {QStringLiteral("1,205"), 77, 1}));
    // Each value is converted to its field's type: "1,205" to the number 1205, 77 to the text "77"
    // and 1 to true.
    EXPECT_EQ(values(*sub), (QVariantList{1205.0, QStringLiteral("77"), true}));
    EXPECT_TRUE(ui.messages().isEmpty());

    // A value that cannot be converted costs the whole current report, not just the subreport. The
    // next call therefore fails at an earlier step, 102 instead of 106, for lack of a report.
    EXPECT_FALSE(OpenSubReport(QStringLiteral("POSubFree.rpt"), {QStringLiteral("abc")}));
    EXPECT_EQ(ui.last().text, QStringLiteral("Type mismatch\r\nin Halvorn.modInventory.OpenSubReport at line 106"));
    EXPECT_FALSE(gobjReport);
    EXPECT_FALSE(OpenSubReport(QStringLiteral("POSubFree.rpt"), {1}));   // no current report
    EXPECT_TRUE(ui.last().text.endsWith(QStringLiteral("in Halvorn.modInventory.OpenSubReport at line 102")));
}

TEST_F(Templates, OpenMainReportTwoSendsNumbersAsTextAndPrintsAtOnce)
{
    const QString path = writeTemplate(QStringLiteral("StockCardSummary.rpt"),
                                       QStringLiteral("parameter A\nparameter B\nparameter C\nparameter D\nreportheader\n text \"{?A} {?B} {?C} {?D}\"\nend reportheader\n"));
    gintReportMode = 1;
    // Anything that reads as a number is sent as text with two decimals, no thousands comma and no
    // zero before the point: "1,234.5" becomes "1234.50", 0 becomes ".00" and -3 becomes "-3.00".
    // Text such as "abc" goes through unchanged. The second argument decides whether the print
    // dialog is shown.
    OpenMainReport_Two(path, false, {QStringLiteral("1,234.5"), 0, QStringLiteral("abc"), -3});
    EXPECT_EQ(values(*gobjReport), (QVariantList{QStringLiteral("1234.50"), QStringLiteral(".00"), QStringLiteral("abc"), QStringLiteral("-3.00")}));
    EXPECT_EQ(gintReportMode, 1);
    ASSERT_EQ(printers->jobs.size(), 1);
    EXPECT_FALSE(printers->jobs[0].dialog);
    OpenMainReport_Two(path, true, {1, 2, 3, 4});
    EXPECT_TRUE(printers->jobs.last().dialog);

    try {
        // Two values for four fields are an error here, whereas OpenMainReport leaves the
        // remaining fields at their defaults. The failure comes before the printing, so the number
        // of jobs stays at 2.
        OpenMainReport_Two(path, false, {1, 2});
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("Halvorn.modInventory.OpenMainReport_Two"));
        EXPECT_EQ(e.description(), QStringLiteral("Subscript out of range\r\nin Halvorn.modInventory.OpenMainReport_Two at line 108"));
    }
    EXPECT_EQ(printers->jobs.size(), 2);
}

// ---------------------------------------------------------------- viewers

const char* kListing = R"T(report title="Listing"
data
SELECT 'DRUGS' AS Grp, 'A1' AS Code, 2.5 AS Qty
UNION ALL SELECT 'SUPPLIES', 'B1', 4
end data
column Code heading="Code" width=30
column Qty heading="Qty" width=30 format="0.00"
group Grp
  header "{Grp}" bold
end group
)T";

class Viewers : public ReportingTest {
protected:
    // Opens the listing as the current report, shows a viewer for it and returns the window shown
    // last, or null if none has opened. Each call replaces gobjReport and adds one more window, so
    // earlier viewers stay open. The listing has two rows in two groups, DRUGS and SUPPLIES.
    frmReportViewer* showViewer(bool tree, const QString& caption)
    {
        OpenMainReport(writeTemplate(QStringLiteral("Listing.rpt"), QString::fromLatin1(kListing)), QVariantList{});
        ShowReportViewer(tree, caption);
        return ui.modelessShown().isEmpty() ? nullptr : qobject_cast<frmReportViewer*>(ui.modelessShown().last());
    }
};

TEST_F(Viewers, ModelessViewerShowsThePagesAndTheGroupTreeWhenAsked)
{
    frmReportViewer* w = showViewer(true, QStringLiteral("Stock Listing"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stock Listing"));
    EXPECT_EQ(w->findChild<QPrintPreviewWidget*>(QStringLiteral("preview"))->pageCount(), 1);
    auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("tvwGroups"));
    EXPECT_TRUE(tree->isVisible());
    // One entry for each group of the listing, in the order of the data.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("SUPPLIES"));
    EXPECT_EQ(w->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->text(), QStringLiteral("&Print"));

    frmReportViewer* plain = showViewer(false, QString());
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->findChild<QTreeWidget*>(QStringLiteral("tvwGroups"))->isVisible());
    EXPECT_EQ(ui.modelessShown().size(), 2);   // several viewers side by side
    EXPECT_TRUE(ui.messages().isEmpty());

    // The More button shows and hides the panel.
    auto* more = w->findChild<QFrame*>(QStringLiteral("pctMore"));
    EXPECT_FALSE(more->isVisible());
    w->findChild<QPushButton*>(QStringLiteral("cmdMore"))->click();
    EXPECT_TRUE(more->isVisible());
    w->findChild<QPushButton*>(QStringLiteral("cmdMore"))->click();
    EXPECT_FALSE(more->isVisible());
}

TEST_F(Viewers, PrintButtonPrintsAndClosesThePrintImageKeepsTheWindow)
{
    // A QPointer turns null when the window is destroyed, which is how the test sees that the
    // viewer is really gone; a plain pointer would dangle.
    QPointer<frmReportViewer> w = showViewer(false, QStringLiteral("x"));
    ASSERT_TRUE(w);
    // The image button prints through the dialog and leaves both the window and the current report
    // in place; cmdPrint below prints and then unloads the viewer.
    w->findChild<QToolButton*>(QStringLiteral("imgPrint"))->click();
    ASSERT_EQ(printers->jobs.size(), 1);
    EXPECT_TRUE(printers->jobs[0].dialog);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(gobjReport);
    w->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
    EXPECT_EQ(printers->jobs.size(), 2);
    // The closed window is only marked for later deletion, and no event loop runs here to carry
    // that out. Without this call the pointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_FALSE(gobjReport);   // the unload clears the current report
    EXPECT_TRUE(reporttest::pdfText(printers->jobs[1].pdf).contains(QStringLiteral("SUPPLIES")));
}

TEST_F(Viewers, SaveAsPdfProposesThePdfFolderAndWritesTheChosenFile)
{
    // The slash in the caption cannot stand in a file name, so the proposed name has a hyphen:
    // "2024/05" becomes "2024-05".
    frmReportViewer* w = showViewer(false, QStringLiteral("Stock Listing 2024/05"));
    ASSERT_NE(w, nullptr);
    auto* save = w->findChild<QPushButton*>(QStringLiteral("cmdSavePDF"));
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isVisible());   // on the viewer's toolbar beside Print
    const QString folder = QDir(dataFolder()).filePath(QStringLiteral("PDF"));
    const QString chosen = tempDir.filePath(QStringLiteral("listing"));
    // Queued before the click, because the file dialog is answered while click() runs. The name
    // has no extension, so the test can see it being added.
    ui.chooseFile(chosen);
    save->click();
    ASSERT_EQ(ui.fileDialogs().size(), 1);
    EXPECT_EQ(ui.fileDialogs()[0].caption, QStringLiteral("Save as PDF"));
    EXPECT_EQ(ui.fileDialogs()[0].dir, QDir(folder).filePath(QStringLiteral("Stock Listing 2024-05.pdf")));
    // The proposed folder is created for the dialog even though the file is saved elsewhere. It is
    // still empty at the end of the test.
    EXPECT_TRUE(QFileInfo(folder).isDir());
    ASSERT_TRUE(QFile::exists(chosen + QStringLiteral(".pdf")));   // the extension added
    EXPECT_TRUE(reporttest::pdfText(chosen + QStringLiteral(".pdf")).contains(QStringLiteral("SUPPLIES")));
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text, QStringLiteral("PDF has been successfully saved in ") + QDir::toNativeSeparators(chosen + QStringLiteral(".pdf")));
    EXPECT_TRUE(printers->jobs.isEmpty());
    EXPECT_TRUE(w->isVisible());

    ui.clear();
    ui.chooseFile(QString());   // cancelled
    save->click();
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(Viewers, WithoutAnyPrinterPrintSaysSoAndPointsToSaveAsPdf)
{
    // Takes away the fixture's recording printers, so printerSystem() gives the real ones. The
    // test only means something on a machine without printers and is skipped on others.
    printers.reset();   // the workstation's own printers
    if (!report::printerSystem().printerNames().isEmpty()) GTEST_SKIP() << "this machine has printers";
    const QString said = QStringLiteral("No printer is installed on this workstation. Use \"Save as PDF\" to keep the report as a PDF file.");
    QPointer<frmReportViewer> w = showViewer(false, QStringLiteral("Stock Listing"));
    ASSERT_TRUE(w);
    for (const char* button : {"cmdPrint", "imgPrint"}) {
        ui.clear();
        // Looked up as QAbstractButton, because cmdPrint is a QPushButton and imgPrint a
        // QToolButton.
        w->findChild<QAbstractButton*>(QLatin1String(button))->click();
        ASSERT_EQ(ui.messages().size(), 1) << button;
        EXPECT_EQ(ui.last().title, QStringLiteral("Inventory")) << button;
        EXPECT_EQ(ui.last().icon, ui::Icon::Information) << button;
        EXPECT_EQ(ui.last().text, said) << button;
        // Carries out any pending deletion, so the check that follows would notice a viewer that
        // had closed itself after the message.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(w) << button;   // the viewer stays for its Save as PDF
        EXPECT_TRUE(w->isVisible()) << button;
    }

    // The modal viewer, as a requisition is printed, says the same and stays open too.
    ui.clear();
    bool stayed = false;
    // The handler stands in for the user while the modal viewer is open. Visibility has to be
    // noted in here, right after the click, since the dialog has ended by the time
    // ShowReportViewerModal returns.
    ui.onModal(QStringLiteral("frmReportViewerModal"), [&](QDialog* d) {
        d->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
        stayed = d->isVisible();
        return int(QDialog::Rejected);
    });
    // Shows the same listing as the viewer above, as the refused print has left gobjReport in
    // place.
    ShowReportViewerModal(false, QStringLiteral("Request Invoice Voucher"));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(ui.texts(), QStringList{said});
}

TEST_F(Viewers, ClosingAViewerReleasesOnlyItsOwnReport)
{
    frmReportViewer* first = showViewer(false, QStringLiteral("first"));
    // Opening the second report replaces gobjReport, so from here on the first viewer shows a
    // report that is no longer the current one.
    frmReportViewer* second = showViewer(false, QStringLiteral("second"));
    ASSERT_TRUE(first && second);
    const auto secondsReport = gobjReport;
    // An unload clears gobjReport only when it is the report of that viewer. Without that rule,
    // closing an older window would take the report away from the newer one.
    first->unload();
    EXPECT_EQ(gobjReport, secondsReport);   // the current report is the second viewer's
    second->unload();
    EXPECT_FALSE(gobjReport);
}

TEST_F(Viewers, ExportsGoToTheChosenFileAndACancelledDialogDoesNothing)
{
    frmReportViewer* w = showViewer(false, QStringLiteral("x"));
    const QString xlsx = tempDir.filePath(QStringLiteral("out/listing"));
    // The export does not create folders, as the failing case at the end of this test shows, so
    // the target folder has to exist beforehand.
    QDir().mkpath(tempDir.filePath(QStringLiteral("out")));
    ui.chooseFile(xlsx);
    w->findChild<QToolButton*>(QStringLiteral("imgExcel"))->click();
    const auto cells = reporttest::sheetCells(xlsx + QStringLiteral(".xlsx"));
    // The sheet takes all columns of the query in their order, including Grp, which is not a
    // printed column: A is Grp, B is Code, C is Qty. With the headings in row 1, B3 is the Code of
    // the second data row.
    EXPECT_EQ(cells.value(QStringLiteral("A1")).value, QStringLiteral("Grp"));
    EXPECT_EQ(cells.value(QStringLiteral("B3")).value, QStringLiteral("B1"));
    EXPECT_EQ(cells.value(QStringLiteral("C2")).value.toDouble(), 2.5);

    const QString rtf = tempDir.filePath(QStringLiteral("out/listing.rtf"));
    ui.chooseFile(rtf);
    w->findChild<QToolButton*>(QStringLiteral("imgRTF"))->click();
    // The RTF file holds the values as printed, with the column's format 0.00 applied: 2.50, where
    // the sheet has the bare number 2.5.
    EXPECT_TRUE(reporttest::rtfText(rtf).contains(QStringLiteral("A1|2.50|")));

    ui.chooseFile(QString());   // cancelled: no file chosen
    w->findChild<QToolButton*>(QStringLiteral("imgRTF"))->click();
    // Two files, listing.xlsx and listing.rtf; the cancelled dialog has added none.
    EXPECT_EQ(QDir(tempDir.filePath(QStringLiteral("out"))).entryList(QDir::Files).size(), 2);
    EXPECT_TRUE(ui.messages().isEmpty());

    // The viewer exports the report it shows, even after the current report moved on.
    gobjReport.reset();
    ui.chooseFile(tempDir.filePath(QStringLiteral("out/again.rtf")));
    w->findChild<QToolButton*>(QStringLiteral("imgRTF"))->click();
    EXPECT_TRUE(QFile::exists(tempDir.filePath(QStringLiteral("out/again.rtf"))));

    // A failing export is reported; the window stays.
    ui.chooseFile(tempDir.filePath(QStringLiteral("no/such/folder/x.xlsx")));
    w->findChild<QToolButton*>(QStringLiteral("imgExcel"))->click();
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_TRUE(ui.last().text.endsWith(QStringLiteral("in Halvorn.frmReportViewer.imgExcel_Click at line 100")));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(Viewers, AViewerWhoseLoadFailsDoesNotOpen)
{
    // The opening succeeds although the table does not exist, because the query only runs when the
    // viewer loads the report. The error therefore belongs to the viewer's Form_Load.
    OpenMainReport(writeTemplate(QStringLiteral("Bad.rpt"), QStringLiteral("data\nSELECT * FROM tbNoSuchTable\nend data\ncolumn X width=10\n")),
                   QVariantList{});
    ShowReportViewer(false, QStringLiteral("Bad"));
    EXPECT_TRUE(ui.modelessShown().isEmpty());
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("Failed to retrieve data from the database. Report Bad:")));
    EXPECT_TRUE(ui.last().text.endsWith(QStringLiteral("\r\nin Halvorn.frmReportViewer.Form_Load at line 100")));
    // Without a current report the viewer does not open either, and a second message is shown, not
    // an exception raised.
    gobjReport.reset();
    ShowReportViewer(false, QStringLiteral("None"));   // no current report at all
    EXPECT_TRUE(ui.modelessShown().isEmpty());
    EXPECT_EQ(ui.messages().size(), 2);
}

TEST_F(Viewers, ModalViewerRunsUntilClosedAndThenClearsTheCurrentReport)
{
    OpenMainReport(writeTemplate(QStringLiteral("Listing.rpt"), QString::fromLatin1(kListing)), QVariantList{});
    const QString rtf = tempDir.filePath(QStringLiteral("modal.rtf"));
    // File choices are used up in the order they are queued: this one answers imgRTF, and the PDF
    // name queued further down answers cmdSavePDF. The clicks in the handler have to keep that
    // order.
    ui.chooseFile(rtf);
    QString caption;
    int pages = 0;
    // Runs while the dialog is open, when gobjReport is still set; it is cleared once the dialog
    // has ended. The handler returns the result the dialog holds after the clicks, not a fixed
    // one.
    ui.onModal(QStringLiteral("frmReportViewerModal"), [&](QDialog* d) {
        caption = d->windowTitle();
        pages = d->findChild<QPrintPreviewWidget*>(QStringLiteral("preview"))->pageCount();
        EXPECT_TRUE(gobjReport);
        d->findChild<QToolButton*>(QStringLiteral("imgRTF"))->click();
        d->findChild<QPushButton*>(QStringLiteral("cmdSavePDF"))->click();
        d->findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
        return d->result();
    });
    const QString pdf = tempDir.filePath(QStringLiteral("modal.pdf"));
    ui.chooseFile(pdf);
    ShowReportViewerModal(false, QStringLiteral("Request Invoice Voucher"));
    EXPECT_EQ(caption, QStringLiteral("Request Invoice Voucher"));
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(reporttest::rtfText(rtf).contains(QStringLiteral("B1|4.00|")));
    EXPECT_TRUE(reporttest::pdfText(pdf).contains(QStringLiteral("SUPPLIES")));
    EXPECT_EQ(printers->jobs.size(), 1);
    EXPECT_FALSE(gobjReport);
    // The only message is the one for the PDF; the RTF export and the printing succeed without a
    // word.
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("PDF has been successfully saved in ") + QDir::toNativeSeparators(pdf)});
}

// Differs from the modeless viewer, which stays closed when its load fails. Here the message is
// shown without the procedure and step at its end, and the dialog still opens.
TEST_F(Viewers, ModalViewerShowsALoadErrorPlainlyAndOpensAllTheSame)
{
    OpenMainReport(writeTemplate(QStringLiteral("Bad.rpt"), QStringLiteral("data\nSELECT Nope FROM tbInvSwitch\nend data\ncolumn X width=10\n")),
                   QVariantList{});
    bool shown = false;
    ui.onModal(QStringLiteral("frmReportViewerModal"), [&](QDialog*) {
        shown = true;
        return int(QDialog::Rejected);
    });
    ShowReportViewerModal(false, QString());
    EXPECT_TRUE(shown);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
    EXPECT_EQ(ui.last().icon, ui::Icon::None);
    EXPECT_TRUE(ui.last().text.startsWith(QStringLiteral("Failed to retrieve data from the database.")));
    EXPECT_FALSE(ui.last().text.contains(QStringLiteral("Halvorn")));
}

TEST_F(Viewers, ModalViewerRaisesItsOwnFailures)
{
    OpenMainReport(writeTemplate(QStringLiteral("Listing.rpt"), QString::fromLatin1(kListing)), QVariantList{});
    // Throwing from the handler stands for a failure while the dialog runs. The error reaches the
    // caller with its number 5 and source "ReportView" replaced by the general number and the name
    // of the procedure, which is also added to the end of the description.
    ui.onModal(QStringLiteral("frmReportViewerModal"), [](QDialog*) -> int {
        throw AppError(5, QStringLiteral("ReportView"), QStringLiteral("The printer went away."));
    });
    try {
        ShowReportViewerModal(true, QStringLiteral("x"));
        FAIL();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), -2147221404L);
        EXPECT_EQ(e.source(), QStringLiteral("Halvorn.modInventory.ShowReportViewerModal"));
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("\r\nin Halvorn.modInventory.ShowReportViewerModal at line 106")));
    }
}

// ---------------------------------------------------------------- PDF output

class PdfOutput : public ReportingTest {
protected:
    // Makes the two-group listing the current report, which SaveReportAsPDF needs: it takes only a
    // file name and works on gobjReport.
    void openListing() { OpenMainReport(writeTemplate(QStringLiteral("Listing.rpt"), QString::fromLatin1(kListing)), QVariantList{}); }
};

TEST_F(PdfOutput, WithoutAPdfPrinterTheFileIsWrittenIntoThePdfFolder)
{
    openListing();
    // UsePDF has not been set in this test, so the file is written directly and no printer takes
    // part. The slash in the name becomes a hyphen, as in the viewer.
    SaveReportAsPDF(QStringLiteral("PO Report 2024/0001"));
    const QString folder = QDir(dataFolder()).filePath(QStringLiteral("PDF"));
    const QString file = QDir(folder).filePath(QStringLiteral("PO Report 2024-0001.pdf"));
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(reporttest::pdfText(file).contains(QStringLiteral("SUPPLIES")));
    ASSERT_EQ(ui.messages().size(), 1);
    // This message names the file without its .pdf extension, unlike the one from the viewer's
    // Save as PDF button.
    EXPECT_EQ(ui.last().text, QStringLiteral("PDF has been successfully saved in ") + QDir(folder).filePath(QStringLiteral("PO Report 2024-0001")));
    EXPECT_EQ(ui.last().title, QStringLiteral("Inventory"));
    EXPECT_EQ(ui.last().icon, ui::Icon::None);
    EXPECT_TRUE(printers->jobs.isEmpty());
    ASSERT_TRUE(gobjPDFCreator);
    EXPECT_EQ(gobjPDFCreator->AutosaveFilename, QStringLiteral("PO Report 2024-0001"));
}

TEST_F(PdfOutput, WithUsePdfNotZeroTheReportGoesToThePdfCreatorPrinter)
{
    // Any UsePDF but 0 prints on "PDFCreator", whatever PDFPrinter names; no message follows.
    struct Case { QVariant usePdf; QVariant pdfPrinter; QStringList installed; const char* printer; };
    const Case cases[] = {
        {1, QVariant(), {QStringLiteral("Office"), QStringLiteral("PDFCreator")}, "PDFCreator"},
        {1, QStringLiteral("Office PDF"), {QStringLiteral("Office"), QStringLiteral("Office PDF"), QStringLiteral("PDFCreator")}, "PDFCreator"},
        {2, QStringLiteral("Office PDF"), {QStringLiteral("Office PDF"), QStringLiteral("PDFCreator")}, "PDFCreator"},
        {1, QStringLiteral("Office PDF"), {QStringLiteral("Office"), QStringLiteral("Office PDF")}, nullptr},   // no PDFCreator: fails
    };
    openListing();
    for (const Case& c : cases) {
        setSetting(QStringLiteral("Settings/UsePDF"), c.usePdf);
        setSetting(QStringLiteral("Settings/PDFPrinter"), c.pdfPrinter);
        printers->installed = c.installed;
        printers->jobs.clear();
        // Selects a printer of the report's own before each save, so the check at the end of the
        // loop shows that the selection is restored after a success and after an exception alike.
        gobjReport->selectPrinter(QStringLiteral("Office"));
        if (c.printer) {
            SaveReportAsPDF(QStringLiteral("PO Report 1"));
            ASSERT_EQ(printers->jobs.size(), 1) << c.pdfPrinter.toString().toStdString();
            EXPECT_EQ(printers->jobs[0].printer, QString::fromLatin1(c.printer)) << c.pdfPrinter.toString().toStdString();
            EXPECT_FALSE(printers->jobs[0].dialog);
        } else {
            try {
                SaveReportAsPDF(QStringLiteral("PO Report 1"));
                ADD_FAILURE() << "saved without a PDF printer";
            } catch (const AppError& e) {
                // Compared in full: the text reaches the caller as it is, with no procedure or
                // step added to it.
                EXPECT_EQ(e.description(), QStringLiteral("The printer PDFCreator is not installed on this workstation."));
            }
            EXPECT_TRUE(printers->jobs.isEmpty());
        }
        EXPECT_EQ(gobjReport->selectedPrinter(), QStringLiteral("Office"));   // its own printer again
    }
    EXPECT_TRUE(ui.messages().isEmpty());   // the caller reports a failure, not the save
}

TEST_F(PdfOutput, StartAndTheSmallerProcedures)
{
    StartPDFCreator();
    EXPECT_TRUE(gobjPDFCreator);
    // Emptied by hand, so the next check shows that StartPDFCreator makes no object when UsePDF is
    // 1. Without a setting, as above, it does make one.
    gobjPDFCreator.reset();
    setSetting(QStringLiteral("Settings/UsePDF"), 1);
    StartPDFCreator();
    EXPECT_FALSE(gobjPDFCreator);
    // A setting that is not a number is shown as a message by StartPDFCreator, while
    // SaveReportAsPDF, called below with the same setting, throws.
    setSetting(QStringLiteral("Settings/UsePDF"), QStringLiteral("yes"));
    StartPDFCreator();
    EXPECT_FALSE(gobjPDFCreator);
    EXPECT_EQ(ui.last().text, QStringLiteral("An error has occured. Please contact IT Personnel for assistance.\r\nType mismatch"));
    openListing();
    EXPECT_THROW(SaveReportAsPDF(QStringLiteral("x")), AppError);   // not a number, passed to the caller

    printers->installed = {QStringLiteral("Office"), QStringLiteral("PDFCreator")};
    printers->defaultPrinter = QStringLiteral("Office");
    EXPECT_EQ(FindPDFPrinter(QStringLiteral("PDFCreator")), QStringLiteral("PDFCreator"));
    // The printer's name has to match in case as well; if it does not, the result is an empty text
    // and not an error.
    EXPECT_EQ(FindPDFPrinter(QStringLiteral("pdfcreator")), QString());
    EXPECT_EQ(GetDefaultPrinter(), QStringLiteral("Office"));
    printers->defaultPrinter.clear();
    EXPECT_EQ(GetDefaultPrinter(), QString());
    // Returns the folder and creates it if needed. It also leaves gobjPDFCreator set, which the
    // last StartPDFCreator had left empty.
    const QString folder = SetPDFCreatorAutosave(QStringLiteral("RR 5"));
    EXPECT_EQ(folder, QDir(dataFolder()).filePath(QStringLiteral("PDF")));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(gobjPDFCreator->UseAutosave);

    gobjReport.reset();
    // Back to a valid number, so the exception below comes from the missing report and not from
    // the "yes" set earlier.
    setSetting(QStringLiteral("Settings/UsePDF"), 0);
    EXPECT_THROW(SaveReportAsPDF(QStringLiteral("x")), AppError);   // no current report
}

} // namespace
