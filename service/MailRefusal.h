// A recipient that the SMTP server refused while it took the mail for the others, and
// the ways such refusals are told: in full in a box, and within one event-log line.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

struct MailRefusal {
    QString szAddress;
    QString szReply;  // the server's reply, its lines joined by blanks

    bool operator==(const MailRefusal &other) const = default;
};
Q_DECLARE_METATYPE(MailRefusal)

using MailRefusals = QList<MailRefusal>;

namespace mailrefusal {

// "address (reply)" of each, in the order refused, joined by szSeparator.
QString listText(const MailRefusals &refused, const QString &szSeparator);

// The same joined by ", " in at most nMaxChars where it can be: every address stays
// whole, and the replies share what room is left, each keeping at least its code.
QString logText(const MailRefusals &refused, qsizetype nMaxChars);

} // namespace mailrefusal
