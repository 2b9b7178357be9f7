#include "cli/Output.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "cli/Text.h"
#include "engine/morvaneunit.h"

namespace morvane::cli {

namespace {

void AppendJsonList(std::string& out, const std::vector<std::string>& lines) {
    out += '[';
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += ", ";
        AppendJsonString(out, lines[i]);
    }
    out += ']';
}

void AppendJsonOrNull(std::string& out, const std::optional<std::string>& text) {
    if (text)
        AppendJsonString(out, *text);
    else
        out += "null";
}

// The left column as a terminal shows it: the working lines themselves where none needs an
// escape, which only a header holding the entry can, or else their escaped copies.
class LeftColumn {
public:
    explicit LeftColumn(const std::vector<std::string>& lines) : lines_(&lines) {
        if (!std::all_of(lines.begin(), lines.end(), IsPlainText)) Escape();
        for (std::size_t i = 0; i < size(); ++i) width_ = std::max(width_, Line(i).size());
    }
    std::size_t size() const { return lines_->size(); }
    std::size_t width() const { return width_; }
    const std::string& Line(std::size_t i) const {
        return escaped_.empty() ? (*lines_)[i] : escaped_[i];
    }

private:
    void Escape() {
        escaped_.resize(lines_->size());
        for (std::size_t i = 0; i < lines_->size(); ++i) AppendPrintable(escaped_[i], (*lines_)[i]);
    }

    const std::vector<std::string>* lines_;
    std::vector<std::string> escaped_;  // empty while the lines need no escape
    std::size_t width_ = 0;
};

}  // namespace

void AppendHuman(std::string& out, const Conversion& c, bool& first) {
    // An entry refused before any line was written has nothing to show here.
    if (c.working.empty() && c.powers.empty() && !c.result) return;
    if (!first) out += '\n';
    first = false;
    const LeftColumn left(c.working);
    const std::size_t rows = std::max(left.size(), c.powers.size());
    for (std::size_t i = 0; i < rows; ++i) {
        const std::size_t start = out.size();
        const std::size_t used = i < left.size() ? left.Line(i).size() : 0;
        if (i < left.size()) out += left.Line(i);
        out.append(left.width() - used + 4, ' ');
        if (i < c.powers.size()) AppendPrintable(out, c.powers[i]);
        const std::size_t end = out.find_last_not_of(' ');
        out.resize(end == std::string::npos || end < start ? start : end + 1);
        out += '\n';
    }
    if (c.result) {
        out += "Result: ";
        out += *c.result;
        out += '\n';
    }
}

void AppendJson(std::string& out, const Conversion& c) {
    out += "{\"entry\": ";
    if (c.entryWithheld)
        out += "null";
    else
        AppendJsonString(out, c.entry);
    out += ", \"working\": ";
    AppendJsonList(out, c.working);
    out += ", \"powers\": ";
    AppendJsonList(out, c.powers);
    out += ", \"result\": ";
    AppendJsonOrNull(out, c.result);
    out += ", \"digits\": ";
    AppendJsonOrNull(out, c.digits);
    out += ", \"error\": ";
    AppendJsonOrNull(out, c.error);
    out += "}\n";
}

void AppendLine(std::string& out, const std::optional<std::string>& line) {
    if (line) out += *line;
    out += '\n';
}

std::string FailureLine(const Conversion& c) {
    std::string line = "morvane-solve: ";
    if (!c.errorQuotesEntry) {
        AppendPrintable(line, c.entry);
        line += ": ";
    }
    AppendPrintable(line, c.error.value_or(std::string()));
    if (c.beyondLargest)
        line += " The largest magnitude converted is " + std::to_string(kLargestMagnitude) + '.';
    line += '\n';
    return line;
}

int WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote >= 0) {
            text.remove_prefix(static_cast<std::size_t>(wrote));
            continue;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
        // A descriptor left non-blocking by whoever opened it: wait until it takes more.
        pollfd writable{fd, POLLOUT, 0};
        while (::poll(&writable, 1, -1) < 0)
            if (errno != EINTR) return errno;
    }
    return 0;
}

bool Sink::Flush() {
    error_ = WriteAll(fd_, buffer_);
    if (error_ != 0) return false;
    buffer_.clear();
    return true;
}

}  // namespace morvane::cli
