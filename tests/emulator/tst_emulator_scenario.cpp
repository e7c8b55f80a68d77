// Scenario parsing and the partition-table templates of the emulated volumes.
#include <QtTest>

#include <QProcess>
#include <QTemporaryDir>

#include "EmulatorTestKit.h"
#include "emulator/EmulatorClock.h"
#include "emulator/InProcessEmulator.h"
#include "emulator/Scenario.h"

using namespace emutest;

namespace {

QString volumeJson(const QString &szTemplate, int nFirstLba)
{
    return QString(R"({"enclosures": [{"volumes": [{"node": 4, "sizeMiB": 8, "template": "%1", "firstLba": %2}]}]})")
        .arg(szTemplate)
        .arg(nFirstLba);
}

// Writes a volume's stored sectors into a sparse image file of the volume's size.
bool writeImage(const emulator::Volume &volume, const QString &szPath)
{
    QFile file(szPath);
    // The file is first sized to the whole volume, so sectors that are never written stay as holes
    // that read back as zeros.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(static_cast<qint64>(volume.sizeBytes())))
        return false;
    // Walks every sector of the layout but writes only those holding data, which keeps the image
    // sparse.
    for (uint64_t s = 0; s < volume.layout().nSectors; ++s) {
        const Sector sector = volume.sector(s);
        // An all-zero sector is skipped because the resized file already reads as zeros there.
        if (sector == Sector{})
            continue;
        // s is 64-bit, so s * 512 cannot wrap before the cast even on volumes past 4 GiB.
        file.seek(static_cast<qint64>(s * 512));
        file.write(reinterpret_cast<const char *>(sector.data()), 512);
    }
    return true;
}

} // namespace

