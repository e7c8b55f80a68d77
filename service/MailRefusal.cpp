#include "service/MailRefusal.h"

#include <algorithm>
#include <numeric>

namespace mailrefusal {

namespace {

// What stays of a reply cut short: its code and a mark that something follows.
constexpr qsizetype kCodeChars = 3;
const QLatin1String kCut("...");
const QLatin1String kLogSeparator(", ");

QString Entry(const MailRefusal &refusal, const QString &szReply)
{
    return QStringLiteral("%1 (%2)").arg(refusal.szAddress, szReply);
}

QString Shortened(const QString &szReply, qsizetype nChars)
{
    if (szReply.size() <= nChars)
        return szReply;
    return szReply.left(std::max(kCodeChars, nChars - kCut.size())) + kCut;
}

} // namespace

QString listText(const MailRefusals &refused, const QString &szSeparator)
{
    QStringList szEntries;
    for (const MailRefusal &refusal : refused)
        szEntries << Entry(refusal, refusal.szReply);
    return szEntries.join(szSeparator);
}

QString logText(const MailRefusals &refused, qsizetype nMaxChars)
{
    const QString szWhole = listText(refused, kLogSeparator);
    if (szWhole.size() <= nMaxChars)
        return szWhole;
    // The addresses, their brackets and the separators are never cut.
    qsizetype nRoom = nMaxChars - (refused.size() - 1) * kLogSeparator.size();
    for (const MailRefusal &refusal : refused)
        nRoom -= refusal.szAddress.size() + 3;
    nRoom = std::max<qsizetype>(nRoom, 0);
    // The room is shared evenly; a reply shorter than its share leaves the rest to the
    // longer ones, so the shortest are taken first.
    QList<qsizetype> order(refused.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&refused](qsizetype a, qsizetype b) {
        return refused.at(a).szReply.size() < refused.at(b).szReply.size();
    });
    QList<qsizetype> nShare(refused.size());
    qsizetype nLeft = refused.size();
    for (const qsizetype n : std::as_const(order)) {
        nShare[n] = std::min(refused.at(n).szReply.size(), nRoom / nLeft);
        nRoom -= nShare.at(n);
        --nLeft;
    }
    QStringList szEntries;
    for (qsizetype n = 0; n < refused.size(); ++n)
        szEntries << Entry(refused.at(n), Shortened(refused.at(n).szReply, nShare.at(n)));
    return szEntries.join(kLogSeparator);
}

} // namespace mailrefusal
