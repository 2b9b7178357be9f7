// The shell that ships: Help > Web Site through the desktop's opener.

#include <signal.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "platform/Application.h"
#include "platform/Shell.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/StartUp.h"
#include "ui/Unit1.h"

namespace {

// Whether the process `pid` has ended: gone, or a zombie that is not ours to reap.
bool Ended(const QString& pid) {
    if (::kill(pid.toInt(), 0) != 0) return true;
    std::ifstream stat("/proc/" + pid.toStdString() + "/stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t name = line.rfind(')');  // the state follows the name
    return name != std::string::npos && line.compare(name, 3, ") Z") == 0;
}

// Whether a SIGTERM is pending for the process `pid`, which blocks it.
bool TermPending(const QString& pid) {
    std::ifstream status("/proc/" + pid.toStdString() + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("ShdPnd:", 0) == 0 || line.rfind("SigPnd:", 0) == 0)
            if (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1))) return true;
    return false;
}

int OpenDescriptors() {
    return int(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

}  // namespace

// It hands addresses to the desktop's opener and leaves no process behind,
// whether the opener ends, hangs or is missing; and it says nothing either way.
class DesktopShellTest : public QObject {
    Q_OBJECT

    QTemporaryDir bin_;
    QByteArray path_ = qgetenv("PATH");

    QString LogPath() const { return QDir(bin_.path()).filePath("calls"); }

    QStringList Lines(const QString& path) const {
        QFile log(path);
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // The processes the opener ran as, one for each call it took, and their arguments.
    QStringList Calls() const { return Lines(LogPath()); }
    // The processes those started, one for each when MORVANE_OPENER_CHILD is set.
    QStringList Children() const { return Lines(LogPath() + ".children"); }

    void UseOpener(bool installed, bool hangs, bool child = false) {
        QFile::remove(LogPath());
        QFile::remove(LogPath() + ".children");
        qputenv("PATH", installed ? QFile::encodeName(bin_.path()) + ":" + path_ : "/nonexistent");
        for (const auto& [variable, set] :
             {std::pair{"MORVANE_OPENER_HANGS", hangs}, std::pair{"MORVANE_OPENER_CHILD", child}}) {
            if (set)
                qputenv(variable, "1");
            else
                qunsetenv(variable);
        }
    }

    // No opener is running any longer, nor held by the application.
    static bool NoOpenerLeft() { return qApp->findChildren<QProcess*>().isEmpty(); }

private slots:
    void initTestCase() {
        QVERIFY(bin_.isValid());
        // With MORVANE_OPENER_CHILD, it starts a child, a browser, that blocks SIGTERM: one
        // sent to it stays pending, to be seen.
        QVERIFY(WriteFile(QDir(bin_.path()).filePath("xdg-open"),
                          "#!/bin/sh\n"
                          "if [ -n \"$MORVANE_OPENER_CHILD\" ]; then\n"
                          "  /usr/bin/python3 -c 'import signal, time; "
                          "signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM}); "
                          "time.sleep(120)' &\n"
                          "  echo $! >>\"$MORVANE_OPENER_LOG.children\"\n"
                          "fi\n"
                          "echo \"$$ $*\" >>\"$MORVANE_OPENER_LOG\"\n"
                          "[ -n \"$MORVANE_OPENER_HANGS\" ] && exec sleep 120\nexit 0\n"));
        QVERIFY(QFile::setPermissions(QDir(bin_.path()).filePath("xdg-open"),
                                      QFile::ReadOwner | QFile::ExeOwner));
        qputenv("MORVANE_OPENER_LOG", QFile::encodeName(LogPath()));
    }

    void cleanupTestCase() { qputenv("PATH", path_); }

    // Each case starts with no opener of an earlier one still held: they count to the cap.
    void init() { QTRY_VERIFY_WITH_TIMEOUT(NoOpenerLeft(), 20000); }

    void theOpenerLeavesNothingBehind_data() {
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("hangs");
        QTest::newRow("an opener that ends") << true << false;
        QTest::newRow("an opener that hangs") << true << true;
        QTest::newRow("no opener installed") << false << false;
    }

    void theOpenerLeavesNothingBehind() {
        QFETCH(bool, installed);
        QFETCH(bool, hangs);
        UseOpener(installed, hangs);
        Application->SetShell(std::make_unique<TDesktopShell>(std::chrono::milliseconds(300)));
        for (int i = 0; i < 3; ++i) Form1->WebSite1->trigger();
        QVERIFY(!QApplication::activeModalWidget());
        if (installed) QTRY_COMPARE_WITH_TIMEOUT(Calls().size(), 3, 10000);
        QStringList pids;
        for (const QString& call : Calls()) {
            QCOMPARE(call.section(' ', 1), QStringLiteral(MORVANE_HOME_PAGE));
            pids << call.section(' ', 0, 0);
        }
        // Gone, not even a zombie waiting to be reaped.
        const auto anyLeft = [&] {
            return std::any_of(pids.begin(), pids.end(),
                               [](const QString& pid) { return ::kill(pid.toInt(), 0) == 0; });
        };
        QTRY_VERIFY_WITH_TIMEOUT(!anyLeft(), 20000);
        QVERIFY(!QApplication::activeModalWidget());
        Application->SetShell(std::make_unique<TDesktopShell>());
    }

    // A few openers run at once, however often Web Site is chosen; a request beyond them is
    // not taken, silently, and once they have ended requests are taken again.
    void aFewOpenersRunAtOnce() {
        UseOpener(true, true);
        TDesktopShell shell(std::chrono::milliseconds(1000));
        int taken = 0;
        for (int i = 0; i < 20; ++i)
            taken += shell.Execute(nullptr, "open", MORVANE_HOME_PAGE) ? 1 : 0;
        QCOMPARE(taken, 4);
        QTRY_COMPARE_WITH_TIMEOUT(Calls().size(), taken, 10000);
        QVERIFY(!QApplication::activeModalWidget());
        QTRY_VERIFY_WITH_TIMEOUT(NoOpenerLeft(), 20000);
        QVERIFY(shell.Execute(nullptr, "open", MORVANE_HOME_PAGE));
        QTRY_COMPARE_WITH_TIMEOUT(Calls().size(), taken + 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(NoOpenerLeft(), 20000);
    }

    // What an opener started, a browser, is the user's: no signal is sent its way when the
    // opener's time is up, whether the opener handed it over and ended, or still waits for
    // it, as xdg-open does for a browser it starts without a desktop session.
    void aBrowserAnOpenerStartedGoesOn_data() {
        QTest::addColumn<bool>("openerWaits");
        QTest::newRow("handed over") << false;
        QTest::newRow("waited for by the opener") << true;
    }

    void aBrowserAnOpenerStartedGoesOn() {
        QFETCH(bool, openerWaits);
        UseOpener(true, openerWaits, true);
        TDesktopShell shell(std::chrono::milliseconds(300));
        QVERIFY(shell.Execute(nullptr, "open", MORVANE_HOME_PAGE));
        QTRY_COMPARE_WITH_TIMEOUT(Children().size(), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(Calls().size(), 1, 10000);
        const QString browser = Children().front();
        const QString opener = Calls().front().section(' ', 0, 0);
        // The opener ended on its own, or was ended once its 300 ms were up.
        QTRY_VERIFY_WITH_TIMEOUT(Ended(opener), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(NoOpenerLeft(), 20000);
        const bool goesOn = !Ended(browser) && !TermPending(browser);
        ::kill(browser.toInt(), SIGKILL);
        QVERIFY2(goesOn, "the browser was sent SIGTERM with its opener, or has ended");
    }

    // An opener that cannot be started leaves no descriptor behind, so that the program can
    // still open files and start openers after any number of tries.
    void aFailedLaunchLeavesNoDescriptor_data() {
        QTest::addColumn<QString>("opener");  // its text, or none installed
        QTest::newRow("no opener installed") << QString();
        QTest::newRow("an opener whose interpreter is missing")
            << QString("#!/nonexistent/sh\nexit 0\n");
    }

    void aFailedLaunchLeavesNoDescriptor() {
        QFETCH(QString, opener);
        QTemporaryDir bin;
        if (!opener.isEmpty()) {
            const QString path = QDir(bin.path()).filePath("xdg-open");
            QVERIFY(WriteFile(path, opener.toUtf8()));
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
        }
        qputenv("PATH", QFile::encodeName(bin.path()));
        Application->SetShell(std::make_unique<TDesktopShell>(std::chrono::milliseconds(300)));
        Form1->WebSite1->trigger();  // whatever a first launch sets up for good
        QTRY_VERIFY_WITH_TIMEOUT(NoOpenerLeft(), 20000);
        const int before = OpenDescriptors();
        for (int i = 0; i < 5; ++i) {
            Form1->WebSite1->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(NoOpenerLeft(), 20000);
        }
        QCOMPARE(OpenDescriptors(), before);
        QVERIFY(!QApplication::activeModalWidget());
        Application->SetShell(std::make_unique<TDesktopShell>());
    }
};

int main(int argc, char* argv[]) {
    TApplication application(argv[0]);
    StartUp();  // the program's own start-up, short of its loop
    DesktopShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DesktopShellTest.moc"
