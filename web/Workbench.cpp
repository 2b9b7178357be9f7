// The workbench's way into libmorvane and morvane-solve's code, in a Web Worker. One session at
// a time: an entry converted (--any-size), read back from balanced ternary (--from-ternary
// --any-size) or calculated (--calc), kept so that the page can ask for any row of the working
// when it scrolls into view, since the whole working of a long entry runs to terabytes. The
// downloads are morvane-solve itself, run on the session's entry, its standard output streamed
// to the page.

#include <emscripten/emscripten.h>
#include <gmp.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <morvane/morvane.hpp>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cli/Calc.h"
#include "cli/Conversion.h"
#include "cli/LineReader.h"
#include "cli/StepLine.h"
#include "cli/Text.h"
#include "engine/EntryNumber.h"

int MorvaneSolveMain(int argc, char* argv[]);  // cli/main.cpp's main, renamed for this module

// The page's side, in the module's script (workbench-post.js).
EM_JS(void, WorkbenchProgress, (int stage), { Module['onProgress'](stage); });
EM_JS(void, WorkbenchOutput, (int fd, const char* bytes, std::size_t size),
      { Module['onOutput'](fd, HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, WorkbenchOutOfMemory, (), { throw new Error('out of memory'); });

// What morvane-solve writes goes to the page rather than to a file: its standard output and
// error are its only descriptors here, and a write past the stated bound of a download fails as
// a full disk would.
namespace {
std::uint64_t outputLeft = 0;
}

extern "C" ssize_t write(int fd, const void* bytes, std::size_t size) {
    if (fd != STDOUT_FILENO && fd != STDERR_FILENO) {
        errno = EBADF;
        return -1;
    }
    if (fd == STDOUT_FILENO) {
        if (size > outputLeft) {
            errno = EFBIG;
            return -1;
        }
        outputLeft -= size;
    }
    WorkbenchOutput(fd, static_cast<const char*>(bytes), size);
    return static_cast<ssize_t>(size);
}

namespace {

using namespace morvane;
using namespace morvane::cli;

enum class Mode : int { To = 0, From = 1, Calc = 2 };

// What the page is told, stage by stage, of a long piece of work.
enum Stage : int { kReading = 1, kConverting = 2, kListing = 3, kCalculating = 4 };

// GMP cannot go on from an allocation that fails: the page hears of it and starts a new module.
void* Allocate(std::size_t size) {
    void* block = std::malloc(size);
    if (!block) WorkbenchOutOfMemory();
    return block;
}
void* Reallocate(void* old, std::size_t, std::size_t size) {
    void* block = std::realloc(old, size);
    if (!block) WorkbenchOutOfMemory();
    return block;
}
void Free(void* block, std::size_t) { std::free(block); }

// The rows of the working, the page's two columns: first the operations of a calculation, then
// the conversion's rows, either the window's own lines or, beyond the window's range, the
// header and the terms, each made when it is asked for.
enum RowKind : std::uint32_t {
    kStepRow = 0,
    kHeaderRow = 1,
    kTermRow = 2,
    kLineRow = 3,
    kZeroRow = 4,
    kValueRow = 5  // "ans = ...", the value of an expression that ';' ends
};

struct Session {
    Mode mode = Mode::To;
    std::string entry;
    DigitSet set;
    std::size_t width = 0;
    Ternary previous;  // what `ans` stands for at first

    std::vector<Step> steps;
    // Of each line of the operations, laid out in `columns`: a step's, or the value of an
    // expression that ';' ends, whose lines `valueLines` lists in order.
    std::vector<StepCells> cells;
    std::vector<std::size_t> valueLines;
    StepColumns columns;
    // The column working, made a step at a time as the page opens one: the explainer has seen
    // the steps before `explained`.
    std::optional<Explainer> explainer;
    std::size_t explained = 0;
    Conversion conversion;                  // the window's lines, or the terms of a value
    std::optional<std::string> digitsLine;  // what --digits prints
    std::string value;                      // in decimal, empty when there is none

    std::vector<std::uint32_t> exponent;  // of each term, highest first
    std::uint64_t exponentSum = 0;        // of the terms' exponents
    std::uint64_t exponentDigits = 0;     // of their decimal texts, all together

    std::size_t Rows() const {
        const Conversion& c = conversion;
        const std::size_t lines = c.terms ? 1 + std::max<std::size_t>(exponent.size(), 1)
                                          : std::max(c.working.size(), c.powers.size());
        return cells.size() + lines;
    }
    void AddLine(StepCells line) {
        cells.push_back(std::move(line));
        columns.Add(cells.back());
    }
};

Session session;

// The decimal length of 3^k: floor(k log10 3) + 1, for the page's column widths (a digit too
// many or too few there moves a column, never a digit).
double PowerLength(std::size_t k) {
    return std::floor(static_cast<double>(k) * std::log10(3.0)) + 1;
}

// Made texts of long rows, kept while the page scrolls about them: at most kCacheBytes.
class RowCache {
public:
    static constexpr std::size_t kCacheBytes = 48u << 20;

    // The texts of row `row`, made by `make` unless kept.
    template <typename Make>
    const std::pair<std::string, std::string>& Get(std::size_t row, Make make) {
        if (const auto hit = index_.find(row); hit != index_.end()) {
            order_.splice(order_.begin(), order_, hit->second);
            return hit->second->second;
        }
        order_.emplace_front(row, make());
        index_[row] = order_.begin();
        bytes_ += Size(order_.front().second);
        while (bytes_ > kCacheBytes && order_.size() > 1) {
            bytes_ -= Size(order_.back().second);
            index_.erase(order_.back().first);
            order_.pop_back();
        }
        return order_.front().second;
    }
    void Clear() {
        order_.clear();
        index_.clear();
        bytes_ = 0;
    }

private:
    using Entry = std::pair<std::size_t, std::pair<std::string, std::string>>;
    static std::size_t Size(const std::pair<std::string, std::string>& texts) {
        return texts.first.size() + texts.second.size();
    }
    std::list<Entry> order_;
    std::unordered_map<std::size_t, std::list<Entry>::iterator> index_;
    std::size_t bytes_ = 0;
};

RowCache cache;

// An operation's two halves, as morvane-solve --calc writes them on one line, four blanks apart.
std::pair<std::string, std::string> StepTexts(const Session& s, std::size_t step) {
    std::pair<std::string, std::string> texts;
    s.columns.AppendHalf(texts.first, s.cells[step], 0);
    s.columns.AppendHalf(texts.second, s.cells[step], 1);
    return texts;
}

RowKind KindOf(std::size_t row) {
    const Session& s = session;
    if (row < s.cells.size())
        return std::binary_search(s.valueLines.begin(), s.valueLines.end(), row) ? kValueRow
                                                                                 : kStepRow;
    row -= s.cells.size();
    if (!s.conversion.terms) return kLineRow;
    if (row == 0) return kHeaderRow;
    return s.exponent.empty() ? kZeroRow : kTermRow;
}

// Row `row`'s two texts.
std::pair<std::string, std::string> RowTexts(std::size_t row) {
    const Session& s = session;
    const Conversion& c = s.conversion;
    switch (KindOf(row)) {
        case kStepRow:
        case kValueRow:
            return StepTexts(s, row);
        case kLineRow: {
            row -= s.cells.size();
            const auto line = [row](const std::vector<std::string>& lines) {
                return row < lines.size() ? lines[row] : std::string();
            };
            return {line(c.working), line(c.powers)};
        }
        case kHeaderRow: {
            const std::string header = c.Header() + std::string(kHeaderTail);
            return {header, header};
        }
        case kZeroRow:
            return {std::string(kZeroWorkingText), std::string(kZeroPowersText)};
        case kTermRow:
            break;
    }
    const std::size_t k = s.exponent[row - s.cells.size() - 1];
    const std::string& digits = c.terms->Digits();
    const Term term{digits[digits.size() - 1 - k] == '+' ? Trit::Plus : Trit::Minus, k};
    return {WorkingLine(term), PowersLine(term)};
}

// The error as the page shows it beside the field: morvane-solve's text, with a long entry
// quoted by its start, as its error line quotes it.
std::string ShownError(std::string error, const std::string& entry) {
    const std::string shortened = Shortened(entry);
    if (shortened.size() < entry.size()) {
        const std::size_t at = error.find("'" + entry + "'");
        if (at != std::string::npos) error.replace(at + 1, entry.size(), shortened);
    }
    return error;
}

// The decimal text of an entry that ReadBeyondWindow read as decimal: its digits without the
// leading zeros, and the sign, as the value's decimal is written; nothing for any other entry.
// It saves a conversion to decimal of what was typed in decimal.
std::optional<std::string> DecimalOfEntry(const std::string& entry) {
    const EntryPrefix prefix = ReadEntryPrefix(entry);
    if (prefix.hex) return std::nullopt;
    const std::size_t first = entry.find_first_not_of('0', prefix.digits);
    if (first == std::string::npos) return std::string("0");
    return (prefix.negative ? "-" : "") + entry.substr(first);
}

// The terms of a conversion beyond the window, listed by their exponents.
void ListTerms(Session& s) {
    WorkbenchProgress(kListing);
    const std::string& digits = s.conversion.terms->Digits();
    if (digits == "0") return;
    s.exponent.reserve(digits.size());
    // The exponents fall: each has as many digits as the first power of ten below it has.
    std::uint32_t ten = 1, length = 1;
    while (ten <= (digits.size() - 1) / 10) ten *= 10, ++length;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (digits[i] == '0') continue;
        const auto k = static_cast<std::uint32_t>(digits.size() - 1 - i);
        while (k < ten && ten > 1) ten /= 10, --length;
        s.exponent.push_back(k);
        s.exponentSum += k;
        s.exponentDigits += length;
    }
}

// The conversion of `value` beyond the window's range, as morvane-solve gives it for the
// session's entry, under `header` (empty for the entry itself).
void ConvertValue(Session& s, const Ternary& value, std::string header, bool fromTernary) {
    WorkbenchProgress(kConverting);
    s.conversion = ConvertBeyondWindow(s.entry, std::move(header), value, s.set, fromTernary, true);
}

void Run(Session& s) {
    const std::string& entry = s.entry;
    if (entry.size() > kAnySizeMaxLength) {
        s.conversion = TooLong(1, kAnySizeMaxLength);
        return;
    }
    switch (s.mode) {
        case Mode::To:
            WorkbenchProgress(kReading);
            if (const std::optional<Ternary> value = ReadBeyondWindow(entry)) {
                ConvertValue(s, *value, {}, false);
                s.value = DecimalOfEntry(entry).value_or(std::string());
                if (s.value.empty()) s.value = value->Decimal();
            } else {
                s.conversion = Convert(entry, s.set);
                if (s.conversion.result)
                    s.value = std::to_string(ConvertibleValue(entry).value_or(0));
            }
            break;
        case Mode::From:
            WorkbenchProgress(kReading);
            if (const std::optional<Ternary> value = ReadTernaryBeyondWindow(entry, s.set))
                ConvertValue(s, *value, {}, true);
            else
                s.conversion = ConvertFromTernary(entry, s.set);
            s.value = s.conversion.result.value_or(std::string());
            break;
        case Mode::Calc: {
            s.conversion.entry = entry;
            // Nothing to compute, as SOLVE converts nothing for an empty entry.
            if (entry.empty() || CommentAlone(entry)) return;
            WorkbenchProgress(kCalculating);
            std::optional<Ternary> value;
            try {
                // The lines as morvane-solve --calc writes them; the last value is the entry's,
                // which its conversion shows.
                value = CalculateWithValueLines(
                    entry, {s.set, s.previous},
                    [&s](const Step& step) {
                        s.steps.push_back(step);
                        s.AddLine(CellsOf(step, s.set));
                        return true;
                    },
                    [&s](const Ternary& v) {
                        s.valueLines.push_back(s.cells.size());
                        s.AddLine(ValueCells(v, s.set));
                        return true;
                    });
            } catch (const Error& e) {
                s.conversion.error = e.Message();
                return;
            }
            s.value = value->Decimal();
            if (!WithinWindow(*value)) {
                ConvertValue(s, *value, s.value, false);
            } else {
                // The window converts the value itself, as it would the entry of its decimal.
                s.conversion = Convert(s.value, s.set);
                s.conversion.entry = entry;  // what a --width error names
            }
            break;
        }
    }
    if (s.conversion.terms) ListTerms(s);  // the other way, the window's terms come so too
    ApplyWidth(s.conversion, s.width, s.set);
    // The digits form's line: the other way round the converted value is the decimal one.
    s.digitsLine = s.mode == Mode::From ? s.conversion.result : s.conversion.digits;
}

// What the page reads of a session: four doubles, then 32-bit words, each text as its address
// and its length in bytes.
struct Record {
    double workingWidth;  // the widest line of the working column, in characters, about
    double stepsWidth;    // the widest ternary half of an operation, in characters, about
    double textBytes;     // the size of the download as text, about
    double jsonBytes;     // the size of the download as JSON Lines, about
    const char* error;
    std::uint32_t errorBytes;
    const char* digits;
    std::uint32_t digitsBytes;
    const char* value;
    std::uint32_t valueBytes;
    std::uint32_t parts;  // kHasError, kHasDigits, kHasValue
    std::uint32_t rows;
    std::uint32_t steps;       // the lines of the operations, "ans = ..." ones among them
    std::uint32_t operations;  // the steps
};
static_assert(std::is_standard_layout_v<Record> && sizeof(Record) == 4 * 8 + 10 * 4,
              "the page reads the record as four doubles and ten words");
constexpr std::uint32_t kHasError = 1, kHasDigits = 2, kHasValue = 4;

// The sizes of the downloads, so that the page can refuse at once what its bound would stop:
// each line's length from the digits alone, a power's decimal length by its logarithm.
void EstimateSizes(const Session& s, Record& r) {
    double width = 0, text = 0, json = 128 + 2 * static_cast<double>(s.entry.size());
    // The operations' lines are as wide as their columns; JSON has their values whole.
    for (const Step& step : s.steps) {
        for (const Ternary& operand : step.operands)
            json += static_cast<double>(operand.BitLength()) * std::log10(2.0) + 6;
        json += static_cast<double>(step.result.BitLength()) * std::log10(2.0) + 62;
    }
    r.stepsWidth = static_cast<double>(s.columns.Width(0));
    // JSON's "values" has each one whole, a value line's only about as long as its step line's.
    for (std::size_t line : s.valueLines)
        json += static_cast<double>(s.cells[line][1].result.size()) + 4;
    text += static_cast<double>(s.cells.size() * (s.columns.Width(0) + 4 + s.columns.Width(1) + 1));
    const Conversion& c = s.conversion;
    if (!c.terms) {
        for (const std::string& line : c.working)
            width = std::max(width, static_cast<double>(line.size()));
        r.workingWidth = width;
        r.textBytes = text + 2 * (width + 32) * static_cast<double>(c.working.size() + 2);
        r.jsonBytes = json + 2 * (width + 32) * static_cast<double>(c.working.size() + 2);
        return;
    }
    const auto header = static_cast<double>(c.Header().size() + kHeaderTail.size());
    width = std::max(header, s.exponent.empty() ? 1 : 3 + PowerLength(s.exponent.front()));
    // Each term's " + " and power, whose decimal length is k log10 3 and one, less a fraction.
    const auto terms = static_cast<double>(s.exponent.size());
    const double decimals = 4 * terms + static_cast<double>(s.exponentSum) * std::log10(3.0);
    const double exponents = 5 * terms + static_cast<double>(s.exponentDigits);
    const auto rows = std::max(terms, 1.0);
    const auto digits = static_cast<double>(std::max<std::size_t>(c.terms->Digits().size(), 40));
    // Each row padded to the width, four blanks and its power; the header; "Result: ".
    text += (rows + 1) * (width + 5) + exponents + header + 9 + digits;
    // Each line quoted and parted by ", ", the header in both lists; the result and the digits.
    json += 2 * header + decimals + exponents + 8 * rows + 2 * digits + 96;
    r.workingWidth = width;
    r.textBytes = text;
    r.jsonBytes = json;
}

}  // namespace

extern "C" {

// Converts or calculates `entry` (`length` bytes of UTF-8) in `mode` (0 to balanced ternary,
// 1 from it, 2 an expression), with the digit set `set` (of kDigitSets) and the width `width`
// (0 for none); `ans` in an expression stands first for `previous` (`previousLength` bytes, a
// decimal value; empty for 0). The record lives until the next call.
EMSCRIPTEN_KEEPALIVE const Record* WorkbenchRun(int mode, const char* entry, std::size_t length,
                                                int set, std::size_t width, const char* previous,
                                                std::size_t previousLength) {
    mp_set_memory_functions(Allocate, Reallocate, Free);
    static Record record;
    cache.Clear();
    session = Session();
    session.mode = static_cast<Mode>(mode);
    session.entry.assign(entry, length);
    session.set = kDigitSets[static_cast<std::size_t>(set) % kDigitSets.size()];
    session.width = session.mode == Mode::From ? 0 : width;  // it counts balanced-ternary digits
    try {
        if (previousLength != 0)
            session.previous = Ternary::Parse(std::string_view(previous, previousLength));
        Run(session);
    } catch (const std::bad_alloc&) {
        // A string that could not grow, outside GMP: the session is let go, and said so.
        const Mode mode = session.mode;
        std::string entry = std::move(session.entry);
        session = Session();
        session.mode = mode;
        session.entry = std::move(entry);
        session.conversion.error = "out of memory";
    } catch (const std::exception& e) {
        // As morvane-solve shows what else a conversion throws.
        session.conversion = Conversion();
        session.conversion.error = e.what();
    }
    Session& s = session;
    record = Record{};
    std::optional<std::string>& error = s.conversion.error;
    if (error) {
        *error = ShownError(std::move(*error), s.entry);
        record.error = error->data();
        record.errorBytes = static_cast<std::uint32_t>(error->size());
    }
    if (s.digitsLine) {
        record.digits = s.digitsLine->data();
        record.digitsBytes = static_cast<std::uint32_t>(s.digitsLine->size());
    }
    record.value = s.value.data();
    record.valueBytes = static_cast<std::uint32_t>(s.value.size());
    record.parts = (error ? kHasError : 0) | (s.digitsLine ? kHasDigits : 0) |
                   (s.value.empty() ? 0 : kHasValue);
    record.rows =
        s.cells.empty() && !s.conversion.HasLines() ? 0 : static_cast<std::uint32_t>(s.Rows());
    record.steps = static_cast<std::uint32_t>(s.cells.size());
    record.operations = static_cast<std::uint32_t>(s.steps.size());
    EstimateSizes(s, record);
    return &record;
}

// Rows `first` to `first + count` of the working, as words: the address of their texts and the
// number of rows given, then for each row its kind and, for each of its two texts, where its
// part starts among the texts, the part's length, the whole text's length and where the part
// starts in it. The part runs from column `from` to `to` of the row, the second text standing
// at column `offset`; a text of up to `whole` characters is given whole (a longer one is digits
// alone). The words and texts live until the next call.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* WorkbenchRows(std::size_t first, std::size_t count,
                                                        std::size_t from, std::size_t to,
                                                        std::size_t whole, std::size_t offset) {
    static std::vector<std::uint32_t> words;
    static std::string texts;
    words.assign(2, 0);
    texts.clear();
    const std::size_t end = std::min(session.Rows(), first + count);
    for (std::size_t row = first; row < end; ++row) {
        const RowKind kind = KindOf(row);
        // Only a term or an operation can run long; the rest are made anew, which costs less
        // than keeping them.
        std::pair<std::string, std::string> made;
        const bool kept = kind == kStepRow || kind == kTermRow;
        const auto& row_texts =
            kept ? cache.Get(row, [row] { return RowTexts(row); }) : (made = RowTexts(row));
        words.push_back(kind);
        std::size_t at = 0;  // the text's column
        for (const std::string* text : {&row_texts.first, &row_texts.second}) {
            std::size_t a = 0, b = text->size();
            if (b > whole) {
                a = std::min(from > at ? from - at : 0, b);
                b = std::min(to > at ? to - at : 0, b);
                b = std::max(a, b);
            }
            at = offset;
            words.push_back(static_cast<std::uint32_t>(texts.size()));
            words.push_back(static_cast<std::uint32_t>(b - a));
            words.push_back(static_cast<std::uint32_t>(text->size()));
            words.push_back(static_cast<std::uint32_t>(a));
            texts.append(*text, a, b - a);
        }
    }
    words[0] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(texts.data()));
    words[1] = static_cast<std::uint32_t>(end > first ? end - first : 0);
    return words.data();
}

