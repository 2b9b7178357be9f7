// The page's way into the engine: one SOLVE command on an entry, the engine writing into a
// window held here.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/MainFormView.h"
#include "engine/SolveCommand.h"

namespace {

// What the page shows of a conversion, in one text: each list as its box's text (the lines
// joined by '\n'), then the result, then the error. The ends are counted in UTF-16 units, so
// that the page decodes the text once and cuts it as a string; no separator has to be kept out
// of an entry.
struct PageRecord {
    const char* text;
    std::uint32_t bytes;
    std::uint32_t workingEnd;
    std::uint32_t powersEnd;
    std::uint32_t resultEnd;
    std::uint32_t errorEnd;
    std::uint32_t parts;  // kHasResult, kHasError and kSkipped
};
static_assert(std::is_standard_layout_v<PageRecord> && sizeof(PageRecord) == 7 * 4,
              "the page reads the record as seven 32-bit words");
constexpr std::uint32_t kHasResult = 1;
constexpr std::uint32_t kHasError = 2;
constexpr std::uint32_t kSkipped = 4;

// Whether the text is ASCII, as the engine's own lines are: only an echoed entry brings other
// characters. Eight bytes at a time, by their top bits.
bool IsAscii(std::string_view text) {
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, text.data() + i, 8);
        any |= bytes;
    }
    for (; i < text.size(); ++i) any |= static_cast<unsigned char>(text[i]);
    return (any & 0x8080808080808080) == 0;
}

// The length of valid UTF-8 text in UTF-16 units: one a byte for ASCII, otherwise one for each
// first byte of a sequence, two for a four-byte one. The module's text is valid UTF-8, since
// the page's entry is encoded from a string.
std::uint32_t Utf16Length(std::string_view text) {
    if (IsAscii(text)) return static_cast<std::uint32_t>(text.size());
    std::uint32_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        units += ((byte & 0xC0) != 0x80) + (byte >= 0xF0);
    }
    return units;
}

// A text that lines and parts are appended to, kept from call to call in a string that only
// grows, of which the text is the first `size_` bytes. Each part is copied eight bytes at a
// time: in WebAssembly the C library's memcpy copies a byte at a time between unaligned
// places, and std::string's own append looks at its short form at every call, which together
// took about a fifth of the page's conversion.
class PageText {
public:
    void Clear() { size_ = 0; }
    void Append(std::string_view part) {
        const std::size_t end = size_ + part.size();
        if (end > bytes_.size()) bytes_.resize(2 * end);
        char* const to = bytes_.data() + size_;
        std::size_t i = 0;
        for (; i + 8 <= part.size(); i += 8) std::memcpy(to + i, part.data() + i, 8);
        for (; i < part.size(); ++i) to[i] = part[i];
        size_ = end;
    }
    // The line after a '\n', unless it is the first.
    void AppendLine(std::string_view line) {
        if (size_ != 0) Append("\n");
        Append(line);
    }
    std::string_view View() const { return {bytes_.data(), size_}; }

private:
    std::string bytes_;
    std::size_t size_ = 0;
};

// The window as the page shows it: the lists kept as their texts, not as lines, and kept from
// call to call, so that a conversion allocates nothing once the first has run. The working
// list's text is the start of the record's text, which the rest is appended to.
class PageForm final : public morvane::MainFormView {
public:
    std::string EntryText() const override { return std::string(entry); }
    void AppendWorkingLine(std::string_view line) override { working.AppendLine(line); }
    void AppendPowersLine(std::string_view line) override { powers.AppendLine(line); }
    void SetResultText(std::string_view text) override {
        result.assign(text);
        hasResult = true;
    }

    void Clear(std::string_view newEntry) {
        entry = newEntry;
        working.Clear();
        powers.Clear();
        result.clear();
        hasResult = false;
    }

    std::string_view entry;
    PageText working;
    PageText powers;
    std::string result;
    bool hasResult = false;
};

}  // namespace

// The page's SOLVE: the command morvane-solve runs too (the node test holds the two to the same
// texts), without the lines as separate strings. The record and its text live until the next call,
// long enough for the page to read them out.
extern "C" EMSCRIPTEN_KEEPALIVE const PageRecord* MorvaneSolve(const char* entry,
                                                               std::size_t length) {
    // Static, as the report is too: no destructor is pending while the text is put together, so
    // that its calls are plain ones, not emscripten's calls through JavaScript that could throw.
    static PageForm form;
    static PageRecord record;
    static morvane::SolveReport report;
    form.Clear(std::string_view(entry, length));
    morvane::Form1 = &form;  // the page's window; none other is left to restore
    report = morvane::RunSolveCommand();

    PageText& text = form.working;
    std::uint32_t units = Utf16Length(text.View());
    const auto add = [&](std::string_view part) {
        text.Append(part);
        return units += Utf16Length(part);
    };
    record.workingEnd = units;
    record.powersEnd = add(form.powers.View());
    record.resultEnd = add(form.result);
    record.errorEnd = add(report.error);
    record.parts = (form.hasResult ? kHasResult : 0) | (report.failed() ? kHasError : 0) |
                   (report.skipped ? kSkipped : 0);
    record.text = text.View().data();
    record.bytes = static_cast<std::uint32_t>(text.View().size());
    return &record;
}
