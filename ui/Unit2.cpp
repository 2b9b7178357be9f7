#include "ui/Unit2.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QHideEvent>
#include <QMouseEvent>
#include <QtMath>
#include <algorithm>

#include "platform/Accessibility.h"
#include "platform/Application.h"

QPointer<TForm2> Form2;

namespace {
constexpr QPoint kDesignedPosition(192, 107);
constexpr QSize kDesignedClientSize(257, 337);

// The picture for a screen of `ratio` device pixels to the pixel: at a whole ratio every
// pixel becomes a square of device pixels, where Qt would smooth it. Every About window
// shares the one copy.
QPixmap PixelForPixel(const QPixmap& picture, qreal ratio) {
    const int factor = std::max(1, qCeil(ratio - 0.01));
    if (factor == 1) return picture;
    static QPixmap* const scaled = new QPixmap;  // kept to the end, past the application
    if (scaled->devicePixelRatio() != factor) {
        *scaled =
            picture.scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        scaled->setDevicePixelRatio(factor);
    }
    return *scaled;
}

}  // namespace

TForm2::TForm2(QWidget* owner) : QWidget(owner, Qt::Window) {
    setupUi(this);
    Image1->setPixmap(PixelForPixel(Image1->pixmap(), devicePixelRatioF()));
    resize(kDesignedClientSize);
    move(kDesignedPosition);
    Image1->installEventFilter(this);
    // A screen reader meets a dialog that says its credits, with the picture focused.
    setProperty("accessibleRole", int(QAccessible::Dialog));
    setAccessibleDescription(
        QStringLiteral("Credits: The Morvane developers, morvane@example.org"));
    Image1->setFocusPolicy(Qt::StrongFocus);
    Image1->setProperty("accessibleClick", true);  // and it can press the picture
    RefreshAccessibleInterface(this);
    RefreshAccessibleInterface(Image1);
}

void TForm2::Image1Click(QObject* /*Sender*/) {
    hide();
    deleteLater();  // never inside the click itself
}

void TForm2::FormClose(QObject* /*Sender*/, TCloseAction& /*Action*/) {
    // The preset action, hide, stands: a closed About window stays until the program ends.
}

void TForm2::closeEvent(QCloseEvent* event) {
    TCloseAction action = TCloseAction::caHide;
    FormClose(this, action);
    // FormClose keeps the preset: the other close actions are never chosen.
    Q_ASSERT(action == TCloseAction::caHide);
    event->accept();
}

void TForm2::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A window closed from its title bar stays until the program ends, and there may be
    // thousands: it gives back its native window and backing store, which only showing needs.
    // Showing it again would make them anew.
    // Done once the hide is complete; a window a click closes is gone by then.
    if (event->spontaneous() || isMinimized()) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isHidden()) destroy();
        },
        Qt::QueuedConnection);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
    // A click: the left button pressed and released over the picture.
    if (watched == Image1) {
        if (event->type() == QEvent::MouseButtonPress) {
            pressedOnImage_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const bool click = pressedOnImage_ && mouse->button() == Qt::LeftButton &&
                               Image1->rect().contains(mouse->position().toPoint());
            pressedOnImage_ = false;
            if (click) Application->Guarded([this] { Image1Click(Image1); });
        }
    }
    return QWidget::eventFilter(watched, event);
}
