/*
 * Collects engine log lines in a fixed ring of strings. Awake sizes the ring before it registers
 * the observer, because Add indexes the ring at once; OnDestroy takes the observer off again.
 */
#include "game/presentation/LogConsole.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

void LogConsole::Awake() {
    world().DontDestroyOnLoad(gameObject());
    // At least one slot, so that a maxLines of 0 or less cannot make Add take a remainder by zero.
    ring_.assign(static_cast<std::size_t>(std::max(1, maxLines)), std::string());
    // By handle: the observer outlives nothing, but a copy must not write into this one.
    const eng::Ref<LogConsole> self(this);
    observer_ = eng::Log::addObserver([self](eng::LogLevel level, std::string_view line) {
        if (LogConsole* c = self.tryGet()) c->Add(level, line);
    });
}

void LogConsole::OnDestroy() {
    if (observer_) eng::Log::removeObserver(observer_);
    observer_ = 0;
}

void LogConsole::Add(eng::LogLevel level, std::string_view line) {
    // In a full ring this slot holds the oldest line: with 3 slots the fourth line replaces slot
    // 0, and next_ = 1 is then the oldest.
    std::string& slot = ring_[next_];
    slot.assign(level == eng::LogLevel::Error     ? "[error] "
                : level == eng::LogLevel::Warning ? "[warning] "
                                                  : "");
    slot.append(line);
    next_ = (next_ + 1) % ring_.size();
    count_ = std::min(count_ + 1, ring_.size());
}

std::vector<std::string> LogConsole::Lines() const {
    std::vector<std::string> out;
    out.reserve(count_);
    ForEachLine([&out](const std::string& l) { out.push_back(l); });
    return out;
}
