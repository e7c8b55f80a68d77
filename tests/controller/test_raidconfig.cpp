// RAID configuration: the planned capacity, the lists of usable disks and RAIDs, free
// space, requests that cannot fit a configuration block, and (on the emulated chip) the
// configuration block itself, byte for byte, with the RAIDs it leaves behind.
#include <QtTest>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "controller/KirsaRaid.h"
#include "controller/KirsaRaidOpsInternal.h"
#include "tests/controller/PackedValue.h"
#include "tests/controller/EmulatedController.h"

namespace {

// Every member gets the same port-indexed size, the given page and start 0x100, with nCapacity,
// name and password left zero. The member count records the full list length even when the loop
// stops at KV900_MAX_MEMBERS, so a caller can ask for more members than the arrays hold.
RAID_VOLUME volume(uint8_t level, std::vector<uint8_t> ports, uint32_t size, uint8_t page = 0)
{
    RAID_VOLUME v{};
    v.nLevel = level;
    v.nMemberCount = static_cast<uint8_t>(ports.size());
    for (size_t m = 0; m < ports.size() && m < KV900_MAX_MEMBERS; ++m) {
        v.memberPort[m] = ports[m];
        v.memberSize[m] = size;
        v.memberPage[m] = page;
        // Cases that expect start 0 in the configuration block, such as the RAID 5 case, reset
        // this value afterwards. The RAID 10 case keeps it and expects 0x100 in each op.
        v.memberStart[m] = 0x100;
    }
    return v;
}

// A record with a free disk at every port of `freePorts` and `capacity` units each.
std::unique_ptr<CONTROLLER> freeDisks(std::vector<uint8_t> freePorts, uint32_t capacity)
{
    // Ports not listed in freePorts keep the state the record had at construction. Tests such as
    // freeDiskListCountsEveryMarkedPage pass an empty list and then set a single port by hand.
    auto c = std::make_unique<CONTROLLER>();
    for (uint8_t p : freePorts) {
        c->sataPort[p].nState = 1;
        c->sataPort[p].nCapacity = capacity;
    }
    return c;
}

// Gives disk `port` a member page `page` of a two-member RAID in `slot` of `size` units.
void memberPage(CONTROLLER &c, uint8_t port, uint8_t page, uint8_t slot, uint8_t member, uint32_t size)
{
    // The disk's state becomes 2, the same value the configuration cases expect on member disks
    // after a creation. Only the page given by `page` is marked, so two calls are needed to fill
    // both pages of one disk.
    SATA_PORT &d = c.sataPort[port];
    d.nState = 2;
    (page == 0 ? d.nPage0Type : d.nPage1Type) = 2;
    (page == 0 ? d.nPage0Raid : d.nPage1Raid) = slot;
    (page == 0 ? d.nPage0Member : d.nPage1Member) = member;
    // The slot's record is set to type 1 with two members on every call. A second call on the same
    // slot only adds the other member, while calls on different slots each create a record of
    // their own.
    RAID_PORT &r = c.raidPort[slot];
    r.nType = 1;
    r.nMemberCount = 2;
    r.members[member].nPort = port;
    r.members[member].nPage = page;
    // Free-space checks subtract this size from the disk capacity. For example, a 1000-unit port
    // with 400 on page 0 is expected to offer 600 on its other page, as in freeDiskList.
    r.members[member].nSize = size;
}

// ---- On the emulated chip ----

using Block480 = std::array<uint8_t, 480>;

// The configuration block laid out by hand from the documented offsets.
void putOp(Block480 &b, int slot, uint8_t code, uint8_t vol, uint8_t member, uint8_t port, uint8_t page,
           uint16_t word, uint32_t start, uint32_t size)
{
    // Each op takes 16 bytes, so op n starts at 16*n. The twenty ops that fit end at byte 320,
    // which is where putEntry's RAID entries begin. Byte 3 of each op is left zero.
    uint8_t *p = b.data() + 16 * slot;
    p[0] = code;
    p[1] = vol;
    p[2] = member;
    p[4] = port;
    p[5] = page;
    _PutLe16(p + 6, word);
    _PutLe32(p + 8, start);
    _PutLe32(p + 12, size);
}

void putFree(Block480 &b, int slot, uint8_t port)
{
    // A free-disk op sets only its code and port. The member, page, word, start and size bytes
    // stay zero.
    b[static_cast<size_t>(16 * slot)] = 0x90;
    b[static_cast<size_t>(16 * slot + 4)] = port;
}

void putEntry(Block480 &b, int k, uint8_t level, uint8_t members, uint8_t port0, uint8_t page0, uint32_t capacity,
              const char *password)
{
    // RAID entries follow the 320 bytes of ops at 32 bytes each, so five entries (k 0 to 4) end at
    // byte 480. The password is copied without its terminator, and an empty password leaves bytes
    // 24 onward at zero.
    uint8_t *p = b.data() + 320 + 32 * k;
    p[0] = 1;
    p[1] = level;
    p[2] = members;
    p[4] = port0;
    p[5] = page0;
    _PutLe32(p + 12, capacity);
    std::memcpy(p + 24, password, std::strlen(password));
}

// Five disks of 32000 units; `raids` is the JSON list of the enclosure's RAIDs.
std::string scenarioWith(const std::string &raids)
{
    // `raids` is spliced in unquoted, so it must itself be a JSON array, with "[]" for an
    // enclosure that has no RAIDs.
    return R"({"enclosures":[{"serial":1263927297,"disks":[{"port":0,"capacity":32000},{"port":1,"capacity":32000},
           {"port":2,"capacity":32000},{"port":3,"capacity":32000},{"port":4,"capacity":32000}],
           "raids":)" +
           raids + R"(,"volumes":[{"template":"mbr"}]}]})";
}

