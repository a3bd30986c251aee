#pragma once
// Tweens over transforms, colours and plain values, kept in one pool (no allocation per tween
// once the pool has grown to the game's peak).
//   auto t = world.tweens().DOScale(form, glm::vec3(1), 0.1f).SetDelay(0.1f).SetEase(Ease::Linear);
// - A tween reads its start value when it starts (after its delay) and runs on scaled time
//   unless SetUpdate(true) puts it on real time. The default ease is OutQuad.
// - Loops: -1 is endless; Restart, Yoyo (there and back) or Incremental (each loop goes on
//   from where the last ended).
// - A sequence plays its tweens on one timeline: Append after the last, Join with the last,
//   Insert at a time. Sequences loop in Restart mode.
// - OnComplete runs once, when the last loop ends. Kill(false) stops without completing.
// - A tween whose target is destroyed stops silently.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace eng {

class World;
class GameObject;
class Component;

// Components whose colour a fade can change (renderers, labels, images).
class IColorTarget {
  public:
    virtual ~IColorTarget() = default;
    virtual glm::vec4 getColor() const = 0;
    virtual void setColor(const glm::vec4& c) = 0;
};

enum class LoopType : std::uint8_t { Restart, Yoyo, Incremental };

struct TweenId {
    std::int32_t index = -1;
    std::uint32_t generation = 0;
};

class TweenManager;

class Tween {
  public:
    Tween() = default;
    Tween(TweenManager* m, TweenId id) : m_(m), id_(id) {}
    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(bool realTime);
    Tween& OnComplete(Callback callback);
    // Sequences only.
    Tween& Append(Tween t);
    Tween& Join(Tween t);
    Tween& Insert(float at, Tween t);
    Tween& AppendInterval(float seconds);
    Tween& AppendCallback(Callback callback);
    void Kill(bool complete = false);
    bool IsActive() const;
    TweenId id() const { return id_; }

  private:
    TweenManager* m_ = nullptr;
    TweenId id_;
};

class TweenManager {
  public:
    TweenManager();

    Tween DOMove(GameObject& target, const glm::vec3& to, float duration);
    Tween DOLocalMove(GameObject& target, const glm::vec3& to, float duration);
    Tween DOJump(GameObject& target, const glm::vec3& to, float power, int jumps, float duration);
    Tween DOScale(GameObject& target, const glm::vec3& to, float duration);
    Tween DOScaleAxis(GameObject& target, int axis, float to, float duration);
    Tween DORotateQuaternion(GameObject& target, const glm::quat& to, float duration);
    Tween DOLocalRotateQuaternion(GameObject& target, const glm::quat& to, float duration);
    // `target` must implement IColorTarget.
    Tween DOFade(Component& target, float alpha, float duration);
    // Calls setter with the value each frame, from `from` to `to`.
    Tween DOValue(float from, float to, float duration, FloatCallback setter);
    Tween Sequence();

    void Kill(TweenId id, bool complete = false);
    // Kills every tween on this object or component.
    int KillAllOf(HandleId target, bool complete = false);
    bool IsActive(TweenId id) const;
    void Tick(World& world, double scaledDelta, double unscaledDelta);
    void Clear();
    std::size_t active() const { return active_; }

  private:
    friend class Tween;
    enum class Kind : std::uint8_t {
        Move,
        LocalMove,
        Jump,
        Scale,
        ScaleAxis,
        Rotate,
        LocalRotate,
        Fade,
        Value,
        Sequence,
        Interval,
        Call
    };
    struct Data {
        std::uint32_t generation = 0;
        bool alive = false;
        bool started = false;
        bool finished = false;  // inside a sequence: played to its end
        bool reversed = false;  // yoyo going back
        bool realtime = false;
        Kind kind = Kind::Move;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        std::int8_t axis = 0;
        int loops = 1;
        int loopsDone = 0;
        HandleId target;
        glm::vec4 from{0.0f}, to{0.0f};
        float duration = 0.0f, delay = 0.0f, elapsed = 0.0f, delayElapsed = 0.0f;
        float power = 0.0f;
        int jumps = 1;
        Callback onComplete;
        FloatCallback setter;
        // Sequence tree.
        std::int32_t parent = -1, firstChild = -1, lastChild = -1, next = -1;
        float startAt = 0.0f;    // in the parent's timeline
        float lastStart = 0.0f;  // of a sequence: where the last appended tween starts
        float length = 0.0f;     // of a sequence: its timeline's length
    };

    TweenId make(Kind kind, HandleId target, float duration);
    Data* get(TweenId id);
    const Data* get(TweenId id) const;
    void attach(TweenId seq, TweenId child, float at);
    // Returns true when the tween has played to its end.
    bool advance(World& world, std::int32_t index, float dt);
    bool capture(std::int32_t index);
    void apply(std::int32_t index, float t);
    void rewind(std::int32_t index);
    void release(std::int32_t index);
    float totalLength(const Data& d) const;

    std::vector<Data> pool_;
    std::vector<std::int32_t> free_;
    // Top-level tweens by id: a slot freed and taken again stays listed once, under its new id.
    std::vector<TweenId> roots_;
    std::vector<std::int32_t> done_;
    std::size_t active_ = 0;
};

}  // namespace eng
