/*
 * Places the label at the object's position as a fraction of the canvas, also on enabling, before
 * the next frame's Update.
 */
#include "game/rewards/AdNotAvailableText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

void AdNotAvailableText::OnEnable() {
    RisingNotice::OnEnable();
    Update();
}

void AdNotAvailableText::Update() {
    eng::Label& label = *text;
    if (!label.worldSpace) label.screen = glm::vec2(transform().position()) / eng::kCanvasSize;
}
