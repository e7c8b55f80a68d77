/*
 * Seals and opens the mail password with libsodium's secretbox under a per-user key file. LoadKey
 * finds the file, creates it when asked, and checks it. Protect loads or makes the key and seals
 * with a random nonce; Reveal loads the key without creating it and opens the value. Both wipe the
 * key and plaintext buffers afterwards, and values without the marker go to DecodeLegacy instead.
 * setKeyFile changes only the path that later LoadKey calls read.
 */
#include "pages/MailPassword.h"

#include "service/RegularFile.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mailpassword {

namespace {

// A function-local static holds the override path; while it is empty, keyFile() uses the config
// folder.
QString &KeyPathSetting()
{
    static QString s_szPath;
    return s_szPath;
}

// The reasons reach the user in the e-mail page's warnings.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(MailPassword)
};

// Stores the reason only when the caller asked for one, and returns false so callers can write
// return Fail(...).
bool Fail(QString *pszWhy, const QString &szWhy)
{
    if (pszWhy)
        *pszWhy = szWhy;
    return false;
}

// Reads the key; with bCreate a missing key file is made. A key file of the wrong size is
// an error and stays as it is: replacing it would lose every password stored with it. A
// key file that others may read is made the user's alone before it is used; one that
// belongs to another user is never used, since its owner may know or change the key.
bool LoadKey(bool bCreate, unsigned char key[crypto_secretbox_KEYBYTES], QString *pszWhy)
{
    // sodium_init must succeed before randombytes_buf or secretbox is used; it returns 1 when it
    // has already run, which passes this test.
    if (sodium_init() < 0)
        return Fail(pszWhy, Text::tr("the encryption library did not start"));
    const QString szPath = keyFile();
    const QByteArray path = QFile::encodeName(szPath);
    struct stat info {};
    // lstat, not stat: a dangling symlink at the path counts as present, so no key is created
    // through it.
    if (bCreate && ::lstat(path.constData(), &info) != 0 && errno == ENOENT) {
        const QString szDir = QFileInfo(szPath).absolutePath();
        if (!QDir().mkpath(szDir))
            return Fail(pszWhy, Text::tr("cannot make the folder %1").arg(szDir));
        ::chmod(QFile::encodeName(szDir).constData(), 0700);
        // O_EXCL: of two programs making the key at once, one makes it and both use it.
        unsigned char fresh[crypto_secretbox_KEYBYTES];
        randombytes_buf(fresh, sizeof(fresh));
        // If O_EXCL fails because another program made the file first, nothing is written and the
        // read below uses that program's key; any other open failure surfaces when the file is
        // read below.
        const int nNew = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (nNew >= 0) {
            const bool bWritten = ::write(nNew, fresh, sizeof(fresh)) == ssize_t(sizeof(fresh)) && ::fsync(nNew) == 0;
            ::close(nNew);
            sodium_memzero(fresh, sizeof(fresh));
            // After a short write or a failed fsync the file is removed, so the next call makes a
            // new key instead of reporting a damaged one.
            if (!bWritten) {
                ::unlink(path.constData());
                return Fail(pszWhy, Text::tr("cannot write the key file %1").arg(szPath));
            }
        }
    }
    QString szNotOpened;
    const int fd = regularfile::openDescriptor(szPath, O_RDONLY, 0, &szNotOpened);
    if (fd < 0)
        return Fail(pszWhy, Text::tr("cannot read the key file %1: %2").arg(szPath, szNotOpened));
    if (::fstat(fd, &info) != 0 || info.st_uid != ::geteuid()) {
        ::close(fd);
        return Fail(pszWhy, Text::tr("the key file %1 belongs to another user, so it is not used; remove it to "
                                     "have a new key made")
                                .arg(szPath));
    }
    // 077 masks the group and other bits; if any are set, as in mode 0644, the file becomes 0600
    // before the key is read.
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0600) != 0) {
        const QString szError = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return Fail(pszWhy, Text::tr("cannot make the key file %1 private: %2").arg(szPath, szError));
    }
    unsigned char extra = 0;
    // The file must hold exactly crypto_secretbox_KEYBYTES bytes: a short file fails the first
    // read, and a longer one makes the one-byte read return 1 instead of 0.
    const bool bRead = ::read(fd, key, crypto_secretbox_KEYBYTES) == ssize_t(crypto_secretbox_KEYBYTES)
                       && ::read(fd, &extra, 1) == 0;
    ::close(fd);
    if (!bRead) {
        sodium_memzero(key, crypto_secretbox_KEYBYTES);
        return Fail(pszWhy, Text::tr("the key file %1 is damaged").arg(szPath));
    }
    return true;
}

} // namespace

