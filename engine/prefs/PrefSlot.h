#pragma once
// One stored key read every frame without a lookup: the place of its value is looked up again
// only after the store's keys were added, removed or loaded (or another store is asked).
// - Reads give what PreferenceStore's Get of the same key gives, value for value.
// - The key's text must outlive the slot (the game's keys are built once and kept).
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string_view>

#include "engine/prefs/PreferenceStore.h"

namespace eng {

class PrefSlot {
  public:
    PrefSlot() = default;
    explicit PrefSlot(std::string_view key) : key_(key) {}

    std::string_view key() const { return key_; }

    // As GetInt.
    int Int(const PreferenceStore& prefs, int defaultValue = 0) {
        const PreferenceStore::Value* v = value(prefs);
        if (!v || v->kind != PrefKind::Int) return defaultValue;
        return static_cast<int>(std::clamp<std::int64_t>(v->intValue, INT_MIN, INT_MAX));
    }
    // As GetIntInRange: a value outside [lo, hi] goes to the store, which clamps and logs it.
    int IntInRange(PreferenceStore& prefs, int lo, int hi, int defaultValue = 0) {
        const PreferenceStore::Value* v = value(prefs);
        if (!v || v->kind != PrefKind::Int) return defaultValue;
        if (v->intValue >= lo && v->intValue <= hi) return static_cast<int>(v->intValue);
        return prefs.GetIntInRange(key_, lo, hi, defaultValue);
    }

  private:
    const PreferenceStore::Value* value(const PreferenceStore& prefs) {
        if (store_ != &prefs || layout_ != prefs.keyLayout()) {
            store_ = &prefs;
            layout_ = prefs.keyLayout();
            value_ = prefs.Peek(key_);
        }
        return value_;
    }

    std::string_view key_;
    const PreferenceStore* store_ = nullptr;
    std::uint64_t layout_ = 0;
    const PreferenceStore::Value* value_ = nullptr;
};

}  // namespace eng
