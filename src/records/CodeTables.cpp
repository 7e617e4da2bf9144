/*
 * Loads and saves the small code tables of the inventory, one record at a time. Two base classes
 * carry the pattern, one for text keys and one for integer keys, and take table and column names
 * from constant descriptors; the concrete classes add little more than their descriptor, while
 * item classifications, divisions and antibiotic classes write out their own SQL. A save first
 * tries to update the row of the held code and, when no row matches, inserts one, usually under
 * the next free number. The version read with a row stays in EditCount and goes back with the next
 * update, so a record should be loaded before it is changed and saved.
 */
#include "records/CodeTables.h"

#include "records/Lookup.h"
#include "server/procs/records/LookupProcs.h"
#include "startup/modErrorHandling.h"
#include "startup/modInventory.h"

#include <cmath>

namespace records {

namespace {

// The highest code given out or accepted from a lookup: 32767 passes, 32768 does not.
constexpr qint64 kCodeLimit = 32767;

QString name(const char* s) { return QLatin1String(s); }

// The whole number at the start of a lookup's code ("12" of "12"), or nothing beyond 16 bits.
std::optional<int> leadingCode(const QString& code)
{
    const QString t = code.trimmed();
    // Stops at the first character that is not an ASCII digit: "12A" leaves "12", while "-5"
    // leaves an empty text because the minus sign already ends the scan.
    int n = 0;
    while (n < t.size() && t.at(n) >= QLatin1Char('0') && t.at(n) <= QLatin1Char('9')) ++n;
    const std::optional<qint64> v = wholeNumber(t.left(n));
    if (!v || *v > kCodeLimit) return std::nullopt;
    return int(*v);
}

[[noreturn]] void notANumber(const QString& source, const QString& code)
{
    throw AppError(13, source, QStringLiteral("Type mismatch: the code \"%1\" is not a number.").arg(code));
}

} // namespace

// ------------------------------------------------------------------------- text keys

void TextCodeRecord::blank()
{
    Code.clear();
    Description.clear();
    Status.clear();
    // The version goes with the fields, so that one row's EditCount is not sent along when another
    // is saved.
    EditCount.reset();
}

// True means the record now answers to the code: read from the table, already held, or blanked for
// code zero. False means an empty code or one without a row, and both leave the record blank. A
// code that is no number at all raises an error instead.
bool TextCodeRecord::Load(const QString& code)
{
    const QString cls = name(m_table.className);
    return trapped(Failure::unknown(cls + QStringLiteral(":Load Method")), [&](Steps& line) {
        line(100);
        if (code.trimmed().isEmpty()) {
            blank();
            return false;
        }
        // The code already held is not read again: unsaved changes in the fields survive, and
        // changes made in the table meanwhile are not picked up.
        if (code == Code) return true;
        line(102);
        // The number only screens the code and recognises zero; the query below compares the
        // trimmed text, because the key column holds text.
        const std::optional<qint64> number = wholeNumber(code);
        if (!number) notANumber(cls, code);
        if (*number == 0) {
            blank();
            return true;
        }
        line(104);
        // Table and column names cannot be bound as parameters, so they are put into the text from
        // the constant descriptor; the code itself is bound. %1, the key column, is used twice.
        const auto row = m_connection.get().row(
            QStringLiteral("SELECT %1, %2, %3, EditCount FROM %4 WHERE %1 = :code")
                .arg(name(m_table.key), name(m_table.description), name(m_table.status), name(m_table.table)),
            {{QStringLiteral("code"), code.trimmed()}});
        line(106);
        if (!row) {
            blank();
            return false;
        }
        Code = row->text(name(m_table.key));
        Description = row->text(name(m_table.description));
        Status = row->text(name(m_table.status));
        EditCount = versionOf(*row);
        return true;
    });
}

// Updates the row of the held code, or inserts a new one when the code is new or matches no row.
// In the second case Code changes: a record holding "12" without a row may come back as "31".
// Callers that keep the code elsewhere must read it again after saving.
bool TextCodeRecord::Update()
{
    const QString cls = name(m_table.className);
    return trapped(Failure::unknown(cls + QStringLiteral(":Update Method")), [&](Steps& line) {
        line(100);
        checkWidth("Description", Description, m_table.descriptionWidth);
        checkWidth("Status", Status, 1);
        // Stays empty for a new record, which skips the update and goes straight to the insert.
        std::optional<QString> key;
        if (!isNewCode(Code)) {
            const std::optional<qint64> n = wholeNumber(Code);
            // A numeric code is brought to plain digits before its width is checked, so blanks
            // around it do not count towards the 10 characters.
            key = n ? QString::number(*n) : Code.trimmed();
            checkWidth("Code", *key, 10);
        }
        db::Connection& c = m_connection.get();
        const QString table = name(m_table.table);
        // Spans the update attempt, the choice of the new number and the insert; a number is thus
        // chosen and used within one transaction.
        db::Transaction t(c);
        db::Params p{{QStringLiteral("description"), Description}, {QStringLiteral("status"), Status}};
        line(102);
        if (key) {
            p.insert(QStringLiteral("code"), *key);
            if (updateRow(c, table, QStringLiteral("%1 = :description, %2 = :status").arg(name(m_table.description), name(m_table.status)),
                          QStringLiteral("%1 = :code").arg(name(m_table.key)), p, EditCount, name(m_table.record)) > 0) {
                t.commit();
                return true;
            }
        }
        line(104);
        const QString newCode = QString::number(newTextCode(c, table, name(m_table.key), kCodeLimit));
        // Takes the place of the old key that an update without a match has left in the
        // parameters.
        p.insert(QStringLiteral("code"), newCode);
        line(106);
        c.exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (:code, :description, :status)")
                   .arg(table, name(m_table.key), name(m_table.description), name(m_table.status)),
               p);
        t.commit();
        // Set only after the commit, so a failed insert leaves the record with its former code and
        // version. The new row starts at version 0, which the next Update hands to updateRow.
        Code = newCode;
        EditCount = 0;
        return true;
    });
}

