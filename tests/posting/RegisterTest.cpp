// The receiving register as a receiving clerk uses it: the open reports of the user's locations
// in order and coloured by type, New and Edit through the entry window, Post, Delete, and the
// return register beside it.
#include "PostingFixture.h"
#include "receiving/posting/frmRRHeader.h"
#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "startup/modInventory.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDialog>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewWidget>
#include <QPushButton>

using namespace posting;

namespace {

// The entry window stood in: records what the register handed it before its load.
class EntryStandIn : public QDialog, public ui::Window {
    Q_OBJECT
    Q_PROPERTY(qint64 Recordnumber MEMBER Recordnumber)
    Q_PROPERTY(bool ForPosting MEMBER ForPosting)
    Q_PROPERTY(bool IsSaved MEMBER IsSaved)
public:
    // The dialog passes itself to the ui::Window base, so one object is both the widget and the
    // window the register drives.
    EntryStandIn() : QDialog(nullptr), ui::Window(this) {}
    // Starts at -1, a value neither New (0) nor Edit (a record number) hands over, so a property
    // the register did not set shows up as -1.
    qint64 Recordnumber = -1;
    bool ForPosting = false;
    bool IsSaved = false;
};

// Each test runs against the real register but with the entry window swapped for EntryStandIn in
// the window registry. SetUp seeds two suppliers and one user location, and TearDown puts the
// registry back so that the swap does not outlive the test.
class RegisterTest : public PostingTest {
protected:
    void SetUp() override
    {
        // The base comes first: the rows below go into the database that it prepares.
        PostingTest::SetUp();
        // Held to the end of SetUp. Tests that seed rows directly take another one in a block of
        // their own, so that it is gone before the register opens.
        const auto seed = seeding();
        // The blanks around S1 belong to the stored key, while the order seeded further down
        // writes the same supplier without them. Keep them: they make the lookups cope with a
        // padded code.
        insertRow(QStringLiteral("tbInvSupplier"), {{QStringLiteral("SupplierID"), QStringLiteral(" S1 ")}, {QStringLiteral("SupplierName"), QStringLiteral("ACME MEDICAL")}});
        insertRow(QStringLiteral("tbInvSupplier"), {{QStringLiteral("SupplierID"), QStringLiteral("S2")}, {QStringLiteral("SupplierName"), QStringLiteral("BETA PHARMA")}});
        // The user has the store alone, which is why a report of the ward must stay out of the
        // list.
        insertRow(QStringLiteral("tbInvUserLocation"), {{QStringLiteral("UserID"), QStringLiteral("TESTER")}, {QStringLiteral("LocationID"), kStore}});
        modInventory::gstrInventoryTypes = QStringLiteral("A");
        m_previous = ui::windows::take(QStringLiteral("frmPurchaseRecording"));
        ui::windows::add(QStringLiteral("frmPurchaseRecording"), [] {
            // A new window for every call: the factory keeps no pointer, so whoever asked for the
            // window owns it.
            auto* w = new EntryStandIn;
            w->setObjectName(QStringLiteral("frmPurchaseRecording"));
            return static_cast<QWidget*>(w);
        });
    }
    void TearDown() override
    {
        ui::windows::take(QStringLiteral("frmPurchaseRecording"));
        // Empty when nothing was registered under the name before the test; then the name is left
        // free.
        if (m_previous) ui::windows::add(QStringLiteral("frmPurchaseRecording"), m_previous);
        PostingTest::TearDown();
    }

