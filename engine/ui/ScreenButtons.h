#pragma once
// Screen buttons answer the pointer: a release over an active button presses it. Where buttons
// overlap, the one drawn last (the later in the scene) takes the press. Returns the pressed
// button, or null, so callers can keep the release from the game's own tap handling.
namespace eng {

class World;
class Button;

Button* PressScreenButtons(World& world);

}  // namespace eng