namespace {
// The entries give, in order, the class name used in error sources, the table, its key,
// description and status columns, the greatest length of the description and the wording passed to
// updateRow. The status column differs: "Active" for categories and kits, "Status" for the others.
const TextCodeTable kCategory{"clsCategory", "tbInvCategory", "CategoryID", "Category", "Active", 50, "category"};
const TextCodeTable kKit{"clsKit", "tbInvKit", "KitID", "Kit", "Active", 50, "kit"};
const TextCodeTable kPrescription{"clsPrescription", "tbInvPrescriptionInMaster", "PrescriptionID", "Prescription", "Status", 50,
                                  "type of prescription"};
const TextCodeTable kSubClass{"clsSubClass", "tbInvSubClass", "SubClassID", "SubClassDesc", "Status", 100, "sub classification"};
const TextCodeTable kLocationType{"clsLocationType", "tbInvLocationType", "LocationTypeID", "LocationType", "Status", 50, "location type"};
const TextCodeTable kBusinessType{"clsBusinessType", "tbInvBusinessType", "BusinessTypeID", "BusinessType", "Status", 50, "business type"};

// No status column is named in these entries, because IntegerCodeRecord writes "Status" into its
// SQL itself. A table added here needs a column of that name.
const IntegerCodeTable kUnitOfMeasure{"clsUnitOfMeasure", "tbInvUnitOfMeasure", "UnitOfMeasureID", "UnitOfMeasure", "LoadUOM", 50,
                                      "unit of measure"};
const IntegerCodeTable kTerms{"clsTerms", "tbInvTerms", "TermsID", "Terms", "LoadTerms", 50, "payment term"};
const IntegerCodeTable kGroupType{"clsGroupType", "tbInvGroupType", "GroupCode", "GroupDescription", "LoadUOM", 50, "group type"};
const IntegerCodeTable kCardType{"clsCardType", "tbPharmaCardType", "CardTypeID", "CardTypeName", "LoadCardType", 50, "card type"};
} // namespace

// ------------------------------------------------------------------------- integer keys

void IntegerCodeRecord::blank()
{
    // Zero stands for no record: loadCode answers it with a blank record, and Update takes it as a
    // request for a new number.
    Code = 0;
    Description.clear();
    Status.clear();
    EditCount.reset();
}