    // Opens a register the way the program does: code first, then load, then show. The code
    // decides the title and which reports are listed, so it must be set before load. EXPECT is
    // used because a googletest ASSERT cannot stand in a function that returns a value.
    std::unique_ptr<frmRRHeader> openRegister(const QString& code = QStringLiteral("PU"))
    {
        auto w = std::make_unique<frmRRHeader>();
        w->setProperty("SummaryCode", code);
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Reads one column as the clerk sees it, top to bottom. Row 0 of TextMatrix is the heading, so
    // reading starts at 1. A disabled grid is how the register shows an empty list, so it gives no
    // values at all.
    static QStringList column(const frmRRHeader& w, int col)
    {
        QStringList out;
        if (!w.grdRRList->isEnabled()) return out;
        for (int r = 1; r < w.grdRRList->Rows(); ++r) out << w.grdRRList->TextMatrix(r, col);
        return out;
    }
    // Makes the report with this document number the current row. If the number is not listed, the
    // assertion ends this helper only and the test itself runs on.
    void select(frmRRHeader& w, const QString& docNum)
    {
        // The position in column() counts from 0 without the heading, as the model's rows do. With
        // INV-2 and INV-1 listed, INV-1 is position 1 and model row 1, but TextMatrix row 2.
        const int row = int(column(w, frmRRHeader::colDocNum).indexOf(docNum));
        ASSERT_GE(row, 0) << docNum.toStdString();
        w.grdRRList->setCurrentIndex(w.grdRRList->gridModel()->index(row, frmRRHeader::colLocation));
    }
    // Compares the whole text, so spacing counts: the Edit entry has two blanks before RR# and the
    // Posted one for deliveries has one.
    int logLines(const QString& text) { return count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :t"), {{QStringLiteral("t"), text}}); }

    // The factory found under the entry window's name in SetUp, kept until TearDown registers it
    // again.
    ui::windows::Factory m_previous;
};

// Six reports are seeded and two belong in the delivery list: 3 is a return, 4 lies in another
// location, 5 is posted and 6 has no lines.
TEST_F(RegisterTest, ListsTheOpenReportsOfTheUsersLocationsColouredByType)
{
    // The first report gets the second supplier, so that the order by supplier name differs from
    // the order by record number.
    seedReport(1, {{"1001", 1, 1, 5, 5}}, QStringLiteral("PU"), {{QStringLiteral("SupplierID"), QStringLiteral("S2")}, {QStringLiteral("PU_ID"), 2}});
    // The line amounts 5 and 7.5 add up to the 12.50000 expected in the total column.
    seedReport(2, {{"1001", 1, 1, 5, 5}, {"1002", 2, 1, 7.5, 5}}, QStringLiteral("PU"), {{QStringLiteral("PU_ID"), 4}});
    seedReport(3, {{"1001", 1, 1, 5, 5}}, QStringLiteral("RS"));
    seedReport(4, {{"1001", 1, 1, 5, 5}}, QStringLiteral("PU"), {{QStringLiteral("LocationID"), kWard}});   // not the user's
    seedReport(5, {{"1001", 1, 1, 5, 5}}, QStringLiteral("PU"), {{QStringLiteral("Status"), QStringLiteral("P")}});
    seedReport(6, {}, QStringLiteral("PU"));   // no lines yet
    auto w = openRegister();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Purchase Recording"));
    EXPECT_EQ(logLines(QStringLiteral("Open Purchase Recording")), 1);
    // ACME MEDICAL comes before BETA PHARMA, so report 2 stands above report 1.
    EXPECT_EQ(column(*w, frmRRHeader::colDocNum), (QStringList{QStringLiteral("INV-2"), QStringLiteral("INV-1")}));   // by supplier name
    EXPECT_EQ(column(*w, frmRRHeader::colTotal), (QStringList{QStringLiteral("12.50000"), QStringLiteral("5.00000")}));
    // Row 0 is the heading, so this checks the column's caption and the next line its values.
    EXPECT_EQ(w->grdRRList->TextMatrix(0, frmRRHeader::colCorrection), QStringLiteral("CorrectionEntry"));
    EXPECT_EQ(column(*w, frmRRHeader::colCorrection), (QStringList{QStringLiteral("0"), QStringLiteral("0")}));
    // The model has no heading row: its row 0 is INV-2 with PU_ID 4, expected in the bluish
    // colour, and row 1 is INV-1 with PU_ID 2, expected in the reddish one.
    const ui::GridModel* model = w->grdRRList->gridModel();
    EXPECT_EQ(model->data(model->index(0, frmRRHeader::colSupplier), Qt::BackgroundRole).value<QBrush>().color(), QColor(192, 192, 255));
    EXPECT_EQ(model->data(model->index(1, frmRRHeader::colSupplier), Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 192, 192));
    // Edit, Print, Post and Delete work on a listed report, so they need a row. Button 0, New,
    // does not and is left out here.
    for (int i : {1, 2, 3, 4}) EXPECT_TRUE(w->cmdOptions[i]->isEnabled()) << i;

    // Opened while the first register still lives: each window keeps to its own code.
    auto returns = openRegister(QStringLiteral("RS"));
    EXPECT_EQ(returns->windowTitle(), QStringLiteral("Return to Supplier"));
    EXPECT_EQ(column(*returns, frmRRHeader::colDocNum), (QStringList{QStringLiteral("INV-3")}));
}

// With no reports seeded, the grid itself is disabled too, which column() relies on to tell an
// empty list.
TEST_F(RegisterTest, AnEmptyListDisablesItsCommands)
{
    auto w = openRegister();
    EXPECT_FALSE(w->grdRRList->isEnabled());
    for (int i : {1, 2, 3, 4}) EXPECT_FALSE(w->cmdOptions[i]->isEnabled()) << i;
    // Qt ignores click() on a disabled button, so it is enabled by force to reach the handler and
    // show that it copes without a row.
    w->cmdOptions[3]->setEnabled(true);
    w->cmdOptions[3]->click();   // nothing to post: nothing happens
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(RegisterTest, NewAndEditHandTheReportToTheEntryWindow)
{
    seedReport(1, {{"1001", 1, 1, 5, 5}});
    auto w = openRegister();
    qint64 handed = -1;
    // Starts as true, the opposite of what New must hand over, so the false below proves that the
    // handler ran.
    bool forPosting = true;
    ui.onModal(QStringLiteral("frmPurchaseRecording"), [&](QDialog* d) {
        // The cast holds only because SetUp registered EntryStandIn under this name; with the real
        // window it would be wrong.
        auto* s = static_cast<EntryStandIn*>(d);
        handed = s->Recordnumber;
        forPosting = s->ForPosting;
        return int(QDialog::Accepted);
    });
    w->cmdOptions[0]->click();
    // Record number 0 stands for a new report.
    EXPECT_EQ(handed, 0);
    EXPECT_FALSE(forPosting);
    EXPECT_EQ(logLines(QStringLiteral("Click New Purchase Recording")), 1);
    // No row was selected by the test, so Edit takes the row the register itself made current, the
    // only one there is.
    w->cmdOptions[1]->click();
    EXPECT_EQ(handed, 1);
    EXPECT_TRUE(forPosting);
    EXPECT_EQ(logLines(QStringLiteral("Click Edit Purchase Recording.  RR# : 1")), 1);
}

// Covers a refused question, a posting, and a report that was posted behind the register's back,
// in that order on one open window.
TEST_F(RegisterTest, PostAsksThenPostsAndTheListForgetsTheReport)
{
    // Two units of 10 pieces add 20 to the 10 on hand, which gives the 30 checked after posting.
    seedReport(1, {{"1001", 2, 10, 140, 8, false, "Y"}});
    seedReport(2, {{"1002", 1, 1, 3, 3}}, QStringLiteral("PU"), {{QStringLiteral("TransNum"), QStringLiteral("INV-0")}});
    auto w = openRegister();
    select(*w, QStringLiteral("INV-1"));
    // Answers are queued ahead of the click and used up in the order in which the questions come.
    ui.answer(ui::Answer::No);   // not yet
    w->cmdOptions[3]->click();
    // An open report has no status at all, so null means that it was not posted.
    EXPECT_TRUE(headerValue(1, QStringLiteral("Status")).isNull());
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("SummaryCode = 'PU'")), 0);

    // Selected anew, so the test does not depend on which row the refused posting left current.
    select(*w, QStringLiteral("INV-1"));
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::No);   // no print
    w->cmdOptions[3]->click();
    EXPECT_EQ(headerValue(1, QStringLiteral("Status")).toString(), QStringLiteral("P"));
    EXPECT_EQ(headerValue(1, QStringLiteral("RRNumber")).toString(), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 30);
    // Looks through all the messages because the notice is not the last one: the print question
    // follows it.
    bool noticed = false;
    for (const auto& m : ui.messages()) noticed = noticed || m.text == QStringLiteral("This transaction triggered an UPDATE to Selling Prices on all Locations.");
    EXPECT_TRUE(noticed);
    EXPECT_EQ(ui.last().text, QStringLiteral("Do you want to print Receiving Report?"));
    EXPECT_EQ(logLines(QStringLiteral("Posted Purchase Recording. RR# : 1")), 1);
    // The list was read again after the posting, so the posted report is gone and the other one
    // remains.
    EXPECT_EQ(column(*w, frmRRHeader::colDocNum), (QStringList{QStringLiteral("INV-0")}));

