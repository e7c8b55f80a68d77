// What main decides before the window exists: which translation catalogue to load (with
// the fonts of its language), whether to start hidden, and the orderly quit on SIGTERM and
// SIGINT.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QTranslator;

namespace startup {

// The catalogue suffix for a locale name of the form language_COUNTRY: "zh_TW" and
// "zh_CN" whole (case as given), otherwise the first two characters.
QString catalogueSuffix(const QString &szLocaleName);

// The catalogue resource to load: ":/translations/KirsaRaidMgr_<suffix>.qm" when exists()
// says it is there, otherwise the English catalogue.
QString cataloguePath(const QString &szLocaleName, const std::function<bool(const QString &)> &exists);

// Loads the catalogue for the locale into translator, installs it and the fonts for its
// language: what the program and the tests that measure its texts both do.
void installTranslation(QTranslator &translator, const QString &szLocaleName);

// Whether the window starts hidden: the first argument left after the application took
// its own options is "min" in any case, and a tray exists to bring the window back.
bool startsHidden(const QStringList &arguments, bool bTrayAvailable);

// The optional branding and animation files that the window shows from the application
// directory.
QStringList brandingFileNames();

// Copies each branding file that szSharedDir holds and szAppDir lacks into szAppDir, so
// that an installed program finds the files it ships; files already there (the user's
// own) are never replaced. Does nothing when either folder is empty. Returns the names
// copied.
QStringList provideBrandingFiles(const QString &szAppDir, const QString &szSharedDir);

// Ends the application's event loop, so that main goes on to its orderly shutdown.
// QCoreApplication::quit() would first ask every window to close and give up when one
// refuses, and the windows that hide instead of closing (the main window with a tray, the
// About window) refuse. Does nothing while no event loop runs.
void endEventLoop();

// Turns SIGTERM and SIGINT into a call of onSignal in the GUI thread (through a pipe
// watched by the event loop; the handler itself only writes one byte). receiver owns the
// watcher. Signals that arrive before the event loop runs are heard when it starts.
// Returns false when the pipe cannot be made.
bool installQuitSignals(QObject *receiver, std::function<void(int nSignal)> onSignal);

} // namespace startup
