// The reports the menus print at once: the location pickers they ask first, the parameters and
// header texts they pass, the viewers, and what the templates print, read back from PDF files.
#include "mainwindow/MenuFakes.h"
#include "platform/ReportFiles.h"
#include "reporting/ReportServices.h"
#include "reporting/frmReportViewer.h"
#include "startup/modInventory.h"

#include "ui/DataCombo.h"

#include <QDateEdit>
#include <QLocale>
#include <QPushButton>

using namespace modInventory;
using mainwindowtest::FakeWindow;

namespace {

// The seeded rows give each report something to print and something to leave out: a location with
// status I, an item with status 1 that still has stock, and one kit with two components.
class MenuPrintsTest : public mainwindowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        // The order matters: the hospital rows must exist before loadHospitalInfo() takes the name
        // and address the report headers are checked for, and the main window opens last, over
        // finished data.
        MainWindowTest::SetUp();
        seedHospital();
        loadHospitalInfo();
        // The returned object is held in a variable so that it lasts to the end of the scope; as a
        // discarded temporary it would be gone before the first insert.
        const auto seed = seeding();
        for (const auto& [id, name, status] : {std::tuple<const char*, const char*, const char*>{"1", "PHARMACY", "A"}, {"2", "CENTRAL SUPPLY", "A"},
                                               {"3", "OLD STORE", "I"}})
            insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), QLatin1String(id)}, {QStringLiteral("Location"), QLatin1String(name)},
                                                       {QStringLiteral("Status"), QLatin1String(status)}});
        insertRow(QStringLiteral("tbInvClassification"), {{QStringLiteral("ItemClassificationID"), QStringLiteral("D")},
                                                         {QStringLiteral("ItemClassificationName"), QStringLiteral("DRUGS AND MEDICINES")}});
        insertRow(QStringLiteral("tbInvClassification"), {{QStringLiteral("ItemClassificationID"), QStringLiteral("S")},
                                                         {QStringLiteral("ItemClassificationName"), QStringLiteral("MEDICAL SUPPLIES")}});
        struct Item { const char* id; const char* name; const char* cls; int status; };
        // 9001 is the kit itself: it needs a master row like any item, and the kit rows below
        // refer to it by KitID.
        for (const Item& i : {Item{"1001", "PARACETAMOL 500MG TAB", "D", 0}, Item{"1002", "GAUZE PAD 4X4", "S", 0}, Item{"1003", "IV SET ADULT", "S", 0},
                              Item{"1004", "DISCONTINUED SYRUP", "D", 1}, Item{"9001", "SUTURE KIT", "S", 0}})
            insertRow(QStringLiteral("tbInvMaster"), {{QStringLiteral("ItemID"), QLatin1String(i.id)}, {QStringLiteral("ItemName"), QLatin1String(i.name)},
                                                     {QStringLiteral("ItemClassificationID"), QLatin1String(i.cls)}, {QStringLiteral("ItemStatus"), i.status},
                                                     {QStringLiteral("ListCost"), 2.5}, {QStringLiteral("AverageCost"), 2.0}});
        struct Stock { const char* location; const char* item; double onHand; double in; double out; };
        // The prices differ between the rows, and except for 1004 also between in and out, so a
        // number found in a printed text points to one location and one price column. 1004 has 5
        // on hand at location 1, so missing stock cannot be the reason when it is not printed.
        for (const Stock& s : {Stock{"1", "1001", 120, 1.75, 2.25}, Stock{"1", "1004", 5, 9, 9}, Stock{"2", "1002", 40, 13.5, 14.5},
                               Stock{"3", "1003", 7, 88.5, 99.5}})
            insertRow(QStringLiteral("tbInvent"), {{QStringLiteral("LocationID"), QLatin1String(s.location)}, {QStringLiteral("ItemID"), QLatin1String(s.item)},
                                                  {QStringLiteral("OnHand"), s.onHand}, {QStringLiteral("SellingPriceIn"), s.in},
                                                  {QStringLiteral("SellingPriceOut"), s.out}, {QStringLiteral("AverageCost"), 1.5},
                                                  {QStringLiteral("MinStockLevel"), 10.0}, {QStringLiteral("MaxStockLevel"), 200.0}});
        // With a list cost of 3.0 the gauze line comes to 4 x 3.0 = 12.00, the amount the kit
        // report is searched for.
        for (const auto& [item, qty] : {QPair<const char*, double>{"1002", 4}, {"1003", 1}})
            insertRow(QStringLiteral("tbInvKitItems"), {{QStringLiteral("KitID"), QStringLiteral("9001")}, {QStringLiteral("ItemID"), QLatin1String(item)},
                                                       {QStringLiteral("Quantity"), qty}, {QStringLiteral("Status"), 0}, {QStringLiteral("ListCost"), 3.0}});
        // Set before the window opens because the report rights are applied during its load.
        isStockCard = true;
        openMain();
    }
    void TearDown() override
    {
        // Clears the report globals so that the next test starts without a report; the test of the
        // cancelled pickers relies on gobjReport being empty.
        resetReportState();
        MainWindowTest::TearDown();
    }

    // Goes through the shown windows from the end, so after several prints it gives the newest
    // viewer, and null when there is none.
    frmReportViewer* lastViewer()
    {
        const QList<QWidget*> shown = ui.modelessShown();
        for (auto it = shown.crbegin(); it != shown.crend(); ++it)
            if (auto* v = qobject_cast<frmReportViewer*>(*it)) return v;
        return nullptr;
    }
    // Exports whatever gobjReport holds at the moment, which is the report of the last command.
    // The file name is the same each time, so the text must be fetched before the next report is
    // printed.
    QString printed()
    {
        const QString pdf = tempDir.filePath(QStringLiteral("printed.pdf"));
        gobjReport->exportPdf(pdf);
        return reporttest::pdfText(pdf);
    }
    // The picker as a user answers it.
    void pick(const char* picker, const QString& location, QDialog::DialogCode answer, const QDate& start = QDate(), const QDate& end = QDate())
    {
        // Captured by value, because the handler runs when the command opens the picker, long
        // after pick() has returned. The cast holds as long as the name is still served by its
        // fake, so pick() must not be combined with useReal() for the same picker.
        ui.onModal(QLatin1String(picker), [=](QDialog* d) {
            auto* w = static_cast<FakeWindow*>(d);
            if (answer == QDialog::Accepted) {
                w->LocationID = location;
                // An invalid date leaves the value the command had put there. The hour of 8:00
                // makes the picked moment differ from the start and the end of the day, so a
                // report that took the time along would count a wrong period.
                if (start.isValid()) w->StartDate = QDateTime(start, QTime(8, 0));
                if (end.isValid()) w->EndDate = QDateTime(end, QTime(8, 0));
            }
            return int(answer);
        });
    }
};

