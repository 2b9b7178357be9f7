#pragma once

struct _XDisplay;

// A key press or a mouse click made by the X server's test extension, on a connection of its
// own: the server delivers it to whichever window has the focus or lies under the pointer, as
// it delivers a person's. Each call returns once the server has dealt it out.
class FakeInput {
public:
    FakeInput();  // on the X server in DISPLAY
    ~FakeInput();
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    // Whether the server was reached and has the extension.
    bool usable() const { return usable_; }
    void pressEnter();
    void click(int x, int y);  // the left button, at a point of the screen

private:
    _XDisplay* display_;
    bool usable_ = false;
};
