#pragma once
// Wakes the flying boosters one at a time, in the order of `boosters`, maxTime seconds after the
// last one ended, and hands out free screen points for their flights.
// - A flight books one starting and one ending point; they stay booked until the same booster
//   plans its next flight, so two boosters never share a point.
// - When no pair of points is free, NextPosition books nothing and says so: the booster ends its
//   turn instead of flying (the scene is meant to hold a point of each side per booster).
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "game/rewards/ActionType.h"

class ActionButtonController;
class FlyingActivator;

struct BoosterProperties {
    eng::Ref<FlyingActivator> flyingActivator;
    eng::Ref<eng::GameObject> startingPoint;
    eng::Ref<eng::GameObject> endingPoint;
};

template <>
struct eng::RecordFields<BoosterProperties> {
    static constexpr std::tuple fields{
        eng::RecordField{"flyingActivator", &BoosterProperties::flyingActivator},
        eng::RecordField{"startingPoint", &BoosterProperties::startingPoint},
        eng::RecordField{"endingPoint", &BoosterProperties::endingPoint}};
};

class BoosterManager : public eng::Component {
  public:
    static inline eng::Ref<BoosterManager> Instance;

    std::vector<BoosterProperties> boosters;
    std::vector<eng::Ref<eng::GameObject>> startingPoints;
    std::vector<eng::Ref<eng::GameObject>> endingPoint;
    std::vector<eng::Ref<eng::GameObject>> bookedPlaces;
    float currentTime = 0.0f;
    float maxTime = 30.0f;
    eng::Ref<ActionButtonController> SpeedBooster;
    eng::Ref<ActionButtonController> CashDouble;
    bool stopTimer = false;
    eng::Ref<FlyingActivator> previousBooster;
    int boosterCounter = 0;

    void Awake() override;
    void Update() override;

    // The entry of `booster` with its next two points booked; null when none are free.
    BoosterProperties* NextPosition(const FlyingActivator& booster);
    void ResetTimer();
    void FunctionOntheBasisofType(ActionType type);

  private:
    void AddBookPlaces(const eng::Ref<eng::GameObject>& point);
    void RemoveBookPlaces(const eng::Ref<eng::GameObject>& point);
    void RemoveAllBookPlaces() { bookedPlaces.clear(); }
    // False when either side has no free point.
    bool GetAvailableBookPlaces(eng::Ref<eng::GameObject>& start, eng::Ref<eng::GameObject>& end);
    BoosterProperties& GetNextBooster();
    bool isBooked(const eng::Ref<eng::GameObject>& point) const;
    const eng::Ref<eng::GameObject>* pick(const std::vector<eng::Ref<eng::GameObject>>& points);
};
