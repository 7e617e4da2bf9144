#pragma once
// The look-ups of the invoice, receiving-report and return print: the documents of one supplier's
// invoice (or return document) number, and a receiving report named by its RR number.
#include "db/Connection.h"

// The documents of that kind with that number from that supplier, by record number: "RRNumber"
// (the text shown), RecordNumber. Correction entries are left out: a correction prints with its
// report.
db::Rows sp_Inv_DocumentsOfInvoice(db::Connection& c, const QString& TransNum, const QString& SupplierID, const QString& SummaryCode);

// The report of that kind, supplier and invoice number whose RR number is given; 0: none.
qint64 sp_Inv_FindRRByNumber(db::Connection& c, const QString& TransNum, const QString& RRNumber, const QString& SupplierID,
                             const QString& SummaryCode);
