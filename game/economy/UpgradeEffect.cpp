#include "game/economy/UpgradeEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

void UpgradeEffect::Awake() {
    startingPosition = transform().position();
    EndingPosition = startingPosition + glm::vec3(0.0f, 10.0f, 0.0f);
}

void UpgradeEffect::OnEnable() {
    bob_ = world()
               .tweens()
               .DOMove(gameObject(), EndingPosition, 1.0f)
               .SetLoops(-1, eng::LoopType::Yoyo)
               .SetDelay(0.25f);
}

void UpgradeEffect::OnDisable() {
    // An endless bob would otherwise stack a second one on the next showing, and that one would
    // bob from wherever this one left the object.
    bob_.Kill();
    transform().setPosition(startingPosition);
}
