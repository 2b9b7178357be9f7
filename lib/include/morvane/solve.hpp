#pragma once

/// @file
/// morvane::Solve: the window's SOLVE command on an entry, exactly as the window does it, with
/// what morvane-solve --json shows of it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morvane/error.hpp"
#include "morvane/export.h"
#include "morvane/ternary.hpp"

namespace morvane {
inline namespace v1 {

/// One SOLVE command: the fields of morvane-solve --json's record for the entry.
struct SolveRecord {
    std::string entry;  ///< as given
    ///@{
    /// The two lists, the working (powers in decimal) and the powers (3^k), each line as the
    /// window shows it, the header first.
    std::vector<std::string> working;
    std::vector<std::string> powers;
    ///@}
    /// The result field's 40 digits ("???" for zero); none when the entry is refused.
    std::optional<std::string> result;
    /// The result's digits without leading zeros, in the set asked for.
    std::optional<std::string> digits;
    /// The error report's text ("'12a' is not a valid integer value."); empty when there is
    /// none.
    std::string error;
    /// What refused the entry: ErrorCode::NotANumber before any line, or
    /// ErrorCode::BeyondWindow after the header lines.
    std::optional<ErrorCode> code;

    /// Whether the entry was refused.
    bool Failed() const noexcept { return code.has_value(); }
};

/// The window's SOLVE on `entry`: its reading (decimal, or $/0x hexadecimal as a 64-bit
/// pattern), the conversion by the window's own power arithmetic, its lines and 40-digit
/// result, and its refusals; an empty entry does nothing. No refusal of the entry throws: it is
/// the record's `error` (a digit set that is no set throws ErrorCode::InvalidDigit). Nothing
/// limits the entry's length here.
///
/// The window's engine keeps its state in variables of its own and writes to one window at a
/// time, so calls of Solve from several threads take turns, one conversion at a time, behind
/// a lock. Every other function of the library runs in parallel.
MORVANE_API SolveRecord Solve(std::string_view entry, const DigitSet& set = {});

/// The same into `record`, in place of what it held: its lists keep the room they had, so that
/// a batch of entries solved into one record allocates no more than the window's engine does.
MORVANE_API void Solve(std::string_view entry, SolveRecord& record, const DigitSet& set = {});

}  // namespace v1
}  // namespace morvane
