#pragma once
// Who an employee is, by ID, and the hospital's default receiving and validating officers. The
// program has one: modInventory::gclsEmployee, filled with the officers at the start and read by
// every window that shows an employee's name.
#include "records/RecordSupport.h"

class clsEmployee {
public:
    QString ValidatingOfficerID;
    QString ReceivingOfficerID;
    QString CompleteName;
    QString EmployeeID;
    QString MiddleName;
    QString FirstName;
    QString LastName;
    QString ValidatingOfficer;
    QString ReceivingOfficer;

    // The employee of that ID (case and blanks around it ignored). Found: the names, and EmployeeID
    // the argument as given; not found: names and EmployeeID empty, False.
    bool Search(const QString& strEmployeeID);
    // The same among all employees; fills CompleteName and EmployeeID only.
    bool Search2(const QString& strEmployeeID);
    // The two default officers; an officer the profile does not name keeps what the record held.
    void GetDefaultEmployee();
};

namespace modInventory {
inline clsEmployee gclsEmployee;
} // namespace modInventory
