#pragma once
// One supplier of tbInvSupplier, with its payment terms as a linked record.
//
// The site and switch columns: DTDay is read and written at sites KWZT and ZEV; Remarks
// is read and written (trimmed) at site WOTRA; PDEANum is read and written while switch 80 is on.
// New suppliers take the largest numeric code plus one, at most 9999 (no such limit at KORVU).
#include "records/CodeTables.h"
#include "records/RecordSupport.h"

#include <memory>
#include <optional>

class clsSupplier {
public:
    QString PDEANumber;
    QString LPermitNumber;   // kept only
    QString Remarks;
    double DTDay = 0;
    QString DOHSupplierCode;
    QString ContactPerson;
    bool VATSupplier = false;
    bool FreeGoods = false;
    QString TelNum;
    QString Status;
    QString Address3;
    QString Address2;
    QString Address1;
    QString SupplierType;   // "R" regular, "O" outside, "M" miscellaneous
    QString SupplierName;
    QString SupplierID;
    QString TIN;
    double SSL = 0;
    double DT = 0;   // months to deliver (POMonthsToDeliver)
    // The row's version as read with it. A save of a supplier read from its row writes only while
    // the row still has it (else server::RecordChanged, nothing written) and then holds the raised
    // one; empty for a supplier not read from a row.
    std::optional<int> EditCount;

    void setActiveConnection(db::Connection& c) { m_connection.set(c); }

    // The terms, created and loaded by their stored code on the first read; a write replaces them.
    std::shared_ptr<clsTerms> Terms();
    void setTerms(std::shared_ptr<clsTerms> terms) { m_terms = std::move(terms); }

    // True at once, without a query, for the code already loaded; a blank code gives a new record
    // and True, a code without a row a new record and False.
    bool LoadSupplier(const QString& SupplierID);
    // A code (digits) or part of a name through the code lookup; the chosen supplier loaded.
    bool SearchSupplier(const QString& text);
    // Writes the row of SupplierID, or a new one under the next code (blank, "0", "New", or a code
    // without a row when the supplier was not read from one), which the record then holds. One
    // transaction. The name is stored as given.
    bool Update();

private:
    void reset();
    records::ConnectionRef m_connection;
    std::shared_ptr<clsTerms> m_terms;
    int m_termsCode = 0;
};
