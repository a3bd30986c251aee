#pragma once
// A scene object: name, active flag, transform and components. Owned by its World.
// - activeInHierarchy() is cached and kept up to date on SetActive and SetParent.
// - GetComponent<T>() finds the first component of type T or implementing interface T.
// - Objects are destroyed at the end of the frame (World::Destroy).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace eng {

class World;

namespace detail {

// dynamic_cast<T*> of a component, remembered per concrete type: where a type's T part sits
// is fixed by the type, and a cross cast to an interface (IInteractable looked up every frame)
// costs far more than this lookup. A type that has no single T part is remembered as none.
template <class T>
T* componentAs(Component& c) {
    if constexpr (std::is_final_v<T>) {
        return typeid(c) == typeid(T) ? static_cast<T*>(&c) : nullptr;
    } else {
        struct Known {
            const std::type_info* type;
            std::ptrdiff_t offset;  // of the T part from the Component part; -1: none
        };
        static constexpr std::size_t kKnown = 32;
        static Known known[kKnown];
        static std::size_t count = 0;
        const std::type_info& type = typeid(c);
        char* const base = reinterpret_cast<char*>(&c);
        for (std::size_t i = 0; i < count; ++i) {
            // One type_info per type in a program that loads no libraries of components.
            if (known[i].type == &type) {
                return known[i].offset < 0 ? nullptr : reinterpret_cast<T*>(base + known[i].offset);
            }
        }
        T* t = dynamic_cast<T*>(&c);
        // Past kKnown types (never so many components share one lookup) it just casts each time.
        if (count < kKnown) {
            known[count++] = {&type, t ? reinterpret_cast<const char*>(t) - base : -1};
        }
        return t;
    }
}

}  // namespace detail

class GameObject : public Object {
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Inline when nothing changes: the badges and stations set the same state every frame.
    void SetActive(bool active) {
        if (active != activeSelf_) changeActive(active);
    }
    bool destroyed() const { return destroyed_; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (T* t = detail::componentAs<T>(*c)) return t;
        }
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const;
    template <class T>
    T& AddComponent();
    Component& AddComponent(std::unique_ptr<Component> component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // "Parent/Child/Grandchild" from the scene root.
    std::string path() const;

  private:
    void changeActive(bool active);
    friend class World;
    World* world_;
    std::string name_;
    Transform transform_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool tornDown_ = false;  // OnDestroy has run
    bool persistent_ = false;
    bool recycled_ = false;      // kept by the World for a later copy of the same original
    HandleId instantiatedFrom_;  // on the root of a copy: the original it was made from
    std::size_t index_ = 0;      // where the World keeps it in objects()
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (activeInHierarchy_) {
        if (T* t = GetComponent<T>()) return t;
    }
    for (Transform* child : transform_.children()) {
        if (T* t = child->gameObject().GetComponentInChildren<T>()) return t;
    }
    return nullptr;
}

template <class T>
T& GameObject::AddComponent() {
    auto c = std::make_unique<T>();
    c->callbacks_ = callbackFlagsOf<T>();
    return static_cast<T&>(AddComponent(std::move(c)));
}

}  // namespace eng
