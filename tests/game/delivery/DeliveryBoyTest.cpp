// The delivery boy as the game scene builds him (his animator, clips and events), beside a hub
// that only keeps its state: the hub's own per-frame work is switched off.
#include "game/delivery/DeliveryBoy.h"

#include "game/delivery/Delivered.h"
#include "support/AllocationCounter.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

namespace {

const nlohmann::json& GameSceneBoy() {
    static const nlohmann::json boy = [] {
        std::ifstream in(std::string(SLICEWORK_ASSETS_DIR) + "/scenes/game.json");
        const nlohmann::json scene = nlohmann::json::parse(in);
        auto child = [](const nlohmann::json& o, const std::string& name) {
            for (const auto& c : o["children"]) {
                if (c["name"] == name) return c;
            }
            throw std::runtime_error("game.json has no " + name);
        };
        for (const auto& o : scene["objects"]) {
            if (o["name"] == "Factory") return child(child(o, "Hub"), "DeliveryBoy");
        }
        throw std::runtime_error("game.json has no Factory");
    }();
    return boy;
}

std::string HubWithBoy() {
    nlohmann::json hub = {{"name", "Hub"},
                          {"components", {{{"type", "Delivered"}, {"enabled", false}}}},
                          {"children", {{{"name", "Container"}}, GameSceneBoy()}}};
    nlohmann::json scene = {{"objects", {{{"name", "Factory"}, {"children", {hub}}}}}};
    return scene.dump();
}

class DeliveryBoyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gw.load(HubWithBoy());
        gw.steps(1);
        start = boyObject().transform().position();
    }
    Delivered& hub() { return gw.component<Delivered>("Factory/Hub"); }
    DeliveryBoy& boy() { return gw.component<DeliveryBoy>("Factory/Hub/DeliveryBoy"); }
    eng::GameObject& boyObject() { return gw.object("Factory/Hub/DeliveryBoy"); }
    // What the hub does when it hands over a load: the boxes ride under the boy, then "move".
    void handOver(int boxes) {
        for (int i = 0; i < boxes; ++i) {
            eng::GameObject& box = gw.world().CreateObject("Box" + std::to_string(i));
            box.transform().SetParent(&boyObject().transform(), false);
            box.transform().setPosition(boy().jumpPoint->transform().position() +
                                        glm::vec3(0, 10.0f * i, 0));
            hub().DeliveryBoxes.push_back(eng::Ref<eng::GameObject>(box));
        }
        hub().Container = eng::Ref<eng::GameObject>(gw.object("Factory/Hub/Container"));
        hub().delievryStarted = true;
        hub().isBoyAvailable = false;
        boy().ApplyAnimation(true);
    }
    testsupport::GameWorld gw;
    glm::vec3 start{0.0f};
};

TEST_F(DeliveryBoyTest, StandsReadyAtTheHubFromTheStart) {
    EXPECT_TRUE(hub().isBoyAvailable);
    EXPECT_FALSE(hub().delievryStarted);
    EXPECT_FALSE(boy().isReaced);
    gw.steps(200);
    EXPECT_LT(glm::distance(boyObject().transform().position(), start), 1.0f) << "walked alone";
}

struct Trip {
    float speedMultiplier;
    double oneWay;  // seconds
};

class DeliveryBoyTripTest : public DeliveryBoyTest, public ::testing::WithParamInterface<Trip> {};

