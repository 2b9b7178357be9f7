#include "cli/Output.h"

#include <gmp.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "cli/Text.h"

namespace morvane::cli {

namespace {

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
    // Keeps only a pointer, so the lines must outlive this object. Escaping comes before the
    // widths are measured, because an escaped line can be longer than its source.
    explicit LeftColumn(const std::vector<std::string>& lines) : lines_(&lines) {
        if (!std::all_of(lines.begin(), lines.end(), IsPlainText)) Escape();
        for (std::size_t i = 0; i < size(); ++i) width_ = std::max(width_, Line(i).size());
    }
    std::size_t size() const { return lines_->size(); }
    std::size_t width() const { return width_; }
    // Escape copies all lines or none, so one emptiness test decides for every index.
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

std::size_t DecimalDigits(std::uint64_t n) {
    std::size_t digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

// The decimal digits of 3^k.
std::size_t PowerOfThreeDigits(std::size_t k) {
    mpz_t power, ten;
    mpz_init(power);
    mpz_init(ten);
    mpz_ui_pow_ui(power, 3, k);
    std::size_t digits = mpz_sizeinbase(power, 10);  // exact or one too many
    mpz_ui_pow_ui(ten, 10, digits - 1);
    if (mpz_cmp(power, ten) < 0) --digits;
    mpz_clear(ten);
    mpz_clear(power);
    return digits;
}

// A working too long to show in full, summed up.
struct WorkingSummary {
    std::uint64_t terms = 0;
    std::uint64_t bytes = 0;  // of its term rows in full, as the default format writes them
    Term first, last;
};

// The summary of the working of `terms`, when its term rows would pass kMostWorkingBytes;
// `headerWidth` is the header row's working line as the default format writes it.
std::optional<WorkingSummary> Summary(const Terms& terms, std::size_t headerWidth) {
    // Nearly every working is settled by the digit count alone: n digits make at most n rows, of
    // powers below n, and 3^k has at most k * log10(3) + 1 decimal digits.
    const std::uint64_t n = terms.Digits().size();
    if (n * (std::max<std::uint64_t>(headerWidth, 4 + n * 4772 / 10000) + 10 + DecimalDigits(n)) <=
        kMostWorkingBytes)
        return std::nullopt;
    WorkingSummary s;
    std::uint64_t powersBytes = 0;  // " + 3^k" and the row's '\n'
    for (const Term term : terms) {
        if (s.terms++ == 0) s.first = term;
        s.last = term;
        powersBytes += 6 + DecimalDigits(term.power);
    }
    if (s.terms == 0) return std::nullopt;
    // Every row pads the working column to its widest line, the first term's (" + 3^k" in
    // decimal) or the header's, and four spaces part it from the powers line. 3^k has at most
    // k * log10(3) + 1 digits, which settles most values without making the power.
    const auto bytes = [&](std::uint64_t widest) {
        return s.terms * (std::max<std::uint64_t>(headerWidth, widest) + 4) + powersBytes;
    };
    if (bytes(4 + s.first.power * 4772 / 10000) <= kMostWorkingBytes) return std::nullopt;
    s.bytes = bytes(3 + PowerOfThreeDigits(s.first.power));
    if (s.bytes <= kMostWorkingBytes) return std::nullopt;
    return s;
}

}  // namespace

bool RecordWriter::WriteLine(std::optional<std::string_view> line) {
    std::string& buffer = out_.Buffer();
    if (line) buffer += *line;
    buffer += '\n';
    return out_.FlushIfFull();
}

bool RecordWriter::Write(const Conversion& c) {
    switch (format_) {
        case Format::Json:
            return WriteJson(c);
        case Format::Digits:
            // The other way round the converted value is the decimal one.
            return WriteLine(fromTernary_ ? c.result : c.digits);
        case Format::Human:
            return WriteHuman(c);
    }
    return true;
}

bool RecordWriter::WriteHuman(const Conversion& c) {
    // An entry refused before any line was written has nothing to show here.
    if (!c.HasLines() && !c.result) return true;
    std::string& buffer = out_.Buffer();
    if (!first_) buffer += '\n';
    first_ = false;
    // One row: the working line, padded to the column's width, then the powers line.
    const auto row = [&](std::string_view working, std::size_t width, std::string_view powers) {
        const std::size_t start = buffer.size();
        buffer += working;
        buffer.append(width - working.size() + 4, ' ');
        AppendPrintable(buffer, powers);
        const std::size_t end = buffer.find_last_not_of(' ');
        buffer.resize(end == std::string::npos || end < start ? start : end + 1);
        buffer += '\n';
        return out_.FlushIfFull();
    };
    if (c.terms) {
        escaped_.clear();
        AppendPrintable(escaped_, c.Header());
        escaped_ += kHeaderTail;
        if (const std::optional<WorkingSummary> summary =
                fullWorking_ ? std::nullopt : Summary(*c.terms, escaped_.size())) {
            // The terms' powers alone: one decimal power may be millions of digits.
            buffer += escaped_;
            buffer += '\n';
            buffer += PowersLine(summary->first);
            buffer += '\n';
            if (summary->terms > 2)
                buffer += " ... " + std::to_string(summary->terms - 2) + " more terms\n";
            if (summary->terms > 1) buffer += PowersLine(summary->last) + '\n';
            buffer += "The working of " + std::to_string(summary->terms) +
                      (summary->terms == 1 ? " term (" : " terms (") +
                      std::to_string(summary->bytes) +
                      " bytes) is shortened; --full-working shows it.\n";
            if (!out_.FlushIfFull()) return false;
        } else {
            WorkingRows rows(c.Header(), *c.terms);
            const std::size_t width = std::max(rows.WorkingWidth(), escaped_.size());
            std::string_view working, powers;
            if (rows.Next(working, powers) && !row(escaped_, width, powers)) return false;
            // The terms' lines are printable ASCII, made here: they need neither escapes nor
            // trimming.
            while (rows.Next(working, powers)) {
                // One row in one piece: the padding first, the two lines over it.
                const std::size_t at = buffer.size();
                buffer.append(width + 4 + powers.size() + 1, ' ');
                std::memcpy(buffer.data() + at, working.data(), working.size());
                std::memcpy(buffer.data() + at + width + 4, powers.data(), powers.size());
                buffer.back() = '\n';
                if (!out_.FlushIfFull()) return false;
            }
        }
    } else {
        const LeftColumn left(c.working);
        for (std::size_t i = 0; i < std::max(left.size(), c.powers.size()); ++i)
            if (!row(i < left.size() ? std::string_view(left.Line(i)) : std::string_view(),
                     left.width(),
                     i < c.powers.size() ? std::string_view(c.powers[i]) : std::string_view()))
                return false;
    }
    if (c.result) {
        buffer += "Result: ";
        buffer += *c.result;
        buffer += '\n';
    }
    return out_.FlushIfFull();
}

bool RecordWriter::WriteJson(const Conversion& c) {
    std::string& buffer = out_.Buffer();
    if (!recordOpen_) {
        buffer += "{\"entry\": ";
        if (c.entryWithheld)
            buffer += "null";
        else
            AppendJsonString(buffer, c.entry);
        buffer += ", ";
    }
    recordOpen_ = false;
    std::optional<WorkingSummary> summary;
    if (c.terms && !fullWorking_) {
        escaped_.clear();
        AppendPrintable(escaped_, c.Header());
        summary = Summary(*c.terms, escaped_.size() + kHeaderTail.size());
    }
    for (const bool powers : {false, true}) {
        buffer += powers ? "\"powers\": [" : "\"working\": [";
        bool firstLine = true;
        const auto line = [&](std::string_view text) {
            if (!firstLine) buffer += ", ";
            firstLine = false;
            AppendJsonString(buffer, text);
            return out_.FlushIfFull();
        };
        if (summary) {
            // The header and the first and last terms.
            if (!line(std::string(c.Header()) + std::string(kHeaderTail))) return false;
            const Term ends[] = {summary->first, summary->last};
            for (std::size_t i = 0; i < (summary->terms > 1 ? 2 : 1); ++i)
                if (!line(powers ? PowersLine(ends[i]) : WorkingLine(ends[i]))) return false;
        } else if (c.terms) {
            // The powers column needs no decimal powers, the costly part of the working.
            WorkingRows rows(c.Header(), *c.terms, !powers);
            for (std::string_view working, power; rows.Next(working, power);)
                if (!line(powers ? power : working)) return false;
        } else {
            for (const std::string& text : powers ? c.powers : c.working)
                if (!line(text)) return false;
        }
        buffer += "], ";
    }
    // Its presence says that the lists are shortened, and to what.
    if (summary) buffer += "\"working_terms\": " + std::to_string(summary->terms) + ", ";
    buffer += "\"result\": ";
    AppendJsonOrNull(buffer, c.result);
    buffer += ", \"digits\": ";
    AppendJsonOrNull(buffer, c.digits);
    buffer += ", \"error\": ";
    AppendJsonOrNull(buffer, c.error);
    buffer += "}\n";
    return out_.FlushIfFull();
}

namespace {

// A row's role as JSON names it.
std::string_view RoleName(ExplainRole role) {
    switch (role) {
        case ExplainRole::Operand:
            return "operand";
        case ExplainRole::Carry:
            return "carry";
        case ExplainRole::Partial:
            return "partial";
        case ExplainRole::Rule:
            return "rule";
        case ExplainRole::Result:
            return "result";
        case ExplainRole::Note:
            break;
    }
    return "note";
}

}  // namespace

void RecordWriter::BeginCalculation(std::string_view entry, bool explain) {
    anySteps_ = false;
    values_.clear();
    explain_ = explain;
    explainer_.reset();
    lines_.clear();
    columns_ = StepColumns();
    if (format_ != Format::Json) return;
    std::string& buffer = out_.Buffer();
    buffer += "{\"entry\": ";
    AppendJsonString(buffer, entry);
    buffer += ", \"operations\": [";
}

bool RecordWriter::WriteStep(const Step& step, const DigitSet& set) {
    if (explain_ && !explainer_) explainer_.emplace(set);
    if (format_ == Format::Human) {
        lines_.push_back({CellsOf(step, set), explain_ ? std::optional<Step>(step) : std::nullopt});
        columns_.Add(lines_.back().cells);
        anySteps_ = true;
        return true;
    }
    if (format_ != Format::Json) return true;
    std::string& buffer = out_.Buffer();
    const auto append = [&buffer](const auto&... parts) { (buffer.append(parts), ...); };
    if (anySteps_) buffer += ", ";
    append("{\"operator\": \"", Symbol(step.operation), "\", \"operands\": [");
    for (std::size_t i = 0; i < step.operands.size(); ++i)
        append(i ? ", \"" : "\"", step.operands[i].Decimal(), "\"");
    append("], \"result\": \"", step.result.Decimal(), "\"");
    if (explainer_) {
        const std::vector<ExplainRow> rows = explainer_->Rows(step);
        buffer += ", \"explain\": [";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const ExplainRow& row = rows[i];
            append(i == 0 ? "" : ", ", "{\"role\": \"", RoleName(row.role), "\", \"mark\": ");
            AppendJsonString(buffer, row.mark);
            buffer += ", \"digits\": ";
            AppendJsonString(buffer, row.digits);
            append(", \"decimal\": \"", row.decimal, "\", \"note\": ");
            AppendJsonString(buffer, row.note);
            buffer += '}';
        }
        buffer += ']';
    }
    buffer += '}';
    anySteps_ = true;
    return out_.FlushIfFull();
}

bool RecordWriter::WriteValue(const Ternary& value, const DigitSet& set) {
    if (format_ == Format::Json) {
        values_ += values_.empty() ? "\"" : ", \"";
        values_ += value.Decimal();
        values_ += '"';
        return true;
    }
    if (format_ != Format::Human) return true;
    lines_.push_back({ValueCells(value, set), std::nullopt});
    columns_.Add(lines_.back().cells);
    anySteps_ = true;
    return true;
}

bool RecordWriter::EndCalculation(const std::optional<Ternary>& value) {
    std::string& buffer = out_.Buffer();
    if (format_ == Format::Human && !lines_.empty()) {
        if (!first_) buffer += '\n';
        first_ = true;  // the conversion follows the operations without a blank line
        for (StepLine& line : lines_) {
            columns_.AppendLine(buffer, line.cells);
            if (line.step) {
                for (const std::string& text : ExplainLines(explainer_->Rows(*line.step)))
                    buffer.append("    ").append(text).append("\n");
                buffer += '\n';
                line.step.reset();
            }
            if (!out_.FlushIfFull()) return false;
        }
        lines_.clear();
    }
    if (format_ == Format::Human && !value && anySteps_) first_ = false;
    if (format_ != Format::Json) return true;
    buffer += ']';
    const std::string decimal = value ? value->Decimal() : std::string();
    // An entry of several expressions lists each one's value, the last the entry's.
    if (!values_.empty()) {
        buffer += ", \"values\": [";
        buffer += values_;
        if (value) buffer += ", \"" + decimal + '"';
        buffer += ']';
        values_.clear();
    }
    buffer += ", \"value\": ";
    if (value) {
        buffer += '"';
        buffer += decimal;
        buffer += '"';
    } else {
        buffer += "null";
    }
    buffer += ", ";
    recordOpen_ = true;
    return true;
}

std::string FailureLine(const Conversion& c) {
    std::string line = "morvane-solve: ";
    const std::string shortened = Shortened(c.entry);
    if (!c.errorQuotesEntry) {
        if (c.quoteEntry) line += '\'';
        AppendPrintable(line, shortened);
        line += c.quoteEntry ? "': " : ": ";
    }
    // A long entry, up to megabytes with --any-size, is quoted by its start.
    std::string error = c.error.value_or(std::string());
    if (c.errorQuotesEntry && shortened.size() < c.entry.size()) {
        const std::size_t at = error.find("'" + c.entry + "'");
        if (at != std::string::npos) error.replace(at + 1, c.entry.size(), shortened);
    }
    AppendPrintable(line, error);
    if (c.beyondLargest)
        line +=
            " The largest magnitude converted is " + std::to_string(kLargestWindowMagnitude) + '.';
    line += '\n';
    return line;
}

// Returns 0 or the errno that stopped it. A write may take only part, say 4 of 10 bytes, and the
// loop goes on with the other 6.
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
    if (fd_ < 0) {
        if (buffer_.size() <= most_) return true;
        error_ = EFBIG;
        return false;
    }
    error_ = WriteAll(fd_, buffer_);
    if (error_ != 0) return false;
    buffer_.clear();
    ++flushes_;
    return true;
}

}  // namespace morvane::cli
