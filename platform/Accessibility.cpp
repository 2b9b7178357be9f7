/*
 * Gives screen readers their view of text fields, read-only lists, text browsers with their links,
 * and pictures that act on a click. Qt calls the factory Interfaces when it first needs an
 * interface for a widget, and the widget's kind and dynamic properties decide which class it gets.
 * Text offsets exist in two forms, counted from the start of the widget's text or from the start
 * of the part that is told, and they are converted at the edge of each text call. A browser's
 * links are worked out from its document on each request, and the browser's own selection is what
 * marks one as focused. Actions go through the widgets themselves: they move the real cursor,
 * selection or focus, and presses are posted as ordinary key or mouse events.
 */
#include "platform/Accessibility.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextLayout>
#include <QValidator>
#include <algorithm>
#include <vector>

namespace {

// A QLineEdit, a read-only QPlainTextEdit or a read-only QTextEdit: its text, selection and
// cursor, and for an editable line its editing. Offsets are the widget's, less the start the
// "accessibleTextStart" property gives.
class FieldText : public QAccessibleWidget,
                  public QAccessibleTextInterface,
                  public QAccessibleEditableTextInterface {
public:
    // At most one of these casts succeeds, and the methods choose by which pointer is set: line_
    // first, then list_, and page_ without a check. The widget must therefore be one of the three
    // kinds.
    explicit FieldText(QWidget* widget, QAccessible::Role role = QAccessible::EditableText)
        : QAccessibleWidget(widget, role),
          line_(qobject_cast<QLineEdit*>(widget)),
          list_(qobject_cast<QPlainTextEdit*>(widget)),
          page_(qobject_cast<QTextEdit*>(widget)) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast to the interface has to come before the conversion to void*. With several base
        // classes each interface lies at its own address in the object, and the caller turns the
        // void* straight back into the type it asked for.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        // Lists, pages and read-only lines answer null here, so a reader finds no editing to offer
        // for them.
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
        // Only the value is the text as told; the name, description and other kinds stay with the
        // widget's ordinary interface.
        return kind == QAccessible::Value ? Read() : QAccessibleWidget::text(kind);
    }
    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind != QAccessible::Value) return QAccessibleWidget::setText(kind, text);
        if (!Editable()) return;
        QString entry = text;
        int at = 0;
        // QLineEdit::setText does not refuse what the validator rejects, so the check is made
        // here. An entry that is merely Intermediate is refused too. The validator may alter
        // `entry` while checking it, and it is the altered text that is set.
        if (const QValidator* rule = line_->validator();
            rule && rule->validate(entry, at) != QValidator::Acceptable)
            return;
        line_->setText(entry);
    }

    // QAccessibleTextInterface
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        // The widgets hold one selection, so an index other than 0 reports the empty range set
        // above.
        if (index != 0) return;
        if (line_) {
            // Without a selection QLineEdit gives -1 as its start; leaving here keeps the range at
            // 0 to 0.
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
    // A selection that lies wholly in the part not told counts as none, since both of its ends
    // come out as 0. With a text start of 3, the widget's selection from 0 to 2 is told as 0 to 0.
    int selectionCount() const override {
        int start = 0, end = 0;
        selection(0, &start, &end);
        return start == end ? 0 : 1;
    }
    // There is only one selection to hold, so adding one replaces the one before.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int /*index*/) override {
        if (line_) return line_->deselect();
        QTextCursor cursor = Cursor();
        cursor.clearSelection();
        SetCursor(cursor);
    }
    // Both ends are bounded to the text before use. In "0012" told from offset 2, a request for 0
    // to 9 becomes 2 to 4 in the widget, which for a line is a start of 2 and a length of 2.
    void setSelection(int /*index*/, int start, int end) override {
        start = ToShown(start);
        end = ToShown(end);
        if (line_) return line_->setSelection(start, end - start);
        QTextCursor cursor = Cursor();
        // The first call moves anchor and cursor together, the second leaves the anchor behind;
        // what lies between them is the selection.
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        SetCursor(cursor);
    }
    // A cursor standing in the part not told is reported at 0.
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
    // This moves the cursor and not just the view, so a selection the widget held is lost.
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
        // With nothing selected, QLineEdit::del removes the character to the right of the cursor,
        // so an empty or reversed range has to stop here.
        if (!Editable() || end <= start) return;
        line_->setSelection(ToShown(start), ToShown(end) - ToShown(start));
        line_->del();
    }
    void insertText(int offset, const QString& text) override {
        if (!Editable()) return;
        // QLineEdit::insert replaces selected text. Placing the cursor first drops the selection,
        // so the new text is added and nothing is overwritten.
        line_->setCursorPosition(ToShown(offset));
        line_->insert(text);
    }
    void replaceText(int start, int end, const QString& text) override {
        if (!Editable()) return;
        // Here the selection is wanted: the insertion below takes its place.
        line_->setSelection(ToShown(start), ToShown(end) - ToShown(start));
        line_->insert(text);
    }