void IntegerCodeRecord::fill(const db::Row& row)
{
    const qint64 code = row.int64(name(m_table.key));
    // Checked before the code is narrowed to int and before a field is touched, so a key out of
    // range does not leave the record half filled.
    checkSmallInt("Code", code);
    Code = int(code);
    Description = row.text(name(m_table.description));
    Status = row.text(QStringLiteral("Status"));
    // The row comes from a SELECT * and may lack this column; the record then carries no version
    // into its next update.
    EditCount = row.has(QStringLiteral("EditCount")) ? versionOf(row) : std::nullopt;
}

bool IntegerCodeRecord::loadCode(int code)
{
    // As with text keys, the held code is not read again. A missing row blanks the record and sets
    // Code to 0, so asking for the same missing code a second time does query the table again.
    if (code == Code) return true;
    if (code == 0) {
        blank();
        return true;
    }
    // All columns are fetched so that a class with more fields can take them from the same row, as
    // clsTerms does with NoDays.
    const auto row = connection().row(QStringLiteral("SELECT * FROM %1 WHERE %2 = :code").arg(name(m_table.table), name(m_table.key)),
                                      {{QStringLiteral("code"), code}});
    if (!row) {
        blank();
        return false;
    }
    fill(*row);
    return true;
}

// Runs the lookup, then hands the chosen code to the caller's own load function, so each class
// keeps its own error handling. When nothing is chosen, or the choice does not begin with a usable
// number, it returns false and the record keeps its contents.
template <typename Load>
bool IntegerCodeRecord::search(int lookupType, const QString& text, Load load)
{
    const QString chosen = lookCodeUp(lookupType, text);
    if (chosen.isEmpty()) return false;
    const std::optional<int> code = leadingCode(chosen);
    return code ? load(*code) : false;
}

// Follows the text-key save, with 0 as the mark of a new record. A class may contribute one
// further column through extraColumn and extraValue; it is then written by both the update and the
// insert.
bool IntegerCodeRecord::Update()
{
    const QString cls = name(m_table.className);
    return trapped(Failure::unknown(cls + QStringLiteral(":Update Method")), [&](Steps& line) {
        line(100);
        checkWidth("Description", Description, m_table.descriptionWidth);
        checkWidth("Status", Status, 1);
        checkSmallInt("Code", Code);
        db::Connection& c = connection();
        const QString table = name(m_table.table);
        const QString extraColumn = this->extraColumn();
        db::Params p{{QStringLiteral("description"), Description}, {QStringLiteral("status"), Status}};
        // Bound only when a column is named, since otherwise neither statement has an :extra
        // placeholder.
        if (!extraColumn.isEmpty()) p.insert(QStringLiteral("extra"), extraValue());
        db::Transaction t(c);
        line(102);
        if (Code != 0) {
            p.insert(QStringLiteral("code"), Code);
            // With an extra column X the list becomes "..., Status = :status, X = :extra"; without
            // one it ends after the status. The inner %1 is filled by its own arg call first, so
            // it does not clash with the %1 of the outer text.
            if (updateRow(c, table,
                          QStringLiteral("%1 = :description, Status = :status%2")
                              .arg(name(m_table.description), extraColumn.isEmpty() ? QString() : QStringLiteral(", %1 = :extra").arg(extraColumn)),
                          QStringLiteral("%1 = :code").arg(name(m_table.key)), p, EditCount, name(m_table.record)) > 0) {
                t.commit();
                return true;
            }
        }
        line(104);
        const qint64 newCode = newIntegerCode(c, table, name(m_table.key), kCodeLimit);
        p.insert(QStringLiteral("code"), newCode);
        line(106);
        // %4 and %5 must be both filled or both empty, or the column list and the value list would
        // differ in length.
        c.exec(QStringLiteral("INSERT INTO %1 (%2, %3, Status%4) VALUES (:code, :description, :status%5)")
                   .arg(table, name(m_table.key), name(m_table.description),
                        extraColumn.isEmpty() ? QString() : QStringLiteral(", ") + extraColumn,
                        extraColumn.isEmpty() ? QString() : QStringLiteral(", :extra")),
               p);
        t.commit();
        // The narrowing loses nothing, as the number was requested with kCodeLimit as its ceiling.
        Code = int(newCode);
        EditCount = 0;
        return true;
    });
}

} // namespace records

