// The mail side of the event tests: a real SMTP server (aiosmtpd) on 127.0.0.1 that
// stores what it receives, and a watch on the program's mail clients.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace eventmail {

// One aiosmtpd process on 127.0.0.1 that stores what it receives; ends when its input closes.
class MailServer {
public:
    bool start()
    {
        if (!m_outDir.isValid())
            return false;
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {qEnvironmentVariable("RAIDWARDEN_SOURCE_DIR") + QStringLiteral("/tests/service/smtp/smtp_server.py"),
                         QStringLiteral("--mode"), QStringLiteral("plain"), QStringLiteral("--out"), m_outDir.path()});
        if (!m_process.waitForStarted(10000)
            || !QTest::qWaitFor([this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
                                20000))
            return false;
        const QByteArray line = m_process.readLine().trimmed();
        nPort = line.startsWith("PORT ") ? line.mid(5).toUShort() : 0;
        return nPort != 0;
    }
    ~MailServer()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
    }
    int deliveredCount() const
    {
        return QDir(m_outDir.path()).entryList({QStringLiteral("*.json")}, QDir::Files).size();
    }
    QByteArray message(int n) const
    {
        QFile file(m_outDir.filePath(QStringLiteral("%1.eml").arg(n)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    quint16 nPort = 0;

private:
    QTemporaryDir m_outDir;
    QProcess m_process;
};

// Counts the mail clients that ended: each one deletes itself when its dialogue is over.
class MailClientWatch : public QObject {
public:
    MailClientWatch() { QCoreApplication::instance()->installEventFilter(this); }
    ~MailClientWatch() override { QCoreApplication::instance()->removeEventFilter(this); }
    int nEnded = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DeferredDelete && watched->inherits("Smtp"))
            ++nEnded;
        return false;
    }
};

} // namespace eventmail
