// The firmware page against emulated enclosures served through FUSE: its four states,
// the refusals of an update, full updates of one and two banks, the result boxes, and
// failures of the flash, of the enclosure and of the controller's identity. Sleeps of
// the library and the workers advance the emulator's clock.
#include "tests/pages/FirmwarePageTestPeer.h"

#include "controller/KirsaRaidFirmware.h"
#include "controller/kv900_protocol.h"
#include "service/KirsaRaidAPI.h"
#include "shell/UserPrompt.h"
#include "platform/Clock.h"
#include "tests/support/EmulatorDaemon.h"
#include "tests/support/FirmwareImage.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPixmap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Bounded waits for the daemon and the workers; never a measure of speed.
constexpr int kWaitMs = 60000;
// The bank size of the scenario's enclosures, 131072 bytes; flashedBankHash pads an image to it,
// and an image one byte over it is refused.
constexpr uint32_t kBankSize = 128 * 1024;
constexpr char kLongName[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"; // 32 bytes, no zero byte
constexpr char kDefaultName[] = "KV900 RAID Controller";

// Enclosure "one" (index 0): one bank, the long name; "two" (index 1): two banks, the
// chip running bank 1; "none" (index 2): no flash.
const char kScenario[] = R"({"enclosures":[
  {"name":"one","serial":1001,"firmware":{"flashBanks":1,"versionMajor":18,"versionMinor":5,
   "buildStamp":2563,"product":"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345","bankSize":131072},
   "disks":[{"port":0}],"volumes":[{"template":"gpt"}]},
  {"name":"two","serial":1002,"firmware":{"flashBanks":2,"versionMajor":18,"versionMinor":16,
   "buildStamp":2563,"runningBank":1,"bankSize":131072},"disks":[{"port":0}],"volumes":[{"template":"gpt"}]},
  {"name":"none","serial":1003,"firmware":{"flashBanks":0},"disks":[{"port":0}],"volumes":[{"template":"gpt"}]}
]})";

// Builds the six-byte selection key for a controller index: one 0x01 byte, the index as a byte,
// then four zero bytes. The page reads the second byte as the controller index; a one-byte key or
// an index past the third controller leaves the selection unchanged.
QByteArray key(int nController)
{
    return QByteArray("\x01", 1) + char(nController) + QByteArray(4, '\0');
}

// Hashes bytes with 64-bit FNV-1a and prints the result as 16 lower-case hex digits, zero-padded,
// so that it can be compared with the strings the daemon reports for each flash bank.
QString fnv1a64Hex(const std::vector<uint8_t> &bytes)
{
    uint64_t nHash = 0xcbf29ce484222325ull;
    for (const uint8_t b : bytes) {
        nHash ^= b;
        nHash *= 0x100000001b3ull;
    }
    return QStringLiteral("%1").arg(nHash, 16, 16, QLatin1Char('0'));
}

// A bank as it must stand after flashing the image: the serial word at 248, the rest of
// the bank erased.
QString flashedBankHash(std::vector<uint8_t> image, uint32_t nSerial)
{
    // Stores the serial little-endian, lowest byte first: serial 1001 (0x3E9) gives the bytes E9
    // 03 00 00.
    for (int i = 0; i < 4; ++i)
        image[KV900_FW_SERIAL_OFFSET + size_t(i)] = static_cast<uint8_t>(nSerial >> (8 * i));
    // Pads with 0xFF up to the whole bank: a 4096-byte image gains 126976 bytes of 0xFF before it
    // is hashed.
    image.resize(kBankSize, 0xFF);
    return fnv1a64Hex(image);
}

} // namespace

// Drives FirmwarePage through its peer against three emulated enclosures. The library's sleeps
// advance the daemon's clock, and user prompts are answered by a recording responder.
class TestFirmwarePage : public QObject {
    Q_OBJECT

private:
    // The emulator started once in initTestCase; every helper below talks to it through control
    // commands.
    emutest::EmulatorDaemon daemon;
    // Holds the firmware files written by the tests. It is also the application path, so the file
    // dialog opens here.
    QTemporaryDir dir;
    QPixmap background{609, 391};
    // Every box the responder sees, in order; cleared before each test function but not between
    // rounds within one.
    QList<userprompt::Prompt> prompts;
    // Parallel to prompts: whether the watched page's progress worker was still running when each
    // box came up.
    QList<bool> progressRunningAtPrompt;
    // Returned for boxes that offer Yes; reset to No so that any product-name question is refused
    // unless a test says otherwise.
    QMessageBox::StandardButton questionAnswer = QMessageBox::No;
    // The peer whose progress thread the responder inspects; null means the responder neither
    // records a running worker nor waits.
    FirmwarePageTestPeer *watched = nullptr;
    // A successful update's progress worker ends by itself at 100: answer its box only
    // then, as a person would, so that its last report is seen.
    bool bAnswerAfterProgress = false;

    // Counts the 50 ms sleeps, which are taken as the progress worker's polls. It is atomic
    // because sleeps happen on worker threads.
    std::atomic<int> nPollSleeps{0};
    // Guards onSleep, which tests set on the GUI thread while the sleep hook reads it on worker
    // threads.
    std::mutex hookMutex;
    std::function<void(std::chrono::microseconds)> onSleep;

