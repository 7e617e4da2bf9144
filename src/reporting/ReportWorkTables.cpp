#include "reporting/ReportWorkTables.h"

#include "AppError.h"
#include "report/Report.h"
#include "report/Values.h"
#include "server/procs/ReportWorkTables.h"
#include "server/procs/StockReportProcs.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace modInventory {

namespace {

const QStringList& workTables()
{
    static const QStringList t{QStringLiteral("tbInvRptMasterInvList"), QStringLiteral("tbInvRptIssuance"),
                               QStringLiteral("tbInvRptMonitor"), QStringLiteral("tbInvRptFormulary"),
                               QStringLiteral("tbInvRptPriceList"), QStringLiteral("tbInvRptPriceIncrease"),
                               QStringLiteral("tbInvRptForOrder")};
    return t;
}

QDate reportDate(const QString& text)
{
    const auto dt = report::asDateTime(text.trimmed(), true);
    if (!dt || !dt->date().isValid())
        throw AppError(13, QStringLiteral("Inventory"), QStringLiteral("Invalid date: ") + text);
    return dt->date();
}

// Removes the session's rows of a work table; the table name comes from the list above.
void clearSession(db::Connection& c, const QString& table)
{
    db::Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM %1 WHERE SessionKey = :SessionKey").arg(db::checkedIdentifier(table)),
           {{QStringLiteral("SessionKey"), report::sessionKey()}});
    t.commit();
}

QString describe(const std::exception& e)
{
    if (auto* a = dynamic_cast<const AppError*>(&e)) return a->description();
    return QString::fromLocal8Bit(e.what());
}

// Runs a fill: the session's rows are removed first (on their own, so that a failing insert
// leaves none behind), then the insert runs in one transaction. A failure shows its description
// in a plain box and gives False.
bool plainFill(const QString& table, const std::function<void(db::Connection&)>& insert)
{
    try {
        db::Savepoint savepoint(modErrorHandling::SharedConnection());
        db::Connection& c = Connection();
        clearSession(c, table);
        db::Transaction t(c);
        insert(c);
        t.commit();
        return true;
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        ui::MsgBox(describe(e));
        return false;
    }
}

} // namespace

bool MasterInvListReport(const QString& Location, const QString& StartDate, const QString& EndDate)
{
    return plainFill(QStringLiteral("tbInvRptMasterInvList"), [&](db::Connection& c) {
        sp_Inv_InsertMasterInventoryList(c, report::sessionKey(), Location, reportDate(StartDate), reportDate(EndDate));
    });
}

bool IssuanceReport(const QString& Location, const QString& StartDate, const QString& EndDate)
{
    return plainFill(QStringLiteral("tbInvRptIssuance"), [&](db::Connection& c) {
        const QDate start = reportDate(StartDate), end = reportDate(EndDate);
        if (gstrClientName != QLatin1String("GOVRT")) {
            sp_Inv_Insert_tbInvRptIssuance(c, report::sessionKey(), start, end, Location);
            return;
        }
        // Withdrawals whose document is not posted (or has no header).
        c.exec(QStringLiteral(
                   "INSERT INTO tbInvRptIssuance (SessionKey, LocationID, ItemID, AverageCost, Quantity, TransNum, TransDate) "
                   "SELECT CAST(:SessionKey AS VARCHAR(40)), MAX(A.TargetLocationID), MAX(A.ItemID), MAX(A.NetCost), MAX(A.Quantity), "
                   "MAX(A.RefNum), MAX(A.TransDate) "
                   "FROM tbInvStockCard A LEFT JOIN tbInvWithdrawHeader B ON A.RefNum = B.TransNum AND A.LocationID = :location "
                   "AND A.LocationID = B.LocationID AND A.TargetLocationID = B.TargetLocationID "
                   "WHERE A.TransDate >= :start AND A.TransDate < :end AND A.SummaryCode = 'WD' "
                   "AND (B.PostingDate IS NULL OR CAST(B.PostingDate AS VARCHAR(30)) = '') AND A.LocationID = :location "
                   "GROUP BY A.SequenceNumber"),
               {{QStringLiteral("SessionKey"), report::sessionKey()},
                {QStringLiteral("location"), Location},
                {QStringLiteral("start"), start},
                {QStringLiteral("end"), end}});
    });
}

