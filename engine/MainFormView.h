#pragma once

#include <string>
#include <string_view>

namespace morvane {

// What the engine sees of the main window: the entry field, the working and powers lists and
// the result field. The window provides it; so do the tests and the command-line tool.
class MainFormView {
public:
    virtual ~MainFormView() = default;

    // Edit1: the whole entry text, exactly as typed.
    virtual std::string EntryText() const = 0;
    // Memo1 and Memo2: the line becomes the list's last line, scrolled into view. The text is
    // the engine's only during the call: a view keeps a copy.
    virtual void AppendWorkingLine(std::string_view line) = 0;
    virtual void AppendPowersLine(std::string_view line) = 0;
    // Edit2: replaces the whole result text.
    virtual void SetResultText(std::string_view text) = 0;
};

// The engine's window: the main window ::Form1 (ui/Unit1.h), both set in ui/StartUp.cpp, or
// a window held in memory (MemoryForm, the page's) while one is in use.
extern MainFormView* Form1;

}  // namespace morvane
