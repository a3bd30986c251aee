/*
 * Checks how ParticleManager turns a named entry into a playing copy of its template. Most tests
 * use a small scene whose templates differ in whether they are active and whether they play by
 * themselves, as these decide if a copy is moved and started. The later fixture loads the game's
 * real scene and follows the effects there. Both remember the object count after loading and treat
 * what lies beyond it as newly made.
 */
#include "game/presentation/ParticleManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "game/production/Pizza.h"
#include "support/GameWorld.h"

namespace {

using eng::GameObject;
using eng::ParticleSystem;

// Templates sit under a moved, inactive parent, so a copy standing at the template's own
// place is told apart from one at its local position.
constexpr const char* kScene = R"({"objects":[
  {"name":"Templates","active":false,"position":[0,10,0],"children":[
    {"name":"PuffA","active":false,"position":[1,0,0],"components":[
      {"type":"ParticleSystem","burst":4,"duration":0.1,"startLifetime":0.3,
       "stopAction":"Destroy"}]},
    {"name":"PuffB","active":false,"position":[2,0,0],"components":[
      {"type":"ParticleSystem","burst":4,"duration":0.1,"startLifetime":0.3,
       "stopAction":"Destroy"}]},
    {"name":"SelfStarting","position":[5,5,5],"components":[
      {"type":"ParticleSystem","burst":4,"duration":0.1,"startLifetime":0.3,
       "stopAction":"Destroy"}]},
    {"name":"Idle","position":[6,0,0],"components":[
      {"type":"ParticleSystem","playOnAwake":false,"burst":4,"duration":0.1,
       "startLifetime":0.3,"stopAction":"Destroy"}]}]},
  {"name":"Managers","children":[
    {"name":"Particles","components":[{"type":"ParticleManager","particles":[
      {"name":"Twice","particle":"Templates/PuffA"},
      {"name":"Single","particle":"Templates/PuffB"},
      {"name":"Twice","particle":"Templates/PuffB"},
      {"name":"Auto","particle":"Templates/SelfStarting"},
      {"name":"Idle","particle":"Templates/Idle"},
      {"name":"Broken"}]}]},
    {"name":"Second","components":[{"type":"ParticleManager"}]}]}]})";

class ParticleManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        game.load(kScene);
        // Must follow the load: copies() takes this count as the index of the first new object.
        before = game.world().objectCount();
    }
    ParticleManager& manager() { return *ParticleManager::Instance; }
    // Copies made since the scene loaded, in the order they were made.
    std::vector<GameObject*> copies() {
        std::vector<GameObject*> out;
        const auto& objects = game.world().objects();
        // Relies on new objects being appended and on no loaded object having been removed, which
        // would shift the indices.
        for (std::size_t i = before; i < objects.size(); ++i) out.push_back(objects[i].get());
        return out;
    }
    static ParticleSystem& system(GameObject* go) { return *go->GetComponent<ParticleSystem>(); }

    testsupport::GameWorld game;
    std::size_t before = 0;
    const glm::vec3 target{10.0f, 0.0f, -40.0f};
};

TEST_F(ParticleManagerTest, FirstManagerIsTheInstance) {
    // The scene holds a second manager further down, and it must not replace the first.
    EXPECT_EQ(ParticleManager::Instance.tryGet(),
              &game.component<ParticleManager>("Managers/Particles"));
}

TEST_F(ParticleManagerTest, UnknownNameCreatesNothing) {
    manager().PlayingParticle("Nothing", target);
    manager().PlayingParticle("twice", target);  // names compare exactly
    EXPECT_EQ(game.world().objectCount(), before);
}

TEST_F(ParticleManagerTest, InactiveTemplateCopyIsShownPlacedAndStarted) {
    manager().PlayingParticle("Single", target);
    const auto made = copies();
    ASSERT_EQ(made.size(), 1u);
    // The copy has no parent, so the inactive Templates object cannot keep it hidden.
    EXPECT_EQ(made[0]->transform().parent(), nullptr);
    EXPECT_TRUE(made[0]->activeInHierarchy());
    EXPECT_EQ(made[0]->transform().position(), target);
    EXPECT_TRUE(system(made[0]).isPlaying());
    // The burst comes out during a step, so particles can be counted only after one.
    game.steps(1);
    EXPECT_EQ(system(made[0]).particleCount(), 4);
    // The origin shows the copy was moved before it emitted. Placing it afterwards would leave the
    // particles at the template.
    EXPECT_EQ(system(made[0]).liveParticles()[0].origin, target);
}

// Both entries named Twice are copied, PuffA first and then PuffB, but placing and starting apply
// to the last copy.
TEST_F(ParticleManagerTest, SameNameTwiceMakesTwoCopiesAndPlaysOnlyTheLast) {
    manager().PlayingParticle("Twice", target);
    const auto made = copies();
    ASSERT_EQ(made.size(), 2u);
    // The earlier copy stays as made: hidden, at its template's place.
    EXPECT_FALSE(made[0]->activeSelf());
    // PuffA's local (1, 0, 0) under the parent at (0, 10, 0) gives (1, 10, 0), so the copy keeps
    // the world position though it lost the parent.
    EXPECT_EQ(made[0]->transform().position(), glm::vec3(1, 10, 0));
    EXPECT_FALSE(system(made[0]).isPlaying());
    EXPECT_TRUE(made[1]->activeSelf());
    EXPECT_EQ(made[1]->transform().position(), target);
    EXPECT_TRUE(system(made[1]).isPlaying());
}

