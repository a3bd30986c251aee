#pragma once
// Base of every game component. The World calls the lifecycle methods in one documented order
// (World.h). Override only what you need: the World lists a component for per-frame, fixed-step
// or trigger calls only when its type overrides that method.
// - Never keep a raw pointer to another object across frames: hold a Ref<T>.
#include "engine/core/Object.h"

#include <cstdint>

namespace eng {

class GameObject;
class Transform;
class World;
class Collider;

enum CallbackFlags : std::uint8_t {
    kWantsUpdate = 1,
    kWantsFixedUpdate = 2,
    kWantsTrigger = 4,
};

class Component : public Object {
  public:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    // Takes the other's settings, never its owner or its place in the lifecycle.
    Component& operator=(const Component& other) {
        enabled_ = other.enabled_;
        return *this;
    }
    ~Component() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    GameObject& gameObject() const { return *owner_; }
    bool hasOwner() const { return owner_ != nullptr; }
    Transform& transform() const;
    World& world() const;

    // A disabled component gets no Start, Update or FixedUpdate; its object stays as it is.
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    std::uint8_t callbackFlags() const { return callbacks_; }

  private:
    friend class World;
    friend class GameObject;
    friend class ComponentRegistry;
    friend class CallList;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool queuedForStart_ = false;  // in the World's list of Starts owed
    bool enabledCalled_ = false;   // OnEnable ran and OnDisable is owed
    std::uint8_t callbacks_ = 0;
    std::int32_t updateSlot_ = -1;  // place in the World's Update list
    std::int32_t fixedSlot_ = -1;   // place in its FixedUpdate list
};

// Which calls a component type needs, found at compile time from what it overrides.
template <class T>
constexpr std::uint8_t callbackFlagsOf() {
    std::uint8_t f = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) f |= kWantsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        f |= kWantsFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
        f |= kWantsTrigger;
    return f;
}

}  // namespace eng
