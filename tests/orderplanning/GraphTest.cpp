// The stock item consumption window: a stock room's items whose stock record there is inactive,
// the location box's checks, and the item for-order information over today that "&OK" opens.
#include "support/Keys.h"
#include "OrderFixture.h"
#include "purchasing/orderplanning/frmForOrderInfo.h"
#include "purchasing/orderplanning/frmGraph.h"
#include "ui/DataCombo.h"
#include "ui/FlexGrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <memory>

namespace {

using namespace ordertest;
using GraphWindow = frmGraph;

class GraphTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        exec(QStringLiteral("UPDATE tbInvent SET ItemStatus = 1 WHERE LocationID = '1' AND ItemID IN ('101', '102')"));
    }
    std::unique_ptr<GraphWindow> open()
    {
        auto w = std::make_unique<GraphWindow>();
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    static void typeLocation(GraphWindow& w, const QString& name)
    {
        w.cboLocation->setFocus();
        w.cboLocation->setEditText(name);
        w.cmdCommand_0->setFocus();   // the box is left
        QApplication::processEvents();
    }
    static QStringList column(GraphWindow& w, int col)
    {
        QStringList out;
        for (int r = 1; r < w.flexGrid->Rows(); ++r) out << w.flexGrid->TextMatrix(r, col);
        return out;
    }
};

TEST_F(GraphTest, TheStockRoomsInactiveItemsByName)
{
    const auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Graph"));
    EXPECT_EQ(w->cboLocation->Tag(), QStringLiteral("1"));
    EXPECT_TRUE(w->flexGrid->isEnabled());
    EXPECT_EQ(column(*w, GraphWindow::colName), (QStringList{"BANDAGE", "MOXYLIN"}));
    EXPECT_EQ(column(*w, GraphWindow::colStatus), (QStringList{"Inactive", "Inactive"}));
    EXPECT_EQ(w->flexGrid->TextMatrix(0, GraphWindow::colDescription), QStringLiteral("Description"));
    // Code, Product Name and Description alone are shown.
    for (int c = 0; c < w->flexGrid->Cols(); ++c) EXPECT_EQ(w->flexGrid->ColWidth(c) > 0, c <= GraphWindow::colDescription) << c;

    // A stock room without inactive items: an empty, disabled grid.
    typeLocation(*w, QStringLiteral("CENTRAL SUPPLY"));
    EXPECT_EQ(w->cboLocation->Tag(), QStringLiteral("2"));
    EXPECT_EQ(w->flexGrid->Rows(), 1);
    EXPECT_FALSE(w->flexGrid->isEnabled());
}

// Every change of the location's name is checked, typed key by key or chosen from the list: a
// location the user may use is listed at once; an unknown or refused name leaves no location and
// the list as it was, and the focus moves on.
TEST_F(GraphTest, EveryChangeOfTheLocationIsChecked)
{
    const struct {
        const char* what;
        const char* types;   // the user's inventory types
        const char* name;
        bool chosen;         // chosen from the list rather than typed
        const char* tag;
        int rows;            // the grid's, its heading row included
        const char* message;
    } cases[] = {{"typed", "A", "CENTRAL SUPPLY", false, "2", 1, ""},
                 {"chosen", "A", "CENTRAL SUPPLY", true, "2", 1, ""},
                 {"unknown", "A", "NOWHERE", false, "", 3, ""},
                 {"refused", "M", "CENTRAL SUPPLY", false, "", 3, "Unauthorized Access..."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gstrInventoryTypes = QLatin1String(c.types);
        const auto w = open();
        ASSERT_EQ(w->flexGrid->Rows(), 3);
        ui.clear();
        w->cboLocation->setFocus();
        if (c.chosen) {
            w->cboLocation->setCurrentIndex(w->cboLocation->findText(QLatin1String(c.name)));
        } else {
            w->cboLocation->lineEdit()->selectAll();
            QTest::keyClicks(w->cboLocation->lineEdit(), QLatin1String(c.name));
        }
        // Checked while still in the box.
        EXPECT_EQ(w->cboLocation->Tag(), QLatin1String(c.tag));
        EXPECT_EQ(w->flexGrid->Rows(), c.rows);
        EXPECT_EQ(ui.texts(), *c.message ? QStringList{QLatin1String(c.message)} : QStringList());
        QTest::keyClick(w->cboLocation, Qt::Key_Tab);
        EXPECT_FALSE(w->cboLocation->hasFocus());
    }
    // With no location, "&OK" shows the item at none.
    gstrInventoryTypes = QStringLiteral("A");
    const auto w = open();
    typeLocation(*w, QStringLiteral("NOWHERE"));
    QString locationId = QStringLiteral("unset"), location;
    ui.onModal(QStringLiteral("frmForOrderInfo"), [&](QDialog* d) {
        auto* info = static_cast<frmForOrderInfo*>(d);
        locationId = info->LocationID;
        location = info->Location;
        info->cmdClose->click();
        return int(QDialog::Rejected);
    });
    w->flexGrid->setRow(1);
    w->cmdCommand_0->click();
    EXPECT_EQ(locationId, QString());
    EXPECT_EQ(location, QStringLiteral("NOWHERE"));
}

// Only "&OK" opens the information: a double-click on the list does nothing.
TEST_F(GraphTest, OkShowsTheItemsInformationOverToday)
{
    const auto w = open();
    QVariantMap seen;
    int opened = 0;
    ui.onModal(QStringLiteral("frmForOrderInfo"), [&](QDialog* d) {
        ++opened;
        auto* info = static_cast<frmForOrderInfo*>(d);
        seen = {{"ItemID", info->ItemID}, {"LocationID", info->LocationID}, {"Location", info->Location},
                {"StartDate", info->StartDate}, {"EndDate", info->EndDate}, {"Code", info->lblItemCode->text()}};
        info->cmdClose->click();
        return int(QDialog::Rejected);
    });
    w->flexGrid->setRow(2);   // MOXYLIN
    emit w->flexGrid->DblClick();
    EXPECT_EQ(opened, 0);
    w->cmdCommand_0->click();
    EXPECT_EQ(opened, 1);
    const QDate today = gdteServerDate.date();
    EXPECT_EQ(seen, (QVariantMap{{"ItemID", "101"}, {"LocationID", "1"}, {"Location", "MAIN WAREHOUSE"},
                                 {"StartDate", today}, {"EndDate", today}, {"Code", "101"}}));
    EXPECT_TRUE(w->isVisible());   // the list stays open
    w->cmdCommand_1->click();
    EXPECT_FALSE(w->isVisible());
}

// The window gives no key a meaning of its own: Enter in the location box or on the list moves
// nowhere and opens nothing, however often it is pressed, and a name is typed as it is.
TEST_F(GraphTest, EnterMovesNowhereAndTypedLettersStay)
{
    const auto w = open();
    int opened = 0;
    ui.onModal(QStringLiteral("frmForOrderInfo"), [&](QDialog*) {
        ++opened;
        return int(QDialog::Rejected);
    });
    testsupport::expectEnterMovesNowhere({w->cboLocation, w->flexGrid});
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(w->isVisible());
    QLineEdit* name = w->cboLocation->lineEdit();
    name->setFocus();
    name->clear();
    QTest::keyClicks(name, QStringLiteral("nowhere's"));
    EXPECT_EQ(name->text(), QStringLiteral("nowhere's"));
}

} // namespace
