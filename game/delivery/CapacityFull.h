#pragma once
// Placeholder until the notice lands.
#include "engine/core/Component.h"

class CapacityFull : public eng::Component {};
