// "Stock Transfer In/Out" line by line as a clerk drives it: the lines grid with its empty entry
// row, moved through by the arrow keys, Enter to edit a line and "." to delete one; what a loaded
// line shows (the requested quantity, the source's stock levels, its expiry date); the empty boxes
// OK names; the quantity and unit cost boxes rewritten on leaving; the kit box; and a saved
// correction entry reopened as one.
#include "TransferFixture.h"
#include "stock/transfers/frmTransferInOut.h"

#include <QApplication>
#include <QTest>

using namespace transfertest;

namespace {

class TransferEntryLinesTest : public TransferTest {
protected:
    std::unique_ptr<frmTransferInOut> open(qint64 record = 0) { return showLoaded<frmTransferInOut>(double(record)); }
    static void chooseTarget(frmTransferInOut& w, const QString& name)
    {
        w.cboTargetLocation->setCurrentIndex(w.cboTargetLocation->findText(name));
    }
    static void leave(QLineEdit* box)
    {
        QTest::keyClick(box, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // Types an item's code (leaving the box looks it up) and its quantity, and presses OK.
    static void addLine(frmTransferInOut& w, const QString& code, const QString& quantity, const QDate& expiry = {})
    {
        type(w.txtProdCode, code);
        leave(w.txtProdCode);
        if (expiry.isValid()) w.dtExpDate->setDate(expiry);
        type(w.txtWithdraw, quantity);
        w.cmdOK->click();
    }
    static QStringList codes(const frmTransferInOut& w)
    {
        QStringList out;
        for (int r = 1; r < w.grdDetails->Rows(); ++r) out << w.grdDetails->TextMatrix(r, frmTransferInOut::Code);
        return out;
    }
    static void key(frmTransferInOut& w, int key, const QString& text = {})
    {
        w.grdDetails->setFocus();
        if (text.isEmpty()) QTest::keyClick(w.grdDetails, Qt::Key(key));
        else QTest::keyClicks(w.grdDetails, text);
        QCoreApplication::processEvents();
    }
};

TEST_F(TransferEntryLinesTest, TheGridEndsWithAnEntryRowAndIsDrivenByItsKeys)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvent SET MinStockLevel = 5, MaxStockLevel = 40 WHERE LocationID = '1' AND ItemID = '1001'"));
    }
    const auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Stock Transfer In/Out"));
    EXPECT_EQ(codes(*w), QStringList{QString()});
    EXPECT_EQ(w->txtLineCounter->text(), QStringLiteral(" 1/ 1"));
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    addLine(*w, QStringLiteral("1001"), QStringLiteral("10"), QDate(2027, 5, 31));
    addLine(*w, QStringLiteral("1002"), QStringLiteral("3"));
    EXPECT_EQ(codes(*w), (QStringList{QStringLiteral("1001"), QStringLiteral("1002"), QString()}));
    EXPECT_EQ(w->txtLineCounter->text(), QStringLiteral(" 3/ 3"));
    EXPECT_EQ(w->txtProdCode->text(), QString());   // the entry row is in the fields

