#pragma once
// A bot player for headless runs. It chooses from what a player sees (the buttons on screen,
// their prices, the balance, the video looks) and acts only through input, as script commands
// that the session feeds like any other: a tap at an in-world button's screen point, a click on
// a screen button, a camera drag when a button is off screen.
// - One input at a time, at least three frames apart, so a press and its release never share a
//   frame with the next press.
// - The same game state gives the same choice; a seed only moves the tapper's empty spot, so a
//   run repeats exactly for a seed.
// - While a video plays the bot waits, as a player watching it would.
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/session/Script.h"
#include "engine/core/GameObject.h"

class GameSession;
class CoinManager;

enum class AutoplayPolicy { Greedy, Payback, Idle, Tapper };

// "greedy", "payback", "idle" or "tapper"; false for anything else.
bool ParseAutoplayPolicy(std::string_view text, AutoplayPolicy& out);
const char* AutoplayPolicyName(AutoplayPolicy policy);

// One thing the bot bought or got for a video, once its effect showed.
struct AutoplayPurchase {
    double time = 0.0;
    std::string what;    // the button's object path
    std::string kind;    // "unlock", "line", "upgrade", "speed", "delivery"
    double price = 0.0;  // paid; 0 when a video granted it
    double value = 0.0;  // the price it was offered at
    bool video = false;
};

// A franchise the bot opened, once the new factory came up.
struct AutoplayFranchise {
    double time = 0.0;  // when it confirmed
    int starsGained = 0;
    int stars = 0;  // held after it
};

class Autoplay {
  public:
    Autoplay(AutoplayPolicy policy, std::uint32_t seed);

    // Called before each frame while the pointer is free (nothing held, no drag running).
    std::optional<ScriptCommand> Next(GameSession& session);
    // Called for every purchase as soon as the bot sees it took effect.
    std::function<void(const AutoplayPurchase&)> onPurchase;
    std::function<void(const AutoplayFranchise&)> onFranchise;

    // A franchise is opened once on offer when its stars would multiply the pay factor held by
    // at least this much, or when nothing has been affordable for this long. A run's time to its
    // last line goes as one over the square root of the factor (a pizza's worth grows with its
    // trips, so income grows with time as well as with pay): a mere doubling gives back only
    // 30% of a run; 2.8 makes each run at most 60% of the one before.
    static constexpr float kFranchiseGain = 2.8f;
    static constexpr double kFranchiseAfterStall = 1200.0;

    // Measured income per second over the last half minute, as a player would read the
    // balance: what came in, whatever was spent.
    double measuredIncome() const { return income_; }

  private:
    enum class Kind { Unlock, Line, Upgrade, Speed, Delivery };
    struct Offer {
        Kind kind = Kind::Unlock;
        int line = 1;  // 1..4; 0 for delivery
        std::string path;
        eng::Ref<eng::GameObject> object;
        eng::Ref<eng::Component> button;
        // This moment's look.
        bool visible = false;
        bool video = false;  // too dear, but a video grants it
        double price = 0.0;
        long long mark = 0;    // what a purchase changes (counter, or visibility)
        double retryAt = 0.0;  // after an input that did not take
    };
    struct Pending {
        int offer = -1;
        double since = 0.0;
        double price = 0.0;
        bool video = false;
        long long mark = 0;
    };

    // A screen button of the rewards: the restart reward's choices, action buttons, boosters.
    struct Reward {
        std::string path;
        eng::Ref<eng::Component> button;
        bool video = true;     // pays after a rewarded video
        bool claim = false;    // the restart reward without a video
        bool double_ = false;  // the restart reward doubled by a video
        double retryAt = 0.0;
    };

    void collect(eng::World& world);
    int chooseReward(bool adsOn, bool visit, double now) const;
    void look(Offer& o, double balance) const;
    int choose(double balance, double now, bool adsOn);
    int chooseGreedy(double balance, bool adsOn) const;
    int choosePayback(double balance) const;
    int chooseVideo() const;
    int cheapestUnlock(double balance) const;
    double gainOf(const Offer& o) const;
    void confirm(double now);
    void measure(const CoinManager& ledger, double now);
    std::optional<ScriptCommand> act(GameSession& session, int offer);
    std::optional<ScriptCommand> emptyTap(GameSession& session);
    bool anythingAffordable(double balance, bool adsOn) const;
    bool franchiseWanted(double now) const;
    std::optional<ScriptCommand> franchiseStep(double now);
    void newFactory(double now);
    ScriptCommand command(ScriptCommand::Kind kind, std::string path = {}) const;

    AutoplayPolicy policy_;
    std::mt19937 rng_;
    std::vector<Offer> offers_;
    std::vector<Reward> rewards_;
    double watchingUntil_ = 0.0;  // a reward's video
    eng::Ref<eng::Component> ledgerSeen_;
    std::optional<Pending> pending_;
    std::int64_t lastActionFrame_ = -100;
    double nextDecision_ = 0.0;
    double nextTap_ = 0.0;
    double nextVisit_ = 0.0;
    // Income measured from the credits, in 30 one-second buckets.
    double credited_ = 0.0;
    double bucketStart_ = 0.0;
    std::vector<double> buckets_;
    std::size_t bucket_ = 0;
    double income_ = 0.0;
    // Camera drags that did not move the target: without a rig to drag, off-screen targets wait.
    int fruitlessDrags_ = 0;
    double lastFruitlessDrag_ = 0.0;
    std::string dragTarget_;
    float dragFrom_ = 0.0f;
    // The pause menu's way to a franchise: its button, the entry, the panel and its confirm.
    std::string pauseButton_, franchiseEntry_, franchiseConfirm_;
    eng::Ref<eng::GameObject> pauseMenu_, franchisePanel_;
    double franchiseFrom_ = -1.0;  // a franchise's clicks began; -1: none under way
    double franchiseRetryAt_ = 0.0;
    double lastAffordable_ = 0.0;
    int franchisesSeen_ = -1;
    int starsSeen_ = 0;
    double confirmedAt_ = 0.0;
    std::string menuButton_;  // the delivery menu's toggle
    eng::Ref<eng::GameObject> menu_;
    double balance_ = 0.0;
    double revenue_ = 0.0;  // the revenue label's figure
    double refusedShare_ = 0.0;
    std::int64_t arrivedSeen_ = 0, refusedSeen_ = 0;
    int activeLines_ = 1;
    int unlockedOn_[5] = {1, 1, 1, 1, 1};  // stages bought per line, from one
    std::size_t bucketsFilled_ = 0;
    bool emptySpotFound_ = false;
    float emptyX_ = 0.0f, emptyY_ = 0.0f;
};
