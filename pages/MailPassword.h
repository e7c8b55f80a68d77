// The mail password as the settings file and the profiles keep it: encrypted with a
// random key of this user's, kept in a 0600 file of the user's config folder. The stored
// value is a marker character that Base64 never starts with, then Base64 of the nonce and
// the ciphertext. Values of the older form (plain Base64 of the Latin-1 bytes) are still
// read.
#pragma once

#include <QString>

namespace mailpassword {

constexpr QChar kMarker = QLatin1Char('!');

// The key file; by default "RaidWarden/mail.key" in the user's config folder. Tests point
// it elsewhere; an empty path restores the default.
void setKeyFile(const QString &szPath);
QString keyFile();

// The stored form of a password; false when the key cannot be read or made (szWhy says
// why). The key file is made when missing, never replaced when present; one that others
// may read is made private first, and one that belongs to another user is refused.
bool Protect(const QString &szPassword, QString &szStored, QString *pszWhy = nullptr);

// The password of a stored value: the encrypted form or the older plain form. False when
// an encrypted value cannot be opened with this user's key (another installation, a
// damaged value); szPassword is then empty. When a key file is there but refused (another
// user's), pszWhy says so.
bool Reveal(const QString &szStored, QString &szPassword, QString *pszWhy = nullptr);

// The older form: Base64 decoded, skipping every character outside the alphabet and the
// bits of a trailing incomplete group; the password ends at the first zero byte.
QString DecodeLegacy(const QString &szStored);

} // namespace mailpassword
