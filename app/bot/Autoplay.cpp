/*
 * Plays the game one input at a time: Next runs before each frame and returns at most one script
 * command. When the scene's CoinManager changes, it rebuilds the lists of offers and rewards,
 * which later steps address by index. Each decision refreshes every offer, then weighs a
 * franchise, the restart reward, a purchase by policy and the other rewards, in that order. A
 * purchase becomes pending_ when its input is sent, and no other is chosen until confirm sees the
 * offer's mark change or the wait runs out. Income is measured alongside from the credited coins
 * and steers the payback policy.
 */
#include "app/bot/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/session/GameSession.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScreenHit.h"
#include "game/delivery/Delivered.h"
#include "game/delivery/MenuToggle.h"
#include "game/delivery/UpgradeDelivery.h"
#include "game/economy/CoinManager.h"
#include "game/economy/Franchise.h"
#include "game/economy/UnlockButton.h"
#include "game/economy/UpdateAssemblyButton.h"
#include "game/economy/UpdateButton.h"
#include "game/presentation/FranchisePanel.h"
#include "game/presentation/PauseMenu.h"
#include "sdk/Sdks.h"

namespace {

constexpr int kFramesBetweenInputs = 3;
constexpr double kDecisionEvery = 0.25;
constexpr double kIdleVisitEvery = 300.0;
constexpr double kTapEvery = 0.1;
constexpr double kPaidWait = 1.0;    // a paid purchase shows within frames
constexpr double kVideoWait = 20.0;  // loading, the video itself, the grant
constexpr double kRewardWait = 8.0;  // a reward video's start and its payout
constexpr double kAfterVideo = 1.0;  // a closed video's payout
constexpr double kRetryAfter = 30.0;
constexpr std::size_t kIncomeWindow = 30;

// The line of an object path ("Factory/Assembly3/..." is 3); 0 when it names none.
int lineOf(const std::string& path) {
    // The 8 is the length of "Assembly". Just one character after it is read, and anything but 1
    // to 4 gives 0, so the result can index the arrays of five kept per line.
    const auto at = path.find("Assembly");
    if (at == std::string::npos || at + 8 >= path.size()) return 0;
    const char c = path[at + 8];
    return c >= '1' && c <= '4' ? c - '0' : 0;
}

bool onScreen(glm::vec2 p, glm::vec2 size) {
    return p.x >= 0.0f && p.y >= 0.0f && p.x < size.x && p.y < size.y;
}

// Whether a press at `p` would go to the screen's controls instead of the world, as a player
// sees a button drawn over the badge.
bool underScreenUi(eng::World& world, glm::vec2 p) {
    // The hit test reads the world's own pointer, so the position is lent to it for the call and
    // put back afterwards. Without the restore, a mere question would leave the pointer moved.
    eng::Pointer& ptr = world.pointer();
    const glm::vec2 was = ptr.position;
    ptr.position = p;
    const bool over = eng::PointerOverScreenUi(world);
    ptr.position = was;
    return over;
}

}  // namespace

// Compares with AutoplayPolicyName, so the spelling lives in one place. A new policy must be added
// to this list as well as to the switch there. On false, `out` keeps its old value.
bool ParseAutoplayPolicy(std::string_view text, AutoplayPolicy& out) {
    for (AutoplayPolicy p : {AutoplayPolicy::Greedy, AutoplayPolicy::Payback, AutoplayPolicy::Idle,
                             AutoplayPolicy::Tapper}) {
        if (text == AutoplayPolicyName(p)) {
            out = p;
            return true;
        }
    }
    return false;
}

const char* AutoplayPolicyName(AutoplayPolicy policy) {
    switch (policy) {
        case AutoplayPolicy::Greedy:
            return "greedy";
        case AutoplayPolicy::Payback:
            return "payback";
        case AutoplayPolicy::Idle:
            return "idle";
        case AutoplayPolicy::Tapper:
            return "tapper";
    }
    return "?";
}

Autoplay::Autoplay(AutoplayPolicy policy, std::uint32_t seed)
    : policy_(policy), rng_(seed), buckets_(kIncomeWindow, 0.0) {}

ScriptCommand Autoplay::command(ScriptCommand::Kind kind, std::string path) const {
    ScriptCommand c;
    c.kind = kind;
    c.path = std::move(path);
    c.line = 0;  // the bot's own input: no script line
    return c;
}

