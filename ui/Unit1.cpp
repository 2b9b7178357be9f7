#include "ui/Unit1.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QValidator>
#include <algorithm>

#include "engine/morvaneunit.h"
#include "platform/Accessibility.h"
#include "platform/Application.h"
#include "ui/Unit2.h"

#ifndef MORVANE_HOME_PAGE
#error "MORVANE_HOME_PAGE, the product's home page, is a build setting"
#endif

TForm1* Form1 = nullptr;

namespace {

// The client area the controls were placed in, below the menu bar.
constexpr QSize kClientSize(545, 390);
constexpr QPoint kFramePosition(155, 63);

void ScrollToLastLine(QPlainTextEdit* list) {
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
}

// The entry field's caption must end where the field begins. A fallback face wider than the
// designed one is narrowed just enough for that.
void FitCaptionBefore(QLabel* caption, const QWidget* field) {
    caption->adjustSize();
    const int room = field->x() - caption->x();
    const int needed = caption->fontMetrics().horizontalAdvance(caption->text().trimmed());
    if (needed > room) {
        QFont narrower = caption->font();
        narrower.setStretch(100 * room / needed);
        caption->setFont(narrower);
        caption->adjustSize();
    }
}

// Stand-ins for the designed faces, which are rarely installed here: faces of the same
// metrics, a sans-serif of 8 points and a fixed-pitch face in which all 40 digits of a result
// fit the field. Registered before the window exists, so that Qt resolves the designed names
// to them directly and loads no other face first.
void SubstituteDesignedFaces() {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Fixedsys"),
                               {QStringLiteral("DejaVu Sans Mono"),
                                QStringLiteral("Liberation Mono"), QStringLiteral("Courier New")});
}

// The designed place, unless part of the window would lie outside the screen's available area
// there (a small or high-density screen): then the nearest place inside it, the size kept.
// A window larger than the area keeps its top-left corner in it.
void KeepInside(QWidget* window, const QRect& area) {
    QRect frame = window->frameGeometry();
    const QPoint designed = frame.topLeft();
    frame.moveRight(std::min(frame.right(), area.right()));
    frame.moveBottom(std::min(frame.bottom(), area.bottom()));
    frame.moveLeft(std::max(frame.left(), area.left()));
    frame.moveTop(std::max(frame.top(), area.top()));
    if (frame.topLeft() != designed) window->move(frame.topLeft());
}

// Alt with a character key: the window has no access keys, so it types nothing either. Ctrl
// and Alt together are AltGr on some systems, which types characters of its own.
bool IsAltCharacter(const QKeyEvent* key) {
    const Qt::KeyboardModifiers held = key->modifiers();
    return held.testFlag(Qt::AltModifier) && !held.testFlag(Qt::ControlModifier) &&
           !key->text().isEmpty() && key->text().at(0).isPrint();
}

bool IsPlainEnter(const QKeyEvent* key) {
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers held =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return enter && held == Qt::NoModifier;  // the keypad's Enter counts
}

// The engine's text is UTF-8, and ASCII but for an echoed entry, which may hold any
// character. ASCII is appended as it stands, without a decoded copy first.
void AppendFromEngine(QString& to, std::string_view text) {
    const auto size = static_cast<qsizetype>(text.size());
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        to.append(QLatin1String(text.data(), size));
    else
        to.append(QString::fromUtf8(text.data(), size));
}

// What a screen reader says of a result: its digits from the first that is not 0, each as a
// word, and the number they stand for, as in "plus plus minus zero plus, 100". Speech drops a
// sign it is given as a character: "-+-, -7" is heard as "plus, seven". Any other text is
// said as it stands.
QString SpokenResult(const QString& digits) {
    if (digits == QLatin1String("???")) return QStringLiteral("zero, 0");
    long long value = 0;  // at most (3^40 - 1) / 2, which fits
    QStringList words;    // from the first digit that is not 0
    for (const QChar c : digits) {
        if (c != QLatin1Char('+') && c != QLatin1Char('0') && c != QLatin1Char('-')) return digits;
        value = 3 * value + (c == QLatin1Char('+') ? 1 : c == QLatin1Char('-') ? -1 : 0);
        if (!words.isEmpty() || c != QLatin1Char('0'))
            words << (c == QLatin1Char('+')   ? QStringLiteral("plus")
                      : c == QLatin1Char('-') ? QStringLiteral("minus")
                                              : QStringLiteral("zero"));
    }
    if (words.isEmpty()) words << QStringLiteral("zero");
    const QString number =
        value < 0 ? QStringLiteral("minus %1").arg(-value) : QString::number(value);
    return words.join(QLatin1Char(' ')) + QStringLiteral(", ") + number;
}

