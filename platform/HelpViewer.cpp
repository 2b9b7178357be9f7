#include "platform/HelpViewer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/BidiText.h"
#include "platform/Shell.h"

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
// Pictures: a file of at most 2 MiB, and at most 8 million decoded pixels (32 MB) a page,
// counted across its pictures, each counted once.
constexpr qint64 kMostPictureBytes = 2 * 1024 * 1024;
constexpr qint64 kMostPagePixels = 8 * 1000 * 1000;
// Style sheets: at most 8 files a page, imports included, and 64 KiB of them in all. Qt parses
// each sheet it is given anew, however often it is imported, so each file is given once a page;
// and since a sheet is given its text only while the count allows, a chain of imports is at
// most 8 deep.
constexpr std::size_t kMostPageSheets = 8;
constexpr qint64 kMostPageSheetBytes = 64 * 1024;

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

// A file as the system knows it, whatever it is named: hard links to it are the same file.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    auto operator<=>(const FileId&) const = default;
};

FileId IdOf(const struct stat& info) { return FileId{info.st_dev, info.st_ino}; }

// The regular file at `path`, or nothing for anything else: a FIFO, a device, a folder or a
// missing file is never opened, since opening one may wait or do something of its own.
std::optional<FileId> RegularFileAt(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return IdOf(info);
}

// The path of `path` with every symlink resolved, if it names something.
std::optional<QString> RealPath(const QString& path) {
    const std::unique_ptr<char, decltype(&std::free)> real(
        ::realpath(QFile::encodeName(path).constData(), nullptr), &std::free);
    if (!real) return std::nullopt;
    return QFile::decodeName(real.get());
}

