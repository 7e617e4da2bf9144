#pragma once
// One stock location of tbInvLocation.
//
// IsWareHouse and isDispensingArea are 0 for yes and 1 for no, as the location lists select them;
// a load gives 1 for a NULL, and a save writes exactly what the member says, so loading and saving
// keeps them. The nine optional columns (CeilingDays, FloorDays, LTDay, WDPrefix, isBranch,
// UseListCost, isPharmaceutical, isVATABLE, inRequestLocation) are read when the row has them and
// written only where the table has them.
#include "records/RecordSupport.h"

#include <optional>

class clsLocation {
public:
    // Filled by LoadLocation; the location window writes these columns itself, except isVATABLE.
    QString PRPrefix;
    bool PharmaPrice = false;
    QString RespCode;
    QString RespAcronym;
    QString SectionHeadID;
    QString SectionCode;
    bool blnIsVATABLE = false;

    bool InRequestLocation = false;
    QString DivID;
    bool AllowedForPO = false;
    int isDispensingArea = 1;
    int IsWareHouse = 1;
    QString Status = QStringLiteral("A");
    double MarkUp = 0;
    bool UseListCost = false;
    bool isPharmaceutical = false;
    bool isVATABLE() const { return blnIsVATABLE; }
    void setIsVATABLE(bool v) { blnIsVATABLE = v; }
    QString Code;
    QString Description;
    QString POPrefix;
    QString RRPrefix;
    bool ExcludePriceUpdate = false;
    bool Branch = false;
    double CeilingDays = 0;
    double FloorDays = 0;
    double LTDays = 0;
    QString DivName;   // only when the load gives the division's name (site ZOBAN); never saved
    QString InventoryType;   // "C" supply, "P" medicine; read only, the location window writes it
    QString WDPrefix;
    // The row's version as read with it. A save of a location read from its row writes only while
    // the row still has it (else server::RecordChanged, nothing written) and then holds the raised
    // one; empty for a location not read from a row.
    std::optional<int> EditCount;

    void setActiveConnection(db::Connection& c) { m_connection.set(c); }

    // A blank code or one without a row gives a new record and False.
    bool LoadLocation(const QString& code);
    // Saves the record in one transaction: the row of Code, or a new row under the largest code
    // plus one (at most 9999) for a blank code, "0", "New" or, for a location not read from a row,
    // a code without a row; Code then holds the new code.
    bool Update();
    // Writes the row: an insert under Code when Insert is true, else an update of Code's row (at
    // EditCount when the location was read). Raises the row's version.
    void RunUpdate(bool& Insert);

private:
    records::ConnectionRef m_connection;
};