protected:
    QString Shown() const {
        return line_ ? line_->text() : list_ ? list_->toPlainText() : page_->toPlainText();
    }

private:
    bool Editable() const { return line_ && !line_->isReadOnly(); }
    // An unset property reads as 0. The bound matters when the text has become shorter than the
    // start: with a start of 5 and the text "12" this gives 2, and the text told is empty.
    int Start() const {
        return qBound(0, widget()->property("accessibleTextStart").toInt(), int(Shown().size()));
    }
    QString Read() const {
        QString read = Shown().mid(Start());
        if (widget()->property("accessibleSigns").toBool())
            read.replace(QLatin1Char('-'), QChar(0x2212));
        return read;
    }
    // ToRead and ToShown undo each other within the text told. In "0042" with a start of 2, the
    // widget's 3 is told as 1, and 1 leads back to 3; the widget's 1, before the start, is told as
    // 0.
    int ToRead(int shown) const { return std::max(0, shown - Start()); }
    int ToShown(int read) const { return qBound(0, read, characterCount()) + Start(); }
    // textCursor() returns a copy, so a change to it reaches the widget only through SetCursor.
    QTextCursor Cursor() const { return list_ ? list_->textCursor() : page_->textCursor(); }
    void SetCursor(const QTextCursor& cursor) {
        if (list_)
            list_->setTextCursor(cursor);
        else
            page_->setTextCursor(cursor);
    }

    // Three views of the one widget, none owned here. Only line_ can ever be editable.
    QLineEdit* line_;
    QPlainTextEdit* list_;
    QTextEdit* page_;
};

// One link of a text browser's page: the characters from `start` to `end` that share one
// address. It has no object of its own; the browser's interface owns it.
class PageLink final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PageLink(QTextBrowser* browser, int start, int end, QString address)
        : browser_(browser), start_(start), end_(end), address_(std::move(address)) {}

    // Lets PageText::Links tell whether this object still describes a link it has just found in
    // the document.
    bool Is(int start, int end, const QString& address) const {
        return start == start_ && end == end_ && address == address_;
    }

    // The keyboard's link: the browser has the focus and its selection is this link.
    bool HasFocus() const {
        // Both conditions count: a selection stays behind when the focus moves elsewhere, and a
        // selection that covers more or less than the link is not the link's focus.
        if (!browser_ || !browser_->hasFocus()) return false;
        const QTextCursor cursor = browser_->textCursor();
        return cursor.selectionStart() == start_ && cursor.selectionEnd() == end_;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    bool isValid() const override { return !browser_.isNull(); }
    // With no object behind it, a link cannot be looked up through one; PageText::Links registers
    // the interface itself.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const QAccessibleInterface* page = parent();
        return page ? page->window() : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return browser_ ? QAccessible::queryAccessibleInterface(browser_) : nullptr;
    }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }

    QString text(QAccessible::Text kind) const override {
        if (!browser_ || kind != QAccessible::Name) return QString();
        // A cursor of its own reads the words, so that the browser's selection, which marks the
        // focused link, is left alone. simplified() turns line breaks and runs of spaces into
        // single spaces.
        QTextCursor range(browser_->document());
        range.setPosition(start_);
        range.setPosition(end_, QTextCursor::KeepAnchor);
        const QString words = range.selectedText().simplified();
        return words.isEmpty() ? address_ : words;  // a picture's link by its address
    }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.focusable = true;
        state.linked = true;
        state.focused = HasFocus();
        // Follows rect(), which looks at the link's first line only: a link whose first line is
        // scrolled away is offscreen even if a later line shows.
        state.offscreen = rect().isEmpty();
        return state;
    }

    // On the screen, where the link begins: the part of it on its first line that shows. A
    // screen reader clicks a link at the middle of this.
    QRect rect() const override {
        if (!browser_) return QRect();
        QTextDocument* page = browser_->document();
        // A text layout counts from the start of its block while the link counts from the start of
        // the document, hence the subtractions of the block's position.
        const QTextBlock block = page->findBlock(start_);
        const QTextLayout* layout = block.layout();
        const int from = start_ - block.position();
        const QTextLine line = layout ? layout->lineForTextPosition(from) : QTextLine();
        if (!line.isValid()) return QRect();
        // Ends at the link's end or the line's, whichever comes first. For a block at 100, a link
        // from 110 to 150 and a first line of 30 characters, the part runs from 10 to 30 within
        // the block.
        const int to = std::min(end_ - block.position(), line.textStart() + line.textLength());
        const qreal left = line.cursorToX(from);
        const qreal right = line.cursorToX(to);
        // In right-to-left text the end of the link lies left of its start, so the edges are put
        // in order and the width is taken without its sign.
        const QRectF inBlock(std::min(left, right), line.y(), std::abs(right - left),
                             line.height());
        const QPointF scrolled(browser_->horizontalScrollBar()->value(),
                               browser_->verticalScrollBar()->value());
        // The line's place in its block, plus the block's in the document, less the scrolling,
        // gives its place in the viewport.
        const QRectF inPage = inBlock.translated(
            page->documentLayout()->blockBoundingRect(block).topLeft() - scrolled);
        // Cutting to the viewport keeps the middle of the result on a part that shows, even for a
        // link half scrolled out.
        const QRect shown = inPage.toAlignedRect().intersected(browser_->viewport()->rect());
        if (shown.isEmpty()) return QRect();
        return QRect(browser_->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }

    // QAccessibleActionInterface: pressing the link follows it as Enter on it does, and
    // giving it the focus selects it as Tab does.
    QStringList actionNames() const override {
        return {QAccessibleActionInterface::pressAction(),
                QAccessibleActionInterface::setFocusAction()};
    }
    void doAction(const QString& name) override {
        if (!browser_) return;
        const bool press = name == QAccessibleActionInterface::pressAction();
        // An unknown action leaves before the selection or the focus has been touched.
        if (!press && name != QAccessibleActionInterface::setFocusAction()) return;
        QTextCursor cursor = browser_->textCursor();
        cursor.setPosition(start_);
        cursor.setPosition(end_, QTextCursor::KeepAnchor);
        browser_->setTextCursor(cursor);
        browser_->setFocus(Qt::OtherFocusReason);
        // Comes after both steps above, because the link is found as focused only once the browser
        // has the focus and its selection is this link.
        TellFocusedLink(browser_);
        // The Return key acts on the selected link, so a press needs all that giving the focus
        // does, and then the key. The event queue takes ownership of the posted events.
        if (!press) return;
        // Posted: the browser acts on the key once this call from the screen reader is over.
        QCoreApplication::postEvent(browser_, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return,
                                                            Qt::NoModifier, QStringLiteral("\r")));
        QCoreApplication::postEvent(browser_, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return,
                                                            Qt::NoModifier, QStringLiteral("\r")));
    }
    QStringList keyBindingsForAction(const QString& /*name*/) const override { return {}; }

