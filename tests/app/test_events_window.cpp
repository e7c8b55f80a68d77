// The real main window's reaction to controller events and sensor faults under the
// offscreen platform, with no enclosure attached and the state monitor stopped, so that
// the test alone hands it batches: message windows, their place, log lines, mail to a
// real SMTP server on 127.0.0.1, controller-change notices, and the progress verdicts.
#include "service/KirsaRaidAPI.h"
#include "app/KirsaRaidMgrDlg.h"
#include "shell/MessageWindow.h"
#include "app/ProgressMessage.h"
#include "shell/SkinButton.h"
#include "shell/UserPrompt.h"
#include "tests/app/test_events_mail.h"
#include "tests/pages/EventLogPageTestPeer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>

int qInitResources_KirsaRaidMgr();

struct KirsaRaidAPITestPeer {
    static void SetTable(CKirsaRaidAPI &api, const KV900_CONTROLLER_INFO *table, uchar nCount)
    {
        std::unique_lock locker(api.lockCache);
        std::memcpy(api.controllerTable, table, sizeof(api.controllerTable));
        api.nControllerCount = nCount;
    }
    // Each test is a run of its own as far as the log's failure warning goes.
    static void ForgetLogFailure(CKirsaRaidAPI &api) { api.bEventLogFailureReported = false; }
};

struct KirsaRaidMgrDlgTestPeer {
    explicit KirsaRaidMgrDlgTestPeer(KirsaRaidMgrDlg &window) : w(window) {}
    KirsaRaidMgrDlg &w;

    // Only the test hands the window batches from here on.
    void stopMonitor()
    {
        w.monitorThread.requestStop();
        w.monitorThread.wait();
    }
    KV900_CONTROLLER_INFO &current(int c) { return w.controllerInfo[c]; }
    KV900_CONTROLLER_INFO &previous(int c) { return w.preControllerInfo[c]; }
    unsigned char controllerCount() const { return w.nControllerCount; }
    unsigned char pendingRequest() const { return w.nPendingRequest; }
    bool rebuildAnimating() const { return w.bRebuildAnimating; }
    SkinButton *muteButton() const { return w.muteButton; }
    ProgressMessage *progress() const { return w.progressWnd; }
    EventLogPage &eventLogPage() const { return *w.eventLogPage; }
};

namespace {

void SetText(char *field, std::size_t nSize, const char *szText)
{
    std::memset(field, 0, nSize);
    std::strncpy(field, szText, nSize - 1);
}

EVENT_TYPE Event(int nCode, uint8_t nController, uint8_t nRaid, uint8_t nPort)
{
    EVENT_TYPE event{};
    event.nCode = nCode;
    event.nController = nController;
    event.nRaid = nRaid;
    event.nPort = nPort;
    return event;
}

KV900_EVENTBATCH Batch(std::initializer_list<EVENT_TYPE> events)
{
    KV900_EVENTINFO record;
    std::memset(&record, 0, sizeof(record));
    for (const EVENT_TYPE &event : events)
        record.events[record.nEventCount++] = event;
    return {record};
}

// Controller 0 with a buzzer and a RAID 1 in slot 1 over disks 0 and 1.
std::unique_ptr<KV900_CONTROLLER_INFO[]> OneController(uint8_t nRaidState)
{
    std::unique_ptr<KV900_CONTROLLER_INFO[]> table(new KV900_CONTROLLER_INFO[KV900_MAX_CONTROLLERS]);
    std::memset(table.get(), 0, sizeof(KV900_CONTROLLER_INFO) * KV900_MAX_CONTROLLERS);
    CONTROLLER &controller = table[0].ctrlRecord;
    controller.nSerial = 0x4B560100;
    table[0].firmwareInfo.nBondingOption = KV900_CAP_BUZZER;
    RAID_PORT &raid = controller.raidPort[1];
    raid.nType = KV900_RAID_TYPE_RAID;
    raid.nLevel = KV900_LEVEL_RAID1;
    raid.nState = nRaidState;
    raid.nCapacity = 64000;
    raid.nMemberCount = 2;
    raid.nRebuildMember = 1;
    SetText(raid.szName, sizeof(raid.szName), "Mirror");
    SetText(raid.szSerial, sizeof(raid.szSerial), "MR-1");
    for (uint8_t m = 0; m < 2; ++m) {
        raid.members[m] = RAID_MEMBER{1, 0, 0, m, 0, 64000};
        SATA_PORT &disk = controller.sataPort[m];
        disk.nState = KV900_DISK_RAID_PAGES;
        disk.nPage0Type = 1;
        disk.nPage0Raid = 1;
        SetText(disk.szModel, sizeof(disk.szModel), "KD-MODEL");
        SetText(disk.szSerial, sizeof(disk.szSerial), m == 0 ? "SN-0" : "SN-1");
    }
    return table;
}

QList<MessageWindow *> MessageWindows(const KirsaRaidMgrDlg &window)
{
    return window.findChildren<MessageWindow *>();
}

} // namespace

