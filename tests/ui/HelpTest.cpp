// The Help menu's commands, the help viewer, and the About window.

#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextFrame>
#include <fstream>

#include "platform/Application.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/StartUp.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

class HelpTest : public QObject {
    Q_OBJECT

    std::shared_ptr<HelpLog> help_ = std::make_shared<HelpLog>();
    std::vector<ShellCall> shellCalls_;

    static void ProcessDeferredDeletes() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QPointer<TForm2> OpenAbout() {
        Form1->About2->trigger();
        return Form2;
    }

    static void ClickPicture(TForm2* about, QPoint at = QPoint(20, 20)) {
        QTest::mouseClick(about->Image1, Qt::LeftButton, Qt::NoModifier, at);
    }

private slots:
    void initTestCase() {
        Application->SetHelpViewer(std::make_unique<RecordingHelpViewer>(help_));
        Application->SetShell(std::make_unique<RecordingShell>(shellCalls_));
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    void init() {
        help_->requests.clear();
        help_->contentsSucceeds = true;
        shellCalls_.clear();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    void helpFileSendsContentsThenJump_data() {
        QTest::addColumn<bool>("contentsSucceeds");
        QTest::addColumn<int>("times");
        QTest::newRow("once") << true << 1;
        QTest::newRow("three times") << true << 3;
        QTest::newRow("contents fails: no jump") << false << 2;
    }

    void helpFileSendsContentsThenJump() {
        QFETCH(bool, contentsSucceeds);
        QFETCH(int, times);
        help_->contentsSucceeds = contentsSucceeds;
        for (int i = 0; i < times; ++i) Form1->HelpFile1->trigger();
        QCOMPARE(Application->HelpFile(), QStringLiteral("\\Morvane.hlp"));
        const std::size_t perCommand = contentsSucceeds ? 2 : 1;
        QCOMPARE(help_->requests.size(), perCommand * static_cast<std::size_t>(times));
        for (std::size_t i = 0; i < help_->requests.size(); ++i) {
            const HelpRequest& r = help_->requests[i];
            QCOMPARE(r.owner, Form1);
            QCOMPARE(r.helpFile, QStringLiteral("\\Morvane.hlp"));
            if (i % perCommand == 0) {
                QCOMPARE(r.command, HELP_CONTENTS);
                QCOMPARE(r.data, 0ul);
            } else {
                QCOMPARE(r.command, HELP_COMMAND);
                QCOMPARE(r.macro, QStringLiteral("JumpID(\"\",\"\")"));
            }
        }
        QVERIFY(!QApplication::activeModalWidget());  // a failure shows nothing
    }

    void f1InTheOpenMenuAsksForContext() {
        Form1->About1->popup(Form1->mapToGlobal(QPoint(0, 0)));
        QVERIFY(QTest::qWaitForWindowExposed(Form1->About1));
        QTest::keyClick(Form1->About1, Qt::Key_F1);
        Form1->About1->close();
        QCOMPARE(help_->requests.size(), 1u);
        const HelpRequest& r = help_->requests.front();
        QCOMPARE(r.command, HELP_CONTEXT);
        QCOMPARE(r.data, 0ul);
        QCOMPARE(r.owner, Form1);
        QCOMPARE(r.helpFile, Application->HelpFile());
    }

    void f1ElsewhereSendsNothing_data() {
        QTest::addColumn<QString>("where");
        for (const char* name : {"Edit1", "Memo1", "SolveButton", "Memo2", "Edit2", "About"})
            QTest::newRow(name) << name;
    }

    void f1ElsewhereSendsNothing() {
        QFETCH(QString, where);
        QWidget* target = nullptr;
        QPointer<TForm2> about;
        if (where == "About") {
            about = OpenAbout();
            target = about->Image1;
        } else {
            target = Form1->findChild<QWidget*>(where);
        }
        QVERIFY(target);
        QTest::keyClick(target, Qt::Key_F1);
        QCOMPARE(help_->requests.size(), 0u);
        delete about.data();
    }

    void webSiteAsksTheShellOnce() {
        Form1->WebSite1->trigger();
        QCOMPARE(shellCalls_.size(), 1u);
        QCOMPARE(shellCalls_[0].owner, Form1);
        QCOMPARE(shellCalls_[0].verb, QStringLiteral("open"));
        QCOMPARE(shellCalls_[0].target, QStringLiteral(MORVANE_HOME_PAGE));
        QVERIFY(shellCalls_[0].target.startsWith("http://"));
        QVERIFY(!QApplication::activeModalWidget());  // a failed open shows nothing
        QVERIFY(Form1->isVisible());
    }

    void aboutWindowAsDesigned() {
        const QPointer<TForm2> about = OpenAbout();
        QVERIFY(about && about->isVisible());
        QCOMPARE(about->parentWidget(), Form1);  // owned by the main window
        QVERIFY(about->isWindow());
        QVERIFY(!about->isModal());
        QCOMPARE(about->windowTitle(), QStringLiteral("About"));
        QCOMPARE(about->pos(), QPoint(192, 107));
        QCOMPARE(about->size(), QSize(257, 337));
        QCOMPARE(about->Image1->geometry(), QRect(0, 0, 257, 337));
        QCOMPARE(about->Image1->pixmap().size(), QSize(256, 333));
        QCOMPARE(about->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
        QVERIFY(Form1->isEnabled());  // the main window stays usable
        delete about.data();
    }

    void aboutLifecycle_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("expected");
        // Steps: A opens an About window; c<i> clicks window i's picture, x<i> closes it from
        // its title bar, r<i> enlarges it and clicks beyond the picture. Expected: each window's
        // state once the loop has run, v(isible), h(idden) or d(estroyed).
        QTest::newRow("click destroys") << "A c0"
                                        << "d";
        QTest::newRow("title-bar close hides") << "A x0"
                                               << "h";
        QTest::newRow("reopen after a click") << "A c0 A"
                                              << "dv";
        QTest::newRow("two, click the older") << "A A c0"
                                              << "dv";
        QTest::newRow("two, close the newer, click the older") << "A A x1 c0"
                                                               << "dh";
        QTest::newRow("enlarged, click beyond the picture") << "A r0"
                                                            << "d";
    }

    void aboutLifecycle() {
        QFETCH(QString, steps);
        QFETCH(QString, expected);
        QList<QPointer<TForm2>> windows;
        for (const QString& step : steps.split(' ')) {
            if (step == "A") {
                windows << OpenAbout();
                QCOMPARE(Form2.data(), windows.last().data());
                continue;
            }
            TForm2* w = windows[step.mid(1).toInt()];
            QVERIFY(w);
            if (step[0] == 'c') {
                ClickPicture(w);
                QVERIFY(!w->isVisible());  // gone at once, destroyed only after the event
                QVERIFY(!windows[step.mid(1).toInt()].isNull());
            } else if (step[0] == 'x') {
                QVERIFY(w->close());
            } else if (step[0] == 'r') {
                w->resize(400, 500);
                QCOMPARE(w->Image1->size(), QSize(400, 500));
                QCOMPARE(w->Image1->alignment(), Qt::AlignLeft | Qt::AlignTop);
                ClickPicture(w, QPoint(350, 450));
            }
        }
        ProcessDeferredDeletes();
        QCOMPARE(windows.size(), expected.size());
        for (int i = 0; i < windows.size(); ++i) {
            const QChar state = windows[i].isNull() ? 'd' : windows[i]->isVisible() ? 'v' : 'h';
            QCOMPARE(state, expected[i]);
        }
        for (const QPointer<TForm2>& w : windows) delete w.data();
    }
};

// The viewer that ships: it reads the help file itself, and nothing else does.
class HelpViewerTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    std::unique_ptr<TTextHelpViewer> viewer_;

    HelpRequest Make(HelpCommand command, const QString& file = QStringLiteral("\\Morvane.hlp")) {
        return HelpRequest{nullptr, file, command, 0, {}};
    }

private slots:
    void init() {
        QVERIFY(folder_.isValid());
        std::ofstream(QDir(folder_.path()).filePath("Morvane.hlp").toStdString())
            << "<html><head><title>Test Help</title></head><body>" << std::string(4000, 'x')
            << "<a name=\"context-7\"></a><p>end</p></body></html>";
        viewer_ = std::make_unique<TTextHelpViewer>(
            QStringList{folder_.path() + "/missing", folder_.path()});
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

int main(int argc, char* argv[]) {
    TApplication application(argv[0]);
    StartUp();  // the program's own start-up, short of its loop
    int status = 0;
    {
        HelpTest help;
        status |= QTest::qExec(&help, argc, argv);
        HelpViewerTest viewer;
        status |= QTest::qExec(&viewer, argc, argv);
    }
    return status;
}

#include "HelpTest.moc"
