// "BackupInfo.kirsa": per controller, the program that the enclosure's backup button starts.
// Records of four lines: "ControllerSN=<serial>", "BackupAPPath=<path>",
// "BackupAPArg=<argument>" and an empty line, in file order. Keys are recognised at the
// start of a line, case-sensitively.
#pragma once

#include <QString>

#include <cstdint>

namespace backupsettings {

// Reads the path and argument stored for serial number nSerial into the two texts; both
// are empty when the file or the record is absent. A later record of the same serial wins.
// False when the file exists but cannot be read.
bool read(const QString &szFile, uint32_t nSerial, QString &szPath, QString &szArgument);

// Stores the path and argument for nSerial: its first record is replaced in place (later
// duplicates, which would override it on reading, are dropped), or a record is appended;
// every record of another controller is kept in its order, one without an argument line
// with an empty argument. The file is replaced atomically
// and readable by its owner only. False, with the file unchanged, when it cannot be read or
// written, or when a text holds a line break (it would split the record).
bool store(const QString &szFile, uint32_t nSerial, const QString &szPath, const QString &szArgument);

} // namespace backupsettings
