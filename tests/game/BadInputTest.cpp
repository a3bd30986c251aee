// Generated bad input, a thousand cases or more per kind of input the game reads: each is
// refused with a message naming where it came from, or accepted with sound values; nothing
// crashes, hangs or trips the sanitizers. Seeded, so a failing case comes back the same.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/session/Options.h"
#include "app/session/Script.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneFile.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/delivery/Delivered.h"
#include "game/economy/CoinManager.h"
#include "game/services/GameIDs.h"
#include "sdk/SdkSettings.h"
#include "support/GameWorld.h"

namespace {

// Each test draws its inputs from its own seeded generator, feeds them to one reader and tallies
// the refusals for report. Command lines and scripts are pieced together from kNastyNumbers, while
// the JSON tests damage an asset file through mutate, which takes its replacements from nastyJson.
// The preference test leaves the scene intact and fills the store with odd values instead. Scenes
// and stores are also stepped for a while, because a bad number may do its harm only once the game
// computes with it.
constexpr int kCases = 1000;

// Values that broke something once or could: out of range, not finite, of the wrong type.
const std::vector<std::string> kNastyNumbers = {
    "nan",        "inf",    "-inf", "1e400", "-1e400",     "1e308",      "-1",
    "0",          "-0",     "1e-9", "1e10",  "2147483647", "2147483648", "-2147483649",
    "1.5",        "0x10",   "",     "abc",   "1e3x",       "+",          "99999999999999999999999",
    "4294967296", "1e-320", "0.5",  "3",     "7"};

// Draws one replacement value, each equally likely, without regard to the type it will replace, so
// a number may become a string, a list or null. 9007199254740993 is 2^53 + 1, which a double
// cannot hold exactly.
nlohmann::json nastyJson(std::mt19937& rng) {
    static const std::vector<nlohmann::json> values = {1e10,
                                                       -1e10,
                                                       1e308,
                                                       -1e308,
                                                       2147483648.0,
                                                       -2147483649.0,
                                                       1.5,
                                                       -0.5,
                                                       0,
                                                       -1,
                                                       6,
                                                       7,
                                                       2147483647,
                                                       -2147483648,
                                                       9007199254740993ull,
                                                       nullptr,
                                                       true,
                                                       false,
                                                       "x",
                                                       "",
                                                       "1",
                                                       nlohmann::json::array(),
                                                       nlohmann::json::object(),
                                                       nlohmann::json::array({1, 2}),
                                                       std::string(5000, 'a'),
                                                       "Factory/NoSuchObject",
                                                       "Assembly9"};
    // The distribution includes both ends, hence size() - 1.
    return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(rng)];
}

