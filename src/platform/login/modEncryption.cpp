/*
 * Enciphers and deciphers text as a chain of two-character hex groups, each character mixed with
 * the group before it and with the next key character. Enciphering writes the start value as the
 * first group and deciphering reads it back from there, so mode D takes no notice of startValue.
 * The shorter CipherText fills in the configured start value.
 */
#include "login/modEncryption.h"

#include "AppError.h"
#include "Settings.h"

namespace modEncryption {

namespace {
QString hex2(int v)
{
    // Two characters, upper-case digits, a value below 16 right-aligned after a blank.
    return QString::number(v, 16).toUpper().rightJustified(2, QLatin1Char(' '));
}

int readHex(const QString& two)
{
    QString t = two;
    t.remove(QLatin1Char(' '));
    bool ok = false;
    const int v = t.toInt(&ok, 16);
    return ok ? v : 0;
}

int codeOf(QChar c)
{
    const ushort u = c.unicode();
    return u < 256 ? u : int('?');
}
} // namespace

QString CipherText(const QString& mode, const QString& key, const QString& text)
{
    return CipherText(mode, key, text, configuredStart());
}

QString CipherText(const QString& mode, const QString& key, const QString& text, int startValue)
{
    if (mode != QLatin1String("E") && mode != QLatin1String("D")) return QString();
    if (key.isEmpty()) throw AppError(5, QStringLiteral("modEncryption"), QStringLiteral("Invalid procedure call or argument"));
    const int keyLength = int(key.size());
    int k = 0;
    QString out;
    if (mode == QLatin1String("E")) {
        int prev = startValue & 0xFF;
        out = hex2(prev);
        for (QChar ch : text) {
            int v = (codeOf(ch) + prev) % 255;
            // k counts from 1 and goes back to 1 after the last key character: a key of three
            // gives 1, 2, 3, 1.
            k = k < keyLength ? k + 1 : 1;
            v ^= codeOf(key.at(k - 1));
            out += hex2(v);
            prev = v;
        }
        return out;
    }
    int prev = readHex(text.left(2));
    for (int j = 2; j < text.size(); j += 2) {
        const int c = readHex(text.mid(j, 2));
        k = k < keyLength ? k + 1 : 1;
        const int d = c ^ codeOf(key.at(k - 1));
        // Undoes the sum modulo 255: 100 after a prev of 200 was summed to 45, and 45 + 255 - 200
        // gives 100 again.
        const int plain = d <= prev ? d + 255 - prev : d - prev;
        out += QChar(plain);
        prev = c;
    }
    return out;
}

QString configuredKey()
{
    return platform::setting(QStringLiteral("Login/CipherKey")).toString();
}

int configuredStart()
{
    return platform::setting(QStringLiteral("Login/CipherStart"), 0).toInt();
}

} // namespace modEncryption
