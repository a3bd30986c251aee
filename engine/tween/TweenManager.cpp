/*
 * Runs timed changes of object, component and callback values out of a pool of reusable slots. The
 * DO functions take a slot through make and return a handle of index and generation, which is
 * looked up again on use, so a handle to an ended tween does nothing. Tick hands time to the live
 * root tweens; advance waits out the delay, captures the start value and calls apply, while a
 * sequence shares its time among its children. Callbacks may make or kill tweens and so move
 * pool_, which is why slots are indexed afresh after one.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// Start and end values share one vec4 type, with w stored last; glm's quaternion constructor takes
// w first, hence the reordering in toQuat.
glm::vec4 fromQuat(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat toQuat(const glm::vec4& v) {
    return glm::quat(v.w, v.x, v.y, v.z);
}

// A parabola for each whole step of x: 0 at 0, 1 at 0.5 and 0 again at 1. Two jumps therefore peak
// at a quarter and three quarters of the way.
float jumpArc(float x) {
    const float f = x - std::floor(x);
    return 4.0f * f * (1.0f - f);
}

}  // namespace

// --- fluent handle ----------------------------------------------------------------------------

Tween& Tween::SetDelay(float s) {
    if (auto* d = m_ ? m_->get(id_) : nullptr) d->delay = s;
    return *this;
}
Tween& Tween::SetEase(Ease e) {
    if (auto* d = m_ ? m_->get(id_) : nullptr) d->ease = e;
    return *this;
}
// A negative count repeats without end, and 0 plays once like 1. The loop type matters to single
// tweens; a sequence repeats by rewinding.
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto* d = m_ ? m_->get(id_) : nullptr) {
        d->loops = loops;
        d->loopType = type;
    }
    return *this;
}
// Tick reads this flag on root tweens; a child runs on the time of its sequence.
Tween& Tween::SetUpdate(bool realTime) {
    if (auto* d = m_ ? m_->get(id_) : nullptr) d->realtime = realTime;
    return *this;
}
Tween& Tween::OnComplete(Callback cb) {
    if (auto* d = m_ ? m_->get(id_) : nullptr) d->onComplete = cb;
    return *this;
}
// Starts t at the sequence's present end. Give t its delay and loops first, because attach
// measures its length here and later changes do not move the end.
Tween& Tween::Append(Tween t) {
    if (auto* d = m_ ? m_->get(id_) : nullptr) m_->attach(id_, t.id_, d->length);
    return *this;
}
// Starts t together with the child or interval added last. After a child of 1 s in an empty
// sequence, joining one of 1.5 s starts it at 0 and makes the length 1.5.
Tween& Tween::Join(Tween t) {
    if (auto* d = m_ ? m_->get(id_) : nullptr) m_->attach(id_, t.id_, d->lastStart);
    return *this;
}
Tween& Tween::Insert(float at, Tween t) {
    if (m_) m_->attach(id_, t.id_, at);
    return *this;
}
Tween& Tween::AppendInterval(float s) {
    if (auto* d = m_ ? m_->get(id_) : nullptr) {
        // An interval makes no child; it just pushes the end out. lastStart moves to its
        // beginning, so a Join after it starts along with the pause.
        d->lastStart = d->length;
        d->length += s;
    }
    return *this;
}
Tween& Tween::AppendCallback(Callback cb) {
    if (!m_ || !m_->get(id_)) return *this;
    // A child of no duration finishes on its first advance, and the sequence then runs its
    // onComplete, which is the callback. make can move pool_, so no slot pointer is held across
    // it.
    Tween call(m_, m_->make(TweenManager::Kind::Call, HandleId{}, 0.0f));
    call.OnComplete(cb);
    return Append(call);
}
void Tween::Kill(bool complete) {
    if (m_) m_->Kill(id_, complete);
}
bool Tween::IsActive() const {
    return m_ && m_->IsActive(id_);
}

// --- manager ----------------------------------------------------------------------------------

TweenManager::TweenManager() {
    // Room for 1024 tweens up front, so ordinary use does not allocate in the middle of a frame.
    pool_.reserve(1024);
    free_.reserve(1024);
    roots_.reserve(1024);
    done_.reserve(256);
}

// Takes the slot freed last, or grows the pool. Every tween starts out as a root, even one about
// to join a sequence; attach sets its parent, and Tick then skips it and drops it from roots_.
TweenId TweenManager::make(Kind kind, HandleId target, float duration) {
    std::int32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::int32_t>(pool_.size());
        pool_.emplace_back();
    }
    Data& d = pool_[static_cast<std::size_t>(index)];
    const std::uint32_t gen = d.generation;
    // Resets all that the slot's last user left behind except the generation, which must keep
    // counting for old handles to stay invalid.
    d = Data{};
    d.generation = gen;
    d.alive = true;
    d.kind = kind;
    d.target = target;
    d.duration = std::max(0.0f, duration);
    roots_.push_back(TweenId{index, gen});
    ++active_;
    return TweenId{index, gen};
}

// Null for an index out of range, a freed slot or a slot since given to another tween. The pointer
// lasts only until the pool grows.
TweenManager::Data* TweenManager::get(TweenId id) {
    if (id.index < 0 || static_cast<std::size_t>(id.index) >= pool_.size()) return nullptr;
    Data& d = pool_[static_cast<std::size_t>(id.index)];
    return d.alive && d.generation == id.generation ? &d : nullptr;
}

const TweenManager::Data* TweenManager::get(TweenId id) const {
    return const_cast<TweenManager*>(this)->get(id);
}

bool TweenManager::IsActive(TweenId id) const {
    return get(id) != nullptr;
}

// Delay once, then all loops: a delay of 0.5 and 3 loops of 1 s make 3.5. An endless tween counts
// as one loop here.
float TweenManager::totalLength(const Data& d) const {
    const float one = d.kind == Kind::Sequence ? d.length : d.duration;
    return d.delay + one * static_cast<float>(std::max(1, d.loops));
}

void TweenManager::attach(TweenId seq, TweenId child, float at) {
    Data* s = get(seq);
    Data* c = get(child);
    // Refuses a handle that is no longer alive, a parent that is not a sequence, a child that
    // already has a parent, and a sequence put into itself.
    if (!s || !c || s->kind != Kind::Sequence || c->parent >= 0 || seq.index == child.index) {
        return;
    }
    c->parent = seq.index;
    c->startAt = at;
    // Children form a linked list through next, in the order they were added, which is also the
    // order they are advanced in.
    if (s->lastChild >= 0) {
        pool_[static_cast<std::size_t>(s->lastChild)].next = child.index;
    } else {
        s->firstChild = child.index;
    }
    s->lastChild = child.index;
    s->lastStart = at;
    // An insert that ends before the present end leaves the length alone.
    s->length = std::max(s->length, at + totalLength(*c));
}

Tween TweenManager::DOMove(GameObject& t, const glm::vec3& to, float duration) {
    TweenId id = make(Kind::Move, t.handle(), duration);
    // Only the goal is stored. The start is read when the tween first runs, after its delay or its
    // turn in a sequence, so it sets out from wherever the object is by then.
    pool_[static_cast<std::size_t>(id.index)].to = glm::vec4(to, 0.0f);
    return Tween(this, id);
}
Tween TweenManager::DOLocalMove(GameObject& t, const glm::vec3& to, float duration) {
    TweenId id = make(Kind::LocalMove, t.handle(), duration);
    pool_[static_cast<std::size_t>(id.index)].to = glm::vec4(to, 0.0f);
    return Tween(this, id);
}
Tween TweenManager::DOJump(GameObject& t, const glm::vec3& to, float power, int jumps,
                           float duration) {
    TweenId id = make(Kind::Jump, t.handle(), duration);
    Data& d = pool_[static_cast<std::size_t>(id.index)];
    d.to = glm::vec4(to, 0.0f);
    d.power = power;
    d.jumps = std::max(1, jumps);
    return Tween(this, id);
}
Tween TweenManager::DOScale(GameObject& t, const glm::vec3& to, float duration) {
    TweenId id = make(Kind::Scale, t.handle(), duration);
    pool_[static_cast<std::size_t>(id.index)].to = glm::vec4(to, 0.0f);
    return Tween(this, id);
}
Tween TweenManager::DOScaleAxis(GameObject& t, int axis, float to, float duration) {
    TweenId id = make(Kind::ScaleAxis, t.handle(), duration);
    Data& d = pool_[static_cast<std::size_t>(id.index)];
    d.axis = static_cast<std::int8_t>(std::clamp(axis, 0, 2));
    // The one number fills all components; capture and apply read it from x.
    d.to = glm::vec4(to);
    return Tween(this, id);
}
Tween TweenManager::DORotateQuaternion(GameObject& t, const glm::quat& to, float duration) {
    TweenId id = make(Kind::Rotate, t.handle(), duration);
    pool_[static_cast<std::size_t>(id.index)].to = fromQuat(to);
    return Tween(this, id);
}
Tween TweenManager::DOLocalRotateQuaternion(GameObject& t, const glm::quat& to, float duration) {
    TweenId id = make(Kind::LocalRotate, t.handle(), duration);
    pool_[static_cast<std::size_t>(id.index)].to = fromQuat(to);
    return Tween(this, id);
}
Tween TweenManager::DOFade(Component& t, float alpha, float duration) {
    TweenId id = make(Kind::Fade, t.handle(), duration);
    pool_[static_cast<std::size_t>(id.index)].to = glm::vec4(alpha);
    return Tween(this, id);
}
Tween TweenManager::DOValue(float from, float to, float duration, FloatCallback setter) {
    // The setter's owner becomes the target, so KillAllOf finds value tweens as well.
    TweenId id = make(Kind::Value, setter.owner(), duration);
    Data& d = pool_[static_cast<std::size_t>(id.index)];
    d.from = glm::vec4(from);
    d.to = glm::vec4(to);
    d.setter = setter;
    return Tween(this, id);
}
Tween TweenManager::Sequence() {
    return Tween(this, make(Kind::Sequence, HandleId{}, 0.0f));
}

// Reads the start value from the target on the tween's first run. False means there is nothing to
// animate, either because the object is gone or because a fade's target has no colour. Value
// tweens brought their start along, and the other early kinds have none.
bool TweenManager::capture(std::int32_t index) {
    Data& d = pool_[static_cast<std::size_t>(index)];
    if (d.kind == Kind::Sequence || d.kind == Kind::Interval || d.kind == Kind::Call ||
        d.kind == Kind::Value) {
        return true;
    }
    Object* o = HandleTable::instance().get(d.target);
    if (!o) return false;
    if (d.kind == Kind::Fade) {
        auto* c = dynamic_cast<IColorTarget*>(o);
        if (!c) return false;
        d.from = glm::vec4(c->getColor().a);
        return true;
    }
    // The cast holds because the kinds left here were made from a GameObject. A new kind for
    // components has to be handled above, as Fade is.
    Transform& t = static_cast<GameObject*>(o)->transform();
    switch (d.kind) {
        case Kind::Move:
        case Kind::Jump:
            d.from = glm::vec4(t.position(), 0.0f);
            break;
        case Kind::LocalMove:
            d.from = glm::vec4(t.localPosition(), 0.0f);
            break;
        case Kind::Scale:
            d.from = glm::vec4(t.localScale(), 0.0f);
            break;
        case Kind::ScaleAxis:
            d.from = glm::vec4(t.localScale()[d.axis]);
            break;
        case Kind::Rotate:
        case Kind::LocalRotate: {
            d.from = fromQuat(d.kind == Kind::Rotate ? t.rotation() : t.localRotation());
            // q and -q are the same rotation, but a negative dot product means blending would take
            // the long way.
            if (glm::dot(d.from, d.to) < 0.0f) d.to = -d.to;  // the shortest way round
            break;
        }
        default:
            break;
    }
    return true;
}

// Writes the value for progress t, from 0 to 1. A reversed pass runs the curve backwards, so t = 1
// then gives the start value. A target that has gone is skipped.
void TweenManager::apply(std::int32_t index, float t) {
    Data& d = pool_[static_cast<std::size_t>(index)];
    const float p = d.reversed ? 1.0f - t : t;
    const float e = Evaluate(d.ease, p);
    if (d.kind == Kind::Value) {
        d.setter(d.from.x + (d.to.x - d.from.x) * e);
        return;
    }
    if (d.kind == Kind::Sequence || d.kind == Kind::Interval || d.kind == Kind::Call) return;
    Object* o = HandleTable::instance().get(d.target);
    if (!o) return;
    if (d.kind == Kind::Fade) {
        if (auto* c = dynamic_cast<IColorTarget*>(o)) {
            glm::vec4 col = c->getColor();
            col.a = d.from.x + (d.to.x - d.from.x) * e;
            c->setColor(col);
        }
        return;
    }
    Transform& tr = static_cast<GameObject*>(o)->transform();
    const glm::vec3 from(d.from), to(d.to);
    switch (d.kind) {
        case Kind::Move:
            tr.setPosition(glm::mix(from, to, e));
            break;
        case Kind::LocalMove:
            tr.setLocalPosition(glm::mix(from, to, e));
            break;
        case Kind::Jump: {
            glm::vec3 pos = glm::mix(from, to, e);
            // The height follows plain progress while the path follows the ease, so the jumps stay
            // evenly spaced in time whatever the curve.
            pos.y += d.power * jumpArc(p * static_cast<float>(d.jumps));
            tr.setPosition(pos);
            break;
        }
        case Kind::Scale:
            tr.setLocalScale(glm::mix(from, to, e));
            break;
        case Kind::ScaleAxis: {
            // Reads the scale as it is now and replaces one axis, so tweens on the other axes can
            // run at the same time.
            glm::vec3 s = tr.localScale();
            s[d.axis] = d.from.x + (d.to.x - d.from.x) * e;
            tr.setLocalScale(s);
        } break;
        case Kind::Rotate:
            // The start chose the way round; mix keeps to it (slerp would choose again).
            tr.setRotation(glm::normalize(glm::mix(toQuat(d.from), toQuat(d.to), e)));
            break;
        case Kind::LocalRotate:
            tr.setLocalRotation(glm::normalize(glm::mix(toQuat(d.from), toQuat(d.to), e)));
            break;
        default:
            break;
    }
}

// Prepares another pass of a sequence: children that have run go back to their start values and
// all progress is cleared. started stays set, so the next pass reuses the captured starts instead
// of capturing where the last one ended.
void TweenManager::rewind(std::int32_t index) {
    Data& d = pool_[static_cast<std::size_t>(index)];
    for (std::int32_t c = d.firstChild; c >= 0; c = pool_[static_cast<std::size_t>(c)].next) {
        rewind(c);
    }
    Data& again = pool_[static_cast<std::size_t>(index)];
    if (again.started && again.kind != Kind::Sequence) {
        again.reversed = false;
        apply(index, 0.0f);
    }
    // Looked up again because apply can call a value setter, which may make tweens and move the
    // pool.
    Data& r = pool_[static_cast<std::size_t>(index)];
    r.elapsed = 0.0f;
    r.delayElapsed = 0.0f;
    r.loopsDone = 0;
    r.finished = false;
    r.reversed = false;
}

// Moves one tween on by dt and returns true once it has finished; the caller then runs the
// callback and, for a root, frees the slot.
bool TweenManager::advance(World& world, std::int32_t index, float dt) {
    {
        Data& d = pool_[static_cast<std::size_t>(index)];
        if (d.delayElapsed < d.delay) {
            d.delayElapsed += dt;
            if (d.delayElapsed < d.delay) return false;
            // Time beyond the delay goes to the tween: with a delay of 0.5, 0.4 already waited and
            // a dt of 0.25, it starts 0.15 in.
            dt = d.delayElapsed - d.delay;
            d.delayElapsed = d.delay;
        }
        if (!d.started) {
            if (!capture(index)) {
                d.target = HandleId{};  // gone: the caller drops it silently
                return true;
            }
            pool_[static_cast<std::size_t>(index)].started = true;
        }
    }
    if (pool_[static_cast<std::size_t>(index)].kind == Kind::Sequence) {
        Data& s = pool_[static_cast<std::size_t>(index)];
        // Both times are copied, since s may no longer be valid once a child's callback has run.
        const float before = s.elapsed;
        s.elapsed += dt;
        const float now = s.elapsed;
        bool allDone = true;
        for (std::int32_t c = s.firstChild; c >= 0; c = pool_[static_cast<std::size_t>(c)].next) {
            Data& cd = pool_[static_cast<std::size_t>(c)];
            if (cd.finished) continue;
            const float local = now - cd.startAt;
            if (local < 0.0f) {
                allDone = false;
                continue;
            }
            // The child gets just the time since its own start. For a start at 1.0 and a step from
            // 0.9 to 1.15 that is 0.15; the next step of 0.25 passes on in full.
            const float childDt = local - std::max(0.0f, before - cd.startAt);
            if (advance(world, c, childDt)) {
                pool_[static_cast<std::size_t>(c)].finished = true;
                // Copied out of the slot first, because the callback may make tweens and move the
                // pool while it runs.
                Callback cb = pool_[static_cast<std::size_t>(c)].onComplete;
                cb();
            } else {
                allDone = false;
            }
        }
        Data& s2 = pool_[static_cast<std::size_t>(index)];
        // The length is checked besides the children, so an interval at the end is waited out.
        if (!allDone || s2.elapsed < s2.length) return false;
        ++s2.loopsDone;
        if (s2.loops >= 0 && s2.loopsDone >= s2.loops) return true;
        // rewind zeroes the count, so it is kept here and put back; otherwise a limited sequence
        // would repeat for ever.
        const int loopsDone = s2.loopsDone;
        rewind(index);
        pool_[static_cast<std::size_t>(index)].loopsDone = loopsDone;
        pool_[static_cast<std::size_t>(index)].started = true;
        return false;
    }
    Data& d = pool_[static_cast<std::size_t>(index)];
    d.elapsed += dt;
    // One long frame can cover several loops. With a duration of 0.5 and 1.2 s elapsed, two loops
    // complete and the third is shown at 0.2 / 0.5 = 0.4. The bound limits the work for very short
    // loops, and the time left over stays in elapsed for the next tick.
    for (int guard = 0; guard < 1000; ++guard) {
        Data& cur = pool_[static_cast<std::size_t>(index)];
        if (cur.duration > 0.0f && cur.elapsed < cur.duration) {
            apply(index, cur.elapsed / cur.duration);
            return false;
        }
        // The exact end value is written before the loop counts as done, so no frame length leaves
        // the target short of it.
        apply(index, 1.0f);
        Data& after = pool_[static_cast<std::size_t>(index)];
        ++after.loopsDone;
        // A tween without duration ends after one pass whatever its loops, as subtracting a
        // duration of 0 would make no progress.
        if ((after.loops >= 0 && after.loopsDone >= after.loops) || after.duration <= 0.0f) {
            return true;
        }
        after.elapsed -= after.duration;
        switch (after.loopType) {
            case LoopType::Restart:
                break;
            case LoopType::Yoyo:
                after.reversed = !after.reversed;
                break;
            case LoopType::Incremental: {
                if (after.kind == Kind::Rotate || after.kind == Kind::LocalRotate) {
                    // Turn on by the same rotation again, in the same direction.
                    // Normalised every loop: an endless spin would otherwise drift to NaN.
                    const glm::quat to = glm::normalize(toQuat(after.to));
                    // For unit quaternions the conjugate is the inverse, so this is the turn that
                    // leads from the start to the end.
                    const glm::quat change =
                        glm::normalize(to * glm::conjugate(glm::normalize(toQuat(after.from))));
                    after.from = fromQuat(to);
                    after.to = fromQuat(glm::normalize(change * to));
                } else {
                    const glm::vec4 change = after.to - after.from;
                    // The next loop carries on from the end by the same step: 0 to 2 is followed
                    // by 2 to 4.
                    after.from = after.to;
                    after.to += change;
                }
                break;
            }
        }
    }
    return false;
}

// Frees a slot and, for a sequence, its children first. The raised generation turns existing
// handles invalid, and clearing the callbacks drops what they held. No callback runs from here.
void TweenManager::release(std::int32_t index) {
    Data& d = pool_[static_cast<std::size_t>(index)];
    if (!d.alive) return;
    for (std::int32_t c = d.firstChild; c >= 0;) {
        const std::int32_t next = pool_[static_cast<std::size_t>(c)].next;
        release(c);
        c = next;
    }
    Data& r = pool_[static_cast<std::size_t>(index)];
    r.alive = false;
    ++r.generation;
    r.onComplete = Callback{};
    r.setter = FloatCallback{};
    free_.push_back(index);
    --active_;
}

void TweenManager::Kill(TweenId id, bool complete) {
    Data* d = get(id);
    if (!d) return;
    // Killing a tween inside a sequence kills the whole sequence.
    std::int32_t index = id.index;
    while (pool_[static_cast<std::size_t>(index)].parent >= 0) {
        index = pool_[static_cast<std::size_t>(index)].parent;
    }
    if (complete) {
        Data& r = pool_[static_cast<std::size_t>(index)];
        // A tween that has not run yet captures its start first, since apply needs both ends.
        if (r.kind != Kind::Sequence && (r.started || capture(index))) {
            r.reversed = false;
            // An even number of yoyo loops ends back at the start: with 2 loops the second pass
            // runs from the end to the start, so completing must land there.
            if (r.loopType == LoopType::Yoyo && r.loops >= 0 && r.loops % 2 == 0) r.reversed = true;
            apply(index, 1.0f);
        }
        Callback cb = pool_[static_cast<std::size_t>(index)].onComplete;
        // Released before the callback, which therefore finds the tween inactive and may reuse its
        // slot.
        release(index);
        cb();
        return;
    }
    release(index);
}

int TweenManager::KillAllOf(HandleId target, bool complete) {
    int n = 0;
    for (std::size_t i = 0; i < pool_.size(); ++i) {
        const Data& d = pool_[i];
        if (d.alive && d.target == target && d.kind != Kind::Sequence) {
            // Killing one child frees its whole sequence, so siblings met later are no longer
            // alive. The result counts kills, not tweens ended.
            Kill(TweenId{static_cast<std::int32_t>(i), d.generation}, complete);
            ++n;
        }
    }
    return n;
}

void TweenManager::Tick(World& world, double scaledDelta, double unscaledDelta) {
    // Fixed before the loop, so tweens made by callbacks wait until the next tick. roots_ is read
    // by index because adding to it may move it.
    const std::size_t n = roots_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t index = roots_[i].index;
        Data& d = pool_[static_cast<std::size_t>(index)];
        // Passes over entries whose tween was killed, whose slot has a new user, or which joined a
        // sequence since they were made.
        if (!d.alive || d.generation != roots_[i].generation || d.parent >= 0) continue;
        const float dt = static_cast<float>(d.realtime ? unscaledDelta : scaledDelta);
        const std::uint32_t gen = d.generation;
        if (!advance(world, index, dt)) continue;
        Data& after = pool_[static_cast<std::size_t>(index)];
        if (!after.alive || after.generation != gen) continue;  // killed from a callback
        // When the target has vanished the tween ends without its callback. The kinds excluded
        // here do not depend on a target object.
        const bool targetGone = after.kind != Kind::Sequence && after.kind != Kind::Call &&
                                after.kind != Kind::Interval && after.kind != Kind::Value &&
                                !HandleTable::instance().get(after.target);
        Callback cb = after.onComplete;
        release(index);
        if (!targetGone) cb();
    }
    // Done after the loop, so entries do not shift while Tick walks them.
    std::erase_if(roots_, [this](TweenId id) {
        const Data& d = pool_[static_cast<std::size_t>(id.index)];
        return !d.alive || d.generation != id.generation || d.parent >= 0;
    });
}

void TweenManager::Clear() {
    for (std::size_t i = 0; i < pool_.size(); ++i) {
        // Ends everything without callbacks. Releasing a sequence frees its children too, and the
        // check on alive passes over them later. The slots and their generations stay, so old
        // handles remain invalid.
        if (pool_[i].alive) release(static_cast<std::int32_t>(i));
    }
    roots_.clear();
}

}  // namespace eng
