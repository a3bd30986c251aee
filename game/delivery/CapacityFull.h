#pragma once
// The notice shown when a pizza reaches a full hub (RisingNotice says how it shows).
#include "game/presentation/RisingNotice.h"

class CapacityFull : public RisingNotice {};