// One mutation of a JSON document: values replaced by nasty ones or by odd numbers of the
// right type, a member dropped, or the text cut, sprinkled with a stray byte or nested deep.
std::string mutate(const nlohmann::json& base, std::mt19937& rng) {
    using Pointer = nlohmann::json::json_pointer;
    // Flattening turns the document into a map from JSON pointer to leaf, so one random pick
    // reaches any depth: {"a":[1,2]} gives /a/0 and /a/1.
    const nlohmann::json flat = base.flatten();
    std::vector<std::string> pointers, numbers;
    for (const auto& [p, v] : flat.items()) {
        // Empty lists and objects flatten to null: not a leaf of the document.
        if (v.is_null() && !base.at(Pointer(p)).is_null()) continue;
        pointers.push_back(p);
        // Numbers are listed a second time so that the milder mutation below can pick among them
        // alone.
        if (v.is_number()) numbers.push_back(p);
    }
    // The list must not be empty: size() - 1 would wrap round to a huge index. Both users test for
    // that before they call.
    const auto pick = [&rng](const std::vector<std::string>& from) -> const std::string& {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    };
    // Thirteen equal chances: 0 to 5 replace leaves, 6 drops them, 7 cuts the text, 8 inserts a
    // byte, 9 nests deep and 10 to 12 change one number. A document with no leaf to pick for 0 to
    // 6, or no number for 10 to 12, falls through to the nested text at the end.
    const int k = std::uniform_int_distribution<int>(0, 12)(rng);
    nlohmann::json doc = base;
    if (k >= 10 && !numbers.empty()) {
        // What a designer's slip gives: accepted by the loader, then played with.
        static const std::vector<nlohmann::json> whole = {0, -1, 1, 1000000, 2147483647};
        // 3e38 still fits a float, whose largest value is about 3.4e38, but doubling it overflows
        // to infinity.
        static const std::vector<nlohmann::json> real = {0.0, -1.0, 1e-6, 1e6, 3e38};
        const Pointer p(pick(numbers));
        // The replacement keeps the kind of the number it replaces, so a type check in the loader
        // cannot turn it away and the value itself gets tried.
        const auto& from = doc.at(p).is_number_integer() ? whole : real;
        doc.at(p) = from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
        return doc.dump();
    }
    if (k <= 6 && !pointers.empty()) {
        // One to three leaves are hit in the same document, so faults can also meet in
        // combination. The same leaf may be picked twice.
        const std::size_t n = std::uniform_int_distribution<std::size_t>(1, 3)(rng);
        for (std::size_t i = 0; i < n; ++i) {
            const Pointer p(pick(pointers));
            if (!doc.contains(p)) continue;  // dropped with its parent already
            if (k == 6) {
                nlohmann::json& parent = doc.at(p.parent_pointer());
                if (parent.is_object()) {
                    parent.erase(p.back());
                } else {
                    // Erasing from a list moves the later elements down, so a pointer picked in a
                    // later round may name a neighbour, or nothing, in which case the contains
                    // check skips it.
                    parent.erase(static_cast<std::size_t>(std::stoul(p.back())));
                }
            } else {
                doc.at(p) = nastyJson(rng);
            }
        }
        return doc.dump();
    }
    std::string text = base.dump();
    // The upper end is size() itself: a cut there leaves the document whole, and an insertion
    // there appends.
    std::uniform_int_distribution<std::size_t> at(0, text.size());
    if (k == 7) return text.substr(0, at(rng));
    if (k == 8) {
        // Any byte value may go in, including zero and bytes that are not valid UTF-8.
        text.insert(at(rng), 1, static_cast<char>(std::uniform_int_distribution<int>(0, 255)(rng)));
        return text;
    }
    // Deeper than any reader should follow.
    const std::size_t depth = std::uniform_int_distribution<std::size_t>(50, 3000)(rng);
    // The brackets balance, so the text is well-formed JSON and its depth is what gets tried. A
    // depth of 3 would give {"objects":[[[]]]}.
    return "{\"objects\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// The counts go into the test's output, for the record of what was tried.
void report(const char* kind, int refused) {
    // The accepted count is derived, so a caller must count a case as refused at most once.
    std::printf("[bad input] %s: %d cases, %d refused, %d accepted\n", kind, kCases, refused,
                kCases - refused);
}

// A file that cannot be opened reads as an empty string, which the JSON parse in the calling tests
// then rejects by throwing.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::filesystem::path kAssets = SLICEWORK_ASSETS_DIR;

// Builds one to three option and value pairs per case, two in three of them numeric. A refusal
// must exit with 2 and name an option; accepted options must lie within their limits.
TEST(BadInputTest, CommandLines) {
    std::mt19937 rng(16);
    const std::vector<std::string> numeric = {"--seconds", "--frame-time", "--seed"};
    const std::vector<std::string> paths = {"--data-dir", "--script",  "--scene",
                                            "--assets",   "--summary", "--screenshot"};
    const std::vector<std::string> pathValues = {
        "", "/dev/zero", "/dev/null", "/", "/proc", "/nonexistent/x", std::string(5000, 'p')};
    int refused = 0;
    for (int i = 0; i < kCases; ++i) {
        std::vector<std::string> args = {"slicework"};
        if (rng() % 2) args.push_back("--headless");
        const int n = 1 + static_cast<int>(rng() % 3);
        for (int a = 0; a < n; ++a) {
            if (rng() % 3) {
                args.push_back(numeric[rng() % numeric.size()]);
                args.push_back(kNastyNumbers[rng() % kNastyNumbers.size()]);
            } else {
                args.push_back(paths[rng() % paths.size()]);
                args.push_back(pathValues[rng() % pathValues.size()]);
            }
        }
        // The pointers lead into the strings of args, so args has to be complete first: a later
        // push_back could move the strings and leave the pointers dangling.
        std::vector<char*> argv;
        for (auto& s : args) argv.push_back(s.data());
        const ParseResult r = ParseOptions(static_cast<int>(argv.size()), argv.data());
        if (!r.options) {
            ASSERT_EQ(r.exitCode, 2) << r.message;
            EXPECT_NE(r.message.find("--"), std::string::npos) << "no option named: " << r.message;
            ++refused;
            continue;
        }
        const Options& o = *r.options;
        // The limit applies only when a duration was given; without one the optional stays empty.
        if (o.seconds) {
            EXPECT_TRUE(*o.seconds > 0 && *o.seconds <= kMaxSeconds) << *o.seconds;
        }
        EXPECT_TRUE(o.frameTime >= 1e-4 && o.frameTime <= 1.0) << o.frameTime;
        EXPECT_FALSE(o.dataDir.empty());
    }
    // With this many bad values most cases should fail. A parser that began to accept nearly
    // everything would pass the checks above and be caught here.
    EXPECT_GT(refused, kCases / 2);
    report("command lines", refused);
}

// Writes scripts of one to four lines, each a time, a command and up to two arguments, such as
// "0.5 tap 3 7". One bad line refuses the whole script, so no commands may remain.
TEST(BadInputTest, Scripts) {
    std::mt19937 rng(17);
    const std::vector<std::string> commands = {"tap", "tap-screen", "drag", "click",
                                               "ads", "quit",       "TAP",  ""};
    int refused = 0;
    for (int i = 0; i < kCases; ++i) {
        std::string text;
        const int lines = 1 + static_cast<int>(rng() % 4);
        for (int l = 0; l < lines; ++l) {
            text += kNastyNumbers[rng() % kNastyNumbers.size()] + " " +
                    commands[rng() % commands.size()];
            for (std::size_t a = rng() % 3; a > 0; --a) {
                text += " " + kNastyNumbers[rng() % kNastyNumbers.size()];
            }
            // About one line in five ends in a note, so comments after a command are parsed too.
            text += rng() % 5 ? "\n" : " # note\n";
        }
        const ScriptParse p = ParseScript(text);
        if (!p.error.empty()) {
            EXPECT_EQ(p.error.rfind("script line ", 0), 0u) << p.error;
            EXPECT_TRUE(p.commands.empty());
            ++refused;
            continue;
        }
        for (const ScriptCommand& c : p.commands) {
            EXPECT_TRUE(std::isfinite(c.time) && c.time >= 0) << text;
            EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y)) << text;
            EXPECT_GE(c.frames, 0) << text;
        }
    }
    EXPECT_GT(refused, kCases / 2);
    report("scripts", refused);
}

