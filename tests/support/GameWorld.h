#pragma once
// A world for game tests: a preference store in a fresh temp folder, every game component
// registered, and scenes loaded from JSON text.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClipBank.h"
#include "engine/core/World.h"
#include "engine/prefs/PreferenceStore.h"

namespace testsupport {

class GameWorld {
  public:
    GameWorld();
    ~GameWorld();
    eng::World& world() { return *world_; }
    eng::PreferenceStore& prefs() { return *prefs_; }
    void load(std::string_view json);
    eng::GameObject& object(std::string_view path);
    template <class T>
    T& component(std::string_view path) {
        T* c = object(path).GetComponent<T>();
        if (!c) throw std::runtime_error("no such component at " + std::string(path));
        return *c;
    }
    // Runs whole frames of one fixed step each (0.02 s).
    void steps(int n);

  private:
    std::filesystem::path dir_;
    std::unique_ptr<eng::PreferenceStore> prefs_;
    std::unique_ptr<eng::World> world_;
};

// The default game scene's text, as the game reads it.
std::string GameSceneText();

}  // namespace testsupport
