#pragma once
// What the page and its browser test read of the running game, as one JSON object: "scene"
// (build index), "coins", "frames" (drawn), "game_seconds", "storage" (saving works),
// "camera" (the main camera's world position), and of
// the object at `path` (an in-world button): "target" with "active", "price" (an unlock
// button's), "css" (its screen point in the page's CSS pixels, origin top left) and "visible"
// (in front of the camera and inside the canvas). Without that object, no "target".
#include <string>

class GameSession;
namespace eng {
class Window;
}

namespace web {

std::string Probe(GameSession& session, const eng::Window& window, long drawnFrames, bool storage,
                  const std::string& path);

}  // namespace web
