// The shared vocabulary: password alphabet, chart colours, table lookups with their range
// checks, and translation in each table's own context.
#include "service/KirsaRaidAPIDef.h"

#include <QTranslator>
#include <QtTest>

namespace {

// Answers every lookup of one context with a marked text, so that a test sees which
// context a reader asked.
class ContextTranslator : public QTranslator {
public:
    // Keeps the pointer, not a copy, so the context string must outlive the translator. String
    // literals do.
    explicit ContextTranslator(const char *context) : m_context(context) {}
    bool isEmpty() const override { return false; }
    // Other contexts get an empty string, which falls back to the source text.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, m_context) != 0)
            return QString();
        return QStringLiteral("<%1>").arg(QString::fromLatin1(sourceText));
    }

private:
    const char *m_context;
};

} // namespace

class TestServiceTables : public QObject {
    Q_OBJECT

private slots:
    void passwordAlphabetIsEveryPrintableNonBlankCharacterOnceInItsOrder()
    {
        // 94 is the number of characters from 0x21 to 0x7E. With the loop proving each appears
        // once, the alphabet holds every one of them exactly once.
        QCOMPARE(szKirsaPassword.size(), 94);
        QVERIFY(!szKirsaPassword.contains(QLatin1Char(' ')));
        for (char c = 0x21; c <= 0x7E; ++c)
            QVERIFY2(szKirsaPassword.count(QLatin1Char(c)) == 1, qPrintable(QString(QLatin1Char(c))));
        // Digits, then capitals, then small letters make the first 62 characters; the symbols
        // follow in the fixed order checked next.
        QVERIFY(szKirsaPassword.startsWith(QLatin1String("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")));
        QCOMPARE(szKirsaPassword.mid(62), QString::fromLatin1("`-=[]\\;',./~!@#$%^&*()_+{}|:\"<>?"));
    }

    void chartColoursFollowTheRaidSlotAndMarkUnknownAreasSlateGray()
    {
        // Entries 0 to 4 are the colours of the RAID slots; entry 5 is slategray.
        const char *names[6] = {"orange", "lightpink", "mediumslateblue", "lightskyblue", "orchid", "slategray"};
        for (int i = 0; i < 6; ++i) {
            QVERIFY(st_chartColor[i].isValid());
            QCOMPARE(st_chartColor[i], QColor(QString::fromLatin1(names[i])));
        }
        // The not-found index picks slategray, which is #708090.
        QCOMPARE(st_chartColor[KV900_CHART_COLOR_NOT_FOUND].name(), QStringLiteral("#708090"));
    }

    // The rows mark each table's end: levels reach index 7 and event types index 2. Any index past
    // the end, or negative, gives an empty text.
    void tableIndexesOutsideTheTableGiveNoText_data()
    {
        // long long, so negative and large device values reach the lookup unchanged.
        QTest::addColumn<long long>("index");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("type");
        QTest::newRow("first") << 0LL << "RAID 0" << "Broken" << "Info";
        QTest::newRow("last of state and type") << 2LL << "LARGE" << "Rebuilding" << "Error";
        QTest::newRow("past type") << 3LL << "RAID 3" << "Normal" << "";
        QTest::newRow("last level") << 7LL << "DELETE ALL RAID" << "" << "";
        QTest::newRow("past level") << 8LL << "" << "" << "";
        QTest::newRow("device garbage") << 255LL << "" << "" << "";
        QTest::newRow("negative") << -1LL << "" << "" << "";
    }

    void tableIndexesOutsideTheTableGiveNoText()
    {
        QFETCH(long long, index);
        QFETCH(QString, level);
        QFETCH(QString, state);
        QFETCH(QString, type);
        QCOMPARE(QString::fromLatin1(KirsaTableText(st_szRaidLevel, index)), level);
        QCOMPARE(QString::fromLatin1(KirsaTableText(st_szRaidState, index)), state);
        // KirsaTableTr looks the entry up in the named context and returns an empty QString when
        // the index is out of range.
        QCOMPARE(KirsaTableTr("CKirsaRaidAPI", st_szEventType, index), type);
    }