using records::Failure;
using records::Steps;
using records::trapped;

// ------------------------------------------------------------------------- the pattern classes

clsCategory::clsCategory() : TextCodeRecord(records::kCategory) {}
clsKit::clsKit() : TextCodeRecord(records::kKit) {}
clsPrescription::clsPrescription() : TextCodeRecord(records::kPrescription) {}
clsSubClass::clsSubClass() : TextCodeRecord(records::kSubClass) {}
clsLocationType::clsLocationType() : TextCodeRecord(records::kLocationType) {}
clsBusinessType::clsBusinessType() : TextCodeRecord(records::kBusinessType) {}

// ------------------------------------------------------------------------- units of measure

clsUnitOfMeasure::clsUnitOfMeasure() : IntegerCodeRecord(records::kUnitOfMeasure) {}

// Reports an ordinary error to the user itself and answers with a blank record and false, so a
// caller cannot tell a failed read from a missing code. The savepoint brackets the read because
// the caller carries on after such an error, perhaps inside a transaction of its own.
bool clsUnitOfMeasure::LoadUOM(int UnitOfMeasureID)
{
    try {
        db::Savepoint savepoint(&connection());
        return loadCode(UnitOfMeasureID);
    } catch (const TransactionAbandoned&) {
        // These two handlers must stand before the one for std::exception: an abandoned
        // transaction and the end of the program have to reach the caller and not end as a message
        // and a false.
        throw;
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        modErrorHandling::ShowError(records::causeOf(e));
        blank();
        return false;
    }
}

bool clsUnitOfMeasure::SearchUOM(const QString& UOMID)
{
    return search(CodeLookup::UnitOfMeasure, UOMID, [this](int code) { return LoadUOM(code); });
}

// ------------------------------------------------------------------------- payment terms

clsTerms::clsTerms() : IntegerCodeRecord(records::kTerms) {}

void clsTerms::fill(const db::Row& row)
{
    // The base fills first and does the range check; the days are added only once the common
    // fields are in place.
    IntegerCodeRecord::fill(row);
    NumberOfDays = row.integer(QStringLiteral("NoDays"));
}

void clsTerms::blank()
{
    IntegerCodeRecord::blank();
    NumberOfDays = 0;
}

bool clsTerms::LoadTerms(int TermsID, const QString& TermDesc)
{
    Q_UNUSED(TermDesc);   // the code alone: an empty description matched rows without a name
    return trapped(Failure::unknown(QStringLiteral("clsTerms:LoadTerms Method")), [&](Steps& line) {
        line(100);
        return loadCode(TermsID);
    });
}

bool clsTerms::SearchTerms(const QString& TermsID)
{
    return search(CodeLookup::Terms, TermsID, [this](int code) { return LoadTerms(code); });
}

// ------------------------------------------------------------------------- group types

clsGroupType::clsGroupType() : IntegerCodeRecord(records::kGroupType) {}

bool clsGroupType::LoadUOM(int GroupCode)
{
    return trapped(Failure::unknown(QStringLiteral("clsGroupType:LoadUOM Method")), [&](Steps& line) {
        line(100);
        return loadCode(GroupCode);
    });
}

bool clsGroupType::SearchUOM(const QString& UOMID)
{
    return search(CodeLookup::GroupType, UOMID, [this](int code) { return LoadUOM(code); });
}

// Fills the same record from tbForGeneric, another table than the one Update writes, with the
// generic's id in Code. Zero blanks the record and returns true; an id without a row blanks it and
// returns false.
bool clsGroupType::LoadGeneric(int GenericID)
{
    return trapped(Failure::unknown(QStringLiteral("clsGroupType:LoadGeneric Method")), [&](Steps& line) {
        line(100);
        if (GenericID == Code) return true;
        if (GenericID == 0) {
            blank();
            return true;
        }
        line(102);
        // The id is bound as text, and it is parsed back from text below.
        const auto row = connection().row(QStringLiteral("SELECT GenericID, GenericName, Status FROM tbForGeneric WHERE GenericID = :id"),
                                          {{QStringLiteral("id"), QString::number(GenericID)}});
        if (!row) {
            blank();
            return false;
        }
        line(104);
        const std::optional<qint64> id = records::wholeNumber(row->text(QStringLiteral("GenericID")));
        // The range is checked before the first field changes, as in fill.
        records::checkSmallInt("GenericID", id.value_or(0));
        Code = int(id.value_or(0));
        Description = row->text(QStringLiteral("GenericName"));
        Status = row->text(QStringLiteral("Status"));
        // The query reads no version, so one left from an earlier row must not remain.
        EditCount.reset();
        return true;
    });
}

