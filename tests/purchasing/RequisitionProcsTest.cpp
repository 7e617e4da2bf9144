// The requisition procedures: numbering, the edit count, the searches, the register's lists, the
// consumption and request-order figures, the posting with its consolidation and the deletion.
#include "PurchasingFixture.h"
#include "server/procs/purchasing/ForOrderProcs.h"
#include "server/procs/common/Numbering.h"
#include "server/procs/purchasing/RequestOrderProcs.h"
#include "server/procs/purchasing/RequisitionProcs.h"

namespace {

using namespace purchasingtest;

class RequisitionProcsTest : public RequisitionTest {
protected:
    RIVHeaderValues header(const QString& location = QStringLiteral("1"))
    {
        RIVHeaderValues h;
        h.RIVDate = QDate(2024, 6, 14);
        h.LocationID = location;
        h.Purpose = QStringLiteral("O'NEIL WARD'S NEEDS");
        h.Requisitioner = QStringLiteral("EMP01");
        h.UserID = QStringLiteral("TESTER");
        return h;
    }
    NewRIV saveNew(const RIVHeaderValues& h, const QList<RIVLineValues>& lines = {})
    {
        db::Transaction t(db());
        const NewRIV n = sp_Inv_SaveRIVHeader_New(db(), h);
        for (const RIVLineValues& l : lines) sp_Inv_SaveRIVDetails(db(), n.RecordNumber, l);
        t.commit();
        return n;
    }
    static RIVLineValues lineOf(const QString& item, double qty, const char* cost)
    {
        RIVLineValues l;
        l.ItemID = item;
        l.Qty = qty;
        l.UnitCost = Currency::fromString(QLatin1String(cost));
        l.Packing = 10;
        l.UOM = 1;
        return l;
    }
    QList<int> listed(const RIVListRequest& r)
    {
        QList<int> out;
        for (const db::Row& row : sp_Inv_ListRIVHeader(db(), r)) out << row.integer(QStringLiteral("Rec. #"));
        return out;
    }
};

TEST_F(RequisitionProcsTest, NewRequisitionsTakeTheNextNumbersOfOneSeriesAndReadUnposted)
{
    const NewRIV a = saveNew(header());
    RIVHeaderValues h = header(QStringLiteral("2"));
    h.Approve = QStringLiteral("SUPV01");
    const NewRIV b = saveNew(h);
    EXPECT_EQ(a.RecordNumber, 1);
    EXPECT_EQ(a.RIVNumber, QStringLiteral("1"));
    EXPECT_EQ(b.RIVNumber, QStringLiteral("2"));   // one series for every location
    EXPECT_EQ(cellOf("tbInvRIVHeader", "orderStatus", "RecordNumber = 1"), QStringLiteral("U"));
    EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvRIVHeader WHERE RecordNumber = 1")).toInt(), 0);
    EXPECT_EQ(cellOf("tbInvRIVHeader", "Purpose", "RecordNumber = 1"), QStringLiteral("O'NEIL WARD'S NEEDS"));   // as typed
    EXPECT_TRUE(value(QStringLiteral("SELECT Approvedby FROM tbInvRIVHeader WHERE RecordNumber = 1")).isNull());
    EXPECT_EQ(cellOf("tbInvRIVHeader", "Approvedby", "RecordNumber = 2"), QStringLiteral("SUPV01"));
    EXPECT_FALSE(value(QStringLiteral("SELECT ApprovedDate FROM tbInvRIVHeader WHERE RecordNumber = 2")).isNull());
    EXPECT_EQ(server::lastDocumentNumber(db(), server::DocKind::Requisition), 2);
}

TEST_F(RequisitionProcsTest, ANumberAnOlderRequisitionCarriesIsPassedOver)
{
    requisition(7, QStringLiteral("U"), QStringLiteral("1"), {});
    exec(QStringLiteral("UPDATE tbInvRIVHeader SET RIVNumber = '1'"));
    const NewRIV n = saveNew(header());
    EXPECT_EQ(n.RecordNumber, 8);
    EXPECT_EQ(n.RIVNumber, QStringLiteral("2"));
}

TEST_F(RequisitionProcsTest, AnEditWritesOnlyOverTheCountItLoadedWhileUnposted)
{
    struct Case {
        const char* what;
        const char* status;
        int loadedCount;
        bool written;
    } cases[] = {{"as loaded", "U", 3, true},    {"no status", "", 3, true},    {"saved elsewhere since", "U", 2, false},
                 {"posted since", "P", 3, false}, {"deleted since", "D", 3, false}, {"complete", "C", 3, false}};
    int record = 10;
    for (const Case& c : cases) {
        ++record;
        requisition(record, QLatin1String(c.status), QStringLiteral("1"), {}, {{"EditCount", 3}, {"Purpose", "BEFORE"}});
        RIVHeaderValues h = header();
        h.Purpose = QStringLiteral("AFTER");
        bool written = false;
        {
            db::Transaction t(db());
            written = sp_Inv_SaveEditRIVHeader_New(db(), record, h, c.loadedCount);
            t.commit();
        }
        EXPECT_EQ(written, c.written) << c.what;
        EXPECT_EQ(cellOf("tbInvRIVHeader", "Purpose", "RecordNumber = :r", {{"r", record}}), c.written ? "AFTER" : "BEFORE") << c.what;
        EXPECT_EQ(value(QStringLiteral("SELECT EditCount FROM tbInvRIVHeader WHERE RecordNumber = :r"), {{"r", record}}).toInt(),
                  c.written ? 4 : 3)
            << c.what;
    }
}

TEST_F(RequisitionProcsTest, TheSearchesGiveBackWhatWasSaved)
{
    RIVHeaderValues h = header();
    h.isEP = true;
    h.SupplierID = QStringLiteral("");
    h.DueDate = QDate(2024, 7, 1);
    h.ReqLocID = QStringLiteral("19");
    RIVLineValues generic = lineOf(QStringLiteral("G-1"), 2.5, "7.125");
    generic.Generic = true;
    generic.Description = QStringLiteral("AMOXICILLIN (ANY BRAND)");
    generic.LastDeliveryDate = QDate(2024, 5, 2);
    generic.LastDeliveryQty = 30;
    generic.UnitCost3 = Currency::fromString(QStringLiteral("1.5"));
    generic.DocNum = QStringLiteral("RO-7");
    generic.TLocID = QStringLiteral("19");
    const NewRIV n = saveNew(h, {lineOf(QStringLiteral("100"), 4, "12.5"), generic});
    const auto row = sp_Inv_SearchRIVHeader(db(), n.RecordNumber);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text(QStringLiteral("RIV #")), n.RIVNumber);
    EXPECT_EQ(row->date(QStringLiteral("RIV Date")), QDate(2024, 6, 14));
    EXPECT_EQ(row->text(QStringLiteral("Location")), QStringLiteral("MAIN WAREHOUSE"));
    EXPECT_EQ(row->text(QStringLiteral("RequisitionerID")), QStringLiteral("EMP01"));
    EXPECT_TRUE(row->flag(QStringLiteral("EP")));
    EXPECT_TRUE(row->isNull(QStringLiteral("Approved")));   // never verified: neither yes nor no
    EXPECT_TRUE(row->isNull(QStringLiteral("SupplierID")));
    EXPECT_EQ(row->date(QStringLiteral("DueDate")), QDate(2024, 7, 1));
    EXPECT_EQ(row->text(QStringLiteral("ReqLocation")), QStringLiteral("PHARMACY"));
    const db::Rows lines = sp_Inv_SearchRIVDetails(db(), n.RecordNumber);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].text(QStringLiteral("Description")), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));   // the item's, none stored
    EXPECT_EQ(lines[0].text(QStringLiteral("UOMName")), QStringLiteral("BOX"));
    EXPECT_EQ(lines[0].date(QStringLiteral("DDate")), QDate(1900, 1, 1));
    EXPECT_DOUBLE_EQ(lines[1].number(QStringLiteral("Qty")), 2.5);
    EXPECT_EQ(lines[1].money(QStringLiteral("UnitCost")).toString(4), QStringLiteral("7.1250"));
    EXPECT_EQ(lines[1].money(QStringLiteral("UnitCost3")).toString(2), QStringLiteral("1.50"));
    EXPECT_TRUE(lines[1].flag(QStringLiteral("Generic")));
    EXPECT_EQ(lines[1].text(QStringLiteral("Description")), QStringLiteral("AMOXICILLIN (ANY BRAND)"));
    EXPECT_EQ(lines[1].text(QStringLiteral("Docnum")), QStringLiteral("RO-7"));
    EXPECT_EQ(lines[1].text(QStringLiteral("tlocid")), QStringLiteral("19"));
    EXPECT_EQ(cellOf("tbInvRIVDetails", "GLCode", "ItemID = 'G-1'"), QStringLiteral("G-1"));

    exec(QStringLiteral("UPDATE tbInvRIVHeader SET Approvedby = 'D'"));
    EXPECT_EQ(sp_Inv_SearchRIVHeader(db(), n.RecordNumber)->integer(QStringLiteral("Approved"), -1), 0);
    exec(QStringLiteral("UPDATE tbInvRIVHeader SET Approvedby = 'SUPV01'"));
    EXPECT_EQ(sp_Inv_SearchRIVHeader(db(), n.RecordNumber)->integer(QStringLiteral("Approved"), -1), 1);
}

