#pragma once
// Registers the presentation components with the component registry.
namespace eng {
class ComponentRegistry;
}

void RegisterPresentationComponents(eng::ComponentRegistry& r);
