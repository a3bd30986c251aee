/*
 * Routes activation, enabling and component registration to the World, which carries them out.
 * Component methods reach that World through owner_, so they work only after AddComponent has set
 * it. path() needs no World and just climbs the transform parents.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace eng {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go before the transform they sit on.
    components_.clear();
}

void GameObject::changeActive(bool active) {
    world_->setActive(*this, active);
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    // The owner is set before the World is given the component; moving the unique_ptr leaves `c`
    // valid.
    c.owner_ = this;
    components_.push_back(std::move(component));
    world_->registerComponent(c);
    return c;
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) {
        p = t->gameObject().name_ + "/" + p;
    }
    return p;
}

Transform& Component::transform() const {
    return owner_->transform();
}
World& Component::world() const {
    return owner_->world();
}
void Component::setEnabled(bool on) {
    owner_->world().setComponentEnabled(*this, on);
}
bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy();
}

}  // namespace eng