TEST_F(RequisitionProcsTest, TheListsOfTheRegister)
{
    requisition(1, QStringLiteral("U"), QStringLiteral("1"), {{"100", 4, 12.5}, {"101", 3, 1.25}}, {{"Approvedby", "SUPV01"}});
    requisition(2, QStringLiteral("P"), QStringLiteral("2"), {{"100", 1, 2}}, {{"Approvedby", "D"}});
    requisition(3, QStringLiteral("C"), QStringLiteral("1"), {});
    requisition(4, QStringLiteral("D"), QStringLiteral("1"), {});
    requisition(5, QStringLiteral("U"), QStringLiteral("5"), {});   // another's location
    requisition(6, QStringLiteral(""), QStringLiteral("19"), {});
    exec(QStringLiteral("UPDATE tbInvRIVHeader SET RIVNumber = '10%_' || RIVNumber WHERE RecordNumber = 6"));
    using R = RIVListRequest;
    struct Case {
        const char* what;
        R::Scope scope;
        R::Order order;
        R::Approval approval;
        std::optional<QString> search;
        QList<int> records;
    } cases[] = {
        {"all, newest first", R::Scope::All, R::Order::Date, R::Approval::Any, {}, {1, 2, 3, 6}},
        {"unprocessed: U and P", R::Scope::Unprocessed, R::Order::Date, R::Approval::Any, {}, {1, 2, 6}},
        {"by number, newest first", R::Scope::All, R::Order::Number, R::Approval::Any, {}, {6, 3, 2, 1}},
        {"by department", R::Scope::All, R::Order::Department, R::Approval::Any, {}, {2, 1, 3, 6}},
        {"approved", R::Scope::All, R::Order::Date, R::Approval::Approved, {}, {1}},
        {"pending", R::Scope::All, R::Order::Date, R::Approval::Pending, {}, {3, 6}},
        {"disapproved", R::Scope::All, R::Order::Date, R::Approval::Disapproved, {}, {2}},
        {"search", R::Scope::All, R::Order::Date, R::Approval::Any, QStringLiteral("2"), {2}},
        {"wildcards match themselves", R::Scope::All, R::Order::Date, R::Approval::Any, QStringLiteral("%_"), {6}},
        {"an apostrophe", R::Scope::All, R::Order::Date, R::Approval::Any, QStringLiteral("'"), {}},
        {"300 characters", R::Scope::All, R::Order::Date, R::Approval::Any, QString(300, QLatin1Char('9')), {}},
        {"unprocessed search", R::Scope::Unprocessed, R::Order::Date, R::Approval::Any, QString(), {1, 2, 6}},
    };
    for (const Case& c : cases) {
        R r;
        r.userId = QStringLiteral("TESTER");
        r.scope = c.scope;
        r.order = c.order;
        r.approval = c.approval;
        r.search = c.search;
        EXPECT_EQ(listed(r), c.records) << c.what;
    }
    // The fields by position, with the latest order made from the requisition.
    insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 20}, {"PONumber", "PO-20"}, {"RIVNumber", "1"}, {"OrderDate", "2024-06-01"}});
    insertRow(QStringLiteral("tbInvPOHeader"), {{"RecordNumber", 21}, {"PONumber", "PO-21"}, {"RIVNumber", "1"}, {"OrderDate", "2024-06-03"}});
    R r;
    r.userId = QStringLiteral("TESTER");
    const db::Rows rows = sp_Inv_ListRIVHeader(db(), r);
    const db::Row& first = rows.first();
    ASSERT_EQ(first.count(), 12);
    EXPECT_EQ(first.at(0).toInt(), 1);
    EXPECT_EQ(first.at(1).toString(), QStringLiteral("MAIN WAREHOUSE"));
    EXPECT_EQ(first.at(2).toString(), QStringLiteral("1"));
    EXPECT_EQ(first.at(4).toString(), QStringLiteral("PO-21"));
    EXPECT_EQ(db::toDate(first.at(5)), QDate(2024, 6, 3));
    EXPECT_EQ(first.money(QStringLiteral("Total Cost")).toString(4), QStringLiteral("53.7500"));   // 4 x 12.50 + 3 x 1.25
    EXPECT_EQ(first.at(7).toString(), QStringLiteral("Juan Cruz"));
    // A requisitioner kept as typed in another case is named all the same.
    exec(QStringLiteral("UPDATE tbInvRIVHeader SET Requisitioner = ' emp01' WHERE RecordNumber = 1"));
    EXPECT_EQ(sp_Inv_ListRIVHeader(db(), r).first().at(7).toString(), QStringLiteral("Juan Cruz"));
    EXPECT_EQ(first.at(9).toString(), QStringLiteral("U"));
    EXPECT_EQ(first.at(10).toString(), QStringLiteral("A"));
    EXPECT_EQ(rows[1].at(10).toString(), QString());   // posted: no edit flag
    EXPECT_EQ(rows[3].at(9).toString(), QStringLiteral("U"));   // no status reads U
}

