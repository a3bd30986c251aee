#pragma once
// The running game: every live object, the clock and the engine services.
//
// One frame, in this order (Frame = Step then EndFrame; the window client draws in between):
//  1. the clock advances by the frame time (scaled by timeScale, capped at kMaximumDeltaTime);
//  2. Start for every component that is active, enabled and not yet started;
//  3. as many fixed steps of 0.02 s as scaled time owes: FixedUpdate of every started
//     component, then the physics step with its trigger-enter calls;
//  4. Start again, for components created during the fixed steps;
//  5. Update of every started component;
//  6. routines, then delayed calls, then tweens;
//  7. (drawing and the immediate-mode GUI pass, window client only);
//  8. end of frame: destroyed objects go, a requested scene load happens, preferences flush
//     when a second has passed.
// Lifecycle: Awake when a component is created on an active object, or at its object's first
// activation; while a scene loads, every Awake (with OnEnable) runs in scene order once the
// whole scene exists. OnEnable/OnDisable on each activation change. Inactive objects get no
// calls. Every component call is guarded: an exception is logged and the frame goes on.
#include "engine/core/CallList.h"
#include "engine/core/GameObject.h"
#include "engine/core/InvokeQueue.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/WallClock.h"
#include "engine/input/Pointer.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

namespace eng {

class AudioBackend;
class AudioClipBank;
class Physics;
class TweenManager;
class PreferenceStore;
class Resources;

std::string typeNameOf(const Component& c);

// Wall time of each phase of the frame, summed over the frames run while it is set
// (World::setProfile). Measuring costs two clock reads a phase; an unset profile costs nothing.
struct FrameProfile {
    std::int64_t frames = 0;
    std::int64_t fixedSteps = 0;
    std::int64_t startNs = 0;        // Start calls, before and after the fixed steps
    std::int64_t fixedUpdateNs = 0;  // FixedUpdate calls
    std::int64_t physicsNs = 0;      // trigger search and OnTriggerEnter calls
    std::int64_t updateNs = 0;
    std::int64_t routinesNs = 0;
    std::int64_t invokesNs = 0;
    std::int64_t tweensNs = 0;
    std::int64_t endFrameNs = 0;  // destroyed objects, scene loads, preference flushes
    std::int64_t totalNs() const {
        return startNs + fixedUpdateNs + physicsNs + updateNs + routinesNs + invokesNs + tweensNs +
               endFrameNs;
    }
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    const Time& time() const { return time_; }
    // The clock of day (not game time): what the game stores as closing and restart times.
    WallClock& wallClock() { return wallClock_; }
    Physics& physics() { return *physics_; }
    TweenManager& tweens() { return *tweens_; }
    RoutineScheduler& routines() { return routines_; }
    InvokeQueue& invokes() { return invokes_; }
    std::mt19937& random() { return random_; }
    Pointer& pointer() { return pointer_; }
    void seed(std::uint32_t s) { random_.seed(s); }
    // Throws when no store was given (a world made for a test that needs none).
    PreferenceStore& prefs();
    void setPrefs(PreferenceStore* store) { prefs_ = store; }
    Resources& resources();
    void setResources(Resources* r) { resources_ = r; }
    // Sound output and the clips that sources name: silent and empty unless the app sets its
    // own before the scene loads (nullptr restores the default). Both must outlive their use.
    AudioBackend& audio();
    void setAudio(AudioBackend* backend) { audio_ = backend; }
    const AudioClipBank& audioClips() const;
    void setAudioClips(const AudioClipBank* clips) { audioClips_ = clips; }

    // Objects.
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Copies `original` and its children with their components; references between objects
    // of the copied tree are pointed at the copies. The copy keeps the original's active flags.
    // A destroyed copy's storage is kept (a few per original) and refilled by a later
    // Instantiate of the same original: new handles, every field copied from the original
    // again, the whole lifecycle run again. A copy whose tree no longer has the original's
    // shape (objects or components added or taken away) is freed instead.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    static constexpr std::size_t kRecycledTrees = 64;
    static constexpr std::size_t kRecycledPerOriginal = 16;
    // Destroyed copies whose storage waits for reuse.
    std::size_t recycledCount() const;
    // At the end of the frame, with its children; what their OnDestroy destroys goes too.
    void Destroy(GameObject& object);
    void DontDestroyOnLoad(GameObject& object);
    GameObject* Find(std::string_view path) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::size_t objectCount() const { return objects_.size(); }
    std::vector<GameObject*> roots() const;

