// The procedures of returns to suppliers: what the picker offers (only what is left), the limits a
// return is held to per invoice and item, the credit-memo numbers, the save and load of a return
// (a correction stored negative and read back unchanged), two workstations at once, and a failure
// at the save's last statement.
#include "ReturnFixture.h"
#include "AppError.h"
#include "receiving/posting/PostDocument.h"

using namespace returnstest;

namespace {

class ReturnProcsTest : public ReturnTest {
protected:
    // The refusal of a save (empty when it went through); nothing of it stays.
    QString refusal(returns::ReturnDocument doc, bool automatic = false)
    {
        // The transaction is never committed, so every case tried through here starts from the
        // same data. The document is taken by value, so what the save writes into it does not
        // reach the caller's copy either.
        db::Transaction t(db());
        // Only an AppError counts as a refusal. Another exception passes through and fails the
        // test instead of being compared as a message.
        try {
            returns::saveReturn(db(), doc, automatic);
        } catch (const AppError& e) {
            return e.description();
        }
        return QString();
    }

    // Puts headers, lines and number counters into one text, so that two states can be compared
    // with a single equality. The ORDER BY clauses matter: without them the same data could come
    // back in another order and look like a change.
    QString snapshot()
    {
        QStringList out;
        for (const QString& sql : {QStringLiteral("SELECT RecordNumber, TransNum, DocNum, CorrectionEntry, EditCount, Status FROM tbInvRRHeader "
                                                  "ORDER BY RecordNumber"),
                                   QStringLiteral("SELECT RecordNumber, ItemID, Quantity, NetCost, TotalNetCost FROM tbInvRRDetails "
                                                  "ORDER BY RecordNumber, ItemID, Quantity"),
                                   QStringLiteral("SELECT DocKind, LastNumber FROM tbInvDocCounter ORDER BY DocKind")})
            for (const db::Row& r : db().rows(sql)) {
                QStringList cells;
                for (int i = 0; i < r.count(); ++i) cells << r.at(i).toString();
                out << cells.join(QLatin1Char('|'));
            }
        return out.join(QLatin1Char('\n'));
    }

    // Asks for supplier 101 at location 1: with 'PU' the result is the invoices that can be
    // returned against, with 'RS' the posted returns that can be corrected.
    QStringList documents(const QString& code)
    {
        QStringList out;
        for (const db::Row& r : returns::returnDocuments(db(), QStringLiteral("101"), QStringLiteral("1"), QString(), code))
            out << r.text(QStringLiteral("Invoice #"));
        return out;
    }