private:
    // Becomes null when the browser is destroyed, which the methods check, as this interface may
    // still be asked after that.
    QPointer<QTextBrowser> browser_;
    // Positions in the browser's document; end_ is one past the last character.
    int start_;
    int end_;
    QString address_;
};

// A read-only text browser: a document, read whole, whose links are its children.
class PageText final : public FieldText {
public:
    explicit PageText(QTextBrowser* browser)
        : FieldText(browser, QAccessible::Document), browser_(browser) {}
    // The links are registered separately from this interface, so they have to be removed along
    // with it.
    ~PageText() override { Drop(); }

    // The links of the page shown, each the same interface for as long as it is there.
    const std::vector<PageLink*>& Links() const {
        // Collects the links as the document has them now and compares them with the objects at
        // hand. A single difference replaces them all, so the returned list and its pointers hold
        // only until a later call finds the page changed.
        struct Found {
            int start, end;
            QString address;
        };
        std::vector<Found> found;
        for (QTextBlock block = browser_->document()->begin(); block.isValid();
             block = block.next()) {
            for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
                const QTextFragment fragment = piece.fragment();
                const QTextCharFormat format = fragment.charFormat();
                // An anchor without an address is merely a named place in the page, not a link.
                if (!format.isAnchor() || format.anchorHref().isEmpty()) continue;
                const int start = fragment.position();
                const int end = start + fragment.length();
                // A link whose second letter is bold comes as two fragments, say 10 to 11 and 11
                // to 12, and becomes one from 10 to 12. A link that runs on into the next block
                // stays two, since the block separator takes up a position between them.
                if (!found.empty() && found.back().end == start &&
                    found.back().address == format.anchorHref())
                    found.back().end = end;  // one link in several formats
                else
                    found.push_back({start, end, format.anchorHref()});
            }
        }
        // Given both ends of both ranges, std::equal also reports lists of different length as
        // different.
        const bool same = std::equal(
            found.begin(), found.end(), links_.begin(), links_.end(),
            [](const Found& f, const PageLink* l) { return l->Is(f.start, f.end, f.address); });
        if (!same) {
            Drop();
            for (const Found& f : found) {
                links_.push_back(new PageLink(browser_, f.start, f.end, f.address));
                // Registering gives the link an id and hands its ownership to QAccessible; Drop
                // relies on both.
                QAccessible::registerAccessibleInterface(links_.back());
            }
        }
        return links_;
    }

    // The result is an index into the list of children, or -1. TellFocusedLink passes it on as the
    // child's number.
    int FocusedLink() const {
        const std::vector<PageLink*>& links = Links();
        const auto at = std::find_if(links.begin(), links.end(),
                                     [](const PageLink* link) { return link->HasFocus(); });
        return at == links.end() ? -1 : int(at - links.begin());
    }

    QAccessible::State state() const override {
        QAccessible::State state = FieldText::state();
        if (FocusedLink() >= 0) state.focused = false;  // the link is
        return state;
    }
    int childCount() const override { return int(Links().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<PageLink*>& links = Links();
        return index >= 0 && index < int(links.size()) ? links[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<PageLink*>& links = Links();
        const auto at = std::find(links.begin(), links.end(), child);
        return at == links.end() ? -1 : int(at - links.begin());
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Tests the same rectangle that rect() reports, so a point on a wrapped link's later lines
        // finds no child.
        for (PageLink* link : Links())
            if (link->rect().contains(x, y)) return link;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const int focused = FocusedLink();
        // links_ can be read directly, as FocusedLink has just brought it up to date.
        return focused >= 0 ? links_[focused] : FieldText::focusChild();
    }

private:
    // Deleting by id removes the registration and the object together, so there is no delete here,
    // and the pointers left in the list must be cleared at once. It is const because Links, which
    // is const, calls it.
    void Drop() const {
        for (PageLink* link : links_)
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(link));
        links_.clear();
    }

    QTextBrowser* browser_;
    mutable std::vector<PageLink*> links_;  // registered, so that QAccessible deletes them
};