// pending_ holds an index into offers_, so it has to go when the list is rebuilt. The lists keep
// references, paths and kinds; prices and visibility are filled in later by look.
void Autoplay::collect(eng::World& world) {
    offers_.clear();
    rewards_.clear();
    pending_.reset();
    for (const auto& o : world.objects()) {
        if (o->destroyed()) continue;
        for (const auto& c : o->components()) {
            Offer offer;
            if (dynamic_cast<UnlockButton*>(c.get())) {
                // Stages and whole lines are sold by the same component, and just the object path
                // tells them apart. The difference matters later: a stage raises unlockedOn_, and
                // gainOf rates the two differently.
                offer.kind =
                    o->path().find("LineUnlocks") != std::string::npos ? Kind::Line : Kind::Unlock;
            } else if (dynamic_cast<UpdateButton*>(c.get())) {
                offer.kind = Kind::Upgrade;
            } else if (dynamic_cast<UpdateAssemblyButton*>(c.get())) {
                offer.kind = Kind::Speed;
            } else if (auto* d = dynamic_cast<UpgradeDelivery*>(c.get())) {
                offer.kind = Kind::Delivery;
                eng::Button* buy = d->buyButton.tryGet();
                // The component that holds the delivery prices is not the button to press. The
                // offer keeps the component for look but takes the path of its buy button for the
                // click, and without such a button there is nothing to offer.
                if (!buy) continue;
                offer.path = buy->gameObject().path();
            } else if (dynamic_cast<eng::Button*>(c.get()) && o->path().rfind("Rewards/", 0) == 0) {
                Reward r;
                r.path = o->path();
                r.button = c.get();
                r.claim = r.path.find("RestartReward/Claim") != std::string::npos;
                r.double_ = r.path.find("RestartReward/Double") != std::string::npos;
                // Each reward other than the plain claim counts as paid by a video, so taking it
                // makes Next hold still for kRewardWait.
                r.video = !r.claim;
                rewards_.push_back(std::move(r));
                continue;
            } else if (auto* pm = dynamic_cast<PauseMenu*>(c.get())) {
                if (pm->openButton) pauseButton_ = pm->openButton->gameObject().path();
                if (pm->franchiseButton) franchiseEntry_ = pm->franchiseButton->gameObject().path();
                pauseMenu_ = pm->menu;
                franchisePanel_ = pm->franchisePanel;
                continue;
            } else if (auto* fp = dynamic_cast<FranchisePanel*>(c.get())) {
                if (fp->confirmButton) franchiseConfirm_ = fp->confirmButton->gameObject().path();
                continue;
            } else if (auto* m = dynamic_cast<MenuToggle*>(c.get())) {
                menuButton_ = o->path();
                menu_ = m->menu;
                continue;
            } else {
                continue;
            }
            // Just a delivery offer has a path by now; the others are pressed on the object that
            // carries the component.
            if (offer.path.empty()) offer.path = o->path();
            offer.line = lineOf(o->path());
            offer.object = o.get();
            offer.button = c.get();
            offers_.push_back(std::move(offer));
        }
    }
}

