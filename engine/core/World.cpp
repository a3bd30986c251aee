/*
 * Owns the objects of a running scene and drives their components frame by frame. Step advances
 * time, then runs pending Starts, fixed steps with physics, Updates, routines, delayed calls and
 * tweens; EndFrame comes after it, frees what was destroyed and carries out a requested scene
 * change. The frame loops read a due mark for each component, which refreshCalls derives from the
 * started, enabled, active and destroyed flags. Destroy only queues an object; flushDestroyed
 * takes it apart, and may keep the storage of an instantiated copy so that Instantiate can fill it
 * again. While loading_ is above zero, Awake and OnEnable are held back until endLoading.
 */
#include "engine/core/World.h"

#include <cxxabi.h>
#include <utility>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "engine/audio/AudioClipBank.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Physics.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/tween/TweenManager.h"

namespace eng {
namespace {

// Adds the time since the last lap to one field of the profile; does nothing without one.
class PhaseClock {
  public:
    explicit PhaseClock(FrameProfile* profile) : profile_(profile) {
        if (profile_) last_ = Clock::now();
    }
    void lap(std::int64_t FrameProfile::*field) {
        if (!profile_) return;
        const Clock::time_point now = Clock::now();
        profile_->*field +=
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - last_).count();
        // Each lap starts where the last one ended, so consecutive phases add up without gaps.
        last_ = now;
    }

  private:
    using Clock = std::chrono::steady_clock;
    FrameProfile* profile_;
    Clock::time_point last_{};
};

}  // namespace

// Prefers the registered name, then the demangled C++ name, then the raw typeid name. The
// demangler returns malloc'd memory, hence std::free as the deleter.
std::string typeNameOf(const Component& c) {
    if (const ComponentType* t = ComponentRegistry::instance().find(typeid(c))) return t->name;
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(
        abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && d ? d.get() : typeid(c).name();
}

World::World()
    : physics_(std::make_unique<Physics>()),
      tweens_(std::make_unique<TweenManager>()),
      silentAudio_(std::make_unique<SilentAudioBackend>()),
      noAudioClips_(std::make_unique<AudioClipBank>()) {
    objects_.reserve(1024);
    pendingStart_.reserve(1024);
    destroyQueue_.reserve(64);
    // keepForReuse never grows this list past kRecycledTrees, so it never reallocates.
    recycled_.reserve(kRecycledTrees);
}

World::~World() {
    routines_.Clear();
    tweens_->Clear();
    // Children go with their roots; OnDestroy is not called at teardown.
    for (auto& o : objects_) o->transform_.children_.clear();
    objects_.clear();
    // Kept trees were released from objects_, so they have to be deleted separately.
    for (auto& t : recycled_) freeTree(t);
}

PreferenceStore& World::prefs() {
    if (!prefs_) throw std::logic_error("This world has no preference store");
    return *prefs_;
}

Resources& World::resources() {
    if (!resources_) throw std::logic_error("This world has no resources folder");
    return *resources_;
}

// Falls back to a silent backend, so callers always get a usable reference; prefs() and
// resources() throw instead.
AudioBackend& World::audio() {
    return audio_ ? *audio_ : *silentAudio_;
}

const AudioClipBank& World::audioClips() const {
    return audioClips_ ? *audioClips_ : *noAudioClips_;
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& go = *objects_.back();
    // index_ must equal the object's slot in objects_: flushDestroyed starts its compaction from
    // the lowest index torn down.
    go.index_ = objects_.size() - 1;
    if (parent) {
        go.transform_.SetParent(parent, false);
        go.activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
    }
    if (loading_) loadedObjects_.push_back(&go);
    return go;
}

// The callback bits decide the lists: a component that wants neither call is in neither list and
// costs the frame loops nothing.
void World::listCalls(Component& c) {
    if (c.callbacks_ & kWantsUpdate) updaters_.add(c);
    if (c.callbacks_ & kWantsFixedUpdate) fixedUpdaters_.add(c);
}

// Must run after a change to one of these flags, since the frame loops trust the mark and do not
// check the flags again.
void World::refreshCalls(const Component& c) {
    const bool due =
        c.started_ && c.enabled_ && c.gameObject().activeInHierarchy_ && !c.gameObject().destroyed_;
    updaters_.setDue(c, due);
    fixedUpdaters_.setDue(c, due);
}

void World::registerComponent(Component& c) {
    listCalls(c);
    // On an inactive object nothing happens yet: propagate activates the component when the object
    // first becomes active.
    if (!loading_ && c.gameObject().activeInHierarchy_) activateComponent(c);
}

// The queued flag keeps a component from being listed twice. A handle is stored rather than a
// pointer, so one that is gone before runStarts is looked up as null and skipped.
void World::queueStart(Component& c) {
    if (c.started_ || c.queuedForStart_) return;
    c.queuedForStart_ = true;
    pendingStart_.push_back(c.handle());
}

// Wakes one component of an active object: Awake once in its life, then OnEnable if it is enabled.
// A disabled component still gets Awake; its Start entry is dropped by runStarts and made again
// when setComponentEnabled comes back here. The flags make a repeated call harmless.
void World::activateComponent(Component& c) {
    // Only components that can start are listed: a hidden pool of hundreds costs nothing.
    queueStart(c);
    if (!c.awoken_) {
        // Set before the call, so an Awake that leads back here does not run a second time.
        c.awoken_ = true;
        guarded(c, "Awake", [&] { c.Awake(); });
    }
    // Awake may have deactivated the object or disabled the component.
    if (c.enabled_ && !c.enabledCalled_ && c.gameObject().activeInHierarchy_) {
        // Records that an OnDisable is owed: deactivateComponent and setComponentEnabled call it
        // only when this is set.
        c.enabledCalled_ = true;
        guarded(c, "OnEnable", [&] { c.OnEnable(); });
    }
    refreshCalls(c);
}

// Routines end when the object goes inactive. Disabling just the component does not pass through
// here, so its routines go on.
void World::deactivateComponent(Component& c) {
    routines_.StopAllOf(c.handle());
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        guarded(c, "OnDisable", [&] { c.OnDisable(); });
    }
    refreshCalls(c);
}

