// Event message texts: one event record gives the text in the user's language (screen and
// event log) and the same text in English (mail), built from the same pieces.
#include "service/KirsaRaidAPI.h"

namespace {

constexpr const char *kContext = "CKirsaRaidAPI";

// One piece of an event text in both languages.
struct Piece {
    QString szTranslated;
    QString szEnglish;
};

// A table entry: translated in the service's context, English as it stands.
template <std::size_t N>
Piece Entry(const char *const (&table)[N], long long nIndex)
{
    return {KirsaTableTr(kContext, table, nIndex), QString::fromLatin1(KirsaTableText(table, nIndex))};
}

// A value that reads the same in both languages.
Piece Same(const QString &szValue)
{
    return {szValue, szValue};
}

enum Format { kNone, kRaid, kDisk, kDiskRaid, kDiskRaidSuspended, kSensor };

const char *FormatText(Format format)
{
    switch (format) {
    case kRaid:
        return "[%1 %2: %3]\n%4 %5";
    case kDisk:
        return "[%1 %2: %3, %4 %5: %6]\n%7";
    case kDiskRaid:
        return "[%1 %2: %3, %4 %5: %6]\n%7\n%8 %9";
    case kDiskRaidSuspended:
        return "[%1 %2: %3, %4 %5: %6]\n%7\n%8 %9\n%10";
    case kSensor:
        return "[%1 %2: %3]\n%4 (%5)";
    case kNone:
        break;
    }
    return "";
}

// Fills every placeholder in one pass, so that a name holding "%1" stays as it is.
QString Fill(Format format, const QStringList &values)
{
    QString szText = QString::fromLatin1(FormatText(format));
    switch (values.size()) {
    case 5:
        return szText.arg(values[0], values[1], values[2], values[3], values[4]);
    case 7:
        return szText.arg(values[0], values[1], values[2], values[3], values[4], values[5], values[6]);
    case 9:
        return szText.arg(values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],
                          values[8]);
    case 10:
        return szText.arg(values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],
                          values[8], values[9]);
    default:
        return QString();
    }
}

struct Recipe {
    Format format;
    int nFirst;  // first piece: st_szEventMsg entry, or -1 for none
    bool bRaid;  // strRaid follows the first piece
    int nSecond; // piece after the RAID text, -1 for none
    int nThird;  // the suspended line, -1 for none
};

Recipe RecipeFor(int nCode)
{
    switch (nCode) {
    case 3: return {kDiskRaid, 0, true, 4, -1};
    case 4: return {kRaid, -1, true, 9, -1};
    case 5: return {kDiskRaid, 0, true, 6, -1};
    case 6: return {kDiskRaid, 1, true, 6, -1};
    case 7: return {kDiskRaidSuspended, 1, true, 6, 12};
    case 8: return {kDiskRaid, 0, true, 5, -1};
    case 9: return {kDiskRaid, 1, true, 5, -1};
    case 10: return {kDiskRaidSuspended, 1, true, 5, 12};
    case 11: return {kDiskRaid, 0, true, 7, -1};
    case 12: return {kDiskRaid, 1, true, 7, -1};
    case 14: return {kDiskRaid, 0, true, 8, -1};
    case 17: return {kDisk, 2, false, -1, -1};
    case 18: return {kDisk, 3, false, -1, -1};
    case 19: return {kDisk, -1, false, -1, -1};
    case 21: return {kRaid, -1, true, 10, -1};
    case 22: return {kRaid, -1, true, 11, -1};
    case 25: return {kSensor, 13, false, -1, -1};
    case 26: return {kSensor, 14, false, -1, -1};
    case 27: return {kSensor, 15, false, -1, -1};
    default: return {kNone, -1, false, -1, -1};
    }
}

} // namespace

void CKirsaRaidAPI::TranslateEventMessage(const EVENTLOG_DATA *eventData, QString &translated, QString &english)
{
    translated.clear();
    english.clear();
    if (!eventData)
        return;
    const int nCode = eventData->nCode;
    if (nCode == EV_CONTROLLER_PLUGGED || nCode == EV_CONTROLLER_UNPLUGGED) {
        english = nCode == EV_CONTROLLER_PLUGGED ? QStringLiteral("Plug in a new RAID controller.")
                                                  : QStringLiteral("Unplug the existing RAID controller.");
        translated = english;
        return;
    }
    if (nCode == EV_MAIL_FAILED || nCode == EV_MAIL_PARTLY_REFUSED) {
        // The reason, or the refused recipients, travel in the RAID text.
        const QString szReason = eventData->strRaid == QLatin1String("NULL") ? QString() : eventData->strRaid;
        const char *szText =
            nCode == EV_MAIL_FAILED
                ? QT_TRANSLATE_NOOP("CKirsaRaidAPI", "The notification mail could not be sent: %1")
                : QT_TRANSLATE_NOOP("CKirsaRaidAPI",
                                    "The notification mail was sent, but the SMTP server refused these recipient(s): %1");
        english = QString::fromLatin1(szText).arg(szReason);
        translated = QCoreApplication::translate(kContext, szText).arg(szReason);
        return;
    }
    const Recipe recipe = RecipeFor(nCode);
    if (recipe.format == kNone)
        return;

    uint16_t nErrorWord = 0;
    if (nCode == EV_DISK_ERROR) {
        bool bOk = false;
        nErrorWord = eventData->strRaid.toUShort(&bOk, 10);
        if (!bOk || nErrorWord == 0)
            return;
    }

    QList<Piece> pieces;
    pieces << Entry(st_szCommonText, 1) << Same(QString::number(int(eventData->nController) + 1))
           << Same(eventData->strController);
    if (recipe.format == kDisk || recipe.format == kDiskRaid || recipe.format == kDiskRaidSuspended)
        pieces << Entry(st_szCommonText, 0) << Same(QString::number(int(eventData->nDisk) + 1))
               << Same(eventData->strDisk);
    if (nCode == EV_DISK_ERROR)
        pieces << Entry(st_DiskError, 0);
    if (recipe.format == kSensor) {
        pieces << Entry(st_szEventMsg, recipe.nFirst) << Same(eventData->strRaid);
    } else {
        if (recipe.nFirst >= 0)
            pieces << Entry(st_szEventMsg, recipe.nFirst);
        if (recipe.bRaid)
            pieces << Same(eventData->strRaid);
        if (recipe.nSecond >= 0)
            pieces << Entry(st_szEventMsg, recipe.nSecond);
        if (recipe.nThird >= 0)
            pieces << Entry(st_szEventMsg, recipe.nThird);
    }

    QStringList translatedValues;
    QStringList englishValues;
    for (const Piece &piece : pieces) {
        translatedValues << piece.szTranslated;
        englishValues << piece.szEnglish;
    }
    translated = Fill(recipe.format, translatedValues);
    english = Fill(recipe.format, englishValues);

    if (nCode == EV_DISK_ERROR) {
        // One line per set error bit; bits 14 and 15 have no text.
        for (int k = 0; k < 14; ++k) {
            if (!(nErrorWord & (1u << k)))
                continue;
            const Piece line = Entry(st_DiskError, k + 1);
            translated += QLatin1Char('\n') + line.szTranslated;
            english += QLatin1Char('\n') + line.szEnglish;
        }
    }
}
