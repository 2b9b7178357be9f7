#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "platform/HelpViewer.h"
#include "platform/Shell.h"

class QWidget;

// How the launcher asked for the main window to be shown. No launcher asks for the third of
// the design's commands, minimized and not activated (7).
enum class ShowCommand {
    Normal = 1,
    Maximized = 3,
};

namespace morvane::platform {
// QApplication keeps a reference to argc and argv for its whole life, so they are held here,
// in a base constructed before it.
struct ProgramArguments {
    explicit ProgramArguments(const char* programName);
    int argc = 1;
    char* argv[2];
};

// Whether a display is named for Qt to open windows on. Without one, where Qt would abort,
// it says so plainly on standard error, with the command-line alternative, and returns false.
bool RequireDisplay();

// While the application object starts, Qt ends the process with abort() when it cannot open
// the display it is given (a server gone, a platform plugin missing). This turns that into the
// same plain message and exit status 1 as no display at all.
struct DisplayFailureReport {
    DisplayFailureReport();
    static void Done();  // start-up is over: Qt's own handling again
};
}  // namespace morvane::platform

// The application object: its title and help file name, the main window, the message loop,
// and the default error report for whatever an event handler throws.
class TApplication : private morvane::platform::ProgramArguments,
                     private morvane::platform::DisplayFailureReport,
                     public QApplication {
public:
    // The program reads no command line: Qt is handed the program name alone.
    explicit TApplication(const char* programName);
    // Destroys the forms, then tells the help viewer the program is done with help.
    ~TApplication() override;

    QString Title() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    QString HelpFile() const { return helpFile_; }
    void SetHelpFile(const QString& name) { helpFile_ = name; }

    // The outside programs the application hands work to. Each can be replaced, as the tests
    // do with recording fakes.
    TShell& Shell() const { return *shell_; }
    void SetShell(std::unique_ptr<TShell> shell) { shell_ = std::move(shell); }
    THelpViewer& HelpViewer() const { return *helpViewer_; }
    void SetHelpViewer(std::unique_ptr<THelpViewer> viewer) { helpViewer_ = std::move(viewer); }

    // Asks the help viewer for the topic of a context number in the current help file.
    bool HelpContext(unsigned long context);

    // Creates a form owned by the application; the first one becomes the main window.
    template <class Form>
    void CreateForm(Form*& reference) {
        auto form = std::make_unique<Form>();
        reference = form.get();
        if (!mainForm_) mainForm_ = form.get();
        forms_.push_back(std::move(form));
    }
    QWidget* MainForm() const { return mainForm_; }

    // Shows the main window as asked and runs the message loop until it closes; then destroys
    // the forms, and with them every window they own.
    int Run(ShowCommand show = ShowCommand::Normal);

    // The default error report: cancels any mouse capture, then shows the message (with the
    // period rule, and what it quotes isolated as bidirectional text) in a modal stop box
    // captioned with the title. Focus returns afterwards.
    void ShowException(const std::exception& error);

    // Runs an event handler, reporting what it throws, so that no exception crosses Qt's
    // signal code.
    template <class Handler>
    void Guarded(Handler&& handler) {
        try {
            std::forward<Handler>(handler)();
        } catch (const std::exception& error) {
            ShowException(error);
        }
    }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    QString title_;
    QString helpFile_;
    std::unique_ptr<TShell> shell_;
    std::unique_ptr<THelpViewer> helpViewer_;
    QWidget* mainForm_ = nullptr;
    std::vector<std::unique_ptr<QWidget>> forms_;
};

// The application object, from its creation to its destruction.
extern TApplication* Application;
