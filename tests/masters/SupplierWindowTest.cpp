// The supplier window as a clerk drives it: the list, new and changed suppliers with their one
// log line, the two duplicate-name messages, the terms looked up and kept, the site's fields, and
// a failure at any step leaving nothing behind.
#include "MastersFixture.h"
#include "ui/KeyPress.h"
#include "AppError.h"

#include "masters/suppliers/frmBuildSupplier.h"
#include "records/clsSupplier.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>

using namespace masterstest;

namespace {

// Works the supplier window through its own controls and compares what it shows with what the
// database holds afterwards. A typical test seeds rows, opens the window, picks a supplier from
// the listing or starts a new one, types, saves, and then reads the stored columns, the log lines
// and the messages. Site name, switches and the access right must be set before open(), since the
// window is loaded there. Messages add up in the fixture's ui object until it is cleared, so a
// count covers everything since the last clear. Tab 1 is the detail, and still being on it after a
// save means the save was refused.
class SupplierWindowTest : public MastersTest {
protected:
    void supplier(const QString& id, const QString& name, const QVariantMap& more = {})
    {
        QVariantMap row{{"SupplierID", id}, {"SupplierName", name}, {"Status", "A"}, {"SupplierType", "R"}};
        // Inserted last so that the caller's values replace the defaults: {"Status", QVariant()}
        // stores a null status instead of "A".
        row.insert(more);
        insertRow(QStringLiteral("tbInvSupplier"), row);
    }
    void terms(int id, const QString& name, const QString& status)
    {
        insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", id}, {"Terms", name}, {"NoDays", id * 30}, {"Status", status}});
    }
    // The window is loaded but not shown here, so tests that depend on keyboard focus call
    // activate() on it first.
    static std::unique_ptr<frmBuildSupplier> open()
    {
        auto w = std::make_unique<frmBuildSupplier>();
        EXPECT_TRUE(w->load());
        return w;
    }
    // Selects the listing row whose first column holds the code, then presses the edit button. A
    // code that is not listed leaves the current row as it was and the click acts on that row, so
    // a supplier hidden by the status filter needs chkActive clicked first.
    static void edit(frmBuildSupplier& w, const QString& code)
    {
        for (int r = 1; r < w.grdListing->Rows(); ++r)
            if (w.grdListing->TextMatrix(r, 0) == code) w.grdListing->setRow(r);
        w.cmdOptions_1->click();
    }
    // The expression goes into the SQL text as it is, so it can join several columns or wrap one
    // in COALESCE; only the id is bound. A null column compares equal to QString(), just as an
    // empty one does.
    QString field(const QString& id, const QString& expression)
    {
        return scalar(QStringLiteral("SELECT %1 FROM tbInvSupplier WHERE SupplierID = :id").arg(expression), {{"id", id}});
    }
};

TEST_F(SupplierWindowTest, TheListMatchesNameOrCodeInTheChosenOrder)
{
    terms(1, QStringLiteral("CASH"), QStringLiteral("A"));
    supplier(QStringLiteral("9"), QStringLiteral("ZETA PHARMA"), {{"TermsID", 1}, {"SupplierType", "O"}, {"Address1", "MAIN ST"}});
    supplier(QStringLiteral("10"), QStringLiteral("ALPHA MEDICAL"), {{"SupplierType", "M"}});
    supplier(QStringLiteral("41"), QStringLiteral("BETA 9 SUPPLY"), {{"SupplierType", "X"}});
    supplier(QStringLiteral("7"), QStringLiteral("OLD TRADING"), {{"Status", "I"}});
    supplier(QStringLiteral("8"), QStringLiteral("NO STATUS CO"), {{"Status", QVariant()}});
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Build File (Supplier)"));
    EXPECT_EQ(headers(w->grdListing), (QStringList{"Code", "Supplier Name/Description", "Supplier Type", "Status", "Address1", "Address2",
                                                   "Address3", "Terms"}));
    // Name order is the default: ALPHA, BETA, ZETA. Supplier 7 is inactive and 8 has no status, so
    // neither is listed.
    EXPECT_EQ(column(w->grdListing), (QStringList{"10", "41", "9"}));
    // The stored letters M, X and O in name order; X, which has no caption of its own here, reads
    // as "Regular".
    EXPECT_EQ(column(w->grdListing, 2), (QStringList{"Miscellaneous", "Regular", "Outside"}));
    EXPECT_EQ(column(w->grdListing, 7), (QStringList{"", "", "CASH"}));
    // Codes sort as numbers: as text, 9 would come after 10 and 41.
    w->optSorting_0->click();
    EXPECT_EQ(column(w->grdListing), (QStringList{"9", "10", "41"}));
    w->optSorting_1->click();
    // 41 is found through its name, "BETA 9 SUPPLY", and 9 through its code.
    w->txtSearch->setText(QStringLiteral("9"));   // inside the code or the name
    QTest::keyClick(w->txtSearch, Qt::Key_Return);
    EXPECT_EQ(column(w->grdListing), (QStringList{"41", "9"}));
    w->cmdOptions_2->click();
    EXPECT_EQ(column(w->grdListing).size(), 3);
    w->chkActive->click();   // the inactive ones, with those that have no status
    EXPECT_EQ(column(w->grdListing), (QStringList{"8", "7"}));
    // The supplier without a status is filtered in with the inactive ones, yet its status column
    // reads "Active".
    EXPECT_EQ(column(w->grdListing, 3), (QStringList{"Active", "Inactive"}));
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

// A supplier whose every column holds a value of its own, opened at each site and switch that
// shows other fields, one address line changed and saved: every other column as stored.
TEST_F(SupplierWindowTest, ASaveWritesBackEveryColumnItDidNotChange)
{
    terms(5, QStringLiteral("150 DAYS"), QStringLiteral("A"));
    const struct {
        const char* name;
        const char* site;
        bool pdea;
    } cases[] = {{"no site", "", false}, {"switch 80", "", true}, {"WOTRA", "WOTRA", false}, {"KWZT", "KWZT", false}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modInventory::gstrClientName = QLatin1String(c.site);
        {
            const auto setup = seeding();
            // Removes the row for switch 80 left by the previous case, so that the setting of the
            // "switch 80" case does not carry over to WOTRA.
            db().exec(QStringLiteral("DELETE FROM tbInvSwitch"));
        }
        seedSwitch(QStringLiteral("80"), c.pdea ? 1 : 0);
        // Each case gets a supplier of its own, 1 to 4, so no case starts from a row that an
        // earlier save has touched.
        const QString id = QString::number(++n);
        // The numbers have more decimals than a rounded display would keep: 2.005, 9.1234 and
        // 0.000001 would come back changed if a save rewrote them from shortened text.
        supplier(id, QStringLiteral("STORED SUPPLIER %1").arg(id),
                 {{"Status", "I"},          {"SupplierType", "O"},      {"Address1", "1 MAIN ST"},     {"Address2", "SECOND FLOOR"},
                  {"Address3", "NORTH"},    {"TermsID", 5},             {"TelNum", "555-0100"},        {"FreeGoods", 1},
                  {"isVAT", 1},             {"ContactPerson", "ANA"},   {"SSL", 2.005},                {"POMonthsToDeliver", 9.1234},
                  {"DOHSupplierCode", "D7"}, {"TIN", "123-456"},        {"DTDay", 0.000001},           {"Remarks", "KEEP"},
                  {"PDEANum", "P-9"},       {"EditCount", 3}});
        const auto before = storedRow(QStringLiteral("tbInvSupplier"), QStringLiteral("SupplierID"), id);
        auto w = open();
        // The stored status is "I", so the supplier is listed only after switching to the inactive
        // ones.
        w->chkActive->click();
        edit(*w, id);
        // Stops the case if edit() opened another row; the comparison below would otherwise look
        // at a supplier that was never saved.
        ASSERT_EQ(w->txtCode->text(), id);
        w->txtAddress2->setText(QStringLiteral("THIRD FLOOR"));
        w->cmdSave->click();
        expectOnlyChanged(before, storedRow(QStringLiteral("tbInvSupplier"), QStringLiteral("SupplierID"), id), {QStringLiteral("Address2")});
    }
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
}

TEST_F(SupplierWindowTest, ASaveOverAnotherWorkstationsChangeWritesNothingAndKeepsWhatWasTyped)
{
    supplier(QStringLiteral("5"), QStringLiteral("MEDI SUPPLY"));
    auto w = open();
    edit(*w, QStringLiteral("5"));
    ASSERT_EQ(w->txtTelNum->text(), QString());

    // Another workstation saves the supplier's phone number meanwhile.
    const std::unique_ptr<db::Connection> workstation = testsupport::secondConnection();
    // The other workstation is played by the record class on a second connection, without a
    // window. It loads and updates the same supplier while the clerk's window still holds the
    // values from before.
    clsSupplier other;
    other.setActiveConnection(*workstation);
    ASSERT_TRUE(other.LoadSupplier(QStringLiteral("5")));
    other.TelNum = QStringLiteral("555-0101");
    ASSERT_TRUE(other.Update());

    // The clerk changes a different column from the other workstation. The save is still refused,
    // so the check covers the supplier as a whole and the two changes are not merged.
    w->txtContact->setText(QStringLiteral("ANA REYES"));
    w->cmdSave->click();
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.last().text,
              QStringLiteral("This supplier was changed on another workstation. Nothing was saved; open it again to see the change."));
    EXPECT_EQ(field(QStringLiteral("5"), QStringLiteral("TelNum")), QStringLiteral("555-0101"));
    EXPECT_EQ(field(QStringLiteral("5"), QStringLiteral("ContactPerson")), QString());
    // Zero also covers the other workstation's update: the record's own Update() leaves no such
    // line, while a successful save in the window does.
    EXPECT_EQ(logLines(QStringLiteral("Edited Supplier in Supplier Table. Supplier Name : MEDI SUPPLY")), 0);
    EXPECT_EQ(w->tabBuildFile->currentIndex(), 1);
    EXPECT_EQ(w->txtContact->text(), QStringLiteral("ANA REYES"));

    // Opened again it shows the number, and the clerk's save keeps it.
    w->cmdCancel->click();
    // Opening the supplier again reads the row afresh, which is what lets the next save through.
    edit(*w, QStringLiteral("5"));
    EXPECT_EQ(w->txtTelNum->text(), QStringLiteral("555-0101"));
    w->txtContact->setText(QStringLiteral("ANA REYES"));
    w->cmdSave->click();
    // Still the one message from the refused save, as ui was not cleared; the second save raised
    // none.
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(field(QStringLiteral("5"), QStringLiteral("TelNum")), QStringLiteral("555-0101"));
    EXPECT_EQ(field(QStringLiteral("5"), QStringLiteral("ContactPerson")), QStringLiteral("ANA REYES"));
    EXPECT_EQ(logLines(QStringLiteral("Edited Supplier in Supplier Table. Supplier Name : MEDI SUPPLY")), 1);

    // A supplier removed meanwhile is not made again under a new code.
    edit(*w, QStringLiteral("5"));
    {
        // The local variable hides the method of the same name from its own initializer onwards,
        // hence the call through this.
        const auto seeding = this->seeding();
        db().exec(QStringLiteral("DELETE FROM tbInvSupplier"));
    }
    w->cmdSave->click();
    EXPECT_EQ(ui.messages().size(), 2);
    EXPECT_EQ(ui.last().text,
              QStringLiteral("This supplier was changed on another workstation. Nothing was saved; open it again to see the change."));
    EXPECT_EQ(count(QStringLiteral("tbInvSupplier")), 0);
}

TEST_F(SupplierWindowTest, ANewSupplierGetsTheNextCodeAndItsAddedAndEditedLines)
{
    terms(2, QStringLiteral("30 DAYS"), QStringLiteral("A"));
    // The highest existing code is 5, so the new supplier is expected under 6.
    supplier(QStringLiteral("5"), QStringLiteral("EXISTING CO"));
    auto w = open();
    w->cmdOptions_0->click();
    EXPECT_EQ(w->txtCode->text(), QStringLiteral("New"));
    EXPECT_TRUE(w->optSupplierType_0->isChecked());
    // The trailing space is deliberate: the name is stored with it, while the log lines carry the
    // name without it. The TIN below loses its outer spaces before it is stored.
    w->txtDescription->setText(QStringLiteral("MEDI SUPPLY "));
    w->txtContact->setText(QStringLiteral("ANA REYES"));
    w->txtAddress1->setText(QStringLiteral("12 RIZAL AVE"));
    w->txtTermCode->setText(QStringLiteral("2"));
    w->txtTIN->setText(QStringLiteral(" 123-456 "));
    w->txtSSL->setText(QStringLiteral("2.5"));
    // Only the leading number is kept, so "3 months" is stored as 3.
    w->txtDelivery->setText(QStringLiteral("3 months"));
    w->optSupplierType_1->setChecked(true);
    w->chkFree->setChecked(true);
    w->chkVAT->setChecked(true);
    w->cmdSave->click();
    ASSERT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    // Joining with || gives null as soon as one part is null, so this one comparison also proves
    // that none of these columns was left unset.
    EXPECT_EQ(field(QStringLiteral("6"), QStringLiteral("SupplierName || '/' || SupplierType || '/' || TermsID || '/' || TIN || '/' || "
                                                       "FreeGoods || '/' || isVAT || '/' || Status")),
              QStringLiteral("MEDI SUPPLY /O/2/123-456/1/1/A"));
    EXPECT_EQ(db().value(QStringLiteral("SELECT SSL FROM tbInvSupplier WHERE SupplierID = '6'")).toDouble(), 2.5);
    EXPECT_EQ(db().value(QStringLiteral("SELECT POMonthsToDeliver FROM tbInvSupplier WHERE SupplierID = '6'")).toDouble(), 3.0);
    // A new supplier leaves the added line and then the edited one.
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 2);
    EXPECT_EQ(logLines(QStringLiteral("Added Supplier in Supplier Table. Supplier Name : MEDI SUPPLY")), 1);
    // The newest line is the edited one, which with the total of two puts the added line before
    // it.
    EXPECT_EQ(db().value(QStringLiteral("SELECT LogText FROM tbInvUserLog ORDER BY LogID DESC LIMIT 1")).toString(),
              QStringLiteral("Edited Supplier in Supplier Table. Supplier Name : MEDI SUPPLY"));

