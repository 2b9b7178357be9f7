#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cli/Conversion.h"

namespace morvane::cli {

enum class Format { Human, Json, Digits };

// Appends what standard output shows of a conversion. `first` tells the human format whether
// a blank line must part it from the one before.
void AppendHuman(std::string& out, const Conversion& c, bool& first);
void AppendJson(std::string& out, const Conversion& c);
// `line` and a newline, or the newline alone.
void AppendLine(std::string& out, const std::optional<std::string>& line);

// What AppendHuman and AppendJson show of ConvertFromTernary's conversion of `entry`, which
// reads as `number`, written straight from its digits.
void AppendHumanFromTernary(std::string& out, std::string_view entry, const TernaryNumber& number,
                            bool& first);
void AppendJsonFromTernary(std::string& out, std::string_view entry, const TernaryNumber& number,
                           const DigitSet& set);
// `value` in decimal and a newline.
void AppendDecimalLine(std::string& out, std::int64_t value);

// The line standard error shows for a failed conversion, terminal-safe.
std::string FailureLine(const Conversion& c);

// Writes all of `text` to `fd`, waiting whenever a non-blocking descriptor is full; 0, or the
// error number of the write that failed.
int WriteAll(int fd, std::string_view text);

// Standard output, buffered in bounded memory, every write checked.
class Sink {
public:
    explicit Sink(int fd) : fd_(fd) {}
    std::string& Buffer() { return buffer_; }
    // Writes the buffer out once it has grown past a block; false on a write error.
    bool FlushIfFull() { return buffer_.size() < kBlock || Flush(); }
    bool Flush();
    int ErrorNumber() const { return error_; }
    // How many times the buffer has been written out.
    std::uint64_t Flushes() const { return flushes_; }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    int fd_;
    std::string buffer_;
    int error_ = 0;
    std::uint64_t flushes_ = 0;
};

}  // namespace morvane::cli
