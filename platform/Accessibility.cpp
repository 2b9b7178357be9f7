#include "platform/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <QTextCursor>
#include <QValidator>
#include <algorithm>

namespace {

// A QLineEdit, a read-only QPlainTextEdit or a read-only QTextEdit: its text, selection and
// cursor, and for an editable line its editing. Offsets are the widget's, less the start the
// "accessibleTextStart" property gives.
class FieldText final : public QAccessibleWidget,
                        public QAccessibleTextInterface,
                        public QAccessibleEditableTextInterface {
public:
    explicit FieldText(QWidget* widget, QAccessible::Role role = QAccessible::EditableText)
        : QAccessibleWidget(widget, role),
          line_(qobject_cast<QLineEdit*>(widget)),
          list_(qobject_cast<QPlainTextEdit*>(widget)),
          page_(qobject_cast<QTextEdit*>(widget)) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return Editable() ? static_cast<QAccessibleEditableTextInterface*>(this) : nullptr;
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = !Editable();
        state.editable = Editable();
        state.selectableText = true;
        state.multiLine = line_ == nullptr;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? Read() : QAccessibleWidget::text(kind);
    }
    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind != QAccessible::Value) return QAccessibleWidget::setText(kind, text);
        if (!Editable()) return;
        QString entry = text;
        int at = 0;
        if (const QValidator* rule = line_->validator();
            rule && rule->validate(entry, at) != QValidator::Acceptable)
            return;
        line_->setText(entry);
    }

    // QAccessibleTextInterface
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0) return;
        if (line_) {
            if (!line_->hasSelectedText()) return;
            *start = line_->selectionStart();
            *end = *start + int(line_->selectedText().size());
        } else {
            const QTextCursor cursor = Cursor();
            *start = cursor.selectionStart();
            *end = cursor.selectionEnd();
        }
        *start = ToRead(*start);
        *end = ToRead(*end);
    }
    int selectionCount() const override {
        int start = 0, end = 0;
        selection(0, &start, &end);
        return start == end ? 0 : 1;
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int /*index*/) override {
        if (line_) return line_->deselect();
        QTextCursor cursor = Cursor();
        cursor.clearSelection();
        SetCursor(cursor);
    }
    void setSelection(int /*index*/, int start, int end) override {
        start = ToShown(start);
        end = ToShown(end);
        if (line_) return line_->setSelection(start, end - start);
        QTextCursor cursor = Cursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        SetCursor(cursor);
    }
    int cursorPosition() const override {
        return ToRead(line_ ? line_->cursorPosition() : Cursor().position());
    }
    void setCursorPosition(int position) override {
        position = ToShown(position);
        if (line_) return line_->setCursorPosition(position);
        QTextCursor cursor = Cursor();
        cursor.setPosition(position);
        SetCursor(cursor);
    }
    QString text(int start, int end) const override { return Read().mid(start, end - start); }
    int characterCount() const override { return int(Read().size()); }
    QRect characterRect(int /*offset*/) const override { return QRect(); }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    void scrollToSubstring(int start, int /*end*/) override { setCursorPosition(start); }
    // No attributes, over the whole text: a reader takes the end of the run as the end of
    // what it reads, and an empty run would end every line one character early.
    QString attributes(int /*offset*/, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return QString();
    }

    // QAccessibleEditableTextInterface, through the line's own editing: its validator and
    // length limit hold.
    void deleteText(int start, int end) override {
        if (!Editable() || end <= start) return;
        line_->setSelection(ToShown(start), ToShown(end) - ToShown(start));
        line_->del();
    }
    void insertText(int offset, const QString& text) override {
        if (!Editable()) return;
        line_->setCursorPosition(ToShown(offset));
        line_->insert(text);
    }
    void replaceText(int start, int end, const QString& text) override {
        if (!Editable()) return;
        line_->setSelection(ToShown(start), ToShown(end) - ToShown(start));
        line_->insert(text);
    }

private:
    QString Shown() const {
        return line_ ? line_->text() : list_ ? list_->toPlainText() : page_->toPlainText();
    }
    bool Editable() const { return line_ && !line_->isReadOnly(); }
    int Start() const {
        return qBound(0, widget()->property("accessibleTextStart").toInt(), int(Shown().size()));
    }
    QString Read() const {
        QString read = Shown().mid(Start());
        if (widget()->property("accessibleSigns").toBool())
            read.replace(QLatin1Char('-'), QChar(0x2212));
        return read;
    }
    int ToRead(int shown) const { return std::max(0, shown - Start()); }
    int ToShown(int read) const { return qBound(0, read, characterCount()) + Start(); }
    QTextCursor Cursor() const { return list_ ? list_->textCursor() : page_->textCursor(); }
    void SetCursor(const QTextCursor& cursor) {
        if (list_)
            list_->setTextCursor(cursor);
        else
            page_->setTextCursor(cursor);
    }

    QLineEdit* line_;
    QPlainTextEdit* list_;
    QTextEdit* page_;
};

// A picture that acts on a click, and on nothing else: a screen reader presses it, and the
// press is that click, the left button pressed and released over the picture's centre.
class ClickedPicture final : public QAccessibleWidget {
public:
    explicit ClickedPicture(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name != pressAction()) return QAccessibleWidget::doAction(name);
        const QPointF at = QRectF(widget()->rect()).center();
        const QPointF global = widget()->mapToGlobal(at);
        QCoreApplication::postEvent(
            widget(), new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            widget(), new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                      Qt::NoButton, Qt::NoModifier));
    }
};

QAccessibleInterface* Interfaces(const QString& /*className*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (qobject_cast<QLineEdit*>(widget)) return new FieldText(widget);
    if (const auto* list = qobject_cast<QPlainTextEdit*>(widget); list && list->isReadOnly())
        return new FieldText(widget);
    if (qobject_cast<QTextBrowser*>(widget)) return new FieldText(widget, QAccessible::Document);
    bool hasRole = false;
    const int role = widget->property("accessibleRole").toInt(&hasRole);
    if (hasRole) return new QAccessibleWidget(widget, QAccessible::Role(role));
    if (widget->property("accessibleClick").toBool()) return new ClickedPicture(widget);
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() { QAccessible::installFactory(Interfaces); }

void RefreshAccessibleInterface(QWidget* widget) {
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