    // An edit writes its own line; a supplier may take another's name when it is not new.
    edit(*w, QStringLiteral("6"));
    EXPECT_EQ(w->txtTermCode->text(), QStringLiteral("2"));
    EXPECT_EQ(w->txtTermDesc->text(), QStringLiteral("30 DAYS"));
    EXPECT_TRUE(w->optSupplierType_1->isChecked());
    w->txtDescription->setText(QStringLiteral("EXISTING CO"));
    w->cmdSave->click();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    EXPECT_EQ(logLines(QStringLiteral("Edited Supplier in Supplier Table. Supplier Name : EXISTING CO")), 1);
    // Two lines from the new supplier and one from the edit.
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 3);
}

TEST_F(SupplierWindowTest, RefusalsWriteNothingAndKeepWhatWasTyped)
{
    supplier(QStringLiteral("1"), QStringLiteral("MEDI SUPPLY"));
    auto w = open();
    struct Case {
        const char* name;
        const char* months;
        const char* message;
        ui::Icon icon;
    };
    // The name is compared without its outer spaces, so " MEDI SUPPLY " is an exact duplicate.
    // "Medi Supply" differs only in case and gets the other duplicate message, and a name of
    // nothing but spaces counts as no name.
    const Case cases[] = {
        {" MEDI SUPPLY ", "", "Supplier Already Exists", ui::Icon::Information},
        {"Medi Supply", "", "Supplier was built already, Please check if the status is Active or Inactive...", ui::Icon::Critical},
        {"   ", "", "Invalid Supplier Name...", ui::Icon::Critical},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.message);
        ui.clear();
        w->cmdOptions_0->click();
        w->txtDescription->setText(QLatin1String(t.name));
        w->txtDelivery->setText(QLatin1String(t.months));
        w->cmdSave->click();
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.last().text, QLatin1String(t.message));
        EXPECT_EQ(ui.last().icon, t.icon);
        // The text stays exactly as typed, outer spaces included, although the check ignored them.
        EXPECT_EQ(w->txtDescription->text(), QLatin1String(t.name));
        // Leaves the refused detail, so that the next case starts from the list again.
        w->cmdCancel->click();
    }
    EXPECT_EQ(count(QStringLiteral("tbInvSupplier")), 1);
    EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 0);

    // Delivery time and buffer keep their leading number, a negative one too.
    ui.clear();
    w->cmdOptions_0->click();
    w->txtDescription->setText(QStringLiteral("NEW CO"));
    w->txtDelivery->setText(QStringLiteral("-2 months"));
    w->txtSSL->setText(QStringLiteral("-0.5"));
    w->cmdSave->click();
    EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    // The refused attempts used up no code: the first save that succeeds after supplier 1 gets 2.
    EXPECT_EQ(field(QStringLiteral("2"), QStringLiteral("POMonthsToDeliver")).toDouble(), -2.0);
    EXPECT_EQ(field(QStringLiteral("2"), QStringLiteral("SSL")).toDouble(), -0.5);
}

