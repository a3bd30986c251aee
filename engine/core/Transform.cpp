/*
 * Turns local position, rotation and scale into a world pose and back. recompute() derives the
 * cached pose from the parent's and marks it inexact once a rotation sits under a non-uniform
 * scale, since separate rotation and scale cannot hold that skew. Points and matrices below such a
 * pose come from walking the parent chain, while the world setters convert through the parent's
 * pose into local values.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {

namespace {

bool uniform(const glm::vec3& s) {
    return s.x == s.y && s.y == s.z;
}

}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Read before detaching, because both values depend on the old parent; scale is not restored
    // afterwards.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    if (parent_) {
        std::erase(parent_->children_, this);
        ++parent_->childChanges_;
    }
    attach(parent);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
    }
    owner_->world().parentChanged(*owner_);
}

void Transform::recompute() const {
    const bool turnedHere = localRotation_.w != 1.0f;
    const Pose& up = parent_->pose();
    // This object is read now: its parent's children are no longer all stale.
    parent_->childrenStale_ = false;
    // Under a parent scale of (2, 1, 1) a turned child is inexact, an unturned one still exact.
    // Inexactness passes down to all descendants.
    pose_.exact = up.exact && (!turnedHere || uniform(up.scale));
    if (up.exact) {
        pose_.position = positionUnder(up);
    } else {
        pose_.position = parent_->walkPoint(localPosition_);
    }
    pose_.rotation = turnedHere ? up.rotation * localRotation_ : up.rotation;
    pose_.scale = up.scale * localScale_;
    pose_.turned = up.turned || turnedHere;
    stale_ = false;
}

glm::vec3 Transform::walkPoint(const glm::vec3& local) const {
    // Each level scales, then turns, then shifts: (1, 0, 0) with scale 2, a 90 degree turn about z
    // and position (0, 0, 5) becomes (0, 2, 5).
    glm::vec3 p = local;
    for (const Transform* t = this; t; t = t->parent_) {
        if (t->localScale_ != glm::vec3(1.0f)) p *= t->localScale_;
        if (t->localRotation_.w != 1.0f) p = t->localRotation_ * p;
        p += t->localPosition_;
    }
    return p;
}

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
    const Pose& p = pose();
    if (!p.exact) return parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
    glm::mat4 m = glm::mat4_cast(p.rotation);
    m[0] *= p.scale.x;
    m[1] *= p.scale.y;
    m[2] *= p.scale.z;
    m[3] = glm::vec4(p.position, 1.0f);
    return m;
}

glm::vec3 Transform::undoTurnAndScale(const Pose& up, const glm::vec3& offset) {
    // Without inverting a matrix: exact as long as no parent skews (a non-uniform scale under a
    // rotation), which scenes here never have.
    const glm::vec3 d = up.turned ? glm::conjugate(up.rotation) * offset : offset;
    if (up.scale == glm::vec3(1.0f)) return d;
    glm::vec3 local;
    // An axis the parent scales to zero cannot be undone, so it yields 0 instead of dividing by
    // zero.
    for (int i = 0; i < 3; ++i) local[i] = up.scale[i] != 0.0f ? d[i] / up.scale[i] : 0.0f;
    return local;
}

void Transform::setPosition(const glm::vec3& world) {
    setLocalPosition(parent_ ? toParentSpace(world - parent_->position()) : world);
}

void Transform::setRotation(const glm::quat& world) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * world : world);
}

}  // namespace eng
