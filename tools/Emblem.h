#pragma once

// The application's emblem, the one drawing behind every icon: a circle outlined in black,
// parted by an S-shaped curve into a bright yellow part (left) and a dark green part (right).
// Sizes are in units of the 32-pixel icon.

#include <cmath>

namespace morvane::tools::emblem {

inline constexpr double kDesignSize = 32.0;
inline constexpr double kRadius = 15.4;   // of the whole disc, outline included
inline constexpr double kOutline = 1.6;   // width of the black outline
inline constexpr double kCurveSwing = 6;  // how far the curve swings either way

// Where the curve crosses the row `dy` units below the centre, as units right of the centre.
inline double CurveOffset(double dy) {
    return kCurveSwing * std::sin(dy / kRadius * 3.14159265358979);
}

}  // namespace morvane::tools::emblem
