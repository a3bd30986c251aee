/*
 * Checks how production is turned into franchise stars and how stars raise what production pays.
 * The state is three preference keys, for stars, count and amount produced, which are read and
 * brought into range when the scene loads, so tests set them first. Opening a franchise needs
 * every line unlocked and at least one star on offer. It then adds the offered stars, raises the
 * count and sets the produced amount back to zero, in memory and in the store.
 */
#include "game/economy/Franchise.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "fixtures/EconomyFixture.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "support/GameWorld.h"

namespace {

// A ledger and a franchise of 10% a star, one star for the first 100 coins produced.
std::string FranchiseScene() {
    // The second argument is a run of JSON objects placed among the fixture's own, so it has a
    // comma between its two objects but none at either end.
    return fixtures::LedgerScene(
        100.0f, R"({"name":"Franchise","components":[{"type":"Franchise","starShare":0.1,
            "coinsPerStar":100,"badge":"Badge"}]},
            {"name":"Badge","components":[{"type":"Label"}]})");
}

class FranchiseTest : public ::testing::Test {
  protected:
    // Preferences must be set before this call, since the franchise reads them while the scene
    // loads.
    Franchise& load() {
        gw.load(FranchiseScene());
        return gw.component<Franchise>("Franchise");
    }
    void allLines() {
        for (const char* key : {"Assembly2Unlocked", "Assembly3Unlocked", "Assembly4Unlocked"})
            gw.prefs().SetInt(key, 1);
    }
    testsupport::GameWorld gw;
};

// Each value is clamped on its own and logs its own line: -5, -3 and -1 all become 0 with three
// warnings. Dropping a fraction, 7.9 to 7, is not treated as a bad value and logs nothing.
// Infinity goes to the upper limit and minus infinity to 0.
TEST_F(FranchiseTest, StoredStateIsReadIntoRangeWithOneLineForEachBadValue) {
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        double stars;
        int count;
        double produced;
        int heldStars, heldCount;
        double heldProduced;
        int lines;  // log lines expected
    } cases[] = {
        {7.0, 2, 900.0, 7, 2, 900.0, 0},
        {7.9, 2, 900.0, 7, 2, 900.0, 0},  // whole stars only
        {-5.0, -3, -1.0, 0, 0, 0.0, 3},
        {1e300, 2000000000, inf, 1000000, Franchise::kMaxCount, Franchise::kMaxProduced, 3},
        {inf, 0, 0.0, 1000000, 0, 0.0, 1},
        {-inf, 0, 0.0, 0, 0, 0.0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stars << " " << c.count << " " << c.produced);
        testsupport::GameWorld fresh;
        fresh.prefs().SetDouble(Franchise::kStarsKey, c.stars);
        fresh.prefs().SetInt(Franchise::kCountKey, c.count);
        fresh.prefs().SetDouble(Franchise::kProducedKey, c.produced);
        int lines = 0;
        // The observer captures the local counter by reference, so it has to be removed before
        // this pass of the loop ends. It is added just before the load and counts only warnings
        // that mention the franchise.
        const int id = eng::Log::addObserver([&](eng::LogLevel level, std::string_view line) {
            if (level == eng::LogLevel::Warning && line.find("Franchise") != std::string_view::npos)
                ++lines;
        });
        fresh.load(FranchiseScene());
        eng::Log::removeObserver(id);
        const auto& f = fresh.component<Franchise>("Franchise");
        EXPECT_EQ(f.stars(), c.heldStars);
        EXPECT_EQ(f.count(), c.heldCount);
        EXPECT_EQ(f.produced(), c.heldProduced);
        EXPECT_EQ(lines, c.lines);
        // Stored as read: the next start reads them quietly.
        EXPECT_EQ(fresh.prefs().GetInt(Franchise::kCountKey, -1), c.heldCount);
    }
}

// The offer is the square root of produced / 100, rounded down: 399 gives 1.99 and so 1 star,
// 40000 gives 20. For 1e28 the root is 1e13, which is cut to the limit of a million before it has
// to fit an int.
TEST_F(FranchiseTest, StarsGrowWithTheSquareRootOfWhatProductionPaid) {
    const std::pair<double, int> cases[] = {{0.0, 0},   {99.0, 0},     {100.0, 1},     {399.0, 1},
                                            {400.0, 2}, {40000.0, 20}, {1e28, 1000000}};
    for (const auto& [produced, stars] : cases) {
        testsupport::GameWorld fresh;
        fresh.prefs().SetDouble(Franchise::kProducedKey, produced);
        fresh.load(FranchiseScene());
        EXPECT_EQ(fresh.component<Franchise>("Franchise").StarsOffered(), stars) << produced;
    }
}

