// The two firmware update workers on their own threads against the in-process chip: the
// update worker flashes what it was handed only while the controller is the one it was
// started for, the progress worker reports each rise up to 100 and ends by itself there,
// or within one pause of a stop request when the update never gets that far.
#include "pages/FirmwareThread.h"
#include "pages/FirmwareUpdateProgressThread.h"
#include "service/KirsaRaidAPI.h"
#include "tests/controller/EmulatedController.h"
#include "tests/support/FirmwareImage.h"

#include <QtTest>

#include <thread>

namespace {

constexpr int kWaitMs = 60000;
constexpr uint32_t kSerial = 0x4B560777;

std::string scenario(int nBanks)
{
    return R"({"enclosures":[{"serial":)" + std::to_string(kSerial) + R"(,"firmware":{"flashBanks":)" +
           std::to_string(nBanks) + R"(,"runningBank":0},"disks":[{"port":0}],"volumes":[{"template":"gpt"}]}]})";
}

QByteArray bytesOf(const std::vector<uint8_t> &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.data()), qsizetype(image.size()));
}

} // namespace

class TestFirmwareWorkers : public QObject {
    Q_OBJECT

private:
    // Results and reports arrive queued in this thread, as they do at the page.
    struct Run {
        FirmwareThread worker;
        FirmwareUpdateProgressThread progress;
        QList<int> reports;
        int nResult = INT_MIN;
        QObject receiver; // goes first, so no late report reaches a finished run
    };
    void startRun(Run &run, const std::vector<uint8_t> &image, uchar nBanks, uint32_t nSerial)
    {
        connect(&run.progress, &FirmwareUpdateProgressThread::StatusChanged, &run.receiver,
                [&run](int n) { run.reports.append(n); }, Qt::QueuedConnection);
        connect(&run.worker, &FirmwareThread::UpdateFinish, &run.receiver, [&run](int n) { run.nResult = n; },
                Qt::QueuedConnection);
        g_KirsaRaidAPI.ResetFirmwareUpdateProgress();
        run.worker.doUpdate(bytesOf(image), 0, nBanks, nSerial);
        run.progress.doInit(0, nBanks);
        run.worker.start();
        run.progress.start();
    }
    static void stepClockOnSleep(emutest::EmulatedControllers &env)
    {
        platform::setSleepHook([&env](std::chrono::microseconds d) {
            env.emu.clock().advance(d);
            std::this_thread::yield();
        });
    }

private slots:
    void updateWithProgress_data()
    {
        QTest::addColumn<int>("nBanks");
        QTest::newRow("one bank") << 1;
        QTest::newRow("two banks") << 2;
    }

    void updateWithProgress()
    {
        QFETCH(int, nBanks);
        emutest::EmulatedControllers env(scenario(nBanks));
        QCOMPARE(env.nControllers, uint8_t{1});
        stepClockOnSleep(env);
        std::vector<uint8_t> image = emutest::firmwareImage({3000});
        Run run;
        startRun(run, image, uchar(nBanks), kSerial);
        QTRY_COMPARE_WITH_TIMEOUT(run.nResult, 0, kWaitMs);
        QVERIFY(run.progress.wait(kWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(!run.reports.isEmpty() && run.reports.last() == 100, kWaitMs);
        for (int i = 1; i < run.reports.size(); ++i)
            QVERIFY2(run.reports[i] > run.reports[i - 1], qPrintable(QString::number(i)));
        QVERIFY(!g_KirsaRaidAPI.IsHandleLocked());
        for (int i = 0; i < 4; ++i)
            image[KV900_FW_SERIAL_OFFSET + size_t(i)] = uint8_t(kSerial >> (8 * i));
        for (int nBank = 0; nBank < nBanks; ++nBank) {
            const std::vector<uint8_t> bank = env.emu.enclosure(0).flashBank(nBank);
            QVERIFY(std::equal(image.begin(), image.end(), bank.begin()));
        }
    }

    // Another serial word at the index: not one flash command, and the worker's own code.
    void anotherControllerGetsNothing()
    {
        emutest::EmulatedControllers env(scenario(1));
        stepClockOnSleep(env);
        Run run;
        startRun(run, emutest::firmwareImage({3000}), 1, kSerial + 1);
        QTRY_COMPARE_WITH_TIMEOUT(run.nResult, int(FirmwareThread::kControllerChanged), kWaitMs);
        QVERIFY(env.commands(0, 4, 1).empty());
        run.progress.stop();
        QVERIFY(run.progress.wait(kWaitMs));
        QVERIFY(!g_KirsaRaidAPI.IsHandleLocked());
    }

    // A header the chip refuses: the percentage stays 0, nothing is reported, and the
    // progress worker polls until it is asked to stop.
    void refusedHeaderLeavesProgressPolling()
    {
        emutest::EmulatedControllers env(scenario(1));
        stepClockOnSleep(env);
        Run run;
        startRun(run, emutest::firmwareImage({3000, 34}), 1, kSerial);
        QTRY_COMPARE_WITH_TIMEOUT(run.nResult, int(KV900_FW_BAD_CHIP_VERSION), kWaitMs);
        QVERIFY(run.progress.isRunning());
        run.progress.stop();
        QVERIFY(run.progress.wait(kWaitMs));
        QCoreApplication::processEvents();
        QCOMPARE(run.reports, QList<int>());
        QVERIFY(env.commands(0, 4, 1).empty());
    }
};

QTEST_MAIN(TestFirmwareWorkers)
#include "test_firmwareworkers.moc"
