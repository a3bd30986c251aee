/*
 * Each time it is enabled, the notice fades its label in while rising 50 units in half a second,
 * waits half a second, fades out and deactivates itself. Each step starts the next through a
 * tween's completion callback.
 */
#include "game/presentation/RisingNotice.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

void RisingNotice::OnEnable() {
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
        .OnComplete(eng::Callback::member<&RisingNotice::FadeOut>(this));
}

void RisingNotice::FadeOut() {
    world()
        .tweens()
        .DOFade(*text, 0.0f, 0.5f)
        .SetDelay(0.5f)
        .OnComplete(eng::Callback::member<&RisingNotice::Hide>(this));
}

void RisingNotice::Hide() {
    // OnEnable takes the current position as its start, so without this each show would begin 50
    // units higher than the last.
    transform().setPosition(startPos);
    gameObject().SetActive(false);
}
