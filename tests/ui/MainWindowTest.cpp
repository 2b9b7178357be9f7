// The main window under the offscreen platform: the SOLVE command, the error report, the
// keyboard, and the window as designed.

#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTextLayout>

#include "platform/Application.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/StartUp.h"
#include "ui/Unit1.h"

namespace {

// The report's sentence for a refused entry, which it holds as a bidirectional isolate.
QString Refused(const QString& entry) {
    // The quotes stand outside the isolate: U+2068 opens it after the first quote and U+2069
    // closes it before the second. The entry goes in unchanged, so this fits only entries without
    // bidirectional controls of their own; bidiEntriesCannotReorderTheSentence takes its expected
    // text from a table instead.
    return QStringLiteral("'\u2068") + entry +
           QStringLiteral("\u2069' is not a valid integer value.");
}

// Counts the times a widget is shown: each is a show that a screen reader is told of.
class ShowCount final : public QObject {
public:
    int count = 0;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Show) ++count;
        return false;
    }
};

// A table that the window's and the page's tests share, or an empty one where it cannot be read.
QJsonArray SupportTable(const char* name) {
    QFile file(QStringLiteral(MORVANE_TEST_SUPPORT "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) return QJsonArray();
    return QJsonDocument::fromJson(file.readAll()).array();
}

// Joins the lines as toPlainText() gives them back: a newline between lines and none after the
// last, so {"5 =", " + 9"} becomes "5 =\n + 9". The blank before each sign is part of the expected
// text.
QString Lines(std::initializer_list<const char*> lines) {
    QStringList list;
    for (const char* l : lines) list << QString::fromLatin1(l);
    return list.join(QLatin1Char('\n'));
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // This and Enter() stand under plain private, not private slots, so QtTest does not run them
    // as tests.
    TForm1* form() const { return Form1; }

    // What tells a screen reader the result: the window's one notification.
    QWidget* Notice() const {
        for (QWidget* w : form()->findChildren<QWidget*>()) {
            const QAccessibleInterface* told = QAccessible::queryAccessibleInterface(w);
            if (told && told->role() == QAccessible::Notification) return w;
        }
        return nullptr;
    }

    // Replaces the whole entry and solves by a click. It suits entries that convert, or an empty
    // one; where the report is expected, the tests wrap the key press or click in AnswerReport()
    // instead. A click can move the focus to the button, so tests that depend on focus set it
    // again afterwards.
    void Enter(const QString& entry) {
        form()->Edit1->setText(entry);
        QTest::mouseClick(form()->SolveButton, Qt::LeftButton);
    }

private slots:
    // Form1 is checked before its first use. A failure here makes QtTest skip all the tests, which
    // would have no window to work on. The wait matters because keyboard focus exists only in an
    // active window.
    void initTestCase() {
        QVERIFY(Form1);
        form()->show();
        QApplication::setActiveWindow(form());
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }

    // Activates the window again, since a test may have opened a report or a menu over it. Both
    // lists and both fields are then emptied, so that text found later comes from the test itself,
    // and the focus is set last, once the window is active and can hold it.
    void init() {
        form()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form()));
        form()->Edit1->clear();
        form()->Memo1->clear();
        form()->Memo2->clear();
        form()->Edit2->clear();
        form()->Edit1->setFocus();
    }

    void solveShowsTheWorking_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("working");
        QTest::addColumn<QString>("powers");
        QTest::addColumn<QString>("result");
        const QString hundredWorking = Lines({"100 =", " + 81", " + 27", " - 9", " + 1"});
        const QString hundredPowers = Lines({"100 =", " + 3^4", " + 3^3", " - 3^2", " + 3^0"});
        // The result is 40 digits wide, padded with zeros on the left. 100 = 81 + 27 - 9 + 1 gives
        // "++-0+", with 0 for the unused 3^1, so 35 zeros go before its five digits.
        const QString hundredResult = QString(35, '0') + "++-0+";
        QTest::newRow("click") << "100" << false << hundredWorking << hundredPowers
                               << hundredResult;
        QTest::newRow("enter") << "100" << true << hundredWorking << hundredPowers << hundredResult;
        QTest::newRow("zero") << "0" << false << Lines({"0 =", "0"}) << Lines({"0 =", "???"})
                              << "???";
        // The heading repeats the entry as typed, not its decimal value. $1F is 31 = 27 + 3 + 1,
        // hence "+0++" after 36 zeros.
        QTest::newRow("hex as typed")
            << "$1F" << true << Lines({"$1F =", " + 27", " + 3", " + 1"})
            << Lines({"$1F =", " + 3^3", " + 3^1", " + 3^0"}) << QString(36, '0') + "+0++";
    }

    void solveShowsTheWorking() {
        QFETCH(QString, entry);
        QFETCH(bool, byEnter);
        QFETCH(QString, working);
        QFETCH(QString, powers);
        QFETCH(QString, result);
        form()->Edit1->setText(entry);
        if (byEnter)
            QTest::keyClick(form()->Edit1, Qt::Key_Return);
        else
            QTest::mouseClick(form()->SolveButton, Qt::LeftButton);
        QCOMPARE(form()->Memo1->toPlainText(), working);
        QCOMPARE(form()->Memo2->toPlainText(), powers);
        QCOMPARE(form()->Edit2->text(), result);
        // Solving by either way must leave the entry as it was typed.
        QCOMPARE(form()->Edit1->text(), entry);
    }

    // What a screen reader is told of a result: each digit from the first that is not 0 as a
    // word, and the value with its sign as a word, both as the result field's description and
    // by a notification shown as the result is. The page's tests read the same table.
    void resultIsToldToScreenReaders_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("spoken");
        const QJsonArray rows = SupportTable("spoken-results.json");
        QVERIFY(!rows.isEmpty());
        for (const QJsonValue row : rows)
            QTest::newRow(qPrintable(row["name"].toString()))
                << row["entry"].toString() << row["spoken"].toString();
    }

    void resultIsToldToScreenReaders() {
        QFETCH(QString, entry);
        QFETCH(QString, spoken);
        Enter(entry);
        QCOMPARE(form()->Edit2->accessibleDescription(), spoken);
        QWidget* notice = Notice();
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(QAccessible::queryAccessibleInterface(notice)->text(QAccessible::Name), spoken);
    }

    // Orca speaks a notification as it is shown, with no regard to the focus: each SOLVE that
    // gives a result shows it anew, the focus staying in the entry. An error is told by its
    // box, and an empty entry tells nothing.
    void eachResultShowsTheNotificationAnew() {
        QWidget* notice = Notice();
        QVERIFY(notice);
        ShowCount shown;
        notice->installEventFilter(&shown);
        const auto solve = [&](const QString& entry) {
            shown.count = 0;
            form()->Edit1->setText(entry);
            QTest::keyClick(form()->Edit1, Qt::Key_Return);
        };
        solve("100");
        QCOMPARE(shown.count, 1);
        solve("100");
        QCOMPARE(shown.count, 1);  // the same result again is told again
        QCOMPARE(QApplication::focusWidget(), form()->Edit1);
        solve("");
        QCOMPARE(shown.count, 0);
        QVERIFY(notice->isVisible());  // the output stays, the result with it
        shown.count = 0;
        form()->Edit1->setText("12a");
        QVERIFY(AnswerReport([&] { QTest::keyClick(form()->Edit1, Qt::Key_Return); }).shown);
        QCOMPARE(shown.count, 0);
        QVERIFY(!notice->isVisible());
    }

    // The second run must replace the first one's output, not add to it. 5 = 9 - 3 - 1 gives "+--"
    // after 37 zeros.
    void solveTwiceShowsTheWorkingOnce() {
        Enter("5");
        Enter("5");
        QCOMPARE(form()->Memo1->toPlainText(), Lines({"5 =", " + 9", " - 3", " - 1"}));
        QCOMPARE(form()->Memo2->toPlainText(), Lines({"5 =", " + 3^2", " - 3^1", " - 3^0"}));
        QCOMPARE(form()->Edit2->text(), QString(37, '0') + "+--");
        QCOMPARE(form()->Edit1->text(), QStringLiteral("5"));  // the entry is never changed
    }

    void linesFromTheEngineAreUtf8AndAppendedOutsideSolve() {
        // Outside a SOLVE command each line the engine hands over is appended at once; a
        // line that is not ASCII (an entry's echo may hold any character) is read as UTF-8.
        Enter("1");
        // The calls go through the view interface, the side the engine sees. The bytes c3 a9 are
        // one character, U+00E9, and e2 88 92 are U+2212; read as Latin-1 they would come out as
        // two and three characters, and the comparisons would fail.
        morvane::MainFormView& view = *form();
        view.AppendWorkingLine("\xc3\xa9 \xe2\x88\x92 1");
        view.AppendPowersLine(" + 3^0");
        QCOMPARE(form()->Memo1->toPlainText(), QStringLiteral("1 =\n + 1\n\u00e9 \u2212 1"));
        QCOMPARE(form()->Memo2->toPlainText(), Lines({"1 =", " + 3^0", " + 3^0"}));
        view.SetResultText("\xc3\xa9");
        QCOMPARE(form()->Edit2->text(), QStringLiteral("\u00e9"));
    }

    // An empty entry is no error and no new conversion: the working and the result of 27 both
    // stay. In errorsReachTheReport, by contrast, a refused entry empties them.
    void emptyEntryLeavesThePreviousOutput() {
        Enter("27");
        Enter("");
        QCOMPARE(form()->Memo1->toPlainText(), Lines({"27 =", " + 27"}));
        QCOMPARE(form()->Edit2->text(), QString(36, '0') + "+000");
    }

    void errorsReachTheReport_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("working");
        QTest::newRow("letters") << "12a" << Refused("12a") << "";
        QTest::newRow("blanks") << "   " << Refused("   ") << "";
        QTest::newRow("trailing blank") << "12 " << Refused("12 ") << "";
        // 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold, so it is
        // refused as a number before anything is written, and the lists stay empty.
        QTest::newRow("out of range")
            << "9223372036854775808" << Refused("9223372036854775808") << "";
        // 9223372036854775807 is 2^63 - 1 and does fit 64 bits, so it is accepted as a number and
        // its heading is written. The conversion fails only after that, which leaves the heading
        // alone in both lists.
        QTest::newRow("beyond 3^39") << "9223372036854775807"
                                     << "Invalid floating point operation."
                                     << "9223372036854775807 =";
        // The same at the other end of the range: $8000000000000000 with a minus sign is -2^63,
        // the lowest signed 64-bit integer, so this too passes as a number and fails in the
        // conversion.
        QTest::newRow("negative beyond") << "-$8000000000000000"
                                         << "Invalid floating point operation."
                                         << "-$8000000000000000 =";
    }

    void errorsReachTheReport() {
        QFETCH(QString, entry);
        QFETCH(QString, message);
        QFETCH(QString, working);
        Enter("100");  // output to be emptied
        form()->Edit1->setText(entry);
        // The focus is put in the entry field before the report opens, because the last check
        // expects it back there after the report has closed.
        form()->Edit1->setFocus();
        const ReportSeen seen =
            AnswerReport([&] { QTest::keyClick(form()->Edit1, Qt::Key_Return); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.title, QStringLiteral("Morvane"));
        QCOMPARE(seen.text, message);
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QVERIFY(seen.applicationModal);
        QCOMPARE(form()->Memo1->toPlainText(), working);
        // One column serves both lists, as a failed conversion leaves the same text in each:
        // nothing, or the heading alone.
        QCOMPARE(form()->Memo2->toPlainText(), working);
        QCOMPARE(form()->Edit2->text(), QString());
        // A screen reader is not told the result that is gone.
        QCOMPARE(form()->Edit2->accessibleDescription(), QString());
        QCOMPARE(form()->Edit1->text(), entry);
        // The focus may return only after further events have been handled, so the check is
        // repeated for a while instead of being made once.
        QTRY_COMPARE(QApplication::focusWidget(), form()->Edit1);  // focus is back
    }

    // The report quotes the entry; markup in it must stay text, or one entry can freeze the
    // program laying out a 10-million-pixel image.
    void hostileEntriesShowAsPlainText_data() {
        QTest::addColumn<QString>("entry");
        // Each entry is at most 19 characters long, the field's limit, so setText() does not cut
        // it; "<img width=9999999>" is exactly 19.
        for (const char* entry :
             {"<img width=9999999>", "<h1>1</h1>", "&amp;", "<b>", "<h1>1<img src=x>"})
            QTest::newRow(entry) << QString::fromLatin1(entry);
    }

    void hostileEntriesShowAsPlainText() {
        QFETCH(QString, entry);
        form()->Edit1->setText(entry);
        const ReportSeen seen =
            AnswerReport([&] { QTest::keyClick(form()->Edit1, Qt::Key_Return); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, Refused(entry));
        QCOMPARE(seen.format, Qt::PlainText);
        // The size is checked besides the format: a box that laid the first entry out as an image
        // would be far wider than 1000 pixels.
        QVERIFY(seen.size.width() < 1000 && seen.size.height() < 1000);
    }

    // Whatever bidirectional controls or right-to-left letters the entry holds, the sentence
    // around it reads left to right: the entry is an isolate, balanced against its own. The
    // page's tests read the same table.
    void bidiEntriesCannotReorderTheSentence_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("isolated");  // what the box shows between the quotes
        const QJsonArray rows = SupportTable("bidi-entries.json");
        QVERIFY(!rows.isEmpty());
        for (const QJsonValue row : rows)
            QTest::newRow(qPrintable(row["name"].toString()))
                << row["entry"].toString() << row["isolated"].toString();
    }

    void bidiEntriesCannotReorderTheSentence() {
        QFETCH(QString, entry);
        QFETCH(QString, isolated);
        form()->Edit1->setText(entry);
        const ReportSeen seen =
            AnswerReport([&] { QTest::keyClick(form()->Edit1, Qt::Key_Return); });
        QVERIFY(seen.shown);
        const QString tail = QStringLiteral("' is not a valid integer value.");
        // The isolated column already holds the isolate's opening and closing characters, so only
        // the two quotes and the sentence are added here.
        QCOMPARE(seen.text, "'" + isolated + tail);

        // Laid out as a label does, the sentence's own characters stand in reading order.
        QTextLayout layout(seen.text, QApplication::font());
        QTextOption option;
        option.setTextDirection(Qt::LayoutDirectionAuto);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // A width far beyond the sentence's keeps it all on one line; positions on different lines
        // could not be compared.
        line.setLineWidth(100000);
        layout.endLayout();
        // The index of the closing quote, where the tail begins. With "abc" isolated the text
        // before it is a quote, U+2068, three letters and U+2069, so the tail starts at 6.
        const int tailStart = static_cast<int>(seen.text.size() - tail.size());
        // The opening quote has to lie left of the tail, and each character of the tail left of
        // the next. The entry's own characters are not compared, since right-to-left letters may
        // rightly run the other way inside the isolate. At the last character, i + 1 is the end of
        // the text, which is a valid cursor position.
        QVERIFY(line.cursorToX(0) < line.cursorToX(tailStart));
        for (int i = tailStart; i < seen.text.size(); ++i)
            QVERIFY2(
                line.cursorToX(i) < line.cursorToX(i + 1),
                qPrintable(
                    QStringLiteral("'%1' at %2 stands out of order").arg(seen.text.at(i)).arg(i)));
    }

    void errorFromAClickAlsoReachesTheReport() {
        form()->Edit1->setText("abc");
        const ReportSeen seen =
            AnswerReport([&] { QTest::mouseClick(form()->SolveButton, Qt::LeftButton); });
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, Refused("abc"));
        // A failed conversion must leave nothing behind that would spoil the one after it.
        Enter("5");  // and the next conversion starts afresh
        QCOMPARE(form()->Edit2->text(), QString(37, '0') + "+--");
    }

    void enterKey_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("solves");
        const struct {
            const char* name;
            bool takesEnter;
        } fields[] = {{"Edit1", true},
                      {"Edit2", true},
                      {"SolveButton", true},
                      {"Memo1", false},
                      {"Memo2", false}};
        const struct {
            const char* name;
            int key;
            int keypad;
        } keys[] = {{"Return", Qt::Key_Return, 0},
                    {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier}};
        const struct {
            const char* name;
            int modifier;
        } modifiers[] = {{"plain", 0},
                         {"Shift", Qt::ShiftModifier},
                         {"Ctrl", Qt::ControlModifier},
                         {"Alt", Qt::AltModifier}};
        // Builds 5 x 2 x 4 = 40 rows, of which six solve: three fields, two keys, no modifier. The
        // keypad flag belongs to the key itself, so it is added to what is sent but left out of
        // the test for a plain press.
        for (const auto& f : fields)
            for (const auto& k : keys)
                for (const auto& m : modifiers)
                    QTest::addRow("%s %s %s", f.name, m.name, k.name)
                        << f.name << k.key << (m.modifier | k.keypad)
                        << (f.takesEnter && m.modifier == 0);
    }

    void enterKey() {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, solves);
        form()->Edit1->setText("5");
        auto* target = form()->findChild<QWidget*>(field);
        QVERIFY(target);
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
        // init() has emptied Memo1, so any text in it shows that this key press solved.
        QCOMPARE(!form()->Memo1->toPlainText().isEmpty(), solves);
        QCOMPARE(form()->Edit1->text(), QStringLiteral("5"));
    }

    void escapeDoesNothing() {
        Enter("5");
        QTest::keyClick(form()->Edit1, Qt::Key_Escape);
        QVERIFY(form()->isVisible());
        QCOMPARE(form()->Edit2->text(), QString(37, '0') + "+--");
    }

    // No control has an access key, so Alt with a letter or digit types nothing either; the
    // same keys without Alt still type.
    void altWithACharacterTypesNothing() {
        form()->Edit1->setText(QStringLiteral("12"));
        // H is the first letter of the Help menu's title, so the menu is checked below to have
        // stayed closed.
        for (const Qt::Key key : {Qt::Key_H, Qt::Key_A, Qt::Key_5, Qt::Key_Minus})
            QTest::keyClick(form()->Edit1, key, Qt::AltModifier);
        QTest::keyClick(form()->Edit1, Qt::Key_H, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(form()->Edit1->text(), QStringLiteral("12"));
        QVERIFY(!form()->About1->isVisible());
        QTest::keyClick(form()->Edit1, Qt::Key_3);
        QCOMPARE(form()->Edit1->text(), QStringLiteral("123"));
    }

    void f10OpensTheHelpMenuAndEscapeClosesIt() {
        QTest::keyClick(form()->Edit1, Qt::Key_F10);
        QTRY_VERIFY(form()->About1->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), form()->About1);
        QCOMPARE(form()->MainMenu1->activeAction(), form()->About1->menuAction());
        // The key goes to the menu itself, as an open popup takes the keyboard. Closing it must
        // not close the window.
        QTest::keyClick(form()->About1, Qt::Key_Escape);
        QTRY_VERIFY(!form()->About1->isVisible());
        QVERIFY(form()->isVisible());
        // A second Escape leaves the menu bar for the field the menu was opened from.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), form()->Edit1);
    }

    void tabOrderAndSelection() {
        Enter("13");
        form()->Edit1->setFocus();
        // The order starts after Edit1 and ends with it, so five Tabs go once round the window.
        // Each Tab is sent to the widget that has the focus at that moment, so a wrong stop shows
        // at once.
        const QList<QWidget*> order{form()->Memo1, form()->SolveButton, form()->Memo2,
                                    form()->Edit2, form()->Edit1};
        for (QWidget* next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Tabbing into a line field selects its text.
        QCOMPARE(form()->Edit1->selectedText(), QStringLiteral("13"));
        // Backwards from the first field wraps round to the last, Edit2. 13 = 9 + 3 + 1 gives
        // "+++" after 37 zeros.
        QTest::keyClick(form()->Edit1, Qt::Key_Backtab);
        QCOMPARE(form()->Edit2->selectedText(), QString(37, '0') + "+++");
    }

    void entryHoldsNineteenCharacters() {
        QApplication::clipboard()->setText(QStringLiteral("-999999999999999999123456"));
        form()->Edit1->paste();
        // The pasted text has 25 characters; the minus sign and the first 18 nines make 19, and
        // the rest is dropped. The field is then full, so the typed 9 adds nothing.
        QCOMPARE(form()->Edit1->text(), QStringLiteral("-999999999999999999"));
        QTest::keyClicks(form()->Edit1, "9");
        QCOMPARE(form()->Edit1->text().size(), 19);
    }

    // The limit counts UTF-16 units; a character that would straddle it is left out whole, by
    // every way text comes in.
    void entryNeverSplitsACharacter_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("cursorAfter");
        const QString e = QString::fromUtf8("\xF0\x9F\x98\x80");  // U+1F600, two units
        const QString digits18 = QStringLiteral("123456789012345678");
        // 19 emoji are 38 units. Nine of them fill 18, and the tenth would need units 19 and 20,
        // so it is left out and one unit stays free.
        QTest::newRow("19 emoji pasted")
            << "" << 0 << "paste" << e.repeated(19) << e.repeated(9) << 18;
        for (const char* how : {"paste", "key", "input method"})
            QTest::newRow(qPrintable(QStringLiteral("one unit left, %1").arg(how)))
                << digits18 << 18 << how << e << digits18 << 18;
        // 16 units are taken and 3 are free: the first emoji uses 2, the second does not fit in
        // the 1 left. The cursor moves from 5 to 7, just past the one that went in.
        QTest::newRow("pasted into the middle")
            << "1234567890123456" << 5 << "paste" << e + e << "12345" + e + "67890123456" << 7;
        // 17 + 2 = 19 reaches the limit exactly, so the character is kept.
        QTest::newRow("fits whole")
            << "12345678901234567" << 0 << "paste" << e << e + "12345678901234567" << 2;
    }

    void entryNeverSplitsACharacter() {
        QFETCH(QString, before);
        QFETCH(int, cursor);
        QFETCH(QString, how);
        QFETCH(QString, inserted);
        QFETCH(QString, after);
        QFETCH(int, cursorAfter);
        QLineEdit* field = form()->Edit1;
        field->setText(before);
        field->setCursorPosition(cursor);
        if (how == "paste") {
            QApplication::clipboard()->setText(inserted);
            field->paste();
        } else if (how == "key") {
            // The key event carries the text itself, since no key code stands for this character.
            QTest::sendKeyEvent(QTest::Press, field, Qt::Key_unknown, inserted, Qt::NoModifier);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(inserted);
            QCoreApplication::sendEvent(field, &commit);
        }
        QCOMPARE(field->text(), after);
        QCOMPARE(field->cursorPosition(), cursorAfter);
    }

    void onlyTheEntryFieldHasAHint() {
        QCOMPARE(form()->Edit1->toolTip(),
                 QStringLiteral("Enter Your Number Here ! Negatives also allowed ! Max"));
        QCOMPARE(form()->Edit1->toolTipDuration(), 2500);
        QCOMPARE(form()->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
        const QList<QWidget*> all = form()->findChildren<QWidget*>();
        for (QWidget* w : all)
            if (w != form()->Edit1) QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));
        // findChildren() returns the form's descendants but not the form, so the form is checked
        // on its own.
        QVERIFY(form()->toolTip().isEmpty());
    }

    void longConversionKeepsTheLastLineInView() {
        // The sum of 3^0 to 3^33, that is (3^34 - 1) / 2. Every one of those powers is added, so
        // each list gets a heading and 34 lines, more than it can show at once.
        Enter("8338590849833284");
        for (QPlainTextEdit* list : {form()->Memo1, form()->Memo2}) {
            QScrollBar* bar = list->verticalScrollBar();
            // Without this, a list that had nothing to scroll would pass the next check with 0
            // equal to 0.
            QVERIFY(bar->maximum() > 0);
            QCOMPARE(bar->value(), bar->maximum());
        }
        QVERIFY(form()->Memo1->toPlainText().endsWith(" + 3\n + 1"));
    }

    void listsAndResultAreReadOnlyButSelectable() {
        Enter("100");
        for (QPlainTextEdit* list : {form()->Memo1, form()->Memo2}) {
            QVERIFY(list->isReadOnly());
            QVERIFY(list->textInteractionFlags() & Qt::TextSelectableByKeyboard);
            QVERIFY(list->textInteractionFlags() & Qt::TextSelectableByMouse);
            QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(list->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        }
        QVERIFY(form()->Edit2->isReadOnly());
        form()->Edit2->setFocus();
        form()->Edit2->selectAll();
        form()->Edit2->copy();
        QCOMPARE(QApplication::clipboard()->text(), QString(35, '0') + "++-0+");
        // The whole text is still selected, so in an editable field the typed x would replace all
        // of it.
        QTest::keyClicks(form()->Edit2, "x");
        QCOMPARE(form()->Edit2->text(), QString(35, '0') + "++-0+");
    }

    void layoutAsDesigned_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Edit1") << "Edit1" << QRect(144, 16, 289, 21);
        QTest::newRow("SolveButton") << "SolveButton" << QRect(240, 40, 113, 25);
        QTest::newRow("Memo1") << "Memo1" << QRect(8, 72, 249, 241);
        QTest::newRow("Memo2") << "Memo2" << QRect(272, 72, 265, 241);
        QTest::newRow("Edit2") << "Edit2" << QRect(8, 344, 529, 23);
    }

    void layoutAsDesigned() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        auto* w = form()->findChild<QWidget*>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), geometry);
        const QSize before = form()->size();
        form()->resize(900, 700);
        QCOMPARE(w->geometry(), geometry);  // resizing moves nothing
        // The size is put back because windowAsDesigned, which runs later on the same window,
        // expects the central widget to measure 545 by 390.
        form()->resize(before);
    }

    void windowAsDesigned() {
        QCOMPARE(form()->windowTitle(), QStringLiteral("Morvane Number Cruncher"));
        // 390 is the height below the menu bar; the window itself is taller by the bar.
        QCOMPARE(form()->centralWidget()->size(), QSize(545, 390));
        QCOMPARE(form()->pos(), QPoint(155, 63));
        QCOMPARE(form()->Label1->pos(), QPoint(24, 16));
        QCOMPARE(form()->Label2->pos(), QPoint(8, 328));
        QCOMPARE(form()->Label1->text(), QStringLiteral("Enter Your Number Here. "));
        QCOMPARE(form()->SolveButton->text(), QStringLiteral("SOLVE"));
        QVERIFY(form()->SolveButton->isDefault());  // drawn as the window's default button
        QVERIFY(!form()->windowIcon().isNull());
    }

    void fontsFitTheirFields() {
        QCOMPARE(form()->font().pointSize(), 8);
        const QFont result = form()->Edit2->font();
        QVERIFY(QFontInfo(result).fixedPitch());
        QCOMPARE(QFontInfo(result).pixelSize(), 21);
        QStyleOptionFrame option;
        option.initFrom(form()->Edit2);
        // initFrom() fills in only what all widgets share, so the frame's width has to be set by
        // hand for the style to work out the right contents rectangle.
        option.lineWidth = form()->Edit2->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        const QRect contents = form()->Edit2->style()->subElementRect(QStyle::SE_LineEditContents,
                                                                      &option, form()->Edit2);
        // 40 is the full length of a result, and in a fixed-pitch font any digit gives the same
        // width as "+".
        const int forty = QFontMetrics(result).horizontalAdvance(QString(40, '+'));
        QVERIFY2(forty <= contents.width() - 4,
                 qPrintable(QString("%1 > %2").arg(forty).arg(contents.width() - 4)));
        // The entry field's caption ends where the field begins.
        const int caption =
            form()->Label1->fontMetrics().horizontalAdvance("Enter Your Number Here.");
        // The caption is measured without the trailing blank of the label's text. With the label
        // at 24 and the field at 144, it may be at most 120 pixels wide.
        QVERIFY(form()->Label1->x() + caption <= form()->Edit1->x());
    }

    void menuAsDesigned() {
        QCOMPARE(form()->About1->title(), QStringLiteral("Help"));
        const QList<QAction*> items = form()->About1->actions();
        // The count comes first because a failure leaves the test here, before items[2] could
        // reach past the end.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0], form()->WebSite1);
        QCOMPARE(items[1], form()->About2);
        QCOMPARE(items[2], form()->HelpFile1);
        const QStringList captions{"Web Site", "About", "Help File"};
        for (int i = 0; i < 3; ++i) {
            // text() would include an ampersand marking an access key, so the exact comparison
            // also shows that the items have none.
            QCOMPARE(items[i]->text(), captions[i]);
            QVERIFY(items[i]->shortcut().isEmpty());
        }
        QCOMPARE(form()->MainMenu1->actions().size(), 1);
    }

    void accessibleNames() {
        const auto name = [](QWidget* w) {
            return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        };
        // The label's text ends in a blank, but the name a screen reader gets does not.
        QCOMPARE(name(form()->Edit1), QStringLiteral("Enter Your Number Here."));
        QCOMPARE(name(form()->Edit2), form()->Label2->text());
        QCOMPARE(form()->Label1->buddy(), form()->Edit1);
        QCOMPARE(form()->Label2->buddy(), form()->Edit2);
        QVERIFY(!name(form()->Memo1).isEmpty());
        QVERIFY(!name(form()->Memo2).isEmpty());
    }

    // A screen reader reads each field whole: one run of attributes over all of its text, which
    // it takes as where the text ends. The lists and the result tell each '-' as a minus sign,
    // which speech does not drop, at the widget's own offsets; the result is read from its
    // first digit that is not 0.
    void fieldsAreReadWhole_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("read");
        const QString minus(QChar(0x2212));
        QTest::newRow("entry") << "Edit1"
                               << "-100"
                               << "-100";
        QTest::newRow("working") << "Memo1"
                                 << "100"
                                 << "100 =\n + 81\n + 27\n " + minus + " 9\n + 1";
        QTest::newRow("powers") << "Memo2"
                                << "100"
                                << "100 =\n + 3^4\n + 3^3\n " + minus + " 3^2\n + 3^0";
        QTest::newRow("result") << "Edit2"
                                << "100"
                                << "++" + minus + "0+";
        QTest::newRow("negative result") << "Edit2"
                                         << "-100" << minus + minus + "+0" + minus;
        QTest::newRow("zero") << "Edit2"
                              << "0"
                              << "???";
    }

    void fieldsAreReadWhole() {
        QFETCH(QString, field);
        QFETCH(QString, entry);
        QFETCH(QString, read);
        Enter(entry);
        auto* widget = form()->findChild<QWidget*>(field);
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(widget)->textInterface();
        QVERIFY(text);
        const int count = text->characterCount();
        QCOMPARE(text->text(0, count), read);
        for (const int offset : {0, count / 2, count - 1, count}) {
            int start = -1, end = -1;
            text->attributes(offset, &start, &end);
            QCOMPARE(std::pair(start, end), std::pair(0, count));
        }
        int start = -1, end = -1;  // the last line, whole
        QCOMPARE(text->textAtOffset(count - 1, QAccessible::LineBoundary, &start, &end),
                 read.section(QLatin1Char('\n'), -1));
        // Selected whole, the field is selected whole to the reader too.
        QMetaObject::invokeMethod(widget, "selectAll");
        text->selection(0, &start, &end);
        QCOMPARE(std::pair(start, end), std::pair(0, count));
    }

    // The entry is edited through the line's own rules, its length limit among them; the
    // result field takes no editing.
    void theEntryIsEditedByItsOwnRules() {
        QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(form()->Edit1);
        QVERIFY(entry->state().editable && !entry->state().readOnly);
        QAccessibleEditableTextInterface* editing = entry->editableTextInterface();
        QVERIFY(editing);
        editing->replaceText(0, entry->textInterface()->characterCount(),
                             QStringLiteral("1234567890123456789012"));
        QCOMPARE(form()->Edit1->text(), QStringLiteral("1234567890123456789"));
        editing->deleteText(0, 9);
        QCOMPARE(form()->Edit1->text(), QStringLiteral("0123456789"));
        editing->insertText(0, QStringLiteral("-"));
        QCOMPARE(form()->Edit1->text(), QStringLiteral("-0123456789"));
        QVERIFY(!QAccessible::queryAccessibleInterface(form()->Edit2)->editableTextInterface());
    }
};

int main(int argc, char* argv[]) {
    // The application object has to exist before StartUp(), as Qt allows no widget without one.
    // StartUp() in turn must come before the tests, which use Form1 from initTestCase() on.
    TApplication application(argv[0]);
    StartUp();  // the program's own start-up, short of its loop
    MainWindowTest test;
    // qExec() returns 0 when all tests pass and another value otherwise, which becomes the
    // program's exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
