#include "pages/EventLogWidths.h"

#include "pages/EventLogFile.h"

#include <QFontMetricsF>

#include <cstring>

namespace {

// Rows that looked different are remembered up to this many; a log of ever new texts starts
// over rather than taking ever more memory (a row forgotten is measured again when seen).
constexpr qsizetype kMaxSeen = 4096;
// The fields shown as written, in which digits are only text.
constexpr int kTextFields[] = {1, 2, 6};

int DigitCount(int nNumber)
{
    int nDigits = 1;
    for (; nNumber >= 10; nNumber /= 10)
        ++nDigits;
    return nDigits;
}

} // namespace

EventLogWidths::EventLogWidths(const QFont &font, Measure measure)
    : m_measure(std::move(measure))
{
    const QFontMetricsF metrics(font);
    std::array<qreal, 10> advances{};
    for (int nDigit = 0; nDigit < 10; ++nDigit) {
        advances[nDigit] = metrics.horizontalAdvance(QLatin1Char(char('0' + nDigit)));
        int nClass = 0;
        while (advances[nClass] != advances[nDigit])
            ++nClass;
        m_digitClass[nDigit] = char('0' + nClass);
        if (advances[nDigit] > advances[m_widestDigit - '0'])
            m_widestDigit = char('0' + nDigit);
    }
}

void EventLogWidths::addLine(QByteArrayView line)
{
    const QByteArray &key = _key(line);
    if (m_seen.contains(key))
        return;
    if (m_seen.size() >= kMaxSeen)
        m_seen.clear();
    m_seen.insert(key);
    addRow(EventLogModel::lineRow(0, line.toByteArray()));
}

void EventLogWidths::addRow(const EventLogModel::Row &texts)
{
    for (int nColumn = 1; nColumn < EventLogModel::kColumns; ++nColumn)
        m_widths[nColumn] = qMax(m_widths[nColumn], m_measure(texts[nColumn]));
}

EventLogWidths::Widths EventLogWidths::widths(int nFileRows, int nRows)
{
    Widths widths = m_widths;
    if (nFileRows > 0)
        widths[0] = _numberWidth(nFileRows, true);
    if (nRows > nFileRows)
        widths[0] = qMax(widths[0], _numberWidth(nRows, false));
    return widths;
}

void EventLogWidths::clear()
{
    m_widths = {};
    m_seen.clear();
}

const QByteArray &EventLogWidths::_key(QByteArrayView line)
{
    m_key.resize(line.size());
    if (!line.isEmpty())
        std::memcpy(m_key.data(), line.data(), std::size_t(line.size()));
    // Only where the fields are certain; digits in any other field may be numbers that
    // the row's texts are made of.
    const EventLogFields fields = FindEventLogFields(line);
    for (int k = 1; k <= 8; ++k)
        if (fields.sep[k] < 0)
            return m_key;
    char *pKey = m_key.data();
    for (const int k : kTextFields)
        for (qsizetype n = fields.begin[k]; n < fields.sep[k]; ++n)
            if (pKey[n] >= '0' && pKey[n] <= '9')
                pKey[n] = m_digitClass[pKey[n] - '0'];
    return m_key;
}

int EventLogWidths::_numberWidth(int nNumber, bool bDot)
{
    const std::pair<int, bool> key(DigitCount(nNumber), bDot);
    auto found = m_numberWidths.find(key);
    if (found == m_numberWidths.end()) {
        QString szWidest(key.first, QLatin1Char(m_widestDigit));
        if (bDot)
            szWidest += QLatin1Char('.');
        found = m_numberWidths.emplace(key, m_measure(szWidest)).first;
    }
    return found->second;
}
