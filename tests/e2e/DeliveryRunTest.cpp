// The delivery cycle through the binary: coins from boxes and loads, and the upgrade panels.
#include "e2e/BinaryRun.h"

namespace {

using DeliveryRun = e2e::BinaryRun;

TEST_F(DeliveryRun, EachUpgradeBoughtByClickChangesTheHubAndIsKept) {
    unlockLine(1);
    const std::string buy = script(R"(# one step of each once the coins allow
299 click UI/DeliveryMenuButton
300 click UI/DeliveryMenu/BoySpeed/Buy
300 click UI/DeliveryMenu/BoyStack/Buy
300 click UI/DeliveryMenu/FurnelloStack/Buy
300 click UI/DeliveryMenu/FurnelloCapacity/Buy
)");
    const nlohmann::json s = summary("--seconds 310 --script " + buy);
    const auto& prefs = s["prefs"];
    // The panels' own levels, and the hub's, which start one higher for stack and speed.
    for (const auto& [key, value] : {std::pair{"DeliveryBoySpeed", 1},
                                     {"DeliveryBoyStack", 1},
                                     {"FurnelloStack", 1},
                                     {"furnelloCapacity", 1},
                                     {"pizzaBoySpeed", 2},
                                     {"deliveryBoxesCount", 1},
                                     {"pizzaBoxesStack", 2},
                                     {"pizzaBoxUpgradeTexture", 1}}) {
        EXPECT_EQ(prefs[key], value) << key;
    }
    EXPECT_DOUBLE_EQ(s["counters"]["coins_spent"].get<double>(), 70.0 + 50.0 + 90.0 + 120.0);
    EXPECT_EQ(s["counters"]["errors_logged"], 0);

    // The next start reads them back: two layers of 14, the panels at their first step.
    const nlohmann::json again =
        summary("--seconds 5 --script " + script(R"(1 click UI/DeliveryMenuButton
)"));
    EXPECT_EQ(again["prefs"]["pizzaBoxesStack"], 2);
    const std::string capacity = again["labels"]["Factory/Hub/Storage1/Capacity"];
    EXPECT_NE(capacity.find("/28"), std::string::npos) << capacity;
    EXPECT_EQ(again["labels"]["UI/DeliveryMenu/BoySpeed/Percent"], "20%");
}

TEST_F(DeliveryRun, TheBalanceIsTheStartPlusEveryPayment) {
    unlockLine(1);
    const nlohmann::json s = summary("--seconds 600");
    const auto& c = s["counters"];
    EXPECT_GT(c["boxes_landed"].get<int>(), 100);
    EXPECT_GT(c["deliveries"].get<int>(), 10);
    EXPECT_NEAR(
        s["coins"].get<double>(),
        e2e::kStartingCoins + c["coins_credited"].get<double>() - c["coins_spent"].get<double>(),
        1e-6);
}

}  // namespace
