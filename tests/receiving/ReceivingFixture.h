#pragma once
// The receiving tests' hospital: three locations of the user (one a regulated-drug store) and one
// of another, a supplier, four items (one converting into another code, one in a kit), the five
// receiving types, two terms; helpers to write receiving reports directly, to open the entry
// window as the register does, and a recording stand-in for the window's line half.
#include "receiving/RRLineHalf.h"
#include "receiving/frmPurchaseRecording.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>
#include <ostream>

namespace receivingtest {

using namespace modInventory;

// Records every call of the line half; a test may give a call something to do.
class RecordingHalf : public receiving::RRLineHalf {
public:
    QStringList calls;
    std::function<void(frmPurchaseRecording&, bool&)> onProdCode;

    void ComputeNetAmount(frmPurchaseRecording&) override { calls << QStringLiteral("ComputeNetAmount"); }
    void computeGrossAmount(frmPurchaseRecording&) override { calls << QStringLiteral("computeGrossAmount"); }
    void getPOQuantities(frmPurchaseRecording&) override { calls << QStringLiteral("getPOQuantities"); }
    void txtProdCode_Validate(frmPurchaseRecording& w, bool& Cancel) override
    {
        calls << QStringLiteral("txtProdCode_Validate");
        if (onProdCode) onProdCode(w, Cancel);
    }
    void cmdOK_Click(frmPurchaseRecording&) override { calls << QStringLiteral("cmdOK_Click"); }
    void cmdPO_Click(frmPurchaseRecording&) override { calls << QStringLiteral("cmdPO_Click"); }
    void cmdSearchPO_Click(frmPurchaseRecording&) override { calls << QStringLiteral("cmdSearchPO_Click"); }
    void cmdSave_Click(frmPurchaseRecording&) override { calls << QStringLiteral("cmdSave_Click"); }
    void cmdSearch_Click(frmPurchaseRecording&) override { calls << QStringLiteral("cmdSearch_Click"); }
    void txtSupplierCode_Validate(frmPurchaseRecording&, bool&) override { calls << QStringLiteral("txtSupplierCode_Validate"); }
    void cmdReq_Click(frmPurchaseRecording&) override { calls << QStringLiteral("cmdReq_Click"); }
    void cmdPur_Click(frmPurchaseRecording&) override { calls << QStringLiteral("cmdPur_Click"); }
    void cmdRIV_Click(frmPurchaseRecording&) override { calls << QStringLiteral("cmdRIV_Click"); }

    int count(const QString& call) const { return int(calls.count(call)); }
};

class ReceivingTest : public testsupport::DbTest {
protected:
    RecordingHalf half;