    // Item, what is left and the figure beside it of each line offered.
    QStringList lines(const QString& number, const QString& code, qint64 except = 0)
    {
        QStringList out;
        // The record number in except leaves that return's own lines out of what is already
        // returned; the default 0 leaves none out. The total is read by position, as column 7, so
        // a change in the column order of the query changes this text.
        for (const db::Row& r : returns::returnDocumentLines(db(), QStringLiteral("101"), QStringLiteral("1"), number, code, except))
            out << QStringLiteral("%1 %2 left of %3 at %4")
                       .arg(r.text(QStringLiteral("Code")), QString::number(r.number(QStringLiteral("Left"))),
                            QString::number(r.at(7).toDouble()), r.money(QStringLiteral("Unit Cost")).toString(4));
        return out;
    }
};

TEST_F(ReturnProcsTest, ThePickerOffersOnlyWhatIsLeftToReturnOrToCorrect)
{
    // The cost has four decimals on purpose: 10 x 12.3457 must show as 123.4570, which rounding
    // the cost to 12.35 would turn into 123.50.
    receive(QStringLiteral("INV-1"), {{"1001", 10, 12.3457, "A"}, {"1002", 5, 4}});
    // The same item from another supplier must neither appear in the list nor add to what is left
    // of INV-1.
    receive(QStringLiteral("INV-OTHER"), {{"1001", 3, 1}}, QStringLiteral("102"));
    EXPECT_EQ(documents(QStringLiteral("PU")), QStringList{QStringLiteral("INV-1")});
    // The invoice number is asked for in small letters and must still find INV-1.
    EXPECT_EQ(lines(QStringLiteral("inv-1"), QStringLiteral("PU")),
              (QStringList{QStringLiteral("1001 10 left of 10 at 12.3457"), QStringLiteral("1002 5 left of 5 at 4.0000")}));
    const auto first = returns::returnDocumentLines(db(), QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("INV-1"), QStringLiteral("PU"));
    EXPECT_EQ(first.first().text(QStringLiteral("Lot No.")), QStringLiteral("A"));
    EXPECT_EQ(first.first().money(QStringLiteral("Amount")).toString(4), QStringLiteral("123.4570"));

    // An open return counts at once; its own lines do not count while it is edited.
    const qint64 cm1 = saveReturn(QStringLiteral("CM-1"), QStringLiteral("INV-1"), {{"1001", 4}});
    EXPECT_EQ(lines(QStringLiteral("INV-1"), QStringLiteral("PU")).first(), QStringLiteral("1001 6 left of 10 at 12.3457"));
    EXPECT_EQ(lines(QStringLiteral("INV-1"), QStringLiteral("PU"), cm1).first(), QStringLiteral("1001 10 left of 10 at 12.3457"));
    // The two figures behind the limit: 10 received less 4 returned gives the 6 offered above.
    EXPECT_EQ(returns::returnedAgainstInvoice(db(), QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("INV-1"), QStringLiteral("1001")), 4);
    EXPECT_EQ(returns::receivedOnInvoice(db(), QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("INV-1"), QStringLiteral("1001")), 10);

    // Nothing left of an item: no line; of the whole invoice: no document.
    saveReturn(QStringLiteral("CM-2"), QStringLiteral("INV-1"), {{"1002", 5}});
    EXPECT_EQ(lines(QStringLiteral("INV-1"), QStringLiteral("PU")), QStringList{QStringLiteral("1001 6 left of 10 at 12.3457")});
    // Together with the 4 on CM-1 this uses up all 10 of item 1001, and CM-2 has already used up
    // item 1002.
    saveReturn(QStringLiteral("CM-3"), QStringLiteral("INV-1"), {{"1001", 6}});
    EXPECT_TRUE(lines(QStringLiteral("INV-1"), QStringLiteral("PU")).isEmpty());
    EXPECT_TRUE(documents(QStringLiteral("PU")).isEmpty());

    // Corrections: the posted returns with something left under their number.
    EXPECT_TRUE(documents(QStringLiteral("RS")).isEmpty());
    // This only sets the status and moves no stock, which is enough for the picker. CM-2 and CM-3
    // stay open and so are not offered for correction.
    post(cm1);
    EXPECT_EQ(documents(QStringLiteral("RS")), QStringList{QStringLiteral("CM-1")});
    // The cost is the 15 of the return's own line, not the 12.3457 of the invoice.
    EXPECT_EQ(lines(QStringLiteral("CM-1"), QStringLiteral("RS")), QStringList{QStringLiteral("1001 4 left of 4 at 15.0000")});
    saveReturn(QStringLiteral("CM-1"), QStringLiteral("INV-1"), {{"1001", 3}}, true);
    EXPECT_EQ(lines(QStringLiteral("CM-1"), QStringLiteral("RS")), QStringList{QStringLiteral("1001 1 left of 4 at 15.0000")});
    // The correction gave 3 back to the invoice.
    EXPECT_EQ(returns::returnedAgainstInvoice(db(), QStringLiteral("101"), QStringLiteral("1"), QStringLiteral("INV-1"), QStringLiteral("1001")), 7);
    // The second correction brings the total to 3 + 1 = 4, all that CM-1 returned, so the return
    // leaves the list. Both corrections are still open and count all the same.
    saveReturn(QStringLiteral("CM-1"), QStringLiteral("INV-1"), {{"1001", 1}}, true);
    EXPECT_TRUE(documents(QStringLiteral("RS")).isEmpty());
}

TEST_F(ReturnProcsTest, AReturnIsHeldToWhatIsLeftPerInvoiceAndItem)
{
    receive(QStringLiteral("INV-1"), {{"1001", 10, 15, "A"}, {"1001", 2, 15, "B"}, {"1002", 3, 4}});
    receive(QStringLiteral("INV-2"), {{"1001", 8, 15}});
    saveReturn(QStringLiteral("CM-1"), QStringLiteral("INV-1"), {{"1001", 4}});
    post(saveReturn(QStringLiteral("CM-2"), QStringLiteral("INV-1"), {{"1002", 1}}));
    // Received 12 of 1001 on INV-1, 4 returned: 8 left whatever the lot.
    struct Case {
        const char* what;
        returns::ReturnDocument doc;
        QString refusal;
    };
    // The stock when this refusal is expected: 20 received on the first two invoices, 2 withdrawn,
    // then 30 received and 30 withdrawn, which leaves 18.
    const QString only = QStringLiteral("Only 18 in stock at MAIN PHARMACY.");
    // Each case is tried against the same state, as refusal() keeps nothing. The two-lot case
    // shows that lines of one item are summed: 5 and 4 would each fit into the 8 left, but their 9
    // does not. INV-2 never brought in item 1002, so even one is too many, and CM-2 returned only
    // one, so a correction of two is refused.
    const QList<Case> cases = {
        {"what is left", document(QStringLiteral("CM-9"), QStringLiteral("INV-1"), {{"1001", 8}}), QString()},
        {"one more", document(QStringLiteral("CM-9"), QStringLiteral("INV-1"), {{"1001", 9}}), returns::kAbovePurchased},
        {"two lots together", document(QStringLiteral("CM-9"), QStringLiteral("INV-1"), {{"1001", 5}, {"1001", 4}}), returns::kAbovePurchased},
        {"another invoice's item", document(QStringLiteral("CM-9"), QStringLiteral("INV-2"), {{"1002", 1}}), returns::kAbovePurchased},
        {"no invoice", document(QStringLiteral("CM-9"), QString(), {{"1001", 1}}), returns::kAbovePurchased},
        {"a correction within the return", document(QStringLiteral("CM-2"), QStringLiteral("INV-1"), {{"1002", 1}}, true), QString()},
        {"a correction beyond it", document(QStringLiteral("CM-2"), QStringLiteral("INV-1"), {{"1002", 2}}, true), returns::kAboveReturned},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.doc), c.refusal) << c.what;

