/*
 * Turns one line of the event log into an EVENTLOG_DATA record plus its module, date and type
 * texts. FindEventLogFields finds the nine fields first. ParseEventLogLine then picks one text
 * decoding for the whole line and cuts each field at its first zero byte before reading it as text
 * or as a decimal number.
 */
#include "pages/EventLogFile.h"

#include <QStringDecoder>

namespace {

// The field's bytes up to its first zero byte.
QByteArray UpToZero(const QByteArray &field)
{
    const qsizetype nZero = field.indexOf('\0');
    return nZero < 0 ? field : field.left(nZero);
}

int Number(const QByteArray &field)
{
    bool bOk = false;
    // A field such as "12a", or an empty field, makes toInt fail and so reads 0.
    const int nValue = UpToZero(field).toInt(&bOk, 10);
    return bOk ? nValue : 0;
}

bool IsUtf8(const QByteArray &line)
{
    // Stateless, so nothing of one line's decoding carries into the next; the decoded text is
    // thrown away and only the error flag counts.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString szIgnored = decoder.decode(line);
    return !decoder.hasError();
}

} // namespace

EventLogFields FindEventLogFields(QByteArrayView line)
{
    EventLogFields fields;
    for (int k = 1; k <= 8; ++k) {
        fields.sep[k] = line.indexOf(';', fields.begin[k]);
        fields.begin[k + 1] = fields.sep[k] < 0 ? 0 : fields.sep[k] + 1;
    }
    return fields;
}

EventLogLine ParseEventLogLine(const QByteArray &line)
{
    const bool bUtf8 = IsUtf8(line);
    const auto text = [bUtf8](const QByteArray &field) {
        const QByteArray bytes = UpToZero(field);
        return bUtf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    };

    const EventLogFields fields = FindEventLogFields(line);
    const auto &sep = fields.sep;
    const auto field = [&](int k) { return line.mid(fields.begin[k], fields.end(k, line.size()) - fields.begin[k]); };

    EventLogLine result;
    EVENTLOG_DATA &record = result.record;
    result.szModule = text(field(1));
    result.szDate = text(field(2));
    result.nType = Number(field(3));
    record.strModule = result.szModule;
    // The record keeps only the low eight bits, so a type of 258 becomes 2 here, while nType keeps
    // 258 for the type column.
    record.nEventType = static_cast<uint8_t>(result.nType);
    record.nCode = Number(field(4));
    const QString szNull = QStringLiteral("NULL");
    const QByteArray raid = UpToZero(field(5));
    // Field 5 counts only when a ';' follows it, so a line that ends inside it gets "NULL".
    record.strRaid = sep[5] >= 0 && !raid.isEmpty() ? text(raid) : szNull;
    const QByteArray disk = UpToZero(field(6));
    record.strDisk = sep[6] >= 0 && !disk.isEmpty() ? text(disk) : szNull;
    record.strController = szNull;
    record.nController = 0;
    const QByteArray port = UpToZero(field(7));
    // With "…;d;;c;2" the port is empty, so the else branch reads from ";c;2"; that is no number,
    // and the disk is 0.
    if (sep[7] >= 0 && !port.isEmpty()) {
        record.nDisk = static_cast<uint8_t>(Number(port));
        const QByteArray controller = UpToZero(field(8));
        if (sep[8] >= 0 && !controller.isEmpty()) {
            record.strController = text(controller);
            record.nController = static_cast<uint8_t>(Number(field(9)));
        }
    } else {
        // A line that ends after its disk port still yields the port.
        record.nDisk = static_cast<uint8_t>(Number(line.mid(fields.begin[7])));
    }
    return result;
}
