#pragma once
// An in-world machine or line upgrade button.
#include "engine/core/Component.h"

class UpdateButton : public eng::Component {};
