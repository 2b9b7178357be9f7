// morvane-solve: the conversion engine for scripts and batch work. Each entry runs one
// conversion exactly as the window's SOLVE command does.

#include <fcntl.h>
#include <gmp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Calc.h"
#include "cli/Conversion.h"
#include "cli/LineReader.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Text.h"

namespace {

using namespace morvane;
using namespace morvane::cli;

enum ExitStatus { kSuccess = 0, kSomeFailed = 1, kTrouble = 2 };

// A failed write here leaves nowhere to say so.
void WriteError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

std::string SystemError(const char* what, int error) {
    return std::string("morvane-solve: ") + what + ": " + std::strerror(error) + "\n";
}

// An entry whose conversion threw something other than the library's own errors.
Conversion Failed(std::string entry, std::string error) {
    Conversion c;
    c.entry = std::move(entry);
    c.error = std::move(error);
    return c;
}

class Batch {
public:
    explicit Batch(const Options& options)
        : options_(options), writer_(out_, options.format, options.fromTernary) {
        show_.format = options.format;
        show_.set = options.symbols;
        show_.width = options.width;
        show_.fromTernary = options.fromTernary;
        show_.explain = options.explain;
        if (options.previous) ans_ = *options.previous;
    }

    // Converts one entry and shows it; false once standard output has failed. The entry's
    // text may be taken, leaving `entry` empty.
    bool Run(std::string& entry) {
        if (options_.calc || options_.anySize) {
            start_ = {out_.Buffer().size(), out_.Flushes(), writer_.first()};
            std::optional<bool> shown;
            try {
                shown = RunAnySize(entry);
            } catch (const std::bad_alloc&) {
                // The entry's output so far is taken back and its failure shown in its place,
                // unless some of it has been written: that output cannot be mended.
                if (out_.Flushes() != start_.flushes) return outOfMemory_ = true, false;
                out_.Buffer().resize(start_.buffered);
                writer_.TakeBack(start_.first);
                return Show(Failed(std::move(entry), "out of memory"));
            }
            if (shown) return *shown;
        }
        if (const std::optional<bool> shown = RunDirect(entry)) return *shown;
        Conversion c;
        try {
            const DigitSet& set = options_.symbols;
            if (options_.fromTernary)
                c = ConvertFromTernary(entry, set);
            else if (options_.format == Format::Digits)
                c = ConvertDigitsOnly(entry, set);
            else
                c = Convert(entry, set);
        } catch (const std::exception& e) {
            c = Failed(std::move(entry), e.what());
        } catch (...) {
            c = Failed(std::move(entry), "unknown error");
        }
        ApplyWidth(c, options_.width, options_.symbols);
        return Show(c);
    }

    void WriteFullWorking(bool full) { writer_.WriteFullWorking(full); }

    bool RunTooLong(std::size_t number) { return Show(TooLong(number, options_.MaxEntryLength())); }

    bool anyFailed() const { return anyFailed_; }
    // Whether the batch ended on an allocation that failed within an entry, part of whose
    // output had been written.
    bool outOfMemory() const { return outOfMemory_; }
    Sink& out() { return out_; }

