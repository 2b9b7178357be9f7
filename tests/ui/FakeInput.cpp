/*
 * Sends made-up key presses and clicks through XTEST on a private display connection, which the
 * constructor opens and tests; the two senders do not test it again, so usable() has to be true
 * first.
 */
#include "tests/ui/FakeInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

FakeInput::FakeInput() : display_(XOpenDisplay(nullptr)) {
    int event = 0, error = 0, major = 0, minor = 0;
    usable_ = display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
}

FakeInput::~FakeInput() {
    if (display_) XCloseDisplay(display_);
}

void FakeInput::pressEnter() {
    const KeyCode enter = XKeysymToKeycode(display_, XK_Return);
    XTestFakeKeyEvent(display_, enter, True, CurrentTime);
    XTestFakeKeyEvent(display_, enter, False, CurrentTime);
    // XSync waits until the server has processed both events; False leaves queued events in place.
    XSync(display_, False);
}

void FakeInput::click(int x, int y) {
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XSync(display_, False);
}
