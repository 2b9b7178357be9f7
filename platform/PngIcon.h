#pragma once

#include <QIcon>
#include <QString>
#include <initializer_list>

namespace morvane::platform {

// An icon drawn for several square sizes, one PNG each (`pattern` with %1 for the size), each
// read the first time a size close to it is asked for, as the PNG it is: left to guess the
// format, QImageReader would load every installed image plugin to ask each. Off screen and on
// Wayland a window never asks for its icon's pictures; X11 asks for each size once, when the window
// is shown.
QIcon PngIcon(const QString& pattern, std::initializer_list<int> sizes);

}  // namespace morvane::platform