class TestEventsWindow : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QList<userprompt::Prompt> m_prompts;
    std::unique_ptr<KirsaRaidMgrDlg> m_window;
    std::unique_ptr<KirsaRaidMgrDlgTestPeer> m_peer;

    QString logPath() const { return m_dir.filePath(QStringLiteral("KirsaRaidEvent.log")); }
    // Events of members coming in (flag 9) are mailed to the loopback server on nPort, and
    // controller 0 holds the RAID 1 of OneController.
    void MailMemberEventsTo(quint16 nPort, const QString &szRecipients)
    {
        MAILINFO mail;
        mail.strServer = QStringLiteral("127.0.0.1");
        mail.nSmtpPort = nPort;
        mail.strSender = QStringLiteral("raid@example.net");
        mail.strRecipients = szRecipients;
        mail.eventFlag[MAIL_DISK_INSERTED] = 1;
        g_KirsaRaidAPI.SetEventForEMailNotification(&mail);
        const auto table = OneController(0);
        std::memcpy(&m_peer->current(0), &table[0], sizeof(KV900_CONTROLLER_INFO));
        std::memcpy(&m_peer->previous(0), &table[0], sizeof(KV900_CONTROLLER_INFO));
    }
    QStringList logLines() const
    {
        QFile file(logPath());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase()
    {
        qInitResources_KirsaRaidMgr();
        QVERIFY(m_dir.isValid());
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("KirsaRaidSetup.app/Contents/MacOS")));
        // The data files go to this private folder, and no device node exists there.
        g_KirsaRaidAPI.SetCurrentAPPath(m_dir.filePath(QStringLiteral("KirsaRaidSetup.app/Contents/MacOS")));
        QCOMPARE(g_KirsaRaidAPI.GetCurrentAPPath(), m_dir.path());
        qputenv("KIRSA_RAW_DEVICE_PATTERN", m_dir.filePath(QStringLiteral("rdisk%d")).toLocal8Bit());
        userprompt::setResponder([this](const userprompt::Prompt &prompt) {
            m_prompts.append(prompt);
            return QMessageBox::Ok;
        });
    }
    void cleanupTestCase() { userprompt::setResponder({}); }

    void init()
    {
        m_prompts.clear();
        QFile::remove(logPath());
        KirsaRaidAPITestPeer::ForgetLogFailure(g_KirsaRaidAPI);
        g_KirsaRaidAPI.eventLogList.clear();
        g_KirsaRaidAPI.mailInfo = MAILINFO();
        g_KirsaRaidAPI.SetInitState(true);
        g_KirsaRaidAPI.SetRaidConfigureChange(false);
        m_window = std::make_unique<KirsaRaidMgrDlg>();
        m_peer = std::make_unique<KirsaRaidMgrDlgTestPeer>(*m_window);
        m_peer->stopMonitor();
        m_window->setVisible(true);
    }
    void cleanup()
    {
        m_peer.reset();
        m_window.reset();
        const auto empty = OneController(0);
        std::memset(empty.get(), 0, sizeof(KV900_CONTROLLER_INFO) * KV900_MAX_CONTROLLERS);
        KirsaRaidAPITestPeer::SetTable(g_KirsaRaidAPI, empty.get(), 0);
        g_KirsaRaidAPI.StoreSystemInfo(0, HW_MONITOR_INFO{});
    }

    void sensorFaults_data();
    void sensorFaults();
    void messageWindowPlacement_data();
    void messageWindowPlacement();
    void messageWindowsCascadeAndStayFew();
    void diskErrorWithoutBitsLeavesNoTrace();
    void mailFlagsChooseTheEvents();
    void refusedMailLeavesOneLine_data();
    void refusedMailLeavesOneLine();
    void unwritableLogWarnsOnceAndKeepsTheEvents_data();
    void unwritableLogWarnsOnceAndKeepsTheEvents();
    void controllerChangeSelectsFirstRaid();
    void noControllerLeftClearsEverything();
    void creationVerdictReachesTheProgressWindow_data();
    void creationVerdictReachesTheProgressWindow();
};

