// The application object: what start-up sets, the main window, and the end of the run.

#include <QFile>
#include <QImageReader>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include "engine/MainFormView.h"
#include "platform/Application.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/StartUp.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"

namespace {

// Qt's image plugins are for pictures of unknown format; the program has none.
bool ImagePluginLoaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return !maps.open(QIODevice::ReadOnly) || maps.readAll().contains("/imageformats/");
}

QImage ReadPngImage(const QString& path) {
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);  // else the plugins load to be asked
    return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void startUpLoadsNoImagePlugin() { QVERIFY(!ImagePluginLoaded()); }

    void settingsAndMainWindow() {
        QCOMPARE(Application->Title(), QStringLiteral("Morvane"));
        QCOMPARE(Application->HelpFile(), QStringLiteral("Morvane.hlp"));
        QCOMPARE(QCoreApplication::arguments().size(), 1);  // the command line is not read
        QVERIFY(Form1);
        QCOMPARE(Application->MainForm(), Form1);
        QCOMPARE(morvane::Form1, static_cast<morvane::MainFormView*>(Form1));
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        for (const int size : {16, 32, 48, 256})
            QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        QCOMPARE(icon.pixmap(256).size(), QSize(256, 256));  // drawn for the size, not scaled
        QCOMPARE(Form1->windowIcon().cacheKey(), icon.cacheKey());
        // Docks and task bars match the window to its desktop entry by the application id.
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(MORVANE_APP_ID));
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral(MORVANE_APP_ID));
    }

    // The icon's pictures are read when asked for: each size its own drawing, a size between
    // them from the next larger one, and none larger than the largest.
    void windowIconGivesTheDrawnPictures_data() {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("drawn");
        QTest::addColumn<int>("given");
        QTest::newRow("16") << 16 << 16 << 16;
        QTest::newRow("32") << 32 << 32 << 32;
        QTest::newRow("256") << 256 << 256 << 256;
        QTest::newRow("20, from 24") << 20 << 24 << 20;
        QTest::newRow("100, from 128") << 100 << 128 << 100;
        QTest::newRow("300, the largest") << 300 << 256 << 256;
    }
    void windowIconGivesTheDrawnPictures() {
        QFETCH(int, asked);
        QFETCH(int, drawn);
        QFETCH(int, given);
        const QIcon icon = QApplication::windowIcon();
        QImage expected = ReadPngImage(QStringLiteral(":/icons/%1x%1.png").arg(drawn));
        if (given != drawn)
            expected = expected.scaled(given, given, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const QImage got = icon.pixmap(QSize(asked, asked), 1.0)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(got.size(), QSize(given, given));
        QCOMPARE(icon.actualSize(QSize(asked, asked)), QSize(given, given));
        QCOMPARE(got, expected);
        const QImage disabled = icon.pixmap(QSize(asked, asked), 1.0, QIcon::Disabled)
                                    .toImage()
                                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(disabled.size(), got.size());
        QVERIFY(disabled != got);  // the style's disabled look
        QVERIFY(!ImagePluginLoaded());
    }

    // The menu bar's extension arrow is Qt's own picture for each of its sizes.
    void menuBarArrowIsQtsPicture() {
        const QIcon arrow =
            QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        for (const int size : {8, 16, 32}) {
            const QImage got = arrow.pixmap(QSize(size, size), 1.0)
                                   .toImage()
                                   .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QCOMPARE(got, ReadPngImage(
                              QStringLiteral(
                                  ":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1.png")
                                  .arg(size)));
        }
        QVERIFY(!ImagePluginLoaded());
    }

    void secondFormIsNotTheMainWindow() {
        TForm1* other = nullptr;
        Application->CreateForm(other);
        QVERIFY(other && other != Form1);
        QCOMPARE(Application->MainForm(), Form1);
        // The engine keeps writing to the main window.
        QCOMPARE(morvane::Form1, static_cast<morvane::MainFormView*>(Form1));
    }

    void runShowsTheMainWindowAsAskedAndEndsWithIt() {
        bool maximized = false;
        QPointer<TForm2> shown, hidden;
        QTimer::singleShot(0, [&] {
            maximized = Form1->isMaximized();
            Form1->About2->trigger();
            hidden = Form2;
            hidden->close();
            Form1->About2->trigger();
            shown = Form2;
            Form1->close();  // closing the main window ends the run, About windows or not
        });
        QCOMPARE(Application->Run(ShowCommand::Maximized), 0);
        QVERIFY(maximized);
        QCOMPARE(Form1, nullptr);  // destroyed with the run
        QCOMPARE(morvane::Form1, nullptr);
        QCOMPARE(Application->MainForm(), nullptr);
        QVERIFY(shown.isNull());  // every About window went with the main window
        QVERIFY(hidden.isNull());
    }
};

int main(int argc, char* argv[]) {
    TApplication application(argv[0]);
    StartUp();  // the program's own start-up, short of its loop
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartupTest.moc"
