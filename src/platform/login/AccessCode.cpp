/*
 * Turns an access code into the text kept for it and tests a typed code against such text. Both
 * ways go through one derivation, so any change there, be it the hash, the capitals or the key
 * length, makes codes already stored stop matching. The count and salt used in a test are those
 * found in the stored text.
 */
#include "login/AccessCode.h"

#include "Settings.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace accessCode {

namespace {

constexpr int kKeyLength = 32;
// Above this a stored count is taken as damaged rather than run for minutes.
constexpr int kMostIterations = 100000000;

QByteArray derived(const QString& code, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, code.toUpper().toUtf8(), salt, iterations, kKeyLength);
}

} // namespace

QString digestOf(const QString& code, int iterations)
{
    QByteArray salt(16, '\0');
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(derived(code, salt, iterations).toHex()));
}

bool matches(const QString& code, const QString& stored)
{
    const QStringList parts = stored.trimmed().split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != QLatin1String("pbkdf2-sha256")) return false;
    bool ok = false;
    const int iterations = parts.at(1).toInt(&ok);
    const QByteArray salt = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray want = QByteArray::fromHex(parts.at(3).toLatin1());
    // Also bounds the loop below: it reads kKeyLength bytes of both arrays.
    if (!ok || iterations < 1 || iterations > kMostIterations || salt.isEmpty() || want.size() != kKeyLength) return false;
    const QByteArray got = derived(code, salt, iterations);
    // The derivation gives an empty array when it fails, which must not be indexed.
    if (got.size() != kKeyLength) return false;
    unsigned char differ = 0;   // every byte compared, whatever the first difference
    for (int i = 0; i < kKeyLength; ++i) differ |= static_cast<unsigned char>(got.at(i) ^ want.at(i));
    return differ == 0;
}

QString configured()
{
    return platform::GetSetting(QStringLiteral("AccessCodeHash")).toString();
}

} // namespace accessCode