TEST_F(RequisitionProcsTest, TheSitesExtraColumns)
{
    requisition(1, QStringLiteral("U"), QStringLiteral("1"), {{"100", 4, 12.5, "RO-2", "19"}, {"101", 1, 1, "RO-1", "20"}, {"103", 1, 1}});
    exec(QStringLiteral("UPDATE tbInvRIVDetails SET DocNum = 'RO-1 ,RO-2' WHERE ItemID = '101'"));
    insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "4"}, {"SupplierName", "MEDI SUPPLY"}});
    insertRow(QStringLiteral("tbInvSupplier"), {{"SupplierID", "5"}, {"SupplierName", "ACE TRADING"}});
    exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = '4' WHERE ItemID = '100'"));
    exec(QStringLiteral("UPDATE tbInvMaster SET SupplierID = '5' WHERE ItemID = '101'"));
    RIVListRequest r;
    r.userId = QStringLiteral("TESTER");
    r.requestOrderColumn = true;
    db::Row row = sp_Inv_ListRIVHeader(db(), r).first();
    EXPECT_EQ(row.name(6), QStringLiteral("RO Number"));
    EXPECT_EQ(row.at(6).toString(), QStringLiteral("RO-2, RO-1"));
    r.requestOrderColumn = false;
    r.supplierColumn = true;
    row = sp_Inv_ListRIVHeader(db(), r).first();
    EXPECT_EQ(row.name(11), QStringLiteral("Supplier(s)"));
    EXPECT_EQ(row.at(11).toString(), QStringLiteral("ACE TRADING; MEDI SUPPLY"));
    EXPECT_EQ(row.name(12).toLower(), QStringLiteral("editcount"));
}

