/*
 * Parses a whole script into commands, or into one error and no commands. Each line is cut at its
 * comment, split at white space, and checked for its time, then its command word, then the
 * arguments of that command. The first bad line ends the parse, so a caller never gets half a
 * script.
 */
#include "app/session/Script.h"

#include <sstream>

#include "engine/core/InputCheck.h"

namespace {

// Script numbers follow the rule of every outside value: finite and within bounds. Times reach
// a year, pixels and frames far past any screen or drag.
constexpr double kMaxTime = 365.0 * 24 * 3600;
constexpr double kMaxPixels = 1e5;
constexpr int kMaxFrames = 100000;

bool toDouble(const std::string& s, double& v, double lo = -kMaxPixels, double hi = kMaxPixels) {
    return eng::ParseNumber(s, v) && eng::CheckNumber(v, lo, hi, false).empty();
}

// Accepts 0, so callers that need at least one must check that themselves, as drag does. The upper
// bound keeps the cast to int exact.
bool toInt(const std::string& s, int& v) {
    double d = 0.0;
    if (!eng::ParseNumber(s, d) || !eng::CheckNumber(d, 0, kMaxFrames, true).empty()) return false;
    v = static_cast<int>(d);
    return true;
}

}  // namespace

ScriptParse ParseScript(std::string_view text) {
    ScriptParse out;
    std::istringstream in{std::string(text)};
    std::string raw;
    int lineNo = 0;
    double last = 0.0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Without a # find gives npos and substr keeps the whole line. The cut applies anywhere,
        // so an object path containing # cannot be written in a script.
        const std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        // Commands already parsed are dropped, and the result is returned so that each check can
        // end the parse with "return fail(...)".
        auto fail = [&](const std::string& why) {
            // Quoted short: a line may be long or hold anything.
            const std::string quoted = raw.size() > 80 ? raw.substr(0, 80) + "..." : raw;
            out.error = "script line " + std::to_string(lineNo) + ": " + why + ": " + quoted;
            out.commands.clear();
            return out;
        };
        ScriptCommand c;
        c.line = lineNo;
        if (!toDouble(w[0], c.time, 0.0, kMaxTime)) {
            return fail("the time must be seconds in 0..31536000");
        }
        // Equal times are allowed and keep file order: 2 followed by 2 passes, 2 followed by 1.5
        // fails.
        if (c.time < last) return fail("times must not go backwards");
        last = c.time;
        if (w.size() < 2) return fail("a command is missing");
        const std::string& cmd = w[1];
        // Words after the time and the command. Each branch tests this count before it reads w[2]
        // or w[3], which would otherwise run past the end.
        const std::size_t args = w.size() - 2;
        if (cmd == "tap" || cmd == "click") {
            if (args != 1) return fail(cmd + " takes one object path");
            c.kind = cmd == "tap" ? ScriptCommand::Kind::Tap : ScriptCommand::Kind::Click;
            c.path = w[2];
        } else if (cmd == "tap-screen") {
            double x, y;
            if (args != 2 || !toDouble(w[2], x) || !toDouble(w[3], y))
                return fail("tap-screen takes X Y in pixels (at most 100000 either way)");
            c.kind = ScriptCommand::Kind::TapScreen;
            c.x = static_cast<float>(x);
            c.y = static_cast<float>(y);
        } else if (cmd == "drag") {
            double dx;
            if (args != 2 || !toDouble(w[2], dx) || !toInt(w[3], c.frames) || c.frames < 1)
                return fail("drag takes DX pixels and a number of frames in 1..100000");
            c.kind = ScriptCommand::Kind::Drag;
            c.x = static_cast<float>(dx);
        } else if (cmd == "ads") {
            if (args != 1 || (w[2] != "on" && w[2] != "off" && w[2] != "fail"))
                return fail("ads takes on, off or fail");
            c.kind = ScriptCommand::Kind::Ads;
            c.path = w[2];
        } else if (cmd == "quit") {
            if (args != 0) return fail("quit takes nothing");
            c.kind = ScriptCommand::Kind::Quit;
        } else {
            return fail("unknown command '" + cmd + "'");
        }
        out.commands.push_back(std::move(c));
    }
    return out;
}