void World::setActive(GameObject& go, bool active) {
    if (go.activeSelf_ == active) return;
    go.activeSelf_ = active;
    const Transform* parent = go.transform_.parent();
    // An object is active only if it and everything above it is. Switching on a child under an
    // inactive parent gives now = false, which equals its current state, so nothing is called
    // until the parent wakes.
    const bool now = active && (!parent || parent->gameObject().activeInHierarchy_);
    if (now != go.activeInHierarchy_) propagate(go, now);
}

void World::parentChanged(GameObject& go) {
    // Detaching an object being destroyed must not wake it up again.
    if (go.destroyed_) return;
    const Transform* parent = go.transform_.parent();
    const bool now = go.activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now != go.activeInHierarchy_) propagate(go, now);
}

void World::propagate(GameObject& go, bool active) {
    // Set before the callbacks, because activateComponent and refreshCalls read it, and a callback
    // may ask for it.
    go.activeInHierarchy_ = active;
    if (loading_) {
        // During a load only the due marks follow the change; Awake and OnEnable wait for
        // endLoading.
        for (const auto& c : go.components_) refreshCalls(*c);
    } else {
        // Index loops: a call may add components to this object.
        for (std::size_t i = 0; i < go.components_.size(); ++i) {
            // A callback has hidden the object again while it was waking: the remaining components
            // must not be activated.
            if (!go.activeInHierarchy_ && active) break;
            Component& c = *go.components_[i];
            if (active) {
                activateComponent(c);
            } else {
                deactivateComponent(c);
            }
        }
    }
    for (std::size_t i = 0; i < go.transform_.children_.size(); ++i) {
        GameObject& child = go.transform_.children_[i]->gameObject();
        // A child that is itself switched off stays inactive either way, so its whole subtree is
        // left alone.
        if (child.activeSelf_ && child.activeInHierarchy_ != active) propagate(child, active);
    }
}

