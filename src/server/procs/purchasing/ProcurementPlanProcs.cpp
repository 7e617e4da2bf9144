/*
 * Stores yearly procurement plans as a header row with detail lines, moves them between posted and
 * unposted, and answers the lists and lookups around them. A plan is open while its Status is not
 * 'P'; saving and deleting refuse a posted one. EditCount ties a save to the state its window
 * loaded: save, post and unpost raise it, and a save with an older count is turned away. The year
 * queries share one condition on the header alias H and one helper that binds its two bounds.
 * Saving and deleting take several statements, so they need a surrounding transaction to stay
 * whole.
 */
#include "server/procs/purchasing/ProcurementPlanProcs.h"

#include "db/Bulk.h"

namespace {

const QString kPlanHeader = QStringLiteral("tbInvAPPHeader");

// The bound range of a plan year: [1 January, 1 January of the next year).
db::Params yearRange(int year, db::Params p = {})
{
    // For 2025 this binds 1 January 2025 00:00 and 1 January 2026 00:00; the upper bound is
    // excluded, so a plan dated 31 December at any hour still belongs to 2025.
    p.insert(QStringLiteral("yearFrom"), QDateTime(QDate(year, 1, 1), QTime(0, 0)));
    p.insert(QStringLiteral("yearTo"), QDateTime(QDate(year + 1, 1, 1), QTime(0, 0)));
    return p;
}
// Works only in a statement that calls tbInvAPPHeader H and whose parameters went through
// yearRange; otherwise :yearFrom and :yearTo stay unbound.
const QString kInYear = QStringLiteral("H.TransDate >= :yearFrom AND H.TransDate < :yearTo");

} // namespace

// The plan being saved is left out through exceptRecord, or it would find itself on a second save;
// sp_Inv_SaveAPP passes 0 for a new plan. Call it under the header table's lock when the answer
// decides a write, as another workstation could otherwise save a plan in between.
bool sp_Inv_APPYearTaken(db::Connection& c, const QString& locationId, int year, qint64 exceptRecord)
{
    return c.value(QStringLiteral("SELECT 1 FROM tbInvAPPHeader H WHERE H.LocationID = :l AND %1 AND H.RecordNumber <> :r LIMIT 1")
                       .arg(kInYear),
                   yearRange(year, {{QStringLiteral("l"), locationId}, {QStringLiteral("r"), exceptRecord}}))
        .isValid();
}