    // Not more than the location holds: 20 came in, 2 went out.
    {
        db::Transaction t(db());
        stock::Movement m;
        m.location = QStringLiteral("1");
        m.item = QStringLiteral("1001");
        m.code = QStringLiteral("WD");
        m.quantity = 2;
        m.date = at("2026-01-20 08:00:00");
        stock::move(db(), m);
        t.commit();
    }
    // With 18 on hand and 8 received on INV-2, both limits allow this. The open return CM-1 has
    // not taken its 4 out of stock.
    EXPECT_EQ(refusal(document(QStringLiteral("CM-9"), QStringLiteral("INV-2"), {{"1001", 8}})), QString());
    // A large invoice is needed to test the stock limit alone: 19 is within the 30 received on
    // INV-3, so only the 18 on hand can refuse it.
    receive(QStringLiteral("INV-3"), {{"1001", 30, 15}});
    {
        db::Transaction t(db());
        stock::Movement m;
        m.location = QStringLiteral("1");
        m.item = QStringLiteral("1001");
        m.code = QStringLiteral("WD");
        m.quantity = 30;
        m.date = at("2026-01-21 08:00:00");
        stock::move(db(), m);
        t.commit();
    }
    EXPECT_EQ(refusal(document(QStringLiteral("CM-9"), QStringLiteral("INV-3"), {{"1001", 19}})), only);
    testsupport::expectStockConsistent(db());
}

