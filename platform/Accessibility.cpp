/*
 * Decides which accessible interface Qt hands out for a widget, and implements the two that differ
 * from Qt's own. The installed factory inspects a widget when its interface is first asked for,
 * and returns an interface for read-only text, for a window with a given role or for a clickable
 * picture, or null for the rest. Qt keeps what the factory made, so a setting changed later counts
 * only after the refresh function has dropped that interface and a new query runs the factory
 * again.
 */
#include "platform/Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// A read-only QLineEdit or QPlainTextEdit: its text, selection and cursor, and nothing that
// changes the text.
class ReadOnlyText final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    // The factory passes a QLineEdit or a QPlainTextEdit, so one of the two casts succeeds and the
    // other pointer stays null; the methods choose their branch by that.
    explicit ReadOnlyText(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::EditableText),
          line_(qobject_cast<QLineEdit*>(widget)),
          list_(qobject_cast<QPlainTextEdit*>(widget)) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the text interface is a second base, and a void pointer to the whole
        // object would not point at it.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.editable = false;
        state.selectableText = true;
        state.multiLine = list_ != nullptr;
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        // Only the value is the widget's content; name, description and the rest come from the
        // base.
        return kind == QAccessible::Value ? Text() : QAccessibleWidget::text(kind);
    }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}

    // QAccessibleTextInterface
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0) return;
        // Without a selection QLineEdit gives -1 as the start, so the zeros set above must stand.
        // With "cd" selected in "abcdef" the result is 2 and 4, the end being exclusive.
        if (line_ && line_->hasSelectedText()) {
            *start = line_->selectionStart();
            *end = *start + int(line_->selectedText().size());
        } else if (list_) {
            const QTextCursor cursor = list_->textCursor();
            *start = cursor.selectionStart();
            *end = cursor.selectionEnd();
        }
    }
    int selectionCount() const override {
        int start = 0, end = 0;
        selection(0, &start, &end);
        // A text cursor with nothing selected has equal ends, so an empty range means no selection
        // for both widgets.
        return start == end ? 0 : 1;
    }
    // These widgets hold one selection, so adding one replaces it.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int /*index*/) override {
        if (line_) line_->deselect();
        if (list_) {
            QTextCursor cursor = list_->textCursor();
            cursor.clearSelection();
            // textCursor() returns a copy; the widget changes only when it is set back.
            list_->setTextCursor(cursor);
        }
    }
    void setSelection(int /*index*/, int start, int end) override {
        start = Clamped(start);
        end = Clamped(end);
        // QLineEdit takes a length, not an end: in ten characters, a request for 4 to 99 is
        // clamped to 4 and 10 and selects 6.
        if (line_) line_->setSelection(start, end - start);
        if (list_) {
            QTextCursor cursor = list_->textCursor();
            cursor.setPosition(start);
            // Keeping the anchor at the start is what makes this second move select.
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            list_->setTextCursor(cursor);
        }
    }
    int cursorPosition() const override {
        return line_ ? line_->cursorPosition() : list_ ? list_->textCursor().position() : 0;
    }
    void setCursorPosition(int position) override {
        position = Clamped(position);
        if (line_) line_->setCursorPosition(position);
        if (list_) {
            QTextCursor cursor = list_->textCursor();
            cursor.setPosition(position);
            list_->setTextCursor(cursor);
        }
    }
    QString text(int start, int end) const override { return Text().mid(start, end - start); }
    int characterCount() const override { return int(Text().size()); }
    QRect characterRect(int /*offset*/) const override { return QRect(); }
    int offsetAtPoint(const QPoint& /*point*/) const override { return -1; }
    // Moving the cursor brings the place into view, and also ends any selection.
    void scrollToSubstring(int start, int /*end*/) override { setCursorPosition(start); }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return QString();
    }

private:
    QString Text() const {
        return line_ ? line_->text() : list_ ? list_->toPlainText() : QString();
    }
    // The upper bound is inclusive, as the cursor may stand after the last character.
    int Clamped(int offset) const { return qBound(0, offset, characterCount()); }

    QLineEdit* line_;
    QPlainTextEdit* list_;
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
        // Posted rather than sent, so this call returns before the click is handled, and the press
        // still arrives before the release. Qt deletes posted events itself.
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
    // Read-only text is tested first, so the two properties below have no effect on it.
    if (const auto* line = qobject_cast<QLineEdit*>(widget); line && line->isReadOnly())
        return new ReadOnlyText(widget);
    if (const auto* list = qobject_cast<QPlainTextEdit*>(widget); list && list->isReadOnly())
        return new ReadOnlyText(widget);
    bool hasRole = false;
    // The flag tells an unset property from a role whose number is 0.
    const int role = widget->property("accessibleRole").toInt(&hasRole);
    if (hasRole && widget->isWindow())
        return new QAccessibleWidget(widget, QAccessible::Role(role));
    if (widget->property("accessibleClick").toBool()) return new ClickedPicture(widget);
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() { QAccessible::installFactory(Interfaces); }

void RefreshAccessibleInterface(QWidget* widget) {
    // The query makes an interface if there is none yet; either way it is deleted through its id,
    // which also removes it from Qt's cache.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
