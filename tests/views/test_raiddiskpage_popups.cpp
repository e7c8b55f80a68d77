// The SMART and hardware-monitor pop-ups: their contents, and how the information page
// opens, refreshes, hides and closes them as the selection and the main window change.
#include "tests/views/RaidDiskPagePeer.h"

#include "shell/SkinButton.h"

#include <QtTest>

#include <memory>

// Declared here because the resource code from the Qt resource compiler has no header.
// initTestCase calls it once so that the page's resources resolve inside the test binary.
int qInitResources_KirsaRaidMgr();

namespace {

// Controller 0 as in the tree test, with SMART rows for its member on port 2; controller
// 1 with one free disk.
void controllerZero(KV900_CONTROLLER_INFO &info)
{
    fixture::RaidPort(info, 0, "Alpha", "SA", 5, 3, 7, 6400, 3);
    fixture::MemberArea(info, 2, 4000, 0, 0, 0, 0, 3200);
    fixture::MemberArea(info, 0, 4000, 0, 0, 2, 0, 3200);
    fixture::SpareArea(info, 1, 8000, 0, info.ctrlRecord.raidPort[0], 0, 3200);
    fixture::FreeDisk(info, 4, 2000);
    fixture::Model(info, 2, "  KIRSA KD2000  ", 3);
    // Attributes go into port 2's row at entries 0, 2, 3, 7 and 29, with empty entries between
    // them. The list check therefore sees gaps, an unknown id and id 194 twice. The third field is
    // the current value that the steps overwrite and that the SMART pop-up shows in column 2.
    SMART_ATTRIBUTE *entries = info.smartInfo.diskAttributes[2];
    entries[0] = SMART_ATTRIBUTE{194, 0, 40, 30, 0, {}};
    entries[2] = SMART_ATTRIBUTE{77, 0, 1, 1, 1, {}}; // not a known attribute
    entries[3] = SMART_ATTRIBUTE{9, 0, 255, 0, 10, {}};
    entries[7] = SMART_ATTRIBUTE{194, 0, 41, 31, 0, {}};
    entries[29] = SMART_ATTRIBUTE{190, 0, 60, 50, 45, {}};
}

void controllerOne(KV900_CONTROLLER_INFO &info)
{
    fixture::FreeDisk(info, 0, 1000);
}

// Builds a valid reading with the 3.3 V, 5 V and 12 V rails marked present. The default alarm of 0
// raises nothing, so a temperature of 38 appears in the monitor pop-up as "38 Celsius  [Normal]".
HW_MONITOR_INFO monitor(uint8_t nTemperature, uint8_t nAlarm = 0)
{
    HW_MONITOR_INFO info{};
    info.bValid = 1;
    info.nAlarm = nAlarm;
    info.nTemperature = nTemperature;
    info.nVoltPresent = KV900_RAIL_3V3 | KV900_RAIL_5V | KV900_RAIL_12V;
    info.nVolt3_3 = 3312;
    info.nVolt5 = 0;
    info.nVolt12 = 12000;
    info.nFanRPM = 2500;
    return info;
}

} // namespace

class TestRaidDiskPagePopups : public QObject {
    Q_OBJECT

    QPixmap background{609, 391};

    // Rebuilds the global API's cache with two controllers, passing nCount as the controller
    // count, and stores a reading for each (38 and 39 degrees). The "gone" step passes
    // bWithDiskTwo false to mark member 0 of RAID slot 0 absent, and the "none" step passes nCount
    // 0. A failing QVERIFY here returns only from this helper.
    void load(bool bWithDiskTwo = true, uchar nCount = 2)
    {
        g_KirsaRaidAPI.SetInitState(true);
        auto zero = fixture::Controller();
        controllerZero(*zero);
        if (!bWithDiskTwo)
            zero->ctrlRecord.raidPort[0].members[0].bPresent = 0;
        auto one = fixture::Controller();
        controllerOne(*one);
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 0, *zero, nCount);
        KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, 1, *one, nCount);
        QVERIFY(g_KirsaRaidAPI.StoreSystemInfo(0, monitor(38)));
        QVERIFY(g_KirsaRaidAPI.StoreSystemInfo(1, monitor(39)));
    }

    // Row 4, column 2 is the cell the tests treat as Advanced. Emitting itemClicked runs the
    // page's click handling without synthesising mouse events, and the check before it stops a
    // null item from being emitted.
    static void clickAdvanced(RaidDiskPageTestPeer &peer)
    {
        QTableWidgetItem *cell = peer.table()->item(4, 2);
        QVERIFY(cell);
        emit peer.table()->itemClicked(cell);
    }

