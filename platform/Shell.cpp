#include "platform/Shell.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace {

// Openers running at once. A few are enough for anyone's presses; beyond them a request is
// not taken, as if no opener were installed, so that openers that hang cannot pile up.
constexpr int kMostOpeners = 4;
int openersRunning = 0;

}  // namespace

bool TDesktopShell::Execute(QWidget* /*owner*/, const QString& verb, const QString& target) {
    const QUrl url(target, QUrl::StrictMode);
    if (verb != QLatin1String("open") || !url.isValid() || url.isRelative()) return false;
    if (openersRunning >= kMostOpeners) return false;
    // Owned by the application, which ends and reaps what is still running when it goes.
    auto* opener = new QProcess(QCoreApplication::instance());
    ++openersRunning;
    QObject::connect(opener, &QObject::destroyed, [] { --openersRunning; });
    // Through the shell, so that an opener that is missing or cannot be run is a shell that
    // exits with 127: Qt 6.4 leaves a descriptor open for each program it fails to start. The
    // address is the shell's argument, never part of its command.
    opener->setProgram(QStringLiteral("/bin/sh"));
    opener->setArguments({QStringLiteral("-c"), QStringLiteral("exec xdg-open \"$1\""),
                          QStringLiteral("xdg-open"), url.toString(QUrl::FullyEncoded)});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) opener->deleteLater();
    });
    // An opener that hangs is asked to end, then made to. What it started goes on: without a
    // desktop session xdg-open runs a new browser in the foreground and waits for it, so its
    // children are the user's browser, not its own business.
    QTimer::singleShot(patience_, opener, [opener] {
        opener->terminate();
        QTimer::singleShot(std::chrono::seconds(5), opener, &QProcess::kill);
    });
    opener->start(QIODevice::NotOpen);
    return opener->state() != QProcess::NotRunning || opener->error() != QProcess::FailedToStart;
}
