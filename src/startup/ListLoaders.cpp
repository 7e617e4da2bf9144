/*
 * Fills shared drop-down lists from the database and sets the Tag the windows read. Lists with
 * separate name and key columns are bound as row sources, while lists whose texts carry the key
 * are split by splitKeyedText and shown through fillKeyed with the first entry chosen. Error
 * handling differs by loader: some let failures through, some show a message, and LoadTransType
 * runs under a guard. Callers therefore need to know which kind they use.
 */
#include "startup/ListLoaders.h"

#include "AppError.h"
#include "Currency.h"
#include "server/procs/common/ListQueries.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"

#include <exception>

namespace modInventory {

namespace {

// Fills a box from a list whose texts carry their keys: the names are shown, the first entry is
// chosen and its key becomes the Tag. No rows leave the box as it was.
void fillKeyed(ui::DataCombo& Combo, const db::Rows& rows, const QString& column)
{
    if (rows.isEmpty()) return;
    QList<ui::DataCombo::Entry> entries;
    for (const db::Row& r : rows) entries.append(splitKeyedText(r.text(column)));
    Combo.setEntries(entries);
    // Text and Tag are both taken from the first entry, so the shown name and the key the window
    // reads belong together.
    Combo.setText(entries.first().text);
    Combo.setTag(entries.first().key);
}

// A failure whose sentence says by itself what happened (the server away, the database busy, a
// full disk) goes on to the window that asked, as it stands: the window's load stops there and
// shows it, rather than opening with an empty list under a "Called from" line.
void passOnPlainSentence(const std::exception& e)
{
    // The bare throw rethrows the exception being handled with its full type, so this may only be
    // called from inside a catch block. Other errors return to the caller's own message.
    if (const auto* d = dynamic_cast<const DbError*>(&e); d && d->plainSentence()) throw;
}

} // namespace

// Cuts by position: the last ten characters are the key, and what precedes them is the name, both
// trimmed. "Cash" padded with six blanks and followed by "7" padded to ten characters gives "Cash"
// and "7". A text of ten characters or fewer is taken as all key, with an empty name.
ui::DataCombo::Entry splitKeyedText(const QString& text)
{
    if (text.size() <= 10) return {QString(), text.trimmed()};
    return {text.left(text.size() - 10).trimmed(), text.right(10).trimmed()};
}

void LoadLocation(ui::DataCombo& Combo, bool Dispensing, bool SetDefault, bool Warehouse, bool AllowOrderOnly,
                  bool UserLocationsOnly, const QString& PresetLocation)
{
    try {
        // Declared inside the try, so unwinding has already destroyed the savepoint when a handler
        // below opens a message box.
        db::Savepoint savepoint(modErrorHandling::SharedConnection());
        // Cleared before the query, so an empty result or a failure leaves an empty Tag instead of
        // the key of an earlier list.
        Combo.setTag(QString());
        db::Connection& c = Connection();
        db::Rows rows;
        // Locations without a Status count as active here; the GOVRT statement below accepts only
        // 'A'.
        const QString active = QStringLiteral("(NOT Status = 'I' OR Status IS NULL)");
        // The order of these tests sets the precedence: UserLocationsOnly overrides the other
        // filters, and AllowOrderOnly takes effect only when neither Warehouse nor Dispensing is
        // set.
        if (UserLocationsOnly) {
            rows = sp_Inv_UserLocation(c, gstrUserID);
        } else if (Warehouse && Dispensing && gstrClientName == QLatin1String("GOVRT")) {
            // At this site the combined list is also limited to the user's own locations through
            // the join, with the user ID passed as a bound parameter.
            rows = c.rows(QStringLiteral("SELECT DISTINCT COALESCE(A.Location, '') AS Location, COALESCE(A.LocationID, '') AS LocationID "
                                         "FROM tbInvLocation A INNER JOIN tbInvUserLocation B "
                                         "ON A.LocationID = B.LocationID AND B.UserID = :u "
                                         "WHERE A.Status = 'A' AND (A.isWareHouse = 0 OR A.isDispensingArea = 0) "
                                         "ORDER BY Location"),
                          {{QStringLiteral("u"), gstrUserID}});
        } else {
            QString where;
            if (Warehouse && Dispensing) where = QStringLiteral("(isWareHouse = 0 OR isDispensingArea = 0) AND ");
            else if (Warehouse) where = QStringLiteral("isWareHouse = 0 AND ");
            else if (Dispensing) where = QStringLiteral("isDispensingArea = 0 AND ");
            else if (AllowOrderOnly) where = QStringLiteral("AllowOrder = 1 AND ");
            // The %1 part is one of the fixed texts above or empty, and each brings its own
            // trailing AND, so it joins the status test without further care.
            rows = c.rows(QStringLiteral("SELECT Location, LocationID FROM tbInvLocation WHERE %1%2 ORDER BY Location").arg(where, active));
        }
        if (!rows.isEmpty()) {
            Combo.setRowSource(rows, QStringLiteral("Location"), QStringLiteral("LocationID"));
            Combo.setTag(QStringLiteral("0"));
        }
        // Selection follows the loading of the list, and the preset comes second so that it
        // replaces the default. The default is applied even when the query gave no rows.
        if (SetDefault) Combo.setBoundText(gstrDefaultLocation);
        if (!PresetLocation.isEmpty() && gstrClientName == QLatin1String("Q7TX")) Combo.setBoundText(PresetLocation);
    } catch (const ui::ProgramEnded&) {
        // Caught ahead of the general handler so that the end of the program passes through and is
        // not reported as a loading error.
        throw;
    } catch (const std::exception& e) {
        passOnPlainSentence(e);
        ui::MsgBox(QStringLiteral("Called from: Sub LoadLocation -") + describe(e));
    }
}

void LoadTransType(ui::DataCombo& Combo, bool IsAuto)
{
    // The numbers passed to line mark the step about to run; keep each one directly ahead of its
    // step when changing the order.
    modErrorHandling::GuardOrEnd(QStringLiteral("modInventory"), QStringLiteral("LoadTransType"), [&](modErrorHandling::Lines& line) {
        line(100);
        Combo.setTag(QString());
        line(102);
        const db::Rows rows = sp_Inv_PUTypeList_TransactionOnly(Connection(), IsAuto);
        line(104);
        fillKeyed(Combo, rows, QStringLiteral("TransType"));
    });
}

void LoadTerms(ui::DataCombo& Combo)
{
    const db::Rows rows = Connection().rows(
        QStringLiteral("SELECT DISTINCT COALESCE(Terms, '') AS Terms, TermsID FROM tbInvTerms WHERE Status = 'A' ORDER BY Terms"));
    // Without rows neither the list nor the Tag is touched, so an earlier Tag stays, unlike in
    // LoadLocation, which clears it first.
    if (rows.isEmpty()) return;
    Combo.setRowSource(rows, QStringLiteral("Terms"), QStringLiteral("TermsID"));
    Combo.setTag(QStringLiteral("0"));
}

void LoadPOLevels(ui::DataCombo& Combo)
{
    try {
        db::Savepoint savepoint(modErrorHandling::SharedConnection());
        const db::Rows rows = Connection().rows(QStringLiteral("SELECT POLevel, ID FROM tbInvPOLevel ORDER BY ID"));
        // Returning here keeps the earlier list and Tag, as does a failure of the query.
        if (rows.isEmpty()) return;
        Combo.setRowSource(rows, QStringLiteral("POLevel"), QStringLiteral("ID"));
        Combo.setTag(QStringLiteral("0"));
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        modErrorHandling::ShowError(describe(e));
    }
}

void LoadProcurementMethods(ui::DataCombo& Combo)
{
    const db::Rows rows = Connection().rows(
        QStringLiteral("SELECT DISTINCT COALESCE(Method, '') AS ProcMode, ID FROM tbinvProcurementMethods "
                       "WHERE isActive = 1 ORDER BY ProcMode"));
    if (rows.isEmpty()) return;
    Combo.setRowSource(rows, QStringLiteral("ProcMode"), QStringLiteral("ID"));
    Combo.setTag(QStringLiteral("0"));
}

void LoadCardType(ui::DataCombo& Combo)
{
    // Clearing comes first because fillKeyed returns without touching the box when there are no
    // rows; the Tag is then empty, though the earlier entries stay.
    Combo.setTag(QString());
    fillKeyed(Combo, sp_Inv_LoadCardType(Connection()), QStringLiteral("CardType"));
}

void LoadItemClass(ui::DataCombo& Combo)
{
    try {
        db::Savepoint savepoint(modErrorHandling::SharedConnection());
        Combo.setTag(QString());
        db::Connection& c = Connection();
        const db::Rows rows = c.rows(
            QStringLiteral("SELECT ItemClassificationName, ItemClassificationID FROM tbInvClassification "
                           "WHERE Status = 'A' ORDER BY ItemClassificationName"));
        if (!rows.isEmpty()) Combo.setRowSource(rows, QStringLiteral("ItemClassificationName"), QStringLiteral("ItemClassificationID"));
        // The starter is looked up separately and without a Status test, so it does not have to be
        // among the entries listed above. Its name and key are set directly. Without a starter the
        // Tag stays empty, even when the list was filled.
        const auto starter = c.row(
            QStringLiteral("SELECT COALESCE(ItemClassificationName, '') AS ItemClassificationName, "
                           "COALESCE(ItemClassificationID, '') AS ItemClassificationID FROM tbInvClassification "
                           "WHERE Starter = 1 ORDER BY ItemClassificationID"));
        if (starter) {
            Combo.setText(starter->text(QStringLiteral("ItemClassificationName")));
            Combo.setTag(starter->text(QStringLiteral("ItemClassificationID")).trimmed());
        }
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        passOnPlainSentence(e);
        ui::MsgBox(QStringLiteral("Called from: Sub LoadItemClass -") + describe(e));
    }
}

void LoadCurrency(ui::DataCombo& Combo)
{
    try {
        db::Savepoint savepoint(modErrorHandling::SharedConnection());
        const db::Rows rows = Connection().rows(
            QStringLiteral("SELECT CurrencyID, Currency, ValueInPeso FROM tbInvCurrency ORDER BY CurrencyID"));
        // The local currency comes first with ID 0; the others show their value in it.
        auto names = std::make_shared<const QStringList>(QStringList{QStringLiteral("CurrencyID"), QStringLiteral("Currency")});
        db::Rows list;
        // Added before the table's rows, so the list has an entry even when the table is empty,
        // and the Tag "0" set below matches this entry's ID.
        list.append(db::Row(names, {0, QStringLiteral("Philippine Peso")}));
        // The value becomes part of the shown text: a currency named "Dollar" worth 56 reads
        // "Dollar (56.00)".
        for (const db::Row& r : rows)
            list.append(db::Row(names, {r.value(QStringLiteral("CurrencyID")),
                                        r.text(QStringLiteral("Currency")) + QStringLiteral(" (") +
                                            r.money(QStringLiteral("ValueInPeso")).toString(2) + QLatin1Char(')')}));
        Combo.setRowSource(list, QStringLiteral("Currency"), QStringLiteral("CurrencyID"));
        Combo.setTag(QStringLiteral("0"));
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception&) {
        // Every standard exception ends in this one fixed sentence, including those that
        // LoadLocation would pass on to its caller.
        ui::MsgBox(QStringLiteral("Error loading Currency Table..."), ui::Buttons::OK, ui::Icon::Critical);
    }
}

void LoadKit(ui::DataCombo& Combo)
{
    // Same order as in LoadCardType: the Tag is emptied before the query runs, so a failure that
    // reaches the caller leaves no old kit key behind.
    Combo.setTag(QString());
    fillKeyed(Combo, sp_Inv_LoadKit(Connection()), QStringLiteral("Kit"));
}

} // namespace modInventory
