// Error boxes answered as a person answers them, on a real X server under a window manager:
// Enter pressed, or OK clicked with the mouse, through the X server (its test extension).
// However many boxes come and go, they leave nothing behind.

#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>

#include "engine/Errors.h"
#include "platform/Application.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/Sanitizers.h"
#include "tests/ui/FakeInput.h"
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

// Shows one error report and answers its box through the X server as soon as the box has the
// focus; whether it was answered. Should the box still be up a second after its answer was
// dealt out (an answer the X server dropped), it is answered again, and `again` counts it; an
// answer is dealt out before the next is sent, so that none can reach a later box.
bool ShowAndAnswer(Answer answer, FakeInput& input, int& again) {
    int answers = 0;
    QElapsedTimer sinceAnswer;
    const auto answerIfUp = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QAbstractButton* ok = box ? box->button(QMessageBox::Ok) : nullptr;
        if (!ok || !box->isActiveWindow() || !ok->hasFocus()) return;
        if (answers > 0 && sinceAnswer.elapsed() < 1000) return;
        if (answers++ > 0) ++again;
        sinceAnswer.start();
        if (answer == Answer::Key) {
            input.pressEnter();
        } else {
            const QPoint at = ok->mapToGlobal(ok->rect().center());
            input.click(at.x(), at.y());
        }
    };
    // The box is answered once the window manager has given it the focus; the timer looks
    // again for an answer to repeat.
    QObject context;
    QObject::connect(qApp, &QApplication::focusChanged, &context,
                     [&] { QTimer::singleShot(0, &context, answerIfUp); });
    QTimer look;
    look.setInterval(50);
    QObject::connect(&look, &QTimer::timeout, answerIfUp);
    look.start();
    Application->ShowException(morvane::EConvertError("'12a' is not a valid integer value"));
    return answers > 0;
}

}  // namespace

class ErrorBoxMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (kAddressSanitizer)
            QSKIP("AddressSanitizer keeps freed memory in quarantine; sizes mean nothing here");
        input_ = std::make_unique<FakeInput>();
        QVERIFY2(input_->usable(), "no X server with the XTEST extension in DISPLAY");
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
        int again = 0;
        // What the first ones load.
        for (int i = 0; i < 100; ++i) QVERIFY(ShowAndAnswer(answer, *input_, again));
        ResetPeakRss();
        const long before = StatusKb("VmRSS");
        for (int i = 0; i < Boxes(); ++i) QVERIFY(ShowAndAnswer(answer, *input_, again));
        const long grown = StatusKb("VmHWM") - before;
        qInfo("peak RSS grew by %ld kB over %d boxes (now %ld kB above); %d answers sent again",
              grown, Boxes(), StatusKb("VmRSS") - before, again);
        QVERIFY2(grown < 1024, qPrintable(QStringLiteral("%1 kB").arg(grown)));
    }

private:
    std::unique_ptr<FakeInput> input_;
};

int main(int argc, char* argv[]) {
    TApplication application(argv[0]);
    StartUp();  // the program's own start-up, short of its loop
    ErrorBoxMemoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ErrorBoxMemoryTest.moc"