void World::setComponentEnabled(Component& c, bool on) {
    if (c.enabled_ == on) return;
    c.enabled_ = on;
    refreshCalls(c);
    // On an inactive object only the flag changes; OnEnable follows when the object is next
    // activated, because activateComponent checks enabled_.
    if (loading_ || !c.gameObject().activeInHierarchy_) return;
    if (on) {
        activateComponent(c);
    } else if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        guarded(c, "OnDisable", [&] { c.OnDisable(); });
    }
}

void World::endLoading() {
    // loading_ is a count: with one load inside another, the inner end takes it from 2 to 1 and
    // returns, and the outer end activates everything listed.
    if (--loading_ > 0) return;
    // Scene order: objects as the file lists them, components in order.
    std::vector<GameObject*> loaded;
    // Taken into a local list, because an Awake may start another load, which fills loadedObjects_
    // again while this loop runs.
    loaded.swap(loadedObjects_);
    for (GameObject* go : loaded) {
        // The active state is read as it is now, since the Awake of an earlier object may have
        // hidden or destroyed this one.
        if (go->destroyed_ || !go->activeInHierarchy_) continue;
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            if (!go->activeInHierarchy_) break;
            activateComponent(*go->components_[i]);
        }
    }
}

// Copies an object and everything under it, parent before children, and records each original
// handle with that of its copy. No component is woken and references still point at the originals;
// Instantiate finishes both.
GameObject& World::cloneTree(const GameObject& original, Transform* parent,
                             std::vector<std::pair<HandleId, HandleId>>& map) {
    objects_.push_back(std::make_unique<GameObject>(*this, original.name_));
    // Refers to the object on the heap, not to its slot, so it stays valid when the recursion
    // below makes objects_ grow.
    GameObject& copy = *objects_.back();
    copy.index_ = objects_.size() - 1;
    copy.activeSelf_ = original.activeSelf_;
    copy.transform_.copyLocalFrom(original.transform_);
    // Linked directly: the copy is activated only once it exists whole.
    copy.activeInHierarchy_ = false;
    copy.transform_.attach(parent);
    map.emplace_back(original.handle(), copy.handle());
    auto& registry = ComponentRegistry::instance();
    for (const auto& c : original.components_) {
        const ComponentType* type = registry.find(typeid(*c));
        if (!type) {
            throw std::logic_error("Cannot copy component " + typeNameOf(*c) +
                                   ": its type is not registered");
        }
        // The registry supplies the clone function for the component's actual type, which is known
        // here only through typeid.
        std::unique_ptr<Component> cc = type->clone(*c);
        cc->callbacks_ = c->callbacks_;
        map.emplace_back(c->handle(), cc->handle());
        cc->owner_ = &copy;
        copy.components_.push_back(std::move(cc));
    }
    for (const Transform* child : original.transform_.children_) {
        cloneTree(child->gameObject(), &copy.transform_, map);
    }
    return copy;
}

// Tells whether a kept tree can take the original's values without adding or removing objects or
// components. Both are walked parent first, with next as the running position in the flat list.
// For a root with two childless children childCounts is {2, 0, 0} and next ends at 3; callers also
// check that next reached the end, so no kept object is left over.
bool World::fitsShape(const GameObject& original, const RecycledTree& tree,
                      std::size_t& next) const {
    if (next >= tree.objects.size()) return false;
    const GameObject& kept = *tree.objects[next];
    // Counts are stored beside the objects because teardown detaches the children, leaving the
    // objects' own lists empty.
    const std::size_t children = tree.childCounts[next];
    ++next;
    if (children != original.transform_.children_.size() ||
        kept.components_.size() != original.components_.size()) {
        return false;
    }
    auto& registry = ComponentRegistry::instance();
    for (std::size_t i = 0; i < kept.components_.size(); ++i) {
        const Component& c = *original.components_[i];
        if (typeid(*kept.components_[i]) != typeid(c)) return false;
        const ComponentType* type = registry.find(typeid(c));
        // reuseTree calls assign without checking it, so a type that lacks it must be refused
        // here.
        if (!type || !type->assign) return false;
    }
    for (const Transform* child : original.transform_.children_) {
        if (!fitsShape(child->gameObject(), tree, next)) return false;
    }
    return true;
}

