#pragma once
// One run of the game, shared by the headless runner and the window client: the data folder,
// the log, the preference store, the world with its scenes, the script, and the summary.
#include <future>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/bot/Autoplay.h"
#include "app/session/Options.h"
#include "app/session/Script.h"
#include "engine/audio/AudioClipBank.h"
#include "engine/core/World.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/resources/Resources.h"
#include "sdk/Sdks.h"

class GameSession {
  public:
    // Throws std::runtime_error with a message for the player when the run cannot start, also
    // when another game holds the data folder (nothing of that folder is touched then).
    GameSession(const Options& options, std::vector<ScriptCommand> script);
    ~GameSession();

    // Loads the start scene. The sound clips, synthesised on another thread from construction
    // on, are awaited only when the game scene loads (the loading screen plays none) or when
    // audioClips() is asked for, so the first frame does not wait for them.
    void Start();
    // Feeds the script commands that are due before this frame's step.
    void BeforeFrame();
    eng::World& world() { return world_; }
    // Complete: waits for the synthesis if it is still running.
    const eng::AudioClipBank& audioClips() {
        awaitClips();
        return audioClips_;
    }
    sdk::Sdks& sdks() { return *sdks_; }
    // A bot that plays through the same input as the script, after it, when the pointer is free.
    void SetAutoplay(std::unique_ptr<Autoplay> bot) { bot_ = std::move(bot); }
    eng::PreferenceStore& prefs() { return *prefs_; }
    // Esc: the pause menu's step back, when the scene has one; false otherwise.
    bool Escape();
    // The script, the game, or a quit signal (SIGTERM, SIGINT, SIGHUP, SIGQUIT) asks to stop.
    bool quitRequested() const;
    void RequestQuit() { quit_ = true; }
    nlohmann::json Summary() const;
    // Every preference key with its value.
    nlohmann::json PrefsSummary() const;
    // The window client's frame figures, written into the summary as "window".
    void SetWindowFigures(nlohmann::json figures) { windowFigures_ = std::move(figures); }
    // The window client's last frame: what it showed where, written as "screen_rects".
    void SetScreenRects(nlohmann::json rects) { screenRects_ = std::move(rects); }
    // The player's statistics over every run, as stored.
    nlohmann::json StatisticsSummary() const;
    // The franchise's stars and count, and the achievements earned (each track's tiers).
    nlohmann::json EndgameSummary() const;
    std::vector<std::string> ObjectPaths() const;
    // Loads the game scene alone, without starting the run, and lists its object paths.
    std::vector<std::string> GameSceneObjectPaths();
    // Ends the scenes as quitting does, then flushes the store. Once only.
    void Shutdown();
    // Whether the run's progress is on disk, and why not: {saved, problem, failed_writes,
    // writes}. Final once Shutdown() has run.
    nlohmann::json SaveSummary() const;
    // The screen point of PATH's collider through the main camera; false when PATH is missing or
    // behind the camera.
    bool screenPointOf(const std::string& path, glm::vec2& out);

  private:
    void loadScene(eng::World& world, int index);
    void awaitClips();
    std::filesystem::path sceneFile(int index) const;
    void run(const ScriptCommand& c);

    Options options_;
    eng::DataFolderLock lock_;  // first taken, last given back
    std::vector<ScriptCommand> script_;
    std::size_t nextCommand_ = 0;
    std::unique_ptr<eng::PreferenceStore> prefs_;
    eng::Resources resources_;
    eng::AudioClipBank audioClips_;  // before the world, which plays them
    std::future<void> clipsMade_;    // after the bank it fills
    // The game scene's file, read and parsed beside start-up; the first load of it takes it.
    std::future<nlohmann::json> gameSceneRead_;
    // The stand-in SDKs, before the world, whose objects call them.
    std::unique_ptr<sdk::Sdks> sdks_;
    std::unique_ptr<sdk::Sdks::Scope> sdkScope_;
    eng::World world_;
    nlohmann::json windowFigures_;
    nlohmann::json screenRects_;
    bool quit_ = false;
    bool shutDown_ = false;
    bool releaseNext_ = false;
    int dragFramesLeft_ = 0;
    float dragStep_ = 0.0f;
    std::unique_ptr<Autoplay> bot_;
};
