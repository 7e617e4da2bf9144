// "Add PO " on a multiple-PO receiving report, as a clerk uses it with the program's line half:
// the orders picked one after another, their chosen lines appended and costed, the order list,
// the refusals, and a picker closed without a choice.
#include "receiving/ReceivingFixture.h"
#include "receiving/linehalf/ProgramLineHalf.h"
#include "receiving/posting/frmRRHeader.h"
#include "records/HandOverLists.h"
#include "server/procs/common/Numbering.h"

#include <QDate>
#include <QLocale>

namespace {

using namespace receivingtest;
using W = frmPurchaseRecording;

struct Pick {
    QString number;          // empty: the picker closed without a choice
    qint64 record = 0;
    QList<forPO> lines;
};

class AddPOTest : public ReceivingTest {
protected:
    void SetUp() override
    {
        ReceivingTest::SetUp();
        receiving::installLineHalf(&receiving::programLineHalf());
        supplierLookupAnswers();   // the clerk picks S1
        order(70, "PO-70", "RIV-7", "INV-A");
        order(71, "PO-71", "RIV-8", "INV-B", QDate(2026, 2, 12), 242.5);
    }
    void order(qint64 record, const char* number, const char* riv, const char* invoice, const QDate& date = QDate(2026, 2, 10),
               double total = 150)
    {
        const auto seed = seeding();
        insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", record}, {"PONumber", number}, {"LocationID", "1"}, {"SupplierID", "S1"},
                                                    {"OrderStatus", "U"}, {"isPosted", 1},
                                                    {"OrderDate", date}, {"TotalCost", total}, {"RIVNumber", riv},
                                                    {"RIVDate", QDate(2026, 2, 1)}, {"InvoiceNumber", invoice}, {"Requisitioner", "E1"}});
    }
    static forPO line(const char* item, const char* name, double qty, double cost, double deal1, double deal2, double discount, double seq,
                      const char* po)
    {
        forPO l;
        l.ItemID = QLatin1String(item);
        l.ItemName = QLatin1String(name);
        l.POQty = qty;
        l.UnitCost = cost;
        l.Packing = 1;
        l.Deal1 = deal1;
        l.Deal2 = deal2;
        l.Discount = discount;
        l.SequenceNumber = seq;
        l.PONumber = QLatin1String(po);
        return l;
    }
    // The multiple-PO picker answering with an order and its ticked lines.
    void picks(const Pick& p)
    {
        ui.onModal(QStringLiteral("frmListMultiPO"), [p](QDialog* d) {
            if (p.number.isEmpty()) return int(QDialog::Rejected);
            clsForPOCollection chosen;
            for (const forPO& l : p.lines)
                chosen.Add(l.ItemName, l.ItemID, l.Packing, l.POQty, l.PONumber, l.UnitCost, l.Deal1, l.Deal2, l.Discount, l.addDiscount,
                           l.VatInclusive, l.SequenceNumber);
            modInventory::gcolForPO = chosen;
            d->setProperty("InvoiceNumber", p.number);
            d->setProperty("Recordnumber", double(p.record));
            d->setProperty("TheresEntry", true);
            return int(QDialog::Accepted);
        });
    }
    std::unique_ptr<W> multiple()
    {
        modInventory::IsAllowMultiPO = true;
        auto w = confirmedNew(1);
        w->chkMultiple->click();
        return w;
    }
    static QStringList column(const W& w, int col)
    {
        QStringList out;
        for (int r = 1; r < w.grdDetails->Rows(); ++r) out << w.grdDetails->TextMatrix(r, col);
        return out;
    }
    // grdPO's rows as shown, the cells joined by "|".
    static QStringList orderRows(const W& w)
    {
        QStringList out;
        for (int r = 1; r < w.grdPO->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c) cells << w.grdPO->TextMatrix(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static QStringList orders(const W& w)
    {
        QStringList out;
        for (int r = 1; r < w.grdPO->Rows(); ++r)
            if (!w.grdPO->TextMatrix(r, 0).isEmpty()) out << w.grdPO->TextMatrix(r, 0);
        return out;
    }
};

TEST_F(AddPOTest, EachOrderAddsItsChosenLinesBelowTheOthers)
{
    auto w = multiple();
    ASSERT_TRUE(w->cmdSearchPO->isEnabled());
    picks({QStringLiteral("PO-70"), 70, {line("101", "PARACETAMOL 500MG TABLET", 12, 1.25, 10, 2, 0, 501, "PO-70")}});
    w->cmdSearchPO->click();
    EXPECT_EQ(orders(*w), QStringList{QStringLiteral("PO-70")});
    EXPECT_EQ(w->grdPO->Cols(), 39);   // the order fills the first five
    EXPECT_EQ(w->grdPO->TextMatrix(1, 2), QStringLiteral("150.00"));
    EXPECT_EQ(w->grdPO->TextMatrix(1, 3), QStringLiteral("RIV-7"));
    EXPECT_EQ(w->txtRIV->text(), QStringLiteral("RIV-7"));
    EXPECT_EQ(w->txtDocNum->text(), QStringLiteral("INV-A"));
    EXPECT_EQ(w->state.intPORecordNumber, 70);
    EXPECT_FALSE(w->txtReq->isEnabled());
    EXPECT_TRUE(w->state.blnPO);
    // Deal 10 + 2 free: the 12 still owed proposed, 10 ordered and paid.
    EXPECT_EQ(column(*w, W::ColQty), QStringList{QStringLiteral("12")});
    EXPECT_EQ(column(*w, W::ColQtyOrdered), QStringList{QStringLiteral("10")});
    EXPECT_EQ(column(*w, W::ColTotalCost).value(0).toDouble(), 12.5);
    EXPECT_EQ(column(*w, W::ColPOSequence), QStringList{QStringLiteral("501")});
    EXPECT_EQ(column(*w, W::ColPORecord), QStringList{QStringLiteral("70")});
    EXPECT_EQ(column(*w, W::ColRIVNumber), QStringList{QStringLiteral("RIV-7")});
    EXPECT_EQ(column(*w, W::ColRegular), QStringList{QStringLiteral("*")});

    // The boxes show the last line taken: ADD starts an empty one before the next order. The box
    // still shows the multiple-PO number: the next order comes from the picker again.
    w->cmdAdd_Click();
    picks({QStringLiteral("PO-71"), 71,
           {line("102", "GAUZE PAD 4X4", 4, 3, 4, 0, 12.5, 601, "PO-71"), line("100", "AMOXICILLIN 500MG CAPSULE", 2, 12.5, 2, 0, 0, 602, "PO-71")}});
    w->cmdSearchPO->click();
    EXPECT_EQ(orders(*w), (QStringList{QStringLiteral("PO-70"), QStringLiteral("PO-71")}));
    EXPECT_EQ(column(*w, W::ColCode), (QStringList{QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("100")}));
    EXPECT_EQ(column(*w, W::ColPONumber), (QStringList{QStringLiteral("PO-70"), QStringLiteral("PO-71"), QStringLiteral("PO-71")}));
    // 4 x 3.00 less 12.5 %: one costing for every path, in decimals.
    EXPECT_EQ(column(*w, W::ColTotalCost).value(1).toDouble(), 10.5);
    EXPECT_EQ(column(*w, W::ColTotalCost).value(2).toDouble(), 25);
    EXPECT_EQ(w->state.intPORecordNumber, 71);

    // "Remove PO" on the wide list takes the first order out with its line.
    w->grdPO->setRow(1);
    ui.answer(ui::Answer::Yes);   // "Are you sure to delete this item?"
    w->cmdDeletePO->click();
    EXPECT_EQ(orders(*w), QStringList{QStringLiteral("PO-71")});
    EXPECT_EQ(w->grdPO->Cols(), 39);
    EXPECT_EQ(column(*w, W::ColDeleted), (QStringList{QStringLiteral("X"), QString(), QString()}));
}

TEST_F(AddPOTest, AnOrderAlreadyListedOrAPendingLineIsRefused)
{
    auto w = multiple();
    const Pick first{QStringLiteral("PO-70"), 70, {line("101", "PARACETAMOL 500MG TABLET", 5, 1.25, 5, 0, 0, 501, "PO-70")}};
    picks(first);
    w->cmdSearchPO->click();
    // The line taken stands in the boxes: pending until ADD (or UPDATE LIST).
    w->cmdSearchPO->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("You have a pending entry. Please click UPDATE LIST button first to add the item in the list."));
    EXPECT_EQ(w->grdPO->Rows(), 3);
    w->cmdAdd_Click();
    w->cmdSearchPO->click();
    EXPECT_EQ(ui.last().text, QStringLiteral("PO is already in the list"));
    EXPECT_EQ(orders(*w), QStringList{QStringLiteral("PO-70")});
    EXPECT_EQ(column(*w, W::ColCode).count(QStringLiteral("101")), 1);
    // The row the refused order was to take stays, empty; the next order takes the first empty row.
    EXPECT_EQ(orderRows(*w), (QStringList{QStringLiteral("PO-70|%1|150.00|RIV-7|%2")
                                              .arg(QLocale().toString(QDate(2026, 2, 10), QLocale::ShortFormat),
                                                   QLocale().toString(QDate(2026, 2, 1), QLocale::ShortFormat)),
                                          QStringLiteral("||||"), QStringLiteral("||||")}));
    picks({QStringLiteral("PO-71"), 71, {line("102", "GAUZE PAD 4X4", 4, 3, 4, 0, 0, 601, "PO-71")}});
    w->cmdSearchPO->click();
    EXPECT_EQ(orders(*w), (QStringList{QStringLiteral("PO-70"), QStringLiteral("PO-71")}));
    EXPECT_EQ(w->grdPO->TextMatrix(2, 0), QStringLiteral("PO-71"));

    struct Case {
        const char* supplier;
        const char* item;
        const char* message;
    };
    const Case cases[] = {
        {"", "", "Please enter the suppliercode."},
        {"S1", "102", "You have a pending entry. Please click UPDATE LIST button first to add the item in the list."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto other = multiple();
        other->cmdAdd_Click();   // a new line typed into the boxes
        other->txtSupplierCode->setText(QLatin1String(c.supplier));
        other->txtProdCode->setText(QLatin1String(c.item));
        other->cmdSearchPO->click();   // no picker is opened: the script has no entry for one
        EXPECT_TRUE(ui.texts().contains(QLatin1String(c.message))) << ui.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(orders(*other).isEmpty());
    }
}

TEST_F(AddPOTest, APickerClosedWithoutAChoiceAddsNothingNotEvenAnEarlierChoice)
{
    auto w = multiple();
    picks({QStringLiteral("PO-70"), 70, {line("101", "PARACETAMOL 500MG TABLET", 5, 1.25, 5, 0, 0, 501, "PO-70")}});
    w->cmdSearchPO->click();
    w->cmdAdd_Click();
    const QStringList before = column(*w, W::ColCode);
    picks({});
    w->cmdSearchPO->click();
    EXPECT_EQ(column(*w, W::ColCode), before);
    EXPECT_EQ(orders(*w), QStringList{QStringLiteral("PO-70")});
    EXPECT_EQ(w->txtPO->text(), QStringLiteral("0"));
    EXPECT_TRUE(w->txtPONumber->isEnabled());
}

// The first report against several orders ever: "MULTIPLE 1"; its header names no one order's
// requisition (the box showed the last order's), each line keeps its own order's.
TEST_F(AddPOTest, TheFirstReportAgainstSeveralOrdersNamesNoOneRequisition)
{
    auto w = multiple();
    EXPECT_EQ(w->txtPONumber->text(), QStringLiteral("MULTIPLE 1"));
    picks({QStringLiteral("PO-70"), 70, {line("101", "PARACETAMOL 500MG TABLET", 5, 1.25, 5, 0, 0, 501, "PO-70")}});
    w->cmdSearchPO->click();
    w->cmdAdd_Click();
    picks({QStringLiteral("PO-71"), 71, {line("102", "GAUZE PAD 4X4", 4, 3, 4, 0, 0, 601, "PO-71")}});
    w->cmdSearchPO->click();
    w->cmdAdd_Click();
    EXPECT_EQ(w->txtRIV->text(), QStringLiteral("RIV-8"));
    QStringList listedAtEntry = orderRows(*w);
    ASSERT_EQ(listedAtEntry.size(), 3);
    EXPECT_EQ(listedAtEntry.takeLast(), QStringLiteral("||||"));
    EXPECT_EQ(listedAtEntry[1], QStringLiteral("PO-71|%1|242.50|RIV-8|%2")
                                    .arg(QLocale().toString(QDate(2026, 2, 12), QLocale::ShortFormat),
                                         QLocale().toString(QDate(2026, 2, 1), QLocale::ShortFormat)));
    w->cmdSave->click();
    ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(w->txtRIV->text().isEmpty());

    const auto h = db().row(QStringLiteral("SELECT RecordNumber, PONumber, MultiPORecNum, RIVNumber, RIVDate FROM tbInvRRHeader"));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->text(QStringLiteral("PONumber")), QStringLiteral("MULTIPLE 1"));
    EXPECT_EQ(h->int64(QStringLiteral("MultiPORecNum")), 1);
    EXPECT_EQ(h->text(QStringLiteral("RIVNumber")).trimmed(), QString());
    EXPECT_TRUE(h->isNull(QStringLiteral("RIVDate")));
    QStringList requisitions;
    for (const db::Row& l : db().rows(QStringLiteral("SELECT ItemID, dRIVNumber FROM tbInvRRDetails WHERE RecordNumber = :r ORDER BY ItemID"),
                                      {{QStringLiteral("r"), h->int64(QStringLiteral("RecordNumber"))}}))
        requisitions << l.text(QStringLiteral("ItemID")).trimmed() + QLatin1Char(' ') + l.text(QStringLiteral("dRIVNumber")).trimmed();
    EXPECT_EQ(requisitions, (QStringList{QStringLiteral("101 RIV-7"), QStringLiteral("102 RIV-8")}));

    // Reopened, its header still names none, and its orders are listed as they were at entry.
    const auto reopened = open(h->int64(QStringLiteral("RecordNumber")));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->txtPONumber->text(), QStringLiteral("MULTIPLE 1"));
    EXPECT_TRUE(reopened->txtRIV->text().isEmpty());
    EXPECT_EQ(orderRows(*reopened), listedAtEntry);
}

