#include "platform/Application.h"

#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QProxyStyle>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

#include "engine/Errors.h"
#include "platform/Accessibility.h"
#include "platform/BidiText.h"
#include "platform/PngIcon.h"

#ifndef MORVANE_APP_ID
#error "MORVANE_APP_ID, the application id, is a build setting"
#endif

TApplication* Application = nullptr;

namespace morvane::platform {

ProgramArguments::ProgramArguments(const char* programName)
    : argv{const_cast<char*>(programName), nullptr} {}

bool RequireDisplay() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!qEnvironmentVariableIsEmpty(variable)) return true;
    std::fputs(
        "Morvane has no display to show its window on (DISPLAY and WAYLAND_DISPLAY are unset).\n"
        "Run it in a graphical session, or convert from the command line: morvane-solve 100\n",
        stderr);
    return false;
}

namespace {

QtMessageHandler qtMessages = nullptr;

void StartUpMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) return qtMessages(type, context, message);
    std::fputs(
        "Morvane could not open its window: the display cannot be reached, or Qt has no\n"
        "platform plugin for it. Run it in a graphical session, or convert from the command\n"
        "line: morvane-solve 100\n",
        stderr);
    std::_Exit(1);
}

}  // namespace

DisplayFailureReport::DisplayFailureReport() {
    qtMessages = qInstallMessageHandler(StartUpMessages);
}

void DisplayFailureReport::Done() {
    if (qtMessages) qInstallMessageHandler(qtMessages);
    qtMessages = nullptr;
}

namespace {

// The platform's look, with the application's departures: hints come up after 500 ms of rest
// over a control, the menu bar's extension arrow (which every menu bar asks for as it is made,
// though one menu never needs it) is read without guessing, and each standard icon is made once.
class ApplicationStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay) return 500;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    // A new icon decodes its pictures anew, and the pixmap cache keeps each size and mode it is
    // drawn in under the new pictures' keys, which no later icon ever asks for. The error box,
    // made for each report, would so leave its OK button's pixmaps behind every time: so every
    // widget that asks for a standard icon shares the one made first.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        const bool leftToRight = !widget || widget->layoutDirection() == Qt::LeftToRight;
        QIcon& shared = icons_[{icon, leftToRight}];
        if (shared.isNull()) {
            if (icon == SP_ToolBarHorizontalExtensionButton && leftToRight)
                shared =
                    PngIcon(QStringLiteral(
                                ":/qt-project.org/styles/commonstyle/images/toolbar-ext-h-%1.png"),
                            {8, 16, 32});
            else
                shared = QProxyStyle::standardIcon(icon, option, widget);
        }
        return shared;
    }

private:
    mutable std::map<std::pair<StandardPixmap, bool>, QIcon> icons_;  // by icon and direction
};

// The text a message quotes ('...', the entry as typed) as a bidirectional isolate, so that
// nothing in it can reorder the sentence around it.
QString IsolateQuoted(const QString& message) {
    const qsizetype first = message.indexOf(QLatin1Char('\''));
    const qsizetype last = message.lastIndexOf(QLatin1Char('\''));
    if (first < 0 || last <= first) return message;
    QString isolated = message.left(first + 1);
    isolated += Isolated(QStringView(message).sliced(first + 1, last - first - 1));
    isolated += QStringView(message).sliced(last);
    return isolated;
}

QString MessageOf(const std::exception& error) {
    const auto* own = dynamic_cast<const morvane::Exception*>(&error);
    return IsolateQuoted(
        QString::fromStdString(ReportText(own ? own->Message() : std::string(error.what()))));
}

}  // namespace
}  // namespace morvane::platform

TApplication::TApplication(const char* programName)
    : ProgramArguments(programName),
      QApplication(argc, argv),
      shell_(std::make_unique<TDesktopShell>()),
      helpViewer_(std::make_unique<TTextHelpViewer>(TTextHelpViewer::DefaultFolders())) {
    morvane::platform::DisplayFailureReport::Done();
    Q_INIT_RESOURCE(morvane);  // the pictures live in a static library
    Application = this;
    setStyle(new morvane::platform::ApplicationStyle);  // the application takes ownership
    InstallAccessibleInterfaces();
    // The desktop matches the windows to their entry and icon by the application id; on X11
    // the window class is the application name.
    setApplicationName(QStringLiteral(MORVANE_APP_ID));
    setDesktopFileName(QStringLiteral(MORVANE_APP_ID));
    // The emblem drawn for each size.
    setWindowIcon(morvane::platform::PngIcon(QStringLiteral(":/icons/%1x%1.png"),
                                             {16, 24, 32, 48, 64, 128, 256}));
}

TApplication::~TApplication() {
    forms_.clear();
    // The application has no window of its own to name as the owner.
    helpViewer_->Request(HelpRequest{nullptr, helpFile_, HELP_QUIT, 0, {}});
    helpViewer_.reset();
    Application = nullptr;
}

bool TApplication::HelpContext(unsigned long context) {
    return helpViewer_->Request(HelpRequest{mainForm_, helpFile_, HELP_CONTEXT, context, {}});
}

int TApplication::Run(ShowCommand show) {
    if (mainForm_) {
        switch (show) {
            case ShowCommand::Maximized:
                mainForm_->showMaximized();
                break;
            case ShowCommand::Normal:
                mainForm_->show();
                break;
        }
    }
    const int status = exec();
    forms_.clear();
    mainForm_ = nullptr;
    return status;
}

void TApplication::ShowException(const std::exception& error) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    const QPointer<QWidget> focus = focusWidget();
    QWidget* const active = activeWindow();

    QMessageBox box(QMessageBox::Critical, title_, morvane::platform::MessageOf(error),
                    QMessageBox::Ok, active);
    // The message quotes the entry as typed; left to guess, Qt would lay out "<img ...>" as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();

    if (active) active->activateWindow();
    if (focus) focus->setFocus(Qt::OtherFocusReason);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = true;  // an event whose handler threw counts as handled
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
