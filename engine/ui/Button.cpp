/*
 * Runs a button's listeners if its object is active and it is interactable, and looks up the label
 * that belongs to it.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"

namespace eng {

bool Button::Press() {
    if (!gameObject().activeInHierarchy() || !interactable) return false;
    // A listener may add listeners: copy first.
    const std::vector<Callback> listeners = onClick;
    // A listener added during this loop first runs on the next press.
    for (const Callback& c : listeners) c();
    return true;
}

Label* Button::label() const {
    if (auto* own = gameObject().GetComponent<Label>()) return own;
    for (Transform* child : gameObject().transform().children())
        if (auto* l = child->gameObject().GetComponent<Label>()) return l;
    return nullptr;
}

}  // namespace eng
