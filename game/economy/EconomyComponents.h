#pragma once
// Registers the economy components with the component registry.
namespace eng {
class ComponentRegistry;
}

void RegisterEconomyComponents(eng::ComponentRegistry& r);
