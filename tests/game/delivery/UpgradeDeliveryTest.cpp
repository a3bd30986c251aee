/*
 * Runs an upgrade panel in a small scene and checks what buying a step does to the coins, the
 * stored level, the labels and the button. A purchase starts from a button press or a direct call
 * of UpdateDelivery; it takes the current price from CoinManager, stores the new level under kKey
 * and pings the Relay on Hub. The panel reads its level when the scene loads, so a stored level
 * has to be written before that. Levels run from 0 to 5 with the default six prices, and the last
 * price only marks the end.
 */
#include "game/delivery/UpgradeDelivery.h"

#include "engine/prefs/PreferenceStore.h"
#include "fixtures/EconomyFixture.h"
#include "game/economy/CoinManager.h"
#include "support/AllocationCounter.h"
#include "support/GameWorld.h"
#include "support/Relay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using testsupport::Relay;

// Must equal the panel's upgradeType in the scene below, since the panel keeps its level under
// that name.
constexpr const char* kKey = "FurnelloStack";

// One panel with all its labels and images; its action pings Hub.
std::string PanelScene(float balance,
                       const std::string& prices = "[100, 200, 300, 400, 500, 600]") {
    // The prices go in as raw JSON, so a caller passes the brackets too. With the default list,
    // five entries can be charged and the sixth stays unused.
    return fixtures::LedgerScene(balance, R"(
      {"name":"Hub","components":[{"type":"Relay"}]},
      {"name":"Panel","components":[{"type":"UpgradeDelivery","upgradeType":"FurnelloStack",
         "prices":)" + prices + R"(,
         "text":"Panel/Price","buy_text":"Panel/Buy/Price",
         "upgradeImage":"Panel/Icon","loadingImage":"Panel/Bar",
         "percentage":"Panel/Percent","percentage_Text":"Panel/Percent2",
         "description":"Panel/Description","description_Text":"Panel/Description2",
         "descriptionText":"Stack ","maxText":"Stack full","buyButton":"Panel/Buy",
         "enableButtonSprite":[0, 1, 0, 1],"disableButtonSprite":[0.5, 0.5, 0.5, 1],
         "action":[{"target":"Hub","component":"Relay","method":"Ping"}],
         "notEnough":"Panel/NotEnough"}],
       "children":[
         {"name":"Price","components":[{"type":"Label"}]},
         {"name":"Buy","components":[{"type":"Button"}],
          "children":[{"name":"Price","components":[{"type":"Label"}]}]},
         {"name":"Icon","components":[{"type":"Image"}]},
         {"name":"Bar","components":[{"type":"Image"}]},
         {"name":"Percent","components":[{"type":"Label"}]},
         {"name":"Percent2","components":[{"type":"Label"}]},
         {"name":"Description","components":[{"type":"Label"}]},
         {"name":"Description2","components":[{"type":"Label"}]},
         {"name":"NotEnough","components":[{"type":"Label"}]}]})");
}

// The helpers look their objects up by path on each call, so they work only after a test has
// loaded a scene into gw.
class UpgradeDeliveryTest : public ::testing::Test {
  protected:
    // The scene names a Relay component, so that type is registered before a test body loads it.
    void SetUp() override { testsupport::registerRelay(); }
    UpgradeDelivery& panel() { return gw.component<UpgradeDelivery>("Panel"); }
    std::string label(const std::string& path) { return gw.component<eng::Label>(path).text; }
    eng::Button& buy() { return gw.component<eng::Button>("Panel/Buy"); }
    CoinManager& coins() { return gw.component<CoinManager>("Managers"); }
    // Both labels of each pair always read the same.
    void expectTexts(const std::string& price, const std::string& percent,
                     const std::string& description) {
        EXPECT_EQ(label("Panel/Price"), price);
        EXPECT_EQ(label("Panel/Buy/Price"), price);
        EXPECT_EQ(label("Panel/Percent"), percent);
        EXPECT_EQ(label("Panel/Percent2"), percent);
        EXPECT_EQ(label("Panel/Description"), description);
        EXPECT_EQ(label("Panel/Description2"), description);
    }
    testsupport::GameWorld gw;
};

// One load case: the level in the preferences beforehand (empty means no key at all), then the
// level, the stored value and the texts expected afterwards.
struct Stored {
    std::optional<int> stored;
    int counter;
    int storedAfter;
    const char* price;
    const char* percent;
    const char* description;
};

