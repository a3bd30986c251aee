#include "game/economy/MoneyDisplay.h"

void MoneyDisplay::MoveTowardsPosition(glm::vec3, glm::vec3, float, float) {}
