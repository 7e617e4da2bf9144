// The health department's upload file of every coded item: the upload list read through its
// template and written as its plain-text layout (the date-range window's DOH upload), against the
// bare statement of the same rows written as fixed columns.
#include "Bench.h"

#include "report/Report.h"
#include "reporting/ReportServices.h"
#include "startup/modInventory.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlRecord>
#include <stdexcept>

namespace bench {

namespace {

QDate monthStart() { return QDate::currentDate().addDays(-30); }

// The rows: per coded active item its highest out-patient price, the net cost of its last posted
// delivery up to the end (else its average cost), and the stock of every location at the end.
const QString kBareDohRows = QStringLiteral(
    "SELECT ROW_NUMBER() OVER (ORDER BY M.DOHCode, M.ItemID) AS RowNo, COALESCE(H.DOHCompanyCode, '') AS CompanyCode, "
    "M.DOHCode AS DrugCode, COALESCE(M.BrandName, '') AS itembrand, S.SellingPrice, "
    "COALESCE((SELECT X.NetCost FROM tbInvRRDetails X INNER JOIN tbInvRRHeader R ON R.RecordNumber = X.RecordNumber "
    "WHERE X.ItemID = M.ItemID AND R.SummaryCode = 'PU' AND R.Status = 'P' AND COALESCE(R.CorrectionEntry, 0) = 0 AND R.TransDate < ? "
    "ORDER BY R.TransDate DESC, R.RecordNumber DESC LIMIT 1), M.AverageCost) AS PurchasePrice, "
    "? AS transdate, COALESCE(S.OnHand, 0) AS OnHand "
    "FROM tbInvMaster M CROSS JOIN (SELECT MAX(DOHCompanyCode) AS DOHCompanyCode FROM tbHospitalInfo) H "
    "LEFT JOIN (SELECT I.ItemID, MAX(I.SellingPriceOut) AS SellingPrice, "
    "SUM(CASE WHEN EXISTS (SELECT 1 FROM tbInvStockCard C WHERE C.LocationID = I.LocationID AND C.ItemID = I.ItemID "
    "AND COALESCE(C.isAds, 0) = 0 AND C.TransDate >= ?) "
    "THEN COALESCE((SELECT C.Balance FROM tbInvStockCard C WHERE C.LocationID = I.LocationID AND C.ItemID = I.ItemID AND C.TransDate < ? "
    "ORDER BY C.TransDate DESC, C.SequenceNumber DESC LIMIT 1), 0) ELSE COALESCE(I.OnHand, 0) END) AS OnHand "
    "FROM tbInvent I GROUP BY I.ItemID) S ON S.ItemID = M.ItemID "
    "WHERE COALESCE(M.DOHCode, '') <> '' AND (M.ItemStatus = 0 OR M.ItemStatus IS NULL) ORDER BY M.DOHCode, M.ItemID");

QString filePath(const Env& env, const char* name) { return QDir(env.workFolder).filePath(QString::fromLatin1(name)); }

const Registrar cases{{
    {QStringLiteral("DohFileAllItems"), QStringLiteral("the upload file of every coded item, a month to today"),
     [](Env& env) {
         modInventory::OpenMainReport(modTools::GetReportPath(QStringLiteral("DOHReportUpload.rpt")),
                                      QVariantList{monthStart().toString(QStringLiteral("MM/dd/yyyy")),
                                                   QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")), modInventory::Company,
                                                   modInventory::Address1});
         modInventory::gobjReport->exportText(filePath(env, "doh_d_bal.project.txt"));
     },
     [](Env& env) {
         const QDate end = QDate::currentDate(), after = end.addDays(1);
         QSqlQuery& q = bare::prepared(env.qt(), kBareDohRows);
         const QVariantList values{after, end.toString(Qt::ISODate), after, after};
         for (int i = 0; i < values.size(); ++i) q.bindValue(i, values.at(i));
         if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
         // The lines: each value padded to its column, CR LF.
         static const int widths[] = {14, 30, 40, 60, 28, 28, 24, 24};
         QString text;
         while (q.next()) {
             QString line;
             for (int c = 0; c < 8; ++c) line += q.value(c).toString().left(widths[c] - 1).leftJustified(widths[c]);
             text += line + QStringLiteral("\r\n");
         }
         q.finish();
         QFile f(filePath(env, "doh_d_bal.bare.txt"));
         if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0) throw std::runtime_error("the bare file was not written");
     },
     [](Env&) { modInventory::gobjReport.reset(); }},
}};

} // namespace

} // namespace bench