    // Writes the output of the entries done before the one at work, as far as it is not
    // written yet. Allocates nothing.
    void WriteEntriesDone() {
        if (out_.Flushes() == start_.flushes)
            WriteAll(STDOUT_FILENO, std::string_view(out_.Buffer()).substr(0, start_.buffered));
    }

private:
    // The ways of --calc and --any-size, streamed as they go: whether the output still
    // works, or nothing for an entry that the window's conversion gives as it stands.
    std::optional<bool> RunAnySize(const std::string& entry) {
        std::optional<std::string> failure;
        bool ok = true;
        bool quotesEntry = true;
        if (options_.calc) {
            ok = WriteCalculation(writer_, show_, entry, failure, ans_);
            quotesEntry = failure && failure->starts_with("'");
        } else {
            const DigitSet& set = options_.symbols;
            std::optional<Ternary> value;
            try {
                value = options_.fromTernary ? ReadTernaryBeyondWindow(entry, set)
                                             : ReadBeyondWindow(entry);
            } catch (const Error& e) {
                failure = e.Message();
                quotesEntry = false;
                ok = writer_.Write(Failed(entry, e.Message()));
            }
            if (value) {
                Conversion c = ConvertBeyondWindow(entry, {}, *value, set, options_.fromTernary,
                                                   options_.format != Format::Digits);
                ApplyWidth(c, options_.width, set);
                failure = c.error;
                ok = writer_.Write(c);
            } else if (!failure) {
                return std::nullopt;
            }
        }
        if (!ok) return false;
        if (!failure) return true;
        anyFailed_ = true;
        // In JSON the record's "error" says it, as for every other failure.
        if (options_.format == Format::Json) return out_.FlushIfFull();
        if (!out_.Flush()) return false;
        Conversion c = Failed(entry, *failure);
        c.errorQuotesEntry = quotesEntry;
        // An expression is quoted, so that one of spaces, or one ending in a colon, reads as one.
        c.quoteEntry = options_.calc;
        WriteError(FailureLine(c));
        return true;
    }

    // --digits of an entry that converts, straight from its value: whether the output still
    // works, or nothing, with nothing shown, for any other entry or format.
    std::optional<bool> RunDirect(const std::string& entry) {
        if (options_.width != 0 || options_.format != Format::Digits) return std::nullopt;
        line_.clear();
        if (!options_.fromTernary) {
            const std::optional<std::int64_t> value = ConvertibleValue(entry);
            if (!value) return std::nullopt;
            Ternary(*value).AppendDigits(line_, options_.symbols);
            return writer_.WriteLine(line_);
        }
        if (entry.empty() || entry.size() > kMostTernaryDigits) return std::nullopt;
        std::optional<Ternary> value;
        try {
            value = Ternary::FromDigits(entry, options_.symbols);
        } catch (const Error&) {
            return std::nullopt;
        }
        char decimal[24];
        const auto [end, error] =
            std::to_chars(decimal, decimal + sizeof decimal, *value->ToInt64());
        (void)error;  // 40 digits reach (3^40 - 1) / 2, well inside 20 characters
        return writer_.WriteLine(
            std::string_view(decimal, static_cast<std::size_t>(end - decimal)));
    }

    bool Show(const Conversion& c) {
        anyFailed_ = anyFailed_ || c.failed();
        if (!writer_.Write(c)) return false;
        if (!c.failed() || options_.format == Format::Json) return true;
        // What went to standard output before the failure line is shown before it.
        if (!out_.Flush()) return false;
        WriteError(FailureLine(c));
        return true;
    }

    static constexpr std::size_t kMostTernaryDigits = 40;

    const Options& options_;
    Display show_;
    Ternary ans_;  // --calc: the last value, which `ans` stands for in the next entry
    Sink out_{STDOUT_FILENO};
    RecordWriter writer_;
    std::string line_;  // a digits line made straight from its value
    bool anyFailed_ = false;
    bool outOfMemory_ = false;
    // Where the output of the entry at work starts.
    struct {
        std::size_t buffered = 0;   // the buffer's size then
        std::uint64_t flushes = 0;  // the buffer's flushes by then
        bool first = true;
    } start_;
};

constexpr std::string_view kOutOfMemory = "morvane-solve: out of memory\n";

// GMP can neither go on from an allocation that fails nor be unwound from one: the entries
// done before are written out, the failure is said, and the program ends.
Batch* batchAtWork = nullptr;

[[noreturn]] void GmpOutOfMemory() {
    if (batchAtWork) batchAtWork->WriteEntriesDone();
    WriteError(kOutOfMemory);
    std::_Exit(kTrouble);
}

void* GmpAllocate(std::size_t size) {
    void* block = std::malloc(size);
    if (!block) GmpOutOfMemory();
    return block;
}

void* GmpReallocate(void* old, std::size_t /*oldSize*/, std::size_t size) {
    void* block = std::realloc(old, size);
    if (!block) GmpOutOfMemory();
    return block;
}

void GmpFree(void* block, std::size_t /*size*/) { std::free(block); }

// Opens the file of entries at `path` into `fd`: 0, or the error number. It is opened without
// blocking, so that a FIFO with no writer gives an empty file rather than a wait, and the line
// reader waits on it as on standard input; a folder is refused before it is read.
int OpenEntries(const std::string& path, int& fd) {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return errno;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return error;
    }
    return 0;
}

