/*
 * Update counts up to maxTime, then stops the timer and activates the next booster's object. The
 * timer stays stopped until ResetTimer is called, so whatever ends a booster's turn has to call
 * it. NextPosition frees the booster's earlier pair of points and draws a free one from each side.
 * bookedPlaces records what is taken, and points are compared by id.
 */
#include "game/rewards/BoosterManager.h"

#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/rewards/ActionButtonController.h"
#include "game/rewards/FlyingActivator.h"
#include "game/rewards/RewardVideo.h"

void BoosterManager::Awake() {
    if (!Instance) Instance = this;
    // Booked points never outnumber the points there are.
    bookedPlaces.reserve(startingPoints.size() + endingPoint.size());
}

void BoosterManager::Update() {
    if (stopTimer) return;
    // The clamp holds the time at maxTime while the boosts rest, so the booster wakes in the first
    // frame after the rest.
    currentTime =
        std::clamp(currentTime + static_cast<float>(world().time().deltaTime), 0.0f, maxTime);
    // While the boosts rest after a watched video the next booster waits its turn: the rotation
    // goes on where it was once they may be offered again.
    if (currentTime < maxTime || BoostsResting()) return;
    // Set before the booster wakes, so that a ResetTimer called during its activation is not
    // overwritten.
    stopTimer = true;
    BoosterProperties& next = GetNextBooster();
    eng::Log::info("booster test");
    next.flyingActivator->gameObject().SetActive(true);
}

BoosterProperties& BoosterManager::GetNextBooster() {
    // Wrapped on use: with 3 boosters the counter reaches 3 after the last one and becomes 0 here.
    // With an empty list, at() throws.
    if (boosterCounter >= static_cast<int>(boosters.size())) boosterCounter = 0;
    BoosterProperties& b = boosters.at(static_cast<std::size_t>(boosterCounter));
    ++boosterCounter;
    return b;
}

void BoosterManager::ResetTimer() {
    eng::Log::info("reset timer");
    currentTime = 0.0f;
    stopTimer = false;
}

void BoosterManager::FunctionOntheBasisofType(ActionType type) {
    switch (type) {
        case ActionType::Reward2x:
            CashDouble->OnClick();
            break;
        case ActionType::IncreaseSpeed:
            SpeedBooster->OnClick();
            break;
        case ActionType::RewardCash:
            break;
    }
}

BoosterProperties* BoosterManager::NextPosition(const FlyingActivator& booster) {
    auto it = std::find_if(boosters.begin(), boosters.end(), [&](const BoosterProperties& b) {
        return b.flyingActivator.id() == booster.handle();
    });
    if (it == boosters.end()) {
        throw std::out_of_range("BoosterManager: the booster is not in the list of boosters");
    }
    // The old pair is released before the draw, so a single point per side is enough for one
    // booster to fly again and again.
    if (it->startingPoint || it->endingPoint) {
        RemoveBookPlaces(it->startingPoint);
        RemoveBookPlaces(it->endingPoint);
        // Cleared in case no pair is free below: a stale reference would make the next call
        // release a point that another booster has booked since.
        it->startingPoint = nullptr;
        it->endingPoint = nullptr;
    }
    eng::Ref<eng::GameObject> s, e;
    if (!GetAvailableBookPlaces(s, e)) return nullptr;
    it->startingPoint = s;
    it->endingPoint = e;
    // Points into boosters, so it is valid only until that vector is resized.
    return &*it;
}

bool BoosterManager::isBooked(const eng::Ref<eng::GameObject>& point) const {
    return std::any_of(bookedPlaces.begin(), bookedPlaces.end(),
                       [&](const auto& b) { return b.id() == point.id(); });
}

const eng::Ref<eng::GameObject>* BoosterManager::pick(
    const std::vector<eng::Ref<eng::GameObject>>& points) {
    // Counts the free points, then walks to the one drawn, which gives each the same chance
    // without a second list. With A, B, C and B booked, free is 2, and n = 1 passes A, skips B and
    // returns C.
    int free = 0;
    for (const auto& p : points) free += isBooked(p) ? 0 : 1;
    if (free == 0) return nullptr;
    std::uniform_int_distribution<int> index(0, free - 1);
    int n = index(world().random());
    for (const auto& p : points) {
        if (isBooked(p)) continue;
        if (n-- == 0) return &p;
    }
    return nullptr;
}

bool BoosterManager::GetAvailableBookPlaces(eng::Ref<eng::GameObject>& start,
                                            eng::Ref<eng::GameObject>& end) {
    // Both sides are picked before either is booked, so a failure leaves no half-booked pair
    // behind.
    const eng::Ref<eng::GameObject>* s = pick(startingPoints);
    const eng::Ref<eng::GameObject>* e = pick(endingPoint);
    if (!s || !e) return false;
    start = *s;
    end = *e;
    AddBookPlaces(start);
    AddBookPlaces(end);
    return true;
}

void BoosterManager::AddBookPlaces(const eng::Ref<eng::GameObject>& point) {
    bookedPlaces.push_back(point);
}

void BoosterManager::RemoveBookPlaces(const eng::Ref<eng::GameObject>& point) {
    auto it = std::find_if(bookedPlaces.begin(), bookedPlaces.end(),
                           [&](const auto& b) { return b.id() == point.id(); });
    if (it != bookedPlaces.end()) bookedPlaces.erase(it);
}
