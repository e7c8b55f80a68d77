// Controller records on which one disk looks free to a count of free space but cannot
// take a member of a new RAID: the tests that the level offer, the advanced page's disk
// choice and the one-click plan count the same disks.
#pragma once

#include "tests/service/ServiceFixtures.h"

#include <memory>

namespace offerlayout {

enum Layout {
    ThreeFree,         // ports 0, 1 and 2 free
    Page1ToTheEnd,     // port 2: a member area on page 1 that runs to the disk's end
    NamedByAMember,    // port 2 records nothing, yet a present RAID member lies on its page 0
    SingleBeforeRaid,  // port 2: a single-disk volume on page 0, a RAID member area on page 1
};

// Every layout: every level offered, ports 0 and 1 free disks of 6400 units; port 2 is
// the disk in question; port 3 is full where a RAID needs a second member.
inline std::unique_ptr<KV900_CONTROLLER_INFO> Record(int nLayout)
{
    auto info = fixture::Controller();
    info->ctrlRecord.nSerial = 0x4B560100;
    info->firmwareInfo.nBondingOption = 0x0F | KV900_CAP_TWO_PAGES;
    fixture::FreeDisk(*info, 0, 6400);
    fixture::FreeDisk(*info, 1, 6400);
    switch (nLayout) {
    case ThreeFree:
        fixture::FreeDisk(*info, 2, 6400);
        break;
    case Page1ToTheEnd:
        fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, 2);
        fixture::MemberArea(*info, 2, 6400, 1, 0, 0, 1000, 5400);
        fixture::MemberArea(*info, 3, 5400, 0, 0, 1, 0, 5400);
        break;
    case NamedByAMember:
        fixture::FreeDisk(*info, 2, 6400);
        fixture::Raid(*info, 0, KV900_RAID_TYPE_RAID, 2);
        info->ctrlRecord.raidPort[0].members[0] = RAID_MEMBER{1, 0, 0, 2, 0, 3000};
        break;
    case SingleBeforeRaid:
        fixture::Raid(*info, 0, KV900_RAID_TYPE_SINGLE, 1);
        fixture::MemberArea(*info, 2, 6400, 0, 0, 0, 0, 3000);
        fixture::Raid(*info, 1, KV900_RAID_TYPE_RAID, 2);
        fixture::MemberArea(*info, 2, 6400, 1, 1, 0, 3000, 3000);
        fixture::MemberArea(*info, 3, 3000, 0, 1, 1, 0, 3000);
        break;
    default:
        break;
    }
    return info;
}

} // namespace offerlayout