    void mailClassesAndEventPiecesAreDistinctTexts()
    {
        // The mail class and the event message differ only by the final period, so they are
        // separate entries.
        QCOMPARE(QString::fromLatin1(st_szWarningEvent[1]), QStringLiteral("The temperature is abnormal"));
        QCOMPARE(QString::fromLatin1(st_szEventMsg[15]), QStringLiteral("The temperature is abnormal."));
        // The twelve mail classes in list order, as the e-mail page numbers its flags.
        QStringList classes;
        // The error, warning and info lists, joined in that order, give the twelve classes that
        // the MAIL_ constants index.
        for (const char *s : st_szErrorEvent)
            classes << QString::fromLatin1(s);
        for (const char *s : st_szWarningEvent)
            classes << QString::fromLatin1(s);
        for (const char *s : st_szInfoEvent)
            classes << QString::fromLatin1(s);
        QCOMPARE(classes.size(), int(MAIL_EVENT_COUNT));
        QCOMPARE(classes[MAIL_TEMPERATURE], QStringLiteral("The temperature is abnormal"));
        QCOMPARE(classes[MAIL_RAID_CREATED], QStringLiteral("A new RAID is created"));
        QCOMPARE(classes[MAIL_DISK_UNPLUGGED], QStringLiteral("Disk unplugged"));
    }

    void entriesKeepTheirIndexes()
    {
        QCOMPARE(QString::fromLatin1(st_szCommonText[0]), QStringLiteral("Disk"));
        QCOMPARE(QString::fromLatin1(st_szCommonText[1]), QStringLiteral("Controller"));
        QCOMPARE(QString::fromLatin1(st_szCommonText[8]), QStringLiteral("RAID and Disk Information"));
        QCOMPARE(QString::fromLatin1(st_szCommonText[25]), QStringLiteral("Target"));
        QCOMPARE(QString::fromLatin1(st_szCommonText[27]), QStringLiteral("RAID Settings"));
        QCOMPARE(QString::fromLatin1(st_DiskError[14]), QStringLiteral("Access Page 1 RAID Info Sector Error"));
        // The SMART id and name tables share an index: entry 9 pairs id 194 with "Temperature".
        QCOMPARE(int(st_SMARTAttributeID[9]), 194);
        QCOMPARE(QString::fromLatin1(st_SMARTAttributeName[9]), QStringLiteral("Temperature"));
        // Ids are unique so that an attribute has one name; id 2 has none.
        for (int i = 0; i < 16; ++i) {
            QVERIFY(st_SMARTAttributeID[i] != 2);
            for (int j = i + 1; j < 16; ++j)
                QVERIFY(st_SMARTAttributeID[i] != st_SMARTAttributeID[j]);
        }
    }

    void withoutCatalogueEveryTranslatedEntryIsTheEnglishOne()
    {
        // With no translator installed, every index checked returns its English entry.
        for (int i = 0; i < 16; ++i)
            QCOMPARE(KirsaTableTr("CKirsaRaidAPI", st_szEventMsg, i), QString::fromLatin1(st_szEventMsg[i]));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(KirsaTableTr("CKirsaRaidAPI", st_szRaidState, i), QString::fromLatin1(st_szRaidState[i]));
    }

    void entriesAreTranslatedInTheContextTheyWereMarkedIn()
    {
        ContextTranslator translator("CKirsaRaidAPI");
        QCoreApplication::installTranslator(&translator);
        // Entry 6 of the level table is "RAID 10".
        QCOMPARE(KirsaTableTr("CKirsaRaidAPI", st_szRaidLevel, 6), QStringLiteral("<RAID 10>"));
        // The translator answers only "CKirsaRaidAPI", so the "EmailPage" lookup comes back
        // unmarked. This shows that the context given is the one used.
        QCOMPARE(KirsaTableTr("EmailPage", st_szInfoEvent, 0), QStringLiteral("Disk Inserted"));
        QCoreApplication::removeTranslator(&translator);
    }
};

// Supplies a main() that runs the test without a GUI application object.
QTEST_GUILESS_MAIN(TestServiceTables)
#include "test_service_tables.moc"
