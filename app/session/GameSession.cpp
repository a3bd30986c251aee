/*
 * Owns one run of the game: data folder, preference store, world, sounds and ad services, plus the
 * scripted or automatic player. The constructor prepares the folder and starts two background
 * jobs, the sound clips and the game scene's JSON, which loadScene collects when it needs them.
 * Start loads the first scene, then the caller alternates BeforeFrame with the world's frame.
 * Script commands and the bot's choices both go through run, which acts on the world's pointer or
 * presses buttons directly. Summary has to be read before Shutdown closes the world, SaveSummary
 * after it.
 */
#include "app/session/GameSession.h"

#include <cmath>
#include <stdexcept>

#include "app/session/InstallPaths.h"
#include "engine/core/Background.h"
#include "engine/core/QuitSignals.h"
#include "engine/core/SceneFile.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/StoreBackups.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "game/GameComponents.h"
#include "game/delivery/Delivered.h"
#include "game/economy/Achievements.h"
#include "game/economy/CoinManager.h"
#include "game/economy/Franchise.h"
#include "game/economy/PlayStatistics.h"
#include "game/economy/UnlockButton.h"
#include "game/economy/UpdateAssemblyButton.h"
#include "game/economy/UpdateButton.h"
#include "game/presentation/GameSounds.h"
#include "game/presentation/LogsSetting.h"
#include "game/presentation/PauseMenu.h"
#include "game/production/PizzaAssemblyLine.h"
#include "game/production/StationStats.h"

namespace {

std::filesystem::path assetsDir(const Options& o) {
    return o.assets.empty() ? DefaultAssetsDir() : o.assets;
}

// Made when absent; a clear message for what cannot hold the game's files.
void prepareDataFolder(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status looks at the link itself and status at its target, so only a link that leads
    // nowhere is refused here. A link to an existing folder passes.
    const fs::file_status link = fs::symlink_status(dir, ec);
    if (fs::is_symlink(link) && !fs::exists(fs::status(dir, ec))) {
        throw std::runtime_error("the data folder " + dir.string() + " is a link to " +
                                 fs::read_symlink(dir, ec).string() + ", which does not exist");
    }
    // A folder that already exists is no error, so this serves first and later runs alike.
    fs::create_directories(dir, ec);
    if (ec) {
        throw std::runtime_error("cannot create the data folder " + dir.string() + ": " +
                                 ec.message());
    }
    if (!fs::is_directory(dir, ec)) {
        throw std::runtime_error("the data folder " + dir.string() + " is not a folder");
    }
}

// Throws when a file stays: the run would otherwise play the progress it was told to delete.
void removePrefsFiles(const std::filesystem::path& dir) {
    // SQLite keeps its write-ahead log and shared memory in files beside the database. They go
    // too, so that no part of the old store outlives the reset.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path file = dir / (std::string("prefs.sqlite3") + suffix);
        std::error_code ec;
        // A file that is not there leaves ec clear, so resetting a folder without a store
        // succeeds.
        std::filesystem::remove(file, ec);
        if (ec) {
            throw std::runtime_error("--reset: cannot delete " + file.string() + ": " +
                                     ec.message());
        }
    }
}

}  // namespace

