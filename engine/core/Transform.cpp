#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    owner_->world().parentChanged(*owner_);
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

glm::mat4 Transform::localToWorldMatrix() const {
    return parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition) : localPosition;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    glm::vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_) {
        // Most objects are neither scaled nor turned (a unit quaternion with w = 1 is the
        // identity): skipping those keeps the multiplications out of the chain.
        if (t->localScale != glm::vec3(1.0f)) p *= t->localScale;
        if (t->localRotation.w != 1.0f) p = t->localRotation * p;
        p += t->localPosition;
    }
    return p;
}

Transform::WorldPose Transform::worldPose() const {
    // One walk up the parents for all three (pizzas and colliders need them every fixed step).
    WorldPose w{glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f)};
    for (const Transform* t = this; t; t = t->parent_) {
        if (t->localScale != glm::vec3(1.0f)) {
            w.position *= t->localScale;
            w.scale *= t->localScale;
        }
        if (t->localRotation.w != 1.0f) {
            w.position = t->localRotation * w.position;
            w.rotation = t->localRotation * w.rotation;
        }
        w.position += t->localPosition;
    }
    return w;
}

void Transform::setPosition(const glm::vec3& world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    // Undo the parents' translation, rotation and scale without inverting a matrix: pizzas
    // move this way every fixed step. (Exact as long as no parent skews, i.e. a non-uniform
    // scale under a rotation, which scenes here never have.)
    const WorldPose up = parent_->worldPose();
    glm::vec3 p = world - up.position;
    if (up.rotation.w != 1.0f) p = glm::conjugate(up.rotation) * p;
    for (int i = 0; i < 3; ++i) localPosition[i] = up.scale[i] != 0.0f ? p[i] / up.scale[i] : 0.0f;
}

void Transform::TranslateWorld(const glm::vec3& delta) {
    glm::vec3 d = delta;
    if (parent_) {
        // Undo the parents' rotation and scale, outermost first (no skew, as in setPosition).
        glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
        glm::vec3 scale(1.0f);
        for (const Transform* t = parent_; t; t = t->parent_) {
            if (t->localScale != glm::vec3(1.0f)) scale *= t->localScale;
            if (t->localRotation.w != 1.0f) rotation = t->localRotation * rotation;
        }
        if (rotation.w != 1.0f) d = glm::conjugate(rotation) * d;
        for (int i = 0; i < 3; ++i) d[i] = scale[i] != 0.0f ? d[i] / scale[i] : 0.0f;
    }
    localPosition += d;
}

glm::quat Transform::rotation() const {
    if (!parent_) return localRotation;
    const glm::quat up = parent_->rotation();
    if (up.w == 1.0f) return localRotation;
    return localRotation.w == 1.0f ? up : up * localRotation;
}

void Transform::setRotation(const glm::quat& world) {
    localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale;
    for (const Transform* t = parent_; t; t = t->parent_) s *= t->localScale;
    return s;
}

}  // namespace eng
