// The advance receiving register as a clerk drives it: the open reports or returns of the user's
// locations, New and Edit through the entry windows, Post through the posting engine (declined,
// posted, refused, posted meanwhile elsewhere), Delete and Print.
#include "PostingFixture.h"
#include "platform/ReportFiles.h"
#include "receiving/posting/frmAdvanceRRHeader.h"
#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "startup/modInventory.h"
#include "ui/Window.h"

#include <QApplication>
#include <QDialog>

using namespace posting;

namespace {

// An entry window stood in: records what the register handed it before its load.
class EntryStandIn : public QDialog, public ui::Window {
    Q_OBJECT
    Q_PROPERTY(qint64 Recordnumber MEMBER Recordnumber)
    Q_PROPERTY(bool ForPosting MEMBER ForPosting)
public:
    EntryStandIn() : QDialog(nullptr), ui::Window(this) {}
    // Starts at -1, which neither New (0) nor a seeded record number uses, so a value the register
    // never handed over cannot pass for one.
    qint64 Recordnumber = -1;
    bool ForPosting = false;
};

// The names under which the entry windows are registered. The position of a name here is also the
// position of its saved factory in m_previous.
const QString kEntryWindows[] = {QStringLiteral("frmPurchaseRecording"), QStringLiteral("frmReturnToSupplier")};

class AdvanceRegisterTest : public PostingTest {
protected:
    void SetUp() override
    {
        PostingTest::SetUp();
        // Held while rows are written directly. Tests that seed again later keep this guard in a
        // block of its own, so that it has ended before the register does its work.
        const auto seed = seeding();
        // This key is stored with a blank on each side and S2 without, so the suppliers cover both
        // a padded and a plain key.
        insertRow(QStringLiteral("tbInvSupplier"), {{QStringLiteral("SupplierID"), QStringLiteral(" S1 ")}, {QStringLiteral("SupplierName"), QStringLiteral("ACME MEDICAL")}});
        insertRow(QStringLiteral("tbInvSupplier"), {{QStringLiteral("SupplierID"), QStringLiteral("S2")}, {QStringLiteral("SupplierName"), QStringLiteral("BETA PHARMA")}});
        // TESTER is given the store alone. The list test relies on this: its report at the ward
        // must not show up.
        insertRow(QStringLiteral("tbInvUserLocation"), {{QStringLiteral("UserID"), QStringLiteral("TESTER")}, {QStringLiteral("LocationID"), kStore}});
        modInventory::gstrInventoryTypes = QStringLiteral("A");
        for (int i = 0; i < 2; ++i) {
            m_previous[i] = ui::windows::take(kEntryWindows[i]);
            const QString name = kEntryWindows[i];
            // The name is captured by value because the factory runs much later, when the loop and
            // its variables are gone.
            ui::windows::add(name, [name] {
                auto* w = new EntryStandIn;
                w->setObjectName(name);
                // The cast fixes the lambda's return type as QWidget*; without it the lambda would
                // return an EntryStandIn*.
                return static_cast<QWidget*>(w);
            });
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < 2; ++i) {
            ui::windows::take(kEntryWindows[i]);
            if (m_previous[i]) ui::windows::add(kEntryWindows[i], m_previous[i]);
        }
        PostingTest::TearDown();
    }

    // Opens a register for one kind of document, PU or RS, loaded and shown. The load is checked
    // with EXPECT because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<frmAdvanceRRHeader> openRegister(const QString& code)
    {
        auto w = std::make_unique<frmAdvanceRRHeader>();
        // Has to be set before load(), since the code decides which documents are listed and which
        // title the window gets.
        w->setProperty("SummaryCode", code);
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::processEvents();
        return w;
    }
    // Reads one column from top to bottom. A disabled grid is how the register shows that it has
    // no documents, so it yields an empty list whatever text its rows hold. Row 0 of TextMatrix is
    // skipped because the documents start at row 1.
    static QStringList column(const frmAdvanceRRHeader& w, int col)
    {
        QStringList out;
        if (!w.grdHeader->isEnabled()) return out;
        for (int r = 1; r < w.grdHeader->Rows(); ++r) out << w.grdHeader->TextMatrix(r, col);
        return out;
    }
    // Makes the row of a document current, as a click would. Positions from column() start at 0,
    // as the model's rows do, so no shift is needed: the document in TextMatrix row 1 is at
    // position 0 here and in model row 0.
    void select(frmAdvanceRRHeader& w, const QString& docNum)
    {
        const int row = int(column(w, frmAdvanceRRHeader::colDocNum).indexOf(docNum));
        ASSERT_GE(row, 0) << docNum.toStdString();
        w.grdHeader->setCurrentIndex(w.grdHeader->gridModel()->index(row, frmAdvanceRRHeader::colLocation));
    }
    // Matches the whole text of a log line, so a changed prefix or document number counts as 0 and
    // not as a near match.
    int logLines(const QString& text) { return count(QStringLiteral("tbInvUserLog"), QStringLiteral("LogText = :t"), {{QStringLiteral("t"), text}}); }

