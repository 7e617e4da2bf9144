#pragma once
// The requisition tests' hospital: three locations of the user and one of another, four items
// with stock at the main warehouse, two units, three employees (one a supervisor), and helpers to
// seed requisitions, request orders and orders, and to open the two windows.
#include "login/modEncryption.h"
#include "purchasing/frmRIVDetails.h"
#include "records/Lookup.h"
#include "purchasing/frmRIVHeader.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "ui/GridEntry.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>

namespace purchasingtest {

using namespace modInventory;

// Every stored column of the rows the statements read (their ":r" bound to the record), as
// "column=value", but those every save rewrites (its count, the lines' sequence): what a document
// opened again and saved unchanged must keep.
inline QStringList storedColumns(db::Connection& c, std::initializer_list<const char*> statements, qint64 record)
{
    QStringList out;
    for (const char* sql : statements)
        for (const db::Row& r : c.rows(QLatin1String(sql), {{QStringLiteral("r"), record}}))
            for (int i = 0; i < r.count(); ++i) {
                const QString name = r.name(i).toLower();
                if (name == QLatin1String("editcount") || name == QLatin1String("sequencenumber")) continue;
                out << name + QLatin1Char('=') + r.text(r.name(i));
            }
    return out;
}

class RequisitionTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedHospital(QString(), {{"NumOfMonths", 3}, {"SSL", 1}, {"POMonthsToDeliver", 1}});
        const auto seed = seeding();
        location("1", "MAIN WAREHOUSE");
        location("2", "CENTRAL SUPPLY");
        location("19", "PHARMACY");
        location("5", "DIETARY");
        for (const char* l : {"1", "2", "19"}) insertRow(QStringLiteral("tbInvUserLocation"), {{"UserID", "TESTER"}, {"LocationID", l}});
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 1}, {"UnitOfMeasure", "BOX"}, {"Status", "A"}});
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{"UnitOfMeasureID", 2}, {"UnitOfMeasure", "PIECE"}, {"Status", "A"}});
        item("100", "AMOXICILLIN", "500MG CAPSULE", 100, 1, 12.5, 40);
        item("101", "PARACETAMOL", "500MG TABLET", 10, 2, 1.25, 300);
        item("102", "GAUZE PAD", "4X4", 0, 2, 3, 0);
        item("103", "COTTON BALLS", "100S", 1, 2, 45.5, 12);
        seedUser(QStringLiteral("TESTER"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Test"), QStringLiteral("User"));
        seedUser(QStringLiteral("EMP01"), QStringLiteral("pw"), QStringLiteral("4"), QStringLiteral("Juan"), QStringLiteral("Cruz"));
        seedUser(QStringLiteral("SUPV01"), QStringLiteral("secret"), QStringLiteral("15"), QStringLiteral("Ana"), QStringLiteral("Reyes"), true);
        db().exec(QStringLiteral("UPDATE PASSWORD.tbPasswordMain SET Right_Code2 = 'S' WHERE EmployeeId = 'SUPV01'"));
        gstrInventoryTypes = QStringLiteral("A");
        gstrDefaultLocation = QStringLiteral("1");
        gdteServerDate = QDateTime(QDate::currentDate(), QTime(8, 0));
        isRIVCreate = isRIVEdit = isRIVPost = isRIVDelete = true;
    }

    // A site and its profile flags, as the start would have read them.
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

    void location(const char* id, const char* name)
    {
        insertRow(QStringLiteral("tbInvLocation"), {{"LocationID", id}, {"Location", name}, {"Status", "A"}, {"isWareHouse", 0}});
    }
    void item(const char* id, const char* name, const char* desc, int packing, int uom, double listCost, double onHand,
              const char* locationId = "1")
    {
        insertRow(QStringLiteral("tbInvMaster"), {{"ItemID", id}, {"ItemName", name}, {"ItemDesc", desc}, {"Packing", packing},
                                                  {"UnitOfMeasureID", uom}, {"ListCost", listCost}, {"ItemStatus", 0}});
        insertRow(QStringLiteral("tbInvent"), {{"LocationID", locationId}, {"ItemID", id}, {"OnHand", onHand}, {"ItemStatus", 0}});
    }

    struct Line {
        QString item;
        double qty;
        double cost;
        QString doc = QString();
        QString target = QString();
    };
    // A requisition written directly: record and number alike.
    int requisition(int record, const QString& status, const QString& locationId, const QList<Line>& lines, const QVariantMap& more = {})
    {
        QVariantMap row{{"RecordNumber", record}, {"RIVNumber", QString::number(record)}, {"RIVDate", QDate::currentDate().addDays(-record)},
                        {"LocationID", locationId}, {"Purpose", "STOCK"}, {"Requisitioner", "EMP01"}, {"orderStatus", status}};
        row.insert(more);
        insertRow(QStringLiteral("tbInvRIVHeader"), row);
        for (const Line& l : lines) {
            QVariantMap d{{"RecordNumber", record}, {"ItemID", l.item}, {"Qty", l.qty}, {"UnitCost", l.cost}, {"Packing", 1}, {"UOM", 1},
                          {"LastDeliveryDate", "1900-01-01"}, {"bitGeneric", 0}};
            if (!l.doc.isEmpty()) {
                d.insert(QStringLiteral("DocNum"), l.doc);
                d.insert(QStringLiteral("TLocID"), l.target);
            }
            insertRow(QStringLiteral("tbInvRIVDetails"), d);
        }
        return record;
    }
    void requestOrder(const QString& doc, const QString& itemId, double qty, const QString& target = QStringLiteral("19"),
                      const QVariantMap& more = {})
    {
        QVariantMap row{{"DocumentNumber", doc}, {"ItemID", itemId}, {"LocationID", "1"}, {"TargetLocationID", target}, {"Qty", qty},
                        {"isPosted", 1}, {"ReqType", 0}, {"Remarks", "FOR THE WARD STOCK"}, {"TransDate", QDate::currentDate()}};
        row.insert(more);
        insertRow(QStringLiteral("tbInvRequestOrder"), row);
    }

    // The entry window as the register opens it, loaded and shown.
    std::unique_ptr<frmRIVDetails> openDetails(int record = 0, bool editable = true, bool show = true)
    {
        auto w = std::make_unique<frmRIVDetails>();
        w->setOptions(record == 0 ? 1 : 2);
        w->setRecordnumber(record);
        w->setLockLocation(record != 0);
        w->blnEditable = editable;
        EXPECT_TRUE(w->load());
        if (show) {
            w->show();
            QApplication::setActiveWindow(w.get());
            EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        }
        return w;
    }

    // The window active again after a modal window closed, as the desktop makes it.
    static void backTo(QWidget& w)
    {
        w.activateWindow();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w, 2000));
    }

    // Types into a cell of the grid as a user does: the cell entered, the text typed.
    static void type(frmRIVDetails& w, int row, int col, const QString& text)
    {
        w.geList->setCurrentRow(row);
        w.geList->setCurrentCol(col);
        w.geList->SetFocus();
        if (!w.geList->editor()->isReadOnly()) {
            w.geList->editor()->selectAll();
            if (text.isEmpty()) QTest::keyClick(w.geList->editor(), Qt::Key_Delete);
            else QTest::keyClicks(w.geList->editor(), text);
        }
    }
    static void enter(frmRIVDetails& w) { QTest::keyClick(w.geList->editor(), Qt::Key_Return); }
    static QToolButton* cellButton(frmRIVDetails& w) { return w.geList->findChild<QToolButton*>(QStringLiteral("cmdEntry")); }
    // Picks an item for a line through the cell's button: the code in the cell finds the only match.
    static void pick(frmRIVDetails& w, int row, const QString& itemId)
    {
        if (row >= w.geList->RowCount()) w.geList->setRowCount(row + 1);
        w.geList->setCurrentRow(row);
        w.geList->setCurrentCol(frmRIVDetails::colCode);
        w.geList->SetFocus();
        w.geList->setCellText(row, frmRIVDetails::colCode, itemId);
        w.geList->editor()->setText(itemId);
        cellButton(w)->click();
    }
    static void line(frmRIVDetails& w, int row, const QString& itemId, const QString& qty)
    {
        pick(w, row, itemId);
        type(w, row, frmRIVDetails::colQty, qty);
    }
    // The packing dialog (the item master's window, by name) answered with a new packing and
    // Apply; `seen` looks at the dialog first.
    void answerPacking(const QString& packing, const std::function<void(QDialog*)>& seen = {})
    {
        ui.onModal(QStringLiteral("frmChangePacking"), [packing, seen](QDialog* d) {
            QApplication::setActiveWindow(d);
            if (seen) seen(d);
            auto* box = d->findChild<QLineEdit*>(QStringLiteral("txtPacking"));
            box->setFocus();
            box->clear();
            QTest::keyClicks(box, packing);
            QTest::keyClick(box, Qt::Key_Return);
            d->findChild<QPushButton*>(QStringLiteral("cmdApply"))->click();
            return d->result();
        });
    }

    QString cellOf(const QString& table, const QString& column, const QString& where, const db::Params& p = {})
    {
        return db().value(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(db::checkedIdentifier(column), db::checkedIdentifier(table), where), p)
            .toString();
    }
};