// Lists a copy's objects for reuse before destroyNow takes the tree apart. It must come from
// Instantiate, its original must still live, and its shape must match the original as it is now: a
// copy that gained a child or component in play is not kept.
void World::keepForReuse(GameObject& go) {
    // Already torn down with its parent in this flush, so it may be in a kept tree; listing it
    // twice would give it two owners.
    if (go.tornDown_) return;
    const auto* original =
        static_cast<const GameObject*>(HandleTable::instance().get(go.instantiatedFrom_));
    if (original && !original->destroyed_) {
        std::size_t same = 0;
        RecycledTree* entry = nullptr;
        for (auto& t : recycled_) {
            if (t.original == go.instantiatedFrom_) {
                // Trees kept earlier for this original, pending ones included, count towards the
                // limit per original.
                ++same;
            } else if (!entry && t.original == HandleId{}) {
                entry = &t;
            }
        }
        if (!entry && recycled_.size() < kRecycledTrees) entry = &recycled_.emplace_back();
        if (entry && same < kRecycledPerOriginal) {
            // The lambda is passed to itself so that it can recurse, and lists objects in the
            // parent-first order that fitsShape and reuseTree follow.
            auto collect = [entry](auto& self, GameObject& g) -> void {
                entry->objects.push_back(&g);
                entry->childCounts.push_back(g.transform_.children_.size());
                for (Transform* child : g.transform_.children_) self(self, child->gameObject());
            };
            collect(collect, go);
            std::size_t next = 0;
            if (fitsShape(*original, *entry, next) && next == entry->objects.size()) {
                entry->original = go.instantiatedFrom_;
                // Pending storage is still in use: recycledFor passes over it, so an Instantiate
                // called from an OnDestroy in this flush cannot take it.
                entry->pending = true;
                for (GameObject* g : entry->objects) g->recycled_ = true;
                return;
            }
            // The emptied entry keeps a null original, which marks it as free for a later call.
            entry->objects.clear();
            entry->childCounts.clear();
        }
    }
    // Not kept whole: copies further down the tree may still be.
    for (Transform* child : go.transform_.children_) keepForReuse(child->gameObject());
}

World::RecycledTree* World::recycledFor(const GameObject& original) {
    for (auto& t : recycled_) {
        if (t.pending || t.original != original.handle()) continue;
        std::size_t next = 0;
        if (fitsShape(original, t, next) && next == t.objects.size()) return &t;
        // The original has changed since: this storage no longer fits it.
        freeTree(t);
    }
    return nullptr;
}

// Fills kept storage with the original's values in place of allocating. recycledFor must have
// matched the tree just before, because the objects and components are paired purely by position.
GameObject& World::reuseTree(const GameObject& original, Transform* parent, RecycledTree& tree,
                             std::size_t& next, std::vector<std::pair<HandleId, HandleId>>& map) {
    GameObject& copy = *tree.objects[next++];
    // Ownership returns to objects_ here; Instantiate then empties the tree entry so that freeTree
    // cannot delete the same objects.
    objects_.push_back(std::unique_ptr<GameObject>(&copy));
    copy.index_ = objects_.size() - 1;
    // A new identity, so that handles left from the object's earlier life do not find the new
    // copy.
    copy.renewHandle();
    copy.name_ = original.name_;
    copy.activeSelf_ = original.activeSelf_;
    copy.activeInHierarchy_ = false;
    copy.destroyed_ = false;
    copy.tornDown_ = false;
    copy.persistent_ = false;
    copy.recycled_ = false;
    // Only the root of a copy remembers its original, and Instantiate sets that afterwards.
    copy.instantiatedFrom_ = HandleId{};
    copy.transform_.copyLocalFrom(original.transform_);
    copy.transform_.children_.clear();
    copy.transform_.attach(parent);
    map.emplace_back(original.handle(), copy.handle());
    auto& registry = ComponentRegistry::instance();
    for (std::size_t i = 0; i < original.components_.size(); ++i) {
        const Component& from = *original.components_[i];
        Component& to = *copy.components_[i];
        registry.find(typeid(from))->assign(to, from);
        to.renewHandle();
        // Cleared so that Awake, OnEnable and Start run again as they would for a new component.
        to.awoken_ = false;
        to.started_ = false;
        to.queuedForStart_ = false;
        to.enabledCalled_ = false;
        to.callbacks_ = from.callbacks_;
        map.emplace_back(from.handle(), to.handle());
    }
    for (const Transform* child : original.transform_.children_) {
        reuseTree(child->gameObject(), &copy.transform_, tree, next, map);
    }
    return copy;
}

