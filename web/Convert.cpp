// The page's way into the engine: one SOLVE command on an entry, answered with the record that
// morvane-solve --json writes for it, so the page and the command line cannot drift apart.

#include <emscripten/emscripten.h>

#include <cstddef>
#include <string>

#include "cli/Conversion.h"
#include "cli/Output.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* MorvaneConvert(const char* entry, std::size_t length) {
    // Lives until the next call, long enough for the page to copy the text out.
    static std::string record;
    record.clear();
    morvane::cli::AppendJson(record, morvane::cli::Convert(std::string(entry, length)));
    return record.c_str();
}
