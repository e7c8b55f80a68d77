// The lines of a long event log kept as their bytes: large blocks of text and one 32-bit
// position a line, so that half a million lines take little more memory than the file.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

class EventLogLines {
public:
    void append(QByteArrayView line);
    qsizetype size() const { return qsizetype(m_starts.size()); }
    QByteArray at(qsizetype nLine) const { return view(nLine).toByteArray(); }
    // The line's bytes where they are kept, valid until the lines are cleared.
    QByteArrayView view(qsizetype nLine) const;
    void clear();

private:
    std::vector<QByteArray> m_blocks;
    std::vector<qsizetype> m_firstLine; // of each block
    std::vector<quint32> m_starts;      // of each line, within its block
};
