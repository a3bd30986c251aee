#include "game/economy/CoinGenerationSpeed.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"
#include "fixtures/EconomyFixture.h"
#include "game/economy/CoinManager.h"
#include "game/economy/SaveData.h"
#include "game/production/IInteractable.h"
#include "support/GameWorld.h"

namespace {

// A targeting station reduced to what the revenue reads.
class FakeStation : public eng::Component, public IInteractable {
  public:
    Assemblies line = Assemblies::Assembly1;
    int skip = 3;

    // The revenue reads just the skip and the line, so the other duties of a station can stay
    // empty.
    void Mechanics() override {}
    void ApplyCounter() override {}
    void ChangeTargetAfterTime() override {}
    void SkipPizzas(int value) override { skip = value; }
    int getPizzaSkip() const override { return skip; }
    Assemblies getAssembly() const override { return line; }
};

class RevenueTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gw.load(fixtures::LedgerScene());
        speed = &gw.component<CoinGenerationSpeed>("Managers");
        ledger = &gw.component<CoinManager>("Managers");
    }
    // Registers the object, not the component; the station interface is found on it later. The
    // returned reference lets a test change the skip afterwards, until the object is destroyed.
    FakeStation& station(Assemblies line, int skip) {
        eng::GameObject& go = gw.world().CreateObject("Station");
        auto& s = go.AddComponent<FakeStation>();
        s.line = line;
        s.skip = skip;
        speed->AddMachines(go);
        return s;
    }
    // A roller or an oven: registered, but without the station interface.
    void plainMachine() { speed->AddMachines(gw.world().CreateObject("Roller")); }
    // The level lives in the preferences, so the next frame picks it up without any call to the
    // stations.
    void lineLevel(Assemblies line, int level) {
        gw.prefs().SetInt(SaveData::SpeedKey(line), level);
    }
    // Runs one frame first, because the sum is renewed only there; without it the value of the
    // last frame would be read.
    float rate() {
        gw.steps(1);
        return ledger->revenuePerSec;
    }

    testsupport::GameWorld gw;
    CoinGenerationSpeed* speed = nullptr;
    CoinManager* ledger = nullptr;
};

// The line factors are 2, 5, 7 and 9. For Assembly2 at level 2 with skip 1 this gives 5 * (2 - 1 +
// 4) = 25. A skip of 9 gives 2 * (0 - 9 + 4) = -10: the sum is not cut off at zero.
TEST_F(RevenueTest, EachStationAddsItsLineFactorTimesLevelMinusSkipPlusFour) {
    struct {
        Assemblies line;
        int level, skip;
        float contribution;
    } cases[] = {
        {Assemblies::Assembly1, 0, 3, 2.0f},   {Assemblies::Assembly2, 0, 3, 5.0f},
        {Assemblies::Assembly3, 0, 3, 7.0f},   {Assemblies::Assembly4, 0, 3, 9.0f},
        {Assemblies::Assembly1, 0, 2, 4.0f},   {Assemblies::Assembly2, 2, 1, 25.0f},
        {Assemblies::Assembly3, 1, 1, 28.0f},  {Assemblies::Assembly1, 0, 4, 0.0f},
        {Assemblies::Assembly1, 0, 9, -10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.line) << " L=" << c.level << " s=" << c.skip);
        // Stations of earlier cases stay in the world, but once off the list they no longer count.
        speed->machines.clear();
        lineLevel(c.line, c.level);
        station(c.line, c.skip);
        EXPECT_EQ(rate(), c.contribution);
        EXPECT_EQ(speed->value, c.contribution);
        lineLevel(c.line, 0);
    }
}

TEST_F(RevenueTest, MachinesWithoutTheStationInterfaceAddNothing) {
    EXPECT_EQ(rate(), 0.0f);
    EXPECT_EQ(gw.component<eng::Label>("UI/Rate").text, "$0/s");
    plainMachine();
    plainMachine();
    EXPECT_EQ(rate(), 0.0f);
    station(Assemblies::Assembly1, 3);
    plainMachine();
    station(Assemblies::Assembly4, 3);
    EXPECT_EQ(rate(), 11.0f);
    // Machines that produce nothing earn nothing: the label shows what is earned.
    EXPECT_EQ(gw.component<eng::Label>("UI/Rate2").text, "$0/s");
}

