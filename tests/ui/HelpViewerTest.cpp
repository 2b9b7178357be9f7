// The help viewer that ships: what it reads of a guide, its limits, its links and keys.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QImageReader>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextFrame>
#include <QWindow>
#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "platform/Application.h"
#include "tests/support/ProcessMemory.h"
#include "tests/ui/OpenLog.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/StartUp.h"
#include "ui/Unit1.h"

namespace {

QByteArray Le16(int value) {
    return QByteArray(1, char(value & 0xff)) + QByteArray(1, char((value >> 8) & 0xff));
}

// A GIF of a logical screen of `screen` pixels and one frame for each of `frames`, each frame
// holding one red pixel, whatever size it says it has.
QByteArray Gif(QSize screen, const QList<QSize>& frames) {
    QByteArray gif = "GIF89a" + Le16(screen.width()) + Le16(screen.height());
    gif += QByteArray(
        "\x80\x00\x00"
        "\xff\x00\x00"
        "\x00\x00\xff",
        9);  // two colours
    for (const QSize frame : frames) {
        gif += ',' + Le16(0) + Le16(0) + Le16(frame.width()) + Le16(frame.height()) + '\0';
        gif += QByteArray("\x02\x02\x44\x01\x00", 5);  // clear, colour 0, end
    }
    return gif + ';';
}

// What a refused picture is shown as: nothing, one transparent pixel.
bool IsPlaceholder(const QPixmap& picture) {
    return picture.size() == QSize(1, 1) && picture.toImage().pixelColor(0, 0).alpha() == 0;
}

QString RealPath(const QString& path) { return QFileInfo(path).canonicalFilePath(); }

// Runs a test from `folder` as its working folder, as the program is run from its build.
struct WorkingFolder {
    explicit WorkingFolder(const QString& folder) : before_(QDir::currentPath()) {
        QDir::setCurrent(folder);
    }
    ~WorkingFolder() { QDir::setCurrent(before_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    QString before_;
};

}  // namespace

// It reads the help file itself, and nothing else does.
class HelpViewerTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QTemporaryDir elsewhere_;  // beside the guide's folder, not in it
    std::unique_ptr<TTextHelpViewer> viewer_;
    QList<QUrl> openedOutside_;
    QList<QUrl> handedToTheDesktop_;  // any address that reached Qt's desktop services

    HelpRequest Make(HelpCommand command, const QString& file = QStringLiteral("\\Morvane.hlp")) {
        return HelpRequest{nullptr, file, command, 0, {}};
    }

    QString InFolder(const QString& name) const { return QDir(folder_.path()).filePath(name); }

    QString Elsewhere(const QString& name) const { return QDir(elsewhere_.path()).filePath(name); }

    bool WriteGuide(const QByteArray& body, const QByteArray& head = {}) {
        return WriteFile(InFolder("Morvane.hlp"), "<html><head><title>Guide</title>" + head +
                                                      "</head><body><p>guide</p>" + body +
                                                      "</body></html>");
    }

    // Shows the guide, drawn once so that it loads what it embeds.
    bool ShowWritten() {
        if (!viewer_->Request(Make(HELP_CONTENTS))) return false;
        viewer_->Window()->grab();
        return true;
    }

    // Shows a guide of `body` (and `head`).
    bool ShowGuide(const QByteArray& body, const QByteArray& head = {}) {
        return WriteGuide(body, head) && ShowWritten();
    }

    QPixmap Picture(const QString& name) const {
        return viewer_->Browser()
            ->document()
            ->resource(QTextDocument::ImageResource, QUrl(name))
            .value<QPixmap>();
    }