// Reads the live component into the offer: whether it can be bought, its price, whether a video
// would grant it, and the mark by which confirm recognises a purchase. The static casts rely on
// collect having set `kind` from the same component's dynamic type. If the object is gone, the
// offer turns invisible but keeps its old mark, so a pending purchase on it times out instead of
// being reported.
void Autoplay::look(Offer& o, double balance) const {
    eng::GameObject* go = o.object.tryGet();
    eng::Component* c = o.button.tryGet();
    o.visible = false;
    o.video = false;
    if (!go || !c) return;
    switch (o.kind) {
        case Kind::Unlock:
        case Kind::Line: {
            auto* b = static_cast<UnlockButton*>(c);
            const auto* collider = go->GetComponent<eng::Collider>();
            o.visible = go->activeInHierarchy() && collider && collider->enabled();
            o.price = b->Price;
            o.video =
                b->activeAdsButton && b->watchVideoIcon && b->watchVideoIcon->activeInHierarchy();
            // An unlock has no counter to watch, so its mark is visibility itself: it goes from 1
            // to 0 when the bought button disappears.
            o.mark = o.visible ? 1 : 0;
            break;
        }
        case Kind::Upgrade: {
            auto* b = static_cast<UpdateButton*>(c);
            const auto n = static_cast<int>(b->Price.size());
            // A "MAX" badge stays shown but sells nothing until the line speeds up.
            o.visible = go->activeInHierarchy() && b->counter < n && !b->atFastest();
            // Reading the price depends on `visible`, since a counter equal to the number of
            // prices would index past the end.
            o.price = o.visible ? b->Price[static_cast<std::size_t>(b->counter)] : 0.0;
            o.video = o.visible && o.price > balance && b->watchVideoIcon &&
                      b->watchVideoIcon->activeInHierarchy();
            // A purchase may step the counter or hide the button, and either must change the mark.
            // A counter of 3 gives 3 while shown, 4 after a step and 1003 when hidden.
            o.mark = b->counter + (go->activeInHierarchy() ? 0 : 1000);
            break;
        }
        case Kind::Speed: {
            auto* b = static_cast<UpdateAssemblyButton*>(c);
            const auto n = static_cast<int>(b->Price.size());
            o.visible = go->activeInHierarchy() && b->counter < n;
            o.price = o.visible ? b->Price[static_cast<std::size_t>(b->counter)] : 0.0;
            o.mark = b->counter + (go->activeInHierarchy() ? 0 : 1000);
            break;
        }
        case Kind::Delivery: {
            auto* d = static_cast<UpgradeDelivery*>(c);
            const auto n = static_cast<int>(d->prices.size());
            // Visibility here does not ask whether the delivery menu is open, because act opens it
            // before buying. The test on the counter also keeps the price index in range.
            o.visible = d->counter < UpgradeDelivery::kMaxLevel && d->counter + 1 < n;
            o.price = o.visible ? d->prices[static_cast<std::size_t>(d->counter)] : 0.0;
            o.mark = d->counter;
            break;
        }
    }
}

// Returns the index of the cheapest affordable offer, the earlier one on a tie, or -1. Offers on
// hold are skipped by comparing retryAt with nextDecision_, which Next has already moved to a
// quarter second from now. Videos are considered just when no offer can be paid for.
int Autoplay::chooseGreedy(double balance, bool adsOn) const {
    int best = -1;
    for (int i = 0; i < static_cast<int>(offers_.size()); ++i) {
        const Offer& o = offers_[static_cast<std::size_t>(i)];
        if (!o.visible || o.retryAt > nextDecision_ || o.price > balance) continue;
        if (best < 0 || o.price < offers_[static_cast<std::size_t>(best)].price) best = i;
    }
    if (best < 0 && adsOn) best = chooseVideo();
    return best;
}

// The restart reward first, whenever it is shown (it holds every press until answered): doubled
// for a video when videos come, else claimed. Action buttons and boosters for a video, on visits.
int Autoplay::chooseReward(bool adsOn, bool visit, double now) const {
    int pick = -1;
    for (int i = 0; i < static_cast<int>(rewards_.size()); ++i) {
        const Reward& r = rewards_[static_cast<std::size_t>(i)];
        const auto* b = static_cast<const eng::Button*>(r.button.tryGet());
        if (!b || !b->gameObject().activeInHierarchy() || !b->interactable) continue;
        if (r.retryAt > now) continue;
        if (r.double_ && adsOn) return i;
        if (r.claim && !adsOn) return i;
        // The restart choice that does not fit the ads mode is passed over here, so it is not
        // picked below as an ordinary video reward.
        if (r.claim || r.double_) continue;
        if (visit && adsOn && pick < 0) pick = i;
    }
    return pick;
}

// Gives the idle policy its purchase on a visit without a video. Upgrades, speed and delivery are
// left out even when they are cheaper.
int Autoplay::cheapestUnlock(double balance) const {
    int best = -1;
    for (int i = 0; i < static_cast<int>(offers_.size()); ++i) {
        const Offer& o = offers_[static_cast<std::size_t>(i)];
        if (!o.visible || o.retryAt > nextDecision_) continue;
        if (o.kind != Kind::Unlock && o.kind != Kind::Line) continue;
        if (o.price > balance) continue;
        if (best < 0 || o.price < offers_[static_cast<std::size_t>(best)].price) best = i;
    }
    return best;
}

