/*
 * Reads one row of tbInvLocation into a clsLocation and writes it back as an insert or an update.
 * Loading fills the members from whichever columns the row carries and keeps the row's version in
 * EditCount. Saving checks widths, opens a transaction, settles whether the row is new and which
 * key it gets, then lets RunUpdate build and run the statement before the commit. The key travels
 * to RunUpdate in the member Code, so Code has to be final before that call. Columns that not
 * every database has are probed by name on both paths.
 */
#include "records/clsLocation.h"

#include "server/procs/records/RecordProcs.h"
#include "startup/modInventory.h"
#include "startup/modTools.h"

#include <QMap>

using namespace records;

namespace {

// The location-kind flags: 0 yes, anything else (NULL too) no.
int kindFlag(const db::Row& r, const QString& column)
{
    return !r.isNull(column) && r.integer(column) == 0 ? 0 : 1;
}

} // namespace

// Returns true only when a row was found. A blank code or one without a row leaves a fresh record,
// so the caller's earlier values are gone after a false.
bool clsLocation::LoadLocation(const QString& code)
{
    return trapped(Failure::procedure(QStringLiteral("Halvorn.clsLocation.LoadLocation")), [&](Steps& line) {
        line(100);
        // Resetting the record by assignment replaces every member, the connection too. This copy
        // is taken first so that either early return can put it back and the object stays usable.
        const ConnectionRef connection = m_connection;
        if (code.trimmed().isEmpty()) {
            *this = clsLocation();
            m_connection = connection;
            return false;
        }
        line(102);
        db::Connection& c = m_connection.get();
        const auto row = modInventory::gstrClientName == QLatin1String("ZOBAN") ? sp_Inv_LoadLocationWithDivision(c, code)
                                                                               : sp_Inv_LoadLocation(c, code);
        line(104);
        if (!row) {
            *this = clsLocation();
            m_connection = connection;
            return false;
        }
        const db::Row& r = *row;
        auto has = [&](const char* column) { return r.has(QLatin1String(column)); };
        auto text = [&](const char* column) { return r.text(QLatin1String(column)); };
        auto flag = [&](const char* column) { return r.flag(QLatin1String(column)); };
        auto number = [&](const char* column) { return r.number(QLatin1String(column)); };
        line(106);
        // A column the row lacks leaves its member as it was before the call. The same holds for
        // each probed column below.
        if (has("inRequestLocation")) InRequestLocation = flag("inRequestLocation");
        Code = text("LocationID");
        Description = text("Location");
        Status = r.text(QStringLiteral("Status"), QStringLiteral("A"));
        // The two kind flags run opposite to the other flags: 0 means yes. A row with NULL here
        // gives 1, so it counts as no.
        IsWareHouse = kindFlag(r, QStringLiteral("isWareHouse"));
        isDispensingArea = kindFlag(r, QStringLiteral("isDispensingArea"));
        RRPrefix = text("RRPrefix");
        POPrefix = text("POPrefix");
        AllowedForPO = flag("AllowOrder");
        MarkUp = number("MarkUp");
        ExcludePriceUpdate = flag("ExcludePriceUpdate");
        line(108);
        if (has("isBranch")) Branch = flag("isBranch");
        if (has("CeilingDays")) CeilingDays = number("CeilingDays");
        if (has("FloorDays")) FloorDays = number("FloorDays");
        if (has("LTDay")) LTDays = number("LTDay");
        DivID = text("DivisionID");
        if (has("DivisionName")) DivName = text("DivisionName");
        if (has("WDPrefix")) WDPrefix = text("WDPrefix");
        if (has("PRPrefix")) PRPrefix = text("PRPrefix");
        if (has("isPharmaPrice")) PharmaPrice = flag("isPharmaPrice");
        if (has("RespCode")) RespCode = text("RespCode");
        if (has("RespAcronym")) RespAcronym = text("RespAcronym");
        if (has("SectionHeadID")) SectionHeadID = text("SectionHeadID");
        if (has("SectionID")) SectionCode = text("SectionID");
        if (has("UseListCost")) UseListCost = flag("UseListCost");
        if (has("isPharmaceutical")) isPharmaceutical = flag("isPharmaceutical");
        if (has("isVATABLE")) blnIsVATABLE = flag("isVATABLE");
        if (has("InventoryType")) InventoryType = text("InventoryType");
        EditCount = versionOf(r);
        return true;
    });
}