void TestEventsWindow::sensorFaults_data()
{
    QTest::addColumn<int>("bValid");
    QTest::addColumn<int>("nFault");
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<int>("nLogChanged");

    QTest::newRow("0x80 alone") << 1 << 0x80 << QList<int>{} << 1;
    QTest::newRow("voltage, fan and temperature") << 1 << 0x57 << QList<int>{1, 1, 1} << 1;
    QTest::newRow("sensor record not valid") << 0 << 0x07 << QList<int>{} << 0;
}

void TestEventsWindow::sensorFaults()
{
    QFETCH(int, bValid);
    QFETCH(int, nFault);
    QFETCH(QList<int>, types);
    QFETCH(int, nLogChanged);

    HW_MONITOR_INFO monitor{};
    monitor.bValid = uint8_t(bValid);
    monitor.nVoltPresent = 0x0F;
    monitor.nVolt3_3 = 3300;
    monitor.nVolt12 = 12000;
    monitor.nFanRPM = 900;
    monitor.nTemperature = 66;
    QVERIFY(g_KirsaRaidAPI.StoreSystemInfo(0, monitor));
    QSignalSpy logChanged(m_window.get(), &KirsaRaidMgrDlg::EventLogChanged);
    QSignalSpy sensorsChanged(m_window.get(), &KirsaRaidMgrDlg::SystemInfoDataChanged);

    m_window->slotShowSystemInfoFault(0, uint8_t(nFault));

    const QList<MessageWindow *> windows = MessageWindows(*m_window);
    QList<int> gotTypes;
    for (const MessageWindow *window : windows)
        gotTypes << window->type();
    QCOMPARE(gotTypes, types);
    QCOMPARE(logLines().size(), types.size());
    QCOMPARE(logChanged.size(), nLogChanged);
    QCOMPARE(sensorsChanged.size(), nLogChanged);
    if (!types.isEmpty()) {
        // The windows of one report stand a step apart, each down and to the right of
        // the one before, so that every one of them can be seen.
        for (int i = 1; i < windows.size(); ++i)
            QCOMPARE(windows.at(i)->pos(), windows.at(i - 1)->pos() + QPoint(24, 24));
        QVERIFY2(windows.at(0)->text().contains(QStringLiteral("3.300V [+3.3V] ,12.000V [+12V]")),
                 qPrintable(windows.at(0)->text()));
        QVERIFY(windows.at(1)->text().contains(QStringLiteral("900 RPM")));
        QVERIFY(windows.at(2)->text().contains(QStringLiteral("66 Celsius")));
        QVERIFY(logLines().at(2).contains(QStringLiteral(";27;66 Celsius;")));
    }
}

void TestEventsWindow::messageWindowPlacement_data()
{
    QTest::addColumn<QPoint>("owner");
    QTest::addColumn<QPoint>("expected");
    QTest::addColumn<bool>("bMinimised");
    QTest::newRow("on the screen") << QPoint(100, 50) << QPoint(330, 205) << false;
    QTest::newRow("partly off the left edge") << QPoint(-30, 40) << QPoint(0, 195) << false;
    QTest::newRow("minimised") << QPoint(100, 50) << QPoint(330, 205) << true;
}

