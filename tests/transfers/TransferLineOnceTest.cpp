// One line per item in "Stock Transfer In/Out", in every way a transfer reaches the entry window:
// a new one, a saved one edited, a correction of an issued document (new and reopened), a
// correction request, an inventory request and a return taken over. An item entered a second
// time is refused and the first line stands; OK writes the row selected; a correction taken from
// a request takes back only what the request asks. Each transfer is then saved, reopened and saved
// again unchanged, posted and reversed, the stock card agreeing with the stock throughout.
#include "TransferFixture.h"
#include "mainwindow/frmItemLookup.h"
#include "stock/transfers/frmIssuanceList.h"
#include "stock/transfers/frmTransferInOut.h"

#include <QApplication>
#include <QTest>
#include <ostream>

using namespace transfertest;

namespace {

class TransferLineOnceTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        // The central supply counted its paracetamol after the documents below were dated: a
        // posting dated before the count is swallowed by it at that end.
        moveStock(kSupply, QStringLiteral("1001"), "AD", 20, QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
    }
    void request(const QString& doc, const QString& item, double quantity, int isReturn = 0, int correction = 0)
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvWithdrawRequest"),
                  {{QStringLiteral("DocumentNumber"), doc}, {QStringLiteral("ItemID"), item}, {QStringLiteral("LocationID"), kPharmacy},
                   {QStringLiteral("TargetLocationID"), kSupply}, {QStringLiteral("TransDate"), QStringLiteral("2025-03-01 09:30:00")},
                   {QStringLiteral("RequestNumber"), QStringLiteral("RQ-") + doc}, {QStringLiteral("Quantity"), quantity},
                   {QStringLiteral("isReturn"), isReturn}, {QStringLiteral("CorrectionEntry"), correction},
                   {QStringLiteral("RequestedBy"), QStringLiteral("NURSE01")}, {QStringLiteral("Verifiedby"), QStringLiteral("SUPV01")}});
    }
    static std::unique_ptr<frmTransferInOut> shown(std::unique_ptr<frmTransferInOut> w)
    {
        EXPECT_TRUE(w->load());
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    static std::unique_ptr<frmTransferInOut> fromRequest(const QString& number)
    {
        auto w = std::make_unique<frmTransferInOut>();
        w->setProperty("RequestNumber", number);
        return shown(std::move(w));
    }
    static std::unique_ptr<frmTransferInOut> opened(qint64 record = 0)
    {
        auto w = std::make_unique<frmTransferInOut>();
        w->setProperty("Recordnumber", double(record));
        return shown(std::move(w));
    }
    // Picks an item for the selected row: typed where the code box takes typing, else through
    // "..." and the item lookup (a correction's box is locked).
    void pickItem(frmTransferInOut& w, const QString& code)
    {
        if (!w.txtProdCode->isReadOnly()) {
            type(w.txtProdCode, code);
            QTest::keyClick(w.txtProdCode, Qt::Key_Tab);
            QCoreApplication::processEvents();
            return;
        }
        pickThroughLookup(w, code);
    }
    void enter(frmTransferInOut& w, const QString& code, const QString& quantity)
    {
        pickItem(w, code);
        type(w.txtWithdraw, quantity);
        w.cmdOK->click();
    }
    // The issued-document picker: the posted transfer of this number becomes the reference.
    void correct(frmTransferInOut& w, const QString& number)
    {
        ui.onModal(QStringLiteral("frmIssuanceList"), [number](QDialog* d) {
            auto* p = qobject_cast<frmIssuanceList*>(d);
            EXPECT_NE(p, nullptr);
            if (!p) return 0;
            type(p->txtSearch, number);
            QTest::keyClick(p->txtSearch, Qt::Key_Return);
            p->cmdSelect->click();
            return 1;
        });
        w.cmdDoc->click();
        EXPECT_TRUE(w.blnCorrection);
    }
    static QStringList lines(const frmTransferInOut& w)
    {
        QStringList out;
        for (int r = 1; r < w.grdDetails->Rows(); ++r)
            out << w.grdDetails->TextMatrix(r, frmTransferInOut::Code) + QLatin1Char(' ') + w.grdDetails->TextMatrix(r, frmTransferInOut::Quantity);
        return out;
    }
    // Saves, opens the transfer again and saves it unchanged: it stands as it was stored.
    qint64 saveReopenAndSaveAgain(frmTransferInOut& w)
    {
        ui.clear();
        w.cmdSave->click();
        EXPECT_TRUE(w.property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        const qint64 record = qint64(w.property("Recordnumber").toDouble());
        const QStringList stored = storedTransfer(record);
        EXPECT_FALSE(stored.isEmpty());
        {
            const auto again = opened(record);
            again->cmdSave->click();
            EXPECT_TRUE(again->property("IsSaved").toBool()) << ui.texts().join(QStringLiteral(" / ")).toStdString();
        }
        EXPECT_EQ(storedTransfer(record), stored);
        return record;
    }
    double stored(qint64 record, const char* item)
    {
        return db().value(QStringLiteral("SELECT Quantity FROM tbInvWithdrawDetails WHERE RecordNumber = :r AND ItemID = :i"),
                          {{QStringLiteral("r"), record}, {QStringLiteral("i"), QLatin1String(item)}})
            .toDouble();
    }
    qint64 issueAndPost(const QList<TransferLine>& l)
    {
        TransferDocument d = document(l);
        d.TransNum = QStringLiteral("MRIS-9");
        const qint64 record = save(d);
        EXPECT_EQ(post(record).result, PostResult::Posted);
        return record;
    }
};

// The ways a transfer reaches the entry window, each with its first line of the item in the grid
// (entered or loaded) and the entry row selected.
enum class Mode { New, Edited, Correction, CorrectionReopened, CorrectionRequest, Request, Return };

struct ModeCase {
    const char* name;
    Mode mode;
    QStringList linesAfter;   // the grid once the item was refused, the entry row last
    double storedQuantity;    // the item's stored line
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TransferLineTwiceTest : public TransferLineOnceTest, public ::testing::WithParamInterface<ModeCase> {
protected:
    // Boxes of ten (2001) entered twice; tablets (1001) beside them.
    std::unique_ptr<frmTransferInOut> openIn(Mode mode)
    {
        const QString boxes = QStringLiteral("2001"), tablets = QStringLiteral("1001");
        std::unique_ptr<frmTransferInOut> w;
        switch (mode) {
        case Mode::New:
            w = opened();
            w->cboTargetLocation->setCurrentIndex(w->cboTargetLocation->findText(QStringLiteral("CENTRAL SUPPLY")));
            type(w->txtDocNum, QStringLiteral("MRIS-1"));
            enter(*w, boxes, QStringLiteral("3"));
            enter(*w, tablets, QStringLiteral("10"));
            return w;
        case Mode::Edited: {
            TransferDocument d = document({line(boxes, 3), line(tablets, 10)});
            d.TransNum = QStringLiteral("MRIS-2");
            w = opened(save(d));
            break;
        }
        case Mode::Correction:
            issueAndPost({line(boxes, 5), line(tablets, 10)});
            w = opened();
            correct(*w, QStringLiteral("MRIS-9"));
            enter(*w, boxes, QStringLiteral("2"));
            return w;
        case Mode::CorrectionReopened: {
            const qint64 issued = issueAndPost({line(boxes, 5), line(tablets, 10)});
            TransferDocument c = document({line(boxes, 2)});
            c.TransNum = QStringLiteral("MRIS-9");
            c.CorrectionEntry = true;
            c.CorrectsRecordNumber = issued;
            w = opened(save(c));
            break;
        }
        case Mode::CorrectionRequest:
            issueAndPost({line(boxes, 5), line(tablets, 10)});
            request(QStringLiteral("IR-C"), boxes, 2, 0, 1);
            w = fromRequest(QStringLiteral("IR-C"));
            break;
        case Mode::Request:
            request(QStringLiteral("IR-1"), boxes, 3);
            request(QStringLiteral("IR-1"), tablets, 10);
            w = fromRequest(QStringLiteral("IR-1"));
            break;
        case Mode::Return:
            request(QStringLiteral("RET-1"), boxes, 3, 1);
            w = fromRequest(QStringLiteral("RET-1"));
            break;
        }
        w->cmdAdd->click();
        return w;
    }
};

TEST_P(TransferLineTwiceTest, AnItemEnteredASecondTimeIsRefused)
{
    const ModeCase& c = GetParam();
    auto w = openIn(c.mode);
    ASSERT_EQ(w->grdDetails->Row(), w->grdDetails->Rows() - 1) << "the entry row is selected";
    ui.clear();
    enter(*w, QStringLiteral("2001"), QStringLiteral("1"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item already exists.")});
    EXPECT_EQ(QApplication::focusWidget(), w->txtProdCode);
    EXPECT_EQ(lines(*w), c.linesAfter);

    const qint64 record = saveReopenAndSaveAgain(*w);
    w.reset();
    EXPECT_DOUBLE_EQ(stored(record, "2001"), c.storedQuantity);
    ASSERT_EQ(post(record).result, PostResult::Posted);
    testsupport::expectStockConsistent(db());
    EXPECT_TRUE(reverse(record));
    testsupport::expectStockConsistent(db());
}

const ModeCase kModes[] = {
    {"New", Mode::New, {QStringLiteral("2001 3.00"), QStringLiteral("1001 10.00"), QStringLiteral(" ")}, 3},
    {"Edited", Mode::Edited, {QStringLiteral("1001 10.00"), QStringLiteral("2001 3.00"), QStringLiteral(" ")}, 3},
    {"Correction", Mode::Correction, {QStringLiteral("2001 2.00"), QStringLiteral(" ")}, -2},
    {"CorrectionReopened", Mode::CorrectionReopened, {QStringLiteral("2001 -2.00"), QStringLiteral(" ")}, -2},
    {"CorrectionRequest", Mode::CorrectionRequest, {QStringLiteral("2001 2.00"), QStringLiteral(" ")}, -2},
    {"Request", Mode::Request, {QStringLiteral("1001 10.00"), QStringLiteral("2001 3.00"), QStringLiteral(" ")}, 3},
    {"Return", Mode::Return, {QStringLiteral("2001 3.00"), QStringLiteral(" ")}, 3},
};
INSTANTIATE_TEST_SUITE_P(Modes, TransferLineTwiceTest, ::testing::ValuesIn(kModes), [](const auto& info) { return std::string(info.param.name); });

// OK writes the entry fields into the row selected: a line changed to an item not yet listed is
// that line, not one more; changed to another line's item it is refused (one line per item).
TEST_F(TransferLineOnceTest, OKWritesTheSelectedRowAndKeepsOneLinePerItem)
{
    auto w = opened();
    w->cboTargetLocation->setCurrentIndex(w->cboTargetLocation->findText(QStringLiteral("CENTRAL SUPPLY")));
    type(w->txtDocNum, QStringLiteral("MRIS-3"));
    enter(*w, QStringLiteral("1001"), QStringLiteral("10"));
    enter(*w, QStringLiteral("1002"), QStringLiteral("3"));
    ASSERT_EQ(lines(*w), (QStringList{QStringLiteral("1001 10.00"), QStringLiteral("1002 3.00"), QStringLiteral(" ")}));

    w->grdDetails->setRow(2);
    ASSERT_EQ(w->txtProdCode->text(), QStringLiteral("1002"));
    enter(*w, QStringLiteral("2001"), QStringLiteral("2"));
    EXPECT_EQ(lines(*w), (QStringList{QStringLiteral("1001 10.00"), QStringLiteral("2001 2.00"), QStringLiteral(" ")}));
    EXPECT_EQ(w->txtTotalCounter->text(), QStringLiteral("24.0000"));

    w->grdDetails->setRow(2);
    ui.clear();
    enter(*w, QStringLiteral("1001"), QStringLiteral("4"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Item already exists.")});
    EXPECT_EQ(lines(*w), (QStringList{QStringLiteral("1001 10.00"), QStringLiteral("2001 2.00"), QStringLiteral(" ")}));

    const qint64 record = saveReopenAndSaveAgain(*w);
    w.reset();
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawDetails"), QStringLiteral("RecordNumber = %1").arg(record)), 2);
    EXPECT_DOUBLE_EQ(stored(record, "2001"), 2);
    ASSERT_EQ(post(record).result, PostResult::Posted);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1002")), 50);
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("2001")), 2);
    testsupport::expectStockConsistent(db());
}

// A correction taken from a correction request takes back what the request asks, of its items
// only: an item picked with "..." that it did not bring has nothing beside "Transferred".
TEST_F(TransferLineOnceTest, ACorrectionRequestTakesBackNothingOfAnItemItDidNotBring)
{
    issueAndPost({line(QStringLiteral("1001"), 10), line(QStringLiteral("2001"), 4)});
    request(QStringLiteral("IR-C"), QStringLiteral("1001"), 3, 0, 1);
    auto w = fromRequest(QStringLiteral("IR-C"));
    ASSERT_TRUE(w->blnCorrection);
    ASSERT_EQ(w->txtProdCode->text(), QStringLiteral("1001"));
    ASSERT_EQ(w->lblStockQty->text(), QStringLiteral("3.00"));
    const auto refused = [&](const char* item, const char* quantity) {
        SCOPED_TRACE(item);
        ui.clear();
        enter(*w, QLatin1String(item), QLatin1String(quantity));
        EXPECT_EQ(w->lblStockQty->text(), QStringLiteral("0"));
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("Correction exceeds issued quantity.")});
        EXPECT_EQ(lines(*w), (QStringList{QStringLiteral("1001 3.00"), QStringLiteral(" ")}));
    };
    // With the request's line on show, and on the entry row.
    refused("2001", "3");
    w->cmdAdd->click();
    refused("1002", "1");
    // The request's own item, its line deleted and picked again, may take back what it asks.
    w->grdDetails->setRow(1);
    w->cmdDelete->click();
    ASSERT_EQ(lines(*w), QStringList{QStringLiteral(" ")});
    enter(*w, QStringLiteral("1001"), QStringLiteral("4"));
    EXPECT_EQ(ui.last().text, QStringLiteral("Correction exceeds issued quantity."));
    EXPECT_EQ(w->lblStockQty->text(), QStringLiteral("3"));
    type(w->txtWithdraw, QStringLiteral("3"));
    w->cmdOK->click();
    EXPECT_EQ(lines(*w), (QStringList{QStringLiteral("1001 3.00"), QStringLiteral(" ")}));

    const qint64 record = saveReopenAndSaveAgain(*w);
    w.reset();
    EXPECT_EQ(count(QStringLiteral("tbInvWithdrawDetails"), QStringLiteral("RecordNumber = %1").arg(record)), 1);
    EXPECT_DOUBLE_EQ(stored(record, "1001"), -3);
    // Reopened, it still takes back nothing of an item it did not bring.
    {
        auto again = opened(record);
        again->cmdAdd->click();
        ui.clear();
        pickItem(*again, QStringLiteral("2001"));
        EXPECT_EQ(again->lblStockQty->text(), QStringLiteral("0"));
        type(again->txtWithdraw, QStringLiteral("1"));
        again->cmdOK->click();
        EXPECT_EQ(ui.last().text, QStringLiteral("Correction exceeds issued quantity."));
    }
    ASSERT_EQ(post(record).result, PostResult::Posted);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("1001")), 100 - 10 + 3);
    EXPECT_DOUBLE_EQ(onHand(kPharmacy, QStringLiteral("2001")), 20 - 4);
    EXPECT_DOUBLE_EQ(onHand(kSupply, QStringLiteral("2001")), 4);
    EXPECT_FALSE(carried(kSupply, QStringLiteral("1002")));
    testsupport::expectStockConsistent(db());
}

} // namespace
