#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvane::cli {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 if there is none; its
// code point goes to `code`.
std::size_t Utf8SequenceLength(std::string_view s, std::uint32_t& code);

// Whether `text` is printable ASCII alone, which both forms below copy unchanged.
bool IsPlainText(std::string_view text);

// `text` for a terminal: control characters (C0, DEL, C1), the bidirectional controls and
// bytes that are not UTF-8 are shown escaped ("\r", "\x1b", "\u0085", "\u202e"), so that an
// entry can neither drive the terminal nor reorder the line it stands in.
void AppendPrintable(std::string& out, std::string_view text);

// `text` as a message quotes it: its first 64 bytes, cut where a character starts, and "..."
// after a text that goes on.
std::string Shortened(std::string_view text);

// A JSON string literal for any bytes: valid UTF-8 passes through, each byte that is not part
// of a valid sequence becomes U+FFFD, and control characters are escaped, as are U+0085,
// U+2028 and U+2029, on which some JSON Lines readers split.
void AppendJsonString(std::string& out, std::string_view bytes);

}  // namespace morvane::cli
