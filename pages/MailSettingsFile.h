// The text of "MailInfo.kirsa" and of the profiles: one "key=value" line per setting,
// seven keys. Reading takes the value of every line that starts with a key (its last
// occurrence wins); writing gives exactly the seven lines.
#pragma once

#include "service/KirsaRaidAPIDef.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

struct MailSettings {
    std::optional<QString> szServer;
    std::optional<QString> szPort;
    std::optional<QString> szSender;
    std::optional<QString> szRecipients;
    std::optional<QString> szUser;
    std::optional<QString> szStoredPassword; // as written after "MailPwd="
    std::optional<std::array<bool, MAIL_EVENT_COUNT>> rows;
};

// The settings a text holds; a key that no line starts with stays unset.
MailSettings ParseMailSettings(const QString &szText);

// The seven lines, each ended by "\n". The fields go in as typed; rows as "1" or "0".
QByteArray FormatMailSettings(const QString &szServer, const QString &szPort, const QString &szSender,
                              const QString &szRecipients, const QString &szUser, const QString &szStoredPassword,
                              const std::array<bool, MAIL_EVENT_COUNT> &rows);

// The port as a number: a whole number 1 to 65535, blanks around allowed; 0 otherwise.
int MailPortNumber(const QString &szPort);
