#include "login/AccessCode.h"

#include "Settings.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

namespace accessCode {

namespace {
QByteArray digest(const QByteArray& salt, const QString& code)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(salt);
    h.addData(code.toUpper().toUtf8());
    return h.result();
}
} // namespace

QString digestOf(const QString& code)
{
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringLiteral("sha256$%1$%2").arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(digest(salt, code).toHex()));
}

bool matches(const QString& code, const QString& stored)
{
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 3 || parts.at(0) != QLatin1String("sha256")) return false;
    const QByteArray salt = QByteArray::fromHex(parts.at(1).toLatin1());
    const QByteArray want = QByteArray::fromHex(parts.at(2).toLatin1());
    if (salt.isEmpty() || want.size() != 32) return false;
    const QByteArray got = digest(salt, code);
    unsigned char differ = 0;   // every byte compared, whatever the first difference
    for (int i = 0; i < 32; ++i) differ |= static_cast<unsigned char>(got.at(i) ^ want.at(i));
    return differ == 0;
}

QString configured()
{
    return platform::GetSetting(QStringLiteral("AccessCodeHash")).toString();
}

} // namespace accessCode
