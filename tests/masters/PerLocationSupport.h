#pragma once
// The hospital the tests of the item stock per location, child items and kits share: two
// locations of the user and one of another, suppliers, classifications, and helpers to seed items
// and stock rows, open the windows as the user sees them and type into their boxes.
#include "masters/frmBuildProductDept.h"
#include "startup/modInventory.h"
#include "support/Fixture.h"
#include "ui/FlexGrid.h"
#include "support/QStringPrinter.h"

#include <QApplication>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <ostream>

namespace perloc {

struct ItemSeed {
    ItemSeed() = default;
    ItemSeed(QString code, QString itemName, QString description = QStringLiteral("TAB"))
        : id(std::move(code)), name(std::move(itemName)), desc(std::move(description)) {}
    QString id;
    QString name;
    QString desc = QStringLiteral("TAB");
    QString brand;
    QString supplier = QStringLiteral("S1");
    QString cls = QStringLiteral("1");
    double listCost = 0;
    double averageCost = 0;
    int packing = 1;
    double markupIn = 0;
    double markupOut = 0;
    int status = 0;
    QString barcode;
    QVariantMap extra;   // further item-master columns
};

class PerLocationTest : public testsupport::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedHospital();
        modInventory::loadHospitalInfo();
        using namespace modInventory;
        gstrInventoryTypes = QStringLiteral("A");
        gstrDefaultLocation = QStringLiteral("1");
        gdblInPatientRounding = gdblOutPatientRounding = 0.05;
        isUpdateLocationTable = isLocationIPM = isLocationOPM = isLocationIPP = isLocationOPP = true;
        isMinstocklevel = isMaxStockLevel = isAveInvent = true;
        const auto seed = seeding();
        for (const auto& [id, name, status] : {std::tuple<const char*, const char*, const char*>{"1", "MAIN PHARMACY", "A"},
                                               {"2", "CENTRAL SUPPLY", "A"}, {"3", "WARD STORE", "A"}})
            insertRow(QStringLiteral("tbInvLocation"), {{QStringLiteral("LocationID"), QLatin1String(id)},
                                                       {QStringLiteral("Location"), QLatin1String(name)},
                                                       {QStringLiteral("Status"), QLatin1String(status)}});
        for (const char* id : {"1", "2"})
            insertRow(QStringLiteral("tbInvUserLocation"), {{QStringLiteral("UserID"), QStringLiteral("TESTER")},
                                                           {QStringLiteral("LocationID"), QLatin1String(id)}});
        for (const auto& [id, name] : {std::pair<const char*, const char*>{"S1", "MEDISUPPLY INC"}, {"S2", "ZENITH DRUG CO"},
                                       {"S3", "O'NEIL 100% TRADING"}})
            insertRow(QStringLiteral("tbInvSupplier"), {{QStringLiteral("SupplierID"), QLatin1String(id)},
                                                       {QStringLiteral("SupplierName"), QLatin1String(name)}});
        for (const auto& [id, name] : {std::pair<const char*, const char*>{"1", "DRUGS AND MEDICINES"}, {"2", "MEDICAL SUPPLIES"},
                                       {"5", "PACKAGE"}})
            insertRow(QStringLiteral("tbInvClassification"), {{QStringLiteral("ItemClassificationID"), QLatin1String(id)},
                                                             {QStringLiteral("ItemClassificationName"), QLatin1String(name)},
                                                             {QStringLiteral("Status"), QStringLiteral("A")}});
        insertRow(QStringLiteral("tbInvUnitOfMeasure"), {{QStringLiteral("UnitOfMeasureID"), 1}, {QStringLiteral("UnitOfMeasure"), QStringLiteral("TABLET")}});
    }

    void seedItem(const ItemSeed& s)
    {
        QVariantMap row = s.extra;
        row[QStringLiteral("ItemID")] = s.id;
        row[QStringLiteral("ItemName")] = s.name;
        row[QStringLiteral("ItemDesc")] = s.desc;
        row[QStringLiteral("BrandName")] = s.brand.isNull() ? QVariant() : QVariant(s.brand);
        row[QStringLiteral("SupplierID")] = s.supplier;
        row[QStringLiteral("ItemClassificationID")] = s.cls;
        row[QStringLiteral("UnitOfMeasureID")] = 1;
        row[QStringLiteral("ListCost")] = s.listCost;
        row[QStringLiteral("AverageCost")] = s.averageCost;
        row[QStringLiteral("Packing")] = s.packing;
        row[QStringLiteral("MarkupIn")] = s.markupIn;
        row[QStringLiteral("MarkupOut")] = s.markupOut;
        row[QStringLiteral("ItemStatus")] = s.status;
        if (!s.barcode.isEmpty()) row[QStringLiteral("BarCode")] = s.barcode;
        insertRow(QStringLiteral("tbInvMaster"), row);
    }

    // A stock row; NULL for the columns not given.
    void seedStock(const QString& location, const QString& item, const QVariantMap& columns = {})
    {
        QVariantMap row = columns;
        row[QStringLiteral("LocationID")] = location;
        row[QStringLiteral("ItemID")] = item;
        if (!row.contains(QStringLiteral("ItemStatus"))) row[QStringLiteral("ItemStatus")] = 0;
        insertRow(QStringLiteral("tbInvent"), row);
    }

    // Shows a window as the active one, so that focus, keys and validations behave as on a desktop.
    static bool showActive(QWidget& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        return QTest::qWaitForWindowActive(&w);
    }

    // Replaces a box's text as a user types it (the box records it as edited).
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        if (text.isEmpty()) QTest::keyClick(box, Qt::Key_Delete);
        else QTest::keyClicks(box, text);
    }

    // Leaves a box with a key (Enter, Tab) and lets the queued focus moves happen.
    static void leave(QWidget* box, Qt::Key key = Qt::Key_Return)
    {
        QTest::keyClick(box, key);
        QCoreApplication::processEvents();
    }

