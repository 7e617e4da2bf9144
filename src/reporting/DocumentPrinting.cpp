/*
 * Prints purchase orders, requisitions and price-change lists by choosing a report template,
 * filling it and handing it to a viewer. Each function finds its template with GetReportPath and
 * opens it through OpenMainReport or OpenMainReport2, which leave the report in the shared
 * gobjReport, and then shows it. PrintPO does more between opening and showing: it adds a
 * sub-report and may save a PDF file, which replaces the viewer. The code in gstrClientName
 * changes templates, parameters and questions, so an edit for one site has to keep the other
 * branches intact.
 */
#include "reporting/DocumentPrinting.h"

#include "records/clsEmployee.h"
#include "reporting/PdfOutput.h"
#include "reporting/ReportServices.h"
#include "startup/Lookups.h"
#include "startup/modInventory.h"
#include "ui/Ui.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <cmath>

namespace modInventory {

void PrintPO(double RecordNumber, bool ShortForm, const QString& SupplierName, const QString& PONumber, bool ModalViewer)
{
    ui::WaitCursor busy;
    db::Connection& c = Connection();
    // The SQL and getPOLevel take the whole number (1024.0 becomes 1024), while the report
    // parameters further down take RecordNumber as it came.
    const qint64 record = std::llround(RecordNumber);
    const bool govrt = gstrClientName == QLatin1String("GOVRT");

    // 1. VAT and printed state of the order.
    bool vat = false, printed = false;
    // At GOVRT neither flag is read, so both stay false: no VAT template is chosen and the mark
    // stays empty. An order without a header row ends up the same way.
    if (!govrt) {
        const auto row = c.row(QStringLiteral("SELECT COALESCE(isVat, 0) AS Vat, COALESCE(isPrinted, 0) AS isPrinted "
                                              "FROM tbInvPOHeader WHERE RecordNumber = :r"),
                               {{QStringLiteral("r"), record}});
        if (row) {
            vat = row->flag(QStringLiteral("Vat"));
            printed = row->flag(QStringLiteral("isPrinted"));
        }
    }

    // 2. The reprint mark; the order counts as printed from here on, whatever happens later.
    QString mark;
    // The printed flag was read before this update, so a first print carries no mark and the next
    // one says REPRINTED. Reading it after the update would mark the first print too.
    if (isPORePrint) {
        if (printed) mark = QStringLiteral("REPRINTED");
        if (!govrt) {
            db::Transaction t(c);
            c.exec(QStringLiteral("UPDATE tbInvPOHeader SET isPrinted = 1 WHERE RecordNumber = :r"), {{QStringLiteral("r"), record}});
            t.commit();
        }
    }

    // 3. The template.
    const bool q7tx = gstrClientName == QLatin1String("Q7TX");
    const int level = q7tx ? getPOLevel(QString::number(record)) : 0;
    QString file;
    // The first match wins, so short form and VAT outrank the site forms: a Q7TX order of level 3
    // with VAT prints on PO_Vat.rpt. WUBA is asked about its paper only for a full form without
    // VAT.
    if (ShortForm && vat) file = QStringLiteral("Po_Short_VAT.rpt");
    else if (ShortForm) file = QStringLiteral("PO_Short.rpt");
    else if (vat) file = QStringLiteral("PO_Vat.rpt");
    else if (gstrClientName == QLatin1String("WUBA"))
        file = ui::MsgBox(QStringLiteral("Are you using a paper with letter header?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes
                   ? QStringLiteral("POWOH.rpt")
                   : QStringLiteral("PO.rpt");
    else if (q7tx && level == 2) file = QStringLiteral("PO_JO.rpt");
    else if (q7tx && level == 3) file = QStringLiteral("PO_APR.rpt");
    else if (q7tx && level == 4) file = QStringLiteral("PO_Consignment.rpt");
    else file = QStringLiteral("PO.rpt");

    // 4. Open it with the hospital's name and address (at site TRUK the user's name).
    const QString hospital = gstrClientName == QLatin1String("TRUK") && gobjCurrentUser ? gobjCurrentUser->Employeename() : Company;
    // OpenMainReport2 looks values up by parameter name, so these keys must equal the template's
    // names; their order does not matter.
    const QVariantMap params{{QStringLiteral("HospitalName"), hospital},
                             {QStringLiteral("HospitalAddress"), Address1},
                             {QStringLiteral("@RecordNumber"), RecordNumber},
                             {QStringLiteral("Printed"), mark}};
    if (!OpenMainReport2(modTools::GetReportPath(file), params, QString(), QString())) return;

    // 5. Free goods, on the full form (at site Q7TX only for purchase orders proper).
    if (!ShortForm && (!q7tx || level == 0 || level == 1))
        if (!OpenSubReport(QStringLiteral("POSubFree.rpt"), QVariantList{RecordNumber})) return;

    // 6. The PDF file instead of the viewer, when the user wants it.
    if (GetSwitch(QStringLiteral("62")) &&
        ui::MsgBox(QStringLiteral("Do you want to Save as PDF?"), ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes) {
        QString name = QStringLiteral("PO Report ") + PONumber;
        if (gstrClientName == QLatin1String("TRUK")) {
            QString supplier = SupplierName;
            supplier.remove(QLatin1Char('\'')).remove(QLatin1Char('.'));
            // Supplier "Med. Supply's" with number 12/7 gives "PO Med Supplys 12/7";
            // SaveReportAsPDF turns the slash into a dash.
            name = QStringLiteral("PO ") + supplier + QLatin1Char(' ') + PONumber;
        }
        SaveReportAsPDF(name);
        // Letting go of the report makes the test below fail, so no viewer opens after a save. If
        // the save throws, the error leaves PrintPO before this point.
        gobjReport.reset();
    }

    // 7. The viewer.
    if (gobjReport) {
        if (ModalViewer) ShowReportViewerModal(false, QString());
        else ShowReportViewer(false, QString());
    }
}

void PrintRIV(bool ShortForm, int RecordNumber)
{
    ui::WaitCursor busy;
    const QString path = modTools::GetReportPath(ShortForm ? QStringLiteral("RIV_Short.rpt") : QStringLiteral("RIV.rpt"));
    if (gstrClientName == QLatin1String("WOTRA")) {
        QVariantList list{RecordNumber};
        OpenMainReport(path, list);
    } else if (gstrClientName == QLatin1String("QZ")) {
        // The suppliers of the requisition's items, "; " between them.
        const db::Rows rows = Connection().rows(
            QStringLiteral("SELECT COALESCE(SupplierName, '') AS SupplierName FROM tbInvSupplier WHERE SupplierID IN "
                           "(SELECT SupplierID FROM tbInvMaster WHERE ItemID IN "
                           "(SELECT ItemID FROM tbInvRIVDetails WHERE RecordNumber = :r) GROUP BY SupplierID) "
                           "ORDER BY SupplierName"),
            {{QStringLiteral("r"), RecordNumber}});
        QString suppliers;
        for (const db::Row& r : rows) {
            const QString name = r.text(QStringLiteral("SupplierName")).trimmed();
            // A blank name at the front is overwritten by the next one: "", "Alpha", "Beta" give
            // "Alpha~Beta", which becomes "Alpha; Beta" below.
            if (suppliers.isEmpty()) suppliers = name;
            else suppliers += QLatin1Char('~') + name;
        }
        suppliers.replace(QLatin1Char('~'), QLatin1String("; "));
        // OpenMainReport fills parameters by position, so the record number has to stay first and
        // the suppliers second.
        QVariantList list{RecordNumber, suppliers};
        OpenMainReport(path, list);
    } else {
        const QVariantMap params{{QStringLiteral("HospitalName"), Company},
                                 {QStringLiteral("HospitalAddress"), Address1},
                                 {QStringLiteral("@RecordNumber"), RecordNumber},
                                 {QStringLiteral("ApprovedBy"), gclsEmployee.ValidatingOfficer}};
        // OpenMainReport throws on failure and so skips the viewer by itself; OpenMainReport2
        // returns false instead, hence the explicit return.
        if (!OpenMainReport2(path, params, QString(), QString())) return;
    }
    ShowReportViewerModal(false, QStringLiteral("Request Invoice Voucher"));
}

void PrintPriceIncreaseProofList(const QString& LocationCode, const QString& PatientSide, const QDate& StartDate,
                                 const QDate& EndDate, const QString& FifthValue)
{
    ui::WaitCursor busy;
    const QString path = modTools::GetReportPath(QStringLiteral("rptPriceIncreaseProofList.rpt"));
    // The order of this list must follow the order of the template's parameters.
    QVariantList list{LocationCode, PatientSide, StartDate, EndDate, FifthValue};
    OpenMainReport(path, list);
    ShowReportViewer(false, QStringLiteral("Price Increase Prooflist"));
}

} // namespace modInventory