// A code that has no row is not kept for the new location: the insert draws a number instead. With
// EditCount unset, " 12 " updates row 12 if it exists, and otherwise is saved under a newly drawn
// code.
bool clsLocation::Update()
{
    return trapped(Failure::procedure(QStringLiteral("Halvorn.clsLocation.Update")), [&](Steps& line) {
        line(100);
        const QString code = Code.trimmed();
        // Widths are checked before the transaction begins, and on the trimmed code, since that is
        // the form used as the key.
        checkWidth("Code", code, 10);
        checkWidth("Description", Description, 100);
        checkWidth("Status", Status, 1);
        checkWidth("RRPrefix", RRPrefix, 10);
        checkWidth("POPrefix", POPrefix, 10);
        checkWidth("DivID", DivID, 4);
        checkWidth("WDPrefix", WDPrefix, 20);
        db::Connection& c = m_connection.get();
        db::Transaction t(c);
        line(102);
        // A location read from its row is saved there or not at all: a row gone since is refused.
        bool insert = isNewCode(code) || (!EditCount && !c.row(QStringLiteral("SELECT LocationID FROM tbInvLocation WHERE LocationID = :id"),
                                                               {{QStringLiteral("id"), code}}));
        // Kept untrimmed, exactly as the caller had it, so a failed write gives back the same
        // text.
        const QString held = Code;
        if (insert) {
            line(104);
            // Drawn inside the transaction that also inserts the row.
            Code = QString::number(newTextCode(c, QStringLiteral("tbInvLocation"), QStringLiteral("LocationID"), 9999));
        } else {
            Code = code;
        }
        line(106);
        try {
            RunUpdate(insert);
        } catch (...) {
            Code = held;   // nothing was written
            throw;
        }
        line(108);
        t.commit();
        return true;
    });
}

// Expects Code to hold the final key and the caller to have a transaction open on the same
// connection; it does not commit. Insert is only read.
void clsLocation::RunUpdate(bool& Insert)
{
    trapped(Failure::procedure(QStringLiteral("Halvorn.clsLocation.RunUpdate")), [&](Steps& line) {
        line(100);
        db::Connection& c = m_connection.get();
        // Looked up by upper-case name, so the spelling in the list below need not match the
        // database's.
        QMap<QString, int> columns;
        modTools::LoadTableColumns(c, QStringLiteral("tbInvLocation"), columns);
        line(102);
        struct Column {
            const char* name;
            QVariant value;
            bool optional;
        };
        // The one list serves both insert and update. Members that LoadLocation reads but that are
        // not listed, such as PRPrefix, RespCode and InventoryType, are not written. Kind flags
        // are normalised to 0 or 1, so a 5 is stored as 1.
        const Column all[] = {
            {"Location", Description, false},
            {"Status", Status, false},
            {"isWareHouse", IsWareHouse == 0 ? 0 : 1, false},
            {"isDispensingArea", isDispensingArea == 0 ? 0 : 1, false},
            {"AllowOrder", bit(AllowedForPO), false},
            {"RRPrefix", RRPrefix, false},
            {"POPrefix", POPrefix, false},
            {"MarkUp", MarkUp, false},
            {"ExcludePriceUpdate", bit(ExcludePriceUpdate), false},
            {"CeilingDays", CeilingDays, true},
            {"FloorDays", FloorDays, true},
            {"LTDay", LTDays, true},
            {"DivisionID", DivID, false},
            {"WDPrefix", WDPrefix, true},
            {"isBranch", bit(Branch), true},
            {"UseListCost", bit(UseListCost), true},
            {"isPharmaceutical", bit(isPharmaceutical), true},
            {"isVATABLE", bit(blnIsVATABLE), true},
            {"inRequestLocation", bit(InRequestLocation), true},
        };
        QStringList names;
        db::Params p{{QStringLiteral("LocationID"), Code}};
        for (const Column& col : all) {
            const QString n = QLatin1String(col.name);
            // Names and parameters are skipped together, so the statement never has a placeholder
            // without a value. A column not marked optional is written without a probe.
            if (col.optional && !columns.contains(n.toUpper())) continue;
            names << n;
            p.insert(n, col.value);
        }
        line(104);
        if (Insert) {
            // The second join puts the colon in its separator and the pattern supplies the first
            // one: Location and Status give ":LocationID, :Location, :Status".
            c.exec(QStringLiteral("INSERT INTO tbInvLocation (LocationID, %1) VALUES (:LocationID, :%2)")
                       .arg(names.join(QStringLiteral(", ")), names.join(QStringLiteral(", :"))),
                   p);
            // The new row counts as version 0, which replaces whatever the record held before.
            EditCount = 0;
        } else {
            QStringList assignments;
            for (const QString& n : names) assignments << n + QStringLiteral(" = :") + n;
            // LocationID appears only in the condition, not among the assignments, so an update
            // cannot change a location's key.
            updateRow(c, QStringLiteral("tbInvLocation"), assignments.join(QStringLiteral(", ")), QStringLiteral("LocationID = :LocationID"), p,
                      EditCount, QStringLiteral("location"));
        }
    });
}