    // Up to the first line: it is loaded as it was accepted.
    key(*w, Qt::Key_Up);
    key(*w, Qt::Key_Up);
    EXPECT_EQ(w->txtLineCounter->text(), QStringLiteral(" 1/ 3"));
    EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("1001"));
    EXPECT_EQ(w->txtWithdraw->text(), QStringLiteral("10.00"));
    EXPECT_EQ(w->lblStockQty->text(), QStringLiteral("10.00"));
    EXPECT_EQ(w->txtTotalCost->text(), QStringLiteral("20.0000"));
    EXPECT_EQ(w->txtMin->text(), QStringLiteral("5"));
    EXPECT_EQ(w->txtMax->text(), QStringLiteral("40"));
    EXPECT_EQ(w->dtExpDate->date(), QDate(2027, 5, 31));
    // The second line has no expiry of its own: today's date.
    key(*w, Qt::Key_Down);
    EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("1002"));
    EXPECT_EQ(w->dtExpDate->date(), QDate::currentDate());

    // Enter edits the line: the clerk is in the code box, and OK writes it back in place.
    key(*w, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->txtProdCode);
    type(w->txtWithdraw, QStringLiteral("4"));
    w->cmdOK->click();
    EXPECT_EQ(codes(*w), (QStringList{QStringLiteral("1001"), QStringLiteral("1002"), QString()}));
    EXPECT_EQ(w->grdDetails->TextMatrix(2, frmTransferInOut::Quantity), QStringLiteral("4.00"));
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("28.0000"));

    // "." deletes the line it stands on, without a question; on the entry row nothing.
    w->grdDetails->setRow(1);
    ui.clear();
    key(*w, 0, QStringLiteral("."));
    EXPECT_TRUE(ui.messages().isEmpty());
    EXPECT_EQ(codes(*w), (QStringList{QStringLiteral("1002"), QString()}));
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("8.0000"));
    w->grdDetails->setRow(2);
    key(*w, 0, QStringLiteral("."));
    EXPECT_EQ(codes(*w), (QStringList{QStringLiteral("1002"), QString()}));
    EXPECT_EQ(w->txtLineCounter->text(), QStringLiteral(" 2/ 2"));

    type(w->txtDocNum, QStringLiteral("MRIS-7"));
    w->cmdSave->click();
    EXPECT_TRUE(w->property("IsSaved").toBool());
    EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvWithdrawDetails")).toInt(), 1);
    EXPECT_DOUBLE_EQ(db().value(QStringLiteral("SELECT Quantity FROM tbInvWithdrawDetails WHERE ItemID = '1002'")).toDouble(), 4);
}

