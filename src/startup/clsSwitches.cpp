/*
 * Loads the switch table into two forms: numbered slots for 1 to 226 and a map by text key.
 * Switch() combines a slot with the sites that have it built in, stored() gives the slot alone,
 * and value() searches the map. Load must run first, as it fills both and finds out which optional
 * columns the database has.
 */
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
    // A listed site has the switch on even when the table says off; other sites get the stored
    // value.
    if (!sites.isEmpty() && sites.contains(modInventory::gstrClientName)) return true;
    return m_slots[n];
}

// Trailing blanks only, as the server's RTRIM removes them.
QString clsSwitches::keyOf(const QString& key)
{
    qsizetype n = key.size();
    while (n > 0 && key.at(n - 1) == QLatin1Char(' ')) --n;
    // "56 " becomes "56", but " 56" keeps its leading blank and stays a different key.
    return key.left(n);
}

QHash<QString, bool> clsSwitches::readKeys(db::Connection& connection)
{
    QHash<QString, bool> keys;
    const db::Rows rows = connection.rows(QStringLiteral("SELECT IDKey, KeyValue FROM tbInvSwitch"));
    for (const db::Row& r : rows) {
        if (r.isNull(QStringLiteral("IDKey"))) continue;
        const QString key = keyOf(r.text(QStringLiteral("IDKey")));
        // The first row wins when keys differ only in trailing blanks.
        if (!keys.contains(key)) keys.insert(key, r.flag(QStringLiteral("KeyValue")));
    }
    return keys;
}

std::optional<bool> clsSwitches::value(const QString& key) const
{
    const auto it = m_keys.constFind(keyOf(key));
    // No value means that the key is absent, which callers can tell from a switch stored as off.
    if (it == m_keys.constEnd()) return std::nullopt;
    return *it;
}

void clsSwitches::Load(db::Connection& connection)
{
    // Cleared first, so a switch deleted from the table doesn't survive a reload.
    m_slots.fill(false);
    m_keys.clear();
    const db::Rows rows = connection.rows(QStringLiteral("SELECT IDKey, KeyValue FROM tbInvSwitch"));
    for (const db::Row& r : rows) {
        const QString key = r.text(QStringLiteral("IDKey"));
        const bool on = r.flag(QStringLiteral("KeyValue"));
        const QString trimmed = keyOf(key);
        if (!r.isNull(QStringLiteral("IDKey")) && !m_keys.contains(trimmed)) m_keys.insert(trimmed, on);
        if (r.isNull(QStringLiteral("KeyValue"))) continue;
        // Only the plain numbers "1" to "226": leading zeros, blanks and other numbers are skipped.
        bool ok = false;
        const int n = key.toInt(&ok);
        // Converting back exposes other spellings: "056" gives 56, whose text "56" differs from
        // the key. For repeated numbers the last row wins here, unlike in m_keys.
        if (!ok || n < 1 || n > 226 || QString::number(n) != key) continue;
        m_slots[n] = on;
    }
    QMap<QString, int> master;
    modTools::LoadTableColumns(connection, QStringLiteral("tbInvMaster"), master);
    // Needs both the column and its table; column names are looked up in capitals.
    m_enableAntimicrobialClass = master.contains(QStringLiteral("ANTIMICROBIALCLASSID"))
        && modTools::TableExists(connection, QStringLiteral("tbInvAntimicrobialClass"));
    m_enableExcludeInAutoMarkup = master.contains(QStringLiteral("EXCLUDEINAUTOMARKUP"));
    m_enableUnrestricted = master.contains(QStringLiteral("UNRESTRICTED"));
    Column_tbInvMaster_isRetail = master.contains(QStringLiteral("ISRETAIL"));
    // Reached only when none of the queries above threw.
    m_loaded = true;
}
