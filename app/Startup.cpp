/*
 * Implements main's start-up decisions. It chooses and installs the translation catalogue for the
 * locale, decides whether the window starts hidden, and copies missing branding files. It also
 * ends the event loop on request, and uses a self-pipe so that SIGTERM and SIGINT, caught in a
 * signal handler, are handled in the GUI thread through a socket notifier.
 */
#include "app/Startup.h"

#include "shell/WindowFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <QTranslator>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace startup {

QString catalogueSuffix(const QString &szLocaleName)
{
    // Example: "zh_TW" stays whole, while "de_DE" and "zh_HK" give "de" and "zh".
    if (szLocaleName == QLatin1String("zh_TW") || szLocaleName == QLatin1String("zh_CN"))
        return szLocaleName;
    return szLocaleName.left(2);
}

QString cataloguePath(const QString &szLocaleName, const std::function<bool(const QString &)> &exists)
{
    const QString szPath = QStringLiteral(":/translations/KirsaRaidMgr_%1.qm").arg(catalogueSuffix(szLocaleName));
    // A null exists callback counts as not found, so the English catalogue is chosen.
    if (exists && exists(szPath))
        return szPath;
    return QStringLiteral(":/translations/KirsaRaidMgr_en.qm");
}

void installTranslation(QTranslator &translator, const QString &szLocaleName)
{
    // A catalogue that does not load leaves the texts in English.
    (void)translator.load(cataloguePath(szLocaleName, [](const QString &szPath) { return QFile::exists(szPath); }));
    QCoreApplication::installTranslator(&translator);
    // The fonts follow the locale's suffix, whether or not its catalogue loaded.
    windowfonts::install(catalogueSuffix(szLocaleName));
}

bool startsHidden(const QStringList &arguments, bool bTrayAvailable)
{
    // arguments[0] is the program; a hidden window without a tray could never be reached.
    return bTrayAvailable && arguments.size() > 1
           && arguments.at(1).compare(QLatin1String("min"), Qt::CaseInsensitive) == 0;
}

QStringList brandingFileNames()
{
    return {QStringLiteral("RaidAPTitle.bmp"), QStringLiteral("Company.bmp"),    QStringLiteral("Raidlogo.png"),
            QStringLiteral("aboutTitle.bmp"),  QStringLiteral("center.gif"),     QStringLiteral("speed_left.gif"),
            QStringLiteral("speed_right.gif")};
}

QStringList provideBrandingFiles(const QString &szAppDir, const QString &szSharedDir)
{
    QStringList copied;
    // Nothing is copied into an application directory that does not exist.
    if (szAppDir.isEmpty() || szSharedDir.isEmpty() || !QDir(szAppDir).exists())
        return copied;
    for (const QString &szName : brandingFileNames()) {
        const QString szSource = QDir(szSharedDir).filePath(szName);
        const QString szTarget = QDir(szAppDir).filePath(szName);
        // Only files actually copied are listed; a missing source, an existing target or a failed
        // copy is skipped without a report.
        if (QFile::exists(szSource) && !QFile::exists(szTarget) && QFile::copy(szSource, szTarget))
            copied.append(szName);
    }
    return copied;
}

void endEventLoop()
{
    // A request made while no loop runs would end the next loop as soon as it starts.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

namespace {
int s_signalPipe[2] = {-1, -1};

// Runs in signal context: it only writes the signal number as one byte and restores errno. Because
// the write end is non-blocking, a full pipe drops the byte instead of blocking.
extern "C" void _onQuitSignal(int nSignal)
{
    const int nSavedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(nSignal);
    [[maybe_unused]] const ssize_t n = ::write(s_signalPipe[1], &byte, 1);
    errno = nSavedErrno;
}
} // namespace

bool installQuitSignals(QObject *receiver, std::function<void(int nSignal)> onSignal)
{
    // The pipe is made once; a later call reuses it, adding another notifier and installing the
    // handlers again.
    if (s_signalPipe[0] < 0 && ::pipe2(s_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        s_signalPipe[0] = s_signalPipe[1] = -1;
        return false;
    }
    auto *notifier = new QSocketNotifier(s_signalPipe[0], QSocketNotifier::Read, receiver);
    QObject::connect(notifier, &QSocketNotifier::activated, receiver, [onSignal = std::move(onSignal)] {
        unsigned char byte = 0;
        // The read end is non-blocking, so this loop drains every pending byte and stops when the
        // pipe is empty; several signals in one wake-up each reach onSignal.
        while (::read(s_signalPipe[0], &byte, 1) == 1) {
            if (onSignal)
                onSignal(byte);
        }
    });
    struct sigaction action = {};
    action.sa_handler = _onQuitSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return true;
}

} // namespace startup
