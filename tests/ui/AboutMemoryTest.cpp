// About windows closed from the title bar stay alive until the program ends; a thousand of them
// must still cost little, and windows closed by a click must cost nothing once destroyed.

#include <QTest>
#include <string>

#include "engine/Errors.h"
#include "platform/Application.h"
#include "tests/support/ProcessMemory.h"
#include "tests/support/Sanitizers.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/StartUp.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace {

void ProcessEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TForm2* OpenAbout() {
    Form1->About2->trigger();
    if (!QTest::qWaitForWindowExposed(Form2)) qWarning("the About window was not exposed");
    return Form2;
}

// One error report, answered with OK as soon as its box is up; whether it came up.
bool ShowAnsweredReport() {
    return AnswerReport(
               [] {
                   Application->ShowException(
                       morvane::EConvertError("'12a' is not a valid integer value"));
               },
               0)
        .shown;
}

}  // namespace

class AboutMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (kAddressSanitizer)
            QSKIP("AddressSanitizer keeps freed memory in quarantine; sizes mean nothing here");
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        // Pay once for what the first window loads (the picture, the style's caches).
        OpenAbout()->close();
        ProcessEvents();
    }

    void manyWindows_data() {
        QTest::addColumn<bool>("byClick");
        QTest::addColumn<long>("boundKb");
        QTest::newRow("title-bar close keeps each, hidden") << false << 20L * 1024;
        QTest::newRow("click on the picture destroys each") << true << 5L * 1024;
    }

    void manyWindows() {
        QFETCH(bool, byClick);
        QFETCH(long, boundKb);
        const long before = PeakRssKb();
        QVERIFY(before > 0);
        for (int i = 0; i < 1000; ++i) {
            TForm2* about = OpenAbout();
            QVERIFY(about->isVisible());
            if (byClick)
                QTest::mouseClick(about->Image1, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
            else
                QVERIFY(about->close());
            QVERIFY(!about->isVisible());
            ProcessEvents();
        }
        const long grown = PeakRssKb() - before;
        qInfo("peak RSS grew by %ld kB", grown);
        QVERIFY2(grown < boundKb, qPrintable(QStringLiteral("%1 kB").arg(grown)));
    }

    // An error box costs nothing once it is gone, however many About windows wait hidden.
    void errorBoxesCostNothingBesideHiddenAboutWindows() {
        for (int i = 0; i < 200; ++i) {
            QVERIFY(OpenAbout()->close());
            ProcessEvents();
        }
        Form1->activateWindow();
        for (int i = 0; i < 50; ++i) QVERIFY(ShowAnsweredReport());  // what the first ones load
        const long before = PeakRssKb();
        for (int i = 0; i < 2000; ++i) QVERIFY(ShowAnsweredReport());
        const long grown = PeakRssKb() - before;
        qInfo("peak RSS grew by %ld kB over 2000 boxes", grown);
        QVERIFY2(grown < 1024, qPrintable(QStringLiteral("%1 kB").arg(grown)));
    }

    void hiddenWindowStillHoldsItsPicture() {
        TForm2* other = OpenAbout();
        TForm2* about = OpenAbout();
        // One decoded picture, whatever the number of windows.
        QCOMPARE(about->Image1->pixmap().cacheKey(), other->Image1->pixmap().cacheKey());
        delete other;
        QVERIFY(about->close());
        ProcessEvents();
        QCOMPARE(about->Image1->pixmap().size(), QSize(256, 333));
        // Nothing shows a hidden window again, but should something do so, it draws as before.
        about->show();
        QVERIFY(QTest::qWaitForWindowExposed(about));
        QCOMPARE(about->grab().toImage().pixel(20, 20),
                 about->Image1->pixmap().toImage().pixel(20, 20));
        delete about;
    }
};

int main(int argc, char* argv[]) {
    TApplication application(argv[0]);
    StartUp();  // the program's own start-up, short of its loop
    AboutMemoryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "AboutMemoryTest.moc"