bool clsGroupType::SearchGeneric(const QString& GenericID)
{
    // The lookup's text passes through leadingCode, so a generic beyond 32767 cannot be chosen
    // here.
    return search(CodeLookup::Generic, GenericID, [this](int code) { return LoadGeneric(code); });
}

// ------------------------------------------------------------------------- card types

clsCardType::clsCardType() : IntegerCodeRecord(records::kCardType) {}

bool clsCardType::LoadCardType(int CardTypeID)
{
    return trapped(Failure::unknown(QStringLiteral("clsCardType:LoadCardType Method")), [&](Steps& line) {
        line(100);
        return loadCode(CardTypeID);
    });
}

bool clsCardType::SearchCardType(const QString& CardTypeID)
{
    return search(CodeLookup::CardType, CardTypeID, [this](int code) { return LoadCardType(code); });
}

// ------------------------------------------------------------------------- item classifications

void clsItemClass::blank()
{
    Code.clear();
    Description.clear();
    Status.clear();
    StockType = false;
    EditCount.reset();
}

// Reads the table on each call, even for the code already held, and so also serves to refresh the
// record. Errors are treated as in LoadUOM: shown here, with a blank record and false as the
// answer.
bool clsItemClass::LoadItemClass(const QString& code)
{
    if (code.trimmed().isEmpty()) {
        blank();
        return false;
    }
    try {
        db::Connection& c = m_connection.get();
        db::Savepoint savepoint(&c);
        const auto row = c.row(QStringLiteral("SELECT ItemClassificationID, ItemClassificationName, Status, ClassificationType, isFixedAsset, "
                                              "EditCount FROM tbInvClassification WHERE ItemClassificationID = :code"),
                               {{QStringLiteral("code"), code}});
        if (!row) {
            blank();
            return false;
        }
        Description = row->text(QStringLiteral("ItemClassificationName"));
        Code = row->text(QStringLiteral("ItemClassificationID"));
        // The second arguments are fallbacks for a column without a value: status "A", type "N"
        // and, for isFixedAsset, true. That last column is what StockType holds.
        Status = row->text(QStringLiteral("Status"), QStringLiteral("A"));
        ClassType = row->text(QStringLiteral("ClassificationType"), QStringLiteral("N"));
        StockType = row->flag(QStringLiteral("isFixedAsset"), true);
        EditCount = records::versionOf(*row);
        return true;
    } catch (const TransactionAbandoned&) {
        throw;
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        modErrorHandling::ShowError(records::causeOf(e));
        blank();
        return false;
    }
}

// Unlike the numbered tables, this one accepts codes chosen by the user: "AB" is first tried as an
// update and, without a row, inserted as "AB". Errors go straight to the caller, as there is no
// trapped call around the work.
bool clsItemClass::Update()
{
    const QString code = Code.trimmed();
    records::checkWidth("Code", code, 10);
    records::checkWidth("Description", Description, 100);
    records::checkWidth("Status", Status, 1);
    records::checkWidth("ClassType", ClassType, 1);
    db::Connection& c = m_connection.get();
    db::Transaction t(c);
    db::Params p{{QStringLiteral("description"), Description}, {QStringLiteral("status"), Status},
                 {QStringLiteral("type"), ClassType}, {QStringLiteral("asset"), records::bit(StockType)}};
    // Decides twice: whether an update is tried at all, and whether the insert below draws a
    // number or keeps the given code.
    const bool numbered = code.isEmpty() || code == QLatin1String("New");
    if (!numbered) {
        p.insert(QStringLiteral("code"), code);
        if (records::updateRow(c, QStringLiteral("tbInvClassification"),
                               QStringLiteral("ItemClassificationName = :description, Status = :status, ClassificationType = :type, "
                                              "isFixedAsset = :asset"),
                               QStringLiteral("ItemClassificationID = :code"), p, EditCount, QStringLiteral("classification")) > 0) {
            t.commit();
            return true;
        }
    }
    // A code of its own that no row has yet is kept (a code another workstation has just added
    // is refused by the key); blank and "New" take the next number.
    const QString newCode = numbered ? QString::number(records::newTextCode(c, QStringLiteral("tbInvClassification"),
                                                                              QStringLiteral("ItemClassificationID"), 32767))
                                     : code;
    p.insert(QStringLiteral("code"), newCode);
    c.exec(QStringLiteral("INSERT INTO tbInvClassification (ItemClassificationID, ItemClassificationName, Status, ClassificationType, "
                          "isFixedAsset) VALUES (:code, :description, :status, :type, :asset)"),
           p);
    t.commit();
    Code = newCode;
    EditCount = 0;
    return true;
}