// The balance is not checked here. An upgrade's video flag already means that its price is above
// the balance, but an unlock's flag just follows its icon, so callers decide when a video is
// preferable to paying.
int Autoplay::chooseVideo() const {
    int best = -1;
    for (int i = 0; i < static_cast<int>(offers_.size()); ++i) {
        const Offer& o = offers_[static_cast<std::size_t>(i)];
        if (!o.visible || !o.video || o.retryAt > nextDecision_) continue;
        if (best < 0 || o.price < offers_[static_cast<std::size_t>(best)].price) best = i;
    }
    return best;
}

// The income a purchase is expected to add. Rough on purpose: a player reads the revenue label,
// the belts and the full-hub notice, not the formulas.
double Autoplay::gainOf(const Offer& o) const {
    static constexpr double kLineFactor[] = {0.0, 2.0, 5.0, 7.0, 9.0};
    // The floor of 1 keeps the estimates above zero before income has been measured; otherwise
    // choosePayback would skip every candidate.
    const double income = std::max(income_, 1.0);
    const double perLine = income / std::max(1, activeLines_);
    switch (o.kind) {
        case Kind::Upgrade:
            return revenue_ > 0.0 ? income * kLineFactor[o.line] / revenue_ : perLine * 0.25;
        case Kind::Speed:
            return perLine * 0.5;
        case Kind::Unlock:
            // Every stage adds a point to each pizza of its line.
            return perLine / std::max(1, unlockedOn_[static_cast<std::size_t>(o.line)]);
        case Kind::Line:
            return perLine;
        case Kind::Delivery:
            // While the hub has refused no pizzas this is zero, and choosePayback ignores offers
            // without a gain, so it does not buy delivery to shorten the wait.
            return income * refusedShare_ * 0.5;
    }
    return 0.0;
}

// Saves for the cheapest unlock or line, and buys something else first just if that brings the
// target sooner. A result of -1 means keep saving, or that nothing is on offer.
int Autoplay::choosePayback(double balance) const {
    // The next unlock: the cheapest unlock or line on offer.
    int target = -1;
    for (int i = 0; i < static_cast<int>(offers_.size()); ++i) {
        const Offer& o = offers_[static_cast<std::size_t>(i)];
        if (!o.visible || o.retryAt > nextDecision_) continue;
        if (o.kind != Kind::Unlock && o.kind != Kind::Line) continue;
        if (target < 0 || o.price < offers_[static_cast<std::size_t>(target)].price) target = i;
    }
    // Ads are passed as off because choose turns to chooseVideo itself when this returns -1.
    if (target < 0) return chooseGreedy(balance, false);
    const Offer& t = offers_[static_cast<std::size_t>(target)];
    if (t.price <= balance) return target;
    const double income = std::max(income_, 1e-3);
    double bestTime = (t.price - balance) / income;
    int best = -1;
    for (int i = 0; i < static_cast<int>(offers_.size()); ++i) {
        const Offer& o = offers_[static_cast<std::size_t>(i)];
        if (i == target || !o.visible || o.retryAt > nextDecision_ || o.price > balance) continue;
        const double g = gainOf(o);
        if (g <= 0.0) continue;
        // Compares the wait for the target with and without the extra purchase. With a target of
        // 1000, a balance of 400 and an income of 10, saving takes 60 s. An offer that costs 100
        // and adds 5 gives 700 / 15, about 47 s, and is taken; one that adds 1 gives 700 / 11,
        // about 64 s, and is not.
        const double time = (t.price - balance + o.price) / (income + g);
        if (time < bestTime) {
            bestTime = time;
            best = i;
        }
    }
    return best;
}

int Autoplay::choose(double balance, double now, bool adsOn) {
    switch (policy_) {
        case AutoplayPolicy::Greedy:
        case AutoplayPolicy::Tapper:
            return chooseGreedy(balance, adsOn);
        case AutoplayPolicy::Payback: {
            const int i = choosePayback(balance);
            return i >= 0 || !adsOn ? i : chooseVideo();
        }
        case AutoplayPolicy::Idle: {
            // A player who looks in now and then and takes what a video gives. The factory only
            // starts with a first machine, which costs less than the starting coins and so is
            // never offered for a video: a visit without a video buys the cheapest unlock.
            // (Rewards for closed time, action buttons and boosters join here when they land.)
            if (now < nextVisit_) return -1;
            // The next visit is set before anything is chosen, so a visit that finds nothing to
            // take also waits the full 300 seconds.
            nextVisit_ = now + kIdleVisitEvery;
            const int v = adsOn ? chooseVideo() : -1;
            return v >= 0 ? v : cheapestUnlock(balance);
        }
    }
    return -1;
}

