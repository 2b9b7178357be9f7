// Every function of the library called from eight threads at once gives the answers that one
// thread gives. The threads run first, while the tables built on first use are still unbuilt,
// so that building them is raced too; ThreadSanitizer (the tsan preset) reports any race.

#include <gtest/gtest.h>
#include <morvane/morvane.h>

#include <functional>
#include <latch>
#include <morvane/morvane.hpp>
#include <string>
#include <thread>
#include <vector>

namespace {

using morvane::Ternary;
using Call = std::function<std::string()>;

// The call's answer as text, or its error's.
std::string Answer(const Call& call) {
    // Turning the error into text lets a refused call be compared like a successful one. It also
    // keeps the error inside the thread: an exception that leaves a std::thread's function ends
    // the whole program.
    try {
        return call();
    } catch (const morvane::Error& e) {
        return std::string("error ") + morvane::Name(e.Code()) + ": " + e.Message();
    }
}

// The bar after each line keeps the boundaries visible: {"a", "b"} gives "a|b|" while {"ab"} gives
// "ab|", so a shifted split shows as a difference.
std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + '|';
    return all;
}

// An absent result or digits becomes "-", so that absent and empty stay different in the text.
std::string Record(const morvane::SolveRecord& r) {
    return Lines(r.working) + Lines(r.powers) + r.result.value_or("-") + r.digits.value_or("-") +
           r.error;
}

template <morvane::Overflow Policy>
std::string WordCalls() {
    using W = morvane::Word<6, Policy>;
    std::string out;
    // Six trits hold -364 to 364, as 364 = 243 + 81 + 27 + 9 + 3 + 1, so the list has both ends,
    // zero and values between.
    for (const std::int64_t v : {-364, -100, 0, 1, 100, 364}) {
        const W w = W(v);
        // Each operation has its own Answer, so under Overflow::Error one that does not fit adds
        // its error text and the rest still run. Digits() is called inside it too, so nothing
        // thrown there gets past.
        const auto attempt = [&](auto f) { out += Answer([&] { return f().Digits(); }) + ' '; };
        // Max is 364, so v = 1 gives 365, the first sum past the end, while v = -364 gives 0 and
        // fits.
        attempt([&] { return w + W::Max(); });
        attempt([&] { return w * W(3); });
        // Two places left multiply by 9: 1 becomes 9 and fits, 100 becomes 900 and does not.
        attempt([&] { return w << 2; });
        attempt([&] { return (w >> 1).RotateLeft(2); });
        attempt([&] { return Implies(w, W(5), morvane::Logic::RM3); });
    }
    return out;
}

