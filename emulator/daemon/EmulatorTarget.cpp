/*
 * Owns the enclosures and plain disks of one scenario, all driven by one shared clock, and maps up
 * to kNodeCount node numbers to them through m_nodes. Every NodeStore call first turns the node
 * number into a NodeRef and then dispatches on its kind. An enclosure volume goes to its
 * enclosure, and a plain disk goes to its Volume after a pending fault check. An unmapped number
 * gets a failure value. A per-enclosure generation counter goes up on each unplug, so readers of
 * generation() can tell that the enclosure went away in between.
 */
#include "emulator/daemon/EmulatorTarget.h"

#include <cerrno>

namespace kv900emu {

// A negative dClockScale selects the scenario's scale. Every enclosure receives the same clock
// pointer.
EmulatorTarget::EmulatorTarget(const emulator::Scenario &scenario, double dClockScale)
    : m_clock(std::make_shared<emulator::EmulatorClock>(dClockScale < 0 ? scenario.dClockScale : dClockScale))
{
    // The scenario parser hands out unique node numbers 0..15; a number outside that
    // range or a clash would be a parser fault, and then the later entry is not shown.
    const auto claim = [this](int nNode, NodeRef ref) {
        // The first claim on a number wins. For example, two volumes both naming node 3 leave node
        // 3 on the first, and the second gets no node.
        if (nNode >= 0 && nNode < kNodeCount && m_nodes[static_cast<size_t>(nNode)].kind == NodeRef::None)
            m_nodes[static_cast<size_t>(nNode)] = ref;
    };
    for (const emulator::EnclosureLayout &layout : scenario.enclosures) {
        const int nIndex = static_cast<int>(m_enclosures.size());
        m_enclosures.push_back(std::make_unique<emulator::Enclosure>(layout, m_clock));
        for (size_t nVolume = 0; nVolume < layout.volumes.size(); ++nVolume)
            claim(layout.volumes[nVolume].nNode, NodeRef {NodeRef::EnclosureVolume, nIndex, static_cast<int>(nVolume)});
    }
    // Allocated after all enclosures exist, one counter per enclosure, each starting at 0.
    m_generations = std::make_unique<std::atomic<uint32_t>[]>(m_enclosures.size());
    for (const emulator::VolumeLayout &layout : scenario.plainDisks) {
        const int nIndex = static_cast<int>(m_plainDisks.size());
        m_plainDisks.push_back(std::make_unique<emulator::Volume>(layout));
        claim(layout.nNode, NodeRef {NodeRef::PlainDisk, nIndex, 0});
    }
}

void EmulatorTarget::setPlugged(int nIndex, bool bPlugged)
{
    emulator::Enclosure &target = enclosure(nIndex);
    // The counter changes only on a plugged-to-unplugged transition. Plugging in, or unplugging an
    // already unplugged enclosure, leaves it unchanged. It is raised before the enclosure itself
    // changes state.
    if (!bPlugged && target.plugged())
        ++m_generations[static_cast<size_t>(nIndex)];
    target.setPlugged(bPlugged);
}

uint32_t EmulatorTarget::generation(int nNode) const
{
    const NodeRef ref = node(nNode);
    // Plain disks and unmapped nodes always report 0, since they cannot be unplugged.
    return ref.kind == NodeRef::EnclosureVolume ? m_generations[static_cast<size_t>(ref.nOwner)].load() : 0;
}

int EmulatorTarget::findEnclosure(const std::string &szKey) const
{
    // Names are matched first, so an enclosure literally named "1" wins over index 1.
    for (size_t n = 0; n < m_enclosures.size(); ++n) {
        if (m_enclosures[n]->name() == szKey)
            return static_cast<int>(n);
    }
    // Only one or two digits are tried, so stoul cannot throw or overflow. For example, "03" gives
    // index 3 when at least four enclosures exist.
    if (!szKey.empty() && szKey.size() <= 2 && szKey.find_first_not_of("0123456789") == std::string::npos) {
        const size_t nIndex = std::stoul(szKey);
        if (nIndex < m_enclosures.size())
            return static_cast<int>(nIndex);
    }
    return -1;
}

EmulatorTarget::NodeRef EmulatorTarget::node(int nNode) const
{
    // Out-of-range numbers yield a NodeRef of kind None, which every caller below treats as
    // absent.
    if (nNode < 0 || nNode >= kNodeCount)
        return NodeRef {};
    return m_nodes[static_cast<size_t>(nNode)];
}

bool EmulatorTarget::present(int nNode) const
{
    const NodeRef ref = node(nNode);
    switch (ref.kind) {
    case NodeRef::EnclosureVolume:
        // A volume is present only while its enclosure is plugged; plain disks always are.
        return m_enclosures[static_cast<size_t>(ref.nOwner)]->plugged();
    case NodeRef::PlainDisk:
        return true;
    case NodeRef::None:
        break;
    }
    return false;
}

uint64_t EmulatorTarget::sizeBytes(int nNode) const
{
    const NodeRef ref = node(nNode);
    switch (ref.kind) {
    case NodeRef::EnclosureVolume:
        return m_enclosures[static_cast<size_t>(ref.nOwner)]->volumeSizeBytes(ref.nVolume);
    case NodeRef::PlainDisk:
        return m_plainDisks[static_cast<size_t>(ref.nOwner)]->sizeBytes();
    case NodeRef::None:
        break;
    }
    return 0;
}

bool EmulatorTarget::open(int nNode)
{
    const NodeRef ref = node(nNode);
    switch (ref.kind) {
    case NodeRef::EnclosureVolume:
        return m_enclosures[static_cast<size_t>(ref.nOwner)]->open(ref.nVolume);
    case NodeRef::PlainDisk:
        // A pending open fault is used up, and this open fails.
        return !m_plainDisks[static_cast<size_t>(ref.nOwner)]->consumeFault(emulator::IoFault::Open);
    case NodeRef::None:
        break;
    }
    return false;
}

ssize_t EmulatorTarget::read(int nNode, void *pBuffer, size_t nLength, uint64_t nOffset)
{
    const NodeRef ref = node(nNode);
    switch (ref.kind) {
    case NodeRef::EnclosureVolume:
        return m_enclosures[static_cast<size_t>(ref.nOwner)]->read(ref.nVolume, pBuffer, nLength, nOffset);
    case NodeRef::PlainDisk: {
        emulator::Volume &volume = *m_plainDisks[static_cast<size_t>(ref.nOwner)];
        // A pending read fault is used up and reported as -EIO, following the negative-errno
        // convention of these calls; -ENOENT below marks an unmapped node.
        if (volume.consumeFault(emulator::IoFault::Read))
            return -EIO;
        return static_cast<ssize_t>(volume.read(pBuffer, nLength, nOffset));
    }
    case NodeRef::None:
        break;
    }
    return -ENOENT;
}

ssize_t EmulatorTarget::write(int nNode, const void *pBuffer, size_t nLength, uint64_t nOffset)
{
    const NodeRef ref = node(nNode);
    switch (ref.kind) {
    case NodeRef::EnclosureVolume:
        return m_enclosures[static_cast<size_t>(ref.nOwner)]->write(ref.nVolume, pBuffer, nLength, nOffset);
    case NodeRef::PlainDisk: {
        emulator::Volume &volume = *m_plainDisks[static_cast<size_t>(ref.nOwner)];
        // A pending write fault is used up and reported as -EIO, and the data is not written.
        if (volume.consumeFault(emulator::IoFault::Write))
            return -EIO;
        return static_cast<ssize_t>(volume.write(pBuffer, nLength, nOffset));
    }
    case NodeRef::None:
        break;
    }
    return -ENOENT;
}

} // namespace kv900emu
