// The width each column of the event table needs for its widest text, kept as rows come
// in, so that fitting the columns to a log of half a million rows measures none of them
// again.
//
// A row of the file is measured only when no row before it looked the same but for digits
// in the texts that are shown as written (module, date and disk): a log repeats the same
// few events of the same disks, and the rows of one event differ in their dates and
// numbers. Digits of one advance in the table's font take the same room wherever they
// stand (figures of one width are not kerned), so one such row stands for all the others.
// The row numbers are not measured row by row: the widest number of n digits is n of the
// widest digit.
#pragma once

#include "pages/EventLogTable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFont>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <utility>

class EventLogWidths {
public:
    // The width a column needs to show a text whole.
    using Measure = std::function<int(const QString &)>;
    using Widths = std::array<int, EventLogModel::kColumns>;

    EventLogWidths(const QFont &font, Measure measure);

    void addLine(QByteArrayView line);
    void addRow(const EventLogModel::Row &texts);
    // The widths for every row added: the first nFileRows are numbered "n.", the rest up to
    // nRows "n".
    Widths widths(int nFileRows, int nRows);
    void clear();

private:
    // The line with the digits of its module, date and disk texts made the same for every
    // digit of the same advance; the line itself when a separator is missing.
    const QByteArray &_key(QByteArrayView line);
    int _numberWidth(int nNumber, bool bDot);

    Measure m_measure;
    std::array<char, 10> m_digitClass{}; // each digit's stand-in: the first of its advance
    char m_widestDigit = '0';
    Widths m_widths{}; // of the texts; the number column is worked out apart
    QSet<QByteArray> m_seen;
    QByteArray m_key;
    std::map<std::pair<int, bool>, int> m_numberWidths; // by digit count and dot
};
