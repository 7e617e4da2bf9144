/*
 * Confirms a lot number against the receiving lines and holds the one found. The search hands its
 * chosen text to the load, which is the method here that sets Code.
 */
#include "records/clsLotNumber.h"

#include "records/Lookup.h"
#include "server/procs/records/LookupProcs.h"

using namespace records;

bool clsLotNumber::LoadLotNumber(const QString& LotNumber)
{
    return trapped(Failure::unknown(QStringLiteral("clsLotNumber:LoadLotNumber Method")), [&](Steps& line) {
        line(100);
        // Compared before trimming: with "A1" held, "A1 " still goes to the query and is looked up
        // as "A1". On a new record the empty text already ends here.
        if (LotNumber == Code) return true;
        if (LotNumber.isEmpty()) {
            Code.clear();
            return true;
        }
        line(102);
        const QString lot = LotNumber.trimmed();
        // A text of blanks asks for the empty lot number, which a receiving line may carry.
        const auto row = m_connection.get().row(QStringLiteral("SELECT LotNumber FROM tbInvRRDetails WHERE LotNumber = :lot LIMIT 1"),
                                                {{QStringLiteral("lot"), lot}});
        if (!row) {
            Code.clear();
            return false;
        }
        Code = row->text(QStringLiteral("LotNumber"));
        return true;
    });
}

bool clsLotNumber::SearchLotNumber(const QString& LotNumber)
{
    const QString chosen = lookCodeUp(CodeLookup::LotNumber, LotNumber);
    return chosen.isEmpty() ? false : LoadLotNumber(chosen);
}
