#include "Unit1.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QScrollBar>

#include "Application.h"
#include "morvaneunit.h"

TForm1* Form1 = nullptr;

namespace {

// The client area the controls were placed in, below the menu bar.
constexpr QSize kClientSize(545, 390);
constexpr QPoint kFramePosition(155, 63);

void AppendLine(QPlainTextEdit* list, const std::string& line) {
    list->appendPlainText(QString::fromStdString(line));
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

QFont FirstInstalled(const QStringList& families, const QFont& otherwise) {
    for (const QString& family : families)
        if (QFontDatabase::hasFamily(family)) return QFont(family);
    return otherwise;
}

bool IsPlainEnter(const QKeyEvent* key) {
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers held =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    return enter && held == Qt::NoModifier;  // the keypad's Enter counts
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setupUi(this);
    ApplyDesignedFonts();
    FitCaptionBefore(Label1, Edit1);
    Label2->adjustSize();
    resize(kClientSize.width(), kClientSize.height() + MainMenu1->sizeHint().height());
    move(kFramePosition);

    // Enter runs SOLVE from the entry field, the result field and the button; the lists keep
    // it, and modified Enter does nothing anywhere.
    for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Edit2),
                       static_cast<QWidget*>(SolveButton)})
        w->installEventFilter(this);
    connect(SolveButton, &QPushButton::clicked, this,
            [this] { Application->Guarded([this] { SolveButtonClick(SolveButton); }); });

    Edit1->setFocus(Qt::OtherFocusReason);
    morvane::Form1 = this;
}

TForm1::~TForm1() {
    if (morvane::Form1 == this) morvane::Form1 = nullptr;
    if (::Form1 == this) ::Form1 = nullptr;
}

void TForm1::ApplyDesignedFonts() {
    // The designed faces are rarely installed here. Fall back to faces of the same metrics
    // where present: a sans-serif of 8 points and, for the result, a fixed-pitch face 21
    // pixels high, in which all 40 digits fit the field.
    QFont sans = font();
    if (!QFontDatabase::hasFamily(sans.family())) {
        sans = FirstInstalled({QStringLiteral("Liberation Sans"), QStringLiteral("Arial")},
                              QFontDatabase::systemFont(QFontDatabase::GeneralFont));
        sans.setPointSize(8);
        setFont(sans);
    }
    QFont fixed = Edit2->font();
    if (!QFontDatabase::hasFamily(fixed.family()))
        fixed = FirstInstalled({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")},
                               QFontDatabase::systemFont(QFontDatabase::FixedFont));
    fixed.setPixelSize(21);
    Edit2->setFont(fixed);
}

void TForm1::SolveButtonClick(QObject* /*Sender*/) {
    if (Edit1->text().isEmpty()) return;
    Memo1->clear();
    Memo2->clear();
    Edit2->clear();
    morvane::Solve();
}

std::string TForm1::EntryText() const { return Edit1->text().toStdString(); }

void TForm1::AppendWorkingLine(const std::string& line) { AppendLine(Memo1, line); }

void TForm1::AppendPowersLine(const std::string& line) { AppendLine(Memo2, line); }

void TForm1::SetResultText(const std::string& text) {
    Edit2->setText(QString::fromStdString(text));
    Edit2->setCursorPosition(0);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (IsPlainEnter(key)) Application->Guarded([&] { SolveButtonClick(watched); });
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
