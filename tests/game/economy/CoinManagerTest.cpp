/*
 * Puts a coin ledger into a small scene and checks the balance it starts with, how credits and
 * debits change and store it, and how the labels show it. Each test loads a scene, calls the
 * CoinManager component and reads back the balance, the preference store or a label. A stored
 * balance has to be in the preferences before the scene loads, because the starting balance is
 * settled during the load. Balance labels follow on the next frame, while ShowRevenue writes the
 * rate labels at once.
 */
#include "game/economy/CoinManager.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/prefs/PreferenceStore.h"
#include "fixtures/EconomyFixture.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "support/AllocationCounter.h"
#include "support/GameWorld.h"

namespace {

class CoinManagerTest : public ::testing::Test {
  protected:
    // The stored value goes in before the scene is loaded, or the ledger would start without it.
    // With no stored value the key stays absent, which is not the same as a stored zero. The
    // returned reference points into gw.
    CoinManager& load(float startingCoin = 100.0f, std::optional<double> stored = std::nullopt) {
        if (stored) gw.prefs().SetDouble(CoinManager::kBalanceKey, *stored);
        gw.load(fixtures::LedgerScene(startingCoin));
        return gw.component<CoinManager>("Managers");
    }
    std::string label(const char* path) { return gw.component<eng::Label>(path).text; }
    // The -1 default tells a key that was never written from a stored balance of 0.
    double stored() { return gw.prefs().GetDouble(CoinManager::kBalanceKey, -1.0); }

    testsupport::GameWorld gw;
};

// The start balance is the larger of the stored value and StartingCoin: 40 stored with 100 to
// start gives 100, while 250 stays 250. The store still holds 40 afterwards, so the top-up is not
// written at start.
TEST_F(CoinManagerTest, StartTopsTheBalanceUpToStartingCoinAndStoresNothing) {
    struct {
        std::optional<double> stored;
        double balance;
        const char* shown;
    } cases[] = {{std::nullopt, 100.0, "$100"}, {40.0, 100.0, "$100"}, {250.0, 250.0, "$250"}};
    for (const auto& c : cases) {
        testsupport::GameWorld fresh;
        if (c.stored) fresh.prefs().SetDouble(CoinManager::kBalanceKey, *c.stored);
        fresh.load(fixtures::LedgerScene(100.0f));
        const auto& m = fresh.component<CoinManager>("Managers");
        EXPECT_EQ(m.balance(), c.balance);
        EXPECT_EQ(fresh.prefs().GetDouble(CoinManager::kBalanceKey, -1.0), c.stored.value_or(-1.0));
        EXPECT_EQ(CoinManager::instance.tryGet(), &m);
        // Set at creation, before any frame.
        EXPECT_EQ(fresh.component<eng::Label>("UI/Coins").text, c.shown);
        EXPECT_EQ(fresh.component<eng::Label>("UI/Coins2").text, c.shown);
        // The rate labels begin with the currency sign after the number; once a frame has run they
        // read "$0/s".
        EXPECT_EQ(fresh.component<eng::Label>("UI/Rate").text, "0$/s");
        EXPECT_EQ(fresh.component<eng::Label>("UI/Rate2").text, "0$/s");
    }
}

TEST_F(CoinManagerTest, ALaterLedgerLeavesTheFirstRegistered) {
    gw.load(fixtures::LedgerScene(
        100.0f, R"({"name":"Second","components":[{"type":"CoinManager","StartingCoin":7,
            "coinText":"UI/Coins","coinText_text":"UI/Coins2",
            "coinGenerationText":"UI/Rate","coinGenerationText_Text":"UI/Rate2"}]})"));
    // Both ledgers are alive and keep their own balances, 100 and 7, but the shared instance stays
    // with the one registered first.
    EXPECT_EQ(CoinManager::instance.tryGet(), &gw.component<CoinManager>("Managers"));
    EXPECT_EQ(gw.component<CoinManager>("Second").GetTotalCoins(), 7.0f);
}

TEST_F(CoinManagerTest, ADebitOfTheWholeBalanceIsPaidOneAboveItChangesNothing) {
    CoinManager& m = load(50.0f);
    // The check includes equality, so a debit may bring the balance to exactly zero.
    EXPECT_TRUE(m.SubtractCoin(50.0f));
    EXPECT_EQ(m.GetTotalCoins(), 0.0f);
    EXPECT_EQ(stored(), 0.0);

    testsupport::GameWorld other;
    other.load(fixtures::LedgerScene(49.9f));
    CoinManager& poor = other.component<CoinManager>("Managers");
    EXPECT_FALSE(poor.SubtractCoin(50.0f));
    EXPECT_EQ(poor.GetTotalCoins(), 49.9f);
    // A refused debit must not write either. The key is still absent because the start stored
    // nothing.
    EXPECT_FALSE(other.prefs().HasKey(CoinManager::kBalanceKey));
    EXPECT_EQ(poor.coinsSpent(), 0.0);
}

