/*
 * Checks that stored keys bring the factory back in the right state, and that the save component
 * writes line keys it can read again. The table test fills the store, loads the button scene and
 * compares which objects are switched on, without running a frame. Two further tests run frames on
 * a locked factory and call the save component directly.
 */
#include "game/economy/SaveData.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "fixtures/ButtonFixture.h"
#include "game/economy/UpdateButton.h"
#include "game/production/DougnMachine.h"
#include "support/GameWorld.h"

namespace {

// What the restore pass leaves switched on, read before any Start has run.
struct Layout {
    // The cases fill these members by position, so a new or moved member means changing every
    // brace list below, kFresh included.
    bool dough, doughUnlock, doughUpgrade;
    bool roller, rollerUnlock;
    bool l2, u2, l3, u3, l4, u4;
};

// The keys are the input; the layout, counter and skip are what must be found after the load. Keys
// left out of the map are absent from the store, which is not the same as a stored 0.
struct RestoreCase {
    const char* name;
    std::map<std::string, int> keys;
    Layout layout;
    int counter;  // the dough upgrade button's, -1 when not set by the restore
    int doughSkip;
};

class SaveDataRestore : public ::testing::TestWithParam<RestoreCase> {};

// The keys must be in the store before the load, because the restore runs during it. No step
// follows: a frame would run the Start methods, which change the layout again.
TEST_P(SaveDataRestore, SwitchesTheFactoryFromTheStoredKeys) {
    const RestoreCase& c = GetParam();
    testsupport::GameWorld gw;
    for (const auto& [key, value] : c.keys) gw.prefs().SetInt(key, value);
    gw.load(fixtures::ButtonScene());
    const auto on = [&](const char* path) { return gw.object(path).activeSelf(); };
    const Layout& e = c.layout;
    EXPECT_EQ(on("Line1/Dough"), e.dough);
    EXPECT_EQ(on("Line1/Buttons/DoughUnlock"), e.doughUnlock);
    EXPECT_EQ(on("Line1/Buttons/DoughUpgrade"), e.doughUpgrade);
    EXPECT_EQ(on("Line1/Roller"), e.roller);
    EXPECT_EQ(on("Line1/Buttons/RollerUnlock"), e.rollerUnlock);
    EXPECT_EQ(on("Lines/L2"), e.l2);
    EXPECT_EQ(on("Lines/U2"), e.u2);
    EXPECT_EQ(on("Lines/L3"), e.l3);
    EXPECT_EQ(on("Lines/U3"), e.u3);
    EXPECT_EQ(on("Lines/L4"), e.l4);
    EXPECT_EQ(on("Lines/U4"), e.u4);
    // Without a restored counter there is nothing to compare, so -1 skips this check. The skip is
    // still checked, and 3 is what an unrestored machine has.
    if (c.counter >= 0) {
        EXPECT_EQ(gw.component<UpdateButton>("Line1/Buttons/DoughUpgrade").counter, c.counter);
    }
    EXPECT_EQ(gw.component<DougnMachine>("Line1/Dough").skipPizzas, c.doughSkip);
}

// Dough and roller are off with both unlock buttons showing, and of the further lines only U2 is
// on. Cases with unusable keys expect this same layout.
const Layout kFresh{false, true, false, false, true, false, true, false, false, false, false};

// The expected counter is line speed - skip + 3: skip 1 at speed 0 gives 2, and skip 4 at speed 1
// gives 0. The names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Keys, SaveDataRestore,
    ::testing::Values(
        RestoreCase{"FreshInstall", {}, kFresh, -1, 3},
        RestoreCase{"StartedMachine",
                    {{"Assembly1DoughUnlocked", 1}, {"Assembly1Dough", 3}},
                    {true, false, true, false, true, false, true, false, false, false, false},
                    0,
                    3},
        RestoreCase{"TwoUpgradesShowTheButtonBoughtOut",
                    {{"Assembly1DoughUnlocked", 1}, {"Assembly1Dough", 1}},
                    {true, false, true, false, true, false, true, false, false, false, false},
                    2,
                    1},
        // After line upgrades only the flag proves an unlock; the counter stays at 2 - 5 + 3.
        RestoreCase{"LineLevel2WithPizzaSkip5",
                    {{"Assembly1Speed", 2}, {"Assembly1DoughUnlocked", 1}, {"Assembly1Dough", 5}},
                    {true, false, true, false, true, false, true, false, false, false, false},
                    0,
                    5},
        RestoreCase{"LockedAfterALineUpgradeKeepsItsRaisedSkip",
                    {{"Assembly1Speed", 1}, {"Assembly1Dough", 4}},
                    kFresh,
                    0,
                    4},
        RestoreCase{"Lines2And3Unlocked",
                    {{"Assembly2Unlocked", 1}, {"Assembly3Unlocked", 1}},
                    {false, true, false, false, true, true, false, true, false, false, true},
                    -1,
                    3},
        RestoreCase{"Line3WithoutLine2HidesLines3And4", {{"Assembly3Unlocked", 1}}, kFresh, -1, 3},
        // Hand-edited stores: what cannot be restored stays locked, and nothing else unlocks.
        RestoreCase{"AnUnlockWithoutItsPizzaSkipStaysLocked",
                    {{"Assembly1Speed", 1}, {"Assembly1DoughUnlocked", 1}},
                    kFresh,
                    -1,
                    3},
        RestoreCase{
            "APizzaSkipNoLevelReachesStaysLocked", {{"Assembly1Dough", 150}}, kFresh, -1, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Right after the load the roller's unlock button is still on, as kFresh shows; the frames run
// here are what hide it. The dough keys must stay unset, since a stored skip would look like a
// started machine at the next load.
TEST(SaveData, ALockedMachineNeverStartsAndItsButtonWaitsForItsPrerequisite) {
    testsupport::GameWorld gw;
    gw.load(fixtures::ButtonScene());
    gw.steps(2);
    EXPECT_EQ(gw.prefs().GetInt("Assembly1DoughUnlocked", 0), 0);
    EXPECT_EQ(gw.prefs().GetInt("Assembly1Dough", 0), 0);
    // The roller's button is linked to the dough machine, which is still locked.
    EXPECT_TRUE(gw.object("Line1/Buttons/DoughUnlock").activeSelf());
    EXPECT_FALSE(gw.object("Line1/Buttons/RollerUnlock").activeSelf());
}

TEST(SaveData, LineKeysRoundTrip) {
    testsupport::GameWorld gw;
    gw.load(fixtures::ButtonScene());
    SaveData& save = *SaveData::Instance;
    save.AssemblyUnlocked(Assemblies::Assembly3);
    save.AssemblyUnlockSpeed(Assemblies::Assembly2, 2);
    EXPECT_EQ(gw.prefs().GetInt("Assembly3Unlocked", 0), 1);
    EXPECT_EQ(save.GetAssemblyUnlocked(Assemblies::Assembly3), 1);
    EXPECT_EQ(save.GetAssemblyUnlocked(Assemblies::Assembly4), 0);
    EXPECT_EQ(gw.prefs().GetInt("Assembly2Speed", 0), 2);
}

}  // namespace
