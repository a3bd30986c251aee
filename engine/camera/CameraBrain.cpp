/*
 * Gathers the virtual cameras once at Start, then copies the live one's position and rotation to
 * its own object on each Update. The choice is made afresh every time, so a changed priority or
 * enabled state counts from the next Update.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/core/World.h"

namespace eng {

void CameraBrain::Start() {
    cameras_.clear();
    for (const auto& o : world().objects()) {
        if (o->destroyed()) continue;
        if (auto* v = o->GetComponent<VirtualCamera>()) cameras_.emplace_back(v);
    }
    apply();
}

void CameraBrain::Update() {
    apply();
}

VirtualCamera* CameraBrain::live() const {
    VirtualCamera* best = nullptr;
    for (const Ref<VirtualCamera>& r : cameras_) {
        VirtualCamera* v = r.tryGet();
        if (!v || !v->isActiveAndEnabled()) continue;
        // The strict comparison keeps the earlier camera on a tie.
        if (!best || v->priority > best->priority) best = v;
    }
    return best;
}

void CameraBrain::apply() {
    const VirtualCamera* v = live();
    if (!v) return;
    const Transform& from = v->transform();
    Transform& to = transform();
    to.setPosition(from.position());
    to.setRotation(from.rotation());
}

}  // namespace eng
