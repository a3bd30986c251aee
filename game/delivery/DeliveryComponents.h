#pragma once
// Registers the delivery components with the component registry.
namespace eng {
class ComponentRegistry;
}

void RegisterDeliveryComponents(eng::ComponentRegistry& r);