    // Posted meanwhile on another workstation: said, nothing posted twice.
    receiving::PostDocument(db(), 2, QStringLiteral("PU"), rules);
    // INV-0 is still listed because the posting above went past the register, whose list is now
    // out of date.
    select(*w, QStringLiteral("INV-0"));
    // No answer is queued: the register has to notice the status before it asks anything.
    w->cmdOptions[3]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("The selected RR has already been posted."));
    // The report has one line, so one card entry shows that the second attempt added nothing.
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("RRecordNumber = 2")), 1);
    // The refused attempt also refreshes the list, which drops the stale row.
    EXPECT_TRUE(column(*w, frmRRHeader::colDocNum).isEmpty());
    testsupport::expectStockConsistent(db());
}

TEST_F(RegisterTest, APostingRefusedSaysWhyAndWritesNothing)
{
    // Returns 11 where 10 are on hand, one more than the location can give.
    seedReport(1, {{"1001", 11, 1, 20, 5}}, QStringLiteral("RS"));
    auto w = openRegister(QStringLiteral("RS"));
    // One answer is enough: a refused posting must not get as far as the print question.
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[3]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("ITEM 1001 quantity requested is greater than the location current on hand."));
    EXPECT_TRUE(headerValue(1, QStringLiteral("Status")).isNull());
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 10);
    testsupport::expectStockConsistent(db());
}