    // Scene loading. While loading, Awake waits until the whole scene exists.
    void beginLoading() { ++loading_; }
    void endLoading();
    bool loading() const { return loading_ > 0; }
    using SceneLoader = std::function<void(World&, int buildIndex)>;
    void setSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
    // Replaces the scene at the end of this frame; objects marked to survive stay.
    void LoadScene(int buildIndex) { pendingScene_ = buildIndex; }
    // Runs f once after the current scene has ended (its OnDestroys ran) and before the next
    // one loads: for changes to what the ending scene would store. One at a time; a later
    // call replaces an earlier one.
    void AfterSceneEnd(void (*f)(World&)) { afterSceneEnd_ = f; }
    // Replaces the scene now (start-up, tests).
    void LoadSceneNow(int buildIndex);
    // Quitting: ends the scene as a scene change does (every OnDestroy runs), then the objects
    // that survive scene changes, so what components store when they end is kept. Once only.
    void Close();
    // A component asks the run to end after this frame (a menu's Quit); the runner decides.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    int activeScene() const { return activeScene_; }

    // The frame.
    void Frame(double unscaledDeltaTime);
    void Step(double unscaledDeltaTime);
    void EndFrame();
    // Phase timings go into *profile from now on (nullptr stops). It must outlive its use.
    void setProfile(FrameProfile* profile) { profile_ = profile; }

    void StartRoutine(Component& owner, Routine routine);
    // Runs f() and logs any exception as the failure of `phase` of component c.
    template <class F>
    void guarded(Component& c, const char* phase, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            logFailure(c, phase, e.what());
        }
    }
    void logFailure(Component& c, const char* phase, const char* what);

    // Called by GameObject and Component; not for game code.
    void registerComponent(Component& c);
    void listCalls(Component& c);
    // Marks whether the Update and FixedUpdate lists call `c`; every change of its started,
    // enabled or active state comes through here.
    void refreshCalls(const Component& c);
    void setActive(GameObject& go, bool active);
    void setComponentEnabled(Component& c, bool on);
    void parentChanged(GameObject& go);

  private:
    void propagate(GameObject& go, bool active);
    void activateComponent(Component& c);
    void queueStart(Component& c);
    void deactivateComponent(Component& c);
    void runStarts();
    void fixedStep();
    void destroyNow(GameObject& go);
    void flushDestroyed();
    void unloadScene();
    GameObject& cloneTree(const GameObject& original, Transform* parent,
                          std::vector<std::pair<HandleId, HandleId>>& map);

    // Storage of one destroyed copy, its objects in pre-order (root first).
    struct RecycledTree {
        HandleId original;  // none while the entry is free
        std::vector<GameObject*> objects;
        std::vector<std::size_t> childCounts;
        bool pending = false;  // its objects are going this frame, not yet to be reused
    };
    void keepForReuse(GameObject& go);
    bool fitsShape(const GameObject& original, const RecycledTree& tree, std::size_t& next) const;
    RecycledTree* recycledFor(const GameObject& original);
    GameObject& reuseTree(const GameObject& original, Transform* parent, RecycledTree& tree,
                          std::size_t& next, std::vector<std::pair<HandleId, HandleId>>& map);
    void freeTree(RecycledTree& tree);
    void dropStaleRecycled();

    Time time_;
    WallClock wallClock_;
    FrameProfile* profile_ = nullptr;
    double fixedAccumulator_ = 0.0;
    std::unique_ptr<Physics> physics_;
    std::unique_ptr<TweenManager> tweens_;
    RoutineScheduler routines_;
    InvokeQueue invokes_;
    std::mt19937 random_{12345u};
    Pointer pointer_;
    PreferenceStore* prefs_ = nullptr;
    Resources* resources_ = nullptr;
    std::unique_ptr<AudioBackend> silentAudio_;
    AudioBackend* audio_ = nullptr;
    std::unique_ptr<AudioClipBank> noAudioClips_;
    const AudioClipBank* audioClips_ = nullptr;

    std::vector<std::unique_ptr<GameObject>> objects_;
    CallList updaters_{&Component::updateSlot_};
    CallList fixedUpdaters_{&Component::fixedSlot_};
    std::vector<HandleId> pendingStart_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<GameObject*> loadedObjects_;
    // Scratch for Instantiate, kept so copies in steady play reuse their capacity.
    std::vector<std::pair<HandleId, HandleId>> cloneMap_;
    std::vector<GameObject*> cloneStack_;
    std::vector<GameObject*> cloneOrder_;
    std::vector<RecycledTree> recycled_;
    bool listsDirty_ = false;
    bool closed_ = false;
    bool quitRequested_ = false;
    void (*afterSceneEnd_)(World&) = nullptr;
    std::size_t firstTornDown_ =
        SIZE_MAX;  // lowest index in objects_ torn down since the last flush
    int loading_ = 0;
    SceneLoader sceneLoader_;
    int pendingScene_ = -1;
    int activeScene_ = -1;
};

}  // namespace eng
