#include "lib/src/Digits.h"

#include <array>
#include <cstring>

#include "lib/src/Mpz.h"

namespace morvane {
inline namespace v1 {
namespace detail {

namespace {

// One division by 3^5 gives five balanced-ternary digits, of a value from -121 to 121.
constexpr int kChunk = 243;
constexpr std::size_t kChunkDigits = 5;

// The five digits of each value from -121 to 121, highest first, spelled in one set for a
// positive number and for a negative one.
class ChunkWriter {
public:
    ChunkWriter() = default;
    explicit ChunkWriter(const DigitSet& set) : zero_(set.zero) {
        for (int v = -(kChunk / 2); v <= kChunk / 2; ++v) {
            int rest = v;
            for (std::size_t i = kChunkDigits; i-- > 0;) {
                int digit = ((rest % 3) + 3) % 3;  // 0, 1 or 2, which stands for -1
                if (digit == 2) digit = -1;
                rest = (rest - digit) / 3;
                const auto index = static_cast<std::size_t>(v + kChunk / 2);
                chunks_[0][index][i] = digit == 0 ? set.zero : digit > 0 ? set.plus : set.minus;
                chunks_[1][index][i] = digit == 0 ? set.zero : digit > 0 ? set.minus : set.plus;
            }
        }
    }

    char* Write(char* end, std::int64_t value) const {
        const auto& chunks = chunks_[value < 0 ? 1 : 0];
        std::uint64_t m = Magnitude(value);
        if (m == 0) {
            *--end = zero_;
            return end;
        }
        char* first = end;
        while (m != 0) {
            auto rest = static_cast<int>(m % kChunk);
            m /= kChunk;
            if (rest > kChunk / 2) {
                rest -= kChunk;
                ++m;
            }
            first -= kChunkDigits;
            std::memcpy(first, chunks[static_cast<std::size_t>(rest + kChunk / 2)].data(),
                        kChunkDigits);
        }
        while (*first == zero_) ++first;  // the highest chunk's leading zeros
        return first;
    }

private:
    std::array<std::array<std::array<char, kChunkDigits>, kChunk>, 2> chunks_{};
    char zero_ = '0';
};

// The digit each byte stands for in one set: an upper-case letter of the set also in lower
// case, as other tools write it.
class DigitReader {
public:
    DigitReader() = default;
    explicit DigitReader(const DigitSet& set) : windowSet_(set == kWindowSet) {
        const auto mark = [&](char symbol, Code code) {
            codes_[static_cast<unsigned char>(symbol)] = code;
            if (symbol >= 'A' && symbol <= 'Z')
                codes_[static_cast<unsigned char>(symbol - 'A' + 'a')] = code;
        };
        mark(set.zero, kZero);
        mark(set.plus, kPlus);
        mark(set.minus, kMinus);
    }

    std::optional<std::int64_t> Read(std::string_view text) const {
        if (windowSet_ && text == "???") return 0;  // the window's own zero
        if (text.empty() || text.size() > kMostSmallReadDigits) return std::nullopt;
        // Digits come in no order a branch could foresee: each is read without one. 40 digits
        // reach (3^40 - 1) / 2, well inside 64 bits; so does every partial sum.
        std::int64_t value = 0;
        bool valid = true;
        for (const char c : text) {
            const Code code = codes_[static_cast<unsigned char>(c)];
            valid &= code != kNone;
            constexpr std::array<int, 4> kTrits{0, 0, 1, -1};
            value = value * 3 + kTrits[code];
        }
        if (!valid) return std::nullopt;
        return value;
    }

    char WindowDigit(char c) const {
        return "\0"
               "0+-"[codes_[static_cast<unsigned char>(c)]];
    }

private:
    enum Code : unsigned char { kNone, kZero, kPlus, kMinus };
    std::array<Code, 256> codes_{};
    bool windowSet_ = false;  // which also reads the window's zero
};

// The tables of the named sets, built once, by whichever thread first asks.
struct NamedTables {
    std::array<ChunkWriter, kDigitSets.size()> writers;
    std::array<DigitReader, kDigitSets.size()> readers;
};

const NamedTables& Named() {
    static const NamedTables tables = [] {
        NamedTables t;
        for (std::size_t i = 0; i < kDigitSets.size(); ++i) {
            t.writers[i] = ChunkWriter(kDigitSets[i]);
            t.readers[i] = DigitReader(kDigitSets[i]);
        }
        return t;
    }();
    return tables;
}

// Which named set `set` is, or kDigitSets.size() for none.
std::size_t NamedIndex(const DigitSet& set) {
    std::size_t i = 0;
    while (i < kDigitSets.size() && !(kDigitSets[i] == set)) ++i;
    return i;
}

}  // namespace

void CheckSet(const DigitSet& set) {
    if (IsValid(set)) return;
    throw Error(ErrorCode::InvalidDigit, std::string("'") + set.plus + set.zero + set.minus +
                                             "' is not a digit set: three printable "
                                             "characters, no two of them read alike");
}

char* WriteSmallDigits(char* end, std::int64_t value, const DigitSet& set) {
    const std::size_t named = NamedIndex(set);
    if (named < kDigitSets.size()) return Named().writers[named].Write(end, value);
    char* const first = Named().writers[0].Write(end, value);
    Respell(first, end, set);
    return first;
}

std::string BigDigits(mpz_srcptr value) {
    if (mpz_sgn(value) == 0) return "0";
    const bool negative = mpz_sgn(value) < 0;
    // Standard ternary first, GMP's subquadratic conversion; then one pass from the lowest
    // digit turns each 2 into -1 with a carry.
    std::string digits(mpz_sizeinbase(value, 3) + 3, '\0');
    digits[0] = '0';
    mpz_get_str(digits.data() + 1, 3, value);
    if (negative) digits.erase(1, 1);  // the '-' that mpz_get_str writes
    digits.resize(std::strlen(digits.c_str()));
    const char plus = negative ? '-' : '+';
    const char minus = negative ? '+' : '-';
    int carry = 0;
    for (std::size_t i = digits.size(); i-- > 0;) {
        const int d = digits[i] - '0' + carry;
        carry = d >= 2;
        digits[i] = d == 1 ? plus : d == 2 ? minus : '0';
    }
    if (digits[0] == '0') digits.erase(0, 1);
    return digits;
}

void Respell(char* first, char* last, const DigitSet& set) {
    if (set == kWindowSet) return;
    for (; first != last; ++first)
        *first = *first == '+' ? set.plus : *first == '-' ? set.minus : set.zero;
}

std::optional<std::int64_t> ReadSmallDigits(std::string_view text, const DigitSet& set) {
    const std::size_t named = NamedIndex(set);
    if (named < kDigitSets.size()) return Named().readers[named].Read(text);
    return DigitReader(set).Read(text);
}

char WindowDigit(char c, const DigitSet& set) {
    const std::size_t named = NamedIndex(set);
    if (named < kDigitSets.size()) return Named().readers[named].WindowDigit(c);
    return DigitReader(set).WindowDigit(c);
}

void BigValue(mpz_ptr out, std::string_view windowDigits) {
    // Each digit plus one is a standard ternary digit, of the value plus (3^n - 1) / 2.
    std::string shifted(windowDigits);
    for (char& d : shifted) d = d == '+' ? '2' : d == '-' ? '0' : '1';
    Mpz offset;
    mpz_set_str(out, shifted.c_str(), 3);
    PowerOfThree(offset.get(), windowDigits.size());
    mpz_sub_ui(offset.get(), offset.get(), 1);
    mpz_tdiv_q_2exp(offset.get(), offset.get(), 1);
    mpz_sub(out, out, offset.get());
}

}  // namespace detail
}  // namespace v1
}  // namespace morvane

namespace morvane {
inline namespace v1 {

std::optional<DigitSet> FindDigitSet(std::string_view name) noexcept {
    for (const DigitSet& set : kDigitSets)
        if (name.size() == 3 && name[0] == set.plus && name[1] == set.zero && name[2] == set.minus)
            return set;
    return std::nullopt;
}

bool IsValid(const DigitSet& set) noexcept {
    // Each character as it is read: itself, and an upper-case letter in lower case too.
    std::array<char, 6> read{};
    std::size_t count = 0;
    for (const char c : {set.plus, set.zero, set.minus}) {
        if (c <= ' ' || c > '~') return false;
        read[count++] = c;
        if (c >= 'A' && c <= 'Z') read[count++] = static_cast<char>(c - 'A' + 'a');
    }
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t j = i + 1; j < count; ++j)
            if (read[i] == read[j]) return false;
    return true;
}

}  // namespace v1
}  // namespace morvane