// Checks come first, then the header, then the lines, so a refusal returns before anything is
// written. A plan with a record number that is no longer on file is treated as new: it is inserted
// under a fresh number, and the caller must take the number from the outcome, not from the plan it
// passed.
APPSaveOutcome sp_Inv_SaveAPP(db::Connection& c, const APPPlan& plan)
{
    APPSaveOutcome out;
    // The rule and the number are read under the header table's lock, so two workstations saving
    // plans of one location and year, or new plans, take turns.
    c.lockForWrite(kPlanHeader);
    bool supplementary = plan.isSupplementary;
    std::optional<db::Row> stored;
    if (plan.RecordNumber > 0)
        stored = c.row(QStringLiteral("SELECT Status, EditCount, isSupplementary FROM tbInvAPPHeader WHERE RecordNumber = :r") +
                           c.dialect().forUpdate(),
                       {{QStringLiteral("r"), plan.RecordNumber}});
    if (stored) {
        // A window that loaded EditCount 3 is refused once another save made it 4. Posting and
        // unposting raise the count too, so a plan posted and reopened in the meantime is also
        // caught although its Status is open again.
        if (stored->text(QStringLiteral("Status")) == QLatin1String("P") || stored->integer(QStringLiteral("EditCount")) != plan.EditCount) {
            out.result = APPSaveResult::ChangedElsewhere;
            return out;
        }
        supplementary = stored->flag(QStringLiteral("isSupplementary"));   // fixed at the first save
    }
    const qint64 own = stored ? plan.RecordNumber : 0;
    // The flag tested is the stored one for an existing plan, so changing it in the window does
    // not get an ordinary plan past the one-per-year rule. The year comes from the plan's new
    // date, which means moving a plan to another year is checked against that year.
    if (!supplementary && sp_Inv_APPYearTaken(c, plan.LocationID, plan.TransDate.date().year(), own)) {
        out.result = APPSaveResult::PlanTaken;
        return out;
    }

    // Holds only the values both statements use. The user and the supplementary flag are added for
    // the insert alone, so an edit leaves them as first stored.
    db::Params h{{QStringLiteral("l"), plan.LocationID},
                 {QStringLiteral("d"), plan.TransDate},
                 {QStringLiteral("g"), QVariant::fromValue(plan.GrandTotal)}};
    if (!stored) {
        // The number is taken while the table lock from above is held; without it two new plans
        // could draw the same one.
        out.RecordNumber = c.nextKey(kPlanHeader, QStringLiteral("RecordNumber"));
        h.insert(QStringLiteral("r"), out.RecordNumber);
        h.insert(QStringLiteral("u"), plan.UserID);
        h.insert(QStringLiteral("s"), supplementary ? 1 : 0);
        c.exec(QStringLiteral("INSERT INTO tbInvAPPHeader (RecordNumber, LocationID, TransDate, UserID, GrandTotal, isSupplementary, EditCount) "
                              "VALUES (:r, :l, :d, :u, :g, :s, 0)"),
               h);
    } else {
        out.RecordNumber = plan.RecordNumber;
        h.insert(QStringLiteral("r"), out.RecordNumber);
        h.insert(QStringLiteral("e"), plan.EditCount);
        // The conditions repeat the check made on the row read above, so the statement itself
        // cannot overwrite a posted or changed plan. A count other than 1 ends the save before the
        // lines are touched.
        const int n = c.exec(QStringLiteral("UPDATE tbInvAPPHeader SET LocationID = :l, TransDate = :d, GrandTotal = :g, EditCount = EditCount + 1 "
                                            "WHERE RecordNumber = :r AND EditCount = :e AND COALESCE(Status, '') <> 'P'"),
                             h);
        if (n != 1) {
            out.result = APPSaveResult::ChangedElsewhere;
            return out;
        }
    }
    // Lines are replaced as a whole, not matched one by one, so a line removed in the window
    // disappears here. This must follow the header write: a refused save then leaves the stored
    // lines as they were.
    c.exec(QStringLiteral("DELETE FROM tbInvAPPDetails WHERE RecordNumber = :r"), {{QStringLiteral("r"), out.RecordNumber}});
    QList<QVariantList> rows;
    rows.reserve(plan.lines.size());
    for (const APPLine& l : plan.lines) {
        // Prices one quarter: at a unit cost of 12.50, quantities of 10, 0, 4 and 6 give 125, 0,
        // 50 and 75. The line's TotalCost is stored as passed in and is not summed from these.
        const auto cost = [&](double q) { return QVariant::fromValue(l.UnitCost * q); };
        // The values are positional and must keep the order of the column names given to
        // insertRows below. Quantity appears twice on purpose of the columns: it fills both
        // Quantity and forOrder, so each save sets forOrder back to the planned quantity.
        rows.append({out.RecordNumber, l.ItemID.trimmed(), QVariant::fromValue(l.UnitCost), QVariant::fromValue(l.TotalCost), l.Quantity,
                     l.Quantity, l.First, l.Second, l.Third, l.Fourth, cost(l.First), cost(l.Second), cost(l.Third), cost(l.Fourth),
                     l.ProcMethod, l.SrcofFunding});
    }
    // A plan without lines is accepted and leaves a header alone.
    if (!rows.isEmpty())
        c.insertRows(QStringLiteral("tbInvAPPDetails"),
                     {QStringLiteral("RecordNumber"), QStringLiteral("ItemID"), QStringLiteral("ListCost"), QStringLiteral("TotalCost"),
                      QStringLiteral("Quantity"), QStringLiteral("forOrder"), QStringLiteral("First_qty"), QStringLiteral("Second_qty"),
                      QStringLiteral("Third_qty"), QStringLiteral("Fourth_qty"), QStringLiteral("First_Cost"), QStringLiteral("Second_Cost"),
                      QStringLiteral("Third_Cost"), QStringLiteral("Fourth_Cost"), QStringLiteral("ProcMethod"), QStringLiteral("SrcofFunding")},
                     rows);
    return out;
}

