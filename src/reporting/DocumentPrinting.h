#pragma once
// Documents several windows print: a purchase order, a purchase requisition and the proof list
// of a selling-price change.
#include <QDate>
#include <QString>

namespace modInventory {

// Prints one purchase order: marks it printed (when the hospital prints reprint marks; a later
// print carries "REPRINTED"), chooses its template (short form, VAT, the site's forms), adds the
// free goods, offers the PDF file under switch 62 and shows it in a viewer (modal when asked)
// unless it went to PDF. A database failure goes to the caller; a failed opening has shown its
// box and the print is abandoned.
void PrintPO(double RecordNumber, bool ShortForm, const QString& SupplierName, const QString& PONumber, bool ModalViewer);

// Prints one purchase requisition and shows it in the modal viewer "Request Invoice Voucher".
void PrintRIV(bool ShortForm, int RecordNumber);

// Shows the proof list of a selling-price change: location, patient side ("I" or "O"), the
// period, and "I"/"D" (increase or decrease) or the location's name.
void PrintPriceIncreaseProofList(const QString& LocationCode, const QString& PatientSide, const QDate& StartDate,
                                 const QDate& EndDate, const QString& FifthValue);

} // namespace modInventory
