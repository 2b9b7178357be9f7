// The engine against the hardware x87, in alternating rounds: the software power of three
// against the same steps on the unit, and whole conversions through an in-memory window
// against one power on the unit, the floor that moves with the machine as the engine does.
// Prints one JSON line a comparison (bench/Alternate.h).

#include <cstdint>
#include <string>

#include "bench/Alternate.h"
#include "bench/HardwarePower.h"
#include "engine/Errors.h"
#include "engine/MemoryForm.h"
#include "engine/PowerOfThree.h"
#include "engine/morvaneunit.h"

int main() {
#ifdef MORVANE_HAVE_X87
    using morvane::bench::Alternate;
    using morvane::bench::Print;
    constexpr int kRounds = 41;
    volatile std::int64_t sink = 0;
    volatile std::int64_t argument = 34;
    const auto hardware = [&] { sink = HardwarePowerOfThree(argument); };
    for (const int n : {1, 20, 34, 39}) {
        volatile int exponent = n;
        volatile std::int64_t nArgument = n;
        const auto software = [&] { sink = morvane::PowerOfThree(exponent); };
        const auto unit = [&] { sink = HardwarePowerOfThree(nArgument); };
        Print("PowerOfThree(" + std::to_string(n) + ")",
              Alternate(software, 20000, unit, 20000, kRounds));
    }
    for (const char* entry :
         {"8338590849833284", "9007199254740992", "-9007199254740992", "9223372036854775807"}) {
        morvane::MemoryForm form(entry);
        const auto solve = [&] {
            form.ClearOutput();
            try {
                morvane::Solve();
            } catch (const morvane::EInvalidOp&) {  // the refused entry
            }
        };
        Print(std::string("Solve/") + entry, Alternate(solve, 200, hardware, 20000, kRounds));
    }
#endif
    return 0;
}
