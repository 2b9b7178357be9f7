#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <functional>
#include <memory>
class QWidget;

// What a program may ask of the help viewer.
enum HelpCommand : unsigned {
    HELP_CONTEXT = 1,    // show the topic of a context number; 0 is the contents
    HELP_QUIT = 2,       // the program is done with help: close the viewer
    HELP_CONTENTS = 3,   // show the contents
    HELP_COMMAND = 258,  // run a help macro, such as JumpID("","topic")
};

struct HelpRequest {
    QWidget* owner = nullptr;
    QString helpFile;
    HelpCommand command = HELP_CONTENTS;
    unsigned long data = 0;  // the context number, where the command takes one
    QString macro;           // for HELP_COMMAND
};

// The help viewer: shows help files, answering each request with success or failure.
class THelpViewer {
public:
    virtual ~THelpViewer() = default;
    virtual bool Request(const HelpRequest& request) = 0;
};

// Shows a help file (HTML) in a browser window of its own.
class TTextHelpViewer final : public THelpViewer {
public:
    // Folders searched, in order, for a help file named without a folder.
    explicit TTextHelpViewer(QStringList folders);
    ~TTextHelpViewer() override;

    bool Request(const HelpRequest& request) override;

    // Where the guide's links to the web and to mail go: to the desktop, unless replaced.
    using LinkOpener = std::function<void(const QUrl&)>;
    void SetLinkOpener(LinkOpener opener) { openOutside_ = std::move(opener); }

    // The folders beside the program and the installed data folder.
    static QStringList DefaultFolders();
    // The help window, once shown, and the browser in it.
    QWidget* Window() const { return window_; }
    QTextBrowser* Browser() const { return browser_; }

private:
    QString Resolve(const QString& helpFile) const;
    bool Show(const HelpRequest& request);
    bool Jump(const QString& topic);

    QStringList folders_;
    QString shownPath_;
    QByteArray shownGuide_;
    LinkOpener openOutside_;
    QPointer<QWidget> window_;
    QPointer<QTextBrowser> browser_;
};