    // Follows the guide's first link from the keyboard, as a reader does: Tab, then Enter.
    void FollowFirstLink() {
        QTextBrowser* browser = viewer_->Browser();
        browser->setFocus();
        QTest::keyClick(browser, Qt::Key_Tab);
        QTest::keyClick(browser, Qt::Key_Return);
        viewer_->Window()->grab();
    }

public slots:
    void HandToTheDesktop(const QUrl& url) { handedToTheDesktop_ << url; }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid() && elsewhere_.isValid());
        for (const char* scheme :
             {"http", "https", "mailto", "javascript", "data", "ssh", "smb", "ftp", "file"})
            QDesktopServices::setUrlHandler(scheme, this, "HandToTheDesktop");
        // What a careless or hostile guide may point at.
        for (const char* name : {"pic.png", "s.css", "zero.md"})
            QVERIFY(QFile::link("/dev/zero", InFolder(name)));
        for (const char* name : {"fifo.html", "fifo.png"})
            QCOMPARE(::mkfifo(QFile::encodeName(InFolder(name)).constData(), 0600), 0);
        QImage huge(5600, 5600, QImage::Format_Mono);
        huge.fill(1);
        QVERIFY(huge.save(InFolder("big.png")));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(
                ::link(QFile::encodeName(InFolder("big.png")).constData(),
                       QFile::encodeName(InFolder(QStringLiteral("big%1.png").arg(i))).constData()),
                0);
        QImage fine(2000, 2000, QImage::Format_RGB32);
        fine.fill(Qt::darkCyan);
        for (const char* name : {"fine.png", "fine2.png", "fine3.png"})
            QVERIFY(fine.save(InFolder(name)));
        QByteArray table = "| n | 3^n |\n|---|---|\n";
        for (int i = 0; table.size() < 258 * 1024; ++i)
            table += "| " + QByteArray::number(i) + " | x |\n";
        QVERIFY(WriteFile(InFolder("table.md"), table));
        QVERIFY(WriteFile(InFolder("nine.md"), "<p>" + QByteArray(9 * 1024 * 1024, 'x')));
        QVERIFY(WriteFile(InFolder("second.html"),
                          "<html><body><p>second</p><a name=\"end\"></a></body></html>"));
        QVERIFY(WriteFile(Elsewhere("outside.html"), "<html><body><p>outside</p></body></html>"));
        QImage outside(64, 64, QImage::Format_RGB32);
        outside.fill(Qt::red);
        QVERIFY(outside.save(Elsewhere("outside.png")));
        QVERIFY(WriteFile(Elsewhere("outside.css"), "p { color: #ff0000 }\n"));
        // What a sound guide holds: a picture and a style sheet, under other names as well.
        QImage small(40, 30, QImage::Format_RGB32);
        small.fill(Qt::darkCyan);
        QVERIFY(small.save(InFolder("small.png")));
        QCOMPARE(::link(QFile::encodeName(InFolder("small.png")).constData(),
                        QFile::encodeName(InFolder("small-hard.png")).constData()),
                 0);
        QVERIFY(QFile::link("small.png", InFolder("small-sym.png")));
        QVERIFY(QDir(folder_.path()).mkdir("sub"));
        QVERIFY(WriteFile(InFolder("colour.css"), "p { color: #0000ff }\n"));
        QVERIFY(WriteFile(InFolder("import.css"), "@import \"colour.css\";\n"));
        QVERIFY(QFile::link("colour.css", InFolder("colour-sym.css")));
        // Symlinks out of the guide's folder: to a page, a folder, a picture and a style sheet.
        QVERIFY(QFile::link(Elsewhere("outside.html"), InFolder("away.html")));
        QVERIFY(QFile::link(elsewhere_.path(), InFolder("away")));
        QVERIFY(QFile::link(Elsewhere("outside.png"), InFolder("away.png")));
        QVERIFY(QFile::link(Elsewhere("outside.css"), InFolder("away.css")));
        // GIFs whose decoding their first sizes do not tell.
        for (int i = 0; i < 12; ++i)
            QVERIFY(WriteFile(InFolder(QStringLiteral("liar%1.gif").arg(i)),
                              Gif(QSize(5000, 5000), {QSize(1, 1)})));
        QVERIFY(WriteFile(InFolder("frame0.gif"), Gif(QSize(2, 2), {QSize(16000, 16000)})));
        for (int i = 1; i < 30; ++i)  // hard links, each a name of the guide's own
            QCOMPARE(
                ::link(
                    QFile::encodeName(InFolder("frame0.gif")).constData(),
                    QFile::encodeName(InFolder(QStringLiteral("frame%1.gif").arg(i))).constData()),
                0);
        // Style sheets: one of 2,700 imports of views of a 64 KiB sheet, a chain of 20
        // imports and one of 100 sheets.
        QByteArray fan;
        for (int i = 0; i < 2700; ++i)
            fan += "@import \"big.css?" + QByteArray::number(i) + "\";\n";
        QVERIFY(WriteFile(InFolder("fan.css"), fan));
        QByteArray big;
        for (int i = 0; big.size() < 64 * 1024 - 32; ++i)
            big += "p.c" + QByteArray::number(i) + " { color: #123456 }\n";
        QVERIFY(WriteFile(InFolder("big.css"), big));
        for (int i = 1; i <= 20; ++i)
            QVERIFY(WriteFile(
                InFolder(QStringLiteral("chain%1.css").arg(i)),
                "@import \"chain" + QByteArray::number(i + 1) + ".css\";\np { margin: 1px }\n"));
        QByteArray many;
        for (int i = 0; i < 100; ++i) {
            many += "@import \"sheet" + QByteArray::number(i) + ".css\";\n";
            QVERIFY(WriteFile(InFolder(QStringLiteral("sheet%1.css").arg(i)),
                              "p { margin: " + QByteArray::number(i) + "px }\n"));
        }
        QVERIFY(WriteFile(InFolder("many.css"), many));
        QVERIFY(WriteFile(InFolder("anim.gif"), Gif(QSize(3, 2), {QSize(3, 2), QSize(3, 2)})));
    }

    void init() {
        QVERIFY(folder_.isValid());
        std::ofstream(QDir(folder_.path()).filePath("Morvane.hlp").toStdString())
            << "<html><head><title>Test Help</title></head><body>" << std::string(4000, 'x')
            << "<a name=\"context-7\"></a><p>end</p></body></html>";
        viewer_ = std::make_unique<TTextHelpViewer>(
            QStringList{folder_.path() + "/missing", folder_.path()});
        openedOutside_.clear();
        handedToTheDesktop_.clear();
        viewer_->SetLinkOpener([this](const QUrl& link) { openedOutside_ << link; });
    }

    // What a guide embeds or links to is read within the guide's limits: a device, a FIFO, a
    // file outside the guide's folder (by path or through a symlink), a picture that decodes to
    // too many pixels, style sheets beyond their budget or a page beyond the limits is refused
    // as a missing one, and the guide stays shown, with no message. Each picture and style
    // sheet is opened at most once, by the viewer's own reader alone (never by Qt, which would
    // wait on a FIFO), and nothing outside the guide's folder is opened at all.
    void hostileFilesOfAGuideAreRefused_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("follow");  // the body's first link
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("fromTheFolder");   // run with the guide's folder as working folder
        QTest::addColumn<QStringList>("refused");  // pictures shown as the placeholder
        QTest::addColumn<QString>("title");        // the window's title, as the desktop gets it
        const auto row = [](const char* name, const QByteArray& body, const QByteArray& head = {},
                            const QStringList& refused = {}) {
            QTest::newRow(name) << body << false << head << false << refused << "Guide";
        };
        const auto link = [](const char* name, const QByteArray& href) {
            QTest::newRow(name) << "<a href=\"" + href + "\">l</a>" << true << QByteArray() << false
                                << QStringList() << "Guide";
        };
        const auto sheet = [](const QByteArray& href) {
            return "<link rel=stylesheet type=\"text/css\" href=\"" + href + "\">";
        };
        const auto img = [](const QString& src) {
            return "<img src=\"" + src.toHtmlEscaped().toUtf8() + "\">";
        };
        row("picture linked to /dev/zero", img("pic.png"));
        row("picture at /dev/zero", img("/dev/zero"));
        row("style sheet linked to /dev/zero", {}, sheet("s.css"));
        row("picture that is a FIFO", img("fifo.png"));
        row("picture that is a FIFO, by absolute path", img(InFolder("fifo.png")));
        QTest::newRow("picture that is a FIFO, run from the guide's folder")
            << img("fifo.png") << false << QByteArray() << true << QStringList() << "Guide";
        QByteArray views;
        for (int i = 0; i < 40; ++i)
            views += "<img src=\"big.png?" + QByteArray::number(i) + "\" width=20>";
        row("40 views of a 5600x5600 picture", views);
        QByteArray links;
        for (int i = 0; i < 6; ++i) links += img(InFolder(QStringLiteral("big%1.png").arg(i)));
        row("6 hard links to a 5600x5600 picture, by absolute path", links, {},
            {InFolder("big0.png"), InFolder("big5.png")});
        row("picture outside the guide, by absolute path", img(Elsewhere("outside.png")), {},
            {Elsewhere("outside.png")});
        const QString up = "../" + QFileInfo(elsewhere_.path()).fileName() + "/outside.png";
        QTest::newRow("picture outside the guide, by ../ from the guide's folder")
            << img(up) << false << QByteArray() << true << QStringList{up} << "Guide";
        QByteArray liars;
        for (int i = 0; i < 12; ++i) liars += img(QStringLiteral("liar%1.gif").arg(i));
        row("12 GIFs of 1x1 that decode to 5000x5000", liars, {}, {"liar0.gif", "liar11.gif"});
        QByteArray frames;
        for (int i = 0; i < 30; ++i) frames += img(QStringLiteral("frame%1.gif").arg(i));
        row("30 links to a GIF with a 16000x16000 frame", frames, {},
            {"frame0.gif", "frame29.gif"});
        row("@import of 2,700 views of a 64 KiB sheet", {}, sheet("fan.css"));
        row("@import chain 20 deep", {}, sheet("chain1.css"));
        row("@import of 100 sheets", {}, sheet("many.css"));
        link("page linked outside the guide", "away.html");
        row("picture in a folder linked outside", img("away/outside.png"), {},
            {"away/outside.png"});
        row("picture linked outside", img("away.png"), {}, {"away.png"});
        row("style sheet linked outside", {}, sheet("away.css"));
        QTest::newRow("title with a right-to-left override, a lone isolate end, a newline, [*]")
            << QByteArray() << false << QByteArray("<title>A&#x202E;B&#x2069;&#10;C [*]</title>")
            << false << QStringList()
            << QString::fromUtf16(u"\u2068\u2068A\u202EB\u2069 C [*]\u2069");
        link(".md page linked to /dev/zero", "zero.md");
        link("258 KB markdown table", "table.md");
        link("9 MB .md page", "nine.md");
        link("page that is a FIFO", "fifo.html");
    }

    void hostileFilesOfAGuideAreRefused() {
        QFETCH(QByteArray, body);
        QFETCH(bool, follow);
        QFETCH(QByteArray, head);
        QFETCH(bool, fromTheFolder);
        QFETCH(QStringList, refused);
        QFETCH(QString, title);
        std::optional<WorkingFolder> working;
        if (fromTheFolder) working.emplace(folder_.path());
        QVERIFY(WriteGuide(body, head));
        ResetPeakRss();
        const long before = PeakRssKb();
        QElapsedTimer clock;
        clock.start();
        OpenLog::Start();
        const bool shown = ShowWritten();
        const QUrl guide = shown ? viewer_->Browser()->source() : QUrl();
        if (shown && follow) FollowFirstLink();
        bool answered = false;
        QTimer::singleShot(0, [&] { answered = true; });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 5000);  // the loop goes on
        QStringList notRefused;
        for (const QString& name : refused)
            if (shown && !IsPlaceholder(Picture(name))) notRefused << name;
        const std::vector<OpenSeen> opens = OpenLog::Stop();
        const long grownKb = PeakRssKb() - before;
        qInfo("%lld ms, peak RSS grew by %ld kB", clock.elapsed(), grownKb);
        QVERIFY(shown);
        QCOMPARE(viewer_->Browser()->source(), guide);
        QVERIFY(viewer_->Browser()->toPlainText().contains("guide"));
        QVERIFY(!QApplication::activeModalWidget());
        QVERIFY2(grownKb < 48 * 1024, qPrintable(QStringLiteral("%1 kB").arg(grownKb)));
        QVERIFY2(notRefused.isEmpty(), qPrintable("shown: " + notRefused.join(", ")));
        QCOMPARE(viewer_->Window()->windowHandle()->title(), title);

        const QString inside = RealPath(folder_.path()) + '/';
        const QString outside = RealPath(elsewhere_.path()) + '/';
        std::map<QString, int> opened;
        for (const OpenSeen& open : opens) {
            const QString path = QString::fromStdString(open.path);
            QVERIFY2(!path.startsWith(outside), qPrintable("opened outside the guide: " + path));
            if (!path.startsWith(inside)) continue;
            QVERIFY2(!open.refused, qPrintable("waited on: " + path));
            QVERIFY2(open.flags & O_NONBLOCK,
                     qPrintable("opened otherwise than by the viewer's reader: " + path));
            const bool page = path.endsWith(".hlp") || path.endsWith(".html") ||
                              path.endsWith(".md");  // read to be checked, then to be shown
            QVERIFY2(++opened[path] == 1 || page, qPrintable("opened again: " + path));
        }
        const auto sheets = std::count_if(opened.begin(), opened.end(), [](const auto& file) {
            return file.first.endsWith(".css");
        });
        QVERIFY2(sheets <= 8, qPrintable(QStringLiteral("%1 style sheets read").arg(sheets)));
    }

    // Pictures share one budget of decoded pixels a page; a query after a name is the same
    // picture, decoded once.
    void picturesShareABudgetAndDecodeOnce() {
        QByteArray body;
        for (int i = 0; i < 40; ++i)
            body += "<img src=\"fine.png?" + QByteArray::number(i) + "\" width=20>";
        body += "<img src=\"fine2.png\" width=20><img src=\"fine3.png\" width=20>";
        const int allocationLimit = QImageReader::allocationLimit();
        ResetPeakRss();
        const long before = PeakRssKb();
        QVERIFY(ShowGuide(body));
        const long grownKb = PeakRssKb() - before;
        qInfo("peak RSS grew by %ld kB", grownKb);
        // The process's limit on decoding, lowered to the page's budget for each picture, is
        // the same as before for the pictures of everything else.
        QCOMPARE(QImageReader::allocationLimit(), allocationLimit);
        const QTextDocument* document = viewer_->Browser()->document();
        const auto picture = [&](const char* name) {
            return document->resource(QTextDocument::ImageResource, QUrl(name)).value<QPixmap>();
        };
        QCOMPARE(picture("fine.png?0").size(), QSize(2000, 2000));
        QCOMPARE(picture("fine.png?39").cacheKey(), picture("fine.png?0").cacheKey());
        QCOMPARE(picture("fine2.png").size(), QSize(2000, 2000));
        QVERIFY(IsPlaceholder(picture("fine3.png")));  // beyond the budget of 8 million pixels
        // Two pictures of 16 MB each, and no more.
        QVERIFY2(grownKb < 48 * 1024, qPrintable(QStringLiteral("%1 kB").arg(grownKb)));
    }

    // The guide's own pictures and style sheets are shown and applied, under any name that
    // leads to them within its folder.
    void whatTheGuideHoldsIsShown_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("colour");  // of the text, where a style sheet sets it
        const auto picture = [](const char* name, const char* src, QSize size = {40, 30}) {
            QTest::newRow(name) << QByteArray() << "<img src=\"" + QByteArray(src) + "\">"
                                << QString(src) << size << QColor();
        };
        const auto sheet = [](const char* name, const char* href) {
            QTest::newRow(name) << "<link rel=stylesheet type=\"text/css\" href=\"" +
                                       QByteArray(href) + "\">"
                                << QByteArray() << QString() << QSize() << QColor(0, 0, 255);
        };
        picture("picture", "small.png");
        picture("picture by a hard link", "small-hard.png");
        picture("picture by a symlink in the folder", "small-sym.png");
        picture("picture by ./ and a folder's ../", "./sub/../small.png");
        picture("first frame of an animated GIF", "anim.gif", {3, 2});
        sheet("style sheet", "colour.css");
        sheet("imported style sheet", "import.css");
        sheet("style sheet by a symlink in the folder", "colour-sym.css");
        sheet("a view of a style sheet", "colour.css?1");
    }

    // ... when the page is first shown, read anew after a change, and come back to by Back.
    void whatTheGuideHoldsIsShown() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(QString, picture);
        QFETCH(QSize, size);
        QFETCH(QColor, colour);
        const auto shown = [&](const char* when) {
            if (!picture.isEmpty() && Picture(picture).size() != size)
                return QStringLiteral("%1: the picture is %2x%3")
                    .arg(when)
                    .arg(Picture(picture).width())
                    .arg(Picture(picture).height());
            const QTextCursor text = viewer_->Browser()->document()->find("guide");
            if (colour.isValid() && text.charFormat().foreground().color() != colour)
                return QStringLiteral("%1: the text is %2")
                    .arg(when, text.charFormat().foreground().color().name());
            return QString();
        };
        const QByteArray link = "<p><a href=\"second.html\">second</a></p>";
        QVERIFY(ShowGuide(link + body, head));
        QCOMPARE(shown("shown"), QString());
        QVERIFY(ShowGuide(link + body + "<p>second edition</p>", head));
        QVERIFY(viewer_->Browser()->toPlainText().contains("second edition"));
        QCOMPARE(shown("read anew"), QString());
        FollowFirstLink();
        QVERIFY(viewer_->Browser()->toPlainText().contains("second"));
        viewer_->Browser()->backward();
        viewer_->Window()->grab();
        QVERIFY(viewer_->Browser()->toPlainText().contains("second edition"));
        QCOMPARE(shown("back again"), QString());
    }

    // Links go to the guide's own pages and anchors, and to the desktop for the web and mail;
    // any other address is ignored.
    void linksGoOnlyWhereTheyShould_data() {
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("goes");  // desktop, page, or nowhere
        QTest::newRow("http") << "http://example.org/"
                              << "desktop";
        QTest::newRow("https") << "https://example.org/a?b=c"
                               << "desktop";
        QTest::newRow("mailto") << "mailto:someone@example.org"
                                << "desktop";
        QTest::newRow("own page") << "second.html"
                                  << "page";
        QTest::newRow("own page's anchor") << "second.html#end"
                                           << "page";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "nowhere";
        QTest::newRow("data") << "data:text/html,<b>x</b>"
                              << "nowhere";
        QTest::newRow("ssh") << "ssh://example.org/"
                             << "nowhere";
        QTest::newRow("smb desktop file") << "smb://example.org/share/x.desktop"
                                          << "nowhere";
        QTest::newRow("ftp") << "ftp://example.org/"
                             << "nowhere";
        QTest::newRow("file outside the guide")
            << QUrl::fromLocalFile(QDir(elsewhere_.path()).filePath("outside.html")).toString()
            << "nowhere";
        QTest::newRow("parent folder") << "../outside.html"
                                       << "nowhere";
    }

    void linksGoOnlyWhereTheyShould() {
        QFETCH(QString, href);
        QFETCH(QString, goes);
        QVERIFY(ShowGuide("<a href=\"" + href.toHtmlEscaped().toUtf8() + "\">link</a>"));
        const QUrl guide = viewer_->Browser()->source();
        FollowFirstLink();
        QCOMPARE(openedOutside_.size(), goes == "desktop" ? 1 : 0);
        QCOMPARE(handedToTheDesktop_, QList<QUrl>());  // only ever through the opener
        if (goes == "desktop") QCOMPARE(openedOutside_[0], QUrl(href));
        if (goes == "page") {
            QCOMPARE(viewer_->Browser()->source().fileName(), QStringLiteral("second.html"));
            QVERIFY(viewer_->Browser()->toPlainText().contains("second"));
            // A page with no title is named by the window's.
            QCOMPARE(viewer_->Browser()->accessibleName(), QStringLiteral("Guide"));
        } else {
            QCOMPARE(viewer_->Browser()->source(), guide);
        }
        QVERIFY(!QApplication::activeModalWidget());
    }

    // To a screen reader the guide is a document whose links are its children, as a
    // browser's page is: the link the keyboard moves to has the focus, named by its words,
    // and pressing it follows it. Its description stays empty: Orca cannot speak a change of
    // it.
    void linksAreLinksToScreenReaders() {
        QVERIFY(
            ShowGuide("<p>See <a href=\"second.html\">Second <b>page</b></a> or "
                      "<a href=\"#x\">Top</a>.</p><p><a name=\"x\">no address</a></p>"));
        QTextBrowser* browser = viewer_->Browser();
        QAccessibleInterface* page = QAccessible::queryAccessibleInterface(browser);
        QCOMPARE(page->role(), QAccessible::Document);
        QCOMPARE(page->text(QAccessible::Name), QStringLiteral("Guide"));  // the page's title
        QCOMPARE(page->childCount(), 2);
        QApplication::setActiveWindow(viewer_->Window());
        QVERIFY(QTest::qWaitForWindowActive(viewer_->Window()));
        browser->setFocus();
        const QRect shown(browser->viewport()->mapToGlobal(QPoint(0, 0)),
                          browser->viewport()->size());
        const QStringList names{"Second page", "Top"};
        for (int i = 0; i < names.size(); ++i) {
            QTest::keyClick(browser, Qt::Key_Tab);
            QAccessibleInterface* link = page->focusChild();
            QVERIFY(link);
            QCOMPARE(link->role(), QAccessible::Link);
            QCOMPARE(link->text(QAccessible::Name), names[i]);
            QCOMPARE(page->indexOfChild(link), i);
            QVERIFY(link->state().focused && !page->state().focused);
            QVERIFY(!link->rect().isEmpty() && shown.contains(link->rect()));
            QVERIFY(link->parent() == page);
        }
        QCOMPARE(browser->accessibleDescription(), QString());
        page->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_COMPARE(browser->source().fileName(), QStringLiteral("second.html"));
        QCOMPARE(page->childCount(), 0);  // that page has no links
    }

    // A guide replaced while the program runs, as by an upgrade, is shown as it now is.
    void aGuideChangedOnDiskIsReadAnew() {
        QVERIFY(ShowGuide("<p>first edition</p>"));
        QVERIFY(viewer_->Browser()->toPlainText().contains("first edition"));
        QVERIFY(ShowGuide("<p>second edition</p>"));
        QVERIFY(viewer_->Browser()->toPlainText().contains("second edition"));
        QVERIFY(!viewer_->Browser()->isBackwardAvailable());
    }

    void aMinimizedHelpWindowComesBack_data() {
        QTest::addColumn<int>("command");
        QTest::newRow("contents") << int(HELP_CONTENTS);
        QTest::newRow("context (F1)") << int(HELP_CONTEXT);
    }

    void aMinimizedHelpWindowComesBack() {
        QFETCH(int, command);
        QVERIFY(viewer_->Request(Make(HELP_CONTENTS)));
        viewer_->Window()->showMinimized();
        QVERIFY(viewer_->Window()->isMinimized());
        QVERIFY(viewer_->Request(Make(HelpCommand(command))));
        QVERIFY(viewer_->Window()->isVisible());
        QVERIFY(!viewer_->Window()->isMinimized());
    }

    void contentsShowsTheFileWithOrWithoutTheBackslash() {
        QVERIFY(viewer_->Request(Make(HELP_CONTENTS)));
        QVERIFY(viewer_->Window()->isVisible());
        QCOMPARE(viewer_->Window()->windowTitle(), QStringLiteral("Test Help"));
        QVERIFY(viewer_->Request(Make(HELP_CONTENTS, "Morvane.hlp")));
    }

    // Files that no guide is, each handled as a missing file, quickly: Qt never lays them out.
    void hostileFilesAreTreatedAsMissing_data() {
        QTest::addColumn<QByteArray>("content");
        const auto nested = [](const char* open, int levels) {
            return "<html><body>" + QByteArray(open).repeated(levels) + "deep</body></html>";
        };
        QTest::newRow("nested tables, 20 levels") << nested("<table><tr><td>", 20);
        QTest::newRow("nested tables, 200 levels") << nested("<table><tr><td>", 200);
        QTest::newRow("nested tables, 4000 levels") << nested("<table><tr><td>", 4000);
        QTest::newRow("nested lists, 6000 levels") << nested("<ul><li>", 6000);
        QTest::newRow("nested inline elements, 4000 levels") << nested("<b>", 4000);
        // Tags as Qt also reads them: blanks before the name, a quoted name, an entity in it.
        QTest::newRow("nested tables with blank-led tags, 18 levels")
            << nested("< table>< tr>< td>", 18);
        QTest::newRow("nested tables with blank-led tags, 3600 levels")
            << nested("< table>< tr>< td>", 3600);
        QTest::newRow("blank-led inline elements, 16000") << QByteArray("< b>").repeated(16000);
        QTest::newRow("quoted tag names, 3000 levels")
            << nested("<\"table\"><\"tr\"><\"td\">", 3000);
        QTest::newRow("a tag name with an entity, 3000 levels")
            << nested("<t&#97;ble><tr><td>", 3000);
        // Within the size, but seconds of table layout.
        QTest::newRow("3000 table cells")
            << "<table>" + QByteArray("<tr><td>1</td></tr>").repeated(3000) + "</table>";
        QByteArray random(5 * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(21);
        generator.fillRange(reinterpret_cast<quint32*>(random.data()), random.size() / 4);
        QTest::newRow("5 MB of random bytes") << random;
        QTest::newRow("a small file of random bytes") << random.left(2000);
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("NUL bytes") << QByteArray(4096, '\0');
        QTest::newRow("a guide with a NUL") << QByteArray("<html><body>a\0b</body></html>", 29);
        QTest::newRow("plain text") << QByteArray("Morvane help\n");
        QTest::newRow("a guide beyond the size")
            << "<html><body>" + QByteArray("<p>text</p>\n").repeated(6000) + "</body></html>";
    }

    void hostileFilesAreTreatedAsMissing() {
        QFETCH(QByteArray, content);
        {
            QFile file(QDir(folder_.path()).filePath("Hostile.hlp"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(content), content.size());
        }
        const bool shown = viewer_->Request(Make(HELP_CONTENTS, "\\Hostile.hlp"));
        bool answered = false;
        QTimer::singleShot(0, [&] { answered = true; });
        QTRY_VERIFY(answered);  // the loop goes on
        QVERIFY(!shown);
        QVERIFY(!viewer_->Window());
        QVERIFY(!QApplication::activeModalWidget());  // no message, as for a missing file
    }

    // What a real guide holds stays within the limits: a few levels of tables and lists, some
    // markup, and the guide that ships.
    void guidesWithinTheLimitsOpen_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("tables four deep")
            << "Tables.hlp"
            << "<html><body>" + QByteArray("<table><tr><td>").repeated(4) + "x</body></html>";
        QTest::newRow("unclosed items and cells")
            << "Items.hlp"
            << "<html><body><ul>" + QByteArray("<li>item").repeated(40) + "</ul><table>" +
                   QByteArray("<tr><td>a<td>b").repeated(40) + "</table><p>" +
                   QByteArray("<p>x<br><img src=none.png/>").repeated(40) + "</body></html>";
        QTest::newRow("markup in comments and attributes")
            << "Quoted.hlp"
            << "<html><body><!-- " + QByteArray("<b>").repeated(100) + " --><a title=\"" +
                   QByteArray("<i>").repeated(100) + "\">x</a></body></html>";
        QFile shipped(QStringLiteral(MORVANE_RESOURCES "/Morvane.hlp"));
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        QTest::newRow("the guide that ships") << "Shipped.hlp" << shipped.readAll();
    }

    void guidesWithinTheLimitsOpen() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        {
            QFile out(QDir(folder_.path()).filePath(file));
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(content), content.size());
        }
        QVERIFY(viewer_->Request(Make(HELP_CONTENTS, file)));
        QVERIFY(viewer_->Window()->isVisible());
        QVERIFY(!viewer_->Browser()->toPlainText().isEmpty());
    }

    // A guide's link to a hostile page shows nothing instead of the page.
    void linkToAHostilePageShowsNothing() {
        const QString page = QDir(folder_.path()).filePath("deep.html");
        {
            QFile out(page);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray("<table><tr><td>").repeated(4000));
        }
        QVERIFY(viewer_->Request(Make(HELP_CONTENTS)));
        viewer_->Browser()->setSource(QUrl::fromLocalFile(page));
        QVERIFY(!viewer_->Browser()->toPlainText().contains("Test Help"));
        QVERIFY(viewer_->Browser()->document()->rootFrame()->childFrames().isEmpty());
    }

    void missingFileFails() {
        QVERIFY(!viewer_->Request(Make(HELP_CONTENTS, "\\Nothing.hlp")));
        QVERIFY(!viewer_->Window());
    }

    void jumpWithAnEmptyTopicShowsTheTop() {
        QVERIFY(viewer_->Request(Make(HELP_CONTENTS)));
        viewer_->Window()->resize(200, 100);
        QVERIFY(viewer_->Request(HelpRequest{nullptr, "\\Morvane.hlp", HELP_CONTEXT, 7, {}}));
        QVERIFY(viewer_->Browser()->verticalScrollBar()->value() > 0);
        HelpRequest jump = Make(HELP_COMMAND);
        jump.macro = "JumpID(\"\",\"\")";
        QVERIFY(viewer_->Request(jump));
        QCOMPARE(viewer_->Browser()->verticalScrollBar()->value(), 0);
        jump.macro = "Exec(\"rm -rf /\")";  // only jumps are understood
        QVERIFY(!viewer_->Request(jump));
    }

    // Back and Forward by key and by button, as in any help viewer; Escape and Ctrl+W close.
    void historyAndClosingKeys_data() {
        QTest::addColumn<QKeySequence>("closeKey");
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    }

    void historyAndClosingKeys() {
        QFETCH(QKeySequence, closeKey);
        std::ofstream(QDir(folder_.path()).filePath("second.html").toStdString())
            << "<html><body><p>second</p></body></html>";
        QVERIFY(viewer_->Request(Make(HELP_CONTENTS)));
        QWidget* window = viewer_->Window();
        QTextBrowser* browser = viewer_->Browser();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QList<QAction*> history;
        for (QAction* a : window->findChildren<QAction*>())
            if (a->text() == "Back" || a->text() == "Forward") history << a;
        QCOMPARE(history.size(), 2);
        QAction* back = history[0]->text() == "Back" ? history[0] : history[1];
        QAction* forward = back == history[0] ? history[1] : history[0];
        QVERIFY(!back->isEnabled() && !forward->isEnabled());
        const QUrl first = browser->source();

        browser->setSource(QUrl::fromLocalFile(QDir(folder_.path()).filePath("second.html")));
        QVERIFY(back->isEnabled());
        QTest::keySequence(window, QKeySequence::Back);  // Alt+Left
        QCOMPARE(browser->source(), first);
        QVERIFY(forward->isEnabled());
        QTest::keySequence(window, QKeySequence::Forward);  // Alt+Right
        QVERIFY(browser->toPlainText().contains("second"));
        back->trigger();  // the button
        QCOMPARE(browser->source(), first);

        QTest::keySequence(window, closeKey);
        QVERIFY(!window->isVisible());
    }

    void quitClosesTheWindow() {
        QVERIFY(viewer_->Request(Make(HELP_CONTENTS)));
        QVERIFY(viewer_->Request(Make(HELP_QUIT)));
        QVERIFY(!viewer_->Window()->isVisible());
    }

    void looksBesideTheProgramAndInTheDataFolder() {
        const QStringList folders = TTextHelpViewer::DefaultFolders();
        QCOMPARE(folders.value(0), QCoreApplication::applicationDirPath());
        QVERIFY(folders.contains(QCoreApplication::applicationDirPath() + "/../share/morvane"));
    }
};

// The cases that bound the process's peak memory run on their own (--memory), the others
// without them.
int main(int argc, char* argv[]) {
    TApplication application(argv[0]);
    StartUp();  // the program's own start-up, short of its loop
    HelpViewerTest test;
    return RunSplitByMemory(
        test, argc, argv, {"hostileFilesOfAGuideAreRefused", "picturesShareABudgetAndDecodeOnce"});
}

#include "HelpViewerTest.moc"