void Autoplay::measure(const CoinManager& ledger, double now) {
    // Called every frame, but closes a bucket just once a second has passed. Dividing by the real
    // elapsed time keeps a bucket that ran a little long from reading too high.
    if (now - bucketStart_ < 1.0) return;
    const double credited = ledger.coinsCredited();
    buckets_[bucket_] = (credited - credited_) / (now - bucketStart_);
    bucket_ = (bucket_ + 1) % buckets_.size();
    credited_ = credited;
    bucketStart_ = now;
    ++bucketsFilled_;
    // Averages over the buckets filled so far, so the zeros from the constructor do not pull down
    // the first half minute. bucket_ already points at the next slot to write, so the newest value
    // lies one behind it: with bucket_ at 0 of 30, the sum starts at slot 29.
    const std::size_t n = std::min(bucketsFilled_, buckets_.size());
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i)
        sum += buckets_[(bucket_ + buckets_.size() - 1 - i) % buckets_.size()];
    income_ = sum / static_cast<double>(n);
    revenue_ = ledger.revenuePerSec;
    if (const Delivered* hub = Delivered::instance.tryGet()) {
        const auto arrived = hub->pizzasArrived() - arrivedSeen_;
        const auto refused = hub->pizzasRefused() - refusedSeen_;
        // A slow average: the share of arriving pizzas the hub turned away lately.
        if (arrived > 0) {
            // Moves a tenth of the way toward the latest share: from 0, a second in which 5 of 10
            // pizzas were refused gives 0.05. When no pizzas arrived the average stays, which also
            // avoids dividing by zero.
            refusedShare_ +=
                0.1 * (static_cast<double>(refused) / static_cast<double>(arrived) - refusedShare_);
        }
        arrivedSeen_ = hub->pizzasArrived();
        refusedSeen_ = hub->pizzasRefused();
        activeLines_ = std::max(1, hub->PizzaAssemblyLinesCount);
    }
}

// Needs pending_ to be set. The offer is looked at again, and a changed mark is the sole proof
// that the input worked. The balance of 0 passed to look can affect just the video flag, not the
// mark.
void Autoplay::confirm(double now) {
    Offer& o = offers_[static_cast<std::size_t>(pending_->offer)];
    look(o, 0.0);
    if (o.mark != pending_->mark) {
        if (o.kind == Kind::Unlock && o.line >= 1 && o.line <= 4) {
            ++unlockedOn_[static_cast<std::size_t>(o.line)];
        }
        if (onPurchase) {
            // Indexed by the value of Kind, so the names must stay in the order of that enum.
            static constexpr const char* kNames[] = {"unlock", "line", "upgrade", "speed",
                                                     "delivery"};
            AutoplayPurchase p;
            p.time = now;
            p.what = o.path;
            p.kind = kNames[static_cast<int>(o.kind)];
            // A purchase granted by a video reports a price of 0, while `value` still carries the
            // price it was offered at.
            p.price = pending_->video ? 0.0 : pending_->price;
            p.value = pending_->price;
            p.video = pending_->video;
            onPurchase(p);
        }
        pending_.reset();
        return;
    }
    // A paid tap sent at 10 s is given up just after 11 s, and its offer is held back for 30 s.
    // For a video, Next keeps moving `since` forward while it plays, so the 20 s cover loading and
    // the grant but not the playing time.
    if (now - pending_->since > (pending_->video ? kVideoWait : kPaidWait)) {
        // The input did not take (something in front, no video after all): try others first.
        o.retryAt = now + kRetryAfter;
        pending_.reset();
    }
}

