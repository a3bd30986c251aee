#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "fixtures/RewardsFixture.h"
#include "game/delivery/Delivered.h"
#include "game/economy/BadgeLayout.h"
#include "game/economy/CoinGenerationSpeed.h"
#include "game/economy/SaveData.h"
#include "game/production/IInteractable.h"
#include "game/rewards/ActionButtonController.h"
#include "game/rewards/BoosterManager.h"
#include "game/rewards/FlyingActivator.h"
#include "game/rewards/MovingRewardController.h"
#include "support/GameWorld.h"

namespace {

// A station reduced to what the revenue reads: its line's factor x (level - skip + 4) a second.
class FakeStation : public eng::Component, public IInteractable {
  public:
    // The two values the revenue depends on. At level 0 a skip of 3 gives 0 - 3 + 4 = 1, so the
    // station earns exactly its line's factor.
    Assemblies line = Assemblies::Assembly1;
    int skip = 3;

    void Mechanics() override {}
    void ApplyCounter() override {}
    void ChangeTargetAfterTime() override {}
    void SkipPizzas(int value) override { skip = value; }
    int getPizzaSkip() const override { return skip; }
    Assemblies getAssembly() const override { return line; }
};

struct Kind {
    const char* name;
    const char* type;
};
// The order is the rotation order, and scenes take the first few entries, so a scene can have at
// most three boosters.
constexpr Kind kKinds[] = {
    {"Coins", "Reward2x"}, {"Speed", "IncreaseSpeed"}, {"Cash", "RewardCash"}};

// A short action button with one label serving both counter fields. Its 5 seconds are over well
// before the next booster comes, 12 seconds after the last.
std::string actionButton(const char* name, const char* type) {
    const std::string p = std::string("Actions/") + name;
    return R"({"name":")" + std::string(name) +
           R"(","components":[{"type":"Button"},
        {"type":"ActionButtonController","actionType":")" +
           type + R"(","actionDuration":5,"counterTxt":")" + p + R"(/C","counterTxt_Text":")" + p +
           R"(/C","button":")" + p +
           R"(","adNotAvailable":"Notice"}],
       "children":[{"name":"C","components":[{"type":"Label"}]}]})";
}