// Deletes the objects but leaves the entry in the list as a free slot, so recycledFor and
// dropStaleRecycled can call this while looping over recycled_.
void World::freeTree(RecycledTree& tree) {
    for (GameObject* go : tree.objects) delete go;
    tree.objects.clear();
    tree.childCounts.clear();
    tree.original = HandleId{};
    tree.pending = false;
}

// Storage whose original is gone can never be matched again, as recycledFor looks it up by the
// original's handle.
void World::dropStaleRecycled() {
    for (auto& t : recycled_) {
        if (t.original != HandleId{} && !HandleTable::instance().get(t.original)) freeTree(t);
    }
}

std::size_t World::recycledCount() const {
    std::size_t n = 0;
    for (const auto& t : recycled_) n += t.original != HandleId{} && !t.pending;
    return n;
}

// Makes a whole copy, reused or new, redirects its internal references, and only then activates
// it. The map, stack and order buffers are members shared by all calls; Awake and OnEnable run
// from parentChanged at the very end, so an Instantiate inside them may overwrite the buffers.
GameObject& World::Instantiate(const GameObject& original, Transform* parent) {
    cloneMap_.clear();
    GameObject* made = nullptr;
    if (RecycledTree* tree = recycledFor(original)) {
        std::size_t next = 0;
        made = &reuseTree(original, parent, *tree, next, cloneMap_);
        tree->objects.clear();
        tree->childCounts.clear();
        tree->original = HandleId{};
    } else {
        made = &cloneTree(original, parent, cloneMap_);
    }
    GameObject& copy = *made;
    copy.instantiatedFrom_ = original.handle();
    // Sorted by handle index so that remap can use a binary search for each reference.
    std::sort(cloneMap_.begin(), cloneMap_.end(),
              [](const auto& a, const auto& b) { return a.first.index < b.first.index; });
    auto remap = [this](HandleId id) {
        auto it =
            std::lower_bound(cloneMap_.begin(), cloneMap_.end(), id,
                             [](const auto& p, HandleId v) { return p.first.index < v.index; });
        // The index finds the entry, but the whole id must match. If A with child B is copied, a
        // reference to B becomes its copy, while a reference to an object outside the tree is
        // returned unchanged.
        return it != cloneMap_.end() && it->first == id ? it->second : id;
    };
    auto& registry = ComponentRegistry::instance();
    // Walk the copies to point their references into the copy and register them.
    std::vector<GameObject*>& stack = cloneStack_;
    std::vector<GameObject*>& order = cloneOrder_;
    stack.assign(1, &copy);
    order.clear();
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        order.push_back(go);
        // Pushed last to first, so the first child is popped first: a root with children X and Y
        // is visited as root, X, everything under X, then Y.
        for (auto it = go->transform_.children_.rbegin(); it != go->transform_.children_.rend();
             ++it) {
            stack.push_back(&(*it)->gameObject());
        }
    }
    for (GameObject* go : order) {
        for (auto& c : go->components_) registry.find(typeid(*c))->remap(*c, remap);
    }
    for (GameObject* go : order) {
        for (auto& c : go->components_) listCalls(*c);
        // During a load the activation below only refreshes due marks, so the copy is listed for
        // endLoading to wake it.
        if (loading_) loadedObjects_.push_back(go);
    }
    // The copy has counted as inactive so far; this wakes it if it is switched on and its parent,
    // if any, is active. Otherwise its components get no Awake yet.
    parentChanged(copy);
    return copy;
}

// Only marks and queues: the object and its children stay in memory, and its components are not
// switched off, until flushDestroyed.
void World::Destroy(GameObject& object) {
    if (object.destroyed_) return;
    object.destroyed_ = true;
    destroyQueue_.push_back(&object);
}