// Turns the chosen offer into the next input toward it, which may be just a step on the way.
// Opening the menu or dragging leaves pending_ empty, so a later decision chooses afresh and
// carries on from the new view. Nothing is returned when the offer is put on hold.
std::optional<ScriptCommand> Autoplay::act(GameSession& session, int index) {
    Offer& o = offers_[static_cast<std::size_t>(index)];
    const eng::GameObject* menu = menu_.tryGet();
    const bool menuOpen = menu && menu->activeInHierarchy();
    const double now = session.world().time().time;
    // True when the menu is in the wrong state either way: closed for a delivery purchase, or open
    // for one in the factory. The same toggle button serves both cases.
    if ((o.kind == Kind::Delivery) != menuOpen) {
        // Open the delivery menu to buy there, close it to reach the factory.
        if (menuButton_.empty()) {
            o.retryAt = now + kRetryAfter;
            return std::nullopt;
        }
        // Undoes the quarter-second pause set by Next, so the following step waits just for the
        // spacing between inputs.
        nextDecision_ = now;
        return command(ScriptCommand::Kind::Click, menuButton_);
    }
    if (o.kind != Kind::Delivery) {
        glm::vec2 p;
        const glm::vec2 size = session.world().pointer().screenSize;
        const bool front = session.screenPointOf(o.path, p);
        const bool covered = front && onScreen(p, size) && underScreenUi(session.world(), p);
        if (!front || !onScreen(p, size) || covered) {
            // Off screen, or under a screen control: drag the camera to bring it to the middle,
            // as a player swipes; give up on targets that drags do not move (no rig to swipe).
            const bool centred = std::abs(0.5f * size.x - p.x) < 0.1f * size.x;
            // Drags here are horizontal, so they cannot help a target above or below the screen. A
            // covered target within a tenth of the width from the middle is also given up, as
            // centring it further would hardly uncover it: on a screen 1000 wide, that is x
            // between 400 and 600.
            if (!front || p.y < 0.0f || p.y >= size.y || fruitlessDrags_ >= 2 ||
                (covered && centred)) {
                o.retryAt = now + kRetryAfter;
                return std::nullopt;
            }
            // The finger goes down where nothing of the screen's controls is, as a swipe would.
            eng::Pointer& ptr = session.world().pointer();
            ptr.position = {0.5f * size.x, 0.12f * size.y};
            if (underScreenUi(session.world(), ptr.position)) ptr.position.y = 0.5f * size.y;
            ScriptCommand drag = command(ScriptCommand::Kind::Drag);
            // The drag is the distance from the target to the middle, at most 80% of the width. On
            // a screen 1000 wide, a target at 1200 asks for -700, and one at 2000 asks for -1500
            // and gets -800, leaving the rest to another drag.
            drag.x = std::clamp(0.5f * size.x - p.x, -0.8f * size.x, 0.8f * size.x);
            drag.frames = 20;
            // Next compares the target's later position with these two values to learn whether the
            // view moved.
            dragTarget_ = o.path;
            dragFrom_ = p.x;
            eng::Log::info("autoplay: drags the view {:.0f} px toward {}", drag.x, o.path);
            nextDecision_ = now;
            return drag;
        }
    }
    Pending pending;
    pending.offer = index;
    pending.since = now;
    pending.price = o.price;
    // A button may show its video icon although the balance covers the price. That counts as paid,
    // so confirm uses the short wait and reports the real price.
    pending.video = o.video && o.price > balance_;
    pending.mark = o.mark;
    pending_ = pending;
    // The delivery button belongs to a screen menu and is clicked by path; the other offers are
    // buttons in the world and are tapped at their screen point.
    if (o.kind == Kind::Delivery) return command(ScriptCommand::Kind::Click, o.path);
    return command(ScriptCommand::Kind::Tap, o.path);
}

std::optional<ScriptCommand> Autoplay::emptyTap(GameSession& session) {
    const glm::vec2 size = session.world().pointer().screenSize;
    // The spot is picked on first use, when the screen size can be read, and then kept. The
    // generator is drawn from just for these two offsets, so one seed gives the same spot for the
    // same screen size.
    if (!emptySpotFound_) {
        // Somewhere on the floor: away from every button a tap could press, a little moved by
        // the seed.
        std::uniform_real_distribution<float> jitter(-6.0f, 6.0f);
        emptyX_ = 0.5f * size.x + jitter(rng_);
        emptyY_ = 0.12f * size.y + jitter(rng_);
        emptySpotFound_ = true;
    }
    ScriptCommand c = command(ScriptCommand::Kind::TapScreen);
    c.x = emptyX_;
    c.y = emptyY_;
    return c;
}