// `boosters` of the kinds above in rotation, `points` points on each side: starting points at
// x = 60, ending points at x = 480, 120 apart in y. A first flight goes from E0 to S0.
std::string boosterScene(int boosters, int points) {
    // Four JSON pieces grow side by side: the manager's booster list, the two point lists and the
    // child objects. Booster children begin with a comma, so at least one point must come before
    // them.
    std::string list, starts, ends, children;
    for (int i = 0; i < points; ++i) {
        const std::string y = std::to_string(300 + 120 * i), c = i ? "," : "";
        starts += c + "\"Boosters/S" + std::to_string(i) + "\"";
        ends += c + "\"Boosters/E" + std::to_string(i) + "\"";
        children += c + R"({"name":"S)" + std::to_string(i) + R"(","position":[60,)" + y +
                    R"(,0]},{"name":"E)" + std::to_string(i) + R"(","position":[480,)" + y + ",0]}";
    }
    for (int i = 0; i < boosters; ++i) {
        const std::string n = kKinds[i].name, p = "Boosters/" + n;
        list += std::string(i ? "," : "") + R"({"flyingActivator":")" + p + R"(Activator"})";
        // The activator's delay of 2 s follows the manager's interval of 10 s, which gives the 12
        // s the tests below count on.
        children += R"(,{"name":")" + n + R"(Activator","active":false,"components":[
            {"type":"FlyingActivator","maxTime":2,"flyingrewardButton":")" +
                    p + R"("}]},
          {"name":")" +
                    n + R"(","active":false,"position":[480,300,0],"components":[
            {"type":"Button","screenMin":[0.8,0.3],"screenMax":[1.0,0.34]},
            {"type":"MovingRewardController","rewardType":")" +
                    kKinds[i].type + R"(","rewardTxt":")" + p + R"(/R","button":")" + p +
                    R"(","startPoint":"Boosters/E0","endPoint":"Boosters/S0",
             "coinAnimation":"Burst","flyingActivator":")" +
                    p + R"(Activator","adNotAvailable":"Notice"}],
           "children":[{"name":"R","components":[{"type":"Label"}]}]})";
    }
    return R"({"name":"Actions","children":[)" + actionButton("Coins", "Reward2x") + "," +
           actionButton("Speed", "IncreaseSpeed") + R"(]},
      {"name":"Boosters","components":[{"type":"BoosterManager","maxTime":10,
         "boosters":[)" +
           list + "],\"startingPoints\":[" + starts + "],\"endingPoint\":[" + ends +
           R"(],"SpeedBooster":"Actions/Speed","CashDouble":"Actions/Coins"}],
       "children":[)" +
           children + "]}";
}

class BoosterTest : public fixtures::RewardsTest {
  protected:
    void load(int boosters = 3, int points = 3, int lines = 2) {
        loadRewards(boosterScene(boosters, points));
        // The hub only counts lines here.
        eng::GameObject& hub = gw.world().CreateObject("Hub");
        // The hub is made inactive before the component is added, and the static instance is set
        // by hand, because these tests need just its line count.
        hub.SetActive(false);
        Delivered::instance = &hub.AddComponent<Delivered>();
        Delivered::instance->PizzaAssemblyLinesCount = lines;
        manager = &gw.component<BoosterManager>("Boosters");
    }
    // The flying button shown now ("" for none).
    std::string flying() {
        for (const Kind& k : kKinds) {
            // A scene with fewer than three boosters lacks some of these objects, so the lookup
            // may come back null.
            eng::GameObject* go = gw.world().Find(std::string("Boosters/") + k.name);
            if (go && go->activeSelf()) return k.name;
        }
        return "";
    }
    // Runs until a flying button shows; its name, or "" after `limit` seconds.
    std::string waitForBooster(double limit = 30.0) {
        // The limit counts from now. At least one step runs before the first look, and a button
        // that is already flying is returned after that step.
        const double until = gw.world().time().time + limit;
        while (gw.world().time().time < until) {
            steps(1);
            if (!flying().empty()) return flying();
        }
        return "";
    }
    void tap(const std::string& name) {
        ASSERT_TRUE(gw.component<eng::Button>("Boosters/" + name).Press()) << name;
    }

    BoosterManager* manager = nullptr;
};

// The reward is whole coins a second x 600 x lines, kept between 500 and 100000. So 3.7 with 2
// lines gives 3 x 600 x 2 = 3600, while 0.9 rounds down to nothing and gets the minimum, as do
// zero lines and a value that is not a number.
TEST_F(BoosterTest, TheRewardIsTenMinutesOfWholeCoinsPerLineWithinBounds) {
    EXPECT_EQ(MovingRewardController::RewardFor(3.7f, 2), 3600);
    EXPECT_EQ(MovingRewardController::RewardFor(0.9f, 4), 500);
    EXPECT_EQ(MovingRewardController::RewardFor(50.0f, 0), 500);
    EXPECT_EQ(MovingRewardController::RewardFor(1.0f, 1), 600);
    EXPECT_EQ(MovingRewardController::RewardFor(1e9f, 4), 100000);
    EXPECT_EQ(MovingRewardController::RewardFor(std::nanf(""), 4), 500);
}

// The second case earns 5 x 1 x 2 = 10 coins a second, and 10 x 600 x 3 = 18000. In the last,
// level 2 gives 2 - 3 + 4 = 3 and 9 x 3 x 50 = 1350 a second, far over the cap.
TEST_F(BoosterTest, TheShownCashBoosterOffersAndPaysTenMinutesOfRevenuePerLine) {
    struct {
        int lines;
        Assemblies line;
        int level;
        float doubleReward, touchSpeed;
        int reward;
        const char* shown;
    } cases[] = {
        {2, Assemblies::Assembly1, 0, 1.0f, 1.0f, 2400, "$2.4K"},  // 2 coins a second
        {3, Assemblies::Assembly2, 0, 2.0f, 2.0f, 18000, "$18K"},  // 10 a second; taps do not count
        {1, Assemblies::Assembly1, 0, 1.0f, 1.0f, 1200, "$1.2K"},  // the line count is not fixed
        {4, Assemblies::Assembly4, 2, 50.0f, 1.0f, 100000, "$100K"},  // 1350 a second: capped
    };
    load(3, 3, 1);
    CoinGenerationSpeed& speed = *CoinGenerationSpeed::Instance;
    eng::GameObject& machine = gw.world().CreateObject("Station");
    FakeStation& station = machine.AddComponent<FakeStation>();
    speed.AddMachines(machine);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, reward " << c.reward);
        station.line = c.line;
        gw.prefs().SetInt(SaveData::SpeedKey(c.line), c.level);
        speed.doubleReward = c.doubleReward;
        speed.touchSpeed = c.touchSpeed;
        Delivered::instance->PizzaAssemblyLinesCount = c.lines;
        // Makes the cash booster, index 2, the next one, so each case skips the two before it.
        manager->boosterCounter = 2;
        ASSERT_EQ(waitForBooster(), "Cash");
        EXPECT_EQ(gw.component<MovingRewardController>("Boosters/Cash").reward, c.reward);
        EXPECT_EQ(gw.component<eng::Label>("Boosters/Cash/R").text, c.shown);
        // Read just before the tap, so payments from earlier cases do not count.
        const double before = ledger().balance();
        tap("Cash");
        watchVideo();
        EXPECT_DOUBLE_EQ(ledger().balance(), before + c.reward);
    }
}

TEST_F(BoosterTest, BoostersAppearInRotationAfterTheIntervalAndTheirDelay) {
    load();
    std::vector<std::string> seen;
    double ended = gw.world().time().time;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(waitForBooster());
        // The interval from the last one's end, then the activator's delay.
        EXPECT_NEAR(gw.world().time().time - ended, 12.0, 0.1) << i;
        tap(seen.back());
        // The interval runs from the tap, not from the end of the video, so the time is noted
        // before the video is watched.
        ended = gw.world().time().time;
        EXPECT_EQ(flying(), "");
        watchVideo();  // the action buttons' and the cash booster's videos
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Coins", "Speed", "Cash", "Coins"}));
}

TEST_F(BoosterTest, CrossingsTakeFiveSecondsAndAlternate) {
    load();
    ASSERT_EQ(waitForBooster(), "Coins");
    eng::GameObject& button = gw.object("Boosters/Coins");
    auto& mover = gw.component<MovingRewardController>("Boosters/Coins");
    EXPECT_NEAR(button.transform().position().x, 480.0f, 2.0f);  // one frame on its way
    // The screen button follows the object.
    auto& b = gw.component<eng::Button>("Boosters/Coins");
    EXPECT_NEAR(0.5f * (b.screenMin.x + b.screenMax.x), 480.0f / 540.0f, 0.01f);
    std::vector<double> turns;
    std::vector<float> sides, distances;  // at each turn: the new target's side and distance
    // A change of end point marks a turn, so the current one is remembered by address.
    eng::GameObject* target = &*mover.endPoint;
    while (turns.size() < 4) {
        steps(1);
        if (&*mover.endPoint != target) {
            target = &*mover.endPoint;
            turns.push_back(gw.world().time().time);
            sides.push_back(target->transform().position().x);
            distances.push_back(
                glm::distance(button.transform().position(), target->transform().position()));
        }
    }
    // Each flight would reach its target in 5 s whatever the distance d; it turns within 100
    // of it, after 5 s x (1 - 100 / d).
    for (std::size_t i = 1; i < turns.size(); ++i) {
        EXPECT_NEAR(turns[i] - turns[i - 1], 5.0 * (1.0 - 100.0 / distances[i - 1]), 0.05) << i;
    }
    // The first flight went to the starting side; then ending, starting, ...
    EXPECT_EQ(sides, (std::vector<float>{480, 60, 480, 60}));
    // One flight holds at most a start and an end point, so bookings must not pile up from turn to
    // turn.
    EXPECT_LE(manager->bookedPlaces.size(), 2u);
}

TEST_F(BoosterTest, TheCashBoosterPaysAfterAVideoThroughTheBurst) {
    load(3, 3, 2);
    // No station is registered here, so the revenue is zero and the minimum of 500 is offered.
    manager->boosterCounter = 2;
    ASSERT_EQ(waitForBooster(), "Cash");
    EXPECT_EQ(gw.component<eng::Label>("Boosters/Cash/R").text, "$500");  // no revenue yet
    const double before = ledger().balance();
    tap("Cash");
    EXPECT_EQ(sdks().ads.lastPlacement(), "ExtraCoin");
    watchVideo();
    EXPECT_DOUBLE_EQ(ledger().balance(), before + 500.0);
    EXPECT_EQ(rewardEvents("Booster"),
              (std::vector<std::string>{"request ExtraCoin", "reward_received ExtraCoin"}));
}

TEST_F(BoosterTest, TheCashBoosterWithoutAVideoShowsTheNoticeAndTheRotationGoesOn) {
    load();
    manager->boosterCounter = 2;
    ASSERT_EQ(waitForBooster(), "Cash");
    // Ads go off after the booster has appeared; with ads off earlier, its activator would not
    // have shown it.
    sdks().ads.SetMode(sdk::AdsMode::Off);
    const double before = ledger().balance();
    tap("Cash");
    EXPECT_EQ(flying(), "");
    EXPECT_TRUE(noticeShown());
    run(3.0);
    EXPECT_EQ(ledger().balance(), before);
    EXPECT_FALSE(manager->stopTimer);  // the interval runs again
    EXPECT_EQ(rewardEvents("Booster"),
              (std::vector<std::string>{"request ExtraCoin", "failed_show ExtraCoin"}));
}

TEST_F(BoosterTest, ADoubleBoosterPressesItsActionButton) {
    load();
    ASSERT_EQ(waitForBooster(), "Coins");
    tap("Coins");
    EXPECT_EQ(sdks().ads.lastPlacement(), "DoubleCoin");
    watchVideo();
    EXPECT_EQ(CoinGenerationSpeed::Instance->doubleReward, 2.0f);
    // The speed booster while the speed button already runs: the booster goes, nothing starts.
    gw.component<ActionButtonController>("Actions/Speed").actionDuration = 60;
    gw.component<ActionButtonController>("Actions/Speed").OnClick();
    watchVideo();
    ASSERT_EQ(waitForBooster(), "Speed");
    const int shows = sdks().ads.showRequests();
    tap("Speed");
    EXPECT_EQ(flying(), "");
    EXPECT_EQ(sdks().ads.showRequests(), shows);
}

// A turn without a video still uses up its 12 s and moves the counter on by one. After two such
// turns the cash booster is next, and it shows once ads are back.
TEST_F(BoosterTest, WithNoVideoAnActivatorShowsNothingAndTheNextOneComesAfterTheInterval) {
    load();
    sdks().ads.SetMode(sdk::AdsMode::Off);
    run(12.1);
    EXPECT_EQ(flying(), "");
    EXPECT_EQ(manager->boosterCounter, 1);
    EXPECT_FALSE(manager->stopTimer);
    run(12.0);
    EXPECT_EQ(manager->boosterCounter, 2);
    sdks().ads.SetMode(sdk::AdsMode::On);
    RewardedAdManager::Agent(gw.world()).LoadRewardedAd();  // off dropped the loaded one
    EXPECT_EQ(waitForBooster(), "Cash");
}

// With one point on each side, the coin booster's planned flight books both. The bookings outlast
// its tap, so the speed booster finds nothing free at its first turn, disappears and logs this
// once.
TEST_F(BoosterTest, NoFreePointsEndsTheTurnWithoutACrash) {
    load(2, 1);
    ASSERT_EQ(waitForBooster(), "Coins");
    // The first crossing is 420 long and turns after 5 x (1 - 100 / 420), about 3.8 s, so 5 s is
    // enough for it to plan the next flight.
    run(5.0);  // it has planned a flight: both points are its own
    ASSERT_EQ(manager->bookedPlaces.size(), 2u);
    tap("Coins");
    watchVideo();
    ASSERT_EQ(waitForBooster(), "Speed");
    run(5.0);  // at its first turn nothing is free
    EXPECT_EQ(flying(), "");
    EXPECT_FALSE(manager->stopTimer);
    EXPECT_EQ(count("no free points"), 1);
    EXPECT_EQ(waitForBooster(), "Coins");
}

}  // namespace

