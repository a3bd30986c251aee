#pragma once
// Position, rotation and scale of a scene object, local to its parent.
// - World values are cached. Setting a local value marks the object and everything under it
//   stale, and the next read recomputes only the stale objects. Stations and colliders read
//   deep objects many times a step, and pizzas move every step without their parts being read.
// - Children are kept in order; SetParent keeps the world position when asked to.
// - Colliders ignore rotation: boxes stay axis-aligned in the world.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

namespace eng {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        markStale();
    }
    void setLocalRotation(const glm::quat& q) {
        localRotation_ = q;
        markStale();
    }
    void setLocalScale(const glm::vec3& s) {
        localScale_ = s;
        markStale();
    }

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // Throws std::out_of_range for a bad index, as a designer-list index error would.
    Transform& GetChild(int index) const { return *children_.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    // Counts changes to children(): a reader that keeps what it found there compares this.
    std::uint32_t childChanges() const { return childChanges_; }

    glm::vec3 position() const {
        if (!parent_) return localPosition_;
        const Pose& p = pose();
        return p.exact ? p.position : walkPoint(glm::vec3(0.0f));
    }
    void setPosition(const glm::vec3& world);
    // Moves by a world-space offset. Pizzas move so every fixed step and the physics reads their
    // pose after each: a fresh pose follows at once, as that read would make it.
    void TranslateWorld(const glm::vec3& delta) {
        if (!parent_) {
            setLocalPosition(localPosition_ + delta);
            return;
        }
        localPosition_ = localPosition_ + toParentSpace(delta);
        const Pose& up = parent_->pose();
        if (stale_ || !up.exact) {
            markStale();
            return;
        }
        // A fresh object's parent already knows it has a fresh child.
        pose_.position = positionUnder(up);
        ++moves_;
        markChildrenStale();
    }
    glm::quat rotation() const { return parent_ ? pose().rotation : localRotation_; }
    void setRotation(const glm::quat& world);
    // The parents' scales multiplied, rotation ignored (as colliders size themselves).
    glm::vec3 lossyScale() const { return parent_ ? pose().scale : localScale_; }
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 localMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const {
        // Objects without a parent read their own values: no cache to fill (the belts' items
        // and most colliders' bodies are such objects).
        if (!parent_) {
            glm::vec3 q = local;
            if (localScale_ != glm::vec3(1.0f)) q *= localScale_;
            if (localRotation_.w != 1.0f) q = localRotation_ * q;
            return q + localPosition_;
        }
        const Pose& p = pose();
        if (!p.exact) return walkPoint(local);
        const glm::vec3 scaled = p.scale * local;
        return p.position + (p.turned ? p.rotation * scaled : scaled);
    }

    // TransformPoint(local) and lossyScale() from one read of the cached pose: a collider
    // makes its box from both every step it moves.
    void pointAndScale(const glm::vec3& local, glm::vec3& point, glm::vec3& scale) const {
        if (!parent_) {
            point = TransformPoint(local);
            scale = localScale_;
            return;
        }
        const Pose& p = pose();
        scale = p.scale;
        if (!p.exact) {
            point = walkPoint(local);
            return;
        }
        const glm::vec3 scaled = p.scale * local;
        point = p.position + (p.turned ? p.rotation * scaled : scaled);
    }

    struct WorldPose {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    WorldPose worldPose() const {
        const Pose& p = pose();
        return {position(), p.rotation, p.scale};
    }

    // Changes whenever this object's world pose may have changed (a local value set here or
    // above). Caches of world values compare it with the count they were made at.
    std::uint32_t moves() const { return moves_; }

  private:
    friend class GameObject;
    friend class World;
    // The world pose. Position and rotation-and-scale describe the object exactly unless a
    // non-uniform scale sits above a rotation (a skew); points are then taken through every
    // parent's own matrix.
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        bool turned = false;  // some rotation in the chain
        bool exact = true;    // no skew in the chain
    };
    const Pose& pose() const {
        if (stale_) {
            if (parent_) {
                recompute();
            } else {
                pose_.position = localPosition_;
                pose_.rotation = localRotation_;
                pose_.scale = localScale_;
                pose_.turned = localRotation_.w != 1.0f;
                pose_.exact = true;
                stale_ = false;
            }
        }
        return pose_;
    }
    // For an object with a parent.
    void recompute() const;
    // Where this object's origin lies under a parent's pose that has no skew.
    glm::vec3 positionUnder(const Pose& up) const {
        const glm::vec3 scaled = up.scale * localPosition_;
        return up.position + (up.turned ? up.rotation * scaled : scaled);
    }
    glm::vec3 walkPoint(const glm::vec3& local) const;
    // A world-space offset in the parent's space: the same offset under a parent that is neither
    // turned nor scaled, as most are.
    glm::vec3 toParentSpace(const glm::vec3& offset) const {
        if (!parent_) return offset;
        const Pose& up = parent_->pose();
        return !up.turned && up.scale == glm::vec3(1.0f) ? offset : undoTurnAndScale(up, offset);
    }
    static glm::vec3 undoTurnAndScale(const Pose& up, const glm::vec3& offset);
    // Stale objects have stale children, so marking stops at the first stale one, and a
    // parent whose children are all stale already need not visit them.
    void markStale() {
        // Counted before the early return: a stale object's children are stale and were
        // counted when they became so, and have not been read since.
        ++moves_;
        if (stale_) return;
        stale_ = true;
        markChildrenStale();
    }
    void markChildrenStale() {
        if (childrenStale_) return;
        for (Transform* c : children_) c->markStale();
        childrenStale_ = true;
    }
    // Used by the world when it links copies directly.
    void copyLocalFrom(const Transform& other) {
        localPosition_ = other.localPosition_;
        localRotation_ = other.localRotation_;
        localScale_ = other.localScale_;
        markStale();
    }
    void attach(Transform* parent) {
        parent_ = parent;
        if (parent_) {
            parent_->children_.push_back(this);
            ++parent_->childChanges_;
        }
        stale_ = false;
        markStale();
    }

    // What every step reads comes first, within one cache line.
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    mutable bool stale_ = true;
    mutable bool childrenStale_ = true;
    std::uint32_t moves_ = 0;
    mutable Pose pose_;
    GameObject* owner_;
    std::vector<Transform*> children_;
    std::uint32_t childChanges_ = 0;
};

}  // namespace eng