// A picture that acts on a click, and on nothing else: a screen reader presses it, and the
// press is that click, the left button pressed and released over the picture's centre.
class ClickedPicture final : public QAccessibleWidget {
public:
    explicit ClickedPicture(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QStringList actionNames() const override {
        // The press is put ahead of whatever actions the widget has already.
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name != pressAction()) return QAccessibleWidget::doAction(name);
        // For a picture of 40 by 20 this is the point (20, 10), in the widget's own coordinates.
        const QPointF at = QRectF(widget()->rect()).center();
        const QPointF global = widget()->mapToGlobal(at);
        // Posted events arrive in the order posted, after this call has returned. The press lists
        // the left button as held; the release lists none, since by then the button is up.
        QCoreApplication::postEvent(
            widget(), new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                      Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            widget(), new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                      Qt::NoButton, Qt::NoModifier));
    }
};

// The first match wins, so the order matters: a field, list or browser matched above never has its
// role or click property looked at, and a role comes before a click. Null leaves the object to
// Qt's own interfaces. QAccessible owns what is returned.
QAccessibleInterface* Interfaces(const QString& /*className*/, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    // A field that hides what is typed keeps Qt's own interface, which hides it too.
    if (const auto* edit = qobject_cast<QLineEdit*>(widget);
        edit && edit->echoMode() == QLineEdit::Normal)
        return new FieldText(widget);
    if (const auto* list = qobject_cast<QPlainTextEdit*>(widget); list && list->isReadOnly())
        return new FieldText(widget);
    if (auto* browser = qobject_cast<QTextBrowser*>(widget)) return new PageText(browser);
    bool hasRole = false;
    // The flag tells a property that is unset, or is no number, from a role whose value is 0.
    const int role = widget->property("accessibleRole").toInt(&hasRole);
    if (hasRole) return new QAccessibleWidget(widget, QAccessible::Role(role));
    if (widget->property("accessibleClick").toBool()) return new ClickedPicture(widget);
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() { QAccessible::installFactory(Interfaces); }

// QAccessible keeps the interface it first made for a widget, so a later change of property or
// read-only setting would not alter the choice. Once it is deleted, the next query runs the
// factory again. Pointers to the old interface, and to a browser's old links, are invalid
// afterwards.
void RefreshAccessibleInterface(QWidget* widget) {
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void TellFocusedLink(QTextBrowser* browser) {
    // The cast gives null for an interface that is not a PageText, and nothing is then told.
    const auto* page = dynamic_cast<PageText*>(QAccessible::queryAccessibleInterface(browser));
    const int link = page ? page->FocusedLink() : -1;
    // A child of -1 in an event means the object itself, so without this return the focus would be
    // announced on the browser.
    if (link < 0) return;
    QAccessibleEvent event(browser, QAccessible::Focus);
    event.setChild(link);
    QAccessible::updateAccessibility(&event);
}
