#pragma once

#include <QMainWindow>
#include <QStringList>

#include "engine/MainFormView.h"
#include "ui_Unit1.h"

// The main window: the entry field, SOLVE, the working and powers lists, the result field and
// the Help menu. It is the engine's view of the main window.
class TForm1 : public QMainWindow, public morvane::MainFormView, private Ui::TForm1 {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The SOLVE command: nothing for an empty entry; otherwise empties the output and
    // converts. What the conversion raises goes to the default error report.
    void SolveButtonClick(QObject* Sender);
    // Help menu: Help File shows the help contents, About opens a new About window, and Web
    // Site opens the home page.
    void HelpFile1Click(QObject* Sender);
    void About2Click(QObject* Sender);
    void WebSite1Click(QObject* Sender);

    // The engine's view.
    std::string EntryText() const override;
    void AppendWorkingLine(std::string_view line) override;
    void AppendPowersLine(std::string_view line) override;
    void SetResultText(std::string_view text) override;

    // The controls, as the window description names them.
    using Ui::TForm1::About1;
    using Ui::TForm1::About2;
    using Ui::TForm1::Edit1;
    using Ui::TForm1::Edit2;
    using Ui::TForm1::HelpFile1;
    using Ui::TForm1::Label1;
    using Ui::TForm1::Label2;
    using Ui::TForm1::MainMenu1;
    using Ui::TForm1::Memo1;
    using Ui::TForm1::Memo2;
    using Ui::TForm1::SolveButton;
    using Ui::TForm1::WebSite1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool placed_ = false;    // kept inside the screen at the first show
    QWidget* resultNotice_;  // tells a screen reader each result as it is shown
    bool resultToTell_ = false;
    // While a LineBatch lives, the lines the engine writes are collected. When it ends, after
    // an error too, each list shows them in one go, as a list lays out each piece of text it is
    // given: a list emptied in the batch gets them as its whole text, another appends them.
    class LineBatch {
    public:
        explicit LineBatch(TForm1* form);
        ~LineBatch();
        LineBatch(const LineBatch&) = delete;
        LineBatch& operator=(const LineBatch&) = delete;
        void Empty(QPlainTextEdit* list);  // Memo1 or Memo2

    private:
        TForm1* form_;
        bool emptyWorking_ = false;
        bool emptyPowers_ = false;
    };
    LineBatch* batch_ = nullptr;
    QString workingLines_;  // each line ended by '\n'
    QString powersLines_;

    void ApplyDesignedFonts();
    void TellResult();  // shows the notice of a result set since, if there is one
    void ShowLines(QPlainTextEdit* list, QString& lines, bool replace);
    template <class Sender, class Signal>
    void ConnectHandler(Sender* sender, Signal signal, void (TForm1::*handler)(QObject*));
};

// The main window, from its creation on; ui/StartUp.cpp also sets the engine's morvane::Form1
// (engine/MainFormView.h) to it.
extern TForm1* Form1;