// Every function, each on a few inputs that reach its different paths.
std::vector<Call> EveryCall() {
    // 10^400 has 401 decimal digits, far past 64 bits, so the calls that take it need the
    // arithmetic for large values.
    const std::string tenTo400 = "1" + std::string(400, '0');
    std::vector<Call> calls;
    for (const std::string& text :
         std::vector<std::string>{"100", "-$FF", "0t+-0", "0x1f", tenTo400, "12a"}) {
        // The capture is by copy because the call runs after this loop and its strings are gone,
        // and on several threads at once. The copies are only read.
        calls.push_back([=] {
            const Ternary v = Ternary::Parse(text);
            return v.Digits() + v.Digits({'1', '0', 'T'}) + v.Decimal() +
                   std::to_string(v.TritCount());
        });
    }
    for (const std::string& digits :
         std::vector<std::string>{"++-0+", "11T01", "???", std::string(60, '+'), "+x"})
        calls.push_back([=] { return Ternary::FromDigits(digits).Decimal(); });
    calls.push_back([=] {
        // The operands differ in sign and greatly in size, so the quotient and remainder below
        // involve a negative divisor.
        const Ternary a = Ternary::Parse(tenTo400), b = Ternary(-12345678901234567);
        // One joined string covers all the operators, so a wrong answer from any one changes it.
        // In the comparison, <=> binds tighter than ==, so it reads (a <=> b) == 0.
        return (a + b).Decimal() + (a * b).Decimal() + (a / b).Decimal() + (a % b).Decimal() +
               (b.Pow(7) >> 5).Decimal() + (b << 50).Decimal() + (a <=> b == 0 ? "=" : "<>") +
               std::to_string(static_cast<int>(a.TritAt(100))) + std::to_string(a.Hash() % 7);
    });
    calls.push_back([] { return Ternary(100).Digits({}, 4); });
    // -129 is one below the lowest signed byte, -128, so it needs a second byte. The other two are
    // large values of either sign.
    for (const std::string& text : std::vector<std::string>{"-129", "-" + tenTo400, tenTo400})
        calls.push_back([=] {
            const Ternary v = Ternary::Parse(text);
            const auto big = morvane::ByteOrder::BigEndian;
            // The bytes are read back with the same order and flag they were written with. The
            // plain ToBytes() further down has its own Answer, so if it refuses a value the round
            // trip still counts.
            const std::vector<std::byte> bytes = v.ToBytes(big, true);
            return std::to_string(bytes.size()) + Ternary::FromBytes(bytes, big, true).Decimal() +
                   Answer([&] { return std::to_string(v.ToBytes().size()); });
        });
    // The hexadecimal entries are 31, -2^63, the lowest signed 64-bit number, and 2^64, one more
    // than 64 unsigned bits can hold.
    for (const std::string entry : {"  $1F", "-$8000000000000000", "$10000000000000000", "x"})
        calls.push_back([=] {
            return morvane::ReadEntry(entry).Decimal() +
                   std::to_string(morvane::WithinWindow(morvane::ReadEntry(entry))) +
                   Answer([&] { return std::to_string(morvane::ReadWindowEntry(entry)); });
        });
    calls.push_back([=] {
        std::string out;
        for (const morvane::Term& t : morvane::Working(Ternary::Parse(tenTo400).Pow(3)))
            out += std::to_string(t.power) + (t.sign == morvane::Trit::Plus ? "+" : "-");
        // 5 is 9 - 3 - 1, so this value is 3^200 - 9 + 3 + 1: four terms, with a long run of zeros
        // after the first.
        const morvane::Terms terms(Ternary(3).Pow(200) - 5);
        morvane::WorkingRows rows("x", terms);
        // Next fills the same two strings for each row and returns false when there are no more,
        // which ends the loop.
        for (std::string w, p; rows.Next(w, p);) out += w + p;
        return out + std::to_string(rows.WorkingWidth()) +
               morvane::WorkingLine({morvane::Trit::Minus, 45});
    });
    for (const std::string expression :
         {"0t+-0++0+ * (-436 - 0t+-++-)", "2^3^2 - 7 % -2", "1/0", "3^3^3^3^3", "(1", "-(2^100)"})
        calls.push_back([=] {
            // If Calculate throws, nothing has been written to out yet, so the answer is the
            // error's text alone.
            const morvane::Calculation c = morvane::Calculate(expression);
            std::string out;
            for (const morvane::Step& s : c.steps)
                out += std::string(morvane::Symbol(s.operation)) + s.result.Decimal() + ' ';
            return out + c.value.Decimal();
        });
    calls.push_back([] {
        std::string out;
        // This form hands the steps to a callback, which appends to out through a reference. That
        // is sound because out belongs to this one call and not to the threads together.
        const auto value =
            morvane::Calculate("(1 + 2) * 3", {'1', '0', 'Z'}, [&](const morvane::Step& s) {
                out += s.result.Decimal();
                return true;
            });
        return out + value->Decimal();
    });
    for (const std::string entry :
         {"8338590849833284", "-7", "0", "12a", "4052555153018976513", "9007199254740993", ""})
        calls.push_back([=] {
            // The two forms of Solve are both used, one filling a record of the caller's and one
            // returning its own, and both records go into the answer.
            morvane::SolveRecord reused;
            morvane::Solve(entry, reused);
            return Record(morvane::Solve(entry, {'1', '0', 'T'})) + Record(reused);
        });
    calls.push_back(WordCalls<morvane::Overflow::Error>);
    calls.push_back(WordCalls<morvane::Overflow::Wrap>);
    calls.push_back(WordCalls<morvane::Overflow::Saturate>);
    calls.push_back([] {
        std::string out;
        for (const morvane::Logic l :
             {morvane::Logic::Kleene, morvane::Logic::Lukasiewicz, morvane::Logic::Bochvar,
              morvane::Logic::Heyting, morvane::Logic::RM3})
            for (const morvane::Trit a :
                 {morvane::Trit::Minus, morvane::Trit::Zero, morvane::Trit::Plus})
                out += std::to_string(static_cast<int>(morvane::Xor(a, morvane::Not(a, l), l)));
        // a has 61 trits and b has 18, so the upper 43 places pair a trit of a with a zero of b.
        const Ternary a = Ternary(3).Pow(60) - 1, b = 123456789;
        return out + morvane::And(a, b).Decimal() + morvane::Or(a, b).Decimal() +
               morvane::Consensus(a, b).Decimal() + morvane::Any(a, b).Decimal() +
               morvane::Not(a).Decimal();
    });
    calls.push_back([] {
        std::string out;
        for (const char* number : {"100", "-9223372036854775808", "12a"}) {
            // Reset for each number, because the pointer is tested afterwards to see whether an
            // error text was given.
            char* error = nullptr;
            char* digits = morvane_digits(number, &error);
            // Digits are converted back only if there are some, so a null pointer is not passed on
            // as a string.
            char* back = digits ? morvane_decimal(digits, nullptr) : nullptr;
            // The texts are copied into out before the three pointers are released below. The
            // caller owns them, and each is handed back through morvane_free.
            out += std::string(digits ? digits : "") + (back ? back : "") + (error ? error : "");
            morvane_free(digits);
            morvane_free(back);
            morvane_free(error);
        }
        return out;
    });
    calls.push_back([] {
        return std::to_string(morvane::IsValid({'a', 'A', 'b'})) +
               std::to_string(morvane::FindDigitSet("10i").has_value()) + morvane::Version();
    });
    return calls;
}

