// Discovery and controller records against emulated enclosures: chip ids, node merging,
// hot-plug, the four-controller limit, record contents, and that disks which are not
// enclosure volumes come back untouched.
#include <QtTest>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <random>

#include "controller/KirsaRaidInternal.h"
#include "controller/KirsaRaidOpsInternal.h"
#include "emulator/InProcessEmulator.h"
#include "platform/Clock.h"
#include "platform/RawDisk.h"

namespace {

// Printf-style pattern exported to the raw-device pattern variable in initTestCase. The node
// number fills %d, so node 3 is opened as /emu/rdisk3, which is the device path the records are
// expected to carry.
const char *const kPattern = "/emu/rdisk%d";

// Two chips behind three nodes (A through 1 and 3, B through 2) and two plain disks.
const char *const kTwoChips = R"({
  "enclosures": [
    { "name": "A", "serial": "0x4B560201", "chipBytes": [1, 2, 3, 4, 5, 6, 7, 8],
      "notification": [1, 0, 0, 0, 2, 0, 0, 0, 0, 0],
      "disks": [
        { "port": 0, "model": "KIRSA KD1000 SATA", "serial": "KA000001", "firmware": "KD01A100",
          "capacityGB": 1000, "chipWord": 4660, "chipByte": 7, "chipFlag": 1 },
        { "port": 1, "model": "KIRSA KD1000 SATA", "serial": "KA000002", "capacityGB": 1000 },
        { "port": 3, "model": "KIRSA KD500 SATA", "serial": "KA000004", "capacityGB": 500 }
      ],
      "raids": [
        { "slot": 0, "name": "Mirror", "level": "RAID 1", "password": "mirror1", "rebuildPriority": 1,
          "standbyTimer": 30, "members": [{ "port": 0, "size": 31000 }, { "port": 1, "size": 31000 }] }
      ],
      "volumes": [
        { "node": 1, "sizeMiB": 64, "template": "gpt", "firstLba": 40 },
        { "node": 3, "sizeMiB": 64, "template": "mbr", "firstLba": 63 }
      ] },
    { "name": "B", "serial": "0x4B560202",
      "disks": [{ "port": 2, "model": "KIRSA KD2000 SATA", "serial": "KB000003", "capacityGB": 2000 },
                { "port": 4, "model": "KIRSA KD1000 SATA", "serial": "KB000005", "capacityGB": 1000 }],
      "raids": [
        { "slot": 3, "name": "Safe", "level": "RAID 1", "state": "backup",
          "members": [{ "port": 2, "size": 20000 }, { "port": 4, "size": 20000 }] }
      ],
      "volumes": [{ "node": 2, "sizeMiB": 64, "template": "apple" }] }
  ],
  "plainDisks": [
    { "node": 0, "sizeMiB": 16, "template": "gpt", "firstLba": 2048 },
    { "node": 4, "sizeMiB": 16, "template": "mbr", "firstLba": 63 }
  ]
})";

// Builds a scenario with one enclosure per entry of extras, and enclosure i owns a single 16 MiB
// volume on node i. Each extra is spliced in after the volumes array, inside the enclosure object,
// so a non-empty one must begin with a comma. For example, {"", R"(, "chipId": 5)"} gives a plain
// enclosure on node 0 and one on node 1 whose chip starts with id 5.
std::string enclosuresOnNodes(const std::vector<std::string> &extras)
{
    std::string szJson = R"({ "enclosures": [)";
    for (size_t i = 0; i < extras.size(); ++i) {
        // The comma goes only before the second and later objects, so the array stays valid JSON.
        // An empty vector yields an enclosures array with no entries.
        szJson += (i ? "," : "") + std::string(R"({ "volumes": [{ "node": )") + std::to_string(i) +
                  R"(, "sizeMiB": 16 }])" + extras[i] + "}";
    }
    return szJson + "] }";
}

// Packed record fields are compared through a copy: they may sit unaligned.
template <typename T>
T val(T value)
{
    // T is deduced from the field, so the copy keeps its exact type. The expected value must then
    // have that type too, such as uint16_t(10) for a chip id.
    return value;
}

std::string text(const char *sz, size_t nSize)
{
    // strnlen stops at nSize, so a fixed-width field filled to its last byte without a terminating
    // NUL is still read in bounds. Bytes after the first NUL are dropped.
    return std::string(sz, strnlen(sz, nSize));
}

// Puts every library global these checks depend on back to its start-up value. Each test
// function's first InitAllController then runs as a first call (FirstInit zero) and hands out ids
// from KV900_FIRST_CHIP_ID, which the expectations below take to be 10.
void resetLibrary()
{
    FirstInit = 0;
    DoScan = 0;
    g_Notification.store(0);
    g_chipid = KV900_FIRST_CHIP_ID;
    g_UsedChipID = 0;
    g_CreateRaid = 0;
    g_nControllers = 0;
    // Both the live and the previous controller records start zeroed, so no record carries over
    // from one test function to the next.
    std::memset(g_CtrlInfo, 0, sizeof g_CtrlInfo);
    std::memset(g_PreCtrlInfo, 0, sizeof g_PreCtrlInfo);
    // twoChipsBehindThreeNodes later checks that unused lock sectors read 0, which a zero fill
    // here could not prove.
    std::memset(g_LockSector, 0xEE, sizeof g_LockSector); // the first call must clear these
    SetVendorID(KV900_VENDOR_PRODUCT_ID);
}

// Snapshot of the first nCount sectors of a plain disk. nDisk indexes the scenario's plainDisks
// list, not the node, so in kTwoChips disk 1 is the one on node 4. Snapshots taken before and
// after discovery must match.
std::vector<emulator::Sector> plainSectors(emulator::InProcessEmulator &emu, int nDisk, int nCount)
{
    std::vector<emulator::Sector> sectors;
    for (int lba = 0; lba < nCount; ++lba)
        sectors.push_back(emu.plainDisk(nDisk).sector(static_cast<uint64_t>(lba)));
    return sectors;
}

// A sparse, all-zero disk image of nBytes.
bool makeEmptyImage(const QString &szPath, qint64 nBytes)
{
    QFile image(szPath);
    // Opening WriteOnly truncates an existing file, and resize then extends it with zero bytes.
    // The result is false if either step fails.
    return image.open(QIODevice::WriteOnly) && image.resize(nBytes);
}

