/*
 * Turns a timed input script into commands, one per line: a time, a command word and its
 * arguments. Each line is cut at '#', split at white space and checked, and empty lines are
 * skipped but still counted. The first bad line ends the parse with an error that quotes it. An
 * empty text gives no commands and no error.
 */
#include "app/Script.h"

#include <charconv>
#include <sstream>

namespace {

bool toDouble(const std::string& s, double& v) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v);
    // The whole word must be used up: "12px" parses as 12 but stops before the end, so it is
    // refused.
    return r.ec == std::errc() && r.ptr == end;
}

bool toInt(const std::string& s, int& v) {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, v);
    return r.ec == std::errc() && r.ptr == end;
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
        // Without a '#', find gives npos and substr keeps the whole line.
        const std::string line = raw.substr(0, raw.find('#'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            out.error = "script line " + std::to_string(lineNo) + ": " + why + ": " + raw;
            // Commands already parsed are dropped, so a failed script never comes back half
            // filled.
            out.commands.clear();
            return out;
        };
        ScriptCommand c;
        c.line = lineNo;
        if (!toDouble(w[0], c.time) || c.time < 0.0) return fail("the time must be seconds >= 0");
        // Equal times pass, and such commands keep the order of their lines.
        if (c.time < last) return fail("times must not go backwards");
        last = c.time;
        if (w.size() < 2) return fail("a command is missing");
        const std::string& cmd = w[1];
        // Cannot wrap below zero, because fewer than two words has already failed.
        const std::size_t args = w.size() - 2;
        if (cmd == "tap" || cmd == "click") {
            if (args != 1) return fail(cmd + " takes one object path");
            c.kind = cmd == "tap" ? ScriptCommand::Kind::Tap : ScriptCommand::Kind::Click;
            c.path = w[2];
        } else if (cmd == "tap-screen") {
            double x, y;
            if (args != 2 || !toDouble(w[2], x) || !toDouble(w[3], y))
                return fail("tap-screen takes X Y in pixels");
            c.kind = ScriptCommand::Kind::TapScreen;
            c.x = static_cast<float>(x);
            c.y = static_cast<float>(y);
        } else if (cmd == "drag") {
            double dx;
            if (args != 2 || !toDouble(w[2], dx) || !toInt(w[3], c.frames) || c.frames < 1)
                return fail("drag takes DX pixels and a number of frames >= 1");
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
