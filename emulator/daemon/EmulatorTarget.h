// Everything one daemon emulates: the enclosures and plain disks of a scenario on one
// clock, and the node numbers under which their volumes appear. Serves the nodes to the
// file system front end; the control commands change the enclosures through it.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "emulator/EmulatorClock.h"
#include "emulator/Enclosure.h"
#include "emulator/Scenario.h"
#include "emulator/Volume.h"
#include "emulator/daemon/NodeStore.h"

namespace kv900emu {

class EmulatorTarget : public NodeStore {
public:
    // dClockScale < 0 keeps the scenario's own clock scale.
    EmulatorTarget(const emulator::Scenario &scenario, double dClockScale);

    int enclosureCount() const { return static_cast<int>(m_enclosures.size()); }
    emulator::Enclosure &enclosure(int nIndex) { return *m_enclosures.at(static_cast<size_t>(nIndex)); }
    // Plugs or unplugs an enclosure; unplugging ends every handle open on its nodes.
    void setPlugged(int nIndex, bool bPlugged);
    // Index of the enclosure named szKey, or whose index szKey is; -1 when none.
    int findEnclosure(const std::string &szKey) const;
    int plainDiskCount() const { return static_cast<int>(m_plainDisks.size()); }
    emulator::Volume &plainDisk(int nIndex) { return *m_plainDisks.at(static_cast<size_t>(nIndex)); }
    emulator::EmulatorClock &clock() { return *m_clock; }

    // What a node number shows: a volume of an enclosure, a plain disk, or nothing.
    struct NodeRef {
        enum Kind { None, EnclosureVolume, PlainDisk } kind = None;
        int nOwner = -1;  // enclosure or plain disk index
        int nVolume = -1; // volume of the enclosure
    };
    NodeRef node(int nNode) const;

    // NodeStore
    bool present(int nNode) const override;
    uint64_t sizeBytes(int nNode) const override;
    bool open(int nNode) override;
    uint32_t generation(int nNode) const override;
    ssize_t read(int nNode, void *pBuffer, size_t nLength, uint64_t nOffset) override;
    ssize_t write(int nNode, const void *pBuffer, size_t nLength, uint64_t nOffset) override;

private:
    std::shared_ptr<emulator::EmulatorClock> m_clock;
    std::vector<std::unique_ptr<emulator::Enclosure>> m_enclosures;
    std::vector<std::unique_ptr<emulator::Volume>> m_plainDisks;
    std::array<NodeRef, kNodeCount> m_nodes {};
    std::unique_ptr<std::atomic<uint32_t>[]> m_generations; // per enclosure
};

} // namespace kv900emu
