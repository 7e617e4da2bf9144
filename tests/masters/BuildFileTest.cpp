// The procurement plan's lists (procurement methods, sources of funding, sections) in their one
// modal window, and the section picker.
#include "MastersFixture.h"

#include "masters/buildfile/frmBuildFile.h"
#include "masters/buildfile/frmSectionLookUp.h"
#include "platform/ReportFiles.h"
#include "reporting/ReportServices.h"
#include "server/procs/masters/CodeTableProcs.h"

#include <QPushButton>
#include <QSet>
#include <mutex>
#include <thread>

using namespace masterstest;

namespace {

// Runs one set of checks over three code tables, each described by an entry of kLists: the type
// chosen in the window, the table, its name column, the flag that grants the right, the report
// file and the word used in messages. The fixture opens a window for an entry, inserts rows
// straight into its table and reads them back with SQL, so a save is judged by what was stored.
// Except for the section picker and the two-thread case, each test loops over the entries in one
// database, and what one round leaves in its table or in the shared flags is still there for the
// next.
struct ListKind {
    const char* type;
    const char* table;
    const char* name;
    // Points at the live flag, so a test can take the right away through the entry. The last two
    // lists share one flag.
    bool* right;
    const char* report;
    const char* record;
};

// The section picker's test takes the first entry as its table, so Sections must stay first.
const ListKind kLists[] = {
    {"Sections", "tbInvSection", "SectionName", &modInventory::isLocationTable, "rptSections.rpt", "section"},
    {"Procurement Methods", "tbInvProcurementMethods", "Method", &modInventory::isSystemSettings, "rptProcurementMethods.rpt", "procurement method"},
    {"Source of Fundings", "tbInvSourceOfFundings", "SourceName", &modInventory::isSystemSettings, "rptSourceOfFundings.rpt", "source of funding"},
};

class BuildFileTest : public MastersTest {
protected:
    std::unique_ptr<frmBuildFile> open(const ListKind& k)
    {
        // As the menu opens it: by name, the list chosen before the load.
        std::unique_ptr<QWidget> w(ui::windows::create(QStringLiteral("frmBuildFile")));
        // setProperty returns true only for a property the class declares, so this also catches a
        // misspelt name. EXPECT is used because gtest's ASSERT macros cannot stand in a function
        // that returns a value.
        EXPECT_TRUE(w->setProperty("BuildFileType", QLatin1String(k.type)));
        // Ownership leaves the QWidget pointer here and is taken up again, under the narrower
        // type, by the pointer returned.
        auto* f = qobject_cast<frmBuildFile*>(w.release());
        EXPECT_TRUE(f->load());
        return std::unique_ptr<frmBuildFile>(f);
    }
    // The flag is a QVariant so that a test can store NULL as well as 0 and 1; a default QVariant
    // gives the NULL.
    void row(const ListKind& k, int id, const QString& name, const QVariant& active)
    {
        insertRow(QLatin1String(k.table), {{"ID", id}, {QLatin1String(k.name), name}, {"isActive", active}});
    }
    QString nameOf(const ListKind& k, int id)
    {
        // Table and column names cannot be bound as parameters, so they are put into the text from
        // kLists; only the ID is bound.
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE ID = :id").arg(QLatin1String(k.name), QLatin1String(k.table)), {{"id", id}});
    }
    // Picks the row by the ID in column 0, starting below the heading row, and presses the edit
    // button. The row must be in the current listing: an inactive one is not found while the
    // active entries are shown, and the selection then stays where it was.
    static void editRow(frmBuildFile& w, const QString& id)
    {
        for (int r = 1; r < w.grdListing->Rows(); ++r)
            if (w.grdListing->TextMatrix(r, 0) == id) w.grdListing->setRow(r);
        w.cmdOptions_1->click();
    }
};

TEST_F(BuildFileTest, EachListInItsWindowSearchedFilteredAndOrdered)
{
    for (const ListKind& k : kLists) {
        SCOPED_TRACE(k.type);
        // Inserted out of ID order, so that 3 before 7 in the grid can only come from the
        // listing's own sorting.
        row(k, 7, QStringLiteral("BIDDING"), 1);
        row(k, 3, QStringLiteral("DIRECT"), 1);
        row(k, 5, QStringLiteral("OLD WAY"), 0);
        row(k, 6, QStringLiteral("NO FLAG"), QVariant());
        auto w = open(k);
        EXPECT_EQ(w->windowTitle(), QLatin1String(k.type));
        // Every column of the table, headed by its name; always in ID order: "Desc" and "Code"
        // only list again.
        EXPECT_EQ(headers(w->grdListing), (QStringList{"ID", QLatin1String(k.name), "isActive"}));
        EXPECT_TRUE(w->optSorting_1->isChecked());
        EXPECT_EQ(column(w->grdListing), (QStringList{"3", "7"}));
        EXPECT_EQ(column(w->grdListing, 2), (QStringList{"1", "1"}));
        w->optSorting_0->click();
        EXPECT_EQ(column(w->grdListing), (QStringList{"3", "7"}));
        w->chkActive->click();
        EXPECT_EQ(column(w->grdListing), (QStringList{"5", "6"}));   // 0 and NULL are inactive
        EXPECT_EQ(column(w->grdListing, 2), (QStringList{"0", ""}));
        w->chkActive->click();
        // The search text filters every listing while it stays in the box; it matches inside names.
        w->txtSearch->setText(QStringLiteral("IREC"));
        QTest::keyClick(w->txtSearch, Qt::Key_Return);
        EXPECT_EQ(column(w->grdListing), (QStringList{"3"}));
        w->cmdOptions_2->click();
        EXPECT_EQ(column(w->grdListing), (QStringList{"3"}));
        // With the box empty, REFRESH brings back both active rows, which shows that the filter is
        // read from the box at each listing.
        w->txtSearch->clear();
        w->cmdOptions_2->click();
        EXPECT_EQ(column(w->grdListing), (QStringList{"3", "7"}));
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(BuildFileTest, TheButtonsFollowTheRowsAtAPageChangeOnly)
{
    for (const ListKind& k : kLists) {
        SCOPED_TRACE(k.type);
        auto w = open(k);
        QPushButton* options[] = {w->cmdOptions_0, w->cmdOptions_1, w->cmdOptions_2, w->cmdOptions_3, w->cmdOptions_4};
        // The table is still empty: the grid is disabled at once, while the buttons keep their
        // initial state until a page change.
        EXPECT_FALSE(w->grdListing->isEnabled());
        for (QPushButton* b : options) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();   // as designed
        // NEW goes to the edit page and Cancel comes back; that page change is what sets the
        // buttons from the rows listed.
        w->cmdOptions_0->click();
        w->cmdCancel->click();
        EXPECT_TRUE(w->cmdOptions_0->isEnabled());
        EXPECT_FALSE(w->cmdOptions_1->isEnabled());
        EXPECT_FALSE(w->cmdOptions_2->isEnabled());   // REFRESH and PRINT follow the rows too
        EXPECT_FALSE(w->cmdOptions_3->isEnabled());
        EXPECT_FALSE(w->tabBuildFile->isTabEnabled(1));
        EXPECT_TRUE(w->cmdOptions_4->isEnabled());

        // A listing that stays on the list page changes the grid alone.
        row(k, 1, QStringLiteral("LISTED"), 1);
        // The row was added behind the window's back. The first click lists the inactive entries,
        // the second the active ones again, and that listing finds it.
        w->chkActive->click();
        w->chkActive->click();
        EXPECT_TRUE(w->grdListing->isEnabled());
        EXPECT_FALSE(w->cmdOptions_2->isEnabled());
        w->cmdOptions_0->click();
        w->cmdCancel->click();
        for (QPushButton* b : options) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        // Now the other way round: the inactive listing is empty and disables the grid, but
        // without a page change the buttons stay enabled.
        w->chkActive->click();
        EXPECT_FALSE(w->grdListing->isEnabled());
        for (QPushButton* b : options) EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(BuildFileTest, NewShowsTheNextIDAndEverySaveOfANewEntryAddsARow)
{
    for (const ListKind& k : kLists) {
        SCOPED_TRACE(k.type);
        auto first = open(k);
        first->cmdOptions_0->click();
        EXPECT_EQ(first->txtCode->text(), QStringLiteral("1"));   // an empty table starts at 1
        first->txtDescription->setText(QStringLiteral("PUBLIC BIDDING"));
        first->cmdSave->click();
        EXPECT_EQ(nameOf(k, 1), QStringLiteral("PUBLIC BIDDING"));

        // Two windows show the same next ID; saved in turn they give two rows.
        auto a = open(k);
        auto b = open(k);
        a->cmdOptions_0->click();
        b->cmdOptions_0->click();
        EXPECT_EQ(a->txtCode->text(), QStringLiteral("2"));
        EXPECT_EQ(b->txtCode->text(), QStringLiteral("2"));
        a->txtDescription->setText(QStringLiteral("SHOPPING"));
        b->txtDescription->setText(QStringLiteral("NEGOTIATED"));
        // The number shown is only a forecast, and the ID is settled at the save: SHOPPING takes
        // 2, so NEGOTIATED, whose box also said 2, is stored as 3.
        a->cmdSave->click();
        b->cmdSave->click();
        EXPECT_EQ(nameOf(k, 2), QStringLiteral("SHOPPING"));
        EXPECT_EQ(nameOf(k, 3), QStringLiteral("NEGOTIATED"));

        // NEW, Cancel, then the Edit tab: still a new entry, never ID 0.
        a->cmdOptions_0->click();
        a->cmdCancel->click();
        a->tabBuildFile->setCurrentIndex(1);
        // A CurrentID of 0 marks an entry not yet stored. The save must turn it into the next free
        // ID, here 4, and not write a row numbered 0.
        EXPECT_EQ(a->CurrentID(), 0);
        a->txtDescription->setText(QStringLiteral("DIRECT CONTRACTING"));
        a->cmdSave->click();
        EXPECT_EQ(nameOf(k, 4), QStringLiteral("DIRECT CONTRACTING"));
        EXPECT_EQ(count(QLatin1String(k.table), QStringLiteral("ID = 0")), 0);
        EXPECT_EQ(count(QLatin1String(k.table)), 4);

        // Editing keeps the ID.
        editRow(*a, QStringLiteral("2"));
        EXPECT_EQ(a->txtDescription->text(), QStringLiteral("SHOPPING"));
        a->txtDescription->setText(QStringLiteral("SMALL SHOPPING"));
        // The second status button stands for inactive, as the stored isActive = 0 below shows.
        a->optStatus_1->setChecked(true);
        a->cmdSave->click();
        EXPECT_EQ(nameOf(k, 2), QStringLiteral("SMALL SHOPPING"));
        EXPECT_EQ(count(QLatin1String(k.table), QStringLiteral("ID = 2 AND isActive = 0")), 1);
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(BuildFileTest, ASaveOverAnotherWorkstationsChangeWritesNothingAndKeepsWhatWasTyped)
{
    for (const ListKind& k : kLists) {
        SCOPED_TRACE(k.type);
        // The messages are compared as a whole list further down, so those of the round before
        // must go first.
        ui.clear();
        row(k, 2, QStringLiteral("SHOPPING"), 1);
        auto a = open(k);
        auto b = open(k);
        // Both windows read the row before either saves, so b holds the old SHOPPING when a's save
        // changes it.
        editRow(*a, QStringLiteral("2"));
        editRow(*b, QStringLiteral("2"));
        a->txtDescription->setText(QStringLiteral("SMALL SHOPPING"));
        a->cmdSave->click();
        b->txtDescription->setText(QStringLiteral("LARGE SHOPPING"));
        b->cmdSave->click();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("This %1 was changed on another workstation. Nothing was saved; open it again to "
                                                         "see the change.")
                                              .arg(QLatin1String(k.record))});
        EXPECT_EQ(nameOf(k, 2), QStringLiteral("SMALL SHOPPING"));
        EXPECT_EQ(b->tabBuildFile->currentIndex(), 1);
        EXPECT_EQ(b->txtDescription->text(), QStringLiteral("LARGE SHOPPING"));

        // Cancelling and editing again reads the row afresh, so b now starts from SMALL SHOPPING
        // and its save is accepted. The message count stays at 1, the earlier refusal.
        b->cmdCancel->click();
        editRow(*b, QStringLiteral("2"));
        EXPECT_EQ(b->txtDescription->text(), QStringLiteral("SMALL SHOPPING"));
        b->txtDescription->setText(QStringLiteral("LARGE SHOPPING"));
        b->cmdSave->click();
        EXPECT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(nameOf(k, 2), QStringLiteral("LARGE SHOPPING"));
    }
}

TEST_F(BuildFileTest, ClosingOverTypedWorkAsksSaveChanges)
{
    for (const ListKind& k : kLists) {
        SCOPED_TRACE(k.type);
        row(k, 2, QStringLiteral("SHOPPING"), 1);
        // The helper is given four things: how to open the window on a row, how to type into it
        // (returning the box typed in), how to read the stored name, and the text typed.
        expectClosingAsksOverTypedWork(
            [&] {
                auto w = open(k);
                editRow(*w, QStringLiteral("2"));
                return std::unique_ptr<QWidget>(std::move(w));
            },
            [](QWidget* window) {
                // The cast holds because the opener above made a frmBuildFile and only widened its
                // pointer.
                auto* w = static_cast<frmBuildFile*>(window);
                w->txtDescription->setText(QStringLiteral("TYPED SHOPPING"));
                return static_cast<QWidget*>(w->txtDescription);
            },
            [&] { return nameOf(k, 2); }, QStringLiteral("TYPED SHOPPING"));
    }
}

TEST_F(BuildFileTest, RefusalsAndRights)
{
    for (const ListKind& k : kLists) {
        SCOPED_TRACE(k.type);
        ui.clear();
        auto w = open(k);
        w->cmdOptions_0->click();
        // Blanks alone count as no description.
        w->txtDescription->setText(QStringLiteral("  "));
        w->cmdSave->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("Description is required."));
        EXPECT_EQ(ui.last().icon, ui::Icon::Critical);
        EXPECT_EQ(count(QLatin1String(k.table)), 0);
        w->cmdCancel->click();

        row(k, 1, QStringLiteral("KEPT"), 1);
        // All rights are granted before the one is taken away, so the refusal can only come from
        // the list's own flag.
        grantAll(true);
        *k.right = false;
        auto r = open(k);
        EXPECT_FALSE(r->cmdOptions_0->isEnabled());
        editRow(*r, QStringLiteral("1"));
        EXPECT_FALSE(r->fraEdit->isEnabled());
        EXPECT_FALSE(r->cmdSave->isEnabled());
        r->txtDescription->setText(QStringLiteral("CHANGED"));
        // click() does nothing on a disabled button, so the handler is called by name. This shows
        // that the save checks the right itself and does not lean on the disabled controls.
        QMetaObject::invokeMethod(r.get(), "cmdSave_Click");
        EXPECT_EQ(ui.last().text, QStringLiteral("Access denied."));
        EXPECT_EQ(nameOf(k, 1), QStringLiteral("KEPT"));
        // The flags are globals that outlive the window; the next round needs them granted again
        // to add its entry.
        grantAll(true);
    }
    // A list the window does not keep: the window does not open.
    std::unique_ptr<QWidget> w(ui::windows::create(QStringLiteral("frmBuildFile")));
    w->setProperty("BuildFileType", QStringLiteral("Suppliers"));
    EXPECT_FALSE(ui::Window::of(w.get())->load());
    EXPECT_EQ(ui.last().title, QStringLiteral("Application Error"));
}

TEST_F(BuildFileTest, PrintShowsTheListingInTheModalViewer)
{
    std::shared_ptr<report::Report> shown;
    ui.onModal(QStringLiteral("frmReportViewerModal"), [&](QDialog*) {
        // Takes a share of the report while the viewer is up, so it can still be exported after
        // the viewer has closed.
        shown = modInventory::gobjReport;
        return 0;
    });
    for (const ListKind& k : kLists) {
        SCOPED_TRACE(k.type);
        row(k, 2, QStringLiteral("COMPETITIVE BIDDING"), 1);
        row(k, 4, QStringLiteral("RETIRED WAY"), 0);
        auto w = open(k);
        // Without this, the report of the round before would pass the check below even if no
        // viewer came up.
        shown.reset();
        w->cmdOptions_3->click();
        ASSERT_TRUE(shown) << ui.last().text.toStdString();
        EXPECT_TRUE(shown->path().endsWith(QLatin1String(k.report), Qt::CaseInsensitive));
        const QString pdf = tempDir.filePath(QStringLiteral("list.pdf"));
        shown->exportPdf(pdf);
        const QString text = reporttest::pdfText(pdf);
        EXPECT_TRUE(text.contains(QStringLiteral("COMPETITIVE BIDDING"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Active entries")));
        EXPECT_FALSE(text.contains(QStringLiteral("RETIRED WAY")));
    }
    // One viewer for each of the three lists.
    EXPECT_EQ(ui.modalsShown().count(QStringLiteral("frmReportViewerModal")), 3);
}

TEST_F(BuildFileTest, TheSectionPickerLooksUpAnIDOrLetsTheUserChoose)
{
    const ListKind& s = kLists[0];
    row(s, 12, QStringLiteral("PEDIATRICS"), 1);
    row(s, 4, QStringLiteral("PHARMACY"), 1);
    row(s, 9, QStringLiteral("PATHOLOGY"), 0);
    // The name begins with the digits of another section's ID, so that a search for 12 tells the
    // lookup by ID from the search by name.
    row(s, 2, QStringLiteral("12TH FLOOR"), 1);

    frmSectionLookUp p;
    struct Case { const char* search; bool found; const char* id; const char* name; };
    const Case cases[] = {
        {"12", true, "12", "PEDIATRICS"},
        {"9 ", true, "9", "PATHOLOGY"},     // inactive, still found by its ID
        {"7.5", false, "", ""},
        {"PHARMACY", false, "", ""},
        {"", false, "", ""},
    };
    for (const Case& t : cases) {
        p.strSearch = QLatin1String(t.search);
        // Only a whole number that is an existing ID is found, blanks around it aside; a name is
        // not. A failed lookup also empties the result: 7.5 follows the hit on 9 and must not
        // leave PATHOLOGY behind.
        EXPECT_EQ(p.preSearch(), t.found) << t.search;
        EXPECT_EQ(p.SectionID, QLatin1String(t.id));
        EXPECT_EQ(p.SectionName, QLatin1String(t.name));
    }

    // Shown: the active sections whose name begins with the text or whose ID is its number.
    // A narrow blank column, then the section's columns.
    p.strSearch = QStringLiteral("12");
    ASSERT_TRUE(p.load());
    EXPECT_EQ(headers(p.fgGrid), (QStringList{"", "ID", "Section Name", "isActive"}));
    // The text 12 finds section 2 by its name and section 12 by its ID. The order is by name, as
    // the next search confirms: PEDIATRICS (12) comes before PHARMACY (4), and PATHOLOGY is left
    // out as inactive.
    EXPECT_EQ(column(p.fgGrid, 2), (QStringList{"12TH FLOOR", "PEDIATRICS"}));
    EXPECT_EQ(column(p.fgGrid, 3), (QStringList{"1", "1"}));
    p.txtSearch->setText(QStringLiteral("P"));
    p.cmdSearch->click();
    EXPECT_EQ(column(p.fgGrid, 2), (QStringList{"PEDIATRICS", "PHARMACY"}));
    // Row 0 is the heading, so row 2 is the second section, PHARMACY.
    p.fgGrid->setRow(2);
    p.cmdOptions_1->click();
    EXPECT_TRUE(p.isOK);
    EXPECT_EQ(p.SectionID, QStringLiteral("4"));
    EXPECT_EQ(p.SectionName, QStringLiteral("PHARMACY"));

    // Select on an empty list chooses no section.
    frmSectionLookUp empty;
    empty.strSearch = QStringLiteral("ZZZ");
    ASSERT_TRUE(empty.load());
    EXPECT_EQ(headers(empty.fgGrid), (QStringList{"", "ID", "Section Name", "isActive"}));
    empty.cmdOptions_1->click();
    // isOK says only that Select was pressed; a caller must look at SectionID to know whether a
    // section was chosen.
    EXPECT_TRUE(empty.isOK);
    EXPECT_TRUE(empty.SectionID.isEmpty());
    EXPECT_TRUE(empty.SectionName.isEmpty());
}

TEST_F(BuildFileTest, TwoWorkstationsSavingNewEntriesAtOnceGetTwoIDs)
{
    const db::ConnectionInfo info = testsupport::currentDatabaseInfo();
    const BuildFileSpec* table = buildFileSpec(QStringLiteral("Procurement Methods"));
    QList<qint64> ids;
    QStringList failures;
    std::mutex mutex;
    // Each thread opens its own connection, as a separate workstation would, so the two meet only
    // in the database. An exception must not leave a thread's function, which would end the
    // program, so it is kept as text and reported after the join.
    auto workstation = [&](int which) {
        try {
            db::Connection c(info);
            c.open();
            for (int i = 0; i < 10; ++i) {
                db::Transaction t(c);
                // The ID 0 asks for a new entry; the return value is the ID it was given.
                const qint64 id = sp_Inv_SaveBuildFile(c, *table, 0, QStringLiteral("METHOD %1-%2").arg(which).arg(i), true);
                t.commit();
                // Taken only after the commit, so the lock guards the shared list without making
                // the saves wait for each other.
                const std::lock_guard<std::mutex> lock(mutex);
                ids << id;
            }
        } catch (const std::exception& e) {
            const std::lock_guard<std::mutex> lock(mutex);
            failures << QString::fromLocal8Bit(e.what());
        }
    };
    std::thread a(workstation, 1);
    std::thread b(workstation, 2);
    a.join();
    b.join();
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    // Two threads of ten saves give 20 IDs. A set drops duplicates, so one ID handed out twice
    // would leave 19.
    EXPECT_EQ(QSet<qint64>(ids.begin(), ids.end()).size(), 20);
    EXPECT_EQ(count(QStringLiteral("tbInvProcurementMethods")), 20);
}

} // namespace