TEST_F(SupplierWindowTest, TermsAreLookedUpOnLeavingTheBoxAndRetiredTermsAreKept)
{
    terms(1, QStringLiteral("CASH"), QStringLiteral("A"));
    terms(2, QStringLiteral("30 DAYS"), QStringLiteral("A"));
    terms(3, QStringLiteral("90 DAYS"), QStringLiteral("I"));
    supplier(QStringLiteral("1"), QStringLiteral("OLD TERMS CO"), {{"TermsID", 3}});
    auto w = open();
    activate(w.get());

    // A supplier with retired terms opens with them and leaves the box freely.
    edit(*w, QStringLiteral("1"));
    EXPECT_EQ(w->txtTermCode->text(), QStringLiteral("3"));
    EXPECT_EQ(w->txtTermDesc->text(), QStringLiteral("90 DAYS"));
    // Terms 3 are inactive, yet leaving the box unchanged opens no lookup and the focus moves on.
    leave(w->txtTermCode, w->txtTIN);
    EXPECT_EQ(QApplication::focusWidget(), w->txtTIN);
    EXPECT_TRUE(ui.modalsShown().isEmpty());
    w->cmdSave->click();
    EXPECT_EQ(field(QStringLiteral("1"), QStringLiteral("TermsID")), QStringLiteral("3"));

    // An active code is taken at once; one the lookup does not find keeps the focus in the box.
    edit(*w, QStringLiteral("1"));
    w->txtTermCode->setText(QStringLiteral("2"));
    leave(w->txtTermCode, w->txtTIN);
    EXPECT_EQ(w->txtTermDesc->text(), QStringLiteral("30 DAYS"));
    // The answer for the lookup has to be registered before the box is left, because leaving it
    // with the unknown code 9 opens the dialog at once.
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) { return int(QDialog::Rejected); });
    w->txtTermCode->setText(QStringLiteral("9"));
    // The previous leave moved the focus to the TIN box; it must be back in the term box before it
    // can be left again.
    w->txtTermCode->setFocus();
    leave(w->txtTermCode, w->txtTIN);
    // Pending events are run first, so the focus is checked where it finally settles.
    QApplication::processEvents();
    EXPECT_EQ(w->focusWidget(), w->txtTermCode);
    EXPECT_EQ(ui.modalsShown().count(QStringLiteral("frmLookup")), 1);

    // "..." looks the terms up itself, listing every active term; a choice fills the boxes and the
    // focus moves on from the term box, as Tab would; closed without one, the focus is in the box.
    w->txtTermCode->setText(QStringLiteral("2"));
    w->txtTermCode->setFocus();
    ui::focusNextField(w->txtTermCode);
    QWidget* const afterTerms = w->focusWidget();
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog* d) {
        auto* grid = d->findChild<ui::FlexGrid*>(QStringLiteral("grdLookup"));
        EXPECT_EQ(MastersTest::column(grid, 0), (QStringList{"30 DAYS", "CASH"}));
        // Row 0 is the header and the list is in name order, so row 2 is CASH, code 1. The retired
        // "90 DAYS" is not offered.
        grid->setRow(2);
        d->findChild<QPushButton*>(QStringLiteral("cmdOptions_1"))->click();
        return int(QDialog::Accepted);
    });
    // The focus starts in an unrelated box, so that where it ends up can only come from the
    // button's handling.
    w->txtAddress1->setFocus();
    w->Command1->click();
    QApplication::processEvents();
    EXPECT_EQ(w->txtTermCode->text(), QStringLiteral("1"));
    EXPECT_EQ(w->txtTermDesc->text(), QStringLiteral("CASH"));
    EXPECT_EQ(w->focusWidget(), afterTerms);
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) { return int(QDialog::Rejected); });
    w->txtAddress1->setFocus();
    w->Command1->click();
    QApplication::processEvents();
    // Closing the lookup without a choice leaves the earlier choice, 1, in place.
    EXPECT_EQ(w->txtTermCode->text(), QStringLiteral("1"));
    EXPECT_EQ(w->focusWidget(), w->txtTermCode);
    // An emptied code is accepted: leaving the box clears the description and the save stores
    // null, which the COALESCE below turns into -1 to tell it from an empty text.
    w->txtTermCode->clear();
    leave(w->txtTermCode, w->txtTIN);
    EXPECT_TRUE(w->txtTermDesc->text().isEmpty());
    w->cmdSave->click();
    EXPECT_EQ(field(QStringLiteral("1"), QStringLiteral("COALESCE(TermsID, -1)")), QStringLiteral("-1"));
}