TEST_F(ReturnProcsTest, CreditMemoNumbersAreTheDocumentsOwn)
{
    receive(QStringLiteral("INV-1"), {{"1001", 10, 15}});
    // The series skips numbers some document holds.
    receive(QStringLiteral("2"), {{"1002", 1, 4}});
    // Both "New" and an empty number ask for one from the series when the save is automatic.
    returns::ReturnDocument a = document(QStringLiteral("New"), QStringLiteral("INV-1"), {{"1001", 1}});
    returns::ReturnDocument b = document(QString(), QStringLiteral("INV-1"), {{"1001", 1}});
    {
        db::Transaction t(db());
        returns::saveReturn(db(), a, true);
        returns::saveReturn(db(), b, true);
        t.commit();
    }
    // The save writes the number it drew back into the document. The first return gets 1; 2 is
    // held by the receiving report above, so the second gets 3, although both are saved in one
    // transaction.
    EXPECT_EQ(a.TransNum, QStringLiteral("1"));
    EXPECT_EQ(b.TransNum, QStringLiteral("3"));

    const qint64 open = saveReturn(QStringLiteral("CM-5"), QStringLiteral("INV-1"), {{"1001", 1}});
    struct Case {
        const char* what;
        returns::ReturnDocument doc;
        QString refusal;
    };
    returns::ReturnDocument own = *returns::loadReturn(db(), open);
    // This copy keeps the record number of the saved return, so it tests the number check on an
    // existing record and not on a new one.
    returns::ReturnDocument renamed = own;
    // Small letters and a trailing blank do not make it a different number: it still clashes with
    // INV-1.
    renamed.TransNum = QStringLiteral("inv-1 ");
    // A correction carries the number of the return it corrects, so that number must not count as
    // taken, while a second ordinary return with it must be refused. The last two cases are the
    // bounds: a number of blanks counts as none, and 31 characters is one above the limit.
    const QList<Case> cases = {
        {"another open return's number", document(QStringLiteral("CM-5"), QStringLiteral("INV-1"), {{"1001", 1}}), returns::kReferenceTaken},
        {"a receiving report's number", document(QStringLiteral("INV-1"), QStringLiteral("INV-1"), {{"1001", 1}}), returns::kReferenceTaken},
        {"its own number, saved again", own, QString()},
        {"a loaded return given another's", renamed, returns::kReferenceTaken},
        {"a correction of the open return", document(QStringLiteral("CM-5"), QStringLiteral("INV-1"), {{"1001", 1}}, true), QString()},
        {"no number", document(QStringLiteral("  "), QStringLiteral("INV-1"), {{"1001", 1}}), QStringLiteral("Invalid document number...")},
        {"a number too long", document(QString(31, QLatin1Char('9')), QStringLiteral("INV-1"), {{"1001", 1}}),
         QStringLiteral("The CM number is longer than 30 characters.")},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.doc), c.refusal) << c.what;
}