    void SetUp() override
    {
        DbTest::SetUp();
        receiving::installLineHalf(&half);
        seedHospital(QString(), {{"VAT", 12}});
        loadHospitalInfo();
        const auto seed = seeding();
        location("1", "MAIN WAREHOUSE", 1, 0);
        location("2", "CENTRAL SUPPLY", 0, 1);
        location("19", "PHARMACY", 0, 1);
        location("5", "DIETARY", 1, 0);
        for (const char* l : {"1", "2", "19"}) insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", l}});
        insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "S1"}, {"SupplierName", "MEDISUPPLY INC."}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "S2"}, {"SupplierName", "OTHER TRADING"}, {"Status", "A"}});
        const struct {
            int id;
            const char* name;
            int needsPO, ep, isAuto;
        } types[] = {{1, "REGULAR PURCHASE", 1, 0, 1}, {2, "EMERGENCY PURCHASE", 1, 1, 1}, {3, "FREE GOODS", 0, 0, 0},
                     {4, "DONATION", 0, 0, 0}, {5, "CONSIGNMENT", 0, 0, 1}};
        for (const auto& t : types)
            insertRow(QStringLiteral("tbinvPUType"),
                      {{"PU_ID", t.id}, {"PU_Name", t.name}, {"Active", 1}, {"NeedsPO", t.needsPO}, {"isEP", t.ep}, {"IsAuto", t.isAuto}});
        insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", 1}, {"Terms", "30 DAYS"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", 2}, {"Terms", "CASH"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvKit"), {{"KitID", "K1"}, {"Kit", "SUTURE SET"}});
        insertRow(QStringLiteral("tbInvClassification"), {{"ItemClassificationID", "D1"}, {"ItemClassificationName", "DRUGS"}, {"ClassificationType", "D"}});
        item("100", "AMOXICILLIN", "500MG CAPSULE", 100, 12.5, 40, "D1");
        item("101", "PARACETAMOL", "500MG TABLET", 10, 1.25, 300);
        item("102", "GAUZE PAD", "4X4", 1, 3, 0);
        item("0045", "SUTURE", "3-0 SILK", 12, 45.5, 12);
        db().exec(QStringLiteral("UPDATE tbInvMaster SET KitID = 'K1' WHERE ItemID = '0045'"));
        // 101 converts into 102; 102 is carried at the warehouse and the central supply.
        db().exec(QStringLiteral("UPDATE tbInvent SET TransCode = '102' WHERE ItemID = '101'"));
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", "2"}, {"ItemID", "102"}, {"OnHand", 5}, {"ItemStatus", 0}});
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", "19"}, {"ItemID", "100"}, {"OnHand", 5}, {"ItemStatus", 0}});
        gstrInventoryTypes = QStringLiteral("A");
        gstrDefaultLocation = QStringLiteral("1");
        gdteServerDate = QDateTime(QDate::currentDate(), QTime(8, 0));
    }

    void TearDown() override
    {
        receiving::installLineHalf(nullptr);
        DbTest::TearDown();
    }

    // The supplier lookup behind the supplier box answers with this supplier.
    void supplierLookupAnswers(const QString& code = QStringLiteral("S1"))
    {
        ui.onModal(QStringLiteral("frmLookup"), [code](QDialog*) {
            modInventory::gvarLookupResult = code;
            return int(QDialog::Accepted);
        });
    }

    void site(const QString& code)
    {
        gstrClientName = code;
        exec(QStringLiteral("UPDATE tbHospitalInfo SET ClientName = :c"), {{"c", code}});
    }

    void exec(const QString& sql, const db::Params& p = {})
    {
        const auto seed = seeding();
        db().exec(sql, p);
    }
    QVariant value(const QString& sql, const db::Params& p = {}) { return db().value(sql, p); }

    void location(const char* id, const char* name, int warehouse, int dispensing)
    {
        insertRow(QStringLiteral("tbInvLocation"),
                  {{"LocationID", id}, {"Location", name}, {"Status", "A"}, {"isWareHouse", warehouse}, {"isDispensingArea", dispensing}});
    }
    void item(const char* id, const char* name, const char* desc, int packing, double listCost, double onHand, const char* cls = nullptr)
    {
        QVariantMap m{{"ItemID", id}, {"ItemName", name}, {"ItemDesc", desc}, {"Packing", packing}, {"ListCost", listCost},
                      {"AverageCost", listCost}, {"ItemStatus", 0}};
        if (cls) m.insert(QStringLiteral("ItemClassificationID"), cls);
        insertRow(QStringLiteral("tbInvMaster"), m);
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", "1"}, {"ItemID", id}, {"OnHand", onHand}, {"ItemStatus", 0},
                                               {"Markup_In", 60}, {"Markup_Out", 5}, {"SellingPriceOut", listCost * 1.05}});
    }

    // A receiving report written directly; its lines by item, quantity, cost and extra columns.
    struct Line {
        QString item;
        double qty;
        double cost;
        QVariantMap more = {};
    };
    qint64 report(qint64 record, const QVariantMap& header, const QList<Line>& lines = {})
    {
        QVariantMap h{{"RecordNumber", record}, {"RRNumber", "New"}, {"LocationID", "1"}, {"SupplierID", "S1"},
                      {"TransDate", QDateTime(QDate(2026, 3, 2), QTime(10, 15))}, {"TransNum", QStringLiteral("INV-%1").arg(record)},
                      {"PONumber", ""}, {"SummaryCode", "PU"}, {"PU_ID", 3}, {"CorrectionEntry", 0}, {"TermsID", 1}};
        for (auto it = header.begin(); it != header.end(); ++it) h[it.key()] = it.value();
        insertRow(QStringLiteral("tbInvRRHeader"), h);
        for (const Line& l : lines) {
            QVariantMap d{{"RecordNumber", record}, {"ItemID", l.item}, {"Quantity", l.qty}, {"ListCost", l.cost}, {"Packing", 1},
                          {"NetCost", l.cost}, {"TotalNetCost", l.qty * l.cost}, {"VAT", 0}, {"Regular", 1}, {"FreeGoods", 0},
                          {"Donation", 0}};
            for (auto it = l.more.begin(); it != l.more.end(); ++it) d[it.key()] = it.value();
            insertRow(QStringLiteral("tbInvRRDetails"), d);
        }
        return record;
    }

    // The entry window as the register opens it, loaded (and shown unless asked not to).
    std::unique_ptr<frmPurchaseRecording> open(qint64 record = 0, bool load = true)
    {
        auto w = std::make_unique<frmPurchaseRecording>();
        w->setForPosting(record != 0);
        w->setRecordnumber(double(record));
        if (load) {
            if (!w->load()) return nullptr;
            w->show();
            QApplication::processEvents();
        }
        return w;
    }

    // A new report confirmed with a type (by its key) and a supplier.
    std::unique_ptr<frmPurchaseRecording> confirmedNew(int type, const QString& supplier = QStringLiteral("S1"))
    {
        auto w = open();
        w->cboTransType->setBoundText(QString::number(type));
        w->cmdConfirm->click();
        w->txtSupplierCode->setText(supplier);
        return w;
    }

    // A new report of manual receiving (items typed in) confirmed with a type (by its key) and a supplier.
    std::unique_ptr<frmPurchaseRecording> typedNew(int type, const QString& supplier = QStringLiteral("S1"))
    {
        auto w = open();
        w->cboTransType->setBoundText(QString::number(type));
        w->chkManual->setChecked(true);
        w->cmdConfirm->click();
        w->txtSupplierCode->setText(supplier);
        return w;
    }

    // Focus moved from one control to another as a user's Tab does, running the validations.
    static void leave(QWidget* from, QWidget* to)
    {
        from->setFocus();
        QApplication::processEvents();
        to->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }

    // A grid row shown in the entry boxes, as a double click on it shows it.
    static void showRow(frmPurchaseRecording& w, int row)
    {
        w.grdDetails->setRow(row);
        w.grdDetails_DblClick();
    }

    static void typeInto(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }
};

} // namespace receivingtest
