#pragma once
// One stored key read or written every frame without a lookup: the place of its value is looked
// up again only after the store's keys were added, removed or loaded (or another store is asked).
// - Reads give what PreferenceStore's Get of the same key gives, value for value; writes do what
//   its Set does (a write of an absent key adds it by name).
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
    // As GetDouble.
    double Double(const PreferenceStore& prefs, double defaultValue = 0.0) {
        const PreferenceStore::Value* v = value(prefs);
        return v && v->kind == PrefKind::Float ? v->floatValue : defaultValue;
    }

    // As SetInt, SetDouble and SetString.
    void SetInt(PreferenceStore& prefs, int v) {
        if (const PreferenceStore::Entry* e = place(prefs)) {
            prefs.SetIntAt(*e, v);
        } else {
            prefs.SetInt(key_, v);
        }
    }
    void SetDouble(PreferenceStore& prefs, double v) {
        if (const PreferenceStore::Entry* e = place(prefs)) {
            prefs.SetDoubleAt(*e, key_, v);
        } else {
            prefs.SetDouble(key_, v);
        }
    }

    void SetString(PreferenceStore& prefs, std::string_view v) {
        if (const PreferenceStore::Entry* e = place(prefs)) {
            prefs.SetStringAt(*e, v);
        } else {
            prefs.SetString(key_, v);
        }
    }

  private:
    const PreferenceStore::Entry* place(const PreferenceStore& prefs) {
        if (store_ != &prefs || layout_ != prefs.keyLayout()) {
            store_ = &prefs;
            layout_ = prefs.keyLayout();
            place_ = prefs.Peek(key_);
        }
        return place_;
    }
    const PreferenceStore::Value* value(const PreferenceStore& prefs) {
        const PreferenceStore::Entry* e = place(prefs);
        return e ? &e->value : nullptr;
    }

    std::string_view key_;
    const PreferenceStore* store_ = nullptr;
    std::uint64_t layout_ = 0;
    const PreferenceStore::Entry* place_ = nullptr;
};

}  // namespace eng