// Gives the header a window loads, or nothing when the record is gone. The EditCount read here is
// what must come back in the plan for sp_Inv_SaveAPP to accept the edit. A missing location row
// gives an empty name instead of losing the plan.
std::optional<db::Row> sp_Inv_SearchAPPHeader(db::Connection& c, qint64 recordNumber)
{
    return c.row(QStringLiteral("SELECT COALESCE(L.Location, '') AS Location, H.LocationID, H.TransDate AS transdate, H.GrandTotal, "
                                "COALESCE(H.isSupplementary, 0) AS issupplementary, COALESCE(H.Status, '') AS Status, H.EditCount "
                                "FROM tbInvAPPHeader H LEFT JOIN tbInvLocation L ON L.LocationID = H.LocationID WHERE H.RecordNumber = :r"),
                 {{QStringLiteral("r"), recordNumber}});
}

// The item master is joined loosely, so a line whose item is no longer there still loads, with an
// empty description. UnitCost comes from the line's own ListCost, not from the master's present
// price.
db::Rows sp_Inv_SearchAPPDetails(db::Connection& c, qint64 recordNumber)
{
    // The physical order of the rows is the order saved (one insert of the whole grid).
    return c.rows(QStringLiteral("SELECT D.ItemID, TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, '')) AS Description, "
                                 "COALESCE(D.First_qty, 0) AS FirstQty, COALESCE(D.Second_qty, 0) AS SecondQty, "
                                 "COALESCE(D.Third_qty, 0) AS ThirdQty, COALESCE(D.Fourth_qty, 0) AS FourthQty, "
                                 "COALESCE(D.Quantity, 0) AS Qty, COALESCE(D.ListCost, 0) AS UnitCost, COALESCE(D.TotalCost, 0) AS TotalCost, "
                                 "COALESCE(D.ProcMethod, '') AS ProcMethod, COALESCE(D.SrcofFunding, '') AS SrcofFunding, "
                                 "COALESCE(D.forOrder, 0) AS ForOrder "
                                 "FROM tbInvAPPDetails D LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID WHERE D.RecordNumber = :r"),
                  {{QStringLiteral("r"), recordNumber}});
}

// Test and change are one statement, so of two workstations posting together only one gets true.
// False means the plan is gone or already posted. The raised EditCount makes windows opened before
// the posting stale.
bool sp_Inv_PostAPP(db::Connection& c, qint64 recordNumber)
{
    return c.exec(QStringLiteral("UPDATE tbInvAPPHeader SET Status = 'P', EditCount = EditCount + 1 "
                                 "WHERE RecordNumber = :r AND COALESCE(Status, '') <> 'P'"),
                  {{QStringLiteral("r"), recordNumber}}) == 1;
}

// Status goes back to NULL, the value a new plan has, since the insert does not set it. The count
// rises again instead of returning to its earlier value, so windows from before the posting stay
// stale.
bool sp_Inv_UnpostAPP(db::Connection& c, qint64 recordNumber)
{
    return c.exec(QStringLiteral("UPDATE tbInvAPPHeader SET Status = NULL, EditCount = EditCount + 1 WHERE RecordNumber = :r AND Status = 'P'"),
                  {{QStringLiteral("r"), recordNumber}}) == 1;
}

bool sp_Inv_DeleteAPP(db::Connection& c, qint64 recordNumber)
{
    const db::Params p{{QStringLiteral("r"), recordNumber}};
    // The header goes first because its condition decides whether the plan may be deleted. With
    // the lines first, a posted plan would be refused only after it had lost them.
    if (c.exec(QStringLiteral("DELETE FROM tbInvAPPHeader WHERE RecordNumber = :r AND COALESCE(Status, '') <> 'P'"), p) != 1) return false;
    c.exec(QStringLiteral("DELETE FROM tbInvAPPDetails WHERE RecordNumber = :r"), p);
    return true;
}

// False covers both an open plan and a record that does not exist; a caller that must tell them
// apart needs sp_Inv_SearchAPPHeader.
bool sp_Inv_IsAPPPosted(db::Connection& c, qint64 recordNumber)
{
    return c.value(QStringLiteral("SELECT 1 FROM tbInvAPPHeader WHERE RecordNumber = :r AND Status = 'P'"), {{QStringLiteral("r"), recordNumber}})
        .isValid();
}