TEST_F(RevenueTest, TapAndDoubleRewardMultiplyTheShownRate) {
    station(Assemblies::Assembly1, 3);
    EXPECT_EQ(rate(), 2.0f);
    speed->touchSpeed = 2.0f;
    EXPECT_EQ(rate(), 4.0f);
    // Leaves out the tap only: after doubleReward is set, this figure doubles to 4 while the full
    // rate is 8.
    EXPECT_EQ(speed->GenerationSpeedWithoutTouchSpeed(), 2.0f);
    speed->doubleReward = 2.0f;
    EXPECT_EQ(rate(), 8.0f);
    EXPECT_EQ(speed->GenerationSpeedWithoutTouchSpeed(), 4.0f);
    speed->doubleSpeed = 2.0f;
    EXPECT_EQ(rate(), 16.0f);
}

TEST_F(RevenueTest, TheLabelShowsWhatProductionCreditsWithTheBoostsRunningNow) {
    station(Assemblies::Assembly1, 3);  // a machine sum that the label no longer shows
    // 12 coins a second, credited every frame, for longer than the meter's window.
    const int frames = 50;  // frames of 0.02 s
    // Spreads the amount over the frames of a second: 12 a second is 0.24 a frame. Each credit
    // comes before its frame, so that frame already counts it.
    auto earn = [&](int seconds, float perSecond) {
        for (int i = 0; i < seconds * frames; ++i) {
            speed->ProductionCredited(perSecond / static_cast<float>(frames));
            gw.steps(1);
        }
    };
    earn(40, 12.0f);
    // The machine sum stays at 2 while the label follows the 12 really credited.
    EXPECT_EQ(ledger->revenuePerSec, 2.0f);
    EXPECT_NEAR(speed->ShownRevenue(), 12.0f, 0.5f);
    EXPECT_EQ(gw.component<eng::Label>("UI/Rate").text, "$12/s");
    // A tap shows at once, before the faster belt has paid anything.
    speed->touchSpeed = 2.0f;
    gw.steps(1);
    EXPECT_NEAR(speed->ShownRevenue(), 24.0f, 1.0f);
    // Earning at the boosted pace keeps the same figure: the window is weighed by the boost.
    earn(40, 24.0f);
    // Coins are weighed by the boost they were earned under: 24 at double speed counts as 12,
    // times the current 2 is 24 again. Without that the boost would count twice and show 48.
    EXPECT_NEAR(speed->ShownRevenue(), 24.0f, 1.0f);
    speed->touchSpeed = 1.0f;
    speed->doubleReward = 2.0f;
    EXPECT_FLOAT_EQ(speed->ProductionPayFactor(), 2.0f);
    gw.steps(1);
    // The tap is over and the double reward takes its place, so the basic 12 is doubled once more.
    EXPECT_NEAR(speed->ShownRevenue(), 24.0f, 1.0f);
    // A factory that stops earning shows it within the window.
    speed->doubleReward = 1.0f;
    earn(40, 0.0f);
    EXPECT_EQ(speed->ShownRevenue(), 0.0f);
}

TEST_F(RevenueTest, AMachineUpgradeAddsAFactorALineUpgradeKeepsTheSum) {
    FakeStation& dough = station(Assemblies::Assembly1, 3);
    EXPECT_EQ(rate(), 2.0f);
    // One skip less adds the line's factor: 2 * (0 - 2 + 4) = 4.
    dough.skip = 2;
    EXPECT_EQ(rate(), 4.0f);
    // Skip and level both go up by one here, which cancels out: 2 * (1 - 4 + 4) is the 2 of the
    // start.
    dough.skip = 4;
    lineLevel(Assemblies::Assembly1, 1);
    EXPECT_EQ(rate(), 2.0f);
}