// Whether `line` is blank or holds a # comment alone.
bool OnlyNote(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    return first == std::string_view::npos || line[first] == '#';
}

int RunBatch(const Options& options) {
    Batch batch(options);
    batch.WriteFullWorking(options.fullWorking);
    batchAtWork = &batch;
    mp_set_memory_functions(GmpAllocate, GmpReallocate, GmpFree);
    const auto writeFailed = [&] {
        if (batch.outOfMemory())
            WriteError(kOutOfMemory);
        else
            WriteError(SystemError("write error", batch.out().ErrorNumber()));
        return kTrouble;
    };
    if (!options.entries.empty()) {
        for (const Entry& e : options.entries) {
            std::string text = e.text;
            const bool ok = e.tooLong ? batch.RunTooLong(e.number) : batch.Run(text);
            if (!ok) return writeFailed();
        }
    } else {
        int fd = STDIN_FILENO;
        std::string name;  // the file's, as an error names it
        if (options.file && *options.file != "-") {
            AppendPrintable(name, *options.file);
            const int error = OpenEntries(*options.file, fd);
            if (error != 0) {
                WriteError(SystemError(name.c_str(), error));
                return kTrouble;
            }
        }
        LineReader reader = LineReader::FromDescriptor(fd, options.MaxEntryLength());
        // A file of expressions may part them with blank lines and comments.
        const bool skipNotes = options.file && options.calc;
        std::string line;
        for (;;) {
            const LineReader::Status status = reader.Next(line);
            if (status == LineReader::Status::End) break;
            if (status == LineReader::Status::Error) {
                if (!batch.out().Flush()) return writeFailed();
                WriteError(
                    SystemError(name.empty() ? "read error" : (name + ": read error").c_str(),
                                reader.ErrorNumber()));
                return kTrouble;
            }
            if (skipNotes && status == LineReader::Status::Line && OnlyNote(line)) continue;
            const bool ok = status == LineReader::Status::TooLong
                                ? batch.RunTooLong(reader.LineNumber())
                                : batch.Run(line);
            if (!ok) return writeFailed();
        }
        if (fd != STDIN_FILENO) ::close(fd);
    }
    if (!batch.out().Flush()) return writeFailed();
    return batch.anyFailed() ? kSomeFailed : kSuccess;
}

}  // namespace

int main(int argc, char* argv[]) {
    // A reader that goes away ends the program quietly, as it does every filter; a shell or
    // runner that ignores the signal must not change that.
    std::signal(SIGPIPE, SIG_DFL);
    const ParsedOptions parsed = ParseOptions(argc, argv);
    std::string text;
    switch (parsed.action) {
        case Action::Usage:
            text = std::string(kUsage);
            break;
        case Action::Version:
            text = std::string("morvane-solve ") + MORVANE_VERSION + "\n";
            break;
        case Action::UsageError:
            text = "morvane-solve: ";
            AppendPrintable(text, parsed.error);
            WriteError(text + "\nTry 'morvane-solve --help'.\n");
            return kTrouble;
        case Action::Convert:
            return RunBatch(parsed.options);
    }
    Sink out(STDOUT_FILENO);
    out.Buffer() = std::move(text);
    if (!out.Flush()) {
        WriteError(SystemError("write error", out.ErrorNumber()));
        return kTrouble;
    }
    return kSuccess;
}
