// The stock item consumption window: a stock room's items whose stock record there is inactive,
// the location box's checks, and the item for-order information over today that "&OK" opens.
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

TEST_F(GraphTest, AnUnknownOrForbiddenLocationKeepsTheBox)
{
    const auto w = open();
    typeLocation(*w, QStringLiteral("NOWHERE"));
    EXPECT_TRUE(w->cboLocation->hasFocus());
    EXPECT_EQ(w->flexGrid->Rows(), 3);   // the list stays

    gstrInventoryTypes = QStringLiteral("M");
    typeLocation(*w, QStringLiteral("CENTRAL SUPPLY"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Unauthorized Access..."));
    EXPECT_TRUE(w->cboLocation->hasFocus());
    EXPECT_EQ(w->flexGrid->Rows(), 3);
}

TEST_F(GraphTest, OkShowsTheItemsInformationOverToday)
{
    const auto w = open();
    QVariantMap seen;
    ui.onModal(QStringLiteral("frmForOrderInfo"), [&](QDialog* d) {
        auto* info = static_cast<frmForOrderInfo*>(d);
        seen = {{"ItemID", info->ItemID}, {"LocationID", info->LocationID}, {"Location", info->Location},
                {"StartDate", info->StartDate}, {"EndDate", info->EndDate}, {"Code", info->lblItemCode->text()}};
        info->cmdClose->click();
        return int(QDialog::Rejected);
    });
    w->flexGrid->setRow(2);   // MOXYLIN
    w->cmdCommand_0->click();
    const QDate today = gdteServerDate.date();
    EXPECT_EQ(seen, (QVariantMap{{"ItemID", "101"}, {"LocationID", "1"}, {"Location", "MAIN WAREHOUSE"},
                                 {"StartDate", today}, {"EndDate", today}, {"Code", "101"}}));
    EXPECT_TRUE(w->isVisible());   // the list stays open
    w->cmdCommand_1->click();
    EXPECT_FALSE(w->isVisible());
}

} // namespace
