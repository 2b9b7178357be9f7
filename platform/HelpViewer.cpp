#include "HelpViewer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>

#ifndef MORVANE_DATA_DIR
#define MORVANE_DATA_DIR ""
#endif

TTextHelpViewer::TTextHelpViewer(QStringList folders) : folders_(std::move(folders)) {}

TTextHelpViewer::~TTextHelpViewer() { delete window_.data(); }

QStringList TTextHelpViewer::DefaultFolders() {
    const QString programDir = QCoreApplication::applicationDirPath();
    QStringList folders{programDir, QDir(programDir).filePath(QStringLiteral("../share/morvane"))};
    if (const QString installed = QStringLiteral(MORVANE_DATA_DIR); !installed.isEmpty())
        folders << installed;
    return folders;
}

QString TTextHelpViewer::Resolve(const QString& helpFile) const {
    QString name = helpFile;
    if (name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/'))) name.remove(0, 1);
    for (const QString& folder : folders_) {
        const QFileInfo candidate(QDir(folder), name);
        if (candidate.isFile() && candidate.isReadable()) return candidate.absoluteFilePath();
    }
    return QString();
}

bool TTextHelpViewer::Show(const HelpRequest& request) {
    const QString path = Resolve(request.helpFile);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
    if (!window_) {
        // Owned by the requesting window, so that it goes when that window does.
        window_ = new QTextBrowser(request.owner);
        window_->setWindowFlag(Qt::Window);
        window_->setOpenExternalLinks(true);
        window_->resize(560, 640);
    }
    if (path != shownPath_) {
        window_->setSearchPaths({QFileInfo(path).absolutePath()});
        window_->setHtml(QString::fromUtf8(file.readAll()));
        shownPath_ = path;
        window_->setWindowTitle(window_->documentTitle());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    return true;
}

bool TTextHelpViewer::Jump(const QString& topic) {
    if (!window_ || shownPath_.isEmpty()) return false;
    if (topic.isEmpty())
        window_->verticalScrollBar()->setValue(0);  // the top of the contents
    else
        window_->scrollToAnchor(topic);
    return true;
}

bool TTextHelpViewer::Request(const HelpRequest& request) {
    switch (request.command) {
        case HELP_CONTENTS:
            return Show(request) && Jump(QString());
        case HELP_CONTEXT:
            return Show(request) &&
                   Jump(request.data == 0 ? QString()
                                          : QStringLiteral("context-%1").arg(request.data));
        case HELP_COMMAND: {
            static const QRegularExpression jumpId(
                QStringLiteral(R"re(^\s*JumpID\(\s*"[^"]*"\s*,\s*"([^"]*)"\s*\)\s*$)re"));
            const QRegularExpressionMatch match = jumpId.match(request.macro);
            return match.hasMatch() && Show(request) && Jump(match.captured(1));
        }
        case HELP_QUIT:
            if (window_) window_->close();
            return true;
    }
    return false;
}