// A posted return prints on Yes, in a viewer of its own, as the delivery's report does.
TEST_F(RegisterTest, APostedReturnPrintsWhenAskedTo)
{
    // Returning 1 of the 10 on hand leaves the 9 checked below.
    seedReport(1, {{"1001", 1, 1, 5, 5}}, QStringLiteral("RS"));
    auto w = openRegister(QStringLiteral("RS"));
    ui.answer(ui::Answer::Yes);   // post
    ui.answer(ui::Answer::Yes);   // print
    w->cmdOptions[3]->click();
    EXPECT_EQ(headerValue(1, QStringLiteral("Status")).toString(), QStringLiteral("P"));
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 9);
    // The global holds the report printed last. It is asserted first because the lines below go
    // through the pointer.
    ASSERT_TRUE(modInventory::gobjReport);
    EXPECT_TRUE(modInventory::gobjReport->path().endsWith(QStringLiteral("rptReturnByDocument.rpt")));
    ASSERT_EQ(modInventory::gobjReport->rows().size(), 1);
    // The rows are read after the posting; printed from the list beforehand, a return says
    // UNPOSTED instead.
    EXPECT_EQ(modInventory::gobjReport->rows()[0].text(QStringLiteral("State")), QStringLiteral("POSTED"));
    ASSERT_FALSE(ui.modelessShown().isEmpty());
    EXPECT_EQ(ui.modelessShown().last()->windowTitle(), QStringLiteral("Return to Supplier Report"));
    EXPECT_EQ(logLines(QStringLiteral("Posted Return to Supplier.  Doc# : 1")), 1);
    // A print that follows a posting is not logged as a click on Print.
    EXPECT_EQ(logLines(QStringLiteral("Click Print Return to Supplier.  Doc# : 1")), 0);
    for (QWidget* v : ui.modelessShown()) v->close();
    testsupport::expectStockConsistent(db());
}

// The program's windows are sub-windows of the main window: a scripted seam that places the
// modeless ones there, as the desktop one does.
class SubWindowUi : public ui::ScriptedUi {
public:
    QMdiArea area;
    void showModeless(QWidget* window) override
    {
        // The window goes into the area before the base class handles it, so it is already a
        // sub-window by then. Closing the sub-window deletes it together with the viewer inside.
        area.addSubWindow(window)->setAttribute(Qt::WA_DeleteOnClose);
        ui::ScriptedUi::showModeless(window);
    }
};

// Yes to the print question shows the report in front of the register, its first page's top (the
// headings) in view, and closing it gives the register the focus back.
TEST_F(RegisterTest, APrintedPostingOpensInFrontAtThePageTopAndGivesTheRegisterBack)
{
    // Runs on over both passes because the reports of the first stay in the database: 1 and 11 are
    // deliveries, 2 and 12 returns.
    qint64 number = 0;
    for (const char* code : {"PU", "RS"}) {
        SCOPED_TRACE(code);
        seedReport(++number, {{"1001", 1, 1, 5, 5}}, QLatin1String(code));
        // Without a second report the list would be empty after the posting and its grid disabled,
        // leaving nothing in it to take the focus back.
        seedReport(number + 10, {{"1002", 1, 1, 2, 2}}, QLatin1String(code));   // still open after the posting
        SubWindowUi desk;
        // From here the questions and viewers go to desk, so the answers must be queued there and
        // not on the fixture's ui.
        ui::install(&desk);
        desk.area.resize(1400, 800);
        desk.area.show();
        desk.area.activateWindow();
        // openRegister is not used because it would show the register as a window of its own
        // before it could be put in the area.
        auto w = std::make_unique<frmRRHeader>();
        w->setProperty("SummaryCode", QLatin1String(code));
        ASSERT_TRUE(w->load());
        QMdiSubWindow* registerWindow = desk.area.addSubWindow(w.get());
        registerWindow->show();
        desk.area.setActiveSubWindow(registerWindow);
        QApplication::processEvents();

        desk.answer(ui::Answer::Yes);   // post
        desk.answer(ui::Answer::Yes);   // print
        select(*w, QStringLiteral("INV-%1").arg(number));
        w->cmdOptions[3]->click();
        QApplication::processEvents();
        ASSERT_EQ(desk.modelessShown().size(), 1);
        QWidget* viewer = desk.modelessShown().first();
        ASSERT_NE(desk.area.activeSubWindow(), nullptr);
        EXPECT_EQ(desk.area.activeSubWindow()->widget(), viewer);
        // In stacking order the last sub-window is the topmost, so this checks what is in front,
        // apart from what is active.
        EXPECT_EQ(desk.area.subWindowList(QMdiArea::StackingOrder).last()->widget(), viewer);
        EXPECT_TRUE(viewer->isAncestorOf(QApplication::focusWidget()));   // the keys page through the report

        // The viewer's sub-window is then maximized in the main window: the page's top stays in view.
        viewer->parentWidget()->showMaximized();
        QApplication::processEvents();
        // The preview widget offers no access to its scroll position, so the graphics view inside
        // it is looked up by type.
        auto* view = viewer->findChild<QPrintPreviewWidget*>(QStringLiteral("preview"))->findChild<QGraphicsView*>();
        ASSERT_NE(view, nullptr);
        const QRectF page = view->scene()->itemsBoundingRect();
        // Measured in the view's own coordinates, where 0 is its top edge: a negative value would
        // mean that the headings had scrolled out of sight.
        const int pageTop = view->mapFromScene(page.topLeft()).y();
        EXPECT_GE(pageTop, 0);
        EXPECT_LE(pageTop, 20);
        // The page has to be taller than the view, or its top would be visible without any care
        // and the check above would prove nothing.
        EXPECT_GT(view->mapFromScene(page.bottomLeft()).y(), view->viewport()->height());   // longer than the view

        // Deletes the viewer too, so the pointer must not be used after this.
        viewer->parentWidget()->close();
        QApplication::processEvents();
        QApplication::processEvents();
        ASSERT_NE(desk.area.activeSubWindow(), nullptr);
        EXPECT_EQ(desk.area.activeSubWindow()->widget(), w.get());
        EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget()));
        // The fixture's ui goes back while desk still exists, so the program never points at a
        // destroyed one.
        ui::install(&ui);
        // addSubWindow gave the register a Qt parent although the unique_ptr still owns it. It
        // must go before the area does, or both would delete it.
        w.reset();
        EXPECT_EQ(headerValue(number, QStringLiteral("Status")).toString(), QStringLiteral("P"));
        testsupport::expectStockConsistent(db());
    }
}