// The inner join to tbInvUserLocation limits the list to locations tied to the user; a plan of
// another location does not appear, whatever the year.
db::Rows sp_Inv_ListAPPHeader(db::Connection& c, const QString& userId, int year, bool clearPosted, APPSort sort)
{
    QString sql = QStringLiteral(
                      "SELECT H.RecordNumber AS \"Record#\", L.Location AS \"Location\", "
                      "ROUND(COALESCE(H.GrandTotal, 0), 2) AS \"GrandTotal\", H.TransDate AS \"Transdate\", "
                      "COALESCE(H.isSupplementary, 0) AS \"isSupplementary\", COALESCE(H.Status, '') AS \"status\" "
                      "FROM tbInvAPPHeader H INNER JOIN tbInvLocation L ON L.LocationID = H.LocationID "
                      "INNER JOIN tbInvUserLocation U ON U.LocationID = L.LocationID AND U.UserID = :u WHERE %1")
                      .arg(kInYear);
    if (clearPosted) sql += QStringLiteral(" AND COALESCE(H.Status, '') <> 'P'");
    // Date and location are not unique, so the record number settles ties and keeps the order the
    // same from one call to the next.
    switch (sort) {
    case APPSort::RecordNumber: sql += QStringLiteral(" ORDER BY H.RecordNumber"); break;
    case APPSort::Date: sql += QStringLiteral(" ORDER BY H.TransDate, H.RecordNumber"); break;
    case APPSort::Location: sql += QStringLiteral(" ORDER BY L.Location, H.RecordNumber"); break;
    }
    return c.rows(sql, yearRange(year, {{QStringLiteral("u"), userId}}));
}

// Adds up the posted plans of a year per item, over the locations other than the one given. Rows
// are grouped by ItemID alone, which is why the name and description go through MAX.
db::Rows sp_inv_APPConsolidated(db::Connection& c, int year, const QString& locationId)
{
    // PostgreSQL rounds to a number of decimals only for NUMERIC, hence the cast in the divisor;
    // SQLite does not know the :: form and gets the plain sum.
    const QString qty = c.dialect().isSQLite() ? QStringLiteral("SUM(COALESCE(D.Quantity, 0))")
                                               : QStringLiteral("SUM(COALESCE(D.Quantity, 0))::NUMERIC");
    // ListCost is the average weighted by quantity, not the mean of the prices: 10 pieces for 100
    // and 30 for 360 give 460 / 40 = 11.5. A total quantity of 0 gives 0, which avoids the
    // division.
    return c.rows(QStringLiteral("SELECT D.ItemID, COALESCE(MAX(M.ItemName), '') AS ItemName, COALESCE(MAX(M.ItemDesc), '') AS ItemDesc, "
                                 "SUM(COALESCE(D.First_qty, 0)) AS First_QTY, SUM(COALESCE(D.Second_qty, 0)) AS Second_QTY, "
                                 "SUM(COALESCE(D.Third_qty, 0)) AS Third_QTY, SUM(COALESCE(D.Fourth_qty, 0)) AS Fourth_QTY, "
                                 "SUM(COALESCE(D.Quantity, 0)) AS Quantity, "
                                 "CASE WHEN %1 = 0 THEN 0 ELSE ROUND(SUM(COALESCE(D.TotalCost, 0)) / %1, 4) END AS ListCost, "
                                 "SUM(COALESCE(D.TotalCost, 0)) AS TotalCost, SUM(COALESCE(D.forOrder, 0)) AS ForOrder "
                                 "FROM tbInvAPPHeader H INNER JOIN tbInvAPPDetails D ON D.RecordNumber = H.RecordNumber "
                                 "LEFT JOIN tbInvMaster M ON M.ItemID = D.ItemID "
                                 "WHERE H.Status = 'P' AND H.LocationID <> :l AND %2 "
                                 "GROUP BY D.ItemID ORDER BY COALESCE(MAX(M.ItemName), ''), D.ItemID")
                      .arg(qty, kInYear),
                  yearRange(year, {{QStringLiteral("l"), locationId}}));
}

