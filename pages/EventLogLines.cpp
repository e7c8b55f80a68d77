#include "pages/EventLogLines.h"

#include <algorithm>

namespace {

// Blocks are reserved whole and never grow, so their bytes are never copied again; the
// unused end of the last one is never touched and takes no memory.
constexpr qsizetype kBlockBytes = 1024 * 1024;

} // namespace

void EventLogLines::append(QByteArrayView line)
{
    if (m_blocks.empty() || m_blocks.back().size() + line.size() > m_blocks.back().capacity()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(std::max(kBlockBytes, line.size()));
        m_firstLine.push_back(size());
    }
    QByteArray &block = m_blocks.back();
    m_starts.push_back(quint32(block.size()));
    block.append(line);
}

QByteArrayView EventLogLines::view(qsizetype nLine) const
{
    if (nLine < 0 || nLine >= size())
        return {};
    const auto next = std::upper_bound(m_firstLine.begin(), m_firstLine.end(), nLine);
    const std::size_t nBlock = std::size_t(next - m_firstLine.begin()) - 1;
    const QByteArray &block = m_blocks[nBlock];
    const bool bLastInBlock = nLine + 1 == size() || (next != m_firstLine.end() && *next == nLine + 1);
    const qsizetype nStart = m_starts[std::size_t(nLine)];
    const qsizetype nEnd = bLastInBlock ? block.size() : qsizetype(m_starts[std::size_t(nLine) + 1]);
    return QByteArrayView(block).sliced(nStart, nEnd - nStart);
}

void EventLogLines::clear()
{
    m_blocks = {};
    m_firstLine = {};
    m_starts = {};
}