TEST_F(ReturnProcsTest, ACorrectionIsStoredNegativeAndReadBackAsSaved)
{
    receive(QStringLiteral("INV-1"), {{"1001", 10, 15}, {"1002", 4, 4}});
    // The correction below is held to these quantities: 3 of 5 and 1 of 2 are within them.
    post(saveReturn(QStringLiteral("CM-1"), QStringLiteral("INV-1"), {{"1001", 5}, {"1002", 2}}));
    returns::ReturnDocument doc = document(QStringLiteral("CM-1"), QStringLiteral("INV-1"), {{"1001", 3}, {"1002", 1}}, true);
    // The apostrophes here and in the lot number would end a quoted text early if the values were
    // written into the SQL instead of being bound.
    doc.Remarks = QStringLiteral("O'NEIL'S 100% DAMAGED");
    // The save stores the total it is given and does not work it out from the discounts set below:
    // it is expected as -45.00, which is 3 x 15 with nothing taken off.
    doc.lines[0].TotalNetCost = Currency(45);
    doc.lines[0].Discount = 10;
    doc.lines[0].AddDiscount = Currency::fromDouble(2.5);
    doc.lines[0].ListCost = Currency(3);
    doc.lines[0].VAT = 12;
    doc.lines[0].VATInclusive = QStringLiteral("Y");
    doc.lines[0].LotNumber = QStringLiteral("L'7");
    doc.lines[0].ExpirationDate = QDate(2027, 5, 31);
    doc.lines[1].VATInclusive = QStringLiteral("N");
    {
        db::Transaction t(db());
        returns::saveReturn(db(), doc, false);
        t.commit();
    }
    const QString rows = QStringLiteral("SELECT ItemID, Quantity, NetCost, TotalNetCost, Discount, AddDiscount, ListCost, VatInclusive, VAT, LotNumber "
                                        "FROM tbInvRRDetails WHERE RecordNumber = :r ORDER BY LineNo");
    // Reads the table directly because loadReturn gives the quantities back as positive and would
    // hide the stored sign. The document is captured by reference, so the record number used is
    // the one the save assigned.
    auto stored = [&] {
        QStringList out;
        for (const db::Row& r : db().rows(rows, {{QStringLiteral("r"), doc.RecordNumber}}))
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10")
                       .arg(r.text(QStringLiteral("ItemID")), QString::number(r.number(QStringLiteral("Quantity"))),
                            r.money(QStringLiteral("NetCost")).toString(2), r.money(QStringLiteral("TotalNetCost")).toString(2),
                            QString::number(r.number(QStringLiteral("Discount"))), r.money(QStringLiteral("AddDiscount")).toString(2),
                            r.money(QStringLiteral("ListCost")).toString(2), r.text(QStringLiteral("VatInclusive")),
                            QString::number(r.number(QStringLiteral("VAT"))), r.text(QStringLiteral("LotNumber")));
        return out;
    };
    const QStringList first = stored();
    // Only the quantity and the line total turn negative; unit cost, discounts and VAT keep their
    // sign.
    EXPECT_EQ(first, (QStringList{QStringLiteral("1001 -3 15.00 -45.00 10 2.50 3.00 Y 12 L'7"), QStringLiteral("1002 -1 15.00 -15.00 0 0.00 0.00 N 0 ")}));

    const auto loaded = returns::loadReturn(db(), doc.RecordNumber);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->CorrectionEntry);
    EXPECT_EQ(loaded->Remarks, QStringLiteral("O'NEIL'S 100% DAMAGED"));
    // document() sets none of the location, supplier and item names, so these must be filled in by
    // the load.
    EXPECT_EQ(loaded->Location, QStringLiteral("MAIN PHARMACY"));
    EXPECT_EQ(loaded->SupplierName, QStringLiteral("PHARMALINK TRADING"));
    ASSERT_EQ(loaded->lines.size(), 2);
    EXPECT_EQ(loaded->lines[0].Quantity, 3);
    EXPECT_EQ(loaded->lines[0].TotalNetCost, Currency(45));
    EXPECT_EQ(loaded->lines[0].ExpirationDate, QDate(2027, 5, 31));
    EXPECT_EQ(loaded->lines[0].ItemName, QStringLiteral("GAUZE PAD 4X4 STERILE"));

    // Saving the loaded copy shows that load and save undo each other: -3 is loaded as 3 and
    // stored as -3 again. A sign turned once too often would show in the comparison with the first
    // rows.
    returns::ReturnDocument again = *loaded;
    {
        db::Transaction t(db());
        returns::saveReturn(db(), again, false);
        t.commit();
    }
    EXPECT_EQ(stored(), first);
    // The save also updates the count in the caller's document, which stands at 1 after this first
    // save of an existing return.
    EXPECT_EQ(again.EditCount, 1);
}

