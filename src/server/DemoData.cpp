#include "server/DemoData.h"

#include "AppError.h"

namespace server {

void loadDemoData(db::Connection& c, const DemoOptions&)
{
    db::Transaction t(c);
    if (c.value(QStringLiteral("SELECT COUNT(*) FROM tbHospitalInfo")).toInt() > 0)
        throw AppError(1, QStringLiteral("demo"), QStringLiteral("The database already holds a hospital profile; the demo data goes into a new database."));
    c.exec(QStringLiteral("INSERT INTO tbHospitalInfo (Company, Address1, POMonthsToDeliver, MinimumOrAverage, VAT, ClientName, "
                          "isPORePrint, IsRRDecimal, RRDecimalPoint) VALUES (:co, :ad, 3, 0, 12, '', 1, 0, 0)"),
           {{QStringLiteral("co"), QStringLiteral("St. Anne General Hospital")},
            {QStringLiteral("ad"), QStringLiteral("12 Harbour Road, Port Vale")}});
    for (int key : {1, 2, 13, 17, 23, 55, 62, 90, 91, 117})
        c.exec(QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, 1)"), {{QStringLiteral("k"), QString::number(key)}});
    t.commit();
}

} // namespace server