namespace {

TEST_F(BoosterTest, WithoutTheServicesNoBoosterShowsAndTheRotationGoesOn) {
    load();
    const auto errors = eng::Log::errorCount();
    gw.world().Destroy(gw.object("Services"));
    // Two full turns of 12 s each, plus a small margin.
    run(24.1);
    EXPECT_EQ(flying(), "");
    EXPECT_EQ(manager->boosterCounter, 2);
    EXPECT_EQ(eng::Log::errorCount(), errors);
}

}  // namespace

namespace {

// In the game scene over a full line 1: a flying booster held over a badge turns see-through
// so the badge reads, and is solid again once clear of every badge; the badges stay where they
// were laid out, whether or not it flies.
TEST(FlyingBoosterOverBadges, FadesOverABadgeAndLeavesTheLayoutAlone) {
    testsupport::GameWorld gw;
    for (const char* k : {"Dough", "Rolling", "Press", "Sauce", "Topping", "Bake", "PizzaTable"}) {
        gw.prefs().SetInt(std::string("Assembly1") + k, 3);
        gw.prefs().SetInt(std::string("Assembly1") + k + "Unlocked", 1);
    }
    gw.world().pointer().screenSize = {540.0f, 960.0f};  // canvas pixels are window pixels
    gw.load(testsupport::GameSceneText());
    gw.steps(120);
    const auto& layout = gw.component<BadgeLayout>("Factory");
    ASSERT_GT(layout.badgesLaidOut(), 0u);
    const BadgeLayout::Box badge = layout.laidOut(0);
    std::vector<glm::vec2> before;
    for (std::size_t i = 0; i < layout.badgesLaidOut(); ++i)
        before.push_back(layout.laidOut(i).min);

    // It sets out from right over the badge.
    const glm::vec2 centre = 0.5f * (badge.min + badge.max);
    eng::GameObject& booster = gw.object("Rewards/Boosters/Coins2x");
    booster.GetComponent<MovingRewardController>()->startPoint->transform().setPosition(
        {centre.x, centre.y, 0.0f});
    booster.SetActive(true);
    const auto& button = gw.component<eng::Button>("Rewards/Boosters/Coins2x");
    const auto& title = gw.component<eng::Label>("Rewards/Boosters/Coins2x/Title");
    const auto holdAt = [&](glm::vec2 canvas) {
        for (int i = 0; i < 20; ++i) {
            gw.world().tweens().KillAllOf(booster.handle());
            booster.transform().setPosition({canvas.x, canvas.y, 0.0f});
            gw.steps(1);
        }
    };
    holdAt(centre);
    EXPECT_NEAR(button.color.a, MovingRewardController::kSeeThrough, 1e-3f);
    EXPECT_NEAR(title.color.a, MovingRewardController::kSeeThrough, 1e-3f);
    ASSERT_EQ(layout.badgesLaidOut(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(layout.laidOut(i).min, before[i]) << "badge " << i << " moved for the booster";

    // The bottom middle, over the Drag hint: no badge there.
    holdAt({270.0f, 40.0f});
    EXPECT_FLOAT_EQ(button.color.a, 1.0f);
    EXPECT_FLOAT_EQ(title.color.a, 1.0f);
}

}  // namespace