// Lists a location's active items whose code begins with the search text or whose name contains
// it. An item must be active in both the location's stock and the master; a NULL ItemStatus counts
// as active. The bidding year decides the shape of the result: with one, a Quantity column stands
// between name and cost.
db::Rows sp_Inv_ListItems(db::Connection& c, const QString& search, const QString& locationId, std::optional<int> biddingYear)
{
    db::Params p{{QStringLiteral("l"), locationId},
                 {QStringLiteral("code"), db::likeStartsWith(search)},
                 {QStringLiteral("name"), db::likeContains(search)}};
    const QString where = QStringLiteral("WHERE I.LocationID = :l AND (I.ItemStatus = 0 OR I.ItemStatus IS NULL) "
                                         "AND (M.ItemStatus = 0 OR M.ItemStatus IS NULL) AND (%1 OR %2) ")
                              .arg(c.dialect().likeNoCase(QStringLiteral("M.ItemID"), QStringLiteral(":code")),
                                   c.dialect().likeNoCase(QStringLiteral("M.ItemName"), QStringLiteral(":name")));
    const QString name = QStringLiteral("TRIM(COALESCE(M.ItemName, '') || ' ' || COALESCE(M.ItemDesc, ''))");
    // This form has no year condition, so it is run with the plain parameters, without the bounds
    // yearRange would add. Sorting by position means name first, then code.
    if (!biddingYear)
        return c.rows(QStringLiteral("SELECT M.ItemID AS \"Code\", %1 AS \"Name\", COALESCE(M.ListCost, 0) AS \"ListCost\" "
                                     "FROM tbInvent I INNER JOIN tbInvMaster M ON M.ItemID = I.ItemID %2ORDER BY 2, 1")
                          .arg(name, where),
                      p);
    // Plan lines are summed per item before the join, so an item on several plans of the year
    // still gives one row: 5 on one and 7 on another show 12. Items on no plan stay in the list
    // with 0. Posted and open plans both count.
    return c.rows(QStringLiteral("SELECT M.ItemID AS \"Code\", %1 AS \"Name\", COALESCE(P.Quantity, 0) AS \"Quantity\", "
                                 "COALESCE(M.ListCost, 0) AS \"ListCost\" "
                                 "FROM tbInvent I INNER JOIN tbInvMaster M ON M.ItemID = I.ItemID "
                                 "LEFT JOIN (SELECT D.ItemID, SUM(COALESCE(D.Quantity, 0)) AS Quantity FROM tbInvAPPDetails D "
                                 "INNER JOIN tbInvAPPHeader H ON H.RecordNumber = D.RecordNumber WHERE H.LocationID = :l AND %3 "
                                 "GROUP BY D.ItemID) P ON P.ItemID = M.ItemID %2ORDER BY 2, 1")
                      .arg(name, where, kInYear),
                  yearRange(*biddingYear, p));
}

namespace {
// Reads the result by column name, so the statement passed in must call its column Description.
QStringList names(db::Connection& c, const QString& sql)
{
    QStringList out;
    for (const db::Row& r : c.rows(sql)) out << r.text(QStringLiteral("Description"));
    return out;
}
} // namespace

QStringList sp_Inv_ProcurementMethodNames(db::Connection& c)
{
    // A method without a name comes back as an empty text, so the list keeps one entry per row.
    return names(c, QStringLiteral("SELECT COALESCE(Method, '') AS Description FROM tbinvProcurementMethods ORDER BY 1"));
}

QStringList sp_Inv_SourceOfFundingNames(db::Connection& c)
{
    return names(c, QStringLiteral("SELECT COALESCE(SourceName, '') AS Description FROM tbinvSourceOfFundings ORDER BY 1"));
}

// Finds stock by whole item code or by a word start within the name, and gives the quantity on
// hand. Unlike sp_Inv_ListItems it does not look at ItemStatus, so inactive items are listed too.
db::Rows sp_Inv_ListItemsOnHand(db::Connection& c, const QString& search, const QString& locationId)
{
    // The first character of the contains pattern is dropped and "% " put in its place, so the
    // text must follow a blank in the name: "tab" finds "Paracetamol tab" but not "Cotab". The
    // code is compared as given, without wildcards.
    return c.rows(QStringLiteral("SELECT DISTINCT M.ItemID AS itemid, COALESCE(M.ItemName, '') || COALESCE(M.ItemDesc, '') AS \"Item Description\", "
                                 "COALESCE(I.OnHand, 0) AS \"BOH\" FROM tbInvent I INNER JOIN tbInvMaster M ON M.ItemID = I.ItemID "
                                 "WHERE I.LocationID = :l AND (%1 OR M.ItemID = :code) ORDER BY 2, 1")
                      .arg(c.dialect().likeNoCase(QStringLiteral("M.ItemName"), QStringLiteral(":name"))),
                  {{QStringLiteral("l"), locationId}, {QStringLiteral("code"), search},
                   {QStringLiteral("name"), QStringLiteral("% ") + db::likeContains(search).mid(1)}});
}
