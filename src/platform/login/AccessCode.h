#pragma once
// The access code of the access-code dialog. Only a key derived from the code is kept, in the
// workstation setting Settings/AccessCodeHash ("pbkdf2-sha256$<iterations>$<salt>$<key>", salt
// and key hexadecimal), written by inventory-admin configure --access-code. PBKDF2 with many
// iterations makes each guess slow; the count is stored with the salt, so a later release may raise
// it for codes set from then on while older settings still verify. The code is compared in
// capitals, as the dialog reads what is typed.
//
// The single salted SHA-256 of earlier releases ("sha256$...") is no longer accepted: a code that
// short and that fast to try is set anew with the tool.
#include <QString>

namespace accessCode {

// Iterations of a code set now.
constexpr int kIterations = 600000;
// The shortest code the tool sets.
constexpr int kMinimumLength = 8;

// The setting's text for a code, with a new random salt.
QString digestOf(const QString& code, int iterations = kIterations);
// Whether the code matches a stored digest; nothing matches an empty, malformed or old one.
bool matches(const QString& code, const QString& stored);
// The digest set on this workstation (empty when none).
QString configured();

} // namespace accessCode