// A posted requisition follows the order made from it: its lines all received make it Complete,
// some received With Back Order; another requisition ordered elsewhere and a saved one stay.
TEST_F(RegisterTest, APostedDeliveryMarksTheRequisitionItsOrderCameFrom)
{
    struct Case {
        const char* name;
        double first, second;   // delivered of the 10 and 4 ordered
        const char* status;
    };
    // Only the first case delivers both lines in full. A line left out and a line cut short must
    // both end as B.
    const Case cases[] = {{"Everything", 10, 4, "C"}, {"OneLineInFull", 10, 0, "B"}, {"PartOfALine", 3, 0, "B"}};
    qint64 report = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 base = ++report * 10;
        {
            const auto seed = seeding();
            for (qint64 riv : {base, base + 1, base + 2})
                insertRow(QStringLiteral("tbInvRIVHeader"), {{QStringLiteral("RecordNumber"), riv}, {QStringLiteral("RIVNumber"), QString::number(riv)},
                                                            {QStringLiteral("LocationID"), kStore},
                                                            {QStringLiteral("orderStatus"), riv == base + 2 ? QStringLiteral("U") : QStringLiteral("P")}});
            insertRow(QStringLiteral("tbInvPOHeader"), {{QStringLiteral("RecordNumber"), base}, {QStringLiteral("PONumber"), QStringLiteral("PO-%1").arg(base)},
                                                        {QStringLiteral("LocationID"), kStore}, {QStringLiteral("SupplierID"), QStringLiteral("S1")},
                                                        {QStringLiteral("OrderStatus"), QStringLiteral("U")}, {QStringLiteral("isPosted"), 1},
                                                        {QStringLiteral("EditCount"), 0}});
            // The first two lines belong to the order being delivered and its requisition; the
            // other two lie on order base + 5, one for each of the remaining requisitions.
            const QList<std::tuple<qint64, const char*, double, qint64>> lines{
                {base * 10 + 1, "1001", 10, base}, {base * 10 + 2, "1002", 4, base}, {base * 10 + 3, "1001", 5, base + 1}, {base * 10 + 4, "1002", 5, base + 2}};
            for (const auto& [seq, item, qty, riv] : lines)
                insertRow(QStringLiteral("tbInvPODetails"), {{QStringLiteral("SequenceNumber"), seq}, {QStringLiteral("RecordNumber"), riv == base ? base : base + 5},
                                                             {QStringLiteral("ItemID"), QLatin1String(item)}, {QStringLiteral("Quantity"), qty},
                                                             {QStringLiteral("QuantityRecv"), 0}, {QStringLiteral("OrderStatus"), QStringLiteral("X")},
                                                             {QStringLiteral("RIVRecordNumber"), riv}});
        }
        QList<Line> delivered;
        // A quantity of 0 means that the line is missing from the report, not that it is there
        // with nothing received.
        if (c.first > 0) delivered << Line{"1001", c.first, 1, 5 * c.first, 5};
        if (c.second > 0) delivered << Line{"1002", c.second, 1, 2 * c.second, 2};
        // Ties the report line to its order line. This counts on every case delivering some of the
        // first item; otherwise element 0 would be item 1002.
        delivered[0].poSequence = base * 10 + 1;
        if (delivered.size() > 1) delivered[1].poSequence = base * 10 + 2;
        seedReport(report, delivered, QStringLiteral("PU"), {{QStringLiteral("PORecordNumber"), base}});
        auto w = openRegister();
        select(*w, QStringLiteral("INV-%1").arg(report));
        ui.answer(ui::Answer::Yes);   // post
        ui.answer(ui::Answer::No);    // no print
        w->cmdOptions[3]->click();
        // Reads the database at each call, so it gives the status after the posting.
        const auto status = [&](qint64 riv) {
            return db().value(QStringLiteral("SELECT orderStatus FROM tbInvRIVHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), riv}}).toString();
        };
        // Received against ordered: 10 of 10 and 4 of 4 give C; 10 and 0, or 3 and 0, give B.
        EXPECT_EQ(status(base), QLatin1String(c.status));
        EXPECT_EQ(status(base + 1), QStringLiteral("P"));   // ordered on another order, nothing received
        EXPECT_EQ(status(base + 2), QStringLiteral("U"));   // not posted: not the delivery's business
    }
    testsupport::expectStockConsistent(db());
}

// A line whose additional discount is not its order line's is named before the question; declined,
// nothing changes; posted, the line takes the order's.
TEST_F(RegisterTest, AWrongAdditionalDiscountIsNamedBeforeThePosting)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPODetails"), {{QStringLiteral("RecordNumber"), 50}, {QStringLiteral("ItemID"), QStringLiteral("1001")},
                                                     {QStringLiteral("Quantity"), 10}, {QStringLiteral("AddDiscount"), 2.5},
                                                     {QStringLiteral("OrderStatus"), QStringLiteral("X")}});
    }
    // Carries no additional discount, so the report has 0 where the order line has 2.5.
    Line l{"1001", 2, 10, 140, 8};
    // The sequence number was not given when seeding, so it is read back; with one order line in
    // the table the query cannot pick a wrong one.
    l.poSequence = db().value(QStringLiteral("SELECT SequenceNumber FROM tbInvPODetails")).toLongLong();
    seedReport(1, {l});
    seedReport(2, {{"1002", 1, 1, 3, 3}}, QStringLiteral("PU"), {{QStringLiteral("TransNum"), QStringLiteral("INV-0")}});
    auto w = openRegister();
    const QString named = QStringLiteral("RRDetail with record number 1 has incorrect AddDiscount.");
    select(*w, QStringLiteral("INV-1"));
    ui.answer(ui::Answer::No);
    w->cmdOptions[3]->click();
    // Guards the index below: the refused posting leaves two messages, the named line and then the
    // question.
    ASSERT_GE(ui.messages().size(), 2);
    EXPECT_EQ(ui.messages()[ui.messages().size() - 2].text, named);
    EXPECT_EQ(ui.messages()[ui.messages().size() - 2].icon, ui::Icon::Critical);
    EXPECT_EQ(db().value(QStringLiteral("SELECT AddDiscount FROM tbInvRRDetails WHERE RecordNumber = 1")).toDouble(), 0);
    select(*w, QStringLiteral("INV-1"));
    // Drops the messages of the refused attempt before the answers for the next one are queued.
    ui.clear();
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::No);   // no print
    w->cmdOptions[3]->click();
    EXPECT_EQ(db().value(QStringLiteral("SELECT AddDiscount FROM tbInvRRDetails WHERE RecordNumber = 1")).toDouble(), 2.5);
    // A report whose lines agree is posted without it.
    select(*w, QStringLiteral("INV-0"));
    // Cleared so that the loop below sees this posting's messages only; the earlier ones do name a
    // discount.
    ui.clear();
    ui.answer(ui::Answer::Yes);
    ui.answer(ui::Answer::No);
    w->cmdOptions[3]->click();
    for (const auto& m : ui.messages()) EXPECT_FALSE(m.text.contains(QLatin1String("incorrect AddDiscount")));
    testsupport::expectStockConsistent(db());
}

