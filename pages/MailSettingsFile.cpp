/*
 * Converts between the mail settings text and MailSettings. Parsing splits the text on '\n' and
 * drops a trailing '\r' from each line. It matches the start of each line against the seven keys
 * and overwrites the matching field, so a later line wins. Formatting writes the seven lines in a
 * fixed order.
 */
#include "pages/MailSettingsFile.h"

#include <QStringList>

MailSettings ParseMailSettings(const QString &szText)
{
    MailSettings settings;
    // The first six kKeys entries fill these six fields in the same order; index 6 is the event
    // row list.
    std::optional<QString> *const fields[] = {&settings.szServer, &settings.szPort, &settings.szSender,
                                              &settings.szRecipients, &settings.szUser, &settings.szStoredPassword};
    static const char *const kKeys[] = {"SMTPServerName", "SMTPServerPort", "MailSender", "MailRecipients",
                                        "MailUsername",   "MailPwd",        "EventCheckState"};
    for (QString szLine : szText.split(QLatin1Char('\n'))) {
        if (szLine.endsWith(QLatin1Char('\r')))
            szLine.chop(1);
        int nKey = 0;
        // Keys are tested in table order by prefix only, so "MailPwdOld=x" counts as MailPwd; a
        // line that matches no key is skipped.
        while (nKey < 7 && !szLine.startsWith(QLatin1String(kKeys[nKey])))
            ++nKey;
        if (nKey == 7)
            continue;
        const qsizetype nEquals = szLine.indexOf(QLatin1Char('='));
        // Without '=' the whole line is the value, so a bare "MailSender" line sets the sender to
        // "MailSender".
        const QString szRaw = nEquals < 0 ? szLine : szLine.mid(nEquals + 1);
        if (nKey < 6) {
            *fields[nKey] = szRaw.trimmed();
            continue;
        }
        std::array<bool, MAIL_EVENT_COUNT> rows{};
        const QStringList szPieces = szRaw.split(QLatin1Char(','));
        for (int nRow = 0; nRow < MAIL_EVENT_COUNT && nRow < szPieces.size(); ++nRow) {
            bool bOk = false;
            // A row is checked only by a piece that parses as the number 1: "1, 0,x" gives true,
            // false, false. Rows past the last piece stay false, and extra pieces are ignored.
            rows[nRow] = szPieces.at(nRow).trimmed().toInt(&bOk, 10) == 1 && bOk;
        }
        settings.rows = rows;
    }
    return settings;
}

QByteArray FormatMailSettings(const QString &szServer, const QString &szPort, const QString &szSender,
                              const QString &szRecipients, const QString &szUser, const QString &szStoredPassword,
                              const std::array<bool, MAIL_EVENT_COUNT> &rows)
{
    QStringList szStates;
    for (bool bChecked : rows)
        szStates << (bChecked ? QStringLiteral("1") : QStringLiteral("0"));
    // A value holds no line break: the fields are single-line edits, and one pasted in
    // would start a line of its own.
    const auto value = [](QString szValue) {
        szValue.replace(QLatin1Char('\r'), QLatin1Char(' '));
        szValue.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return szValue;
    };
    const QString szText = QStringLiteral("SMTPServerName=") + value(szServer) + QLatin1Char('\n')
                           + QStringLiteral("SMTPServerPort=") + value(szPort) + QLatin1Char('\n')
                           + QStringLiteral("MailSender=") + value(szSender) + QLatin1Char('\n')
                           + QStringLiteral("MailRecipients=") + value(szRecipients) + QLatin1Char('\n')
                           + QStringLiteral("MailUsername=") + value(szUser) + QLatin1Char('\n')
                           + QStringLiteral("MailPwd=") + szStoredPassword + QLatin1Char('\n')
                           + QStringLiteral("EventCheckState=") + szStates.join(QLatin1Char(',')) + QLatin1Char('\n');
    return szText.toUtf8();
}

int MailPortNumber(const QString &szPort)
{
    bool bOk = false;
    const int nPort = szPort.trimmed().toInt(&bOk, 10);
    // Blanks around the number are trimmed first: " 25 " gives 25, while "0", "70000" and "25a"
    // give 0.
    return bOk && nPort >= 1 && nPort <= 65535 ? nPort : 0;
}
