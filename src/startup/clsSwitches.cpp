#include "startup/clsSwitches.h"

#include "startup/modInventory.h"
#include "startup/modTools.h"

QStringList clsSwitches::sitesFor(int n)
{
    switch (n) {
    case 56: return {QStringLiteral("ZEV")};
    case 64: return {QStringLiteral("KWZT")};
    case 89: return {QStringLiteral("TOXY")};
    case 96: return {QStringLiteral("TRUK")};
    case 207: return {QStringLiteral("TOXY")};
    case 213: return {QStringLiteral("WOTRA"), QStringLiteral("NUXE")};
    case 219: return {QStringLiteral("TRUK"), QStringLiteral("ZIRNO"), QStringLiteral("VLOX")};
    case 222: return {QStringLiteral("ZIRNO")};
    case 225: return {QStringLiteral("QEF")};
    case 226: return {QStringLiteral("QEF")};
    default: return {};
    }
}

bool clsSwitches::stored(int n) const
{
    return n >= 1 && n <= 226 ? m_slots[n] : false;
}

bool clsSwitches::Switch(int n) const
{
    if (n < 1 || n > 226) return false;
    const QStringList sites = sitesFor(n);
    if (!sites.isEmpty() && sites.contains(modInventory::gstrClientName)) return true;
    return m_slots[n];
}

void clsSwitches::Load(db::Connection& connection)
{
    m_slots.fill(false);
    const db::Rows rows = connection.rows(QStringLiteral("SELECT IDKey, KeyValue FROM tbInvSwitch WHERE KeyValue IS NOT NULL"));
    for (const db::Row& r : rows) {
        const QString key = r.text(QStringLiteral("IDKey"));
        // Only the plain numbers "1" to "226": leading zeros, blanks and other numbers are skipped.
        bool ok = false;
        const int n = key.toInt(&ok);
        if (!ok || n < 1 || n > 226 || QString::number(n) != key) continue;
        m_slots[n] = r.flag(QStringLiteral("KeyValue"));
    }
    const bool hasColumn = modTools::ColumnExists(connection, QStringLiteral("tbInvMaster"), QStringLiteral("AntimicrobialClassID"));
    const bool hasTable = modTools::TableExists(connection, QStringLiteral("tbInvAntimicrobialClass"));
    m_enableAntimicrobialClass = hasColumn && hasTable;
    m_enableExcludeInAutoMarkup = modTools::ColumnExists(connection, QStringLiteral("tbInvMaster"), QStringLiteral("ExcludeInAutoMarkup"));
    m_enableUnrestricted = modTools::ColumnExists(connection, QStringLiteral("tbInvMaster"), QStringLiteral("Unrestricted"));
    Column_tbInvMaster_isRetail = modTools::ColumnExists(connection, QStringLiteral("tbInvMaster"), QStringLiteral("isRetail"));
}
