#pragma once
// The purchase-order tests' hospital: the requisition tests' locations, items and employees, two
// suppliers (one VAT-registered), terms, and helpers to seed orders, to build an order as the
// entry window hands it to the save, to snapshot the order tables and to open the entry window.
#include "PurchasingFixture.h"
#include "purchasing/POSave.h"
#include "purchasing/frmPODetails.h"
#include "ui/Window.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include "startup/modInventory.h"

namespace purchasingtest {

class POTest : public RequisitionTest {
protected:
    void SetUp() override
    {
        RequisitionTest::SetUp();
        const auto seed = seeding();
        supplier("S01", "MEDISUPPLY INC.", 2);
        supplier("S02", "PHARMA TRADING", 0, true);
        insertRow(QStringLiteral("tbInvTerms"), {{"TermsID", 2}, {"Terms", "30 DAYS"}, {"Status", "A"}});
        for (const char* id : {"100", "101", "102", "103"})
            exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = 'S01' WHERE ItemID = :i"), {{"i", id}});
        // The order locations: the store and the warehouse order, the pharmacy does not.
        exec(QStringLiteral("UPDATE tbInvLocation SET AllowOrder = 1 WHERE LocationID IN ('1', '2')"));
        modInventory::gstrUserID = QStringLiteral("TESTER");
    }

    void TearDown() override
    {
        modInventory::isPOEntered = false;
        RequisitionTest::TearDown();
    }

    void supplier(const char* id, const char* name, int terms, bool vat = false)
    {
        insertRow(QStringLiteral("tbInvSupplier"),
                  {{"SupplierID", id}, {"SupplierName", name}, {"Status", "A"}, {"TermsID", terms}, {"isVAT", vat ? 1 : 0}});
    }

    struct POLineSeed {
        QString item;
        double qty;
        double cost;
        QString status = QStringLiteral("U");
        double backOrder = 0;
    };
    // An order written directly: record and number alike.
    void order(int record, const QString& status, const QList<POLineSeed>& lines, const QVariantMap& more = {})
    {
        const auto seed = seeding();
        QVariantMap h{{"RecordNumber", record}, {"PONumber", QString::number(record)}, {"OrderDate", QDate::currentDate()},
                      {"SupplierID", "S01"}, {"LocationID", "1"}, {"OrderStatus", status}, {"isPosted", 0}, {"TermsID", 2},
                      {"Requisitioner", "EMP01"}, {"Remarks", "FOR STOCK"}, {"TotalCost", 0}, {"EditCount", 0}};
        h.insert(more);
        insertRow(QStringLiteral("tbInvPOHeader"), h);
        for (const POLineSeed& l : lines)
            insertRow(QStringLiteral("tbInvPODetails"),
                      {{"RecordNumber", record}, {"PONumber", QString::number(record)}, {"ItemID", l.item}, {"LocationID", "1"},
                       {"Quantity", l.qty}, {"Packing", 1}, {"UnitOfMeasureID", 1}, {"UnitCost", l.cost}, {"TotalCost", l.qty * l.cost},
                       {"Discount", 0}, {"AddDiscount", 0}, {"NetAmount", l.qty * l.cost}, {"OrderStatus", l.status},
                       {"BackOrder", l.backOrder}, {"Free", 0}});
    }

    // An order as the entry window hands it to the save: supplier S01 at the main warehouse.
    static poentry::POOrder newOrder(const QList<std::pair<QString, double>>& lines = {{"100", 2}, {"101", 5}})
    {
        poentry::POOrder o;
        o.Header.SupplierID = QStringLiteral("S01");
        o.Header.LocationID = QStringLiteral("1");
        o.Header.OrderDate = QDate::currentDate().startOfDay();
        o.Header.TermsID = 2;
        o.Header.UserID = o.Header.EmployeeID = QStringLiteral("TESTER");
        o.Header.Remarks = QStringLiteral("DOCTOR'S ORDER 100%");
        for (const auto& [item, units] : lines) {
            poentry::POLine l;
            l.ItemID = item;
            l.Units = units;
            l.Packing = 1;
            l.UnitCost = Currency::fromString(QStringLiteral("12.5"));
            l.Total = l.UnitCost * units;
            l.Net = l.Total;
            o.Lines << l;
        }
        return o;
    }

