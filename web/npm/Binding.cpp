// The npm package's way into libmorvane. Each call reads its text from the module's memory and
// leaves its answer in one reply, which the package's script reads out: a value that fits 64
// bits as the call's own result, anything else as text. The records are morvane-solve's own
// JSON, written by its record writer into memory.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <morvane/morvane.hpp>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "cli/Calc.h"
#include "cli/Conversion.h"
#include "cli/Output.h"
#include "lib/src/Big.h"
#include "lib/src/Digits.h"

namespace {

using namespace morvane;

// What a call left: its text, and for a failure the library's code.
struct Reply {
    const char* text;
    std::uint32_t bytes;
    std::int32_t code;    // the ErrorCode, when the status is kFailed
    std::int32_t status;  // the call's status, also its result where it returns no value
};
static_assert(std::is_standard_layout_v<Reply> && sizeof(Reply) == 4 * 4,
              "the script reads the reply as four 32-bit words");

enum Status : std::int32_t {
    kText = 0,         // the answer is the reply's text
    kValue = 1,        // the answer is the call's result, a 64-bit value
    kFailed = 2,       // a library error: its text and code
    kOutOfMemory = 3,  // an allocation failed; the module goes on
};

Reply reply;
std::string answer;  // the reply's text, kept from call to call so that its room is reused
std::vector<std::uint32_t> words;  // a BigInt's magnitude, the lowest word first

// The longest record the module writes. A record of a value of some thousands of digits or
// more holds mostly the working's decimal powers, whose length grows as the square of the
// value's.
constexpr std::size_t kMostRecordBytes = std::size_t{1} << 24;

std::int32_t Answer(Status status) {
    reply = {answer.data(), static_cast<std::uint32_t>(answer.size()), 0, status};
    return status;
}

// Runs `call`, which sets `answer`, and turns what it throws into the reply.
template <class Call>
std::int32_t Guarded(Call call) {
    try {
        return Answer(call());
    } catch (const Error& e) {
        answer = e.Message();
        Answer(kFailed);
        reply.code = static_cast<std::int32_t>(e.Code());
        return kFailed;
    } catch (const std::bad_alloc&) {
        answer.clear();
        return Answer(kOutOfMemory);
    }
}

// The set that the script packs into a word, a byte a digit (+1, 0, −1 from the lowest); 0 is
// the window's own.
DigitSet Unpacked(std::uint32_t packed) {
    if (packed == 0) return {};
    const auto byte = [packed](int i) { return static_cast<char>((packed >> (8 * i)) & 0xFF); };
    const DigitSet set{byte(0), byte(1), byte(2)};
    detail::CheckSet(set);
    return set;
}

std::string_view Text(const char* text, std::uint32_t bytes) { return {text, bytes}; }

// A JSON record that `write` writes with the writer it is given, into memory: the reply's text,
// or ErrorCode::Limit once it passes kMostRecordBytes.
template <class Write>
Status Record(Write write) {
    cli::Sink sink = cli::Sink::InMemory(kMostRecordBytes);
    cli::RecordWriter writer(sink, cli::Format::Json, false);
    // The package's records are bounded as a whole, and give every term within that bound.
    writer.WriteFullWorking(true);
    if (!write(writer) || !sink.Flush())
        throw Error(ErrorCode::Limit, "the record would be longer than " +
                                          std::to_string(kMostRecordBytes >> 20) + " MiB");
    answer.swap(sink.Buffer());
    return kText;
}

// The window's SOLVE on an entry, as morvane-solve runs it.
bool WriteSolve(cli::RecordWriter& writer, std::string entry, const DigitSet& set) {
    cli::Conversion c;
    try {
        c = cli::Convert(entry, set);
    } catch (const std::exception& e) {
        c = {};
        c.entry = std::move(entry);
        c.error = e.what();
    }
    return writer.Write(c);
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const Reply* MorvaneReply() { return &reply; }

// The digits of a 64-bit value in a set, padded to `width` (0 for none).
EMSCRIPTEN_KEEPALIVE std::int32_t MorvaneDigitsOf(std::int64_t value, std::uint32_t set,
                                                  std::uint32_t width) {
    return Guarded([&] {
        const Ternary t(value);
        if (width == 0) {
            answer.clear();
            t.AppendDigits(answer, Unpacked(set));
        } else {
            answer = t.Digits(Unpacked(set), width);
        }
        return kText;
    });
}

// The digits of a BigInt beyond 64 bits, which the script hands over as the lowercase
// hexadecimal digits of its magnitude (BigInt's own toString(16)) and its sign. Read here
// straight into GMP's words, as the script has written nothing else.
EMSCRIPTEN_KEEPALIVE std::int32_t MorvaneDigitsOfHex(const char* hex, std::uint32_t bytes,
                                                     std::int32_t negative, std::uint32_t set,
                                                     std::uint32_t width) {
    return Guarded([&] {
        if (bytes > kMaxBits / 4) detail::ThrowTooLarge();
        words.assign((bytes + 7) / 8, 0);
        for (std::uint32_t i = 0; i < bytes; ++i) {
            const char c = hex[bytes - 1 - i];
            const std::uint32_t digit = c <= '9' ? c - '0' : c - 'a' + 10;
            words[i / 8] |= digit << (4 * (i % 8));
        }
        detail::Mpz value;
        mpz_import(value.get(), words.size(), -1, sizeof words[0], 0, 0, words.data());
        if (negative) mpz_neg(value.get(), value.get());
        const DigitSet digits = Unpacked(set);
        answer = detail::TernaryAccess::From(value).Digits(digits, width);
        return kText;
    });
}

// The digits of a number read as Ternary::Parse reads it.
EMSCRIPTEN_KEEPALIVE std::int32_t MorvaneDigitsOfText(const char* text, std::uint32_t bytes,
                                                      std::uint32_t set, std::uint32_t width) {
    return Guarded([&] {
        const DigitSet digits = Unpacked(set);
        answer = Ternary::Parse(Text(text, bytes), digits).Digits(digits, width);
        return kText;
    });
}

// The value of digits: the result where it fits 64 bits, else the reply's text, the value in
// hexadecimal with a '-' before a negative one.
EMSCRIPTEN_KEEPALIVE std::int64_t MorvaneValueOf(const char* digits, std::uint32_t bytes,
                                                 std::uint32_t set) {
    std::int64_t small = 0;
    Guarded([&] {
        const Ternary t = Ternary::FromDigits(Text(digits, bytes), Unpacked(set));
        if (const std::optional<std::int64_t> value = t.ToInt64()) {
            small = *value;
            answer.clear();
            return kValue;
        }
        answer = detail::ToString(detail::MpzView(t).get(), 16);
        return kText;
    });
    return small;
}

// The error of a value of 2^kMaxBits or more, which the script finds before it converts one.
EMSCRIPTEN_KEEPALIVE std::int32_t MorvaneTooLarge() {
    return Guarded([]() -> Status { detail::ThrowTooLarge(); });
}

// The error of a digit set that the script cannot pack: not three characters of one byte.
EMSCRIPTEN_KEEPALIVE std::int32_t MorvaneSetError(const char* text, std::uint32_t bytes) {
    return Guarded([&]() -> Status {
        throw Error(ErrorCode::InvalidDigit, "'" + std::string(Text(text, bytes)) +
                                                 "' is not a digit set: three printable "
                                                 "characters, no two of them read alike");
    });
}

// morvane-solve --json's record of an entry.
EMSCRIPTEN_KEEPALIVE std::int32_t MorvaneSolve(const char* entry, std::uint32_t bytes,
                                               std::uint32_t set) {
    return Guarded([&] {
        const DigitSet digits = Unpacked(set);
        return Record([&](cli::RecordWriter& writer) {
            return WriteSolve(writer, std::string(Text(entry, bytes)), digits);
        });
    });
}

// morvane-solve --any-size --json's record: the window's where it converts the entry itself,
// else the exact working of its value.
EMSCRIPTEN_KEEPALIVE std::int32_t MorvaneWorking(const char* entry, std::uint32_t bytes,
                                                 std::uint32_t set) {
    return Guarded([&] {
        const DigitSet digits = Unpacked(set);
        return Record([&](cli::RecordWriter& writer) {
            std::string text(Text(entry, bytes));
            const std::optional<Ternary> value = cli::ReadBeyondWindow(text);
            if (!value) return WriteSolve(writer, std::move(text), digits);
            return writer.Write(
                cli::ConvertBeyondWindow(std::move(text), {}, *value, digits, false, true));
        });
    });
}

// morvane-solve --calc --json's record: the steps, the value and its conversion.
EMSCRIPTEN_KEEPALIVE std::int32_t MorvaneCalculate(const char* expression, std::uint32_t bytes,
                                                   std::uint32_t set) {
    return Guarded([&] {
        cli::Display show;
        show.format = cli::Format::Json;
        show.set = Unpacked(set);
        return Record([&](cli::RecordWriter& writer) {
            std::optional<std::string> failure;
            return cli::WriteCalculation(writer, show, std::string(Text(expression, bytes)),
                                         failure);
        });
    });
}

}  // extern "C"