TEST_P(DeliveryBoyTripTest, WalksOffAndBackThenIsReadyAgain) {
    const Trip& trip = GetParam();
    boy().animator->SetFloat("speedMultiplier", trip.speedMultiplier);
    handOver(0);
    double reachedAt = -1.0, backAt = -1.0, t = 0.0;
    float farthest = 0.0f;
    while (t < 4.0 * trip.oneWay) {
        gw.steps(1);
        t += 0.02;
        farthest = std::max(farthest, glm::distance(boyObject().transform().position(), start));
        if (reachedAt < 0 && boy().isReaced) {
            reachedAt = t;
            EXPECT_FALSE(boy().animator->GetBool("move"));
            EXPECT_TRUE(hub().delievryStarted) << "still away";
            EXPECT_FALSE(hub().isBoyAvailable);
        }
        if (backAt < 0 && hub().isBoyAvailable) backAt = t;
    }
    EXPECT_NEAR(reachedAt, trip.oneWay, 0.05);
    EXPECT_NEAR(backAt, 2.0 * trip.oneWay, 0.05);
    EXPECT_NEAR(farthest, 150.0f, 2.0f);
    EXPECT_FALSE(hub().delievryStarted);
    EXPECT_LT(glm::distance(boyObject().transform().position(), start), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, DeliveryBoyTripTest,
                         ::testing::Values(Trip{1.0f, 3.0}, Trip{2.0f, 1.5}));

TEST_F(DeliveryBoyTest, TheLoadRidesAlongAndIsHiddenUnderTheContainerAtTheFarEnd) {
    handOver(3);
    gw.steps(75);  // half way
    eng::GameObject& top = gw.object("Factory/Hub/DeliveryBoy/Box2");
    const glm::vec3 offset = top.transform().position() - boyObject().transform().position();
    EXPECT_GT(glm::distance(boyObject().transform().position(), start), 50.0f);
    EXPECT_NEAR(offset.y, 29.0f, 1.0f);  // jump point height + 2 x 10
    gw.steps(76);
    ASSERT_TRUE(boy().isReaced);
    for (auto& box : hub().DeliveryBoxes) {
        EXPECT_FALSE(box->activeSelf()) << box->name();
        EXPECT_EQ(box->transform().parent(), &gw.object("Factory/Hub/Container").transform())
            << box->name();
    }
}

// His legs swing opposite each other, each arm against its leg, only while he walks: the idle
// bob is no step, and once back they come to rest. Whatever the limbs do, his path is the one
// his animator keys.
TEST_F(DeliveryBoyTest, LimbsSwingWhileHeWalksAndRestWhenHeStands) {
    const auto pitch = [&](const char* limb) {
        const glm::quat q =
            gw.object(std::string("Factory/Hub/DeliveryBoy/") + limb).transform().localRotation();
        return glm::degrees(2.0f * std::atan2(q.x, q.w));
    };
    gw.steps(100);
    for (const char* limb : {"HipLeft", "HipRight", "ShoulderLeft", "ShoulderRight"}) {
        EXPECT_NEAR(pitch(limb), 0.0f, 0.5f) << limb << " swung while standing";
    }
    handOver(0);
    float widest = 0.0f;
    for (int i = 0; i < 140; ++i) {  // most of the way off
        gw.steps(1);
        const float left = pitch("HipLeft");
        EXPECT_NEAR(left, -pitch("HipRight"), 0.01f);
        EXPECT_NEAR(pitch("ShoulderLeft"), -left * 2.0f / 3.0f, 0.01f);
        EXPECT_LE(std::abs(left), 32.0f + 0.01f);
        widest = std::max(widest, std::abs(left));
    }
    EXPECT_GT(widest, 25.0f) << "hardly a step";
    EXPECT_GT(glm::distance(boyObject().transform().position(), start), 100.0f);
    gw.steps(300);  // back and standing again
    ASSERT_TRUE(hub().isBoyAvailable);
    EXPECT_LT(glm::distance(boyObject().transform().position(), start), 1.0f);
    for (const char* limb : {"HipLeft", "HipRight", "ShoulderLeft", "ShoulderRight"}) {
        EXPECT_NEAR(pitch(limb), 0.0f, 0.5f) << limb << " still swinging";
    }
}

// An idle game runs for hours: the walk, its events and the parameters allocate nothing.
TEST_F(DeliveryBoyTest, ATripAllocatesNothing) {
    handOver(0);
    gw.steps(400);  // one whole trip first, and the preference store's first flush
    ASSERT_TRUE(hub().isBoyAvailable);
    testsupport::AllocationCounter::start();
    boy().ApplyAnimation(true);
    gw.steps(320);
    const auto allocations = testsupport::AllocationCounter::stop();
    EXPECT_TRUE(hub().isBoyAvailable);
    EXPECT_EQ(allocations, 0);
}

}  // namespace