TEST_F(SupplierWindowTest, TheSitesFieldsAreShownLoadedAndSaved)
{
    supplier(QStringLiteral("1"), QStringLiteral("SITE CO"), {{"DTDay", 12}, {"PDEANum", "PD-1"}, {"Remarks", "OLD NOTE"}});
    struct Case { const char* site; bool pdea; const char* shown; };
    // Each setting shows exactly one of the three fields and hides the other two. The switch case
    // comes last, so switch 80 is not yet set while the two sites are tested.
    const Case cases[] = {{"KWZT", false, "frmCeilingDays"}, {"WOTRA", false, "txtRemarks"}, {"", true, "txtPDEA"}};
    for (const Case& t : cases) {
        SCOPED_TRACE(t.shown);
        modInventory::gstrClientName = QLatin1String(t.site);
        if (t.pdea) seedSwitch(QStringLiteral("80"), 1);
        auto w = open();
        // isHidden() is used rather than isVisible(), because the window itself is never shown
        // here and isVisible() would be false for its fields in any case.
        for (const char* name : {"frmCeilingDays", "txtRemarks", "txtPDEA"})
            EXPECT_EQ(!w->findChild<QWidget*>(QLatin1String(name))->isHidden(), QLatin1String(name) == QLatin1String(t.shown)) << name;
        edit(*w, QStringLiteral("1"));
        if (QLatin1String(t.shown) == QLatin1String("frmCeilingDays")) {
            EXPECT_EQ(w->txtDTdays->text(), QStringLiteral("12"));
            w->txtDTdays->setText(QStringLiteral("15 days"));
        } else if (QLatin1String(t.shown) == QLatin1String("txtRemarks")) {
            EXPECT_EQ(w->txtRemarks->text(), QStringLiteral("OLD NOTE"));
            w->txtRemarks->setText(QStringLiteral(" NEW NOTE "));
        } else {
            EXPECT_EQ(w->txtPDEA->text(), QStringLiteral("PD-1"));
            w->txtPDEA->setText(QStringLiteral("PD-2"));
        }
        w->cmdSave->click();
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.last().text.toStdString();
    }
    // The three passes saved the same row, and it is read only after the last. 15 and "NEW NOTE"
    // still being there shows that later saves, made where those fields are hidden, did not wipe
    // them.
    EXPECT_EQ(db().value(QStringLiteral("SELECT DTDay FROM tbInvSupplier")).toDouble(), 15.0);
    EXPECT_EQ(field(QStringLiteral("1"), QStringLiteral("Remarks || '/' || PDEANum")), QStringLiteral("NEW NOTE/PD-2"));
}

