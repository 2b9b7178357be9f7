#pragma once

#include <QString>

class QWidget;

// The desktop's shell: performs a verb on a target, the way the system would.
class TShell {
public:
    virtual ~TShell() = default;
    // Returns whether the shell took the request; callers may ignore it.
    virtual bool Execute(QWidget* owner, const QString& verb, const QString& target) = 0;
};

// Opens addresses with the desktop's handler for them.
class TDesktopShell final : public TShell {
public:
    bool Execute(QWidget* owner, const QString& verb, const QString& target) override;
};
