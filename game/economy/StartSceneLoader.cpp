/*
 * Hands the scene index set on the component to the world when it starts.
 */
#include "game/economy/StartSceneLoader.h"

#include "engine/core/World.h"

void StartSceneLoader::Start() {
    world().LoadScene(gameSceneIndex);
}