// Damages the game's own scene and loads it into a new world. A refusal must start with the name
// passed to the loader; a scene that loads is stepped and its ledger and hub are inspected.
TEST(BadInputTest, SceneFiles) {
    const nlohmann::json game = nlohmann::json::parse(readFile(kAssets / "scenes" / "game.json"));
    // The standard fixes what mt19937 yields but not how the distributions in mutate use it, so a
    // seed may give other cases with another standard library.
    std::mt19937 rng(18);
    int refused = 0, ran = 0;
    for (int i = 0; i < kCases; ++i) {
        const std::string text = mutate(game, rng);
        testsupport::GameWorld gw;
        try {
            eng::LoadSceneJson(gw.world(), eng::ParseSceneText(text, "case.json"), "case.json");
        } catch (const eng::SceneError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("case.json", 0), 0u) << e.what();
            ++refused;
            continue;
        }
        // Accepted values are played with for a moment: sound values, sound play.
        const double before = gw.world().time().time;
        gw.steps(30);
        // Finite balances prove little if time never advanced, so the clock must have moved during
        // the steps.
        EXPECT_GT(gw.world().time().time, before) << "the factory stood still";
        // A mutation can cost the scene this object, so its absence is allowed and the case still
        // counts as played.
        if (const CoinManager* ledger = CoinManager::instance.tryGet()) {
            EXPECT_TRUE(std::isfinite(ledger->balance()) && ledger->balance() >= 0.0)
                << ledger->balance();
            EXPECT_TRUE(std::isfinite(ledger->revenuePerSec) && ledger->revenuePerSec >= 0.0f)
                << ledger->revenuePerSec;
        }
        if (const Delivered* hub = Delivered::instance.tryGet()) {
            EXPECT_TRUE(hub->PizzaAssemblyLinesCount >= 0 && hub->PizzaAssemblyLinesCount <= 4)
                << hub->PizzaAssemblyLinesCount;
        }
        ++ran;
    }
    EXPECT_GT(refused, 0);
    // Both outcomes must occur, or one half of the checks above would never have run.
    EXPECT_GT(ran, 0);
    report("scene files", refused);
}

