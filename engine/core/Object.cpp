/*
 * Hands out and retires the slots behind object handles. add() takes a freed slot before growing
 * the table, and remove() raises the slot's generation so that older handles stop matching in
 * get().
 */
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace eng {

HandleId HandleTable::add(Object* object) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        if (slots_.empty()) slots_.emplace_back();
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back(Slot{});
        // Growing may move the slots, so the pointer get() reads is refreshed.
        data_ = slots_.data();
        count_ = static_cast<std::uint32_t>(slots_.size());
    }
    Slot& s = slots_[index];
    s.object = object;
    return HandleId{index, s.generation};
}

void HandleTable::remove(HandleId id) {
    if (id.index == 0 || id.index >= slots_.size()) return;
    Slot& s = slots_[id.index];
    // Once {5, 0} is removed, slot 5 is at generation 1, so removing {5, 0} again cannot free the
    // index twice.
    if (s.generation != id.generation) return;
    s.object = nullptr;
    ++s.generation;
    ++removals_;
    free_.push_back(id.index);
}

void throwMissingReference(const char* typeName) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeName, nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : typeName;
    throw MissingReferenceError("The reference to a " + name +
                                " is not set or its object has been destroyed.");
}

}  // namespace eng
