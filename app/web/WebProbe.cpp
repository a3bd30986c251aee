/*
 * Takes a snapshot of the running game from its session, window and coin ledger and returns it as
 * JSON text. A missing ledger reads as zero coins, while a missing main camera or target object
 * leaves its key out.
 */
#include "app/web/WebProbe.h"

#include <SDL.h>

#include <nlohmann/json.hpp>

#include "app/session/GameSession.h"
#include "engine/graphics/Camera.h"
#include "engine/render/Window.h"
#include "game/economy/CoinManager.h"
#include "game/economy/UnlockButton.h"

namespace web {

std::string Probe(GameSession& session, const eng::Window& window, long drawnFrames, bool storage,
                  const std::string& path) {
    nlohmann::json p;
    eng::World& world = session.world();
    p["scene"] = world.activeScene();
    p["frames"] = drawnFrames;
    p["game_seconds"] = world.time().unscaledTime;
    p["storage"] = storage;
    const CoinManager* ledger = CoinManager::instance.tryGet();
    p["coins"] = ledger ? ledger->balance() : 0.0;
    if (const eng::Camera* cam = eng::Camera::main(world)) {
        const glm::vec3 c = cam->transform().position();
        p["camera"] = {c.x, c.y, c.z};
    }
    eng::GameObject* go = path.empty() ? nullptr : world.Find(path);
    if (go) {
        nlohmann::json t;
        t["active"] = go->activeInHierarchy();
        if (const auto* unlock = go->GetComponent<UnlockButton>()) t["price"] = unlock->Price;
        glm::vec2 px{0.0f};
        const bool front = session.screenPointOf(path, px);
        // Drawable pixels, origin bottom left, to the page's CSS pixels, origin top left.
        int w = 1, h = 1;
        SDL_GetWindowSize(window.sdlWindow(), &w, &h);
        // At least one, so a canvas without size causes no division by zero.
        const float dw = static_cast<float>(std::max(1, window.widthPx()));
        const float dh = static_cast<float>(std::max(1, window.heightPx()));
        // Scales by window over drawable size and flips y: with 800x600 drawable pixels in a
        // 400x300 window, the point (200, 450) becomes (100, 75).
        const float x = px.x * w / dw, y = (dh - px.y) * h / dh;
        t["css"] = {x, y};
        // Zero counts as inside, w and h as just outside.
        t["visible"] = front && x >= 0 && y >= 0 && x < w && y < h;
        p["target"] = t;
    }
    return p.dump();
}

}  // namespace web
