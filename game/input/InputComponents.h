#pragma once
// Registers the player input and camera components with the component registry.
namespace eng {
class ComponentRegistry;
}

void RegisterInputComponents(eng::ComponentRegistry& r);
