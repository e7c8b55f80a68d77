// A real SMTP server for tests: Debian's aiosmtpd on 127.0.0.1 (run by /usr/bin/python3,
// the interpreter that has it), storing every delivered message and its envelope in a
// temporary folder. It ends when the object goes.
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace mailtest {

// A self-signed certificate for 127.0.0.1 and localhost: cert.pem and key.pem in szDir.
inline bool makeCertificate(const QString &szDir, QString *pszError = nullptr)
{
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                   QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=RaidWarden test mail server"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-keyout"),
                   szDir + QStringLiteral("/key.pem"), QStringLiteral("-out"), szDir + QStringLiteral("/cert.pem")});
    const bool bMade = openssl.waitForFinished(60000) && openssl.exitCode() == 0;
    if (!bMade && pszError)
        *pszError = QString::fromLocal8Bit(openssl.readAll());
    return bMade;
}

class MailServer {
public:
    // Set before start(): recipients the server refuses with 550, and whether it refuses
    // every message after DATA with 554.
    QStringList szRefusedRecipients;
    bool bRefuseMessage = false;

    // szMode is "plain", "starttls" or "tls"; the encrypted modes take cert.pem and key.pem
    // from szCertDir; szAuth "user:password" makes the server ask for a login.
    bool start(const QString &szMode = QStringLiteral("plain"), const QString &szCertDir = QString(),
               const QString &szAuth = QString())
    {
        if (!m_outDir.isValid())
            return fail(QStringLiteral("no temporary folder"));
        QStringList args{qEnvironmentVariable("RAIDWARDEN_SOURCE_DIR") + QStringLiteral("/tests/service/smtp/smtp_server.py"),
                         QStringLiteral("--mode"), szMode, QStringLiteral("--out"), m_outDir.path()};
        if (szMode != QLatin1String("plain"))
            args << QStringLiteral("--cert") << szCertDir + QStringLiteral("/cert.pem") << QStringLiteral("--key")
                 << szCertDir + QStringLiteral("/key.pem");
        if (!szAuth.isEmpty())
            args << QStringLiteral("--auth") << szAuth;
        for (const QString &szRecipient : std::as_const(szRefusedRecipients))
            args << QStringLiteral("--refuse") << szRecipient;
        if (bRefuseMessage)
            args << QStringLiteral("--refuse-message");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        if (!m_process.waitForStarted(10000))
            return fail(m_process.errorString());
        if (!QTest::qWaitFor([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
                             20000))
            return fail(QStringLiteral("the mail server did not start"));
        const QByteArray line = m_process.readLine().trimmed();
        if (!line.startsWith("PORT "))
            return fail(QString::fromUtf8(line));
        nPort = line.mid(5).toUShort();
        return nPort != 0 || fail(QStringLiteral("no port"));
    }
    ~MailServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }

    QString error() const { return m_szError; }

    // The n-th delivered mail (1-based): the bytes and the envelope record.
    QByteArray message(int n) const { return readFile(QStringLiteral("%1.eml").arg(n)); }
    QJsonObject envelope(int n) const { return QJsonDocument::fromJson(readFile(QStringLiteral("%1.json").arg(n))).object(); }
    int deliveredCount() const { return QDir(m_outDir.path()).entryList({QStringLiteral("*.json")}, QDir::Files).size(); }

    quint16 nPort = 0;

private:
    bool fail(const QString &szWhy)
    {
        m_szError = szWhy;
        return false;
    }
    QByteArray readFile(const QString &szName) const
    {
        QFile file(m_outDir.filePath(szName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_outDir;
    QProcess m_process;
    QString m_szError;
};

} // namespace mailtest