void TestEventsWindow::messageWindowPlacement()
{
    QFETCH(QPoint, owner);
    QFETCH(QPoint, expected);
    QFETCH(bool, bMinimised);
    SATA_PORT &disk = m_peer->current(0).ctrlRecord.sataPort[2];
    SetText(disk.szModel, sizeof(disk.szModel), "KD-NEW");
    SetText(disk.szSerial, sizeof(disk.szSerial), "SN-NEW");
    // The window hidden to the tray, or minimised, comes back before the message is shown.
    if (bMinimised)
        m_window->showMinimized();
    else
        m_window->setVisible(false);
    m_window->move(owner);

    m_window->ShowMessageBox(EV_DISK_PLUGGED, 0, 0, 2);

    QVERIFY(m_window->isVisible());
    QCOMPARE(m_window->windowState(), Qt::WindowNoState);
    const QList<MessageWindow *> windows = MessageWindows(*m_window);
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows.first()->isVisible());
    QCOMPARE(windows.first()->pos(), expected);
    QCOMPARE(windows.first()->type(), int(MessageWindow::Information));
    QVERIFY(windows.first()->text().contains(QStringLiteral("KD-NEW (SN-NEW)")));
    const QStringList lines = logLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(QStringLiteral("DISK (KD-NEW, SN-NEW);")), qPrintable(lines.first()));

    // Closing it really closes it: it does not pile up.
    QPointer<MessageWindow> closed(windows.first());
    closed->close();
    QTRY_VERIFY(closed.isNull());
}

// An enclosure that keeps dropping out: every event gets its window a step down and to
// the right of the last one still open, back over the main window's centre where the step
// would leave the screen; no more than 20 stay open, the oldest closing (and freed) for the
// newest, while the log keeps every event.
void TestEventsWindow::messageWindowsCascadeAndStayFew()
{
    const auto table = OneController(3);
    std::memcpy(&m_peer->previous(0), &table[0], sizeof(KV900_CONTROLLER_INFO));
    m_window->move(100, 50);
    const QRect area = m_window->screen()->availableGeometry();
    const QPoint centre(330, 205);
    constexpr int kEvents = 45;
    QList<QPointer<MessageWindow>> shown;
    for (int i = 0; i < kEvents; ++i) {
        m_window->ShowMessageBox(EV_DISK_UNPLUGGED, 0, 0, uint8_t(i % 2));
        const QList<MessageWindow *> windows = MessageWindows(*m_window);
        MessageWindow *newest = nullptr;
        for (MessageWindow *window : windows)
            if (!shown.contains(window))
                newest = window;
        QVERIFY(newest);
        QVERIFY(newest->isVisible());
        if (i == 0) {
            QCOMPARE(newest->pos(), centre);
        } else {
            const QPoint step = shown.last()->pos() + QPoint(24, 24);
            const QPoint expected = area.contains(QRect(step, newest->size())) ? step : centre;
            QCOMPARE(newest->pos(), expected);
        }
        shown.append(newest);
    }
    QCOMPARE(logLines().size(), kEvents);
    // The screen holds only so many steps: the cascade started again at the centre.
    QVERIFY(std::count_if(shown.begin(), shown.end(), [&](const QPointer<MessageWindow> &w) {
                return w && w->pos() == centre;
            }) >= 1);
    QCOMPARE(std::count_if(shown.begin(), shown.end(),
                           [](const QPointer<MessageWindow> &w) { return w && w->isVisible(); }),
             20);
    // The oldest went, the newest stayed; the closed ones are freed.
    for (int i = 0; i < kEvents - 20; ++i)
        QTRY_VERIFY(shown.at(i).isNull());
    for (int i = kEvents - 20; i < kEvents; ++i)
        QVERIFY(shown.at(i) && shown.at(i)->isVisible());

    // The user closes the newest and drags the one before: the next goes a step from
    // where that one now stands.
    shown.last()->close();
    MessageWindow *previous = shown.at(kEvents - 2);
    previous->move(area.topLeft() + QPoint(40, 30));
    m_window->ShowMessageBox(EV_DISK_UNPLUGGED, 0, 0, 0);
    MessageWindow *next = nullptr;
    for (MessageWindow *window : MessageWindows(*m_window))
        if (!shown.contains(window))
            next = window;
    QVERIFY(next);
    QCOMPARE(next->pos(), previous->pos() + QPoint(24, 24));
    // With the closed one gone, 20 were open after it: none more had to close.
    QVERIFY(shown.at(kEvents - 20) && shown.at(kEvents - 20)->isVisible());
}

