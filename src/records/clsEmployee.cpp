/*
 * Answers who an employee is by ID and leaves the answer in the record's public fields, which
 * callers read after the call. The queries run on modInventory's shared connection, and their
 * failures pass to the caller as they were raised.
 */
#include "records/clsEmployee.h"

#include "server/procs/records/RecordProcs.h"
#include "startup/modInventory.h"

bool clsEmployee::Search(const QString& strEmployeeID)
{
    const auto row = sp_Inv_SearchEmployee(modInventory::Connection(), strEmployeeID);
    if (!row) {
        LastName.clear();
        FirstName.clear();
        MiddleName.clear();
        CompleteName.clear();
        EmployeeID.clear();
        return false;
    }
    LastName = row->text(QStringLiteral("LastName"));
    FirstName = row->text(QStringLiteral("FirstName"));
    MiddleName = row->text(QStringLiteral("MiddleName"));
    CompleteName = row->text(QStringLiteral("Employee Name"));
    EmployeeID = strEmployeeID;
    return true;
}

// LastName, FirstName and MiddleName keep what an earlier Search left, so after this call only
// CompleteName goes with EmployeeID.
bool clsEmployee::Search2(const QString& strEmployeeID)
{
    const auto row = sp_Inv_SearchEmployee_All(modInventory::Connection(), strEmployeeID);
    if (!row) {
        CompleteName.clear();
        EmployeeID.clear();
        return false;
    }
    CompleteName = row->text(QStringLiteral("Employee Name"));
    EmployeeID = strEmployeeID;
    return true;
}

// Asks with 1 for the receiving and 2 for the validating officer. Each answer stands alone, so a
// missing one does not hold back the other.
void clsEmployee::GetDefaultEmployee()
{
    db::Connection& c = modInventory::Connection();
    if (const auto receiving = sp_Inv_GetDefaultEmployee(c, 1)) {
        ReceivingOfficer = receiving->text(QStringLiteral("Employee Name"));
        ReceivingOfficerID = receiving->text(QStringLiteral("Employee ID"));
    }
    if (const auto validating = sp_Inv_GetDefaultEmployee(c, 2)) {
        ValidatingOfficer = validating->text(QStringLiteral("Employee Name"));
        ValidatingOfficerID = validating->text(QStringLiteral("Employee ID"));
    }
}
