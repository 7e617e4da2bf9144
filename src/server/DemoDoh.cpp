#include "server/DemoDoh.h"

#include "db/Params.h"

namespace server {

void demoDoh(db::Connection& c)
{
    c.exec(QStringLiteral("UPDATE tbHospitalInfo SET DOHCompanyCode = :code"), db::params({{"code", QStringLiteral("DOH-0931")}}));
    // The drugs (classification 1) carry the list's code "D" and their own number.
    c.exec(QStringLiteral("UPDATE tbInvMaster SET DOHCode = 'D' || ItemID WHERE ItemClassificationID = :drugs"),
           db::params({{"drugs", QStringLiteral("1")}}));
}

} // namespace server
