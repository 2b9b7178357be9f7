#pragma once

#include <QString>
#include <chrono>

class QWidget;

// The desktop's shell: performs a verb on a target, the way the system would.
class TShell {
public:
    virtual ~TShell() = default;
    // Returns whether the shell took the request; callers may ignore it.
    virtual bool Execute(QWidget* owner, const QString& verb, const QString& target) = 0;
};

// Opens addresses with the desktop's opener, xdg-open, run as a child that is waited for
// without blocking: it is reaped when it ends, and ended when it has not within `patience`, so
// that an opener that hangs is not kept; a browser it started goes on. A few run at once; a
// request beyond them is not taken. It says nothing, whatever happens.
class TDesktopShell final : public TShell {
public:
    explicit TDesktopShell(std::chrono::milliseconds patience = std::chrono::seconds(60))
        : patience_(patience) {}
    bool Execute(QWidget* owner, const QString& verb, const QString& target) override;

private:
    std::chrono::milliseconds patience_;
};
