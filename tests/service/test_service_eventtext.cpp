// Event message texts: the translated and the English text from one record.
#include "service/KirsaRaidAPI.h"

#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Marks every text looked up in the service's context, so that a test can tell the
// translated text from the English one.
class MarkingTranslator : public QTranslator {
public:
    // Reporting itself as not empty makes QCoreApplication ask this translator.
    bool isEmpty() const override { return false; }
    // For other contexts it returns an empty string, so Qt falls back to the source text. In the
    // service's context it wraps the source text in angle brackets.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "CKirsaRaidAPI") != 0)
            return QString();
        return QStringLiteral("<%1>").arg(QString::fromLatin1(sourceText));
    }
};

// Controller 3 and disk 4 appear as "Controller 4" and "Disk 5" in the expected texts, so the
// messages count from one.
EVENTLOG_DATA Event(int nCode, const QString &strRaid = QStringLiteral("NULL"))
{
    EVENTLOG_DATA event;
    event.nCode = nCode;
    event.nController = 3;
    event.strController = QStringLiteral("20481");
    event.nDisk = 4;
    event.strDisk = QStringLiteral("ST4000 Z1X2");
    event.strRaid = strRaid;
    return event;
}

} // namespace

class TestServiceEventText : public QObject {
    Q_OBJECT

    std::unique_ptr<CKirsaRaidAPI> api = std::make_unique<CKirsaRaidAPI>();

    // Both outputs start as "stale". The empty results in eventsWithoutText therefore show that
    // the method clears them for codes that have no text.
    QPair<QString, QString> texts(const EVENTLOG_DATA &event)
    {
        QString translated = QStringLiteral("stale");
        QString english = QStringLiteral("stale");
        api->TranslateEventMessage(&event, translated, english);
        return {translated, english};
    }

private slots:
    void eventsWithoutText_data()
    {
        QTest::addColumn<int>("code");
        // Codes with no message, including values below and above the known range.
        for (int code : {0, 13, 15, 16, 20, 23, 24, 30, -1, 1000})
            QTest::newRow(qPrintable(QString::number(code))) << code;
    }

    void eventsWithoutText()
    {
        QFETCH(int, code);
        const auto result = texts(Event(code, QStringLiteral("Vault")));
        QVERIFY(result.first.isEmpty());
        QVERIFY(result.second.isEmpty());
    }

