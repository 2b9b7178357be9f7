// The SOLVE command end to end in the real main window, under the offscreen platform, against
// a window of the same widgets whose button fills the same lines into its lists, the two
// clicked in alternating rounds. Prints one JSON line an entry (bench/Alternate.h).

#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <cstdio>
#include <string>
#include <utility>

#include "bench/Alternate.h"
#include "engine/MemoryForm.h"
#include "engine/morvaneunit.h"
#include "platform/Application.h"
#include "ui/StartUp.h"
#include "ui/Unit1.h"

namespace {

QString Joined(const std::vector<std::string>& lines) {
    QString text;
    for (const std::string& line : lines) text += QString::fromStdString(line) + u'\n';
    text.chop(1);
    return text;
}

// The floor: the main window's lists, fields and button in a plain window, set alike, whose button
// puts a conversion's lines, worked out beforehand, into the lists as the real one shows them,
// and tells the result to a screen reader as the real one must: the result field's description
// emptied with the field, then set to `spoken`.
class SameWidgets {
public:
    SameWidgets(const char* entry, QString spoken) : spoken_(std::move(spoken)) {
        morvane::MemoryForm form(entry);
        morvane::Solve();
        working_ = Joined(form.working);
        powers_ = Joined(form.powers);
        result_ = QString::fromStdString(form.result.value_or(std::string()));
        auto* client = new QWidget(&window_);
        window_.setCentralWidget(client);
        entry_ = new QLineEdit(QString::fromLatin1(entry), client);
        entry_->setGeometry(144, 16, 289, 21);
        button_ = new QPushButton(QStringLiteral("SOLVE"), client);
        button_->setGeometry(240, 40, 113, 25);
        lists_[0] = new QPlainTextEdit(client);
        lists_[0]->setGeometry(8, 72, 249, 241);
        lists_[1] = new QPlainTextEdit(client);
        lists_[1]->setGeometry(272, 72, 265, 241);
        // The lists set as the main window's are: its fonts, scroll bars and wrapping.
        const QPlainTextEdit* designed[2] = {Form1->Memo1, Form1->Memo2};
        for (int i = 0; i < 2; ++i) {
            QPlainTextEdit* list = lists_[i];
            list->setReadOnly(true);
            list->setFont(designed[i]->font());
            list->setVerticalScrollBarPolicy(designed[i]->verticalScrollBarPolicy());
            list->setHorizontalScrollBarPolicy(designed[i]->horizontalScrollBarPolicy());
            list->setLineWrapMode(designed[i]->lineWrapMode());
        }
        result = new QLineEdit(client);
        result->setFont(Form1->Edit2->font());
        result->setGeometry(8, 344, 529, 23);
        QObject::connect(button_, &QPushButton::clicked, [this] { Fill(); });
        window_.resize(545, 390);
        window_.move(600, 0);
        window_.show();
    }
    void Click() { QTest::mouseClick(button_, Qt::LeftButton); }
    QLineEdit* result;

private:
    void Fill() {
        if (entry_->text().isEmpty()) return;
        result->clear();
        result->setAccessibleDescription(QString());
        Show(lists_[0], working_);
        Show(lists_[1], powers_);
        result->setAccessibleDescription(spoken_);
        result->setText(result_);
        result->setCursorPosition(0);
    }
    static void Show(QPlainTextEdit* list, const QString& lines) {
        list->viewport()->setUpdatesEnabled(false);
        list->document()->setPlainText(lines);
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        list->viewport()->setUpdatesEnabled(true);
    }

    QMainWindow window_;
    QLineEdit* entry_;
    QPushButton* button_;
    QPlainTextEdit* lists_[2];
    QString working_, powers_, result_, spoken_;
};

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argv[0]);
    (void)argc;
    StartUp();
    Form1->show();
    for (const char* entry : {"8338590849833284", "9007199254740992", "100"}) {
        Form1->Edit1->setText(QString::fromLatin1(entry));
        const auto solve = [] { QTest::mouseClick(Form1->SolveButton, Qt::LeftButton); };
        solve();
        SameWidgets floor(entry, Form1->Edit2->accessibleDescription());
        const auto fill = [&] { floor.Click(); };
        const auto c = morvane::bench::Alternate(solve, 20, fill, 20, 41);
        if (Form1->Edit2->text() != floor.result->text() ||
            Form1->Edit2->accessibleDescription() != floor.result->accessibleDescription()) {
            std::fprintf(stderr, "%s: the windows show different results\n", entry);
            return 1;
        }
        morvane::bench::Print(std::string("SolveCommand/") + entry, c);
    }
    return 0;
}