TEST_F(SupplierWindowTest, AFailureAtAnyStepLeavesNothingBehind)
{
    supplier(QStringLiteral("1"), QStringLiteral("MEDI SUPPLY"));
    struct Step { const char* table; const char* operation; bool existing; };
    // A new supplier fails first on its own insert and then on the log insert; an existing one
    // fails on its update and then on the log insert. In the log cases the supplier has already
    // been written, so that write must be undone too.
    const Step steps[] = {{"tbInvSupplier", "INSERT", false}, {"tbInvUserLog", "INSERT", false},
                          {"tbInvSupplier", "UPDATE", true}, {"tbInvUserLog", "INSERT", true}};
    auto w = open();
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.table) + " " + s.operation);
        ui.clear();
        // Set up before the save and gone at the end of the pass, so each pass fails only at its
        // own step.
        FailingWrite failing(db(), QLatin1String(s.table), QLatin1String(s.operation));
        if (s.existing) edit(*w, QStringLiteral("1"));
        else w->cmdOptions_0->click();
        w->txtDescription->setText(s.existing ? QStringLiteral("RENAMED") : QStringLiteral("NEW CO"));
        w->cmdSave->click();
        ASSERT_EQ(ui.messages().size(), 1);
        // The program's sentence, never what the engine said.
        EXPECT_TRUE(ui.last().text.contains(QLatin1String(DbError::kRefusedText))) << ui.last().text.toStdString();
        EXPECT_FALSE(ui.last().text.contains(QStringLiteral("injected failure"))) << ui.last().text.toStdString();
        EXPECT_EQ(w->tabBuildFile->currentIndex(), 1);
        EXPECT_EQ(count(QStringLiteral("tbInvSupplier")), 1);
        EXPECT_EQ(field(QStringLiteral("1"), QStringLiteral("SupplierName")), QStringLiteral("MEDI SUPPLY"));
        EXPECT_EQ(count(QStringLiteral("tbInvUserLog")), 0);
        // A transaction left open would also take in the work of the next pass.
        EXPECT_EQ(db().transactionDepth(), 0);
        w->cmdCancel->click();
    }
}

