/*
 * Checks how an assembly line's economy component turns the ledger's revenue per second into
 * button prices. The pricing tests hand the economy a button and read the result back from that
 * same button. The fixture loads a new scene for each test, so prices written in one do not reach
 * the next.
 */
#include "game/economy/PizzaAssemblyLineEconomy.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fixtures/EconomyFixture.h"
#include "game/economy/CoinManager.h"
#include "support/GameWorld.h"

namespace {

class LinePricesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gw.load(fixtures::LedgerScene(100.0f, R"(
          {"name":"Line","components":[{"type":"PizzaAssemblyLineEconomy",
             "assemblyLine_Unlock_Price":2500,
             "assemblyLine_Machine_UnlockPrice":[3,5,10],
             "assemblyLine_Machine_Unlock_Buttons_Price":["Line/B0","Line/B1","Line/B2"],
             "assemblyLine_SpeedUpgrade_Price":[50,100]}],
           "children":[
             {"name":"B0","components":[{"type":"UnlockButton","Price":1}]},
             {"name":"B1","components":[{"type":"UnlockButton","Price":1}]},
             {"name":"B2","components":[{"type":"UnlockButton","Price":1}]},
             {"name":"Other","components":[{"type":"UnlockButton","Price":77}]},
             {"name":"Speed","components":[{"type":"UpdateAssemblyButton","counter":1}]}]})"));
        economy = &gw.component<PizzaAssemblyLineEconomy>("Line");
        ledger = &gw.component<CoinManager>("Managers");
    }
    UnlockButton& button(const char* name) {
        return gw.component<UnlockButton>(std::string("Line/") + name);
    }

    testsupport::GameWorld gw;
    PizzaAssemblyLineEconomy* economy = nullptr;
    CoinManager* ledger = nullptr;
};

// The place in the list picks the factor and also multiplies it: B2 is third, so 10 * 50 * 3 =
// 1500, and B0 is first, so 3 * 50 * 1 = 150. A button outside the list keeps its price.
TEST_F(LinePricesTest, AMachineUnlockCostsItsFactorTimesRevenueTimesItsPlace) {
    ledger->revenuePerSec = 50.0f;
    economy->UpgradeUnlockPrice(button("B2"));
    EXPECT_EQ(button("B2").Price, 1500.0f);
    economy->UpgradeUnlockPrice(button("B0"));
    EXPECT_EQ(button("B0").Price, 150.0f);
    EXPECT_EQ(button("B1").Price, 1.0f);
    economy->UpgradeUnlockPrice(button("Other"));
    EXPECT_EQ(button("Other").Price, 77.0f);

    ledger->revenuePerSec = 0.0f;
    economy->UpgradeUnlockPrice(button("B2"));
    EXPECT_EQ(button("B2").Price, 0.0f);
}

TEST_F(LinePricesTest, TheLineUnlockButtonGetsTheLinePrice) {
    economy->UpgradeUnlockAssemblyButton(button("Other"));
    EXPECT_EQ(button("Other").Price, 2500.0f);
}

// Counter 1 picks the second price, 100, and doubles it: with revenue 30 that is 100 * 30 * 2 =
// 6000. Zero revenue gives 200, as if it were 1, while a machine unlock falls to 0.
TEST_F(LinePricesTest, TheLineUpgradePriceFollowsTheButtonsLevel) {
    auto& b = gw.component<UpdateAssemblyButton>("Line/Speed");
    ledger->revenuePerSec = 0.0f;
    economy->UpgardeAssemblySpeed(b);
    EXPECT_EQ(b.priceToUpdate, 200.0f);
    ledger->revenuePerSec = 30.0f;
    economy->UpgardeAssemblySpeed(b);
    EXPECT_EQ(b.priceToUpdate, 6000.0f);

    // Counter 2 is past the end of the two prices. The throw comes before the price is written, so
    // 6000 stays.
    b.counter = 2;
    EXPECT_THROW(economy->UpgardeAssemblySpeed(b), std::out_of_range);
    EXPECT_EQ(b.priceToUpdate, 6000.0f);
}

}  // namespace
