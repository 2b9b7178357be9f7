#include "platform/HelpViewer.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifndef MORVANE_DATA_DIR
#define MORVANE_DATA_DIR ""
#endif

namespace {

// Limits that no real guide comes near (ours is 5.5 kB, 5 elements deep and about 110
// elements): Qt lays out nested tables in time that doubles with each level, and recurses once
// for each level of any element, so a deep enough file freezes the window or overflows the
// stack; and a file of a few thousand table cells takes seconds. A file beyond them is no
// guide.
constexpr qint64 kMostGuideBytes = 64 * 1024;
constexpr std::size_t kMostGuideDepth = 16;
constexpr int kMostGuideElements = 2048;

bool IsVoidElement(std::string_view name) {
    static constexpr std::array<std::string_view, 14> kVoid{
        "area",  "base", "br",   "col",   "embed",  "hr",    "img",
        "input", "link", "meta", "param", "source", "track", "wbr"};
    return std::find(kVoid.begin(), kVoid.end(), name) != kVoid.end();
}

// The elements that an opening `name` ends, as HTML ends them without an end tag.
bool EndedBy(std::string_view open, std::string_view name) {
    if (name == "li" || name == "p" || name == "option") return open == name;
    if (name == "dt" || name == "dd") return open == "dt" || open == "dd";
    if (name == "td" || name == "th") return open == "td" || open == "th";
    if (name == "tr") return open == "tr" || open == "td" || open == "th";
    return false;
}

// Whether the elements of `html` stay within the depth and count limits, following the tags
// as an HTML parser nests them: void elements and "<x/>" hold nothing, an end tag closes up to
// its element, and a new item or cell ends the one before.
bool WithinGuideLimits(std::string_view html) {
    std::vector<std::string> open;
    int elements = 0;
    std::size_t at = 0;
    const auto skipPast = [&](std::string_view end) {
        const std::size_t found = html.find(end, at);
        at = found == std::string_view::npos ? html.size() : found + end.size();
    };
    while ((at = html.find('<', at)) != std::string_view::npos) {
        ++at;
        if (html.substr(at, 3) == "!--") {
            skipPast("-->");
            continue;
        }
        if (at < html.size() && (html[at] == '!' || html[at] == '?')) {
            skipPast(">");
            continue;
        }
        // Qt reads every '<' as a tag, with blanks before and after a '/' and a name that may
        // be quoted or hold entities; a name read here otherwise than as plain letters counts
        // as an element that holds what follows, whatever Qt makes of it.
        const auto skipBlanks = [&] {
            while (at < html.size() && std::isspace(static_cast<unsigned char>(html[at])) != 0)
                ++at;
        };
        skipBlanks();
        const bool closing = at < html.size() && html[at] == '/';
        if (closing) {
            ++at;
            skipBlanks();
        }
        std::string name;
        if (at < html.size() && (html[at] == '"' || html[at] == '\'')) {
            const char quote = html[at++];
            name += quote;  // no element's name, so nothing ends or empties it
            while (at < html.size() && html[at] != quote) name += html[at++];
            if (at < html.size()) ++at;
        } else {
            while (at < html.size()) {
                const char c = html[at];
                if (c == '>' || c == '<' || c == '=' ||
                    std::isspace(static_cast<unsigned char>(c)) ||
                    (c == '/' && html.substr(at, 2) == "/>"))
                    break;
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                ++at;
            }
        }
        // The rest of the tag, quoted attribute values included.
        char quote = 0;
        bool selfClosing = false;
        for (; at < html.size(); ++at) {
            const char c = html[at];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                selfClosing = html[at - 1] == '/';
                ++at;
                break;
            }
        }
        if (closing) {
            const auto match = std::find(open.rbegin(), open.rend(), name);
            if (match != open.rend()) open.erase(std::prev(match.base()), open.end());
            continue;
        }
        if (++elements > kMostGuideElements) return false;
        if (selfClosing || IsVoidElement(name)) continue;
        while (!open.empty() && EndedBy(open.back(), name)) open.pop_back();
        open.push_back(name);
        if (open.size() > kMostGuideDepth) return false;
        if (name == "script" || name == "style") {  // text up to the end tag, whatever it holds
            skipPast("</" + name);
            open.pop_back();
        }
    }
    return true;
}

// The guide at `path` as the browser is to be given it, or nothing when the file cannot be
// read or is no guide: empty, beyond the limits, not UTF-8 text, or not HTML.
std::optional<QByteArray> ReadGuide(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMostGuideBytes) return std::nullopt;
    const QByteArray bytes = file.read(kMostGuideBytes + 1);  // a file that grows meanwhile
    if (bytes.isEmpty() || bytes.size() > kMostGuideBytes || bytes.contains('\0'))
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError() || !text.trimmed().startsWith(QLatin1Char('<'))) return std::nullopt;
    if (!WithinGuideLimits(std::string_view(bytes.constData(), bytes.size()))) return std::nullopt;
    return bytes;
}

// A browser that reads every page through ReadGuide, links included: a page that is no guide
// shows nothing, rather than being handed to Qt's layout.
class GuideBrowser final : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::HtmlResource || !name.isLocalFile())
            return QTextBrowser::loadResource(type, name);
        const std::optional<QByteArray> guide = ReadGuide(name.toLocalFile());
        return guide ? QVariant(*guide) : QVariant();
    }
};

// Lays out a help window as a desktop help viewer does: Back and Forward above the text,
// with their usual keys; Escape and Ctrl+W close it.
QTextBrowser* MakeHelpWindow(QWidget* window) {
    auto* browser = new GuideBrowser(window);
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
    // The browser says nothing when it cannot show a file: it is read here first, so that a
    // file that cannot be read, or is no guide, fails the request as a missing one does.
    if (path.isEmpty() || !ReadGuide(path)) return false;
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
