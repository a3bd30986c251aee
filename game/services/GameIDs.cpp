/*
 * Turns JSON text into game-id records, all or nothing. The text passes three gates in turn:
 * nesting depth, syntax, and an outer object holding an "id" array. Each record is then filled
 * through a table that pairs JSON names with struct members, so the loop needs no code per member.
 */
#include "game/services/GameIDs.h"

#include <nlohmann/json.hpp>

#include "engine/core/InputCheck.h"

namespace {

struct FieldName {
    const char* name;
    std::string IDs::*member;
};

// A member of IDs is read only if it has a row here, and the name must match the JSON key exactly,
// case included.
constexpr FieldName kFields[] = {
    {"platform", &IDs::platform},
    {"gameName", &IDs::gameName},
    {"bundleId", &IDs::bundleId},
    {"admobAppId", &IDs::admobAppId},
    {"appOpenAdId", &IDs::appOpenAdId},
    {"bannerAdId", &IDs::bannerAdId},
    {"mrecAdId", &IDs::mrecAdId},
    {"interstitialAdId", &IDs::interstitialAdId},
    {"rewardedVideoAdId", &IDs::rewardedVideoAdId},
    {"appId_Facebook", &IDs::appId_Facebook},
    {"gameKey_GameAnaytics", &IDs::gameKey_GameAnaytics},
    {"secretKey_GameAnaytics", &IDs::secretKey_GameAnaytics},
    {"adjust_app_token", &IDs::adjust_app_token},
};

}  // namespace

bool ParseGameIDs(const std::string& text, GameIDs& out, std::string& problem) {
    out = GameIDs{};
    // Runs before the parser sees the text; an empty answer means the depth is acceptable.
    if (std::string why = eng::CheckJsonDepth(text); !why.empty()) {
        problem = "it " + why;
        return false;
    }
    // No exceptions: parse errors would quote the text, and the text holds the ids.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        problem = "it is not valid JSON";
        return false;
    }
    // Indexing a const object by a missing key is undefined, so contains has to come before the
    // lookup.
    if (!j.is_object() || !j.contains("id") || !j["id"].is_array()) {
        problem = "it has no \"id\" list";
        return false;
    }
    // A wrong-typed member refuses the whole file: half a record would select the wrong ids.
    // Messages name the record and the member, never a value.
    std::size_t n = 0;
    for (const auto& record : j["id"]) {
        IDs ids;
        if (!record.is_object()) {
            problem = "record " + std::to_string(n) + " of \"id\" is not an object";
            out = GameIDs{};
            return false;
        }
        for (const FieldName& f : kFields) {
            auto it = record.find(f.name);
            if (it == record.end()) continue;
            if (!it->is_string()) {
                problem = "record " + std::to_string(n) + ": \"" + f.name + "\" expects a text";
                out = GameIDs{};
                return false;
            }
            ids.*f.member = it->get<std::string>();
        }
        out.id.push_back(std::move(ids));
        ++n;
    }
    // An empty "id" list also ends here, as success without records: the caller has to check that
    // its platform was found.
    return true;
}
