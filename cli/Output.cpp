#include "cli/Output.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "cli/Text.h"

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

// A line of the lists as a terminal shows it. Only the header lines hold the entry, and most
// lines need no escape at all: those are used as they stand.
class PrintableLine {
public:
    explicit PrintableLine(const std::string& line) : line_(&line), plain_(IsPlainText(line)) {
        if (!plain_) AppendPrintable(escaped_, line);
    }
    const std::string& text() const { return plain_ ? *line_ : escaped_; }

private:
    const std::string* line_;
    bool plain_;
    std::string escaped_;
};

}  // namespace

void AppendHuman(std::string& out, const Conversion& c, bool& first) {
    // An entry refused before any line was written has nothing to show here.
    if (c.working.empty() && c.powers.empty() && !c.result) return;
    if (!first) out += '\n';
    first = false;
    std::vector<PrintableLine> left;
    left.reserve(c.working.size());
    std::size_t width = 0;
    for (const std::string& line : c.working) {
        left.emplace_back(line);
        width = std::max(width, left.back().text().size());
    }
    const std::size_t rows = std::max(c.working.size(), c.powers.size());
    for (std::size_t i = 0; i < rows; ++i) {
        const std::size_t start = out.size();
        if (i < left.size()) out += left[i].text();
        out.append(width - (i < left.size() ? left[i].text().size() : 0) + 4, ' ');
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

void AppendDigits(std::string& out, const Conversion& c) {
    if (c.digits) out += *c.digits;
    out += '\n';
}

std::string FailureLine(const Conversion& c) {
    std::string line = "morvane-solve: ";
    if (!c.errorQuotesEntry) {
        AppendPrintable(line, c.entry);
        line += ": ";
    }
    AppendPrintable(line, c.error.value_or(std::string()));
    line += '\n';
    return line;
}

bool Sink::Flush() {
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t wrote = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    buffer_.clear();
    return true;
}

}  // namespace morvane::cli