class UpgradeDeliveryLoadTest : public UpgradeDeliveryTest,
                                public ::testing::WithParamInterface<Stored> {};

TEST_P(UpgradeDeliveryLoadTest, StartsFromTheStoredLevel) {
    const Stored& s = GetParam();
    // Written before the load, because the panel takes its level from the preferences while
    // loading.
    if (s.stored) gw.prefs().SetInt(kKey, *s.stored);
    gw.load(PanelScene(0.0f));
    EXPECT_EQ(panel().counter, s.counter);
    EXPECT_TRUE(gw.prefs().HasKey(kKey));
    // The fallback of -100 lies outside the levels, so a missing key cannot pass for a stored 0.
    EXPECT_EQ(gw.prefs().GetInt(kKey, -100), s.storedAfter);
    // Each level fills a fifth of the bar: level 2 gives 0.4, in step with the "40%" label.
    EXPECT_FLOAT_EQ(gw.component<eng::Image>("Panel/Bar").fillAmount, s.counter * 0.2f);
    expectTexts(s.price, s.percent, s.description);
}

// The percentage tells the level reached, the description the one on offer: level 2 reads "40%"
// but "Stack 60%". At level 5 nothing is left to offer, so the price and the description switch to
// their end texts.
INSTANTIATE_TEST_SUITE_P(Levels, UpgradeDeliveryLoadTest,
                         ::testing::Values(Stored{std::nullopt, 0, 0, "$100", "0%", "Stack 20%"},
                                           Stored{0, 0, 0, "$100", "0%", "Stack 20%"},
                                           Stored{-3, 0, 0, "$100", "0%", "Stack 20%"},
                                           Stored{2, 2, 2, "$300", "40%", "Stack 60%"},
                                           Stored{4, 4, 4, "$500", "80%", "Stack 100%"},
                                           Stored{5, 5, 5, "MAX", "100%", "Stack full"},
                                           // Clamped into 0..5, and stored so.
                                           Stored{7, 5, 5, "MAX", "100%", "Stack full"}));

