#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "Application.h"
#include "Unit1.h"

// The start-up sequence of the program, short of running its loop.
inline void StartUpAsTheProgramDoes() {
    Application->SetHelpFile(QStringLiteral("Morvane.hlp"));
    Application->SetTitle(QStringLiteral("Morvane"));
    Application->CreateForm(Form1);
}

// What the default error report showed.
struct ReportSeen {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool applicationModal = false;
};

// Runs `action`, answering the modal box it opens with OK. Polls for the box with a short
// timer, since the box runs its own loop inside `action`.
inline ReportSeen AnswerReport(const std::function<void()>& action) {
    ReportSeen seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll.stop();
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.applicationModal = box->windowModality() == Qt::ApplicationModal;
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
    });
    poll.start();
    action();
    return seen;
}