// The deletion request the configuration pages make from a RAID record.
RAID_VOLUME deletionOf(const RAID_PORT &raid)
{
    // Level, capacity, the members' port, page, start and size, and the password are copied from
    // the RAID record. The name stays empty because v starts zeroed.
    RAID_VOLUME v{};
    v.nLevel = raid.nLevel;
    v.nCapacity = raid.nCapacity;
    v.nMemberCount = raid.nMemberCount;
    for (int m = 0; m < raid.nMemberCount && m < KV900_MAX_MEMBERS; ++m) {
        v.memberPort[m] = raid.members[m].nPort;
        v.memberPage[m] = raid.members[m].nPage;
        v.memberStart[m] = raid.members[m].nStart;
        v.memberSize[m] = raid.members[m].nSize;
    }
    std::memcpy(v.raidPassword, raid.raidPassword, sizeof v.raidPassword);
    return v;
}

// Every slot of the controller is counted, whatever its member count. The tests pass type 1 to
// count RAID records.
int slotsOfType(const CONTROLLER &c, uint8_t type)
{
    int n = 0;
    for (const RAID_PORT &r : c.raidPort)
        n += r.nType == type ? 1 : 0;
    return n;
}

// Returns the first type-1 record with a member on `port`, or nullptr if there is none. Records of
// other types are not searched, such as the 0x81 single-disk record used elsewhere.
const RAID_PORT *raidOnPort(const CONTROLLER &c, uint8_t port)
{
    for (const RAID_PORT &r : c.raidPort)
        if (r.nType == 1)
            for (int m = 0; m < r.nMemberCount && m < KV900_MAX_MEMBERS; ++m)
                if (r.members[m].nPort == port)
                    return &r;
    return nullptr;
}

// Each case is one row of configurationBlocks. The case names the scenario's RAIDs, builds the
// request from the controller as the emulator first reports it, gives the 480 bytes expected at
// offset 16 of the sent block and the byte expected at offset 12, and checks the records read back
// afterwards.
struct ConfigCase {
    const char *szName;
    std::string szRaids;
    uint8_t nMode;
    // Builds the request from the controller as read before the configuration.
    std::function<std::vector<RAID_VOLUME>(const CONTROLLER &)> request;
    // Compared byte for byte with bytes 16 to 495 of the single group 3, code 4 command the chip
    // received.
    std::function<Block480()> expected;
    // Compared with byte 12 of that same command block.
    uint8_t nResetMark;
    // Receives a fresh CONTROLLER filled by GetControllerInfo after the configuration, not the
    // record the request was built from.
    std::function<void(const CONTROLLER &)> after;
};

const std::vector<ConfigCase> &configCases()
{
    // The vector is built on the first call and kept afterwards, so the _data function and the
    // test function index the same cases. The row names it hands out stay valid for the whole run.
    static const std::vector<ConfigCase> st_cases = {
        {"create a RAID 5",
         "[]",
         KV900_CONFIG_CREATE,
         [](const CONTROLLER &) {
             // Three members of 10000 make a RAID 5 of (3 - 1) * 10000 = 20000, the capacity the
             // expected entry carries.
             RAID_VOLUME v = volume(KV900_LEVEL_RAID5, {0, 1, 2}, 10000);
             for (uint32_t &start : v.memberStart)
                 start = 0;
             v.nCapacity = CalculateRaidSize(&v);
             // Only three password bytes are set, and the rest stay zero from v{}. putEntry writes
             // the same three bytes at entry offset 24.
             std::memcpy(v.raidPassword, "abc", 3);
             return std::vector<RAID_VOLUME>{v};
         },
         [] {
             Block480 b{};
             // Ops 0 to 2 have code 0xF4, volume 0, member m on port m, page 0, start 0 and size
             // 10000. They are followed by entry 0 with level byte 5, three members, member 0 on
             // port 0 page 0, and 20000 units.
             for (uint8_t m = 0; m < 3; ++m)
                 putOp(b, m, 0xF4, 0, m, m, 0, 0, 0, 10000);
             putEntry(b, 0, 5, 3, 0, 0, 20000, "abc");
             return b;
         },
         0,
         [](const CONTROLLER &c) {
             // Any member port finds the same record. Port 1 is the middle member.
             const RAID_PORT *r = raidOnPort(c, 1);
             QVERIFY(r);
             QCOMPARE(packed::val(r->nLevel), uint8_t{5});
             QCOMPARE(packed::val(r->nMemberCount), uint8_t{3});
             QCOMPARE(packed::val(r->nCapacity), 20000u);
             QCOMPARE(QByteArray(reinterpret_cast<const char *>(r->raidPassword), 3), QByteArray("abc"));
             for (uint8_t p = 0; p < 3; ++p)
                 QCOMPARE(packed::val(c.sataPort[p].nState), uint8_t{2});
             // Port 3 was not part of the request, so it stays free.
             QCOMPARE(packed::val(c.sataPort[3].nState), uint8_t{1});
         }},
        {"create a RAID 10",
         "[]",
         KV900_CONFIG_CREATE,
         [](const CONTROLLER &) {
             // Four members of 8000 make 2 * 8000 = 16000 units. Each start stays at volume()'s
             // 0x100, which the expected ops carry.
             RAID_VOLUME v = volume(KV900_LEVEL_RAID10, {1, 2, 3, 4}, 8000);
             v.nCapacity = CalculateRaidSize(&v);
             return std::vector<RAID_VOLUME>{v};
         },
         [] {
             Block480 b{};
             for (uint8_t m = 0; m < 4; ++m)
                 putOp(b, m, 0xF4, 0, m, static_cast<uint8_t>(m + 1), 0, 0, 0x100, 8000);
             // The entry's level byte is 1, which the after-check also reads back. The empty
             // password leaves the password bytes zero.
             putEntry(b, 0, 1, 4, 1, 0, 16000, "");
             return b;
         },
         0,
         [](const CONTROLLER &c) {
             // Port 4 is the last member, checking that the port list was shifted by one.
             const RAID_PORT *r = raidOnPort(c, 4);
             QVERIFY(r);
             QCOMPARE(packed::val(r->nLevel), uint8_t{1});
             QCOMPARE(packed::val(r->nMemberCount), uint8_t{4});
             QCOMPARE(packed::val(r->nCapacity), 16000u);
             // Port 0 is outside the request and keeps state 1.
             QCOMPARE(packed::val(c.sataPort[0].nState), uint8_t{1});
         }},
        {"delete one of two RAIDs",
         R"([{"slot":0,"level":"raid 1","members":[{"port":0,"size":5000},{"port":1,"size":5000}]},
             {"slot":1,"level":"raid 5","members":[{"port":2,"size":6000},{"port":3,"size":6000},{"port":4,"size":6000}]}])",
         KV900_CONFIG_DELETE,
         [](const CONTROLLER &c) { return std::vector<RAID_VOLUME>{deletionOf(c.raidPort[0])}; },
         [] {
             // Deleting the RAID 1 in slot 0 gives one 0x98 op for each of its two members (ports
             // 0 and 1, 5000 units, start 0) and no RAID entry. The reset byte is 1.
             Block480 b{};
             putOp(b, 0, 0x98, 0, 0, 0, 0, 0, 0, 5000);
             putOp(b, 1, 0x98, 0, 1, 1, 0, 0, 0, 5000);
             return b;
         },
         1,
         [](const CONTROLLER &c) {
             // Only the RAID 5 in slot 1 remains, and it is still found through its member on port
             // 3.
             QCOMPARE(slotsOfType(c, 1), 1);
             QVERIFY(!raidOnPort(c, 0));
             QVERIFY(raidOnPort(c, 3));
             QCOMPARE(packed::val(c.sataPort[0].nState), uint8_t{1});
             QCOMPARE(packed::val(c.sataPort[1].nState), uint8_t{1});
         }},
        {"delete every RAID",
         R"([{"slot":0,"level":"raid 10","members":[{"port":0,"size":7000},{"port":1,"size":7000},
             {"port":2,"size":7000},{"port":3,"size":7000}]}])",
         KV900_CONFIG_DELETE,
         [](const CONTROLLER &c) { return std::vector<RAID_VOLUME>{deletionOf(c.raidPort[0])}; },
         [] {
             // Removing the enclosure's only RAID gives code 0xD8 for the four members instead of
             // the 0x98 above. A free op for port 4, which was never a member, follows them, and
             // the reset byte is 0.
             Block480 b{};
             for (uint8_t m = 0; m < 4; ++m)
                 putOp(b, m, 0xD8, 0, m, m, 0, 0, 0, 7000);
             putFree(b, 4, 4);
             return b;
         },
         0,
         [](const CONTROLLER &c) {
             // No RAID record is left, and all five disks read back as free.
             QCOMPARE(slotsOfType(c, 1), 0);
             for (uint8_t p = 0; p < 5; ++p)
                 QCOMPARE(packed::val(c.sataPort[p].nState), uint8_t{1});
         }},
    };
    return st_cases;
}

} // namespace