TEST_F(UpgradeDeliveryTest, FiveStepsCanBeBoughtAndTheLastPriceIsNeverCharged) {
    gw.load(PanelScene(10000.0f));
    gw.steps(1);
    // Seven presses for five steps, so the last two must change nothing. The frame after each
    // press lets the panel refresh its button before the next one.
    for (int press = 0; press < 7; ++press) {
        buy().Press();
        gw.steps(1);
    }
    EXPECT_EQ(panel().counter, 5);
    EXPECT_EQ(gw.prefs().GetInt(kKey), 5);
    // 100 + 200 + 300 + 400 + 500 is 1500; the sixth price, 600, is not taken.
    EXPECT_FLOAT_EQ(coins().GetTotalCoins(), 10000.0f - 1500.0f);
    EXPECT_EQ(gw.component<Relay>("Hub").pings, 5);
    expectTexts("MAX", "100%", "Stack full");
    EXPECT_FALSE(gw.object("Panel/Icon").activeSelf());
    EXPECT_FALSE(buy().interactable);
    EXPECT_EQ(buy().color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    panel().UpdateDelivery();  // a call from elsewhere changes nothing either
    EXPECT_EQ(panel().counter, 5);
    EXPECT_FLOAT_EQ(coins().GetTotalCoins(), 8500.0f);
}

TEST_F(UpgradeDeliveryTest, EachBoughtStepAdvancesTheTextsAndFiresOnce) {
    gw.load(PanelScene(10000.0f));
    gw.steps(1);
    // Entry step - 1 holds the text after that step. After step 1 the level is 20%, while the
    // description already offers 40% and the price is the second one, $200.
    const char* descriptions[] = {"Stack 40%", "Stack 60%", "Stack 80%", "Stack 100%",
                                  "Stack full"};
    const char* pricesAfter[] = {"$200", "$300", "$400", "$500", "MAX"};
    for (int step = 1; step <= 5; ++step) {
        // No frame runs between this call and the checks, so the purchase itself has to update the
        // labels, the bar and the stored level.
        panel().UpdateDelivery();
        EXPECT_EQ(gw.component<Relay>("Hub").pings, step);
        EXPECT_EQ(gw.prefs().GetInt(kKey), step);
        expectTexts(pricesAfter[step - 1], std::to_string(step * 20) + "%", descriptions[step - 1]);
        EXPECT_FLOAT_EQ(gw.component<eng::Image>("Panel/Bar").fillAmount, step * 0.2f);
    }
}

TEST_F(UpgradeDeliveryTest, APriceEqualToTheBalanceIsAffordable) {
    // Balance and first price are both 100: the comparison must include equality, and the purchase
    // leaves exactly 0.
    gw.load(PanelScene(100.0f));
    gw.steps(1);
    EXPECT_TRUE(gw.object("Panel/Icon").activeSelf());
    EXPECT_TRUE(buy().interactable);
    EXPECT_EQ(buy().color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(gw.component<eng::Label>("Panel/Price").color, glm::vec4(1.0f));
    EXPECT_EQ(label("Panel/NotEnough"), "");
    ASSERT_TRUE(buy().Press());
    EXPECT_EQ(panel().counter, 1);
    EXPECT_FLOAT_EQ(coins().GetTotalCoins(), 0.0f);

    gw.steps(1);  // 200 is out of reach now
    EXPECT_FALSE(gw.object("Panel/Icon").activeSelf());
    EXPECT_FALSE(buy().interactable);
    EXPECT_EQ(gw.component<eng::Label>("Panel/Buy/Price").color, glm::vec4(0, 0, 0, 0.5f));
    EXPECT_EQ(label("Panel/NotEnough"), "Not enough coins");
    // A direct call does not pass through the disabled button, so UpdateDelivery has to check the
    // balance itself.
    panel().UpdateDelivery();
    EXPECT_EQ(panel().counter, 1);
    EXPECT_EQ(gw.component<Relay>("Hub").pings, 1);
}

// A short list: the step that would use its last price shows "MAX" and charges nothing.
TEST_F(UpgradeDeliveryTest, AShortPriceListEndsAtMaxWithoutCharging) {
    // Three prices allow two steps: 100 and 200 are charged, which leaves 700 of 1000, and the
    // level stops at 2 instead of 5.
    gw.load(PanelScene(1000.0f, "[100, 200, 300]"));
    panel().UpdateDelivery();
    panel().UpdateDelivery();
    EXPECT_EQ(panel().counter, 2);
    EXPECT_EQ(label("Panel/Price"), "MAX");
    gw.steps(1);
    EXPECT_EQ(label("Panel/NotEnough"), "") << "a finished upgrade lacks no coins";
    EXPECT_FALSE(buy().interactable);
    panel().UpdateDelivery();
    EXPECT_EQ(panel().counter, 2);
    EXPECT_FLOAT_EQ(coins().GetTotalCoins(), 700.0f);
    EXPECT_EQ(gw.component<Relay>("Hub").pings, 2);
}

// The panel refreshes its price and button every frame; that must not allocate.
TEST_F(UpgradeDeliveryTest, ItsFramesAllocateNothing) {
    // The balance is chosen so that the switch falls inside the counted frames: 250 less the first
    // step's 100 leaves 150, short of 200, and the later 200 coins raise it to 350.
    gw.load(PanelScene(250.0f));
    // Frames before and after the purchase let one-time allocations happen before the counting
    // starts.
    gw.steps(60);
    panel().UpdateDelivery();
    gw.steps(60);
    testsupport::AllocationCounter::start();
    gw.steps(30);
    coins().AddCoin(200.0f);  // $200 comes within reach: icon and button on
    gw.steps(30);
    EXPECT_EQ(testsupport::AllocationCounter::stop(), 0);
    EXPECT_TRUE(buy().interactable);
}

// Each case pairs a first price with the text both price labels must show.
class UpgradeDeliveryPriceTest
    : public UpgradeDeliveryTest,
      public ::testing::WithParamInterface<std::pair<float, const char*>> {};

TEST_P(UpgradeDeliveryPriceTest, PriceReadsInTheUpgradeFormat) {
    const auto& [price, text] = GetParam();
    // std::to_string writes a float with six decimals, which is still a valid JSON number. The
    // second price is needed because a sole price would be the last one, and the label would read
    // "MAX".
    gw.load(PanelScene(0.0f, std::string("[") + std::to_string(price) + ", 1]"));
    gw.steps(1);
    EXPECT_EQ(label("Panel/Price"), text);
    EXPECT_EQ(label("Panel/Buy/Price"), text);
}

// From a thousand up the price is shortened to K, from a million to M; 999 stays in full.
INSTANTIATE_TEST_SUITE_P(Texts, UpgradeDeliveryPriceTest,
                         ::testing::Values(std::pair{1500000.0f, "$1.5M"},
                                           std::pair{2500.0f, "$2.5K"}, std::pair{999.0f, "$999"}));

}  // namespace
