// morvane-solve's memory whatever its input: the peak resident size of the process, which
// wants a run of its own (the memory label).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Sanitizers.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/ToolRun.h"

namespace {

using namespace morvane::test;

// A 100 MB line of blanks before a number: refused for its length without being held, with
// no padded output, and the batch goes on.
TEST(Cli, MemoryAndOutputStayBoundedWhateverTheInput) {
    const morvane::test::TemporaryFolder dir;
    const fs::path in = dir.path() / "huge";
    {
        std::ofstream out(in, std::ios::binary);
        const std::string blanks(1 << 20, ' ');
        for (int i = 0; i < 100; ++i) out << blanks;
        out << "5\n7\n";
    }
    const Outcome baseline = RunTool({}, "7\n");
    const Outcome o = RunTool(ToolRun{{}, "", in, Stdout::File});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "morvane-solve: entry 1 is longer than 4096 characters\n");
    EXPECT_EQ(o.out, baseline.out);
    // The sanitizers' own bookkeeping outweighs the program; there only the growth counts.
    const long limitKb = 16 * 1024;
    const long measuredKb = kAddressSanitizer ? o.maxRssKb - baseline.maxRssKb : o.maxRssKb;
    EXPECT_LT(measuredKb, limitKb) << "peak RSS " << o.maxRssKb << " kB";
}

// The working of a 10,000-digit entry in full is 140 MB of text, written as it is made: memory
// holds one line of it at a time.
TEST(Cli, AnySizeWorkingStreamsInBoundedMemory) {
    // GMP frees its scratch after each power it writes, and AddressSanitizer would hold all of
    // it back in quarantine: there only what the program keeps counts.
    const char* const asanOptions = std::getenv("ASAN_OPTIONS");
    const std::string kept = asanOptions ? asanOptions : "";
    if (kAddressSanitizer)
        ::setenv("ASAN_OPTIONS",
                 (kept + (kept.empty() ? "" : ":") + "quarantine_size_mb=0").c_str(), 1);
    const Outcome baseline = RunTool({"--any-size"}, "1\n");
    // A working summed up, of 32 TB in full, is held no more: memory holds a few copies of
    // the value's 10 million digits (70 to 90 MB).
    const struct {
        std::vector<std::string> args;
        std::string entry;
        long mostKb;
    } cases[] = {
        {{"--any-size", "--full-working", "--json"}, std::string(10000, '7'), 16 * 1024},
        {{"--any-size", "--full-working", "--symbols=10T"}, std::string(10000, '7'), 16 * 1024},
        {{"--calc"}, "10^4816479", 160 * 1024},
        {{"--calc", "--json"}, "10^4816479", 160 * 1024},
    };
    for (const auto& c : cases) {
        const Outcome o = RunTool(ToolRun{c.args, c.entry, {}, Stdout::Discarded});
        EXPECT_EQ(o.status, 0) << o.err;
        const long measuredKb = kAddressSanitizer ? o.maxRssKb - baseline.maxRssKb : o.maxRssKb;
        EXPECT_LT(measuredKb, c.mostKb) << c.args.back() << " " << c.entry.substr(0, 20)
                                        << ": peak RSS " << o.maxRssKb << " kB";
    }
    if (!kAddressSanitizer) return;
    if (asanOptions)
        ::setenv("ASAN_OPTIONS", kept.c_str(), 1);
    else
        ::unsetenv("ASAN_OPTIONS");
}

// Expressions that would take the machine's memory or years are refused at once, in little
// memory: the value's size is known before it is computed.
TEST(Cli, HostileExpressionsAreRefusedInBoundedMemory) {
    const Outcome baseline = RunTool({"--calc"}, "1\n");
    for (const std::string& expression :
         {std::string("3^3^3^3^3"), std::string("(10^999999)^999999"),
          std::string(10000, '(') + "1" + std::string(10000, ')'), std::string("(2^9000000)^2")}) {
        const Outcome o = RunTool({"--calc"}, expression + "\n");
        EXPECT_EQ(o.status, 1) << expression.substr(0, 30);
        EXPECT_EQ(o.out, "") << expression.substr(0, 30);
        const long measuredKb = kAddressSanitizer ? o.maxRssKb - baseline.maxRssKb : o.maxRssKb;
        EXPECT_LT(measuredKb, 16 * 1024) << expression.substr(0, 30) << ": peak RSS " << o.maxRssKb;
    }
}

}  // namespace
