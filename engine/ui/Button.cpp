#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"

namespace eng {

bool Button::Press() {
    if (!gameObject().activeInHierarchy() || !interactable) return false;
    // A listener may add listeners: copy first.
    const std::vector<Callback> listeners = onClick;
    for (const Callback& c : listeners) c();
    return true;
}

}  // namespace eng