// Each slot pair is a Qt data-driven test: the _data slot adds rows and the slot of the same name
// runs once per row through QFETCH.
class TestEmulatorScenario : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a sample scenario with the number of enclosures it must give; even the empty
    // sample yields one enclosure.
    void sampleScenariosLoad_data()
    {
        QTest::addColumn<QString>("szFile");
        QTest::addColumn<int>("nEnclosures");
        QTest::newRow("empty") << "empty.json" << 1;
        QTest::newRow("raid5") << "raid5.json" << 1;
        QTest::newRow("two") << "two-enclosures.json" << 2;
        QTest::newRow("four") << "four-enclosures.json" << 4;
    }
    void sampleScenariosLoad()
    {
        QFETCH(QString, szFile);
        QFETCH(int, nEnclosures);
        const emulator::Scenario scenario = emulator::parseScenario(loadScenario(szFile.toUtf8().constData()));
        QCOMPARE(static_cast<int>(scenario.enclosures.size()), nEnclosures);
    }

    // Each expected message only has to be contained in the error text, and most of them begin
    // with the path of the offending field, such as enclosures[0].volumes[1].node.
    void rejectsBadScenarios_data()
    {
        QTest::addColumn<QString>("szJson");
        QTest::addColumn<QString>("szMessage");
        QTest::newRow("not JSON") << "{\"enclosures\": [" << "not valid JSON";
        QTest::newRow("node twice") << R"({"enclosures": [{"volumes": [{"node": 2}, {"node": 2}]}]})"
                                    << "enclosures[0].volumes[1].node: node 2 is used twice";
        QTest::newRow("node out of range") << R"({"plainDisks": [{"node": 16}]})" << "plainDisks[0].node";
        // The check for a member on an empty port must fire both with and without an explicit
        // size.
        QTest::newRow("member without disk")
            << R"({"enclosures": [{"disks": [{"port": 0}], "raids": [{"level": 1, "members": [{"port": 0}, {"port": 4, "size": 9}]}]}]})"
            << "enclosures[0].raids[0].members[1].port: port 4 holds no disk";
        QTest::newRow("member without disk, no size")
            << R"({"enclosures": [{"disks": [{"port": 0}], "raids": [{"members": [{"port": 0}, {"port": 2}]}]}]})"
            << "enclosures[0].raids[0].members[1].port: port 2 holds no disk";
        QTest::newRow("RAID 10 of three")
            << R"({"enclosures": [{"disks": [{"port": 0}, {"port": 1}, {"port": 2}], "raids": [{"level": "RAID 10", "members": [{"port": 0}, {"port": 1}, {"port": 2}]}]}]})"
            << "RAID 10 needs";
        // The second array reuses page 0 of port 0 because its first member gives no page, while
        // its second member takes page 1 from start 10 and does not clash.
        QTest::newRow("page used twice")
            << R"({"enclosures": [{"disks": [{"port": 0}, {"port": 1}], "raids": [{"slot": 0, "members": [{"port": 0, "size": 10}, {"port": 1, "size": 10}]}, {"slot": 1, "members": [{"port": 0, "size": 10}, {"port": 1, "size": 10, "page": 1, "start": 10}]}]}]})"
            << "enclosures[0].raids[1].members[0]: page 0 of port 0 is already used";
        // The model string is 41 characters, one past the 40-byte limit.
        QTest::newRow("long name")
            << R"({"enclosures": [{"disks": [{"port": 0, "model": "12345678901234567890123456789012345678901"}]}]})"
            << "enclosures[0].disks[0].model: is longer than 40 bytes";
        QTest::newRow("unknown template") << R"({"plainDisks": [{"template": "zfs"}]})" << "\"zfs\" is none of";
        // A partition from LBA 2000 on a 2048-sector disk cannot fit, and the error points at
        // firstLba.
        QTest::newRow("partition beyond the end") << R"({"plainDisks": [{"sectors": 2048, "template": "mbr", "firstLba": 2000}]})"
                                                  << "plainDisks[0].firstLba";
        QTest::newRow("negative") << R"({"enclosures": [{"serial": -1}]})" << "enclosures[0].serial: must not be negative";
        QTest::newRow("text number") << R"({"enclosures": [{"serial": "12ab"}]})" << "\"12ab\" is not a number";
        // Builds seventeen plain disks of 1 MiB without node numbers, one more than the sixteen
        // nodes allowed.
        QString szMany = R"({"plainDisks": [)";
        for (int i = 0; i < 17; ++i)
            szMany += QString(i ? "," : "") + "{\"sizeMiB\": 1}";
        QTest::newRow("seventeen nodes") << szMany + "]}" << "more than 16";
        // Outside input of any shape: a clear error, never an escaping exception or a
        // list built entry by entry without bound.
        QTest::newRow("number beyond range") << R"({"enclosures": [{"serial": 1e999}]})" << "not valid JSON";
        QTest::newRow("fraction") << R"({"enclosures": [{"serial": 1.5}]})" << "enclosures[0].serial: must be a whole number";
        QTest::newRow("object for list") << R"({"enclosures": {"name": "x"}})" << "scenario.enclosures: must be a list";
        QTest::newRow("list for object") << R"({"enclosures": [[1]]})" << "enclosures[0]: must be an object";
        QTest::newRow("text for flag") << R"({"enclosures": [{"plugged": "yes"}]})" << "enclosures[0].plugged: must be true or false";
        QTest::newRow("null clock") << R"({"clockScale": null})" << "clockScale: must be a number";
        QTest::newRow("clock past the bound") << R"({"clockScale": 1000001})"
                                              << "clockScale: must be a number from 0 to 1000000";
        QTest::newRow("clock beyond any use") << R"({"clockScale": 1e34})"
                                              << "clockScale: must be a number from 0 to 1000000";
        QTest::newRow("clock backwards") << R"({"clockScale": -1})" << "clockScale: must be a number from 0 to 1000000";
        // 100001 empty objects; the error names the bound of 16 entries rather than anything about
        // the entries themselves.
        QTest::newRow("huge list") << "{\"enclosures\": [" + QString("{},").repeated(100000) + "{}]}"
                                   << "scenario.enclosures: holds more than 16 entries";
        QTest::newRow("many alarms")
            << R"({"enclosures": [{"sensors": {"alarms": ["fan", "fan", "fan", "fan"]}}]})"
            << "enclosures[0].sensors.alarms: holds more than 3 entries";
        // 100000 unclosed brackets must come back as a parse error.
        QTest::newRow("deep nesting") << QString(100000, '[') << "not valid JSON";
    }
    void rejectsBadScenarios()
    {
        QFETCH(QString, szJson);
        QFETCH(QString, szMessage);
        // An accepted scenario reaches QFAIL, and any exception other than ScenarioError escapes
        // and fails the test as well.
        try {
            emulator::parseScenario(szJson.toStdString());
            QFAIL("the scenario was accepted");
        } catch (const emulator::ScenarioError &error) {
            // The real error text is the failure message, so a mismatch shows what the parser
            // said.
            QVERIFY2(QString::fromStdString(error.what()).contains(szMessage), error.what());
        }
    }

    // The bound that a scenario keeps is the clock's own: a scale beyond it counts as the
    // bound, and a clock run at the bound for two hundred days stops short of overflowing
    // rather than wrapping round.
    void clockStaysWithinItsBound_data()
    {
        // dScale is handed to the clock and dKept is the scale it must report: negative scales
        // become 0 and oversized scales become kMaxClockScale.
        QTest::addColumn<double>("dScale");
        QTest::addColumn<double>("dKept");
        QTest::newRow("the bound") << emulator::kMaxClockScale << emulator::kMaxClockScale;
        QTest::newRow("beyond the bound") << 1e34 << emulator::kMaxClockScale;
        QTest::newRow("backwards") << -5.0 << 0.0;
    }
    void clockStaysWithinItsBound()
    {
        QFETCH(double, dScale);
        QFETCH(double, dKept);
        // The clock starts 200 days in the past, so its first reading already covers a long span
        // of scaled time.
        const emulator::EmulatorClock clock(dScale, std::chrono::steady_clock::now() - std::chrono::hours(24 * 200));
        QCOMPARE(clock.scale(), dKept);
        const emulator::EmulatorClock::Duration first = clock.now();
        QVERIFY(first.count() >= 0);
        QVERIFY(clock.now() >= first);
        // At the bound of 1000000, 200 days scale to about 200 million days, some 547000 years,
        // far past the 1000 years checked here.
        if (dKept > 0)
            QVERIFY(first > std::chrono::hours(24 * 365 * 1000));
        // Only scales the parser accepts are round-tripped. Seventeen significant digits print the
        // double exactly, so the exact QCOMPARE holds.
        if (emulator::IsClockScale(dScale)) {
            const QByteArray json = "{\"clockScale\": " + QByteArray::number(dScale, 'g', 17) + "}";
            QCOMPARE(emulator::parseScenario(json.toStdString()).dClockScale, dScale);
        }
    }

    // /dev/zero never ends, so the read must stop at the 16 MiB limit with an error instead of
    // running forever.
    void fileReadingIsBounded()
    {
        try {
            emulator::loadScenarioFile("/dev/zero");
            QFAIL("an endless file was accepted");
        } catch (const emulator::ScenarioError &error) {
            QVERIFY2(QString::fromStdString(error.what()).contains("/dev/zero: larger than 16 MiB"), error.what());
        }
    }

    // Explicit node numbers are reserved first. Unnumbered entries then take the lowest free nodes
    // in order, volumes before plain disks: 0 and 1 are taken, so the volume gets 2 and the plain
    // disk gets 3.
    void numbersFreeNodesInOrder()
    {
        const emulator::Scenario scenario = emulator::parseScenario(
            R"({"enclosures": [{"volumes": [{}, {"node": 0}]}], "plainDisks": [{}, {"node": 1}]})");
        QCOMPARE(scenario.enclosures[0].volumes[0].nNode, 2);
        QCOMPARE(scenario.enclosures[0].volumes[1].nNode, 0);
        QCOMPARE(scenario.plainDisks[0].nNode, 3);
        QCOMPARE(scenario.plainDisks[1].nNode, 1);
        // The device pattern "/emu/rdisk%s" must be refused with std::invalid_argument.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 emulator::InProcessEmulator("{}", "/emu/rdisk%s"));
    }

    // The library picks its command sector from the partition table in front of it.
    void templatesGiveTheExpectedCommandSector_data()
    {
        // In these rows, a partition that starts low gives the sector just before it, and a start
        // at 2048 gives sector 39 for every template.
        QTest::addColumn<QString>("szTemplate");
        QTest::addColumn<int>("nFirstLba");
        QTest::addColumn<int>("nSector");
        QTest::newRow("blank") << "blank" << 2048 << 39;
        QTest::newRow("mbr 63") << "mbr" << 63 << 62;
        QTest::newRow("mbr 2048") << "mbr" << 2048 << 39;
        QTest::newRow("mbr 12") << "mbr" << 12 << 11;
        QTest::newRow("gpt 40") << "gpt" << 40 << 39;
        QTest::newRow("gpt 100") << "gpt" << 100 << 99;
        QTest::newRow("gpt 2048") << "gpt" << 2048 << 39;
        QTest::newRow("apple") << "apple" << 64 << 63;
    }
    void templatesGiveTheExpectedCommandSector()
    {
        QFETCH(QString, szTemplate);
        QFETCH(int, nFirstLba);
        QFETCH(int, nSector);
        // The emulated volume on node 4 is reachable as /emu/rdisk4 while emu is alive, so the
        // device is opened inside its scope.
        emulator::InProcessEmulator emu(volumeJson(szTemplate, nFirstLba).toStdString());
        auto dev = platform::openRawDevice("/emu/rdisk4");
        QVERIFY(dev);
        QCOMPARE(_FindUnusedSector(dev.get()), nSector);
    }

    // Real partitioning tools read the templates as the tables they claim to be.
    void toolsReadTheTemplates_data()
    {
        QTest::addColumn<QString>("szTemplate");
        QTest::addColumn<int>("nFirstLba");
        QTest::addColumn<QString>("szLabel");
        QTest::newRow("mbr") << "mbr" << 63 << "dos";
        QTest::newRow("gpt") << "gpt" << 2048 << "gpt";
    }
    void toolsReadTheTemplates()
    {
        QFETCH(QString, szTemplate);
        QFETCH(int, nFirstLba);
        QFETCH(QString, szLabel);
        // A missing tool skips the test instead of failing it.
        if (QStandardPaths::findExecutable("sfdisk").isEmpty())
            QSKIP("sfdisk is not installed");
        const emulator::Scenario scenario = emulator::parseScenario(volumeJson(szTemplate, nFirstLba).toStdString());
        // The volume is built straight from the parsed description; no emulator runs for this
        // test.
        const emulator::Volume volume(scenario.enclosures[0].volumes[0]);
        // The temporary folder and its image are removed when dir leaves scope.
        QTemporaryDir dir;
        const QString szImage = dir.filePath("disk.img");
        QVERIFY(writeImage(volume, szImage));

        QProcess sfdisk;
        sfdisk.start("sfdisk", {"--json", szImage});
        // Waits up to 30 seconds; a hung or unstarted sfdisk fails here.
        QVERIFY(sfdisk.waitForFinished(30000));
        QCOMPARE(sfdisk.exitCode(), 0);
        // sfdisk --json puts everything under "partitiontable"; an MBR table carries the label
        // "dos".
        const QJsonObject table = QJsonDocument::fromJson(sfdisk.readAllStandardOutput()).object()["partitiontable"].toObject();
        QCOMPARE(table["label"].toString(), szLabel);
        const QJsonArray parts = table["partitions"].toArray();
        QCOMPARE(parts.size(), 1);
        // sfdisk reports the start in sectors, so it must equal the template's firstLba.
        QCOMPARE(parts[0].toObject()["start"].toInt(), nFirstLba);

        if (szTemplate == "gpt") {
            // At this point the sfdisk checks have passed, and only the GPT header check is
            // skipped.
            if (QStandardPaths::findExecutable("sgdisk").isEmpty())
                QSKIP("sgdisk is not installed: the GPT headers cannot be verified");
            // Both headers, the entry array and their CRCs must check out.
            QProcess sgdisk;
            sgdisk.start("sgdisk", {"-v", szImage});
            QVERIFY(sgdisk.waitForFinished(30000));
            const QString szOut = QString::fromUtf8(sgdisk.readAllStandardOutput());
            QVERIFY2(szOut.contains("No problems found"), qPrintable(szOut));
        }
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestEmulatorScenario)
#include "tst_emulator_scenario.moc"