TEST_F(RequisitionProcsTest, AverageMonthlyConsumptionOverTheProfilesMonths)
{
    const QDateTime today(QDate::currentDate(), QTime(9, 0));
    auto card = [&](const char* location, const char* item, const char* code, double qty, int daysAgo) {
        insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", location}, {"ItemID", item}, {"SummaryCode", code}, {"Quantity", qty},
                                                     {"TransDate", today.addDays(-daysAgo)}});
    };
    card("1", "100", "WD", 30, 1);
    card("1", "100", "WD", 60, 40);
    card("1", "100", "WD", 500, 200);   // before the period
    card("1", "100", "PU", 900, 2);     // a delivery
    card("2", "100", "WD", 700, 2);     // another location
    const auto amc = sp_Inv_AMC(db(), QStringLiteral("100"), QStringLiteral("1"));
    ASSERT_TRUE(amc);
    EXPECT_DOUBLE_EQ(amc->number(QStringLiteral("AMC")), 30.0);   // 90 over 3 months
    EXPECT_FALSE(sp_Inv_AMC(db(), QStringLiteral("101"), QStringLiteral("1")));   // no withdrawal: no row
    exec(QStringLiteral("UPDATE tbHospitalInfo SET NumOfMonths = NULL"));
    EXPECT_DOUBLE_EQ(sp_Inv_AMC(db(), QStringLiteral("100"), QStringLiteral("1"))->number(QStringLiteral("AMC")), 30.0);   // one month
}