// A refused file must leave the id empty and give a message that contains none of the file's
// longer strings. Mutations touch few leaves, so most of those strings are usually still in the
// text being parsed.
TEST(BadInputTest, GameIdsFiles) {
    const std::string original = readFile(kAssets / "resources" / "GameIdsFile.json");
    const nlohmann::json base = nlohmann::json::parse(original);
    std::vector<std::string> secrets;
    // Kept in a named variable because items() only refers to the JSON object; a temporary could
    // be gone before the loop runs.
    const nlohmann::json flat = base.flatten();
    for (const auto& [p, v] : flat.items()) {
        // Only strings over 12 characters are searched for, since a short one could turn up in a
        // message by chance.
        if (v.is_string() && v.get<std::string>().size() > 12) secrets.push_back(v);
    }
    std::mt19937 rng(19);
    int refused = 0;
    for (int i = 0; i < kCases; ++i) {
        const std::string text = mutate(base, rng);
        GameIDs ids;
        std::string problem;
        if (!ParseGameIDs(text, ids, problem)) {
            EXPECT_FALSE(problem.empty());
            EXPECT_TRUE(ids.id.empty());
            for (const auto& s : secrets) EXPECT_EQ(problem.find(s), std::string::npos) << problem;
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
    report("GameIdsFile", refused);
}

// A refusal must start with the file name and must not repeat the key from the undamaged file.
TEST(BadInputTest, AdsSettings) {
    const std::string original = readFile(kAssets / "config" / "ads.json");
    const nlohmann::json base = nlohmann::json::parse(original);
    const std::string key = base["sdkKey"];
    std::mt19937 rng(20);
    int refused = 0;
    for (int i = 0; i < kCases; ++i) {
        const std::string text = mutate(base, rng);
        sdk::SdkSettings s;
        std::string error;
        if (!sdk::ParseSdkSettings(text, "ads.json", s, error)) {
            EXPECT_EQ(error.rfind("ads.json", 0), 0u) << error;
            EXPECT_EQ(error.find(key), std::string::npos) << "the key is quoted: " << error;
            ++refused;
        }
        // Outside the branch on purpose: after a refusal the settings must still hold usable
        // numbers.
        const sdk::AdsConfig& a = s.ads;
        for (double v : {a.initLatency, a.loadLatency, a.videoLength, a.revenue}) {
            EXPECT_TRUE(std::isfinite(v) && v >= 0) << text;
        }
        EXPECT_TRUE(a.fill >= 0 && a.fill <= 1) << text;
        EXPECT_TRUE(a.displayFailure >= 0 && a.displayFailure <= 1) << text;
    }
    EXPECT_GT(refused, 0);
    report("ads settings", refused);
}

// Every key the game keeps, with values from what a hand-edited or damaged store may hold.
TEST(BadInputTest, PreferenceStores) {
    // Parsed once and loaded unchanged in every case, so whatever goes wrong comes from the stored
    // values.
    const nlohmann::json game = nlohmann::json::parse(readFile(kAssets / "scenes" / "game.json"));
    std::vector<std::string> intKeys = {"deliveryBoxesCount",
                                        "pizzaBoxesStack",
                                        "pizzaBoySpeed",
                                        "pizzaBoxUpgradeTexture",
                                        "DeliveryBoySpeed",
                                        "DeliveryBoyStack",
                                        "FurnelloStack",
                                        "furnelloCapacity",
                                        "Swipe",
                                        "bgSound",
                                        "SFXSound",
                                        "Levels"};
    // Adds 16 keys for each of the four lines, from "Assembly1Speed" to
    // "Assembly4PizzaTableUnlocked", which makes 76 with the twelve above.
    for (const char* line : {"Assembly1", "Assembly2", "Assembly3", "Assembly4"}) {
        intKeys.push_back(std::string(line) + "Speed");
        intKeys.push_back(std::string(line) + "Unlocked");
        for (const char* kind :
             {"Dough", "Rolling", "Press", "Sauce", "Topping", "Bake", "PizzaTable"}) {
            intKeys.push_back(std::string(line) + kind);
            intKeys.push_back(std::string(line) + kind + "Unlocked");
        }
    }
    const std::int64_t ints[] = {
        0, 1, 2, 3, 5, 6, 7, -1, -7, 99, 100, 2147483647, -2147483648LL, 1LL << 40, -(1LL << 40)};
    const double floats[] = {0.0,   100.0,    -1.0,      1e15,   1e16,  1e38,
                             1e308, INFINITY, -INFINITY, 3.4e38, 1e-300};
    std::mt19937 rng(21);
    for (int i = 0; i < kCases; ++i) {
        testsupport::GameWorld gw;
        eng::PreferenceStore& prefs = gw.prefs();
        for (const auto& k : intKeys) {
            // A quarter of the keys are left out, a quarter hold text and half hold an integer.
            const int pick = static_cast<int>(rng() % 4);
            if (pick == 0) continue;  // absent
            if (pick == 1) {
                prefs.SetString(k, "7");  // another kind
            } else {
                // Clamping comes before the narrowing: 1LL << 40 is stored as 2147483647, where a
                // bare cast would keep its low 32 bits and store 0.
                prefs.SetInt(k, static_cast<int>(std::clamp<std::int64_t>(
                                    ints[rng() % std::size(ints)], INT32_MIN, INT32_MAX)));
            }
        }
        prefs.SetDouble("CoinManager", floats[rng() % std::size(floats)]);
        // Either shaped like a clock time but with an impossible hour and minute, or far longer
        // than any time.
        prefs.SetString("GameClosingTime", rng() % 2 ? "25:61" : std::string(3000, '9'));
        // The store is filled before the load, so components meet these values from their first
        // read.
        eng::LoadSceneJson(gw.world(), game, "game.json");
        gw.steps(60);  // past the hub's 1 s set-up
        // No null test here, unlike in SceneFiles: the scene is intact, so the ledger is expected
        // to exist.
        const double coins = CoinManager::instance->balance();
        EXPECT_TRUE(std::isfinite(coins) && coins >= 0 && coins <= CoinManager::kMaxBalance);
        // The panels' own counters are read when the menu opens (their test covers them).
        for (const char* k : {"deliveryBoxesCount", "pizzaBoySpeed", "pizzaBoxUpgradeTexture"}) {
            // Reads the store and not the game's objects, so a stored 99 must have been corrected
            // there by now. An absent key reads as 0, which is in range.
            const int v = prefs.GetInt(k, 0);
            EXPECT_TRUE(v >= 0 && v <= 5) << k << " " << v;
        }
        // The range starts at 1 here, so the fallback is 1; with 0 an absent key would fail.
        const int stack = prefs.GetInt("pizzaBoxesStack", 1);
        EXPECT_TRUE(stack >= 1 && stack <= 5) << stack;
    }
    // Nothing is refused in this test: a damaged store has to be played with, so the count is 0.
    report("preference stores", 0);
}

}  // namespace
