#pragma once
// The game-id configuration: the records of the "GameIdsFile" resource. Every value is a
// setting of the build and is never logged or shown.
#include <string>
#include <vector>

struct IDs {
    std::string platform;
    std::string gameName;
    std::string bundleId;
    std::string admobAppId;
    std::string appOpenAdId;
    std::string bannerAdId;
    std::string mrecAdId;
    std::string interstitialAdId;
    std::string rewardedVideoAdId;
    std::string appId_Facebook;
    std::string gameKey_GameAnaytics;
    std::string secretKey_GameAnaytics;
    std::string adjust_app_token;
};

struct GameIDs {
    std::vector<IDs> id;
};

// Parses the resource text. Members missing from a record leave the field empty; others are
// ignored. Returns false, with `problem` saying what is wrong (never a value), when the text
// is not such an object.
bool ParseGameIDs(const std::string& text, GameIDs& out, std::string& problem);
