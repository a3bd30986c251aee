#pragma once
// Delayed member calls: Invoke(this, &T::F, seconds) runs F once after that much scaled time,
// in the World's timer pass. The call is dropped when the component is destroyed; deactivation
// does not cancel it. CancelInvoke drops every pending call of a component.
#include "engine/core/Callback.h"

#include <vector>

namespace eng {

class InvokeQueue {
  public:
    InvokeQueue() {
        entries_.reserve(64);
        due_.reserve(64);
    }
    void Add(Callback call, double at);
    void CancelAllOf(HandleId owner);
    bool IsPendingFor(HandleId owner) const;
    // Runs every call due at or before `now`, in the order they fall due.
    template <class Guard>
    void Tick(double now, Guard&& guard) {
        // Calls added while these run wait for the next pass, even when already due.
        std::size_t n = 0;
        while (n < entries_.size() && entries_[n].at <= now) ++n;
        if (n == 0) return;
        due_.assign(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n));
        entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(n));
        for (const Entry& e : due_) guard(e.call);
    }
    std::size_t size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

  private:
    struct Entry {
        Callback call;
        double at;
    };
    std::vector<Entry> entries_;  // kept sorted by `at`, ties in insertion order
    std::vector<Entry> due_;
};

}  // namespace eng