// ------------------------------------------------------------------------- divisions

void clsDivision::blank()
{
    Code.clear();
    Description.clear();
    // A blank division is not empty: it starts with status "A" and both area settings at 1, the
    // values a new entry begins with.
    Status = QStringLiteral("A");
    IsWareHouse = 1;
    isDispensingArea = 1;
    EditCount.reset();
}

// Reads the row on each call, without the shortcut for a code already held, and does not demand a
// numeric code. An empty code and a missing row both blank the record and return false.
bool clsDivision::LoadDivision(const QString& code)
{
    return trapped(Failure::unknown(QStringLiteral("clsDivision:LoadDivision Method")), [&](Steps& line) {
        line(100);
        if (code.trimmed().isEmpty()) {
            blank();
            return false;
        }
        line(102);
        const auto row = m_connection.get().row(QStringLiteral("SELECT DivisionID, DivisionName, Status, EditCount FROM tbInvDivision "
                                                               "WHERE DivisionID = :code"),
                                                {{QStringLiteral("code"), code.trimmed()}});
        if (!row) {
            blank();
            return false;
        }
        Code = row->text(QStringLiteral("DivisionID"));
        Description = row->text(QStringLiteral("DivisionName"));
        Status = row->text(QStringLiteral("Status"), QStringLiteral("A"));
        EditCount = records::versionOf(*row);
        return true;
    });
}

bool clsDivision::Update()
{
    return trapped(Failure::unknown(QStringLiteral("clsDivision:Update Method")), [&](Steps& line) {
        line(100);
        const QString code = Code.trimmed();
        // The width of 4 belongs with the limit of 9999 given to newTextCode below: the largest
        // number drawn still has four digits. Change one only together with the other.
        records::checkWidth("Code", code, 4);
        records::checkWidth("Description", Description, 50);
        records::checkWidth("Status", Status, 1);
        db::Connection& c = m_connection.get();
        db::Transaction t(c);
        db::Params p{{QStringLiteral("description"), Description}, {QStringLiteral("status"), Status}};
        line(102);
        if (!records::isNewCode(code)) {
            p.insert(QStringLiteral("code"), code);
            if (records::updateRow(c, QStringLiteral("tbInvDivision"), QStringLiteral("DivisionName = :description, Status = :status"),
                                   QStringLiteral("DivisionID = :code"), p, EditCount, QStringLiteral("division")) > 0) {
                t.commit();
                return true;
            }
        }
        line(104);
        // Reached for a new division and also for a code that matched no row; that code is given
        // up for the next number, unlike in clsItemClass.
        const QString newCode = QString::number(records::newTextCode(c, QStringLiteral("tbInvDivision"), QStringLiteral("DivisionID"), 9999));
        p.insert(QStringLiteral("code"), newCode);
        line(106);
        c.exec(QStringLiteral("INSERT INTO tbInvDivision (DivisionID, DivisionName, Status) VALUES (:code, :description, :status)"), p);
        t.commit();
        Code = newCode;
        EditCount = 0;
        return true;
    });
}

// ------------------------------------------------------------------------- antibiotic classes

void clsAntibioticClass::blank()
{
    Code.clear();
    Description.clear();
    Status.clear();
    WithReturnPolicy = false;
    ReturnDays = 0;
    EditCount.reset();
}

