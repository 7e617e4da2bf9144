#pragma once
// The records of the thirteen code tables. Each carries one row: its code, description and status
// (and what its table adds), loads a row by its code and writes it back, adding a new row under
// the next free code.
//
// Shared rules:
// - Load returns True at once, without a query, for the code the record holds; a blank code
//   gives a blank record and False; the code 0 gives a blank record and True; a code without a
//   row gives a blank record and False.
// - Update writes the record in one transaction (a savepoint inside the caller's): the row of its
//   code when there is one; otherwise, and always for a blank code, 0 or "New", a new row under
//   the largest numeric code plus one, read under the table's write lock. The record then holds
//   the new code, so a second Update changes that row. Codes stop at 32767 (divisions at 9999):
//   beyond, "No more codes are free in <table>." and nothing is written.
// - A record read from its row holds the row's version (EditCount); its Update writes only while
//   the row still has it and then holds the raised one. A row changed or removed since raises
//   server::RecordChanged naming the record as its window does, and nothing is written. A record
//   not read from a row (EditCount empty) writes as described above.
// - Values too long for their columns are refused before anything is written.
// - Failures are raised with the object-error base plus 9999, the class's source
//   ("clsCategory:Load Method") and "An unknown error has occurred!" followed by the cause.
#include "records/RecordSupport.h"

#include <QString>
#include <optional>

namespace records {

// A table of the pattern: text key holding a whole number, description, status.
struct TextCodeTable {
    const char* className;
    const char* table;
    const char* key;
    const char* description;
    const char* status;
    int descriptionWidth;
    const char* record;   // the record as its window names it ("category")
};

class TextCodeRecord {
public:
    QString Code;
    QString Description;
    QString Status;
    std::optional<int> EditCount;

    void setActiveConnection(db::Connection& c) { m_connection.set(c); }
    // A code that is not a whole number raises the class's error.
    bool Load(const QString& code);
    bool Update();

protected:
    explicit TextCodeRecord(const TextCodeTable& table) : m_table(table) {}

private:
    void blank();
    const TextCodeTable& m_table;
    ConnectionRef m_connection;
};

// Integer keys (16-bit). Code 0 stands for no row.
struct IntegerCodeTable {
    const char* className;
    const char* table;
    const char* key;
    const char* description;
    const char* loadMethod;
    int descriptionWidth;
    const char* record;
};

class IntegerCodeRecord {
public:
    virtual ~IntegerCodeRecord() = default;
    int Code = 0;
    QString Description;
    QString Status;
    std::optional<int> EditCount;

    void setActiveConnection(db::Connection& c) { m_connection.set(c); }
    bool Update();

protected:
    explicit IntegerCodeRecord(const IntegerCodeTable& table) : m_table(table) {}
    bool loadCode(int code);
    // The lookup of a type; the chosen code loaded with `load`. False when nothing was chosen.
    template <typename Load>
    bool search(int lookupType, const QString& text, Load load);
    virtual void blank();
    db::Connection& connection() const { return m_connection.get(); }
    virtual void fill(const db::Row& row);
    // A column of the table beyond code, description and status, written by Update.
    virtual QString extraColumn() const { return QString(); }
    virtual QVariant extraValue() const { return QVariant(); }
    const IntegerCodeTable& m_table;

private:
    ConnectionRef m_connection;
};

} // namespace records

class clsCategory : public records::TextCodeRecord {
public:
    clsCategory();
};
class clsKit : public records::TextCodeRecord {
public:
    clsKit();
};
class clsPrescription : public records::TextCodeRecord {
public:
    clsPrescription();
};
class clsSubClass : public records::TextCodeRecord {
public:
    clsSubClass();
};
class clsLocationType : public records::TextCodeRecord {
public:
    clsLocationType();
};
class clsBusinessType : public records::TextCodeRecord {
public:
    clsBusinessType();
};

class clsUnitOfMeasure : public records::IntegerCodeRecord {
public:
    clsUnitOfMeasure();
    // A failure shows the error notice with its description and gives False.
    bool LoadUOM(int UnitOfMeasureID);
    bool SearchUOM(const QString& UOMID);
    // Takes a unit's row as read elsewhere (every column), as LoadUOM would have read it.
    void fromRow(const db::Row& row) { fill(row); }
};

class clsTerms : public records::IntegerCodeRecord {
public:
    clsTerms();
    int NumberOfDays = 0;
    // Loads by the code alone; the description is not compared.
    bool LoadTerms(int TermsID, const QString& TermDesc = QString());
    bool SearchTerms(const QString& TermsID);

private:
    void blank() override;
    void fill(const db::Row& row) override;
    QString extraColumn() const override { return QStringLiteral("NoDays"); }
    QVariant extraValue() const override { return NumberOfDays; }
};

class clsGroupType : public records::IntegerCodeRecord {
public:
    clsGroupType();
    bool LoadUOM(int GroupCode);
    bool SearchUOM(const QString& UOMID);
    // A generic name of the formulary (tbForGeneric) into the same record; read only.
    bool LoadGeneric(int GenericID);
    bool SearchGeneric(const QString& GenericID);
};

class clsCardType : public records::IntegerCodeRecord {
public:
    clsCardType();
    bool LoadCardType(int CardTypeID);
    bool SearchCardType(const QString& CardTypeID);
};

// Item classifications: a free-text code; only blank and "New" are numbered.
class clsItemClass {
public:
    QString Code;
    QString Description;
    QString Status;
    QString ClassType;        // "D" drug, "N" non-drug
    bool StockType = false;   // True: non-stock (isFixedAsset 1)
    std::optional<int> EditCount;

    void setActiveConnection(db::Connection& c) { m_connection.set(c); }
    // Reads every time. A blank code, a code without a row and a failed read give False and a
    // blank record; a failure shows the error notice with its description.
    bool LoadItemClass(const QString& code);
    bool Update();

private:
    void blank();
    records::ConnectionRef m_connection;
};

// Divisions: text codes of at most four characters, numbered to 9999.
class clsDivision {
public:
    int AllowedForPO = 0;
    int isDispensingArea = 1;
    int IsWareHouse = 1;
    QString Status = QStringLiteral("A");
    QString Code;
    QString Description;
    std::optional<int> EditCount;

    void setActiveConnection(db::Connection& c) { m_connection.set(c); }
    // Reads every time.
    bool LoadDivision(const QString& code);
    bool Update();

private:
    void blank();
    records::ConnectionRef m_connection;
};

// Antibiotic classes; the return policy under switch 108. The connection is an argument.
class clsAntibioticClass {
public:
    QString Code;
    QString Description;
    QString Status;
    bool WithReturnPolicy = false;
    double ReturnDays = 0;
    std::optional<int> EditCount;

    // Reads every time; no row gives a blank record and False.
    bool getAntibioticClassDetails(const QString& code, db::Connection& connection);
    void Update(db::Connection& connection);

private:
    void blank();
};