    // Runs a save in a transaction of its own, committed when nothing refused it.
    poentry::POSaveResult save(const poentry::POOrder& o, db::Connection* c = nullptr)
    {
        db::Connection& conn = c ? *c : db();
        db::Transaction t(conn);
        const auto r = poentry::savePurchaseOrder(conn, o);
        if (r.saved()) t.commit();
        return r;
    }

    // The rows of the tables an order's save writes, for comparisons before and after.
    QStringList orderTables()
    {
        QStringList out;
        for (const char* sql : {"SELECT RecordNumber, PONumber, OrderStatus, EditCount, SupplierID, TotalCost FROM tbInvPOHeader ORDER BY RecordNumber",
                                "SELECT RecordNumber, PONumber, ItemID, Quantity, NetAmount, OrderStatus, RePONumber FROM tbInvPODetails "
                                "ORDER BY RecordNumber, ItemID",
                                "SELECT PORecordNumber, ItemID, Quantity, Amount FROM tbInvPOFree ORDER BY PORecordNumber, ItemID"})
            for (const db::Row& r : db().rows(QLatin1String(sql))) {
                QStringList values;
                for (const QVariant& v : r.values()) values << v.toString();
                out << values.join(QLatin1Char('|'));
            }
        return out;
    }

    // The supplier typed and looked up with Enter: with lines by hand through the code lookup,
    // which the clerk answers with the code.
    void chooseSupplier(frmPODetails& w, const QString& code)
    {
        if (w.IsManualPO())
            ui.onModal(QStringLiteral("frmLookup"), [code](QDialog*) {
                modInventory::gvarLookupResult = code;
                return int(QDialog::Accepted);
            });
        w.txtSupplierCode->setFocus();
        w.txtSupplierCode->setText(code);
        QTest::keyClick(w.txtSupplierCode, Qt::Key_Return);
    }

    // The entry window as the register opens it, loaded and shown.
    // A cell of the order's lines typed as a clerk types it: the cell chosen, its text replaced
    // (an empty text deletes it); `enter` commits it as Enter does.
    static void type(frmPODetails& w, int row, int col, const QString& text)
    {
        w.geList->setCurrentRow(row);
        w.geList->setCurrentCol(col);
        w.geList->SetFocus();
        ASSERT_FALSE(w.geList->editor()->isReadOnly()) << "column " << col;
        w.geList->editor()->selectAll();
        if (text.isEmpty()) QTest::keyClick(w.geList->editor(), Qt::Key_Delete);
        else QTest::keyClicks(w.geList->editor(), text);
    }
    static void enter(frmPODetails& w) { QTest::keyClick(w.geList->editor(), Qt::Key_Return); }
    static void typeCell(frmPODetails& w, int row, int col, const QString& text)
    {
        type(w, row, col, text);
        enter(w);
    }
    // A line keyed in by hand: ADD ITEM, the code with Enter, the units with Enter.
    static void keyLine(frmPODetails& w, const QString& code, const QString& units)
    {
        w.cmdAdd->click();
        const int row = w.geList->Row();
        typeCell(w, row, frmPODetails::ColCode, code);
        typeCell(w, row, frmPODetails::ColUnits, units);
    }
    static QString cell(frmPODetails& w, int row, int col) { return w.geList->TextMatrix(row, col); }

    std::unique_ptr<frmPODetails> openPO(int record = 0, const QString& status = QStringLiteral("U"), bool rePO = false)
    {
        auto w = std::make_unique<frmPODetails>();
        w->setRecordnumber(record);
        w->setOrderStatus(status);
        w->setRePO(rePO);
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
};

// A stand-in for the requisition picker of the register: a test's handler of its showing puts
// lines into the for-order collection and sets its values, as the real one does.
class RequisitionPicker : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString RIVNumber MEMBER RIVNumber)
    Q_PROPERTY(bool TheresEntry MEMBER TheresEntry)
    Q_PROPERTY(int Recordnumber MEMBER Recordnumber)
    Q_PROPERTY(QString SupplierID MEMBER SupplierID)
public:
    RequisitionPicker() { setObjectName(QStringLiteral("frmListRIV")); }
    QString RIVNumber;
    bool TheresEntry = false;
    int Recordnumber = 0;
    QString SupplierID;
};

} // namespace purchasingtest