    // The factories that SetUp took out, in the order of kEntryWindows.
    ui::windows::Factory m_previous[2];
};

// Six reports are seeded and two may appear under PU. The others each miss one condition: the kind
// of document, the location, the open status or having lines.
TEST_F(AdvanceRegisterTest, ListsTheOpenDocumentsOfTheUsersLocationsColouredByType)
{
    seedReport(1, {{"1001", 1, 1, 5, 5}}, QStringLiteral("PU"), {{QStringLiteral("SupplierID"), QStringLiteral("S2")}, {QStringLiteral("PU_ID"), 2}});
    // Its two lines of 5 and 7.5 must be added up, which gives the 12.5000 expected in the total
    // column.
    seedReport(2, {{"1001", 1, 1, 5, 5}, {"1002", 2, 1, 7.5, 5}}, QStringLiteral("PU"), {{QStringLiteral("PU_ID"), 4}});
    seedReport(3, {{"1001", 1, 1, 5, 5}}, QStringLiteral("RS"), {{QStringLiteral("PU_ID"), 1}});
    seedReport(4, {{"1001", 1, 1, 5, 5}}, QStringLiteral("PU"), {{QStringLiteral("LocationID"), kWard}});   // not the user's
    seedReport(5, {{"1001", 1, 1, 5, 5}}, QStringLiteral("PU"), {{QStringLiteral("Status"), QStringLiteral("P")}});
    seedReport(6, {}, QStringLiteral("PU"));   // no lines yet
    auto w = openRegister(QStringLiteral("PU"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Purchase Recording"));
    EXPECT_EQ(logLines(QStringLiteral("Open Purchase Recording")), 1);
    EXPECT_EQ(column(*w, frmAdvanceRRHeader::colDocNum), (QStringList{QStringLiteral("INV-2"), QStringLiteral("INV-1")}));
    EXPECT_EQ(column(*w, frmAdvanceRRHeader::colTotal), (QStringList{QStringLiteral("12.5000"), QStringLiteral("5.0000")}));
    const ui::GridModel* model = w->grdHeader->gridModel();
    // Row 0 is INV-2 with PU_ID 4 and row 1 is INV-1 with PU_ID 2, so the two colours follow
    // PU_ID. A different column is read in each row, as the colour is not tied to one cell.
    EXPECT_EQ(model->data(model->index(0, frmAdvanceRRHeader::colSupplier), Qt::BackgroundRole).value<QBrush>().color(), QColor(192, 192, 255));
    EXPECT_EQ(model->data(model->index(1, frmAdvanceRRHeader::colRemarks), Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 192, 192));
    // Button 0, New, is left out because it does not depend on the list having a document.
    for (int i : {1, 2, 3, 4}) EXPECT_TRUE(w->cmdOptions[i]->isEnabled()) << i;

    auto returns = openRegister(QStringLiteral("RS"));
    EXPECT_EQ(returns->windowTitle(), QStringLiteral("Return to Supplier"));
    EXPECT_EQ(column(*returns, frmAdvanceRRHeader::colDocNum), (QStringList{QStringLiteral("INV-3")}));
    const ui::GridModel* plain = returns->grdHeader->gridModel();
    // A return gets no brush at all, which is not the same as a white one: the role has to come
    // back invalid.
    EXPECT_FALSE(plain->data(plain->index(0, frmAdvanceRRHeader::colSupplier), Qt::BackgroundRole).isValid());
    // Unloaded by hand because the closing line in the log is checked while the window object
    // still exists.
    returns->unload();
    EXPECT_EQ(logLines(QStringLiteral("Close Return to Supplier")), 1);
}

TEST_F(AdvanceRegisterTest, AnEmptyListDisablesItsCommands)
{
    auto w = openRegister(QStringLiteral("PU"));
    EXPECT_FALSE(w->grdHeader->isEnabled());
    for (int i : {1, 2, 3, 4}) EXPECT_FALSE(w->cmdOptions[i]->isEnabled()) << i;
    // The grid's handler is called directly, so it runs although the grid is disabled and has to
    // cope with an empty list itself.
    w->grdHeader_DblClick();
    for (int i : {1, 3, 4}) {
        // A disabled button ignores click(), so each is enabled first to reach the command's own
        // check for a selected document.
        w->cmdOptions[i]->setEnabled(true);
        w->cmdOptions[i]->click();   // nothing selected: nothing happens
    }
    // No question may have been asked either: a confirmation for a document that is not there
    // would be recorded here.
    EXPECT_TRUE(ui.messages().isEmpty());
}

TEST_F(AdvanceRegisterTest, NewAndEditHandTheDocumentToItsEntryWindow)
{
    struct Case {
        QString code, window;
        bool forPosting;
        QString newLog, editLog;
    };
    const Case cases[] = {
        {QStringLiteral("PU"), QStringLiteral("frmPurchaseRecording"), true, QStringLiteral("Click New Purchase Recording"),
         QStringLiteral("Click Edit Purchase Recording.. RR# INV-1")},
        {QStringLiteral("RS"), QStringLiteral("frmReturnToSupplier"), false, QStringLiteral("Click New Return to Supplier"),
         QStringLiteral("Click Edit Return to Supplier.. Doc# INV-2")},
    };
    seedReport(1, {{"1001", 1, 1, 5, 5}});
    seedReport(2, {{"1001", 1, 1, 5, 5}}, QStringLiteral("RS"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        auto w = openRegister(c.code);
        qint64 handed = -1;
        // Starts as true so that the false expected after New can only come from the handler
        // having run.
        bool forPosting = true;
        // Stays in place for both openings in this pass, New and Edit. The cast holds because
        // SetUp registered EntryStandIn under both window names.
        ui.onModal(c.window, [&](QDialog* d) {
            auto* s = static_cast<EntryStandIn*>(d);
            handed = s->Recordnumber;
            forPosting = s->ForPosting;
            return int(QDialog::Accepted);
        });
        // New is told apart from Edit by record number 0, and it never opens for posting, not even
        // for a purchase.
        w->cmdOptions[0]->click();
        EXPECT_EQ(handed, 0);
        EXPECT_FALSE(forPosting);
        EXPECT_EQ(logLines(c.newLog), 1);
        // The test selects no row: the list holds one document, and that is the one to be handed
        // over, record 1 for PU and 2 for RS.
        w->grdHeader_DblClick();
        EXPECT_EQ(handed, c.code == QLatin1String("PU") ? 1 : 2);
        EXPECT_EQ(forPosting, c.forPosting);
        EXPECT_EQ(logLines(c.editLog), 1);
    }
}

// The register posts a delivery on its own date (the server's time when it is the program's server
// date), leaves selling prices to be reviewed, and a correction leaves the item's cost alone.
TEST_F(AdvanceRegisterTest, PostingDatesByTheReportAndLeavesPricesAndACorrectionsCost)
{
    struct Case {
        const char* name;
        bool correction;
        // When true, the program's server date is set to exactly the report's date and time.
        // Otherwise it lies four days later.
        bool serverDateIsTheReports;
    };
    const Case cases[] = {{"delivery", false, false}, {"delivery on the server date", false, true}, {"correction", true, false}};
    const QDateTime reportDate(QDate(2024, 3, 1), QTime(9, 30));
    qint64 number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modInventory::gdteServerDate = c.serverDateIsTheReports ? reportDate : QDateTime(QDate(2024, 3, 5), QTime(8, 0));
        // Cost and price are read again in every pass, because the deliveries posted in earlier
        // passes have already moved the item's average.
        const double costBefore = db().value(QStringLiteral("SELECT AverageCost FROM tbInvMaster WHERE ItemID = '1001'")).toDouble();
        const QVariant priceBefore = stockValue(QStringLiteral("SellingPriceIn"), QStringLiteral("1001"));
        // Each pass gets a record of its own, as the one before has been posted and has left the
        // list.
        ++number;
        // The delivery brings 2 packs of 10, 20 pieces for 140, or 7.00 each. The correction takes
        // back 1 pack, 10 pieces for 70, also 7.00 each, so only the correction flag explains why
        // the cost stays.
        seedReport(number, {{"1001", c.correction ? -1.0 : 2.0, 10, c.correction ? -70.0 : 140.0, 8, false, "Y"}}, QStringLiteral("PU"),
                   {{QStringLiteral("CorrectionEntry"), c.correction ? 1 : 0}, {QStringLiteral("RRNumber"), c.correction ? "RR-9" : "New"}});
        auto w = openRegister(QStringLiteral("PU"));
        select(*w, QStringLiteral("INV-%1").arg(number));
        // Answers are used in the order they are queued: this one is for the confirmation, the
        // next for the question about printing.
        ui.answer(ui::Answer::Yes);
        ui.answer(ui::Answer::No);   // no print
        w->cmdOptions[3]->click();
        // Stops here if posting was refused and shows the messages that were given, since the
        // checks below need a posted report.
        ASSERT_EQ(headerValue(number, QStringLiteral("Status")).toString(), QStringLiteral("P")) << ui.texts().join(QLatin1Char('|')).toStdString();
        const auto card = db().row(QStringLiteral("SELECT TransDate FROM tbInvStockCard WHERE RRecordNumber = :r"), {{QStringLiteral("r"), number}});
        ASSERT_TRUE(card);
        // One comparison covers both outcomes. The card carries the report's date when the server
        // date differs; when they are equal, it must carry some other time.
        EXPECT_EQ(card->dateTime(QStringLiteral("TransDate")) == reportDate, !c.serverDateIsTheReports);
        EXPECT_EQ(stockValue(QStringLiteral("SellingPriceIn"), QStringLiteral("1001")), priceBefore);
        // N marks the price as still to be reviewed, while the price itself is unchanged.
        EXPECT_EQ(stockValue(QStringLiteral("PriceStatusIn"), QStringLiteral("1001")).toString(), QStringLiteral("N"));
        const double costAfter = db().value(QStringLiteral("SELECT AverageCost FROM tbInvMaster WHERE ItemID = '1001'")).toDouble();
        // The exact comparison of doubles is fine here: an untouched cost is read back as the same
        // stored value.
        if (c.correction) EXPECT_EQ(costAfter, costBefore);
        else EXPECT_NE(costAfter, costBefore);
        testsupport::expectStockConsistent(db());
    }
}

// What happens between opening the register and the end of Post. The two Elsewhere values change
// the document behind the open list.
enum class Then { Declined, Posted, PostedElsewhere, DeletedElsewhere, Refused };
struct PostCase {
    const char* name;
    const char* code;
    const char* item;
    // Packs of 10 for a purchase and single pieces for a return, so 2 received adds 20 while 4
    // returned takes 4.
    double quantity;
    Then then;
    // Always the stock of item 1001 at the store, which starts at 10, even in the case that
    // receives item 1003.
    double onHandAfter;
    const char* lastMessage;   // empty: the confirmation
};

const PostCase kPostCases[] = {
    {"ReceiptDeclined", "PU", "1001", 2, Then::Declined, 10, ""},
    {"ReceiptPosted", "PU", "1001", 2, Then::Posted, 30, "Do you want to print Receiving Report?"},
    {"ReceiptPostedElsewhere", "PU", "1001", 2, Then::PostedElsewhere, 30,
     "This receiving report was already posted on another workstation. Nothing was posted."},
    {"ReceiptDeletedElsewhere", "PU", "1001", 2, Then::DeletedElsewhere, 10, "This receiving report no longer exists."},
    {"ReceiptOfAnItemNotCarried", "PU", "1003", 2, Then::Refused, 10, "Item 1003 is not carried at 1."},
    {"ReturnPosted", "RS", "1001", 4, Then::Posted, 6, ""},
    {"ReturnBeyondStock", "RS", "1001", 11, Then::Refused, 10, "ITEM 1001 quantity requested is greater than the location current on hand."},
};

// Joins the register fixture with the case table, so the parameterized test can use openRegister,
// column and logLines.
class AdvancePostTest : public AdvanceRegisterTest, public ::testing::WithParamInterface<PostCase> {};

TEST_P(AdvancePostTest, PostsOnceOrSaysWhyNot)
{
    const PostCase& c = GetParam();
    const QString code = QLatin1String(c.code);
    const bool purchase = code == QLatin1String("PU");
    const QString confirm = QStringLiteral("Please make sure that all information in this transaction are correct before posting. You can no longer "
                                           "edit this transaction after it has been posted. Proceed ?");
    seedReport(1, {{c.item, c.quantity, purchase ? 10 : 1, 140, 8}}, code);
    // Opened before the document is posted or deleted below, so the list still shows what no
    // longer holds when Post is clicked.
    auto w = openRegister(code);
    if (c.then == Then::PostedElsewhere) post(1, code);
    if (c.then == Then::DeletedElsewhere) {
        const auto seed = seeding();
        db().exec(QStringLiteral("DELETE FROM tbInvRRDetails"));
        db().exec(QStringLiteral("DELETE FROM tbInvRRHeader"));
    }
    // Taken after the change made elsewhere, so the later comparison covers only what the register
    // itself writes.
    const QString before = snapshot();
    ui.answer(c.then == Then::Declined ? ui::Answer::No : ui::Answer::Yes);
    // A return is posted without a question about printing, so a second answer is queued for a
    // posted purchase alone.
    if (c.then == Then::Posted && purchase) ui.answer(ui::Answer::No);   // no print
    w->cmdOptions[3]->click();
    // An empty lastMessage means nothing was said after the confirmation, which is how a declined
    // receipt and a posted return end.
    EXPECT_EQ(ui.last().text, *c.lastMessage ? QString::fromUtf8(c.lastMessage) : confirm);
    if (c.then == Then::Posted) {
        EXPECT_EQ(headerValue(1, QStringLiteral("Status")).toString(), QStringLiteral("P"));
        EXPECT_EQ(headerValue(1, QStringLiteral("EditCount")).toInt(), 1);
    } else {
        EXPECT_EQ(snapshot(), before);   // nothing written
    }
    // The list forgets a report that is posted or gone; a refusal or No keeps it.
    const bool gone = c.then == Then::Posted || c.then == Then::PostedElsewhere || c.then == Then::DeletedElsewhere;
    EXPECT_EQ(column(*w, frmAdvanceRRHeader::colDocNum), gone ? QStringList() : QStringList{QStringLiteral("INV-1")});
    const bool posted = c.then == Then::Posted || c.then == Then::PostedElsewhere;
    // Counts 1 when the report was posted by either side, never 2: a second posting would add
    // another card for the same record.
    EXPECT_EQ(count(QStringLiteral("tbInvStockCard"), QStringLiteral("RRecordNumber = 1")), posted ? 1 : 0);
    // The text is that of a purchase. A report posted elsewhere leaves no such line, because the
    // register did not post it.
    EXPECT_EQ(logLines(QStringLiteral("Click Post Purchase Recording.. RR# INV-1")), c.then == Then::Posted && purchase ? 1 : 0);
    EXPECT_DOUBLE_EQ(onHand(QStringLiteral("1001")), c.onHandAfter);
    testsupport::expectStockConsistent(db());
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, AdvancePostTest, ::testing::ValuesIn(kPostCases), [](const auto& info) { return std::string(info.param.name); });

// Both documents point at the same order line. Deleting the delivery must set it from X to U;
// deleting the return must leave it at X.
TEST_F(AdvanceRegisterTest, DeleteRemovesTheDocumentAndOpensTheOrderLinesOfADeliveryOnly)
{
    struct Case {
        QString code, reopened, log;
    };
    const Case cases[] = {
        {QStringLiteral("PU"), QStringLiteral("U"), QStringLiteral("Click Delete Purchase Recording.. RR# INV-1")},
        {QStringLiteral("RS"), QStringLiteral("X"), QStringLiteral("Click Delete Purchase Recording.. RR# INV-2")},
    };
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPODetails"), {{QStringLiteral("RecordNumber"), 50}, {QStringLiteral("ItemID"), QStringLiteral("1001")},
                                                     {QStringLiteral("Quantity"), 10}, {QStringLiteral("OrderStatus"), QStringLiteral("X")}});
    }
    Line l{"1001", 1, 1, 5, 5};
    // The sequence number is given by the database, so it is read back. The query needs no
    // condition because there is a single order line.
    l.poSequence = db().value(QStringLiteral("SELECT SequenceNumber FROM tbInvPODetails")).toLongLong();
    seedReport(1, {l});
    seedReport(2, {l}, QStringLiteral("RS"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        {
            const auto seed = seeding();
            // Closes the order line again, since the first pass has opened it and the second could
            // not show that it stays closed.
            db().exec(QStringLiteral("UPDATE tbInvPODetails SET OrderStatus = 'X'"));
        }
        auto w = openRegister(c.code);
        // No comes first and must keep the document; the same click with Yes then removes it.
        ui.answer(ui::Answer::No);
        w->cmdOptions[4]->click();
        EXPECT_EQ(count(QStringLiteral("tbInvRRHeader"), QStringLiteral("SummaryCode = :c"), {{QStringLiteral("c"), c.code}}), 1);
        ui.answer(ui::Answer::Yes);
        w->cmdOptions[4]->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("Are you sure you want to delete this record?"));
        EXPECT_EQ(count(QStringLiteral("tbInvRRHeader"), QStringLiteral("SummaryCode = :c"), {{QStringLiteral("c"), c.code}}), 0);
        EXPECT_EQ(db().value(QStringLiteral("SELECT OrderStatus FROM tbInvPODetails")).toString(), c.reopened);
        EXPECT_EQ(logLines(c.log), 1);
        EXPECT_TRUE(column(*w, frmAdvanceRRHeader::colDocNum).isEmpty());
    }
    // The lines must go with their headers, or they would be left without a document.
    EXPECT_EQ(count(QStringLiteral("tbInvRRDetails")), 0);
}