// This template is active in itself and hidden only by its parent. Its parentless copy is
// therefore active at once and plays on awake, and a copy already playing is not moved.
TEST_F(ParticleManagerTest, CopyThatStartsByItselfStaysWhereItsTemplateStands) {
    manager().PlayingParticle("Auto", target);
    const auto made = copies();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(system(made[0]).isPlaying());
    // The parent's (0, 10, 0) plus the local (5, 5, 5).
    EXPECT_EQ(made[0]->transform().position(), glm::vec3(5, 15, 5));
}

// The template is active but has playOnAwake off. Being visible is thus not what exempts a copy
// from placement; already playing is.
TEST_F(ParticleManagerTest, ShownCopyThatDoesNotStartByItselfIsPlacedAndStarted) {
    manager().PlayingParticle("Idle", target);
    const auto made = copies();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->transform().position(), target);
    EXPECT_TRUE(system(made[0]).isPlaying());
}

// The entry exists but names no template. Unlike an unknown name, which is ignored, this throws.
TEST_F(ParticleManagerTest, EntryWithoutTemplateFailsTheCall) {
    EXPECT_THROW(manager().PlayingParticle("Broken", target), eng::MissingReferenceError);
}

TEST_F(ParticleManagerTest, CopiesRemoveThemselvesWhenTheirEffectEnds) {
    // A request every frame for a second, as a station waiting for its next pizza makes.
    for (int i = 0; i < 50; ++i) {
        manager().PlayingParticle("Single", target);
        game.steps(1);
    }
    // Fifty requests were made, but a copy lasts about 0.3 to 0.4 s, or 15 to 20 frames of 0.02 s.
    // Fewer than 25 may therefore be alive together.
    EXPECT_LT(game.world().objectCount(), before + 25);
    // Another 0.6 s outlasts the newest copy, so the count must return exactly to the start.
    game.steps(30);
    EXPECT_EQ(game.world().objectCount(), before);
}

// The game's own scene: a set-up fault in its templates (one that plays on creation, say)
// puts every puff at the world origin.
class GameSceneParticlesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ifstream in(std::string(SLICEWORK_ASSETS_DIR) + "/scenes/game.json");
        std::stringstream text;
        text << in.rdbuf();
        // A player who has unlocked the dough station.
        game.prefs().SetInt("Assembly1Dough", 3);
        // Both keys are stored before the load, so components that read them while starting find
        // the station unlocked.
        game.prefs().SetInt("Assembly1DoughUnlocked", 1);
        game.load(text.str());
        before = game.world().objectCount();
    }
    // The first playing effect copy made since the scene loaded.
    ParticleSystem* copyPlaying(std::string_view name) {
        // Searching from the old count skips the templates, which bear the same names as their
        // copies. Other objects, such as pizzas, may also have been made since, hence the check
        // for a missing particle system.
        const auto& objects = game.world().objects();
        for (std::size_t i = before; i < objects.size(); ++i) {
            auto* ps = objects[i]->GetComponent<ParticleSystem>();
            if (ps && objects[i]->name() == name && ps->isPlaying()) return ps;
        }
        return nullptr;
    }
    testsupport::GameWorld game;
    std::size_t before = 0;
};

TEST_F(GameSceneParticlesTest, AServedPizzaGetsItsFlourPuffWhereItIs) {
    ParticleSystem* puff = nullptr;
    // At 0.02 s a frame this waits up to 60 s, and stops on the very frame the puff appears,
    // before anything moves on.
    for (int frame = 0; frame < 3000 && !puff; ++frame) {
        game.steps(1);
        puff = copyPlaying("DoughParticle");
    }
    ASSERT_NE(puff, nullptr) << "no pizza was served in a minute";
    // The station serves in the frame's update, after the pizzas moved: the served one still
    // stands where the puff was placed.
    const glm::vec3 at = puff->transform().position();
    bool atAServedPizza = false;
    for (const auto& go : game.world().objects()) {
        const Pizza* pizza = go->GetComponent<Pizza>();
        // Exact comparison works because the puff was given the pizza's own position and neither
        // has moved since.
        if (pizza && pizza->pizzaState == PizzaState::Dough && go->transform().position() == at)
            atAServedPizza = true;
    }
    EXPECT_TRUE(atAServedPizza) << at.x << " " << at.y << " " << at.z;
    // A pizza standing at the origin would let a misplaced puff pass the check above, so the
    // origin is ruled out.
    EXPECT_NE(at, glm::vec3(0.0f));
    game.steps(1);
    ASSERT_GT(puff->particleCount(), 0);
    EXPECT_EQ(puff->liveParticles()[0].origin, at);
}

TEST_F(GameSceneParticlesTest, EveryNamedEffectPlaysAtTheGivenPoint) {
    const glm::vec3 target{3.0f, 1.0f, -25.0f};
    for (const char* name : {"DoughParticle", "Bake"}) {
        SCOPED_TRACE(name);
        ParticleManager::Instance->PlayingParticle(name, target);
        ParticleSystem* copy = copyPlaying(name);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->transform().position(), target);
        copy->gameObject().SetActive(false);  // the next name's copy is the one found
    }
}

}  // namespace
