#include "login/modEncryption.h"

#include "AppError.h"

#include <gtest/gtest.h>

using modEncryption::CipherText;

namespace {

TEST(Cipher, RoundTripForEveryKindOfText)
{
    const QString texts[] = {QStringLiteral(""), QStringLiteral("A"), QStringLiteral("PASSWORD123"), QStringLiteral("a b c!~"),
                             QStringLiteral("LONGER THAN THE KEY BY FAR"), QString(QChar(1)) + QChar(254) + QChar(128)};
    for (const QString& key : {QStringLiteral("K"), QStringLiteral("SECRETKEY")})
        for (int start : {16, 77, 255})
            for (const QString& t : texts) {
                const QString e = CipherText(QStringLiteral("E"), key, t, start);
                EXPECT_EQ(e.size(), 2 + 2 * t.size());
                EXPECT_EQ(CipherText(QStringLiteral("D"), key, e, start), t) << t.toStdString() << " key " << key.toStdString();
            }
}

TEST(Cipher, KnownValuesAndFormat)
{
    // Start 0x4D: 'A'(65)+77 = 142 mod 255 = 142, XOR 'K'(75) = 197 = C5.
    EXPECT_EQ(CipherText(QStringLiteral("E"), QStringLiteral("K"), QStringLiteral("A"), 77), QStringLiteral("4DC5"));
    // An empty text gives the start value alone.
    EXPECT_EQ(CipherText(QStringLiteral("E"), QStringLiteral("K"), QString(), 77), QStringLiteral("4D"));
    // A value below 16 is written as a blank and one digit: 'A'+prev wraps; pick prev so v ^ key < 16.
    // 0x41 + 16 = 81 (0x51), XOR 'Q'(0x51) = 0 -> " 0".
    EXPECT_EQ(CipherText(QStringLiteral("E"), QStringLiteral("Q"), QStringLiteral("A"), 16), QStringLiteral("10 0"));
    EXPECT_EQ(CipherText(QStringLiteral("D"), QStringLiteral("Q"), QStringLiteral("10 0"), 16), QStringLiteral("A"));
    // The key is reused from its first character: the same letter gives different output each time.
    const QString e = CipherText(QStringLiteral("E"), QStringLiteral("AB"), QStringLiteral("XXX"), 40);
    EXPECT_NE(e.mid(2, 2), e.mid(4, 2));
}

TEST(Cipher, OtherModesGiveEmptyTextAndAnEmptyKeyFails)
{
    for (const char* mode : {"e", "d", "X", ""})
        EXPECT_EQ(CipherText(QLatin1String(mode), QStringLiteral("K"), QStringLiteral("ABC"), 40), QString());
    EXPECT_THROW(CipherText(QStringLiteral("E"), QString(), QStringLiteral("ABC"), 40), AppError);
}

} // namespace