void World::DontDestroyOnLoad(GameObject& object) {
    Transform* t = &object.transform_;
    while (t->parent()) t = t->parent();
    // Marked on the root, since unloadScene looks only at roots and children share their root's
    // fate.
    t->gameObject().persistent_ = true;
}

// Follows a path such as "A/B": the first living root named A, then its first living child named
// B. The first match at each level is final, so a second root named A is not tried. Inactive
// objects are found too, and a missing part gives null.
GameObject* World::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    const GameObject* current = nullptr;
    for (const auto& o : objects_) {
        if (!o->transform_.parent() && !o->destroyed_ && o->name_ == head) {
            current = o.get();
            break;
        }
    }
    std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
    while (current && !rest.empty()) {
        const std::size_t s = rest.find('/');
        const std::string_view name = rest.substr(0, s);
        const GameObject* next = nullptr;
        for (const Transform* child : current->transform_.children_) {
            if (child->gameObject().name_ == name && !child->gameObject().destroyed_) {
                next = &child->gameObject();
                break;
            }
        }
        current = next;
        rest = s == std::string_view::npos ? "" : rest.substr(s + 1);
    }
    return const_cast<GameObject*>(current);
}

// In objects_ order, including roots that are marked destroyed but not yet flushed.
std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> r;
    for (const auto& o : objects_) {
        if (!o->transform_.parent()) r.push_back(o.get());
    }
    return r;
}

void World::destroyNow(GameObject& go) {
    // Destroyed twice in one frame (itself and with its parent): tear down once.
    if (go.tornDown_) return;
    go.tornDown_ = true;
    firstTornDown_ = std::min(firstTornDown_, go.index_);
    // Deactivated first, so OnDisable comes before OnDestroy and routines have stopped by then.
    if (go.activeInHierarchy_) propagate(go, false);
    // Children first, so no component outlives the object it sits under.
    while (!go.transform_.children_.empty()) {
        GameObject& child = go.transform_.children_.back()->gameObject();
        // Ends by detaching the child from this object, which is what shortens the list and ends
        // the loop.
        destroyNow(child);
    }
    for (auto& c : go.components_) {
        // A component that never woke gets no OnDestroy.
        if (c->awoken_) guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
        routines_.StopAllOf(c->handle());
        // deactivateComponent leaves delayed calls alone, so they are cancelled here.
        invokes_.CancelAllOf(c->handle());
    }
    // Marked first: detached from its parent, a child would otherwise count as an active root
    // and wake up (OnEnable, a collider registering) just before it is freed.
    go.destroyed_ = true;
    go.transform_.SetParent(nullptr, false);
    listsDirty_ = true;
    for (auto& c : go.components_) {
        updaters_.remove(*c);
        fixedUpdaters_.remove(*c);
    }
}