// A stand-in for a window a later piece of work builds: registered under that name for one test,
// it declares the values its openers set and read, and runs a test's code when shown.
class StandIn : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString Recordnumber MEMBER Recordnumber)
    Q_PROPERTY(QString Location MEMBER Location)
    Q_PROPERTY(QString LocationID MEMBER LocationID)
    Q_PROPERTY(bool isPR MEMBER isPR)
    Q_PROPERTY(bool forPO MEMBER forPO)
    Q_PROPERTY(QString ReqType MEMBER ReqType)
    Q_PROPERTY(QString LocId MEMBER LocId)
public:
    QString Recordnumber, Location, LocationID, ReqType, LocId;
    bool isPR = false, forPO = false;
};

// Registers a stand-in under a name for the life of the object; the real registration (if any)
// comes back afterwards.
class StandInWindow {
public:
    StandInWindow(const QString& name, std::function<void(StandIn&)> onShow, testsupport::DbTest* test, ui::ScriptedUi& ui)
        : m_name(name), m_previous(ui::windows::take(name))
    {
        (void)test;
        ui::windows::add(name, [name] {
            auto* w = new StandIn;
            w->setObjectName(name);
            return static_cast<QWidget*>(w);
        });
        ui.onModal(name, [onShow](QDialog* d) {
            auto* s = static_cast<StandIn*>(d);
            onShow(*s);
            return int(QDialog::Accepted);
        });
    }
    ~StandInWindow()
    {
        ui::windows::take(m_name);
        if (m_previous) ui::windows::add(m_name, m_previous);
    }

private:
    QString m_name;
    ui::windows::Factory m_previous;
};