// One number for a report against several orders: the one drawn at the save is its PO number and
// its multiple-PO number, in the register and in the report reopened, whatever was previewed.
TEST_F(AddPOTest, TheNumberDrawnAtTheSaveIsTheReportsOnlyNumber)
{
    // A report numbered 9 before the series knew of it.
    report(30, {{"MultiPORecNum", 9}, {"PONumber", "MULTIPLE 9"}, {"PU_ID", 1}, {"Status", "P"}});
    auto first = multiple();
    auto second = multiple();
    // Two workstations previewing at once see the same next number.
    EXPECT_EQ(first->txtPONumber->text(), QStringLiteral("MULTIPLE  10"));
    EXPECT_EQ(second->txtPONumber->text(), QStringLiteral("MULTIPLE  10"));
    picks({QStringLiteral("PO-70"), 70, {line("101", "PARACETAMOL 500MG TABLET", 5, 1.25, 5, 0, 0, 501, "PO-70")}});
    first->cmdSearchPO->click();
    first->cmdAdd_Click();
    picks({QStringLiteral("PO-71"), 71, {line("102", "GAUZE PAD 4X4", 4, 3, 4, 0, 0, 601, "PO-71")}});
    second->cmdSearchPO->click();
    second->cmdAdd_Click();
    second->cmdSave->click();
    first->cmdSave->click();
    ASSERT_TRUE(first->IsSaved && second->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();

    const auto stored = db().rows(QStringLiteral("SELECT TransNum, PONumber, MultiPORecNum FROM tbInvRRHeader WHERE RecordNumber <> 30 ORDER BY MultiPORecNum"));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].text(QStringLiteral("TransNum")), QStringLiteral("INV-B"));   // saved first
    EXPECT_EQ(stored[0].int64(QStringLiteral("MultiPORecNum")), 10);
    EXPECT_EQ(stored[0].text(QStringLiteral("PONumber")), QStringLiteral("MULTIPLE  10"));
    EXPECT_EQ(stored[1].int64(QStringLiteral("MultiPORecNum")), 11);
    EXPECT_EQ(stored[1].text(QStringLiteral("PONumber")), QStringLiteral("MULTIPLE  11"));
    EXPECT_EQ(server::lastDocumentNumber(db(), server::DocKind::MultiplePO), 11);

    const qint64 record = db().value(QStringLiteral("SELECT RecordNumber FROM tbInvRRHeader WHERE MultiPORecNum = 11")).toLongLong();
    const auto reopened = open(record);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->txtPONumber->text(), QStringLiteral("MULTIPLE  11"));
    // Saved again, it keeps its number; the lines keep their own orders.
    reopened->cmdSave->click();
    EXPECT_EQ(db().value(QStringLiteral("SELECT PONumber FROM tbInvRRHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}}).toString(),
              QStringLiteral("MULTIPLE  11"));
    EXPECT_EQ(db().value(QStringLiteral("SELECT MultiPORecNum FROM tbInvRRHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}}).toInt(), 11);
    EXPECT_EQ(db().value(QStringLiteral("SELECT PONumber FROM tbInvRRDetails WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}}).toString(),
              QStringLiteral("PO-70"));

    frmRRHeader registerWindow;
    registerWindow.setProperty("SummaryCode", QStringLiteral("PU"));
    ASSERT_TRUE(registerWindow.load());
    QStringList shown;
    for (int r = 1; r < registerWindow.grdRRList->Rows(); ++r) shown << registerWindow.grdRRList->TextMatrix(r, frmRRHeader::colPO);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("MULTIPLE  10"), QStringLiteral("MULTIPLE  11")}));

    // A series behind the stored numbers is carried past them; one ahead goes on from itself.
    {
        db::Transaction t(db());
        server::setLastDocumentNumber(db(), server::DocKind::MultiplePO, QString(), 4);
        t.commit();
    }
    auto third = multiple();
    EXPECT_EQ(third->txtPONumber->text(), QStringLiteral("MULTIPLE  12"));
    {
        db::Transaction t(db());
        server::setLastDocumentNumber(db(), server::DocKind::MultiplePO, QString(), 20);
        t.commit();
    }
    picks({QStringLiteral("PO-70"), 70, {line("101", "PARACETAMOL 500MG TABLET", 5, 1.25, 5, 0, 0, 501, "PO-70")}});
    third->cmdSearchPO->click();
    third->cmdAdd_Click();
    third->cmdSave->click();
    EXPECT_EQ(db().value(QStringLiteral("SELECT PONumber FROM tbInvRRHeader WHERE MultiPORecNum = 21")).toString(), QStringLiteral("MULTIPLE  21"));
}

// A report whose every line was taken out (its only order removed, its lines deleted) has nothing
// to save: it is refused as a report without lines, and nothing is written.
TEST_F(AddPOTest, AReportWhoseEveryLineWasTakenOutIsNotSaved)
{
    auto refused = [this](W& w) {
        w.cmdAdd_Click();   // the boxes emptied for a new line
        ui.clear();
        w.cmdSave->click();
        EXPECT_FALSE(w.IsSaved);
        EXPECT_EQ(ui.last().text, QStringLiteral("You have not entered any items yet."));
    };
    {
        SCOPED_TRACE("a new report, its only order removed");
        auto w = multiple();
        picks({QStringLiteral("PO-70"), 70, {line("101", "PARACETAMOL 500MG TABLET", 5, 1.25, 5, 0, 0, 501, "PO-70")}});
        w->cmdSearchPO->click();
        w->grdPO->setRow(1);
        ui.answer(ui::Answer::Yes);   // "Are you sure to delete this item?"
        w->cmdDeletePO->click();
        ASSERT_EQ(w->grdDetails->TextMatrix(1, W::ColDeleted), QStringLiteral("X"));
        refused(*w);
        EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvRRHeader")).toInt(), 0);
        EXPECT_EQ(server::lastDocumentNumber(db(), server::DocKind::MultiplePO), 0);
    }
    {
        SCOPED_TRACE("a saved report, its every line deleted");
        auto w = multiple();
        picks({QStringLiteral("PO-70"), 70, {line("101", "PARACETAMOL 500MG TABLET", 5, 1.25, 5, 0, 0, 501, "PO-70")}});
        w->cmdSearchPO->click();
        w->cmdAdd_Click();
        w->cmdSave->click();
        ASSERT_TRUE(w->IsSaved) << ui.texts().join(QLatin1Char('|')).toStdString();
        const qint64 record = db().value(QStringLiteral("SELECT MAX(RecordNumber) FROM tbInvRRHeader")).toLongLong();
        const auto reopened = open(record);
        ASSERT_TRUE(reopened);
        reopened->grdDetails->setRow(1);
        ui.answer(ui::Answer::Yes);   // "Are you sure to delete this item?"
        reopened->cmdDelete->click();
        ASSERT_EQ(reopened->grdDetails->TextMatrix(1, W::ColDeleted), QStringLiteral("X"));
        refused(*reopened);
        EXPECT_EQ(db().value(QStringLiteral("SELECT COUNT(*) FROM tbInvRRDetails WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}}).toInt(), 1);
        EXPECT_EQ(db().value(QStringLiteral("SELECT EditCount FROM tbInvRRHeader WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}}).toInt(), 0);
    }
}

} // namespace