// Tears down everything queued, then closes the gaps in objects_. Memory is released only after
// all OnDestroy calls have run, so they can still reach other objects going in the same flush.
void World::flushDestroyed() {
    // Index loop: an OnDestroy may destroy more, which goes in this flush too.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        GameObject* go = destroyQueue_[i];
        // Before it goes: afterwards its tree is taken apart.
        keepForReuse(*go);
        destroyNow(*go);
    }
    destroyQueue_.clear();
    if (!listsDirty_) return;
    listsDirty_ = false;
    updaters_.compact();
    fixedUpdaters_.compact();
    // This list holds plain pointers, which must go before the objects are freed below.
    std::erase_if(loadedObjects_, [](GameObject* g) { return g->destroyed_; });
    // A kept tree whose objects did not all go (one was moved out while it went) is not kept.
    for (auto& t : recycled_) {
        if (!t.pending) continue;
        const bool whole = std::all_of(t.objects.begin(), t.objects.end(),
                                       [](const GameObject* g) { return g->tornDown_; });
        if (whole) continue;
        // Without the mark, the objects of this tree that were torn down are deleted below like
        // ordinary ones, and the one that was moved out lives on.
        for (GameObject* g : t.objects) g->recycled_ = false;
        t.objects.clear();
        t.childCounts.clear();
        t.original = HandleId{};
        t.pending = false;
    }
    // Only from the first object that went: copies made and destroyed in play sit at the end,
    // and the thousands of objects before them need not be visited.
    std::size_t kept = std::min(firstTornDown_, objects_.size());
    firstTornDown_ = SIZE_MAX;
    // Survivors slide down over the gaps in their old order. With five objects and index 2 gone,
    // kept starts at 2, the objects at 3 and 4 move to 2 and 3, and the list is cut to 4.
    for (std::size_t i = kept; i < objects_.size(); ++i) {
        std::unique_ptr<GameObject>& o = objects_[i];
        if (!o->tornDown_) {
            if (kept != i) {
                objects_[kept] = std::move(o);
                objects_[kept]->index_ = kept;
            }
            ++kept;
            continue;
        }
        if (o->recycled_) {
            // The storage stays with its kept tree; its identity ends here.
            o->retireHandle();
            for (auto& c : o->components_) c->retireHandle();
            (void)o.release();
        } else {
            o.reset();
        }
    }
    objects_.resize(kept);
    // Only now have the kept objects left objects_, so recycledFor may hand them out.
    for (auto& t : recycled_) t.pending = false;
    // Comes last, because an original may itself have gone in this flush.
    dropStaleRecycled();
}

// Queues roots only, as destroyNow takes their children along. Roots already marked are in the
// queue from Destroy.
void World::unloadScene() {
    for (auto& o : objects_) {
        if (!o->transform_.parent() && !o->persistent_ && !o->destroyed_) {
            o->destroyed_ = true;
            destroyQueue_.push_back(o.get());
        }
    }
    flushDestroyed();
}

void World::Close() {
    if (closed_) return;
    closed_ = true;
    // Drops a requested scene change, so that a later EndFrame does not load into a closed world.
    pendingScene_ = -1;
    unloadScene();
    // Persistent roots go in a second pass, so the scene's OnDestroy calls can still reach them.
    // Unlike the destructor, closing does call OnDestroy.
    for (auto& o : objects_) {
        if (!o->transform_.parent() && !o->destroyed_) {
            o->destroyed_ = true;
            destroyQueue_.push_back(o.get());
        }
    }
    flushDestroyed();
    routines_.Clear();
    tweens_->Clear();
}

void World::LoadSceneNow(int buildIndex) {
    if (prefs_) prefs_->Flush();
    unloadScene();
    tweens_->Clear();
    // Emptied before it is called, so the hook runs once and may set another for the next scene
    // change.
    if (auto f = std::exchange(afterSceneEnd_, nullptr)) f(*this);
    activeScene_ = buildIndex;
    if (!sceneLoader_) throw std::logic_error("No scene loader is set");
    sceneLoader_(*this, buildIndex);
}

void World::StartRoutine(Component& owner, Routine routine) {
    // Routines are stopped when their object goes inactive, so none may begin on an inactive one.
    if (!owner.gameObject().activeInHierarchy_) {
        Log::warn("Routine not started: '{}' is inactive", owner.gameObject().path());
        return;
    }
    RoutineScheduler::Clock clock{time_.time, time_.unscaledTime, time_.frameCount};
    routines_.Start(owner, std::move(routine), clock);
}

void World::logFailure(Component& c, const char* phase, const char* what) {
    Log::error("{} in {}.{} on '{}'", what, typeNameOf(c), phase,
               c.owner_ ? c.gameObject().path() : std::string("?"));
}

void World::runStarts() {
    // In list order, which is scene order; a Start may list more, which run in this pass too.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        auto* c = static_cast<Component*>(HandleTable::instance().get(pendingStart_[i]));
        if (!c) continue;
        // Cleared before the checks below, so a component skipped here can be queued again when it
        // wakes.
        c->queuedForStart_ = false;
        if (c->started_ || c->gameObject().destroyed_) continue;
        // Hidden or disabled again before its Start: listed anew when it wakes.
        if (!c->enabled_ || !c->gameObject().activeInHierarchy_) continue;
        // Set before Start runs, so a Start that hides and shows its own object does not queue
        // itself again.
        c->started_ = true;
        refreshCalls(*c);
        guarded(*c, "Start", [&] { c->Start(); });
    }
    pendingStart_.clear();
}