TEST_F(CoinManagerTest, CreditsAreMultipliedStoredAndCounted) {
    CoinManager& m = load(100.0f);
    m.coinMultiplayer = 3;
    // The multiplier applies to negative credits too: 100 + 5 * 3 = 115, then 115 - 2 * 3 = 109,
    // and the debit of 9 leaves 100.
    m.AddCoin(5.0f);
    EXPECT_EQ(m.GetTotalCoins(), 115.0f);
    EXPECT_EQ(stored(), 115.0);
    m.AddCoin(-2.0f);
    EXPECT_EQ(m.GetTotalCoins(), 109.0f);
    ASSERT_TRUE(m.SubtractCoin(9.0f));
    ASSERT_FALSE(m.SubtractCoin(1000.0f));
    // Credits are counted net and after the multiplier, 15 - 6 = 9. The spent total is also 9,
    // since the refused debit of 1000 is not counted.
    EXPECT_EQ(m.coinsCredited(), 9.0);
    EXPECT_EQ(m.coinsSpent(), 9.0);
    EXPECT_EQ(stored(), 100.0);
}

TEST_F(CoinManagerTest, SmallCreditsAtABillionAreNotLost) {
    CoinManager& m = load(100.0f, 1e9);
    // Near 1e9 neighbouring floats are 64 apart, so adding 12 to a float balance would round
    // straight back. The sum reaches 1200 because the balance is kept as a double.
    for (int i = 0; i < 100; ++i) m.AddCoin(12.0f);
    EXPECT_EQ(m.balance(), 1e9 + 1200.0);
    EXPECT_EQ(stored(), 1e9 + 1200.0);
    EXPECT_EQ(m.getCoin(), "$1000M");
}

TEST_F(CoinManagerTest, LabelsFollowTheBalanceWithinAFrame) {
    CoinManager& m = load(100.0f);
    m.AddCoin(1150.0f);
    gw.steps(1);
    EXPECT_EQ(label("UI/Coins"), "$1.2K");
    EXPECT_EQ(label("UI/Coins2"), "$1.2K");
    EXPECT_EQ(label("UI/Rate"), "$0/s");
    ASSERT_TRUE(m.SubtractCoin(1000.0f));
    gw.steps(1);
    EXPECT_EQ(label("UI/Coins"), "$250");
    EXPECT_EQ(label("UI/Coins2"), "$250");

    // This call records the rate; the text is checked after ShowRevenue, with no frame in between.
    m.CoinGenerationSpeed(1500.0f);
    EXPECT_EQ(m.revenuePerSec, 1500.0f);
    m.ShowRevenue(1500.0f);
    EXPECT_EQ(label("UI/Rate"), "$2K/s");
    EXPECT_EQ(label("UI/Rate2"), "$2K/s");
}

TEST_F(CoinManagerTest, AMissingLabelFailsTheWriteButTheRateIsRecorded) {
    CoinManager& m = load(100.0f);
    m.coinGenerationText = nullptr;
    m.CoinGenerationSpeed(30.0f);
    EXPECT_EQ(m.revenuePerSec, 30.0f);
    EXPECT_THROW(m.ShowRevenue(30.0f), eng::MissingReferenceError);
}

TEST_F(CoinManagerTest, TheBalanceIsStoredWhenTheLedgerIsDestroyed) {
    load(100.0f);
    // Nothing is stored yet, so the value found at the end can only come from the ledger's
    // destruction.
    ASSERT_FALSE(gw.prefs().HasKey(CoinManager::kBalanceKey));
    gw.world().Destroy(gw.object("Managers"));
    gw.steps(1);
    EXPECT_EQ(stored(), 100.0);
}

TEST_F(CoinManagerTest, RefreshingTheLabelsAllocatesNothing) {
    CoinManager& m = load(100.0f);
    auto& speed = gw.component<CoinGenerationSpeed>("Managers");
    // Two frames and one large credit run before counting starts, so that first-time work and
    // string growth are not counted.
    gw.steps(2);
    m.AddCoin(1e6f);
    m.Update();
    testsupport::AllocationCounter::start();
    for (int i = 0; i < 50; ++i) {
        m.AddCoin(1234.0f);
        // Update is called directly, which keeps the rest of a frame's work out of the count.
        m.Update();
        speed.Update();
    }
    EXPECT_EQ(testsupport::AllocationCounter::stop(), 0);
}

}  // namespace
