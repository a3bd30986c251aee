/*
 * Keeps delayed calls sorted by due time, which lets Tick take the due ones from the front.
 */
#include "engine/core/InvokeQueue.h"

#include <algorithm>

namespace eng {

void InvokeQueue::Add(Callback call, double at) {
    // upper_bound lands after equal times: adding 2 to 1, 2, 2, 3 inserts before the 3, so ties
    // keep their order.
    auto pos = std::upper_bound(entries_.begin(), entries_.end(), at,
                                [](double t, const Entry& e) { return t < e.at; });
    entries_.insert(pos, Entry{call, at});
}

void InvokeQueue::CancelAllOf(HandleId owner) {
    std::erase_if(entries_, [owner](const Entry& e) { return e.call.owner() == owner; });
}

bool InvokeQueue::IsPendingFor(HandleId owner) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [owner](const Entry& e) { return e.call.owner() == owner; });
}

}  // namespace eng
