/*
 * Fills the tables that the printed reports read and keeps the rows of each run apart by a session
 * key. StartReportSession sets the key under which the fills write and delete, so it has to run
 * before them: rows written under an earlier key would no longer be found. A fill clears the
 * session's rows, converts its date texts and leaves the insert to a server procedure; most go
 * through plainFill, while MonitoringReport takes the same steps under Guard.
 * ClearReportWorkTables empties the session's share at the end.
 */
#include "reporting/ReportWorkTables.h"

#include "AppError.h"
#include "report/Report.h"
#include "report/Values.h"
#include "server/procs/reports/MovementReportProcs.h"
#include "server/procs/reporting/ReportWorkTables.h"
#include "server/procs/reports/StockReportProcs.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace modInventory {

namespace {

// Both cleanups, at the start and at the end of a run, walk this list. A new work table has to be
// added here, or its rows outlive the run that wrote them.
const QStringList& workTables()
{
    static const QStringList t{QStringLiteral("tbInvRptMasterInvList"), QStringLiteral("tbInvRptIssuance"),
                               QStringLiteral("tbInvRptMonitor"), QStringLiteral("tbInvRptFormulary"),
                               QStringLiteral("tbInvRptPriceList"), QStringLiteral("tbInvRptPriceIncrease"),
                               QStringLiteral("tbInvRptForOrder"),
                               QStringLiteral("tbInvRptRangeDate"), QStringLiteral("tbInvRptRangeDateLine"),
                               QStringLiteral("tbInvRptLeadTime")};
    return t;
}

// Accepts surrounding blanks and keeps only the day. Text that gives no valid date raises error
// 13, which the fills turn into a message and False.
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
    // A table name cannot be a bound parameter, so it is put into the text after
    // checkedIdentifier; the key is bound.
    db::Transaction t(c);
    c.exec(QStringLiteral("DELETE FROM %1 WHERE SessionKey = :SessionKey").arg(db::checkedIdentifier(table)),
           {{QStringLiteral("SessionKey"), report::sessionKey()}});
    t.commit();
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
        // Passed on ahead of the general handler, so that the end of the program is not reported
        // as a failed fill.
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
        // The dates are converted inside the callback, so a bad one is handled by plainFill, after
        // the old rows are gone.
        sp_Inv_InsertMasterInventoryList(c, report::sessionKey(), Location, reportDate(StartDate), reportDate(EndDate));
    });
}

bool IssuanceReport(const QString& Location, const QString& StartDate, const QString& EndDate)
{
    return plainFill(QStringLiteral("tbInvRptIssuance"), [&](db::Connection& c) {
        sp_Inv_IssuanceReport(c, report::sessionKey(), Location, reportDate(StartDate), reportDate(EndDate),
                              gstrClientName == QLatin1String("GOVRT"));
    });
}

bool MonitoringReport(const QString& Location, const QString& Classification, const QString& AllClassifications,
                      const QString& StartDate, const QString& EndDate)
{
    // Becomes True only after the commit; an error that Guard takes in leaves it False.
    bool filled = false;
    modErrorHandling::Guard(QStringLiteral("modInventory"), QStringLiteral("MonitoringReport"), [&](modErrorHandling::Lines& line) {
        line(100);
        db::Connection& c = Connection();
        clearSession(c, QStringLiteral("tbInvRptMonitor"));
        line(102);
        const QDate start = reportDate(StartDate), end = reportDate(EndDate);
        // Only a capital "Y" drops the classification filter; any other text, "y" included,
        // filters by Classification.
        const std::optional<QString> classification =
            AllClassifications == QLatin1String("Y") ? std::nullopt : std::optional<QString>(Classification);
        line(104);
        db::Transaction t(c);
        sp_Inv_MonitoringReport(c, report::sessionKey(), Location, classification, start, end);
        t.commit();
        filled = true;
    });
    return filled;
}

bool MasterInvConsolidatedReport(const QString& LocationList, const QString& StartDate, const QString& EndDate)
{
    return plainFill(QStringLiteral("tbInvRptMasterInvList"), [&](db::Connection& c) {
        QStringList codes;
        // The list "'A1', 'B2'" splits into "'A1'" and " 'B2'", and trimming and stripping leave
        // A1 and B2. The length test keeps a lone apostrophe, which both starts and ends with one,
        // from being cut.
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
    // The server's clock is used so that keys made on different workstations can be compared.
    const QDateTime now = db::toDateTime(c.value(QStringLiteral("SELECT ") + c.dialect().now()));
    report::setSessionKey(report::newSessionKey(now));
    // Keys begin with their start time, so text order is time order. Keys of another form are
    // left alone: their age is unknown.
    const QString cutoff = now.addDays(-1).toString(QStringLiteral("yyyyMMddHHmmss"));
    try {
        // The time pattern fills 14 characters, so a hyphen at position 15 marks a key of this
        // form. A key begun in the very second of the cutoff is longer than it, sorts after it and
        // is kept.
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
        // Each table has its own try, so one that fails does not keep the rest from being cleared.
        try {
            clearSession(Connection(), table);
        } catch (const std::exception&) {
            // A table an older database lacks: nothing of the session to remove there.
        }
    }
}

} // namespace modInventory
