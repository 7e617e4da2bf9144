/*
 * Inserts two active purchase types under the fixed IDs 6 and 7, running one parameterised
 * statement for each ID and name pair.
 */
#include "server/DemoLedger.h"

#include "db/Params.h"

namespace server {

void demoLedger(db::Connection& c)
{
    for (const auto& [id, name] : {std::pair{6, "INITIAL STOCK"}, std::pair{7, "REPLACEMENT"}})
        c.exec(QStringLiteral("INSERT INTO tbinvPUType (PU_ID, PU_Name, Active, NeedsPO, isEP, IsAuto) VALUES (:id, :name, 1, 0, 0, 0)"),
               db::params({{"id", id}, {"name", QString::fromLatin1(name)}}));
}

} // namespace server