private slots:
    void initTestCase() { qInitResources_KirsaRaidMgr(); }
    // Runs after every test function and data row. It empties all controller slots with a count of
    // 0, drops stored readings and clears the init state, so no row inherits another row's cache.
    void cleanup()
    {
        auto empty = fixture::Controller();
        for (uchar c = 0; c < KV900_MAX_CONTROLLERS; ++c)
            KirsaRaidAPITestPeer::SetController(g_KirsaRaidAPI, c, *empty, 0);
        g_KirsaRaidAPI.ClearSystemInfo();
        g_KirsaRaidAPI.SetInitState(false);
    }

    // Each row: steps, then whether each pop-up is open and shown, and what it shows.
    // Steps: "sel:<key>", "click" (the Advanced cell), "state:<n>" (main window state),
    // "refresh" (InfoChanged), "sensor:<degrees>" (a new reading, then the monitor's
    // signal), "store:<value>" (new SMART data for the member on port 2 in the cache),
    // "smart:<value>" (the same, then the monitor's signal), "gone" (the member on port 2 leaves its RAID, then
    // InfoChanged), "none" (no controller, then InfoChanged), "ok" (the pop-up's OK).
    // "empty" as what it shows: neither pop-up was ever filled.
    void followsThePage_data()
    {
        QTest::addColumn<QStringList>("steps");
        // The two digits are isOpen, then visible, so "10" means open but hidden.
        QTest::addColumn<QString>("szSystem"); // open, shown
        QTest::addColumn<QString>("szSmart");
        QTest::addColumn<QString>("szShows"); // first value cell of the open pop-up, "" for none
        // The page is built on controller 0 with KV900_NO_RAID, so a click with no sel step opens
        // the monitor, which shows controller 0's 38-degree reading.
        QTest::newRow("monitor opened from the controller, filled first")
            << QStringList{"click"} << "11" << "00" << "38 Celsius  [Normal]";
        QTest::newRow("SMART opened from a member") << QStringList{"sel:030000000002", "click"} << "00" << "11" << "40";
        QTest::newRow("another disk closes SMART") << QStringList{"sel:030000000002", "click", "sel:05007f7f7f04"}
                                                   << "00" << "00" << "";
        // store:99 changes the cache without a signal, so 99 can reach the open SMART pop-up only
        // through the refresh re-reading it.
        QTest::newRow("refresh keeps SMART with re-read data")
            << QStringList{"sel:030000000002", "click", "store:99", "refresh"} << "00" << "11" << "99";
        QTest::newRow("refresh after its disk left closes SMART")
            << QStringList{"sel:030000000002", "click", "gone"} << "00" << "00" << "";
        // An empty szShows skips the content check; only the open and shown digits are compared.
        QTest::newRow("spare re-selected stays open") << QStringList{"sel:0600007f0001", "click", "refresh"} << "00" << "11" << "";
        QTest::newRow("another controller closes the monitor, which stays closed")
            << QStringList{"click", "sel:01017f7f7f7f", "sel:01007f7f7f7f"} << "00" << "00" << "";
        QTest::newRow("refresh of the same controller keeps the monitor")
            << QStringList{"click", "refresh"} << "11" << "00" << "38 Celsius  [Normal]";
        // State 2 hides open pop-ups without closing them.
        QTest::newRow("main window hidden: hidden, still open") << QStringList{"click", "state:2"} << "10" << "00" << "";
        QTest::newRow("hidden monitor refreshed by a sensor change, not shown")
            << QStringList{"click", "state:2", "sensor:55"} << "10" << "00" << "55 Celsius  [Normal]";
        QTest::newRow("shown again with the main window") << QStringList{"sel:030000000002", "click", "state:2", "state:1"}
                                                          << "00" << "11" << "40";
        // State 3 closes the pop-up, and a later state 1 brings back only pop-ups that are still
        // open.
        QTest::newRow("page left: closed, and not shown again") << QStringList{"click", "state:3", "state:1"} << "00" << "00" << "";
        QTest::newRow("other state values change nothing") << QStringList{"click", "state:7"} << "11" << "00" << "38 Celsius  [Normal]";
        QTest::newRow("no controller: any state closes") << QStringList{"click", "none", "state:7"} << "00" << "00" << "";
        QTest::newRow("OK closes") << QStringList{"sel:030000000002", "click", "ok"} << "00" << "00" << "";
        // With no click, both tables must still have zero rows after a sensor change, a SMART
        // signal and state 1.
        QTest::newRow("closed pop-ups receive nothing")
            << QStringList{"sensor:60", "smart:12", "state:1"} << "00" << "00" << "empty";
        // The SMART change is made before any pop-up is open. Opening it must read the cache's
        // latest value, 12, not the fixture's 40.
        QTest::newRow("SMART change while closed shows once opened")
            << QStringList{"smart:12", "sel:030000000002", "click"} << "00" << "11" << "12";
    }
    // Replays one row's steps against a fresh page built over the loaded cache. It then compares
    // each pop-up's state and, when asked, the first value cell of whichever pop-up is open.
    void followsThePage()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, szSystem);
        QFETCH(QString, szSmart);
        QFETCH(QString, szShows);
        load();
        RaidDiskPage page(&background, 0, KV900_NO_RAID);
        RaidDiskPageTestPeer peer(page);
        for (const QString &szStep : steps) {
            // Takes everything after the first colon; steps without a colon give an empty
            // argument.
            const QString szArg = szStep.section(QLatin1Char(':'), 1);
            if (szStep.startsWith(QLatin1String("sel:"))) {
                // The key is checked first because setCurrentItem with a null item would clear the
                // selection instead of failing the row.
                QVERIFY(peer.item(QByteArray::fromHex(szArg.toLatin1())));
                peer.tree()->setCurrentItem(peer.item(QByteArray::fromHex(szArg.toLatin1())));
            } else if (szStep == QLatin1String("click")) {
                clickAdvanced(peer);
            } else if (szStep.startsWith(QLatin1String("state:"))) {
                page.slotUpdateAdvInfoWndState(szArg.toInt());
            } else if (szStep == QLatin1String("refresh")) {
                page.slotRefreshGUIData();
            } else if (szStep.startsWith(QLatin1String("sensor:"))) {
                // Only controller 0's reading changes, the controller the page starts on;
                // sensor:55, for example, stores 55 degrees before the monitor slot runs.
                QVERIFY(g_KirsaRaidAPI.StoreSystemInfo(0, monitor(uint8_t(szArg.toInt()))));
                page.slotUpdateSystemInfo();
            } else if (szStep.startsWith(QLatin1String("smart:")) || szStep.startsWith(QLatin1String("store:"))) {
                // Copies the cache, sets the current value of port 2's entry 0 (the first
                // Temperature row, 40 in the fixture) and stores the SMART block back. Only smart:
                // then emits the page's update.
                KV900_CONTROLLER_INFO info;
                QVERIFY(g_KirsaRaidAPI.GetControllerInfoCopy(0, &info));
                info.smartInfo.diskAttributes[2][0].nCurrent = uint8_t(szArg.toInt());
                QVERIFY(g_KirsaRaidAPI.StoreSmartInfo(0, info.smartInfo));
                if (szStep.startsWith(QLatin1String("smart:")))
                    page.slotUpdateSmartInfo();
            } else if (szStep == QLatin1String("gone")) {
                // Reloads the cache with port 2's member absent, then refreshes so that the page
                // sees the change.
                load(false);
                page.slotRefreshGUIData();
            } else if (szStep == QLatin1String("none")) {
                // A controller count of 0 leaves the page with no controller, so the following
                // state step closes everything.
                load(true, 0);
                page.slotRefreshGUIData();
            } else if (szStep == QLatin1String("ok")) {
                // The first SkinButton under the SMART pop-up is taken as its OK button; the rows
                // that use "ok" open SMART first.
                SkinButton *ok = peer.smartWindow()->findChild<SkinButton *>();
                QVERIFY(ok);
                ok->click();
            } else {
                QFAIL(qPrintable(szStep));
            }
        }
        // Renders a pop-up as two digits, isOpen then visible, in the same format as the data
        // columns.
        auto state = [](AdvInfoWindow *window) {
            return QStringLiteral("%1%2").arg(int(window->isOpen())).arg(int(!window->isHidden()));
        };
        QCOMPARE(state(peer.systemWindow()), szSystem);
        QCOMPARE(state(peer.smartWindow()), szSmart);
        if (szShows == QLatin1String("empty")) {
            QCOMPARE(peer.systemTable()->rowCount(), 0);
            QCOMPARE(peer.smartTable()->rowCount(), 0);
            return;
        }
        if (szShows.isEmpty())
            return;
        // When the monitor is open, its value is read from column 1; otherwise the SMART pop-up's
        // current value is read from column 2. No row that checks content expects both pop-ups
        // open.
        QTableWidget *table = peer.systemWindow()->isOpen() ? peer.systemTable() : peer.smartTable();
        const int nColumn = peer.systemWindow()->isOpen() ? 1 : 2;
        QVERIFY(table->item(0, nColumn));
        QCOMPARE(table->item(0, nColumn)->text(), szShows);
    }

    // Known attributes in the disk's own order, unknown and empty entries leave no gap,
    // a repeated id gives two rows; the model name in the title is trimmed.
    void smartWindowLists()
    {
        load();
        RaidDiskPage page(&background, 0, KV900_NO_RAID);
        RaidDiskPageTestPeer peer(page);
        KV900_CONTROLLER_INFO info;
        QVERIFY(g_KirsaRaidAPI.GetControllerInfoCopy(0, &info));
        // Calls the pop-up's slot directly with port 2, bypassing the page's selection and opening
        // logic.
        peer.smartWindow()->slotUpdateSmartInfo(&info, 2);
        QTableWidget *table = peer.smartTable();
        QStringList rows;
        for (int r = 0; r < table->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 5; ++c)
                cells << table->item(r, c)->text();
            rows << cells.join(QLatin1Char('|'));
            // Every row must show the value column in blue and column 3 in black. Column 0 must
            // carry no item flags, so its cells cannot be selected or edited.
            QCOMPARE(table->item(r, 2)->foreground().color(), QColor(0, 0, 255));
            QCOMPARE(table->item(r, 3)->foreground().color(), QColor(0, 0, 0));
            QCOMPARE(table->item(r, 0)->flags(), Qt::ItemFlags(Qt::NoItemFlags));
        }
        // The unknown id 77 and the empty entries drop out, leaving four rows in entry order 0, 3,
        // 7, 29. Column 3 holds the struct's fifth field and column 4 its fourth, so {9, 0, 255,
        // 0, 10} reads 9|Power-On Hours|255|10|0.
        QCOMPARE(rows, (QStringList{"194|Temperature|40|0|30", "9|Power-On Hours|255|10|0", "194|Temperature|41|0|31",
                                    "190|Airflow Temperature|60|45|50"}));
        QVERIFY(peer.smartTitle()->text().contains(QLatin1String("SMART Information [KIRSA KD2000]")));

        // A port past the table changes nothing; another disk replaces every row.
        peer.smartWindow()->slotUpdateSmartInfo(&info, 5);
        QCOMPARE(table->rowCount(), 4);
        peer.smartWindow()->slotUpdateSmartInfo(&info, 4);
        // Port 4 had no attributes set above, so replacing the rows leaves none.
        QCOMPARE(table->rowCount(), 0);
    }

    void systemWindowShows_data()
    {
        QTest::addColumn<int>("nController");
        QTest::addColumn<int>("bValid");
        QTest::addColumn<int>("nAlarm");
        QTest::addColumn<int>("nPresent");
        QTest::addColumn<int>("nFault");
        QTest::addColumn<QString>("szStatus");
        QTest::addColumn<QStringList>("rows");
        // Alarm 0x04 marks the temperature red. Present 0x0E lists the +3.3 V, +5 V and +12 V
        // rails, and fault 0x04 marks +5 V red. Index 2 shows as "Controller 3", and the unset fan
        // and +5 V fields print as 0.
        QTest::newRow("library rails, one abnormal")
            << 2 << 1 << 0x04 << 0x0E << 0x04 << "Controller 3"
            << QStringList{"   Temperature:|45 Celsius  [Abnormal]|red", "   Fan Speed:|0 RPM  [Normal]|blue",
                           "   Voltage (+3.3V):|3.312V  [Normal]|blue", "   Voltage (+5V):|0.000V  [Abnormal]|red",
                           "   Voltage (+12V):|12.000V  [Normal]|blue"};
        // Present 0x00 yields no rail rows at all, whatever the fault bits say.
        QTest::newRow("voltage alarm bit alone marks nothing; fault of an absent rail shows nothing")
            << 0 << 1 << 0x01 << 0x00 << 0x0F << "Controller 1"
            << QStringList{"   Temperature:|45 Celsius  [Normal]|blue", "   Fan Speed:|0 RPM  [Normal]|blue"};
        // Alarm 0x02 marks the fan red, and present 0x01 lists the +1.2 V rail, with 1200 printing
        // as 1.200V.
        QTest::newRow("fan alarm, +1.2 V rail present") << 1 << 1 << 0x02 << 0x01 << 0 << "Controller 2"
                                                        << QStringList{"   Temperature:|45 Celsius  [Normal]|blue",
                                                                       "   Fan Speed:|0 RPM  [Abnormal]|red",
                                                                       "   Voltage (+1.2V):|1.200V  [Normal]|blue"};
        // A bValid of 2 is expected to give the no-information status and no rows.
        QTest::newRow("not valid") << 3 << 2 << 0 << 0x0E << 0 << "No System Information" << QStringList{};
    }
    void systemWindowShows()
    {
        QFETCH(int, nController);
        QFETCH(int, bValid);
        QFETCH(int, nAlarm);
        QFETCH(int, nPresent);
        QFETCH(int, nFault);
        QFETCH(QString, szStatus);
        QFETCH(QStringList, rows);
        load();
        RaidDiskPage page(&background, 0, KV900_NO_RAID);
        RaidDiskPageTestPeer peer(page);
        // Zero-filled so that every other controller's record reads as not valid; only index
        // nController is filled in.
        HW_MONITOR_INFO table[KV900_MAX_CONTROLLERS] = {};
        HW_MONITOR_INFO &record = table[nController];
        record.bValid = uint8_t(bValid);
        record.nAlarm = uint8_t(nAlarm);
        record.nTemperature = 45;
        record.nVoltPresent = uint8_t(nPresent);
        record.nVoltFault = uint8_t(nFault);
        record.nVolt1_2 = 1200;
        record.nVolt3_3 = 3312;
        record.nVolt12 = 12000;
        // An earlier reading's rows go.
        peer.systemWindow()->slotUpdateSystemInfo(table, uchar(nController == 0 ? 1 : 0));
        peer.systemWindow()->slotUpdateSystemInfo(table, uchar(nController));
        QCOMPARE(peer.systemStatus()->text(), szStatus);
        QStringList shown;
        for (int r = 0; r < peer.systemTable()->rowCount(); ++r) {
            const QTableWidgetItem *value = peer.systemTable()->item(r, 1);
            // Any value colour other than pure red is reported as blue.
            shown << QStringLiteral("%1|%2|%3")
                         .arg(peer.systemTable()->item(r, 0)->text(), value->text(),
                              value->foreground().color() == QColor(255, 0, 0) ? QStringLiteral("red") : QStringLiteral("blue"));
        }
        QCOMPARE(shown, rows);
        // A controller index past the table changes nothing.
        peer.systemWindow()->slotUpdateSystemInfo(table, 4);
        QCOMPARE(peer.systemStatus()->text(), szStatus);
    }
};

// Creates the application object the widgets need and runs every private slot. The moc include is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestRaidDiskPagePopups)
#include "test_raiddiskpage_popups.moc"