// The order of the steps matters: lock the folder, open the log, back up the store, delete it if
// asked, and only then open it. Any failure up to there throws, and since the object was never
// completed its destructor does not run.
GameSession::GameSession(const Options& options, std::vector<ScriptCommand> script)
    : options_(options), script_(std::move(script)), resources_(assetsDir(options)) {
    // Before the folder is touched: a signal from here on ends the run with its save.
    eng::QuitSignals::Install();
    prepareDataFolder(options_.dataDir);
    // Before anything reads or writes the folder: a second game there would undo this one.
    std::string lockNote;
    if (!lock_.Acquire(options_.dataDir, lockNote)) throw std::runtime_error(lockNote);
    // Opened only once the lock is held, so a run that is turned away does not touch the log of
    // the one that holds the folder.
    eng::Log::openFile(options_.dataDir / "log.txt");
    eng::Log::info("Data folder {} ({})", options_.dataDir.string(), options_.dataDirOrigin);
    // Acquire may leave a note even when it succeeds; it is kept until the log file is open.
    if (!lockNote.empty()) eng::Log::warn("{}", lockNote);
    eng::Log::info("Assets from {}", resources_.assetsDir().string());
    // Before anything writes the store, and before --reset, so a reset can be undone too.
    eng::StoreBackups(options_.dataDir / "prefs.sqlite3", options_.dataDir / "backups").Run();
    if (options_.reset) {
        // The files must go before the PreferenceStore below opens the database at the same path.
        removePrefsFiles(options_.dataDir);
        eng::Log::info("Saved progress deleted (--reset)");
    }
    prefs_ = std::make_unique<eng::PreferenceStore>(options_.dataDir / "prefs.sqlite3");
    RegisterGameComponents();
    world_.seed(options_.seed);
    // Rounded to whole seconds, halves away from zero: 1.5 becomes 2 and -1.5 becomes -2.
    world_.wallClock().setShift(std::chrono::seconds(std::llround(options_.clockShift)));
    if (options_.clockShift != 0.0) {
        eng::Log::info("Testing aid: the clock of day is shifted by {} s", options_.clockShift);
    }
    world_.setPrefs(prefs_.get());
    world_.setResources(&resources_);
    // Silent unless the window client opens a device; sources keep time with these clips. The
    // synthesis overlaps opening the window; the world sees the bank once it is whole.
    clipsMade_ = std::async(eng::kBackground, [this] { AddGameSounds(audioClips_); });
    sdk::SdkSettings sdkSettings;
    sdkSettings.dataDir = options_.dataDir;
    std::string sdkProblem;
    // Unreadable ad settings do not end the run; they cost a warning.
    if (!sdk::LoadSdkSettings(resources_.assetsDir() / "config" / "ads.json", sdkSettings,
                              sdkProblem)) {
        eng::Log::warn("Ad settings: {}; the defaults are used", sdkProblem);
    }
    sdks_ = std::make_unique<sdk::Sdks>(std::move(sdkSettings));
    sdkScope_ = std::make_unique<sdk::Sdks::Scope>(*sdks_);
    world_.setSceneLoader([this](eng::World& w, int index) { loadScene(w, index); });
    // Reads the game scene ahead while the start scene is up. An exception thrown by the read is
    // kept in the future and comes out in loadScene, at get().
    gameSceneRead_ = std::async(eng::kBackground, eng::ReadSceneFile, sceneFile(1));
}

GameSession::~GameSession() {
    // Covers the runs that leave by an exception; after an explicit Shutdown it does nothing.
    Shutdown();
}

void GameSession::Shutdown() {
    if (shutDown_) return;
    // Set before the work, so a second call, such as the destructor's, returns at once.
    shutDown_ = true;
    if (const int s = eng::QuitSignals::Received()) {
        eng::Log::info("{} received: the run ends here, with its save", eng::QuitSignals::Name(s));
    }
    // What components store when their scene ends goes into this flush.
    world_.Close();
    if (prefs_) prefs_->FinalFlush();
}

// Three sources can end a run: the script's Quit command, the world itself and a signal from the
// system. The run loop has to ask, as nothing here stops a frame that is under way.
bool GameSession::quitRequested() const {
    return quit_ || world_.quitRequested() || eng::QuitSignals::Received() != 0;
}

// "saved" means that no change is still waiting to be written, so it tells the outcome of the run
// only after Shutdown has done the final flush.
nlohmann::json GameSession::SaveSummary() const {
    return {{"saved", !prefs_->hasUnsavedChanges()},
            {"problem", prefs_->saveProblem()},
            {"failed_writes", prefs_->failedWrites()},
            {"writes", prefs_->writeCount()}};
}

// Index 0 is the start scene and 1 the game scene, which options_.scene can replace. Any other
// index throws.
std::filesystem::path GameSession::sceneFile(int index) const {
    if (index == 0) return resources_.assetsDir() / "scenes" / "start.json";
    if (index == 1) {
        return options_.scene.empty() ? resources_.assetsDir() / "scenes" / "game.json"
                                      : options_.scene;
    }
    throw std::runtime_error("there is no scene with build index " + std::to_string(index));
}

void GameSession::loadScene(eng::World& w, int index) {
    // Stations time their work by the clips' lengths.
    if (index != 0) awaitClips();
    const std::filesystem::path file = sceneFile(index);
    // get() waits if the read is still going and leaves the future invalid. The first load of the
    // game scene therefore uses the text read ahead, and later loads read the file again.
    if (index == 1 && gameSceneRead_.valid()) {
        eng::LoadSceneJson(w, gameSceneRead_.get(), file.filename().string());
    } else {
        eng::LoadSceneFile(w, file);
    }
    eng::Log::info("Scene {} loaded from {}", index, file.filename().string());
}

