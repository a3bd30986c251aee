/*
 * Declares the call that adds the service components to a registry.
 */
#pragma once
namespace eng {
class ComponentRegistry;
}

void RegisterServicesComponents(eng::ComponentRegistry& r);