// Feeds the stall clock of franchiseWanted. Offers on hold after a failed input still count, so an
// unreachable button that is affordable does not look like a stall.
bool Autoplay::anythingAffordable(double balance, bool adsOn) const {
    for (const Offer& o : offers_) {
        if (!o.visible) continue;
        if (o.price <= balance || (adsOn && o.video)) return true;
    }
    return false;
}

bool Autoplay::franchiseWanted(double now) const {
    const Franchise* f = Franchise::Instance.tryGet();
    // Both paths come from collect. Without the entry or the confirm button the clicks could not
    // be completed, so no attempt begins.
    if (!f || !f->Offered() || franchiseEntry_.empty() || franchiseConfirm_.empty()) return false;
    if (now < franchiseRetryAt_) return false;
    // Compares the pay factor after the franchise with the present one. At a present factor of
    // 1.5, the new one must reach 4.2; below that, just 1200 s without anything affordable will
    // do.
    const float after = 1.0f + f->BonusShare(f->stars() + f->StarsOffered());
    return after >= kFranchiseGain * f->PayFactor() ||
           now - lastAffordable_ >= kFranchiseAfterStall;
}

// One click of the way: the Menu, its franchise entry, the panel's confirm.
std::optional<ScriptCommand> Autoplay::franchiseStep(double now) {
    // A start time of 0 or more marks an attempt under way, and Next then keeps coming back here
    // without asking franchiseWanted again. It ends with the new factory or after 10 s.
    if (franchiseFrom_ < 0.0) {
        franchiseFrom_ = now;
        eng::Log::info("autoplay: opens a franchise");
    }
    if (now - franchiseFrom_ > 10.0) {
        // Something stood in the way: play on and try again later.
        franchiseFrom_ = -1.0;
        franchiseRetryAt_ = now + kRetryAfter;
        return std::nullopt;
    }
    // The state on screen picks the click, tested from the last step back to the first, so each
    // call continues from wherever the previous click led. An open delivery menu is closed before
    // the pause button is pressed.
    const eng::GameObject* panel = franchisePanel_.tryGet();
    const eng::GameObject* menu = pauseMenu_.tryGet();
    if (panel && panel->activeInHierarchy()) {
        // Kept because the franchise is reported later, from newFactory, with the time of this
        // click. A repeated confirm overwrites it.
        confirmedAt_ = now;
        return command(ScriptCommand::Kind::Click, franchiseConfirm_);
    }
    if (menu && menu->activeInHierarchy())
        return command(ScriptCommand::Kind::Click, franchiseEntry_);
    if (const eng::GameObject* m = menu_.tryGet(); m && m->activeInHierarchy())
        return command(ScriptCommand::Kind::Click, menuButton_);
    return command(ScriptCommand::Kind::Click, pauseButton_);
}

// Resets what was learned about the old factory and reports a franchise if the count rose. Runs
// for each new ledger, the first included, where franchisesSeen_ is still -1 and so nothing is
// reported.
void Autoplay::newFactory(double now) {
    lastAffordable_ = now;
    franchiseFrom_ = -1.0;
    activeLines_ = 1;
    for (int& n : unlockedOn_) n = 1;
    const Franchise* f = Franchise::Instance.tryGet();
    if (!f) return;
    if (franchisesSeen_ >= 0 && f->count() > franchisesSeen_ && onFranchise) {
        AutoplayFranchise e;
        e.time = confirmedAt_;
        // starsSeen_ still holds the stars of the previous factory here, so the gain must be taken
        // before it is updated below.
        e.starsGained = f->stars() - starsSeen_;
        e.stars = f->stars();
        onFranchise(e);
    }
    franchisesSeen_ = f->count();
    starsSeen_ = f->stars();
}

