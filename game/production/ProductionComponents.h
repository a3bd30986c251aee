#pragma once
// Registers the production components with the component registry.
namespace eng {
class ComponentRegistry;
}

void RegisterProductionComponents(eng::ComponentRegistry& r);