// The column working of operation `step`, as morvane-solve --calc --explain sets it out, as
// words: the address of the texts and the number of rows, then for each row its role (an
// ExplainRole) and, for its mark, digits, decimal and note, where the text starts among the texts
// and its length. The words and texts live until the next call.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* WorkbenchExplain(std::size_t step) {
    static std::vector<std::uint32_t> words;
    static std::string texts;
    Session& s = session;
    words.assign(2, 0);
    texts.clear();
    if (step < s.steps.size()) {
        // Each step's rows name the numbers typed, which the steps before it tell apart.
        if (!s.explainer || s.explained > step) {
            s.explainer.emplace(s.set);
            s.explained = 0;
        }
        while (s.explained < step) s.explainer->Rows(s.steps[s.explained++]);
        const std::vector<ExplainRow> rows = s.explainer->Rows(s.steps[s.explained++]);
        for (const ExplainRow& row : rows) {
            words.push_back(static_cast<std::uint32_t>(row.role));
            for (const std::string* text : {&row.mark, &row.digits, &row.decimal, &row.note}) {
                words.push_back(static_cast<std::uint32_t>(texts.size()));
                words.push_back(static_cast<std::uint32_t>(text->size()));
                texts += *text;
            }
        }
        words[1] = static_cast<std::uint32_t>(rows.size());
    }
    words[0] = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(texts.data()));
    return words.data();
}

// morvane-solve on `argc` arguments, its standard output bounded to `bound` bytes; its exit
// status.
EMSCRIPTEN_KEEPALIVE int WorkbenchSolve(int argc, char** argv, double bound) {
    outputLeft = static_cast<std::uint64_t>(bound);
    return MorvaneSolveMain(argc, argv);
}
}
