/*
 * Reads the ad settings from a JSON file into SdkSettings, member by member. LoadSdkSettings reads
 * the file and hands its text to ParseSdkSettings, then lets an environment variable override the
 * key. A bad member is reported and skipped while the others still apply, so a false result can
 * come with partly updated settings.
 */
#include "sdk/SdkSettings.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/InputCheck.h"

namespace sdk {

namespace {

constexpr std::size_t kMaxSettingsBytes = 64u << 10;
constexpr std::size_t kMaxText = 256;

struct NumberKey {
    const char* name;
    // A pointer to member lets one loop check and store all the numbers; a new numeric setting
    // needs only a row in kNumbers.
    double AdsConfig::*member;
    double lo, hi;
};

constexpr NumberKey kNumbers[] = {
    {"initLatency", &AdsConfig::initLatency, 0.0, 60.0},
    {"loadLatency", &AdsConfig::loadLatency, 0.0, 60.0},
    {"fill", &AdsConfig::fill, 0.0, 1.0},
    {"displayFailure", &AdsConfig::displayFailure, 0.0, 1.0},
    {"videoLength", &AdsConfig::videoLength, 0.0, 600.0},
    {"revenue", &AdsConfig::revenue, 0.0, 1000.0},
};

void note(std::string& error, const std::string& problem) {
    // Problems are joined with "; ", so one pass reports all the bad members.
    if (!error.empty()) error += "; ";
    error += problem;
}

// A text member: at most kMaxText bytes. Its value is never quoted (the key is a secret).
void readText(const nlohmann::json& j, const char* key, std::string_view source, std::string& out,
              std::string& error) {
    const auto it = j.find(key);
    if (it == j.end()) return;
    // The type is tested first because get_ref throws on a value that is not a string. The limit
    // counts bytes, so non-ASCII text reaches it with fewer characters.
    if (!it->is_string() || it->get_ref<const std::string&>().size() > kMaxText) {
        note(error,
             fmt::format("{}: \"{}\" expects a text of at most {} bytes; the default is used",
                         source, key, kMaxText));
        return;
    }
    out = it->get<std::string>();
}

}  // namespace

bool ParseSdkSettings(std::string_view text, std::string_view source, SdkSettings& out,
                      std::string& error) {
    // Emptied first because the result is read from it at the end: empty means success.
    error.clear();
    if (std::string why = eng::CheckJsonDepth(text); !why.empty()) {
        error = std::string(source) + " " + why;
        return false;
    }
    // No exceptions: a parse error would quote the text, and the text holds the key.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = std::string(source) + " is not a JSON object";
        return false;
    }
    AdsConfig& a = out.ads;
    for (const NumberKey& k : kNumbers) {
        const auto it = j.find(k.name);
        if (it == j.end()) continue;
        // A value of another type is checked as NaN, so its message comes from the same function
        // as that for a number out of range.
        std::string why = it->is_number() ? eng::CheckNumber(it->get<double>(), k.lo, k.hi, false)
                                          : eng::CheckNumber(NAN, k.lo, k.hi, false);
        if (!why.empty()) {
            // The default quoted is what the member holds now, so the caller should pass settings
            // that still have their defaults. With "fill" at 2.0 and "revenue" at 0.5, fill keeps
            // its value, revenue becomes 0.5 and the result is false.
            note(error, fmt::format("{}: \"{}\" {}; the default {} is used", source, k.name, why,
                                    a.*k.member));
            continue;
        }
        a.*k.member = it->get<double>();
    }
    readText(j, "networkName", source, a.networkName, error);
    readText(j, "sdkKey", source, out.adSdkKey, error);
    return error.empty();
}

bool LoadSdkSettings(const std::filesystem::path& adsJson, SdkSettings& out, std::string& error) {
    bool ok = true;
    std::error_code ec;
    // A missing file is no error: the settings stay as passed in and the result is true.
    if (std::filesystem::exists(adsJson, ec)) {
        std::string problem;
        const std::optional<std::string> text =
            eng::ReadInputFile(adsJson, kMaxSettingsBytes, problem);
        if (!text) {
            error = adsJson.filename().string() + " " + problem;
            ok = false;
        } else {
            ok = ParseSdkSettings(*text, adsJson.filename().string(), out, error);
        }
    }
    // Applied last, so a non-empty variable wins over the file's key, even when the file was
    // rejected; the result still reports that failure. The kMaxText limit does not apply here.
    if (const char* key = std::getenv("SLICEWORK_AD_SDK_KEY"); key && *key) out.adSdkKey = key;
    return ok;
}

const char* AdsModeName(AdsMode mode) {
    switch (mode) {
        case AdsMode::On:
            return "on";
        case AdsMode::Off:
            return "off";
        case AdsMode::Fail:
            return "fail";
    }
    return "?";
}

}  // namespace sdk