void World::fixedStep() {
    PhaseClock clock(profile_);
    time_.fixedTime += Time::kFixedDeltaTime;
    ++time_.fixedStepCount;
    const std::size_t n = fixedUpdaters_.size();
    // Due means started, enabled and active (refreshCalls keeps it so). Read again after each
    // call: a call may change what is due after it.
    for (std::size_t i = fixedUpdaters_.nextDue(0, n); i < n;
         i = fixedUpdaters_.nextDue(i + 1, n)) {
        Component* c = fixedUpdaters_.at(i);
        guarded(*c, "FixedUpdate", [&] { c->FixedUpdate(); });
    }
    clock.lap(&FrameProfile::fixedUpdateNs);
    // Physics runs after all FixedUpdates, so it works from the positions they set in this step.
    physics_->Step(*this);
    clock.lap(&FrameProfile::physicsNs);
    if (profile_) ++profile_->fixedSteps;
}

void World::Step(double unscaledDeltaTime) {
    // Only scaled time is capped, which also limits how many fixed steps a long stall can cause;
    // unscaled time takes the full length.
    const double dt = std::min(unscaledDeltaTime, Time::kMaximumDeltaTime);
    ++time_.frameCount;
    time_.unscaledDeltaTime = unscaledDeltaTime;
    time_.unscaledTime += unscaledDeltaTime;
    time_.deltaTime = dt * time_.timeScale;
    time_.time += time_.deltaTime;

    PhaseClock clock(profile_);
    if (profile_) ++profile_->frames;
    runStarts();
    clock.lap(&FrameProfile::startNs);
    // The remainder carries over to the next frame: with 0.02 s steps, 0.05 s runs two steps and
    // leaves 0.01 s.
    fixedAccumulator_ += time_.deltaTime;
    // A small epsilon keeps 0.02 s steps from drifting a step late on rounding.
    while (fixedAccumulator_ >= Time::kFixedDeltaTime - 1e-9) {
        fixedAccumulator_ -= Time::kFixedDeltaTime;
        fixedStep();
    }
    // The fixed steps timed themselves.
    clock = PhaseClock(profile_);
    // Components made during the fixed steps get their Start before this frame's Updates.
    runStarts();
    clock.lap(&FrameProfile::startNs);

    const std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Due means started, enabled and active (refreshCalls keeps it so).
        if (!updaters_.due(i)) continue;
        Component* c = updaters_.at(i);
        guarded(*c, "Update", [&] { c->Update(); });
    }
    clock.lap(&FrameProfile::updateNs);

    routines_.Tick(RoutineScheduler::Clock{time_.time, time_.unscaledTime, time_.frameCount});
    clock.lap(&FrameProfile::routinesNs);
    invokes_.Tick(time_.time, [this](const Callback& call) {
        // Looked up by handle, so a delayed call whose owner is gone is dropped.
        auto* owner = static_cast<Component*>(HandleTable::instance().get(call.owner()));
        if (owner) guarded(*owner, "delayed call", [&] { call(); });
    });
    clock.lap(&FrameProfile::invokesNs);
    tweens_->Tick(*this, time_.deltaTime, unscaledDeltaTime);
    clock.lap(&FrameProfile::tweensNs);
}

void World::EndFrame() {
    PhaseClock clock(profile_);
    flushDestroyed();
    if (pendingScene_ >= 0) {
        const int index = pendingScene_;
        // Cleared before loading, so a scene requested during the load is kept for the next
        // EndFrame.
        pendingScene_ = -1;
        LoadSceneNow(index);
    }
    // Uses unscaled time, so preferences keep their pace even with timeScale at 0.
    if (prefs_) prefs_->Tick(time_.unscaledDeltaTime);
    clock.lap(&FrameProfile::endFrameNs);
}

void World::Frame(double unscaledDeltaTime) {
    Step(unscaledDeltaTime);
    EndFrame();
}

}  // namespace eng
