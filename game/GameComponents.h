#pragma once
// Registers every game component (and the engine's) with the component registry, so scene
// files can name them. Safe to call more than once.
void RegisterGameComponents();
