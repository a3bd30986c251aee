/*
 * Checks that giving one pizza box a new lid texture stays with that box. Two copies are made from
 * one model, the first is changed, and its lid, its base, the second copy and the shared material
 * are then read back. The last test drives the component alone, with a list too short to hold a
 * lid.
 */
#include "game/delivery/PizzaBoxTextureUpgrade.h"

#include "engine/core/World.h"
#include "support/GameWorld.h"

#include <gtest/gtest.h>

namespace {

// Two boxes from one model whose lid starts on a shared material.
constexpr const char* kBoxes = R"({"objects":[
  {"name":"Materials","children":[{"name":"Cardboard","components":[
     {"type":"Material","color":[0.9, 0.8, 0.7, 1],"texture":"Box0"}]}]},
  {"name":"Templates","active":false,"children":[
    {"name":"PizzaBox","components":[{"type":"PizzaBoxTextureUpgrade",
        "allmaterials":["Templates/PizzaBox/Base","Templates/PizzaBox/Lid"]}],
     "children":[
       {"name":"Base","components":[{"type":"MeshRenderer","texture":"Box0"}]},
       {"name":"Lid","components":[{"type":"MeshRenderer","material":"Materials/Cardboard"}]}]}]}]})";

TEST(PizzaBoxTextureUpgradeTest, OnlyThisBoxsLidChanges) {
    testsupport::GameWorld gw;
    gw.load(kBoxes);
    const eng::GameObject& model = gw.object("Templates/PizzaBox");
    // The model's list names the model's own children, so the checks below hold only if each
    // copy's list points at that copy's renderers.
    eng::GameObject& a = gw.world().Instantiate(model);
    eng::GameObject& b = gw.world().Instantiate(model);
    a.GetComponent<PizzaBoxTextureUpgrade>()->ApplyTexture(eng::TextureId::Box3);

    // Children keep the order of the scene text: 0 is the base, 1 the lid.
    auto renderer = [](eng::GameObject& box, int child) {
        return box.transform().GetChild(child).gameObject().GetComponent<eng::MeshRenderer>();
    };
    const eng::MeshRenderer& lid = *renderer(a, 1);
    EXPECT_EQ(lid.texture, eng::TextureId::Box3);
    EXPECT_FALSE(lid.material) << "still drawn with the shared material";
    // This colour stood only in the shared material, so the lid must take it over when it lets go
    // of that material.
    EXPECT_EQ(lid.color, glm::vec4(0.9f, 0.8f, 0.7f, 1.0f));
    EXPECT_EQ(renderer(a, 0)->texture, eng::TextureId::Box0);
    EXPECT_EQ(renderer(b, 1)->material.tryGet(),
              gw.object("Materials/Cardboard").GetComponent<eng::Material>());
    EXPECT_EQ(gw.component<eng::Material>("Materials/Cardboard").texture, eng::TextureId::Box0);
}

TEST(PizzaBoxTextureUpgradeTest, AModelWithOneRendererIsAnIndexError) {
    PizzaBoxTextureUpgrade upgrade;
    // One entry leaves index 1, the lid, out of range.
    upgrade.allmaterials.resize(1);
    EXPECT_THROW(upgrade.ApplyTexture(eng::TextureId::Box1), std::out_of_range);
}

}  // namespace