class TestRaidConfig : public QObject {
    Q_OBJECT

private slots:
    // Each row has members of 1000 units. Levels 0 and 2 sum their members, levels 1 and 4 keep
    // one member, levels 5 and 3 keep n - 1 members, and level 6 keeps n / 2. A RAID 5 of two, a
    // level 6 with three members, a single member, level 7, six members and 255 members all give
    // 0.
    void raidSize_data()
    {
        QTest::addColumn<int>("nLevel");
        QTest::addColumn<int>("nMembers");
        QTest::addColumn<uint>("nExpected");
        QTest::newRow("RAID 0 of three") << 0 << 3 << 3000u;
        QTest::newRow("RAID 1") << 1 << 2 << 1000u;
        QTest::newRow("CLONE") << 4 << 2 << 1000u;
        QTest::newRow("RAID 5 of three") << 5 << 3 << 2000u;
        QTest::newRow("RAID 5 of two") << 5 << 2 << 0u;
        QTest::newRow("RAID 3 of four") << 3 << 4 << 3000u;
        QTest::newRow("RAID 10 of five") << 6 << 5 << 2000u;
        QTest::newRow("RAID 10 of three") << 6 << 3 << 0u;
        QTest::newRow("one member") << 0 << 1 << 0u;
        QTest::newRow("unknown level") << 7 << 3 << 0u;
        QTest::newRow("six members") << 0 << 6 << 0u;
        QTest::newRow("255 members") << 2 << 255 << 0u;
    }

    void raidSize()
    {
        QFETCH(int, nLevel);
        QFETCH(int, nMembers);
        QFETCH(uint, nExpected);
        // On the heap, exactly sized: a count beyond five must not read past the arrays.
        auto v = std::make_unique<RAID_VOLUME>(volume(static_cast<uint8_t>(nLevel), {0, 1, 2, 3, 4}, 1000));
        // Only five member entries were filled, so counts above five must be refused from the
        // count alone.
        v->nMemberCount = static_cast<uint8_t>(nMembers);
        QCOMPARE(CalculateRaidSize(v.get()), nExpected);
    }

    void largeSumsEveryMember()
    {
        // Unlike the equal-size rows of raidSize, this level adds sizes that differ: 300 + 500 =
        // 800.
        RAID_VOLUME v = volume(KV900_LEVEL_LARGE, {0, 1}, 300);
        v.memberSize[1] = 500;
        QCOMPARE(CalculateRaidSize(&v), 800u);
    }

    void requestsThatCannotFit_data()
    {
        // Each row must be rejected for a different reason: one member; six members; six volumes,
        // one more than the five 32-byte entries; 5 * 5 = 25 ops, more than twenty; port 5, one
        // past ports 0 to 4; and page 2, one past pages 0 and 1.
        QTest::addColumn<int>("nMode");
        QTest::addColumn<int>("nVolumes");
        QTest::addColumn<int>("nMembers");
        QTest::addColumn<int>("nBadPort");
        QTest::addColumn<int>("nBadPage");
        QTest::newRow("one member") << 1 << 1 << 1 << -1 << -1;
        QTest::newRow("six members") << 1 << 1 << 6 << -1 << -1;
        QTest::newRow("six volumes") << 2 << 6 << 2 << -1 << -1;
        QTest::newRow("25 member operations") << 1 << 5 << 5 << -1 << -1;
        QTest::newRow("port 5") << 1 << 1 << 2 << 5 << -1;
        QTest::newRow("page 2") << 2 << 1 << 2 << -1 << 2;
    }

