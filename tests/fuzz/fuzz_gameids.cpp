// The game-id resource: parsed or refused, and a refusal never quotes the text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/services/GameIDs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    GameIDs ids;
    std::string problem;
    if (!ParseGameIDs(text, ids, problem)) {
        if (problem.empty() || !ids.id.empty()) std::abort();
        // Messages are fixed sentences of the parser's own: short, never the input.
        if (problem.size() > 200) std::abort();
    }
    return 0;
}
