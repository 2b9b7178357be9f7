// Any bytes as an entry: the conversion never crashes or hangs, rejects exactly the texts the
// reading rule rejects, and otherwise writes the entry's balanced-ternary form or refuses it.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Errors.h"
#include "engine/MemoryForm.h"
#include "engine/morvaneunit.h"
#include "tests/support/Reference.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace morvane;
    const std::string entry(reinterpret_cast<const char*>(data), size);
    if (entry.empty()) return 0;  // the SOLVE command never calls the engine for it
    const std::optional<std::int64_t> value = reference::ParseEntry(entry);

    MemoryForm form(entry);
    try {
        Solve();
    } catch (const EConvertError& e) {
        Check(!value);
        Check(e.Message() == "'" + entry + "' is not a valid integer value");
        Check(form.working.empty() && form.powers.empty() && !form.result);
        return 0;
    } catch (const EInvalidOp&) {
        Check(value && reference::Magnitude(*value) > reference::kLargestConverted);
        Check(form.working.size() == 1 && form.powers.size() == 1 && !form.result);
        return 0;
    }
    Check(value && reference::Magnitude(*value) <= reference::kLargestConverted);
    const reference::Expected expected = reference::ExpectedConversion(entry, *value);
    Check(form.working == expected.working);
    Check(form.powers == expected.powers);
    Check(form.result == expected.result);
    return 0;
}