// Deleting takes the header, the lines and the kit conversion rows of the report, and sets the
// order line's status from X back to U so that it can be received again.
TEST_F(RegisterTest, DeleteRemovesTheReportAndOpensItsOrderLinesAgain)
{
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPODetails"), {{QStringLiteral("RecordNumber"), 50}, {QStringLiteral("ItemID"), QStringLiteral("1001")},
                                                     {QStringLiteral("Quantity"), 10}, {QStringLiteral("OrderStatus"), QStringLiteral("X")}});
        // Bears the record number of the report, which is what the deletion has to find it by.
        insertRow(QStringLiteral("tbInvKitConvert"), {{QStringLiteral("RecordNumber"), 1}, {QStringLiteral("ItemID"), QStringLiteral("1001")}});
    }
    Line l{"1001", 1, 1, 5, 5};
    l.poSequence = db().value(QStringLiteral("SELECT SequenceNumber FROM tbInvPODetails")).toLongLong();
    seedReport(1, {l});
    auto w = openRegister();
    // Declined first: the header must still be there afterwards.
    ui.answer(ui::Answer::No);
    w->cmdOptions[4]->click();
    EXPECT_EQ(count(QStringLiteral("tbInvRRHeader")), 1);
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[4]->click();
    EXPECT_EQ(count(QStringLiteral("tbInvRRHeader")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvRRDetails")), 0);
    EXPECT_EQ(count(QStringLiteral("tbInvKitConvert")), 0);
    EXPECT_EQ(db().value(QStringLiteral("SELECT OrderStatus FROM tbInvPODetails")).toString(), QStringLiteral("U"));
    EXPECT_EQ(logLines(QStringLiteral("Deleted Purchase Recording.  RR# : 1")), 1);
    EXPECT_TRUE(column(*w, frmRRHeader::colDocNum).isEmpty());
}

// Two lines of one item asked to be converted into its pieces at one place are one conversion:
// where the stock covers only one of them (a count after the back-dated delivery stands), neither
// is converted and both stay open, where one used to be converted and both marked done.
TEST_F(RegisterTest, TwoLinesOfOneItemAreConvertedTogetherOrNotAtAll)
{
    seedSwitch(QStringLiteral("61"), 1);   // the card dated by the report
    {
        const auto seed = seeding();
        // The count leaves 15 on the card, and the item's OnHand is set to the same 15 below; the
        // two must agree for the consistency check at the end.
        insertRow(QStringLiteral("tbInvStockCard"), {{QStringLiteral("LocationID"), kStore}, {QStringLiteral("ItemID"), QStringLiteral("1001")},
                                                     {QStringLiteral("TransDate"), QDateTime(QDate(2024, 4, 1), QTime(8, 0))},
                                                     {QStringLiteral("SummaryCode"), QStringLiteral("AD")}, {QStringLiteral("RefNum"), QStringLiteral("COUNT-2")},
                                                     {QStringLiteral("Quantity"), 15}, {QStringLiteral("Balance"), 15}});
        db().exec(QStringLiteral("UPDATE tbInvent SET OnHand = 15, LastInventoryCount = :d WHERE LocationID = '1' AND ItemID = '1001'"),
                  {{QStringLiteral("d"), QDateTime(QDate(2024, 4, 1), QTime(8, 0))}});
        // Two equal requests on purpose, one for each line of the report. Each line covers 10
        // pieces, so one conversion fits into the 15 on hand but the two together, 20, do not.
        for (int i = 0; i < 2; ++i)
            insertRow(QStringLiteral("tbInvItemTransfer"),
                      {{QStringLiteral("RecordNumber"), 1}, {QStringLiteral("SourceItem"), QStringLiteral("1001")},
                       {QStringLiteral("ReceivingItem"), QStringLiteral("1002")}, {QStringLiteral("SourceLocation"), kStore},
                       {QStringLiteral("TargetLocationID"), kStore}, {QStringLiteral("QtyTransferred"), 1}, {QStringLiteral("QtyReceived"), 10}});
    }
    seedReport(1, {{"1001", 1, 10, 70, 70}, {"1001", 1, 10, 70, 70}});
    auto w = openRegister();
    select(*w, QStringLiteral("INV-1"));
    ui.answer(ui::Answer::Yes);   // post
    ui.answer(ui::Answer::Yes);   // convert into pieces
    ui.answer(ui::Answer::No);    // no print
    // The answers are already queued and the posting needs them, so this must empty the messages
    // and leave the answers alone.
    ui.clear();
    w->cmdOptions[3]->click();
    // The posting itself goes through; it is only the conversion that is refused.
    EXPECT_EQ(headerValue(1, QStringLiteral("Status")).toString(), QStringLiteral("P"));
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), 15);   // the count stands
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1002")), 0);
    // A request without a status is still open, so both can be converted later.
    EXPECT_EQ(count(QStringLiteral("tbInvItemTransfer"), QStringLiteral("Status IS NULL")), 2);
    const QStringList said = ui.texts();
    EXPECT_FALSE(said.contains(QStringLiteral("Items transferred successfully!")));
    // One message speaks for both lines, since they are judged as one conversion.
    EXPECT_TRUE(said.filter(QStringLiteral("These lines were not converted:")).size() == 1) << said.join(QLatin1Char('|')).toStdString();
    testsupport::expectStockConsistent(db());
}

