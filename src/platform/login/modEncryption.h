#pragma once
// The suite's password cipher. Passwords are stored enciphered; a typed password is enciphered
// and compared, never deciphered.
#include <QString>

namespace modEncryption {

// Mode "E" enciphers, "D" deciphers, any other mode gives the empty text. The start value is
// the workstation's setting Login/CipherStart unless one is given (16 to 255).
QString CipherText(const QString& mode, const QString& key, const QString& text);
QString CipherText(const QString& mode, const QString& key, const QString& text, int startValue);

// The key and start value configured on this workstation (settings Login/CipherKey and
// Login/CipherStart); an empty key when none is configured.
QString configuredKey();
int configuredStart();

} // namespace modEncryption
