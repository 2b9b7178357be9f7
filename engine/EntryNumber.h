#pragma once

#include <cstdint>
#include <string_view>

namespace morvane {

// The entry text as a signed 64-bit number, decimal or hexadecimal ("$1F", "0x1F"), or
// EConvertError. Only leading spaces are allowed; nothing may follow the digits.
std::int64_t ParseEntryNumber(std::string_view text);

}  // namespace morvane