    void requestsThatCannotFit()
    {
        QFETCH(int, nMode);
        QFETCH(int, nVolumes);
        QFETCH(int, nMembers);
        QFETCH(int, nBadPort);
        QFETCH(int, nBadPage);
        auto fresh = freeDisks({0, 1, 2, 3, 4}, 5000);
        // Every volume starts as a two-member RAID 0 on ports 0 and 1. Members beyond the second
        // keep zeroed ports and pages when nMembers is larger.
        std::vector<RAID_VOLUME> list(static_cast<size_t>(nVolumes), volume(KV900_LEVEL_RAID0, {0, 1}, 100));
        for (RAID_VOLUME &v : list)
            v.nMemberCount = static_cast<uint8_t>(nMembers);
        if (nBadPort >= 0)
            list[0].memberPort[1] = static_cast<uint8_t>(nBadPort);
        if (nBadPage >= 0)
            list[0].memberPage[0] = static_cast<uint8_t>(nBadPage);
        RAID_CONFIG_BLOCK block;
        std::memset(&block, 0xAB, sizeof block);
        uint8_t reset = 9;
        // The same -1 is expected for every row, whether the limit hit is a count, a port or a
        // page.
        QCOMPARE(_BuildRaidConfigBlock(fresh.get(), static_cast<uint8_t>(nVolumes), list.data(), 0, nullptr,
                                       static_cast<uint8_t>(nMode), &block, &reset),
                 -1);
        // A controller index beyond the table is refused before any read.
        QCOMPARE(ConfigRaid(4, 1, list.data(), 0, nullptr, static_cast<uint8_t>(nMode)), 0);
    }

    // Twenty operations fit exactly: four five-member volumes.
    void twentyOperationsFit()
    {
        // Four volumes of five members make 4 * 5 = 20 ops, filling ops 0 to 19, so the last op is
        // volume 3, member 4.
        auto fresh = freeDisks({0, 1, 2, 3, 4}, 5000);
        std::vector<RAID_VOLUME> list(4, volume(KV900_LEVEL_RAID0, {0, 1, 2, 3, 4}, 100));
        RAID_CONFIG_BLOCK block;
        // Starting at 9 shows that a successful build writes the reset byte itself.
        uint8_t reset = 9;
        QCOMPARE(_BuildRaidConfigBlock(fresh.get(), 4, list.data(), 0, nullptr, KV900_CONFIG_CREATE, &block, &reset), 0);
        QCOMPARE(packed::val(block.ops[19].nOpCode), uint8_t{KV900_OP_CREATE_MEMBER});
        QCOMPARE(packed::val(block.ops[19].nVolume), uint8_t{3});
        QCOMPARE(packed::val(block.ops[19].nMember), uint8_t{4});
        QCOMPARE(reset, uint8_t{0});
    }