// Prints from the list without posting, so the reports must call themselves UNPOSTED. The short
// form swaps the template, and returns use one of their own.
TEST_F(RegisterTest, PrintShowsTheReportOnItsTemplate)
{
    seedReport(1, {{"1001", 2, 10, 140, 8}, {"1002", 1, 1, 3, 3}});
    seedReport(2, {{"1001", 1, 1, 5, 5}}, QStringLiteral("RS"));
    auto w = openRegister();
    w->cmdOptions[2]->click();
    ASSERT_TRUE(modInventory::gobjReport);
    EXPECT_TRUE(modInventory::gobjReport->path().endsWith(QStringLiteral("RRFormNew.rpt")));
    // One row for each line of the report.
    ASSERT_EQ(modInventory::gobjReport->rows().size(), 2);
    EXPECT_EQ(modInventory::gobjReport->rows()[0].text(QStringLiteral("RRNumber")), QStringLiteral("UNPOSTED"));
    EXPECT_EQ(modInventory::gobjReport->rows()[0].text(QStringLiteral("SupplierName")), QStringLiteral("ACME MEDICAL"));
    EXPECT_EQ(modInventory::gobjReport->pageCount(), 1);
    // Here the log carries the document number, while the Edit, Posted and Deleted entries carry
    // the record number.
    EXPECT_EQ(logLines(QStringLiteral("Click Print Purchase Recording.  RR# : INV-1")), 1);
    // Read at the next click on Print: the report already shown keeps its template.
    w->chkShort->setChecked(true);
    w->cmdOptions[2]->click();
    EXPECT_TRUE(modInventory::gobjReport->path().endsWith(QStringLiteral("RRFormNew_Short.rpt")));
    EXPECT_EQ(modInventory::gobjReport->pageCount(), 1);

    auto returns = openRegister(QStringLiteral("RS"));
    returns->cmdOptions[2]->click();
    EXPECT_TRUE(modInventory::gobjReport->path().endsWith(QStringLiteral("rptReturnByDocument.rpt")));
    ASSERT_EQ(modInventory::gobjReport->rows().size(), 1);
    EXPECT_EQ(modInventory::gobjReport->rows()[0].text(QStringLiteral("State")), QStringLiteral("UNPOSTED"));
    EXPECT_EQ(modInventory::gobjReport->pageCount(), 1);
    // Printing succeeds without a word, so any message here is a failure and its text is shown.
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

// The supplier and the invoice number are looked up together: the right number under the wrong
// supplier must find nothing.
TEST_F(RegisterTest, PrintByInvoiceFindsTheReportOfThatSupplier)
{
    seedReport(1, {{"1001", 1, 1, 5, 5}}, QStringLiteral("PU"), {{QStringLiteral("SupplierID"), QStringLiteral("S2")}});
    // Made by name through the window registry, so the test needs no header of the form and
    // reaches its fields by object name.
    auto w = std::unique_ptr<QWidget>(ui::windows::create(QStringLiteral("frmPrintRR")));
    ASSERT_TRUE(w);
    w->setProperty("SummaryCode", QStringLiteral("PU"));
    // QWidget and ui::Window are unrelated bases of the form, so only a dynamic_cast can cross
    // from one to the other.
    auto* window = dynamic_cast<ui::Window*>(w.get());
    ASSERT_TRUE(window->load());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Print Invoice"));
    auto* ok = w->findChild<QPushButton*>(QStringLiteral("cmdOptions_0"));
    auto* supplier = w->findChild<QLineEdit*>(QStringLiteral("txtSupplierCode"));
    auto* number = w->findChild<QLineEdit*>(QStringLiteral("txtDocNum"));
    // Clicked with both fields still blank, which is refused before any search.
    ok->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid Invoice Number..."));
    supplier->setText(QStringLiteral("S1"));
    number->setText(QStringLiteral("INV-1"));   // another supplier's invoice
    ok->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("Invoice number does not exist..."));
    // Neither refusal may leave a report behind; the one found below is then surely new.
    EXPECT_FALSE(modInventory::gobjReport);
    // Only the supplier changes, the number stays, so the supplier alone makes the difference.
    supplier->setText(QStringLiteral("S2"));
    ok->click();
    ASSERT_TRUE(modInventory::gobjReport);
    EXPECT_TRUE(modInventory::gobjReport->path().endsWith(QStringLiteral("RRFormNew.rpt")));
    EXPECT_EQ(modInventory::gobjReport->parameter(2).value().toInt(), 1);

    // The same form serves the returns; the code set before load changes its title.
    auto returns = std::unique_ptr<QWidget>(ui::windows::create(QStringLiteral("frmPrintRR")));
    returns->setProperty("SummaryCode", QStringLiteral("RS"));
    ASSERT_TRUE(dynamic_cast<ui::Window*>(returns.get())->load());
    EXPECT_EQ(returns->windowTitle(), QStringLiteral("Print Returns to Supplier by Document #..."));
}

// Loads the form without giving it a code or a report, and checks that none of its three buttons
// can be used in that state.
TEST_F(RegisterTest, TheInvoiceEntryFormLoadsWithItsButtonsDisabled)
{
    auto w = std::unique_ptr<QWidget>(ui::windows::create(QStringLiteral("frmRREntry")));
    ASSERT_TRUE(w);
    ASSERT_TRUE(dynamic_cast<ui::Window*>(w.get())->load());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Invoice Entry"));
    for (const char* name : {"cmdOptions_0", "cmdOptions_1", "cmdOptions_2"})
        EXPECT_FALSE(w->findChild<QPushButton*>(QLatin1String(name))->isEnabled()) << name;
}

} // namespace

#include "RegisterTest.moc"
