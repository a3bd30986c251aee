/*
 * Declares the one call that adds the reward components to a registry.
 */
#pragma once
namespace eng {
class ComponentRegistry;
}
void RegisterRewardsComponents(eng::ComponentRegistry& r);
