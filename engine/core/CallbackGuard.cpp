/*
 * Reports a failed callback through the log, naming as much of its owner as can still be found.
 */
#include "engine/core/Callback.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {

void LogCallbackFailure(HandleId owner, const char* what) noexcept {
    // An exception leaving this noexcept function would end the program.
    try {
        Object* o = HandleTable::instance().get(owner);
        // A null owner fails both casts and reaches the last branch.
        if (auto* c = dynamic_cast<Component*>(o)) {
            const GameObject* go = c->hasOwner() ? &c->gameObject() : nullptr;
            Log::error("{} in {}.callback on '{}'", what, typeNameOf(*c),
                       go ? go->path() : std::string("?"));
        } else if (auto* go = dynamic_cast<GameObject*>(o)) {
            Log::error("{} in a callback on '{}'", what, go->path());
        } else {
            Log::error("{} in a callback", what);
        }
    } catch (...) {
        // Out of memory while logging: the failure stays unreported, the frame goes on.
    }
}

}  // namespace eng