TEST_F(SupplierWindowTest, ClosingOverTypedWorkAsksSaveChanges)
{
    supplier(QStringLiteral("7"), QStringLiteral("ACME MEDICAL"), {{"ContactPerson", "ANA"}});
    // The shared check receives callbacks: one opens the supplier, one types a new contact and
    // returns the box typed into, and one reads the stored contact. The last reads from the
    // database, so it does not depend on the window still being open.
    expectClosingAsksOverTypedWork(
        [] {
            auto w = open();
            edit(*w, QStringLiteral("7"));
            return std::unique_ptr<QWidget>(std::move(w));
        },
        [](QWidget* window) {
            // The cast holds because the window comes from the callback above, which creates a
            // frmBuildSupplier.
            auto* w = static_cast<frmBuildSupplier*>(window);
            w->txtContact->setText(QStringLiteral("BEN CRUZ"));
            return static_cast<QWidget*>(w->txtContact);
        },
        [this] { return field(QStringLiteral("7"), QStringLiteral("ContactPerson")); }, QStringLiteral("BEN CRUZ"));
}

TEST_F(SupplierWindowTest, WithoutTheRightTheSupplierIsShownReadOnly)
{
    supplier(QStringLiteral("1"), QStringLiteral("MEDI SUPPLY"));
    // Taken away before the window is opened, since the buttons are checked as they stand right
    // after loading.
    modInventory::isSupplierTable = false;
    auto w = open();
    EXPECT_FALSE(w->cmdOptions_0->isEnabled());
    edit(*w, QStringLiteral("1"));
    EXPECT_FALSE(w->fraEdit->isEnabled());
    EXPECT_FALSE(w->cmdSave->isEnabled());
    // click() does nothing on a disabled button, so the handler is invoked by name to show that it
    // refuses by itself as well.
    QMetaObject::invokeMethod(w.get(), "cmdSave_Click");
    EXPECT_EQ(ui.last().text, QStringLiteral("Access denied."));
}

} // namespace

namespace {

// Enter on the focused terms "..." button presses it: the terms lookup opens.
TEST_F(SupplierWindowTest, EnterOnTheFocusedTermsButtonPressesIt)
{
    terms(1, QStringLiteral("CASH"), QStringLiteral("A"));
    terms(2, QStringLiteral("30 DAYS"), QStringLiteral("A"));
    supplier(QStringLiteral("1"), QStringLiteral("TERMS CO"), {{"TermsID", 1}});
    auto w = open();
    activate(w.get());
    edit(*w, QStringLiteral("1"));
    // The lookup is closed without a choice, as the test is only about its opening.
    ui.onModal(QStringLiteral("frmLookup"), [](QDialog*) { return int(QDialog::Rejected); });
    w->Command1->setFocus();
    // The key is sent straight to the button below, so this is what proves that it really had the
    // focus.
    ASSERT_EQ(QApplication::focusWidget(), w->Command1);
    QTest::keyClick(w->Command1, Qt::Key_Return);
    EXPECT_EQ(ui.modalsShown().count(QStringLiteral("frmLookup")), 1);
}

} // namespace