void setKeyFile(const QString &szPath)
{
    KeyPathSetting() = szPath;
}

QString keyFile()
{
    if (!KeyPathSetting().isEmpty())
        return KeyPathSetting();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/RaidWarden/mail.key");
}

bool Protect(const QString &szPassword, QString &szStored, QString *pszWhy)
{
    szStored.clear();
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!LoadKey(true, key, pszWhy))
        return false;
    QByteArray plain = szPassword.toUtf8();
    // The layout is the random nonce, then the MAC and ciphertext that crypto_secretbox_easy
    // writes. A 5-byte password gives 24 + 16 + 5 = 45 bytes, 60 Base64 characters, and 61 with
    // the marker.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *pSealed = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(pSealed, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(pSealed + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char *>(plain.constData()),
                          plain.size(), pSealed, key);
    sodium_memzero(key, sizeof(key));
    sodium_memzero(plain.data(), plain.size());
    szStored = kMarker + QString::fromLatin1(sealed.toBase64());
    return true;
}

bool Reveal(const QString &szStored, QString &szPassword, QString *pszWhy)
{
    szPassword.clear();
    if (szStored.isEmpty())
        return true;
    if (szStored.front() != kMarker) {
        szPassword = DecodeLegacy(szStored);
        return true;
    }
    const QByteArray sealed = QByteArray::fromBase64(szStored.mid(1).toLatin1());
    // A value too short to hold a nonce and a MAC is refused, with no reason, before the key is
    // read.
    if (sealed.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return false;
    unsigned char key[crypto_secretbox_KEYBYTES];
    QString szWhy;
    if (!LoadKey(false, key, &szWhy)) {
        // A missing key is the usual case of a value from another installation; a key that
        // is there but refused gets its reason.
        if (pszWhy && QFileInfo(keyFile()).exists())
            *pszWhy = szWhy;
        return false;
    }
    const auto *pSealed = reinterpret_cast<const unsigned char *>(sealed.constData());
    // The plaintext is the sealed size less the nonce and MAC; the open call gets the MAC and
    // ciphertext that follow the nonce.
    QByteArray plain(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    const bool bOpened =
        crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), pSealed + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES, pSealed, key) == 0;
    sodium_memzero(key, sizeof(key));
    if (bOpened)
        szPassword = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), plain.size());
    return bOpened;
}

// Takes six bits per alphabet character into a bit buffer and emits a byte whenever eight or more
// bits wait. For "QUI=": Q(16) and U(20) give 12 bits and the byte 0x41; I(8) joins the 4 left
// over to give 0x42; the last 2 bits and the '=' are dropped, so the result is "AB".
QString DecodeLegacy(const QString &szStored)
{
    QByteArray bytes;
    unsigned int nBits = 0;
    int nBitCount = 0;
    for (const QChar ch : szStored) {
        const char16_t c = ch.unicode();
        int nValue = -1;
        if (c >= u'A' && c <= u'Z')
            nValue = c - u'A';
        else if (c >= u'a' && c <= u'z')
            nValue = c - u'a' + 26;
        else if (c >= u'0' && c <= u'9')
            nValue = c - u'0' + 52;
        else if (c == u'+')
            nValue = 62;
        else if (c == u'/')
            nValue = 63;
        if (nValue < 0)
            continue;
        nBits = (nBits << 6) | unsigned(nValue);
        nBitCount += 6;
        if (nBitCount >= 8) {
            nBitCount -= 8;
            bytes += char((nBits >> nBitCount) & 0xFF);
        }
    }
    const qsizetype nZero = bytes.indexOf('\0');
    // Latin-1 maps each byte to one character; everything from the first zero byte on is dropped.
    return QString::fromLatin1(nZero < 0 ? bytes : bytes.left(nZero));
}

} // namespace mailpassword
