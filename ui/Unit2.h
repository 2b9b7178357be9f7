#pragma once

#include <QPointer>
#include <QWidget>

#include "ui_Unit2.h"

// What a close of the window does: keep it, hide it, destroy it, or minimise it.
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// The About window: the picture with the credits. A click on the picture closes the window
// and has it destroyed; a close from the title bar only hides it.
class TForm2 : public QWidget, private Ui::TForm2 {
    Q_OBJECT

public:
    // Owned by `owner`, which destroys it at the latest when it goes itself.
    explicit TForm2(QWidget* owner);

    void Image1Click(QObject* Sender);
    void FormClose(QObject* Sender, TCloseAction& Action);

    using Ui::TForm2::Image1;

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool pressedOnImage_ = false;
};

// The most recently created About window; nothing reads it.
extern QPointer<TForm2> Form2;