TEST_F(ReturnProcsTest, OfTwoWorkstationsOneWinsAndTheOtherWritesNothing)
{
    receive(QStringLiteral("INV-1"), {{"1001", 10, 15}});
    // The work uses the connection it is handed and not db(), since the two saves must run on
    // separate connections. Each closure owns a copy of the document, and it is mutable because
    // saveReturn changes the document it saves.
    auto saving = [this](returns::ReturnDocument doc) {
        return [doc](db::Connection& c) mutable {
            returns::saveReturn(c, doc, false);
            return QStringLiteral("saved");
        };
    };
    const QString failed = QStringLiteral("failed: ");

    // One credit-memo number.
    auto [a, b] = atOnce(saving(document(QStringLiteral("CM-9"), QStringLiteral("INV-1"), {{"1001", 1}})),
                         saving(document(QStringLiteral("CM-9"), QStringLiteral("INV-1"), {{"1001", 1}})));
    EXPECT_EQ(a, QStringLiteral("saved"));
    EXPECT_EQ(b, failed + returns::kReferenceTaken);
    // One invoice's last items.
    std::tie(a, b) = atOnce(saving(document(QStringLiteral("CM-10"), QStringLiteral("INV-1"), {{"1001", 6}})),
                            saving(document(QStringLiteral("CM-11"), QStringLiteral("INV-1"), {{"1001", 6}})));
    EXPECT_EQ(a, QStringLiteral("saved"));
    // CM-9 already holds 1 of the 10, so 9 are left. The first 6 leave 3, and the second save must
    // see them although it began before the first had finished.
    EXPECT_EQ(b, failed + returns::kAbovePurchased);
    // One return edited twice.
    const qint64 cm = db().value(QStringLiteral("SELECT RecordNumber FROM tbInvRRHeader WHERE TransNum = 'CM-9'")).toLongLong();
    const returns::ReturnDocument loaded = *returns::loadReturn(db(), cm);
    // Both start from the same loaded copy, so the second is out of date once the first is through
    // and must not overwrite it.
    std::tie(a, b) = atOnce(saving(loaded), saving(loaded));
    EXPECT_EQ(a, QStringLiteral("saved"));
    EXPECT_EQ(b, failed + returns::kChangedElsewhere);
    // A save against the posting.
    const returns::ReturnDocument reloaded = *returns::loadReturn(db(), cm);
    RRPostingRules rules;
    rules.user = QStringLiteral("WS");
    std::tie(a, b) = atOnce(
        [&](db::Connection& c) {
            // The other document was loaded before this posting, so its save would change a return
            // that has since been posted.
            receiving::PostDocument(c, cm, QStringLiteral("RS"), rules);
            return QStringLiteral("posted");
        },
        saving(reloaded));
    EXPECT_EQ(a, QStringLiteral("posted"));
    EXPECT_EQ(b, failed + returns::kChangedElsewhere);
    // Only the posted CM-9 has left the stock: 10 - 1 = 9. CM-10 is still open and its 6 are on
    // hand.
    EXPECT_EQ(onHand(QStringLiteral("1001")), 9);
    // The two are CM-9 and CM-10; the refused second CM-9 and CM-11 left no header behind.
    EXPECT_EQ(count(QStringLiteral("tbInvRRHeader"), QStringLiteral("SummaryCode = 'RS'")), 2);
    testsupport::expectStockConsistent(db());
}

TEST_F(ReturnProcsTest, AFailureAtTheSavesLastStatementChangesNothing)
{
    receive(QStringLiteral("INV-1"), {{"1001", 10, 15}});
    const qint64 saved = saveReturn(QStringLiteral("CM-1"), QStringLiteral("INV-1"), {{"1001", 2}});
    struct Case {
        const char* what;
        returns::ReturnDocument doc;
        bool automatic;
    };
    // The two cases differ in what a failure has to undo: the first also draws a number from the
    // series, the second changes a record that already exists.
    const QList<Case> cases = {
        {"a new return numbered by the series", document(QStringLiteral("New"), QStringLiteral("INV-1"), {{"1001", 1}}), true},
        {"a saved return", *returns::loadReturn(db(), saved), false},
    };
    const QString before = snapshot();
    for (const Case& c : cases) {
        qint64 statements = 0;
        {
            returns::ReturnDocument doc = c.doc;
            db::Transaction t(db());
            // A trial run finds out how many statements the save takes, so the test does not
            // depend on a fixed number. If it took 12, the second run would be made to fail at the
            // twelfth, when everything before it has been written.
            const qint64 start = db().statementCount();
            returns::saveReturn(db(), doc, c.automatic);
            statements = db().statementCount() - start;
            t.rollback();
        }
        // A count of zero would pass 0 to failStatement, which is the value that switches the
        // failure off.
        ASSERT_GT(statements, 0) << c.what;
        // A fresh copy is needed because the trial run may have changed its own, for example by
        // giving it a number.
        returns::ReturnDocument doc = c.doc;
        {
            db::Transaction t(db());
            db().failStatement(int(statements));
            EXPECT_ANY_THROW(returns::saveReturn(db(), doc, c.automatic)) << c.what;
            // Switched off before the snapshot is read, so that the failure cannot strike a later
            // statement.
            db().failStatement(0);
        }
        // The snapshot includes the counters, so a number drawn by the failed save must also be
        // given back.
        EXPECT_EQ(snapshot(), before) << c.what;
    }
}

