#include "game/rewards/AdNotAvailableText.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"

void AdNotAvailableText::OnEnable() {
    eng::GameObject& self = gameObject();
    eng::Label& label = *text;
    eng::TweenManager& tweens = world().tweens();
    startPos = transform().position();
    tweens.KillAllOf(self.handle());
    // A fade left over from a show cut short would hide this one halfway.
    tweens.KillAllOf(label.handle());
    tweens.DOFade(label, 1.0f, 0.5f);
    tweens.DOMove(self, startPos + glm::vec3(0.0f, 50.0f, 0.0f), 0.5f)
        .SetEase(eng::Ease::Linear)
        .OnComplete(eng::Callback::member<&AdNotAvailableText::FadeOut>(this));
    Update();
}

void AdNotAvailableText::Update() {
    eng::Label& label = *text;
    if (!label.worldSpace) label.screen = glm::vec2(transform().position()) / eng::kCanvasSize;
}

void AdNotAvailableText::FadeOut() {
    world()
        .tweens()
        .DOFade(*text, 0.0f, 0.5f)
        .SetDelay(0.5f)
        .OnComplete(eng::Callback::member<&AdNotAvailableText::Hide>(this));
}

void AdNotAvailableText::Hide() {
    transform().setPosition(startPos);
    gameObject().SetActive(false);
}