    // Drops the first three characters of the daemon's reply and parses the rest as JSON. A reply
    // that does not parse gives an empty object, so the helpers below then yield an empty list or
    // zero.
    QJsonObject status(const QString &szEnclosure) const
    {
        const QString szReply = daemon.control(QStringLiteral("status ") + szEnclosure);
        return QJsonDocument::fromJson(szReply.mid(3).toUtf8()).object();
    }
    // One hash string per flash bank, in bank order; an enclosure without flash gives an empty
    // list.
    QStringList flashHashes(const QString &szEnclosure) const
    {
        QStringList hashes;
        for (const QJsonValue &v : status(szEnclosure).value("flash").toArray())
            hashes << v.toString();
        return hashes;
    }
    // Reads one command counter by its key; a key the daemon has not counted yet reads as zero.
    qint64 commands(const QString &szEnclosure, const char *szKey) const
    {
        return status(szEnclosure).value("commands").toObject().value(QLatin1String(szKey)).toInteger();
    }
    // Sums every command counter of the enclosure, so an unchanged sum proves that nothing at all
    // reached the chip.
    qint64 allCommands(const QString &szEnclosure) const
    {
        qint64 n = 0;
        for (const QJsonValue &v : status(szEnclosure).value("commands").toObject())
            n += v.toInteger();
        return n;
    }
    // Records a failure naming the command and its reply unless the reply starts with "ok". The
    // failure returns only from this helper, so callers go on.
    void control(const QString &szCommand)
    {
        const QString szReply = daemon.control(szCommand);
        QVERIFY2(szReply.startsWith(QStringLiteral("ok")), qPrintable(szCommand + ": " + szReply));
    }

    // Re-discovers under the device-access flag, as the monitor does.
    void discover()
    {
        // Polls until the flag is taken, so a worker that holds it delays re-discovery instead of
        // racing it.
        DeviceAccessGuard guard;
        QTRY_VERIFY_WITH_TIMEOUT(guard.tryTake(), kWaitMs);
        // As the arrival thread does when device files come or go.
        g_KirsaRaidAPI.SetNotificationFlag(true);
        // The API counts as initialized only when at least one controller was found; with every
        // enclosure unplugged it becomes false.
        g_KirsaRaidAPI.SetInitState(g_KirsaRaidAPI.InitializeAllControllerInfo() > 0);
    }

    // Returns an empty path when writing fails, so later existence checks or page refusals show
    // the fault.
    QString writeFile(const QString &szName, const std::vector<uint8_t> &bytes)
    {
        const QString szPath = dir.filePath(szName);
        return emutest::writeFirmwareFile(szPath, bytes) ? szPath : QString();
    }

    std::unique_ptr<FirmwarePage> makePage(int nController)
    {
        // Every page shares one background pixmap; the remaining constructor arguments are the
        // same for all pages here.
        auto page = std::make_unique<FirmwarePage>(&background, uchar(0), nullptr);
        page->slotUpdateSelectedInfo(key(nController));
        return page;
    }

    // Starts an update while the test holds the device-access flag, checks the Updating
    // state, and lets the progress worker poll a few times before the flash may begin:
    // whatever it reports then would be stale.
    // Returns a spy on the bar, which shows every report in the GUI thread.
    void startHeld(FirmwarePage &page, FirmwarePageTestPeer &peer, const QString &szPath, QSignalSpy &updating,
                   std::unique_ptr<QSignalSpy> &reports)
    {
        // Holding the flag keeps the flash worker from touching the chip until the guard is reset
        // below. The unique_ptr lets the guard be released at a chosen point.
        auto guard = std::make_unique<DeviceAccessGuard>();
        QTRY_VERIFY_WITH_TIMEOUT(guard->tryTake(), kWaitMs);
        peer.fileEdit()->setText(szPath);
        // Zeroed before the click so that only this update's polls are counted.
        nPollSleeps = 0;
        QVERIFY(peer.updateButton()->isEnabled());
        QTest::mouseClick(peer.updateButton(), Qt::LeftButton);
        // The click emits the Updating signal at once, before any worker has run.
        QCOMPARE(updating.count(), 1);
        QCOMPARE(updating.last().at(0).toBool(), true);
        QVERIFY(g_KirsaRaidAPI.IsFirmwareUpdate());
        QVERIFY(peer.progressBar()->isVisibleTo(&page));
        QCOMPARE(peer.progressBar()->value(), 0);
        QCOMPARE(peer.inputs(), 0);
        // Created only after the bar is checked at 0, so it records this update's reports alone.
        reports = std::make_unique<QSignalSpy>(peer.progressBar(), &QProgressBar::valueChanged);
        // Waits for three polls. It stops early on a report or on the worker ending, so that the
        // check below fails at once rather than after the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(nPollSleeps >= 3 || reports->count() > 0 || !peer.progressThread().isRunning(),
                                 kWaitMs);
        // Delivers any queued report to the bar before asserting that none was made while the flag
        // was held.
        QCoreApplication::processEvents();
        QCOMPARE(values(*reports), QList<int>());
        // Releasing the flag lets the flash worker start; a failed check above returns from this
        // helper before this line, and the guard's destructor then frees the flag.
        guard.reset();
    }

    // Waits for the result box, answers it and for the page to be idle again.
    userprompt::Prompt awaitResult(FirmwarePage &page, FirmwarePageTestPeer &peer, QSignalSpy &updating, int nPrompts)
    {
        // Each QTRY macro sits in a lambda because on failure it returns without a value, which a
        // function returning a Prompt cannot do.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(prompts.size(), nPrompts, kWaitMs); }();
        // Two emissions are expected: true at the start and false at the finish.
        [&] { QTRY_COMPARE_WITH_TIMEOUT(updating.count(), 2, kWaitMs); }();
        // Idle means all of these at once: the last signal was false, the busy flag is clear, the
        // bar is hidden, both workers have stopped and the device handle is unlocked.
        const bool bIdle = updating.last().at(0).toBool() == false && !g_KirsaRaidAPI.IsFirmwareUpdate()
                           && !peer.progressBar()->isVisibleTo(&page) && peer.workersIdle()
                           && !g_KirsaRaidAPI.IsHandleLocked();
        if (!bIdle)
            qWarning("the page did not return to idle");
        // An empty Prompt makes the caller's checks of icon and text fail after the warning,
        // instead of passing on a stale box.
        return bIdle ? prompts.last() : userprompt::Prompt{};
    }

    // Takes the first argument of each emission, which is the new bar value for valueChanged.
    static QList<int> values(const QSignalSpy &spy)
    {
        QList<int> list;
        for (const QList<QVariant> &args : spy)
            list << args.at(0).toInt();
        return list;
    }
    // True only for a non-empty, strictly rising list that ends at 100: {12, 40, 100} passes,
    // while {40, 40, 100}, {12, 90} and {} fail.
    static bool risingTo100(const QList<int> &list)
    {
        for (int i = 1; i < list.size(); ++i)
            if (list[i] <= list[i - 1])
                return false;
        return !list.isEmpty() && list.last() == 100;
    }

