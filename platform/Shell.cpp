#include "platform/Shell.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTimer>
#include <QUrl>

bool TDesktopShell::Execute(QWidget* /*owner*/, const QString& verb, const QString& target) {
    const QUrl url(target, QUrl::StrictMode);
    if (verb != QLatin1String("open") || !url.isValid() || url.isRelative()) return false;
    // Owned by the application, which ends and reaps what is still running when it goes.
    auto* opener = new QProcess(QCoreApplication::instance());
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({url.toString(QUrl::FullyEncoded)});
    opener->setStandardInputFile(QProcess::nullDevice());
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    QObject::connect(opener, &QProcess::errorOccurred, opener, [opener](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) opener->deleteLater();
    });
    // An opener that hangs is asked to end, then made to; a browser it started goes on.
    QTimer::singleShot(patience_, opener, [opener] {
        opener->terminate();
        QTimer::singleShot(std::chrono::seconds(5), opener, &QProcess::kill);
    });
    opener->start(QIODevice::NotOpen);
    return opener->state() != QProcess::NotRunning || opener->error() != QProcess::FailedToStart;
}
