#pragma once
// Position, rotation and scale of a scene object, local to its parent. World values are derived
// on demand by walking up the parents (trees here are a few levels deep).
// - Children are kept in order; SetParent keeps the world position when asked to.
// - Colliders ignore rotation: boxes stay axis-aligned in the world.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace eng {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // Throws std::out_of_range for a bad index, as a designer-list index error would.
    Transform& GetChild(int index) const { return *children_.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }

    glm::vec3 position() const;
    void setPosition(const glm::vec3& world);
    // Moves by a world-space offset: one walk up the parents, where position() followed by
    // setPosition() takes two (pizzas move this way every fixed step).
    void TranslateWorld(const glm::vec3& delta);
    glm::quat rotation() const;
    void setRotation(const glm::quat& world);
    glm::vec3 lossyScale() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 localMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    // World position, rotation and lossy scale together, in one walk up the parents.
    struct WorldPose {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    WorldPose worldPose() const;

  private:
    friend class GameObject;
    friend class World;
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace eng
