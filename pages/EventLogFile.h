// Reading "KirsaRaidEvent.log": one line of nine ';'-separated fields per shown event,
// nothing quoted or escaped.
#pragma once

#include "service/KirsaRaidAPIDef.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

// Where the fields of a line lie. Eight separators are looked for in turn; after a missing
// one the next search starts again at the beginning of the line, so the fields of a damaged
// line may overlap. Field k (1 to 9) runs from begin[k] up to sep[k], or to the end of the
// line when sep[k] is -1; field 9 always runs to the end.
struct EventLogFields {
    std::array<qsizetype, 10> begin{};
    std::array<qsizetype, 9> sep{};
    qsizetype end(int k, qsizetype nLineSize) const { return k == 9 || sep[k] < 0 ? nLineSize : sep[k]; }
};
EventLogFields FindEventLogFields(QByteArrayView line);

// One line of the log file as the page reads it: the record that makes the message and
// the module, date and type fields as written.
struct EventLogLine {
    EVENTLOG_DATA record;
    QString szModule;
    QString szDate;
    int nType = 0;
};

// Cuts one trimmed, non-empty line into its fields. The service writes UTF-8; a line that
// is not valid UTF-8 (from an older file) is read as Latin-1. A field ends at its first
// zero byte, and a field that is no decimal number where one belongs reads 0.
EventLogLine ParseEventLogLine(const QByteArray &line);