TEST_F(RequisitionProcsTest, WhatARequestOrderStillAllowsAndWhenItWaits)
{
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 10);
    requisition(1, QStringLiteral("U"), QStringLiteral("1"), {{"100", 3, 1, "RO-1", "19"}});
    requisition(2, QStringLiteral("P"), QStringLiteral("1"), {{"100", 2, 1, "RO-1", "19"}});
    requisition(3, QStringLiteral("D"), QStringLiteral("1"), {{"100", 4, 1, "RO-1", "19"}});   // counts nowhere
    const QString loc = QStringLiteral("1"), doc = QStringLiteral("RO-1"), item = QStringLiteral("100");
    EXPECT_DOUBLE_EQ(fn_getROQty_Remaining(db(), loc, doc, item, 1, true), 8);    // its own line left out
    EXPECT_DOUBLE_EQ(fn_getROQty_Remaining(db(), loc, doc, item, 1, false), 5);
    EXPECT_DOUBLE_EQ(fn_getROQty_Remaining(db(), QStringLiteral("2"), doc, item, 1, true), 0);   // not that location's
    EXPECT_TRUE(sp_Inv_CheckRequestOrders(db()));
    struct Case {
        const char* what;
        const char* change;
        bool waits;
    } cases[] = {
        {"asked for in full", "UPDATE tbInvRIVDetails SET Qty = 8 WHERE RecordNumber = 1", false},
        {"a deleted requisition's line counts nowhere", "UPDATE tbInvRIVDetails SET Qty = 4 WHERE RecordNumber = 1", true},
        {"taken by a posted requisition", "UPDATE tbInvRequestOrder SET status = 'P'", false},
        {"type 3", "UPDATE tbInvRequestOrder SET status = NULL, ReqType = 3", false},
        {"no type counts as 0", "UPDATE tbInvRequestOrder SET ReqType = NULL", true},
        {"not released", "UPDATE tbInvRequestOrder SET isPosted = 0", false},
    };
    for (const Case& c : cases) {
        exec(QLatin1String(c.change));
        EXPECT_EQ(sp_Inv_CheckRequestOrders(db()), c.waits) << c.what;
    }
    exec(QStringLiteral("UPDATE tbInvRequestOrder SET isPosted = 1, status = 'P'"));
    EXPECT_DOUBLE_EQ(fn_getROQty_Remaining(db(), loc, doc, item, 1, true), 0);   // taken: nothing left
}

