/*
 * Builds the emulated disks of a scenario and registers each one under a node path, so that
 * opening the path yields a device object whose reads and writes reach the model. The constructor
 * parses the scenario, creates one clock shared by all enclosures, and stores each volume's node
 * number before attaching the plugged enclosures and every plain disk. Each attached node holds an
 * opener lambda that captures a raw pointer to its Enclosure or Volume. Those objects are owned
 * here, so every node is detached in the destructor before the members are destroyed. plug and
 * unplug attach or detach one enclosure's nodes at run time.
 */
#include "emulator/InProcessEmulator.h"

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "platform/RawDisk.h"

namespace emulator {
namespace {

// An open node of an enclosure volume: every transfer goes through the chip model.
class EnclosureDevice : public platform::RawDevice {
public:
    // The plug generation is captured at open time so that a later unplug can be detected. The
    // session opened here is closed in the destructor, which ties its lifetime to this handle.
    EnclosureDevice(Enclosure &enclosure, int nVolume)
        : m_enclosure(enclosure), m_nVolume(nVolume), m_nGeneration(enclosure.plugGeneration()),
          m_nSession(enclosure.openSession(nVolume))
    {
    }
    ~EnclosureDevice() override { m_enclosure.closeSession(m_nSession); }
    // Copying is deleted because two copies would each close the same session in their
    // destructors.
    EnclosureDevice(const EnclosureDevice &) = delete;
    EnclosureDevice &operator=(const EnclosureDevice &) = delete;
    ssize_t readAt(void *pBuffer, size_t nLength, uint64_t nOffset) override
    {
        // The enclosure reports errors as a negative errno value. result turns that into the usual
        // -1 with errno set, and a handle from an earlier plug generation fails with EIO without
        // reaching the chip.
        return result(vanished() ? -EIO : m_enclosure.read(m_nVolume, pBuffer, nLength, nOffset));
    }
    ssize_t writeAt(const void *pBuffer, size_t nLength, uint64_t nOffset) override
    {
        // Writes carry the session id so that the enclosure can tell which open handle issued
        // them.
        return result(vanished() ? -EIO : m_enclosure.write(m_nVolume, pBuffer, nLength, nOffset, m_nSession));
    }

private:
    // The device this handle was opened on went away with an unplug.
    bool vanished() const { return m_enclosure.plugGeneration() != m_nGeneration; }
    // For example, -EIO becomes a return of -1 with errno set to EIO, while a byte count of 0 or
    // more passes through unchanged.
    static ssize_t result(ssize_t n)
    {
        if (n >= 0)
            return n;
        errno = static_cast<int>(-n);
        return -1;
    }
    Enclosure &m_enclosure;
    int m_nVolume;
    uint64_t m_nGeneration;
    uint64_t m_nSession;
};

// An open plain disk: ordinary sectors, no chip.
class PlainDevice : public platform::RawDevice {
public:
    explicit PlainDevice(Volume &volume) : m_volume(volume) {}
    ssize_t readAt(void *pBuffer, size_t nLength, uint64_t nOffset) override
    {
        // A pending Read fault on the volume fails this call with EIO before any data is touched.
        // Writes check the Write fault in the same way.
        if (m_volume.consumeFault(IoFault::Read)) {
            errno = EIO;
            return -1;
        }
        return static_cast<ssize_t>(m_volume.read(pBuffer, nLength, nOffset));
    }
    ssize_t writeAt(const void *pBuffer, size_t nLength, uint64_t nOffset) override
    {
        if (m_volume.consumeFault(IoFault::Write)) {
            errno = EIO;
            return -1;
        }
        return static_cast<ssize_t>(m_volume.write(pBuffer, nLength, nOffset));
    }

private:
    Volume &m_volume;
};

// A node pattern is used as a format: it must hold exactly one %d and no other conversion.
bool isValidPattern(const std::string &szPattern)
{
    // nodePath hands exactly one int to snprintf, so the pattern may hold only that one
    // conversion. For example, "/emu/rdisk%d" passes, while "%s", "a%%d", a trailing "%" and
    // "x%d%d" are all refused.
    int nConversions = 0;
    for (size_t i = 0; i < szPattern.size(); ++i) {
        if (szPattern[i] != '%')
            continue;
        if (i + 1 >= szPattern.size() || szPattern[i + 1] != 'd')
            return false;
        ++nConversions;
        // This skips the 'd' so that it is not scanned again as ordinary text.
        ++i;
    }
    return nConversions == 1;
}

} // namespace

InProcessEmulator::InProcessEmulator(const std::string &szScenarioJson, const std::string &szNodePattern)
    : m_szPattern(szNodePattern)
{
    // The pattern is checked before anything is built or attached, so a bad pattern throws with no
    // node registered.
    if (!isValidPattern(szNodePattern))
        throw std::invalid_argument("the node pattern must contain exactly one %d and no other %: " + szNodePattern);
    Scenario scenario = parseScenario(szScenarioJson);
    m_clock = std::make_shared<EmulatorClock>(scenario.dClockScale);
    for (EnclosureLayout &layout : scenario.enclosures) {
        std::vector<int> nodes;
        // The node numbers are copied out first because the layout is moved into the Enclosure on
        // the next line and must not be read afterwards.
        for (const VolumeLayout &volume : layout.volumes)
            nodes.push_back(volume.nNode);
        m_enclosureNodes.push_back(nodes);
        m_enclosures.push_back(std::make_unique<Enclosure>(std::move(layout), m_clock));
    }
    for (const VolumeLayout &layout : scenario.plainDisks) {
        m_plainNodes.push_back(layout.nNode);
        m_plainDisks.push_back(std::make_unique<Volume>(layout));
    }
    // Only enclosures that are plugged get nodes now; the others gain theirs through plug.
    for (int e = 0; e < enclosureCount(); ++e)
        if (m_enclosures[static_cast<size_t>(e)]->plugged())
            attachEnclosure(e);
    for (int p = 0; p < plainDiskCount(); ++p) {
        // The raw pointer stays valid because the Volume lives in m_plainDisks until the
        // destructor has detached this node. If an Open fault is pending, the opener returns null
        // instead of a device.
        Volume *pVolume = m_plainDisks[static_cast<size_t>(p)].get();
        platform::attachRawDevice(nodePath(m_plainNodes[static_cast<size_t>(p)]),
                                  [pVolume]() -> std::unique_ptr<platform::RawDevice> {
                                      if (pVolume->consumeFault(IoFault::Open))
                                          return nullptr;
                                      return std::make_unique<PlainDevice>(*pVolume);
                                  });
    }
}

InProcessEmulator::~InProcessEmulator()
{
    // Every node is detached before the member vectors free the objects that the opener lambdas
    // point to.
    for (int e = 0; e < enclosureCount(); ++e)
        detachEnclosure(e);
    for (int nNode : m_plainNodes)
        platform::detachRawDevice(nodePath(nNode));
}

std::string InProcessEmulator::nodePath(int nNode) const
{
    // A node number outside the platform's node range yields an empty path.
    if (nNode < 0 || nNode >= platform::kRawDeviceNodeCount)
        return "";
    char szPath[512];
    // snprintf truncates the formatted path to 511 characters.
    std::snprintf(szPath, sizeof szPath, m_szPattern.c_str(), nNode);
    return szPath;
}

void InProcessEmulator::attachEnclosure(int nIndex)
{
    Enclosure *pEnclosure = m_enclosures[static_cast<size_t>(nIndex)].get();
    const std::vector<int> &nodes = m_enclosureNodes[static_cast<size_t>(nIndex)];
    for (size_t v = 0; v < nodes.size(); ++v) {
        const int nVolume = static_cast<int>(v);
        // The volume index is the position within the enclosure's layout, not the node number. The
        // opener refuses when the enclosure's own open check fails.
        platform::attachRawDevice(nodePath(nodes[v]), [pEnclosure, nVolume]() -> std::unique_ptr<platform::RawDevice> {
            if (!pEnclosure->open(nVolume))
                return nullptr;
            return std::make_unique<EnclosureDevice>(*pEnclosure, nVolume);
        });
    }
}

void InProcessEmulator::detachEnclosure(int nIndex)
{
    for (int nNode : m_enclosureNodes[static_cast<size_t>(nIndex)])
        platform::detachRawDevice(nodePath(nNode));
}

// at() throws std::out_of_range for a bad index. plug and unplug inherit this because they call
// it.
Enclosure &InProcessEmulator::enclosure(int nIndex) { return *m_enclosures.at(static_cast<size_t>(nIndex)); }

void InProcessEmulator::plug(int nIndex)
{
    Enclosure &e = enclosure(nIndex);
    // Plugging an enclosure that is already plugged does nothing, so its nodes are never attached
    // twice.
    if (e.plugged())
        return;
    e.setPlugged(true);
    attachEnclosure(nIndex);
}

void InProcessEmulator::unplug(int nIndex)
{
    Enclosure &e = enclosure(nIndex);
    if (!e.plugged())
        return;
    // The nodes are detached before the plugged flag is cleared, so no new open can reach an
    // enclosure that is already marked unplugged.
    detachEnclosure(nIndex);
    e.setPlugged(false);
}

Volume &InProcessEmulator::plainDisk(int nIndex) { return *m_plainDisks.at(static_cast<size_t>(nIndex)); }

int InProcessEmulator::enclosureNode(int nEnclosure, int nVolume) const
{
    // Both indices are range-checked, and either one can throw std::out_of_range.
    return m_enclosureNodes.at(static_cast<size_t>(nEnclosure)).at(static_cast<size_t>(nVolume));
}

int InProcessEmulator::plainDiskNode(int nIndex) const { return m_plainNodes.at(static_cast<size_t>(nIndex)); }

Sector InProcessEmulator::volumeSector(int nEnclosure, int nVolume, uint64_t nLba) const
{
    return m_enclosures.at(static_cast<size_t>(nEnclosure))->volumeSector(nVolume, nLba);
}

std::vector<CommandRecord> InProcessEmulator::commandLog(int nEnclosure) const
{
    return m_enclosures.at(static_cast<size_t>(nEnclosure))->commandLog();
}

} // namespace emulator
