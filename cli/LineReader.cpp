#include "cli/LineReader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace morvane::cli {

LineReader LineReader::FromDescriptor(int fd, std::size_t maxLength) {
    return LineReader(
        [fd](char* buffer, std::size_t size) -> ssize_t {
            for (;;) {
                const ssize_t got = ::read(fd, buffer, size);
                if (got >= 0) return got;
                if (errno == EINTR) continue;
                if (errno != EAGAIN && errno != EWOULDBLOCK) return got;
                // A descriptor left non-blocking by whoever opened it: wait until it has more.
                pollfd readable{fd, POLLIN, 0};
                while (::poll(&readable, 1, -1) < 0)
                    if (errno != EINTR) return -1;
            }
        },
        maxLength);
}

bool LineReader::Fill() {
    begin_ = 0;
    end_ = 0;
    if (atEnd_) return false;
    const ssize_t got = source_(buffer_, sizeof buffer_);
    if (got < 0) {
        error_ = errno;
        atEnd_ = true;
        return false;
    }
    if (got == 0) {
        atEnd_ = true;
        return false;
    }
    end_ = static_cast<std::size_t>(got);
    return true;
}

LineReader::Status LineReader::Next(std::string& line) {
    line.clear();
    if (error_ != 0) return Status::Error;
    bool tooLong = false;
    bool any = false;  // a line has begun, even an empty one ended by '\n'
    for (;;) {
        if (begin_ == end_ && !Fill()) {
            if (error_ != 0) return Status::Error;
            if (!any) return Status::End;
            break;  // the last line, without a '\n'
        }
        any = true;
        const char* start = buffer_ + begin_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - begin_));
        const std::size_t count =
            newline ? static_cast<std::size_t>(newline - start) : end_ - begin_;
        // One byte beyond the limit is kept, for the '\r' a "\r\n" ending may put there.
        if (!tooLong) {
            if (line.size() + count <= maxLength_ + 1)
                line.append(start, count);
            else
                tooLong = true;
        }
        begin_ += count;
        if (newline) {
            ++begin_;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            break;
        }
    }
    ++lineNumber_;
    if (tooLong || line.size() > maxLength_) {
        line.clear();
        return Status::TooLong;
    }
    return Status::Line;
}

}  // namespace morvane::cli