TEST_F(TransferEntryLinesTest, OKNamesTheEmptyBoxes)
{
    const QString tail = QStringLiteral("): Please enter a value before pressing 'OK'");
    struct Case {
        const char* name;
        bool source, target;
        QString code, quantity;
        QString listed;
    };
    const QList<Case> cases{
        {"all four", false, false, {}, {}, QStringLiteral("Source Location, Target Location, Product Code/ItemID, Quantity")},
        {"the source alone", false, true, QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("Source Location,")},
        {"the code alone", true, true, {}, QStringLiteral("1"), QStringLiteral("Product Code/ItemID,")},
        {"the code and the quantity", true, true, {}, {}, QStringLiteral("Product Code/ItemID, Quantity")},
        {"the quantity alone", true, true, QStringLiteral("1001"), {}, QStringLiteral("Quantity")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = open();
        if (!c.source) w->cboLocation->setCurrentIndex(-1);
        if (c.target) chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
        w->txtProdCode->setText(c.code);
        w->txtWithdraw->setText(c.quantity);
        ui.clear();
        w->cmdOK->click();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Empty Input(") + c.listed + tail});
        EXPECT_EQ(codes(*w), QStringList{QString()});
    }
}

TEST_F(TransferEntryLinesTest, TheQuantityAndUnitCostAreRewrittenOnLeaving)
{
    struct Case {
        QString quantity, cost;
        QString quantityShown, costShown, averageShown, total;
    };
    const Case cases[] = {
        {QStringLiteral("3"), QStringLiteral("12.5"), QStringLiteral("3.00"), QStringLiteral("12.5"), QStringLiteral("12.5000"),
         QStringLiteral("37.5000")},
        {QStringLiteral("1,000"), QStringLiteral("2"), QStringLiteral("1000.00"), QStringLiteral("2"), QStringLiteral("2.0000"),
         QStringLiteral("2,000.0000")},
        {QString(), QString(), QStringLiteral("0.00"), QStringLiteral("0.0000"), QStringLiteral("0.0000"), QStringLiteral("0.0000")},
        {QStringLiteral("4"), QStringLiteral("-3"), QStringLiteral("4.00"), QStringLiteral("0.0000"), QStringLiteral("-3.0000"),
         QStringLiteral("0.0000")},
        {QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("4.00"), QStringLiteral("0.0000"), QStringLiteral("0.0000"),
         QStringLiteral("0.0000")},
    };
    // The unit cost is typed at GOVRT alone.
    EXPECT_TRUE(open()->txtUnitCost->isReadOnly());
    modInventory::gstrClientName = QStringLiteral("GOVRT");
    const auto w = open();
    EXPECT_FALSE(w->txtUnitCost->isReadOnly());
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    type(w->txtProdCode, QStringLiteral("1001"));
    leave(w->txtProdCode);
    for (const Case& c : cases) {
        SCOPED_TRACE((c.quantity + QLatin1String(" x ") + c.cost).toStdString());
        ui.clear();
        type(w->txtWithdraw, c.quantity);
        leave(w->txtWithdraw);
        type(w->txtUnitCost, c.cost);
        leave(w->txtUnitCost);
        EXPECT_TRUE(ui.messages().isEmpty()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(w->txtWithdraw->text(), c.quantityShown);
        EXPECT_EQ(w->txtUnitCost->text(), c.costShown);
        EXPECT_EQ(w->txtAverageCost->text(), c.averageShown);
        EXPECT_EQ(w->txtTotalCost->text(), c.total);
    }
    // Letters are no cost: said, and the clerk stays in the box.
    type(w->txtUnitCost, QStringLiteral("ABC"));
    leave(w->txtUnitCost);
    EXPECT_EQ(ui.last().text, QStringLiteral("Invalid Unit Cost."));
    EXPECT_EQ(QApplication::focusWidget(), w->txtUnitCost);
}

// The item master's KitID says whether an item is a kit, whatever component rows there are.
TEST_F(TransferEntryLinesTest, TheKitBoxShowsForAnItemTheMasterMarksAsAKit)
{
    {
        const auto seed = seeding();
        db().exec(QStringLiteral("UPDATE tbInvMaster SET KitID = 'K2' WHERE ItemID = '1002'"));
        db().exec(QStringLiteral("UPDATE tbInvMaster SET KitID = '' WHERE ItemID = '9001'"));
    }
    const auto w = open();
    chooseTarget(*w, QStringLiteral("CENTRAL SUPPLY"));
    for (const auto& [code, kit] : {std::pair<const char*, bool>{"1002", true}, {"9001", false}, {"1001", false}}) {
        SCOPED_TRACE(code);
        type(w->txtProdCode, QLatin1String(code));
        leave(w->txtProdCode);
        EXPECT_EQ(w->txtProdCode->text(), QLatin1String(code));
        EXPECT_EQ(!w->chkConvertKit->isHidden(), kit);
    }
}

TEST_F(TransferEntryLinesTest, ASavedCorrectionEntryReopensAsOne)
{
    struct Case {
        const char* name;
        bool correction;
        QString caption, label;
    };
    const Case cases[] = {
        {"an ordinary transfer", false, QStringLiteral("Stock Transfer In/Out"), QStringLiteral("Qty Requested")},
        {"a correction entry", true, QStringLiteral("Stock Transfer In/Out ( CORRECTION ENTRY )"), QStringLiteral("Transferred")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransferDocument d = document({line(QStringLiteral("1001"), 4)});
        d.CorrectionEntry = c.correction;
        const auto w = open(save(d));
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->Label1_30->text(), c.label);
        EXPECT_EQ(w->blnCorrection, c.correction);
        EXPECT_EQ(w->txtProdCode->isReadOnly(), c.correction);
        EXPECT_TRUE(w->cmdCode->isEnabled());
        EXPECT_FALSE(w->cmdDoc->isEnabled());
        EXPECT_EQ(w->txtDocNum->isEnabled(), !c.correction);
        // The first line is in the fields, its quantity beside the label.
        EXPECT_EQ(w->txtProdCode->text(), QStringLiteral("1001"));
        EXPECT_EQ(w->lblStockQty->text(), w->grdDetails->TextMatrix(1, frmTransferInOut::Quantity));
    }
}

} // namespace

namespace {

// Enter in the expiry date goes to OK (to the lot number at ZIRNO, where it is shown), Enter in the
// lot number to OK.
TEST_F(TransferEntryLinesTest, EnterInTheExpiryAndTheLotNumberGoesToOK)
{
    struct Case {
        const char* site;
        const char* from;
        const char* to;
    };
    const Case cases[] = {{"", "dtExpDate", "cmdOK"}, {"ZIRNO", "dtExpDate", "txtLotNumber"}, {"ZIRNO", "txtLotNumber", "cmdOK"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.site) + " " + c.from);
        modInventory::gstrClientName = QLatin1String(c.site);
        const auto w = open();
        auto* from = w->findChild<QWidget*>(QLatin1String(c.from));
        ASSERT_NE(from, nullptr);
        ASSERT_TRUE(from->isVisible() && from->isEnabled());
        from->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.to));
    }
}

} // namespace
