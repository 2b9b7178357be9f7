// The Help menu's commands and the About window.

#include <QAccessible>
#include <QTest>

#include "platform/Application.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/StartUp.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

// Drives the main window's Help commands and the About window in a running program, with recorders
// in place of the real help viewer and shell, so that no viewer or browser opens. A triggered
// action ends as an entry in help_ or shellCalls_, which the case then reads back. Both logs
// outlive a case, so init empties them before each one. The About cases follow windows through
// QPointers, which turn null on destruction and so tell a destroyed window from a hidden one.
class HelpTest : public QObject {
    Q_OBJECT

    std::shared_ptr<HelpLog> help_ = std::make_shared<HelpLog>();
    // Filled by the shell installed in initTestCase and read by webSiteAsksTheShellOnce.
    std::vector<ShellCall> shellCalls_;

    // Delivers the pending deleteLater calls of all objects at once. Processing ordinary events
    // from a test does not reliably run them, and a window waiting for one would still look alive.
    static void ProcessDeferredDeletes() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Form2 names the newest About window only, so a case with several must keep each returned
    // pointer.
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
        // The contents-fails row leaves this false, which would otherwise carry over into later
        // cases.
        help_->contentsSucceeds = true;
        shellCalls_.clear();
        // An About window or menu of the previous case may have taken the activation.
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    void helpFileSendsContentsThenJump_data() {
        QTest::addColumn<bool>("contentsSucceeds");
        QTest::addColumn<int>("times");
        QTest::newRow("once") << true << 1;
        QTest::newRow("three times") << true << 3;
        // Two tries, to show that a failed request does not keep the next choice from asking
        // again.
        QTest::newRow("contents fails: no jump") << false << 2;
    }

    void helpFileSendsContentsThenJump() {
        QFETCH(bool, contentsSucceeds);
        QFETCH(int, times);
        help_->contentsSucceeds = contentsSucceeds;
        for (int i = 0; i < times; ++i) Form1->HelpFile1->trigger();
        QCOMPARE(Application->HelpFile(), QStringLiteral("\\Morvane.hlp"));
        // Requests come in groups of this size, with the contents request first. Three choices
        // that succeed give 6 requests, contents at 0, 2 and 4 and jumps at 1, 3 and 5; two that
        // fail give 2, both contents, since i % 1 is 0 for each.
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
        // Closed before the checks, because a failing QCOMPARE returns at once and would leave the
        // menu open for the cases after it.
        Form1->About1->close();
        QCOMPARE(help_->requests.size(), 1u);
        const HelpRequest& r = help_->requests.front();
        QCOMPARE(r.command, HELP_CONTEXT);
        QCOMPARE(r.data, 0ul);
        QCOMPARE(r.owner, Form1);
        // Compared with the current name rather than a literal, since choosing Help File changes
        // it and this case may run alone or after one that did.
        QCOMPARE(r.helpFile, Application->HelpFile());
    }

    void f1ElsewhereSendsNothing_data() {
        QTest::addColumn<QString>("where");
        // Each name but About is the object name of a child of the main window, looked up by
        // findChild.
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
        // A control that was renamed fails here instead of sending the key to a null widget.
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
        // The check above uses the same macro on both sides, so this one tests the address itself.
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
        // The label fills the window while the picture stays at its own size, one pixel narrower
        // and four shorter.
        QCOMPARE(about->Image1->geometry(), QRect(0, 0, 257, 337));
        QCOMPARE(about->Image1->pixmap().size(), QSize(256, 333));
        // Equal cache keys mean the very same icon, not merely one that looks alike.
        QCOMPARE(about->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
        QVERIFY(Form1->isEnabled());  // the main window stays usable
        delete about.data();
    }

    void aboutLifecycle_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("expected");
        // Steps: A opens an About window; c<i> clicks window i's picture, x<i> closes it from
        // its title bar, r<i> enlarges it and clicks beyond the picture, p<i> presses the
        // picture as a screen reader does. Expected: each window's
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
        QTest::newRow("pressed by a screen reader") << "A p0"
                                                    << "d";
        QTest::newRow("two, press the newer") << "A A p1"
                                              << "vd";
    }

    // Plays the steps in order, then compares one letter for each window, in the order they were
    // opened. "A A x1 c0" hides window 1 and destroys window 0, which reads "dh".
    void aboutLifecycle() {
        QFETCH(QString, steps);
        QFETCH(QString, expected);
        // Entries are never removed, so indices hold: in "A c0 A" the second window is number 1
        // even though number 0 is gone.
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
                // Inside the enlarged 400x500 label but outside the 256x333 picture, so it shows
                // that the whole label takes the click.
                ClickPicture(w, QPoint(350, 450));
            } else if (step[0] == 'p') {
                QAccessibleInterface* picture = QAccessible::queryAccessibleInterface(w->Image1);
                QVERIFY(picture && picture->actionInterface());
                QCOMPARE(picture->role(), QAccessible::Graphic);
                QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("About Morvane"));
                const QString press = QAccessibleActionInterface::pressAction();
                QVERIFY(picture->actionInterface()->actionNames().contains(press));
                picture->actionInterface()->doAction(press);
                // The click is posted; the window may be gone by the time it is looked at.
                const QPointer<TForm2> pressed = w;
                QTRY_VERIFY(!pressed || !pressed->isVisible());
            }
        }
        // Has to come before the states are read, or a clicked window could still count as hidden.
        ProcessDeferredDeletes();
        // Also keeps expected[i] in range below.
        QCOMPARE(windows.size(), expected.size());
        for (int i = 0; i < windows.size(); ++i) {
            const QChar state = windows[i].isNull() ? 'd' : windows[i]->isVisible() ? 'v' : 'h';
            QCOMPARE(state, expected[i]);
        }
        // Hidden windows still belong to the main window and would pile up over the rows; deleting
        // a null pointer does nothing.
        for (const QPointer<TForm2>& w : windows) delete w.data();
    }
};

int main(int argc, char* argv[]) {
    TApplication application(argv[0]);
    StartUp();  // the program's own start-up, short of its loop
    // The application and StartUp come first, because initTestCase already uses Application and
    // Form1.
    HelpTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HelpTest.moc"
