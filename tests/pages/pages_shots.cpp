// Writes pictures of the event log and e-mail pages for review into the folder given as
// the first argument: the log with rows of each type and a failed-mail row, the empty
// log, the filled e-mail page, and the box that reports a failed test mail. Each page
// works in a private application directory; scripts/screenshots runs it.
#include "pages/EmailPage.h"
#include "pages/EventLogPage.h"
#include "pages/MailPassword.h"
#include "service/KirsaRaidAPI.h"
#include "tests/support/ShotHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QTcpServer>
#include <QTemporaryDir>

#include <cstdio>

int qInitResources_KirsaRaidMgr();

namespace {

using shots::Save;
using shots::Settle;

} // namespace

int main(int argc, char *argv[])
{
    qInitResources_KirsaRaidMgr();
    QApplication app(argc, argv);
    const QString szOut = shots::OutputFolder(argc, argv);
    if (szOut.isEmpty())
        return 2;
    QTranslator translator;
    shots::InstallLanguage(translator);
    QTemporaryDir dir;
    const QString szExeDir = dir.filePath(QStringLiteral("KirsaRaidSetup.app/Contents/MacOS"));
    QDir().mkpath(szExeDir);
    g_KirsaRaidAPI.SetCurrentAPPath(szExeDir);
    mailpassword::setKeyFile(dir.filePath(QStringLiteral("mail.key")));
    QPixmap background(QStringLiteral(":/Images/subpage_bg.bmp"));

    {
        EventLogPage empty(&background);
        empty.show();
        if (!Save(empty, szOut + QStringLiteral("/eventlog-empty.png")))
            return 1;
    }

    QFile log(dir.filePath(QStringLiteral("KirsaRaidEvent.log")));
    if (!log.open(QIODevice::WriteOnly))
        return 1;
    log.write("Archive (4B56-0001);2026/03/02 09:14:05;0;21;Archive (4B56-0001);;0;1263927552;0\n"
              "DISK (KIRSA KD1000 SATA, KD1B0004);2026/03/02 10:02:41;1;18;;KIRSA KD1000 SATA (KD1B0004);3;1263927552;0\n"
              "Archive (4B56-0001);2026/03/02 10:05:17;2;6;Archive (4B56-0001);KIRSA KD2000 SATA (KD2A0003);2;1263927552;0\n"
              "1;2026/03/02 11:30:00;1;27;58 Celsius;;0;1263927552;0\n"
              "EMail Notification;2026/03/02 10:05:18;1;28;Connection refused;;0;1263927552;0\n");
    log.close();
    {
        EventLogPage page(&background);
        page.show();
        if (!Settle([&] { return !page.isBusy(); }) || !Save(page, szOut + QStringLiteral("/eventlog-rows.png")))
            return 1;
    }

    // A closed port on this machine, for the failed test mail.
    quint16 nClosedPort = 0;
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return 1;
        nClosedPort = probe.serverPort();
    }
    EmailPage page(&background);
    page.show();
    const QList<QLineEdit *> edits = page.findChildren<QLineEdit *>();
    const QStringList szValues{QStringLiteral("127.0.0.1"), QString::number(nClosedPort),
                               QStringLiteral("raid@example.net"), QStringLiteral("mailer"),
                               QStringLiteral("secret"), QStringLiteral("ops@example.net;boss@example.net")};
    for (int n = 0; n < edits.size() && n < szValues.size(); ++n)
        edits.at(n)->setText(szValues.at(n));
    auto *list = page.findChild<QListWidget *>();
    for (int nRow : {0, 2, 3, 7, 11})
        list->item(nRow)->setCheckState(Qt::Checked);
    if (!Save(page, szOut + QStringLiteral("/email-filled.png")))
        return 1;

    page.slotSendMailTest();
    QMessageBox *box = nullptr;
    Settle([&] { return (box = page.findChild<QMessageBox *>()) != nullptr; });
    if (!box || !Save(*box, szOut + QStringLiteral("/email-testmail-failure.png")))
        return 1;
    return 0;
}