private slots:
    void initTestCase()
    {
        EMUTEST_REQUIRE_FUSE();
#if defined(__SANITIZE_THREAD__)
        QSKIP("the emulator daemon dies under ThreadSanitizer (threads started after a fork)");
#endif
        QVERIFY(dir.isValid());
        QVERIFY2(daemon.startWithJson(kScenario), qPrintable(daemon.errorString()));
        // Points device discovery at the daemon's nodes before the first discovery runs.
        qputenv("KIRSA_RAW_DEVICE_PATTERN", daemon.nodePattern().toLocal8Bit());
        // The file dialog's expected directory in pageStates comes from this path.
        g_KirsaRaidAPI.SetCurrentAPPath(dir.path());
        g_KirsaRaidAPI.InitVendorID(KV900_VENDOR_PRODUCT_ID);
        // Each library or worker sleep counts as a poll when it is 50 ms, runs the test's extra
        // action, advances the emulated clock by the same time in seconds, and really sleeps at
        // most 1 ms.
        platform::setSleepHook([this](std::chrono::microseconds d) {
            if (d == std::chrono::milliseconds(50))
                ++nPollSleeps;
            {
                std::lock_guard<std::mutex> locker(hookMutex);
                if (onSleep)
                    onSleep(d);
            }
            // Called outside the mutex; a 200 ms sleep sends "clock-step 0.200000".
            daemon.control(QStringLiteral("clock-step %1").arg(double(d.count()) / 1e6, 0, 'f', 6));
            // Keeps a short real pause so the threads still interleave while emulated time runs
            // far ahead.
            std::this_thread::sleep_for(std::min<std::chrono::microseconds>(d, std::chrono::milliseconds(1)));
        });
        // Records each box and whether the progress worker was running. On success rounds it holds
        // the box until that worker ends, then answers questions with questionAnswer and every
        // other box with Ok.
        userprompt::setResponder([this](const userprompt::Prompt &prompt) {
            prompts.append(prompt);
            progressRunningAtPrompt.append(watched && watched->progressThread().isRunning());
            if (watched && bAnswerAfterProgress)
                watched->progressThread().wait(kWaitMs);
            return prompt.buttons.testFlag(QMessageBox::Yes) ? questionAnswer : QMessageBox::Ok;
        });
        // The scenario lists three enclosures, so discovery must find three controllers whose
        // serials run 1001, 1002, 1003 in that order.
        discover();
        QCOMPARE(g_KirsaRaidAPI.GetControllerCount(), uchar(3));
        KV900_CONTROLLER_INFO info;
        for (uint32_t i = 0; i < 3; ++i) {
            QVERIFY(g_KirsaRaidAPI.GetControllerInfoCopy(uchar(i), &info));
            QCOMPARE(info.ctrlRecord.nSerial, 1001u + i);
        }
    }
    void cleanupTestCase()
    {
        // Removes every hook so that nothing later calls into this object.
        userprompt::setResponder({});
        userprompt::setFileResponder({});
        platform::setSleepHook({});
        g_KirsaRaidAPI.SetInitState(false);
    }
    // Restores the defaults before each test function, so one function's recorded boxes or answers
    // never carry into the next.
    void init()
    {
        prompts.clear();
        progressRunningAtPrompt.clear();
        watched = nullptr;
        questionAnswer = QMessageBox::No;
        bAnswerAfterProgress = false;
    }

    // No controller, Ready, a controller without flash, and the version texts, names and
    // bank counts of each; selection and refresh move between them.
    void pageStates()
    {
        // Set before the page is built, so the page starts in the no-controller state.
        g_KirsaRaidAPI.SetInitState(false);
        auto page = std::make_unique<FirmwarePage>(&background, uchar(0), nullptr);
        FirmwarePageTestPeer peer(*page);
        QCOMPARE(peer.statusLabel()->text(), QStringLiteral("No Firmware Information"));
        QCOMPARE(peer.table()->rowCount(), 0);
        QCOMPARE(peer.inputs(), 0);
        QVERIFY(!peer.progressBar()->isVisibleTo(page.get()));

        g_KirsaRaidAPI.SetInitState(true);
        // A refresh with controllers present shows controller index 0, since the page was built
        // with index 0 and no key has been sent.
        page->slotRefreshGUIData();
        QCOMPARE(peer.statusLabel()->text(), QStringLiteral("Controller 1: Firmware Information"));
        QCOMPARE(peer.table()->rowCount(), 4);
        const QStringList labels{"Product Name", "Firmware Version", "Manufacturer", "Flash Number"};
        for (int nRow = 0; nRow < 4; ++nRow) {
            QCOMPARE(peer.cell(nRow, 0), QStringLiteral("%1.").arg(nRow + 1));
            QCOMPARE(peer.cell(nRow, 1), labels[nRow]);
            // Value cells carry only ItemIsEnabled, so they cannot be edited or selected.
            QCOMPARE(peer.table()->item(nRow, 2)->flags(), Qt::ItemIsEnabled);
        }
        QCOMPARE(peer.cell(0, 2), QString::fromLatin1(kLongName));
        QCOMPARE(peer.cell(1, 2), QStringLiteral("V1.25 [a/3]"));
        QCOMPARE(peer.cell(2, 2), QStringLiteral("Kirsa Technology"));
        QCOMPARE(peer.cell(3, 2), QStringLiteral("1"));
        // A controller with flash enables one input; the controller without flash enables none.
        QCOMPARE(peer.inputs(), 1);

        struct Step {
            QByteArray key;
            const char *szStatus;
            const char *szVersion;
            const char *szBanks;
            int nInputs;
        };
        const Step steps[] = {
            {key(1), "Controller 2: Firmware Information", "V1.210 [a/3]", "2", 1},
            {key(2), "Controller 3: Firmware Information", "V1.25 [c/11]", "0", 0},
            // Keys naming no controller index, and a short key, change nothing.
            {key(4), "Controller 3: Firmware Information", "V1.25 [c/11]", "0", 0},
            {QByteArray("\x01", 1), "Controller 3: Firmware Information", "V1.25 [c/11]", "0", 0},
            {key(0), "Controller 1: Firmware Information", "V1.25 [a/3]", "1", 1},
        };
        // Each selection is followed by a refresh, which must keep the selected controller and its
        // enabled inputs.
        for (const Step &step : steps) {
            page->slotUpdateSelectedInfo(step.key);
            QCOMPARE(peer.statusLabel()->text(), QString::fromLatin1(step.szStatus));
            QCOMPARE(peer.cell(1, 2), QString::fromLatin1(step.szVersion));
            QCOMPARE(peer.cell(3, 2), QString::fromLatin1(step.szBanks));
            QCOMPARE(peer.inputs(), step.nInputs);
            page->slotRefreshGUIData();
            QCOMPARE(peer.inputs(), step.nInputs);
        }

        // The file dialog: a chosen path replaces the field, a cancelled one keeps it.
        QList<userprompt::FileRequest> requests;
        QString szAnswer = QStringLiteral("/chosen/image.bin");
        // Returns szAnswer by reference, so clearing it below turns the next browse into a
        // cancelled dialog that returns an empty path.
        userprompt::setFileResponder([&](const userprompt::FileRequest &request) {
            requests.append(request);
            return szAnswer;
        });
        peer.fileEdit()->setText(QStringLiteral("typed.bin"));
        QTest::mouseClick(peer.browseButton(), Qt::LeftButton);
        // Polls, so the check holds whether the chosen path is applied at once or through the
        // event loop.
        QTRY_COMPARE(peer.fileEdit()->text(), szAnswer);
        QCOMPARE(requests.last().mode, userprompt::FileRequest::Open);
        QCOMPARE(requests.last().szCaption, QStringLiteral("Select firmware file"));
        QCOMPARE(requests.last().szDirectory, g_KirsaRaidAPI.GetCurrentAPPath());
        QCOMPARE(requests.last().szFilter, QStringLiteral("binary file (*.bin)"));
        szAnswer.clear();
        QTest::mouseClick(peer.browseButton(), Qt::LeftButton);
        // Waits for the second request before checking that the cancelled dialog left the earlier
        // path in place.
        QTRY_COMPARE(requests.size(), 2);
        QCOMPARE(peer.fileEdit()->text(), QStringLiteral("/chosen/image.bin"));
        userprompt::setFileResponder({});

        // With every controller gone the page shows none.
        g_KirsaRaidAPI.SetInitState(false);
        page->slotRefreshGUIData();
        QCOMPARE(peer.statusLabel()->text(), QStringLiteral("No Firmware Information"));
        QCOMPARE(peer.table()->rowCount(), 0);
        QCOMPARE(peer.inputs(), 0);
        // Restored so that later tests start with controllers present.
        g_KirsaRaidAPI.SetInitState(true);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("nController");
        QTest::addColumn<QString>("szFile");
        QTest::addColumn<int>("nIcon");
        QTest::addColumn<QString>("szText");
        const int nWarning = QMessageBox::Warning;
        const int nCritical = QMessageBox::Critical;
        const QString szOpen = QStringLiteral("Fail to open the firmware file!");
        const QString szSize = QStringLiteral("The firmware file has a wrong size! A firmware image holds 512 to "
                                              "131072 bytes.");
        const QString szQuestion = QStringLiteral("The product name in the specified firmware binary file is "
                                                  "mismatched with the controller firmware.\nDo you want to "
                                                  "continue it?");
        // The test itself sets the busy flag for this row before the update is tried.
        QTest::newRow("busy flag set") << 0 << "good" << nWarning
                                       << "The previous firmware update has not finished yet.\nPlease do it "
                                          "again when the previous firmware update has finished.";
        QTest::newRow("empty path") << 0 << "" << nWarning
                                    << "No firmware file is selected. Please select a firmware file for update.";
        QTest::newRow("missing file") << 0 << "missing" << nCritical << szOpen;
        QTest::newRow("fifo") << 0 << "fifo" << nCritical << szOpen;
        QTest::newRow("folder") << 0 << "folder" << nCritical << szOpen;
        // 100 bytes is below the 512-byte minimum.
        QTest::newRow("100 bytes") << 0 << "small" << nCritical << szSize;
        // kBankSize + 1 is 131073 bytes, one over the maximum.
        QTest::newRow("one byte over a bank") << 0 << "large" << nCritical << szSize;
        QTest::newRow("fewer bytes than its size") << 0 << "short" << nCritical << szOpen;
        QTest::newRow("name mismatch answered No") << 0 << "other name" << nWarning << szQuestion;
        // Controller two carries the default name; its image differs only in byte 31 of the
        // product field, after the name's terminating zero, and this row expects the question all
        // the same.
        QTest::newRow("differs after the zero byte") << 1 << "after zero" << nWarning << szQuestion;
        QTest::newRow("controller without flash") << 2 << "good" << nWarning
                                                  << "This controller has no firmware flash that can be updated.";
    }

    // Each refusal shows its one box and leaves the page Ready with its path, without a
    // worker, the busy flag or any word to the chip.
    void refusals()
    {
        QFETCH(int, nController);
        QFETCH(QString, szFile);
        QFETCH(int, nIcon);
        QFETCH(QString, szText);
        // Names in scenario order, so a controller index picks its enclosure for the command
        // counts.
        const char *const szEnclosures[] = {"one", "two", "none"};
        const QString szEnclosure = QString::fromLatin1(szEnclosures[nController]);

        QString szPath;
        if (szFile == "good") {
            szPath = writeFile("good.bin", emutest::firmwareImage({4096, 33, 12, kLongName}));
        } else if (szFile == "missing") {
            szPath = dir.filePath("missing.bin");
        } else if (szFile == "fifo") {
            szPath = dir.filePath("fifo.bin");
            // mkfifo fails when the path exists, so any earlier entry is removed first.
            QFile::remove(szPath);
            QCOMPARE(::mkfifo(QFile::encodeName(szPath).constData(), 0600), 0);
        } else if (szFile == "folder") {
            szPath = dir.path();
        } else if (szFile == "small") {
            szPath = writeFile("small.bin", std::vector<uint8_t>(100, 0x5A));
        } else if (szFile == "large") {
            szPath = writeFile("large.bin", emutest::firmwareImage({kBankSize + 1, 33, 12, kLongName}));
        } else if (szFile == "short") {
            // A sysfs file claims a page but delivers only its few bytes.
            szPath = QStringLiteral("/sys/devices/system/cpu/online");
            // Skips unless the size on disk lies between 512 and 131072 bytes; otherwise the size
            // check would refuse the file first, and the row would see the wrong box.
            const QFileInfo info(szPath);
            if (!info.isFile() || info.size() < 512 || info.size() > kBankSize)
                QSKIP("no sysfs file that reads shorter than its size");
        } else if (szFile == "other name") {
            szPath = writeFile("other.bin", emutest::firmwareImage({4096, 33, 12, "Another Controller"}));
        } else if (szFile == "after zero") {
            std::vector<uint8_t> bytes = emutest::firmwareImage({4096, 33, 12, kDefaultName});
            bytes[KV900_FW_PRODUCT_OFFSET + 31] = 'X';
            szPath = writeFile("afterzero.bin", bytes);
        }
        // Rows whose file should exist must have one; an empty path from a failed write would show
        // a different box.
        if (szFile != "" && szFile != "missing" && szFile != "short")
            QVERIFY(QFileInfo::exists(szPath));

        auto page = makePage(nController);
        FirmwarePageTestPeer peer(*page);
        QSignalSpy updating(page.get(), &FirmwarePage::FirmwareUpdateSignal);
        const bool bBusy = QTest::currentDataTag() == QByteArray("busy flag set");
        g_KirsaRaidAPI.SetFirmwareUpdateState(bBusy);
        // Baselines taken before the attempt, compared after it to show that the refusal changed
        // nothing.
        const int nInputs = peer.inputs();
        const qint64 nCommands = allCommands(szEnclosure);
        peer.fileEdit()->setText(szPath);

        // Calls the slot directly rather than clicking, because the button is disabled for the
        // controller without flash.
        page->slotUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(prompts.size(), 1, kWaitMs);
        // Processes pending events after the first box, so that a second box would be caught by
        // the count below.
        QCoreApplication::processEvents();
        QCOMPARE(prompts.size(), 1);
        QCOMPARE(int(prompts[0].icon), nIcon);
        QCOMPARE(prompts[0].szTitle, QStringLiteral("Firmware Update"));
        QCOMPARE(prompts[0].szText, szText);
        // A Yes/No question must default to No, so a hasty Enter refuses the update.
        if (prompts[0].buttons.testFlag(QMessageBox::Yes))
            QCOMPARE(prompts[0].defaultButton, QMessageBox::No);

        // The refusal leaves the busy flag as it found it; it is then cleared so the next row
        // starts without it.
        QCOMPARE(g_KirsaRaidAPI.IsFirmwareUpdate(), bBusy);
        g_KirsaRaidAPI.SetFirmwareUpdateState(false);
        QCOMPARE(updating.count(), 0);
        QVERIFY(peer.workersIdle());
        QVERIFY(!peer.progressBar()->isVisibleTo(page.get()));
        QCOMPARE(peer.fileEdit()->text(), szPath);
        QCOMPARE(peer.inputs(), nInputs);
        QCOMPARE(allCommands(szEnclosure), nCommands);
    }

    void resultBoxes_data()
    {
        QTest::addColumn<int>("nCode");
        QTest::addColumn<int>("nIcon");
        QTest::addColumn<QString>("szText");
        const int nWarning = QMessageBox::Warning;
        const QString szAgain = QStringLiteral("\nPlease update the firmware again!\nPlease don't restart the system "
                                               "unless you update the firmware successfully!");
        const QString szUnknown = QStringLiteral("Unknown error! Fail to update the firmware!");
        QTest::newRow("0") << 0 << int(QMessageBox::Information)
                           << "Update the firmware successfully! Please shutdown the system and then restart it to "
                              "take effect!";
        QTest::newRow("1") << 1 << nWarning << "Incorrect header id! Fail to update the firmware!" + szAgain;
        QTest::newRow("5") << 5 << nWarning << "Incorrect product name! Fail to update the firmware!" + szAgain;
        QTest::newRow("-1") << -1 << nWarning << "Incorrect chip id! Fail to update the firmware!" + szAgain;
        QTest::newRow("-3") << -3 << nWarning << "Fail to open the firmware file!";
        QTest::newRow("-4") << -4 << nWarning << "Fail to read the firmware file!";
        QTest::newRow("15") << 15 << nWarning << szUnknown;
        QTest::newRow("16") << 16 << nWarning << szUnknown;
        QTest::newRow("99") << 99 << nWarning << szUnknown;
        QTest::newRow("-5") << -5 << nWarning << szUnknown;
        QTest::newRow("controller changed") << int(FirmwareThread::kControllerChanged) << nWarning
                                            << "The controller has changed since the update was started! Nothing "
                                               "was written to the flash.";
    }

    void resultBoxes()
    {
        QFETCH(int, nCode);
        QFETCH(int, nIcon);
        QFETCH(QString, szText);
        auto page = makePage(0);
        QSignalSpy updating(page.get(), &FirmwarePage::FirmwareUpdateSignal);
        // Feeds the result code straight to the finishing slot, with no worker, to check the box
        // each code maps to.
        page->slotUpdateFinish(nCode);
        QTRY_COMPARE_WITH_TIMEOUT(updating.count(), 1, kWaitMs);
        QCOMPARE(updating.last().at(0).toBool(), false);
        QCOMPARE(prompts.size(), 1);
        QCOMPARE(int(prompts[0].icon), nIcon);
        QCOMPARE(prompts[0].szTitle, QStringLiteral("Firmware Update"));
        QCOMPARE(prompts[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(prompts[0].szText, szText);
    }

    void fullUpdates_data()
    {
        QTest::addColumn<int>("nController");
        QTest::addColumn<QString>("szEnclosure");
        QTest::addColumn<QString>("szProduct");
        // Each image carries the controller's own product name, so no name question comes before
        // the update.
        QTest::newRow("one bank") << 0 << "one" << kLongName;
        QTest::newRow("two banks") << 1 << "two" << kDefaultName;
    }

    // A full update, a second one after it, one that fails part-way and one after that:
    // progress rises from 0 to 100 with nothing left from before, the success box, and
    // the page idle with the image in every bank.
    void fullUpdates()
    {
        QFETCH(int, nController);
        QFETCH(QString, szEnclosure);
        QFETCH(QString, szProduct);
        const QByteArray product = szProduct.toLatin1();
        // Serials follow the scenario: 1001 for controller 0, 1002 for controller 1.
        const uint32_t nSerial = 1001u + uint32_t(nController);
        const int nBanks = nController == 0 ? 1 : 2;
        auto page = makePage(nController);
        FirmwarePageTestPeer peer(*page);
        // Lets the responder see and wait for this page's progress worker.
        watched = &peer;

        struct Round {
            uint32_t nSize;
            const char *szFault; // armed for this round only
            int nPromptAt;
        };
        // Sizes differ between rounds so each image changes the flash; nPromptAt is cumulative
        // because prompts stay across rounds, and the third round arms a verify fault.
        const Round rounds[] = {{4096, nullptr, 1}, {6000, nullptr, 2}, {3000, "verify", 3}, {5000, nullptr, 4}};
        for (const Round &round : rounds) {
            const std::vector<uint8_t> image = emutest::firmwareImage({round.nSize, 33, 12, product.constData()});
            // Naming by size, such as full4096.bin, keeps one round's file from replacing
            // another's.
            const QString szPath = writeFile(QStringLiteral("full%1.bin").arg(round.nSize), image);
            const QStringList before = flashHashes(szEnclosure);
            if (round.szFault)
                control(QStringLiteral("flash-fault %1 %2 on").arg(szEnclosure, QLatin1String(round.szFault)));
            QSignalSpy updating(page.get(), &FirmwarePage::FirmwareUpdateSignal);
            std::unique_ptr<QSignalSpy> reports;
            // Only success rounds hold the box until the progress worker ends at 100; a failed
            // round's box is answered at once.
            bAnswerAfterProgress = !round.szFault;
            startHeld(*page, peer, szPath, updating, reports);
            // startHeld's failed checks return only from it, so the round must stop here to avoid
            // waiting on an update that never began.
            if (QTest::currentTestFailed())
                return;
            const userprompt::Prompt result = awaitResult(*page, peer, updating, round.nPromptAt);
            QCOMPARE(prompts.size(), round.nPromptAt); // no name question came first
            QCOMPARE(peer.inputs(), 1);
            QCOMPARE(peer.fileEdit()->text(), szPath);
            if (round.szFault) {
                // The fault is cleared before any check can return, so later rounds and tests
                // flash normally.
                control(QStringLiteral("clear-faults %1").arg(szEnclosure));
                QCOMPARE(result.icon, QMessageBox::Warning);
                QVERIFY2(result.szText.startsWith(QStringLiteral("Fail to verify the flash!\n")), qPrintable(result.szText));
                // After a verify fault the library still reports a part-way percentage, strictly
                // between 0 and 100.
                const int nLeft = g_KirsaRaidAPI.FirmwareUpdateProgressPercentage(uchar(nController));
                QVERIFY2(nLeft > 0 && nLeft < 100, qPrintable(QString::number(nLeft)));
                // The next round must still rise from its start, so stale progress from this
                // failure would break its risingTo100 check.
                continue;
            }
            QCOMPARE(result.icon, QMessageBox::Information);
            QVERIFY(result.szText.startsWith(QStringLiteral("Update the firmware successfully!")));
            // Polls, because the last reports may reach the bar through queued events after the
            // box was answered.
            QTRY_VERIFY2_WITH_TIMEOUT(risingTo100(values(*reports)), qPrintable(QString::number(reports->count())),
                                      kWaitMs);
            const QString szExpected = flashedBankHash(image, nSerial);
            // Every bank must hold the same flashed image: one hash for enclosure one, two equal
            // hashes for enclosure two.
            QCOMPARE(flashHashes(szEnclosure), QStringList(nBanks == 1 ? QStringList{szExpected}
                                                                       : QStringList{szExpected, szExpected}));
            // The flash must differ from the previous round, which the different image sizes
            // ensure.
            QVERIFY(flashHashes(szEnclosure) != before);
        }
    }

    void failures_data()
    {
        QTest::addColumn<QString>("szFault");
        QTest::addColumn<int>("nChipVersion");
        QTest::addColumn<QString>("szLine");
        QTest::addColumn<bool>("bFlashKept");
        // Chip version 34 differs from the 33 every good image carries.
        QTest::newRow("wrong chip version") << "" << 34 << "Incorrect chip version! Fail to update the firmware!" << true;
        // Only the refused header and the erase fault leave the flash as it was; after a program
        // or verify fault it is not compared.
        QTest::newRow("erase fault") << "erase" << 33 << "Fail to erase the flash!" << true;
        QTest::newRow("program fault") << "program" << 33 << "Fail to write the flash!" << false;
        QTest::newRow("verify fault") << "verify" << 33 << "Fail to verify the flash!" << false;
    }

    // Each failure gives its three-line box and the page idle again; a refused header
    // leaves the flash untouched, and the progress worker that still polls then ends.
    void failures()
    {
        QFETCH(QString, szFault);
        QFETCH(int, nChipVersion);
        QFETCH(QString, szLine);
        QFETCH(bool, bFlashKept);
        auto page = makePage(0);
        FirmwarePageTestPeer peer(*page);
        watched = &peer;
        const std::vector<uint8_t> image = emutest::firmwareImage({2048, uint8_t(nChipVersion), 12, kLongName});
        const QString szPath = writeFile(QStringLiteral("fail.bin"), image);
        // Baseline of the counter that the refused-header case requires to stay unchanged.
        const qint64 nSpiBefore = commands("one", "4,1");
        const QStringList flashBefore = flashHashes("one");
        if (!szFault.isEmpty())
            control(QStringLiteral("flash-fault one %1 on").arg(szFault));
        QSignalSpy updating(page.get(), &FirmwarePage::FirmwareUpdateSignal);
        std::unique_ptr<QSignalSpy> reports;
        startHeld(*page, peer, szPath, updating, reports);
        if (QTest::currentTestFailed())
            return;
        const userprompt::Prompt result = awaitResult(*page, peer, updating, 1);
        control(QStringLiteral("clear-faults one"));
        QCOMPARE(result.icon, QMessageBox::Warning);
        // The box has three lines: the failure line, then two lines asking for another update.
        QCOMPARE(result.szText.split('\n').size(), 3);
        QCOMPARE(result.szText.split('\n').first(), szLine);
        QCOMPARE(peer.inputs(), 1);
        if (bFlashKept)
            QCOMPARE(flashHashes("one"), flashBefore);
        if (nChipVersion != 33) {
            // Refused before any flash command.
            QCOMPARE(commands("one", "4,1"), nSpiBefore);
            QCOMPARE(values(*reports), QList<int>());
            // The progress worker had made no report and was still polling when the box came up.
            QCOMPARE(progressRunningAtPrompt, QList<bool>{true});
        }
    }

    // The page waits for its workers when it goes: the flash ends whole and the flag is
    // free afterwards.
    void destructorWaitsForTheWorkers()
    {
        const std::vector<uint8_t> image = emutest::firmwareImage({2500, 33, 12, kLongName});
        const QString szPath = writeFile(QStringLiteral("destroy.bin"), image);
        {
            auto page = makePage(0);
            FirmwarePageTestPeer peer(*page);
            peer.fileEdit()->setText(szPath);
            // Here the flag is not held, so the flash worker can start right after the click.
            QTest::mouseClick(peer.updateButton(), Qt::LeftButton);
            QVERIFY(peer.firmwareThread().isRunning());
        }
        QVERIFY(!g_KirsaRaidAPI.IsHandleLocked());
        // The bank holds the whole image with its serial and padding, so no flash was cut short.
        QCOMPARE(flashHashes("one"), QStringList{flashedBankHash(image, 1001)});
        // Cleared so later tests start without the busy flag, whatever the destroyed page left
        // set.
        g_KirsaRaidAPI.SetFirmwareUpdateState(false);
    }

    // Another enclosure took the update's index before the worker got the flag: it ends
    // with its own line and the other enclosure's flash gets not a single command.
    void controllerSwappedBeforeTheFlag()
    {
        auto page = makePage(0);
        FirmwarePageTestPeer peer(*page);
        const QString szPath = writeFile(QStringLiteral("swap.bin"), emutest::firmwareImage({2048, 33, 12, kLongName}));
        QSignalSpy updating(page.get(), &FirmwarePage::FirmwareUpdateSignal);
        const QStringList twoBefore = flashHashes("two");
        const qint64 nSpiBefore = commands("two", "4,1");
        {
            // Holding the flag keeps the worker waiting while the enclosures are swapped under it.
            DeviceAccessGuard guard;
            QTRY_VERIFY_WITH_TIMEOUT(guard.tryTake(), kWaitMs);
            peer.fileEdit()->setText(szPath);
            QTest::mouseClick(peer.updateButton(), Qt::LeftButton);
            QVERIFY(g_KirsaRaidAPI.IsFirmwareUpdate());
            control(QStringLiteral("unplug one"));
            g_KirsaRaidAPI.SetNotificationFlag(true);
            // With enclosure one unplugged only two controllers remain, and index 0 now belongs to
            // enclosure two (serial 1002).
            QCOMPARE(g_KirsaRaidAPI.InitializeAllControllerInfo(), uchar(2));
            KV900_CONTROLLER_INFO info;
            QVERIFY(g_KirsaRaidAPI.GetControllerInfoCopy(0, &info));
            QCOMPARE(info.ctrlRecord.nSerial, 1002u);
        }
        const userprompt::Prompt result = awaitResult(*page, peer, updating, 1);
        // Read before replugging, so that commands sent during re-discovery do not count against
        // enclosure two.
        const QStringList twoAfter = flashHashes("two");
        const qint64 nSpiAfter = commands("two", "4,1");
        control(QStringLiteral("plug one"));
        // Restores the three controllers that the later tests expect.
        discover();
        QCOMPARE(g_KirsaRaidAPI.GetControllerCount(), uchar(3));
        QCOMPARE(result.icon, QMessageBox::Warning);
        QCOMPARE(result.szText, QStringLiteral("The controller has changed since the update was started! Nothing was "
                                               "written to the flash."));
        QCOMPARE(twoAfter, twoBefore);
        QCOMPARE(nSpiAfter, nSpiBefore);
    }

    // The enclosure loses power while its flash erases: the update fails with the
    // erase line (never success), the flag is free, the page idle; once the controllers
    // are reported gone, the inputs stay disabled.
    void enclosureUnpluggedWhileErasing()
    {
        auto page = makePage(0);
        FirmwarePageTestPeer peer(*page);
        const QString szPath = writeFile(QStringLiteral("unplug.bin"), emutest::firmwareImage({2048, 33, 12, kLongName}));
        QSignalSpy updating(page.get(), &FirmwarePage::FirmwareUpdateSignal);
        // exchange makes the unplug happen only once, even if several 200 ms sleeps follow.
        std::atomic<bool> bUnplugged{false};
        {
            // Set under the mutex, because the sleep hook reads onSleep on worker threads.
            std::lock_guard<std::mutex> locker(hookMutex);
            // The erase-busy poll is the library's only 200 ms pause.
            onSleep = [&](std::chrono::microseconds d) {
                // Calls the daemon directly from whichever worker sleeps, without control()'s
                // check, which records results for the test.
                if (d == std::chrono::milliseconds(200) && !bUnplugged.exchange(true))
                    daemon.control(QStringLiteral("unplug one"));
            };
        }
        peer.fileEdit()->setText(szPath);
        QTest::mouseClick(peer.updateButton(), Qt::LeftButton);
        const userprompt::Prompt result = awaitResult(*page, peer, updating, 1);
        {
            std::lock_guard<std::mutex> locker(hookMutex);
            // Cleared before any check can return: the hook captures locals by reference, which
            // die when this function ends.
            onSleep = nullptr;
        }
        QVERIFY(bUnplugged);
        QCOMPARE(result.icon, QMessageBox::Warning);
        QCOMPARE(result.szText.split('\n').first(), QStringLiteral("Fail to erase the flash!"));
        QCOMPARE(result.szText.split('\n').size(), 3);
        QCOMPARE(peer.inputs(), 1);

        control(QStringLiteral("unplug two"));
        control(QStringLiteral("unplug none"));
        // With every enclosure unplugged, discovery finds none and the API becomes uninitialized.
        discover();
        QVERIFY(!g_KirsaRaidAPI.GetInitState());
        page->slotRefreshGUIData();
        QCOMPARE(peer.inputs(), 0);
        QCOMPARE(peer.statusLabel()->text(), QStringLiteral("No Firmware Information"));
        // Selecting a controller index while none is present leaves the inputs disabled.
        page->slotUpdateSelectedInfo(key(1));
        QCOMPARE(peer.inputs(), 0);

        // Replugs all three and re-discovers, so the controller count is back to three for later
        // tests.
        for (const char *szName : {"one", "two", "none"})
            control(QStringLiteral("plug %1").arg(QLatin1String(szName)));
        discover();
        QCOMPARE(g_KirsaRaidAPI.GetControllerCount(), uchar(3));
    }
};

// Builds the application object and runs every private slot as a test function.
QTEST_MAIN(TestFirmwarePage)
#include "test_firmwarepage.moc"
