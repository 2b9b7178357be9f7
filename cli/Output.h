#pragma once

#include <cstddef>
#include <cstdint>
#include <morvane/morvane.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Conversion.h"
#include "cli/StepLine.h"

namespace morvane::cli {

enum class Format { Human, Json, Digits };

// Past this many bytes of term rows, as the default format writes them, a value's working is
// summed up unless every term is asked for: the count and the first and last terms. Nothing the
// window converts comes near it; 10^4816479 would pass it some ten million times over.
inline constexpr std::uint64_t kMostWorkingBytes = 4'000'000;

// Writes all of `text` to `fd`, waiting whenever a non-blocking descriptor is full; 0, or the
// error number of the write that failed.
int WriteAll(int fd, std::string_view text);

// Standard output, buffered in bounded memory, every write checked; or a text kept whole in
// memory, for a caller that takes the records as text (the npm package).
class Sink {
public:
    explicit Sink(int fd) : fd_(fd) {}
    // A sink that keeps everything written in Buffer(); once that passes `most` bytes it fails
    // as a full disk would (EFBIG), and the writer stops.
    static Sink InMemory(std::size_t most) {
        Sink sink(-1);
        sink.most_ = most;
        return sink;
    }
    std::string& Buffer() { return buffer_; }
    // Writes the buffer out once it has grown past a block; false on a write error.
    bool FlushIfFull() { return buffer_.size() < kBlock || Flush(); }
    bool Flush();
    int ErrorNumber() const { return error_; }
    // How many times the buffer has been written out.
    std::uint64_t Flushes() const { return flushes_; }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    int fd_;  // -1 for a sink in memory
    std::size_t most_ = 0;
    std::string buffer_;
    int error_ = 0;
    std::uint64_t flushes_ = 0;
};

// The one writer of records, in each format: the human one (the two lists side by side and
// the result), JSON Lines and the digits alone, for every mode. A value's terms are written as
// they are made, and the sink flushed as it fills. Each call is false once a write has failed.
class RecordWriter {
public:
    RecordWriter(Sink& out, Format format, bool fromTernary)
        : out_(out), format_(format), fromTernary_(fromTernary) {}

    // Every term of every working, however long (--full-working), rather than a summary past
    // kMostWorkingBytes.
    void WriteFullWorking(bool full) { fullWorking_ = full; }

    bool Write(const Conversion& c);
    // The digits form's line: `line` and a newline, or the newline alone.
    bool WriteLine(std::optional<std::string_view> line);

    // A calculation comes before its conversion: in the human format its operations, each on
    // a line, in JSON the record's "operations" and "value", after which Write goes on with
    // the record's lists. With `explain`, each step's column working too: under its line, or
    // as its "explain" rows.
    void BeginCalculation(std::string_view entry, bool explain = false);
    // JSON writes each step as it comes. The human format keeps the lines of an entry until its
    // end, to lay them out in columns: the cells of each line, of at most a few hundred bytes,
    // for at most kMaxCalcOperations steps, and with --explain each step itself, whose values
    // add up to at most kMaxCalcWorkBits bits; its working is made as it is written.
    bool WriteStep(const Step& step, const DigitSet& set);
    // The value of an expression that ';' ends, before the entry's last: in the human format
    // an "ans = " line among the operations, in JSON one of the record's "values".
    bool WriteValue(const Ternary& value, const DigitSet& set);
    bool EndCalculation(const std::optional<Ternary>& value);

    // Whether no human record has been written yet, which a blank line would part from the
    // next.
    bool first() const { return first_; }
    // Back to the state before an entry whose output is taken back: between records, with
    // `first` as first() was then.
    void TakeBack(bool first) {
        first_ = first;
        recordOpen_ = false;
        anySteps_ = false;
        values_.clear();
        lines_.clear();
    }

private:
    bool WriteHuman(const Conversion& c);
    bool WriteJson(const Conversion& c);

    Sink& out_;
    Format format_;
    bool fromTernary_;  // the digits form shows the decimal value
    bool fullWorking_ = false;
    bool first_ = true;
    bool recordOpen_ = false;  // a calculation's JSON record goes on from its lists
    bool anySteps_ = false;
    std::string values_;  // JSON: the values of the expressions before the last, quoted
    bool explain_ = false;
    std::optional<Explainer> explainer_;
    // The human format's lines of the calculation so far, each with its step where it is
    // explained, and their columns.
    struct StepLine {
        StepCells cells;
        std::optional<Step> step;
    };
    std::vector<StepLine> lines_;
    StepColumns columns_;
    // The header row, escaped, reused from record to record.
    std::string escaped_;
};

// The line standard error shows for a failed conversion, terminal-safe.
std::string FailureLine(const Conversion& c);

}  // namespace morvane::cli