// Works on the caller's connection and does no error handling of its own, so a failed read is the
// caller's to deal with. The return policy is read only while switch 108 is on.
bool clsAntibioticClass::getAntibioticClassDetails(const QString& code, db::Connection& connection)
{
    if (code.trimmed().isEmpty()) {
        blank();
        return false;
    }
    const bool policy = modInventory::gclsSwitches.Switch(108);
    // With the switch off, %1 is empty and the query does not mention the two policy columns at
    // all.
    const auto row = connection.row(
        QStringLiteral("SELECT AntibioticClassID, AntibioticClass, Status, EditCount%1 FROM tbInvAntibioticClass WHERE AntibioticClassID = :code")
            .arg(policy ? QStringLiteral(", ReturnDays, WithReturnPolicy") : QString()),
        {{QStringLiteral("code"), code.trimmed()}});
    if (!row) {
        blank();
        return false;
    }
    Code = row->text(QStringLiteral("AntibioticClassID"));
    Description = row->text(QStringLiteral("AntibioticClass"));
    Status = row->text(QStringLiteral("Status"));
    EditCount = records::versionOf(*row);
    if (policy) {
        WithReturnPolicy = row->flag(QStringLiteral("WithReturnPolicy"));
        ReturnDays = row->number(QStringLiteral("ReturnDays"));
    }
    return true;
}

void clsAntibioticClass::Update(db::Connection& connection)
{
    const QString code = Code.trimmed();
    records::checkWidth("Code", code, 10);
    records::checkWidth("Description", Description, 50);
    records::checkWidth("Status", Status, 1);
    // Asked once and kept, so that the range check and the policy update at the end follow the
    // same answer.
    const bool policy = modInventory::gclsSwitches.Switch(108);
    // Rounded before the check, so the value tested is the one stored: with the usual rounding to
    // even, 2.5 days become 2 and 3.5 become 4. The check precedes the transaction, so a refused
    // value leaves the table untouched.
    const double days = std::nearbyint(ReturnDays);
    if (policy && (days < -2147483648.0 || days > 2147483647.0))
        throw AppError(380, QStringLiteral("records"), QStringLiteral("ReturnDays is out of range: %1.").arg(ReturnDays));
    db::Transaction t(connection);
    db::Params p{{QStringLiteral("description"), Description}, {QStringLiteral("status"), Status}};
    // An empty key means that a row must be inserted. It stays empty for a new class and is
    // cleared again when the update matches no row, so both cases meet in the insert below; after
    // it, key names the saved row either way.
    QString key;
    if (!records::isNewCode(code)) {
        const std::optional<qint64> n = records::wholeNumber(code);
        key = n ? QString::number(*n) : code;
        p.insert(QStringLiteral("code"), key);
        if (records::updateRow(connection, QStringLiteral("tbInvAntibioticClass"), QStringLiteral("AntibioticClass = :description, Status = :status"),
                               QStringLiteral("AntibioticClassID = :code"), p, EditCount, QStringLiteral("antibiotic classification")) == 0)
            key.clear();
    }
    if (key.isEmpty()) {
        key = QString::number(records::newTextCode(connection, QStringLiteral("tbInvAntibioticClass"), QStringLiteral("AntibioticClassID"), 32767));
        p.insert(QStringLiteral("code"), key);
        connection.exec(QStringLiteral("INSERT INTO tbInvAntibioticClass (AntibioticClassID, AntibioticClass, Status) "
                                       "VALUES (:code, :description, :status)"),
                        p);
        EditCount = 0;
    }
    // The return policy in the same transaction: the class is saved with it or not at all.
    if (policy)
        connection.exec(QStringLiteral("UPDATE tbInvAntibioticClass SET WithReturnPolicy = :policy, ReturnDays = :days WHERE AntibioticClassID = :code"),
                        {{QStringLiteral("policy"), records::bit(WithReturnPolicy)}, {QStringLiteral("days"), qint64(days)},
                         {QStringLiteral("code"), key}});
    t.commit();
    // Waits for the commit, then takes the key actually used: a newly drawn number, or the old
    // code in plain digits, so " 7 " becomes "7".
    Code = key;
}