// get() empties the future, so the clips are handed to the world once and later calls return at
// once. A failure in the synthesis is rethrown here, before the world is given the bank.
void GameSession::awaitClips() {
    if (!clipsMade_.valid()) return;
    clipsMade_.get();
    world_.setAudioClips(&audioClips_);
}

void GameSession::Start() {
    world_.LoadSceneNow(0);
    LogsSetting::OnAfterSceneLoadRuntimeMethod(world_);
}

// The first pause menu on an active object takes the key. False tells the caller that no menu was
// there to handle it.
bool GameSession::Escape() {
    for (const auto& o : world_.objects()) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        if (auto* menu = o->GetComponent<PauseMenu>()) {
            menu->Escape();
            return true;
        }
    }
    return false;
}

// Goes straight to the game scene without Start, and runs no frame.
std::vector<std::string> GameSession::GameSceneObjectPaths() {
    awaitClips();
    world_.LoadSceneNow(1);
    return ObjectPaths();
}

// Inactive objects are listed too; only destroyed ones are left out. Sorting makes the result
// independent of the order in which the world holds its objects.
std::vector<std::string> GameSession::ObjectPaths() const {
    std::vector<std::string> paths;
    for (const auto& o : world_.objects()) {
        if (!o->destroyed()) paths.push_back(o->path());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Finds where on the screen an object can be tapped. False means no such object, no main camera or
// a point behind the camera; in the last case out has been written all the same and must not be
// used.
bool GameSession::screenPointOf(const std::string& path, glm::vec2& out) {
    eng::GameObject* go = world_.Find(path);
    if (!go) return false;
    const eng::Camera* cam = eng::Camera::main(world_);
    if (!cam) return false;
    glm::vec3 p = go->transform().position();
    // An object's origin may lie at its edge, so the middle of its collider is preferred: bounds
    // from (0, 0, 0) to (2, 4, 2) give (1, 2, 1). Without a collider the origin has to do.
    if (auto* c = go->GetComponentInChildren<eng::Collider>()) {
        const eng::Bounds b = c->worldBounds();
        p = 0.5f * (b.min + b.max);
    }
    const glm::vec3 s = cam->WorldToScreenPoint(p, world_.pointer().screenSize);
    out = glm::vec2(s.x, s.y);
    return s.z > 0.0f;
}

// Carries out one command. Taps and drags only set the pointer's state for the coming frame, and
// BeforeFrame finishes them later; Click, Ads and Quit are complete on return. A command that
// finds no target is logged with its script line and the run goes on.
void GameSession::run(const ScriptCommand& c) {
    eng::Pointer& ptr = world_.pointer();
    switch (c.kind) {
        case ScriptCommand::Kind::Tap: {
            glm::vec2 p;
            if (!screenPointOf(c.path, p)) {
                eng::Log::warn("script line {}: nothing to tap at '{}'", c.line, c.path);
                return;
            }
            ptr.position = ptr.pressPosition = p;
            ptr.pressed = ptr.held = true;
            // The press lasts for this frame; BeforeFrame lets go at the start of the next.
            releaseNext_ = true;
            break;
        }
        case ScriptCommand::Kind::TapScreen:
            // Script pixels count from the top left, as a screenshot shows them; the pointer
            // reads pixel centres from the bottom left.
            ptr.position = {c.x + 0.5f, ptr.screenSize.y - (c.y + 0.5f)};
            ptr.pressPosition = ptr.position;
            ptr.pressed = ptr.held = true;
            releaseNext_ = true;
            break;
        case ScriptCommand::Kind::Drag:
            // A drag starts wherever the pointer was left, so an earlier tap can choose its
            // starting point.
            ptr.pressPosition = ptr.position;
            ptr.pressed = ptr.held = true;
            dragFramesLeft_ = c.frames;
            // c.x is the whole horizontal distance: 120 pixels over 10 frames make 12 per frame.
            // c.frames has to be at least 1, since the step divides by it and the countdown to
            // zero is what brings the release.
            dragStep_ = c.x / static_cast<float>(c.frames);
            break;
        case ScriptCommand::Kind::Click: {
            eng::GameObject* go = world_.Find(c.path);
            auto* button = go ? go->GetComponent<eng::Button>() : nullptr;
            if (!button) {
                eng::Log::warn("script line {}: no button at '{}'", c.line, c.path);
            } else if (!button->Press()) {
                eng::Log::info("script line {}: '{}' is not clickable now", c.line, c.path);
            }
            break;
        }
        case ScriptCommand::Kind::Ads: {
            // The path field holds the mode word here; any word but "off" and "fail" switches ads
            // on.
            const sdk::AdsMode mode = c.path == "off"    ? sdk::AdsMode::Off
                                      : c.path == "fail" ? sdk::AdsMode::Fail
                                                         : sdk::AdsMode::On;
            sdks_->ads.SetMode(mode);
            eng::Log::info("script line {}: ads {}", c.line, sdk::AdsModeName(mode));
            break;
        }
        case ScriptCommand::Kind::Quit:
            quit_ = true;
            break;
    }
}

// Prepares the input of one frame and must run once before each world frame. Pending releases and
// drag steps come before new commands, so a press begun here lasts at least one frame. A two-frame
// drag started in frame 10 moves in frames 11 and 12 and is released in frame 13.
void GameSession::BeforeFrame() {
    eng::Pointer& ptr = world_.pointer();
    ptr.beginFrame();
    if (releaseNext_) {
        releaseNext_ = false;
        ptr.held = false;
        ptr.released = true;
    }
    if (dragFramesLeft_ > 0) {
        ptr.position.x += dragStep_;
        ptr.axisMouseX = dragStep_ * eng::Pointer::kMouseXPerPixel;
        // The last step still counts as held; the release waits for the next frame.
        if (--dragFramesLeft_ == 0) releaseNext_ = true;
    }
    // Seconds since launch: they run on while the player has paused the factory.
    const double now = world_.time().unscaledTime;
    // Every command that is due runs now, several in one frame if need be. The loop stops at the
    // first one not yet due, so the script must be in time order. The 1e-9 lets a command for
    // second 1 run when the summed clock reads 0.9999999999999999.
    while (nextCommand_ < script_.size() && script_[nextCommand_].time <= now + 1e-9) {
        run(script_[nextCommand_++]);
    }
    // The bot waits until no press, drag or release is pending, so it cannot disturb a gesture of
    // the script or its own. It gives at most one command per frame.
    if (bot_ && !ptr.pressed && !ptr.held && dragFramesLeft_ == 0 && !releaseNext_) {
        if (auto c = bot_->Next(*this)) run(*c);
    }
}

nlohmann::json GameSession::PrefsSummary() const {
    // Starts as an object, so an empty store yields {} and not null.
    nlohmann::json prefs = nlohmann::json::object();
    prefs_->ForEach([&](std::string_view key, const eng::PreferenceStore::Value& v) {
        switch (v.kind) {
            case eng::PrefKind::Int:
                prefs[std::string(key)] = v.intValue;
                break;
            case eng::PrefKind::Float:
                prefs[std::string(key)] = v.floatValue;
                break;
            case eng::PrefKind::String:
                prefs[std::string(key)] = v.text;
                break;
        }
    });
    return prefs;
}

nlohmann::json GameSession::StatisticsSummary() const {
    const PlayStatistics::Totals t = PlayStatistics::Read(*prefs_);
    // The totals are kept as floating-point numbers; the cast makes counts appear in the JSON as
    // 12 and not 12.0.
    auto count = [](double v) { return static_cast<std::int64_t>(v); };
    return {{"play_seconds", t.playSeconds},
            {"time_away_paid_seconds", t.timeAwayPaidSeconds},
            {"coins_earned", t.coinsEarned},
            {"coins_spent", t.coinsSpent},
            {"pizzas_made",
             {{"Round", count(t.pizzasMade[0])},
              {"Square", count(t.pizzasMade[1])},
              {"Heart", count(t.pizzasMade[2])},
              {"Star", count(t.pizzasMade[3])}}},
            {"boxes_delivered", count(t.boxesDelivered)},
            {"deliveries", count(t.deliveries)},
            {"videos_watched", count(t.videosWatched)},
            {"best_revenue_per_sec", t.bestRevenuePerSec}};
}

nlohmann::json GameSession::EndgameSummary() const {
    nlohmann::json achievements = nlohmann::json::object();
    int earned = 0;
    for (const Achievements::Track& track : Achievements::Tracks()) {
        const int n = Achievements::Earned(*prefs_, track);
        earned += n;
        achievements[track.id] = {{"earned", n}, {"tiers", track.tiers()}};
    }
    // Without a franchise the figures are neutral: no stars, and a pay factor of 1, which leaves
    // pay unchanged.
    const Franchise* f = Franchise::Instance.tryGet();
    return {{"franchise",
             {{"stars", f ? f->stars() : 0},
              {"count", f ? f->count() : 0},
              {"stars_offered", f ? f->StarsOffered() : 0},
              {"pay_factor", f ? f->PayFactor() : 1.0f},
              {"produced", f ? f->produced() : 0.0}}},
            {"achievements",
             {{"earned", earned}, {"total", Achievements::Total()}, {"tracks", achievements}}}};
}

// Collects the state of the run in one walk over the components. Each component is taken by the
// first branch that matches it. Labels, buttons and stations are keyed by object path, so of two
// entries with the same path the later one stays, while the pizza counts are summed over all
// assembly lines.
nlohmann::json GameSession::Summary() const {
    using nlohmann::json;
    json s;
    const eng::Time& t = world_.time();
    s["game_seconds"] = t.time;
    s["frames"] = t.frameCount;
    s["fixed_steps"] = t.fixedStepCount;
    // Either of these may be missing, for instance when the run ends in a scene without them;
    // their figures are then zero.
    const CoinManager* ledger = CoinManager::instance.tryGet();
    const Delivered* hub = Delivered::instance.tryGet();
    s["coins"] = ledger ? ledger->balance() : 0.0;
    s["revenue_per_sec"] = ledger ? ledger->revenuePerSec : 0.0f;
    s["prefs"] = PrefsSummary();
    json labels = json::object(), buttons = json::object(), stations = json::object();
    std::int64_t released = 0, recycled = 0;
    for (const auto& o : world_.objects()) {
        if (o->destroyed()) continue;
        for (const auto& c : o->components()) {
            if (auto* l = dynamic_cast<const eng::Label*>(c.get())) {
                labels[o->path()] = l->text;
            } else if (auto* b = dynamic_cast<const eng::Button*>(c.get())) {
                buttons[o->path()] = {{"active", o->activeInHierarchy()},
                                      {"interactable", b->interactable}};
            } else if (dynamic_cast<const UnlockButton*>(c.get())) {
                // In-world buttons answer taps through their collider.
                const auto* collider = o->GetComponent<eng::Collider>();
                buttons[o->path()] = {{"active", o->activeInHierarchy()},
                                      {"interactable", collider && collider->enabled()}};
            } else if (auto* u = dynamic_cast<const UpdateButton*>(c.get())) {
                buttons[o->path()] = {{"active", o->activeInHierarchy()},
                                      {"interactable", true},
                                      {"counter", u->counter}};
            } else if (auto* a = dynamic_cast<const UpdateAssemblyButton*>(c.get())) {
                buttons[o->path()] = {{"active", o->activeInHierarchy()},
                                      {"interactable", true},
                                      {"counter", a->counter}};
            } else if (auto* st = dynamic_cast<const StationStats*>(c.get())) {
                stations[o->path()] = st->worked();
            } else if (auto* line = dynamic_cast<const PizzaAssemblyLine*>(c.get())) {
                released += line->released();
                recycled += line->recycled();
            } else if (auto* stats = dynamic_cast<PlayStatistics*>(c.get())) {
                // Up to this moment, as the counters below are.
                stats->Refresh();
            }
        }
    }
    s["labels"] = labels;
    s["buttons"] = buttons;
    s["objects"] = world_.objectCount();
    s["counters"] = {{"pizzas_released", released},
                     {"pizzas_recycled", recycled},
                     {"boxes_landed", hub ? hub->boxesLanded() : 0},
                     {"deliveries", hub ? hub->deliveries() : 0},
                     {"pizzas_arrived", hub ? hub->pizzasArrived() : 0},
                     {"pizzas_refused", hub ? hub->pizzasRefused() : 0},
                     {"pizzas_dropped_at_hand_over", hub ? hub->pizzasDroppedAtHandOver() : 0},
                     {"coins_credited", ledger ? ledger->coinsCredited() : 0.0},
                     {"coins_spent", ledger ? ledger->coinsSpent() : 0.0},
                     {"errors_logged", eng::Log::errorCount()},
                     {"stations", stations}};
    // Both stay out of the summary while they are null, so a missing key means that nothing was
    // recorded.
    if (!windowFigures_.is_null()) s["window"] = windowFigures_;
    if (!screenRects_.is_null()) s["screen_rects"] = screenRects_;
    // Must follow the walk above, whose Refresh calls bring the play statistics up to date first.
    s["statistics"] = StatisticsSummary();
    const nlohmann::json endgame = EndgameSummary();
    s["franchise"] = endgame.at("franchise");
    s["achievements"] = endgame.at("achievements");
    return s;
}
