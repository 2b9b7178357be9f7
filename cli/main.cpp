// morvane-solve: the conversion engine for scripts and batch work. Each entry runs one
// conversion exactly as the window's SOLVE command does.

#include <gmp.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/BigConversion.h"
#include "cli/Calc.h"
#include "cli/Conversion.h"
#include "cli/LineReader.h"
#include "cli/Options.h"
#include "cli/Output.h"
#include "cli/Text.h"

namespace {

using namespace morvane::cli;

enum ExitStatus { kSuccess = 0, kSomeFailed = 1, kTrouble = 2 };

// A failed write here leaves nowhere to say so.
void WriteError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

std::string SystemError(const char* what, int error) {
    return std::string("morvane-solve: ") + what + ": " + std::strerror(error) + "\n";
}

// An entry whose conversion threw something other than the engine's own errors.
Conversion Failed(std::string entry, std::string error) {
    Conversion c;
    c.entry = std::move(entry);
    c.error = std::move(error);
    return c;
}

class Batch {
public:
    explicit Batch(const Options& options) : options_(options) {
        show_.format = options.format;
        show_.set = options.symbols;
        show_.width = options.width;
        show_.fromTernary = options.fromTernary;
        // Each table is built only for the mode that reads it.
        if (options.width != 0) return;
        if (options.fromTernary)
            ternary_.emplace(options.symbols);
        else if (options.format == Format::Digits)
            digits_.emplace(options.symbols);
    }

    // Converts one entry and shows it; false once standard output has failed. The entry's
    // text may be taken, leaving `entry` empty.
    bool Run(std::string& entry) {
        if (options_.calc || options_.anySize) {
            start_ = {out_.Buffer().size(), out_.Flushes(), first_};
            std::optional<bool> shown;
            try {
                shown = RunAnySize(entry);
            } catch (const std::bad_alloc&) {
                // The entry's output so far is taken back and its failure shown in its place,
                // unless some of it has been written: that output cannot be mended.
                if (out_.Flushes() != start_.flushes) return outOfMemory_ = true, false;
                out_.Buffer().resize(start_.buffered);
                first_ = start_.first;
                return Show(Failed(std::move(entry), "out of memory"));
            }
            if (shown) return *shown;
        }
        if (RunDirect(entry)) return out_.FlushIfFull();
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
            ok = WriteCalculation(out_, show_, entry, first_, failure);
            quotesEntry = failure && failure->starts_with("'");
        } else if (options_.fromTernary) {
            const std::optional<std::string> digits =
                ReadTernaryBeyondWindow(entry, options_.symbols);
            if (!digits) return std::nullopt;
            ok = WriteBigConversion(out_, show_, entry, BalancedValue(*digits), *digits, first_,
                                    failure);
        } else {
            const std::optional<mpz_class> value = ReadBeyondWindow(entry);
            if (!value) return std::nullopt;
            ok = WriteBigConversion(out_, show_, entry, *value, BalancedDigits(*value), first_,
                                    failure);
        }
        if (!ok) return false;
        if (!failure) return true;
        anyFailed_ = true;
        // In JSON the record's "error" says it, as for every other failure.
        if (options_.format == Format::Json) return out_.FlushIfFull();
        if (!out_.Flush()) return false;
        Conversion c = Failed(entry, *failure);
        c.errorQuotesEntry = quotesEntry;
        WriteError(FailureLine(c));
        return true;
    }

    // Shows an entry that converts without building its Conversion, where the format allows;
    // false, with nothing shown, for any other.
    bool RunDirect(const std::string& entry) {
        if (options_.width != 0) return false;  // ApplyWidth reshapes the Conversion
        const DigitSet& set = options_.symbols;
        std::string& buffer = out_.Buffer();
        if (!options_.fromTernary) {
            if (options_.format != Format::Digits) return false;
            const std::optional<std::int64_t> value = ConvertibleValue(entry);
            if (!value) return false;
            digits_->Append(buffer, *value);
            buffer += '\n';
            return true;
        }
        if (entry.empty()) return false;
        const std::optional<TernaryNumber> number = ternary_->Read(entry);
        if (!number) return false;
        switch (options_.format) {
            case Format::Digits:
                AppendDecimalLine(buffer, number->value);
                break;
            case Format::Json:
                AppendJsonFromTernary(buffer, entry, *number, set);
                break;
            case Format::Human:
                AppendHumanFromTernary(buffer, entry, *number, first_);
                break;
        }
        return true;
    }

    bool Show(const Conversion& c) {
        anyFailed_ = anyFailed_ || c.failed();
        std::string& buffer = out_.Buffer();
        switch (options_.format) {
            case Format::Json:
                AppendJson(buffer, c);
                return out_.FlushIfFull();
            case Format::Digits:
                // The other way round the converted value is the decimal one.
                AppendLine(buffer, options_.fromTernary ? c.result : c.digits);
                break;
            case Format::Human:
                AppendHuman(buffer, c, first_);
                break;
        }
        if (!c.failed()) return out_.FlushIfFull();
        // What went to standard output before the failure line is shown before it.
        if (!out_.Flush()) return false;
        WriteError(FailureLine(c));
        return true;
    }

    const Options& options_;
    BigShow show_;
    std::optional<BalancedTernaryWriter> digits_;
    std::optional<TernaryReader> ternary_;
    Sink out_{STDOUT_FILENO};
    bool first_ = true;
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

int RunBatch(const Options& options) {
    Batch batch(options);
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
        LineReader reader = LineReader::FromDescriptor(STDIN_FILENO, options.MaxEntryLength());
        std::string line;
        for (;;) {
            const LineReader::Status status = reader.Next(line);
            if (status == LineReader::Status::End) break;
            if (status == LineReader::Status::Error) {
                if (!batch.out().Flush()) return writeFailed();
                WriteError(SystemError("read error", reader.ErrorNumber()));
                return kTrouble;
            }
            const bool ok = status == LineReader::Status::TooLong
                                ? batch.RunTooLong(reader.LineNumber())
                                : batch.Run(line);
            if (!ok) return writeFailed();
        }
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