TEST(Threads, EveryCallAtOnceGivesTheSerialAnswers) {
    // Building the list calls nothing in the library: the calls are stored as lambdas and function
    // pointers, so the first use still falls to the threads.
    const std::vector<Call> calls = EveryCall();
    constexpr std::size_t kThreads = 8;
    constexpr int kRounds = 3;
    // One row for each thread, all made before any thread starts. A thread writes only to its own
    // row, so the answers need no lock.
    std::vector<std::vector<std::string>> answers(kThreads);
    {
        // Declared before the threads and in the same scope, so it outlives them: they are joined
        // before the scope ends.
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (std::size_t t = 0; t < kThreads; ++t) {
            answers[t].resize(calls.size());
            // t is copied because the loop goes on changing it while the thread runs. The rest is
            // shared by reference and lives until after the join.
            threads.emplace_back([&, t] {
                start.arrive_and_wait();  // all at once, the first use of every table included
                for (int round = 0; round < kRounds; ++round)
                    for (std::size_t i = 0; i < calls.size(); ++i) {
                        // Thread 0 starts at call 0, thread 1 at call 5 and thread 7 at call 35.
                        // The remainder wraps round the list, so a round makes each call exactly
                        // once.
                        const std::size_t call = (i + t * 5) % calls.size();  // each its own order
                        const std::string answer = Answer(calls[call]);
                        // The first round stores the answer, and the later rounds, with the tables
                        // built by then, must repeat it.
                        if (round == 0)
                            answers[t][call] = answer;
                        else
                            EXPECT_EQ(answer, answers[t][call]) << "call " << call << " again";
                    }
            });
        }
        // The join must come before the answers are read below. It ends the threads' writes and
        // makes them visible here.
        for (std::thread& thread : threads) thread.join();
    }
    // The serial answers come last on purpose: taken first, they would build the tables on one
    // thread and leave nothing to race.
    for (std::size_t call = 0; call < calls.size(); ++call) {
        const std::string serial = Answer(calls[call]);
        for (std::size_t t = 0; t < kThreads; ++t)
            EXPECT_EQ(answers[t][call], serial) << "call " << call << " on thread " << t;
    }
}

}  // namespace
