// The library's answers to requests read from standard input, one a line, for random_test.py
// to check against Python's integers. A request is a name and its arguments, parted by
// single spaces (a TEXT is the rest of the line, blanks and all); each answer is one line,
// "error NAME" for an Error.
//
//   parse TEXT        Ternary::Parse(TEXT): its decimal and its digits
//   digits DIGITS     Ternary::FromDigits(DIGITS): its decimal
//   entry TEXT        ReadEntry(TEXT): its decimal
//   arith A B         A + B, A - B, A * B, A / B, A % B and A <=> B (-1, 0, 1)
//   shift A K         A << K and A >> K
//   pow A E           A.Pow(E)
//   calc TEXT         Calculate(TEXT): its value
//   bytes A           A.ByteCount(true), A.ByteCount(false), A.ToBytes(little, signed) in
//                     hexadecimal and A.ToBytes(big, unsigned) ("-" when A < 0)
//   frombytes HEX     Ternary::FromBytes(HEX's bytes): little unsigned, little signed, big
//                     unsigned, big signed

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <morvane/morvane.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/lib/HexBytes.h"

namespace {

using morvane::Ternary;

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t space; (space = line.find(' ', start)) != std::string::npos; start = space + 1)
        parts.push_back(line.substr(start, space - start));
    parts.push_back(line.substr(start));
    return parts;
}

std::string FromBytes(const std::string& hex) {
    const std::vector<std::byte> bytes = morvane::test::Bytes(hex);
    std::string out;
    for (const morvane::ByteOrder order :
         {morvane::ByteOrder::LittleEndian, morvane::ByteOrder::BigEndian})
        for (const bool isSigned : {false, true})
            out += (out.empty() ? "" : " ") + Ternary::FromBytes(bytes, order, isSigned).Decimal();
    return out;
}

std::string Answer(const std::string& line) {
    const std::vector<std::string> request = Split(line);
    const std::string& name = request.at(0);
    const std::string text = line.substr(std::min(line.size(), name.size() + 1));
    if (name == "parse") {
        const Ternary v = Ternary::Parse(text);
        return v.Decimal() + " " + v.Digits();
    }
    if (name == "digits") return Ternary::FromDigits(text).Decimal();
    if (name == "entry") return morvane::ReadEntry(text).Decimal();
    if (name == "calc") return morvane::Calculate(text).value.Decimal();
    if (name == "frombytes") return FromBytes(text);
    const Ternary a = Ternary::Parse(request.at(1));
    if (name == "bytes")
        return std::to_string(a.ByteCount(true)) + " " + std::to_string(a.ByteCount(false)) + " " +
               morvane::test::Hex(a.ToBytes(morvane::ByteOrder::LittleEndian, true)) + " " +
               (a < 0 ? "-" : morvane::test::Hex(a.ToBytes(morvane::ByteOrder::BigEndian, false)));
    if (name == "arith") {
        const Ternary b = Ternary::Parse(request.at(2));
        std::string out =
            (a + b).Decimal() + " " + (a - b).Decimal() + " " + (a * b).Decimal() + " ";
        out += b == 0 ? "- -" : (a / b).Decimal() + " " + (a % b).Decimal();
        const auto order = a <=> b;
        return out + (order < 0 ? " -1" : order > 0 ? " 1" : " 0");
    }
    const auto k = static_cast<std::size_t>(std::stoull(request.at(2)));
    if (name == "shift") return (a << k).Decimal() + " " + (a >> k).Decimal();
    if (name == "pow") return a.Pow(k).Decimal();
    return "unknown request " + name;
}

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    std::string line;
    std::ostringstream out;
    while (std::getline(std::cin, line)) {
        try {
            out << Answer(line) << '\n';
        } catch (const morvane::Error& e) {
            out << "error " << morvane::Name(e.Code()) << '\n';
        }
    }
    std::cout << out.str();
    return std::cout.flush() ? 0 : 1;
}
