// The e-mail page over real files in a temporary application directory and a real SMTP
// server on 127.0.0.1: required fields and the port, the settings file and profiles, the
// stored password, Apply, Cancel, the event rows and the test mail.
#include "pages/EmailPage.h"
#include "pages/MailPassword.h"
#include "pages/MailSettingsFile.h"
#include "app/EventReaction.h"
#include "tests/pages/PageFixtures.h"
#include "tests/app/test_events_mail.h"
#include "tests/support/MailServer.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

// Registers the program's Qt resources; initTestCase calls it once before any page is built.
int qInitResources_KirsaRaidMgr();

// Holds only a reference to the e-mail page and reaches its six edits and its event list; it owns
// nothing.
struct EmailPageTestPeer {
    explicit EmailPageTestPeer(EmailPage &page) : p(page) {}
    EmailPage &p;

    // The six edits in the order of the settings file: server, port, sender, recipients,
    // user name, password.
    QList<QLineEdit *> edits() const
    {
        return {p.serverNameEdit, p.serverPortEdit, p.senderEdit, p.recipientsEdit, p.userNameEdit, p.passwordEdit};
    }
    // Fills the edits in the order of edits(), the first szValues.size() of them, and leaves the
    // rest as they are; at most six values may be given.
    void fill(const QStringList &szValues) const
    {
        for (int n = 0; n < szValues.size(); ++n)
            edits().at(n)->setText(szValues.at(n));
    }
    QStringList values() const
    {
        QStringList szValues;
        for (QLineEdit *edit : edits())
            szValues << edit->text();
        return szValues;
    }
    // Indexes of the checked rows in ascending order, so they compare directly with lists such as
    // {0, 2, 11}.
    QList<int> checkedRows() const
    {
        QList<int> rows;
        for (int n = 0; n < p.eventList->count(); ++n)
            if (p.eventList->item(n)->checkState() == Qt::Checked)
                rows << n;
        return rows;
    }
    // Sets every row, not only the listed ones: listed rows are checked and all others unchecked,
    // so checks from earlier steps never linger.
    void check(const QList<int> &rows) const
    {
        for (int n = 0; n < p.eventList->count(); ++n)
            p.eventList->item(n)->setCheckState(rows.contains(n) ? Qt::Checked : Qt::Unchecked);
    }
    QLineEdit *password() const { return p.passwordEdit; }
};

namespace {

// The settings file that Apply writes and a new page reads at start, inside the application
// directory.
const QString kSettings = QStringLiteral("MailInfo.kirsa");
// Owner of a key file that is not the user's ("nobody" on Debian).
constexpr uid_t kOtherUser = 65534;
// Blanks before the server and after the sender, and a password with a blank and a non-ASCII
// letter: the file must keep these as typed, while a page that reads the file back shows the
// server and sender trimmed.
const QStringList kFields{QStringLiteral(" smtp.example.net"), QStringLiteral("25"), QStringLiteral("raid@example.net "),
                          QStringLiteral("ops@example.net;boss@example.net"), QStringLiteral("mailer"),
                          QStringLiteral("s\u00e9cret pass")};

// The service's event flags as row indexes in ascending order, so what Apply handed over compares
// with the page's checked rows.
QList<int> ServiceFlags()
{
    QList<int> rows;
    for (int n = 0; n < MAIL_EVENT_COUNT; ++n)
        if (g_KirsaRaidAPI.mailInfo.eventFlag[n] != 0)
            rows << n;
    return rows;
}

// Hands a default-built MAILINFO to the service, so tests that expect an empty strServer, port 0
// or no flags see nothing left from an earlier test.
void ResetService()
{
    const MAILINFO empty;
    g_KirsaRaidAPI.SetEventForEMailNotification(&empty);
}

// A page in a fresh application directory with its own password key.
struct Ground {
    // Members are built in declaration order: the directory sets the application path first and
    // the prompt responders last; in destruction the responders go first, after giving their
    // queued answers.
    pagetest::AppDir dir;
    QTemporaryDir keyDir;
    pagetest::Prompts prompts;
    Ground()
    {
        // The key lives in a subfolder that does not exist yet, inside a folder of its own apart
        // from the application directory.
        mailpassword::setKeyFile(keyDir.filePath(QStringLiteral("config/RaidWarden/mail.key")));
        ResetService();
    }
    // The destructor body runs before the members are destroyed, so the key path is cleared before
    // keyDir removes the folder.
    ~Ground() { mailpassword::setKeyFile(QString()); }
};

} // namespace

class TestEmailPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qInitResources_KirsaRaidMgr();
        QVERIFY(certDir.isValid());
        QString szError;
        // One certificate serves every test; only testMailDelivered trusts it.
        QVERIFY2(mailtest::makeCertificate(certDir.path(), &szError), qPrintable(szError));
        // Saved so cleanup can restore it after testMailDelivered adds the test certificate to the
        // default configuration.
        originalSsl = QSslConfiguration::defaultConfiguration();
    }
    // Runs after each test function, whether it passed or not.
    void cleanup() { QSslConfiguration::setDefaultConfiguration(originalSsl); }

    // The first empty required field is named, in the order server, port, sender,
    // recipients; the port must then be a whole number 1 to 65535.
    void requiredFieldsInOrder()
    {
        Ground ground;
        EmailPage page(nullptr);
        EmailPageTestPeer peer(page);
        const QStringList szWarnings{
            "The SMTP server name is empty. Please enter the SMTP server name.",
            "The SMTP server port number is empty. Please enter the SMTP port number.",
            "The sender is empty. Please enter the sender.",
            "The recipient is empty. Please enter the recipient(s).",
        };
        QStringList szValues;
        // Round n applies with only the first n fields filled and expects the warning for field n,
        // then fills field n: round 0 has nothing and names the server; round 3 has server, port
        // 25 and sender and names the recipient.
        for (int n = 0; n < 4; ++n) {
            page.slotApplyMailSetting();
            QTRY_COMPARE(ground.prompts.boxes.size(), n + 1);
            QCOMPARE(ground.prompts.boxes.last().szText, szWarnings.at(n));
            QCOMPARE(ground.prompts.boxes.last().icon, QMessageBox::Warning);
            QCOMPARE(ground.prompts.boxes.last().szTitle, QStringLiteral("Email Notification and Event Settings"));
            szValues << kFields.at(n);
            peer.fill(szValues);
        }
        // After four refusals nothing was written and the service was not touched.
        QVERIFY(!QFile::exists(ground.dir.path(kSettings)));
        QCOMPARE(g_KirsaRaidAPI.mailInfo.strServer, QString());
    }

    void port_data()
    {
        QTest::addColumn<QString>("szPort");
        QTest::addColumn<QString>("szWarning");
        QTest::addColumn<int>("nPort");
        const QString szRange = QStringLiteral("The SMTP server port number must be a whole number from 1 to 65535.");
        // Rows with nPort 0 expect a warning and no effect; the others expect success with the
        // parsed port, and " 25 " shows blanks around the number are allowed.
        QTest::newRow("empty") << "" << "The SMTP server port number is empty. Please enter the SMTP port number."
                               << 0;
        QTest::newRow("abc") << "abc" << szRange << 0;
        QTest::newRow("0") << "0" << szRange << 0;
        QTest::newRow("65536") << "65536" << szRange << 0;
        QTest::newRow("blanks around 25") << " 25 " << QString() << 25;
        QTest::newRow("465") << "465" << QString() << 465;
    }
    // Apply, Save To Profile and the test mail check the port alike.
    void port()
    {
        QFETCH(QString, szPort);
        QFETCH(QString, szWarning);
        QFETCH(int, nPort);
        Ground ground;
        ground.prompts.szFile = ground.dir.path(QStringLiteral("profile"));
        EmailPage page(nullptr);
        EmailPageTestPeer peer(page);
        // Only the four required fields are filled, so the port is the one thing that can stop the
        // slots.
        peer.fill({kFields.at(0), szPort, kFields.at(2), kFields.at(3)});
        if (nPort == 0) {
            // Member function pointers let one body check all three slots; each must stop with the
            // same warning.
            for (auto slot : {&EmailPage::slotApplyMailSetting, &EmailPage::slotSaveProfile,
                              &EmailPage::slotSendMailTest}) {
                // Boxes pile up over the three slots, so each one is checked against the count
                // before it.
                const qsizetype nBefore = ground.prompts.boxes.size();
                (page.*slot)();
                QTRY_COMPARE(ground.prompts.boxes.size(), nBefore + 1);
                QCOMPARE(ground.prompts.boxes.last().szText, szWarning);
            }
            // No file dialog was shown: Save To Profile stopped before asking for a name.
            QVERIFY(ground.prompts.requests.isEmpty());
            QCOMPARE(g_KirsaRaidAPI.mailInfo.nSmtpPort, 0);
            QVERIFY(!QFile::exists(ground.dir.path(kSettings)));
            return;
        }
        page.slotApplyMailSetting();
        QTRY_COMPARE(ground.prompts.boxes.size(), 1);
        QCOMPARE(ground.prompts.boxes.last().szText,
                 QStringLiteral("Apply the email notification and event settings successfully."));
        // The port reaches the service as a number, while the file below keeps the text with its
        // blanks.
        QCOMPARE(g_KirsaRaidAPI.mailInfo.nSmtpPort, nPort);
        // The port goes into the file as typed.
        QVERIFY(ground.dir.read(kSettings).contains("\nSMTPServerPort=" + szPort.toUtf8() + "\n"));
    }

    // Apply writes exactly seven lines, readable by the user only, and a new page (as at
    // the next start) reads them back and hands them to the service.
    void roundTrip()
    {
        Ground ground;
        {
            EmailPage page(nullptr);
            EmailPageTestPeer peer(page);
            peer.fill(kFields);
            peer.check({0, 2, 11});
            page.slotApplyMailSetting();
            QTRY_COMPARE(ground.prompts.boxes.size(), 1);
            QCOMPARE(ground.prompts.boxes.first().icon, QMessageBox::Information);
        }
        // Seven lines each ending in a newline split into eight pieces, the last one empty.
        const QByteArray content = ground.dir.read(kSettings);
        const QList<QByteArray> lines = content.split('\n');
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines.last(), QByteArray());
        QCOMPARE(lines.at(0), QByteArray("SMTPServerName= smtp.example.net"));
        QCOMPARE(lines.at(1), QByteArray("SMTPServerPort=25"));
        QCOMPARE(lines.at(2), QByteArray("MailSender=raid@example.net "));
        QCOMPARE(lines.at(3), QByteArray("MailRecipients=ops@example.net;boss@example.net"));
        QCOMPARE(lines.at(4), QByteArray("MailUsername=mailer"));
        // The "!" opens the protected form of the password; the rest of the value is not checked
        // here.
        QVERIFY(lines.at(5).startsWith("MailPwd=!"));
        // Twelve row flags, with rows 0, 2 and 11 set as checked above.
        QCOMPARE(lines.at(6), QByteArray("EventCheckState=1,0,1,0,0,0,0,0,0,0,0,1"));
        // The mask keeps all of Qt's owner, user, group and other bits; only read and write for
        // the owner and the user may be left.
        QCOMPARE(QFile::permissions(ground.dir.path(kSettings)) & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        // Neither the password nor its plain Base64 is in the file.
        const QByteArray password = kFields.at(5).toUtf8();
        QVERIFY(!content.contains(password));
        QVERIFY(!content.contains(password.toBase64()));
        // Also the Base64 of the Latin-1 bytes, since the accented letter encodes differently
        // there than in UTF-8.
        QVERIFY(!content.contains(kFields.at(5).toLatin1().toBase64()));

        // Emptied so that what the service holds next can only come from the new page reading the
        // file.
        ResetService();
        EmailPage page(nullptr);
        EmailPageTestPeer peer(page);
        QStringList szExpected = kFields;
        // The file keeps the blanks; the page that reads it shows the server and sender trimmed,
        // and the other fields as written.
        szExpected[0] = szExpected[0].trimmed();
        szExpected[2] = szExpected[2].trimmed();
        QCOMPARE(peer.values(), szExpected);
        QCOMPARE(peer.checkedRows(), (QList<int>{0, 2, 11}));
        // The service gets the password in plain text, revealed from the protected form.
        QCOMPARE(g_KirsaRaidAPI.mailInfo.strPassword, kFields.at(5));
        QCOMPARE(g_KirsaRaidAPI.mailInfo.nSmtpPort, 25);
        QCOMPARE(ServiceFlags(), (QList<int>{0, 2, 11}));
    }

    void reader_data()
    {
        QTest::addColumn<QString>("szText");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<int>>("rows");
        // The typed password stands empty here; reader() puts "typed" back for rows whose file has
        // no MailPwd line.
        const QStringList typed{"srv", "26", "from@x", "to@x", "user", ""};
        // A row line replaces every row: rows it does not mention are unchecked, so typed row 5
        // goes and only rows 0 and 2 stay.
        QTest::newRow("only rows 1,0,1") << "EventCheckState=1,0,1\n" << typed << QList<int>{0, 2};
        QTest::newRow("empty row state") << "EventCheckState=\n" << typed << QList<int>{};
        // Pieces beyond the twelfth are ignored.
        QTest::newRow("fourteen pieces") << "EventCheckState=1,1,1,1,1,1,1,1,1,1,1,1,1,1\n" << typed
                                         << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        // " 1 " counts as checked and "2" and "x" do not; the line ends in "\r\n".
        QTest::newRow("odd pieces") << "EventCheckState= 1 ,2,x,1\r\n" << typed << QList<int>{0, 3};
        // Without a row line the typed check on row 5 stays.
        QTest::newRow("blanks dropped") << "SMTPServerName=  mail.example.org  \r\n" << QStringList{"mail.example.org", "26", "from@x", "to@x", "user", ""} << QList<int>{5};
        QTest::newRow("last sender wins") << "MailSender=a@x\nMailSender=b@x\n"
                                          << QStringList{"srv", "26", "b@x", "to@x", "user", ""} << QList<int>{5};
        // Keys are matched with their case and from the start of the line, so both lines are
        // ignored and "srv" stays.
        QTest::newRow("other case, leading blank") << "smtpservername=no\n SMTPServerName=no\n" << typed
                                                   << QList<int>{5};
        // The key only has to start the line; the value is what follows the "=".
        QTest::newRow("key with more letters") << "SMTPServerNameXYZ=yes\n"
                                               << QStringList{"yes", "26", "from@x", "to@x", "user", ""}
                                               << QList<int>{5};
        // A line without "=" sets the sender to the whole line.
        QTest::newRow("key without =") << "MailSender\n"
                                       << QStringList{"srv", "26", "MailSender", "to@x", "user", ""} << QList<int>{5};
        // An empty value empties the field rather than keeping what was typed.
        QTest::newRow("empty values") << "MailUsername=\nMailPwd=\n"
                                      << QStringList{"srv", "26", "from@x", "to@x", "", ""} << QList<int>{5};
        // A value without the leading "!" is read as the older Base64 form, and the field shows
        // the decoded text.
        QTest::newRow("older password") << "MailPwd=cGFzcw==\n"
                                        << QStringList{"srv", "26", "from@x", "to@x", "user", "pass"} << QList<int>{5};
        // The row expects the decoded text to stop at the zero byte.
        QTest::newRow("older password, zero byte") << "MayxOeq=DIHCI4I=\n"
                                                   << QStringList{"srv", "26", "from@x", "to@x", "user", "ab"}
                                                   << QList<int>{5};
        // A value of "=" signs only yields an empty password.
        QTest::newRow("older password, only =") << "MailPwd====\n"
                                                << QStringList{"srv", "26", "from@x", "to@x", "user", ""}
                                                << QList<int>{5};
    }
    // A profile read over typed values: what the file names changes, the rest stays.
    void reader()
    {
        QFETCH(QString, szText);
        QFETCH(QStringList, fields);
        QFETCH(QList<int>, rows);
        Ground ground;
        EmailPage page(nullptr);
        EmailPageTestPeer peer(page);
        peer.fill({"srv", "26", "from@x", "to@x", "user", "typed"});
        peer.check({5});
        QVERIFY(ground.dir.write(QStringLiteral("p.cfg"), szText.toUtf8()));
        // loadSettingsFromFile is called directly, so no file dialog takes part.
        QVERIFY(page.loadSettingsFromFile(ground.dir.path(QStringLiteral("p.cfg"))));
        if (!szText.contains(QStringLiteral("MailPwd")))
            fields[5] = QStringLiteral("typed");
        QCOMPARE(peer.values(), fields);
        QCOMPARE(peer.checkedRows(), rows);
        // Lets queued prompts arrive before checking that none came.
        QTest::qWait(0);
        QVERIFY(ground.prompts.boxes.isEmpty());
    }

    // A password stored with another key (another installation) loads as an empty field
    // with a notice, and the rest of the file still loads.
    void foreignPasswordLoadsEmpty()
    {
        Ground ground;
        QString szStored;
        QVERIFY(mailpassword::Protect(QStringLiteral("hidden"), szStored));
        QString szBack;
        QVERIFY(mailpassword::Reveal(szStored, szBack));
        QCOMPARE(szBack, QStringLiteral("hidden"));
        QTemporaryDir otherKey;
        // From here on another key file is in use; Protect with it makes that key, which the
        // stored value was not made with.
        mailpassword::setKeyFile(otherKey.filePath(QStringLiteral("other.key")));
        QString szOther;
        QVERIFY(mailpassword::Protect(QStringLiteral("x"), szOther));
        QVERIFY(ground.dir.write(kSettings, "SMTPServerName=mail.example.org\nMailPwd=" + szStored.toLatin1()
                                                + "\nMailUsername=u\n"));
        EmailPage page(nullptr);
        EmailPageTestPeer peer(page);
        // Port, sender and recipients stay empty because the file does not name them and the page
        // is new.
        QCOMPARE(peer.values(), (QStringList{"mail.example.org", "", "", "", "u", ""}));
        QTRY_COMPARE(ground.prompts.boxes.size(), 1);
        QCOMPARE(ground.prompts.boxes.first().icon, QMessageBox::Warning);
        QVERIFY(ground.prompts.boxes.first().szText.contains(QStringLiteral("password")));
        QCOMPARE(g_KirsaRaidAPI.mailInfo.strServer, QStringLiteral("mail.example.org"));
        QCOMPARE(g_KirsaRaidAPI.mailInfo.strPassword, QString());
        // A damaged key file is neither used nor replaced.
        QVERIFY(ground.dir.write(QStringLiteral("bad.key"), "short"));
        mailpassword::setKeyFile(ground.dir.path(QStringLiteral("bad.key")));
        QVERIFY(!mailpassword::Protect(QStringLiteral("x"), szOther));
        QCOMPARE(ground.dir.read(QStringLiteral("bad.key")), QByteArray("short"));
    }

    // A key file that others may read is made private before it is used; one that belongs
    // to another user is never used: the password is then neither written (in any form)
    // nor read, and the page says why.
    void keyFileOwnership_data()
    {
        QTest::addColumn<int>("nMode");
        QTest::addColumn<bool>("bForeign");
        QTest::newRow("own, readable by others") << 0644 << false;
        QTest::newRow("own, private") << 0600 << false;
        QTest::newRow("another user's") << 0644 << true;
    }
    void keyFileOwnership()
    {
        QFETCH(int, nMode);
        QFETCH(bool, bForeign);
        // Handing a file to another user needs root, so that row is skipped otherwise.
        if (bForeign && ::geteuid() != 0)
            QSKIP("giving the key file to another user needs root");
        Ground ground;
        QString szStored;
        QVERIFY(mailpassword::Protect(QStringLiteral("hidden"), szStored));
        // The key file exists now, made by the Protect call above.
        const QByteArray key = QFile::encodeName(mailpassword::keyFile());
        QCOMPARE(::chmod(key.constData(), mode_t(nMode)), 0);
        const uid_t nOwner = bForeign ? kOtherUser : ::geteuid();
        // A group of -1 leaves the file's group as it is.
        QCOMPARE(::chown(key.constData(), nOwner, gid_t(-1)), 0);
        QVERIFY(ground.dir.write(kSettings, "SMTPServerName=s\nMailPwd=" + szStored.toLatin1() + "\n"));

        EmailPage page(nullptr);
        EmailPageTestPeer peer(page);
        QCOMPARE(peer.password()->text(), bForeign ? QString() : QStringLiteral("hidden"));
        peer.fill(kFields);
        page.slotApplyMailSetting();
        QTRY_VERIFY(!ground.prompts.boxes.isEmpty());
        struct stat info {};
        QCOMPARE(::stat(key.constData(), &info), 0);
        QCOMPARE(info.st_uid, nOwner);
        if (!bForeign) {
            // The own key made with 0644 is private afterwards, and the password round-trips
            // through a new page.
            QCOMPARE(info.st_mode & 0777, 0600u);
            QCOMPARE(ground.prompts.boxes.size(), 1);
            QCOMPARE(ground.prompts.boxes.first().icon, QMessageBox::Information);
            EmailPage reloaded(nullptr);
            QCOMPARE(EmailPageTestPeer(reloaded).password()->text(), kFields.at(5));
            return;
        }
        // The stored password was not read, and the new one was not written.
        QTRY_COMPARE(ground.prompts.boxes.size(), 2);
        // The other user's key keeps its mode: it was left alone, not made private.
        QCOMPARE(info.st_mode & 0777, mode_t(nMode));
        QVERIFY2(ground.prompts.boxes.at(0).szText.startsWith(QStringLiteral("The stored password could not be read: "))
                     && ground.prompts.boxes.at(0).szText.contains(QStringLiteral("belongs to another user")),
                 qPrintable(ground.prompts.boxes.at(0).szText));
        QVERIFY2(ground.prompts.boxes.at(1).szText.startsWith(
                     QStringLiteral("Fail to write the profile!\n\nThe mail password cannot be protected: "))
                     && ground.prompts.boxes.at(1).szText.contains(QStringLiteral("belongs to another user")),
                 qPrintable(ground.prompts.boxes.at(1).szText));
        // The settings file still holds the old protected value byte for byte.
        QCOMPARE(ground.dir.read(kSettings), "SMTPServerName=s\nMailPwd=" + szStored.toLatin1() + "\n");
        // The service still holds the typed password for this run, though the file could not be
        // written.
        QCOMPARE(g_KirsaRaidAPI.mailInfo.strPassword, kFields.at(5));
    }

    // An older plain value is read, and the next save writes the encrypted form.
    void olderPasswordIsRewritten()
    {
        Ground ground;
        // The MailPwd value has no "!", so it is read in the older form.
        QVERIFY(ground.dir.write(kSettings, "SMTPServerName=s\nSMTPServerPort=25\nMailSender=a@x\nMailRecipients=b@x\n"
                                            "MailPwd=b2xkIHBhc3M=\n"));
        EmailPage page(nullptr);
        EmailPageTestPeer peer(page);
        QCOMPARE(peer.password()->text(), QStringLiteral("old pass"));
        page.slotApplyMailSetting();
        QTRY_COMPARE(ground.prompts.boxes.size(), 1);
        const QByteArray content = ground.dir.read(kSettings);
        QVERIFY(!content.contains("b2xkIHBhc3M="));
        QVERIFY(content.contains("\nMailPwd=!"));
        // An older file readable by others becomes the user's own.
        QCOMPARE(QFile::permissions(ground.dir.path(kSettings)) & 0x0077, QFileDevice::Permissions());
    }

    // A settings file that cannot be written: the settings hold for this run, and no
    // success is claimed.
    void applyWithUnwritableFile()
    {
        Ground ground;
        EmailPage page(nullptr);
        EmailPageTestPeer peer(page);
        // A folder in place of the settings file makes the write fail.
        QVERIFY(QDir().mkdir(ground.dir.path(kSettings)));
        peer.fill(kFields);
        peer.check({7});
        page.slotApplyMailSetting();
        QTRY_COMPARE(ground.prompts.boxes.size(), 1);
        QCOMPARE(ground.prompts.boxes.first().icon, QMessageBox::Warning);
        QVERIFY(ground.prompts.boxes.first().szText.startsWith(QStringLiteral("Fail to write the profile!")));
        QVERIFY(ground.prompts.boxes.first().szText.contains(QStringLiteral("until the program ends")));
        // Lets any further queued box arrive; exactly one must remain.
        QTest::qWait(0);
        QCOMPARE(ground.prompts.boxes.size(), 1);
        // The service got the settings even though the file was not written.
        QCOMPARE(g_KirsaRaidAPI.mailInfo.strServer, kFields.at(0));
        QCOMPARE(ServiceFlags(), QList<int>{7});
    }

    // ".cfg" is added unless the name ends in it; the question about replacing names the
    // file actually written.
    void profileNames()
    {
        Ground ground;
        EmailPage page(nullptr);
        EmailPageTestPeer peer(page);
        peer.fill(kFields);
        const std::pair<QString, QString> names[] = {
            {QStringLiteral("first"), QStringLiteral("first.cfg")},
            {QStringLiteral("second.cfg"), QStringLiteral("second.cfg")},
            {QStringLiteral("third.CFG"), QStringLiteral("third.CFG.cfg")},
        };
        for (const auto &[szChosen, szWritten] : names) {
            ground.prompts.szFile = ground.dir.path(szChosen);
            page.slotSaveProfile();
            QTRY_VERIFY(QFile::exists(ground.dir.path(szWritten)));
            QCOMPARE(QFile::permissions(ground.dir.path(szWritten)) & 0x0077, QFileDevice::Permissions());
        }
        // The dialog itself does not ask about replacing; the page asks, as tested below.
        QVERIFY(!ground.prompts.requests.first().bConfirmOverwrite);
        QCOMPARE(ground.prompts.requests.first().szFilter, QStringLiteral("Profile (*.cfg)"));
        // New names raise no question, and saving a profile leaves the settings file alone.
        QVERIFY(ground.prompts.boxes.isEmpty());
        QVERIFY(!QFile::exists(ground.dir.path(kSettings)));

        // "first" again: the question names "first.cfg"; No keeps it, Yes replaces it.
        QVERIFY(ground.dir.write(QStringLiteral("first.cfg"), "kept\n"));
        ground.prompts.szFile = ground.dir.path(QStringLiteral("first"));
        ground.prompts.answer = QMessageBox::No;
        page.slotSaveProfile();
        QTRY_COMPARE(ground.prompts.boxes.size(), 1);
        QVERIFY2(ground.prompts.boxes.first().szText.contains(QStringLiteral("\"first.cfg\"")),
                 qPrintable(ground.prompts.boxes.first().szText));
        // No is the default button, so pressing Enter keeps the file.
        QCOMPARE(ground.prompts.boxes.first().defaultButton, QMessageBox::No);
        QTest::qWait(0);
        QCOMPARE(ground.dir.read(QStringLiteral("first.cfg")), QByteArray("kept\n"));
        ground.prompts.answer = QMessageBox::Yes;
        page.slotSaveProfile();
        QTRY_VERIFY(ground.dir.read(QStringLiteral("first.cfg")).startsWith("SMTPServerName="));

        // Loading a profile changes the page only, not the service.
        EmailPage other(nullptr);
        EmailPageTestPeer otherPeer(other);
        ground.prompts.szFile = ground.dir.path(QStringLiteral("second.cfg"));
        other.slotLoadProfile();
        QTRY_COMPARE(otherPeer.values().first(), kFields.first().trimmed());
        QCOMPARE(g_KirsaRaidAPI.mailInfo.strServer, QString());
    }

    // A binary or huge profile is refused before it is read; the page stays as it was.
    void badProfilesAreRefused()
    {
        Ground ground;
        EmailPage page(nullptr);
        EmailPageTestPeer peer(page);
        peer.fill(kFields);
        // Seventeen bytes of text and three control bytes, two of them zero, make the 20 bytes
        // written.
        QVERIFY(ground.dir.write(QStringLiteral("binary.cfg"), QByteArray("SMTPServerName=x\n\0\1\2", 20)));
        // Four MiB of filler after a valid line; the size alone refuses it.
        QVERIFY(ground.dir.write(QStringLiteral("huge.cfg"), "SMTPServerName=y\n" + QByteArray(4 * 1024 * 1024, 'a')));
        for (const QString &szName : {QStringLiteral("binary.cfg"), QStringLiteral("huge.cfg"), QStringLiteral("missing.cfg")}) {
            const qsizetype nBefore = ground.prompts.boxes.size();
            QVERIFY(!page.loadSettingsFromFile(ground.dir.path(szName)));
            QTRY_COMPARE(ground.prompts.boxes.size(), nBefore + 1);
            QCOMPARE(ground.prompts.boxes.last().szText, QStringLiteral("Fail to open the profile!"));
            // The page keeps every typed value in all three cases, the missing file included.
            QCOMPARE(peer.values(), kFields);
        }
    }

    void cancel()
    {
        Ground ground;
        EmailPage page(nullptr);
        EmailPageTestPeer peer(page);
        peer.fill(kFields);
        peer.check({1, 4});
        page.slotCancelMailSetting();
        // With no settings file, Cancel empties every field and unchecks every row.
        QCOMPARE(peer.values(), (QStringList{"", "", "", "", "", ""}));
        QCOMPARE(peer.checkedRows(), QList<int>{});

        // With a file that lacks the sender line, the typed sender stays.
        QVERIFY(ground.dir.write(kSettings, "SMTPServerName=file.example\nSMTPServerPort=587\nMailRecipients=r@x\n"
                                            "MailUsername=\nMailPwd=\nEventCheckState=0,0,1\n"));
        peer.fill(kFields);
        page.slotCancelMailSetting();
        // Values in the file replace the typed ones, including the empty user name and password;
        // the missing sender line leaves the typed sender.
        QCOMPARE(peer.values(), (QStringList{"file.example", "587", kFields.at(2), "r@x", "", ""}));
        QCOMPARE(peer.checkedRows(), QList<int>{2});
        // Cancel reloads the page only; the service stays empty.
        QCOMPARE(g_KirsaRaidAPI.mailInfo.strServer, QString());
    }

    // Select all and clear all reach the service only with Apply; with only the first
    // row applied, a member lost from a RAID that breaks is mailed.
    void rowsReachTheService()
    {
        Ground ground;
        EmailPage page(nullptr);
        EmailPageTestPeer peer(page);
        peer.fill(kFields);
        page.slotSelectAll();
        // Select all changes the page only until Apply.
        QCOMPARE(ServiceFlags(), QList<int>{});
        page.slotApplyMailSetting();
        QCOMPARE(ServiceFlags(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
        page.slotClearAll();
        page.slotApplyMailSetting();
        QCOMPARE(ServiceFlags(), QList<int>{});

        peer.check({0});
        page.slotApplyMailSetting();
        QCOMPARE(ServiceFlags(), QList<int>{0});
        // make_unique of an array value-initialises it, so both controller tables start zeroed.
        const auto current = std::make_unique<KV900_CONTROLLER_INFO[]>(KV900_MAX_CONTROLLERS);
        const auto previous = std::make_unique<KV900_CONTROLLER_INFO[]>(KV900_MAX_CONTROLLERS);
        EventMessage broken;
        // With only row 0 applied, a member lost from a broken RAID is mailed and an unplugged
        // disk is not.
        QVERIFY(BuildEventMessage(EV_MEMBER_OUT_BROKEN, 0, 0, 1, current.get(), previous.get(), HW_MONITOR_INFO{},
                                  broken));
        QVERIFY(IsEventMailed(broken, g_KirsaRaidAPI.mailInfo.eventFlag));
        EventMessage unplugged;
        QVERIFY(BuildEventMessage(EV_DISK_UNPLUGGED, 0, 0, 1, current.get(), previous.get(), HW_MONITOR_INFO{},
                                  unplugged));
        QVERIFY(!IsEventMailed(unplugged, g_KirsaRaidAPI.mailInfo.eventFlag));
    }

    // The test mail over STARTTLS with a login, checked at the server.
    void testMailDelivered()
    {
        // A copy of the saved configuration with the test certificate added; cleanup() puts the
        // saved one back.
        QSslConfiguration ssl = originalSsl;
        ssl.addCaCertificates(certDir.filePath(QStringLiteral("cert.pem")));
        QSslConfiguration::setDefaultConfiguration(ssl);
        mailtest::MailServer server;
        // The server accepts only the login with this user name and the password from kFields.
        QVERIFY2(server.start(QStringLiteral("starttls"), certDir.path(), QStringLiteral("mailer:s\u00e9cret pass")),
                 qPrintable(server.error()));
        Ground ground;
        EmailPage page(nullptr);
        EmailPageTestPeer peer(page);
        // The fields with blanks from kFields go in as they are; the page sends the mail with
        // them.
        peer.fill({QStringLiteral("127.0.0.1"), QString::number(server.nPort), kFields.at(2), kFields.at(3),
                   kFields.at(4), kFields.at(5)});
        page.slotSendMailTest();
        // The mail is sent in the background, so the box is awaited for up to 30 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(ground.prompts.boxes.size(), 1, 30000);
        QCOMPARE(ground.prompts.boxes.first().icon, QMessageBox::Information);
        QCOMPARE(ground.prompts.boxes.first().szText,
                 QStringLiteral("It has sent a test mail to the specified recipient(s) already."));
        QCOMPARE(server.deliveredCount(), 1);
        const QByteArray message = server.message(1);
        QVERIFY(message.contains("\r\nContent-Type: text/plain; charset=UTF-8\r\n"));
        QVERIFY(message.contains("\r\n\r\nTesting:\r\nSend a mail to test if the specified recipient(s) receive the "
                                 "notification mail properly or not.\r\n"));
        QCOMPARE(server.envelope(1).value(QLatin1String("login")).toString(), QStringLiteral("mailer"));
        // Nothing was applied or saved.
        QCOMPARE(g_KirsaRaidAPI.mailInfo.strServer, QString());
        QVERIFY(!QFile::exists(ground.dir.path(kSettings)));
    }

    // Recipients refused with 550 are named, each with the server's whole reply, in a box
    // that says the mail was sent; a message refused after DATA is reported as not sent.
    void testMailRefused_data()
    {
        QTest::addColumn<QStringList>("szRefused");
        QTest::addColumn<bool>("bRefuseMessage");
        QTest::addColumn<QString>("szText");
        QTest::addColumn<int>("nDelivered");
        const QString szBad = QStringLiteral("bad@example.net");
        QTest::newRow("one recipient refused")
            << QStringList{szBad} << false
            << "The test mail was sent, but the SMTP server refused these recipient(s):\n\n"
               "bad@example.net (550 5.1.1 <bad@example.net>: Recipient address rejected)"
            << 1;
        // Six long addresses, each with its reply, make a box of many long lines.
        QStringList szLong;
        QString szLongText = QStringLiteral("The test mail was sent, but the SMTP server refused these recipient(s):\n");
        for (int n = 0; n < 6; ++n) {
            szLong << QStringLiteral("night-shift-operator-with-a-long-mailbox-name-%1@operations.example.net").arg(n);
            szLongText += QStringLiteral("\n%1 (550 5.1.1 <%1>: Recipient address rejected)").arg(szLong.last());
        }
        QTest::newRow("six long recipients refused") << szLong << false << szLongText << 1;
        // With the message refused after DATA, the refused recipients are not listed and nothing
        // is delivered.
        QTest::newRow("message refused") << QStringList{szBad} << true
                                         << "The test mail could not be sent:\n\nUnexpected reply from SMTP "
                                            "server:\n\n554 5.7.1 Message refused"
                                         << 0;
    }
    void testMailRefused()
    {
        QFETCH(QStringList, szRefused);
        QFETCH(bool, bRefuseMessage);
        QFETCH(QString, szText);
        QFETCH(int, nDelivered);
        mailtest::MailServer server;
        server.szRefusedRecipients = szRefused;
        server.bRefuseMessage = bRefuseMessage;
        QVERIFY2(server.start(), qPrintable(server.error()));
        Ground ground;
        EmailPage page(nullptr);
        EmailPageTestPeer peer(page);
        // One accepted recipient comes first, then the refused ones, all joined with ";".
        peer.fill({QStringLiteral("127.0.0.1"), QString::number(server.nPort), kFields.at(2),
                   QStringLiteral("good@example.net;") + szRefused.join(QLatin1Char(';'))});
        page.slotSendMailTest();
        QTRY_COMPARE_WITH_TIMEOUT(ground.prompts.boxes.size(), 1, 30000);
        QCOMPARE(ground.prompts.boxes.first().icon, QMessageBox::Warning);
        QCOMPARE(ground.prompts.boxes.first().szText, szText);
        QCOMPARE(server.deliveredCount(), nDelivered);
        // Only the accepted recipient is in the envelope of the delivered mail.
        if (nDelivered)
            QCOMPARE(server.envelope(1).value(QLatin1String("rcpt_tos")).toArray(),
                     QJsonArray{QStringLiteral("good@example.net")});
    }

    // Against a closed port the page says so, with the reason; an outcome that arrives
    // after the page has gone touches nothing.
    void testMailFails()
    {
        // The probe takes a free port and gives it back at the end of the block, so nothing
        // listens on it afterwards.
        quint16 nClosedPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            nClosedPort = probe.serverPort();
        }
        Ground ground;
        auto page = std::make_unique<EmailPage>(nullptr);
        EmailPageTestPeer peer(*page);
        peer.fill({QStringLiteral("127.0.0.1"), QString::number(nClosedPort), kFields.at(2), kFields.at(3)});
        page->slotSendMailTest();
        QTRY_COMPARE_WITH_TIMEOUT(ground.prompts.boxes.size(), 1, 30000);
        QCOMPARE(ground.prompts.boxes.first().icon, QMessageBox::Warning);
        QVERIFY2(ground.prompts.boxes.first().szText.startsWith(QStringLiteral("The test mail could not be sent:\n\n")),
                 qPrintable(ground.prompts.boxes.first().szText));
        // The fixed prefix is 34 characters, so more than 36 means a reason of at least three
        // characters follows it.
        QVERIFY(ground.prompts.boxes.first().szText.size() > 36);

        // Counts mail clients that have ended, so the test can wait for the second send to finish.
        eventmail::MailClientWatch clients;
        page->slotSendMailTest();
        // The page is destroyed while the second send is still running; its outcome must raise no
        // box.
        page.reset();
        QTRY_COMPARE_WITH_TIMEOUT(clients.nEnded, 1, 30000);
        QTest::qWait(0);
        QCOMPARE(ground.prompts.boxes.size(), 1);
    }

private:
    QTemporaryDir certDir;
    QSslConfiguration originalSsl;
};

// QTEST_MAIN builds a full QApplication, which the page widgets and the prompts need.
QTEST_MAIN(TestEmailPage)
#include "test_emailpage.moc"
