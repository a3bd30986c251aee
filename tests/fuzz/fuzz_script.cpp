// Script files: parsed into commands with finite, bounded values, or refused by line number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/session/Script.h"

// Checks both outcomes of a parse: a refusal names its line and leaves no commands; accepted
// commands run in time order.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ScriptParse p = ParseScript(text);
    if (!p.error.empty()) {
        if (p.error.rfind("script line ", 0) != 0 || !p.commands.empty()) std::abort();
        return 0;
    }
    // Starting at 0 also rules out a negative first time; equal times pass, since only a step back
    // aborts.
    double last = 0.0;
    for (const ScriptCommand& c : p.commands) {
        if (!std::isfinite(c.time) || c.time < last || !std::isfinite(c.x) || !std::isfinite(c.y) ||
            c.frames < 0) {
            std::abort();
        }
        last = c.time;
    }
    return 0;
}
