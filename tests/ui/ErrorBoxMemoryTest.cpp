// Error boxes answered as a person answers them, on a real X server under a window manager:
// Enter pressed, or OK clicked with the mouse, through the X server (xdotool). However many
// boxes come and go, they leave nothing behind.

#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <string>

#include "engine/Errors.h"
#include "platform/Application.h"
#include "tests/support/Sanitizers.h"
#include "ui/StartUp.h"
#include "ui/Unit1.h"

enum class Answer { Key, Mouse };

// 2000 boxes, or as many as MORVANE_ERROR_BOXES says (a quick look while mending).
int Boxes() {
    const int asked = qEnvironmentVariableIntValue("MORVANE_ERROR_BOXES");
    return asked > 0 ? asked : 2000;
}
Q_DECLARE_METATYPE(Answer)

namespace {

long StatusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string name = std::string(field) + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size()));
    return -1;
}

// Makes the peak the present resident set, so that what follows is measured alone.
void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

// Shows one error report and answers its box through the X server as soon as the box has the
// focus; whether it was answered. Should the box still be up a second after its answer was
// delivered (an answer the X server dropped), it is answered again; one answer is delivered
// before the next is sent, so that none can reach a later box.
bool ShowAndAnswer(Answer answer) {
    QProcess xdotool;
    xdotool.setProgram(QStringLiteral("xdotool"));
    int answers = 0;
    int pollsSinceDelivered = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr;
        if (!ok || !box->isActiveWindow() || !ok->hasFocus()) return;
        if (xdotool.state() != QProcess::NotRunning) return;
        if (answers > 0 && ++pollsSinceDelivered < 200) return;
        ++answers;
        pollsSinceDelivered = 0;
        if (answer == Answer::Key) {
            xdotool.setArguments({"key", "Return"});
        } else {
            const QPoint at = ok->mapToGlobal(ok->rect().center());
            xdotool.setArguments(
                {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        }
        xdotool.start();
    });
    poll.start();
    Application->ShowException(morvane::EConvertError("'12a' is not a valid integer value"));
    xdotool.waitForFinished();
    return answers > 0;
}

}  // namespace

class ErrorBoxMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (kAddressSanitizer)
            QSKIP("AddressSanitizer keeps freed memory in quarantine; sizes mean nothing here");
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    void boxesAnsweredByAPersonCostNothing_data() {
        QTest::addColumn<Answer>("answer");
        QTest::newRow("Enter") << Answer::Key;
        QTest::newRow("mouse click on OK") << Answer::Mouse;
    }

    void boxesAnsweredByAPersonCostNothing() {
        QFETCH(Answer, answer);
        for (int i = 0; i < 100; ++i) QVERIFY(ShowAndAnswer(answer));  // what the first ones load
        ResetPeakRss();
        const long before = StatusKb("VmRSS");
        for (int i = 0; i < Boxes(); ++i) QVERIFY(ShowAndAnswer(answer));
        const long grown = StatusKb("VmHWM") - before;
        qInfo("peak RSS grew by %ld kB over %d boxes (now %ld kB above)", grown, Boxes(),
              StatusKb("VmRSS") - before);
        QVERIFY2(grown < 1024, qPrintable(QStringLiteral("%1 kB").arg(grown)));
    }
};

int main(int argc, char* argv[]) {
    TApplication application(argv[0]);
    StartUp();  // the program's own start-up, short of its loop
    ErrorBoxMemoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ErrorBoxMemoryTest.moc"
