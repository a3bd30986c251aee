/*
 * Keeps a list of components and their due bytes in step by index, with each listed component
 * storing that index in its slot member.
 */
#include "engine/core/CallList.h"

#include "engine/core/Component.h"

namespace eng {

CallList::CallList(Slot slot) : slot_(slot) {
    items_.reserve(1024);
    due_.reserve(1024);
}

void CallList::add(Component& c) {
    c.*slot_ = static_cast<std::int32_t>(items_.size());
    items_.push_back(&c);
    due_.push_back(0);
}

void CallList::remove(Component& c) {
    const std::int32_t s = c.*slot_;
    if (s < 0) return;
    // Nulling the entry instead of erasing it keeps later slots valid until compact().
    items_[static_cast<std::size_t>(s)] = nullptr;
    due_[static_cast<std::size_t>(s)] = 0;
    c.*slot_ = -1;
    gaps_ = true;
}

void CallList::setDue(const Component& c, bool due) {
    const std::int32_t s = c.*slot_;
    if (s >= 0) due_[static_cast<std::size_t>(s)] = due ? 1 : 0;
}

void CallList::compact() {
    if (!gaps_) return;
    gaps_ = false;
    std::size_t kept = 0;
    // Order is kept: A, null, C becomes A, C and C's slot goes from 2 to 1.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        Component* c = items_[i];
        if (!c) continue;
        items_[kept] = c;
        due_[kept] = due_[i];
        c->*slot_ = static_cast<std::int32_t>(kept);
        ++kept;
    }
    items_.resize(kept);
    due_.resize(kept);
}

}  // namespace eng