// The bytes of the regular file at `path`, a real path, if it holds at most `cap` of them.
// Only a regular file is opened, and without blocking or following a symlink, in case the name
// has changed since; the file opened must be the one looked at. It is read no further than one
// byte past the cap, whatever its size said when it was opened.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 cap) {
    const std::optional<FileId> file = RegularFileAt(path);
    if (!file) return std::nullopt;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<QByteArray> bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && IdOf(info) == *file &&
        info.st_size <= cap) {
        QByteArray read(static_cast<qsizetype>(cap + 1), Qt::Uninitialized);
        qsizetype got = 0;
        while (got < read.size()) {
            const ssize_t n = ::read(fd, read.data() + got, static_cast<size_t>(read.size() - got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += n;
        }
        if (got <= cap) {
            read.truncate(got);
            bytes = std::move(read);
        }
    }
    ::close(fd);
    return bytes;
}

// The guide at `path` as the browser is to be given it, or nothing when the file cannot be
// read or is no guide: empty, beyond the limits, not UTF-8 text, or not HTML.
std::optional<QByteArray> ReadGuide(const QString& path) {
    std::optional<QByteArray> bytes = ReadRegularFile(path, kMostGuideBytes);
    if (!bytes || bytes->isEmpty() || bytes->contains('\0')) return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(*bytes);
    if (utf8.hasError() || !text.trimmed().startsWith(QLatin1Char('<'))) return std::nullopt;
    if (!WithinGuideLimits(std::string_view(bytes->constData(), bytes->size())))
        return std::nullopt;
    return bytes;
}

// The most pixels that a frame of a GIF covers, counted from the logical screen's corner,
// or that its logical screen holds, as its blocks say; what cannot be read counts nothing.
// Qt's reader gives the size of the first frame alone, but decodes into the logical screen,
// and decodes each frame whole however little of it the screen shows.
qint64 LargestGifFrame(QByteArrayView gif) {
    qsizetype at = 0;
    const auto has = [&](qsizetype bytes) { return at + bytes <= gif.size(); };
    const auto byte = [&](qsizetype offset) { return qint64(static_cast<uchar>(gif[offset])); };
    const auto word = [&](qsizetype offset) { return byte(offset) | byte(offset + 1) << 8; };
    const auto colourTable = [&](qint64 flags) {
        if (flags & 0x80) at += 3 * (qsizetype(2) << (flags & 0x07));
    };
    const auto skipSubBlocks = [&] {
        while (has(1) && byte(at) != 0) at += 1 + byte(at);
        ++at;
    };
    if (!gif.startsWith("GIF") || gif.size() < 13) return 0;
    qint64 largest = word(6) * word(8);
    at = 13;
    colourTable(byte(10));
    while (has(1)) {
        const qint64 block = byte(at++);
        if (block == 0x21 && has(1)) {  // an extension: its label, then its data
            ++at;
            skipSubBlocks();
        } else if (block == 0x2c && has(9)) {  // a frame: where it lies, its size, its data
            largest = std::max(largest, (word(at) + word(at + 4)) * (word(at + 2) + word(at + 6)));
            const qint64 flags = byte(at + 8);
            at += 9;
            colourTable(flags);
            ++at;  // the code size
            skipSubBlocks();
        } else {
            break;  // the end, or what no decoder reads on from
        }
    }
    return largest;
}

// Qt's limit on what the decoding of one image may allocate, set for as long as this lives to
// what `pixels` of four bytes need, and no more than it was. It is the process's, in MiB, and 0
// would mean no limit at all.
class AllocationLimit {
public:
    explicit AllocationLimit(qint64 pixels) : before_(QImageReader::allocationLimit()) {
        const qint64 mib = std::max<qint64>(1, (pixels * 4 + (1 << 20) - 1) >> 20);
        QImageReader::setAllocationLimit(
            int(before_ > 0 ? std::min<qint64>(mib, before_) : std::min<qint64>(mib, INT_MAX)));
    }
    ~AllocationLimit() { QImageReader::setAllocationLimit(before_); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;

private:
    int before_;
};

// What a refused page or style sheet is answered with: no data, which the document takes as
// it stands instead of reading the file itself.
QVariant Refused() { return QVariant(QByteArray()); }

// What a refused picture is answered with: one transparent pixel. Given a null picture, the
// document would load the picture's name itself, from the working folder if it is relative.
QPixmap Placeholder() {
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Qt::transparent);
    return QPixmap::fromImage(std::move(pixel));
}

// A browser confined to the guide: it shows only pages of the guide's folder that pass
// ReadGuide, whatever they are named, and loads only the pictures and style sheets of that
// folder, each within its limits. A page or resource beyond them is treated as missing. The
// folder holds what lies in it by its real path: a symlink out of it leads nowhere.
class GuideBrowser final : public QTextBrowser {
public:
    explicit GuideBrowser(QWidget* parent) : QTextBrowser(parent), placeholder_(Placeholder()) {}

    // `folder` is a real path.
    void SetFolder(const QString& folder) { folder_ = folder; }

    // The real path of the file of the guide's folder that `name` names, if it names one.
    std::optional<QString> OwnFile(const QUrl& name) const {
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        if (!url.isLocalFile() || folder_.isEmpty()) return std::nullopt;
        std::optional<QString> path = RealPath(url.toLocalFile());
        if (!path || !path->startsWith(folder_ + QLatin1Char('/'))) return std::nullopt;
        return path;
    }

    // Whether `url` is a page of the guide this browser would show.
    bool IsShowablePage(const QUrl& url) const {
        const std::optional<QString> path = OwnFile(url);
        return path && ReadGuide(*path);
    }

    QVariant loadResource(int type, const QUrl& name) override {
        const std::optional<QString> path = OwnFile(name);
        switch (type) {
            case QTextDocument::HtmlResource:
            case QTextDocument::MarkdownResource: {
                const std::optional<QByteArray> page = path ? ReadGuide(*path) : std::nullopt;
                if (!page) return Refused();
                // A page laid out anew, a new one or the same one read again (a changed
                // guide, Back, Forward), names its pictures and sheets afresh.
                StartPage();
                return *page;
            }
            case QTextDocument::StyleSheetResource:
                return path ? StyleSheet(*path) : Refused();
            case QTextDocument::ImageResource:
                return path ? Picture(*path) : placeholder_;
            default:
                return Refused();
        }
    }

protected:
    // Tab and Shift+Tab move between the links, selecting each: a screen reader is told that
    // the focus is on it.
    bool focusNextPrevChild(bool next) override {
        const bool moved = QTextBrowser::focusNextPrevChild(next);
        TellFocusedLink(this);
        return moved;
    }

    // Every page is read as HTML, whatever its name says, and a page that cannot be shown
    // leaves the browser where it was.
    void doSetSource(const QUrl& name, QTextDocument::ResourceType /*type*/) override {
        const QUrl page = name.adjusted(QUrl::RemoveFragment);
        if (page != source().adjusted(QUrl::RemoveFragment) && !IsShowablePage(page)) return;
        QTextBrowser::doSetSource(name, QTextDocument::HtmlResource);
    }

private:
    void StartPage() {
        pictures_.clear();
        pixelsLeft_ = kMostPagePixels;
        sheets_.clear();
        sheetBytesLeft_ = kMostPageSheetBytes;
    }

    // A picture of the folder, decoded once however many times the page shows it (with or
    // without a query after its name, by any of its hard links), and only while the page's
    // pixels stay within budget: its size is read from its header, and from each of its
    // frames, before anything is decoded, and the decoder may allocate no more than the page
    // has left. What it gives counts against the budget too.
    QVariant Picture(const QString& path) {
        const std::optional<FileId> file = RegularFileAt(path);
        if (!file) return placeholder_;
        if (const auto known = pictures_.find(*file); known != pictures_.end())
            return known->second;
        QVariant picture = placeholder_;
        if (std::optional<QByteArray> bytes = ReadRegularFile(path, kMostPictureBytes)) {
            QBuffer buffer(&*bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer);
            const QSize size = reader.size();
            qint64 pixels = qint64(size.width()) * size.height();
            if (reader.format() == "gif") pixels = std::max(pixels, LargestGifFrame(*bytes));
            if (size.isValid() && pixels > 0 && pixels <= pixelsLeft_) {
                const AllocationLimit limit(pixelsLeft_);
                QImage image = reader.read();  // the first frame alone, of an animation
                pixels = std::max(pixels, qint64(image.width()) * image.height());
                if (!image.isNull() && pixels <= pixelsLeft_) {
                    pixelsLeft_ -= pixels;
                    picture = QPixmap::fromImage(std::move(image));
                }
            }
        }
        pictures_.emplace(*file, picture);
        return picture;
    }

    // A style sheet of the folder, the first time the page names it and while the page's
    // budget lasts: every later name of the same file (a view with a query, a hard link) is
    // given nothing, since Qt has the rules already, and a file beyond the budget is refused.
    QVariant StyleSheet(const QString& path) {
        const std::optional<FileId> file = RegularFileAt(path);
        if (!file || sheets_.size() >= kMostPageSheets || !sheets_.insert(*file).second)
            return Refused();
        const std::optional<QByteArray> sheet = ReadRegularFile(path, sheetBytesLeft_);
        if (!sheet || sheet->contains('\0')) return Refused();
        sheetBytesLeft_ -= sheet->size();
        return *sheet;
    }

    const QPixmap placeholder_;
    QString folder_;
    std::map<FileId, QVariant> pictures_;  // those of the page shown
    qint64 pixelsLeft_ = kMostPagePixels;
    std::set<FileId> sheets_;  // those the page has named
    qint64 sheetBytesLeft_ = kMostPageSheetBytes;
};

// A page's title as its window's: on one line, each line end or other control shown as a
// space; as a bidirectional isolate when it holds bidirectional controls, as the error report
// quotes an entry; and with Qt's placeholder for a modified window, "[*]", shown as it stands.
QString WindowTitleOf(QString title) {
    bool bidirectional = false;
    for (QChar& c : title) {
        switch (c.direction()) {
            case QChar::DirLRE:
            case QChar::DirLRO:
            case QChar::DirRLE:
            case QChar::DirRLO:
            case QChar::DirPDF:
            case QChar::DirLRI:
            case QChar::DirRLI:
            case QChar::DirFSI:
            case QChar::DirPDI:
                bidirectional = true;
                break;
            default:
                break;
        }
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    }
    if (bidirectional) title = morvane::platform::Isolated(title);
    return title.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
}

// Lays out a help window as a desktop help viewer does: Back and Forward above the text,
// with their usual keys; Escape and Ctrl+W close it. A link goes to a page or anchor of the
// guide, or, for the web and mail, to the desktop; any other address is ignored.
GuideBrowser* MakeHelpWindow(QWidget* window, const TTextHelpViewer::LinkOpener& openOutside) {
    auto* browser = new GuideBrowser(window);
    browser->setOpenLinks(false);
    QObject::connect(browser, &QTextBrowser::anchorClicked, browser,
                     [browser, &openOutside](const QUrl& link) {
                         const QString scheme = link.scheme().toLower();
                         if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto")) {
                             if (link.isValid()) openOutside(link);
                             return;
                         }
                         if (browser->OwnFile(link)) browser->setSource(link);
                     });
    // A screen reader names the text by the page's title, or the window's for a page with none.
    QObject::connect(browser, &QTextBrowser::sourceChanged, browser, [browser, window] {
        const QString title = browser->documentTitle();
        browser->setAccessibleName(title.isEmpty() ? window->windowTitle() : title);
    });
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

TTextHelpViewer::TTextHelpViewer(QStringList folders)
    : folders_(std::move(folders)), openOutside_([](const QUrl& link) {
          TDesktopShell().Execute(nullptr, QStringLiteral("open"),
                                  link.toString(QUrl::FullyEncoded));
      }) {}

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
    const QString found = Resolve(request.helpFile);
    // The guide by its real path, whose folder is the guide's.
    const std::optional<QString> real = found.isEmpty() ? std::nullopt : RealPath(found);
    // The browser says nothing when it cannot show a file: it is read here first, so that a
    // file that cannot be read, or is no guide, fails the request as a missing one does.
    const std::optional<QByteArray> guide = real ? ReadGuide(*real) : std::nullopt;
    if (!guide) return false;
    const QString& path = *real;
    if (!window_) {
        // Owned by the requesting window, so that it goes when that window does.
        window_ = new QWidget(request.owner, Qt::Window);
        browser_ = MakeHelpWindow(window_, openOutside_);
    }
    // The guide as it is now on disk: a guide replaced since it was shown (an upgrade) is
    // shown anew, as is the guide after a visit to another of its pages.
    const QUrl url = QUrl::fromLocalFile(path);
    if (path != shownPath_ || *guide != shownGuide_ ||
        browser_->source().adjusted(QUrl::RemoveFragment) != url) {
        auto* browser = static_cast<GuideBrowser*>(browser_.data());
        browser->SetFolder(QFileInfo(path).absolutePath());
        browser->setSearchPaths({QFileInfo(path).absolutePath()});
        // As a source, not as text, so that Back and Forward have somewhere to return to.
        if (browser->source().adjusted(QUrl::RemoveFragment) == url)
            browser->reload();
        else
            browser->setSource(url, QTextDocument::HtmlResource);
        browser->clearHistory();
        shownPath_ = path;
        shownGuide_ = *guide;
        window_->setWindowTitle(WindowTitleOf(browser_->documentTitle()));
    }
    // A help window the user minimized comes back, as it would from the task bar.
    window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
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
