#pragma once

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/Application.h"
#include "ui/Unit1.h"

// What the default error report showed.
struct ReportSeen {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool applicationModal = false;
    Qt::TextFormat format = Qt::AutoText;  // as the box's label lays the text out
    QSize size;
};

// Runs `action`, answering the modal box it opens with OK. Polls for the box with a short
// timer, every `pollMs`, since the box runs its own loop inside `action`.
inline ReportSeen AnswerReport(const std::function<void()>& action, int pollMs = 10) {
    ReportSeen seen;
    QTimer poll;
    poll.setInterval(pollMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll.stop();
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
        seen.size = box->size();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            seen.format = label->textFormat();
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
    });
    poll.start();
    action();
    return seen;
}

#include <QStringList>
#include <QWidget>
#include <vector>

#include "platform/HelpViewer.h"
#include "platform/Shell.h"

// Records every request and answers as told. The log outlives the fake, so that requests sent
// while the application object goes can still be read.
struct HelpLog {
    std::vector<HelpRequest> requests;
    bool contentsSucceeds = true;
};

class RecordingHelpViewer final : public THelpViewer {
public:
    explicit RecordingHelpViewer(std::shared_ptr<HelpLog> log) : log_(std::move(log)) {}
    bool Request(const HelpRequest& request) override {
        log_->requests.push_back(request);
        return request.command != HELP_CONTENTS || log_->contentsSucceeds;
    }

private:
    std::shared_ptr<HelpLog> log_;
};

struct ShellCall {
    QWidget* owner;
    QString verb;
    QString target;
};

class RecordingShell final : public TShell {
public:
    explicit RecordingShell(std::vector<ShellCall>& calls) : calls_(calls) {}
    bool Execute(QWidget* owner, const QString& verb, const QString& target) override {
        calls_.push_back({owner, verb, target});
        return false;  // as if no browser were installed: nothing may show
    }

private:
    std::vector<ShellCall>& calls_;
};

#include <QFile>
#include <QMetaMethod>
#include <QTest>

inline bool WriteFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Runs the test functions of `test` but those named in `memoryBound`, or with --memory as the
// first argument only those: a bound on the process's peak memory wants a run of its own.
inline int RunSplitByMemory(QObject& test, int argc, char* argv[], const QStringList& memoryBound) {
    const bool memory = argc > 1 && QByteArray(argv[1]) == "--memory";
    QStringList arguments{QString::fromLocal8Bit(argv[0])};
    for (int i = memory ? 2 : 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const QStringList fixtures{"initTestCase", "cleanupTestCase", "init", "cleanup"};
    const QMetaObject* meta = test.metaObject();
    // Functions named on the command line run as named.
    for (int i = memory ? 2 : 1; i < argc; ++i)
        if (meta->indexOfMethod(QByteArray(argv[i]).split(':').front() + "()") >= 0)
            return QTest::qExec(&test, arguments);
    for (const QString& name : memoryBound)
        if (meta->indexOfMethod((name + "()").toLatin1()) < 0)
            qFatal("RunSplitByMemory: %s is no test function", qPrintable(name));
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        const QString name = QString::fromLatin1(method.name());
        if (method.access() != QMetaMethod::Private || method.methodType() != QMetaMethod::Slot ||
            method.parameterCount() != 0 || fixtures.contains(name) || name.endsWith("_data"))
            continue;
        if (memoryBound.contains(name) == memory) arguments << name;
    }
    return QTest::qExec(&test, arguments);
}
