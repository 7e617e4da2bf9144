/*
 * Produces the stock file in three steps that the caller chains: a query returns one row per coded
 * item, a formatter turns those rows into bytes, and a writer puts the bytes on disk. No state is
 * kept between the steps; the rows and the byte array are all that is passed on. The column
 * aliases of the SELECT are the contract between the first two steps, since the formatter looks up
 * each value by name. The bytes are complete before the writer starts, so the query and the
 * formatting can fail without touching the disk.
 */
#include "reports/doh/DohReport.h"

#include "Currency.h"
#include "reporting/ReportServices.h"
#include "server/procs/stock/StockService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace doh {

// The stock at the end date is worked back from the present: with 120 on hand now, and 30 received
// and 10 issued after the end date, the later rows sum to +20 and OnHand is 100. The purchase
// price takes the newest posted PU line that is not a correction entry, the higher record number
// deciding between lines of the same date, and falls back to AverageCost when there is no such
// line or its NetCost is null.
db::Rows sp_Inv_ReportDOH_New(db::Connection& c, const QDate& StartDate, const QDate& EndDate)
{
    Q_UNUSED(StartDate);
    // Rows dated on the day after the end or later are after it; the stock of the end is what
    // the stock rows hold less what those rows moved.
    const QString sql = QStringLiteral(
        "SELECT ROW_NUMBER() OVER (ORDER BY M.DOHCode, M.ItemID) AS \"Row\", '\"' AS ct, "
        "(SELECT H.DOHCompanyCode FROM tbHospitalInfo H LIMIT 1) AS CompanyCode, M.DOHCode AS DrugCode, M.BrandName AS itembrand, "
        "(SELECT MAX(I.SellingPriceOut) FROM tbInvent I WHERE I.ItemID = M.ItemID) AS SellingPrice, "
        "COALESCE((SELECT X.NetCost FROM tbInvRRDetails X INNER JOIN tbInvRRHeader R ON R.RecordNumber = X.RecordNumber "
        "WHERE X.ItemID = M.ItemID AND R.SummaryCode = 'PU' AND R.Status = 'P' AND COALESCE(R.CorrectionEntry, 0) = 0 "
        "AND R.TransDate < :after ORDER BY R.TransDate DESC, R.RecordNumber DESC LIMIT 1), M.AverageCost) AS PurchasePrice, "
        "CAST(:end AS VARCHAR(10)) AS transdate, "
        "COALESCE((SELECT SUM(I.OnHand) FROM tbInvent I WHERE I.ItemID = M.ItemID), 0) - "
        "COALESCE((SELECT SUM(%1) FROM tbInvStockCard S WHERE S.ItemID = M.ItemID AND COALESCE(S.isAds, 0) = 0 "
        "AND S.TransDate >= :after), 0) AS OnHand, "
        "(SELECT H.DOHUserName FROM tbHospitalInfo H LIMIT 1) AS DOHUserName, "
        "(SELECT H.DOHPassword FROM tbHospitalInfo H LIMIT 1) AS DOHPassword "
        "FROM tbInvMaster M WHERE COALESCE(M.DOHCode, '') <> '' AND (M.ItemStatus = 0 OR M.ItemStatus IS NULL) "
        "ORDER BY M.DOHCode, M.ItemID")
                            .arg(stock::signedQuantitySql(QStringLiteral("S.SummaryCode"), QStringLiteral("S.Quantity")));
    // Binding the day after the end keeps the whole end date inside, whatever time a row carries:
    // for an end of 31 March, :after is 1 April, so a row of 31 March 18:00 still counts for the
    // purchase price and is not taken off the stock.
    return c.rows(sql, {{QStringLiteral("after"), EndDate.addDays(1)}, {QStringLiteral("end"), EndDate.toString(Qt::ISODate)}});
}

namespace {

// A value as the file holds it: numbers with a point and no grouping (money to two decimals),
// texts trimmed; then escaped for XML, every character beyond ASCII as a character reference.
QString valueText(const QVariant& v, bool money)
{
    if (v.isNull() || !v.isValid()) return QString();
    QString text;
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        text = v.value<Currency>().toString(money ? 2 : 4);
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        // A plain number goes through Currency only for money, so 12.5 becomes 12.50 there and
        // stays 12.5 otherwise.
        text = money ? Currency::fromDouble(v.toDouble()).toString(2) : QLocale::c().toString(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    } else {
        text = v.toString().trimmed();
        // PostgreSQL gives NUMERIC columns as text.
        bool ok = false;
        // Only money text is parsed, and ok stays false for everything else, so a drug code such
        // as 0012 keeps its leading zeros. A price read as 12.5000 becomes 12.50; money text that
        // does not parse is written as it stands.
        const Currency c = money ? Currency::fromString(text, &ok) : Currency();
        if (ok) text = c.toString(2);
    }
    QString out;
    out.reserve(text.size());
    // Whole code points are walked rather than UTF-16 units, so a character outside the basic
    // plane gives one reference and not two surrogate halves. Each input character is escaped
    // once, so the ampersands added here are not escaped again. The result is pure ASCII; é, for
    // example, becomes &#233;.
    for (const char32_t ch : text.toUcs4()) {
        switch (ch) {
        case U'&': out += QLatin1String("&amp;"); break;
        case U'<': out += QLatin1String("&lt;"); break;
        case U'>': out += QLatin1String("&gt;"); break;
        case U'"': out += QLatin1String("&quot;"); break;
        default:
            if (ch < 0x80) out += QChar(char16_t(ch));
            else out += QStringLiteral("&#%1;").arg(quint32(ch));
        }
    }
    return out;
}

// OnHand and the row number: a number without decimals when it is whole.
QString numberText(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Text that is no number still has to be trimmed and escaped, so it goes through valueText. A
    // NUMERIC that arrives as the text 15.000 does convert and comes out as 15.
    if (!ok) return valueText(v, false);
    return QLocale::c().toString(d, 'f', QLocale::FloatingPointShortest);
}

} // namespace