TEST_F(RevenueTest, ADestroyedMachineDropsOutWithoutBreakingThePass) {
    station(Assemblies::Assembly2, 3);
    FakeStation& gone = station(Assemblies::Assembly1, 3);
    EXPECT_EQ(rate(), 7.0f);
    // Taken beforehand, so that only errors logged from here on fail the test.
    const auto errors = eng::Log::errorCount();
    gw.world().Destroy(gone.gameObject());  // gone at the end of the frame
    gw.steps(1);
    EXPECT_EQ(rate(), 5.0f);
    EXPECT_EQ(eng::Log::errorCount(), errors);
    // The destroyed machine keeps its place in the list, so code that walks the list must cope
    // with entries whose object is gone.
    EXPECT_EQ(speed->machines.size(), 2u);
}

TEST_F(RevenueTest, PriceHelpersScaleWithTheRevenue) {
    // Set by hand with no frame in between, since a frame would replace it with the machine sum,
    // here 0.
    ledger->revenuePerSec = 0.0f;
    // Without revenue an unlock costs nothing, while the speed upgrade falls back to base times
    // count, 100 * 2. With 30 a second both are multiplied by it: 10 * 3 * 30 = 900 and 100 * 2 *
    // 30 = 6000.
    EXPECT_EQ(speed->AllGameUnlockNumber(10.0f, 3), 0.0f);
    EXPECT_EQ(speed->AllGameUpgradeSpeedOfAssembly(100.0f, 2), 200.0f);
    ledger->revenuePerSec = 30.0f;
    EXPECT_EQ(speed->AllGameUnlockNumber(10.0f, 3), 900.0f);
    EXPECT_EQ(speed->AllGameUpgradeSpeedOfAssembly(100.0f, 2), 6000.0f);
    ledger->revenuePerSec = -5.0f;
    // A negative sum is treated like zero, so the price cannot turn negative.
    EXPECT_EQ(speed->AllGameUpgradeSpeedOfAssembly(100.0f, 2), 200.0f);
}

// Saved progress loads with the pace it was left at: the label does not read $0/s while the
// belts fill, and the next credits move it on. What is kept is the unboosted pace.
TEST(IncomePaceTest, ALoadedFactoryShowsThePaceItWasLeftAtUntilItsOwnCreditsMoveIt) {
    struct Case {
        double stored;
        float shownBeforeCredits;
    };
    // A pace the meter could not have written (negative, absurdly large) is none.
    const Case cases[] = {{36.0, 36.0f}, {0.0, 0.0f}, {-5.0, 0.0f}, {1e300, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        testsupport::GameWorld gw;
        gw.prefs().SetDouble("IncomePerSecond", c.stored);
        gw.load(fixtures::LedgerScene());
        auto& speed = gw.component<CoinGenerationSpeed>("Managers");
        gw.steps(100);
        EXPECT_NEAR(speed.ShownRevenue(), c.shownBeforeCredits, 1e-3f);
        // 30 a second at doubled pay for longer than the window: 15 unboosted.
        speed.doubleReward = 2.0f;
        for (int i = 0; i < 40 * 50; ++i) {
            speed.ProductionCredited(30.0f / 50.0f);
            gw.steps(1);
        }
        EXPECT_NEAR(speed.ShownRevenue(), 30.0f, 1.0f);
        EXPECT_NEAR(gw.prefs().GetDouble("IncomePerSecond"), 15.0, 0.5);
    }
}

// The first box after a start (or a franchise) is not a pace of a box a frame: until a second
// has passed the credits are that second's, then the window divides by the time it holds.
TEST(IncomePaceTest, TheFirstCreditsShowNoMoreThanTheyAreWorthPerSecond) {
    IncomeMeter meter;
    meter.Credit(60.0);
    meter.Advance(1.0 / 60.0, 1.0);
    EXPECT_DOUBLE_EQ(meter.Rate(1.0), 60.0);
    EXPECT_DOUBLE_EQ(meter.Rate(2.0), 120.0);  // a boost running now still shows at once
    for (int i = 1; i < 60; ++i) meter.Advance(1.0 / 60.0, 1.0);
    EXPECT_NEAR(meter.Rate(1.0), 60.0, 1e-9);
    for (int i = 0; i < 60; ++i) meter.Advance(1.0 / 60.0, 1.0);
    EXPECT_NEAR(meter.Rate(1.0), 30.0, 1e-9);  // nothing more in the second second
}

}  // namespace