    void englishTexts_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("raid");
        QTest::addColumn<QString>("text");
        // The header for events that name a disk. Events about a RAID or controller alone carry
        // only "[Controller 4: 20481]".
        const QString head = QStringLiteral("[Controller 4: 20481, Disk 5: ST4000 Z1X2]\n");
        // In these texts two spaces separate the RAID name from "is".
        QTest::newRow("member in degraded RAID")
            << 8 << "Vault" << head + "A member disk is plugged in.\nVault  is in DEGRADED state.";
        QTest::newRow("member out, suspended")
            << 7 << "Vault" << head + "A member disk is unplugged.\nVault  is in BROKEN state.\nThe rebuilding process is suspended.";
        QTest::newRow("rebuild done") << 4 << "Vault" << "[Controller 4: 20481]\nVault  has been rebuilt successfully.";
        QTest::newRow("RAID deleted") << 22 << "Vault" << "[Controller 4: 20481]\nVault  is deleted.";
        QTest::newRow("disk plugged") << 17 << "NULL" << head + "The disk is plugged in.";
        // Unlike the event log, the message keeps "NULL" as the RAID name.
        QTest::newRow("missing RAID text") << 21 << "NULL" << "[Controller 4: 20481]\nNULL  is created.";
        QTest::newRow("voltage") << 25 << "+5V: 4650 mV, +12V: 11020 mV"
                                 << "[Controller 4: 20481]\nThe voltage is abnormal. (+5V: 4650 mV, +12V: 11020 mV)";
        // Codes 1 and 2 have no header line.
        QTest::newRow("controller events stay English") << 1 << "NULL" << "Plug in a new RAID controller.";
        QTest::newRow("controller unplugged") << 2 << "NULL" << "Unplug the existing RAID controller.";
        // Codes 28 and 29 carry their detail in strRaid and have no header.
        QTest::newRow("notification mail failed")
            << 28 << "Connection refused" << "The notification mail could not be sent: Connection refused";
        QTest::newRow("notification mail partly refused")
            << 29 << "b@example.net (550 no such user)"
            << "The notification mail was sent, but the SMTP server refused these recipient(s): b@example.net (550 no "
               "such user)";
        // Names that look like placeholders are inserted as typed. Inserted text is not searched
        // again for further arguments.
        QTest::newRow("names with placeholders stay as typed")
            << 9 << "R%1%2" << head + "A member disk is unplugged.\nR%1%2  is in DEGRADED state.";
    }

    void englishTexts()
    {
        QFETCH(int, code);
        QFETCH(QString, raid);
        QFETCH(QString, text);
        EVENTLOG_DATA event = Event(code, raid);
        // For code 9 the disk text holds a placeholder too. The expected text is built by swapping
        // it into the header in place of the usual disk name.
        if (code == 9)
            event.strDisk = QStringLiteral("%9 disk");
        const auto result = texts(event);
        const QString expected = code == 9 ? QString(text).replace(QStringLiteral("ST4000 Z1X2"), QStringLiteral("%9 disk"))
                                           : text;
        QCOMPARE(result.second, expected);
        // With no translator installed, the translated text equals the English text.
        QCOMPARE(result.first, expected); // no catalogue: both are English
    }

    // For code 19, strRaid holds a decimal error word, and each set bit from 0 to 13 adds one
    // line. For example "5" sets bits 0 and 2.
    void diskErrorLines_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("lines"); // empty: no text at all
        QTest::newRow("bits 0 and 2") << "5"
                                      << QStringList{"Access Disk Signature Error", "PIO Read Error"};
        QTest::newRow("bit 13") << "8192" << QStringList{"Access Page 1 RAID Info Sector Error"};
        // 49152 sets only bits 14 and 15, which have no line. The header and the intro line still
        // appear, with no error lines after them.
        QTest::newRow("only bits 14 and 15") << "49152" << QStringList{};
        QTest::newRow("zero") << "0" << QStringList{};
        // A word that is not a number, zero, or a value past 16 bits gives no text at all.
        QTest::newRow("no word") << "NULL" << QStringList{};
        QTest::newRow("past 16 bits") << "65536" << QStringList{};
    }

    void diskErrorLines()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, lines);
        const auto result = texts(Event(19, word));
        // Only the 49152 row has a header but no error lines. The other rows without lines expect
        // both outputs to be empty.
        const bool bHeadOnly = word == QLatin1String("49152");
        if (lines.isEmpty() && !bHeadOnly) {
            QVERIFY(result.first.isEmpty());
            QVERIFY(result.second.isEmpty());
            return;
        }
        QStringList expected{QStringLiteral("[Controller 4: 20481, Disk 5: ST4000 Z1X2]"),
                             QStringLiteral("This disk has the following error(s):")};
        expected += lines;
        // Splitting on newlines checks the order: header, intro, then one line per set bit from
        // the lowest bit up.
        QCOMPARE(result.second.split(QLatin1Char('\n')), expected);
        QCOMPARE(result.first, result.second);
    }

    void translatedAndEnglishComeFromTheSamePieces()
    {
        MarkingTranslator translator;
        // Installed only for these three calls and removed before the comparisons, so no later
        // test sees it.
        QCoreApplication::installTranslator(&translator);
        const auto sensor = texts(Event(27, QStringLiteral("71 C")));
        // The word "2" sets bit 1 only, which gives "Initialize RAID Info Sector Error".
        const auto error = texts(Event(19, QStringLiteral("2")));
        const auto plugged = texts(Event(1));
        QCoreApplication::removeTranslator(&translator);

        QCOMPARE(sensor.second, QStringLiteral("[Controller 4: 20481]\nThe temperature is abnormal. (71 C)"));
        // Only the looked-up pieces are marked: the words Controller and Disk and the message.
        // Numbers, ids and the sensor detail are inserted unchanged.
        QCOMPARE(sensor.first, QStringLiteral("[<Controller> 4: 20481]\n<The temperature is abnormal.> (71 C)"));
        QCOMPARE(error.first,
                 QStringLiteral("[<Controller> 4: 20481, <Disk> 5: ST4000 Z1X2]\n"
                                "<This disk has the following error(s):>\n<Initialize RAID Info Sector Error>"));
        // The English text has no marks, so it is built from untranslated pieces.
        QCOMPARE(error.second.count(QLatin1Char('<')), 0);
        // The controller message stays English even with a translator installed.
        QCOMPARE(plugged.first, QStringLiteral("Plug in a new RAID controller."));
        QCOMPARE(plugged.second, plugged.first);
    }
};

QTEST_GUILESS_MAIN(TestServiceEventText)
#include "test_service_eventtext.moc"