QString FromEngine(std::string_view text) {
    QString converted;
    AppendFromEngine(converted, text);
    return converted;
}

// The entry field's 19-character limit is Qt's maxLength, which counts UTF-16 units: a
// character beyond the Basic Multilingual Plane counts two. Where the limit falls inside such
// a character, Qt keeps its first half; this drops that half, so that a typed or pasted text
// is cut before the character that does not fit. A lone surrogate is never a character, so
// none is kept wherever it stands.
class WholeCharacters final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override {
        const int cursor = pos;
        qsizetype kept = 0;
        for (qsizetype i = 0; i < input.size(); ++i) {
            const QChar c = input.at(i);
            const bool pairStart =
                c.isHighSurrogate() && i + 1 < input.size() && input.at(i + 1).isLowSurrogate();
            if (pairStart) {
                input[kept++] = c;
                input[kept++] = input.at(++i);
                continue;
            }
            if (c.isSurrogate()) {
                if (i < cursor) --pos;
                continue;
            }
            input[kept++] = c;
        }
        input.truncate(kept);
        return Acceptable;
    }
};

// Room for a whole conversion's lines in each list: most are a sign and up to 19 digits.
constexpr qsizetype kCollectedCharacters = morvane::kMostLinesPerList * 24;

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    SubstituteDesignedFaces();
    setupUi(this);
    ApplyDesignedFonts();
    FitCaptionBefore(Label1, Edit1);
    Label2->adjustSize();
    Edit1->setValidator(new WholeCharacters(Edit1));
    for (QWidget* readOnly : {static_cast<QWidget*>(Memo1), static_cast<QWidget*>(Memo2),
                              static_cast<QWidget*>(Edit2)}) {
        readOnly->setProperty("accessibleSigns", true);  // the working and the result: numbers
        RefreshAccessibleInterface(readOnly);
    }
    // After SOLVE a screen reader says the result while the focus stays where it is: Orca
    // speaks a notification as it is shown, whatever has the focus, and hears no announcement
    // from Qt. It takes one pixel of the client area, draws nothing and lets clicks through.
    resultNotice_ = new QWidget(ClientArea);
    resultNotice_->setGeometry(0, 0, 1, 1);
    resultNotice_->setAttribute(Qt::WA_TransparentForMouseEvents);
    resultNotice_->setProperty("accessibleRole", int(QAccessible::Notification));
    resultNotice_->hide();
    RefreshAccessibleInterface(resultNotice_);
    resize(kClientSize.width(), kClientSize.height() + MainMenu1->sizeHint().height());
    move(kFramePosition);

    // Enter runs SOLVE from the entry field, the result field and the button; the lists keep
    // it, and modified Enter does nothing anywhere.
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2),
                       static_cast<QWidget*>(SolveButton)})
        w->installEventFilter(this);
    ConnectHandler(SolveButton, &QPushButton::clicked, &TForm1::SolveButtonClick);
    ConnectHandler(HelpFile1, &QAction::triggered, &TForm1::HelpFile1Click);
    ConnectHandler(About2, &QAction::triggered, &TForm1::About2Click);
    ConnectHandler(WebSite1, &QAction::triggered, &TForm1::WebSite1Click);
    About1->installEventFilter(this);  // F1 while the menu is open asks for help
    // F10 opens the menu, as the system's menu key; Escape then closes it, as in any menu.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this,
            [this] { MainMenu1->setActiveAction(About1->menuAction()); });

    Edit1->setFocus(Qt::OtherFocusReason);
}

TForm1::~TForm1() {
    if (morvane::Form1 == this) morvane::Form1 = nullptr;
    if (::Form1 == this) ::Form1 = nullptr;
}

void TForm1::ApplyDesignedFonts() {
    // The result's face is 21 pixels high, which the window description cannot say; the
    // faces themselves come from the description, through the substitutes registered above.
    QFont fixed = Edit2->font();
    fixed.setPixelSize(21);
    Edit2->setFont(fixed);
}

template <class Sender, class Signal>
void TForm1::ConnectHandler(Sender* sender, Signal signal, void (TForm1::*handler)(QObject*)) {
    // Handlers run guarded: what they throw reaches the error report, not Qt's signal code.
    connect(sender, signal, this, [this, sender, handler] {
        Application->Guarded([this, sender, handler] { (this->*handler)(sender); });
    });
}

