// The shell that ships: Help > Web Site through the desktop's opener.

#include <signal.h>

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>

#include "platform/Application.h"
#include "platform/Shell.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/StartUp.h"
#include "ui/Unit1.h"

// It hands addresses to the desktop's opener and leaves no process behind,
// whether the opener ends, hangs or is missing; and it says nothing either way.
class DesktopShellTest : public QObject {
    Q_OBJECT

    QTemporaryDir bin_;
    QByteArray path_ = qgetenv("PATH");

    QString LogPath() const { return QDir(bin_.path()).filePath("calls"); }

    // The processes the opener ran as, one for each call it took, and their arguments.
    QStringList Calls() const {
        QFile log(LogPath());
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    }

private slots:
    void initTestCase() {
        QVERIFY(bin_.isValid());
        QVERIFY(WriteFile(QDir(bin_.path()).filePath("xdg-open"),
                          "#!/bin/sh\necho \"$$ $*\" >>\"$MORVANE_OPENER_LOG\"\n"
                          "[ -n \"$MORVANE_OPENER_HANGS\" ] && exec sleep 120\nexit 0\n"));
        QVERIFY(QFile::setPermissions(QDir(bin_.path()).filePath("xdg-open"),
                                      QFile::ReadOwner | QFile::ExeOwner));
        qputenv("MORVANE_OPENER_LOG", QFile::encodeName(LogPath()));
    }

    void cleanupTestCase() { qputenv("PATH", path_); }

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
        QFile::remove(LogPath());
        qputenv("PATH", installed ? QFile::encodeName(bin_.path()) + ":" + path_ : "/nonexistent");
        if (hangs)
            qputenv("MORVANE_OPENER_HANGS", "1");
        else
            qunsetenv("MORVANE_OPENER_HANGS");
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
};

int main(int argc, char* argv[]) {
    TApplication application(argv[0]);
    StartUp();  // the program's own start-up, short of its loop
    DesktopShellTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DesktopShellTest.moc"
