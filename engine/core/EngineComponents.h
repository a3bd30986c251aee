#pragma once
// Registers the platform layer's own components (colliders, renderers, camera, labels, buttons,
// audio sources) with the component registry. Safe to call more than once.
namespace eng {
void RegisterEngineComponents();
}
