/*
 * Gives three enumerations their text form, one EnumNames specialisation each, as compile-time
 * arrays of string views. The strings carry no values of their own, so a name's position in its
 * list is its only link to an enumerator. Reordering a list or inserting into it therefore changes
 * what the later names stand for.
 */
#pragma once
// Names of the engine's enumerations as scene files write them. In a header so that every
// translation unit that loads such a field sees the same specialisation.
#include "engine/core/ComponentRegistry.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderList.h"

namespace eng {

template <>
struct EnumNames<Shape> {
    // The size comes from kShapeCount, not from the list: more names than that do not compile,
    // while fewer leave empty strings at the end without an error.
    static constexpr std::array<std::string_view, kShapeCount> names{
        "Box", "Cylinder", "Sphere", "Cone", "Quad", "Bevel", "Dome", "Torus"};
};
template <>
struct EnumNames<TextureId> {
    // The size is written out, so a further name also means raising 19. Counting from 0, "Box0" is
    // at 2, "Shadow" at 17 and "Count" at 18.
    static constexpr std::array<std::string_view, 19> names{"None",
                                                            "Belt",
                                                            "Box0",
                                                            "Box1",
                                                            "Box2",
                                                            "Box3",
                                                            "Box4",
                                                            "Box5",
                                                            "Toppings",
                                                            "Checker",
                                                            "SpriteUnlock",
                                                            "SpriteLock",
                                                            "SpriteVideo",
                                                            "SpriteUpgrade",
                                                            "SpriteUpgradeOff",
                                                            "SpriteMax",
                                                            "SpriteVideoIcon",
                                                            "Shadow",
                                                            "Count"};
};
template <>
struct EnumNames<ParticleStopAction> {
    static constexpr std::array<std::string_view, 3> names{"None", "Disable", "Destroy"};
};

}  // namespace eng
