#pragma once
// Scripted input: one command a line, `#` starts a comment, T is game seconds since launch.
//   T tap PATH | T tap-screen X Y | T drag DX FRAMES | T click PATH | T ads on|off|fail | T quit
// Commands are kept in file order; times must not go backwards.
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Script files are regular files of at most this size.
constexpr std::size_t kMaxScriptBytes = 4u << 20;

struct ScriptCommand {
    enum class Kind { Tap, TapScreen, Drag, Click, Ads, Quit };
    double time = 0.0;
    Kind kind = Kind::Quit;
    std::string path;  // tap, click; the mode for ads
    float x = 0.0f, y = 0.0f;
    int frames = 0;
    int line = 0;
};

struct ScriptParse {
    std::vector<ScriptCommand> commands;
    std::string error;  // "script line N: ..." when the script is malformed
};

ScriptParse ParseScript(std::string_view text);
