#pragma once
// The revenue computation's singleton and the three factory-wide multipliers (each 1 or 2)
// that lines, stations and the revenue read.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class CoinGenerationSpeed : public eng::Component {
  public:
    static inline eng::Ref<CoinGenerationSpeed> Instance;

    std::vector<eng::Ref<eng::GameObject>> machines;
    float value = 0.0f;
    float touchSpeed = 1.0f;
    float doubleReward = 1.0f;
    float doubleSpeed = 1.0f;

    void Awake() override { Instance = this; }

    void AddMachines(eng::GameObject& obj) { machines.emplace_back(&obj); }
};