public:
    // Turns a switch on or off and reloads the program's switches, as a start would.
    void setSwitch(const QString& key, bool on)
    {
        {
            const auto seed = seeding();
            db().exec(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = :k"), {{QStringLiteral("k"), key}});
        }
        seedSwitch(key, on ? 1 : 0);
    }

protected:
    // Opens the window on its default location.
    static bool open(frmBuildProductDept& w) { return w.load() && showActive(w); }

    // Chooses a row of the list by its code and presses "&EDIT".
    static bool editItem(frmBuildProductDept& w, const QString& code)
    {
        for (int r = 1; r < w.grdListing->Rows(); ++r)
            if (w.grdListing->TextMatrix(r, 0) == code) {
                w.grdListing->setRow(r);
                w.cmdOptions[1]->click();
                return w.tabBuildFile->currentIndex() == 1;
            }
        return false;
    }

    // One value of the database, for the checks.
    QVariant cell(const QString& sql, const db::Params& params = {}) { return db().value(sql, params); }

    // Every column of an item's row at a location as text, by its name in lower case; numbers to
    // the digits stored, read alike on either engine.
    QMap<QString, QString> storedRow(const QString& location, const QString& item)
    {
        const auto r = db().row(QStringLiteral("SELECT * FROM tbInvent WHERE LocationID = :l AND ItemID = :i"),
                                {{QStringLiteral("l"), location}, {QStringLiteral("i"), item}});
        QMap<QString, QString> columns;
        for (int i = 0; r && i < r->count(); ++i) {
            const QVariant& v = r->at(i);
            bool number = false;
            const double d = v.toString().toDouble(&number);
            columns.insert(r->name(i).toLower(), v.isNull() ? QStringLiteral("<NULL>") : number ? QString::number(d, 'g', 15) : v.toString());
        }
        return columns;
    }
    // A row after a save: the columns named changed, the version one higher, every other as before.
    static void expectOnlyVersionRaised(const QMap<QString, QString>& before, const QMap<QString, QString>& after,
                                        const QStringList& changed = {})
    {
        ASSERT_EQ(after.keys(), before.keys());
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QString& column = it.key();
            if (changed.contains(column, Qt::CaseInsensitive))
                EXPECT_NE(after.value(column), it.value()) << column.toStdString() << " was to change";
            else if (column == QLatin1String("editcount"))
                EXPECT_EQ(after.value(column).toInt(), it.value().toInt() + 1) << "EditCount";
            else
                EXPECT_EQ(after.value(column), it.value()) << column.toStdString() << " was rewritten";
        }
    }
};

} // namespace perloc
