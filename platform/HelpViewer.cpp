#include "platform/HelpViewer.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#ifndef MORVANE_DATA_DIR
#define MORVANE_DATA_DIR ""
#endif

namespace {

// Lays out a help window as a desktop help viewer does: Back and Forward above the text,
// with their usual keys; Escape and Ctrl+W close it.
QTextBrowser* MakeHelpWindow(QWidget* window) {
    auto* browser = new QTextBrowser(window);
    browser->setOpenExternalLinks(true);
    auto* bar = new QToolBar(window);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* back = bar->addAction(window->style()->standardIcon(QStyle::SP_ArrowBack),
                                   QObject::tr("Back"), browser, &QTextBrowser::backward);
    back->setShortcut(QKeySequence::Back);
    back->setEnabled(false);
    QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    QAction* forward = bar->addAction(window->style()->standardIcon(QStyle::SP_ArrowForward),
                                      QObject::tr("Forward"), browser, &QTextBrowser::forward);
    forward->setShortcut(QKeySequence::Forward);
    forward->setEnabled(false);
    QObject::connect(browser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    auto* close = new QAction(window);
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
    window->addAction(close);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(browser);
    window->resize(560, 640);
    return browser;
}

}  // namespace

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
    // The browser reads the file itself and says nothing when it cannot: open it here, so that
    // an unreadable file is a failed request.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
    if (!window_) {
        // Owned by the requesting window, so that it goes when that window does.
        window_ = new QWidget(request.owner, Qt::Window);
        browser_ = MakeHelpWindow(window_);
    }
    if (path != shownPath_) {
        browser_->setSearchPaths({QFileInfo(path).absolutePath()});
        // As a source, not as text, so that Back and Forward have somewhere to return to.
        browser_->setSource(QUrl::fromLocalFile(path), QTextDocument::HtmlResource);
        browser_->clearHistory();
        shownPath_ = path;
        window_->setWindowTitle(browser_->documentTitle());  // a window title is never markup
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    return true;
}

bool TTextHelpViewer::Jump(const QString& topic) {
    if (!window_ || shownPath_.isEmpty()) return false;
    if (topic.isEmpty())
        browser_->verticalScrollBar()->setValue(0);  // the top of the contents
    else
        browser_->scrollToAnchor(topic);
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