TEST_F(ReturnProcsTest, TheReceivingPostingTakesAReturnOutOfStockAndNeverBelowZero)
{
    receive(QStringLiteral("INV-1"), {{"1001", 10, 15}});
    // The two returns together use exactly the 10 received, so both can be saved; neither has
    // touched the stock yet.
    const qint64 a = saveReturn(QStringLiteral("CM-1"), QStringLiteral("INV-1"), {{"1001", 6}});
    const qint64 b = saveReturn(QStringLiteral("CM-2"), QStringLiteral("INV-1"), {{"1001", 4}});
    {
        db::Transaction t(db());
        stock::Movement m;
        m.location = QStringLiteral("1");
        m.item = QStringLiteral("1001");
        m.code = QStringLiteral("WD");
        // Stock goes from 10 to 7 after the returns were saved. Posting 6 then leaves 1, which is
        // too little for the 4 of the second return, so the posting has to check the stock again.
        m.quantity = 3;
        stock::move(db(), m);
        t.commit();
    }
    RRPostingRules rules;
    rules.user = QStringLiteral("TESTER");
    receiving::PostDocument(db(), a, QStringLiteral("RS"), rules);
    EXPECT_EQ(onHand(QStringLiteral("1001")), 1);
    // The stock card row of a return carries the credit-memo number as its reference and the
    // supplier as the other side of the movement.
    const auto row = db().row(QStringLiteral("SELECT RefNum, TargetLocationID, Quantity FROM tbInvStockCard WHERE SummaryCode = 'RS'"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("RefNum")), QStringLiteral("CM-1"));
    EXPECT_EQ(row->text(QStringLiteral("TargetLocationID")), QStringLiteral("101"));
    try {
        receiving::PostDocument(db(), b, QStringLiteral("RS"), rules);
        // Reached only if the posting did not throw; without it a missing refusal would pass
        // unnoticed.
        ADD_FAILURE() << "posted below zero";
    } catch (const AppError& e) {
        EXPECT_EQ(e.description(), QStringLiteral("GAUZE PAD quantity requested is greater than the location current on hand."));
    }
    // The refused posting must leave the 1 on hand as it was.
    EXPECT_EQ(onHand(QStringLiteral("1001")), 1);
    testsupport::expectStockConsistent(db());
}

} // namespace

#include "server/DemoData.h"

namespace {

using DemoReturnTest = testsupport::DbTest;

// The demo hospital holds an open return against one of its invoices, which its own limits allow.
TEST_F(DemoReturnTest, TheDemoHospitalHasAnOpenReturnAgainstAnInvoice)
{
    server::loadDemoData(db(), server::DemoOptions{0, 0, QDate(2026, 6, 15)});
    // An open return has no status at all, whereas a posted one has 'P', so the test is for NULL.
    const auto r = db().row(QStringLiteral("SELECT RecordNumber FROM tbInvRRHeader WHERE SummaryCode = 'RS' AND Status IS NULL"));
    ASSERT_TRUE(r);
    const auto doc = returns::loadReturn(db(), r->int64(QStringLiteral("RecordNumber")));
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->DocNum.isEmpty());
    EXPECT_FALSE(doc->TransNum.isEmpty());
    ASSERT_EQ(doc->lines.size(), 1);
    // The save changes the document it is given and the loaded one is const, so a copy is saved.
    returns::ReturnDocument again = *doc;
    db::Transaction t(db());
    // Saving the return again puts it through the same number, invoice and stock checks as a
    // user's save. The transaction is not committed, as only the absence of a refusal matters.
    EXPECT_NO_THROW(returns::saveReturn(db(), again, false));
}

} // namespace
