// The windows on a screen of more than one device pixel to the pixel (QT_SCALE_FACTOR): the
// About picture drawn pixel for pixel, and the main window kept inside the screen.

#include <QScreen>
#include <QSet>
#include <QTest>
#include <cmath>

#include "platform/Application.h"
#include "ui/StartUp.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

class HighDensityTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(Form1);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QVERIFY2(Form1->devicePixelRatioF() > 1, "run with QT_SCALE_FACTOR above 1");
    }

    // Smoothing would blend neighbouring pixels into colours the picture does not have; at a
    // whole ratio each pixel must fill a square of device pixels of its own colour.
    void aboutPictureScaledByWholePixels() {
        const qreal ratio = Form1->devicePixelRatioF();
        const int factor = qRound(ratio);
        if (std::abs(ratio - factor) > 1e-9) QSKIP("the ratio is not a whole number");
        Form1->About2->trigger();
        QVERIFY(Form2);
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        const QImage picture =
            QImage(QStringLiteral(":/pictures/About.bmp")).convertToFormat(QImage::Format_RGB32);
        QVERIFY(!picture.isNull());
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));

        const QImage shown = Form2->Image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(shown.width() >= picture.width() * factor);
        QVERIFY(shown.height() >= picture.height() * factor);
        for (int y = 0; y < picture.height() * factor; ++y) {
            for (int x = 0; x < picture.width() * factor; ++x) {
                const QRgb seen = shown.pixel(x, y);
                if (!colours.contains(seen))
                    QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2) is #%3, a colour the "
                                                    "picture lacks: it was smoothed")
                                         .arg(x)
                                         .arg(y)
                                         .arg(seen & 0xFFFFFF, 6, 16, QLatin1Char('0'))));
                if (seen != picture.pixel(x / factor, y / factor))
                    QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2) is not the colour "
                                                    "of picture pixel (%3, %4)")
                                         .arg(x)
                                         .arg(y)
                                         .arg(x / factor)
                                         .arg(y / factor)));
            }
        }
        Form2->Image1Click(Form2->Image1);
    }

    // Where the designed place would put part of the window off the screen, the window moves
    // in, keeping its size.
    void mainWindowKeptInsideTheScreen() {
        const QRect area = Form1->screen()->availableGeometry();
        const QRect frame = Form1->frameGeometry();
        const QSize designed(545, 390 + Form1->MainMenu1->sizeHint().height());
        QCOMPARE(Form1->size(), designed);
        QVERIFY2(!area.contains(QRect(QPoint(155, 63), frame.size())),
                 "run at a scale where the designed place does not fit the offscreen screen");
        if (frame.width() <= area.width()) {
            QVERIFY(frame.left() >= area.left());
            QCOMPARE(frame.right(), std::min(area.right(), 155 + frame.width() - 1));
        } else {
            QCOMPARE(frame.left(), area.left());
        }
        if (frame.height() <= area.height()) {
            QVERIFY(frame.top() >= area.top());
            QCOMPARE(frame.bottom(), std::min(area.bottom(), 63 + frame.height() - 1));
        } else {
            QCOMPARE(frame.top(), area.top());
        }
    }
};

int main(int argc, char* argv[]) {
    TApplication application(argv[0]);
    StartUp();
    HighDensityTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "HighDensityTest.moc"