QByteArray fileText(const db::Rows& rows, bool korvu)
{
    QByteArray out;
    // The conversion to Latin-1 loses nothing from the values because valueText has already
    // reduced them to ASCII.
    const auto line = [&out](const QString& text) {
        out += text.toLatin1();
        out += "\r\n";
    };
    const QString blank16(16, QLatin1Char(' '));
    const QString in10(10, QLatin1Char(' '));
    line(QStringLiteral("<?xml version=\"1.0\"?> "));
    line(QStringLiteral("<data xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"  xsi:noNamespaceSchemaLocation=\"stock_trans_d.xsd\" >"));
    line(QStringLiteral("<version>"));
    line(QStringLiteral("<software>3.3</software>"));
    line(QStringLiteral("<db>1</db>"));
    line(QStringLiteral("</version>"));
    const auto element = [&](const char* name, const QString& value) {
        // The name serves both the opening and the closing tag. The three arguments are filled in
        // by a single arg call, so a value that itself contains %1 or %2 is not taken for a
        // placeholder, as it could be with chained calls.
        line(QStringLiteral("%1<%2>%3</%2>").arg(in10, QLatin1String(name), value));
    };
    // ItemLoad: one row block per row of the procedure.
    for (const db::Row& r : rows) {
        line(blank16);
        // The quotation mark comes from the rows, around the row number as it is.
        const QString ct = r.value(QStringLiteral("ct")).toString();
        line(QStringLiteral("%1<row id = %2%3%2>").arg(in10, ct, numberText(r.value(QStringLiteral("Row")))));
        element("coy_code", valueText(r.value(QStringLiteral("CompanyCode")), false));
        element("hprodid", valueText(r.value(QStringLiteral("DrugCode")), false));
        if (korvu) element("brand", valueText(r.value(QStringLiteral("itembrand")), false));
        element("p_sales", valueText(r.value(QStringLiteral("SellingPrice")), true));
        element("p_purchase", valueText(r.value(QStringLiteral("PurchasePrice")), true));
        element("tran_date", valueText(r.value(QStringLiteral("transdate")), false));
        element("stock", numberText(r.value(QStringLiteral("OnHand"))));
        if (!korvu) {
            element("username", valueText(r.value(QStringLiteral("DOHUserName")), false));
            element("password", valueText(r.value(QStringLiteral("DOHPassword")), false));
        }
        line(in10 + QStringLiteral("</row>"));
        line(blank16);
    }
    line(QStringLiteral("  </data>"));
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString& cause)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath())) {
        cause = QStringLiteral("the folder %1 could not be made").arg(QDir::toNativeSeparators(target.absolutePath()));
        return false;
    }
    // A temporary file is made for its owner only; it takes the old file's place when complete.
    QTemporaryFile temp(target.absoluteFilePath() + QStringLiteral(".XXXXXX"));
    if (!temp.open()) {
        cause = temp.errorString();
        return false;
    }
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Writes are buffered, so a full disk may show up only at the flush; both results are checked
    // before the old file is replaced.
    if (temp.write(bytes) != bytes.size() || !temp.flush()) {
        cause = temp.errorString();
        return false;
    }
    temp.close();
    std::error_code error;
    // This rename replaces an existing target, which QFile::rename refuses to do, and it reports
    // failure through the error code instead of throwing.
    std::filesystem::rename(std::filesystem::path(temp.fileName().toStdWString()), std::filesystem::path(target.absoluteFilePath().toStdWString()),
                            error);
    if (error) {
        cause = QString::fromStdString(error.message());
        return false;
    }
    // Auto-removal stays on through every failure return above, so the destructor deletes the
    // unfinished file. After the rename the file is the result and no longer belongs to this
    // object.
    temp.setAutoRemove(false);
    return true;
}

QString filePath()
{
    return QDir(modInventory::MyDocumentsFolder()).filePath(QStringLiteral("doh_d_bal.xml"));
}

} // namespace doh