TEST_F(MenuPrintsTest, ItemMonitoringPerItemPrintsTheChosenLocation)
{
    pick("frmSelectLocation", QStringLiteral("1"), QDialog::Accepted);
    choose("mnuItemMonitoringPerItem");
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    FakeWindow* picker = last(QStringLiteral("frmSelectLocation"));
    ASSERT_NE(picker, nullptr);
    // Read from seen, which proves that the caption had arrived before the picker loaded, not
    // merely at some time.
    EXPECT_EQ(picker->seen.value(QStringLiteral("FormCaption")).toString(), QStringLiteral("Item Monitoring Per Item"));
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Item Monitoring Per Item"));
    ASSERT_TRUE(gobjReport);
    EXPECT_EQ(gobjReport->findParameter(QStringLiteral("@LocationID"))->value().toString(), QStringLiteral("1"));
    EXPECT_EQ(gobjReport->documentText(1), QStringLiteral("Test Hospital"));
    EXPECT_EQ(gobjReport->documentText(2), QStringLiteral("Item Monitoring Per Item"));
    ASSERT_NE(lastViewer(), nullptr);
    EXPECT_EQ(lastViewer()->windowTitle(), QStringLiteral("Item Monitoring Per Item"));
    EXPECT_FALSE(lastViewer()->ShowGroupTree());
    const QString text = printed();
    EXPECT_TRUE(text.contains(QStringLiteral("PARACETAMOL 500MG TAB"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2.25")));   // its out-patient price
    // Gauze is stocked at location 2 alone. The discontinued syrup does lie at location 1, so only
    // its item status keeps it out.
    EXPECT_FALSE(text.contains(QStringLiteral("GAUZE")));
    EXPECT_FALSE(text.contains(QStringLiteral("DISCONTINUED")));
}

TEST_F(MenuPrintsTest, TheRealPickersHandTheirChoiceToTheCommands)
{
    // The swap comes after the main window has opened and still takes effect, since the picker is
    // made only when its command is chosen.
    useReal(QStringLiteral("frmSelectLocation"));
    useReal(QStringLiteral("frmSelectReportRangeLocation"));
    ui.onModal(QStringLiteral("frmSelectLocation"), [](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Item Monitoring Per Item"));
        // The combo is set by the bound id, not by the location's name, and that id is what must
        // arrive in @LocationID.
        d->findChild<ui::DataCombo*>(QStringLiteral("cmbLocation"))->setBoundText(QStringLiteral("2"));
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        // Hands back the result the click on cmdOK left in the dialog, so the command sees the
        // real picker's own answer.
        return d->result();
    });
    choose("mnuItemMonitoringPerItem");
    ASSERT_TRUE(gobjReport) << ui.last().text.toStdString();
    EXPECT_EQ(gobjReport->findParameter(QStringLiteral("@LocationID"))->value().toString(), QStringLiteral("2"));

    // Without this the report of the first command would still be there, and the next check of
    // gobjReport would pass even if the second command printed nothing.
    resetReportState();
    ui.onModal(QStringLiteral("frmSelectReportRangeLocation"), [](QDialog* d) {
        d->findChild<ui::DataCombo*>(QStringLiteral("cmbLocation"))->setBoundText(QStringLiteral("1"));
        d->findChild<QDateEdit*>(QStringLiteral("dtpStart"))->setDate(QDate(2026, 3, 1));
        d->findChild<QDateEdit*>(QStringLiteral("dtpEnd"))->setDate(QDate(2026, 3, 31));
        d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return d->result();
    });
    choose("mnuListPerLocation");
    ASSERT_TRUE(gobjReport) << ui.last().text.toStdString();
    EXPECT_EQ(gobjReport->findParameter(QStringLiteral("@LocationID"))->value().toString(), QStringLiteral("1"));
    // The parameter's text is the ISO day without a time: 1 March 2026 gives 2026-03-01.
    EXPECT_EQ(gobjReport->findParameter(QStringLiteral("@Startdate"))->value().toString(), QStringLiteral("2026-03-01"));
    EXPECT_EQ(gobjReport->findParameter(QStringLiteral("@Enddate"))->value().toString(), QStringLiteral("2026-03-31"));
}

TEST_F(MenuPrintsTest, ACancelledPickerPrintsNothing)
{
    // A cancelled picker must end the command silently: no message, no report object and no
    // viewer. Both pickers are tried before the checks, so a trace left by either one fails the
    // test.
    pick("frmSelectLocation", QString(), QDialog::Rejected);
    choose("mnuItemMonitoringPerItem");
    pick("frmSelectReportRangeLocation", QString(), QDialog::Rejected);
    choose("mnuListPerLocation");
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_FALSE(gobjReport);
    EXPECT_EQ(lastViewer(), nullptr);
}

TEST_F(MenuPrintsTest, InventoryListPerLocationCountsTheMovementsOfTheWholePeriod)
{
    struct Move { const char* code; const char* when; double qty; };
    // The movements sit at the edges of 1 to 6 May. The 3 received one second before 1 May and the
    // 4 withdrawn one second into 7 May fall outside; the 2 withdrawn at midnight of 1 May and the
    // 10 received at 23:00 on 6 May count. That gives 10 in and 2 out; an end date taken as
    // midnight would lose the 10, and no limits at all would give 13 and 6.
    for (const Move& m : {Move{"PU", "2024-04-30 23:59:59", 3}, Move{"WD", "2024-05-01 00:00:00", 2}, Move{"PU", "2024-05-06 23:00:00", 10},
                          Move{"WD", "2024-05-07 00:00:01", 4}})
        insertRow(QStringLiteral("tbInvStockCard"), {{QStringLiteral("LocationID"), QStringLiteral("1")}, {QStringLiteral("ItemID"), QStringLiteral("1001")},
                                                    {QStringLiteral("TransDate"), QDateTime::fromString(QLatin1String(m.when), QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                                                    {QStringLiteral("SummaryCode"), QLatin1String(m.code)}, {QStringLiteral("Quantity"), m.qty}});
    const QDate start(2024, 5, 1), end(2024, 5, 6);
    pick("frmSelectReportRangeLocation", QStringLiteral("1"), QDialog::Accepted, start, end);
    choose("mnuListPerLocation");
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    // The picker opened on today's date for both ends.
    FakeWindow* picker = last(QStringLiteral("frmSelectReportRangeLocation"));
    ASSERT_NE(picker, nullptr);
    // seen was filled at the load, before the handler from pick() put the May dates in, so it
    // still shows what the command itself had set.
    EXPECT_EQ(picker->seen.value(QStringLiteral("StartDate")).toDateTime().date(), QDate::currentDate());
    EXPECT_EQ(picker->seen.value(QStringLiteral("EndDate")).toDateTime().date(), QDate::currentDate());
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Inventory List Per Location"));
    ASSERT_TRUE(gobjReport);
    EXPECT_EQ(gobjReport->findParameter(QStringLiteral("@Startdate"))->value().toDate(), start);
    EXPECT_EQ(gobjReport->findParameter(QStringLiteral("@Enddate"))->value().toDate(), end);
    EXPECT_EQ(gobjReport->findParameter(QStringLiteral("@LocationID"))->value().toString(), QStringLiteral("1"));
    // The expected text is built with the default locale's short date format, so the test does not
    // depend on the machine's language settings.
    EXPECT_EQ(gobjReport->documentText(2), QStringLiteral("Inventory List Per Location (") + QLocale().toString(start, QLocale::ShortFormat) +
                                               QStringLiteral(" to ") + QLocale().toString(end, QLocale::ShortFormat) + QLatin1Char(')'));
    const db::Rows& rows = gobjReport->rows();
    ASSERT_EQ(rows.size(), 1);   // the inactive item is left out
    EXPECT_DOUBLE_EQ(rows[0].number(QStringLiteral("QuantityIn")), 10);
    EXPECT_DOUBLE_EQ(rows[0].number(QStringLiteral("QuantityOut")), 2);
    ASSERT_NE(lastViewer(), nullptr);
    EXPECT_EQ(lastViewer()->windowTitle(), QStringLiteral("Inventory List Per Location"));
    EXPECT_TRUE(printed().contains(QStringLiteral("DRUGS AND MEDICINES")));
}

TEST_F(MenuPrintsTest, KitItemsReportListsEveryKit)
{
    choose("mnuKitItemsReport");
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    ASSERT_NE(lastViewer(), nullptr);
    EXPECT_EQ(lastViewer()->windowTitle(), QStringLiteral("Kit List"));
    EXPECT_FALSE(lastViewer()->ShowGroupTree());
    // Null means that no wait cursor was left behind after the print.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(gobjReport->parameterCount(), 0);
    EXPECT_EQ(gobjReport->documentText(2), QStringLiteral("1 Test Street"));
    const QString text = printed();
    // The kit is printed as name and id together; 12.00 is the gauze line, quantity 4 at 3.0 each.
    for (const char* expected : {"SUTURE KIT (9001)", "GAUZE PAD 4X4", "IV SET ADULT", "12.00"}) EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
}

TEST_F(MenuPrintsTest, PriceListOfAllLocationsAndTheItemClassificationReport)
{
    choose("mnuPriceAll");
    choose("mnuPriceAll");
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    ASSERT_NE(lastViewer(), nullptr);
    int viewers = 0;
    for (QWidget* w : ui.modelessShown()) viewers += qobject_cast<frmReportViewer*>(w) ? 1 : 0;
    EXPECT_EQ(viewers, 2);   // each print has a viewer of its own
    EXPECT_EQ(lastViewer()->windowTitle(), QStringLiteral("PRICE LIST - ALL LOCATION"));
    EXPECT_TRUE(lastViewer()->ShowGroupTree());
    // This report gets the hospital's name and address as its first two parameters, where the item
    // monitoring report has the name in a header text.
    EXPECT_EQ(gobjReport->parameter(0).value().toString(), QStringLiteral("Test Hospital"));
    EXPECT_EQ(gobjReport->parameter(1).value().toString(), QStringLiteral("1 Test Street"));
    QString text = printed();
    // 1.75 is the in price at location 1, and 14.50 the out price of 14.5 at location 2, printed
    // with two decimals. Together they show that both active locations and both price columns are
    // there.
    for (const char* expected : {"PHARMACY", "CENTRAL SUPPLY", "1.75", "14.50", "Test Hospital"}) EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    EXPECT_FALSE(text.contains(QStringLiteral("OLD STORE")));
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 1);   // printing writes nothing but the login line

    choose("mnuClassReport");
    // lastViewer() now gives the viewer of this second report, since the search begins with the
    // window shown last.
    EXPECT_EQ(lastViewer()->windowTitle(), QStringLiteral("Item List - Classification"));
    EXPECT_TRUE(lastViewer()->ShowGroupTree());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    text = printed();
    for (const char* expected : {"DRUGS AND MEDICINES", "MEDICAL SUPPLIES", "GAUZE PAD 4X4", "PARACETAMOL 500MG TAB"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    EXPECT_FALSE(text.contains(QStringLiteral("DISCONTINUED")));
}

} // namespace