TEST_F(AdvanceRegisterTest, DeletingADocumentPostedMeanwhileDeletesNothing)
{
    seedReport(1, {{"1001", 2, 1, 10, 5}});
    auto w = openRegister(QStringLiteral("PU"));
    // Posted after the list was loaded, so the register has to look at the stored status again
    // when Delete is confirmed.
    post(1);
    ui.answer(ui::Answer::Yes);
    w->cmdOptions[4]->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("The selected RR has already been posted."));
    EXPECT_EQ(count(QStringLiteral("tbInvRRDetails")), 1);
    // The line says the command was clicked and confirmed, which it was.
    EXPECT_EQ(logLines(QStringLiteral("Click Delete Purchase Recording.. RR# INV-1")), 1);
    EXPECT_TRUE(column(*w, frmAdvanceRRHeader::colDocNum).isEmpty());
    testsupport::expectStockConsistent(db());
}

// Prints one document of each kind and reads the text back from an exported PDF, so the data is
// checked as well as the choice of template.
TEST_F(AdvanceRegisterTest, PrintShowsTheDocumentOnItsTemplate)
{
    struct Case {
        QString code, templateName, expectedText, log;
    };
    const Case cases[] = {
        {QStringLiteral("PU"), QStringLiteral("RRFormNew.rpt"), QStringLiteral("ACME MEDICAL"), QStringLiteral("Click Print Purchase Recording.. RR# INV-1")},
        {QStringLiteral("RS"), QStringLiteral("rptReturnByDocument.rpt"), QStringLiteral("INV-2"), QStringLiteral("Click Print Return to Supplier.. Doc# INV-2")},
    };
    seedReport(1, {{"1001", 2, 10, 140, 8}});
    seedReport(2, {{"1001", 1, 1, 5, 5}}, QStringLiteral("RS"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        auto w = openRegister(c.code);
        w->cmdOptions[2]->click();
        // Print leaves its report in this global. In the second pass it may still be set from the
        // first, so the template name below is what tells the two apart.
        ASSERT_TRUE(modInventory::gobjReport);
        EXPECT_TRUE(modInventory::gobjReport->path().endsWith(c.templateName));
        // One row for the document's single line; a join that repeats lines would give more.
        ASSERT_EQ(modInventory::gobjReport->rows().size(), 1);
        const QString pdf = tempDir.filePath(c.code + QStringLiteral(".pdf"));
        modInventory::gobjReport->exportPdf(pdf);
        EXPECT_TRUE(reporttest::pdfText(pdf).contains(c.expectedText));
        EXPECT_EQ(logLines(c.log), 1);
    }
    // Printing must neither ask nor report anything in either pass.
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

} // namespace

#include "AdvanceRegisterTest.moc"
