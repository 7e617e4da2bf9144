/*
 * Loads the demo data through the given connection, then sets the program-wide rights, inventory
 * types and default location, and gives the user the locations.
 */
#include "support/DemoHospital.h"

#include "server/DemoData.h"
#include "startup/RightsList.h"
#include "startup/modInventory.h"

#include <QDate>

namespace testsupport {

void openDemoHospital(db::Connection& c, const QString& user)
{
    using namespace modInventory;
    server::loadDemoData(c, server::DemoOptions{0, 0, QDate(2024, 6, 14)});
// INV_GRANT drops the condition, so a right is set whatever its condition says.
#define INV_GRANT(name, condition) name = true;
    INV_USER_RIGHTS(INV_GRANT)
#undef INV_GRANT
    gstrInventoryTypes = QStringLiteral("A");
    const db::AutocommitScope seed(c);
    // NOT IN skips locations the user already has.
    c.exec(QStringLiteral("INSERT INTO tbInvUserLocation (UserID, LocationID) SELECT :u, LocationID FROM tbInvLocation "
                          "WHERE LocationID NOT IN (SELECT LocationID FROM tbInvUserLocation WHERE UserID = :u)"),
           {{QStringLiteral("u"), user}});
    gstrDefaultLocation = c.value(QStringLiteral("SELECT MIN(LocationID) FROM tbInvLocation")).toString();
}

} // namespace testsupport
