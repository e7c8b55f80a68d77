// Reading "KirsaRaidEvent.log": one line of nine ';'-separated fields per shown event,
// nothing quoted or escaped.
#pragma once

#include "service/KirsaRaidAPIDef.h"

#include <QByteArray>
#include <QString>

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
