#include "platform/Shell.h"

#include <QDesktopServices>
#include <QUrl>

bool TDesktopShell::Execute(QWidget* /*owner*/, const QString& verb, const QString& target) {
    if (verb != QLatin1String("open")) return false;
    return QDesktopServices::openUrl(QUrl(target, QUrl::StrictMode));
}
