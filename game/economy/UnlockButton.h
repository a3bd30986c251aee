#pragma once
// An in-world unlock button where a locked machine or line will appear. A tap pays its price
// and fires `_event`, whose scene listeners do the unlocking (switch the machine on and the
// button off). Too dear with a video offered and ready, it takes the video look; a tap then
// plays the rewarded video, and the unlock is granted free when the video closes.
// - The price label is written at start and again whenever Price has changed, so it always
//   shows what a tap charges.
// - The look follows the balance and the video's readiness every frame.
// - Once granted, the collider stays off until the scene loads again: no second payment.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneEvent.h"
#include "engine/graphics/Sprite.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/Label.h"

class UnlockButton : public eng::Component {
  public:
    bool unlockWithVideo = true;
    eng::Ref<eng::GameObject> watchVideoIcon;
    std::vector<eng::Ref<eng::GameObject>> linked;
    eng::Sprite Unlock;
    eng::Sprite Lock;
    eng::Sprite watchVideo;
    float Price = 0.0f;
    eng::Ref<eng::Label> text;
    eng::Ref<eng::SpriteRenderer> _SpriteRenderer;
    eng::SceneEvent _event;
    bool activeAdsButton = false;

    void Start() override;
    void Update() override;
    void OnEnable() override;

    void isPressed();
    // Real time of the last activation; -1 before any.
    double shownAt() const { return shownAt_; }
    void WatchVideoSuccess();
    bool CheckIsAllLinkedOn() const;

  private:
    void askForVideo();
    void videoClosed();
    void noVideo();
    bool spent() const;
    void ApplyPrice();
    void updateText();
    void ChnageSprite();
    eng::Routine DisableCollider();
    void disableOwnCollider();

    bool videoAsked_ = false;  // one request at a time
    double shownAt_ = -1.0;    // real time of the last activation
    float shownPrice_ = 0.0f;
};