// Runs each frame, though most of its work waits for a decision. Measuring comes before the early
// return for input spacing, so the income buckets keep their length while inputs are being spaced
// out. Returns nothing until a CoinManager exists.
std::optional<ScriptCommand> Autoplay::Next(GameSession& session) {
    eng::World& world = session.world();
    const double now = world.time().time;
    const std::int64_t frame = world.time().frameCount;
    CoinManager* ledger = CoinManager::instance.tryGet();
    if (!ledger) return std::nullopt;
    if (ledgerSeen_.tryGet() != ledger) {
        // A game scene (again): its buttons are new objects.
        ledgerSeen_ = ledger;
        collect(world);
        newFactory(now);
        // Starts the count at the ledger's present total, so coins credited before this scene was
        // noticed do not appear as a burst of income.
        credited_ = ledger->coinsCredited();
        bucketStart_ = now;
    }
    measure(*ledger, now);
    if (frame - lastActionFrame_ < kFramesBetweenInputs) return std::nullopt;
    if (!dragTarget_.empty()) {
        glm::vec2 p;
        const bool seen = session.screenPointOf(dragTarget_, p);
        // A drag counts as useful if the target is still in front and moved by more than one
        // pixel. Otherwise the count rises, and at two act stops dragging.
        fruitlessDrags_ = seen && std::abs(p.x - dragFrom_) > 1.0f ? 0 : fruitlessDrags_ + 1;
        if (fruitlessDrags_ > 0) lastFruitlessDrag_ = now;
        dragTarget_.clear();
    }
    // Drags that did nothing are tried again after a while: the view may have been held.
    if (fruitlessDrags_ > 0 && now - lastFruitlessDrag_ > kRetryAfter) fruitlessDrags_ = 0;
    // A video on screen holds the bot, however long it runs; its grant is awaited from its end.
    const bool showing = session.sdks().ads.IsShowingVideo();
    if (showing) {
        // Restarting the wait each frame keeps confirm from giving up during a long video.
        if (pending_) pending_->since = now;
        watchingUntil_ = std::max(watchingUntil_, now + kAfterVideo);
    }
    // Settled before `watching` is worked out, so a purchase confirmed in this frame no longer
    // holds back the next decision.
    if (pending_) confirm(now);
    const bool watching = showing || (pending_ && pending_->video) || now < watchingUntil_;
    std::optional<ScriptCommand> out;
    // The tapper's taps come first whenever one is due, even while a paid purchase is pending. Its
    // purchases are decided on the frames between taps.
    if (!watching && policy_ == AutoplayPolicy::Tapper && now >= nextTap_) {
        nextTap_ = now + kTapEvery;
        out = emptyTap(session);
    } else if (!pending_ && !watching && now >= nextDecision_) {
        // Must be set before choosing: the choosers compare retryAt with it, and act may pull it
        // back to `now` for a quick follow-up.
        nextDecision_ = now + kDecisionEvery;
        balance_ = ledger->balance();
        for (Offer& o : offers_) look(o, balance_);
        const bool adsOn = session.sdks().ads.mode() == sdk::AdsMode::On;
        if (anythingAffordable(balance_, adsOn)) lastAffordable_ = now;
        // A franchise comes before purchases and rewards, and an attempt once begun keeps them
        // waiting until it finishes or times out.
        if (franchiseFrom_ >= 0.0 || franchiseWanted(now)) {
            out = franchiseStep(now);
            if (out) lastActionFrame_ = frame;
            return out;
        }
        // Read before choose, which moves nextVisit_ on and would make an idle visit look as if it
        // were not due.
        const bool visit = policy_ != AutoplayPolicy::Idle || now >= nextVisit_;
        // The restart reward holds every press; videos for rewards when nothing else is to do.
        int r = chooseReward(adsOn, false, now);
        // The first chooseReward call passes no visit, so it can return just a restart choice.
        // Such a choice skips choose altogether, which leaves an idle visit unspent.
        const int i = r >= 0 ? -1 : choose(balance_, now, adsOn);
        if (r < 0 && i < 0) r = chooseReward(adsOn, visit, now);
        if (r >= 0) {
            Reward& reward = rewards_[static_cast<std::size_t>(r)];
            // Rewards have no pending record to confirm them, so the hold is set as soon as the
            // click is sent. It keeps the same button from being pressed again at the next
            // decision.
            reward.retryAt = now + kRetryAfter;
            if (reward.video) watchingUntil_ = now + kRewardWait;
            eng::Log::info("autoplay: takes {}", reward.path);
            out = command(ScriptCommand::Kind::Click, reward.path);
        } else if (i >= 0) {
            out = act(session, i);
        } else if (const eng::GameObject* menu = menu_.tryGet();
                   menu && menu->activeInHierarchy()) {
            // With nothing left to take, an open delivery menu is closed so that it does not stay
            // over the factory.
            out = command(ScriptCommand::Kind::Click, menuButton_);
        }
    }
    // Counts just frames that produced an input, so a decision that ends in nothing does not delay
    // the next one.
    if (out) lastActionFrame_ = frame;
    return out;
}