void TestEventsWindow::diskErrorWithoutBitsLeavesNoTrace()
{
    SATA_PORT &disk = m_peer->current(0).ctrlRecord.sataPort[3];
    SetText(disk.szModel, sizeof(disk.szModel), "KD-ERR");
    disk.nErrorBits = 0;
    m_window->ShowMessageBox(EV_DISK_ERROR, 0, 0, 3);
    QCOMPARE(MessageWindows(*m_window).size(), 0);
    QVERIFY(logLines().isEmpty());
    QVERIFY(g_KirsaRaidAPI.eventLogList.isEmpty());

    disk.nErrorBits = 0x0081; // bits 0 and 7
    m_window->ShowMessageBox(EV_DISK_ERROR, 0, 0, 3);
    const QList<MessageWindow *> windows = MessageWindows(*m_window);
    QCOMPARE(windows.size(), 1);
    QCOMPARE(windows.first()->type(), int(MessageWindow::Error));
    QVERIFY(windows.first()->text().contains(QStringLiteral("Access Disk Signature Error")));
    QVERIFY(windows.first()->text().contains(QStringLiteral("Bad Sector Error")));
    QCOMPARE(logLines().size(), 1);
}

void TestEventsWindow::mailFlagsChooseTheEvents()
{
    mailtest::MailServer server;
    QVERIFY2(server.start(), "the loopback mail server did not start");
    MailMemberEventsTo(server.nPort, QStringLiteral("ops@example.net"));

    // A member coming into a broken RAID is mailed (flag 9); one leaving it is not (flag 7).
    eventmail::MailClientWatch clients;
    m_window->ShowMessageBox(EV_MEMBER_IN_BROKEN, 0, 1, 1);
    m_window->ShowMessageBox(EV_MEMBER_OUT_BROKEN, 0, 1, 0);
    QCOMPARE(MessageWindows(*m_window).size(), 2);
    QCOMPARE(logLines().size(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(server.deliveredCount(), 1, 20000);
    const QByteArray message = server.message(1);
    QVERIFY2(message.contains("\r\n\r\nInformation:\r\n"), message.constData());
    QVERIFY(message.contains("A member disk is plugged in."));
    QVERIFY(message.contains("Mirror (MR-1)"));
    QVERIFY(message.contains("is in BROKEN state."));
    QVERIFY(!message.contains("unplugged"));
    // Exactly one client was started, and it ends by itself.
    QTRY_COMPARE_WITH_TIMEOUT(clients.nEnded, 1, 20000);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(clients.nEnded, 1);
}

// A mail that the server took for only some recipients leaves one code-29 line saying it
// was sent and naming each refused recipient; a mail that nobody got, one code-28 line
// saying it could not be sent. However many long addresses were refused, every one is in
// the line: the server's replies are shortened instead. The warning box says the same,
// with the replies whole.
namespace {

// Refused addresses long enough that their replies do not fit one log line beside them.
QStringList LongAddresses(int nCount)
{
    QStringList szAddresses;
    for (int n = 0; n < nCount; ++n)
        szAddresses << QStringLiteral("night-shift-operator-with-a-long-mailbox-name-%1@operations.example.net")
                           .arg(n, 2, 10, QLatin1Char('0'));
    return szAddresses;
}

QString RefusalReply(const QString &szAddress)
{
    return QStringLiteral("550 5.1.1 <%1>: Recipient address rejected").arg(szAddress);
}

} // namespace

void TestEventsWindow::refusedMailLeavesOneLine_data()
{
    QTest::addColumn<QStringList>("szRefused");
    QTest::addColumn<bool>("bGoodRecipient");
    QTest::addColumn<bool>("bRefuseMessage");
    QTest::addColumn<QString>("szCode");
    QTest::addColumn<QString>("szField");    // the whole reason field, when it is known
    QTest::addColumn<int>("nMaxField");      // its longest allowed length, or 0 for any
    QTest::addColumn<QString>("szBoxStart");

    const QString szSent = QStringLiteral("The notification mail was sent, but the SMTP server refused these "
                                          "recipient(s):\n\n");
    const QString szNotSent = QStringLiteral("The notification mail could not be sent:\n\n");
    const QString szBad = QStringLiteral("bad@example.net");
    QTest::newRow("one recipient refused")
        << QStringList{szBad} << true << false << "29" << QStringLiteral("%1 (%2)").arg(szBad, RefusalReply(szBad))
        << 0 << szSent;
    QTest::newRow("message refused") << QStringList{szBad} << true << true << "28"
                                     << "Unexpected reply from SMTP server:  554 5.7.1 Message refused" << 0
                                     << szNotSent;
    // The addresses fit the line; their replies are cut so that the whole does.
    QTest::newRow("two long refused, replies shortened")
        << LongAddresses(2) << true << false << "29" << QString() << 200 << szSent;
    QTest::newRow("six long refused, one accepted") << LongAddresses(6) << true << false << "29" << QString() << 0
                                                    << szSent;
    QTest::newRow("six long refused, none accepted") << LongAddresses(6) << false << false << "28" << QString() << 0
                                                     << szNotSent;
}

void TestEventsWindow::refusedMailLeavesOneLine()
{
    QFETCH(QStringList, szRefused);
    QFETCH(bool, bGoodRecipient);
    QFETCH(bool, bRefuseMessage);
    QFETCH(QString, szCode);
    QFETCH(QString, szField);
    QFETCH(int, nMaxField);
    QFETCH(QString, szBoxStart);
    mailtest::MailServer server;
    server.szRefusedRecipients = szRefused;
    server.bRefuseMessage = bRefuseMessage;
    QVERIFY2(server.start(), qPrintable(server.error()));
    QStringList szRecipients = szRefused;
    if (bGoodRecipient)
        szRecipients.prepend(QStringLiteral("good@example.net"));
    MailMemberEventsTo(server.nPort, szRecipients.join(QLatin1Char(';')));
    EventLogPageTestPeer page(m_peer->eventLogPage());

    eventmail::MailClientWatch clients;
    m_window->ShowMessageBox(EV_MEMBER_IN_BROKEN, 0, 1, 1);
    QTRY_COMPARE_WITH_TIMEOUT(clients.nEnded, 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(logLines().size(), 2, 20000);
    QCoreApplication::processEvents();
    const QStringList lines = logLines();
    QCOMPARE(lines.size(), 2);
    const QStringList fields = lines.at(1).split(QLatin1Char(';'));
    QCOMPARE(fields.size(), 9);
    QCOMPARE(fields.at(3), szCode);
    const QString szReason = fields.at(4);
    if (!szField.isEmpty())
        QCOMPARE(szReason, szField);
    if (nMaxField > 0)
        QVERIFY2(szReason.size() <= nMaxField, qPrintable(szReason));
    if (!bRefuseMessage) {
        // Every address, each with at least the code of its reply, in the order refused.
        qsizetype nAt = 0;
        for (const QString &szAddress : std::as_const(szRefused)) {
            nAt = szReason.indexOf(szAddress + QStringLiteral(" (550"), nAt);
            QVERIFY2(nAt >= 0, qPrintable(szAddress + QStringLiteral(" missing from: ") + szReason));
        }
    }
    // The event log page shows the line as the window wrote it.
    QTRY_COMPARE(page.rows(), 2);
    QVERIFY2(page.cell(1, 4).contains(szCode == QLatin1String("29") ? QStringLiteral("was sent, but")
                                                                    : QStringLiteral("could not be sent")),
             qPrintable(page.cell(1, 4)));

    QTRY_COMPARE(m_prompts.size(), 1);
    const QString szBox = m_prompts.first().szText;
    QVERIFY2(szBox.startsWith(szBoxStart), qPrintable(szBox));
    if (!bRefuseMessage)
        for (const QString &szAddress : std::as_const(szRefused))
            QVERIFY2(szBox.contains(QStringLiteral("%1 (%2)").arg(szAddress, RefusalReply(szAddress))),
                     qPrintable(szBox));
    QCOMPARE(server.deliveredCount(), bGoodRecipient && !bRefuseMessage ? 1 : 0);
}

// An event log that cannot be appended to: the first event of the run brings one warning
// naming the file and why, the next brings none, and both events are on the event log
// page. A folder or a FIFO stands where the file should be, or the file is there but no
// byte can be added to it (the file-size limit refuses the write as a full disk would).
void TestEventsWindow::unwritableLogWarnsOnceAndKeepsTheEvents_data()
{
    QTest::addColumn<QString>("szObstacle");
    QTest::addColumn<QString>("szReason");
    QTest::newRow("a folder in its place") << "folder" << "not a regular file";
    QTest::newRow("a FIFO in its place") << "fifo" << "not a regular file";
    QTest::newRow("no byte can be written") << "full" << QString::fromLocal8Bit(std::strerror(EFBIG));
}

void TestEventsWindow::unwritableLogWarnsOnceAndKeepsTheEvents()
{
    QFETCH(QString, szObstacle);
    QFETCH(QString, szReason);
    const QByteArray path = QFile::encodeName(logPath());
    if (szObstacle == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(logPath()));
    else if (szObstacle == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    else
        QVERIFY(QFile(logPath()).open(QIODevice::WriteOnly));
    const auto cleanObstacle = qScopeGuard([this, path] {
        if (!QDir(logPath()).removeRecursively())
            ::unlink(path.constData());
    });
    const auto table = OneController(3);
    KirsaRaidAPITestPeer::SetTable(g_KirsaRaidAPI, table.get(), 1);
    std::memcpy(&m_peer->current(0), &table[0], sizeof(KV900_CONTROLLER_INFO));
    EventLogPageTestPeer page(m_peer->eventLogPage());
    QCOMPARE(page.rows(), 0);

    {
        // Writing past the limit raises SIGXFSZ, which would end the test: it is ignored
        // while the limit holds, and the write fails with EFBIG instead.
        rlimit oldLimit{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
        const bool bFull = szObstacle == QLatin1String("full");
        const auto oldHandler = std::signal(SIGXFSZ, bFull ? SIG_IGN : SIG_DFL);
        if (bFull) {
            rlimit none = oldLimit;
            none.rlim_cur = 0;
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &none), 0);
        }
        m_window->slotUpdateControllerState(
            true, Batch({Event(EV_DISK_PLUGGED, 0, 0, 0), Event(EV_DISK_PLUGGED, 0, 0, 1)}), 1);
        ::setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);
    }

    QCOMPARE(MessageWindows(*m_window).size(), 2);
    QTRY_COMPARE(m_prompts.size(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(m_prompts.size(), 1);
    const userprompt::Prompt &warning = m_prompts.first();
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QVERIFY2(warning.szText.contains(logPath()) && warning.szText.contains(szReason), qPrintable(warning.szText));
    // Both events are listed; the file has none of them.
    QCOMPARE(page.rows(), 2);
    QVERIFY(page.cell(0, 4).contains(QStringLiteral("SN-0")));
    QVERIFY(page.cell(1, 4).contains(QStringLiteral("SN-1")));
    if (szObstacle == QLatin1String("full"))
        QCOMPARE(QFileInfo(logPath()).size(), 0);
}

void TestEventsWindow::controllerChangeSelectsFirstRaid()
{
    const auto table = OneController(KV900_RAID_STATE_REBUILDING);
    KirsaRaidAPITestPeer::SetTable(g_KirsaRaidAPI, table.get(), 1);
    g_KirsaRaidAPI.SetInitState(false);
    m_peer->muteButton()->setVisible(false);
    QSignalSpy infoChanged(m_window.get(), &KirsaRaidMgrDlg::InfoChanged);
    QSignalSpy unplugged(m_window.get(), &KirsaRaidMgrDlg::CurrentControllerUnplugged);

    m_window->slotUpdateControllerState(true, Batch({Event(EV_CONTROLLER_CHANGED, 0, 0, 0)}), 1);

    QVERIFY(g_KirsaRaidAPI.GetInitState());
    QCOMPARE(int(m_peer->controllerCount()), 1);
    QCOMPARE(infoChanged.size(), 1);
    QCOMPARE(unplugged.size(), 1);
    QCOMPARE(unplugged.first().first().toByteArray(), QByteArray("\x02\x00\x01\x7f\x7f\x7f", 6));
    QCOMPARE(int(g_KirsaRaidAPI.GetCurrentRaidPort()), 1);
    QVERIFY(m_peer->muteButton()->isVisible());
    QVERIFY(m_peer->rebuildAnimating());
    QCOMPARE(MessageWindows(*m_window).size(), 0);
}

void TestEventsWindow::noControllerLeftClearsEverything()
{
    const auto table = OneController(KV900_RAID_STATE_REBUILDING);
    KirsaRaidAPITestPeer::SetTable(g_KirsaRaidAPI, table.get(), 1);
    m_window->slotUpdateControllerState(true, Batch({Event(EV_CONTROLLER_CHANGED, 0, 0, 0)}), 1);
    QVERIFY(m_peer->rebuildAnimating());
    m_window->slotUpdateControllerState(true, Batch({Event(EV_REBUILD_PROGRESS, 0, 1, 0)}), 1);
    QVERIFY(m_peer->current(0).ctrlRecord.nSerial != 0);
    QVERIFY(m_peer->previous(0).ctrlRecord.nSerial != 0);
    QSignalSpy infoChanged(m_window.get(), &KirsaRaidMgrDlg::InfoChanged);

    m_window->slotUpdateControllerState(false, {}, 0);

    QVERIFY(!g_KirsaRaidAPI.GetInitState());
    QCOMPARE(infoChanged.size(), 1);
    QVERIFY(!m_peer->muteButton()->isVisible());
    QVERIFY(!m_peer->rebuildAnimating());
    QCOMPARE(int(m_peer->controllerCount()), 0);
    QCOMPARE(m_peer->current(0).ctrlRecord.nSerial, 0u);
    QCOMPARE(m_peer->previous(0).ctrlRecord.nSerial, 0u);
}

void TestEventsWindow::creationVerdictReachesTheProgressWindow_data()
{
    QTest::addColumn<int>("nState");
    QTest::addColumn<bool>("bSuccess");
    QTest::newRow("new RAID normal") << 3 << true;
    QTest::newRow("new RAID degraded") << 1 << false;
}

void TestEventsWindow::creationVerdictReachesTheProgressWindow()
{
    QFETCH(int, nState);
    QFETCH(bool, bSuccess);
    const auto table = OneController(uint8_t(nState));
    KirsaRaidAPITestPeer::SetTable(g_KirsaRaidAPI, table.get(), 1);
    RAID_VOLUME request;
    std::memset(&request, 0, sizeof(request));
    request.nLevel = KV900_LEVEL_RAID1;
    request.nCapacity = 64000;
    request.nMemberCount = 2;
    request.memberPort[1] = 1;
    request.memberSize[0] = request.memberSize[1] = 64000;
    m_window->slotShowProgressMessage(&request, -1, nullptr);
    QVERIFY(m_peer->progress()->isVisible());
    QCOMPARE(int(m_peer->pendingRequest()), 1);
    QSignalSpy verdicts(m_window.get(), &KirsaRaidMgrDlg::closeProgressMessage);

    m_window->slotUpdateControllerState(
        true, Batch({Event(EV_RAID_CREATED, 0, 1, 0), Event(EV_RAID_CREATED, 0, 1, 1)}), 1);

    // The verdict is given and the request forgotten within the call; a failure box is
    // never run inside it.
    QCOMPARE(verdicts.size(), 1);
    QCOMPARE(verdicts.first().first().toBool(), bSuccess);
    QCOMPARE(int(m_peer->pendingRequest()), 0);
    QVERIFY(m_prompts.isEmpty());
    QCOMPARE(MessageWindows(*m_window).size(), 1);
    const QString szCreated = MessageWindows(*m_window).first()->text();
    QVERIFY2(szCreated.contains(QStringLiteral("Mirror (MR-1)")) && szCreated.contains(QStringLiteral("is created.")),
             qPrintable(szCreated));
    if (bSuccess) {
        QVERIFY(m_peer->progress()->isVisible());
    } else {
        QVERIFY(!m_peer->progress()->isVisible());
        QTRY_COMPARE(m_prompts.size(), 1);
        QVERIFY(m_prompts.first().szText.contains(QStringLiteral("RAID Configuration fail! Please retry it.")));
    }
}

QTEST_MAIN(TestEventsWindow)
#include "test_events_window.moc"
