#pragma once
// An in-world machine upgrade button: each level bought lowers its machine's pizza-skip by one,
// walking a list of prices, until the machine serves every pizza: it then shows as bought out
// ("MAX") until a line speed level slows the machine a step and another price shows. Bought
// out, it stays quiet: a small star, its price label hidden, since a full factory has many.
// - `counter` is the index of the next price; the restore pass sets it before the first frame,
//   and the start clamps it into the list when the machine has a stored value.
// - The look and label follow the balance every frame. Too dear with the video option on, the
//   video icon shows; a tap plays the rewarded video and grants a level free when it closes.
// - Taps are not blocked: two taps in two frames buy two levels when the balance covers both.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/graphics/SpriteRenderer.h"
#include "engine/ui/Label.h"
#include "game/economy/ButtonUpdateState.h"
#include "game/economy/MachineType.h"
#include "game/production/Assemblies.h"
#include "game/production/UpdateMachine.h"

class IInteractable;

class UpdateButton : public eng::Component {
  public:
    bool unlockWithVideo = true;
    eng::Ref<eng::GameObject> watchVideoIcon;
    std::vector<ButtonUpdateCondition> buttonUpdateList;
    eng::Ref<UpdateMachine> _machine;
    std::vector<float> Price;
    eng::Ref<eng::Label> text;
    eng::Ref<eng::SpriteRenderer> _SpriteRenderer;
    std::int32_t counter = 0;
    Assemblies assembly = Assemblies::Assembly1;
    MachineType machineTYpe = MachineType::Dough;
    eng::Ref<eng::GameObject> LinkedObject;

    void Start() override;
    void Update() override;
    void OnEnable() override;

    void isPressed();
    // Real time of the last activation; -1 before any.
    double shownAt() const { return shownAt_; }
    void WatchVideoSuccess();
    void ChangeUpdateValue(int _counter);
    void updateText();
    // The machine serves every pizza: the badge shows "MAX" and a tap buys nothing.
    bool atFastest() const;

  private:
    int priceCount() const { return static_cast<int>(Price.size()); }
    void ChangeButtonState();
    void UpdateButtonState(ButtonUpdateState state);
    void ApplyPrice();
    eng::Routine pressRoutine();
    void askForVideo();
    void videoClosed();
    void noVideo();

    // The badge's size as the scene made it; bought out it shows at kMaxScale of it.
    static constexpr float kMaxScale = 0.55f;
    glm::vec2 fullSize_{0.0f};
    bool videoAsked_ = false;  // one request at a time
    double shownAt_ = -1.0;    // real time of the last activation
    // The level and price the label was last written with by updateText; counter -1: unknown.
    // A copy writes its own label.
    struct Shown {
        int counter = -1;
        float price = 0.0f;
        Shown() = default;
        Shown(const Shown&) {}
        Shown& operator=(const Shown&) {
            counter = -1;
            return *this;
        }
    };
    Shown shown_;
    // The machine's station, found again only when the machine or its components change (a
    // lookup through every component each frame). A copy finds its own.
    struct Station {
        eng::HandleId machine;
        std::size_t components = 0;
        const IInteractable* station = nullptr;
        Station() = default;
        Station(const Station&) {}
        Station& operator=(const Station&) {
            machine = {};
            components = 0;
            station = nullptr;
            return *this;
        }
    };
    mutable Station station_;
};
