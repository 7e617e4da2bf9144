#pragma once
// The access code of the access-code dialog. Only a salted SHA-256 digest of the code is kept,
// in the workstation setting Settings/AccessCodeHash ("sha256$<salt>$<digest>", hexadecimal),
// written by inventory-admin configure --access-code. The code is compared in capitals, as the
// dialog reads what is typed.
#include <QString>

namespace accessCode {

// The setting's text for a code, with a new random salt.
QString digestOf(const QString& code);
// Whether the code matches a stored digest; nothing matches an empty or malformed one.
bool matches(const QString& code, const QString& stored);
// The digest set on this workstation (empty when none).
QString configured();

} // namespace accessCode