QByteArray fileBytes(const QString &szPath)
{
    QFile file(szPath);
    // An unreadable file gives an empty array, which the callers' size and isEmpty checks then
    // reject.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compares a record built by the library with the chip it was read from.
void compareWithChip(const CONTROLLER &ctrl, const emulator::ChipState &chip)
{
    QCOMPARE(val(ctrl.nSerial), chip.nSerial);
    // The record carries the bitwise complement of each chip byte: scenario A's first byte 1
    // becomes 0xFE, as checked by value further down.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(ctrl.ctrlPassword[i], uint8_t(~chip.chipBytes[i]));
    for (int p = 0; p < KV900_MAX_PORTS; ++p) {
        const SATA_PORT &port = ctrl.sataPort[p];
        const emulator::DiskState &disk = chip.disks[p];
        QCOMPARE(port.nState, disk.nState);
        // For an empty port only the state is compared; its other fields need not match anything.
        if (!disk.present())
            continue;
        QCOMPARE(text(port.szModel, sizeof port.szModel), disk.szModel);
        QCOMPARE(text(port.szSerial, sizeof port.szSerial), disk.szSerial);
        QCOMPARE(text(port.szFirmware, sizeof port.szFirmware), disk.szFirmware);
        QCOMPARE(val(port.nCapacity), disk.nCapacity);
        QCOMPARE(port.nPortNumber, disk.nPortNumber);
        QCOMPARE(port.nChipByte, disk.nChipByte);
        QCOMPARE(port.nChipFlag, disk.nChipFlag);
        QCOMPARE(val(port.nChipWord), disk.nChipWord);
        QCOMPARE(port.nPage0Type, disk.pages[0].nKind);
        QCOMPARE(port.nPage0Raid, disk.pages[0].nRaid);
        QCOMPARE(port.nPage0Member, disk.pages[0].nMember);
        QCOMPARE(port.nPage1Type, disk.pages[1].nKind);
        QCOMPARE(text(port.szPage0RaidName, sizeof port.szPage0RaidName), disk.pages[0].szRaidName);
        QCOMPARE(text(port.szPage0RaidSerial, sizeof port.szPage0RaidSerial), disk.pages[0].szRaidSerial);
        QCOMPARE(val(port.nPage0Start), disk.pages[0].nStart);
        QCOMPARE(val(port.nPage0Size), disk.pages[0].nSize);
        // A freshly built record always has zero error bits. They only build up in a record the
        // caller keeps passing to GetSataPortInfo.
        QCOMPARE(val(port.nErrorBits), uint16_t(0));
    }
    for (int r = 0; r < KV900_MAX_RAIDS; ++r) {
        const RAID_PORT &raid = ctrl.raidPort[r];
        const emulator::RaidState &state = chip.raids[r];
        QCOMPARE(raid.nType, state.nType);
        // For an unused slot only the type is compared.
        if (!state.used())
            continue;
        QCOMPARE(text(raid.szName, sizeof raid.szName), state.szName);
        QCOMPARE(text(raid.szSerial, sizeof raid.szSerial), state.szSerial);
        QCOMPARE(val(raid.nCapacity), state.nCapacity);
        QCOMPARE(raid.nLevel, state.nLevel);
        QCOMPARE(raid.nMemberCount, state.nMemberCount);
        QCOMPARE(raid.nRebuildMember, state.nRebuildMember);
        QCOMPARE(val(raid.nRebuiltSize), state.nRebuilt);
        QCOMPARE(val(raid.nStandbyTimer), state.nStandbyTimer);
        // Compared as raw bytes, so the zero padding after a short password must match too.
        QVERIFY(std::memcmp(raid.raidPassword, state.password.data(), 8) == 0);
        // Only the first nMemberCount members are compared.
        for (int m = 0; m < state.nMemberCount; ++m) {
            QCOMPARE(raid.members[m].bPresent, uint8_t(state.members[m].bPresent ? 1 : 0));
            QCOMPARE(raid.members[m].nPort, state.members[m].nPort);
            QCOMPARE(raid.members[m].nPage, state.members[m].nPage);
            QCOMPARE(val(raid.members[m].nStart), state.members[m].nStart);
            QCOMPARE(val(raid.members[m].nSize), state.members[m].nSize);
        }
    }
}

// The lines written to standard error (fd 2, where the library says what it says) while
// `work` runs.
QStringList stderrLinesOf(const std::function<void()> &work)
{
    QTemporaryFile file;
    // On failure a single marker line is returned, so a comparison with the expected lines fails
    // instead of passing on an empty list.
    if (!file.open())
        return {"standard error could not be captured"};
    // Flushing first keeps text already buffered by stdio out of the capture file.
    std::fflush(stderr);
    // The saved descriptor lets the original standard error come back afterwards. dup2 then makes
    // fd 2 refer to the temporary file, so output from work lands there, including direct writes
    // to fd 2.
    const int nSaved = ::dup(2);
    ::dup2(file.handle(), 2);
    work();
    // The second flush moves what work left in the stdio buffer into the file before fd 2 is
    // pointed back at the saved descriptor and that copy is closed.
    std::fflush(stderr);
    ::dup2(nSaved, 2);
    ::close(nSaved);
    // Writes through fd 2 moved the offset it shares with the file's own handle, so reading must
    // restart from the beginning.
    file.seek(0);
    // SkipEmptyParts drops the empty piece after the final newline, so each line of output gives
    // exactly one entry.
    return QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// Runs an external tool with input fed on standard input, which is how sfdisk receives its script.
// A tool that cannot be started gives false; otherwise the result is true only after a normal exit
// with code 0.
bool runTool(const QString &szProgram, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.start(szProgram, arguments);
    if (!process.waitForStarted())
        return false;
    process.write(input);
    // Closing the write channel signals end of input, so a tool reading a script stops waiting for
    // more lines.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// How the second of two enclosures of one serial word comes to be found apart from the first.
enum TwinMove { FirstUnplugged, OrderFlipped, SecondReplugged };

} // namespace

// Each private slot is one Qt Test function, run in declaration order, with init called first. A
// slot ending in _data feeds rows to its namesake. Every function builds its own InProcessEmulator
// and drives the library's global controller table against it.
class TestKv900Discovery : public QObject {
    Q_OBJECT

private slots:
    // Points the library's raw-device lookup at the emulator's node names for the whole run. The
    // last setenv argument replaces any value already set.
    void initTestCase()
    {
        ::setenv("KIRSA_RAW_DEVICE_PATTERN", kPattern, 1);
        // The 100 us retry pauses are counted, not slept.
        platform::setSleepHook([](std::chrono::microseconds) {});
    }

    // Clears the hook installed in initTestCase, so later code in the process no longer gets the
    // no-op.
    void cleanupTestCase() { platform::setSleepHook({}); }

    // Runs before every test function and every data row, so each case starts from a first call
    // with fresh ids.
    void init() { resetLibrary(); }

    // A is reached through nodes 1 and 3 and B through node 2, while nodes 0 and 4 are plain
    // disks. Discovery must give one record per chip, not one per node.
    void twoChipsBehindThreeNodes()
    {
        emulator::InProcessEmulator emu(kTwoChips);
        // 4100 sectors reach past plain disk 0's partition start at LBA 2048, so every sector from
        // the table up to that start is covered.
        const auto plain0 = plainSectors(emu, 0, 4100);
        const auto plain1 = plainSectors(emu, 1, 128);
        // Sector 39 lies just in front of the GPT partition at LBA 40 on A's node-1 volume, where
        // a command sector would go. Node 1 ends up unused, so this sector must come back
        // unchanged.
        const emulator::Sector aGpt = emu.volumeSector(0, 0, 39);

        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        // The 0xCD fill means the later all-zero check on entries 2 and 3 proves the library
        // cleared them.
        std::memset(controllers, 0xCD, sizeof controllers);
        // The return value counts chips, not nodes: three enclosure nodes give 2.
        QCOMPARE(InitAllController(controllers), uint8_t(2));

        // A registered first (node 1) and then reached through its later node 3.
        QCOMPARE(val(controllers[0].nChipID), uint16_t(10));
        QCOMPARE(controllers[0].nRegistered, uint8_t(0xFF));
        // A keeps the path of the node it was reached through last, rdisk3. Its lock sector 62
        // lies just in front of that node's MBR partition at LBA 63. B's node-2 volume gets 63.
        QCOMPARE(QByteArray(controllers[0].szDevicePath), QByteArray("/emu/rdisk3"));
        QCOMPARE(g_LockSector[0].nSector, 62u);
        QCOMPARE(val(controllers[1].nChipID), uint16_t(11));
        QCOMPARE(QByteArray(controllers[1].szDevicePath), QByteArray("/emu/rdisk2"));
        QCOMPARE(g_LockSector[1].nSector, 63u);
        // Ids 10 and 11 were handed out, so the counter stands at 12. Each chip holds the id that
        // its record carries.
        QCOMPARE(g_chipid, uint16_t(12));
        QCOMPARE(emu.enclosure(0).state().nChipId, uint16_t(10));
        QCOMPARE(emu.enclosure(1).state().nChipId, uint16_t(11));
        // Entries past the count must be all zero despite the 0xCD fill. Their lock sectors must
        // also be zero despite the 0xEE fill from resetLibrary.
        for (int j = 2; j < KV900_MAX_CONTROLLERS; ++j) {
            QVERIFY(std::all_of(reinterpret_cast<const uint8_t *>(&controllers[j]),
                                reinterpret_cast<const uint8_t *>(&controllers[j] + 1), [](uint8_t b) { return b == 0; }));
            QCOMPARE(g_LockSector[j].nSector, 0u);
        }

        compareWithChip(controllers[0], emu.enclosure(0).state());
        compareWithChip(controllers[1], emu.enclosure(1).state());
        // And against the scenario text itself.
        const CONTROLLER &a = controllers[0];
        QCOMPARE(val(a.nSerial), 0x4B560201u);
        QCOMPARE(a.ctrlPassword[0], uint8_t(0xFE));
        QCOMPARE(QByteArray(a.sataPort[0].szModel), QByteArray("KIRSA KD1000 SATA"));
        QCOMPARE(QByteArray(a.sataPort[0].szFirmware), QByteArray("KD01A100"));
        // Both capacities are 32 times the scenario's capacityGB: 1000 gives 32000 here, and 500
        // gives 16000 for port 3.
        QCOMPARE(val(a.sataPort[0].nCapacity), 32000u);
        QCOMPARE(a.sataPort[0].nState, uint8_t(2));
        QCOMPARE(val(a.sataPort[0].nChipWord), uint16_t(4660));
        QCOMPARE(a.sataPort[0].nChipFlag, uint8_t(1));
        // Port 1 is the second member listed for Mirror, so its page 0 names that RAID with member
        // index 1.
        QCOMPARE(QByteArray(a.sataPort[1].szPage0RaidName), QByteArray("Mirror"));
        QCOMPARE(a.sataPort[1].nPage0Member, uint8_t(1));
        QCOMPARE(a.sataPort[2].nState, uint8_t(0));
        QCOMPARE(a.sataPort[3].nState, uint8_t(1));
        QCOMPARE(val(a.sataPort[3].nCapacity), 16000u);
        QCOMPARE(QByteArray(a.raidPort[0].szName), QByteArray("Mirror"));
        // "RAID 1" reads back as level 1. A RAID with no state key in the scenario reads state 3.
        QCOMPARE(a.raidPort[0].nLevel, uint8_t(1));
        QCOMPARE(a.raidPort[0].nState, uint8_t(3));
        QCOMPARE(a.raidPort[0].nRebuildPriority, uint8_t(1));
        QCOMPARE(val(a.raidPort[0].nStandbyTimer), uint16_t(30));
        // Eight raw bytes: the seven characters of the scenario password plus one zero byte of
        // padding.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(a.raidPort[0].raidPassword), 8), QByteArray("mirror1\0", 8));
        QCOMPARE(a.raidPort[0].members[1].nPort, uint8_t(1));
        QCOMPARE(val(a.raidPort[0].members[1].nSize), 31000u);
        // Slot 1 has no RAID in the scenario and reads type 0.
        QCOMPARE(a.raidPort[1].nType, uint8_t(0));
        // B's backup travels as a rebuild with flag bits 5 and 7 and reads as Backup again.
        QCOMPARE(controllers[1].raidPort[3].nState, uint8_t(5));
        // In the discovery record the slot's port number equals its index, 3. raidPortReRead shows
        // that GetRaidPortInfo returns 0 there instead.
        QCOMPARE(controllers[1].raidPort[3].nPortNumber, uint8_t(3));

        // First call: previous records equal the fresh ones, pending notifications cleared.
        QVERIFY(std::memcmp(&g_PreCtrlInfo[0], &controllers[0], sizeof(CONTROLLER)) == 0);
        QVERIFY(std::memcmp(&g_PreCtrlInfo[1], &controllers[1], sizeof(CONTROLLER)) == 0);
        // The scenario gave A pending notification bytes 1 and 2. The first call must leave every
        // byte cleared on the chip.
        const auto notification = emu.enclosure(0).state().notification;
        QVERIFY(std::all_of(notification.begin(), notification.end(), [](uint8_t b) { return b == 0; }));

        // Plain disks and the node that no longer carries commands got their sectors back;
        // the nodes in use keep the chip's last reply in their command sectors.
        QVERIFY(plainSectors(emu, 0, 4100) == plain0);
        QVERIFY(plainSectors(emu, 1, 128) == plain1);
        QVERIFY(emu.volumeSector(0, 0, 39) == aGpt);

        // Without a hot-plug the next call does not scan: same ids, no new ones handed out.
        CONTROLLER again[KV900_MAX_CONTROLLERS];
        QCOMPARE(InitAllController(again), uint8_t(2));
        QCOMPARE(g_chipid, uint16_t(12));
        QCOMPARE(val(again[0].nChipID), uint16_t(10));
        QCOMPARE(QByteArray(again[0].szDevicePath), QByteArray("/emu/rdisk3"));
    }

    void unplugIsSeenOnTheNextCall()
    {
        emulator::InProcessEmulator emu(kTwoChips);
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        QCOMPARE(InitAllController(controllers), uint8_t(2));

        // The library notices nothing until SetNotifyFlag announces a change.
        emu.unplug(0);
        QCOMPARE(SetNotifyFlag(1), 1);
        // GetControllerChanged reports the flag once and clears it, giving 1 and then 0.
        QCOMPARE(GetControllerChanged(), 1);
        QCOMPARE(GetControllerChanged(), 0);
        // The rescan fills entries from the top, so B moves from index 1 to index 0 and keeps its
        // own device path.
        QCOMPARE(InitAllController(controllers), uint8_t(1));
        QCOMPARE(val(controllers[0].nSerial), 0x4B560202u);
        QCOMPARE(QByteArray(controllers[0].szDevicePath), QByteArray("/emu/rdisk2"));
        QCOMPARE(val(controllers[0].nChipID), uint16_t(12)); // every scan hands out fresh ids
        QCOMPARE(controllers[1].nRegistered, uint8_t(0));

        // The second entry is gone: a call for it fails without touching any device.
        QCOMPARE(g_LockSector[1].nSector, 0u);
        // Enclosure 1's command count is taken before the call. If it is unchanged afterwards,
        // GetControllerInfo(1) sent nothing, not even to B, which now sits at index 0.
        const size_t nLogged = emu.commandLog(1).size();
        CONTROLLER untouched;
        // The 0xAB fill shows that the failing call leaves the caller's record as it was, so the
        // chip id still reads 0xABAB.
        std::memset(&untouched, 0xAB, sizeof untouched);
        QCOMPARE(GetControllerInfo(1, &untouched), 0);
        QCOMPARE(val(untouched.nChipID), uint16_t(0xABAB));
        QCOMPARE(emu.commandLog(1).size(), nLogged);

        // Once A is back and a change is announced, A is found first again. Ids continue from 13,
        // where the counter stood after the last scan.
        emu.plug(0);
        SetNotifyFlag(1);
        QCOMPARE(InitAllController(controllers), uint8_t(2));
        QCOMPARE(val(controllers[0].nSerial), 0x4B560201u);
        QCOMPARE(val(controllers[0].nChipID), uint16_t(13));
        QCOMPARE(val(controllers[1].nChipID), uint16_t(14));
    }

    void arrivalDuringScanIsKept()
    {
        emulator::InProcessEmulator emu(kTwoChips);
        // A node that announces an arrival while the scan is opening it.
        int nOpens = 0;
        // The opener raises the notify flag in the middle of the scan and then offers no device. A
        // flag raised during a scan must outlive that scan.
        platform::attachRawDevice("/emu/rdisk9", [&nOpens]() -> std::unique_ptr<platform::RawDevice> {
            if (++nOpens == 1)
                SetNotifyFlag(1);
            // Returning no device makes node 9 count as absent, so the two real chips are still
            // the only ones found.
            return nullptr;
        });
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        QCOMPARE(InitAllController(controllers), uint8_t(2));
        platform::detachRawDevice("/emu/rdisk9");
        // At least one open proves the scan reached node 9, so the flag really was raised
        // mid-scan.
        QVERIFY(nOpens >= 1);
        QCOMPARE(GetControllerChanged(), 1);
    }

    void fiveChipsGiveFour()
    {
        emulator::InProcessEmulator emu(enclosuresOnNodes({"", "", "", "", ""}));
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        QCOMPARE(InitAllController(controllers), uint8_t(4));
        // The first four nodes get ids 10 to 13 in node order, and the chip on node 4 gets no
        // record.
        for (int j = 0; j < 4; ++j) {
            QCOMPARE(val(controllers[j].nChipID), uint16_t(10 + j));
            QCOMPARE(QByteArray(controllers[j].szDevicePath), QByteArray("/emu/rdisk") + QByteArray::number(j));
        }
        QCOMPARE(emu.enclosure(4).state().nChipId, uint16_t(1)); // reset, but given no id
        // Four ids were handed out from 10, so the counter stands at 14.
        QCOMPARE(g_chipid, uint16_t(14));
    }

    void chipsThatKeepAnId()
    {
        // X and Y ignore the reset of pass 1 and keep the ids they hold.
        emulator::InProcessEmulator emu(enclosuresOnNodes({R"(, "chipId": 42)", R"(, "chipId": 5)", ""}));
        // The two injected replies target the enclosures whose scenario ids are 42 and 5. The
        // third enclosure has no chipId key.
        emu.enclosure(0).injectReplyFault(emulator::ReplyFault::Withhold, 3, 1, 2);
        emu.enclosure(1).injectReplyFault(emulator::ReplyFault::Withhold, 3, 1, 2);
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        // Only two records appear. One is the chip that kept 42, on node 0. The other is the third
        // chip, which receives the first fresh id, 10, on node 2. The chip that kept 5 gets no
        // record and still holds 5.
        QCOMPARE(InitAllController(controllers), uint8_t(2));
        QCOMPARE(val(controllers[0].nChipID), uint16_t(42));
        QCOMPARE(QByteArray(controllers[0].szDevicePath), QByteArray("/emu/rdisk0"));
        QCOMPARE(val(controllers[1].nChipID), uint16_t(10));
        QCOMPARE(QByteArray(controllers[1].szDevicePath), QByteArray("/emu/rdisk2"));
        QCOMPARE(g_chipid, uint16_t(11)); // 42 was taken as it stands
        QCOMPARE(emu.enclosure(1).state().nChipId, uint16_t(5));
    }

    void usedChipIdIsHandedBackOnce()
    {
        emulator::InProcessEmulator emu(enclosuresOnNodes({"", ""}));
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        // Before the hand-back the chips hold 10 and 11 and the counter stands at 12.
        QCOMPARE(InitAllController(controllers), uint8_t(2));
        QCOMPARE(val(controllers[1].nChipID), uint16_t(11));

        // With a used id and g_CreateRaid set, the next scan gives 10 back to the first chip. The
        // counter still advances: the second chip gets 13 and the counter ends at 14. g_CreateRaid
        // is cleared, so the hand-back happens only once.
        g_UsedChipID = 10;
        g_CreateRaid = 1;
        SetNotifyFlag(1);
        QCOMPARE(InitAllController(controllers), uint8_t(2));
        QCOMPARE(val(controllers[0].nChipID), uint16_t(10));
        QCOMPARE(val(controllers[1].nChipID), uint16_t(13));
        QCOMPARE(g_CreateRaid, uint8_t(0));
        QCOMPARE(g_chipid, uint16_t(14));

        // With g_CreateRaid cleared, the third scan takes fresh ids 14 and 15 from the counter.
        SetNotifyFlag(1);
        QCOMPARE(InitAllController(controllers), uint8_t(2));
        QCOMPARE(val(controllers[0].nChipID), uint16_t(14));
        QCOMPARE(val(controllers[1].nChipID), uint16_t(15));
    }

    void diskErrorBitsAccumulate()
    {
        emulator::InProcessEmulator emu(kTwoChips);
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        QCOMPARE(InitAllController(controllers), uint8_t(2));
        // A copy of A's port 3 record with its port number set to 99. This shows whether
        // GetSataPortInfo rewrites fields other than the error bits.
        SATA_PORT port = controllers[0].sataPort[3];
        port.nPortNumber = 99;

        // setDiskErrors returns an empty string on success.
        QCOMPARE(emu.enclosure(0).setDiskErrors(3, 0x0005), std::string());
        QCOMPARE(GetSataPortInfo(0, 3, &port), 1);
        QCOMPARE(val(port.nErrorBits), uint16_t(0x0005));
        // The second read ORs the new bits into those already held: 0x0005 | 0x2040 = 0x2045.
        QCOMPARE(emu.enclosure(0).setDiskErrors(3, 0x2040), std::string());
        QCOMPARE(GetSataPortInfo(0, 3, &port), 1);
        QCOMPARE(val(port.nErrorBits), uint16_t(0x2045));
        // The port number stays 99 and the serial is still that of A's port 3 disk.
        QCOMPARE(port.nPortNumber, uint8_t(99));
        QCOMPARE(QByteArray(port.szSerial), QByteArray("KA000004"));

        CONTROLLER fresh;
        // A fresh record from GetControllerInfo starts the bits at zero again. Accumulation
        // happens only in the record the caller keeps passing.
        QCOMPARE(GetControllerInfo(0, &fresh), 1);
        QCOMPARE(val(fresh.sataPort[3].nErrorBits), uint16_t(0));
        // Port 5 and controller 4 lie beyond the ports and the controller entries, so both calls
        // fail with 0.
        QCOMPARE(GetSataPortInfo(0, 5, &port), 0);
        QCOMPARE(GetSataPortInfo(4, 0, &port), 0);
    }

    void raidPortReRead()
    {
        emulator::InProcessEmulator emu(kTwoChips);
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        QCOMPARE(InitAllController(controllers), uint8_t(2));

        RAID_PORT raid;
        // The 0xAB fill makes every field the re-read sets visible.
        std::memset(&raid, 0xAB, sizeof raid);
        // Re-reading B's backup in slot 3 gives state 5 again. Port number, rebuild priority,
        // standby timer and reserved field come back zero, unlike the port number 3 in the
        // discovery record.
        QCOMPARE(GetRaidPortInfo(1, 3, &raid), 1);
        QCOMPARE(QByteArray(raid.szName), QByteArray("Safe"));
        QCOMPARE(raid.nState, uint8_t(5));
        QCOMPARE(raid.nPortNumber, uint8_t(0));
        QCOMPARE(raid.nRebuildPriority, uint8_t(0));
        QCOMPARE(val(raid.nStandbyTimer), uint16_t(0));
        QCOMPARE(val(raid.nReserved), uint16_t(0));
        QCOMPARE(raid.members[1].nPort, uint8_t(4));

        // A refused command leaves a cleared record ...
        emu.enclosure(1).injectReplyFault(emulator::ReplyFault::ErrorStatus, 3, 3, 2);
        std::memset(&raid, 0xAB, sizeof raid);
        // A refused command returns 0 and leaves every byte of the record zero.
        QCOMPARE(GetRaidPortInfo(1, 3, &raid), 0);
        QVERIFY(std::all_of(reinterpret_cast<const uint8_t *>(&raid), reinterpret_cast<const uint8_t *>(&raid + 1),
                            [](uint8_t b) { return b == 0; }));
        // ... an unreachable controller or a bad slot leaves it untouched.
        std::memset(&raid, 0xAB, sizeof raid);
        // Controller 2 is not registered and slot 5 is out of range. Both calls return 0 without
        // writing, so the 0xAB fill survives.
        QCOMPARE(GetRaidPortInfo(2, 0, &raid), 0);
        QCOMPARE(GetRaidPortInfo(0, 5, &raid), 0);
        QCOMPARE(raid.nState, uint8_t(0xAB));

        // GetControllerInfo never hands out a half-read record.
        emu.enclosure(0).injectReplyFault(emulator::ReplyFault::ErrorStatus, 3, 2, 1);
        CONTROLLER record;
        std::memset(&record, 0xAB, sizeof record);
        // A failure part way through the read leaves the caller's record as filled, so the serial
        // still reads 0xABABABAB.
        QCOMPARE(GetControllerInfo(0, &record), 0);
        QCOMPARE(val(record.nSerial), 0xABABABABu);
    }

    void raidDetailRules_data()
    {
        QTest::addColumn<int>("nState");
        QTest::addColumn<int>("nFlags");
        QTest::addColumn<int>("nPriorityBits");
        QTest::addColumn<int>("nExpectedState");
        QTest::addColumn<int>("nExpectedPriority");
        QTest::addColumn<int>("nExpectedNoReserve");
        // State 5 comes only from state 2 with both flag bits 5 and 7 set (0xA0). Either bit alone
        // leaves state 2, and state 3 with both bits stays 3.
        QTest::newRow("backup running") << 2 << 0xA0 << 0x4000 << 5 << 1 << 0;
        QTest::newRow("bit 7 only") << 2 << 0x80 << 0x2000 << 2 << 2 << 0;
        QTest::newRow("bit 5 only") << 2 << 0x20 << 0x1000 << 2 << 3 << 0;
        // Priority follows the priority word: 0x4000 gives 1, 0x2000 gives 2 and so on down to
        // 0x0400, which gives 5. 0x6000 still gives 1, and 0x0200 gives 0. bNoReserve is 1 in
        // exactly the rows whose flags have bit 0 set, 0xA1 and 0x01.
        QTest::newRow("normal with both bits") << 3 << 0xA1 << 0x0800 << 3 << 4 << 1;
        QTest::newRow("lowest priority") << 1 << 0x01 << 0x0400 << 1 << 5 << 1;
        QTest::newRow("bits 14 and 13") << 3 << 0 << 0x6000 << 3 << 1 << 0;
        QTest::newRow("no priority") << 3 << 0 << 0x0200 << 3 << 0 << 0;
    }

    void raidDetailRules()
    {
        QFETCH(int, nState);
        QFETCH(int, nFlags);
        QFETCH(int, nPriorityBits);
        QFETCH(int, nExpectedState);
        QFETCH(int, nExpectedPriority);
        QFETCH(int, nExpectedNoReserve);
        // A zeroed detail buffer with only the state byte and two little-endian 16-bit words set,
        // so a row varies nothing else.
        uint8_t detail[KV900_RAID_DETAIL_SIZE] = {};
        detail[70] = static_cast<uint8_t>(nState);
        _PutLe16(detail + 90, static_cast<uint16_t>(nFlags));
        _PutLe16(detail + 100, static_cast<uint16_t>(nPriorityBits));
        RAID_PORT raid{};
        _FillRaidPort(&raid, detail);
        QCOMPARE(int(raid.nState), nExpectedState);
        QCOMPARE(int(raid.nRebuildPriority), nExpectedPriority);
        QCOMPARE(int(raid.bNoReserve), nExpectedNoReserve);
    }

    // The command sector on partition tables as the usual tools write them: the choice
    // by the first partition's start where that sector is free, the highest free sector
    // in front of the first partition where it is not, none where there is none; and the
    // disk byte-identical after a discovery through the emulated chip.
    void commandSectorOnRealPartitionTables_data()
    {
        QTest::addColumn<QString>("szLayout");
        QTest::addColumn<int>("nSector");
        // Marks rows where no sector is found. The later check treats any value not above zero as
        // none.
        const int none = KV900_NO_COMMAND_SECTOR;
        // Sectors 1 to 33 hold the GPT header and the 128-entry table that sgdisk writes, so a
        // partition at 34 leaves nothing free in front of it.
        QTest::newRow("gpt at 34") << "gpt:34" << none;
        QTest::newRow("gpt at 40") << "gpt:40" << 39;
        QTest::newRow("gpt at 64") << "gpt:64" << 63;
        // For starts 2048 and 4096 the choice is 39. Starts 40, 64 and 262164 give the start minus
        // one.
        QTest::newRow("gpt at 2048") << "gpt:2048" << 39;
        QTest::newRow("gpt at 4096") << "gpt:4096" << 39;
        QTest::newRow("gpt at 2^18 + 20") << "gpt:262164" << 262163;
        QTest::newRow("mbr at 63") << "mbr:63" << 62;
        // An MBR partition at 11 gives no sector, while one at 12 gives 11.
        QTest::newRow("mbr at 11") << "mbr:11" << none;
        QTest::newRow("mbr at 12") << "mbr:12" << 11;
        QTest::newRow("mbr at 2048") << "mbr:2048" << 39;
        QTest::newRow("extended at 40, logical inside") << "extended" << 39;
        QTest::newRow("hybrid mbr, first partition at 2082") << "hybrid" << 2081;
        QTest::newRow("protective mbr, no gpt signature") << "pmbr" << 39;
        QTest::newRow("apple partition map") << "apple" << 63;
        QTest::newRow("blank") << "blank" << 39;
    }

    void commandSectorOnRealPartitionTables()
    {
        QFETCH(QString, szLayout);
        QFETCH(int, nSector);
        QTemporaryDir dir;
        // 160 MiB is enough to hold the partition at sector 262164, about 128 MiB in, together
        // with its 1 MiB.
        constexpr qint64 kImageBytes = 160 * 1024 * 1024;
        const QString szImage = dir.filePath("disk.img");
        QVERIFY(makeEmptyImage(szImage, kImageBytes));
        const QStringList parts = szLayout.split(':');
        const auto sfdisk = [&](const QByteArray &script) {
            // The dos label makes sfdisk write an MBR. The two options keep it from asking the
            // kernel to reread a plain image file.
            return runTool("sfdisk", {"--no-reread", "--no-tell-kernel", szImage}, "label: dos\n" + script);
        };
        if (parts[0] == "gpt" || parts[0] == "pmbr") {
            // Alignment 1 lets sgdisk place the partition exactly at the row's start. pmbr rows
            // give no start and use 2048.
            QVERIFY(runTool("sgdisk", {"-a", "1", "-n", "1:" + parts.value(1, "2048") + ":+1M", "-t", "1:8300", szImage}));
            if (parts[0] == "pmbr") {
                // Keep the protective record, lose the GPT header signature.
                std::fstream f(szImage.toStdString(), std::ios::in | std::ios::out | std::ios::binary);
                // Byte 512 is the start of LBA 1, where the GPT header and its signature sit.
                // Sector 0 keeps the protective MBR.
                f.seekp(512);
                f.write("NOT PART", 8);
            }
        } else if (parts[0] == "mbr") {
            QVERIFY(sfdisk("start=" + parts[1].toLatin1() + ", size=2048, type=83\n"));
        } else if (parts[0] == "extended") {
            // A type-5 extended partition at 40, with a logical partition starting at 42 inside
            // it.
            QVERIFY(sfdisk("start=40, size=8192, type=5\nstart=42, size=2048, type=83\n"));
        } else if (parts[0] == "hybrid") {
            // Two GPT partitions, at 2082 and 8192. -h 1:2 also enters both into a hybrid MBR, so
            // sector 0 holds real entries beside the GPT.
            QVERIFY(runTool("sgdisk", {"-a", "1", "-n", "1:2082:+1M", "-n", "2:8192:+1M", "-h", "1:2", szImage}));
        } else if (parts[0] == "apple") {
            // Driver descriptor (512-byte blocks), the map's own entry and one volume.
            std::fstream f(szImage.toStdString(), std::ios::in | std::ios::out | std::ios::binary);
            const uint8_t ddm[] = {'E', 'R', 0x02, 0x00, 0x00, 0x00, 0x20, 0x00};
            f.write(reinterpret_cast<const char *>(ddm), sizeof ddm);
            // Writes one map entry into block nAt. Its start and block count each go into the last
            // byte of a four-byte field, and its type name goes at offset 48. The name is limited
            // to 31 characters, so the 80-byte entry keeps a final zero.
            const auto entry = [&](int nAt, uint8_t nStart, uint8_t nCount, const char *szType) {
                char pm[80] = {'P', 'M', 0, 0, 0, 0, 0, 2, 0, 0, 0, char(nStart), 0, 0, 0, char(nCount)};
                std::strncpy(pm + 48, szType, 31);
                f.seekp(512 * nAt);
                f.write(pm, sizeof pm);
            };
            // The map describes itself at blocks 1 to 63 and one volume at 64.
            entry(1, 1, 63, "Apple_partition_map");
            entry(2, 64, 200, "Apple_HFS");
        }
        {
            // The scope releases the device before the image is read back into the emulator.
            std::unique_ptr<platform::RawDevice> dev = platform::openRawDevice(szImage.toStdString());
            QVERIFY(dev);
            // On the raw image, _FindUnusedSector must give the row's expected sector without any
            // chip involved.
            QCOMPARE(_FindUnusedSector(dev.get()), nSector);
        }

        // The same disk as the volume of an emulated enclosure.
        emulator::InProcessEmulator emu(R"({ "enclosures": [{ "volumes": [{ "node": 0, "sizeMiB": 160 }] }] })");
        QFile image(szImage);
        QVERIFY(image.open(QIODevice::ReadOnly));
        const QByteArray zeros(KV900_BLOCK_SIZE, '\0');
        // The 160 MiB volume matches the image sector for sector. Only non-zero sectors are
        // copied, and the full comparison below also covers the zero ones, so the volume must read
        // zero wherever the image does.
        for (qint64 nAt = 0; nAt < kImageBytes; nAt += KV900_BLOCK_SIZE) {
            const QByteArray sector = image.read(KV900_BLOCK_SIZE);
            if (sector != zeros)
                emu.enclosure(0).writeOwnerData(0, sector.constData(), KV900_BLOCK_SIZE, uint64_t(nAt));
        }
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        // A disk with no command sector is not used, so discovery counts no controller for it.
        QCOMPARE(InitAllController(controllers), uint8_t(nSector > 0 ? 1 : 0));
        // The chip is unlocked at exactly the sector _FindUnusedSector chose on the raw image.
        if (nSector > 0)
            QCOMPARE(emu.enclosure(0).unlockedSector(0), std::optional<uint64_t>(nSector));
        QVERIFY(image.seek(0));
        // Every sector must read as in the image, including the command sector and any sector
        // probed during discovery.
        for (qint64 nAt = 0; nAt < kImageBytes; nAt += KV900_BLOCK_SIZE) {
            const QByteArray sector = image.read(KV900_BLOCK_SIZE);
            const emulator::Sector now = emu.volumeSector(0, 0, uint64_t(nAt / KV900_BLOCK_SIZE));
            if (std::memcmp(now.data(), sector.constData(), KV900_BLOCK_SIZE) != 0)
                QFAIL(qPrintable(QStringLiteral("sector %1 changed").arg(nAt / KV900_BLOCK_SIZE)));
        }
    }

    // A disk whose partition table leaves no free sector for commands is named once, not
    // at every discovery: again only for another disk at its node, or once it had a free
    // sector and lost it again.
    void diskWithoutCommandSectorIsNamedOnce()
    {
        QTemporaryDir dir;
        const QString szImage = dir.filePath("disk.img");
        constexpr qint64 kImageBytes = 4 * 1024 * 1024;
        QVERIFY(makeEmptyImage(szImage, kImageBytes));
        // A partition at 34 leaves no free sector in front of it, as the "gpt at 34" row shows.
        QVERIFY(runTool("sgdisk", {"-a", "1", "-n", "1:34:+1M", "-t", "1:8300", szImage}));
        const QByteArray gpt = fileBytes(szImage);
        QCOMPARE(gpt.size(), int(kImageBytes));
        const QString szMbr = dir.filePath("mbr.img");
        QVERIFY(makeEmptyImage(szMbr, kImageBytes));
        QVERIFY(runTool("sfdisk", {"--no-reread", "--no-tell-kernel", szMbr}, "label: dos\nstart=63, size=2048, type=83\n"));
        // Only sector 0 of the MBR image is kept. Written over the volume's sector 0, it replaces
        // the protective MBR and leaves the GPT sectors behind it as they are.
        const QByteArray mbrSector = fileBytes(szMbr).left(KV900_BLOCK_SIZE);

        emulator::InProcessEmulator emu(R"({ "enclosures": [{ "volumes": [{ "node": 0, "sizeMiB": 4 }] }],
                                            "plainDisks": [{ "node": 1, "sizeMiB": 4 }] })");
        const QByteArray zeros(KV900_BLOCK_SIZE, '\0');
        for (int nAt = 0; nAt < gpt.size(); nAt += KV900_BLOCK_SIZE) {
            const QByteArray sector = gpt.mid(nAt, KV900_BLOCK_SIZE);
            if (sector == zeros)
                continue;
            emu.enclosure(0).writeOwnerData(0, sector.constData(), KV900_BLOCK_SIZE, uint64_t(nAt));
            // The same GPT layout also goes onto the plain disk on node 1, so neither node offers
            // a command sector.
            emu.plainDisk(0).write(sector.constData(), KV900_BLOCK_SIZE, uint64_t(nAt));
        }
        // The exact line expected on standard error for a disk with no command sector, where
        // szNode is its device path.
        const auto said = [](const char *szNode) {
            return QStringLiteral("No free sector in front of the first partition of %1 for controller commands: "
                                  "this disk is not used.")
                .arg(szNode);
        };
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        QList<int> counts;
        // Runs nTimes discoveries, each forced to rescan by SetNotifyFlag. It records every
        // controller count and returns all lines written to standard error.
        const auto discoveries = [&](int nTimes) {
            counts.clear();
            return stderrLinesOf([&] {
                for (int i = 0; i < nTimes; ++i) {
                    SetNotifyFlag(1);
                    counts << InitAllController(controllers);
                }
            });
        };

        // Both nodes are named in the first of three discoveries and never again, and no discovery
        // finds a controller.
        QCOMPARE(discoveries(3), (QStringList{said("/emu/rdisk0"), said("/emu/rdisk1")}));
        QCOMPARE(counts, (QList<int>{0, 0, 0}));

        // The owner's new table leaves sector 62 free: the disk is used, and named again
        // once the old table comes back.
        emu.enclosure(0).writeOwnerData(0, mbrSector.constData(), KV900_BLOCK_SIZE, 0);
        // With the MBR in sector 0 the disk is used at every discovery, and nothing is written to
        // standard error.
        QCOMPARE(discoveries(2), QStringList());
        QCOMPARE(counts, (QList<int>{1, 1}));
        // Writing back the GPT image's first block restores the protective MBR, which brings back
        // the layout with no free sector.
        emu.enclosure(0).writeOwnerData(0, gpt.constData(), KV900_BLOCK_SIZE, 0);
        QCOMPARE(discoveries(2), QStringList{said("/emu/rdisk0")});
        QCOMPARE(counts, (QList<int>{0, 0}));

        // Another disk at node 0, with the same layout: named once for that node.
        platform::attachRawDevice("/emu/rdisk0", [] { return platform::openRawDevice("/emu/rdisk1"); });
        // Node 0 now opens node 1's plain disk, which has the same layout. A different disk behind
        // a known name is named once more.
        QCOMPARE(discoveries(2), QStringList{said("/emu/rdisk0")});
    }

    // A chip that refuses to give up its id in pass 1 keeps it: another chip must not be
    // handed the same id, or the two would merge into one controller.
    void chipKeepingItsIdIsNeverMergedWithAnother()
    {
        emulator::InProcessEmulator emu(
            enclosuresOnNodes({"", R"(, "chipId": 10)"}));
        // Enclosure 1 ends up keeping 10, the first id the library hands out, so discovery must
        // give enclosure 0 some other id.
        emu.enclosure(1).injectReplyFault(emulator::ReplyFault::ErrorStatus, KV900_ATTEMPTS, 1, 2);
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        QCOMPARE(InitAllController(controllers), uint8_t(2));
        QCOMPARE(val(controllers[1].nChipID), uint16_t(10));
        QCOMPARE(QByteArray(controllers[1].szDevicePath), QByteArray("/emu/rdisk1"));
        // Enclosure 0's record and its chip agree on an id other than 10.
        QVERIFY(val(controllers[0].nChipID) != 10);
        QCOMPARE(emu.enclosure(0).state().nChipId, val(controllers[0].nChipID));
    }

    // After an enclosure goes away the others move up the table; each keeps comparing with
    // its own previous record, so pending notifications give no made-up events.
    void previousRecordsFollowTheirChip()
    {
        emulator::InProcessEmulator emu(kTwoChips);
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        QCOMPARE(InitAllController(controllers), uint8_t(2));
        emu.unplug(0);
        // B gets a pending notification byte while A is gone. If B were compared with the wrong
        // previous record, that byte would turn into events.
        emu.enclosure(1).setNotificationByte(0, 0x01);
        SetNotifyFlag(1);
        QCOMPARE(InitAllController(controllers), uint8_t(1));
        QCOMPARE(val(controllers[0].nSerial), 0x4B560202u);

        NOTIFICATION_GROUP group{};
        HW_MONITOR_INFO monitor{};
        // GetNotificationFlag fills the group that ControllerEvent is then given.
        QCOMPARE(GetNotificationFlag(0, &group, &monitor), 1);
        CONTROLLER previous{};
        EVENT_TYPE events[KV900_MAX_EVENTS] = {};
        // Starting at 0xEE shows that ControllerEvent writes the count.
        uint8_t nCount = 0xEE;
        // There are no events, because B at index 0 is compared with its own previous record.
        // previous comes back with B's serial, not with A's from the old index 0.
        QCOMPARE(ControllerEvent(0, &previous, &group, events, &nCount), uint8_t(0));
        QCOMPARE(nCount, uint8_t(0));
        QCOMPARE(val(previous.nSerial), 0x4B560202u);
    }

    // Two enclosures of one serial word, the second with its own disks and a RAID. Fresh
    // chip ids at every discovery cannot tell them apart: when the first goes away, or the
    // kernel names the two in the other order, or the second comes back beside the first,
    // each must still compare with its own previous record, found by its disks (or with
    // none), with changes pending on the chips.
    void twinsOfOneSerialKeepTheirOwnRecords_data()
    {
        // move is a TwinMove and nPulledPort is the shelf port to empty, or -1. shelfCodes are the
        // event codes expected for the shelf; the desk never expects any.
        QTest::addColumn<int>("move");
        QTest::addColumn<int>("nPulledPort");
        QTest::addColumn<QList<int>>("shelfCodes");
        QTest::newRow("first unplugged") << int(FirstUnplugged) << -1 << QList<int>{};
        // Port 2 holds SHELF2, which is not a member of the shelf's Mirror, so the only event
        // expected is the disk leaving, reported on port 2.
        QTest::newRow("first unplugged, a disk pulled from the second")
            << int(FirstUnplugged) << 2 << QList<int>{EV_DISK_UNPLUGGED};
        QTest::newRow("order flipped") << int(OrderFlipped) << -1 << QList<int>{};
        QTest::newRow("order flipped, a disk pulled from the second")
            << int(OrderFlipped) << 2 << QList<int>{EV_DISK_UNPLUGGED};
        // Back beside the first, the second has no record of its own: the first's is not it.
        QTest::newRow("second plugged back") << int(SecondReplugged) << -1 << QList<int>{};
    }

    void twinsOfOneSerialKeepTheirOwnRecords()
    {
        QFETCH(int, move);
        QFETCH(int, nPulledPort);
        QFETCH(QList<int>, shelfCodes);
        const bool bFlip = move == OrderFlipped;
        // Each enclosure is also reached through a later node (5, 6), so that the first
        // two nodes can be handed to the other enclosure.
        emulator::InProcessEmulator emu(R"({ "enclosures": [
            { "name": "desk", "serial": "0x4B560300",
              "disks": [{ "port": 0, "model": "KIRSA KD1000 SATA", "serial": "DESK0", "capacityGB": 1000 },
                        { "port": 1, "model": "KIRSA KD1000 SATA", "serial": "DESK1", "capacityGB": 1000 }],
              "volumes": [{ "node": 0, "sizeMiB": 16 }, { "node": 5, "sizeMiB": 16 }] },
            { "name": "shelf", "serial": "0x4B560300",
              "disks": [{ "port": 0, "model": "KIRSA KD2000 SATA", "serial": "SHELF0", "capacityGB": 2000 },
                        { "port": 1, "model": "KIRSA KD2000 SATA", "serial": "SHELF1", "capacityGB": 2000 },
                        { "port": 2, "model": "KIRSA KD500 SATA", "serial": "SHELF2", "capacityGB": 500 }],
              "raids": [{ "slot": 0, "name": "Mirror", "level": "RAID 1",
                          "members": [{ "port": 0, "size": 20000 }, { "port": 1, "size": 20000 }] }],
              "volumes": [{ "node": 1, "sizeMiB": 16 }, { "node": 6, "sizeMiB": 16 }] }
        ] })");
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        // After the first discovery the desk, on node 0, holds index 0.
        QCOMPARE(InitAllController(controllers), uint8_t(2));
        QCOMPARE(QByteArray(controllers[0].sataPort[0].szSerial), QByteArray("DESK0"));

        if (move == SecondReplugged) {
            // The shelf is removed and a rescan runs before it returns, so the shelf comes back
            // with no previous record of its own.
            emu.unplug(1);
            SetNotifyFlag(1);
            QCOMPARE(InitAllController(controllers), uint8_t(1));
            emu.plug(1);
        }
        if (bFlip) {
            // Node 0 now leads to the shelf's node-6 volume and node 1 to the desk's node-5
            // volume, as if the kernel had named the two in the other order.
            platform::attachRawDevice("/emu/rdisk0", [] { return platform::openRawDevice("/emu/rdisk6"); });
            platform::attachRawDevice("/emu/rdisk1", [] { return platform::openRawDevice("/emu/rdisk5"); });
        }
        // The desk either goes away or gets a pending notification byte. The shelf either loses a
        // disk or gets a byte. Both chips therefore always have something pending.
        if (move == FirstUnplugged)
            emu.unplug(0);
        else
            emu.enclosure(0).setNotificationByte(0, 0x01);
        if (nPulledPort >= 0)
            QCOMPARE(emu.enclosure(1).pullDisk(nPulledPort), std::string());
        else
            emu.enclosure(1).setNotificationByte(0, 0x01);
        SetNotifyFlag(1);
        // Only SecondReplugged leaves the desk at index 0. In the other moves the shelf comes
        // first, either through the unplug or through the swapped node names.
        const uint8_t nPresent = move == FirstUnplugged ? 1 : 2;
        QCOMPARE(InitAllController(controllers), nPresent);
        QCOMPARE(QByteArray(controllers[0].sataPort[0].szSerial),
                 QByteArray(move == SecondReplugged ? "DESK0" : "SHELF0"));

        for (uint8_t j = 0; j < nPresent; ++j) {
            const QByteArray szFirstDisk(controllers[j].sataPort[0].szSerial);
            // Only the shelf expects codes, and only in rows where a disk was pulled.
            const QList<int> expected = szFirstDisk == "SHELF0" ? shelfCodes : QList<int>{};
            NOTIFICATION_GROUP group{};
            HW_MONITOR_INFO monitor{};
            QCOMPARE(GetNotificationFlag(j, &group, &monitor), 1);
            CONTROLLER previous{};
            EVENT_TYPE events[KV900_MAX_EVENTS] = {};
            uint8_t nCount = 0xEE;
            const uint8_t nGiven = ControllerEvent(j, &previous, &group, events, &nCount);
            QList<int> codes;
            // The settings codes (15, 16) follow a memory kept per index, not the record,
            // and are never shown.
            int nSettings = 0;
            // The loop is bounded by both nCount and the array size, and it skips EV_NONE entries.
            for (uint8_t i = 0; i < nCount && i < KV900_MAX_EVENTS; ++i) {
                const int nCode = events[i].nCode;
                if (nCode == EV_REBUILD_PRIORITY_CHANGED || nCode == EV_STANDBY_TIMER_CHANGED)
                    ++nSettings;
                else if (nCode != EV_NONE)
                    codes << nCode;
            }
            QCOMPARE(codes, expected);
            // The return value counts the shown codes plus the settings codes.
            QCOMPARE(int(nGiven), expected.size() + nSettings);
            if (!expected.isEmpty())
                QCOMPARE(int(events[0].nPort), nPulledPort);
            // The previous record has the same first disk as the current one, so no controller was
            // compared with the other twin's record.
            QCOMPARE(QByteArray(previous.sataPort[0].szSerial), szFirstDisk);
        }
    }

    // A name that the kernel gave to another disk after an unplug: the call fails
    // without a single write there and asks for a new discovery.
    void nodeSwappedBehindItsNameIsNotWritten()
    {
        emulator::InProcessEmulator emu(enclosuresOnNodes({"", ""}));
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        QCOMPARE(InitAllController(controllers), uint8_t(2));
        QCOMPARE(GetControllerChanged(), 0);
        // The sector number, its content and enclosure 1's command count are taken before node 0
        // is redirected.
        const uint64_t nSector = g_LockSector[1].nSector;
        const emulator::Sector before = emu.volumeSector(1, 0, nSector);
        const size_t nLogged = emu.commandLog(1).size();

        // Node 0 now leads to the second enclosure's volume.
        platform::attachRawDevice("/emu/rdisk0", [] { return platform::openRawDevice("/emu/rdisk1"); });
        // The call for controller 0 now reaches enclosure 1's volume and fails. Nothing is logged
        // on enclosure 1, its command sector is unchanged, and the change flag is raised.
        QCOMPARE(SetAlarmMute(0), 0);
        QCOMPARE(emu.commandLog(1).size(), nLogged);
        QVERIFY(emu.volumeSector(1, 0, nSector) == before);
        QCOMPARE(GetControllerChanged(), 1);
        // The right disk is still reached through its own name.
        QCOMPARE(SetAlarmMute(1), 1);
    }

    // The poll that finds the chip locked again (power cycle) keeps the sector's content
    // before its first block, and leaves exactly that content there.
    void pollUnlockingAgainKeepsContentFirst()
    {
        emulator::InProcessEmulator emu(enclosuresOnNodes({""}));
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        QCOMPARE(InitAllController(controllers), uint8_t(1));
        const uint64_t nSector = g_LockSector[0].nSector;
        emulator::Sector owner{};
        // The byte pattern i*7+3, truncated to 8 bits, varies across the sector, so any overwrite
        // shows.
        for (size_t i = 0; i < owner.size(); ++i)
            owner[i] = static_cast<uint8_t>(i * 7 + 3);
        // The owner writes the pattern into the very sector the chip was unlocked at.
        emu.enclosure(0).writeOwnerData(0, owner.data(), owner.size(), nSector * KV900_BLOCK_SIZE);
        // The chip powers down and up again behind the same node.
        emu.enclosure(0).setPlugged(false);
        emu.enclosure(0).setPlugged(true);
        NOTIFICATION_GROUP group{};
        HW_MONITOR_INFO monitor{};
        // The poll returns 0 this time, yet it unlocks the chip again at the same sector and
        // leaves the owner's pattern in it.
        QCOMPARE(GetNotificationFlag(0, &group, &monitor), 0);
        QCOMPARE(emu.enclosure(0).unlockedSector(0), std::optional<uint64_t>(nSector));
        QVERIFY(emu.volumeSector(0, 0, nSector) == owner);
    }

    // A command block left in the sector by a program that died before the chip took it
    // is never written back to the unlocked chip, which would carry it out.
    void leftOverCommandIsNotReplayed()
    {
        emulator::InProcessEmulator emu(kTwoChips);
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        QCOMPARE(InitAllController(controllers), uint8_t(2));
        QVERIFY(emu.enclosure(0).state().raids[0].used());
        // A deletion of the mirror, as a configuration writes it, never answered.
        const RAID_PORT &mirror = controllers[0].raidPort[0];
        // A deletion request built from the mirror's own record.
        RAID_VOLUME request{};
        request.nLevel = mirror.nLevel;
        request.nMemberCount = mirror.nMemberCount;
        for (int m = 0; m < mirror.nMemberCount; ++m) {
            request.memberPort[m] = mirror.members[m].nPort;
            request.memberPage[m] = mirror.members[m].nPage;
            request.memberStart[m] = mirror.members[m].nStart;
            request.memberSize[m] = mirror.members[m].nSize;
        }
        std::memcpy(request.raidPassword, mirror.raidPassword, sizeof request.raidPassword);
        uint8_t deletion[2 + sizeof(RAID_CONFIG_BLOCK)] = {3, 4};
        RAID_CONFIG_BLOCK config;
        // A result of 0 means the configuration block was built.
        QCOMPARE(_BuildRaidConfigBlock(&controllers[0], 1, &request, 0, nullptr, KV900_CONFIG_DELETE, &config,
                                       &g_DoReset),
                 0);
        std::memcpy(deletion + 2, &config, sizeof config);
        emulator::Sector block{};
        // Wraps the request in a command block with the current sequence id, in the form the
        // library puts into a command sector.
        _BuildCmdData(g_SeqId, block.data(), KV900_BLOCK_SIZE, deletion, sizeof deletion, 0);
        // The block must be recognized as a command, so this case checks a real leftover command
        // and not arbitrary data.
        QVERIFY(_IsCommandBlock(block.data()));
        const uint64_t nSector = g_LockSector[0].nSector;
        // A's volume 1 is the one on node 3, where A's command sector was chosen.
        emu.enclosure(0).writeOwnerData(1, block.data(), block.size(), nSector * KV900_BLOCK_SIZE);

        SetNotifyFlag(1);
        // After rediscovery the mirror still exists and the sector reads all zero, so the leftover
        // block was neither carried out nor left in place.
        QCOMPARE(InitAllController(controllers), uint8_t(2));
        QVERIFY(emu.enclosure(0).state().raids[0].used());
        QVERIFY(emu.volumeSector(0, 1, nSector) == emulator::Sector{});
    }

    // An ext4 file system on an enclosure's volume, as its owner keeps it: discovery, a
    // poll that finds the chip locked again, a RAID configuration and a firmware read
    // leave every byte of the disk as it was, and the file system checks clean.
    void fileSystemOnTheVolumeSurvives()
    {
        QTemporaryDir dir;
        constexpr qint64 kBytes = 64 * 1024 * 1024;
        const QString szImage = dir.filePath("volume.img");
        QVERIFY(makeEmptyImage(szImage, kBytes));
        // One MBR partition from sector 2048, which is byte 1048576, the offset mkfs.ext4 is told
        // to write at.
        QVERIFY(runTool("sfdisk", {"--no-reread", "--no-tell-kernel", szImage}, "label: dos\nstart=2048, type=83\n"));
        QVERIFY(runTool("mkfs.ext4", {"-q", "-F", "-E", "offset=1048576", szImage, "61440"}));
        const QByteArray before = fileBytes(szImage);
        QCOMPARE(before.size(), int(kBytes));

        // Two disks, so that a two-member stripe can be created later.
        emulator::InProcessEmulator emu(R"({ "enclosures": [{ "disks": [{ "port": 0, "capacity": 32000 },
            { "port": 1, "capacity": 32000 }], "volumes": [{ "node": 0, "sizeMiB": 64 }] }] })");
        const QByteArray zeros(KV900_BLOCK_SIZE, '\0');
        // Only non-zero blocks are copied, and the byte-for-byte check below covers the zero ones
        // too.
        for (int nAt = 0; nAt < before.size(); nAt += KV900_BLOCK_SIZE) {
            if (before.mid(nAt, KV900_BLOCK_SIZE) != zeros)
                emu.enclosure(0).writeOwnerData(0, before.constData() + nAt, KV900_BLOCK_SIZE, uint64_t(nAt));
        }

        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        QCOMPARE(InitAllController(controllers), uint8_t(1));
        // The power cycle and the poll that follows unlock the chip again. The poll's result is
        // not checked here.
        emu.enclosure(0).setPlugged(false);
        emu.enclosure(0).setPlugged(true);
        NOTIFICATION_GROUP group{};
        HW_MONITOR_INFO monitor{};
        GetNotificationFlag(0, &group, &monitor);
        // A level-0 stripe over ports 0 and 1, with each member starting at 0x100 and sized 1000.
        RAID_VOLUME stripe{};
        stripe.nLevel = 0;
        stripe.nMemberCount = 2;
        for (int m = 0; m < 2; ++m) {
            stripe.memberPort[m] = uint8_t(m);
            stripe.memberSize[m] = 1000;
            stripe.memberStart[m] = 0x100;
        }
        QCOMPARE(ConfigRaid(0, 1, &stripe, 0, nullptr, KV900_CONFIG_CREATE), 1);
        FIRMWARE_INFO firmware{};
        QCOMPARE(GetFirmwareInfo(0, &firmware), 1);

        // Reads every sector of the owner's volume back into one buffer for comparison.
        QByteArray after(kBytes, '\0');
        for (int nAt = 0; nAt < after.size(); nAt += KV900_BLOCK_SIZE) {
            const emulator::Sector sector = emu.volumeSector(0, 0, uint64_t(nAt / KV900_BLOCK_SIZE));
            std::memcpy(after.data() + nAt, sector.data(), KV900_BLOCK_SIZE);
        }
        QVERIFY(after == before);
        const QString szPartition = dir.filePath("partition.img");
        {
            QFile partition(szPartition);
            QVERIFY(partition.open(QIODevice::WriteOnly));
            // The copy starts at 1 MiB, the partition start, so fsck sees the file system at
            // offset zero.
            QCOMPARE(partition.write(after.mid(1024 * 1024)), qint64(kBytes - 1024 * 1024));
        }
        // -n opens the file system read-only and answers no to every question, and -f forces a
        // full check. Exit code 0 means no errors were found.
        QVERIFY(runTool("fsck.ext4", {"-n", "-f", szPartition}));
    }

    void imageFilesOfferedAsNodesComeBackIdentical()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Node names now resolve to files rdisk0, rdisk1 and so on inside the temporary directory.
        const QString szPattern = dir.filePath("rdisk%d");
        ::setenv("KIRSA_RAW_DEVICE_PATTERN", szPattern.toLocal8Bit().constData(), 1);
        // The destructor restores the emulator pattern when the function leaves, including an
        // early return from a failed QVERIFY.
        struct Restore {
            ~Restore() { ::setenv("KIRSA_RAW_DEVICE_PATTERN", kPattern, 1); }
        } restore;

        // Real disk images: a GPT disk and an MBR disk, with data in the gaps.
        std::mt19937 random(7);
        const QString szGpt = dir.filePath("rdisk0");
        const QString szMbr = dir.filePath("rdisk2");
        for (const QString &szImage : {szGpt, szMbr}) {
            QFile image(szImage);
            QVERIFY(image.open(QIODevice::WriteOnly));
            QByteArray data(2 * 1024 * 1024, '\0');
            // Each generator value is truncated to its low byte.
            for (char &c : data)
                c = static_cast<char>(random());
            QCOMPARE(image.write(data), qint64(data.size()));
        }
        // rdisk0 gets a GPT partition at 40 and rdisk2 an MBR partition at 63, with random data
        // left in the gaps in front of them.
        QVERIFY(runTool("sgdisk", {"-a", "1", "-n", "1:40:+1M", szGpt}));
        QVERIFY(runTool("sfdisk", {"--no-reread", "--no-tell-kernel", szMbr}, "label: dos\nstart=63, size=2048, type=83\n"));
        const QByteArray gptBefore = fileBytes(szGpt);
        const QByteArray mbrBefore = fileBytes(szMbr);
        QVERIFY(!gptBefore.isEmpty() && !mbrBefore.isEmpty());

        // The emulator places the enclosure's volume at node 1 under the same pattern, as file
        // rdisk1 between the two real images.
        emulator::InProcessEmulator emu(R"({ "enclosures": [{ "volumes": [{ "node": 1, "sizeMiB": 16 }] }] })",
                                        szPattern.toStdString());
        CONTROLLER controllers[KV900_MAX_CONTROLLERS];
        // Discovery also reaches nodes 0 and 2 but finds only the enclosure on rdisk1, and both
        // images must still be byte-identical afterwards.
        QCOMPARE(InitAllController(controllers), uint8_t(1));
        QCOMPARE(QString(controllers[0].szDevicePath), dir.filePath("rdisk1"));
        QVERIFY(fileBytes(szGpt) == gptBefore);
        QVERIFY(fileBytes(szMbr) == mbrBefore);
    }
};

// Creates a main around a QCoreApplication, with no GUI. The moc include supplies the Q_OBJECT
// code for this class, which is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestKv900Discovery)
#include "tst_kv900_discovery.moc"
