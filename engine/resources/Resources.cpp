/*
 * Looks a resource up by scanning the resources directory for a matching file stem, and reads its
 * text under a size limit.
 */
#include "engine/resources/Resources.h"

#include "engine/core/InputCheck.h"

namespace eng {

std::optional<std::filesystem::path> Resources::Find(std::string_view name) const {
    std::error_code ec;
    const auto dir = assets_ / "resources";
    // With ec passed, a missing directory gives an empty range, so Find returns nothing instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().stem() == name) return entry.path();
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view name) const {
    auto path = Find(name);
    if (!path) return std::nullopt;
    std::string problem;
    return ReadInputFile(*path, kMaxResourceBytes, problem);
}

}  // namespace eng
