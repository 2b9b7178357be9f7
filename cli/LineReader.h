#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

namespace morvane::cli {

// The longest entry taken; a longer one is refused without ever being held whole.
inline constexpr std::size_t kMaxEntryLength = 4096;
// The longest taken with --any-size or --calc.
inline constexpr std::size_t kAnySizeMaxLength = 4'000'000;
// The longest taken with --from-ternary --any-size, and the widest --width: beyond the digits of
// every value --any-size and --calc write, which stay below 2^16000000 (10,094,877 digits).
inline constexpr std::size_t kAnySizeTernaryMaxLength = 10'100'000;

// Reads entries, one a line, in bounded memory. A line ends in "\n" or "\r\n"; a lone '\r'
// before the end of input is content.
class LineReader {
public:
    // Fills a buffer and returns the bytes read, 0 at the end of input, or -1 with errno set.
    using Source = std::function<ssize_t(char* buffer, std::size_t size)>;

    explicit LineReader(Source source, std::size_t maxLength = kMaxEntryLength)
        : source_(std::move(source)), maxLength_(maxLength) {}
    static LineReader FromDescriptor(int fd, std::size_t maxLength = kMaxEntryLength);

    enum class Status { Line, TooLong, End, Error };
    // The next line into `line` (Line); a line longer than the longest taken is skipped
    // (TooLong); Error leaves errno in ErrorNumber().
    Status Next(std::string& line);

    std::size_t LineNumber() const { return lineNumber_; }
    int ErrorNumber() const { return error_; }

private:
    bool Fill();

    Source source_;
    std::size_t maxLength_;
    char buffer_[1 << 16];
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool atEnd_ = false;
    std::size_t lineNumber_ = 0;
    int error_ = 0;
};

}  // namespace morvane::cli
