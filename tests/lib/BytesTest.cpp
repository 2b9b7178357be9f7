// Ternary::FromBytes, ToBytes and ByteCount: the bytes Python's int.from_bytes and int.to_bytes
// give, in both orders, signed and unsigned; round trips across the 64-bit edges and far beyond;
// the padding, and the refusals with their codes and texts.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <morvane/morvane.hpp>
#include <random>
#include <string>
#include <vector>

#include "tests/lib/HexBytes.h"
#include "tests/lib/LibTestSupport.h"

namespace {

using morvane::ByteOrder;
using morvane::ErrorCode;
using morvane::Ternary;
using morvane::test::Bytes;
using morvane::test::EdgeValues;
using morvane::test::Hex;
using morvane::test::Thrown;

__extension__ using Int128 = __int128;
__extension__ using UInt128 = unsigned __int128;

// `v` in `count` bytes of two's complement, least significant first, by shifts of a wide
// integer: the reference the library's bytes are checked against.
std::vector<std::byte> Reference(Int128 v, std::size_t count) {
    std::vector<std::byte> out;
    for (std::size_t i = 0; i < count; ++i, v >>= 8)
        out.push_back(static_cast<std::byte>(static_cast<unsigned>(v & 0xFF)));
    return out;
}

// The same value as a Ternary, made through its decimal digits.
Ternary FromWide(Int128 v) {
    const bool negative = v < 0;
    auto m = static_cast<UInt128>(v);
    if (negative) m = 0 - m;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    return Ternary::Parse((negative ? "-" : "") + digits);
}

TEST(Bytes, TheBytesOfIntToBytes) {
    // Each value's bytes as v.to_bytes(n, "little", signed=...) gives them in Python, with n the
    // fewest that hold it; and the same most significant first.
    struct Case {
        Ternary value;
        bool isSigned;
        std::string little;
    };
    const Ternary twoTo63 = Ternary(std::uint64_t{1} << 63), twoTo64 = twoTo63 * 2;
    const std::vector<Case> cases = {
        {0, false, ""},
        {0, true, ""},
        {1, false, "01"},
        {127, true, "7f"},
        {128, true, "8000"},
        {128, false, "80"},
        {255, false, "ff"},
        {256, false, "0001"},
        {-1, true, "ff"},
        {-128, true, "80"},
        {-129, true, "7fff"},
        {-256, true, "00ff"},
        {-257, true, "fffe"},
        {INT64_MIN, true, "0000000000000080"},
        {INT64_MAX, true, "ffffffffffffff7f"},
        {twoTo63, true, "000000000000008000"},
        {twoTo63, false, "0000000000000080"},
        {-twoTo63 - 1, true, "ffffffffffffff7fff"},
        {twoTo64 - 1, false, "ffffffffffffffff"},
        {-twoTo64, true, "0000000000000000ff"},
        {-twoTo64 + 1, true, "0100000000000000ff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.Decimal() + (c.isSigned ? " signed" : " unsigned"));
        const std::vector<std::byte> little = Bytes(c.little);
        std::vector<std::byte> big(little.rbegin(), little.rend());
        EXPECT_EQ(c.value.ByteCount(c.isSigned), little.size());
        EXPECT_EQ(Hex(c.value.ToBytes(ByteOrder::LittleEndian, c.isSigned)), c.little);
        EXPECT_EQ(Hex(c.value.ToBytes(ByteOrder::BigEndian, c.isSigned)), Hex(big));
        EXPECT_EQ(Ternary::FromBytes(little, ByteOrder::LittleEndian, c.isSigned), c.value);
        EXPECT_EQ(Ternary::FromBytes(big, ByteOrder::BigEndian, c.isSigned), c.value);
    }
}

TEST(Bytes, RoundTripsInEveryFormAndWidth) {
    std::mt19937_64 random(20261224);
    std::vector<Ternary> values = EdgeValues();
    for (int i = 0; i < 2000; ++i) {
        // Up to 128 bits, of a random length and sign.
        const UInt128 bits = (static_cast<UInt128>(random()) << 64) | random();
        const auto m = static_cast<Int128>(bits >> (1 + random() % 127));
        const Int128 v = random() % 2 ? m : -m;
        const Ternary t = FromWide(v);
        std::vector<std::byte> out(17);
        t.ToBytes(out, ByteOrder::LittleEndian, true);
        EXPECT_EQ(Hex(out), Hex(Reference(v, 17))) << t.Decimal();
        EXPECT_EQ(Ternary::FromBytes(Reference(v, 17), ByteOrder::LittleEndian, true), t);
        values.push_back(t);
    }
    for (const Ternary& v : values) {
        SCOPED_TRACE(v.Decimal());
        for (const bool isSigned : {false, true}) {
            if (v.Sign() < 0 && !isSigned) continue;
            for (const ByteOrder order : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
                const std::vector<std::byte> fewest = v.ToBytes(order, isSigned);
                EXPECT_EQ(Ternary::FromBytes(fewest, order, isSigned), v);
                // Three more bytes, which only extend it, read back as the same value.
                std::vector<std::byte> wider(fewest.size() + 3);
                v.ToBytes(wider, order, isSigned);
                EXPECT_EQ(Ternary::FromBytes(wider, order, isSigned), v);
                const auto extension = static_cast<std::byte>(v.Sign() < 0 ? 0xFF : 0);
                const std::size_t pad = order == ByteOrder::LittleEndian ? fewest.size() : 0;
                for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(wider[pad + i], extension);
                if (fewest.empty()) continue;
                std::vector<std::byte> fewer(fewest.size() - 1);
                EXPECT_EQ(Thrown([&] { v.ToBytes(fewer, order, isSigned); }).first,
                          ErrorCode::OutOfRange);
            }
        }
    }
}

TEST(Bytes, RefusalsNameWhatIsWrong) {
    EXPECT_EQ(
        Thrown([] { (void)Ternary(-5).ToBytes(); }),
        std::pair(ErrorCode::OutOfRange, std::string("a negative value has no unsigned bytes")));
    EXPECT_EQ(Thrown([] {
                  std::vector<std::byte> out(1);
                  Ternary(256).ToBytes(out);
              }),
              std::pair(ErrorCode::OutOfRange,
                        std::string("the value needs 2 bytes, more than the 1 given")));
    // Past the cap, refused before the value is made; bytes that only extend the sign are not
    // counted against it.
    std::vector<std::byte> many(morvane::kMaxBits / 8 + 2, std::byte{0x01});
    EXPECT_EQ(Thrown([&] { (void)Ternary::FromBytes(many); }),
              std::pair(ErrorCode::Limit, std::string("the value would be 2^16000000 or more")));
    std::fill(many.begin(), many.end(), std::byte{0xFF});
    many.front() = std::byte{0xFE};
    EXPECT_EQ(Ternary::FromBytes(many, ByteOrder::LittleEndian, true), -2);
    // Most significant first, the same bytes are -2^(8 (n - 1)) - 1, far past the cap.
    EXPECT_EQ(Thrown([&] { (void)Ternary::FromBytes(many, ByteOrder::BigEndian, true); }).first,
              ErrorCode::Limit);
}

}  // namespace
