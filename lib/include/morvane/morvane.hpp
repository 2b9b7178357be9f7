#pragma once

/// @file
/// Morvane as a library: exact balanced ternary at any size, the working of a conversion and
/// of a calculation as data, fixed-width words, ternary logic, and the window's own SOLVE.
/// Everything is in namespace morvane (inline namespace v1). See docs/library.md.

#include "morvane/calculate.hpp"
#include "morvane/error.hpp"
#include "morvane/explain.hpp"
#include "morvane/logic.hpp"
#include "morvane/solve.hpp"
#include "morvane/ternary.hpp"
#include "morvane/version.hpp"
#include "morvane/word.hpp"
#include "morvane/working.hpp"
