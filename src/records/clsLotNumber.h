#pragma once
// A lot number as received: one that occurs on a receiving line (tbInvRRDetails).
#include "records/RecordSupport.h"

class clsLotNumber {
public:
    QString Code;

    void setActiveConnection(db::Connection& c) { m_connection.set(c); }
    // True for the lot number held and for the empty text (no lot number), both without a query;
    // else True when a receiving line carries it (blanks around it ignored), False and Code empty
    // otherwise.
    bool LoadLotNumber(const QString& LotNumber);
    // Part of a lot number through the code lookup; the chosen one loaded. False, Code unchanged,
    // when nothing was chosen.
    bool SearchLotNumber(const QString& LotNumber);

private:
    records::ConnectionRef m_connection;
};
