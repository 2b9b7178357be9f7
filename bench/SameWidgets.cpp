// The floor of start-up and memory for a window that shows text: a plain Qt program with the
// main window's widgets (a menu bar with one menu, two labels, two line edits, a button, two
// plain-text lists), made in code, with the default font and no icon. Quits once shown.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    window.menuBar()->addMenu(QStringLiteral("Help"))->addAction(QStringLiteral("About"));
    auto* caption = new QLabel(QStringLiteral("Enter Your Number Here. "), client);
    caption->move(24, 16);
    (new QLineEdit(client))->setGeometry(144, 16, 289, 21);
    (new QPushButton(QStringLiteral("SOLVE"), client))->setGeometry(240, 40, 113, 25);
    (new QPlainTextEdit(client))->setGeometry(8, 72, 249, 241);
    (new QPlainTextEdit(client))->setGeometry(272, 72, 265, 241);
    (new QLabel(QStringLiteral("Resultant Morvane Number (Ignore the leading zeroes)"), client))
        ->move(8, 328);
    (new QLineEdit(client))->setGeometry(8, 344, 529, 23);
    window.resize(545, 390 + window.menuBar()->sizeHint().height());
    window.show();
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return application.exec();
}
