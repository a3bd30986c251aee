#pragma once
// Registers the platform layer's own components (colliders, renderers, camera, labels) with the
// component registry. Safe to call more than once.
namespace eng {
void RegisterEngineComponents();
}