void TForm1::SolveButtonClick(QObject* /*Sender*/) {
    if (Edit1->text().isEmpty()) return;
    LineBatch batch(this);
    batch.Empty(Memo1);
    batch.Empty(Memo2);
    Edit2->clear();
    Edit2->setAccessibleDescription(QString());  // nor is the old result told any more
    resultNotice_->hide();
    morvane::Solve();
}

TForm1::LineBatch::LineBatch(TForm1* form) : form_(form) {
    form_->batch_ = this;
    form_->workingLines_.reserve(kCollectedCharacters);
    form_->powersLines_.reserve(kCollectedCharacters);
}

void TForm1::LineBatch::Empty(QPlainTextEdit* list) {
    (list == form_->Memo1 ? emptyWorking_ : emptyPowers_) = true;
}

TForm1::LineBatch::~LineBatch() {
    form_->batch_ = nullptr;
    form_->ShowLines(form_->Memo1, form_->workingLines_, emptyWorking_);
    form_->ShowLines(form_->Memo2, form_->powersLines_, emptyPowers_);
    // Last, once the lists are filled: a screen reader still busy with their changes when it
    // speaks the result would take them for news after it, and say nothing of the next Tab.
    form_->TellResult();
}

void TForm1::ShowLines(QPlainTextEdit* list, QString& lines, bool replace) {
    if (lines.isEmpty() && !replace) return;
    lines.chop(1);  // the last line's end: the list ends there
    // While its viewport does not update, the list scrolls without laying out every line it
    // passes; the viewport repaints the lines it then shows.
    list->viewport()->setUpdatesEnabled(false);
    if (replace)  // the list is read-only: it has no undo history to lose
        list->document()->setPlainText(lines);
    else
        list->appendPlainText(lines);
    ScrollToLastLine(list);
    list->viewport()->setUpdatesEnabled(true);
    lines.clear();
}

void TForm1::HelpFile1Click(QObject* /*Sender*/) {
    Application->SetHelpFile(QStringLiteral("\\Morvane.hlp"));
    THelpViewer& viewer = Application->HelpViewer();
    const QString file = Application->HelpFile();
    if (viewer.Request(HelpRequest{this, file, HELP_CONTENTS, 0, {}})) {
        // JumpID("","%s") with no topic in place of the %s: the top of the contents.
        viewer.Request(
            HelpRequest{this, file, HELP_COMMAND, 0, QStringLiteral(R"(JumpID("",""))")});
    }
}

void TForm1::About2Click(QObject* /*Sender*/) {
    Form2 = new TForm2(this);
    Form2->show();
}

void TForm1::WebSite1Click(QObject* /*Sender*/) {
    Application->Shell().Execute(this, QStringLiteral("open"), QStringLiteral(MORVANE_HOME_PAGE));
}

std::string TForm1::EntryText() const { return Edit1->text().toStdString(); }

void TForm1::AppendWorkingLine(std::string_view line) {
    AppendFromEngine(workingLines_, line);
    workingLines_.append(QLatin1Char('\n'));
    if (!batch_) ShowLines(Memo1, workingLines_, false);
}

void TForm1::AppendPowersLine(std::string_view line) {
    AppendFromEngine(powersLines_, line);
    powersLines_.append(QLatin1Char('\n'));
    if (!batch_) ShowLines(Memo2, powersLines_, false);
}

void TForm1::SetResultText(std::string_view text) {
    const QString result = FromEngine(text);
    const QString spoken = SpokenResult(result);
    Edit2->setAccessibleDescription(spoken);
    // A screen reader reads the field from its first digit that is not 0, as the label says.
    const auto first =
        std::find_if(result.begin(), result.end(), [](QChar c) { return c != QLatin1Char('0'); });
    Edit2->setProperty("accessibleTextStart",
                       first == result.end() ? 0 : int(first - result.begin()));
    Edit2->setText(result);
    Edit2->setCursorPosition(0);
    resultNotice_->hide();  // shown anew, it is said anew
    resultNotice_->setAccessibleName(spoken);
    resultToTell_ = true;
    if (!batch_) TellResult();
}

void TForm1::TellResult() {
    if (!resultToTell_) return;
    resultToTell_ = false;
    resultNotice_->show();
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The frame's size is known once the window is shown.
    if (placed_ || isMaximized() || isMinimized() || isFullScreen()) return;
    placed_ = true;
    if (const QScreen* display = screen()) KeepInside(this, display->availableGeometry());
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == About1) {
            if (key->key() == Qt::Key_F1) {
                Application->Guarded([] { Application->HelpContext(0); });
                return true;
            }
            return QMainWindow::eventFilter(watched, event);
        }
        if (IsAltCharacter(key)) return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (IsPlainEnter(key)) Application->Guarded([&] { SolveButtonClick(watched); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