bool MonitoringReport(const QString& Location, const QString& Classification, const QString& AllClassifications,
                      const QString& StartDate, const QString& EndDate)
{
    bool filled = false;
    modErrorHandling::Guard(QStringLiteral("modInventory"), QStringLiteral("MonitoringReport"), [&](modErrorHandling::Lines& line) {
        line(100);
        db::Connection& c = Connection();
        clearSession(c, QStringLiteral("tbInvRptMonitor"));
        line(102);
        const bool oneLocation = !Location.isEmpty();
        const bool oneClass = AllClassifications != QLatin1String("Y");
        db::Params params{{QStringLiteral("SessionKey"), report::sessionKey()},
                          {QStringLiteral("start"), reportDate(StartDate)},
                          {QStringLiteral("end"), reportDate(EndDate)}};
        if (oneLocation) params.insert(QStringLiteral("location"), Location);
        if (oneClass) params.insert(QStringLiteral("classification"), Classification);
        // The period's movements per location and item.
        QString summary = QStringLiteral(
            "SELECT LocationID, ItemID, MAX(Consumption_Date) AS ConsumptionDate, "
            "SUM(CASE WHEN SummaryCode IN ('PU', 'RT') THEN Quantity ELSE 0 END) AS QtyIn, "
            "SUM(CASE WHEN SummaryCode IN ('WD', 'PH', 'CS') THEN Quantity ELSE 0 END) - "
            "SUM(CASE WHEN SummaryCode IN ('PC', 'CC') THEN Quantity ELSE 0 END) AS QtyOut "
            "FROM tbInvStockCard WHERE SummaryCode IN ('PU', 'WD', 'PH', 'PC', 'RT', 'CC', 'CS') "
            "AND TransDate >= :start AND TransDate < :end");
        if (oneLocation) summary += QStringLiteral(" AND LocationID = :location");
        summary += QStringLiteral(" GROUP BY LocationID, ItemID");
        QString sql = QStringLiteral(
            "INSERT INTO tbInvRptMonitor (SessionKey, ItemID, ItemName, ItemDesc, Packing, ListCost, OnHand, QuantityIn, "
            "QuantityOut, ClassificationName, MaxCon, MinCon, consumption_date, Location) "
            "SELECT CAST(:SessionKey AS VARCHAR(40)), A.ItemID, COALESCE(B.ItemName, ''), COALESCE(B.ItemDesc, ''), "
            "COALESCE(B.Packing, 0), COALESCE(ROUND(B.AverageCost, 2), 0), COALESCE(A.OnHand, 0), COALESCE(C.QtyIn, 0), "
            "COALESCE(C.QtyOut, 0), COALESCE(D.ItemClassificationName, ''), COALESCE(A.MaxStockLevel, 0), "
            "COALESCE(A.MinStockLevel, 0), "
            "CASE WHEN C.ConsumptionDate IS NULL OR C.ConsumptionDate < '1900-01-02' "
            "THEN (CASE WHEN A.ExpiryDate < '1900-01-02' THEN NULL ELSE A.ExpiryDate END) ELSE C.ConsumptionDate END, "
            "A.LocationID "
            "FROM tbInvent A LEFT JOIN tbInvMaster B ON B.ItemID = A.ItemID "
            "LEFT JOIN tbInvClassification D ON D.ItemClassificationID = B.ItemClassificationID "
            "LEFT JOIN (%1) C ON C.LocationID = A.LocationID AND C.ItemID = A.ItemID "
            "WHERE A.ItemID <> '' AND ((A.ItemStatus = 0 OR A.ItemStatus IS NULL) OR C.QtyIn > 0 OR C.QtyOut > 0)")
                          .arg(summary);
        if (oneLocation) sql += QStringLiteral(" AND A.LocationID = :location");
        if (oneClass) sql += QStringLiteral(" AND B.ItemClassificationID = :classification");
        line(104);
        db::Transaction t(c);
        c.exec(sql, params);
        t.commit();
        filled = true;
    });
    return filled;
}

bool MasterInvConsolidatedReport(const QString& LocationList, const QString& StartDate, const QString& EndDate)
{
    return plainFill(QStringLiteral("tbInvRptMasterInvList"), [&](db::Connection& c) {
        QStringList codes;
        for (QString code : LocationList.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            code = code.trimmed();
            if (code.size() >= 2 && code.startsWith(QLatin1Char('\'')) && code.endsWith(QLatin1Char('\''))) code = code.mid(1, code.size() - 2);
            codes << code;
        }
        sp_Inv_MasterInvConsolidated(c, report::sessionKey(), codes, reportDate(StartDate), reportDate(EndDate));
    });
}

bool FormularyReport(const QString& Location, int Mode)
{
    return plainFill(QStringLiteral("tbInvRptFormulary"), [&](db::Connection& c) {
        sp_Inv_FormularyReport(c, report::sessionKey(), Location, Mode);
    });
}

void StartReportSession()
{
    if (!gobjCurrentUser || !gobjCurrentUser->hasConnection()) return;
    db::Connection& c = Connection();
    const QDateTime now = db::toDateTime(c.value(QStringLiteral("SELECT ") + c.dialect().now()));
    report::setSessionKey(report::newSessionKey(now));
    // Keys begin with their start time, so text order is time order. Keys of another form are
    // left alone: their age is unknown.
    const QString cutoff = now.addDays(-1).toString(QStringLiteral("yyyyMMddHHmmss"));
    try {
        db::Transaction t(c);
        for (const QString& table : workTables())
            c.exec(QStringLiteral("DELETE FROM %1 WHERE SUBSTR(SessionKey, 15, 1) = '-' AND SessionKey < :cutoff").arg(db::checkedIdentifier(table)),
                   {{QStringLiteral("cutoff"), cutoff}});
        t.commit();
    } catch (const DbError&) {
        // Housekeeping: a failure here does not stop the start; the rows go at a later start.
    }
}

void ClearReportWorkTables()
{
    if (!gobjCurrentUser || !gobjCurrentUser->hasConnection()) return;
    for (const QString& table : workTables()) {
        try {
            clearSession(Connection(), table);
        } catch (const std::exception&) {
            // A table an older database lacks: nothing of the session to remove there.
        }
    }
}

} // namespace modInventory