    void availableLists()
    {
        auto c = std::make_unique<CONTROLLER>();
        // With these states, ports 0, 2 and 4 (states 1, 4 and 2) are expected in the disk list,
        // and ports 1 and 3 (states 0 and 7) are not.
        const uint8_t states[5] = {1, 0, 4, 7, 2};
        for (int p = 0; p < 5; ++p)
            c->sataPort[p].nState = states[p];
        // Only slot 1, a type-1 record of three members, is expected in the RAID list. Neither the
        // 0x81 record nor the one-member type-1 record in slot 4 is listed.
        c->raidPort[1].nType = 1;
        c->raidPort[1].nMemberCount = 3;
        c->raidPort[2].nType = 0x81;
        c->raidPort[2].nMemberCount = 1;
        c->raidPort[4].nType = 1;
        c->raidPort[4].nMemberCount = 1;
        uint8_t out[5] = {};
        QCOMPARE(GetAvailableDisks(c.get(), out), uint8_t{3});
        QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 3), QByteArray("\x00\x02\x04", 3));
        // A null buffer still returns the count, so a caller can size its buffer first.
        QCOMPARE(GetAvailableDisks(c.get(), nullptr), uint8_t{3});
        QCOMPARE(GetAvailableRaids(c.get(), out), uint8_t{1});
        QCOMPARE(out[0], uint8_t{1});
    }

    void freeDiskList_data()
    {
        // Without KV900_CAP_TWO_PAGES only port 0, the fully free disk, is offered. With it, port
        // 1 is offered through the page left after its 400-unit member.
        QTest::addColumn<uint>("nCapabilities");
        QTest::addColumn<QByteArray>("ports");
        QTest::newRow("one page per disk") << 0u << QByteArray("\x00", 1);
        QTest::newRow("two pages per disk") << uint(KV900_CAP_TWO_PAGES) << QByteArray("\x00\x01", 2);
    }

    // Port 0 free, port 1 one page in use, port 2 both pages in use, port 3 exactly 32
    // free units, port 4 pages larger than the disk.
    void freeDiskList()
    {
        QFETCH(uint, nCapabilities);
        QFETCH(QByteArray, ports);
        // Port 3's capacity of exactly KV900_MIN_FREE_UNITS is not offered in either row. Port 4's
        // two 900-unit pages on a 1000-unit disk are not offered either.
        auto c = freeDisks({0, 1, 2, 3, 4}, 1000);
        memberPage(*c, 1, 0, 0, 0, 400);
        memberPage(*c, 2, 0, 1, 0, 400);
        memberPage(*c, 2, 1, 2, 0, 400);
        c->sataPort[3].nCapacity = KV900_MIN_FREE_UNITS;
        memberPage(*c, 4, 0, 3, 0, 900);
        memberPage(*c, 4, 1, 4, 0, 900);
        DISK_SPACE space{};
        const uint8_t count = GetAvailableFreeDisks(c.get(), nCapabilities, &space);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(space.diskPort), count), ports);
        QCOMPARE(packed::val(space.freeCapacity[0]), 1000u);
        if (count > 1) {
            // Port 1's entry carries page bits 1 and 1000 - 400 = 600 free units.
            QCOMPARE(space.pageBits[1], uint8_t{1});
            QCOMPARE(packed::val(space.freeCapacity[1]), 600u);
        }
        // A null DISK_SPACE gives the same count as a filled one.
        QCOMPARE(GetAvailableFreeDisks(c.get(), nCapabilities, nullptr), count);
    }

    // Every marked page is taken or the disk is not offered: a spare on page 1 beside a
    // member on page 0 leaves no page free; a spare on page 1 alone leaves page 0; a
    // member mark its RAID does not confirm hides bounds we cannot know.
    void freeDiskListCountsEveryMarkedPage_data()
    {
        // nMask and nFree are the page bits and free units expected for port 0 when it is listed.
        // The disk is always 1000 units checked with two-page capability.
        QTest::addColumn<int>("nCase");
        QTest::addColumn<bool>("bListed");
        QTest::addColumn<uint>("nMask");
        QTest::addColumn<uint>("nFree");
        QTest::newRow("member page 0, spare page 1") << 0 << false << 0u << 0u;
        QTest::newRow("spare page 1 only") << 1 << true << 2u << 700u;
        QTest::newRow("unconfirmed member mark on page 1") << 2 << false << 0u << 0u;
        QTest::newRow("single-disk volume on page 0") << 3 << true << 0u << 1000u;
    }

    void freeDiskListCountsEveryMarkedPage()
    {
        QFETCH(int, nCase);
        QFETCH(bool, bListed);
        QFETCH(uint, nMask);
        QFETCH(uint, nFree);
        // No disk is free at first. Port 0 is then given state 2 and 1000 units by hand, so only
        // the marks set below decide the outcome.
        auto c = freeDisks({}, 0);
        SATA_PORT &d = c->sataPort[0];
        d.nState = 2;
        d.nCapacity = 1000;
        if (nCase == 0)
            memberPage(*c, 0, 0, 0, 0, 400);
        if (nCase <= 1) {
            // In cases 0 and 1, page 1 holds a spare of kind 3 at start 500 and 300 units. The
            // second row therefore expects 1000 - 300 = 700 free units.
            d.nPage1Type = 3;
            d.nPage1Start = 500;
            d.nPage1Size = 300;
        }
        if (nCase == 2) {
            d.nPage1Type = 2;
            d.nPage1Raid = 1; // slot 1 holds no RAID
        }
        if (nCase == 3) {
            // The page 0 mark is confirmed by a one-member 0x81 record in slot 2. Such a disk is
            // expected to be listed with all 1000 units and page bits 0.
            d.nPage0Type = 2;
            d.nPage0Raid = 2;
            c->raidPort[2].nType = 0x81;
            c->raidPort[2].nMemberCount = 1;
        }
        DISK_SPACE space{};
        QCOMPARE(GetAvailableFreeDisks(c.get(), KV900_CAP_TWO_PAGES, &space), uint8_t(bListed ? 1 : 0));
        if (bListed) {
            QCOMPARE(uint(space.pageBits[0]), nMask);
            QCOMPARE(uint(packed::val(space.freeCapacity[0])), nFree);
        }
    }

    void configurationBlocks_data()
    {
        // The row carries only the index, and the test looks the case up again in the same static
        // vector.
        QTest::addColumn<int>("nCase");
        for (size_t n = 0; n < configCases().size(); ++n)
            QTest::newRow(configCases()[n].szName) << static_cast<int>(n);
    }

    // The block as the chip received it, byte for byte, and the chip's records after it.
    void configurationBlocks()
    {
        QFETCH(int, nCase);
        const ConfigCase &c = configCases()[static_cast<size_t>(nCase)];
        emutest::EmulatedControllers env(scenarioWith(c.szRaids));
        QCOMPARE(env.nControllers, uint8_t{1});
        // The request is built from the records the emulator reported at set-up, so deletion cases
        // copy exact member bounds.
        const std::vector<RAID_VOLUME> request = c.request(env.controllers[0]);
        QCOMPARE(ConfigRaid(0, static_cast<uint8_t>(request.size()), request.data(), 0, nullptr, c.nMode), 1);
        // Exactly one group 3, code 4 command must reach the chip, because a configuration goes
        // out as a single block.
        const auto sent = env.commands(0, 3, 4);
        QCOMPARE(sent.size(), size_t{1});
        const Block480 expected = c.expected();
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(sent[0].block.data()) + 16, 480),
                 QByteArray(reinterpret_cast<const char *>(expected.data()), 480));
        // After the block is sent, the test expects one rescan, g_CreateRaid set to 1 and
        // g_UsedChipID equal to this controller's chip id.
        QCOMPARE(sent[0].block[12], c.nResetMark);
        QCOMPARE(env.nRescans, 1);
        QCOMPARE(g_CreateRaid, uint8_t{1});
        QCOMPARE(g_UsedChipID, env.controllers[0].nChipID);
        auto after = std::make_unique<CONTROLLER>();
        QCOMPARE(GetControllerInfo(0, after.get()), 1);
        c.after(*after);
    }

    // A named RAID: the page name goes first, on member 0's port and page.
    void nameGoesFirst()
    {
        // "Photos" on a RAID 1 of ports 3 and 4 means a group 2, code 4 name command must precede
        // the configuration block in the chip's log.
        emutest::EmulatedControllers env(scenarioWith("[]"));
        RAID_VOLUME v = volume(KV900_LEVEL_RAID1, {3, 4}, 9000);
        v.nCapacity = CalculateRaidSize(&v);
        std::snprintf(v.szName, sizeof v.szName, "Photos");
        QCOMPARE(ConfigRaid(0, 1, &v, 0, nullptr, KV900_CONFIG_CREATE), 1);
        std::vector<std::pair<int, int>> order;
        for (const emulator::CommandRecord &r : env.emu.commandLog(0))
            if ((r.nGroup == 2 && r.nCode == 4) || (r.nGroup == 3 && r.nCode == 4))
                order.emplace_back(r.nGroup, r.nCode);
        QCOMPARE(order, (std::vector<std::pair<int, int>>{{2, 4}, {3, 4}}));
        const auto named = env.commands(0, 2, 4);
        // Byte 12 carries member 0's port (3) and byte 13 its page (0), and the name follows from
        // byte 16 as a terminated string.
        QCOMPARE(named[0].block[12], uint8_t{3});
        QCOMPARE(named[0].block[13], uint8_t{0});
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(named[0].block.data()) + 16), QByteArray("Photos"));
        auto after = std::make_unique<CONTROLLER>();
        QCOMPARE(GetControllerInfo(0, after.get()), 1);
        QVERIFY(raidOnPort(*after, 3));
        QCOMPARE(QByteArray(raidOnPort(*after, 3)->szName), QByteArray("Photos"));
    }

    // A controller that cannot be read gets no configuration block built from guesses.
    void failedReadSendsNothing()
    {
        emutest::EmulatedControllers env(scenarioWith("[]"));
        // Error replies injected here make the controller read fail. The volume is given a name so
        // that a name command would show up if one were sent.
        env.emu.enclosure(0).injectReplyFault(emulator::ReplyFault::ErrorStatus, -1, 2, 1);
        RAID_VOLUME v = volume(KV900_LEVEL_RAID0, {0, 1}, 1000);
        std::snprintf(v.szName, sizeof v.szName, "X");
        // The call returns 0 with neither the name command nor the configuration block recorded
        // and no rescan.
        QCOMPARE(ConfigRaid(0, 1, &v, 0, nullptr, KV900_CONFIG_CREATE), 0);
        QVERIFY(env.commands(0, 3, 4).empty());
        QVERIFY(env.commands(0, 2, 4).empty());
        QCOMPARE(env.nRescans, 0);
    }

    // The configuration block has no reply: a write of it that fails is a failure, and
    // neither the id hand-back nor the re-probe follows.
    void lostConfigurationWriteFails()
    {
        emutest::EmulatedControllers env(scenarioWith("[]"));
        // g_CreateRaid keeps its value between test functions, and configurationBlocks leaves it
        // at 1, so it is cleared to see whether this call sets it.
        g_CreateRaid = 0;
        // The write fault is armed when the configuration block itself is written. The chip's log
        // then holds no group 3, code 4 command.
        env.onWrite = [&](const uint8_t *data, size_t length) {
            const auto block = emutest::EmulatedControllers::decode(data);
            if (length == KV900_BLOCK_SIZE && block[KV900_OFF_GROUP] == 3 && block[KV900_OFF_CODE] == 4)
                env.emu.enclosure(0).setVolumeFault(0, emulator::IoFault::Write, 1);
        };
        RAID_VOLUME v = volume(KV900_LEVEL_RAID0, {0, 1}, 1000);
        QCOMPARE(ConfigRaid(0, 1, &v, 0, nullptr, KV900_CONFIG_CREATE), 0);
        env.onWrite = nullptr;
        QVERIFY(env.commands(0, 3, 4).empty());
        QCOMPARE(g_CreateRaid, uint8_t(0));
        QCOMPARE(env.nRescans, 0);
    }

    // A single-disk volume in slot 0: every other disk in use or free is released.
    void singleDiskVolumeReleasesOtherDisks()
    {
        // Slot 0 holds a single-disk record on port 0, which the emulator reports as type 0x81.
        emutest::EmulatedControllers env(
            scenarioWith(R"([{"slot":0,"type":"single","members":[{"port":0,"size":32000}]}])"));
        QCOMPARE(env.controllers[0].raidPort[0].nType, uint8_t{0x81});
        RAID_VOLUME v = volume(KV900_LEVEL_RAID1, {1, 2}, 4000);
        v.nCapacity = CalculateRaidSize(&v);
        // The return value is not checked. The test looks only at the block that was sent.
        ConfigRaid(0, 1, &v, 0, nullptr, KV900_CONFIG_CREATE);
        const auto sent = env.commands(0, 3, 4);
        QCOMPARE(sent.size(), size_t{1});
        const uint8_t *ops = sent[0].block.data() + 16;
        // Ops 0 and 1 create the RAID 1 members. Ops 2, 3 and 4 are free ops for port 0 and then
        // for ports 3 and 4, and op 5 starts with a zero code.
        QCOMPARE(ops[0], uint8_t{0xF4});
        QCOMPARE(ops[16], uint8_t{0xF4});
        for (int n = 0; n < 3; ++n) {
            QCOMPARE(ops[32 + 16 * n], uint8_t{0x90});
            // n = 0 gives port 0, and n = 1 and n = 2 give ports 1 + 2 = 3 and 2 + 2 = 4, skipping
            // the new RAID's ports 1 and 2.
            QCOMPARE(ops[32 + 16 * n + 4], uint8_t(n == 0 ? 0 : n + 2));
        }
        QCOMPARE(ops[80], uint8_t{0});
    }

    void raidParameters_data()
    {
        // Priority 3 puts 0x1000 and priority 1 puts 0x4000 in the word at parameter offset 76.
        // Priorities 0 and 6 put 0 there, and a stand-by value is copied unchanged to offset 78.
        QTest::addColumn<int>("nWhich");
        QTest::addColumn<int>("nValue");
        QTest::addColumn<int>("nOffset");
        QTest::addColumn<int>("nExpectedWord");
        QTest::newRow("priority 3") << 0 << 3 << 76 << 0x1000;
        QTest::newRow("priority 1") << 0 << 1 << 76 << 0x4000;
        QTest::newRow("priority 0") << 0 << 0 << 76 << 0;
        QTest::newRow("priority 6") << 0 << 6 << 76 << 0;
        QTest::newRow("stand-by timer") << 1 << 0x1234 << 78 << 0x1234;
    }

    void raidParameters()
    {
        QFETCH(int, nWhich);
        QFETCH(int, nValue);
        QFETCH(int, nOffset);
        QFETCH(int, nExpectedWord);
        emutest::EmulatedControllers env(
            scenarioWith(R"([{"slot":2,"level":"raid 1","members":[{"port":0,"size":5000},{"port":1,"size":5000}]}])"));
        const int ok = nWhich == 0 ? SetRebuildPriority(0, 2, static_cast<uint8_t>(nValue))
                                   : SetStandbyTimer(0, 2, static_cast<uint16_t>(nValue));
        // Every row, including priorities 0 and 6, must send exactly one group 3, code 6 command.
        const auto sent = env.commands(0, 3, 6);
        QCOMPARE(sent.size(), size_t{1});
        // Parameter bytes start at block offset 12: byte 0 is the RAID slot and byte 1 the
        // parameter kind.
        const uint8_t *param = sent[0].block.data() + 12;
        QCOMPARE(param[0], uint8_t{2});
        QCOMPARE(int(param[1]), nWhich == 0 ? KV900_PARAM_PRIORITY : KV900_PARAM_STANDBY);
        QCOMPARE(int(_GetLe16(param + nOffset)), nExpectedWord);
        // Success and the read-back value are checked only for rows that send a non-zero word and
        // for the stand-by row.
        if (nExpectedWord != 0 || nWhich == 1) {
            QCOMPARE(ok, 1);
            auto after = std::make_unique<CONTROLLER>();
            QCOMPARE(GetControllerInfo(0, after.get()), 1);
            if (nWhich == 0)
                QCOMPARE(int(after->raidPort[2].nRebuildPriority), nValue);
            else
                QCOMPARE(int(after->raidPort[2].nStandbyTimer), nValue);
        }
        // Slot 5 holds no RAID, so the call returns 0 and the command count stays at one.
        QCOMPARE(SetRebuildPriority(0, 5, 1), 0); // no such slot: nothing sent
        QCOMPARE(env.commands(0, 3, 6).size(), size_t{1});
    }

    void passwordAndNameParameters()
    {
        emutest::EmulatedControllers env(
            scenarioWith(R"([{"slot":2,"level":"raid 1","members":[{"port":0,"size":5000},{"port":1,"size":5000}]}])"));
        // The eight password bytes carry no terminator and are expected at parameter offset 68.
        const uint8_t password[8] = {'s', 'e', 'c', 'r', 'e', 't', '1', '2'};
        QCOMPARE(ModifyRaidPassword(0, 2, password), 1);
        uint8_t record[80] = {};
        // Record byte 8 + k is expected at parameter byte 4 + k for k below 64. 'Z' at record 71
        // lands at parameter 67, and record 72 is not carried, leaving parameter 68 zero.
        std::memcpy(record + 8, "Archive", 7);
        record[71] = 'Z';
        record[72] = 'Q'; // beyond the 64 name bytes: not sent
        QCOMPARE(ModifyRaidModelName(0, 2, record), 1);
        const auto sent = env.commands(0, 3, 6);
        QCOMPARE(sent.size(), size_t{2});
        const uint8_t *first = sent[0].block.data() + 12;
        QCOMPARE(first[1], uint8_t{KV900_PARAM_PASSWORD});
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(first) + 68, 8), QByteArray("secret12"));
        const uint8_t *second = sent[1].block.data() + 12;
        QCOMPARE(second[0], uint8_t{2});
        QCOMPARE(second[1], uint8_t{KV900_PARAM_NAME});
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(second) + 4, 7), QByteArray("Archive"));
        QCOMPARE(second[67], uint8_t{'Z'});
        QCOMPARE(second[68], uint8_t{0});
    }

    // A RAID 10 counts its rebuild against half its capacity; an unreadable RAID gives
    // the last percentage returned.
    void rebuildPercentage()
    {
        // Four 6000-unit members give 12000 units, and rebuilding 3000 of half of that gives 3000
        // / 6000 = 50.
        emutest::EmulatedControllers env(scenarioWith(
            R"([{"slot":1,"level":"raid 10","state":"rebuilding","rebuildMember":1,"rebuilt":3000,
                 "members":[{"port":0,"size":6000},{"port":1,"size":6000},{"port":2,"size":6000},{"port":3,"size":6000}]}])"));
        QCOMPARE(env.controllers[0].raidPort[1].nCapacity, 12000u);
        QCOMPARE(GetRaidRebuildingPercentage(0, 1), 50u);
        env.emu.enclosure(0).injectReplyFault(emulator::ReplyFault::ErrorStatus, -1, 3, 2);
        // Both the failed read and controller index 4 return the last percentage computed, 50.
        QCOMPARE(GetRaidRebuildingPercentage(0, 1), 50u);
        QCOMPARE(GetRaidRebuildingPercentage(4, 1), 50u);
    }

    // After a creation the chip raises its notification bits; the poll reports them and
    // the analysis names the new RAID's pages on every member disk (and notes the new
    // RAID's priority). Later parameter changes show as events 15 and 16.
    void changesSeenAsEvents()
    {
        emutest::EmulatedControllers env(scenarioWith("[]"));
        RAID_VOLUME v = volume(KV900_LEVEL_RAID0, {0, 2}, 3000);
        v.nCapacity = CalculateRaidSize(&v);
        // A RAID 0 on ports 0 and 2 of 3000 each is created, so the first poll must report the
        // change group with valid monitor data.
        QCOMPARE(ConfigRaid(0, 1, &v, 0, nullptr, KV900_CONFIG_CREATE), 1);
        NOTIFICATION_GROUP group{};
        HW_MONITOR_INFO monitor{};
        QCOMPARE(GetNotificationFlag(0, &group, &monitor), 1);
        QCOMPARE(packed::val(group.nGroup), uint8_t{KV900_NOTIFY_CHANGES});
        QCOMPARE(packed::val(monitor.bValid), uint8_t{1});
        auto previous = std::make_unique<CONTROLLER>();
        EVENT_TYPE events[KV900_MAX_EVENTS] = {};
        uint8_t count = 0;
        // Against an empty previous record, three events are expected: a creation on each member
        // port followed by a priority change, in that order.
        QCOMPARE(ControllerEvent(0, previous.get(), &group, events, &count), uint8_t{3});
        QCOMPARE(count, uint8_t{3});
        QCOMPARE(packed::val(events[0].nCode), int32_t{EV_RAID_CREATED});
        QCOMPARE(packed::val(events[0].nPort), uint8_t{0});
        QCOMPARE(packed::val(events[1].nCode), int32_t{EV_RAID_CREATED});
        QCOMPARE(packed::val(events[1].nPort), uint8_t{2});
        QCOMPARE(packed::val(events[2].nCode), int32_t{EV_REBUILD_PRIORITY_CHANGED});
        // The slot is taken from the event, so the later parameter calls address the slot the chip
        // actually chose.
        const uint8_t slot = events[2].nRaid;
        QCOMPARE(packed::val(previous->sataPort[0].nState), uint8_t{1});
        // A second poll with nothing new returns 0, so the bits are reported once.
        QCOMPARE(GetNotificationFlag(0, &group, &monitor), 0);

        QCOMPARE(SetRebuildPriority(0, slot, 1), 1);
        QCOMPARE(SetStandbyTimer(0, slot, 30), 1);
        QCOMPARE(GetNotificationFlag(0, &group, &monitor), 1);
        QCOMPARE(ControllerEvent(0, previous.get(), &group, events, &count), uint8_t{2});
        QCOMPARE(packed::val(events[0].nCode), int32_t{EV_REBUILD_PRIORITY_CHANGED});
        QCOMPARE(packed::val(events[0].nRaid), slot);
        QCOMPARE(packed::val(events[1].nCode), int32_t{EV_STANDBY_TIMER_CHANGED});
        QCOMPARE(packed::val(events[1].nRaid), slot);
    }

    // A chip that no longer answers on the known sector is unlocked again, and the table
    // keeps the sector that works, so that the next call needs no unlock.
    void pollRelocksAndKeepsSector()
    {
        emutest::EmulatedControllers env(scenarioWith("[]"));
        const uint32_t nSector = g_LockSector[0].nSector;
        // The chip powers down and up again behind the same node.
        env.emu.enclosure(0).setPlugged(false);
        env.emu.enclosure(0).setPlugged(true);
        // A notification byte is set so that the poll has something to report once the chip is
        // reached.
        env.emu.enclosure(0).setNotificationByte(5, 0x01);
        // The table is pointed 20 sectors away from the sector the chip answers on, so the first
        // try must fail and the unlock must run again.
        g_LockSector[0].nSector = nSector + 20;
        NOTIFICATION_GROUP group{};
        HW_MONITOR_INFO monitor{};
        QCOMPARE(GetNotificationFlag(0, &group, &monitor), 1);
        // After the poll, the table holds the sector that works again.
        QCOMPARE(g_LockSector[0].nSector, nSector);
        // The stale sector got the first (1,1) and its content back; the ledger saw both.
        const std::vector<std::string> violations = env.emu.enclosure(0).takeLedgerViolations();
        QCOMPARE(violations.size(), size_t(2));
        QVERIFY(violations[1].find("sector " + std::to_string(nSector + 20) + ": ") != std::string::npos);
        QVERIFY(env.emu.volumeSector(0, 0, nSector + 20) == emulator::Sector{});
        int nHandshakes = 0;
        // Every device write starting with the handshake signature is counted. None is expected,
        // because the repaired table needs no new unlock.
        env.onWrite = [&](const uint8_t *data, size_t) {
            nHandshakes += _GetLe32(data) == KV900_HANDSHAKE_SIGNATURE ? 1 : 0;
        };
        FIRMWARE_INFO info{};
        QCOMPARE(GetFirmwareInfo(0, &info), 1);
        env.onWrite = nullptr;
        QCOMPARE(nHandshakes, 0);
    }

    void diskFreeCapacityNeverWraps()
    {
        auto c = freeDisks({}, 0);
        c->sataPort[4].nCapacity = 1000;
        // Two 900-unit pages on a 1000-unit disk ask for more than the disk has, and the function
        // returns 0.
        memberPage(*c, 4, 0, 3, 0, 900);
        memberPage(*c, 4, 1, 4, 1, 900);
        uint8_t mask = 0;
        uint32_t size[2], start[2];
        uint8_t owner[2], slot[2];
        QCOMPARE(_GetDiskFreeCapacity(c.get(), 4, &mask, size, start, owner, slot), 0u);
        // Both pages are marked. Owners 3 and 4 are their RAID slots, and slot[1] is 1 because
        // page 1 belongs to member 1.
        QCOMPARE(mask, uint8_t{3});
        QCOMPARE(owner[0], uint8_t{3});
        QCOMPARE(owner[1], uint8_t{4});
        QCOMPARE(slot[1], uint8_t{1});
        QCOMPARE(size[1], 900u);
        // A spare page (kind 3, slot 5) is not a page in use.
        c->sataPort[4].nPage1Type = 3;
        c->sataPort[4].nPage1Raid = 5;
        QCOMPARE(_GetDiskFreeCapacity(c.get(), 4, &mask, nullptr, nullptr, nullptr, nullptr), 100u);
        QCOMPARE(mask, uint8_t{1});
    }
};

// Generates a main that runs every private slot of TestFirmware's counterpart here without a GUI
// application.
QTEST_GUILESS_MAIN(TestRaidConfig)
#include "test_raidconfig.moc"
