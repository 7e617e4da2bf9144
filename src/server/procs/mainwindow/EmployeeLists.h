#pragma once
// Server procedures of the employee picker and the supervisor's sign-in.
#include "db/Connection.h"

// The employees who work with this program (who have user settings) whose ID or name contains
// the search text, ignoring case; the text's own wildcards match themselves. Columns: Code (the
// employee ID), Name ("LAST, FIRST MIDDLE"); by name, then code.
db::Rows sp_Inv_ListEmployees(db::Connection& c, const QString& search);
// The same over every employee of the password table.
db::Rows sp_Inv_ListALLEmployees(db::Connection& c, const QString& search);
// The stored ID of the supervisor (department "15" or "00", right codes "A" and "S") whose ID
// matches, ignoring case, and whose stored password is the enciphered one; empty when none.
QString sp_Inv_CheckSupervisor(db::Connection& c, const QString& employeeId, const QString& cipheredPassword);