TEST_F(RequisitionProcsTest, PostingConsolidatesTheLinesPerItemAndTheRequestOrders)
{
    requestOrder(QStringLiteral("RO-0000000001"), QStringLiteral("100"), 10);
    requestOrder(QStringLiteral("RO-0000000002"), QStringLiteral("100"), 10, QStringLiteral("20"));
    requestOrder(QStringLiteral("RO-0000000003"), QStringLiteral("100"), 10);
    requestOrder(QStringLiteral("RO-0000000003"), QStringLiteral("101"), 10);
    requestOrder(QStringLiteral("RO-0000000009"), QStringLiteral("103"), 10);   // on no line
    requisition(1, QStringLiteral("U"), QStringLiteral("1"),
                {{"100", 4, 12.5, "RO-0000000001", "19"}, {"101", 2, 1.25, "RO-0000000003", "19"}, {"100", 3, 13, "RO-0000000002", "20"},
                 {"102", 1, 3}, {"100", 2, 12, "RO-0000000003", "19"}, {"101", 5, 1.25, "RO-0000000003", "19"}});
    RIVChange outcome;
    {
        db::Transaction t(db());
        outcome = sp_Inv_PostRIV(db(), 1, 0, true);
        t.commit();
    }
    EXPECT_EQ(outcome, RIVChange::Done);
    EXPECT_EQ(cellOf("tbInvRIVHeader", "orderStatus", "RecordNumber = 1"), QStringLiteral("P"));
    const db::Rows lines = db().rows(QStringLiteral("SELECT ItemID, Qty, UnitCost, DocNum, TLocID FROM tbInvRIVDetails "
                                                    "WHERE RecordNumber = 1 ORDER BY ItemID"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_DOUBLE_EQ(lines[0].number(QStringLiteral("Qty")), 9);
    EXPECT_EQ(lines[0].money(QStringLiteral("UnitCost")).toString(2), QStringLiteral("13.00"));   // the largest
    // Every number, in the lines' order, however long the list.
    EXPECT_EQ(lines[0].text(QStringLiteral("DocNum")), QStringLiteral("RO-0000000001 ,RO-0000000002 ,RO-0000000003"));
    EXPECT_EQ(lines[0].text(QStringLiteral("TLocID")), QStringLiteral("19 ,20 ,19"));
    EXPECT_DOUBLE_EQ(lines[1].number(QStringLiteral("Qty")), 7);
    EXPECT_EQ(lines[1].text(QStringLiteral("DocNum")), QStringLiteral("RO-0000000003 ,RO-0000000003"));
    EXPECT_TRUE(lines[2].isNull(QStringLiteral("DocNum")));   // a line of no request order stays without
    auto approved = [&](const char* doc, const char* item) {
        return value(QStringLiteral("SELECT ApprovedQty FROM tbInvRequestOrder WHERE DocumentNumber = :d AND ItemID = :i"), {{"d", doc}, {"i", item}});
    };
    EXPECT_DOUBLE_EQ(approved("RO-0000000001", "100").toDouble(), 4);
    EXPECT_DOUBLE_EQ(approved("RO-0000000002", "100").toDouble(), 3);
    EXPECT_DOUBLE_EQ(approved("RO-0000000003", "101").toDouble(), 7);   // the sum of both lines
    EXPECT_TRUE(approved("RO-0000000009", "103").isNull());
    EXPECT_EQ(count(QStringLiteral("tbInvRequestOrder"), QStringLiteral("status = 'P'")), 4);
}

TEST_F(RequisitionProcsTest, PostingAndDeletionChangeOnlyAnUnpostedRequisitionOfTheListedCount)
{
    struct Case {
        const char* what;
        const char* status;
        int listedCount;
        RIVChange post;
        RIVChange remove;
    } cases[] = {
        {"as listed", "U", 0, RIVChange::Done, RIVChange::Done},
        {"saved elsewhere since", "U", 1, RIVChange::Changed, RIVChange::Changed},
        {"posted since", "P", 0, RIVChange::AlreadyPosted, RIVChange::AlreadyPosted},
        {"deleted since", "D", 0, RIVChange::Changed, RIVChange::Changed},
    };
    int record = 0;
    for (const Case& c : cases) {
        for (bool post : {true, false}) {
            requisition(++record, QLatin1String(c.status), QStringLiteral("1"), {{"100", 1, 1}});
            RIVChange outcome;
            {
                db::Transaction t(db());
                outcome = post ? sp_Inv_PostRIV(db(), record, c.listedCount, false)
                               : sp_Inv_DeleteRIV(db(), record, c.listedCount, QStringLiteral("TESTER"), false);
                t.commit();
            }
            EXPECT_EQ(outcome, post ? c.post : c.remove) << c.what << (post ? " post" : " delete");
            const QString status = cellOf("tbInvRIVHeader", "orderStatus", "RecordNumber = :r", {{"r", record}});
            if (outcome == RIVChange::Done) {
                EXPECT_EQ(status, post ? "P" : "D") << c.what;
                if (!post) {
                    EXPECT_EQ(cellOf("tbInvRIVHeader", "userid", "RecordNumber = :r", {{"r", record}}), QStringLiteral("TESTER"));
                }
            } else {
                EXPECT_EQ(status, QLatin1String(c.status)) << c.what;
            }
        }
    }
}

TEST_F(RequisitionProcsTest, ADeletionLetsItsRequestOrdersWaitAgain)
{
    requestOrder(QStringLiteral("RO-1"), QStringLiteral("100"), 10, QStringLiteral("19"), {{"status", "P"}, {"ApprovedQty", 4}});
    requestOrder(QStringLiteral("RO-2"), QStringLiteral("100"), 10, QStringLiteral("19"), {{"status", "P"}, {"ApprovedQty", 4}});
    requestOrder(QStringLiteral("RO-3"), QStringLiteral("100"), 10, QStringLiteral("19"), {{"status", "P"}});
    requisition(1, QStringLiteral("U"), QStringLiteral("1"),
                {{"100", 4, 1, "RO-1", "19"}, {"100", 4, 1, "RO-2", "19"}, {"100", 4, 1, "RO-3", "19"}});
    requisition(2, QStringLiteral("U"), QStringLiteral("1"), {{"100", 4, 1, "RO-2", "19"}});   // still asks for RO-2
    insertRow(QStringLiteral("tbInvPODetails"), {{"RecordNumber", 9}, {"ItemID", "100"}, {"RONumber", "RO-3"}});   // RO-3 is on an order
    {
        db::Transaction t(db());
        EXPECT_EQ(sp_Inv_DeleteRIV(db(), 1, 0, QStringLiteral("TESTER"), true), RIVChange::Done);
        t.commit();
    }
    EXPECT_TRUE(value(QStringLiteral("SELECT status FROM tbInvRequestOrder WHERE DocumentNumber = 'RO-1'")).isNull());
    EXPECT_TRUE(value(QStringLiteral("SELECT ApprovedQty FROM tbInvRequestOrder WHERE DocumentNumber = 'RO-1'")).isNull());
    EXPECT_EQ(cellOf("tbInvRequestOrder", "status", "DocumentNumber = 'RO-2'"), QStringLiteral("P"));
    EXPECT_EQ(cellOf("tbInvRequestOrder", "status", "DocumentNumber = 'RO-3'"), QStringLiteral("P"));
}

TEST_F(RequisitionProcsTest, TheUnitCostAndForOrderFiguresOfAnItem)
{
    insertRow(QStringLiteral("tbInvRRHeader"), {{"RecordNumber", 1}, {"LocationID", "2"}, {"TransDate", "2024-05-02 10:00:00"},
                                                {"SummaryCode", "PU"}, {"Status", "P"}});
    insertRow(QStringLiteral("tbInvRRDetails"), {{"RecordNumber", 1}, {"ItemID", "100"}, {"Quantity", 25}});
    auto info = sp_Inv_GLCode_Info(db(), QStringLiteral("100"), 2);
    ASSERT_TRUE(info);
    EXPECT_DOUBLE_EQ(info->number(QStringLiteral("dQty")), 25);
    EXPECT_EQ(info->date(QStringLiteral("DDate")), QDate(2024, 5, 2));
    EXPECT_EQ(info->text(QStringLiteral("UOM")), QStringLiteral("BOX"));
    EXPECT_EQ(info->text(QStringLiteral("UOM_ID")), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(info->number(QStringLiteral("ListCost")), 12.5);
    info = sp_Inv_GLCode_Info(db(), QStringLiteral("102"), 2);
    EXPECT_TRUE(info->isNull(QStringLiteral("DDate")));
    EXPECT_FALSE(sp_Inv_GLCode_Info(db(), QStringLiteral("999"), 2));

    const QDateTime today(QDate::currentDate(), QTime(9, 0));
    insertRow(QStringLiteral("tbInvStockCard"), {{"LocationID", "1"}, {"ItemID", "100"}, {"SummaryCode", "WD"}, {"Quantity", 60}, {"TransDate", today}});
    insertRow(QStringLiteral("tbInvPODetails"), {{"RecordNumber", 9}, {"ItemID", "100"}, {"LocationID", "1"}, {"Quantity", 50},
                                                 {"QuantityRecv", 20}, {"OrderStatus", "B"}});
    insertRow(QStringLiteral("tbInvPODetails"), {{"RecordNumber", 9}, {"ItemID", "100"}, {"LocationID", "1"}, {"Quantity", 50},
                                                 {"OrderStatus", "C"}});   // cancelled: not coming
    requisition(1, QStringLiteral("U"), QStringLiteral("1"), {{"100", 7, 1}});
    requisition(2, QStringLiteral("P"), QStringLiteral("1"), {{"100", 9, 1}});
    exec(QStringLiteral("UPDATE tbInvent SET isCeiling = 1, Ceiling = 80 WHERE ItemID = '100'"));
    const db::Rows figures = sp_Inv_ListForOrder_By_GLCode_Specific(db(), QStringLiteral("1"), QStringLiteral("100"));
    ASSERT_EQ(figures.size(), 1);
    const db::Row& f = figures.first();
    EXPECT_EQ(f.text(QStringLiteral("Item Name")), QStringLiteral("AMOXICILLIN 500MG CAPSULE"));
    EXPECT_EQ(f.text(QStringLiteral("GLCode")), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(f.number(QStringLiteral("BOH")), 40);
    EXPECT_DOUBLE_EQ(f.number(QStringLiteral("AMC")), 20);
    EXPECT_DOUBLE_EQ(f.number(QStringLiteral("IT")), 30);
    EXPECT_DOUBLE_EQ(f.number(QStringLiteral("LT")), 1);
    EXPECT_DOUBLE_EQ(f.number(QStringLiteral("SSLMonths")), 1);
    EXPECT_DOUBLE_EQ(f.number(QStringLiteral("SSL")), 20);
    EXPECT_EQ(f.integer(QStringLiteral("Packing")), 100);
    EXPECT_DOUBLE_EQ(f.number(QStringLiteral("PR Qty")), 7);
    EXPECT_TRUE(f.flag(QStringLiteral("IsCeiling")));
    EXPECT_DOUBLE_EQ(f.number(QStringLiteral("ManualCeiling")), 80);
    EXPECT_TRUE(sp_Inv_ListForOrder_By_GLCode_Specific(db(), QStringLiteral("2"), QStringLiteral("100")).isEmpty());
}

} // namespace
