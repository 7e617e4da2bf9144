/*
 * Builds the data and the window that the item master tests work on. SetUp prepares the base
 * fixture, sets the modInventory globals and inserts the code tables; a test then adds its own
 * rows with item() and stock() and calls open(). The search, edit and type helpers drive that
 * window through focus, key and click events, and listed() and cell() read back what the grid
 * shows and what the tables hold. Rows and globals that loading depends on have to be in place
 * before open().
 */
#pragma once
// The item master's tests: a small hospital of code tables, suppliers, locations and items, and
// the item master window opened and driven as a user drives it.
#include "masters/frmBuildProduct.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace itemmastertest {

// GoogleTest makes a fresh fixture object for each test, so SetUp runs again every time. The
// static helpers need only a window or a box; the others go through the fixture's database or its
// ui object.
class ItemMasterTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The rate of 12 is given twice, here as seed data and below in modInventory::VAT; change
        // both together.
        seedHospital(QString(), {{"VAT", 12}});
        modInventory::Company = QStringLiteral("Test Hospital");
        modInventory::Address1 = QStringLiteral("1 Test Street");
        modInventory::VAT = 12;
        modInventory::gdblInPatientRounding = 0.05;
        modInventory::gdblOutPatientRounding = 0.05;
        // The keeper of the master files may change everything.
        modInventory::isMaster = modInventory::isMasterIPM = modInventory::isMasterOPM = true;
        modInventory::isMasterLC = modInventory::isMasterAC = modInventory::isMasterPacking = true;
        seedCodes();
    }

    // The defaults in item() point at rows made here: supplier 4, classification 1 and unit 1.
    // Renumbering one of these means changing it there too.
    void seedCodes()
    {
        supplier("4", "MEDI SUPPLY");
        supplier("5", "PHARMA LINK");
        supplier("6", "MAKER LABS");
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 1}, {"UnitOfMeasure", "BOX"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 2}, {"UnitOfMeasure", "BOTTLE"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvGroupType"), {{"GroupCode", 7}, {"GroupDescription", "ANTIBIOTICS"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvClassification"),
                  {{"ItemClassificationID", "1"}, {"ItemClassificationName", "MEDICINES"}, {"Status", "A"}, {"ClassificationType", "D"}});
        insertRow(QStringLiteral("tbInvClassification"),
                  {{"ItemClassificationID", "2"}, {"ItemClassificationName", "MEDICAL SUPPLIES"}, {"Status", "A"}, {"ClassificationType", "N"}});
        // The one classification with Status I, so the data holds an inactive entry beside the two
        // active ones.
        insertRow(QStringLiteral("tbInvClassification"),
                  {{"ItemClassificationID", "3"}, {"ItemClassificationName", "OLD CLASS"}, {"Status", "I"}, {"ClassificationType", "N"}});
        insertRow(QStringLiteral("tbInvCategory"), {{"CategoryID", "1"}, {"Category", "ORAL"}, {"Active", "A"}});
        // Active is 1 here and A in the row above, so both forms of the flag are present.
        insertRow(QStringLiteral("tbInvCategory"), {{"CategoryID", "2"}, {"Category", "PARENTERAL"}, {"Active", "1"}});
        insertRow(QStringLiteral("tbInvSubClass"), {{"SubClassID", "1"}, {"SubClassDesc", "ANTI-INFECTIVES"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvAntibioticClass"), {{"AntibioticClassID", "1"}, {"AntibioticClass", "PENICILLINS"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvKit"), {{"KitID", "1"}, {"Kit", "DELIVERY KIT"}, {"Active", "A"}});
        insertRow(QStringLiteral("tbInvKit"), {{"KitID", "2"}, {"Kit", "SUTURE KIT"}, {"Active", "A"}});
        insertRow(QStringLiteral("tbInvPrescriptionInMaster"), {{"PrescriptionID", "1"}, {"Prescription", "RX ONLY"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbForGeneric"), {{"GenericID", "12"}, {"GenericName", "AMOXICILLIN"}, {"Status", "0"}});
        location("1", "MAIN WAREHOUSE");
        location("19", "PHARMACY");
    }

    void supplier(const QString& id, const QString& name)
    {
        insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", id}, {"SupplierName", name}, {"Status", "A"}});
    }
    void location(const QString& id, const QString& name, const QVariantMap& more = {})
    {
        QVariantMap row{{"LocationID", id}, {"Location", name}, {"Status", "A"}};
        // Inserting a map replaces the values of keys already present, so a caller passing Status
        // overrides the A above.
        row.insert(more);
        insertRow(QStringLiteral("tbInvLocation"), row);
    }
    // An item of the item master; a drug of MEDI SUPPLY, active, Medicare type PH, unless said.
    void item(const QString& id, const QString& name, const QVariantMap& more = {})
    {
        QVariantMap row{{"ItemID", id},
                        {"ItemName", name},
                        {"ItemDesc", QStringLiteral("500MG TABLET")},
                        {"SupplierID", "4"},
                        {"ItemClassificationID", "1"},
                        {"UnitOfMeasureID", 1},
                        {"Packing", 10},
                        {"MarkupIn", 20.0},
                        {"MarkupOut", 30.0},
                        {"ListCost", 100.0},
                        {"AverageCost", 90.0},
                        {"ItemStatus", 0},
                        {"MedicareType", "2"},
                        {"BrandName", ""},
                        {"OralInject", "X"}};
        // Values in more win over the defaults, key by key: SupplierID 5 replaces 4, and an empty
        // QVariant for ListCost replaces 100.0 instead of leaving it.
        for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
        insertRow(QStringLiteral("tbInvMaster"), row);
    }
    void stock(const QString& location, const QString& id, const QVariantMap& more = {})
    {
        // The prices agree with item()'s defaults: a list cost of 100 plus 20% gives 120, plus 30%
        // gives 130. They are fixed numbers, so a test that changes the cost or markup must pass
        // matching prices itself.
        QVariantMap row{{"LocationID", location}, {"ItemID", id}, {"Markup_In", 20.0}, {"Markup_Out", 30.0}, {"SellingPriceIn", 120.0},
                        {"SellingPriceOut", 130.0}, {"AverageCost", 90.0}, {"OnHand", 0.0}, {"ItemStatus", 0}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
        insertRow(QStringLiteral("tbInvent"), row);
    }

    // The window as the main window's command opens it.
    std::unique_ptr<frmBuildProduct> open()
    {
        auto w = std::make_unique<frmBuildProduct>();
        // A failed load marks the test as failed but does not stop it; the window is still shown
        // and returned.
        EXPECT_TRUE(w->load());
        w->show();
        // Focus checks and focus-driven handlers need an active window. The caller owns the
        // result, so the window lives as long as the test keeps the pointer.
        QApplication::setActiveWindow(w.get());
        return w;
    }
    // The codes listed, in order.
    static QStringList listed(const frmBuildProduct& w)
    {
        QStringList out;
        // Row 0 holds the captions, so reading starts at 1. Rows with no code are skipped, which
        // makes a grid holding just a blank row come out as an empty list.
        for (int r = 1; r < w.grdListing->Rows(); ++r)
            if (!w.grdListing->TextMatrix(r, 0).isEmpty()) out << w.grdListing->TextMatrix(r, 0);
        return out;
    }
    // Enter in the search box, as the user searches.
    static void search(frmBuildProduct& w, const QString& text)
    {
        w.txtSearch->setFocus();
        // The text is set in one go without key events, so handling tied to single keystrokes does
        // not run; a test of that must send the keys itself.
        w.txtSearch->setText(text);
        QTest::keyClick(w.txtSearch, Qt::Key_Return);
    }
    // The item opened on the detail tab from the list (EDIT on its row).
    static void edit(frmBuildProduct& w, const QString& code)
    {
        for (int r = 1; r < w.grdListing->Rows(); ++r)
            if (w.grdListing->TextMatrix(r, 0) == code) {
                // The row is made current before the click because the button takes no code of its
                // own. Returning right after it keeps the loop from reading the grid again and
                // skips the failure below.
                w.grdListing->setRow(r);
                w.cmdOptions[1]->click();
                return;
            }
        ADD_FAILURE() << "item " << code.toStdString() << " is not listed";
    }
    // Typed into a box and left with Tab, so the box's check runs.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        // QLineEdit::setText emits textChanged but not textEdited, and the old content is
        // replaced, not extended.
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Tab);
        QApplication::processEvents();
        // A lookup shown meanwhile took the activation; the window has it back, as on a desktop.
        QApplication::setActiveWindow(box->window());
        // Delivers the events of the reactivation now, so the next step of the test starts with
        // focus settled.
        QApplication::processEvents();
    }
    // The Price Increase Verification answered with one of its buttons (1, 2, 3), after `inspect`.
    void answerPrices(int option, std::function<void(QDialog*)> inspect = {})
    {
        // Registers the answer only, so call this before the action that opens the dialog. Both
        // arguments are captured by value because the handler runs after this method has returned.
        ui.onModal(QStringLiteral("frmPriceIncrease"), [option, inspect](QDialog* d) {
            if (inspect) inspect(d);
            // Option 1 updates all locations, 2 saves, and 3 or any other number cancels.
            const char* button = option == 1 ? "cmdUpdateAllLocation" : option == 2 ? "cmdSave" : "cmdCancel";
            d->findChild<QPushButton*>(QLatin1String(button))->click();
            return d->result();
        });
    }
    // A value of one row.
    QVariant cell(const QString& table, const QString& column, const QString& where, const db::Params& params = {})
    {
        // The condition goes into the statement as written, so varying values belong in params.
        // The three texts are filled in by one arg call, which leaves a percent sign followed by a
        // digit inside the condition alone.
        return db().value(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(db::checkedIdentifier(column), db::checkedIdentifier(table), where),
                          params);
    }
};

} // namespace itemmastertest
