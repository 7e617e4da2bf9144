/*
 * Answers small questions about documents, items, locations and users. The modInventory functions
 * query through Connection(), while the modTools ones use the connection they are given. Results
 * are reduced to a flag, number, text or row set, and a missing row gives a plain answer such as
 * false, 0 or the typed text. Bodies run through notice() turn a failure into a default, while
 * GetServerDate and ValidateLocation have handlers of their own because they react differently.
 * GetServerDate is the one function here that leaves its result in a program-wide variable,
 * gdteServerDate.
 */
#include "startup/Lookups.h"

#include "Settings.h"
#include "server/procs/common/ListQueries.h"
#include "server/procs/common/StockQueries.h"
#include "Decimal.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/DataCombo.h"
#include "ui/Ui.h"

#include <QDateTime>

namespace modInventory {

namespace {

// Runs a body in the notice style: a failure shows the error notice and gives the default. Inside
// a transaction the body has a savepoint of its own, so the transaction goes on after the notice.
// A poll that a timer repeats says nothing while the server is away (the next one opens the
// connection again).
enum class ServerAway { Said, Quiet };
// T is deduced from the fallback alone, and the body's result is converted to it. The fallback
// therefore fixes the type the caller gets, as false does for the polls and QString() for a name.
template <typename T, typename F>
T notice(T fallback, F&& body, ServerAway away = ServerAway::Said)
{
    try {
        // Both the savepoint and the call that fetches the connection stand inside the try. A
        // failure to get the connection thus also ends in the fallback, and the savepoint is
        // already destroyed when a handler below shows its box.
        db::Savepoint savepoint(modErrorHandling::SharedConnection());
        return body();
    } catch (const ui::ProgramEnded&) {
        // Handlers are tried in order, so the two rethrowing ones must stay above std::exception;
        // below it they could be reported as ordinary failures and the caller would carry on.
        throw;
    } catch (const TransactionAbandoned&) {
        throw;   // the action is abandoned and its box shown already
    } catch (const std::exception& e) {
        // The cast gives null for anything that is not a DbError. A quiet poll is therefore silent
        // only about a lost connection; a faulty statement, for example, is still shown.
        const auto* d = dynamic_cast<const DbError*>(&e);
        if (away == ServerAway::Quiet && d && d->connectionLost()) return fallback;
        modErrorHandling::ShowError(describe(e));
        return fallback;
    }
}

// Record numbers are whole numbers; a text that is not one matches no record.
std::optional<qint64> recordKey(const QString& text)
{
    bool ok = false;
    // The whole text must be a number that fits 64 bits: " 12 " gives 12, while "12a", "1.5", an
    // empty text and an overflowing number give no key, and the callers then skip the query.
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// Builds the parameters of a statement with a single placeholder. The name is given without its
// colon: "n" fills :n.
db::Params one(const char* name, const QVariant& value)
{
    return {{QLatin1String(name), value}};
}

} // namespace

void GetServerDate()
{
    try {
        db::Savepoint savepoint(modErrorHandling::SharedConnection());
        db::Connection& c = Connection();
        // The current-time expression differs between database engines, so the dialect supplies it
        // as SQL text; it is part of the statement and not a value that could be bound.
        const auto row = c.row(QStringLiteral("SELECT %1 AS CurDate").arg(c.dialect().now()));
        if (row && row->dateTime(QStringLiteral("CurDate")).isValid()) {
            gdteServerDate = row->dateTime(QStringLiteral("CurDate"));
            return;
        }
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception&) {
        // The workstation's date stands in, without a message.
    }
    // Reached after an exception and also by falling out of the try, when no row came back or its
    // date was invalid.
    gdteServerDate = QDateTime(QDate::currentDate(), QTime(0, 0));
}

bool ValidateLocation(const QString& LocationName, QString& LocationID, bool& IsStockRoom, bool CheckAccess)
{
    try {
        db::Savepoint savepoint(modErrorHandling::SharedConnection());
        const auto row = Connection().row(lookupSql::ValidateLocation, one("n", LocationName));
        // Both outputs are reset for an unknown name, so the caller can't go on with the ID of a
        // location looked up earlier.
        if (!row) {
            LocationID.clear();
            IsStockRoom = false;
            return false;
        }
        LocationID = row->text(QStringLiteral("LocationID"));
        // A stored 0, not 1, counts as yes for this column and the next. The NULL test keeps an
        // unset column from being taken for 0: 0 gives true, while 1 and NULL give false.
        const bool warehouse = !row->isNull(QStringLiteral("isWareHouse")) && row->integer(QStringLiteral("isWareHouse")) == 0;
        const bool dispensing = !row->isNull(QStringLiteral("isDispensingArea")) && row->integer(QStringLiteral("isDispensingArea")) == 0;
        // Set before the access check, so the caller learns the kind of location even when the
        // user is then refused.
        IsStockRoom = warehouse || dispensing;
        if (!CheckAccess) return true;
        if (gstrInventoryTypes == QLatin1String("A")) return true;
        // The ID was filled in above and has to be emptied again, since ValidateLocationBox stores
        // whatever it holds as the box's Tag.
        LocationID.clear();
        ui::MsgBox(QStringLiteral("Unauthorized Access..."));
        return false;
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const TransactionAbandoned&) {
        throw;
    } catch (const std::exception& e) {
        // The outputs are not reset here. After a failed query they still hold what the caller
        // passed in, so the caller must go by the returned false.
        ui::MsgBox(describe(e));
        return false;
    }
}

bool ValidateLocationBox(ui::DataCombo& Box, bool CheckAccess)
{
    QString id;
    bool stockRoom = false;
    const bool valid = ValidateLocation(Box.currentText(), id, stockRoom, CheckAccess);
    // Set whatever the outcome. As id starts empty, a refused name or a failed query also replaces
    // the Tag left by an earlier valid choice.
    Box.setTag(id);
    return valid;
}

int GetRRStatus(const QString& TransNum, const QString& SupplierID, int PU_ID)
{
    // Without the switch or a number there is nothing to compare, so the header table is not
    // queried.
    if (!GetSwitch(QStringLiteral("94")) || TransNum.isEmpty()) return 0;
    const db::Rows rows = Connection().rows(
        lookupSql::RRStatus, {{QStringLiteral("s"), SupplierID}, {QStringLiteral("t"), TransNum}, {QStringLiteral("p"), PU_ID}});
    if (rows.isEmpty()) return 0;
    // One row with an empty status decides the result, and the statement turns NULL into empty.
    // Statuses "P" and "" give 1, "P" and "P" give 2.
    for (const db::Row& r : rows)
        if (r.text(QStringLiteral("Status")).isEmpty()) return 1;
    return 2;
}

bool GetWithdrawalStatus(const QString& TransNum)
{
    if (TransNum.isEmpty()) return true;
    const db::Rows rows = Connection().rows(lookupSql::WithdrawalStatus, one("t", TransNum));
    // An empty status means open, as in GetRRStatus, but here no rows at all gives true: a number
    // not used yet blocks nothing.
    for (const db::Row& r : rows)
        if (r.text(QStringLiteral("Status")).isEmpty()) return false;
    return true;
}

double GetQuantityFromStock(const QString& ItemID, const QString& DocumentNumber, const QString& LocationID,
                            const QString& SummaryCode, int Mode, int SequenceNumber, const QString& RRNumber)
{
    db::Connection& c = Connection();
    db::Rows rows;
    // Mode 1 is tested first, so SequenceNumber has no effect there; RRNumber in turn is used by
    // this branch alone.
    if (Mode == 1)
        rows = sp_Inv_GetFromStockItemPurchased(c, ItemID, DocumentNumber, LocationID, SummaryCode, RRNumber);
    // The order line itself when it is known (an item may stand on two lines of one order).
    else if (gstrClientName == QLatin1String("WIXO") || SequenceNumber > 0)
        rows = sp_Inv_GetFromStockItemPOed_Multiple(c, ItemID, DocumentNumber, LocationID, SummaryCode, SequenceNumber);
    else
        rows = sp_Inv_GetFromStockItemPOed(c, ItemID, DocumentNumber, LocationID, SummaryCode);
    if (rows.isEmpty()) return 0;
    // Only the first row is read. A tie goes to the even digit: 0.125 becomes 0.12 and 0.375
    // becomes 0.38.
    return decimal::roundHalfEven(rows.first().number(QStringLiteral("Quantity")), 2);
}

QString ResolveBarcode(QString& Text)
{
    Text.remove(QLatin1Char('\''));
    // Tested after the removal, so a text made only of apostrophes also returns here without a
    // query.
    if (Text.isEmpty()) return QString();
    const QVariant id = Connection().value(lookupSql::ResolveBarcode, one("b", Text));
    // The result doesn't tell whether an item was found: an unknown code comes back as typed,
    // without its apostrophes, and has to be checked as an item code by the caller.
    return id.isValid() && !id.isNull() ? id.toString() : Text;
}

QString ResolvePONumber(const QString& PONumber)
{
    if (PONumber.isEmpty()) return PONumber;
    const QVariant po = Connection().value(lookupSql::ResolvePONumber, one("p", PONumber));
    // Gives back the spelling in the table, so that later exact comparisons match: typed " po-12 "
    // becomes "PO-12" if it is stored that way.
    return po.isValid() && !po.isNull() ? po.toString() : PONumber;
}

bool WithLotNumber(const QString& ItemID)
{
    const QVariant v = Connection().value(
        QStringLiteral("SELECT COALESCE(WithLOTNumber, 0) AS WithLOTNumber FROM tbInvMaster WHERE ItemID = :i"), one("i", ItemID));
    // Only the value 1 counts as yes; NULL has become 0 in the statement, and an invalid result
    // means no.
    return v.isValid() && v.toInt() == 1;
}

bool IsMDRPItem(const QString& ItemID)
{
    // Tested first, so the item's own mark has no effect while the switch is off.
    if (!GetSwitch(QStringLiteral("56"))) return false;
    const QVariant v = Connection().value(
        QStringLiteral("SELECT COALESCE(isMDRP, 0) AS isMDRP FROM tbInvMaster WHERE ItemID = :i"), one("i", ItemID));
    return v.isValid() && db::toFlag(v);
}

// Reads the location's UseListCost flag; a NULL flag or an unknown location gives false.
bool LocationUsesListCost(const QString& LocationID)
{
    const QVariant v = Connection().value(
        QStringLiteral("SELECT COALESCE(UseListCost, 0) AS UseListCost FROM tbInvLocation WHERE LocationID = :l"),
        one("l", LocationID));
    return v.isValid() && db::toFlag(v);
}

bool GetLocationFlag(const QString& LocationID, int Which)
{
    // A column name can't be a bound value, so it is put into the statement's text. Whatever Which
    // holds, only these two literals can get there.
    const QString column = Which == 1 ? QStringLiteral("isPharmaceutical") : QStringLiteral("isVATABLE");
    const QVariant v = Connection().value(
        QStringLiteral("SELECT COALESCE(%1, 0) AS result FROM tbInvLocation WHERE LocationID = :l").arg(column),
        one("l", LocationID));
    return v.isValid() && db::toFlag(v);
}

bool GetAPPStatus(const QString& RecordNumber)
{
    const auto key = recordKey(RecordNumber);
    if (!key) return false;
    const QVariant v = Connection().value(
        QStringLiteral("SELECT COALESCE(Status, '') AS Status FROM tbInvAPPHeader WHERE RecordNumber = :r"), one("r", *key));
    // The comparison is exact and case-sensitive, so an empty status or any other letter counts as
    // not posted.
    return v.isValid() && v.toString() == QLatin1String("P");
}

QString GetRequestingLocation(const QString& DocNumber, QString& LocationID, bool IsRIV)
{
    return notice(QString(), [&]() -> QString {
        // The two document kinds keep the location in different columns, ReqLocID and
        // TargetLocationID. The LEFT JOIN still gives a row when the document exists but its
        // location doesn't; LocationID is then overwritten from NULL.
        const QString sql = IsRIV
            ? QStringLiteral("SELECT B.LocationID, B.Location AS ReqLocation FROM tbInvRIVHeader A "
                             "LEFT JOIN tbInvLocation B ON A.ReqLocID = B.LocationID WHERE A.RIVNumber = :d")
            : QStringLiteral("SELECT B.LocationID, B.Location AS ReqLocation FROM tbInvRequestOrder A "
                             "LEFT JOIN tbInvLocation B ON A.TargetLocationID = B.LocationID WHERE A.DocumentNumber = :d");
        const auto row = Connection().row(sql, one("d", DocNumber));
        if (!row) return QString();
        LocationID = row->text(QStringLiteral("LocationID"));
        return row->text(QStringLiteral("ReqLocation"));
    });
}

int GetRequestOrderType(bool IsRequestOrder, const QString& DocumentNumber)
{
    if (!IsRequestOrder) return 0;
    return notice(0, [&]() -> int {
        const QVariant v = Connection().value(
            QStringLiteral("SELECT COALESCE(ReqType, 0) AS ReqType FROM tbInvRequestOrder WHERE DocumentNumber = :d"),
            one("d", DocumentNumber));
        return v.isValid() ? v.toInt() : 0;
    });
}

int getPOLevel(const QString& RecordNumber)
{
    const auto key = recordKey(RecordNumber);
    if (!key) return 0;
    const QVariant v = Connection().value(
        QStringLiteral("SELECT COALESCE(POLevelID, 0) AS POLevelID FROM tbInvPOHeader WHERE RecordNumber = :r"), one("r", *key));
    return v.isValid() ? v.toInt() : 0;
}

bool IsConsolidatePPMPLocation(const QString& LocationID)
{
    // The flag is part of the WHERE clause, so the mere presence of a row is the answer, and a
    // NULL flag never matches.
    return notice(false, [&] {
        return Connection()
            .row(QStringLiteral("SELECT LocationID FROM tbInvLocation WHERE isConsolidatePPMP = 1 AND LocationID = :l"),
                 one("l", LocationID))
            .has_value();
    });
}

bool HasPendingWithdrawalRequests()
{
    return notice(false, [] {
        db::Connection& c = Connection();
        // This site asks for the user's requests without a location; elsewhere the list is
        // narrowed to the DefaultLocation setting, with "%" passed when none is stored.
        if (gstrClientName == QLatin1String("QEF"))
            return !sp_Inv_ListofWithdrawalRequest(c, QString(), gstrUserID, QStringLiteral("%")).isEmpty();
        const QString location = platform::GetSetting(QStringLiteral("DefaultLocation"), QStringLiteral("%")).toString();
        return !sp_Inv_ListofWithdrawalRequest(c, QString(), gstrUserID, QStringLiteral("%"), location).isEmpty();
    }, ServerAway::Quiet);
}

bool HasPendingWithdrawalReturns()
{
    return notice(false, [] { return !sp_Inv_ListofWithdrawalReturn(Connection(), QString(), gstrUserID).isEmpty(); },
                  ServerAway::Quiet);
}

std::optional<db::Rows> GetUserInfo(const QString& Search)
{
    db::Rows rows = sp_Inv_ListUser(Connection(), Search.trimmed());
    // Callers can rely on a returned set holding at least one row, so reading its first row needs
    // no further test.
    if (rows.isEmpty()) return std::nullopt;
    return rows;
}

} // namespace modInventory

namespace modTools {

namespace {
bool positiveMax(db::Connection& c, const QString& column, const QString& ItemID)
{
    // The column is inserted as text, so callers must pass a fixed column name. MAX skips NULLs
    // and gives NULL when the item has no rows: 0, NULL and 12.50 give 12.50, hence true.
    const QVariant v = c.value(QStringLiteral("SELECT MAX(%1) AS %1 FROM tbInvent WHERE ItemID = :i").arg(column),
                               {{QStringLiteral("i"), ItemID}});
    return v.isValid() && !v.isNull() && Currency::fromVariant(v) > Currency(0);
}
} // namespace

bool ItemHasStockRecord(const QString& ItemID, db::Connection& Connection)
{
    // Only existence counts; a record with no quantity left also gives true.
    return Connection.row(QStringLiteral("SELECT ItemID FROM tbInvent WHERE ItemID = :i"), {{QStringLiteral("i"), ItemID}})
        .has_value();
}

bool GetFixedPrice(const QString& ItemID, db::Connection& Connection)
{
    return positiveMax(Connection, QStringLiteral("FixedPrice"), ItemID);
}

bool GetFixedCharge(const QString& ItemID, db::Connection& Connection)
{
    return positiveMax(Connection, QStringLiteral("FixedCharge"), ItemID);
}

bool GetFixedEmp(const QString& ItemID, db::Connection& Connection)
{
    return positiveMax(Connection, QStringLiteral("FixedEmp"), ItemID);
}

} // namespace modTools