// The item picker as a clerk meets it, stood in for the real one while the object lives: opened,
// it takes the focus from the window below (as a modal window does), records the search it was
// given and chooses `choice` (nothing when empty).
class ItemPickerStandIn : public QDialog, public ui::Window, public records::ItemLookupWindow {
    Q_OBJECT
public:
    ItemPickerStandIn() : QDialog(nullptr), ui::Window(this)
    {
        setObjectName(QStringLiteral("frmItemLookup"));
        txtSearch = new QLineEdit(this);
    }
    void setActiveConnection(db::Connection&) override {}
    void setLocationName(const QString&) override {}
    void setLocationID(const QString&) override {}
    void setSearchString(const QString& text) override { txtSearch->setText(text); }
    QString SearchString() const override { return txtSearch->text(); }
    void setSupplierID(const QString&) override {}
    void setIsKit(bool) override {}
    bool blnExactMatch() const override { return false; }
    QLineEdit* txtSearch;
};

class ItemPicker {
public:
    ItemPicker(ui::ScriptedUi& ui, const QString& firstChoice)
        : choice(firstChoice), m_previous(ui::windows::take(QStringLiteral("frmItemLookup")))
    {
        ui::windows::add(QStringLiteral("frmItemLookup"), [] { return static_cast<QWidget*>(new ItemPickerStandIn); });
        ui.onModal(QStringLiteral("frmItemLookup"), [this](QDialog* d) {
            auto* picker = static_cast<ItemPickerStandIn*>(d);
            searches << picker->SearchString();
            QApplication::setActiveWindow(picker);
            picker->txtSearch->setFocus();
            modInventory::gvarLookupResult = choice;
            return int(choice.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
        });
    }
    ~ItemPicker()
    {
        ui::windows::take(QStringLiteral("frmItemLookup"));
        if (m_previous) ui::windows::add(QStringLiteral("frmItemLookup"), m_previous);
    }
    QString choice;
    QStringList searches;

private:
    ui::windows::Factory m_previous;
};

} // namespace purchasingtest