TEST_F(FranchiseTest, EachStarAddsItsShareToWhatProductionPaysAndTheBadgeShowsIt) {
    // The static factor must work with no franchise loaded, and 1 leaves the pay unchanged.
    EXPECT_EQ(Franchise::ProductionPayFactor(), 1.0f);  // no franchise in the scene
    gw.prefs().SetDouble(Franchise::kStarsKey, 13.0);
    Franchise& f = load();
    // 1 + 13 * 0.1 = 2.3. The comparison allows for rounding because 0.1 has no exact float value.
    EXPECT_FLOAT_EQ(f.PayFactor(), 2.3f);
    EXPECT_FLOAT_EQ(Franchise::ProductionPayFactor(), 2.3f);
    gw.steps(1);
    EXPECT_EQ(gw.component<eng::Label>("Badge").text, "\u260513 +130%");
    EXPECT_TRUE(gw.object("Badge").activeSelf());
}

// The scene creates the badge active, so the franchise itself has to hide it within the first
// frame.
TEST_F(FranchiseTest, WithoutStarsTheBadgeHides) {
    load();
    gw.steps(1);
    EXPECT_FALSE(gw.object("Badge").activeSelf());
}

TEST_F(FranchiseTest, AFranchiseIsRefusedBeforeAllFourLinesRunOrWithoutAStar) {
    // 2500 would earn 5 stars, so the missing fourth line is what causes the refusal.
    gw.prefs().SetDouble(Franchise::kProducedKey, 2500.0);
    gw.prefs().SetInt("Assembly2Unlocked", 1);
    gw.prefs().SetInt("Assembly3Unlocked", 1);
    Franchise& f = load();
    EXPECT_FALSE(f.AllLinesRun());
    EXPECT_FALSE(f.Open());
    EXPECT_EQ(f.stars(), 0);
    EXPECT_EQ(f.count(), 0);
    // A refusal must leave the production count and the unlock flags as they were, or the player
    // would lose progress for nothing.
    EXPECT_EQ(f.produced(), 2500.0);
    EXPECT_EQ(gw.prefs().GetInt("Assembly3Unlocked", 0), 1);

    testsupport::GameWorld poor;
    for (const char* key : {"Assembly2Unlocked", "Assembly3Unlocked", "Assembly4Unlocked"})
        poor.prefs().SetInt(key, 1);
    // One coin short of the first star, with all lines open, so the star condition is tested by
    // itself.
    poor.prefs().SetDouble(Franchise::kProducedKey, 99.0);
    poor.load(FranchiseScene());
    Franchise& none = poor.component<Franchise>("Franchise");
    EXPECT_TRUE(none.AllLinesRun());
    EXPECT_FALSE(none.Offered());
    EXPECT_FALSE(none.Open());
}

TEST_F(FranchiseTest, OpeningAddsTheStarsCountsItAndStartsTheCountAnew) {
    allLines();
    gw.prefs().SetDouble(Franchise::kStarsKey, 4.0);
    gw.prefs().SetInt(Franchise::kCountKey, 1);
    gw.prefs().SetDouble(Franchise::kProducedKey, 2500.0);
    Franchise& f = load();
    ASSERT_TRUE(f.Offered());
    EXPECT_TRUE(f.Open());
    // 4 stars held plus the square root of 2500 / 100, which is 5, make 9.
    EXPECT_EQ(f.stars(), 9);
    EXPECT_EQ(f.count(), 2);
    EXPECT_EQ(f.produced(), 0.0);
    // The store is checked without stepping a frame: the new state has to be written before the
    // scene changes, since the next scene reads it from there.
    EXPECT_EQ(gw.prefs().GetDouble(Franchise::kStarsKey, -1.0), 9.0);
    EXPECT_EQ(gw.prefs().GetInt(Franchise::kCountKey, -1), 2);
    EXPECT_EQ(gw.prefs().GetDouble(Franchise::kProducedKey, -1.0), 0.0);
    // Once: the scene is on its way out.
    EXPECT_FALSE(f.Open());
}

}  // namespace
