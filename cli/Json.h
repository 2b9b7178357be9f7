#pragma once

#include <string>
#include <string_view>

namespace morvane::cli {

// A JSON string literal for any bytes: valid UTF-8 passes through, each byte that is not part
// of a valid sequence becomes U+FFFD, and control characters are escaped.
std::string JsonString(std::string_view bytes);

}  // namespace morvane::cli
